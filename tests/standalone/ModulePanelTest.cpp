// The example module's panel in the running application: its controls, MIDI learn, its keyboard, its patch points
// and cables, and the MPE view, each heard through the processor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "cables/Cable.h"
#include "cables/CableMgr.h"
#include "cables/CableMgrCableDrawer.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "controls/JYKnob.h"
#include "controls/JYSlider.h"
#include "controls/JYSwitch.h"
#include "controls/JYToolTip.h"
#include "controls/JYToolTipManager.h"
#include "controls/JYTooltipLabel.h"
#include "controls/JYContainer.h"
#include "core/JYMidiMessageListener.h"
#include "core/JYPrefs.h"
#include "entry/standalone/JYStandalonePluginHolder.h"
#include "core/ProductConfiguration.h"
#include "editor/AboutBox.h"
#include "editor/JYToolbar.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "editor/TabbedPanel.h"
#include "editor/toolbar/CableToolbarItems.h"
#include "editor/toolbar/ToolbarTempoControl.h"
#include "keyboards/JYKeyboard.h"
#include "keyboards/MTK.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/ControllerMapTab.h"
#include "mapping/MPETab.h"
#include "presets/PresetDB.h"
#include "presets/PresetDropList.h"
#include "presets/PresetManager.h"
#include "presets/SavePresetWindow.h"
#include "support/LogCapture.h"
#include "support/MenuText.h"
#include "support/SyntheticMouse.h"
#include "standalone/MenuItemPick.h"
#include "standalone/RunningApp.h"

using namespace oxnel::test;

namespace
{
/** The energy of the change from one sample to the next relative to the energy of the samples, over a note played
    through the processor on a MIDI channel, with that channel's pressure at the given value (or none). */
double Brightness (juce::AudioProcessor& processor, int note, int channel = 1, int pressure = -1)
{
    // The note-on sits at sample 0 and the pressure, when given, at sample 1, so the pressure
    // reaches a note that has already begun. A pressure of -1 sends none; a pressure of 0 is sent
    // as a real message.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, 0.9f), 0);
    if (pressure >= 0)
        midi.addEvent (juce::MidiMessage::channelPressureChange (channel, pressure), 1);
    // At least two channels are allocated even if the processor reports fewer outputs. Only
    // channel 0 is measured, over 24 blocks of 256, which is 6144 samples or 128 ms at 48 kHz.
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
    double change = 0.0, size = 0.0;
    float previous = 0.0f;
    for (int block = 0; block < 24; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // Emptied after each block so that the note starts once; left in place, the note-on would
        // be played again in all 24 blocks.
        midi.clear();
        for (int i = 0; i < 256; ++i)
        {
            const auto sample = buffer.getSample (0, i);
            // Dividing by the signal's own energy makes the measure independent of loudness. A
            // steady level tends to 0, and samples that alternate between 1 and -1 tend to 4,
            // since each step of 2 adds 4 against an energy of 1. More treble therefore gives a
            // larger result.
            change += (double) (sample - previous) * (sample - previous);
            size += (double) sample * sample;
            previous = sample;
        }
    }
    // The note is let go before returning, so that the next measurement does not begin with this
    // one still held.
    midi.addEvent (juce::MidiMessage::allNotesOff (channel), 0);
    buffer.clear();
    processor.processBlock (buffer, midi);
    // Silence gives 0 rather than a division by zero. A caller that compares against ten times a
    // dark value of 0 then asks only that the bright note is not silent.
    return size > 0.0 ? change / size : 0.0;
}

// Counts by dynamic_cast, so a control of a class derived from Control counts too. A control has
// to pass both JUCE's isShowing, which looks at its parents as well, and the panel's own
// IsOnScreen.
template <typename Control>
int CountShowing (JYContainer& panel)
{
    int count = 0;
    for (auto* control : panel.GetRegistry())
        if (auto* typed = dynamic_cast<Control*> (control); typed != nullptr && typed->isShowing() && typed->IsOnScreen())
            ++count;
    return count;
}
} // namespace

// Drives the cutoff knob with synthetic mouse events, which need no X server pointer, and checks
// three things in turn: the picture, the sound at both ends of the range, and the life of the
// value bubble. The bubble is looked up while the button is still down, so the order of Down,
// FindTip and Up matters.
TEST (StandaloneApplication, TheExampleModulesControlsShowAndADragChangesTheSound)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& panel = *gui.GetModulePanel();

    EXPECT_EQ (CountShowing<JYKnob> (panel), 7);
    EXPECT_EQ (CountShowing<JYSlider> (panel), 4);
    EXPECT_EQ (CountShowing<JYSwitch> (panel), 1);

    // The knobs draw their pictures: the cutoff knob's middle shows its orange pointer when turned up.
    auto* cutoff = dynamic_cast<JYKnob*> (panel.FindComponentByName ("Cutoff").get());
    ASSERT_NE (cutoff, nullptr);
    const auto picture = cutoff->createComponentSnapshot (cutoff->getLocalBounds(), true);
    EXPECT_GT (picture.getPixelAt (30, 45).getBrightness(), 0.1f) << "the knob's body is drawn";

    // Turned fully down by the player, the note is dark; turned up, bright. The value bubble follows the drag.
    ours->prepareToPlay (48000.0, 256);
    oxnel::test::SyntheticMouse mouse (*cutoff);
    // The drag runs 200 pixels down, far outside the knob, so that the value comes to rest on the
    // end of its range and can be compared with exactly 0.0.
    mouse.DragThrough ({ 30.0f, 30.0f }, { { 30.0f, 230.0f } });
    EXPECT_EQ (cutoff->getValue(), 0.0);
    const auto dark = Brightness (*ours, 48);

    auto& tips = *gui.GetToolTipManager();
    // This press is not released until the value has been read twice. The two drags go from y 30
    // to -70 and on to -170, together 200 pixels up, which undoes the 200 pixels down from before
    // and reaches 1.0.
    mouse.Down ({ 30.0f, 30.0f });
    mouse.Drag ({ 30.0f, -70.0f });
    auto* tip = tips.FindTip (cutoff);
    ASSERT_NE (tip, nullptr) << "the value bubble shows while the knob is held";
    EXPECT_TRUE (tip->IsAdjusting());
    EXPECT_TRUE (tip->isShowing());
    // The bubble's update timer is called by hand, so its text is fresh at once and the check does
    // not depend on when the timer would next fire.
    tip->timerCallback (JYToolTip::updateTimerId);
    const auto halfway = tip->GetText();
    mouse.Drag ({ 30.0f, -170.0f });
    tip->timerCallback (JYToolTip::updateTimerId);
    EXPECT_NE (tip->GetText(), halfway);
    EXPECT_TRUE (tip->GetText().endsWith (" Hz")) << tip->GetText();
    mouse.Up ({ 30.0f, -170.0f });
    EXPECT_EQ (cutoff->getValue(), 1.0);

    const auto bright = Brightness (*ours, 48);
    EXPECT_GT (bright, 10.0 * dark) << "dark " << dark << ", bright " << bright;

    // Released (the bubble hears the release from the knob), it lingers, fades and closes.
    tip->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, cutoff, cutoff, juce::Time(), {}, juce::Time(), 1, false));
    // Fading runs on timers, so the message loop has to turn while waiting. The deadline of 3
    // seconds lets the test fail instead of hanging if the bubble never closes.
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (tip->IsShown() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (tip->IsShown());
}

namespace
{
/** Types into the window until the condition holds. */
bool TypeUntil (juce::Component& window, const juce::String& keys, const juce::String& action,
                const std::function<bool()>& condition)
{
    // The condition is not asked before the first attempt, so the keys are sent at least once.
    // Each of the three attempts waits up to 3 seconds for the effect; if the keys could not be
    // sent, the wait is skipped and the next attempt begins.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (TypeKeys (window, keys, action) && PumpUntil (condition, 3000))
            return true;
    return false;
}

/** The text field of the control's value bubble while it is open, else null. */
juce::TextEditor* OpenValueField (JYToolTipManager& tips, const JYComponent& control)
{
    // The tip, its label and its editor can each be missing, so each is checked before use.
    // Callers ask again every time instead of keeping the pointer, because a JUCE label deletes
    // its editor when editing ends.
    auto* tip = tips.FindTip (&control);
    auto* label = tip != nullptr ? tip->GetEditorLabel() : nullptr;
    return label != nullptr && tip->IsEditing() ? label->getCurrentTextEditor() : nullptr;
}
} // namespace

// Uses real pointer and key events through xdotool, since focus changes and the popup menu's own
// loop are part of what is tested. The steps build on each other: the value typed after the menu
// pick is the one that the double click and Escape must leave alone.
TEST (StandaloneApplication, EditValueFromTheKnobsMenuOrADoubleClickOpensItsFieldUntilReturnOrEscape)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& tips = *gui.GetToolTipManager();
    auto* cutoff = dynamic_cast<JYKnob*> (gui.GetModulePanel()->FindComponentByName ("Cutoff").get());
    ASSERT_NE (cutoff, nullptr);
    // The double click further down opens the field only under this preference, so the test stops
    // here if it is off.
    ASSERT_TRUE (JYPrefs::GetInstance()->values.DoubleClickToEdit);
    const auto centre = cutoff->getLocalBounds().getCentre();

    const auto fieldIsOpen = [&] { return OpenValueField (tips, *cutoff) != nullptr; };
    const auto fieldHolds = [&] (const juce::String& text)
    {
        auto* field = OpenValueField (tips, *cutoff);
        return field != nullptr && field->getText() == text;
    };
    const auto typeIntoField = [&] (const juce::String& text)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // What a dropped key left is replaced by the next attempt.
            if (auto* field = OpenValueField (tips, *cutoff))
                field->selectAll();
            // Success means that the field holds exactly the text, not merely that the keys were
            // sent: if one digit of "2000" is lost, the field reads "200" and the whole text is
            // typed again over the selection.
            if (TypeKeys (run.Window(), text, "type") && PumpUntil ([&] { return fieldHolds (text); }, 3000))
                return true;
        }
        return false;
    };

    // Still open, with the keyboard focus, once the mouse-ups and focus changes that follow have come through.
    const auto fieldStaysOpen = [&]
    {
        if (! PumpUntil (fieldIsOpen))
            return false;
        // Seeing the field open once is not enough, because a late mouse-up or focus change could
        // still close it. The loop runs events for 800 ms and only then asks for the field afresh,
        // with focus and showing.
        const auto end = juce::Time::getMillisecondCounter() + 800;
        while (juce::Time::getMillisecondCounter() < end)
        {
            WakeWindowEvents();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        auto* field = OpenValueField (tips, *cutoff);
        return field != nullptr && field->hasKeyboardFocus (false) && field->isShowing();
    };

    // "Edit Value" picked with the pointer in the knob's context menu (opened with the right button).
    ASSERT_TRUE (MovePointer (*cutoff, centre));
    {
        // The object must exist before the right click, since its timer has to find the item while
        // the menu is up. WasPicked turns true as soon as the xdotool process has started, before
        // its click; the closing brace matters because the destructor waits for that process to
        // finish, so the field is looked at after the click.
        MenuItemPick pick ("Edit Value");
        ASSERT_TRUE (SendUntil ({ "click", "3" }, [&] { return pick.WasPicked(); }));
    }
    ASSERT_TRUE (fieldStaysOpen());
    // The field starts out with the text that the bubble shows, unit included, so a player who
    // presses Return at once hands back what was displayed.
    EXPECT_EQ (OpenValueField (tips, *cutoff)->getText(), tips.FindTip (cutoff)->GetText());

    // Return hands the typed value to the module in the units the bubble shows; the knob follows, as one undo step.
    ASSERT_TRUE (typeIntoField ("2000"));
    ASSERT_TRUE (TypeUntil (run.Window(), "Return", "key", [&] { return ! fieldIsOpen(); }));
    // The knob's 0 to 1 is logarithmic in frequency, with 30 Hz at 0 and 16000 Hz at 1. For 2000
    // Hz this is ln(66.67) / ln(533.33), or 4.200 / 6.279, about 0.669.
    const auto typed = std::log (2000.0 / 30.0) / std::log (16000.0 / 30.0);
    EXPECT_TRUE (PumpUntil ([&] { return std::abs (cutoff->getValue() - typed) < 1e-3; })) << cutoff->getValue();
    EXPECT_EQ (gui.GetUndoManager().getUndoDescription(), "Edit Cutoff");

    // A double click opens the field and keeps the value; Escape closes it and leaves the value as it was.
    ASSERT_TRUE (MovePointer (*cutoff, centre));
    // Both clicks go out in one xdotool call, 80 ms apart, so that they count as one double click.
    // If one is dropped, SendUntil sends the pair again.
    ASSERT_TRUE (SendUntil ({ "click", "--repeat", "2", "--delay", "80", "1" }, fieldIsOpen));
    ASSERT_TRUE (fieldStaysOpen());
    EXPECT_NEAR (cutoff->getValue(), typed, 1e-3) << "a double click that edits does not reset the value";
    ASSERT_TRUE (typeIntoField ("123"));
    ASSERT_TRUE (TypeUntil (run.Window(), "Escape", "key", [&] { return ! fieldIsOpen(); }));
    // Had Escape applied the text, 123 Hz would have put the knob at about 0.225, far outside the
    // tolerance around 0.669.
    EXPECT_NEAR (cutoff->getValue(), typed, 1e-3);
    EXPECT_EQ (gui.GetUndoManager().getUndoDescription(), "Edit Cutoff");
}

namespace
{
/** The points of the bubble's lower half (its value line under the name) that show bright text: white on the
    bubble's dark ground. The bubble's outline is left out. */
juce::Array<juce::Point<int>> ValueTextPixels (const juce::Image& bubble)
{
    // Points are relative to the image's top left corner, and three pixels are left off at the
    // sides and the bottom. A bubble of 60 by 30 is searched in rows 15 to 26 and columns 3 to 56.
    juce::Array<juce::Point<int>> points;
    for (int y = bubble.getHeight() / 2; y < bubble.getHeight() - 3; ++y)
        for (int x = 3; x < bubble.getWidth() - 3; ++x)
            if (bubble.getPixelAt (x, y).getBrightness() > 0.8f)
                points.add ({ x, y });
    return points;
}
} // namespace

// Runs a table of typed texts against two knobs in a single application. On the first row it also
// compares screen pictures of the bubble before and during editing, to show that the field hides
// the old value text.
TEST (StandaloneApplication, AValueFieldCoversTheBubblesTextRefusesTextThatIsNotANumberAndReadsAUnit)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& tips = *gui.GetToolTipManager();
    auto& panel = *gui.GetModulePanel();
    ASSERT_TRUE (JYPrefs::GetInstance()->values.DoubleClickToEdit);

    // The way from hertz to the knob's 0 to 1 on its logarithmic scale: 30 gives 0, 16000 gives 1,
    // and their geometric mean, about 693, gives 0.5.
    const auto cutoffAt = [] (double hz) { return std::log (hz / 30.0) / std::log (16000.0 / 30.0); };
    struct Case
    {
        const char* control;
        const char* typed;
        double value;  // the control's value after Return; -1 when it stays
    };
    // The rows run in this order on the same application, so each begins with the value the row
    // before it left. A number followed by a unit is read, so "40 %" becomes 0.4, while text that
    // starts with letters or with the unit is refused.
    const Case cases[] = {
        { "Cutoff", "abc", -1.0 },
        { "Cutoff", "2000 Hz", cutoffAt (2000.0) },
        { "Volume", "abc", -1.0 },
        { "Volume", "40 %", 0.4 },
        { "Volume", "% 40", -1.0 },
    };

    // The picture checks are costly and do not depend on the typed text, so they run for the first
    // row only.
    bool bubbleLooked = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + " <- " + c.typed);
        auto* knob = dynamic_cast<JYKnob*> (panel.FindComponentByName (c.control).get());
        ASSERT_NE (knob, nullptr);
        const auto centre = knob->getLocalBounds().getCentre();
        const auto fieldIsOpen = [&] { return OpenValueField (tips, *knob) != nullptr; };

        // The pointer rests on the knob: its bubble shows the name over the value.
        ASSERT_TRUE (MovePointer (*knob, centre));
        // The condition stores the tip it finds, so once the wait succeeds the pointer is set and
        // the lines below may use it.
        JYToolTip* tip = nullptr;
        ASSERT_TRUE (PumpUntil ([&] { tip = tips.FindTip (knob); return tip != nullptr && tip->isShowing()
                                                                      && tip->GetText().isNotEmpty(); }));
        const auto valueBefore = knob->getValue();
        const auto textBefore = tip->GetText();

        // The picture must be taken before the double click, because afterwards the field lies
        // over the text that is to be located.
        juce::Image hover;
        const auto hoverArea = tip->getScreenBounds();
        if (! bubbleLooked)
        {
            PumpMessages();
            hover = ScreenPixels (hoverArea);
            ASSERT_TRUE (hover.isValid());
        }

        // A double click opens the field; the player types and presses Return.
        ASSERT_TRUE (SendUntil ({ "click", "--repeat", "2", "--delay", "80", "1" }, fieldIsOpen));
        // Key presses go to whatever has the keyboard focus, so an open field is not enough;
        // typing waits until the field has it.
        ASSERT_TRUE (PumpUntil ([&] { auto* field = OpenValueField (tips, *knob);
                                      return field != nullptr && field->hasKeyboardFocus (false); }));

        if (! bubbleLooked)
        {
            // The field lies over the value the bubble showed: none of its text shows beside the field.
            bubbleLooked = true;
            PumpMessages();
            const auto area = tips.FindTip (knob)->getScreenBounds();
            // The points found in the hover picture can be compared with the field only if the
            // bubble has neither moved nor changed size, so a difference ends the test here.
            ASSERT_EQ (area, hoverArea) << "the field opens in the bubble that showed the value";
            auto* field = OpenValueField (tips, *knob);
            // Moved from screen coordinates to the bubble's own, which the picture's points use.
            // With the bubble at (400, 300) and the field at (410, 318), the field's corner
            // becomes (10, 18).
            const auto fieldArea = field->getScreenBounds() - area.getPosition();
            const auto shownText = ValueTextPixels (hover);
            // Without this check a picture with no bright text at all would pass the count below,
            // with nothing uncovered.
            ASSERT_FALSE (shownText.isEmpty());
            int uncovered = 0;
            for (const auto point : shownText)
                if (! fieldArea.contains (point))
                    ++uncovered;
            EXPECT_EQ (uncovered, 0) << "of the value's " << shownText.size() << " text points, beside the field "
                                     << fieldArea.toString();

            // A second picture, now with the field open. Bright points inside the field are its
            // own text and are ignored; those outside it would be the bubble still drawing its
            // value underneath.
            const auto editing = ScreenPixels (area);
            int showingThrough = 0;
            for (const auto point : ValueTextPixels (editing))
                if (! fieldArea.contains (point))
                    ++showingThrough;
            EXPECT_EQ (showingThrough, 0) << "the bubble's own text shows beside the field";
        }

        const auto typeIntoField = [&]
        {
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                if (auto* field = OpenValueField (tips, *knob))
                    field->selectAll();
                if (TypeKeys (run.Window(), c.typed, "type")
                    && PumpUntil ([&] { auto* field = OpenValueField (tips, *knob);
                                        return field != nullptr && field->getText() == c.typed; }, 3000))
                    return true;
            }
            return false;
        };
        ASSERT_TRUE (typeIntoField());
        ASSERT_TRUE (TypeUntil (run.Window(), "Return", "key", [&] { return ! fieldIsOpen(); }));
        // Lets messages that were posted when the field closed arrive first, so that a change of
        // value that comes late is seen by the check for refused text.
        PumpMessages();

        if (c.value < 0.0)
        {
            // Compared exactly, without a tolerance: refused text must leave the value untouched,
            // not set it again to something near.
            EXPECT_EQ (knob->getValue(), valueBefore);
            EXPECT_TRUE (PumpUntil ([&] { auto* shown = tips.FindTip (knob);
                                          return shown != nullptr && shown->isShowing() && shown->GetText() == textBefore; }))
                << "the bubble shows the value that stayed";
        }
        else
        {
            // Accepted text may reach the knob later than the field closes, so the value is waited
            // for, and compared with a tolerance because it has been through a conversion.
            EXPECT_TRUE (PumpUntil ([&] { return std::abs (knob->getValue() - c.value) < 1e-3; })) << knob->getValue();
        }
    }
}

// Turns the knob with real wheel events and checks both the bubble's text and its pixels on the
// screen, since correct text in the component does not prove that the window was painted again.
TEST (StandaloneApplication, TheValueBubbleShowsEveryValueTheWheelGivesTheKnob)
{
    // Stored before the application is built, so that the setting is in place when it starts.
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.bMouseWheelingOverControlsAdjustsValue = true; });
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& tips = *gui.GetToolTipManager();
    auto* resonance = dynamic_cast<JYKnob*> (gui.GetModulePanel()->FindComponentByName ("Resonance").get());
    ASSERT_NE (resonance, nullptr);

    // The pointer rests on the knob: its bubble shows the value.
    ASSERT_TRUE (MovePointer (*resonance, resonance->getLocalBounds().getCentre()));
    JYToolTip* tip = nullptr;
    ASSERT_TRUE (PumpUntil ([&] { tip = tips.FindTip (resonance); return tip != nullptr && tip->isShowing()
                                                                          && tip->GetText() == "25 %"; }));
    // The same screen area is used for all pictures. The check in the loop that the bubble's
    // bounds still equal it keeps a moved bubble from being taken for a repainted one.
    const auto area = tip->getScreenBounds();
    const auto before = ScreenPixels (area);
    ASSERT_TRUE (before.isValid());

    // Each wheel step moves the knob, and the bubble on the screen shows the new value.
    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE (step);
        const auto value = resonance->getValue();
        // Taken before the wheel step; a picture taken after it might already show the new value,
        // and the comparison below would then find no change.
        const auto shown = ScreenPixels (area);
        // Button 4 is how X reports one wheel step upwards.
        ASSERT_TRUE (Xdotool ({ "click", "4" }));
        ASSERT_TRUE (PumpUntil ([&] { return resonance->getValue() > value; }));
        // The expected text is worked out from the value the knob has now, so the test does not
        // fix the size of a wheel step. A value of 0.256 gives 25.6, rounded to "26 %".
        const auto text = juce::String (juce::roundToInt (resonance->getValue() * 100.0)) + " %";
        EXPECT_TRUE (PumpUntil ([&] { return tip->GetText() == text; })) << tip->GetText() << ", " << text;
        EXPECT_TRUE (tip->isShowing());
        EXPECT_EQ (tip->getScreenBounds(), area);
        // Takes new pictures until a single pixel differs from the one before the step; on a
        // window that is never repainted, the wait runs out and the check fails.
        EXPECT_TRUE (PumpUntil ([&]
        {
            const auto now = ScreenPixels (area);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    if (now.getPixelAt (x, y) != shown.getPixelAt (x, y))
                        return true;
            return false;
        })) << "the bubble on the screen still shows the earlier value";
    }
}

// Follows one learn from start to finish: the menu starts it, the first controller message ends it
// and already turns the knob, and the menu then names the controller. The knob's effect is
// measured as sound at both ends.
TEST (StandaloneApplication, MidiLearnFromTheKnobsMenuLetsAControllerTurnIt)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& core = *ours->GetCore();
    auto& panel = *core.GetGuiManager()->GetModulePanel();
    auto* cutoff = dynamic_cast<JYKnob*> (panel.FindComponentByName ("Cutoff").get());
    ASSERT_NE (cutoff, nullptr);

    // The player picks "MIDI Learn" in the knob's context menu.
    juce::String shown;
    // The presenter stands in for showing the menu: it receives the finished menu and returns the
    // id of the item to pick, so no popup opens and no pointer is needed. The description is kept
    // in order to check which items were offered.
    panel.SetMenuPresenter ([&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        shown = oxnel::test::DescribeMenu (menu);
        return oxnel::test::MenuItemId (menu, "MIDI Learn");
    });
    const auto centre = cutoff->localPointToGlobal (cutoff->getLocalBounds().getCentre());
    cutoff->ShowPopupMenu (centre.x, centre.y, false);
    // Removed straight after use, because the lambda refers to local variables and would otherwise
    // answer the next menu too.
    panel.SetMenuPresenter (nullptr);
    ASSERT_TRUE (shown.contains ("MIDI Learn#")) << shown;
    auto& mapping = *core.GetMappingManager();
    EXPECT_TRUE (mapping.IsLearning());

    // A controller arrives with the processor's MIDI: it is learned and turns the knob.
    ours->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    // Each call is one audio block carrying controller 74 on channel 1. The messages are pumped
    // afterwards because the learning and the knob's movement are checked on the message thread,
    // after processBlock has returned.
    const auto send = [&] (int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, value), 0);
        buffer.clear();
        ours->processBlock (buffer, midi);
        PumpMessages();
    };

    // The message that is learned also counts as input, so its value 0 moves the knob to 0.0. The
    // later 127, the highest controller value, takes it to 1.0.
    send (0);
    EXPECT_FALSE (mapping.IsLearning()) << "a learn from the menu ends with its first input";
    EXPECT_EQ (cutoff->getValue(), 0.0);
    const auto dark = Brightness (*ours, 48);

    send (127);
    EXPECT_EQ (cutoff->getValue(), 1.0);
    const auto bright = Brightness (*ours, 48);
    EXPECT_GT (bright, 10.0 * dark) << "dark " << dark << ", bright " << bright;

    // The menu names the mapping now.
    panel.SetMenuPresenter ([&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        shown = oxnel::test::DescribeMenu (menu);
        // An id of 0 is what JUCE returns for a menu closed without a choice, so this second look
        // at the menu changes nothing.
        return 0;
    });
    cutoff->ShowPopupMenu (centre.x, centre.y, false);
    panel.SetMenuPresenter (nullptr);
    EXPECT_TRUE (shown.contains ("MIDI Learn#5((MIDI CC 74))")) << shown;
}

namespace
{
struct PlayedMidi final : JYMidiMessageListener
{
    // Records the note number of note-ons and note-offs alike, so a key pressed and released
    // appears twice.
    void OnMidiMessage (const juce::MidiMessage& message) override { notes.add (message.getNoteNumber()); }
    juce::Array<int> notes;
};
} // namespace

// Checks both directions of the keyboard: a click on a key must sound and reach the listener,
// while a note from the host must sound and light its key without reaching the listener. If it
// did, host notes would be played a second time.
TEST (StandaloneApplication, TheExampleModulesKeyboardPlaysAndShowsTheHostsNotes)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& panel = *ours->GetCore()->GetGuiManager()->GetModulePanel();

    EXPECT_EQ (CountShowing<JYKeyboard> (panel), 1);
    auto* keys = dynamic_cast<JYKeyboard*> (panel.FindComponentByName ("Keyboard").get());
    ASSERT_NE (keys, nullptr);
    EXPECT_EQ (keys->getBounds(), juce::Rectangle<int> (180, 386, 720, 30));
    auto& drawn = keys->GetKeyboard();
    EXPECT_EQ (drawn.getRangeStart(), 36);
    EXPECT_EQ (drawn.getRangeEnd(), 96);
    EXPECT_EQ (drawn.getNoteLabel (60), "C4");

    // What the player sees: light keys with dark separators, and a lit key while it sounds.
    const auto keyD = drawn.getRectangleForKey (62);
    const auto picture = keys->createComponentSnapshot (keys->getLocalBounds(), true);
    // Row 26 of the 30 is near the foot of the key, away from the black keys, so the pixel belongs
    // to the white D.
    EXPECT_GT (picture.getPixelAt ((int) keyD.getCentreX(), 26).getBrightness(), 0.8f);

    PlayedMidi played;
    keys->SetMidiListener (&played);
    ours->prepareToPlay (48000.0, 256);
    // Measured before any key is down, as the baseline that the held key and the host's note must
    // both exceed.
    const auto silence = Energy (*ours);

    // A click on a key sounds while it is held, and stops with the release.
    oxnel::test::SyntheticMouse mouse (drawn);
    const auto c4 = drawn.getRectangleForKey (60);
    mouse.Down ({ c4.getCentreX(), c4.getBottom() - 4.0f });
    const auto held = Energy (*ours);
    EXPECT_GT (held, silence + 1.0) << "silence " << silence << ", held " << held;
    EXPECT_TRUE (drawn.isNoteSounding (60));
    mouse.Up ({ c4.getCentreX(), c4.getBottom() - 4.0f });
    // The result is thrown away: this longer run only lets the release die out, so that the next
    // measurement does not catch the note's tail.
    Energy (*ours, {}, 200);
    EXPECT_LT (Energy (*ours), held / 100.0) << "released";

    // A note from the host plays and lights its key, and is not played back as a key of the panel.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);
    EXPECT_GT (Energy (*ours, midi), silence + 1.0);
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    // The host's note arrives with the audio block but is shown by the keyboard later, from the
    // message loop, so the loop is run until the key is on or 3 seconds have passed.
    while (! keys->IsNoteOn (1, 64) && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_TRUE (keys->IsNoteOn (1, 64));
    EXPECT_TRUE (drawn.isNoteSounding (64));
    const auto lit = keys->createComponentSnapshot (keys->getLocalBounds(), true);
    const auto e4 = drawn.getRectangleForKey (64);
    // The same point is compared with the earlier picture, so the test needs only a change and
    // does not depend on the colour of a lit key.
    EXPECT_NE (lit.getPixelAt ((int) e4.getCentreX(), 26), picture.getPixelAt ((int) e4.getCentreX(), 26));
    // The click gave 60 for the press and 60 for the release; the host's 64 must not be in the
    // list.
    EXPECT_EQ (played.notes, juce::Array<int> ({ 60, 60 })) << "only the clicked key went the played way";
    // The listener is declared after the application and so is destroyed before it; unless it is
    // taken off here, the keyboard would be left with a dangling pointer.
    keys->SetMidiListener (nullptr);
}

//==================================================================================================================

namespace
{
/** The platters that the panel shows, in registry order. */
std::vector<JYMultiJack*> ShowingPlatters (JYContainer& panel)
{
    // The order is kept because the caller takes the first entry to be the LFO's platter.
    std::vector<JYMultiJack*> platters;
    for (auto* control : panel.GetRegistry())
        if (auto* platter = dynamic_cast<JYMultiJack*> (control); platter != nullptr && platter->isShowing()
                                                                  && platter->IsOnScreen())
            platters.push_back (platter);
    return platters;
}
} // namespace

// Runs the same checks under both configurations, because the platters must show and open whether
// or not there is a cable layer. The configuration and the stored locations are set before the
// application is built, and the inner block closes the application before the configuration is put
// back.
TEST (StandaloneApplication, TheExampleModulesPlattersShowAndAClickOpensAndClosesOne)
{
    for (const bool cablesTestBuild : { false, true })
    {
        SCOPED_TRACE (cablesTestBuild ? "the cables test build" : "the product build");
        // A program that is already a cables test build stays one in both passes, so the
        // expectation for the cable layer below uses the same "or".
        UseCablesTestConfiguration (cablesTestBuild || IsCablesTestBuild());
        StoreWindowPosition (-1, -1);
        const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                      juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
        {
            RunningApp run;
            PumpMessages();

            auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
            ASSERT_NE (ours, nullptr);
            auto& panel = *ours->GetCore()->GetGuiManager()->GetModulePanel();
            EXPECT_EQ (panel.GetCableLayer() != nullptr, cablesTestBuild || IsCablesTestBuild());

            const auto platters = ShowingPlatters (panel);
            ASSERT_EQ (platters.size(), 4u);
            EXPECT_EQ (platters[0]->GetName(), "LfoOut");
            EXPECT_EQ (platters[0]->GetNumJacks(), 1);

            // Its socket is drawn from the module's skin.
            const auto picture = platters[0]->createComponentSnapshot (platters[0]->getLocalBounds(), true);
            EXPECT_GT (picture.getPixelAt (2, 12).getAlpha(), 0) << "the socket's nut is drawn";

            // A click opens it; once its animation has run (its clock moved on, so that the real mouse, which is
            // elsewhere, does not close it meanwhile) it is larger and shows its jack. Another click closes it.
            auto& platter = *platters[0];
            const auto home = platter.getBounds();
            const auto finishAnimation = [&platter]
            {
                // A start time of 0 lies so far back that the animation counts as finished, and
                // the layout that follows goes straight to the final size.
                platter.SetAnimationStartForTesting (0);
                platter.LayoutJacks();
            };
            oxnel::test::SyntheticMouse mouse (platter);
            mouse.Down ({ 12.0f, 12.0f });
            mouse.Up ({ 12.0f, 12.0f });
            EXPECT_TRUE (platter.IsOpen());
            finishAnimation();
            EXPECT_GT (platter.getWidth(), home.getWidth()) << "open, the platter is larger";
            EXPECT_TRUE (platter.GetJack (0)->isShowing());

            mouse.Down ({ 12.0f, 12.0f });
            mouse.Up ({ 12.0f, 12.0f });
            EXPECT_FALSE (platter.IsOpen());
            finishAnimation();
            // The closed platter must return to exactly the bounds it had, so that opening and
            // closing it repeatedly does not make it creep.
            EXPECT_EQ (platter.getBounds(), home);
            EXPECT_FALSE (platter.GetJack (0)->isVisible());
        }
        UseCablesTestConfiguration (false);
    }
}

TEST (StandaloneApplication, TheOutputSectionsPatchPointsAndTheirNamesLieInsideItAtEveryZoom)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& panel = *gui.GetModulePanel();

    // The OUTPUT section's well in the panel picture, less its border and its rounded corners.
    const auto section = juce::Rectangle<float> (768.0f, 80.0f, 292.0f, 300.0f).reduced (10.0f);
    const juce::StringArray names { "LFO Out", "Cutoff In", "Env Out", "Voice In" };

    for (const double zoom : { 1.0, 1.3 })
    {
        SCOPED_TRACE (zoom);
        gui.SetZoom (zoom, false);
        // The new scale may not be in force when SetZoom returns, and areas measured too early
        // would mix two zooms.
        ASSERT_TRUE (PumpUntil ([&] { return std::abs (GuiManager::GetComponentScale (gui) - zoom) < 0.01; }));

        // As the window shows them.
        auto& window = run.Window();
        // Converting to window coordinates takes the zoom into account, so the well, the platters
        // and the captions are compared at the size in which they appear.
        const auto inWindow = [&window] (juce::Component& c, juce::Rectangle<float> area)
        { return window.getLocalArea (&c, area); };
        const auto well = inWindow (panel, section);

        const auto platters = ShowingPlatters (panel);
        ASSERT_EQ (platters.size(), 4u);
        for (auto* platter : platters)
            EXPECT_TRUE (well.contains (inWindow (*platter, platter->getLocalBounds().toFloat())))
                << platter->GetName() << " " << inWindow (*platter, platter->getLocalBounds().toFloat()).toString()
                << " outside " << well.toString();

        int captions = 0;
        for (auto* control : panel.GetRegistry())
            if (auto* label = dynamic_cast<juce::Label*> (control); label != nullptr && names.contains (label->getText()))
            {
                ++captions;
                const auto area = inWindow (*label, label->getLocalBounds().toFloat());
                EXPECT_TRUE (well.contains (area)) << label->getText() << " " << area.toString() << " outside "
                                                   << well.toString();
            }
        // The loop skips labels whose text is not in the list, so without this count a missing or
        // renamed caption would go unnoticed.
        EXPECT_EQ (captions, 4);
    }
}

namespace
{
/** The first output channel over a note played through the processor, after its voices have gone quiet. */
std::vector<float> RenderNote (juce::AudioProcessor& processor, int note)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    // These 200 blocks are 51200 samples, a little over a second at 48 kHz, and are thrown away.
    // They let earlier notes die out, so that two renders of the same note can be compared sample
    // by sample.
    for (int block = 0; block < 200; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    std::vector<float> samples;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
    // Only the next 16 blocks are kept, 4096 samples or about 85 ms at 48 kHz, starting with the
    // note-on.
    for (int block = 0; block < 16; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        samples.insert (samples.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
    }
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    processor.processBlock (buffer, midi);
    return samples;
}

double Difference (const std::vector<float>& a, const std::vector<float>& b)
{
    // Sums absolute differences, so deviations in opposite directions cannot cancel. The result is
    // 0.0 only if all compared samples are equal; a longer input is compared up to the end of the
    // shorter one.
    double sum = 0.0;
    for (size_t i = 0; i < juce::jmin (a.size(), b.size()); ++i)
        sum += std::abs ((double) a[i] - b[i]);
    return sum;
}
} // namespace

// Performs one cable drag in both configurations. With cables it follows the cable through
// drawing, sound, undo, redo, a preset and the toolbar's colour; without them the same drag must
// change nothing. The recording made before the drag is the reference for all the sound checks.
TEST (StandaloneApplication, ACableDraggedFromTheLfoToTheCutoffChangesTheSound)
{
    for (const bool cablesTestBuild : { true, false })
    {
        SCOPED_TRACE (cablesTestBuild ? "the cables test build" : "the product build");
        UseCablesTestConfiguration (cablesTestBuild || IsCablesTestBuild());
        StoreWindowPosition (-1, -1);
        const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                      juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
        {
            RunningApp run;
            PumpMessages();

            auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
            ASSERT_NE (ours, nullptr);
            auto& gui = *ours->GetCore()->GetGuiManager();
            auto& panel = *gui.GetModulePanel();
            auto* layer = CableMgr::Of (ours->GetCore());
            auto* lfo = dynamic_cast<JYMultiJack*> (panel.FindComponentByName ("LfoOut").get());
            auto* cutoff = dynamic_cast<JYMultiJack*> (panel.FindComponentByName ("CutoffIn").get());
            ASSERT_NE (lfo, nullptr);
            ASSERT_NE (cutoff, nullptr);

            ours->prepareToPlay (48000.0, 256);
            const auto before = RenderNote (*ours, 60);
            // The later checks read any difference as the cable's doing, so the test goes on only
            // if two renders without a cable are identical to the last sample.
            ASSERT_EQ (Difference (before, RenderNote (*ours, 60)), 0.0) << "the same note sounds the same";

            // Pressed on the LFO's platter, dragged onto the cutoff's and released there.
            const auto centre = juce::Point<float> (12.0f, 12.0f);
            // Mouse events during a drag go to the component that was pressed, so the target's
            // centre has to be given in the LFO platter's coordinates.
            const auto onCutoff = lfo->getLocalPoint (cutoff, centre);
            oxnel::test::SyntheticMouse mouse (*lfo);
            mouse.Down (centre);
            // A short first move of 8 pixels turns the press into a drag while still near the
            // start; the next goes halfway. For a target at (12, 112) the halfway point is (12,
            // 62).
            mouse.Drag (centre + juce::Point<float> (8.0f, 0.0f));
            mouse.Drag ((centre + onCutoff) / 2.0f);
            mouse.Drag (onCutoff);
            mouse.Up (onCutoff);

            auto& toolbar = gui.GetToolbar();
            if (! cablesTestBuild && ! IsCablesTestBuild())
            {
                for (int id : { 17, 18, 19 })
                    EXPECT_EQ (toolbar.FindItem (id), nullptr) << "no cable item " << id;
                EXPECT_EQ (layer, nullptr);
                EXPECT_EQ (panel.GetCableLayer(), nullptr);
                EXPECT_EQ (lfo->GetJack (0)->GetCableId(), 0) << "no cable in the product";
                EXPECT_EQ (Difference (before, RenderNote (*ours, 60)), 0.0);
                // Leaves the pass here and so passes over the reset at the end of the loop body.
                // That changes nothing, since this branch is reached only when the configuration
                // was set to false. The application is still destroyed on the way out.
                continue;
            }

            ASSERT_NE (layer, nullptr);
            ASSERT_EQ (layer->GetCables().size(), 1);
            auto* cable = layer->GetCables()[0];
            // The drag began at the LFO, yet the cutoff is the cable's first end, so the ends must
            // not be read as the order in which they were dragged.
            EXPECT_EQ (cable->GetFirstEnd()->GetMultiJack(), cutoff);
            EXPECT_EQ (cable->GetSecondEnd()->GetMultiJack(), lfo);

            // Drawn: the cable drawer shows it between the two platters.
            auto& drawer = layer->GetCableDrawer();
            // The point halfway along the curve's length lies on the cable itself even when the
            // cable hangs, unlike the midpoint of the straight line between the platters.
            const auto middle = cable->GetCurve().getPointAlongPath (cable->GetCurveLength() / 2.0f).roundToInt();
            const auto picture = drawer.createComponentSnapshot (drawer.getLocalBounds(), true);
            EXPECT_GT (picture.getPixelAt (middle.x, middle.y).getAlpha(), 0);

            const auto patched = RenderNote (*ours, 60);
            EXPECT_GT (Difference (before, patched), 0.0) << "the LFO moves the cutoff";

            // Undone, the cable goes and the sound is as before.
            EXPECT_EQ (gui.GetUndoManager().getUndoDescription(), "Connect Cable");
            ASSERT_TRUE (gui.GetUndoManager().undo());
            EXPECT_EQ (layer->GetCables().size(), 0);
            // Exactly 0.0 again: undo has to take the connection out of the sound as well as the
            // cable out of the picture.
            EXPECT_EQ (Difference (before, RenderNote (*ours, 60)), 0.0);

            // A preset written with the cable brings it back.
            ASSERT_TRUE (gui.GetUndoManager().redo());
            ASSERT_EQ (layer->GetCables().size(), 1);
            auto& presets = *gui.GetPresetManager();
            juce::MemoryOutputStream file;
            presets.WritePresetFile (file, presets.GetCurrentPreset());
            // Clears the layer so that the cable found after loading can only have come from the
            // preset.
            layer->RemoveAllCables();
            // With false the stream reads the output stream's memory without copying it, so file
            // must stay alive and unchanged while it is read.
            juce::MemoryInputStream read (file.getData(), file.getDataSize(), false);
            ASSERT_TRUE (presets.LoadPresetFromStream (read, false));
            ASSERT_EQ (layer->GetCables().size(), 1);
            EXPECT_EQ (layer->GetCables()[0]->GetFirstEnd()->GetMultiJack(), cutoff);
            EXPECT_GT (Difference (before, RenderNote (*ours, 60)), 0.0);

            // The toolbar's colour item: a colour picked there is the colour of the next cable.
            auto* colourItem = dynamic_cast<CustomToolbarColorPicker*> (toolbar.FindItem (18));
            ASSERT_NE (colourItem, nullptr);
            // In JUCE triggerClick posts the click instead of making it at once, so the messages
            // are pumped before the picker is looked for.
            colourItem->triggerClick();
            PumpMessages();
            auto& picker = colourItem->GetCircle().GetPicker();
            ASSERT_EQ (picker.getParentComponent(), &gui);
            // The point is (157, 12): 5 pixels of margin, eight columns of 18, then 8 into the
            // ninth; and 4 of margin, then 8 into the first row.
            oxnel::test::SyntheticMouse (picker).Down ({ 5.0f + 18.0f * 8.0f + 8.0f, 4.0f + 8.0f });
            PumpMessages();
            EXPECT_EQ (colourItem->GetCircle().colour, juce::Colour (0xFF6ECFF5));

            auto* envelopes = dynamic_cast<JYMultiJack*> (panel.FindComponentByName ("EnvelopesOut").get());
            auto* voiceCutoffs = dynamic_cast<JYMultiJack*> (panel.FindComponentByName ("VoiceCutoffsIn").get());
            ASSERT_NE (envelopes, nullptr);
            ASSERT_NE (voiceCutoffs, nullptr);
            const auto onVoiceCutoffs = envelopes->getLocalPoint (voiceCutoffs, centre);
            oxnel::test::SyntheticMouse envelopeMouse (*envelopes);
            envelopeMouse.Down (centre);
            envelopeMouse.Drag (centre + juce::Point<float> (8.0f, 0.0f));
            envelopeMouse.Drag (onVoiceCutoffs);
            envelopeMouse.Up (onVoiceCutoffs);
            // The first is the cable that the preset brought back, so the one just dragged is at
            // index 1, where the next line looks for its colour.
            ASSERT_EQ (layer->GetCables().size(), 2);
            EXPECT_EQ (layer->GetCables()[1]->GetColour(), juce::Colour (0xFF6ECFF5));
        }
        UseCablesTestConfiguration (false);
    }
}

//==================================================================================================================

TEST (StandaloneApplication, MpeViewAssignsTheCutoffToPressureWhichOpensThePlayingNote)
{
    StoreWindowPosition (-1, -1);
    // Both settings are stored before the application is built: one turns on MPE mode, the other
    // the boxes drawn on assigned knobs.
    StorePreferences ([] (JYPrefs& prefs)
    {
        prefs.values.bMPEMode = true;
        prefs.values.bShowMPEHighlitedControls = true;
    });
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& core = *ours->GetCore();
    auto& gui = *core.GetGuiManager();
    auto& panel = *gui.GetModulePanel();

    // The view opens on the MPE page, with the MIDI page beside it.
    gui.ShowTabWindow (true, 1, true);
    PumpMessages();
    auto* tabs = gui.GetTabbedPanel();
    ASSERT_NE (tabs, nullptr);
    auto* mpeTab = tabs->GetMPEPage();
    ASSERT_NE (mpeTab, nullptr);
    ASSERT_NE (tabs->GetControllerMapTab(), nullptr);
    EXPECT_TRUE (mpeTab->isShowing());
    // The table starts empty, so the single row found after the menu pick is the new assignment.
    EXPECT_EQ (mpeTab->GetTable().getNumRows(), 0);

    auto* cutoff = dynamic_cast<JYKnob*> (panel.FindComponentByName ("Cutoff").get());
    ASSERT_NE (cutoff, nullptr);

    // The player assigns the cutoff to pressure from its menu.
    juce::String shown;
    panel.SetMenuPresenter ([&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        shown = oxnel::test::DescribeMenu (menu);
        return oxnel::test::MenuItemId (menu, "Z (Pressure)");
    });
    const auto centre = cutoff->localPointToGlobal (cutoff->getLocalBounds().getCentre());
    cutoff->ShowPopupMenu (centre.x, centre.y, false);
    panel.SetMenuPresenter (nullptr);
    // The item picked lies in a submenu, so this checks that the submenu is offered as well as the
    // result of the pick.
    ASSERT_TRUE (shown.contains ("MPE Assign>")) << shown;
    EXPECT_EQ (mpeTab->GetTable().getNumRows(), 1);

    // Highlighted, the knob shows its "Z" box: yellow in the middle.
    PumpMessages();
    const auto picture = cutoff->createComponentSnapshot (cutoff->getLocalBounds(), true);
    // The sample is taken 8 pixels above the middle. Yellow is tested as much red and green with
    // little blue, which leaves room for a slightly different shade.
    const auto middle = picture.getPixelAt (picture.getWidth() / 2, picture.getHeight() / 2 - 8);
    EXPECT_GT (middle.getRed(), 200) << middle.toDisplayString (true);
    EXPECT_GT (middle.getGreen(), 180) << middle.toDisplayString (true);
    EXPECT_LT (middle.getBlue(), 80) << middle.toDisplayString (true);

    // Turned down, the note is dark; pressure on its channel opens it.
    cutoff->setValue (0.0, juce::sendNotificationSync);
    ours->prepareToPlay (48000.0, 256);
    // Channel 2 is a channel for single notes in an MPE lower zone, whose channel 1 is the master.
    // Both renders use the same note and channel, so the pressure of 127 is the only thing that
    // differs.
    const auto dark = Brightness (*ours, 48, 2);
    const auto pressed = Brightness (*ours, 48, 2, 127);
    EXPECT_GT (pressed, 4.0 * dark) << "dark " << dark << ", pressed " << pressed;

    gui.ShowTabWindow (false, 0, true);
}

// Types first a text that must be refused and then a number that must be taken, so that the
// refusal cannot pass merely because the box ignores all input.
TEST (StandaloneApplication, ThePitchBendRangeBoxRefusesTextThatIsNotANumber)
{
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.bMPEMode = true; });
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& core = *ours->GetCore();
    auto& gui = *core.GetGuiManager();
    auto* mpe = core.GetMPEManager();
    ASSERT_NE (mpe, nullptr);

    gui.ShowTabWindow (true, 1, true);
    PumpMessages();
    auto* tabs = gui.GetTabbedPanel();
    ASSERT_NE (tabs, nullptr);
    auto* mpeTab = tabs->GetMPEPage();
    ASSERT_NE (mpeTab, nullptr);
    ASSERT_TRUE (PumpUntil ([&] { return mpeTab->isShowing(); }));
    auto& slider = mpeTab->GetBendRangeSlider();
    ASSERT_TRUE (slider.isEnabled());

    juce::Label* box = nullptr;
    // A JUCE slider keeps its text box as a child label and has no accessor for it, so it is found
    // by type.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);

    // The player clicks into the box, types and presses Return.
    const auto typeIntoBox = [&] (const juce::String& text)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // Clicks only if no editor is open, because an earlier attempt may have left one. If
            // the click brings no editor within 3 seconds, the attempt is given up and the next
            // one begins.
            if (box->getCurrentTextEditor() == nullptr
                && ! (ClickAt (*box, box->getLocalBounds().getCentre())
                      && PumpUntil ([&] { return box->getCurrentTextEditor() != nullptr; }, 3000)))
                continue;
            // The selection makes the typed text replace the old range, or whatever a failed
            // attempt left, instead of being added to it.
            box->getCurrentTextEditor()->selectAll();
            if (TypeKeys (run.Window(), text, "type")
                && PumpUntil ([&] { auto* editor = box->getCurrentTextEditor();
                                    return editor != nullptr && editor->getText() == text; }, 3000)
                && TypeUntil (run.Window(), "Return", "key", [&] { return box->getCurrentTextEditor() == nullptr; }))
                return true;
        }
        return false;
    };

    const int before = mpe->GetPitchBendRange();
    ASSERT_EQ ((int) slider.getValue(), before);
    // The last check waits for 24; if the range were 24 already, it would pass without the box
    // having done anything.
    ASSERT_NE (before, 24);

    ASSERT_TRUE (typeIntoBox ("abc"));
    // Gives a late change the chance to arrive before the manager, the slider and the box are each
    // checked for the old range.
    PumpMessages();
    EXPECT_EQ (mpe->GetPitchBendRange(), before);
    EXPECT_EQ ((int) slider.getValue(), before);
    EXPECT_EQ (box->getText(), juce::String (before)) << "the box shows the range that stayed";

    ASSERT_TRUE (typeIntoBox ("24"));
    EXPECT_TRUE (PumpUntil ([&] { return mpe->GetPitchBendRange() == 24; })) << mpe->GetPitchBendRange();

    gui.ShowTabWindow (false, 0, true);
}
