// The push button and the toggle: what presses, releases, drags, keyboard clicks and auto-repeat report to the owner
// record and the host parameter, drag groups, radio groups with their undo steps, and the host operations that dress
// them, driven through the probe module's raw calls.

#include <gtest/gtest.h>

#include "controls/JYToggle.h"
#include "core/JYPrefs.h"
#include "mapping/ControlMappingManager.h"
#include "support/ControlEvents.h"
#include "support/ProbeControls.h"
#include "support/TestSkins.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
/** A probe instance with buttons placed on its panel. */
struct Buttons
{
    /** A button of owner record `index`, at the given bounds. */
    JYButton& Add (int index, const char* name, juce::Rectangle<int> bounds)
    {
        // The control is made through the raw host call, which hands back an id, and the object is
        // then looked up by that id. Tests need both: the object for mouse events and state
        // checks, the id for further host operations.
        const int id = probe.Create (op::createButton, index, name);
        auto* button = probe.FindAs<JYButton> (id);
        button->setBounds (bounds);
        // The ids are keyed by owner record index, so each control of a test needs its own index:
        // a second control on the same index would replace the first one's id, and later
        // operations through ids[index] would go to the wrong control.
        ids.set (index, id);
        return *button;
    }

    /** A toggle of owner record `index`. */
    JYToggle& AddToggle (int index, const char* name, int initial, int group, juce::Rectangle<int> bounds)
    {
        // A group of 0 makes a plain toggle. Toggles that share another number form a radio group,
        // in which switching one on switches the others off.
        const int id = probe.CreateIntInt (op::createToggle, index, name, initial, group);
        auto* toggle = probe.FindAs<JYToggle> (id);
        toggle->setBounds (bounds);
        ids.set (index, id);
        return *toggle;
    }

    // Members are destroyed in reverse order, so the clocks go before the probe instance. Tests
    // move `now` forward by hand, which lets a wait of 499 or 500 ms be exact however fast the
    // test runs.
    ProbeControls probe;
    juce::HashMap<int, int> ids;
    HeldClocks clocks;
};

/** Sets "AddUndoForControls" for a test and restores the default afterwards. Made after the instance, whose start
    reads the preferences. */
struct UndoPreference
{
    // The preference lives in the shared JYPrefs object, so it outlasts the probe instance and
    // would leak into later tests if it were not reset. Do not nest two of these: the end of the
    // inner one writes true, not the outer one's value.
    explicit UndoPreference (bool on) { JYPrefs::GetInstance()->values.AddUndoForControls = on; }
    ~UndoPreference() { JYPrefs::GetInstance()->values.AddUndoForControls = true; }
};

// Builds the expected reports in the type that Reports() is compared with, so a check covers the
// text, the order and the number of calls at once. An empty list means that the owner must hear
// nothing.
juce::StringArray Lines (std::initializer_list<const char*> lines)
{
    juce::StringArray result;
    for (const auto* line : lines)
        result.add (line);
    return result;
}
} // namespace

// Each case builds a fresh instance, presses and releases the button, and may then send a keyboard
// click after a chosen wait. The value is checked after each step and the complete list of reports
// at the end.
TEST (Button, PressReleaseAndClicksReportTheirValues)
{
    struct Case
    {
        const char* name;
        // Counted from the mouse press. The clock is moved only by this amount, so the press and
        // the release happen at the same instant.
        int delayBeforeKeyboardClick;   // -1: none
        bool disabled, silent;
        juce::StringArray expected;
    };

    // The keyboard click counts from 500 ms on. At 500 it adds "8 0" and "8 1" to the two reports
    // of the mouse click and leaves the value at 1.0; at 499 it adds nothing and the value stays
    // 0.0.
    const Case cases[] = {
        { "press and release", -1, false, false, Lines ({ "8 1", "8 0" }) },
        { "keyboard click 500 ms after the press", 500, false, false, Lines ({ "8 1", "8 0", "8 0", "8 1" }) },
        { "keyboard click 499 ms after the press", 499, false, false, Lines ({ "8 1", "8 0" }) },
        { "disabled", -1, true, false, {} },
        { "modal chooser open", -1, false, true, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Buttons setup;
        auto& button = setup.Add (0, "b", { 10, 10, 40, 20 });
        button.setEnabled (! c.disabled);
        // This flag holds back the reports but not the button's own state, so the silent case
        // still expects a pressed button with value 1.0 and an empty report list.
        setup.probe.Gui().moduleDialogsBlocked = c.silent;

        button.mouseDown (MouseAt (button, { 5, 5 }));
        EXPECT_EQ (button.IsPressed(), ! c.disabled);
        EXPECT_EQ (button.GetValue(), c.disabled ? 0.0 : 1.0) << "a silent press still moves the button";
        button.mouseUp (MouseAt (button, { 5, 5 }));
        EXPECT_EQ (button.GetValue(), 0.0);

        if (c.delayBeforeKeyboardClick >= 0)
        {
            setup.clocks.now += c.delayBeforeKeyboardClick;
            // The call goes through the base class, where keyPressed is public, and still reaches
            // the button's own handler because it is virtual. The click that follows arrives as a
            // message, so the loop has to run before the value is checked.
            static_cast<juce::Component&> (button).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            PumpMessages (20);
            EXPECT_EQ (button.GetValue(), c.delayBeforeKeyboardClick >= 500 ? 1.0 : 0.0);
        }

        EXPECT_EQ (setup.probe.Reports (0), c.expected);
        setup.probe.Gui().moduleDialogsBlocked = false;
    }
}

// Calls clicked() directly in place of the framework's repeat timer. The four reports are the
// press (1), the second repeat step (0, then 1) and the release (0); the first repeat step adds
// none.
TEST (Button, ReleaseAfterAutoRepeatReportsZeroAndClosesTheGesture)
{
    Buttons setup;
    auto& button = setup.Add (0, "repeat", { 10, 10, 40, 20 });
    setup.probe.CallIdInt (op::setButtonAutoRepeat, setup.ids[0], 1);
    // The automation index ties the button to a host parameter. The gesture checks below depend on
    // it, hence the ASSERT before the press.
    setup.probe.CallIdInt (op::setControlAutomationIndex, setup.ids[0], 0);
    ASSERT_NE (button.GetHostParameter(), nullptr);

    button.mouseDown (MouseAt (button, { 5, 5 }));
    EXPECT_TRUE (button.IsGestureOpen());

    // The framework's repeat steps: the first ends the press state silently, later ones report 0.0 then 1.0.
    setup.clocks.now += 500;
    // After this step the button no longer counts as pressed although the mouse is still down, so
    // the release has to work without relying on IsPressed(): it must still report 0.0 and close
    // the gesture.
    button.clicked();
    EXPECT_FALSE (button.IsPressed());
    setup.clocks.now += 150;
    button.clicked();
    EXPECT_EQ (button.GetValue(), 1.0);

    button.mouseUp (MouseAt (button, { 5, 5 }));
    EXPECT_EQ (button.GetValue(), 0.0);
    EXPECT_FALSE (button.IsGestureOpen());
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal) << "the framework's repeats stop with the down state";
    EXPECT_EQ (setup.probe.Reports (0), Lines ({ "8 1", "8 0", "8 1", "8 0" }));
}

TEST (Button, RightClickReportsNoPress)
{
    Buttons setup;
    auto& button = setup.Add (0, "b", { 10, 10, 40, 20 });
    // This button has neither the interactive flag nor an automation index. With both set, as in
    // the context menu test at the end, the right press does reach the owner, as "39 5 5".
    Click (button, { 5, 5 }, rightButton);
    EXPECT_TRUE (setup.probe.Reports (0).isEmpty());
    EXPECT_EQ (button.GetValue(), 0.0);
}

// Drags from a across b and c to the outsider and back. The button where the drag began gets its
// own press and release plus the group calls 13 and 16; the buttons it passes over get 14 when
// they are covered and 15 when that ends, but no press of their own.
TEST (Button, GroupDragTellsTheButtonsItCovers)
{
    Buttons setup;
    auto& a = setup.Add (0, "a", { 0, 0, 40, 20 });
    setup.Add (1, "b", { 50, 0, 40, 20 });
    setup.Add (2, "c", { 100, 0, 40, 20 });
    // It spans x = 150 to 190, so the drag to x = 170 does land on it. Its empty report list shows
    // that the mode decides, not the position.
    setup.Add (3, "outsider", { 150, 0, 40, 20 });   // not in group mode
    for (int index : { 0, 1, 2 })
        setup.probe.CallIdInt (op::setButtonGroupMode, setup.ids[index], 1);

    const juce::Point<float> start (5, 5);
    a.mouseDown (MouseAt (a, start));
    // Positions are relative to a, which sits at the panel's origin, so they are panel positions
    // too. x = 60 lies on b (50 to 90) and x = 170 lies beyond c (100 to 140). No step stops on c,
    // yet c must be told: what counts is the stretch between the start and the current point.
    for (const juce::Point<float> to : { juce::Point<float> (60, 5), { 170, 5 }, { 5, 5 } })
        a.mouseDrag (MouseAt (a, to, leftButton, start, true));
    a.mouseUp (MouseAt (a, start, leftButton, start, true));

    EXPECT_EQ (setup.probe.Reports (0), Lines ({ "8 1", "50 13 0 null", "8 0", "50 16 0 null" }));
    EXPECT_EQ (setup.probe.Reports (1), Lines ({ "50 14 0 0", "50 15 0 0" }));
    EXPECT_EQ (setup.probe.Reports (2), Lines ({ "50 14 0 0", "50 15 0 0" }));
    EXPECT_TRUE (setup.probe.Reports (3).isEmpty());
}

// Any value becomes one of two states, and a report goes out only if that state differs from the
// value the owner already holds. The owner hears 1 or 0, not the number passed in: 0.7 is reported
// as "8 1".
TEST (Button, SetValueShowsTheStateAndReportsOnlyANewValue)
{
    struct Case
    {
        double value, ownerValue;
        bool expectPressed;
        juce::StringArray expected;
    };

    // The first two cases set the same value and differ only in what the owner holds, 0.0 or 1.0,
    // which decides whether a report follows. NaN counts as pressed: comparisons with it are
    // false, so turning the threshold check round would change this case.
    const Case cases[] = {
        { 0.7, 0.0, true, Lines ({ "8 1" }) },
        { 0.7, 1.0, true, {} },
        { 0.2, 1.0, false, Lines ({ "8 0" }) },
        { std::nan (""), 0.0, true, Lines ({ "8 1" }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        Buttons setup;
        auto& button = setup.Add (0, "b", { 10, 10, 40, 20 });
        // Has to come before SetValue, which compares the new state with this value.
        setup.probe.PinCurrentValue (0, c.ownerValue);

        button.SetValue (c.value, true, true, false);
        EXPECT_EQ (button.IsPressed(), c.expectPressed);
        EXPECT_EQ (button.getState() == juce::Button::buttonDown, c.expectPressed);
        EXPECT_EQ (setup.probe.Reports (0), c.expected);
    }
}

// Runs the appearance operations one after another on a single button and reads each result back
// from the object. Later checks build on earlier ones: the text "Go" set here is what the ellipse
// check at the end expects to find unchanged.
TEST (Button, HostOperationsDressIt)
{
    Buttons setup;
    auto& button = setup.Add (0, "b", { 10, 10, 80, 30 });
    const int id = setup.ids[0];
    auto& probe = setup.probe;

    probe.CallIdInt (op::setButtonShowLabel, id, 0x101);   // the low byte counts
    EXPECT_TRUE (button.GetShowLabel());
    // 0x100 is not zero as an int, but its low byte is, so the label goes off. A plain test for
    // non-zero would leave it on.
    probe.CallIdInt (op::setButtonShowLabel, id, 0x100);
    EXPECT_FALSE (button.GetShowLabel());

    probe.CallIdText (op::setButtonText, id, "Go");
    EXPECT_EQ (button.GetLabelText(), "Go");

    probe.CallIdRect (op::setButtonLabelArea, id, 2, 3, 40, 12);
    EXPECT_TRUE (button.HasLabelArea());
    EXPECT_EQ (button.GetLabelArea(), juce::Rectangle<int> (2, 3, 40, 12));
    // A width of 0 takes the label area away, even though the position and the height are not
    // zero.
    probe.CallIdRect (op::setButtonLabelArea, id, 9, 9, 0, 9);
    EXPECT_FALSE (button.HasLabelArea());

    probe.CallIdTextThreeInts (op::setButtonFont, id, "Arial", 17, 1, 0);
    EXPECT_EQ (button.GetLabelFont().getTypefaceName(), "Arial");
    EXPECT_EQ (button.GetLabelFont().getHeight(), 17.0f);
    EXPECT_TRUE (button.GetLabelFont().isBold());
    EXPECT_FALSE (button.GetLabelFont().isItalic());

    // The second number is a sum of juce::Justification flags: 9 is left (1) plus top (8), and 36
    // is centred both ways (4 + 32). Two indices may share a result, as 12 and 3 do, and the
    // out-of-range 99 ends as left alone (1).
    const std::pair<int, int> justifications[] = { { 12, 9 }, { 7, 36 }, { 3, 9 }, { 99, 1 } };
    for (const auto& [index, flags] : justifications)
    {
        probe.CallIdInt (op::setButtonJustification, id, index);
        EXPECT_EQ (button.GetJustification().getFlags(), flags) << "alignment index " << index;
    }

    // The cast carries the bits of a colour too large for a signed int through the raw call, and
    // GetStateColour gives them back unsigned. The normal colour is read back as state 0.
    probe.CallIdInt (op::setButtonNormalColour, id, (int) 0xff112233u);
    EXPECT_EQ (button.GetStateColour (0), 0xff112233u);
    probe.CallIdIntInt (op::setButtonStateColour, id, (int) 0x00abcdefu, 2);
    EXPECT_EQ (button.GetStateColour (2), 0x00abcdefu);
    probe.CallIdIntInt (op::setButtonStateColour, id, (int) 0xffffffffu, 4);
    probe.CallIdIntInt (op::setButtonStateColour, id, (int) 0xffffffffu, -1);
    for (int state = 0; state < 4; ++state)
        EXPECT_NE (button.GetStateColour (state), 0xffffffffu) << "states outside 0 to 3 are ignored";

    // Names that resolve to nothing: state 0 keeps its overlay, states 1 to 3 are cleared (still nothing here).
    probe.CallIdText (op::setButtonOverlayImage, id, "missing");
    probe.CallIdTextInt (op::setButtonImage, id, "missing", 2);
    EXPECT_FALSE (button.HasOverlay());

    // Operations on an id of another kind do nothing.
    const int ellipse = probe.Create (op::createEllipse, 1, "e");
    probe.CallIdText (op::setButtonText, ellipse, "x");
    EXPECT_EQ (button.GetLabelText(), "Go");
}

// A pressed button takes its label colour from state 2. If that colour is fully transparent, the
// label must fall back to state 0 instead of disappearing or being drawn opaque.
TEST (Button, PressedButtonDrawsItsLabelInStateColourZeroWhenStateTwoIsTransparent)
{
    Buttons setup;
    auto& button = setup.Add (0, "b", { 0, 0, 60, 30 });
    const int id = setup.ids[0];
    setup.probe.CallIdInt (op::setButtonShowLabel, id, 1);
    setup.probe.CallIdText (op::setButtonText, id, "MMMMMMMM");
    // Large bold letters on a 60 by 30 button give solid areas of ink, so the pixel count does not
    // hang on thin, blended edges.
    setup.probe.CallIdTextThreeInts (op::setButtonFont, id, "Arial", 40, 1, 0);
    setup.probe.CallIdInt (op::setButtonNormalColour, id, (int) 0xff00ff00u);
    // Red with alpha 0. The red channel is set on purpose, so that a label drawn from this colour
    // with its alpha ignored would show up in the red count.
    setup.probe.CallIdIntInt (op::setButtonStateColour, id, 0x00ff0000, 2);

    button.SetValue (1.0, true, false, false);
    const auto image = Render (button, juce::Colours::black);

    // Only the colour of the ink counts here: green (state 0), never red (state 2's transparent colour).
    int green = 0, red = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Edges blended with the black background only get darker, so they fall below 128 and
            // are left out rather than counted as a wrong colour.
            green += pixel.getGreen() > 128 && pixel.getRed() < 64 ? 1 : 0;
            red += pixel.getRed() > 128 ? 1 : 0;
        }
    EXPECT_GT (green, 0);
    EXPECT_EQ (red, 0);
}

//======================================================================================================================
// Toggle

TEST (Toggle, PlainToggleReportsItsStateOnTheReleaseWithOneUndoStep)
{
    Buttons setup;
    const UndoPreference undo (true);
    auto& toggle = setup.AddToggle (0, "power", 0, 0, { 0, 0, 40, 20 });
    auto& undoManager = setup.probe.Gui().GetUndoManager();
    // Empties the history after the set-up, so that canUndo() and the number of actions below can
    // only come from the click.
    undoManager.clearUndoHistory();

    // The state changes on the press, while the report and the undo step wait for the release.
    // Undoing then switches the toggle back and reports "8 0" to the owner, so both stay in step.
    toggle.mouseDown (MouseAt (toggle, { 5, 5 }));
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_TRUE (setup.probe.Reports (0).isEmpty()) << "a plain toggle reports on the release";
    toggle.mouseUp (MouseAt (toggle, { 5, 5 }));
    EXPECT_EQ (setup.probe.Reports (0), Lines ({ "8 1" }));

    ASSERT_TRUE (undoManager.canUndo());
    EXPECT_EQ (undoManager.getUndoDescription(), "Push power");
    EXPECT_EQ (undoManager.getNumActionsInCurrentTransaction(), 1);

    undoManager.undo();
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_EQ (setup.probe.Reports (0), Lines ({ "8 1", "8 0" }));
}

// A is on; pressing B must switch A off, leave C alone and report once for each toggle that
// changed. The case with undo steps switched off shows that A's report does not depend on a step
// being recorded.
TEST (Toggle, RadioPressReportsBothTogglesWithOneStepEach)
{
    struct Case
    {
        const char* name;
        bool undoForControls;
        bool expectUndo;
    };

    const Case cases[] = {
        { "undo steps recorded", true, true },
        { "undo steps off: the switched-off toggle still reports", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Buttons setup;
        const UndoPreference undo (c.undoForControls);
        auto& a = setup.AddToggle (0, "A", 1, 7, { 0, 0, 40, 20 });
        auto& b = setup.AddToggle (1, "B", 0, 7, { 50, 0, 40, 20 });
        auto& other = setup.AddToggle (2, "C", 0, 7, { 100, 0, 40, 20 });
        auto& gui = setup.probe.Gui();
        gui.GetUndoManager().clearUndoHistory();
        // Clears the modified flag so that the check below sees only what the click does to it.
        gui.SetPresetModified (false, false);

        b.mouseDown (MouseAt (b, { 5, 5 }));
        EXPECT_EQ (setup.probe.Reports (1), Lines ({ "8 1" })) << "the pressed radio toggle reports at once";
        b.mouseUp (MouseAt (b, { 5, 5 }));

        EXPECT_TRUE (b.getToggleState());
        EXPECT_FALSE (a.getToggleState());
        EXPECT_FALSE (other.getToggleState());
        EXPECT_EQ (setup.probe.Reports (0), Lines ({ "8 0" }));
        // Still a single "8 1": the release must not repeat what the press has already reported.
        EXPECT_EQ (setup.probe.Reports (1), Lines ({ "8 1" }));
        EXPECT_TRUE (setup.probe.Reports (2).isEmpty());
        EXPECT_FALSE (b.IsGestureOpen());

        auto& undoManager = gui.GetUndoManager();
        EXPECT_EQ (undoManager.canUndo(), c.expectUndo);
        // The preset is marked as modified directly only when no undo step is recorded; with undo
        // steps on, the flag is still clear after the click.
        EXPECT_EQ (gui.IsPresetModified(), ! c.undoForControls);
        if (! c.expectUndo)
            continue;

        EXPECT_EQ (undoManager.getUndoDescription(), "Push B");
        EXPECT_EQ (undoManager.getNumActionsInCurrentTransaction(), 2) << "one step for A, one for B";

        // Both steps sit in one transaction, so a single undo turns A on and B off together and
        // the group never stays without an active toggle.
        undoManager.undo();
        EXPECT_TRUE (a.getToggleState());
        EXPECT_FALSE (b.getToggleState());
        EXPECT_FALSE (undoManager.canUndo()) << "undoing records nothing";

        // Pressing an already-on radio toggle keeps it on, reports 1.0 again and records a step.
        setup.probe.ClearOwnerCalls();
        a.mouseDown (MouseAt (a, { 5, 5 }));
        a.mouseUp (MouseAt (a, { 5, 5 }));
        EXPECT_TRUE (a.getToggleState());
        EXPECT_EQ (setup.probe.Reports (0), Lines ({ "8 1" }));
        EXPECT_TRUE (undoManager.canUndo());
    }
}

// The radio press above leaves two actions in the transaction, one per toggle. When B is switched
// by value with these flags, A still goes off but its own step is left out, so the count is 1.
TEST (Toggle, SiblingFlagLetsTheGroupRecordOneStep)
{
    Buttons setup;
    const UndoPreference undo (true);
    auto& a = setup.AddToggle (0, "A", 1, 3, { 0, 0, 40, 20 });
    auto& b = setup.AddToggle (1, "B", 0, 3, { 50, 0, 40, 20 });
    auto& undoManager = setup.probe.Gui().GetUndoManager();
    undoManager.clearUndoHistory();

    b.SetValueThreadSafe (1.0, true, true, true, false);
    EXPECT_TRUE (b.getToggleState());
    EXPECT_FALSE (a.getToggleState());
    // The mark is meant for one switch only. If it stayed set, A's next change would also go
    // unrecorded.
    EXPECT_FALSE (a.GetSkipNextUndo()) << "the skip flag was used up by A's switch";
    EXPECT_EQ (undoManager.getNumActionsInCurrentTransaction(), 1) << "only B's own step";
}

TEST (Toggle, CreationStateColoursAndRadioRules)
{
    Buttons setup;
    auto& on = setup.AddToggle (0, "on", 1, 0, { 0, 0, 40, 20 });
    EXPECT_TRUE (on.getToggleState());
    EXPECT_TRUE (on.HasDefaultValue());
    EXPECT_EQ (on.GetDefaultValue(), 1.0);
    // The initial state shows in getToggleState() and in the default value, but not in GetValue().
    // Code that asks a new toggle whether it is on must use getToggleState().
    EXPECT_EQ (on.GetValue(), 0.0) << "the value field stays 0.0 after creation";
    EXPECT_TRUE (setup.probe.Reports (0).isEmpty());

    // The arguments are red, green, blue, alpha and the state: 255, 128, 0, 255 becomes 0xffff8000
    // for state 2.
    setup.probe.CallIdFiveInts (op::setToggleStateColour, setup.ids[0], 255, 128, 0, 255, 2);
    EXPECT_EQ (on.GetOnColour (2), 0xffff8000u);
    setup.probe.CallIdFiveInts (op::setToggleStateColour, setup.ids[0], 1, 2, 3, 4, 4);
    // State 4 is one past the end. Wrapped round it would land on state 0, so that is the one
    // checked: it must keep its opaque black and not become 0x04010203.
    EXPECT_EQ (on.GetOnColour (0), 0xff000000u);

    // A radio toggle cannot be switched off by value, and reports nothing for it.
    auto& radio = setup.AddToggle (1, "radio", 1, 5, { 50, 0, 40, 20 });
    // Only switching on another toggle of the group may turn this one off; otherwise the group
    // could end up with none on.
    radio.SetValue (0.0, true, true, false);
    EXPECT_TRUE (radio.getToggleState());
    EXPECT_TRUE (setup.probe.Reports (1).isEmpty());
    setup.probe.CallIdInt (op::setButtonGroupMode, setup.ids[1], 1);
    EXPECT_FALSE (radio.IsGroupMode()) << "group mode only outside a radio group";

    // The button operations reach toggles too; 191 and 192 reach nothing but toggles.
    setup.probe.CallIdText (op::setButtonText, setup.ids[0], "T");
    EXPECT_EQ (on.GetLabelText(), "T");
    auto& button = setup.Add (2, "button", { 100, 0, 40, 20 });
    setup.probe.CallIdFiveInts (op::setToggleStateColour, setup.ids[2], 255, 0, 0, 255, 1);
    // The button's colour for state 1 stays 0; had the toggle operation reached it, it would now
    // be opaque red.
    EXPECT_EQ (button.GetStateColour (1), 0u);
}

// Saves the state under the control's name, here "t", and reads it back. The state is set without
// notification in between, so the one report at the end can only come from RestoreValue.
TEST (Toggle, StateTravelsThroughThePanelState)
{
    Buttons setup;
    auto& toggle = setup.AddToggle (0, "t", 0, 0, { 0, 0, 40, 20 });
    juce::ValueTree state ("pd");

    toggle.setToggleState (true, juce::dontSendNotification);
    toggle.StoreValue (state);
    EXPECT_TRUE ((bool) state["t"]);

    toggle.setToggleState (false, juce::dontSendNotification);
    toggle.RestoreValue (state);
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (setup.probe.Reports (0), Lines ({ "8 1" }));

    // A missing property reads as an empty value, which converts to false. RestoreValue has to
    // check that the property is there, or a panel state without it would switch the toggle off
    // and report that.
    toggle.RestoreValue (juce::ValueTree ("pd"));   // without the property: nothing
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (setup.probe.Reports (0).size(), 1);
}

//======================================================================================================================
// Overlays

namespace
{
/** Overlay pictures of one colour, entered as resources and named in the panel's lookup as "overlay" kinds. */
struct Overlays
{
    explicit Overlays (JYContainer& panel)
    {
        for (const auto& [name, colour] : { std::pair<const char*, juce::Colour> { "Red", juce::Colour (0xffff0000) },
                                            { "Blue", juce::Colour (0xff0000ff) } })
        {
            // An overlay is found in two steps: the name leads to the resource id in the panel's
            // lookup, and the id to the 10 by 10 picture. A name without an entry, such as
            // "missing", resolves to nothing.
            const auto id = skin.AddPicture (colour, 10, 10);
            panel.AddLookupEntry (id.ToText(), name, "overlay");
        }
    }

    TestSkin skin;
};

// White, which Render shows where nothing is drawn, has both channels high and so counts as
// neither red nor blue.
bool IsRed (juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 60; }
bool IsBlue (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 60; }
} // namespace

TEST (Button, OverlaysAreCentredOrFillTheLabelArea)
{
    Buttons setup;
    auto& button = setup.Add (0, "b", { 0, 0, 60, 40 });
    const Overlays overlays (setup.probe.Panel());
    const int id = setup.ids[0];
    auto& probe = setup.probe;

    probe.CallIdText (op::setButtonOverlayImage, id, "Red");
    probe.CallIdInt (op::setButtonShowLabel, id, 1);
    ASSERT_TRUE (button.HasOverlay());

    auto image = Render (button);
    // Centred on 60 by 40, the 10 by 10 picture covers x = 25 to 34 and y = 15 to 24. The pixel at
    // (30, 20) is inside and (22, 20) is outside, so a stretched picture would fail the second
    // check.
    EXPECT_TRUE (IsRed (image.getPixelAt (30, 20))) << "centred at its natural size";
    EXPECT_FALSE (IsRed (image.getPixelAt (22, 20)));

    probe.CallIdRect (op::setButtonLabelArea, id, 0, 0, 20, 20);
    image = Render (button);
    // A picture only centred in the 20 by 20 area would end at 14. Red at (18, 18) therefore
    // proves that it is scaled to fill the area.
    EXPECT_TRUE (IsRed (image.getPixelAt (18, 18))) << "into the label area";
    EXPECT_FALSE (IsRed (image.getPixelAt (30, 30)));

    probe.CallIdRect (op::setButtonLabelArea, id, 0, 0, 0, 20);
    image = Render (button);
    EXPECT_TRUE (IsRed (image.getPixelAt (30, 20))) << "width 0: centred again";

    // A pushed-state overlay shows while pressed; a name that resolves to nothing clears it (state 0 stays).
    probe.CallIdTextInt (op::setButtonImage, id, "Blue", 2);
    button.SetValue (1.0, true, false, false);
    EXPECT_TRUE (IsBlue (Render (button).getPixelAt (30, 20)));
    probe.CallIdTextInt (op::setButtonImage, id, "nothing", 2);
    // With the state 2 overlay cleared, the pressed button falls back to the overlay of state 0.
    EXPECT_TRUE (IsRed (Render (button).getPixelAt (30, 20)));
    probe.CallIdText (op::setButtonOverlayImage, id, "nothing");
    EXPECT_TRUE (button.HasOverlay());

    juce::Array<KolvResource*> used;
    button.CollectSkinImages (used);
    // Only the red picture is still in use, since clearing state 2 dropped the blue one.
    EXPECT_EQ (used.size(), 1) << "the overlay's resource";
}

// Gives the on state a blue overlay and the button itself a red one, so the colour in the middle
// tells which set was used. A toggle that is on looks among its on overlays first, even when the
// pressed state has none of its own.
TEST (Toggle, OnToggleFallsBackToItsFirstOnOverlay)
{
    Buttons setup;
    auto& toggle = setup.AddToggle (0, "t", 1, 0, { 0, 0, 60, 40 });
    const Overlays overlays (setup.probe.Panel());
    const int id = setup.ids[0];

    setup.probe.CallIdTextInt (op::setToggleOverlayImage, id, "Blue", 0);
    EXPECT_TRUE (toggle.GetShowLabel()) << "an on overlay shows the label";
    setup.probe.CallIdTextInt (op::setButtonImage, id, "Red", 0);

    toggle.setState (juce::Button::buttonDown);
    EXPECT_TRUE (IsBlue (Render (toggle).getPixelAt (30, 20))) << "pressed and on: on overlay 0";

    toggle.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (IsRed (Render (toggle).getPixelAt (30, 20))) << "off: the button's overlay";

    setup.probe.CallIdTextInt (op::setToggleOverlayImage, id, "missing", 0);
    EXPECT_TRUE (toggle.GetOnOverlay (0).HasImage()) << "state 0 keeps its overlay";
    setup.probe.CallIdTextInt (op::setToggleOverlayImage, id, "Red", 5);
    // State 5 is out of range. Wrapped round the four states it would land on 1, so that one must
    // still be empty.
    EXPECT_FALSE (toggle.GetOnOverlay (1).HasImage());
}

//======================================================================================================================
// MIDI learn and the context menu

namespace
{
/** Which control a case makes: a button, a plain toggle, a radio toggle (group 4). */
enum class Kind
{
    button,
    toggle,
    radioToggle
};

/** A control of owner record 0, 40 by 20 pixels, interactive, with automation index 0. */
JYButton& AddKind (Buttons& setup, Kind kind)
{
    // Both branches are returned as a JYButton, so the tests below can drive the three kinds with
    // the same code.
    auto& control = kind == Kind::button ? setup.Add (0, "b", { 0, 0, 40, 20 })
                                          : setup.AddToggle (0, "t", 0, kind == Kind::radioToggle ? 4 : 0, { 0, 0, 40, 20 });
    // The interactive flag lets mouse events be forwarded to the owner, and the automation index
    // gives the control its host parameter. The learn tests need both.
    setup.probe.CallIdInt (op::setControlInteractive, setup.ids[0], 1);
    setup.probe.CallIdInt (op::setControlAutomationIndex, setup.ids[0], 0);
    return control;
}

const char* NameOf (Kind kind)
{
    return kind == Kind::button ? "button" : kind == Kind::toggle ? "toggle" : "radio toggle";
}
} // namespace

// In learn mode a press only picks the control as the mapping target. State, value, gesture and
// undo history must stay as they were, while the owner still gets the mouse press (37) and release
// (38) with their position.
TEST (ButtonAndToggle, APressTakenByMidiLearnOnlyReachesTheModule)
{
    for (const auto kind : { Kind::button, Kind::toggle, Kind::radioToggle })
    {
        SCOPED_TRACE (NameOf (kind));
        Buttons setup;
        const UndoPreference undo (true);
        auto& control = AddKind (setup, kind);
        ASSERT_NE (control.GetHostParameter(), nullptr);
        auto& gui = setup.probe.Gui();
        gui.GetUndoManager().clearUndoHistory();
        auto& mapping = *setup.probe.Core().GetMappingManager();
        mapping.SetLearnMode (true);

        control.mouseDown (MouseAt (control, { 5, 5 }));
        EXPECT_EQ (mapping.GetLearnTargetId(), setup.ids[0]);
        EXPECT_FALSE (control.IsPressed());
        EXPECT_FALSE (control.IsGestureOpen());
        EXPECT_FALSE (control.getToggleState());
        EXPECT_EQ (control.getState(), juce::Button::buttonNormal);
        control.mouseUp (MouseAt (control, { 5, 5 }));

        EXPECT_EQ (control.GetValue(), 0.0);
        EXPECT_FALSE (control.getToggleState());
        EXPECT_FALSE (gui.GetUndoManager().canUndo());
        EXPECT_EQ (setup.probe.Reports (0), Lines ({ "37 5 5", "38 5 5" })) << "only the mouse, forwarded";

        // Once learning stops, a press is a press again.
        mapping.SetLearnMode (false);
        control.mouseDown (MouseAt (control, { 5, 5 }));
        EXPECT_TRUE (control.IsPressed());
        control.mouseUp (MouseAt (control, { 5, 5 }));
        // Checked after the release because a plain toggle reports only then. It asks for
        // "contains" because the list still holds the mouse calls from the learning part.
        EXPECT_TRUE (setup.probe.Reports (0).contains ("8 1"));
    }
}

TEST (ButtonAndToggle, TheLearnOverlayShowsWithOrWithoutTheLabel)
{
    for (const auto kind : { Kind::button, Kind::toggle })
    {
        for (const bool showLabel : { false, true })
        {
            SCOPED_TRACE (juce::String (NameOf (kind)) + (showLabel ? " with label" : " without label"));
            Buttons setup;
            auto& control = AddKind (setup, kind);
            setup.probe.CallIdInt (op::setButtonShowLabel, setup.ids[0], showLabel ? 1 : 0);
            auto& mapping = *setup.probe.Core().GetMappingManager();

            // (20, 10) is the middle of the 40 by 20 control. Starting from white here is what
            // lets the later difference be put down to learn mode.
            EXPECT_EQ (Render (control).getPixelAt (20, 10), juce::Colours::white) << "nothing drawn outside learning";

            // The interface repaints for learn mode on the message loop; the test repaints the control itself.
            mapping.SetLearnMode (true);
            control.repaint();
            const auto learning = Render (control).getPixelAt (20, 10);
            EXPECT_NE (learning, juce::Colours::white);
            EXPECT_GT (learning.getBlue(), learning.getGreen()) << "the overlay's tint";

            mapping.SetLearnMode (false);
            control.repaint();
            EXPECT_EQ (Render (control).getPixelAt (20, 10), juce::Colours::white);
        }
    }
}

TEST (ButtonAndToggle, AControlDeletedWhileItsContextMenuIsOpenIsNotTouchedAfterwards)
{
    for (const auto kind : { Kind::button, Kind::toggle })
    {
        SCOPED_TRACE (NameOf (kind));
        Buttons setup;
        auto& control = AddKind (setup, kind);
        const int id = setup.ids[0];
        auto& probe = setup.probe;

        int shows = 0;
        juce::StringArray callsAtDeletion;
        // Stands in for showing the menu and deletes the control while its own mouse handler is
        // still waiting for the answer. The result 0 means that nothing was chosen. The reports
        // are copied at that moment, to be compared with the list after the handler has returned.
        probe.Panel().SetMenuPresenter ([&] (const juce::PopupMenu&, juce::Point<int>)
        {
            ++shows;
            probe.CallId (op::deleteControl, id);
            callsAtDeletion = probe.Reports (0);
            return 0;
        });

        Click (control, { 5, 5 }, rightButton);
        EXPECT_EQ (shows, 1);
        // From here on `control` refers to a deleted object, so the remaining checks go through
        // the id and the probe only.
        EXPECT_EQ (probe.Find (id), nullptr);
        EXPECT_EQ (callsAtDeletion, Lines ({ "39 5 5" }));
        EXPECT_EQ (probe.Reports (0), callsAtDeletion) << "nothing reaches the module from the deleted control";
    }
}
