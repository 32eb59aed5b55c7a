// The computer-keyboard tab in a running instance: computer keys and controls become the MIDI the module reads,
// the step and octave rules, sustain, the window and what it listens to, and what it paints.

#include <gtest/gtest.h>

#include <set>

#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogManager.h"
#include "dialogs/SafeMsgDialog.h"
#include "keyboards/JYKeyboard.h"
#include "keyboards/MTK.h"
#include "keyboards/MyKeyboardComponent.h"
#include "support/EditorFixture.h"

using namespace oxnel::test;

namespace
{
/** Keys held down as a test says; letters count without case, as the windowing system's keys do. */
struct FakeKeys final : ComputerKeyStates
{
    // Code 0 counts as up whatever the set holds. The code asked for is folded just like the codes
    // stored, so a test that presses 'A' and a tab that asks for 'a' mean the same key.
    bool IsKeyDown (int keyCode) const override { return keyCode != 0 && down.count (Normal (keyCode)) != 0; }
    juce::ModifierKeys GetModifiers() const override { return modifiers; }

    // Codes below 256 are treated as characters and lower-cased, so 65 ('A') becomes 97 ('a');
    // larger codes pass unchanged. Press and Release both store through this function, so a key
    // pressed in one case can be released in the other.
    static int Normal (int keyCode) { return keyCode < 256 ? (int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) keyCode) : keyCode; }

    std::set<int> down;
    juce::ModifierKeys modifiers;
};

/** An instance running the probe module with its keyboard tab shown, the keys coming from a FakeKeys. */
struct ShownTab : StartedProcessor
{
    // The last two steps clear away what showing the tab sends. Pumping first lets the posted
    // notifications arrive, then one block carries their MIDI off, so the first Block() in a test
    // returns what that test caused.
    ShownTab()
    {
        Gui().setBounds (0, 0, 1000, 600);   // as an editor shows it
        Gui().SetQwertyKeyStates (&keys);
        Gui().ShowQwertyKeyboard (true);
        PumpMessages();   // the sliders' reset notifications
        Block();
    }

    // Tests call this after hiding the tab too, so it relies on the pointer staying valid while
    // the tab is not shown.
    MTK& Tab() { return *Gui().GetQwertyKeyboard(); }

    // The callback carries no key code, just the news that some key changed, so the set and the
    // modifiers must be up to date before it runs. Several presses may precede one Block(); their
    // messages then all appear at sample 0.
    void Press (int keyCode, juce::ModifierKeys modifiers = {})
    {
        keys.modifiers = modifiers;
        keys.down.insert (FakeKeys::Normal (keyCode));
        Tab().keyStateChanged (true, &Gui());
    }

    // The modifiers go up together with the key, so Release (tab) after Press (tab, shift) stands
    // for letting go of both.
    void Release (int keyCode)
    {
        keys.down.erase (FakeKeys::Normal (keyCode));
        keys.modifiers = {};
        Tab().keyStateChanged (false, &Gui());
    }

    /** The MIDI the module read in the next block, as hex bytes, each "@" its sample. */
    std::vector<std::string> Block (int numSamples = 8)
    {
        const auto& record = probe.GetRecord();
        // The call count before the run marks where the new records start. The module is called
        // once a sample, so the distance from here is the sample number: call first + 3 is written
        // as "@3".
        const auto first = record.numCalls;
        Run (numSamples);
        std::vector<std::string> texts;
        // This loop and the inner one also stop at the probe's limits, so a count larger than the
        // stored entries cannot lead to a read outside the arrays. Messages beyond those limits
        // would be absent from the result.
        for (auto i = first; i < record.numCalls && i < probe::maxCalls; ++i)
        {
            const auto& call = record.calls[i];
            for (int m = 0; m < std::min (call.midiCount, probe::maxMidiPerCall); ++m)
            {
                char text[32];
                std::snprintf (text, sizeof (text), "%02x %02x %02x @%d", call.midiBytes[m][0], call.midiBytes[m][1],
                               call.midiBytes[m][2], (int) (i - first));
                texts.push_back (text);
            }
        }
        return texts;
    }

    FakeKeys keys;
};

using Texts = std::vector<std::string>;
} // namespace

TEST (ComputerKeyboardTab, KeysAndControlsReachTheModuleAsMidiOnChannelOne)
{
    ShownTab t;
    ASSERT_TRUE (t.Gui().IsQwertyKeyboardShowing());

    t.Press ('a');
    // Note 60 is 12 * 5 + 0, or 3c in hex, and velocity 90 is 5a. The status byte 90 is a note-on
    // for channel one; the release below uses 80 with velocity 0.
    EXPECT_EQ (t.Block(), (Texts { "90 3c 5a @0" })) << "note 60 (octave 5, step 0) with velocity 90";
    t.Release ('a');
    EXPECT_EQ (t.Block(), (Texts { "80 3c 00 @0" }));

    // The digits: controller 1, and nothing for the same value again.
    const int values[] = { 0, 13, 27, 41, 55, 69, 83, 97, 111, 127 };
    // Counting down makes every value differ from the one before it, so each press must send
    // exactly one message. It also ends on 0, which the repeated '0' after the loop depends on.
    for (int digit = 9; digit >= 0; --digit)
    {
        char expected[32];
        std::snprintf (expected, sizeof (expected), "b0 01 %02x @0", values[digit]);
        t.Press ('0' + digit);
        // Press and release both fall before the block, so the single expected message also shows
        // that letting go of a digit sends nothing.
        t.Release ('0' + digit);
        EXPECT_EQ (t.Block(), (Texts { expected })) << digit;
    }
    t.Press ('0');
    t.Release ('0');
    EXPECT_EQ (t.Block(), Texts {}) << "the same value again";

    // Octave and step keys send nothing; they move what "a" plays.
    t.Press ('x');
    t.Release ('x');
    t.Press ('v');
    t.Release ('v');
    EXPECT_EQ (t.Block(), Texts {});
    t.Press ('a');
    // The lowest mapped note is now 12 * 6 + 1 = 73, which Q takes, and A plays the next one, 74
    // or 4a in hex. At step 0 A itself had the lowest note, so a step can change which key that
    // is.
    EXPECT_EQ (t.Block(), (Texts { "90 4a 5a @0" })) << "octave 6, step 1: Q plays C#6, A plays D6 (74)";
    t.Release ('a');
    // Takes the note-off out of the way, so that the last check of this test sees an empty block.
    t.Block();

    // Hidden, the tab plays nothing.
    t.Gui().ShowQwertyKeyboard (false);
    EXPECT_FALSE (t.Gui().IsQwertyKeyboardShowing());
    // The digit 0 above left the modulation at 0, so a value of 0.5 that got through would show
    // both in the getter and as a controller message.
    t.Tab().SetModWheel (0.5f);
    EXPECT_EQ (t.Tab().GetModulation(), 0.0f) << "without a listener the modulation stays";
    EXPECT_EQ (t.Block(), Texts {});
}

TEST (ComputerKeyboardTab, BendKeysGlideOneMessageATick)
{
    ShownTab t;
    struct Glide
    {
        int key;
        const char* end;
    };
    // The bend is a 14-bit number sent low byte first: 7f 7f is the top, 16383, and 00 00 the
    // bottom. The centre, 8192, is 64 * 128 and so reads 00 40.
    for (const auto& glide : { Glide { '+', "e0 7f 7f @0" }, Glide { '-', "e0 00 00 @0" } })
    {
        t.Press (glide.key);
        EXPECT_TRUE (t.Tab().isTimerRunning());
        int ticks = 0;
        Texts last;
        // The test calls the timer callback itself, so it counts ticks instead of waiting for real
        // time. The limit of 100 ends the loop if the tab never stops its timer.
        while (t.Tab().isTimerRunning() && ticks < 100)
        {
            t.Tab().timerCallback();
            ++ticks;
            last = t.Block();
            // One block after each tick shows that a tick sends exactly one message, neither none
            // nor a burst.
            ASSERT_EQ (last.size(), 1u) << "tick " << ticks;
        }
        // The tick that reaches the end also stops the timer, or the loop would have counted one
        // more. Both keys need the same 19 ticks because the '-' glide starts from the centre,
        // where the release of '+' ended.
        EXPECT_EQ (ticks, 19) << glide.key;
        EXPECT_EQ (last[0], glide.end);

        t.Release (glide.key);
        ticks = 0;
        // Letting go starts the timer again for the way back, which takes as many ticks as the way
        // out.
        while (t.Tab().isTimerRunning() && ticks < 100)
        {
            t.Tab().timerCallback();
            ++ticks;
            last = t.Block();
        }
        EXPECT_EQ (ticks, 19) << glide.key;
        EXPECT_EQ (last, (Texts { "e0 00 40 @0" }));
    }
}

TEST (ComputerKeyboardTab, TabSustainsWhileHeldAndShiftTabLocks)
{
    ShownTab t;
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const int tab = juce::KeyPress::tabKey;

    // Held Tab holds the note-off back until Tab goes up.
    t.Press (tab);
    t.Press ('a');
    t.Release ('a');
    // Press and release of 'a' both happened before this block, yet just the note-on arrives: the
    // note-off is waiting for Tab.
    EXPECT_EQ (t.Block(), (Texts { "90 3c 5a @0" }));
    t.Release (tab);
    EXPECT_EQ (t.Block(), (Texts { "80 3c 00 @0" }));

    // Shift+Tab locks; Tab then does nothing; Shift+Tab again releases the held notes, newest first.
    t.Press (tab, shift);
    // The lock is set by the press and must survive this release, unlike plain Tab, where going up
    // ends the sustain.
    t.Release (tab);
    EXPECT_TRUE (t.Tab().IsSustainLocked());
    t.Press (tab);
    t.Release (tab);
    EXPECT_TRUE (t.Tab().GetKeyboard().getSustain()) << "Tab does nothing while sustain is locked";
    t.Press ('a');
    t.Press ('s');
    t.Release ('a');
    t.Release ('s');
    // Notes 60 and 62 (3c and 3e) are both up on the computer keyboard here but still sounding in
    // the module, so the unlock below has two notes to release and their order can be seen.
    EXPECT_EQ (t.Block(), (Texts { "90 3c 5a @0", "90 3e 5a @0" }));
    t.Press (tab, shift);
    t.Release (tab);
    EXPECT_FALSE (t.Tab().IsSustainLocked());
    EXPECT_EQ (t.Block(), (Texts { "80 3e 00 @0", "80 3c 00 @0" }));
}

TEST (ComputerKeyboardTab, NoKeyActsWhileAModalDialogIsOpen)
{
    ShownTab t;
    t.Gui().GetMessageDialog().ShowMessage ("test", 0, "Note", "A modal message.");
    PumpMessages();
    // An assertion rather than an expectation: if the dialog did not suspend the tab, the checks
    // that follow would say nothing about dialogs.
    ASSERT_TRUE (t.Tab().IsSuspended());

    // One key of each kind: a note, a digit for the controller, a bend, an octave shift and the
    // sustain. Each has its own path in the tab, and all of them must stay closed.
    for (int key : { (int) 'a', (int) '5', (int) '+', (int) 'x', (int) juce::KeyPress::tabKey })
    {
        t.Press (key);
        t.Release (key);
    }
    EXPECT_EQ (t.Block(), Texts {});
    // Returning false leaves the key press for other components, so a suspended tab does not
    // swallow typing.
    EXPECT_FALSE (t.Tab().keyPressed (juce::KeyPress ('a'), &t.Gui()));
    // An octave shift sends no MIDI, so the empty block above cannot show whether 'x' was ignored;
    // the octave has to be read.
    EXPECT_EQ (t.Tab().GetOctave(), 5);

    t.Gui().GetDialogManager()->CloseAll();
    PumpMessages();
    EXPECT_FALSE (t.Tab().IsSuspended());
    t.Press ('a');
    EXPECT_EQ (t.Block(), (Texts { "90 3c 5a @0" }));
    EXPECT_TRUE (t.Tab().keyPressed (juce::KeyPress ('a'), &t.Gui())) << "a mapped key is taken";
    EXPECT_TRUE (t.Tab().keyPressed (juce::KeyPress ('5'), &t.Gui())) << "so is a control key: no zoom";
    // 'k' is a mapped letter, but with Ctrl it is not taken, which leaves such shortcuts to the
    // rest of the window.
    EXPECT_FALSE (t.Tab().keyPressed (juce::KeyPress ('k', juce::ModifierKeys::ctrlModifier, 'k'), &t.Gui()));
}

TEST (ComputerKeyboardTab, StepsAndOctavesStayInsideTheNotes)
{
    ShownTab t;
    auto& tab = t.Tab();
    // Octave and step together give the lowest mapped note: octave 7, step 11 is 12 * 7 + 11 = 95.
    const auto lowestNote = [&] { return 12 * tab.GetOctave() + tab.GetStep(); };

    struct Case
    {
        int octave, step;
        const char* action;
        int expectedOctave, expectedStep;
    };
    // A step past either end of an octave carries over: 95 (7/11) plus one is 96, which is 8/0,
    // and 12 (1/0) minus one is 11, which is 0/11. A refused move must leave both numbers as they
    // were, not just the one at its limit.
    const Case cases[] = {
        { 8, 10, "step up", 8, 11 },
        { 8, 11, "step up", 8, 11 },     // would need octave 9: refused
        { 7, 11, "step up", 8, 0 },
        { 0, 0, "step down", 0, 0 },     // below note 0: refused
        { 1, 0, "step down", 0, 11 },
        { 0, 3, "octave down", 0, 3 },
        { 8, 3, "octave up", 8, 3 },
        { 4, 3, "octave up", 5, 3 },
    };
    for (const auto& c : cases)
    {
        tab.Reset();
        // Shifting by the difference reaches the wanted octave whatever octave Reset() leaves.
        tab.ShiftOctave (c.octave - tab.GetOctave());
        tab.MapComputerKeys (c.step);
        // Proves the starting point before the action, so that a refused move is not confused with
        // a setup that never got there.
        ASSERT_EQ (lowestNote(), 12 * c.octave + c.step);

        // Wrapped in a juce::String because == on two C strings would compare their addresses
        // instead of their text.
        const juce::String action (c.action);
        if (action == "step up" || action == "step down")
            tab.ShiftStep (action == "step up" ? 1 : -1);
        else
            tab.ShiftOctave (action == "octave up" ? 1 : -1);

        EXPECT_EQ (tab.GetOctave(), c.expectedOctave) << c.octave << "/" << c.step << " " << c.action;
        EXPECT_EQ (tab.GetStep(), c.expectedStep) << c.octave << "/" << c.step << " " << c.action;
        // The drawn keyboard keeps an octave of its own for the key letters, and it has to follow
        // the tab's, also when a move is refused.
        EXPECT_EQ (tab.GetKeyboard().getKeyLetterOctave(), c.expectedOctave);
    }

    // Step 0 puts the home row on the white keys and the row above on the black ones.
    tab.Reset();
    // The two lists run in parallel: the place of an offset in the second is the place of its key
    // in the first. Looking up offsets 0 to 16 in turn therefore spells the keys from the lowest
    // note to the highest.
    const auto& presses = tab.GetKeyboard().getKeyPresses();
    const auto& offsets = tab.GetKeyboard().getKeyPressNotes();
    juce::String letters;
    for (int offset = 0; offset <= 16; ++offset)
        letters << juce::String::charToString ((juce::juce_wchar) presses[offsets.indexOf (offset)].getKeyCode());
    EXPECT_EQ (letters.toUpperCase(), "AWSEDFTGYHUJKOLP;");
    // Together with the 17 letters above, this shows that no further key is mapped.
    EXPECT_EQ (presses.size(), 17);
}

TEST (ComputerKeyboardTab, EveryNoteItStartedEndsWhenItStopsListening)
{
    struct Case
    {
        const char* name;
        std::function<void (ShownTab&)> stop;
    };
    // Both ways out must lead to the same clean-up. The command is invoked synchronously (the
    // false), and the button's handler is called directly, without a mouse.
    const Case cases[] = {
        { "the command hides it", [] (ShownTab& t)
          { t.Gui().GetCommandManager().invokeDirectly (GuiManager::qwertyKeyboardCommand, false); } },
        { "its close button", [] (ShownTab& t)
          {
              auto* frame = dynamic_cast<SafeDialog*> (t.Tab().GetWindow());
              // Inside the lambda a failed assertion leaves the lambda and not the test, so the
              // checks after the stop still run and fail as well.
              ASSERT_NE (frame, nullptr);
              frame->buttonClicked (&frame->GetCloseButton());
          } },
    };

    for (const auto& c : cases)
    {
        ShownTab t;
        const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
        // The lock gives the two notes different reasons to sound: 60 is held by the sustain
        // alone, 64 by a key that is still down. Stopping has to end both kinds.
        t.Press (juce::KeyPress::tabKey, shift);   // sustain locked
        t.Release (juce::KeyPress::tabKey);
        t.Press ('a');
        t.Release ('a');
        t.Press ('d');   // still held
        EXPECT_EQ (t.Block(), (Texts { "90 3c 5a @0", "90 40 5a @0" })) << c.name;

        c.stop (t);
        PumpMessages();
        EXPECT_FALSE (t.Gui().IsQwertyKeyboardShowing()) << c.name;
        // The order of the releases is left open, so the two notes are searched for; the size of 2
        // rules out duplicates.
        const auto released = t.Block();
        EXPECT_EQ (released.size(), 2u) << c.name;
        EXPECT_NE (std::find (released.begin(), released.end(), "80 3c 00 @0"), released.end()) << c.name;
        EXPECT_NE (std::find (released.begin(), released.end(), "80 40 00 @0"), released.end()) << c.name;
        EXPECT_FALSE (t.Tab().GetKeyboard().isNoteSounding (60)) << c.name;
        // The lock must not outlast the window, or notes played after reopening it would hang.
        EXPECT_FALSE (t.Tab().GetKeyboard().getSustain()) << c.name;

        // The note-off for 'd' has already been sent, so the real release of the key must not send
        // a second one.
        t.Release ('d');
        EXPECT_EQ (t.Block(), Texts {}) << c.name;
    }
}

TEST (ComputerKeyboardTab, TheWindowFollowsThePresetListAndKeepsItsPlace)
{
    ShownTab t;
    auto* frame = dynamic_cast<SafeDialog*> (t.Tab().GetWindow());
    ASSERT_NE (frame, nullptr);
    EXPECT_TRUE (frame->IsOpen());
    EXPECT_FALSE (frame->IsModal());
    EXPECT_TRUE (frame->IsResizable());
    EXPECT_EQ (frame->getParentComponent(), &t.Gui());
    frame->setTopLeftPosition (30, 40);
    // Taken after the move, so a window that merely returned to its default place would fail the
    // comparisons below.
    const auto place = frame->getBounds();

    t.Presets().sendActionMessage ("preset-drop-showing");
    // Action messages are posted and not delivered at once, so nothing has changed until the
    // message loop runs.
    PumpMessages();
    EXPECT_FALSE (frame->IsOpen());
    // The tab's own state and the frame's are separate: the tab still counts as showing while its
    // frame is closed. That is how the frame knows to come back when the list goes away.
    EXPECT_TRUE (t.Tab().IsShowing()) << "closed for the list only";
    t.Press ('a');
    EXPECT_EQ (t.Block(), Texts {});

    t.Presets().sendActionMessage ("preset-drop-hiding");
    PumpMessages();
    EXPECT_TRUE (frame->IsOpen());
    EXPECT_EQ (frame->getBounds(), place);

    // Hidden and shown again, it comes back where it was.
    t.Gui().ShowQwertyKeyboard (false);
    EXPECT_FALSE (frame->IsOpen());
    t.Gui().ShowQwertyKeyboard (true);
    EXPECT_TRUE (frame->IsOpen());
    // Compares the position alone, while the return after the preset list above must keep the size
    // too.
    EXPECT_EQ (frame->getBounds().getPosition(), place.getPosition());

    // Only horizontally, between 400 and 1530 wide.
    EXPECT_EQ (t.Tab().GetMinimumSize().getWidth(), 400);
    EXPECT_EQ (t.Tab().GetMaximumSize().getWidth(), 1530);
    EXPECT_FALSE (t.Tab().CanResizeVertically());
}

TEST (ComputerKeyboardTab, LaysOutScrollsAndPaintsItsParts)
{
    ShownTab t;
    auto& tab = t.Tab();
    auto& view = tab.GetKeyboardView();
    EXPECT_EQ (tab.getHeight(), 115);
    EXPECT_EQ (tab.GetKeyboardControl().getWidth(), 1344);
    EXPECT_EQ (tab.GetKeyboard().getRangeStart(), 0);
    EXPECT_EQ (tab.GetKeyboard().getRangeEnd(), 127);

    // The wheel moves the view a key width a step.
    tab.setSize (700, 115);
    const int start = view.getViewPositionX();
    // The second number is the vertical wheel movement. Negative moves the view to the right, so
    // its x grows.
    const juce::MouseWheelDetails down { 0.0f, -1.0f, false, false, false }, up { 0.0f, 1.0f, false, false, false };
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, &tab, &tab, juce::Time(), {}, juce::Time(), 1, false);
    tab.mouseWheelMove (event, down);
    EXPECT_EQ (view.getViewPositionX(), start + 18);
    tab.mouseWheelMove (event, up);
    tab.mouseWheelMove (event, up);
    // One step down and two up end one key width left of the start: +18 - 18 - 18 = -18.
    EXPECT_EQ (view.getViewPositionX(), start - 18);
    EXPECT_EQ ((int) tab.GetScrollBar().getCurrentRangeStart(), view.getViewPositionX());

    // A resize keeps the relative scroll position.
    const double before = (double) view.getViewPositionX() / (1344 - view.getWidth());
    tab.setSize (1000, 115);
    // The view gets what is left beside the fixed parts, here 789 of 1000 pixels.
    EXPECT_EQ (view.getWidth(), 1000 - 163 - 10 - 38);
    // View positions are whole pixels, and one pixel in 555 is about 0.002, so the tolerance
    // leaves room for rounding.
    EXPECT_NEAR ((double) view.getViewPositionX() / (1344 - view.getWidth()), before, 0.01);

    // Collapsed, the keyboard frame moves next to the strip.
    tab.SetExpanded (false);
    EXPECT_EQ (view.getParentComponent()->getX(), 18);
    tab.SetExpanded (true);
    EXPECT_EQ (view.getParentComponent()->getX(), 163);

    // The ruler: grey with the mapped keys marked violet, and the octave names written in black.
    auto* holder = view.getViewedComponent();
    // The snapshot is taken from the viewed content and not from the view, so keys scrolled out of
    // sight can be examined as well. Its 18 rows are the ruler.
    const auto ruler = holder->createComponentSnapshot ({ 0, 0, holder->getWidth(), 18 }, true);
    const auto& drawn = tab.GetKeyboard();
    // At octave 5 and step 0 the mapped notes run from 60 to 76, so 61 lies inside them and 30
    // well outside.
    const int mappedX = (int) (drawn.getKeyPos (61).getStart() + drawn.getKeyPos (61).getLength() / 2);
    const int plainX = (int) (drawn.getKeyPos (30).getStart() + drawn.getKeyPos (30).getLength() / 2);
    EXPECT_EQ (ruler.getPixelAt (mappedX, 3), juce::Colour (0xFF896AA8));
    EXPECT_EQ (ruler.getPixelAt (plainX, 3), juce::Colour (0xFFA7A4A4));
    // Text is tested by counting dark pixels in a square of 18 by 18 from the left edge of a key.
    // The low threshold avoids depending on the exact shape of the font, while the D key must have
    // none at all.
    int inkInC4 = 0, inkInD4 = 0;
    const auto c4 = drawn.getKeyPos (60), d4 = drawn.getKeyPos (62);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
        {
            inkInC4 += ruler.getPixelAt ((int) c4.getStart() + x, y).getBrightness() < 0.2f ? 1 : 0;
            inkInD4 += ruler.getPixelAt ((int) d4.getStart() + x, y).getBrightness() < 0.2f ? 1 : 0;
        }
    EXPECT_GT (inkInC4, 5) << "\"C4\" over C";
    EXPECT_EQ (inkInD4, 0);
}

TEST (ComputerKeyboardTab, SlidersPaintTheirBars)
{
    struct Case
    {
        int style;
        double p;
        juce::Rectangle<int> bar;
    };
    // In a slider of 114 by 16 the bar keeps 2 pixels clear on every side, which leaves 110 by 12.
    // Unipolar bars grow from the left, and even 0 shows one pixel. Bipolar bars start at x = 57,
    // the middle; at 0 the bar covers the left 55 pixels and the middle one, so 56.
    const Case cases[] = {
        { YellowSlider::unipolar, 0.0, { 2, 2, 1, 12 } },
        { YellowSlider::unipolar, 0.5, { 2, 2, 55, 12 } },
        { YellowSlider::unipolar, 1.0, { 2, 2, 110, 12 } },
        { YellowSlider::bipolar, 0.5, { 57, 2, 1, 12 } },
        { YellowSlider::bipolar, 1.0, { 57, 2, 55, 12 } },
        { YellowSlider::bipolar, 0.0, { 2, 2, 56, 12 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (YellowSlider::BarFor (c.style, 114, 16, c.p), c.bar) << c.style << " " << c.p;

    YellowSlider slider ("velocitySlider", YellowSlider::unipolar);
    slider.setRange (1.0, 127.0, 1.0);
    // In the range 1 to 127 the value 64 lies at (64 - 1) / 126 = 0.5, so the bar covers x = 2 to
    // 56. The pixel at 10 is inside it, the one at 100 is background, and the corner belongs to
    // the border.
    slider.setValue (64.0);
    slider.setSize (114, 16);
    const auto picture = slider.createComponentSnapshot (slider.getLocalBounds(), true);
    EXPECT_EQ (picture.getPixelAt (10, 8), juce::Colour (0xFF896AA8));
    EXPECT_EQ (picture.getPixelAt (100, 8), juce::Colour (0xFF000000));
    EXPECT_EQ (picture.getPixelAt (0, 0), juce::Colour (0xFF282828));
}
