// The "Preset Scanner": brings the collections into line with the preset folders.
//
// A pass starts on the message thread (StartPass), which copies the collections into a ScanPass. The scanner
// thread walks the factory and the user preset folders against that copy: it reads a preset file only when the
// copy has no node for it or the file is newer than the node's "file_date". At its end it hands the pass back
// and the message thread applies it (ApplyFindings): every collection the pass looked at takes the pass's tree,
// except the presets, categories and collections edited meanwhile, which keep their edited state. Then the
// message thread broadcasts "pdb_update_everything", starts a requested rescan or saves.
//
// Folder and file names come through FileNames: a name that is not UTF-8 is left out with a log line naming its
// folder, so every name and path in the trees is text that names its file again and that the database's files
// read back.
#include "presets/PresetDB.h"

#include "core/SafeValueTreeReader.h"
#include "platform/FileNames.h"
#include "platform/SafeNumbers.h"
#include "platform/TimeStampLogger.h"
#include "presets/DatabaseFileWriter.h"
#include "presets/PresetScanPass.h"

//==================================================================================================================
// Message thread: starting, stopping, handing back

void PresetDB::StartScanner()
{
    scanningEnabled = true;
    RequestRescan();
}

void PresetDB::RequestRescan()
{
    if (passOutstanding)
        rescanRequested = true;
    else if (scanningEnabled)
        StartPass();
}

void PresetDB::QueueImportedFolder (const juce::String& folder)
{
    importedFolders.addIfNotAlreadyThere (folder);
}

void PresetDB::StartPass()
{
    jassert (! passOutstanding);

    // The previous run has handed its pass back and is at its very end.
    waitForThreadToExit (-1);

    auto pass = std::make_unique<ScanPass>();
    for (const auto& record : collections)
    {
        auto copy = record;
        copy.tree = record.tree.createCopy();
        pass->collections.add (copy);
    }
    pass->importedFolders.swapWith (importedFolders);
    pass->excludedFolderNames = excludedFolderNames;
    pass->userFolder = GetUserPresetFolder();
    pass->factoryFolder = factoryPresetFolder;
    pass->suffix = presetFileSuffix;

    activePass = std::move (pass);
    passEdits = {};
    passOutstanding = true;
    rescanRequested = false;
    startThread();
}

bool PresetDB::StopScanner()
{
    if (isThreadRunning())
    {
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }
    return ApplyFindings (false);
}

bool PresetDB::WaitForScanner (int timeoutMs)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    while (passOutstanding)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= giveUpAt)
            return false;
        if (waitForThreadToExit ((int) (giveUpAt - now)))
            ApplyFindings (true);
    }
    return true;
}

void PresetDB::handleAsyncUpdate()
{
    ApplyFindings (true);
}

bool PresetDB::ApplyFindings (bool allowNextPass)
{
    std::unique_ptr<ScanPass> pass;
    {
        const juce::ScopedLock sl (handOverLock);
        pass = std::move (finishedPass);
    }
    if (pass == nullptr)
        return false;

    // A pass over a folder that is no longer in use found nothing of this library: it is left out.
    const bool ofThisLibrary = juce::File (pass->userFolder) == juce::File (GetUserPresetFolder());
    if (! ofThisLibrary)
    {
        TimeStampLogger::Write ("PresetDB: a pass over " + pass->userFolder.quoted()
                                + " ended after the user preset folder changed; what it found is left out");
    }
    else
    {
        for (auto& scanned : pass->collections)
            MergeCollection (scanned);

        if (pass->completed)
        {
            for (const auto& name : pass->removedNames)
            {
                const int index = FindCollection (name);
                if (index >= 0 && ! passEdits.Touches (collections.getReference (index).folderName))
                    RemoveCollection (name);
            }
        }

        // Imported folders that a stopped pass did not reach wait for the next one.
        for (const auto& folder : pass->importedFolders)
            importedFolders.addIfNotAlreadyThere (folder);
    }

    passOutstanding = false;
    passEdits = {};

    if (pass->completed && ofThisLibrary)
        sendActionMessage (updateEverythingMessage);

    if (allowNextPass && rescanRequested && scanningEnabled)
        StartPass();
    else if (allowNextPass)
        Save (true);
    return true;
}

bool PresetDB::PassEdits::Touches (const juce::String& folderName) const
{
    const auto prefix = folderName + "\n";
    const auto startsWith = [&prefix] (const std::set<juce::String>& keys)
    {
        const auto it = keys.lower_bound (prefix);
        return it != keys.end() && it->startsWith (prefix);
    };
    return collections.count (folderName) > 0 || startsWith (presets) || startsWith (categories);
}

void PresetDB::MergeCollection (PresetCollection scanned)
{
    const int index = FindByFolderName (collections, scanned.folderName);
    if (index < 0)
    {
        // Removed meanwhile on this thread: the removal wins.
        if (passEdits.collections.count (scanned.folderName) == 0)
            collections.add (scanned);
        return;
    }

    auto& live = collections.getReference (index);
    if (! passEdits.Touches (scanned.folderName))
    {
        live.tree = scanned.tree;
        live.dirty = live.dirty || scanned.dirty;
        return;
    }

    // Edits made while the pass ran win: each edited preset takes its present state into the pass's tree.
    auto merged = scanned.tree;
    const auto prefix = scanned.folderName + "\n";
    for (auto it = passEdits.presets.lower_bound (prefix); it != passEdits.presets.end() && it->startsWith (prefix);
         ++it)
    {
        const auto parts = juce::StringArray::fromTokens (it->substring (prefix.length()), "\n", {});
        if (parts.size() != 2)
            continue;

        const auto liveNode = live.tree.getChildWithName (parts[0]).getChildWithName (parts[1]);
        auto mergedCategory = merged.getChildWithName (parts[0]);
        if (liveNode.isValid() && ! mergedCategory.isValid())
        {
            mergedCategory = juce::ValueTree (parts[0]);
            merged.appendChild (mergedCategory, nullptr);
        }

        const auto mergedNode = mergedCategory.getChildWithName (parts[1]);
        const int position = mergedCategory.indexOf (mergedNode);
        if (mergedNode.isValid())
            mergedCategory.removeChild (mergedNode, nullptr);
        if (liveNode.isValid())
            mergedCategory.addChild (liveNode.createCopy(), position, nullptr);
    }

    for (auto it = passEdits.categories.lower_bound (prefix);
         it != passEdits.categories.end() && it->startsWith (prefix); ++it)
    {
        const auto category = it->substring (prefix.length());
        const auto liveCategory = live.tree.getChildWithName (category);
        const auto mergedCategory = merged.getChildWithName (category);
        if (liveCategory.isValid() && ! mergedCategory.isValid())
            merged.appendChild (juce::ValueTree (category), nullptr);
        else if (! liveCategory.isValid() && mergedCategory.isValid() && mergedCategory.getNumChildren() == 0)
            merged.removeChild (mergedCategory, nullptr);
    }

    live.tree = merged;
    live.dirty = true;
}

//==================================================================================================================
// Scanner thread

namespace
{
/** The sub-folders of a folder whose names are text, in the order of their paths. */
juce::Array<juce::File> SortedFolders (const juce::File& folder)
{
    juce::Array<juce::File> folders;
    for (const auto& entry : FileNames::List (folder, FileNames::Kind::folders))
        folders.add (entry.file);
    folders.sort();
    return folders;
}
} // namespace

void PresetDB::run()
{
    auto& pass = *activePass;
    TimeStampLogger::Write ("Scanning presets from folder : " + pass.userFolder);

    Scan (pass);
    pass.completed = ! threadShouldExit();

    {
        const juce::ScopedLock sl (handOverLock);
        finishedPass = std::move (activePass);
    }
    triggerAsyncUpdate();
}

void PresetDB::Scan (ScanPass& pass)
{
    const auto findOrAdd = [&pass] (const juce::String& name)
    {
        const auto legal = juce::File::createLegalFileName (name);
        if (const int found = FindByFolderName (pass.collections, legal); found >= 0)
            return found;
        if (! IsUsableFolderName (legal) || ! juce::File::isAbsolutePath (pass.userFolder))
            return -1;

        const juce::File root (pass.userFolder);
        const auto folder = root.getChildFile (legal);
        pass.collections.add (MakeRecord (name, legal,
                                          root.getChildFile (juce::File::createLegalFileName (name + collectionFileSuffix))
                                              .getFullPathName()));
        if (! folder.createDirectory())
            TimeStampLogger::Write ("Failed to create folder  = " + folder.getFullPathName());
        return pass.collections.size() - 1;
    };

    if (! pass.importedFolders.isEmpty())
    {
        for (int i = pass.importedFolders.size(); --i >= 0 && ! threadShouldExit();)
        {
            const auto path = pass.importedFolders[i];
            if (! juce::File::isAbsolutePath (path))
            {
                pass.importedFolders.remove (i);
                continue;
            }

            const juce::File folder (path);
            const int c = findOrAdd (folder.getFileName());
            if (c >= 0)
            {
                auto& record = pass.collections.getReference (c);
                record.dirty = ScanFolder (pass, folder, record.tree, false) || record.dirty;
            }
            if (! threadShouldExit())
                pass.importedFolders.remove (i);
        }
        return;
    }

    const auto scanRoot = [&] (const juce::String& rootText, bool isFactory)
    {
        if (! juce::File::isAbsolutePath (rootText))
            return;
        const juce::File root (rootText);
        const auto folders = SortedFolders (root);
        TimeStampLogger::Write (isFactory ? "Scanning for FACTORY PRESETS" : "Scanning for USER PRESETS");

        for (const auto& sub : folders)
        {
            if (threadShouldExit())
                return;

            const auto name = sub.getFileName();
            if (pass.excludedFolderNames.contains (name))
                continue;

            TimeStampLogger::Write ("Scanning for db file = " + sub.getFullPathName());
            const int c = findOrAdd (name);
            if (c < 0)
                continue;

            auto& record = pass.collections.getReference (c);
            const auto folder = root.getChildFile (record.folderName);
            if (folder.isDirectory())
            {
                pass.seenNames.addIfNotAlreadyThere (record.name);
                record.dirty = ScanFolder (pass, folder, record.tree, isFactory) || record.dirty;
            }
        }
    };

    scanRoot (pass.factoryFolder, true);
    scanRoot (pass.userFolder, false);

    if (threadShouldExit())
        return;

    for (int c = pass.collections.size(); --c >= 0;)
    {
        const auto name = pass.collections.getReference (c).name;
        if (! pass.seenNames.contains (name))
        {
            pass.removedNames.add (name);
            pass.collections.remove (c);
        }
    }
}

bool PresetDB::ScanFolder (ScanPass& pass, const juce::File& folder, juce::ValueTree tree, bool isFactory)
{
    bool changed = false;
    const auto categories = SortedFolders (folder);

    for (const auto& categoryFolder : categories)
    {
        if (threadShouldExit())
            break;

        const auto category = categoryFolder.getFileName();
        auto categoryNode = tree.getChildWithName (category);
        if (! categoryNode.isValid())
        {
            categoryNode = juce::ValueTree (category);
            tree.appendChild (categoryNode, nullptr);
        }

        // One listing gives the files and their modification times, in listing order.
        const auto files = FileNames::List (categoryFolder, FileNames::Kind::files, pass.suffix);
        TimeStampLogger::Write ("Scan folder " + category + " " + juce::String ((int) files.size())
                                + " preset(s) found");

        for (const auto& [file, time] : files)
        {
            if (threadShouldExit())
                break;

            pass.listedFiles.insert (file.getFullPathName());
            const auto name = file.getFileNameWithoutExtension();
            auto node = name.isNotEmpty() ? categoryNode.getChildWithName (name) : juce::ValueTree();
            juce::String newID;

            if (node.isValid())
            {
                if (isFactory && (bool) node[PresetNode::fakeDeleted])
                    continue;

                if (! isFactory && (bool) node[PresetNode::isFactoryPreset])
                {
                    // A user file over a factory preset: the edited copy takes the factory node's place and id.
                    if (! IsInFactoryPresetFolder (node[PresetNode::location].toString()))
                        continue;
                }
                else if (FileDateMillis (node[PresetNode::fileDate].toString()) >= time)
                {
                    continue;
                }
                newID = node[PresetNode::id].toString();
            }
            else
            {
                newID = NewPresetID();
            }

            // The old node goes before the file is read: a file that no longer reads is not listed until it reads
            // again.
            if (node.isValid())
            {
                categoryNode.removeChild (node, nullptr);
                changed = true;
            }

            juce::String problem;
            const auto preset = SafeValueTreeReader::ReadPlayerFile (file, &problem);
            ++pass.filesRead;
            ++presetFilesRead;
            if (! preset.isValid())
            {
                TimeStampLogger::Write ("Scan folder " + category + ": skipped the damaged preset file "
                                        + file.getFullPathName().quoted() + " (" + problem + ")");
                continue;
            }

            juce::ValueTree fresh (name);
            fresh.setProperty (PresetNode::id, newID, nullptr);
            fresh.setProperty (PresetNode::presetType, SafeNumbers::IntFromVar (preset["presetType"]), nullptr);
            fresh.setProperty (PresetNode::optionalKeywords, preset["optionalKeywords"].toString(), nullptr);
            fresh.setProperty (PresetNode::displayName, PresetNameOf (preset, file), nullptr);
            fresh.setProperty (PresetNode::fileVersion, SafeNumbers::IntFromVar (preset["preset_File_Version"]), nullptr);
            fresh.setProperty (PresetNode::location, file.getFullPathName(), nullptr);
            fresh.setProperty (PresetNode::fileDate, FileDateText (time), nullptr);
            fresh.setProperty (PresetNode::isFactoryPreset, isFactory, nullptr);
            categoryNode.appendChild (fresh, nullptr);
            changed = true;
        }
    }

    return PruneUserPresets (pass, tree) || changed;
}

bool PresetDB::PruneUserPresets (const ScanPass& pass, juce::ValueTree tree)
{
    bool removed = false;

    for (int k = tree.getNumChildren(); --k >= 0;)
    {
        auto category = tree.getChild (k);
        for (int p = category.getNumChildren(); --p >= 0;)
        {
            const auto node = category.getChild (p);
            const auto location = node[PresetNode::location].toString();
            if ((bool) node[PresetNode::isFactoryPreset] || IsInFactoryPresetFolder (location))
                continue;

            // A file this pass has just listed exists; others are looked up.
            const bool keep = FileNames::IsInside (location, pass.userFolder)
                              && (pass.listedFiles.count (location) > 0 || juce::File (location).existsAsFile());
            if (! keep)
            {
                category.removeChild (p, nullptr);
                removed = true;
            }
        }

        if (category.getNumChildren() == 0)
            tree.removeChild (k, nullptr);
    }
    return removed;
}
