/*
 * Turns module settings, skin artwork and a value into a drawn fader. ApplySkin or SetPictures
 * fills the image sets and decides between track mode and frame mode, and the artwork's lengths
 * give the thumb ratio. GetRail is the basis of the track and handle areas, which drawLinearSlider
 * computes afresh at each drawing. Values set from outside go to ApplySetterValue in two forms,
 * the value itself and the one MakeLegalForReport rounds with the limits and interval stored by
 * SetRange.
 */
#include "controls/JYSlider.h"

#include <cmath>

#include "core/ComponentSkin.h"
#include "core/JYPrefs.h"
#include "controls/PanelEditorSide.h"

namespace
{
// The mask drops the higher bytes and makes negative styles harmless to compare: 0x101 selects
// style 1, while -1 becomes 255, lies beyond the last style and falls back to LinearHorizontal.
juce::Slider::SliderStyle StyleFromModule (int32_t style)
{
    const auto lowByte = style & 0xff;
    return lowByte <= (int) juce::Slider::ThreeValueVertical ? (juce::Slider::SliderStyle) lowByte
                                                             : juce::Slider::LinearHorizontal;
}

// Not the opposite of IsVerticalStyle: style 3, for example, is measured by its height here, while
// the geometry methods lay it out along the width.
bool IsHorizontalForSensitivity (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
           || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}

/** Length along an axis of the layer-0 artwork of an image set. */
int ArtLength (const JYImageSet& images, bool vertical)
{
    const auto bounds = images.GetNaturalBounds (0);
    return vertical ? bounds.getHeight() : bounds.getWidth();
}
} // namespace

JYSlider::JYSlider (JYCore& instanceCore, int32_t style)
    : JYSliderControl (instanceCore, StyleFromModule (style))
{
    // Sets the framework's range only. The stored limits and interval stay 0 until SetRange, and
    // with an interval of 0 MakeLegalForReport passes values through unchanged.
    setRange (0.0, 1.0, 0.0);
}

JYSlider::~JYSlider() = default;

//==================================================================================================================
// Range and shape

void JYSlider::SetRange (double newMinimum, double newMaximum, double defaultVal, int32_t steps)
{
    // Steps count positions, not gaps: 0 to 10 in 5 steps gives 10 / 4 = 2.5. A single step takes
    // the whole span, which also avoids dividing by 0, and 0 or fewer steps mean a continuous
    // range.
    if (steps <= 0)
        interval = 0.0;
    else if (steps == 1)
        interval = newMaximum - newMinimum;
    else
        interval = (newMaximum - newMinimum) / (steps - 1);

    minimum = newMinimum;
    maximum = juce::jmax (newMaximum, newMinimum);
    setRange (newMinimum, newMaximum, interval);
    // Must follow setRange, because the framework limits a new value to the range in force at that
    // moment.
    setValue (defaultVal, juce::dontSendNotification);
    setDoubleClickReturnValue (true, defaultVal);
    SetDefaultValue (defaultVal);
}

int JYSlider::SetSensitivity (double sensitivity)
{
    // The length is the one at the time of the call, and resized does not redo this. A width of
    // 200 with sensitivity 0.5 gives 100 pixels; with 0.1 it gives 20, raised to 25.
    const auto length = IsHorizontalForSensitivity (getSliderStyle()) ? getWidth() : getHeight();

    // Computed in double and clamped before it becomes an integer; 0, negative and non-finite sensitivities give
    // the shortest travel.
    int pixels = 25;
    if (std::isfinite (sensitivity) && sensitivity > 0.0)
        pixels = (int) juce::jlimit (25.0, 1000.0, std::trunc ((double) length * sensitivity));

    setMouseDragSensitivity (pixels);
    return pixels;
}

void JYSlider::SetThumbPair (int32_t width, int32_t height)
{
    // Compared with the artwork loaded at this moment only. On a match the handle goes back to the
    // size derived from the rail and the thumb ratio.
    if (handleImages.HasLayer (0) && handleImages.GetNaturalBounds (0).getWidth() == width
        && handleImages.GetNaturalBounds (0).getHeight() == height)
    {
        explicitThumb = false;
    }
    else
    {
        thumbWidth = width;
        thumbHeight = height;
        explicitThumb = true;
    }

    // Called directly because the component's size has not changed, yet the thumb ratio and the
    // framework's layout have to be brought up to date.
    resized();
}

void JYSlider::SetTrackThickness (int32_t thickness)
{
    const auto crossSize = getSliderStyle() == juce::Slider::LinearHorizontal ? getHeight() : getWidth();

    if (! trackImages.HasImage())
    {
        trackThickness = thickness;
        hasTrackThickness = true;
    }
    else if (thickness == crossSize)
    {
        // Dropping the explicit thickness lets GetRail follow the component's size again. Without
        // track artwork the branch above keeps even a matching thickness.
        hasTrackThickness = false;
    }
    else
    {
        trackThickness = thickness;
        hasTrackThickness = true;
    }

    resized();
}

//==================================================================================================================
// Skin

void JYSlider::UpdateThumbRatio()
{
    // With either picture missing the previous ratio stays, 0.2 at first. A handle 40 long on a
    // track 160 long gives 0.25; a track without length is skipped to avoid dividing by 0.
    if (! trackImages.HasImage() || ! handleImages.HasImage())
        return;

    const auto vertical = IsVerticalStyle();
    const auto trackLength = ArtLength (trackImages, vertical);
    if (trackLength > 0)
        thumbRatio = (float) ArtLength (handleImages, vertical) / (float) trackLength;
}

void JYSlider::SetPictures (const void* trackData, int trackSize, const void* handleData, int handleSize)
{
    // Everything from an earlier skin goes first, so a picture passed as null or with no size
    // leaves its set empty instead of showing the old artwork.
    frames.clear();
    frameMode = false;
    trackImages.Clear();
    filledImages.Clear();
    handleImages.Clear();

    if (trackData != nullptr && trackSize > 0)
        trackImages.SetStateImage (trackData, trackSize, JYImageSet::normal);
    if (handleData != nullptr && handleSize > 0)
        handleImages.SetStateImage (handleData, handleSize, JYImageSet::normal);

    UpdateThumbRatio();
    repaint();
}

void JYSlider::ApplySkin (ComponentSkin& skinToApply)
{
    frames.clear();

    // The presence of this one section decides the mode for the whole skin.
    if (skinToApply.FindSectionIndex ("state0") < 0)
    {
        frameMode = false;
        trackImages.LoadFromSkin (skinToApply, "slider-track-back");
        filledImages.LoadFromSkin (skinToApply, "slider-track-filled");
        handleImages.LoadFromSkin (skinToApply, "slider-handle");
        UpdateThumbRatio();
        return;
    }

    // Frames are numbered without gaps: loading stops at the first section that fails, so if
    // state2 fails, state3 is not tried.
    for (int i = 0;; ++i)
    {
        auto frame = std::make_unique<JYImageSet>();
        if (! frame->LoadFromSkin (skinToApply, "state" + juce::String (i)))
            break;
        frames.push_back (std::move (frame));
    }

    trackImages.LoadFromSkin (skinToApply, "slider-track-back");
    frameMode = true;
}

void JYSlider::resized()
{
    UpdateThumbRatio();
    juce::Slider::resized();
}

//==================================================================================================================
// Values

double JYSlider::MakeLegalForReport (double value) const
{
    if (interval == 0.0)
        return value;

    // Rounds to the nearest step, halves upward: with minimum 0 and interval 2.5, a value of 4
    // gives floor (1.6 + 0.5) = 2 steps, so 5. A negative interval, from a maximum given below the
    // minimum, skips this; the stored limits are then equal and the minimum is returned.
    if (interval > 0.0)
        value = minimum + interval * std::floor ((value - minimum) / interval + 0.5);

    if (value <= minimum || maximum <= minimum)
        return minimum;
    return value >= maximum ? maximum : value;
}

// Ignored while the mouse is down, so that outside changes do not pull the handle from under the
// player. The last argument is not used: the change is always applied with true where
// SetNormalizedValue passes its synchronous flag.
void JYSlider::SetValue (double value, bool update, bool notifyOwner, bool)
{
    if (mouseIsDown)
        return;

    value = juce::jlimit (getMinimum(), GetTop(), value);
    ApplySetterValue (value, MakeLegalForReport (value), update, notifyOwner, true);
}

void JYSlider::SetNormalizedValue (double proportion, bool update, bool notifyOwner, bool synchronous)
{
    // Stricter than SetValue, which also works on a disabled widget.
    if (! IsWidgetEnabled() || mouseIsDown)
        return;

    const auto value = NormalizedToValue (proportion);
    ApplySetterValue (value, MakeLegalForReport (value), update, notifyOwner, synchronous);
}

ControlValueScale JYSlider::GetValueScale() const
{
    return ControlValueScale::OfSlider (ControlValueScale::Rule::slider, *this);
}

//==================================================================================================================
// Geometry

juce::Rectangle<int> JYSlider::GetRail() const
{
    const int w = getWidth(), h = getHeight();
    if (! hasTrackThickness)
        return { 0, 0, w, h };

    // Both halves are cut separately: a thickness of 5 in a width of 20 starts at 10 - 2 = 8 and
    // ends at 13.
    const int t = trackThickness;
    return IsVerticalStyle() ? juce::Rectangle<int> (w / 2 - t / 2, 0, t, h)
                             : juce::Rectangle<int> (0, h / 2 - t / 2, w, t);
}

juce::Rectangle<int> JYSlider::GetTrackArea() const
{
    auto rail = GetRail();
    int left = rail.getX(), top = rail.getY(), right = rail.getRight(), bottom = rail.getBottom();

    // The high end is the top of a vertical slider and the right of a horizontal one. Margins
    // longer than the rail give an empty area, not a negative one. They shorten only the track
    // picture, since GetHandleArea works on the whole rail.
    if (IsVerticalStyle())
    {
        top += highEndMargin;
        bottom -= lowEndMargin;
    }
    else
    {
        left += lowEndMargin;
        right -= highEndMargin;
    }

    return { left, top, juce::jmax (0, right - left), juce::jmax (0, bottom - top) };
}

juce::Rectangle<int> JYSlider::GetHandleArea (double proportion) const
{
    const auto rail = GetRail();
    int handleWidth, handleHeight;

    if (explicitThumb)
    {
        handleWidth = thumbWidth;
        handleHeight = thumbHeight;
    }
    else if (IsVerticalStyle())
    {
        handleWidth = rail.getWidth();
        handleHeight = (int) ((float) getHeight() * thumbRatio);
    }
    else
    {
        handleWidth = (int) ((float) getWidth() * thumbRatio);
        handleHeight = rail.getHeight();
    }

    if (IsVerticalStyle())
    {
        // Counted from the bottom, because y grows downward while the value grows upward: height
        // 200 and handle 50 leave a travel of 150, so proportion 0.25 gives y = 150 - 37 = 113,
        // and proportion 1 gives 0.
        const int travel = rail.getHeight() - handleHeight;
        const int y = travel - (int) (proportion * travel);
        return { rail.getX() + rail.getWidth() / 2 - handleWidth / 2, y, handleWidth, handleHeight };
    }

    const int x = (int) (proportion * (rail.getWidth() - handleWidth));
    return { x, rail.getY() + rail.getHeight() / 2 - handleHeight / 2, handleWidth, handleHeight };
}

juce::Rectangle<int> JYSlider::GetFrameArea() const
{
    const int w = getWidth(), h = getHeight();
    // Without an explicit size only the height follows the thumb ratio, whatever the style: 40 ×
    // 200 with ratio 0.25 gives a frame 40 × 50 at y = 100 - 25 = 75.
    const int frameWidth = explicitThumb ? thumbWidth : w;
    const int frameHeight = explicitThumb ? thumbHeight : (int) ((float) h * thumbRatio);
    return { w / 2 - frameWidth / 2, h / 2 - frameHeight / 2, frameWidth, frameHeight };
}

int JYSlider::FrameIndexFor (int numFrames, double normalized)
{
    // Rounds to the nearest frame: with 5 frames, 0.6 gives 2.9 and so frame 2, 0.7 gives 3.3 and
    // so frame 3, and 1 gives 4.5 and so the last frame, 4.
    return (int) (float) ((double) (numFrames - 1) * normalized + 0.5);
}

//==================================================================================================================
// Drawing

void JYSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                 juce::Slider::SliderStyle, juce::Slider&)
{
    // Disabled wins over hover. The state affects only the handle or the frame; the track pictures
    // are always drawn in their normal state.
    int state = JYImageSet::normal;
    if (! isEnabled())
        state = JYImageSet::disabled;
    else if (hover)
        state = JYImageSet::hover;

    const auto track = GetTrackArea();

    if (frameMode)
    {
        if (trackImages.HasImage())
            trackImages.Draw (g, JYImageSet::normal, false, 0.0f, track);

        if (! frames.empty())
        {
            const auto index = FrameIndexFor ((int) frames.size(), GetNormalizedValue());
            // The index is checked because a normalised value outside 0 to 1 would point past the
            // frames.
            if (index >= 0 && index < (int) frames.size() && frames[(size_t) index]->HasImage())
                frames[(size_t) index]->Draw (g, state, false, 0.0f, GetFrameArea());
        }
    }
    else
    {
        // The handle comes from the value itself; the positions the framework passes in are
        // ignored.
        const auto handle = GetHandleArea (valueToProportionOfLength (getValue()));
        const auto rail = GetRail();

        if (! filledImages.HasImage())
        {
            if (trackImages.HasImage())
                trackImages.Draw (g, JYImageSet::normal, false, 0.0f, track);
        }
        else
        {
            juce::Rectangle<int> trackPart, filledPart;
            if (IsVerticalStyle())
            {
                const int split = handle.getY() + handle.getHeight() / 2;
                filledPart = { rail.getX(), rail.getY(), rail.getWidth(), split - rail.getY() };
                trackPart = { rail.getX(), split, rail.getWidth(), rail.getBottom() - split };
            }
            else
            {
                // The parts meet at the middle of the handle: x 30 and width 20 split the rail at
                // 40.
                const int split = handle.getX() + handle.getWidth() / 2;
                filledPart = { rail.getX(), rail.getY(), split - rail.getX(), rail.getHeight() };
                trackPart = { split, rail.getY(), rail.getRight() - split, rail.getHeight() };
            }

            if (trackImages.HasImage())
            {
                // Both pictures are drawn over the full track area and only clipped, so they do
                // not stretch as the handle moves. The saved state must end before the second
                // clip, because clip regions only shrink and the two parts do not overlap.
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (trackPart);
                trackImages.Draw (g, JYImageSet::normal, false, 0.0f, track);
            }

            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (filledPart);
            filledImages.Draw (g, JYImageSet::normal, false, 0.0f, track);
        }

        // Drawn after the track parts so that it covers the seam between them.
        if (handleImages.HasImage())
            handleImages.Draw (g, state, false, 0.0f, handle);
    }

    PaintLearnOverlay (g);
    PaintMpeHighlight (g);
}

//==================================================================================================================
// Mouse

void JYSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // The value editor opens only with the preference on and for an automatable control with an
    // automation index; otherwise the framework returns the slider to the default set in SetRange.
    // The owner hears of the double click either way, but not from a disabled slider.
    auto* gui = GetEditorSide();
    if (gui != nullptr && JYPrefs::GetInstance()->values.DoubleClickToEdit && IsAutomatable()
        && GetAutomationIndex() >= 0)
        gui->EditControlValue (this);
    else
        juce::Slider::mouseDoubleClick (e);

    ForwardDoubleClick (e);
}
