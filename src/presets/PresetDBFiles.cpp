// The database files: one ".presetdb" per collection and "Favorites-And-Recents.xml", both in the user preset
// folder.
//
// A ".presetdb" file is one binary value-tree stream: the root "Collection" with the properties "Collection_ID"
// and "Collection_Name" and the collection's tree "Collection_PresetTree" as its only child.
//
// "Favorites-And-Recents.xml" is the XML text (UTF-8, CR LF lines) of a tree "Stuff" that holds "Favorites", one
// child "f" + i per favourite found at save time (attributes "id", "name", "category", "collection",
// "location"), then "RecentPresets", one child "r" + i per entry ("presetID", "timeUsed" as ISO 8601 without
// dividers); each list only when not empty. The text is followed by one byte 0.
//
// Load leaves a file it refuses where it is. Before a save writes at the place of a refused file, the file is set
// aside to "<name>.damaged" (DamagedFiles::KeepBeforeWriting): the favourites file is checked before every write;
// a collection file is checked when Load skipped it, before the collection rebuilt from its folders is first
// written there. A file that cannot be set aside is not written over.
#include "presets/PresetDB.h"

#include "core/SafeValueTreeReader.h"
#include "platform/DamagedFiles.h"
#include "platform/FileNames.h"
#include "platform/TimeStampLogger.h"
#include "platform/XmlInput.h"
#include "presets/DatabaseFileWriter.h"

namespace
{
const juce::Identifier collectionType { "Collection" };
const juce::Identifier collectionIdKey { "Collection_ID" };
const juce::Identifier collectionNameKey { "Collection_Name" };
const juce::Identifier favouritesRoot { "Stuff" };
const juce::Identifier favouritesList { "Favorites" };
const juce::Identifier recentsList { "RecentPresets" };

/** The favourites file is small; anything far larger is not ours. */
constexpr size_t maxFavouritesFileBytes = 16 * 1024 * 1024;

/** The favourites tree of the parsed document; invalid when there is none (problem then says why). */
juce::ValueTree FavouritesOf (std::unique_ptr<juce::XmlElement> xml, juce::String& problem)
{
    if (xml == nullptr)
        return {};

    auto root = juce::ValueTree::fromXml (*xml);
    if (! root.isValid())
        problem = "it is not a favourites file";
    return root;
}

/** Why the favourites reader refuses the bytes; empty when it takes them. */
juce::String FavouritesProblem (const juce::MemoryBlock& bytes)
{
    juce::String problem;
    FavouritesOf (XmlInput::Parse (bytes.getData(), bytes.getSize(), maxFavouritesFileBytes, problem), problem);
    return problem;
}

/** Why the reader of a collection file refuses what it read (the root, or the reader's problem when the root is
    invalid); empty when it takes it. */
juce::String CollectionProblem (const juce::ValueTree& root, const juce::String& readProblem)
{
    if (! root.isValid())
        return readProblem.isNotEmpty() ? readProblem : juce::String ("it holds no tree");
    if (! root.getChildWithName (PresetNode::collectionTree).isValid())
        return "it holds no preset tree";
    if (root[collectionNameKey].toString().isEmpty())
        return "it has no collection name";
    return {};
}

juce::String CollectionFileProblem (const juce::MemoryBlock& bytes)
{
    juce::String problem;
    const auto root = SafeValueTreeReader::ReadPlayerData (bytes.getData(), bytes.getSize(), {}, &problem);
    return CollectionProblem (root, problem);
}
} // namespace

//==================================================================================================================
// Writing

juce::MemoryBlock PresetDB::MakeCollectionFile (const PresetCollection& record) const
{
    // The root is written field by field, so that the collection's tree is streamed where it is instead of
    // being copied under a new parent: the bytes are those of ValueTree::writeToStream of the whole tree.
    juce::MemoryOutputStream out;
    out.writeString (collectionType.toString());
    out.writeCompressedInt (2);
    out.writeString (collectionIdKey.toString());
    juce::var (record.collectionId).writeToStream (out);
    out.writeString (collectionNameKey.toString());
    juce::var (record.name).writeToStream (out);
    out.writeCompressedInt (1);
    record.tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock PresetDB::MakeFavouritesFile() const
{
    juce::ValueTree root (favouritesRoot);

    if (! favourites.isEmpty())
    {
        juce::ValueTree list (favouritesList);
        for (int i = 0; i < favourites.size(); ++i)
        {
            PresetInfo info;
            if (! FindPresetByID (favourites[i], info))
                continue;

            juce::ValueTree entry ("f" + juce::String (i));
            entry.setProperty ("id", info.presetID, nullptr);
            entry.setProperty ("name", info.name, nullptr);
            entry.setProperty ("category", info.category, nullptr);
            entry.setProperty ("collection", info.collection, nullptr);
            entry.setProperty ("location", info.location, nullptr);
            list.appendChild (entry, nullptr);
        }
        root.appendChild (list, nullptr);
    }

    if (! recents.isEmpty())
    {
        juce::ValueTree list (recentsList);
        for (int i = 0; i < recents.size(); ++i)
        {
            juce::ValueTree entry ("r" + juce::String (i));
            entry.setProperty ("presetID", recents.getReference (i).presetID, nullptr);
            entry.setProperty ("timeUsed", FileDateText (recents.getReference (i).timeUsed), nullptr);
            list.appendChild (entry, nullptr);
        }
        root.appendChild (list, nullptr);
    }

    juce::MemoryBlock bytes;
    if (auto xml = root.createXml())
    {
        const auto text = xml->toString();
        bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    const char terminator = 0;
    bytes.append (&terminator, 1);
    return bytes;
}

bool PresetDB::Save (bool saveCollections, bool* favouritesWritten, juce::StringArray* filesNotWritten)
{
    const auto notWritten = [filesNotWritten] (const juce::File& file)
    {
        if (filesNotWritten != nullptr)
            filesNotWritten->addIfNotAlreadyThere (file.getFullPathName());
    };

    TimeStampLogger::Write ("PresetDB::Save : saveCollections = " + juce::String (saveCollections ? "true" : "false")
                            + " saveRecentsAndFavs = true");
    bool result = false;

    if (saveCollections)
    {
        for (const auto& record : collections)
        {
            if (! juce::File::isAbsolutePath (record.filePath) || ! record.tree.isValid())
                continue;

            // A file that Load skipped is kept aside before the collection rebuilt from the folders replaces it:
            // it may hold what the folders cannot give back (the ids, the factory presets the player deleted).
            if (skippedCollectionFiles.contains (record.filePath))
            {
                if (! DamagedFiles::KeepBeforeWriting (juce::File (record.filePath), "PresetDB",
                                                       SafeValueTreeReader::maxFileBytes, CollectionFileProblem))
                {
                    notWritten (juce::File (record.filePath));
                    continue;
                }
                skippedCollectionFiles.removeString (record.filePath);
            }

            if (DatabaseFileWriter::Write (juce::File (record.filePath), MakeCollectionFile (record)))
                result = true;
            else
                notWritten (juce::File (record.filePath));
        }
    }

    bool favouritesOk = false;
    const auto folder = GetUserPresetFolder();
    if (juce::File::isAbsolutePath (folder))
    {
        // A favourites file that the reader refuses is kept aside before this one replaces it.
        const auto favouritesFile = juce::File (folder).getChildFile (favouritesFileName);
        if (DamagedFiles::KeepBeforeWriting (favouritesFile, "PresetDB", (juce::int64) maxFavouritesFileBytes,
                                             FavouritesProblem))
            favouritesOk = DatabaseFileWriter::Write (favouritesFile, MakeFavouritesFile());
        if (! favouritesOk)
            notWritten (favouritesFile);
    }
    if (favouritesWritten != nullptr)
        *favouritesWritten = favouritesOk;

    TimeStampLogger::Write ("PresetDB::Save() exit");
    return result;
}

//==================================================================================================================
// Reading

bool PresetDB::Load()
{
    TimeStampLogger::Write ("PresetDB::Load() enter");
    bool loadedAny = false;

    const auto folderText = GetUserPresetFolder();
    if (juce::File::isAbsolutePath (folderText))
    {
        const juce::File folder (folderText);
        juce::Array<juce::File> files;
        for (const auto& entry : FileNames::List (folder, FileNames::Kind::files, collectionFileSuffix, true))
            files.add (entry.file);
        files.sort();

        for (const auto& file : files)
        {
            juce::String problem;
            const auto root = SafeValueTreeReader::ReadPlayerFile (file, &problem);
            const auto tree = root.getChildWithName (PresetNode::collectionTree);
            const auto name = root[collectionNameKey].toString();

            if (const auto refused = CollectionProblem (root, problem); refused.isNotEmpty())
            {
                TimeStampLogger::Write ("PresetDB::Load() skipped the collection file " + file.getFullPathName().quoted()
                                        + ": " + refused);
                skippedCollectionFiles.addIfNotAlreadyThere (file.getFullPathName());
                continue;
            }

            PresetCollection record;
            record.filePath = file.getFullPathName();
            record.collectionId = root[collectionIdKey].toString();
            record.name = name;
            record.folderName = juce::File::createLegalFileName (name);
            record.tree = tree;
            record.tree.getParent().removeChild (record.tree, nullptr);
            record.dirty = false;
            collections.add (record);
            loadedAny = true;
        }

        LoadFavouritesAndRecents (folder.getChildFile (favouritesFileName));
    }

    FindOrAddCollectionByFolder (userCollectionName);
    loaded = true;

    TimeStampLogger::Write ("PresetDB::Load() exit");
    return loadedAny;
}

void PresetDB::LoadFavouritesAndRecents (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    juce::String problem;
    const auto root = FavouritesOf (XmlInput::ParseFile (file, maxFavouritesFileBytes, problem), problem);
    if (! root.isValid())
    {
        // Left as it is: the next save sets it aside before writing there.
        TimeStampLogger::Write ("PresetDB::Load() ignored " + file.getFullPathName().quoted() + ": " + problem);
        return;
    }

    for (const auto& entry : root.getChildWithName (recentsList))
    {
        const auto id = entry["presetID"].toString();
        if (id.isEmpty())
            continue;

        juce::int64 time = 0;
        if (const auto t = entry["timeUsed"].toString(); t.isNotEmpty())
            time = FileDateMillis (t);

        PresetInfo info;
        if (FindPresetByID (id, info) && ! info.bIsDeletedFactoryPreset)
            recents.add ({ id, time });
    }

    for (const auto& entry : root.getChildWithName (favouritesList))
    {
        const auto id = entry["id"].toString();
        PresetInfo info;
        if (id.isNotEmpty() && FindPresetByID (id, info))
        {
            favourites.addIfNotAlreadyThere (id);
            continue;
        }

        // Found by place: an unknown collection is looked up, never added (it could not hold the favourite).
        const int c = FindCollectionByFolder (entry["collection"].toString());
        const int k = FindCategory (c, entry["category"].toString(), false);
        const auto name = entry["name"].toString();
        if (c < 0 || k < 0 || name.isEmpty())
            continue;

        const int p = FindPresetIndex (c, k, name);
        if (p >= 0 && GetPresetInfo (c, k, p, info) && ! info.bIsDeletedFactoryPreset)
            favourites.addIfNotAlreadyThere (info.presetID);
    }
}
