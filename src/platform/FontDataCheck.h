#pragma once
#include <cstddef>

/** Whether bytes in memory hold a font that FreeType opens and that has at least one character map.

    JUCE's typeface-from-memory on Linux dereferences the face and its first character map without checking that
    FreeType accepted the data, so font bytes that come from a file are checked here first. Thread-safe. */
bool IsUsableFontData (const void* data, size_t numBytes);
