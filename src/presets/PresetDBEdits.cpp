// The edits: presets added, deleted and restored, categories deleted, favourites and recents. Message thread.
//
// While a scanner pass is out, every edit notes what it touched (a preset, a category, a collection), so that the
// pass's findings do not overwrite it when they are applied.
#include "presets/PresetDB.h"

#include "platform/TimeStampLogger.h"

namespace
{
/** The file name without extension of a location: the text after the last separator, up to its last dot. */
juce::String BaseNameOf (const juce::String& location)
{
    // Without a separator the whole text counts as the file name. Only the last dot cuts:
    // "/Bass/Deep.v2.ext" gives "Deep.v2", while "/Bass/.ext" gives an empty text, for which
    // AddPreset falls back to the preset's name.
    const auto fileName = location.fromLastOccurrenceOf ("/", false, false);
    return fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;
}

juce::int64 ModificationTimeOf (const juce::String& path)
{
    // Milliseconds since 1970. The path is checked first because juce::File expects an absolute
    // one; any other text gives 0.
    return juce::File::isAbsolutePath (path) ? juce::File (path).getLastModificationTime().toMilliseconds() : 0;
}
} // namespace

//==================================================================================================================
// Bookkeeping

void PresetDB::NoteEditedPreset (int c, const juce::String& category, const juce::String& presetName)
{
    // The key is made of names, not indexes, so it still fits when positions in the list change.
    // The newline keeps the parts apart: folder "A", category "Bass" and preset "Deep" give
    // "A\nBass\nDeep".
    if (passOutstanding && juce::isPositiveAndBelow (c, collections.size()))
        passEdits.presets.insert (collections.getReference (c).folderName + "\n" + category + "\n" + presetName);
}

void PresetDB::NoteEditedCategory (int c, const juce::String& category)
{
    if (passOutstanding && juce::isPositiveAndBelow (c, collections.size()))
        passEdits.categories.insert (collections.getReference (c).folderName + "\n" + category);
}

void PresetDB::NoteEditedCollection (const juce::String& folderName)
{
    if (passOutstanding)
        passEdits.collections.insert (folderName);
}

void PresetDB::MarkDirty (int c)
{
    if (juce::isPositiveAndBelow (c, collections.size()))
        collections.getReference (c).dirty = true;
}

// The result tells the caller whether it may go on to change the entry, not whether a file was
// deleted. False means one thing only: a deletion was tried and did not succeed.
bool PresetDB::DeleteUserPresetFile (const juce::String& path, const juce::String& operation) const
{
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).exists())
        return true;

    // Locations are data read from the database files: only preset files inside the user preset folder go.
    const juce::File file (path);
    if (! path.endsWith (presetFileSuffix) || ! IsInUserPresetFolder (path) || ! file.existsAsFile())
    {
        TimeStampLogger::Write (operation + ": left " + path.quoted()
                                + " alone: it is not a preset file inside the user preset folder");
        // A file left alone still counts as success, so the caller drops or rewrites the entry
        // while the file stays on disk.
        return true;
    }

    if (file.deleteFile() && ! file.exists())
        return true;

    TimeStampLogger::Write (operation + ": could not delete " + path.quoted() + "; its preset keeps its entry");
    return false;
}

void PresetDB::StopScannerForRestore()
{
    // Both conditions matter: passOutstanding can be set when the thread itself is no longer
    // running, and that pass must be ended too before entries are restored.
    if (! passOutstanding && ! isThreadRunning())
        return;
    const bool stopped = StopScanner();
    juce::ignoreUnused (stopped);
    // The logged result is taken from the thread's state after the stop, not from what StopScanner
    // returned.
    TimeStampLogger::Write ("PresetDB::ImportCollection thread was running - stopping stopped result:"
                            + juce::String (isThreadRunning() ? "false" : "true"));
}

//==================================================================================================================
// Presets

void PresetDB::AddPreset (PresetInfo& info)
{
    // A file saved outside this library (into the folder in use before a switch, or beside a preset loaded from
    // elsewhere) is not one of its presets.
    if (! IsInUserPresetFolder (info.location) && ! IsInFactoryPresetFolder (info.location))
    {
        TimeStampLogger::Write ("PresetDB::AddPreset: " + info.location.quoted()
                                + " lies outside the user preset folder and is not listed");
        return;
    }

    const int c = FindOrAddCollection (info.collection);
    const int k = FindCategory (c, info.category, true);
    if (k < 0)
        return;

    // A ValueTree is a handle to shared data, so changes made through category and node reach the
    // collection's own tree without being written back.
    auto category = collections.getReference (c).tree.getChild (k);
    auto base = BaseNameOf (info.location);

    // The file's base name is tried before the preset's name, because DeleteCategory rebuilds each
    // file path from the node's type. Saving the same file again therefore updates its entry
    // instead of adding a second one.
    auto node = base.isNotEmpty() ? category.getChildWithName (base) : juce::ValueTree();
    if (! node.isValid() && info.name.isNotEmpty())
        node = category.getChildWithName (info.name);
    if (! node.isValid())
    {
        if (base.isEmpty())
            base = info.name;
        if (base.isEmpty())
            return;
        // The node's type is the file's base name, or info.name when the location gives none. With
        // neither, the preset was dropped above, since a node cannot have an empty type.
        node = juce::ValueTree (base);
    }

    node.setProperty (PresetNode::presetType, info.presetType, nullptr);
    node.setProperty (PresetNode::optionalKeywords, info.keywords, nullptr);
    node.setProperty (PresetNode::id, info.presetID, nullptr);
    node.setProperty (PresetNode::fileVersion, 1, nullptr);
    node.setProperty (PresetNode::displayName, info.displayName, nullptr);
    node.setProperty (PresetNode::isFactoryPreset, false, nullptr);
    // Clearing this mark makes a hidden factory preset visible again; RestoreFactoryPreset relies
    // on it when it ends in AddPreset.
    node.removeProperty (PresetNode::fakeDeleted, nullptr);

    info.bIsDeletedFactoryPreset = false;
    // Edited means that the file lies outside the factory folder but a factory preset exists for
    // the same place.
    info.bIsEditedFactoryPreset = ! IsInFactoryPresetFolder (info.location)
                                  && HasFactoryOriginal (factoryPresetFolder, info.location);

    node.setProperty (PresetNode::location, info.location, nullptr);
    node.setProperty (PresetNode::fileDate, FileDateText (ModificationTimeOf (info.location)), nullptr);

    // Only a newly made node has no parent. It is attached after its properties are set, so it
    // enters the tree complete.
    if (! node.getParent().isValid())
        category.appendChild (node, nullptr);

    NoteEditedPreset (c, category.getType().toString(), node.getType().toString());
    MarkDirty (c);
}

// info is both the key and the answer: collection, category and presetID select the entry, then
// the rest is filled from it. False means either that no entry was found or that its file could
// not be deleted; only the second case adds to filesKept.
bool PresetDB::DeletePreset (PresetInfo& info, bool notify, juce::StringArray* filesKept)
{
    TimeStampLogger::Write (" PresetDB::DeletePreset - enter for " + info.location + " for collection "
                            + info.collection + " category = " + info.category);

    // Failed lookups are not checked one by one. The indexes are passed on, and GetPresetInfo
    // decides whether they lead to an entry.
    const int c = FindCollection (info.collection);
    const int k = FindCategory (c, info.category, false);
    const int p = FindPresetIndexByID (c, k, info.presetID);
    bool result = false;

    const bool found = GetPresetInfo (c, k, p, info);
    // There is a user file to delete in two cases: the preset is an edited copy of a factory one,
    // or it has no factory original at all.
    const bool hasUserFile = found && info.location.isNotEmpty()
                             && (info.bIsEditedFactoryPreset
                                 || ! HasFactoryOriginal (factoryPresetFolder, info.location));

    if (hasUserFile && ! DeleteUserPresetFile (info.location, "PresetDB::DeletePreset"))
    {
        // The file is still there: so is its entry.
        if (filesKept != nullptr)
            filesKept->add (info.location);
    }
    else if (found)
    {
        // A preset with a factory original is hidden, not removed. For an edited one the user copy
        // is already deleted here, so the entry is pointed at the factory file and marked
        // fakeDeleted, which lets a later restore find it.
        bool fake = IsInFactoryPresetFolder (info.location);
        if (! fake && HasFactoryOriginal (factoryPresetFolder, info.location))
        {
            fake = true;
            info.location = MapToFactoryPath (factoryPresetFolder, info.location);
        }

        auto category = collections.getReference (c).tree.getChild (k);
        auto node = category.getChild (p);
        // Noted before the branch below, which may take the node out of its category.
        NoteEditedPreset (c, category.getType().toString(), node.getType().toString());

        if (fake)
        {
            node.setProperty (PresetNode::fakeDeleted, true, nullptr);
            node.setProperty (PresetNode::location, info.location, nullptr);
            info.bIsDeletedFactoryPreset = true;
        }
        else
        {
            category.removeChild (node, nullptr);
        }

        MarkDirty (c);
        if (notify)
            sendActionMessage (updateEverythingMessage);
        result = true;
    }

    TimeStampLogger::Write (" PresetDB::DeletePreset finished result=" + juce::String (result ? "true" : "false"));
    return result;
}

juce::StringArray PresetDB::DeleteCategory (int c, int k)
{
    juce::StringArray kept;
    if (! juce::isPositiveAndBelow (c, collections.size()))
        return kept;

    auto tree = collections.getReference (c).tree;
    auto category = tree.getChild (k);
    // Taken before the loop, while index k still refers to this category.
    const auto categoryFolder = GetCategoryFolder (c, k);

    if (category.isValid())
    {
        const auto categoryName = category.getType().toString();
        NoteEditedCategory (c, categoryName);

        // Backwards, because removeChild shifts the later entries down: with three presets,
        // removing index 2 leaves 0 and 1 where they were.
        for (int p = category.getNumChildren(); --p >= 0;)
        {
            auto node = category.getChild (p);
            NoteEditedPreset (c, categoryName, node.getType().toString());

            // The path is rebuilt from the category folder and the node's type; the stored
            // location is not used. Without a category folder it stays empty, and the entry is
            // removed with no file touched.
            const auto user = categoryFolder.isEmpty()
                                  ? juce::String()
                                  : juce::File (categoryFolder)
                                        .getChildFile (node.getType().toString() + presetFileSuffix)
                                        .getFullPathName();
            juce::String factory;
            if (IsInFactoryPresetFolder (user))
            {
                factory = user;
            }
            else if (user.isNotEmpty())
            {
                factory = MapToFactoryPath (factoryPresetFolder, user);
                if (! DeleteUserPresetFile (user, "PresetDB::DeleteCategory"))
                {
                    kept.add (user);
                    // The entry stays as it was, because its file is still on disk. It also keeps
                    // the category from being empty below.
                    continue;
                }
            }

            // Presets with a factory file stay as hidden entries so that they can be restored; the
            // others leave the tree.
            if (factory.isNotEmpty() && juce::File (factory).existsAsFile())
            {
                node.setProperty (PresetNode::fakeDeleted, true, nullptr);
                node.setProperty (PresetNode::location, factory, nullptr);
            }
            else
            {
                category.removeChild (p, nullptr);
            }
        }

        // Hidden entries and those whose files were kept count as children, so the category node
        // goes only when every preset was really removed.
        if (category.getNumChildren() == 0)
            tree.removeChild (category, nullptr);
    }

    MarkDirty (c);
    sendActionMessage (updateEverythingMessage);
    return kept;
}

bool PresetDB::RestoreFactoryPreset (PresetInfo& info, juce::StringArray* filesKept)
{
    // With no file at the location there is nothing to restore from, and this counts as success. A
    // preset hidden by DeletePreset passes, since its location is the factory file.
    if (! juce::File::isAbsolutePath (info.location) || ! juce::File (info.location).exists())
        return true;

    const auto factory = FactoryCounterpart (factoryPresetFolder, info.location);
    if (factory.isNotEmpty() && juce::File (factory).existsAsFile())
    {
        // The user copy goes first: while it is on disk, the preset is still the edited one.
        const auto old = info.location;
        // For a hidden preset both paths are the same, and the factory file must not be deleted;
        // AddPreset then only needs to clear the mark.
        if (old != factory && ! DeleteUserPresetFile (old, "PresetDB::RestoreFactoryPreset"))
        {
            TimeStampLogger::Write ("Failed to restore factory preset by deleting file " + old);
            if (filesKept != nullptr)
                filesKept->add (old);
            return false;
        }

        info.displayName = ReadPresetName (factory);
        info.name = info.displayName;
        info.location = factory;
        info.bIsEditedFactoryPreset = false;
        info.bIsDeletedFactoryPreset = false;
    }

    // Also reached when no factory file exists; info is then entered just as the caller passed it.
    AddPreset (info);
    return true;
}

// Returns the files that could not be deleted. With restartScanner false the caller must stop the
// scanner before and request the rescan after, as RestoreAllFromFactory does once for all
// collections.
juce::StringArray PresetDB::RestoreCollectionFromFactory (const juce::String& name, bool restartScanner)
{
    TimeStampLogger::Write ("PresetDB::RestoreCollectionFromFactory(" + name + ")");
    juce::StringArray kept;

    if (restartScanner)
        StopScannerForRestore();

    if (const int c = FindCollection (name); c >= 0)
    {
        auto tree = collections.getReference (c).tree;
        for (int k = 0; k < tree.getNumChildren(); ++k)
        {
            auto category = tree.getChild (k);
            for (int p = category.getNumChildren(); --p >= 0;)
            {
                PresetInfo info;
                if (! GetPresetInfo (c, k, p, info))
                    continue;
                // A visible preset in the factory folder is already in its original state.
                if (IsInFactoryPresetFolder (info.location) && ! info.bIsDeletedFactoryPreset)
                    continue;

                const auto factory = MapToFactoryPath (factoryPresetFolder, info.location);
                if (factory.isEmpty())
                    continue;

                // A hidden preset has no user copy to delete, so only visible ones go through the
                // deletion.
                if (! info.bIsDeletedFactoryPreset
                    && ! DeleteUserPresetFile (info.location, "PresetDB::RestoreCollectionFromFactory"))
                {
                    kept.add (info.location);
                    continue;
                }

                auto node = category.getChild (p);
                node.setProperty (PresetNode::isFactoryPreset, false, nullptr);
                node.removeProperty (PresetNode::fakeDeleted, nullptr);
                node.setProperty (PresetNode::location, factory, nullptr);
                // The date must be that of the factory file, because the entry now points there.
                node.setProperty (PresetNode::fileDate, FileDateText (ModificationTimeOf (factory)), nullptr);
                NoteEditedPreset (c, category.getType().toString(), node.getType().toString());
                MarkDirty (c);
            }
        }
    }

    if (restartScanner)
        RequestRescan();
    return kept;
}

juce::StringArray PresetDB::RestoreAllFromFactory()
{
    TimeStampLogger::Write ("PresetDB::RestoreAllFromFactory()");
    // Stopped once here, before the loop; each call below passes false, so the scanner is not
    // restarted between collections.
    StopScannerForRestore();

    juce::StringArray kept;
    for (int c = collections.size(); --c >= 0;)
        kept.addArray (RestoreCollectionFromFactory (collections.getReference (c).name, false));

    RequestRescan();
    return kept;
}

//==================================================================================================================
// Favourites and recents

bool PresetDB::SetFavorite (const juce::String& presetID, bool on)
{
    // A full copy, so that a failed write can also bring back the position of a removed favourite.
    const auto before = favourites;
    if (on)
        favourites.addIfNotAlreadyThere (presetID);
    else
        favourites.removeString (presetID);

    bool written = false;
    // Save's return value speaks only of collection files, which are not written here; the
    // favourites result comes through the pointer.
    Save (false, &written);
    if (! written)
    {
        // What the player sees stays what the file holds.
        favourites = before;
        TimeStampLogger::Write ("PresetDB::SetFavorite: the favourites file was not written; the favourite "
                                + presetID.quoted() + " was left " + (on ? "out" : "in"));
        return false;
    }

    sendActionMessage (updateEverythingMessage);
    return true;
}

PresetDB::FavouritesWrite PresetDB::AddRecent (const juce::String& presetID, bool notify)
{
    const auto now = juce::Time::currentTimeMillis();

    for (int i = 0; i < recents.size(); ++i)
    {
        if (recents.getReference (i).presetID == presetID)
        {
            // Removed before it is inserted again, so an ID appears once. The new order and time
            // stay in memory until the next save, and no message is sent even when notify is true.
            recents.remove (i);
            recents.insert (0, { presetID, now });
            return FavouritesWrite::notNeeded;
        }
    }

    recents.insert (0, { presetID, now });
    // JUCE clips the range to the array, so a short list loses nothing. If the limit were 10, an
    // eleventh entry would put the oldest at index 10, and that one is cut.
    recents.removeRange (maxRecents, recents.size());
    bool written = false;
    Save (false, &written);

    if (notify)
        sendActionMessage (updateRecentMessage);
    // Unlike in SetFavorite, a failed write is not undone: the entry stays in the list, and the
    // message above has been sent if asked for.
    return written ? FavouritesWrite::written : FavouritesWrite::failed;
}
