// Looking a control up by id, as the module's by-id host operations do from the audio thread: one lock (the
// container's), no allocation, also when the reference is dropped again.

#include <gtest/gtest.h>

#include <thread>

#include "AudioThreadWatch.h"
#include "support/ControlSkins.h"
#include "support/PanelFixture.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;

// One control among 50 is looked up, then an id that no control has; a hit and a miss must cost
// the same single lock.
TEST (AudioThread, ControlLookupTakesOnlyTheContainerLock)
{
    PanelInstance instance;
    auto& panel = instance.Panel();
    std::vector<std::unique_ptr<TestControl>> controls;
    for (int i = 0; i < 50; ++i)
    {
        controls.push_back (std::make_unique<TestControl> (instance.Core(), "control " + juce::String (i)));
        panel.RegisterComponent (controls.back().get());
    }

    const int present = controls[17]->GetId();
    const int absent = JYComponent::PeekNextId() + 5;

    // The thread only fills these in. The checks run after the join, so nothing the assertions do
    // can land in the counts.
    AudioThreadCounts foundCounts, missingCounts;
    bool foundRight = false, missingRight = false;

    std::thread audio ([&]
    {
        {
            AudioThreadWatch watch;
            {
                // The inner scope drops the returned reference before the counts are read, so its
                // release is measured as well.
                const auto found = panel.FindComponentById (present);
                foundRight = found.get() == controls[17].get();
            }
            foundCounts = watch.GetCounts();
        }
        {
            // The new watch starts again from zero, so the miss is expected to show 1 lock, not 2.
            AudioThreadWatch watch;
            missingRight = panel.FindComponentById (absent).get() == nullptr;
            missingCounts = watch.GetCounts();
        }
    });
    audio.join();

    EXPECT_TRUE (foundRight);
    EXPECT_TRUE (missingRight);
    EXPECT_EQ (foundCounts.allocations, 0);
    EXPECT_EQ (foundCounts.mutexLocks, 1);
    EXPECT_EQ (missingCounts.allocations, 0);
    EXPECT_EQ (missingCounts.mutexLocks, 1);
}

TEST (AudioThread, ModuleConvertsControlValuesInsideProcessSample)
{
    // The module asks inside ProcessSample; the answers come from the controls' copies: no allocation and no lock
    // but the container lock, on top of what every block takes.
    ProbeControls probe;
    const int knob = probe.CreateKnob (0, "Cutoff", 20.0, 20000.0, 440.0);
    probe.CallIdDouble (hostabi::op::setKnobSkewMidpoint, knob, 1000.0);
    const int slider = probe.CreateSlider (1, "Fader", 0, -1.0, 1.0, 0.5, 0);
    const int wave = probe.CreateSwitch (2, "Wave", 0);
    const ControlSkin threeWay (probe.Panel(), "switch", "ThreeWay",
                                { { "state0", 4, 4, juce::Colours::red }, { "state1", 4, 4, juce::Colours::green },
                                  { "state2", 4, 4, juce::Colours::blue } });
    probe.CallIdText (hostabi::op::setControlSkin, wave, "ThreeWay");
    // The skin has three states, so a count of 3 shows that it took hold before the last but one
    // case relies on it.
    ASSERT_EQ (probe.CallIdToInt (hostabi::op::getSwitchPositionCount, wave), 3);

    namespace op = hostabi::op;
    // The call gives the signature and the position gives the operation within it. Calls that take
    // only an id have no use for the argument, which is 0.0 for them.
    struct Case
    {
        const char* name;
        probe::AudioCall call;
        int position, id;
        double argument;
    };
    // The last case asks a knob operation about a slider: a control of the wrong kind must give
    // the same answer on both threads and cost no more than a good request.
    const Case cases[] = {
        { "knob value to proportion", probe::audioCallIdDoubleToDouble, op::knobValueToProportion, knob, 1000.0 },
        { "knob proportion", probe::audioCallIdToDouble, op::knobProportion, knob, 0.0 },
        { "knob proportion to value", probe::audioCallIdDoubleToDouble, op::knobProportionToValue, knob, 0.25 },
        { "slider value to proportion", probe::audioCallIdDoubleToDouble, op::sliderValueToProportion, slider, -0.5 },
        { "slider proportion", probe::audioCallIdToDouble, op::sliderProportion, slider, 0.0 },
        { "slider proportion to value", probe::audioCallIdDoubleToDouble, op::sliderProportionToValue, slider, 0.8 },
        { "switch position count", probe::audioCallIdToInt, op::getSwitchPositionCount, wave, 0.0 },
        { "knob operation on a slider", probe::audioCallIdToDouble, op::knobProportion, slider, 0.0 },
    };

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    const auto runBlock = [&]
    {
        AudioThreadWatch watch;
        probe.instance.processor->processBlock (buffer, midi);
        return watch.GetCounts();
    };

    // The first block's counts are thrown away, since it may prepare things that later blocks
    // reuse. The second gives the cost of a block without a probe call.
    runBlock();
    const auto plainBlock = runBlock();
    auto& record = probe.Record();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // What the message thread answers.
        const double expected = c.call == probe::audioCallIdDoubleToDouble
                                    ? probe.CallIdDoubleToDouble (c.position, c.id, c.argument)
                                    : c.call == probe::audioCallIdToDouble ? probe.CallIdToDouble (c.position, c.id)
                                                                           : probe.CallIdToInt (c.position, c.id);

        probe::Config config;
        // The number of calls so far points the request at the module's next call, so the probe
        // must be configured after the previous block and before the next one.
        config.audioCallAtCall = record.numCalls;
        config.audioCall = c.call;
        config.audioCallPosition = c.position;
        config.audioCallId = c.id;
        config.audioCallValue = c.argument;
        probe.Probe().Configure (config);

        const auto counts = runBlock();
        // Without this check, a request that was not made could pass off an older result as its
        // answer.
        EXPECT_EQ (record.audioCallMade, 1);
        // An int answer is widened to double, as it was for the expected value. The comparison is
        // exact because both threads must arrive at the same number.
        EXPECT_EQ (c.call == probe::audioCallIdToInt ? (double) record.audioCallResult : record.audioCallDoubleResult,
                   expected);
        EXPECT_EQ (counts.allocations, 0);
        // The limit is relative to the plain block: if that took 2 locks, this one must take 3.
        EXPECT_EQ (counts.mutexLocks, plainBlock.mutexLocks + 1);
    }
}
