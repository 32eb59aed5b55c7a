/*
 * Looks up compiled-in pictures by file name and loads them into the states of an image set.
 */
#include "editor/toolbar/ToolbarPictures.h"

#include "OxnelBinaryData.h"
#include "graphics/JYImageSet.h"

const void* ToolbarPictures::Find (const juce::String& fileName, int& size)
{
    size = 0;
    // The compiled-in data is named after the file, with the dot made an underscore.
    const auto resourceName = fileName.replaceCharacter ('.', '_');
    const auto* data = OxnelBinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    if (data == nullptr)
        size = 0;
    return data;
}

bool ToolbarPictures::Load (JYImageSet& set, const juce::String& fileName, int state)
{
    int size = 0;
    const auto* data = Find (fileName, size);
    if (data == nullptr)
        return false;

    set.SetStateImage (data, size, state);
    // Also false when the bytes were found but the set holds no picture for the state afterwards.
    return set.HasStateImage (0, state);
}

bool ToolbarPictures::LoadStates (JYImageSet& set, const juce::String& stem)
{
    bool all = true;
    // Load stands before the && so that it runs for each state, even after an earlier one failed.
    for (int state = 0; state < 3; ++state)
        all = Load (set, stem + "_" + juce::String (state) + ".svg", state) && all;
    return all;
}
