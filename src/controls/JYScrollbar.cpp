/*
 * Draws a scroll bar in its own look and carries its window's position both ways between the
 * module and the player. Module settings pass through SetRange and SetFittedWindow, which change
 * the framework's range without notification. The bar listens to itself, so a move by the player
 * arrives in scrollBarMoved, which updates the owner record and notifies it. Each mouse handler
 * lets the framework act first and then forwards the event.
 */
#include "controls/JYScrollbar.h"

#include <cmath>
#include <limits>

#include "core/ModuleControlOwner.h"

//==================================================================================================================
// Look and feel

JYScrollbarLookAndFeel::JYScrollbarLookAndFeel()
{
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff7a7a7a));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff141414));
}

juce::Colour JYScrollbarLookAndFeel::TowardWhite (juce::Colour colour)
{
    // Shrinks the distance to 255 to four fifths and cuts the result: 0x7a (122) gives 255 - 133 ×
    // 0.8 = 148.6, so 148. Alpha is kept as it is.
    const auto lift = [] (juce::uint8 c) { return (juce::uint8) (int) (255.0 - (255.0 - (double) c) * 0.8); };
    return juce::Colour (lift (colour.getRed()), lift (colour.getGreen()), lift (colour.getBlue()), colour.getAlpha());
}

void JYScrollbarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                            int height, bool isScrollbarVertical, int thumbStartPosition,
                                            int thumbSize, bool isMouseOver, bool)
{
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    // The component's own colours when it has them, else this look and feel's.
    const auto track = scrollbar.findColour (juce::ScrollBar::backgroundColourId);
    if (track.getAlpha() != 0)
    {
        g.setColour (track);
        g.fillRect (x, y, width, height);
    }

    auto thumbColour = scrollbar.findColour (juce::ScrollBar::thumbColourId);
    if (isMouseOver)
        thumbColour = TowardWhite (thumbColour);

    // Leaves a gap of one pixel on each side: a thumb 12 wide is drawn 10 wide from x + 1. Below 3
    // pixels in either direction nothing would remain, so no thumb is drawn.
    const int thumbWidth = thumb.getWidth() < 3 ? 0 : thumb.getWidth() - 2;
    const int thumbHeight = thumb.getHeight() < 3 ? 0 : thumb.getHeight() - 2;
    if (thumbWidth == 0 || thumbHeight == 0)
        return;

    g.setColour (thumbColour);
    g.fillRoundedRectangle ((float) (thumb.getX() + 1), (float) (thumb.getY() + 1), (float) thumbWidth,
                            (float) thumbHeight, cornerRadius);
}

//==================================================================================================================
// Scrollbar

JYScrollbar::JYScrollbar (JYCore& instanceCore)
    : juce::ScrollBar (true),
      JYComponent (&instanceCore, this)
{
    ownLookAndFeel.SetCornerRadius (4.0f);

    // Auto-hide is the framework's default already: the bar hides while its window covers the whole range.
    setAutoHide (true);
    setLookAndFeel (&ownLookAndFeel);
    addListener (this);
}

JYScrollbar::~JYScrollbar()
{
    // The look and feel is a member and is destroyed before the juce::ScrollBar base, so the bar
    // must let go of it here, while both still exist.
    removeListener (this);
    setLookAndFeel (nullptr);
}

void JYScrollbar::DeleteControl()
{
    // The bar must have been created with new, and nothing may touch it after this call.
    GetSkin().Clear();
    delete this;
}

void JYScrollbar::SetFittedWindow (double start, double length)
{
    // The framework fits the window into the range as the module expects (whole range, or start moved inside).
    setCurrentRange (juce::Range<double> (start, start + juce::jmax (0.0, length)), juce::dontSendNotification);
}

void JYScrollbar::SetRange (int32_t minimum, int32_t maximum)
{
    // A maximum below the minimum gives an empty range at the minimum. The framework also refits
    // the current window, and a window shortened by a small range does not grow back with the
    // range; its size has to be set again.
    const juce::Range<double> limits ((double) minimum, (double) juce::jmax (minimum, maximum));
    setRangeLimits (limits, juce::dontSendNotification);
}

void JYScrollbar::SetVisibleSize (int32_t size)
{
    SetFittedWindow (getCurrentRangeStart(), (double) juce::jmax (0, size));
}

void JYScrollbar::SetVisibleStart (int32_t start)
{
    // Fitted with the size in force now, so set the size first: in a range of 0 to 100 with size
    // 50, a start of 90 becomes 50 and stays there when the size later drops to 10.
    SetFittedWindow ((double) start, getCurrentRangeSize());
}

void JYScrollbar::SetThumbColour (uint32_t argb)
{
    ownLookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (argb));
}

void JYScrollbar::SetBackgroundColour (uint32_t argb)
{
    ownLookAndFeel.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (argb));
}

void JYScrollbar::SetCornerRadius (double radius)
{
    ownLookAndFeel.SetCornerRadius (radius > 0.0 ? (float) radius : 0.0f);
}

void JYScrollbar::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    auto* controlOwner = GetOwner();
    if (controlOwner == nullptr)
        return;

    // Limited while still a double, because converting a double outside the integer's range is
    // undefined. 12.9 becomes 12 and -3.7 becomes -3.
    const double cut = std::trunc (newRangeStart);
    const auto start = (int32_t) juce::jlimit ((double) std::numeric_limits<int32_t>::min(),
                                               (double) std::numeric_limits<int32_t>::max(), cut);
    // Written before the notification, so that a listener reading the record during the callback
    // finds the new start.
    controlOwner->kindData.scrollbarStart = start;
    controlOwner->Notify (18, 0.0, start, 0, 0, nullptr);
}

void JYScrollbar::mouseMove (const juce::MouseEvent& e)
{
    juce::ScrollBar::mouseMove (e);
    ForwardMouseMove (e);
}

void JYScrollbar::mouseExit (const juce::MouseEvent& e)
{
    juce::ScrollBar::mouseExit (e);
    ForwardMouseExit (e);
}

void JYScrollbar::mouseDown (const juce::MouseEvent& e)
{
    juce::ScrollBar::mouseDown (e);
    ForwardMouseDown (e);
}

void JYScrollbar::mouseDrag (const juce::MouseEvent& e)
{
    juce::ScrollBar::mouseDrag (e);
    ForwardMouseDrag (e);
}

void JYScrollbar::mouseUp (const juce::MouseEvent& e)
{
    juce::ScrollBar::mouseUp (e);
    ForwardMouseUp (e);
}

void JYScrollbar::mouseDoubleClick (const juce::MouseEvent& e)
{
    juce::ScrollBar::mouseDoubleClick (e);
    ForwardDoubleClick (e);
}
