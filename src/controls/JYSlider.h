#pragma once
#include <memory>
#include <vector>

#include "controls/JYSliderControl.h"
#include "graphics/JYImageSet.h"

/** The linear control of the module's panel (host operations 58 to 70): a fader or bar.

    Track mode draws a track ("slider-track-back"), optionally a filled part up to the handle
    ("slider-track-filled"), and a handle ("slider-handle") whose length follows the thumb ratio (handle length /
    track length of the artwork) or an explicit size. Frame mode (a skin with sections "state0", "state1", ...) draws
    the frame that the normalised value picks, over the track.

    Style 1 (LinearVertical) is drawn vertically, every other style horizontally; the framework's slider layout
    decides which value a click on the track selects. With relative drag (operation 65) a click on the track does
    not move the value and drags move it by their distance over the pixels for the full travel. The gesture rules
    are JYSliderControl's; a right-button press neither moves the slider nor starts a gesture.

    Message thread; other threads reach the value through JYComponent's thread-safe setters.
*/
class JYSlider : public JYSliderControl
{
public:
    /** A slider of a framework style (the low byte of the style; values beyond the framework's styles count as
        LinearHorizontal). */
    JYSlider (JYCore& core, int32_t style);
    ~JYSlider() override;

    /** The range of creation and operation 61: the interval follows the number of steps, the stored maximum is
        max (maximum, minimum), the value becomes the default without notification, double click and Alt-click
        return to it, and it is the control's default value. */
    void SetRange (double minimum, double maximum, double defaultValue, int32_t steps);

    /** Pixels for the full travel = trunc (length × sensitivity) clamped to 25 to 1000, the length being the width
        of the horizontal styles (0, 2, 9, 11) and the height of the others; computed in double. A sensitivity of
        0 or below, or one that is not a finite number, gives 25. Returns the pixels. */
    int SetSensitivity (double sensitivity);

    /** Operation 63: an explicit handle size, unless it equals the natural size of the handle artwork. */
    void SetThumbPair (int32_t width, int32_t height);

    /** Operation 64. */
    void SetTrackThickness (int32_t thickness);

    /** Operation 65: with the flag, clicks on the track do not move the value and drags are relative. */
    void SetRelativeDrag (bool relative) { setSliderSnapsToMousePosition (! relative); }

    void SetLowEndMargin (int32_t margin) { lowEndMargin = juce::jmax (0, margin); }
    void SetHighEndMargin (int32_t margin) { highEndMargin = juce::jmax (0, margin); }

    bool IsVerticalStyle() const { return getSliderStyle() == juce::Slider::LinearVertical; }
    bool IsFrameMode() const noexcept { return frameMode; }
    int GetNumFrames() const noexcept { return (int) frames.size(); }
    float GetThumbRatio() const noexcept { return thumbRatio; }
    bool HasExplicitThumb() const noexcept { return explicitThumb; }
    juce::Point<int> GetThumbSize() const noexcept { return { thumbWidth, thumbHeight }; }
    bool HasTrackThickness() const noexcept { return hasTrackThickness; }
    int GetTrackThickness() const noexcept { return trackThickness; }
    int GetLowEndMargin() const noexcept { return lowEndMargin; }
    int GetHighEndMargin() const noexcept { return highEndMargin; }
    double GetStoredMinimum() const noexcept { return minimum; }
    double GetStoredMaximum() const noexcept { return maximum; }
    double GetStoredInterval() const noexcept { return interval; }

    //==============================================================================================================
    // Geometry of the drawing (W and H the component's size)

    /** The rail: the whole component, or the track thickness centred across the axis. */
    juce::Rectangle<int> GetRail() const;

    /** The rail with the margins taken off its ends. */
    juce::Rectangle<int> GetTrackArea() const;

    /** The handle in track mode for a proportion of travel. */
    juce::Rectangle<int> GetHandleArea (double proportion) const;

    /** The frame area in frame mode. */
    juce::Rectangle<int> GetFrameArea() const;

    /** The frame a normalised value shows: trunc ((n − 1) × value + 0.5), the sum in double rounded to single
        precision before it is truncated. */
    static int FrameIndexFor (int numFrames, double normalized);

    /** Track mode with built-in pictures from memory (vector or bitmap data): the track into the first image set
        and the handle into the third, normal state each; the filled-track set stays empty. */
    void SetPictures (const void* trackData, int trackSize, const void* handleData, int handleSize);

    //==============================================================================================================
    // JYComponent
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return IsVerticalStyle() ? "vert-slider" : "horiz-slider"; }
    void SetValue (double value, bool update, bool notifyOwner, bool sendChange) override;
    void SetNormalizedValue (double value, bool update, bool notifyOwner, bool synchronous) override;
    ControlValueScale GetValueScale() const override;

    /** The value made legal over the stored minimum, maximum and interval (with the framework range's skew), as
        the owner record hears it; unchanged without an interval. */
    double MakeLegalForReport (double value) const;

    //==============================================================================================================
    // juce::Component
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void resized() override;

    // juce::LookAndFeel_V4
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

protected:
    /** Only the left button drags the slider. */
    bool DragMovesControl (const juce::MouseEvent& e) const override { return e.mods.isLeftButtonDown(); }

private:
    /** The thumb ratio from the artwork: handle length / track length along the axis (layer-0 natural bounds). */
    void UpdateThumbRatio();

    bool frameMode = false;
    std::vector<std::unique_ptr<JYImageSet>> frames;
    JYImageSet trackImages;
    JYImageSet filledImages;
    JYImageSet handleImages;
    float thumbRatio = 0.2f;
    int thumbWidth = 0, thumbHeight = 0;
    bool explicitThumb = false;
    int trackThickness = 0;
    bool hasTrackThickness = false;
    double minimum = 0.0, maximum = 0.0, interval = 0.0;
    int lowEndMargin = 0;
    int highEndMargin = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYSlider)
};
