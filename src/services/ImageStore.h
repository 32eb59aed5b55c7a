#pragma once
#include <map>

#include <juce_graphics/juce_graphics.h>

/** Notification images by image id, decoded in memory. Only PNG, JPEG and GIF data are taken, and only pictures of
    at most maxSide pixels a side: the size is read from the data's header before anything is decoded, so a small
    file that declares a huge picture allocates nothing. The data is decoded through ImageDecoding (a GIF's first
    frame by the project's GIF decoder, which checks every frame descriptor, not only the logical screen).

    Guards itself: the web client's worker stores, the message thread finds and empties.
*/
class ImageStore
{
public:
    static constexpr int maxSide = 2048;

    /** Decodes and keeps the image under the id; true when it is available from then on. Any thread. */
    bool StoreImage (const juce::String& id, const void* data, size_t numBytes);

    /** Fills image with the picture stored under the id; false when there is none. Any thread. */
    bool FindImage (const juce::String& id, juce::Image& image) const;

    void Clear();
    int GetNumImages() const;

    /** The width and height that PNG, JPEG or GIF data declare in their header; false for other data. */
    static bool ReadDeclaredSize (const void* data, size_t numBytes, int& width, int& height);

private:
    juce::CriticalSection lock;
    std::map<juce::String, juce::Image> images;
};
