// The knob: its host operations through the probe module (range and steps, arc, sensitivity, skew and the
// conversions), the player's gestures with synthesised mouse events (owner callbacks in order, one undo step per
// gesture, the host parameter's gesture), values from the module while the player holds it, double click, Alt-click
// and the wheel.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controls/JYKnob.h"
#include "controls/JYSlider.h"
#include "controls/JYToolTip.h"
#include "controls/JYToolTipManager.h"
#include "controls/AutoParameter.h"
#include "instance/JypluginAudioProcessor.h"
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

/** A probe instance with one knob (owner 0, "Cutoff"), 60 by 60 pixels, interactive, automation index 0. */
struct KnobInstance
{
    // The control's type pointer comes from the probe, which must outlive it. The fixed 60 by 60
    // size puts the middle at (30, 30), where the gestures below start.
    explicit KnobInstance (double minimum = 0.0, double maximum = 1.0, double defaultValue = 0.5)
    {
        id = probe.CreateKnob (0, "Cutoff", minimum, maximum, defaultValue);
        knob = probe.FindAs<JYKnob> (id);
        knob->setBounds (0, 0, 60, 60);
        probe.CallIdInt (op::setControlInteractive, id, 1);
        probe.CallIdInt (op::setControlAutomationIndex, id, 0);
    }

    // Returns the callbacks logged since the last take and empties the log, so each expectation
    // covers only what happened in between.
    std::string TakeCalls() { return probe.TakeCalls(); }

    juce::UndoManager& Undo() { return probe.Gui().GetUndoManager(); }

    ProbeControls probe;
    int id = 0;
    JYKnob* knob = nullptr;
};

// Screen y grows downwards, so moving up subtracts: Up (25) is (30, 5). Up (50) is (30, -20),
// outside the knob, and the drag still has to count it.
juce::Point<float> Up (float pixels) { return { 30.0f, 30.0f - pixels }; }
const juce::Point<float> centre { 30.0f, 30.0f };
} // namespace

TEST (Knob, CreationGivesARangeTheDefaultAndNoContextMenuDefault)
{
    ProbeControls probe;
    const int id = probe.CreateKnob (0, "Drive", -12.0, 12.0, 3.0);
    auto* knob = probe.FindAs<JYKnob> (id);
    ASSERT_NE (knob, nullptr);

    EXPECT_EQ (knob->GetName(), "Drive");
    EXPECT_EQ (knob->getMinimum(), -12.0);
    EXPECT_EQ (knob->getMaximum(), 12.0);
    // An interval of 0 means the value is continuous.
    EXPECT_EQ (knob->getInterval(), 0.0);
    EXPECT_EQ (knob->getValue(), 3.0);
    EXPECT_EQ (knob->getDoubleClickReturnValue(), 3.0);
    EXPECT_EQ (knob->GetTypeName(), "knob");
    EXPECT_TRUE (knob->IsAutomatable());
    EXPECT_FALSE (knob->HasDefaultValue()) << "operation 37 gives the context menu its default";
    EXPECT_EQ (knob->getParentComponent(), &probe.Panel());
    EXPECT_TRUE (probe.OwnerCalls().isEmpty()) << "setting the default tells nobody";

    // After the range come the default, the pan-like flag and the number of steps. This call,
    // unlike creation, also fills in the context menu's default and moves the value to it, again
    // without a callback.
    probe.SetKnobRange (id, 0.0, 10.0, 4.0, 0, 0);
    EXPECT_TRUE (knob->HasDefaultValue());
    EXPECT_EQ (knob->GetDefaultValue(), 4.0);
    EXPECT_EQ (knob->getValue(), 4.0);
    EXPECT_TRUE (probe.OwnerCalls().isEmpty());
}

TEST (Knob, StepsSetTheIntervalAndModuleValuesSnapHalvesToEven)
{
    struct Case
    {
        const char* name;
        double minimum, maximum;
        int steps;
        double expectedInterval;
        double set, expected;
    };

    // The interval is the range divided by steps - 1: 11 steps over 0 to 1 give 0.1, and 0.33
    // snaps to 0.3. A single step would divide by zero, so it takes the whole range as the
    // interval and leaves only the two ends. Zero or fewer steps switch snapping off. Halves go to
    // the even multiple, so 2.5 becomes 2 and 3.5 becomes 4, where ordinary rounding would give 3
    // and 4.
    const Case cases[] = {
        { "11 steps", 0.0, 1.0, 11, 0.1, 0.33, 0.3 },
        { "one step snaps to the ends (low)", 0.0, 1.0, 1, 1.0, 0.4, 0.0 },
        { "one step snaps to the ends (high)", 0.0, 1.0, 1, 1.0, 0.6, 1.0 },
        { "no steps: continuous", 0.0, 1.0, 0, 0.0, 0.33, 0.33 },
        { "negative steps: continuous", 0.0, 1.0, -3, 0.0, 0.33, 0.33 },
        { "a half goes to the even neighbour (down)", 0.0, 10.0, 11, 1.0, 2.5, 2.0 },
        { "a half goes to the even neighbour (up)", 0.0, 10.0, 11, 1.0, 3.5, 4.0 },
        { "clamped to the range", 0.0, 10.0, 11, 1.0, 14.0, 10.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnobInstance instance;
        // The minimum doubles as the default, so the knob starts there. The low one-step case
        // therefore snaps to the value it already has, and one report is still expected.
        instance.probe.SetKnobRange (instance.id, c.minimum, c.maximum, c.minimum, 0, c.steps);
        EXPECT_NEAR (instance.knob->getInterval(), c.expectedInterval, 1e-12);

        instance.knob->SetValue (c.set, true, true, false);
        EXPECT_NEAR (instance.knob->getValue(), c.expected, 1e-12);
        // A report reads callback number, value, flag. The expected text is built from the knob's
        // own value, so both sides are formatted alike.
        EXPECT_EQ (instance.TakeCalls(), ("8:" + juce::String (instance.knob->getValue()) + ":0").toStdString())
            << "the setter reports once, with the snapped value";
    }
}

TEST (Knob, ArcAndSensitivityFigures)
{
    struct ArcCase
    {
        float start, end;
        double expectedStart, expectedEnd;
    };
    // Degrees become radians, and 360 is added first when the end is not above the start. From 225
    // to 135 the end becomes 495 degrees, or 8.63938. Equal angles give a full turn, while 504 is
    // already above 216 and stays as it is.
    const ArcCase arcs[] = {
        { 225.0f, 135.0f, 3.92699, 8.63938 },   // the end gets 360 added: 270 degrees of travel
        { 0.0f, 0.0f, 0.0, 6.28319 },           // a full circle
        { 216.0f, 504.0f, 3.76991, 8.79646 },
    };

    // One knob serves all the cases, so each call must fully replace what the last one set.
    KnobInstance instance;
    for (const auto& c : arcs)
    {
        SCOPED_TRACE (juce::String (c.start) + " to " + juce::String (c.end));
        instance.probe.CallIdFloatFloat (op::setKnobArc, instance.id, c.start, c.end);
        const auto arc = instance.knob->getRotaryParameters();
        EXPECT_NEAR (arc.startAngleRadians, c.expectedStart, 1e-4);
        EXPECT_NEAR (arc.endAngleRadians, c.expectedEnd, 1e-4);
        EXPECT_TRUE (arc.stopAtEnd);
    }

    struct SensitivityCase
    {
        double sensitivity;
        int expectedPixels;
    };
    // The travel in pixels is 250 / sensitivity, cut to a whole number and held between 25 and
    // 1000. So 3 gives 83, 0.1 would give 2500 and is held at 1000, and 20 would give 12.5 and is
    // held at 25.
    const SensitivityCase sensitivities[] = {
        { 1.0, 250 }, { 2.0, 125 }, { 3.0, 83 }, { 0.1, 1000 }, { 20.0, 25 },
        // Sensitivities that would divide by zero or overflow the integer: the shortest travel, or the clamp.
        { 0.0, 25 }, { -1.0, 25 }, { notANumber, 25 }, { infinity, 25 }, { -infinity, 25 }, { 1e-300, 1000 },
    };
    for (const auto& c : sensitivities)
    {
        SCOPED_TRACE (c.sensitivity);
        instance.probe.CallIdDouble (op::setKnobSensitivity, instance.id, c.sensitivity);
        EXPECT_EQ (instance.knob->getMouseDragSensitivity(), c.expectedPixels);
    }
}

TEST (Knob, SkewConversionsThroughTheHostOperations)
{
    struct Case
    {
        const char* name;
        double minimum, maximum, skew;
        // An int rather than a bool, so that a case can carry bits above the low byte.
        int symmetric;
        double value, proportion;
    };

    // Without symmetry the proportion is the position in the range raised to the skew: 0.25 to the
    // power 0.5 is 0.5. With symmetry the power applies to the distance from the middle. In -1 to
    // 1, the value -0.25 lies a quarter of the way to the lower end; its root is 0.5, so it sits
    // halfway between the middle and the start, at 0.25. The flag 0x301 has the low byte 1 and so
    // counts as on.
    const Case cases[] = {
        { "no skew", 0.0, 10.0, 1.0, 0, 2.5, 0.25 },
        { "skew 0.5 puts 0.25 at half travel", 0.0, 1.0, 0.5, 0, 0.25, 0.5 },
        { "skew 2", 0.0, 1.0, 2.0, 0, 0.5, 0.25 },
        { "symmetric 0.5: -0.25 at a quarter", -1.0, 1.0, 0.5, 1, -0.25, 0.25 },
        { "symmetric 0.5: 0 at half travel", -1.0, 1.0, 0.5, 1, 0.0, 0.5 },
        { "symmetric flag from the low byte only", -1.0, 1.0, 0.5, 0x301, 0.25, 0.75 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnobInstance instance (c.minimum, c.maximum, c.minimum);
        auto& probe = instance.probe;
        probe.CallIdDoubleInt (op::setKnobSkew, instance.id, c.skew, c.symmetric);

        // The two conversions are checked as inverses of each other on the same pair of numbers.
        EXPECT_NEAR (probe.CallIdDoubleToDouble (op::knobValueToProportion, instance.id, c.value), c.proportion, 1e-9);
        EXPECT_NEAR (probe.CallIdDoubleToDouble (op::knobProportionToValue, instance.id, c.proportion), c.value, 1e-9);

        instance.knob->setValue (c.value, juce::dontSendNotification);
        // This operation takes no value: it reads the knob's current one, which is why the value
        // is set first.
        EXPECT_NEAR (probe.CallIdToDouble (op::knobProportion, instance.id), c.proportion, 1e-9);
    }
}

TEST (Knob, SkewsThatWouldBreakTheMappingAreIgnored)
{
    KnobInstance instance (0.0, 1.0, 0.0);
    auto& probe = instance.probe;
    // A valid skew goes in first, so that a refused one can be told from a reset to 1.
    probe.CallIdDoubleInt (op::setKnobSkew, instance.id, 0.5, 0);

    for (const double bad : { 0.0, -2.0, notANumber, infinity })
    {
        SCOPED_TRACE (bad);
        // The symmetric flag is on here but must not get through either: a bad skew drops the
        // whole call, not just the number.
        probe.CallIdDoubleInt (op::setKnobSkew, instance.id, bad, 1);
        EXPECT_EQ (instance.knob->getSkewFactor(), 0.5);
        EXPECT_FALSE (instance.knob->isSymmetricSkew());
        EXPECT_NEAR (probe.CallIdDoubleToDouble (op::knobValueToProportion, instance.id, 0.25), 0.5, 1e-12);
    }

    // A midpoint inside the range sets the skew that puts it at half travel; on or beyond an end it is ignored.
    KnobInstance frequency (20.0, 20000.0, 20.0);
    // Symmetry is switched on so that the midpoint call below can be seen to switch it off.
    frequency.probe.CallIdDoubleInt (op::setKnobSkew, frequency.id, 0.5, 1);
    frequency.probe.CallIdDouble (op::setKnobSkewMidpoint, frequency.id, 1000.0);
    EXPECT_FALSE (frequency.knob->isSymmetricSkew());
    // 1000 lies 980 / 19980, about 0.049, of the way along the range. The skew that raises this to
    // 0.5 is log 0.5 / log 0.049, about 0.23.
    EXPECT_NEAR (frequency.probe.CallIdDoubleToDouble (op::knobValueToProportion, frequency.id, 1000.0), 0.5, 1e-9);

    const auto skew = frequency.knob->getSkewFactor();
    // The ends themselves are refused as well: their positions are 0 and 1, and no power of either
    // gives 0.5.
    for (const double outside : { 20.0, 20000.0, 5.0, 30000.0 })
    {
        frequency.probe.CallIdDouble (op::setKnobSkewMidpoint, frequency.id, outside);
        EXPECT_EQ (frequency.knob->getSkewFactor(), skew) << outside;
    }
}

TEST (Knob, OperationsOnUnknownIdsOrOtherKindsDoNothing)
{
    KnobInstance instance;
    auto& probe = instance.probe;
    const int slider = probe.CreateSlider (1, "Fader", 0, 0.0, 1.0, 0.5, 0);

    // One id that belongs to nothing and one that belongs to a slider. Queries answer 0 for both,
    // and setters leave the control alone.
    for (const int id : { 99999, slider })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (probe.CallIdDoubleToDouble (op::knobValueToProportion, id, 0.5), 0.0);
        EXPECT_EQ (probe.CallIdToDouble (op::knobProportion, id), 0.0);
        EXPECT_EQ (probe.CallIdDoubleToDouble (op::knobProportionToValue, id, 0.5), 0.0);
        probe.CallIdDouble (op::setKnobSensitivity, id, 2.0);
        probe.SetKnobRange (id, 0.0, 5.0, 1.0, 0, 3);
    }

    // Had the calls reached the slider, its maximum would be 5 and its drag distance 125.
    EXPECT_EQ (probe.FindAs<JYSlider> (slider)->getMaximum(), 1.0);
    EXPECT_EQ (probe.FindAs<JYSlider> (slider)->getMouseDragSensitivity(), 250);
}

TEST (Knob, ADragReportsInOrderAndBecomesOneUndoStep)
{
    KnobInstance instance;
    auto& knob = *instance.knob;
    SyntheticMouse mouse (knob);

    mouse.Down (centre);
    // Pressing the left button reports 37 before any value changes.
    EXPECT_EQ (instance.TakeCalls(), "37");
    mouse.Drag (Up (25.0f));   // 25 of 250 pixels: a tenth of the travel
    mouse.Drag (Up (50.0f));
    // Each move reports the value first and then the drag as 35. The flag after the value is 1 for
    // the first change of the gesture and 0 for the next.
    EXPECT_EQ (instance.TakeCalls(), "8:0.6:1 35 8:0.7:0 35");
    mouse.Up (Up (50.0f));
    EXPECT_EQ (instance.TakeCalls(), "38");
    EXPECT_NEAR (knob.getValue(), 0.7, 1e-12);

    auto& undo = instance.Undo();
    ASSERT_TRUE (undo.canUndo());
    EXPECT_EQ (undo.getUndoDescription(), "Set Cutoff");

    // Undo and redo restore the value and tell the module, once each.
    ASSERT_TRUE (undo.undo());
    // One undo goes back past both moves, from 0.7 to 0.5, not to the 0.6 in between.
    EXPECT_NEAR (knob.getValue(), 0.5, 1e-12);
    EXPECT_EQ (instance.TakeCalls(), "8:0.5:0");
    EXPECT_FALSE (undo.canUndo()) << "the drag was one step";

    ASSERT_TRUE (undo.redo());
    EXPECT_NEAR (knob.getValue(), 0.7, 1e-12);
    EXPECT_EQ (instance.TakeCalls(), "8:0.7:0");

    // A drag that ends where it started records nothing.
    mouse.DragThrough (centre, { Up (30.0f), centre });
    EXPECT_NEAR (knob.getValue(), 0.7, 1e-12);
    ASSERT_TRUE (undo.undo());
    EXPECT_NEAR (knob.getValue(), 0.5, 1e-12);
    EXPECT_FALSE (undo.canUndo()) << "the drag back to its start added no step";
}

TEST (Knob, WithUndoForControlsOffADragMarksThePresetChanged)
{
    KnobInstance instance;
    // The preference holds for this scope only and goes back when the object is destroyed.
    ScopedPref<bool> noUndo (&JYPrefs::Values::AddUndoForControls, false);
    // Clears the mark first, so that the drag alone can account for it being set afterwards.
    instance.probe.Gui().SetPresetModified (false, false);

    SyntheticMouse mouse (*instance.knob);
    mouse.DragThrough (centre, { Up (40.0f) });
    EXPECT_FALSE (instance.Undo().canUndo());
    EXPECT_TRUE (instance.probe.Gui().IsPresetModified());
}

TEST (Knob, AValueFromTheModuleWhileThePlayerHoldsTheKnobIsDropped)
{
    KnobInstance instance;
    auto& knob = *instance.knob;
    SyntheticMouse mouse (knob);

    mouse.Down (centre);
    mouse.Drag (Up (25.0f));
    // Throws away the reports of the press and the move, leaving an empty log for the check below.
    instance.TakeCalls();

    // Two ways in are tried, the host operation and the thread-safe setter with a normalized
    // value. While the button is down neither may move the knob from the 0.6 the player gave it.
    instance.probe.SetControlValue (instance.id, 0.2, 1);
    knob.SetNormalizedValueThreadSafe (0.9, true, true, true);
    EXPECT_NEAR (knob.getValue(), 0.6, 1e-12);
    EXPECT_EQ (instance.TakeCalls(), "") << "neither the value nor its report survive";

    mouse.Up (Up (25.0f));
    // A processed block and some time in the message loop give a value that was merely put off the
    // chance to arrive.
    instance.probe.RunBlock();
    PumpMessages (120);
    EXPECT_NEAR (knob.getValue(), 0.6, 1e-12) << "the dropped value is not kept for later";

    // Once released, the module sets it again.
    instance.probe.SetControlValue (instance.id, 0.2, 1);
    // The refusal lasts only for the gesture, so the same call that was dropped above now works.
    EXPECT_NEAR (knob.getValue(), 0.2, 1e-12);
}

TEST (Knob, TheHostHearsOneGesturePerDragInAPlugin)
{
    KnobInstance instance;
    JypluginAudioProcessor target;
    instance.probe.Panel().PublishHostParameters (target);
    auto* parameter = instance.knob->GetHostParameter();
    ASSERT_NE (parameter, nullptr);
    // An index of 0 or more shows that the parameter has been added to a processor.
    ASSERT_GE (parameter->getParameterIndex(), 0);

    // Writes value changes and gesture marks into one list, so their order can be compared as well
    // as their number.
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { events.add ("value " + juce::String (value, 2)); }
        void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
        juce::StringArray events;
    } listener;
    parameter->addListener (&listener);

    SyntheticMouse mouse (*instance.knob);
    mouse.DragThrough (centre, { Up (25.0f), Up (50.0f) });
    // Both moves lie inside one begin and end pair. A pair for each move would show the host two
    // separate gestures.
    EXPECT_EQ (listener.events.joinIntoString (" "), "begin value 0.60 value 0.70 end");
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.7f);
    // The listener is a local, so the parameter must let go of it before the function ends.
    parameter->removeListener (&listener);
}

TEST (Knob, DoubleClickEditsTheValueOrReturnsToTheDefault)
{
    {
        KnobInstance instance;
        // Starts away from the default of 0.5, as a reset would otherwise leave no trace.
        instance.knob->setValue (0.8, juce::dontSendNotification);
        SyntheticMouse mouse (*instance.knob);
        mouse.DoubleClick (centre);

        EXPECT_NEAR (instance.knob->getValue(), 0.8, 1e-12) << "with DoubleClickToEdit on the value stays";
        auto* tip = instance.probe.Gui().GetToolTipManager()->FindTip (instance.knob);
        ASSERT_NE (tip, nullptr);
        // The double click opens the knob's tip for typing, and callback 41 is among those
        // reported.
        EXPECT_TRUE (tip->IsEditing());
        EXPECT_NE (instance.TakeCalls().find ("41"), std::string::npos);
    }
    {
        KnobInstance instance;
        ScopedPref<bool> noEdit (&JYPrefs::Values::DoubleClickToEdit, false);
        instance.knob->setValue (0.8, juce::dontSendNotification);
        SyntheticMouse mouse (*instance.knob);
        mouse.DoubleClick (centre);

        EXPECT_NEAR (instance.knob->getValue(), 0.5, 1e-12);
        EXPECT_EQ (instance.probe.Gui().GetToolTipManager()->FindTip (instance.knob), nullptr);
        // Undo brings back 0.8, so the reset went through the undo list and was not set silently.
        ASSERT_TRUE (instance.Undo().undo());
        EXPECT_NEAR (instance.knob->getValue(), 0.8, 1e-12) << "the reset is one undoable step";
    }
    {
        // Alt-click resets whatever DoubleClickToEdit says.
        KnobInstance instance;
        instance.knob->setValue (0.8, juce::dontSendNotification);
        SyntheticMouse mouse (*instance.knob);
        // DoubleClickToEdit is left as it is here, and the value still returns to 0.5 with a
        // single click.
        mouse.Click (centre, SyntheticMouse::LeftWith (juce::ModifierKeys::altModifier));
        EXPECT_NEAR (instance.knob->getValue(), 0.5, 1e-12);
    }
}

TEST (Knob, TheWheelTurnsTheKnobOnlyWhenThePreferenceSaysSo)
{
    KnobInstance instance;
    SyntheticMouse mouse (*instance.knob);

    mouse.Wheel (centre, 0.5f);
    EXPECT_EQ (instance.knob->getValue(), 0.5) << "off by default";

    ScopedPref<bool> wheel (&JYPrefs::Values::bMouseWheelingOverControlsAdjustsValue, true);
    mouse.Wheel (centre, 0.5f);
    // The wheel's 0.5 times 0.15 is 0.075, added to the 0.5 the knob started at.
    EXPECT_NEAR (instance.knob->getValue(), 0.575, 1e-9);   // 0.5 x 0.15 of the travel
    EXPECT_TRUE (instance.Undo().canUndo());
    instance.TakeCalls();

    // Ctrl divides the step by the pixels for the full travel.
    mouse.Wheel (centre, 0.5f, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    // The full travel is 250 pixels at the standard sensitivity, so the step shrinks from 0.075 to
    // 0.0003.
    EXPECT_NEAR (instance.knob->getValue(), 0.575 + 0.075 / 250.0, 1e-9);
    EXPECT_EQ (instance.TakeCalls(), ("8:" + juce::String (instance.knob->getValue()) + ":1").toStdString());
}

TEST (Knob, ARightButtonDragTurnsTheKnobAndAStillRightClickOpensTheMenu)
{
    KnobInstance instance;
    int menus = 0;
    // Stands in for the menu on screen: it counts the openings and returns 0, the result for no
    // choice, so the test does not wait for a player.
    instance.probe.Panel().SetMenuPresenter ([&] (const juce::PopupMenu&, juce::Point<int>) { ++menus; return 0; });
    SyntheticMouse mouse (*instance.knob);

    mouse.DragThrough (centre, { Up (25.0f) }, SyntheticMouse::Right());
    EXPECT_NEAR (instance.knob->getValue(), 0.6, 1e-12);
    EXPECT_EQ (menus, 0);
    // The right button has its own pair of callbacks, 39 for the press and 40 for the release,
    // while value and drag are reported as with the left. Having moved, the button opens no menu
    // on release.
    EXPECT_EQ (instance.TakeCalls(), "39 8:0.6:1 35 40");

    mouse.Click (centre, SyntheticMouse::Right());
    EXPECT_EQ (menus, 1);
    // Opening the menu must not leave the knob believing it is still held, since values from the
    // module are dropped in that state.
    EXPECT_FALSE (instance.knob->IsMouseDownOnControl());
    EXPECT_EQ (instance.TakeCalls(), "39 40");
}

TEST (Knob, TheRingsLitPartRunsFromTheStartOrFromTheMiddle)
{
    KnobInstance instance;
    auto& knob = *instance.knob;
    const float start = 1.0f, end = 5.0f;

    // An ordinary ring is lit from its start angle up to the given angle, here from 1 to 2.
    EXPECT_EQ (knob.GetLitRange (start, end, 2.0f), std::make_pair (1.0f, 2.0f));

    // A pan-like ring with the arc at the centre lights nothing.
    instance.probe.SetKnobRange (instance.id, -1.0, 1.0, 0.0, 1, 0);
    ASSERT_TRUE (knob.IsPanLike());
    // The middle of 1 to 5 is 3. A pan-like ring is lit between there and the given angle, with
    // the smaller angle first, so 4.5 gives 3 to 4.5 and 1.5 gives 1.5 to 3.
    EXPECT_EQ (knob.GetLitRange (start, end, 3.0f), std::make_pair (3.0f, 3.0f));
    EXPECT_EQ (knob.GetLitRange (start, end, 4.5f), std::make_pair (3.0f, 4.5f));
    EXPECT_EQ (knob.GetLitRange (start, end, 1.5f), std::make_pair (1.5f, 3.0f));

    // The indicator value is clamped by a new range, not by its own setter.
    instance.probe.CallIdDouble (op::setKnobIndicatorValue, instance.id, 7.0);
    EXPECT_EQ (knob.GetIndicatorValue(), 7.0);
    instance.probe.SetKnobRange (instance.id, 0.0, 2.0, 0.0, 0, 0);
    // The stored 7 lies outside the new range of 0 to 2 and is pulled down to 2.
    EXPECT_EQ (knob.GetIndicatorValue(), 2.0);
    EXPECT_FALSE (knob.IsPanLike());

    // 0x100 is not zero as an int, but its low byte is, so it has to count as off.
    instance.probe.CallIdInt (op::setKnobArcFollowsValue, instance.id, 0x100);
    EXPECT_FALSE (knob.GetArcFollowsValue()) << "only the low byte counts";
}

TEST (Knob, TheInteractiveFlagGatesOnlyWhatTheModuleHears)
{
    KnobInstance instance;
    instance.probe.CallIdInt (op::setControlInteractive, instance.id, 0);
    // The flag does not decide whether clicks reach the knob. It holds back the mouse callbacks
    // 37, 35 and 38, while the value report 8 still goes out.
    EXPECT_TRUE (TakesClicks (*instance.knob)) << "the player still turns the knob";

    SyntheticMouse mouse (*instance.knob);
    mouse.DragThrough (centre, { Up (25.0f) });
    EXPECT_NEAR (instance.knob->getValue(), 0.6, 1e-12);
    EXPECT_EQ (instance.TakeCalls(), "8:0.6:1") << "no mouse callbacks, but the value";
}

TEST (Knob, TheRingSkinLightsTheArcUpToTheValue)
{
    KnobInstance instance;
    auto& knob = *instance.knob;
    // The same size as the skin's layers, so the pixel positions below can be read directly as
    // places on the ring.
    knob.setBounds (0, 0, 100, 100);
    juce::NamedValueSet ringProperties;
    ringProperties.set ("dialSize", 6.0);
    const ControlSkin ring (instance.probe.Panel(), "dial-ring", "Ring",
                            { { "dialOff", 100, 100, juce::Colours::blue }, { "dialOn", 100, 100, juce::Colours::red } },
                            ringProperties);

    instance.probe.CallIdText (op::setKnobSkin, instance.id, "No Such Ring");
    EXPECT_FALSE (knob.GetRingOnImages().HasImage()) << "a name that resolves to nothing changes nothing";

    instance.probe.CallIdText (op::setKnobSkin, instance.id, "Ring");
    ASSERT_TRUE (knob.GetRingOnImages().HasImage());
    ASSERT_TRUE (knob.GetRingOffImages().HasImage());
    // The inset comes from the skin's dialSize property of 6.
    EXPECT_EQ (knob.GetRingInset(), 6.0f);
    EXPECT_FALSE (knob.IsPanLike());

    // A full circle of travel, the value at a quarter: lit from twelve to three o'clock, unlit beyond.
    instance.probe.CallIdFloatFloat (op::setKnobArc, instance.id, 0.0f, 0.0f);
    knob.setValue (0.25, juce::dontSendNotification);
    const auto picture = knob.createComponentSnapshot (knob.getLocalBounds(), false);
    // (71, 29) is 21 pixels right of and 21 above the centre, at 45 degrees, inside the lit
    // quarter. The other two points are at six and nine o'clock, 180 and 270 degrees, beyond its
    // end at 90.
    EXPECT_EQ (picture.getPixelAt (71, 29).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ (picture.getPixelAt (50, 85).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ (picture.getPixelAt (15, 50).getARGB(), juce::Colours::blue.getARGB());

    // With the arc following the indicator value instead, the lit part ends there.
    instance.probe.CallIdInt (op::setKnobArcFollowsValue, instance.id, 0);
    // The indicator at 0.75 ends the lit part at 270 degrees. The knob's value is still 0.25, so
    // red at six o'clock can only come from the indicator.
    instance.probe.CallIdDouble (op::setKnobIndicatorValue, instance.id, 0.75);
    const auto indicated = knob.createComponentSnapshot (knob.getLocalBounds(), false);
    EXPECT_EQ (indicated.getPixelAt (50, 85).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ (indicated.getPixelAt (15, 52).getARGB(), juce::Colours::red.getARGB());    // just before nine
    EXPECT_EQ (indicated.getPixelAt (20, 32).getARGB(), juce::Colours::blue.getARGB());   // ten o'clock
}
