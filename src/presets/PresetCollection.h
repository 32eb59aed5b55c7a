#pragma once
#include <juce_data_structures/juce_data_structures.h>

/** One recently used preset: its id and when it was used (milliseconds since 1970, UTC). */
struct RecentPreset
{
    juce::String presetID;
    juce::int64 timeUsed = 0;
};

/** One collection of the preset database. A copy shares the tree of the record it was copied from (value trees
    share their data); the other fields are copied.

    The tree, of type "Collection_PresetTree", has one child per category (the node's type is the category name,
    the name of its folder) and, in each, one child per preset (the node's type is the preset's file name without
    extension) with the properties "id", "presetType", "optionalKeywords", "displayName", "preset_File_Version",
    "location", "file_date", "isfactorypreset" and, for a factory preset the player deleted, "bFakeDeleted". */
struct PresetCollection
{
    juce::ValueTree tree { "Collection_PresetTree" };
    juce::String folderName;   // legal file name of the name: the collection's folder under both roots
    juce::String name;         // shown to the player
    juce::String filePath;     // the ".presetdb" file; fixed when the record is made
    juce::String collectionId; // 32 lower-case hex digits of a version-4 UUID
    bool dirty = true;         // changed since loaded
};

/** Names of the preset node properties. */
namespace PresetNode
{
inline const juce::Identifier id { "id" };
inline const juce::Identifier presetType { "presetType" };
inline const juce::Identifier optionalKeywords { "optionalKeywords" };
inline const juce::Identifier displayName { "displayName" };
inline const juce::Identifier fileVersion { "preset_File_Version" };
inline const juce::Identifier location { "location" };
inline const juce::Identifier fileDate { "file_date" };
inline const juce::Identifier isFactoryPreset { "isfactorypreset" };
inline const juce::Identifier fakeDeleted { "bFakeDeleted" };
inline const juce::Identifier collectionTree { "Collection_PresetTree" };
} // namespace PresetNode
