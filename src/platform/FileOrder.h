#pragma once
#include <juce_core/juce_core.h>

/** Sorts files newest first. This system keeps no creation time, so "newest" is the latest modification time;
    files with the same time are ordered by name, the greater name first (names that embed a date then sort
    newest first as well). Safe from any thread. */
void SortFilesNewestFirst (juce::Array<juce::File>& files);
