#pragma once
#include <juce_data_structures/juce_data_structures.h>

#include "platform/FileChecks.h"

/** The preset folders and the rules that tell factory presets from user presets.

    A preset file lies at root/collection folder/category/name.oxnelpreset, where root is the factory preset folder
    or the user preset folder. The collection folder, the category and the file name are taken from any preset path
    by position (grandparent, parent, last component). Folder texts end in a separator. Paths compare as files do
    on this platform (case-sensitive).

    GetDefaultPresetFolder and GetFactoryPresetFolder read the preferences: message thread. The others only look
    at the disk and may run on any thread.
*/

/** <product data folder>/Presets/ (per user). */
juce::String GetDefaultPresetFolder();

/** <product data folder>/Factory Presets/ (the same data location). */
juce::String GetFactoryPresetFolder();

/** True when the folder three levels above the file exists and is named exactly "Factory Presets". */
bool IsInFactoryPresetFolder (const juce::String& path, FileChecks& checks = FileChecks::Disk());

/** The factory counterpart of a path: factory folder + collection folder + category + file name of the path. */
juce::String FactoryCounterpart (const juce::String& factoryFolder, const juce::String& path);

/** The factory counterpart when a file exists there, else "". */
juce::String MapToFactoryPath (const juce::String& factoryFolder, const juce::String& path,
                               FileChecks& checks = FileChecks::Disk());
juce::String MapToFactoryPath (const juce::String& path);

/** True when a file exists at the factory counterpart. */
bool HasFactoryOriginal (const juce::String& factoryFolder, const juce::String& path,
                         FileChecks& checks = FileChecks::Disk());
bool HasFactoryOriginal (const juce::String& path);

/** The "presetName" of the preset file's tree, else the file name without extension. Damaged files are read
    safely. */
juce::String ReadPresetName (const juce::String& path);

/** The "presetName" of a preset tree read from the file, else the file name without extension. */
juce::String PresetNameOf (const juce::ValueTree& presetTree, const juce::File& file);

/** True when the text can name one folder or file inside another: not "", "." or "..", and no separator. */
bool IsUsableFolderName (const juce::String& name);

/** True when the path names a file with the suffix inside one of the (non-empty) root folders, written out plainly:
    absolute, without "." or ".." components (which would move it elsewhere once resolved). */
bool IsPresetPathInsideRoots (const juce::String& path, const juce::String& suffix, const juce::StringArray& roots);

/** The "file_date" text of a time: ISO 8601 without dividers. */
juce::String FileDateText (juce::int64 millisecondsSince1970);

/** Milliseconds since 1970 of a "file_date" text (0 when it does not parse). */
juce::int64 FileDateMillis (const juce::String& text);

/** Absolute path made into a folder text ending in a separator; "" stays "". */
juce::String AsFolderText (const juce::String& path);
