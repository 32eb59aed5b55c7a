/*
 * Shows images that the module paints, one clip area at a time, inside a JUCE component. paint
 * hands the clip area to the owner record and draws a host-made copy of the image that comes back.
 * The size and position setters double their numbers in double resolution, and a transform of 0.5
 * undoes the doubling on the panel. Called off the message thread, those two setters touch nothing
 * of the component and post a command under the control's id instead.
 */
#include "controls/JYCanvas.h"

#include "controls/TSUpdaterBase.h"
#include "core/ModuleControlOwnerCalls.h"

// juce::Component stands first in the base list, so it is already built when the JYComponent
// constructor sets up the widget through this pointer.
JYCanvas::JYCanvas (JYCore& instanceCore) : JYComponent (&instanceCore, this)
{
    SetInteractive (true);
}

JYCanvas::~JYCanvas() = default;

void JYCanvas::DeleteControl()
{
    GetSkin().Clear();
    // Needs a canvas made with new; the caller must not use its pointer afterwards.
    delete this;
}

void JYCanvas::SetCreationSize (int32_t width, int32_t height)
{
    creationWidth = width;
    creationHeight = height;
    setSize (width, height);
    setTransform (juce::AffineTransform::scale (doubleResolution ? 0.5f : 1.0f));
    // In double resolution 300 by 200 becomes bounds of 600 by 400, which the 0.5 transform shows
    // as 300 by 200.
    if (doubleResolution)
        setSize (width * 2, height * 2);
}

void JYCanvas::SetDoubleResolution (bool on)
{
    doubleResolution = on;
    setTransform (juce::AffineTransform::scale (on ? 0.5f : 1.0f));
}

void JYCanvas::SetSize (int32_t width, int32_t height)
{
    if (! IsOnMessageThread())
    {
        PostDeferred (TSSetSize (GetId(), width, height));
        return;
    }

    setSize (width, height);
    setTransform (juce::AffineTransform::scale (doubleResolution ? 0.5f : 1.0f));
    if (doubleResolution)
        setSize ((int) (width * 2.0), (int) (height * 2.0));
}

void JYCanvas::SetPosition (int32_t x, int32_t y)
{
    if (! IsOnMessageThread())
    {
        PostDeferred (TSSetPosition (GetId(), x, y));
        return;
    }

    // The transform scales the position along with the size, so x = 50 is stored as 100 to appear
    // at 50 on the panel.
    const double factor = doubleResolution ? 2.0 : 1.0;
    setTopLeftPosition ((int) (x * factor), (int) (y * factor));
}

juce::Image JYCanvas::CopyModuleImage (const juce::Image& moduleImage)
{
    // Only the other copy's own (virtual) operations touch its image data: no reference is taken or given back.
    const int width = moduleImage.getWidth();
    const int height = moduleImage.getHeight();
    if (width <= 0 || height <= 0)
        return {};

    const juce::Image::BitmapData source (moduleImage, juce::Image::BitmapData::readOnly);
    // The new image is not cleared, because the loops below write all of its pixels.
    juce::Image copy (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData destination (copy, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            destination.setPixelColour (x, y, source.getPixelColour (x, y));

    return copy;
}

void JYCanvas::paint (juce::Graphics& g)
{
    auto* controlOwner = GetOwner();
    if (controlOwner == nullptr)
        return;

    const auto clip = g.getClipBounds();
    // Right and bottom are exclusive edges: a clip at x = 10 with width 30 is passed as 10 and 40.
    const auto* image = OwnerCalls::PaintCanvasArea (*controlOwner, clip.getX(), clip.getY(), clip.getRight(),
                                                     clip.getBottom());

    if (image == nullptr || ! image->isValid() || clip.isEmpty())
        return;

    g.drawImageAt (CopyModuleImage (*image), clip.getX(), clip.getY());
}
