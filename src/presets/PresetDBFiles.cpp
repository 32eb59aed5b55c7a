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
#include "presets/PresetDB.h"

#include "core/SafeValueTreeReader.h"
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

bool PresetDB::Save (bool saveCollections, bool* favouritesWritten)
{
    TimeStampLogger::Write ("PresetDB::Save : saveCollections = " + juce::String (saveCollections ? "true" : "false")
                            + " saveRecentsAndFavs = true");
    bool result = false;

    if (saveCollections)
    {
        for (const auto& record : collections)
        {
            if (! juce::File::isAbsolutePath (record.filePath) || ! record.tree.isValid())
                continue;
            if (DatabaseFileWriter::Write (juce::File (record.filePath), MakeCollectionFile (record)))
                result = true;
        }
    }

    bool favouritesOk = false;
    const auto folder = GetUserPresetFolder();
    if (juce::File::isAbsolutePath (folder))
        favouritesOk = DatabaseFileWriter::Write (juce::File (folder).getChildFile (favouritesFileName),
                                                  MakeFavouritesFile());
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

            if (! root.isValid() || ! tree.isValid() || name.isEmpty())
            {
                TimeStampLogger::Write ("PresetDB::Load() skipped the collection file " + file.getFullPathName().quoted()
                                        + ": " + (! root.isValid() ? problem
                                                  : ! tree.isValid() ? juce::String ("it holds no preset tree")
                                                                     : juce::String ("it has no collection name")));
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

    TimeStampLogger::Write ("PresetDB::Load() exit");
    return loadedAny;
}

void PresetDB::LoadFavouritesAndRecents (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    juce::String problem;
    const auto xml = XmlInput::ParseFile (file, maxFavouritesFileBytes, problem);
    if (xml == nullptr)
    {
        TimeStampLogger::Write ("PresetDB::Load() ignored " + file.getFullPathName().quoted() + ": " + problem);
        return;
    }

    const auto root = juce::ValueTree::fromXml (*xml);
    if (! root.isValid())
    {
        TimeStampLogger::Write ("PresetDB::Load() ignored " + file.getFullPathName().quoted()
                                + ": it is not a favourites file");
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
