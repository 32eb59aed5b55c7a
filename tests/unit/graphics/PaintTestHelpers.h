#pragma once
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Small helpers for tests that paint into images and look at pixels (no display needed). */
namespace painttest
{
/** PNG bytes of a width × height image filled with one colour. */
inline juce::MemoryBlock SolidPng (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** An SVG document with a width × height view box filled with one colour (RRGGBB text). */
inline juce::MemoryBlock SolidSvg (int width, int height, const char* rrggbb)
{
    const auto text = juce::String::formatted (
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">"
        "<rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"#%s\"/></svg>",
        width, height, width, height, width, height, rrggbb);
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** A cleared ARGB image and a graphics context painting into it. */
struct Canvas
{
    Canvas (int width, int height, juce::Colour background = juce::Colours::transparentBlack)
        : image (juce::Image::ARGB, width, height, true), g (image)
    {
        if (! background.isTransparent())
            g.fillAll (background);
    }

    juce::Colour At (int x, int y) const { return image.getPixelAt (x, y); }

    juce::Image image;
    juce::Graphics g;
};

/** The number of pixels in the area whose colour differs from the background. */
inline int CountInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != background)
                ++count;

    return count;
}

/** The rows of the area that hold at least one pixel differing from the background: first and last, or
    { -1, -1 } when none does. */
inline std::pair<int, int> InkRows (const juce::Image& image, juce::Colour background)
{
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }

    return { first, last };
}

/** The colours agree within the tolerance on every channel (alpha included). */
inline ::testing::AssertionResult Near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const int differences[] = { actual.getRed() - expected.getRed(), actual.getGreen() - expected.getGreen(),
                                actual.getBlue() - expected.getBlue(), actual.getAlpha() - expected.getAlpha() };

    for (int d : differences)
        if (std::abs (d) > tolerance)
            return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not near "
                                                 << expected.toDisplayString (true);

    return ::testing::AssertionSuccess();
}
} // namespace painttest
