// The slider: its host operations through the probe module (range, sensitivity by its length, thumbs, track,
// margins, relative drag, skew conversions), the handle and frame geometry, the drawing of track, filled part and
// handle, and the player's gestures with synthesised mouse events.

#include <gtest/gtest.h>

#include <limits>

#include "controls/JYSlider.h"
#include "controls/JYToolTip.h"
#include "controls/JYToolTipManager.h"
#include "support/ControlSkins.h"
#include "support/ProbeControls.h"
#include "support/ScopedPref.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

/** A probe instance with one slider (owner 0, "Level") of a style and size, interactive, automation index 0. */
struct SliderInstance
{
    // Creation goes through the module, while the size is set straight on the component. The size
    // comes before anything a test does, because sensitivity, handle and track are all worked out
    // from it.
    SliderInstance (int style, int width, int height, double minimum = 0.0, double maximum = 1.0,
                    double defaultValue = 0.5, int steps = 0)
    {
        id = probe.CreateSlider (0, "Level", style, minimum, maximum, defaultValue, steps);
        slider = probe.FindAs<JYSlider> (id);
        slider->setBounds (0, 0, width, height);
        probe.CallIdInt (op::setControlInteractive, id, 1);
        // The index makes the slider automatable, which decides what a double click does: it opens
        // the value editor instead of resetting. A test that needs a slider without an index has
        // to create it by hand.
        probe.CallIdInt (op::setControlAutomationIndex, id, 0);
    }

    // Gives the calls received since the last take, in order, as text such as "8:0.25:0", and
    // empties the list, so each check sees just the calls of its own step.
    std::string TakeCalls() { return probe.TakeCalls(); }

    ProbeControls probe;
    int id = 0;
    // Borrowed from the probe's controls and not deleted here; it is usable only while the probe
    // and that control live.
    JYSlider* slider = nullptr;
};

// The style numbers as the host operation takes them. The bar styles 2 and 3 are written as plain
// numbers in the cases.
constexpr int horizontal = 0, vertical = 1;
} // namespace

TEST (Slider, CreationStylesRangesAndTypeNames)
{
    struct Case
    {
        const char* name;
        int style;
        double minimum, maximum, defaultValue;
        int steps;
        juce::Slider::SliderStyle expectedStyle;
        // The range divided by one less than the number of steps, since the steps count the
        // positions with both ends included: 5 steps over 0 to 1 give 1 / 4 = 0.25, and 11 over 0
        // to 10 give 1. One step gives the whole range, 4.0 for -2 to 2, and 0 steps means
        // continuous.
        double expectedInterval;
        const char* typeName;
    };

    const Case cases[] = {
        { "horizontal, continuous", 0, 0.0, 1.0, 0.5, 0, juce::Slider::LinearHorizontal, 0.0, "horiz-slider" },
        { "vertical, five steps", 1, 0.0, 1.0, 0.5, 5, juce::Slider::LinearVertical, 0.25, "vert-slider" },
        { "one step: the two ends", 1, -2.0, 2.0, 2.0, 1, juce::Slider::LinearVertical, 4.0, "vert-slider" },
        { "only the style's low byte", 0x101, 0.0, 10.0, 3.0, 11, juce::Slider::LinearVertical, 1.0, "vert-slider" },
        { "a bar is drawn horizontally", 2, 0.0, 1.0, 0.0, 0, juce::Slider::LinearBar, 0.0, "horiz-slider" },
        { "no such framework style", 200, 0.0, 1.0, 0.0, 0, juce::Slider::LinearHorizontal, 0.0, "horiz-slider" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProbeControls probe;
        const int id = probe.CreateSlider (0, "Level", c.style, c.minimum, c.maximum, c.defaultValue, c.steps);
        auto* slider = probe.FindAs<JYSlider> (id);
        ASSERT_NE (slider, nullptr);
        EXPECT_EQ (slider->getSliderStyle(), c.expectedStyle);
        EXPECT_EQ (slider->GetTypeName(), c.typeName);
        EXPECT_NEAR (slider->getInterval(), c.expectedInterval, 1e-12);
        EXPECT_EQ (slider->getValue(), c.defaultValue);
        EXPECT_EQ (slider->getDoubleClickReturnValue(), c.defaultValue);
        EXPECT_TRUE (slider->HasDefaultValue());
        EXPECT_EQ (slider->GetDefaultValue(), c.defaultValue);
        EXPECT_EQ (slider->GetStoredMaximum(), c.maximum);
        // Setting the range and the first value during creation must stay silent, or the owner
        // would hear of a change that no player made.
        EXPECT_TRUE (probe.OwnerCalls().isEmpty());
    }

    // Operation 61 is the range step of creation.
    SliderInstance instance (horizontal, 100, 20);
    // Three steps over 10 to 20 allow 10, 15 and 20, so the value 12 becomes 10. The stored
    // default is kept as given, so it can differ from every value the slider can take.
    instance.probe.SetSliderRange (instance.id, 10.0, 20.0, 12.0, 3);
    EXPECT_EQ (instance.slider->getInterval(), 5.0);
    EXPECT_EQ (instance.slider->getValue(), 10.0) << "12 is made legal by the framework range";
    EXPECT_EQ (instance.slider->GetDefaultValue(), 12.0);
}

TEST (Slider, SensitivityFollowsTheLengthAlongTheAxis)
{
    struct Case
    {
        const char* name;
        int style, width, height;
        double sensitivity;
        // The length along the axis times the sensitivity, held within 25 to 1000. The vertical
        // bar gives 20 * 1.0 = 20 and is raised to 25; 100 * 20.0 = 2000 is cut to 1000.
        int expectedPixels;
    };

    const Case cases[] = {
        { "vertical 200 high", vertical, 30, 200, 1.0, 200 },
        { "horizontal 100 wide", horizontal, 100, 20, 2.0, 200 },
        { "a bar uses its width", 2, 300, 20, 1.0, 300 },
        { "a vertical bar its height", 3, 300, 20, 1.0, 25 },
        { "clamped low", horizontal, 100, 20, 0.1, 25 },
        { "clamped high", horizontal, 100, 20, 20.0, 1000 },
        { "zero", horizontal, 100, 20, 0.0, 25 },
        { "negative", horizontal, 100, 20, -3.0, 25 },
        { "not a number", horizontal, 100, 20, notANumber, 25 },
        { "infinite", horizontal, 100, 20, infinity, 25 },
        { "too large for an integer", horizontal, 100, 20, 1e300, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SliderInstance instance (c.style, c.width, c.height);
        // Infinity gives the low limit but 1e300 the high one, so values that are not finite must
        // be sorted out before the limits apply. The limits in turn must apply before the
        // conversion to int, because converting a double that is too large is undefined.
        instance.probe.CallIdDouble (op::setSliderSensitivity, instance.id, c.sensitivity);
        EXPECT_EQ (instance.slider->getMouseDragSensitivity(), c.expectedPixels);
    }
}

TEST (Slider, HandleTrackAndFramePositions)
{
    struct Case
    {
        const char* name;
        int style, width, height;
        // Runs after the slider has its size and before the areas are read.
        std::function<void (SliderInstance&)> setUp;
        double proportion;
        // Without a skin the handle is a fifth of the length and as wide as the slider. Vertical
        // travel runs downwards from the maximum: at 0.25 in a height of 200 the handle is 40
        // high, and its top is (200 - 40) * 0.75 = 120. A track thickness of 6 in a height of 20
        // puts both areas at y (20 - 6) / 2 = 7. The margins shorten the track only: with 10 and 5
        // it is 185 high, while the handle at 0 still sits at 160.
        juce::Rectangle<int> expectedHandle, expectedTrack;
    };

    auto none = [] (SliderInstance&) {};
    const Case cases[] = {
        { "horizontal at the start", horizontal, 100, 20, none, 0.0, { 0, 0, 20, 20 }, { 0, 0, 100, 20 } },
        { "horizontal at half travel", horizontal, 100, 20, none, 0.5, { 40, 0, 20, 20 }, { 0, 0, 100, 20 } },
        { "horizontal at the maximum", horizontal, 100, 20, none, 1.0, { 80, 0, 20, 20 }, { 0, 0, 100, 20 } },
        { "vertical at a quarter", vertical, 30, 200, none, 0.25, { 0, 120, 30, 40 }, { 0, 0, 30, 200 } },
        { "vertical maximum at the top", vertical, 30, 200, none, 1.0, { 0, 0, 30, 40 }, { 0, 0, 30, 200 } },
        { "track thickness, horizontal", horizontal, 100, 20,
          [] (SliderInstance& s) { s.probe.CallIdInt (op::setSliderTrackThickness, s.id, 6); },
          0.5, { 40, 7, 20, 6 }, { 0, 7, 100, 6 } },
        { "explicit thumb, vertical", vertical, 30, 200,
          [] (SliderInstance& s) { s.probe.CallIdIntInt (op::setSliderThumbPair, s.id, 10, 30); },
          0.5, { 10, 85, 10, 30 }, { 0, 0, 30, 200 } },
        { "margins, vertical: high end at the top", vertical, 30, 200,
          [] (SliderInstance& s)
          {
              s.probe.CallIdInt (op::setSliderHighEndMargin, s.id, 10);
              s.probe.CallIdInt (op::setSliderLowEndMargin, s.id, 5);
          },
          0.0, { 0, 160, 30, 40 }, { 0, 10, 30, 185 } },
        { "margins, horizontal: low end at the left; below 1 counts as 0", horizontal, 100, 20,
          [] (SliderInstance& s)
          {
              s.probe.CallIdInt (op::setSliderLowEndMargin, s.id, 4);
              s.probe.CallIdInt (op::setSliderHighEndMargin, s.id, -7);
          },
          0.0, { 0, 0, 20, 20 }, { 4, 0, 96, 20 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SliderInstance instance (c.style, c.width, c.height);
        c.setUp (instance);
        EXPECT_EQ (instance.slider->GetHandleArea (c.proportion), c.expectedHandle);
        EXPECT_EQ (instance.slider->GetTrackArea(), c.expectedTrack);
    }

    // Frames: the area is W wide and 0.2 H high, centred, until an explicit size is given.
    SliderInstance frames (vertical, 40, 100);
    EXPECT_EQ (frames.slider->GetFrameArea(), juce::Rectangle<int> (0, 40, 40, 20));
    frames.probe.CallIdIntInt (op::setSliderThumbPair, frames.id, 20, 30);
    // The explicit size is centred on both axes: (40 - 20) / 2 = 10 and (100 - 30) / 2 = 35.
    EXPECT_EQ (frames.slider->GetFrameArea(), juce::Rectangle<int> (10, 35, 20, 30));

    struct FrameCase
    {
        int frames;
        double value;
        // The value times one less than the frame count, plus 0.5, cut to a whole number. For 5
        // frames 0.6 gives 2.4 + 0.5 = 2.9, so frame 2, and 0.875 gives 3.5 + 0.5 = 4.0, so frame
        // 4. Value 1.0 gives 4.5 and stays on the last frame.
        int expectedIndex;
    };
    const FrameCase frameCases[] = {
        { 5, 0.6, 2 }, { 5, 0.875, 4 }, { 5, 0.0, 0 }, { 5, 1.0, 4 }, { 1, 0.7, 0 },
        { 3, 0.7499999999, 2 },   // 1.9999999998 becomes 2.0 in single precision before it is truncated
    };
    for (const auto& c : frameCases)
        EXPECT_EQ (JYSlider::FrameIndexFor (c.frames, c.value), c.expectedIndex) << c.frames << " " << c.value;
}

TEST (Slider, SkinsGiveTheThumbRatioFramesAndTheTrackThicknessRule)
{
    SliderInstance instance (horizontal, 100, 20);
    // The skin is registered under the slider's type name, so it must match the style:
    // "horiz-slider" here, "vert-slider" for the framed slider below.
    const ControlSkin skin (instance.probe.Panel(), "horiz-slider", "Fader",
                            { { "slider-track-back", 200, 20, juce::Colours::blue },
                              { "slider-handle", 50, 20, juce::Colours::green } });
    instance.probe.CallIdText (op::setControlSkin, instance.id, "Fader");

    auto& slider = *instance.slider;
    EXPECT_FALSE (slider.IsFrameMode());
    // The handle picture's length over the track picture's length: 50 / 200.
    EXPECT_FLOAT_EQ (slider.GetThumbRatio(), 0.25f);

    // With a track picture, a thickness equal to the cross size means no thickness of its own.
    instance.probe.CallIdInt (op::setSliderTrackThickness, instance.id, 8);
    EXPECT_TRUE (slider.HasTrackThickness());
    // 20 is the height of this 100 by 20 slider, so the call clears the thickness of 8 set just
    // before.
    instance.probe.CallIdInt (op::setSliderTrackThickness, instance.id, 20);
    EXPECT_FALSE (slider.HasTrackThickness());

    // A thumb pair equal to the handle picture's size turns the explicit size off.
    instance.probe.CallIdIntInt (op::setSliderThumbPair, instance.id, 10, 10);
    EXPECT_TRUE (slider.HasExplicitThumb());
    instance.probe.CallIdIntInt (op::setSliderThumbPair, instance.id, 50, 20);
    EXPECT_FALSE (slider.HasExplicitThumb());

    // A frame skin: sections state0, state1, ... up to the first missing one.
    SliderInstance framed (vertical, 40, 100);
    const ControlSkin strip (framed.probe.Panel(), "vert-slider", "Strip",
                             { { "state0", 4, 4, juce::Colours::red }, { "state1", 4, 4, juce::Colours::green },
                               { "state2", 4, 4, juce::Colours::blue }, { "state4", 4, 4, juce::Colours::white } });
    framed.probe.CallIdText (op::setControlSkin, framed.id, "Strip");
    EXPECT_TRUE (framed.slider->IsFrameMode());
    // state3 is absent, so counting stops there and state4 is not reached, although the skin has
    // it.
    EXPECT_EQ (framed.slider->GetNumFrames(), 3);
}

TEST (Slider, FilledPicturesShowBeforeTheHandleAndTheTrackBeyondIt)
{
    struct Case
    {
        const char* name;
        int style, width, height;
        // At value 0.5 the 20 pixel handle covers 40 to 60 along the axis, so the points at 10 and
        // 90 lie clear of it on either side. On a vertical slider the filled picture is the part
        // above the handle, on the side of the maximum.
        juce::Point<int> filledPoint, trackPoint, handlePoint;
    };

    const Case cases[] = {
        { "vertical: filled above, track below", vertical, 20, 100, { 10, 10 }, { 10, 90 }, { 10, 50 } },
        { "horizontal: filled left, track right", horizontal, 100, 20, { 10, 10 }, { 90, 10 }, { 50, 10 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SliderInstance instance (c.style, c.width, c.height);
        const auto vertical = c.style == 1;
        const ControlSkin skin (instance.probe.Panel(), vertical ? "vert-slider" : "horiz-slider", "Painted",
                                { { "slider-track-back", c.width, c.height, juce::Colours::blue },
                                  { "slider-track-filled", c.width, c.height, juce::Colours::red },
                                  { "slider-handle", vertical ? 20 : 20, vertical ? 20 : 20, juce::Colours::lime } });
        instance.probe.CallIdText (op::setControlSkin, instance.id, "Painted");
        instance.slider->setValue (0.5, juce::dontSendNotification);

        // The pictures are opaque and as large as the areas they cover, so the colours can be
        // compared exactly, without allowing for scaling or blending.
        const auto picture = instance.slider->createComponentSnapshot (instance.slider->getLocalBounds(), false);
        EXPECT_EQ (picture.getPixelAt (c.filledPoint.x, c.filledPoint.y).getARGB(), juce::Colours::red.getARGB());
        EXPECT_EQ (picture.getPixelAt (c.trackPoint.x, c.trackPoint.y).getARGB(), juce::Colours::blue.getARGB());
        EXPECT_EQ (picture.getPixelAt (c.handlePoint.x, c.handlePoint.y).getARGB(), juce::Colours::lime.getARGB());
    }
}

TEST (Slider, AValueTheFrameworkSnapsBackDoesNotSwallowThePlayersNextReport)
{
    SliderInstance instance (horizontal, 100, 20, 0.0, 1.0, 0.25, 5);
    auto& slider = *instance.slider;

    // 0.26 differs from 0.25 but the framework range makes it 0.25 again: nothing changes. The owner hears the
    // value made legal.
    slider.SetValue (0.26, true, true, false);
    EXPECT_EQ (slider.getValue(), 0.25);
    EXPECT_EQ (instance.TakeCalls(), "8:0.25:0");

    instance.probe.CallIdInt (op::setSliderRelativeDrag, instance.id, 1);
    SyntheticMouse mouse (slider);
    mouse.DragThrough ({ 50.0f, 10.0f }, { { 113.0f, 10.0f } });   // 63 of 250 pixels: a quarter, made legal
    EXPECT_EQ (slider.getValue(), 0.5);
    // The drag adds 63 / 250 = 0.252 to 0.25, and 0.502 becomes 0.5. The report must be present
    // once, between the calls that open and close the gesture. It ends in 1, where the report of
    // the value set from code ended in 0.
    EXPECT_EQ (instance.TakeCalls(), "37 8:0.5:1 35 38");
}

TEST (Slider, ClicksOnTheTrackMoveTheValueUnlessDragsAreRelative)
{
    SliderInstance instance (horizontal, 200, 20);
    auto& slider = *instance.slider;
    SyntheticMouse mouse (slider);

    mouse.Click ({ 180.0f, 10.0f });
    EXPECT_GT (slider.getValue(), 0.8) << "the press jumps to the mouse";
    // One undo takes the whole click back, so a press that jumps is recorded as a single step.
    ASSERT_TRUE (instance.probe.Gui().GetUndoManager().undo());
    EXPECT_EQ (slider.getValue(), 0.5);

    instance.probe.CallIdInt (op::setSliderRelativeDrag, instance.id, 0x201);   // only the low byte counts
    EXPECT_FALSE (slider.getSliderSnapsToMousePosition());
    mouse.Click ({ 180.0f, 10.0f });
    EXPECT_EQ (slider.getValue(), 0.5);

    // The drag ends at x 205, outside the 200 pixel slider, and still counts in full, because a
    // relative drag uses the distance and not the position: 0.5 + 25 / 250 = 0.6.
    mouse.DragThrough ({ 180.0f, 10.0f }, { { 205.0f, 10.0f } });   // 25 of 250 pixels, rightward
    EXPECT_NEAR (slider.getValue(), 0.6, 1e-12);
}

TEST (Slider, ARightButtonPressNeitherMovesNorStartsAGestureAndItsReleaseOpensTheMenu)
{
    SliderInstance instance (horizontal, 200, 20);
    int menus = 0;
    // Counts the menus in place of showing them. Returning 0 is how the framework reports a menu
    // closed without a choice, so no menu command follows.
    instance.probe.Panel().SetMenuPresenter ([&] (const juce::PopupMenu&, juce::Point<int>) { ++menus; return 0; });
    SyntheticMouse mouse (*instance.slider);

    mouse.Click ({ 180.0f, 10.0f }, SyntheticMouse::Right());
    EXPECT_EQ (instance.slider->getValue(), 0.5);
    EXPECT_EQ (menus, 1);
    // No undo step may be left behind, or the player's next undo would appear to do nothing.
    EXPECT_FALSE (instance.probe.Gui().GetUndoManager().canUndo());
    EXPECT_EQ (instance.TakeCalls(), "39 40");

    // A right-button drag moves nothing either, but reaches the module as mouse moves.
    mouse.DragThrough ({ 100.0f, 10.0f }, { { 150.0f, 10.0f } }, SyntheticMouse::Right());
    EXPECT_EQ (instance.slider->getValue(), 0.5);
    // The count is still 1: the release after a drag opens no menu, only the release after a plain
    // click does.
    EXPECT_EQ (menus, 1);
    EXPECT_EQ (instance.TakeCalls(), "39 35 40");
}

TEST (Slider, DoubleClickEditsOnlyAnAutomatableSlider)
{
    {
        SliderInstance instance (horizontal, 200, 20);
        instance.slider->setValue (0.9, juce::dontSendNotification);
        SyntheticMouse (*instance.slider).DoubleClick ({ 10.0f, 10.0f });
        auto* tip = instance.probe.Gui().GetToolTipManager()->FindTip (instance.slider);
        ASSERT_NE (tip, nullptr);
        EXPECT_TRUE (tip->IsEditing());
    }
    {
        // Without an automation index the double click resets, even with DoubleClickToEdit on.
        ProbeControls probe;
        // Built without SliderInstance, because that would give the slider an automation index.
        const int id = probe.CreateSlider (0, "Level", horizontal, 0.0, 1.0, 0.5, 0);
        auto* slider = probe.FindAs<JYSlider> (id);
        slider->setBounds (0, 0, 200, 20);
        // With snapping off the presses of the double click do not move the value, so the change
        // from 0.9 to 0.5 is the work of the reset.
        slider->setSliderSnapsToMousePosition (false);
        slider->setValue (0.9, juce::dontSendNotification);
        SyntheticMouse (*slider).DoubleClick ({ 10.0f, 10.0f });
        EXPECT_EQ (slider->getValue(), 0.5);
        EXPECT_EQ (probe.Gui().GetToolTipManager()->FindTip (slider), nullptr);
    }
}

TEST (Slider, SkewConversionsAndSymmetricInverses)
{
    SliderInstance instance (horizontal, 100, 20, -1.0, 1.0, 0.0);
    auto& probe = instance.probe;
    auto& slider = *instance.slider;

    // The symmetric skew bends the distance from the middle, with the same shape on both sides.
    // For -0.25 in -1 to 1 that distance is 0.25; raised to 0.5 it is 0.5, and half of 1 - 0.5
    // gives the proportion 0.25. The way back squares 0.5 to 0.25 and returns -0.25.
    probe.CallIdDoubleInt (op::setSliderSkew, instance.id, 0.5, 1);
    EXPECT_NEAR (probe.CallIdDoubleToDouble (op::sliderValueToProportion, instance.id, -0.25), 0.25, 1e-9);
    EXPECT_NEAR (probe.CallIdDoubleToDouble (op::sliderProportionToValue, instance.id, 0.25), -0.25, 1e-9);
    // The slider still has its value 0.0, the middle of the range, which a symmetric skew leaves
    // at 0.5.
    EXPECT_NEAR (probe.CallIdToDouble (op::sliderProportion, instance.id), 0.5, 1e-9);

    // With a symmetric skew the normalised value is the plain proportion, both ways.
    for (const double p : { 0.0, 0.1, 0.37, 0.5, 0.9, 1.0 })
    {
        slider.SetNormalizedValue (p, true, false, true);
        EXPECT_NEAR (slider.ValueToNormalized (slider.getValue()), p, 1e-12) << p;
    }

    // Skews that would break the mapping are ignored; the midpoint rule is the knob's.
    for (const double bad : { 0.0, -1.0, notANumber, infinity })
    {
        // The call also asks for a skew that is not symmetric. A bad factor must drop the whole
        // call, so the symmetric setting stays as well.
        probe.CallIdDoubleInt (op::setSliderSkew, instance.id, bad, 0);
        EXPECT_EQ (slider.getSkewFactor(), 0.5) << bad;
        EXPECT_TRUE (slider.isSymmetricSkew());
    }
    // The value 0.5 lies at the plain proportion 0.75 of -1 to 1. The midpoint call picks the skew
    // that moves it to 0.5, log (0.5) / log (0.75) or about 2.41, and ends the symmetric mode.
    probe.CallIdDouble (op::setSliderSkewMidpoint, instance.id, 0.5);
    EXPECT_FALSE (slider.isSymmetricSkew());
    EXPECT_NEAR (probe.CallIdDoubleToDouble (op::sliderValueToProportion, instance.id, 0.5), 0.5, 1e-9);

    // Unknown ids and other kinds answer 0.0.
    const int knob = probe.CreateKnob (1, "Knob", 0.0, 1.0, 0.5);
    // The first id belongs to no control and the second to a live control that is not a slider, so
    // both the lookup and the check of the kind are covered.
    for (const int id : { 424242, knob })
    {
        EXPECT_EQ (probe.CallIdDoubleToDouble (op::sliderValueToProportion, id, 0.5), 0.0);
        EXPECT_EQ (probe.CallIdToDouble (op::sliderProportion, id), 0.0);
    }
}
