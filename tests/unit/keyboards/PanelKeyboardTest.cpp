// The panel keyboard control driven by the probe module through raw host positions: every slot, the module's note
// requests and their confirmations, and the keys a player plays.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/JYMidiMessageListener.h"
#include "keyboards/JYKeyboard.h"
#include "support/KeyboardProbe.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
// Keeps each MIDI message as its raw bytes in hexadecimal text, so a test compares status, note
// and velocity exactly: a release of note 60 on channel 1 with velocity 0 reads "80 3c 00".
struct MidiRecorder final : JYMidiMessageListener
{
    void OnMidiMessage (const juce::MidiMessage& message) override
    {
        messages.push_back (juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toStdString());
    }
    std::vector<std::string> messages;
};

/** A keyboard made by the probe (owner 0, "Keys"), 300 by 60 pixels. */
struct PanelKeyboard
{
    // Creates the control through the module's own call and then looks it up by the id it
    // returned. The lookup can give null, in which case no bounds are set and the test has to stop
    // by itself.
    PanelKeyboard()
    {
        id = keys.Create (0, "Keys");
        keyboard = probe.FindAs<JYKeyboard> (id);
        if (keyboard != nullptr)
            keyboard->setBounds (0, 0, 300, 60);
    }

    // Dereferences the control without a check, so a test asserts that keyboard is not null before
    // calling it.
    MyKeyboardComponent& Drawn() { return keyboard->GetKeyboard(); }

    /** Waits until the module has received this many keyboard messages in all. */
    bool WaitForMessages (int count)
    {
        // Counts from the keyboard's creation, not from this call, and is also satisfied by more
        // messages than asked for. Tests therefore compare the whole message list afterwards.
        return PumpMessagesUntil ([&] { return keys.NumMessages() >= count; });
    }

    // Must stay above keys, which is built from it: members are initialised in the order of their
    // declaration.
    ProbeControls probe;
    KeyboardProbe keys { probe };
    int id = 0;
    JYKeyboard* keyboard = nullptr;
};
} // namespace

TEST (PanelKeyboard, IsCreatedByPosition123AsAKeyboardControl)
{
    PanelKeyboard k;
    ASSERT_NE (k.keyboard, nullptr);
    EXPECT_EQ (k.keyboard->GetTypeName(), "keyboard");
    EXPECT_EQ (k.keyboard->GetName(), "Keys");
    EXPECT_FALSE (k.keyboard->getWantsKeyboardFocus());
    EXPECT_TRUE (k.Drawn().getKeyPresses().isEmpty()) << "the drawn keyboard's own key map is cleared";
    EXPECT_EQ (k.Drawn().getBounds(), k.keyboard->getLocalBounds());

    // The third argument is the orientation: 2 here has to come back from the drawn keyboard as 2.
    const int vertical = k.keys.Create (1, "Vertical", 2);
    ASSERT_NE (k.probe.FindAs<JYKeyboard> (vertical), nullptr);
    EXPECT_EQ (k.probe.FindAs<JYKeyboard> (vertical)->GetKeyboard().getOrientation(), 2);
}

TEST (PanelKeyboard, EverySettingSlotActsByRawPosition)
{
    PanelKeyboard k;
    ASSERT_NE (k.keyboard, nullptr);
    auto& drawn = k.Drawn();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();

    // One step of a sequence: call goes through the raw position, check reads the outcome. The
    // steps share one keyboard, so a check may depend on what earlier steps left behind.
    struct Case
    {
        const char* name;
        std::function<void (PanelKeyboard&)> call;
        std::function<void (PanelKeyboard&)> check;
    };

    // Builds a step for the range slot. The inner lambdas copy the four numbers because they run
    // only after this helper has returned. The uses below show the rule: both ends are brought
    // into 0 to 127 and at least two notes remain, so 60, 60 gives 60 to 61, 127, 127 gives 126 to
    // 127, and the reversed 90, 10 gives 90 to 91.
    const auto range = [&] (int low, int high, int expectedLow, int expectedHigh) -> Case
    {
        return { "126 range", [=] (auto& p) { p.probe.CallIdIntInt (op::setKeyboardRange, p.id, low, high); },
                 [=] (auto& p)
                 {
                     EXPECT_EQ (p.keyboard->GetLowestNote(), expectedLow) << low << ", " << high;
                     EXPECT_EQ (p.keyboard->GetHighestNote(), expectedHigh) << low << ", " << high;
                     EXPECT_EQ (p.Drawn().getRangeStart(), expectedLow);
                     EXPECT_EQ (p.Drawn().getRangeEnd(), expectedHigh);
                 } };
    };

    // The order of the entries matters. The second 125 step expects the width 20 set by the first,
    // 137 clears the label that 135 left on note 62, and 139 removes the offset that 138 mapped.
    // Moving or dropping an entry can break a later one.
    const Case cases[] = {
        { "124 sets the ten colours in order",
          [] (auto& p) { p.keys.Colours (p.id, { 0xff000001, 0xff000002, 0xff000003, 0xff000004, 0xff000005, 0xff000006,
                                                 0xff000007, 0xff000008, 0xff000009, 0x8000000a }); },
          [&] (auto&)
          {
              using K = MyMidiKeyboardComponent;
              // The first six colours go to these ids in this order, so position i of the call
              // must match position i here.
              const int ids[] = { K::whiteNoteColourId, K::blackNoteColourId, K::keySeparatorLineColourId,
                                  K::mouseOverKeyOverlayColourId, K::keyDownOverlayColourId, K::textLabelColourId };
              // The colours sent differ only in their last digit, so a swapped pair would show: i
              // = 5 expects 0xff000006 for the text labels.
              for (int i = 0; i < 6; ++i)
                  EXPECT_EQ (drawn.findColour (ids[i]), juce::Colour (0xff000001 + (juce::uint32) i)) << i;
              // The seventh colour has a getter of its own instead of a colour id, which is why it
              // stands outside the loop.
              EXPECT_EQ (drawn.getBlackKeyTextColour(), juce::Colour (0xff000007));
              EXPECT_EQ (drawn.findColour (K::upDownButtonBackgroundColourId), juce::Colour (0xff000008));
              EXPECT_EQ (drawn.findColour (K::upDownButtonArrowColourId), juce::Colour (0xff000009));
              // The tenth colour has alpha 0x80 where the others have 0xff, so this also shows
              // that the alpha passes through unchanged.
              EXPECT_EQ (drawn.findColour (K::shadowColourId), juce::Colour (0x8000000a));
          } },
        { "125 sets width and black-key proportions",
          [] (auto& p) { p.keys.Shape (p.id, 20.0f, 0.5f, 0.6f); },
          [&] (auto&)
          {
              EXPECT_EQ (drawn.getKeyWidth(), 20.0f);
              EXPECT_EQ (drawn.getBlackNoteWidthProportion(), 0.5f);
              EXPECT_EQ (drawn.getBlackNoteLengthProportion(), 0.6f);
          } },
        { "125 ignores values that are no finite number",
          [=] (auto& p) { p.keys.Shape (p.id, notANumber, 0.55f, infinity); },
          [&] (auto&)
          {
              // Each of the three values is judged by itself: the NaN width and the infinite
              // length leave 20 and 0.6 from the step before, while the finite 0.55 between them
              // is still taken.
              EXPECT_EQ (drawn.getKeyWidth(), 20.0f);
              EXPECT_EQ (drawn.getBlackNoteWidthProportion(), 0.55f);
              EXPECT_EQ (drawn.getBlackNoteLengthProportion(), 0.6f);
          } },
        range (0, 127, 0, 127),
        range (60, 60, 60, 61),
        range (127, 127, 126, 127),
        range (-5, 300, 0, 127),
        range (90, 10, 90, 91),
        { "127 hides the arrows", [] (auto& p) { p.keys.Bool (op::setKeyboardScrollButtonsVisible, p.id, false); },
          [&] (auto&) { EXPECT_FALSE (drawn.areScrollButtonsVisible()); } },
        { "128 sets the arrow width", [] (auto& p) { p.probe.CallIdInt (op::setKeyboardScrollButtonWidth, p.id, 20); },
          [&] (auto&) { EXPECT_EQ (drawn.getScrollButtonWidth(), 20); } },
        { "129 clamps 1.5 to 1.0", [] (auto& p) { p.keys.Velocity (p.id, 1.5f, true); },
          [&] (auto&) { EXPECT_EQ (drawn.getVelocity(), 1.0f); EXPECT_TRUE (drawn.getUseMousePositionForVelocity()); } },
        { "129 clamps -0.2 to 0.0", [] (auto& p) { p.keys.Velocity (p.id, -0.2f, false); },
          [&] (auto&) { EXPECT_EQ (drawn.getVelocity(), 0.0f); EXPECT_FALSE (drawn.getUseMousePositionForVelocity()); } },
        { "129 takes a velocity that is no number as 0", [=] (auto& p) { p.keys.Velocity (p.id, notANumber, false); },
          [&] (auto&) { EXPECT_EQ (drawn.getVelocity(), 0.0f); } },
        { "130 gives channel 0 as 1", [] (auto& p) { p.probe.CallIdInt (op::setKeyboardChannel, p.id, 0); },
          [&] (auto&) { EXPECT_EQ (drawn.getMidiChannel(), 1); } },
        { "130 gives channel 20 as 16", [] (auto& p) { p.probe.CallIdInt (op::setKeyboardChannel, p.id, 20); },
          [&] (auto&) { EXPECT_EQ (drawn.getMidiChannel(), 16); } },
        { "135 and 136 set and remove labels",
          [] (auto& p)
          {
              // Covers three ways a label can end up: 60 is set and then removed, 62 is set and
              // stays, and 64 is given a null text, which must read back as empty.
              p.keys.Label (p.id, 60, "do");
              p.keys.Label (p.id, 62, "re");
              p.keys.Label (p.id, 64, nullptr);
              p.probe.CallIdInt (op::removeKeyboardNoteLabel, p.id, 60);
          },
          [&] (auto&)
          {
              EXPECT_EQ (drawn.getNoteLabel (60), "");
              EXPECT_EQ (drawn.getNoteLabel (62), "re");
              EXPECT_EQ (drawn.getNoteLabel (64), "");
          } },
        { "137 clears the labels", [] (auto& p) { p.probe.CallId (op::clearKeyboardNoteLabels, p.id); },
          [&] (auto&) { EXPECT_EQ (drawn.getNoteLabel (62), ""); } },
        { "138 maps a key code to an offset, replacing its other key",
          [] (auto& p)
          {
              // Offset 3 is mapped twice. The second call has to replace 'z' with 'q' rather than
              // add a second key for the same offset.
              p.probe.CallIdIntInt (op::setKeyboardComputerKey, p.id, 'z', 3);
              p.probe.CallIdIntInt (op::setKeyboardComputerKey, p.id, 'q', 3);
              p.probe.CallIdIntInt (op::setKeyboardComputerKey, p.id, 'w', 4);
          },
          [&] (auto&)
          {
              // Two entries for three calls: with 'z' still mapped, offset 3 would appear twice.
              EXPECT_EQ (drawn.getKeyPressNotes(), juce::Array<int> ({ 3, 4 }));
              EXPECT_EQ (drawn.getKeyPresses()[0].getKeyCode(), 'q');
              EXPECT_EQ (drawn.getLowestKeyLetterOffset(), 3);
              EXPECT_EQ (drawn.getHighestKeyLetterOffset(), 4);
          } },
        { "139 removes an offset's key", [] (auto& p) { p.probe.CallIdInt (op::removeKeyboardComputerKey, p.id, 3); },
          [&] (auto&)
          {
              // Removing offset 3 must also move the lowest offset up to 4, the one key that is
              // left.
              EXPECT_EQ (drawn.getKeyPressNotes(), juce::Array<int> ({ 4 }));
              EXPECT_EQ (drawn.getLowestKeyLetterOffset(), 4);
          } },
        { "140 sets both key octaves", [] (auto& p) { p.probe.CallIdInt (op::setKeyboardQwertyOctave, p.id, 5); },
          [&] (auto&) { EXPECT_EQ (drawn.getKeyLetterOctave(), 5); EXPECT_EQ (drawn.getKeyPressBaseOctave(), 5); } },
        { "141 shows the key letters", [] (auto& p) { p.keys.Bool (op::setKeyboardShowKeyLetters, p.id, true); },
          [&] (auto&) { EXPECT_TRUE (drawn.getShowKeyLetters()); } },
        { "143 answers 3 until 142 sets 4",
          [] (auto& p) { EXPECT_EQ (p.probe.CallIdToInt (op::getKeyboardMiddleCOctave, p.id), 3);
                         p.probe.CallIdInt (op::setKeyboardMiddleCOctave, p.id, 4); },
          [&] (auto& p)
          {
              EXPECT_EQ (p.probe.CallIdToInt (op::getKeyboardMiddleCOctave, p.id), 4);
              EXPECT_EQ (drawn.getWhiteNoteText (60), "") << "labels, not octave names, are drawn on this keyboard";
              EXPECT_EQ (drawn.getOctaveForMiddleC(), 4);
          } },
        { "201 takes 2 as given", [] (auto& p) { p.probe.CallIdInt (op::setKeyboardOrientation, p.id, 2); },
          [&] (auto&) { EXPECT_EQ (drawn.getOrientation(), 2); } },
        { "201 takes 7 as horizontal", [] (auto& p) { p.probe.CallIdInt (op::setKeyboardOrientation, p.id, 7); },
          [&] (auto&) { EXPECT_EQ (drawn.getOrientation(), 0); } },
    };

    // Runs the steps in array order on the one keyboard, checking each before the next one changes
    // anything.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.call (k);
        c.check (k);
    }
    EXPECT_EQ (k.keys.NumMessages(), 0) << "no setting tells the module anything";
}

TEST (PanelKeyboard, AnUnknownIdOrAnotherControlsIdChangesNothing)
{
    PanelKeyboard k;
    ASSERT_NE (k.keyboard, nullptr);
    // A real control of another kind: its id exists, so the calls below must also look at the type
    // of control and not just at whether the id is known.
    const int knob = k.probe.CreateKnob (1, "Knob", 0.0, 1.0, 0.5);
    // Gives the keyboard a sounding note, so that a misdirected note-off or all-notes-off would
    // have something to release and would show up below.
    k.keyboard->QueueNoteOn (1, 60, 1.0f);
    // The note is applied later than it is queued. Its confirmation has to arrive first, or the
    // loop would run against a silent keyboard.
    k.WaitForMessages (1);
    // 5 differs both from the initial 3 and from the 0 that a wrong id gets, so the three answers
    // cannot be confused.
    k.probe.CallIdInt (op::setKeyboardMiddleCOctave, k.id, 5);

    // Note 70 lies inside the full range, so it would sound and be confirmed if one of the wrong
    // ids were accepted.
    const juce::MidiBuffer midi ([]
    {
        juce::MidiBuffer b;
        b.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100), 0);
        return b;
    }());

    // Besides the knob, an id far above the keyboard's, zero and a negative one.
    for (const int id : { knob, k.id + 1000, 0, -1 })
    {
        SCOPED_TRACE (id);
        k.keys.Colours (id, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
        k.keys.Shape (id, 30.0f, 0.3f, 0.3f);
        k.probe.CallIdIntInt (op::setKeyboardRange, id, 10, 20);
        k.keys.Bool (op::setKeyboardScrollButtonsVisible, id, false);
        k.probe.CallIdInt (op::setKeyboardChannel, id, 5);
        k.keys.Note (op::keyboardNoteOn, id, 1, 61, 1.0f);
        k.keys.Note (op::keyboardNoteOff, id, 1, 60, 1.0f);
        k.probe.CallIdInt (op::keyboardAllNotesOff, id, 0);
        k.keys.Label (id, 60, "x");
        k.probe.CallIdIntInt (op::setKeyboardComputerKey, id, 'a', 0);
        k.probe.CallIdInt (op::setKeyboardOrientation, id, 1);
        k.keys.ShowMidi (id, &midi);
        // Note 60 is sounding on the real keyboard at this moment, so a lookup that fell back to
        // it would answer true.
        EXPECT_FALSE (k.keys.IsNoteOn (id, 1, 60));
        EXPECT_EQ (k.probe.CallIdToInt (op::getKeyboardMiddleCOctave, id), 0);
    }
    // The opposite case: the right id with a null buffer, which must change nothing either.
    k.keys.ShowMidi (k.id, nullptr);
    // Requests take effect while messages are pumped, so without this pause a wrongly accepted one
    // could still be waiting when the state is read.
    PumpMessages (30);

    // The one message is the confirmation of the note queued at the start: code 41, note 60,
    // velocity 1, channel 1.
    EXPECT_EQ (k.keys.Messages(), (std::vector<std::string> { "41 60 1 1" }));
    EXPECT_TRUE (k.keys.IsNoteOn (k.id, 1, 60));
    EXPECT_EQ (k.probe.CallIdToInt (op::getKeyboardMiddleCOctave, k.id), 5);
    // From here on each expected value differs from the one sent in the loop, for example width 16
    // against 30, range start 0 against 10 and channel 1 against 5, so a setting that got through
    // would be seen.
    EXPECT_EQ (k.Drawn().getKeyWidth(), 16.0f);
    EXPECT_EQ (k.Drawn().getRangeStart(), 0);
    EXPECT_TRUE (k.Drawn().areScrollButtonsVisible());
    EXPECT_EQ (k.Drawn().getMidiChannel(), 1);
    EXPECT_EQ (k.Drawn().getNoteLabel (60), "");
    EXPECT_TRUE (k.Drawn().getKeyPresses().isEmpty());
    EXPECT_EQ (k.Drawn().getOrientation(), 0);
}

TEST (PanelKeyboard, ModuleRequestsAreConfirmedAndNeverEchoed)
{
    // Expected messages read as code, note, velocity, channel. The velocity is truncated to a
    // whole number: 0.8 is reported as 0, and only a full 1.0 as 1.
    struct Case
    {
        const char* name;
        std::function<void (PanelKeyboard&)> requests;
        std::vector<std::string> messages;   // after the requests are applied
        std::vector<int> notesOnChannel1;    // afterwards
        std::vector<std::string> midi {};    // what the MIDI listener heard (releases of all notes off play)
    };

    // Builds the message from raw bytes: 0x90 is a note-on for channel 1. That allows a velocity
    // byte of 0, which by MIDI convention means a release.
    const auto noteOnMidi = [] (int note, int velocity)
    {
        juce::MidiBuffer b;
        b.addEvent (juce::MidiMessage (0x90, note, velocity), 0);
        return b;
    };

    const Case cases[] = {
        { "a note-on gives 41 (note, velocity truncated, channel)",
          [] (auto& p) { p.keys.Note (op::keyboardNoteOn, p.id, 1, 60, 0.8f); },
          { "41 60 0 1" }, { 60 } },
        { "a note-on and its note-off give 41 and 42",
          [] (auto& p) { p.keys.Note (op::keyboardNoteOn, p.id, 1, 60, 1.0f); p.keys.Note (op::keyboardNoteOff, p.id, 1, 60, 0.5f); },
          { "41 60 1 1", "42 60 0 1" }, {} },
        { "a silent note's note-off is still confirmed",
          [] (auto& p) { p.keys.Note (op::keyboardNoteOff, p.id, 3, 70, 1.0f); },
          { "42 70 1 3" }, {} },
        { "a channel outside 1 to 16 presses nothing but is confirmed",
          [] (auto& p) { p.keys.Note (op::keyboardNoteOn, p.id, 0, 60, 1.0f); p.keys.Note (op::keyboardNoteOn, p.id, 17, 61, 1.0f); },
          { "41 60 1 0", "41 61 1 17" }, {} },
        { "a velocity that is no number is confirmed as 0",
          [] (auto& p) { p.keys.Note (op::keyboardNoteOn, p.id, 1, 65, std::numeric_limits<float>::quiet_NaN()); },
          { "41 65 0 1" }, { 65 } },
        { "134 releases in its turn, reaching the module as 40",
          [] (auto& p)
          {
              // The requests are worked off in the order they were made. All-notes-off therefore
              // releases 60 and 62, on channels 1 and 2, but not 64, which comes after it. The
              // releases carry code 40 instead of 42 and also go out as MIDI: 0x3c is note 60 on
              // channel 1, 0x3e is note 62 on channel 2.
              p.keys.Note (op::keyboardNoteOn, p.id, 1, 60, 1.0f);
              p.keys.Note (op::keyboardNoteOn, p.id, 2, 62, 1.0f);
              p.probe.CallIdInt (op::keyboardAllNotesOff, p.id, 0);
              p.keys.Note (op::keyboardNoteOn, p.id, 1, 64, 1.0f);
          },
          { "41 60 1 1", "41 62 1 2", "40 60 0 0", "40 62 0 0", "41 64 1 1" }, { 64 }, { "80 3c 00", "81 3e 00" } },
        { "202 shows a note-on, and a note-on of velocity 0 releases it",
          [&] (auto& p)
          {
              // Velocity 127 of 127 is 1.0 and is reported as 1, whereas the 100 used in the range
              // case is about 0.79 and is reported as 0.
              const auto on = noteOnMidi (64, 127);
              const auto off = noteOnMidi (64, 0);
              p.keys.ShowMidi (p.id, &on);
              p.keys.ShowMidi (p.id, &off);
          },
          { "41 64 1 1", "42 64 0 1" }, {} },
        { "202 leaves notes outside the range alone",
          [&] (auto& p)
          {
              // The notes sit right at the edges: 35 and 73 are one step outside 36 to 72, and 72
              // itself still counts as inside.
              p.probe.CallIdIntInt (op::setKeyboardRange, p.id, 36, 72);
              const auto low = noteOnMidi (35, 100);
              const auto high = noteOnMidi (73, 100);
              const auto inside = noteOnMidi (72, 100);
              p.keys.ShowMidi (p.id, &low);
              p.keys.ShowMidi (p.id, &high);
              p.keys.ShowMidi (p.id, &inside);
          },
          { "41 72 0 1" }, { 72 } },
        { "the normalised value 0.5 releases all and sounds note 63 on channel 1",
          [] (auto& p)
          {
              p.keys.Note (op::keyboardNoteOn, p.id, 2, 40, 1.0f);
              // Waits until note 40 really sounds, so that setting the value below has something
              // to release.
              p.WaitForMessages (1);
              // Half of 127 is 63.5, and note 63 is the one that sounds. Note 40 is released
              // first, reported with code 40 and sent as MIDI "81 28 00", a note-off for channel
              // 2.
              p.keyboard->SetNormalizedValue (0.5, true, false, false);
          },
          { "41 40 1 2", "40 40 0 0", "41 63 1 1" }, { 63 }, { "81 28 00" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new keyboard for each case, unlike the settings test, so no note or message carries
        // over and the expected lists start from nothing.
        PanelKeyboard k;
        ASSERT_NE (k.keyboard, nullptr);
        // Declared after the keyboard and thus destroyed before it, which is why the listener is
        // taken off again at the end of the loop body.
        MidiRecorder midi;
        k.keyboard->SetMidiListener (&midi);

        c.requests (k);
        EXPECT_TRUE (k.WaitForMessages ((int) c.messages.size()));
        // Pumps on after the expected number has arrived, so that a surplus message, such as an
        // echo of a request, would still get into the list compared next.
        PumpMessages (20);
        EXPECT_EQ (k.keys.Messages(), c.messages);
        EXPECT_EQ (midi.messages, c.midi) << "module notes never go out as MIDI";

        // Collects the sounding notes of channel 1 by asking for each one. Notes held on other
        // channels do not appear here.
        std::vector<int> on;
        for (int note = 0; note < 128; ++note)
            if (k.keys.IsNoteOn (k.id, 1, note))
                on.push_back (note);
        EXPECT_EQ (on, c.notesOnChannel1);

        const auto& record = k.probe.Record();
        for (int i = 0; i < record.numKeyboardMessages; ++i)
            EXPECT_EQ (record.keyboardMessages[i].owner, 0) << "the keyboard's owner record";
        k.keyboard->SetMidiListener (nullptr);
    }

    SCOPED_TRACE ("131 answers false for note 128 and channel 0");
    PanelKeyboard k;
    // 127 is the highest MIDI note, so 128 below is the first number past the end. Channel 2 is a
    // proper channel but does not hold the note.
    k.keys.Note (op::keyboardNoteOn, k.id, 1, 127, 1.0f);
    k.WaitForMessages (1);
    EXPECT_TRUE (k.keys.IsNoteOn (k.id, 1, 127));
    EXPECT_FALSE (k.keys.IsNoteOn (k.id, 1, 128));
    EXPECT_FALSE (k.keys.IsNoteOn (k.id, 0, 127));
    EXPECT_FALSE (k.keys.IsNoteOn (k.id, 2, 127));
}

TEST (PanelKeyboard, PlayedKeysReachTheModuleAndTheMidiListener)
{
    PanelKeyboard k;
    ASSERT_NE (k.keyboard, nullptr);
    MidiRecorder midi;
    k.keyboard->SetMidiListener (&midi);
    // MIDI status bytes count channels from 0, so channel 3 appears as the 2 in "92" and "82"
    // below.
    k.probe.CallIdInt (op::setKeyboardChannel, k.id, 3);
    // With false the velocity does not depend on where on the key the mouse lands, so the click
    // below gives exactly 0.5.
    k.keys.Velocity (k.id, 0.5f, false);

    // Drawn keyboard: note 48 at x = 0 under the left arrow; D (50) at 16 to 32.
    auto& drawn = k.Drawn();
    const auto d = drawn.getRectangleForKey (50);
    drawn.setVisible (true);
    k.keyboard->setVisible (true);
    SyntheticMouse mouse (drawn);
    // Aims 5 pixels above the bottom edge, at y = 55, because black keys cover only the upper part
    // and would otherwise catch the click.
    mouse.Click ({ d.getCentreX(), d.getBottom() - 5.0f });

    // Read without pumping messages first: a played key reaches the module during the click
    // itself, unlike the module's own requests. It has codes of its own, 39 for the press and 40
    // for the release, both with 0 for velocity and channel.
    EXPECT_EQ (k.keys.Messages(), (std::vector<std::string> { "39 50 0 0", "40 50 0 0" }));
    EXPECT_EQ (midi.messages, (std::vector<std::string> { "92 32 40", "82 32 40" }))
        << "channel 3, note 50, velocity 0.5 x 127 = 63.5 to the even 64";

    // The recorder goes out of scope before the keyboard does, so the pointer to it is withdrawn
    // first.
    k.keyboard->SetMidiListener (nullptr);
    k.keyboard->GetKeyboard().addKeyLetter (juce::KeyPress ('a', 0, 0), 0);
    EXPECT_EQ (k.Drawn().getKeyPressNotes(), juce::Array<int> ({ 0 }));
}
