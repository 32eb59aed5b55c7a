// Incoming MIDI through ControlMappingManager::HandleIncomingMidi: which messages mappings take, how inputs become
// control values (range, curve, toggles, notes, MMC, pressure), and what passes through to the module.

#include <gtest/gtest.h>

#include <thread>

#include "controls/AutoParameter.h"
#include "support/ScopedPref.h"
#include "unit/mapping/MappingFixture.h"

using namespace oxnel::test;

namespace
{
// The bytes include the F0 and F7 framing because this constructor takes a raw message: Mmc (2)
// gives F0 7F 7F 06 02 F7. In the MMC standard, device 7F addresses all devices. A case below
// learns that form and also sends device 01, so a mapping must match on the command and not on the
// device.
juce::MidiMessage Mmc (int command, int device = 0x7f)
{
    const uint8_t bytes[] = { 0xf0, 0x7f, (uint8_t) device, 0x06, (uint8_t) command, 0xf7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}
} // namespace

TEST (MappingMidiInput, InputsBecomeControlValues)
{
    struct Case
    {
        const char* name;
        // Only the kind and number of the learned message have to match later. Its value does not
        // count: CC (7, 0) is learned and CC (7, 100) still arrives.
        juce::MidiMessage learned;
        double min, max, curve;
        std::vector<juce::MidiMessage> inputs;
        double expected;
    };

    // The curve cases agree with raising value/127 to the power 2^-curve. For value 32 (about
    // 0.252), curve 1 gives the square root, about 0.502, and curve -1 gives the square, about
    // 0.063. The result then runs from min to max, and min may be the larger: with 0.8 to 0.2,
    // value 127 lands on 0.2 and value 0 on 0.8. In the release cases a note on comes first and
    // moves the control to 0.9, so that 0.1 can only come from the release.
    const Case cases[] = {
        { "CC 100 in 0..1", CC (7, 0), 0.0, 1.0, 0.0, { CC (7, 100) }, 100.0 / 127.0 },
        { "curve 1 lifts", CC (7, 0), 0.0, 1.0, 1.0, { CC (7, 32) }, std::sqrt (32.0 / 127.0) },
        { "curve -1 lowers", CC (7, 0), 0.0, 1.0, -1.0, { CC (7, 32) }, std::pow (32.0 / 127.0, 2.0) },
        { "reversed range, top", CC (7, 0), 0.8, 0.2, 0.0, { CC (7, 127) }, 0.2 },
        { "reversed range, bottom", CC (7, 0), 0.8, 0.2, 0.0, { CC (7, 0) }, 0.8 },
        { "narrow range", CC (7, 0), 0.25, 0.75, 0.0, { CC (7, 127) }, 0.75 },
        { "note on sets the maximum", juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), 0.1, 0.9, 0.0,
          { juce::MidiMessage::noteOn (1, 60, (uint8_t) 1) }, 0.9 },
        { "note on with velocity 0 sets the minimum", juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), 0.1, 0.9, 0.0,
          { juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), juce::MidiMessage::noteOn (1, 60, (uint8_t) 0) }, 0.1 },
        { "note off sets the minimum", juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), 0.1, 0.9, 0.0,
          { juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), juce::MidiMessage::noteOff (1, 60) }, 0.1 },
        { "MMC sets the minimum every time", Mmc (2), 0.3, 0.9, 0.0, { Mmc (2), Mmc (2, 0x01) }, 0.3 },
        { "pressure", juce::MidiMessage::channelPressureChange (1, 10), 0.0, 1.0, 0.0,
          { juce::MidiMessage::channelPressureChange (3, 64) }, 64.0 / 127.0 },
        { "any channel matches", juce::MidiMessage::noteOn (1, 64, (uint8_t) 100), 0.0, 1.0, 0.0,
          { juce::MidiMessage::noteOn (5, 64, (uint8_t) 100) }, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh instance for each case keeps the value and the mapping of one case out of the
        // next.
        MappingInstance instance;
        instance.Mapping().AddMappingData (instance.MidiMapping ("Cutoff", c.learned, c.min, c.max, c.curve));

        for (const auto& input : c.inputs)
            EXPECT_TRUE (instance.Mapping().HandleIncomingMidi (input));

        EXPECT_NEAR (instance.Value (instance.cutoff), c.expected, 1e-4);
        auto* parameter = instance.Control (instance.cutoff).GetHostParameter();
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the EXPECT
        // lines let the loop go on.
        ASSERT_NE (parameter, nullptr);
        EXPECT_NEAR (parameter->getValue(), c.expected, 1e-4) << "the host hears the value too";
    }
}

TEST (MappingMidiInput, ToggleFlipsOnRisingControllerValuesAndNotesOnly)
{
    MappingInstance instance;
    instance.Mapping().AddMappingData (instance.MidiMapping ("Power", CC (20, 0)));

    std::vector<double> states;
    // 120 is higher than 100 and still does not flip the toggle: a flip needs a low value before
    // the high one. 30 is low enough to arm it again without changing it, and 90 then flips it
    // back to off.
    for (int value : { 0, 100, 120, 30, 90 })
    {
        instance.Mapping().HandleIncomingMidi (CC (20, value));
        states.push_back (instance.Control (instance.power).GetValue());
    }
    EXPECT_EQ (states, (std::vector<double> { 0.0, 1.0, 1.0, 1.0, 0.0 })) << "flips at 100 and at 90 only";

    // Notes: a note on flips, its note off (or velocity 0) leaves the toggle alone.
    instance.Mapping().RemoveAllMappings();
    // The controller steps left the toggle at 0.0, so the first note must bring it to 1.0. The
    // controller mapping is gone by now, which leaves the note as the only thing that can move it.
    instance.Mapping().AddMappingData (instance.MidiMapping ("Power", juce::MidiMessage::noteOn (1, 40, (uint8_t) 1)));
    instance.Mapping().HandleIncomingMidi (juce::MidiMessage::noteOn (1, 40, (uint8_t) 90));
    EXPECT_EQ (instance.Control (instance.power).GetValue(), 1.0);
    // MIDI allows a key release to be sent as a note on with velocity 0 or as a real note off;
    // both forms are tried, and neither may count as a second press.
    instance.Mapping().HandleIncomingMidi (juce::MidiMessage::noteOn (1, 40, (uint8_t) 0));
    instance.Mapping().HandleIncomingMidi (juce::MidiMessage::noteOff (1, 40));
    EXPECT_EQ (instance.Control (instance.power).GetValue(), 1.0);
    instance.Mapping().HandleIncomingMidi (juce::MidiMessage::noteOn (1, 40, (uint8_t) 90));
    EXPECT_EQ (instance.Control (instance.power).GetValue(), 0.0);
}

TEST (MappingMidiInput, RadioToggleTakesValuesInsteadOfFlipping)
{
    MappingInstance instance;
    instance.Mapping().AddMappingData (instance.MidiMapping ("Mode", CC (21, 0)));

    instance.Mapping().HandleIncomingMidi (CC (21, 127));
    EXPECT_EQ (instance.Control (instance.mode).GetValue(), 1.0);
    instance.Mapping().HandleIncomingMidi (CC (21, 127));
    EXPECT_EQ (instance.Control (instance.mode).GetValue(), 1.0) << "a second high value does not flip it back";
}

// A controller that arrives on another thread (the audio thread) tells the module at once, and the control takes the
// value on the message thread, from the deferred queue; a control that the module disabled hears nothing.
TEST (MappingMidiInput, OnAnotherThreadTheModuleHearsAtOnceAndTheControlFollowsOnTheMessageThread)
{
    struct Case
    {
        const char* name;
        // The index under which the module's value reports are filed; for Level it is the 5 passed
        // to CreateSlider below.
        int ownerIndex;
        bool enabled;
    };

    const Case cases[] = {
        { "Level", 5, true }, { "Level", 5, false },   // a fader
        { "Power", 2, true }, { "Power", 2, false },   // a toggle
        { "Mode", 3, true },  { "Mode", 3, false },    // a toggle in a radio group
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + (c.enabled ? " enabled" : " disabled"));
        MappingInstance instance;
        // Level is made here, before the lookup by name; Power and Mode are found without being
        // created in this test. The slider is added in each case, but only the Level cases look at
        // it.
        const int fader = instance.probe.CreateSlider (5, "Level", 0, 0.0, 1.0, 0.0, 0);
        instance.probe.CallIdInt (hostabi::op::setControlAutomationIndex, fader, 4);
        auto& control = *instance.probe.Panel().FindComponentByName (c.name).get();
        if (! c.enabled)
            instance.probe.CallIdInt (hostabi::op::setControlEnabled, control.GetId(), 0);
        instance.Mapping().AddMappingData (instance.MidiMapping (c.name, CC (30, 0)));
        // Creating, disabling and mapping the control may already have reported something, so the
        // list is emptied last. What it holds afterwards comes from the controller message alone.
        instance.probe.ClearOwnerCalls();

        std::thread audio ([&] { instance.Mapping().HandleIncomingMidi (CC (30, 127)); });
        // Joining before any check means the other thread has finished, so the reports and the
        // control are read without a race.
        audio.join();

        const auto reports = instance.probe.ValueReports (c.ownerIndex);
        if (c.enabled)
            EXPECT_EQ (reports, (std::vector<std::pair<double, bool>> { { 1.0, false } })) << "the module, at once";
        else
            EXPECT_TRUE (reports.empty());
        EXPECT_EQ (control.GetNormalizedValue(), 0.0) << "the control waits for the message thread";

        // Applying the queue by hand takes the place of the message loop, so the test decides the
        // exact moment at which the control may change.
        instance.probe.Gui().GetComponentManager().ApplyPending();
        EXPECT_EQ (control.GetNormalizedValue(), c.enabled ? 1.0 : 0.0);
    }
}

// Two presses on another thread before the message thread runs: the toggle flips on and back off, as the module
// heard each flip at once, and the control ends where the module is.
TEST (MappingMidiInput, AToggleFlippedTwiceOnAnotherThreadEndsWhereTheModuleIs)
{
    MappingInstance instance;
    auto& power = *instance.probe.Panel().FindComponentByName ("Power").get();
    instance.Mapping().AddMappingData (instance.MidiMapping ("Power", CC (30, 0)));
    instance.probe.ClearOwnerCalls();

    std::thread audio ([&]
                       {
                           // The 0 in the middle arms the toggle for the second press and reports
                           // nothing itself. The control still shows 0.0 during both presses, so
                           // the second flip cannot be worked out from the control's value: that
                           // would report 1.0 twice instead of 1.0 and then 0.0.
                           for (const int value : { 127, 0, 127 })
                               instance.Mapping().HandleIncomingMidi (CC (30, value));
                       });
    audio.join();

    EXPECT_EQ (instance.probe.ValueReports (2), (std::vector<std::pair<double, bool>> { { 1.0, false }, { 0.0, false } }));
    instance.probe.Gui().GetComponentManager().ApplyPending();
    // The toggle also started at 0.0, so this line only shows where it ends; the two reports above
    // show that it was flipped on the way.
    EXPECT_EQ (power.GetNormalizedValue(), 0.0);
}

TEST (MappingMidiInput, WhatIsConsumedAndWhatPasses)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();

    EXPECT_FALSE (mapping.HandleIncomingMidi (CC (7, 10))) << "nothing mapped";

    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (7, 0)));
    mapping.AddMappingData (instance.MidiMapping ("Resonance", CC (7, 0)));
    // No control is called Gone. The mapping is still added, to see what happens when its
    // controller arrives.
    mapping.AddMappingData (instance.MidiMapping ("Gone", CC (9, 0)));

    EXPECT_TRUE (mapping.HandleIncomingMidi (CC (7, 127, 16)));
    EXPECT_NEAR (instance.Value (instance.cutoff), 1.0, 1e-6) << "both CC-7 mappings move";
    EXPECT_NEAR (instance.Value (instance.resonance), 1.0, 1e-6);

    // The result says whether a mapping matched, not whether a control moved. A message that
    // belongs to a mapping is kept from the module even when there is nothing to move.
    EXPECT_TRUE (mapping.HandleIncomingMidi (CC (9, 127))) << "a mapping whose control is missing consumes";
    EXPECT_NEAR (instance.Value (instance.cutoff), 1.0, 1e-6) << "and moves nothing";

    EXPECT_FALSE (mapping.HandleIncomingMidi (CC (8, 127))) << "another controller";
    EXPECT_FALSE (mapping.HandleIncomingMidi (juce::MidiMessage::pitchWheel (1, 9000)));
    EXPECT_FALSE (mapping.HandleIncomingMidi (juce::MidiMessage::programChange (1, 3)));
    EXPECT_FALSE (mapping.HandleIncomingMidi (juce::MidiMessage::aftertouchChange (1, 60, 20)));
    // IsMappableMessage accepts start, as the next test shows, yet it is not consumed here. Being
    // acceptable for a mapping and being matched by one are separate questions.
    EXPECT_FALSE (mapping.HandleIncomingMidi (juce::MidiMessage::midiStart())) << "no mapping ever matches start";
}

TEST (MappingMidiInput, AcceptanceTest)
{
    // These are the bytes of Mmc (2, 0) without the closing F7, so the command is recognisable but
    // the message is incomplete.
    const uint8_t shortMmc[] = { 0xf0, 0x7f, 0x00, 0x06, 0x02 };
    // The length and the sub-ID match a complete MMC message; only the second byte differs, 7E
    // (universal non-real-time) instead of 7F (real-time).
    const uint8_t otherSysex[] = { 0xf0, 0x7e, 0x00, 0x06, 0x02, 0xf7 };

    // Channel pressure is accepted while aftertouch for a single key is not, so the two kinds of
    // pressure must not be treated alike.
    const std::pair<juce::MidiMessage, bool> cases[] = {
        { juce::MidiMessage::noteOn (1, 60, (uint8_t) 1), true },
        { juce::MidiMessage::noteOff (2, 60), true },
        { CC (1, 1), true },
        { juce::MidiMessage::channelPressureChange (1, 1), true },
        { juce::MidiMessage::midiStart(), true },
        { juce::MidiMessage::midiContinue(), true },
        { juce::MidiMessage::midiStop(), true },
        { Mmc (1), true },
        { juce::MidiMessage (shortMmc, (int) sizeof (shortMmc)), false },
        { juce::MidiMessage (otherSysex, (int) sizeof (otherSysex)), false },
        { juce::MidiMessage::midiClock(), false },
        { juce::MidiMessage::pitchWheel (1, 0), false },
        { juce::MidiMessage::programChange (1, 1), false },
        { juce::MidiMessage::aftertouchChange (1, 1, 1), false },
    };

    for (const auto& [message, accepted] : cases)
        EXPECT_EQ (ControlMappingManager::IsMappableMessage (message), accepted) << message.getDescription();
}
