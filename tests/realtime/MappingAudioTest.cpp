// Controller mappings on the audio thread: mapped controllers move their controls, and a single-shot learn makes
// its mapping, without a heap allocation; messages that nothing can use take no lock at all.

#include <gtest/gtest.h>

#include "AudioThreadWatch.h"
#include "controls/JYToggle.h"
#include "mapping/ControlMappingManager.h"
#include "support/ProbeControls.h"
#include "support/RoundThread.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
using AudioThread = RoundThread<AudioThreadCounts>;

// Describes a mapping of one controller on channel 1 to the control, which is identified by both
// name and id.
MappingData Mapping (JYComponent& control, int controller)
{
    MappingData data;
    data.controlType = MappingData::midi;
    data.message = juce::MidiMessage::controllerEvent (1, controller, 0);
    data.controlName = control.GetName();
    data.controlId = control.GetId();
    return data;
}
} // namespace

TEST (AudioThread, MappedControllersMoveControlsWithoutAllocating)
{
    ProbeControls probe;
    const int knob = probe.CreateKnob (0, "Cutoff", 0.0, 1.0, 0.5);
    probe.CallIdInt (op::setControlAutomationIndex, knob, 0);
    const int toggle = probe.CreateIntInt (op::createToggle, 1, "Power", 0, 0);
    probe.CallIdInt (op::setControlAutomationIndex, toggle, 1);
    const int other = probe.CreateKnob (2, "Drive", 0.0, 1.0, 0.5);
    probe.CallIdInt (op::setControlAutomationIndex, other, 2);

    auto& mapping = *probe.Core().GetMappingManager();
    // Starting from an empty list makes the exact count of mappings at the end meaningful.
    mapping.RemoveAllMappings();
    mapping.AddMappingData (Mapping (*probe.Find (knob), 7));
    mapping.AddMappingData (Mapping (*probe.Find (toggle), 20));
    // Adds 50 more mappings of the same knob, on controllers 30 to 79. They make the list longer
    // without touching 7 and 20, used in the loop below, or 99, which is learned later.
    for (int i = 0; i < 50; ++i)
        mapping.AddMappingData (Mapping (*probe.Find (knob), 30 + i % 60));

    AudioThread audio ([&] (int round)
    {
        AudioThreadWatch watch;
        for (int i = 0; i < 200; ++i)
        {
            // The value changes with every message: round 0 sends 0 to 127 and then starts again
            // at 0.
            mapping.HandleIncomingMidi (juce::MidiMessage::controllerEvent (1, 7, (round * 200 + i) % 128));
            mapping.HandleIncomingMidi (juce::MidiMessage::controllerEvent (2, 20, i % 2 == 0 ? 127 : 0));
        }
        return watch.GetCounts();
    });

    auto& queue = probe.Gui().GetComponentManager();
    for (int round = 0; round < 5; ++round)
    {
        EXPECT_EQ (audio.RunRound().allocations, 0) << "round " << round;
        // Applying the queue between rounds moves the controls on the message thread while the
        // audio job is idle.
        queue.ApplyPending();
    }
    // The last message has round 4 and i 199: 999 % 128 is 103, and 103 / 127 is about 0.811.
    EXPECT_NEAR (probe.Find (knob)->GetNormalizedValue(), (4 * 200 + 199) % 128 / 127.0, 1e-4);

    // A single-shot learn of the third knob, made on the audio thread.
    probe.Gui().GetUndoManager().beginNewTransaction ("MIDI Learn");
    mapping.SetLearnMode (true);
    ASSERT_TRUE (mapping.SetLearnTarget (probe.Find (other), true));
    AudioThread learner ([&] (int)
    {
        AudioThreadWatch watch;
        // Controller 99 has no mapping yet, so this one message has to create it.
        mapping.HandleIncomingMidi (juce::MidiMessage::controllerEvent (1, 99, 127));
        return watch.GetCounts();
    });
    EXPECT_EQ (learner.RunRound().allocations, 0);
    // Learning is already off before any message is pumped, so the single shot ends on the audio
    // thread itself.
    EXPECT_FALSE (mapping.IsLearning());

    ASSERT_TRUE (PumpMessagesUntil ([&] { return probe.Gui().GetUndoManager().canUndo(); }));
    // The two mappings made first, the 50 added in the loop and the learned one.
    EXPECT_EQ (mapping.GetNumMappings(), 53);
    // The message that was learned also moves its knob, from 0.5 to 127 / 127.
    EXPECT_TRUE (PumpMessagesUntil ([&] { return std::abs (probe.Find (other)->GetNormalizedValue() - 1.0) < 1e-6; }));
}

TEST (AudioThread, MessagesNothingCanUseTakeNoLock)
{
    ProbeControls probe;
    const int knob = probe.CreateKnob (0, "Cutoff", 0.0, 1.0, 0.5);
    probe.CallIdInt (op::setControlAutomationIndex, knob, 0);
    auto& mapping = *probe.Core().GetMappingManager();
    mapping.RemoveAllMappings();

    // Built before the watch opens, so the counts cover the handling alone.
    const juce::MidiMessage unusable[] = { juce::MidiMessage::pitchWheel (1, 100), juce::MidiMessage::midiClock(),
                                           juce::MidiMessage::programChange (1, 2) };
    const auto controller = juce::MidiMessage::controllerEvent (1, 7, 1);

    // The controller goes out in round 0 only, while nothing is mapped. In round 1 it would be a
    // message that can be used, and the count of 0 locks would no longer be the right expectation.
    AudioThread audio ([&] (int round)
    {
        AudioThreadWatch watch;
        for (const auto& message : unusable)
            mapping.HandleIncomingMidi (message);
        if (round == 0)
            mapping.HandleIncomingMidi (controller);   // nothing mapped yet
        return watch.GetCounts();
    });

    auto counts = audio.RunRound();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.mutexLocks, 0);

    // Added between rounds, when the audio job is not running.
    mapping.AddMappingData (Mapping (*probe.Find (knob), 7));
    counts = audio.RunRound();
    EXPECT_EQ (counts.mutexLocks, 0) << "a mapping does not make other messages take the lock";
}
