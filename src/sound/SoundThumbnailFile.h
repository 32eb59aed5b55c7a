#pragma once
#include <juce_core/juce_core.h>

/** The layout of the sound-thumbnail cache file, the framework's thumbnail-cache stream (integers little-endian):
    the magic "ThmC" (int32 0x436D6854), an int32 count, then per entry an int64 hash, an int64 size n and n bytes of
    the framework's stored thumbnail ("jatm", its sizes, a min/max byte pair per point and channel). */
namespace SoundThumbnailFile
{
constexpr int magic = 0x436D6854;

/** Copies the entries of a cache stream that the framework can rebuild thumbnails from into the same layout,
    reading at most maxEntries (the stated count, when it is smaller and not negative) and stopping where the stream
    ends or an entry's size cannot be right. Thumbnails whose sizes do not fit their bytes are left out. The number
    of entries left out is counted. False, writing nothing, when the stream does not start with the magic. */
bool Filter (juce::InputStream& input, juce::OutputStream& output, int maxEntries, int& droppedEntries);
} // namespace SoundThumbnailFile
