// Collection import from zip archives: the layout checks and the extraction into a collection folder.
//
// Entry names are data from outside: only names of strictly valid UTF-8 are read. "\" separates folders as "/"
// does. The extraction writes each entry itself (ZipFile::uncompressEntry would place files by entry name and make
// symbolic links for link entries): names that are absolute or climb with "..", link entries and targets reached
// through a symbolic link are skipped, each file is written to a temporary file beside its target and renamed over
// it, and inflated bytes are counted as read.
#include "presets/PresetDB.h"

#include <cstdio>
#include <filesystem>

#include "platform/FileNames.h"
#include "platform/TimeStampLogger.h"
#include "platform/Utf8Check.h"

namespace
{
const juce::String importLog ("PresetDB::ImportCollection");

juce::String NormalisedEntryName (const juce::String& name)
{
    return name.replaceCharacter ('\\', '/');
}

/** Entry names that are not strictly valid UTF-8 are never used: JUCE's text functions step past their ends. */
bool IsPresetEntry (const juce::String& name, const juce::String& suffix)
{
    return Utf8Check::IsValid (name) && name.contains (suffix);
}

/** The folder and file names of an entry, or a reason why it may not be written anywhere. */
struct EntryPath
{
    juce::StringArray parts;
    juce::String refusal;
};

EntryPath SplitEntryName (const juce::String& rawName)
{
    EntryPath result;
    const auto name = NormalisedEntryName (rawName);

    if (name.startsWithChar ('/') || (name.length() >= 2 && name[1] == ':'))
    {
        result.refusal = "absolute name";
        return result;
    }
    if (name.endsWithChar ('/'))
    {
        result.refusal = "folder entry";
        return result;
    }

    for (const auto& part : juce::StringArray::fromTokens (name, "/", {}))
    {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
        {
            result.refusal = "name climbs out with \"..\"";
            return result;
        }
        if (part.containsChar (':'))
        {
            result.refusal = "unusable name";
            return result;
        }
        result.parts.add (part);
    }

    if (result.parts.isEmpty())
        result.refusal = "empty name";
    return result;
}

/** True when the path, resolved through every link on the way, lies inside the folder (also resolved). */
bool ResolvesInside (const juce::File& path, const juce::File& folder)
{
    std::error_code error;
    const auto resolvedFolder = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    if (error)
        return false;
    const auto resolved = std::filesystem::weakly_canonical (path.getFullPathName().toStdString(), error);
    if (error)
        return false;

    auto f = resolvedFolder.begin();
    auto p = resolved.begin();
    for (; f != resolvedFolder.end(); ++f, ++p)
        if (p == resolved.end() || *p != *f)
            return false;
    return p != resolved.end();
}
} // namespace

int PresetDB::EntryDepth (const juce::String& entryName) const
{
    const juce::File user (GetUserPresetFolder());
    const auto path = user.getChildFile (NormalisedEntryName (entryName));
    const auto parent = path.getParentDirectory();

    if (parent.getParentDirectory() == user)
        return 2;
    if (parent.getParentDirectory().getParentDirectory() == user)
        return 3;
    return 0;
}

bool PresetDB::CheckZipLayout (const juce::String& zipPath, juce::String& error, int& count) const
{
    error = {};
    count = 0;
    bool accepted = false;

    juce::ZipFile archive { juce::File (zipPath) };
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);
        if (entry == nullptr || ! IsPresetEntry (entry->filename, presetFileSuffix))
            continue;

        if (count == 0)
        {
            const int depth = EntryDepth (entry->filename);
            if (depth == 2 || depth == 3)
                accepted = true;
            else
                error = "Zip file has incorrect folder structure for presets! Ensure that the category folders are at "
                        "the top level of the zip file. Presets should be in the category folders.";
        }
        ++count;
    }

    if (! accepted && error.isEmpty())
        error = "Could not find any presets in the imported zip file with file extension '" + presetExtension + "'.";
    return accepted;
}

juce::String PresetDB::ReadZipCollectionInfo (const juce::String& zipPath) const
{
    juce::String name;
    const juce::File zipFile (zipPath);
    juce::ZipFile archive { zipFile };

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);
        if (entry == nullptr || ! IsPresetEntry (entry->filename, presetFileSuffix))
            continue;

        const int depth = EntryDepth (entry->filename);
        if (depth == 2)
        {
            name = zipFile.getFileNameWithoutExtension();
        }
        else if (depth == 3)
        {
            const auto top = NormalisedEntryName (entry->filename).upToFirstOccurrenceOf ("/", false, false);
            name = top.containsChar ('.') ? top.upToLastOccurrenceOf (".", false, false) : top;
        }
    }
    return name;
}

bool PresetDB::ZipHasCollectionFolder (juce::ZipFile& archive) const
{
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);
        if (entry != nullptr && IsPresetEntry (entry->filename, presetFileSuffix))
            return EntryDepth (entry->filename) == 3;
    }
    return false;
}

bool PresetDB::ImportCollection (juce::ZipFile& archive, const juce::String& name, juce::StringArray* notImported)
{
    TimeStampLogger::Write (importLog + " - enter ( " + name + " ) ");

    const int c = FindOrAddCollectionByFolder (name);
    const auto collectionFolder = c >= 0 ? GetCollectionFolder (collections.getReference (c).folderName)
                                         : juce::File();
    if (collectionFolder == juce::File())
    {
        TimeStampLogger::Write (importLog + " - refused the collection name " + name.quoted());
        return false;
    }

    // No file is written while a pass runs: the pass is asked to stop and joined (it checks before every folder
    // and file), and what it found is applied first.
    const bool scannerWasRunning = passOutstanding || isThreadRunning();
    if (scannerWasRunning)
    {
        StopScanner();
        TimeStampLogger::Write (importLog + " thread was running - stopping stopped result:"
                                + juce::String (isThreadRunning() ? "false" : "true"));
    }

    const bool level3 = ZipHasCollectionFolder (archive);
    TimeStampLogger::Write (importLog + " zip contains collection = " + juce::String (level3 ? "true" : "false"));

    int extracted = 0;
    if (! collectionFolder.createDirectory() || ! collectionFolder.isDirectory())
    {
        TimeStampLogger::Write (importLog + " - could not create the collection folder "
                                + collectionFolder.getFullPathName());
    }
    else
    {
        QueueImportedFolder (collectionFolder.getFullPathName());

        juce::int64 totalBytes = 0;
        for (int i = 0; i < archive.getNumEntries(); ++i)
        {
            juce::String problem;
            if (ExtractEntry (archive, i, collectionFolder, level3, totalBytes, problem))
                ++extracted;
            else if (problem.isNotEmpty() && notImported != nullptr)
                notImported->add (problem);
        }

        TimeStampLogger::Write (importLog + " - Extracted to folder : " + collectionFolder.getFullPathName());
    }

    RequestRescan();

    if (scannerWasRunning)
    {
        TimeStampLogger::Write (importLog + "  - failed to unzip - but restarting thread");
        if (! passOutstanding)
            RequestRescan();
    }

    if (extracted == 0)
        TimeStampLogger::Write (importLog + " - no preset file was extracted");
    return extracted > 0;
}

bool PresetDB::ExtractEntry (juce::ZipFile& archive, int index, const juce::File& collectionFolder, bool level3,
                             juce::int64& totalBytes, juce::String& problem) const
{
    const auto* entry = archive.getEntry (index);
    if (entry == nullptr)
        return false;

    if (! Utf8Check::IsValid (entry->filename))
    {
        TimeStampLogger::Write (importLog + " - skipped entry " + juce::String (index) + " "
                                + FileNames::StandIn (entry->filename).quoted() + ": its name is not valid UTF-8");
        return false;
    }

    // A skipped entry that names a preset file is a preset the player does not get: it is handed back.
    const auto skip = [&] (const juce::String& reason)
    {
        TimeStampLogger::Write (importLog + " - skipped " + entry->filename.quoted() + ": " + reason);
        if (NormalisedEntryName (entry->filename).endsWith (presetFileSuffix))
            problem = entry->filename + ": " + reason;
        return false;
    };

    auto path = SplitEntryName (entry->filename);
    const auto fileName = path.parts.isEmpty() ? juce::String() : path.parts[path.parts.size() - 1];
    const bool isPresetFile = fileName.containsChar ('.')
                              && fileName.fromLastOccurrenceOf (".", true, false) == presetFileSuffix;

    if (path.refusal.isEmpty() && ! isPresetFile)
        return skip ("not a preset file");
    if (path.refusal.isNotEmpty())
        return skip (path.refusal);
    if (entry->isSymbolicLink)
        return skip ("link entry");

    // The archive's own top folder is dropped: the file goes to the category folder under the collection folder.
    if (level3)
    {
        const auto category = path.parts.size() >= 2 ? path.parts[path.parts.size() - 2]
                                                     : collectionFolder.getFileName();
        path.parts = juce::StringArray { category, fileName };
    }

    // Walk down from the collection folder: no folder on the way may be a link or a file.
    auto folder = collectionFolder;
    for (int i = 0; i < path.parts.size() - 1; ++i)
    {
        folder = folder.getChildFile (path.parts[i]);
        if (folder.isSymbolicLink())
            return skip ("symbolic link on the way: " + folder.getFullPathName());
        if (folder.existsAsFile())
            return skip ("a file is in the way: " + folder.getFullPathName());
        if (! folder.isDirectory() && ! folder.createDirectory())
            return skip ("could not create " + folder.getFullPathName());
    }

    const auto target = folder.getChildFile (fileName);
    if (target.isSymbolicLink() || target.isDirectory())
        return skip ("the target is a link or a folder: " + target.getFullPathName());
    if (! ResolvesInside (target, collectionFolder))
        return skip ("the target lies outside the collection folder");

    if (totalBytes >= maxImportTotalBytes)
        return skip ("the import exceeds its size limit");

    std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (index));
    if (in == nullptr)
        return skip ("the entry cannot be read");

    const auto temp = target.getSiblingFile ("." + fileName + ".import").getNonexistentSibling (false);
    juce::int64 written = 0;
    bool complete = false;
    juce::String failure;
    {
        juce::FileOutputStream out (temp);
        if (! out.openedOk())
        {
            failure = "cannot write " + temp.getFullPathName();
        }
        else
        {
            juce::HeapBlock<char> buffer (65536);
            for (;;)
            {
                const int got = in->read (buffer.get(), 65536);
                if (got <= 0)
                {
                    complete = true;
                    break;
                }
                written += got;
                totalBytes += got;
                if (written > maxImportEntryBytes)
                {
                    failure = "the entry inflates past " + juce::String (maxImportEntryBytes) + " bytes";
                    break;
                }
                if (totalBytes > maxImportTotalBytes)
                {
                    failure = "the import exceeds " + juce::String (maxImportTotalBytes) + " bytes";
                    break;
                }
                if (! out.write (buffer.get(), (size_t) got))
                {
                    failure = "write failed";
                    break;
                }
            }
            if (complete && written != entry->uncompressedSize)
            {
                complete = false;
                failure = "damaged entry (" + juce::String (written) + " bytes instead of "
                          + juce::String (entry->uncompressedSize) + ")";
            }
            out.flush();
            if (complete && out.getStatus().failed())
            {
                complete = false;
                failure = "write failed: " + out.getStatus().getErrorMessage();
            }
        }
    }

    // rename() replaces the old file in one step, so a failure leaves it as it was.
    if (! complete
        || std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        auto reason = failure.isNotEmpty() ? failure : "could not rename over " + target.getFullPathName();
        if (! temp.deleteFile())
            reason << "; the temporary file " << temp.getFullPathName() << " could not be removed";
        return skip (reason);
    }

    target.setCreationTime (entry->fileTime);
    target.setLastModificationTime (entry->fileTime);
    target.setLastAccessTime (entry->fileTime);
    return true;
}
