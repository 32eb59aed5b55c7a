// PresetManager: loading preset files.
#include "presets/PresetManager.h"

#include "core/SafeValueTreeReader.h"
#include "mapping/MPEStoredFields.h"
#include "platform/TimeStampLogger.h"
#include "presets/PresetPaths.h"

// Loads a preset file in two stages: it is read and checked into a tree first, and only a usable
// tree is handed to LoadPreset. A path, file or tree that fails a check is logged and gives an
// invalid tree, which both load methods turn into false. After a load, the file's full path is
// used to find the preset's row in the shown list.
juce::ValueTree PresetManager::ReadPresetFile (const juce::String& path)
{
    // juce::File expects a full path, so a relative one is turned away before a File is made from
    // it.
    if (! juce::File::isAbsolutePath (path))
    {
        TimeStampLogger::Write ("The preset file " + path.quoted() + " is not a full path");
        return {};
    }

    juce::FileInputStream stream { juce::File (path) };
    if (! stream.openedOk())
    {
        TimeStampLogger::Write ("The preset file " + path.quoted() + " could not be opened");
        return {};
    }

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes);

    juce::String problem;
    auto tree = SafeValueTreeReader::ReadPlayerData (bytes.getData(), bytes.getSize(), "The preset file " + path.quoted(),
                                                     &problem, &MPEStoredFieldDefault);
    if (! tree.isValid())
    {
        TimeStampLogger::Write ("The preset file " + path.quoted() + " is damaged: " + problem);
        return {};
    }

    if (! IsUsablePresetTree (tree))
    {
        TimeStampLogger::Write ("The preset file " + path.quoted() + " holds no control values ('pd')");
        return {};
    }

    return tree;
}

bool PresetManager::LoadPresetFile (const juce::String& path, bool deferFinish)
{
    // A load already under way goes on: a nested call returns false before anything is logged or
    // read.
    if (loading)
        return false;

    TimeStampLogger::Write ("Loading preset file " + path);

    const auto tree = ReadPresetFile (path);
    return tree.isValid() && ApplyPresetFile (tree, path, deferFinish);
}

bool PresetManager::LoadPresetFileOverBlank (const juce::String& path, bool deferFinish)
{
    if (loading)
        return false;

    TimeStampLogger::Write ("Loading preset file " + path + " over a blank preset");

    // The file is read and checked before the sound is reset: a file that gives no sound leaves it as it was.
    const auto tree = ReadPresetFile (path);
    if (! tree.isValid())
        return false;

    // NewPreset removes cables and preset mappings and sets currentPresetIndex to -1, so it must
    // run before the tree is applied, not after.
    NewPreset();
    return ApplyPresetFile (tree, path, deferFinish);
}

bool PresetManager::ApplyPresetFile (const juce::ValueTree& tree, const juce::String& path, bool deferFinish)
{
    if (! LoadPreset (tree, deferFinish))
        return false;

    const auto location = juce::File (path).getFullPathName();
    // These two fields last only for a file without a row in the shown list; a matching row
    // replaces the whole of currentPreset below.
    currentPreset.location = location;
    currentPreset.bIsEditedFactoryPreset = ! IsInFactoryPresetFolder (location) && HasFactoryOriginal (location);

    currentPresetIndex = FindPresetByLocation (location);
    if (currentPresetIndex >= 0)
    {
        currentPreset = currentList.getReference (currentPresetIndex);
        ShowCurrentRowInBrowser();
        sendChangeMessage();
    }

    return true;
}
