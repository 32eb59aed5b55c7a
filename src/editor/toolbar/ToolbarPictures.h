#pragma once
#include <juce_core/juce_core.h>

class JYImageSet;

/** The toolbar's built-in pictures (resources/toolbar, compiled into every deliverable), looked up by file name
    ("tb_undo_0.svg"). Message thread. */
namespace ToolbarPictures
{
/** The bytes of a picture, or null (size 0) when there is none of that name. */
const void* Find (const juce::String& fileName, int& size);

/** Fills a state of the set with the picture; false when there is none of that name. */
bool Load (JYImageSet& set, const juce::String& fileName, int state);

/** Fills states 0 to 2 from "<stem>_0.svg" to "<stem>_2.svg"; false when any is missing. */
bool LoadStates (JYImageSet& set, const juce::String& stem);
} // namespace ToolbarPictures
