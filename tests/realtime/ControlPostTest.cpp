// Posting control changes from the audio thread: no heap allocation and no lock, so the audio thread never waits
// for the message thread that applies them.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AudioThreadWatch.h"
#include "controls/AutoParameter.h"
#include "instance/host/JYHost.h"
#include "support/PanelFixture.h"
#include "support/ProbeControls.h"
#include "support/RoundThread.h"

using namespace oxnel::test;

namespace
{
/** The job's thread is the watched "audio" thread. */
using AudioThread = RoundThread<AudioThreadCounts>;
} // namespace

TEST (AudioThread, PostingControlChangesNeitherAllocatesNorLocks)
{
    ProbeControls probe;
    auto& host = *probe.Core().GetHost();
    std::vector<std::unique_ptr<TestControl>> controls;
    for (int i = 0; i < 100; ++i)
    {
        controls.push_back (std::make_unique<TestControl> (probe.Core(), "control " + juce::String (i)));
        probe.Panel().RegisterComponent (controls.back().get());
    }

    // One 50 ms tick's worth at 10,000 posts a second, across the 100 controls, in several forms.
    AudioThread audio ([&] (int round)
    {
        AudioThreadWatch watch;
        for (int i = 0; i < 500; ++i)
        {
            auto& control = *controls[(size_t) (i % 100)];
            const double value = (round * 500 + i) / 10000.0;
            host.SetControlValue (control.GetId(), value, 1);
            if (i % 50 == 0)
            {
                control.SetValueThreadSafe (value, true, false, false);
                control.SetPosition (i, round);
                control.RepaintThreadSafe ({}, false);
                host.SetControlVisible (control.GetId(), 1);
                host.SetControlAlpha (control.GetId(), 0.5);
            }
        }
        return watch.GetCounts();
    });

    auto& queue = probe.Gui().GetComponentManager();
    for (int round = 0; round < 10; ++round)
    {
        const auto counts = audio.RunRound();
        queue.ApplyPending();

        EXPECT_EQ (counts.allocations, 0) << "round " << round;
        EXPECT_EQ (counts.mutexLocks, 0) << "round " << round;
    }

    EXPECT_EQ (queue.GetNumDropped(), 0);
    EXPECT_EQ (controls[99]->value, (9 * 500 + 499) / 10000.0) << "the last value of each control arrives";

    for (auto& control : controls)
        probe.Panel().UnregisterComponent (control.get());
}

TEST (AudioThread, HostParameterWritesPostWithoutAllocatingOrLocking)
{
    // Hosts may write parameters on their audio thread: the value goes to its control by id through the queue.
    ProbeControls probe;
    const int id = probe.CreateKnob (0, "Cutoff", 0.0, 1.0, 0.5);
    probe.CallIdInt (hostabi::op::setControlAutomationIndex, id, 0);
    auto* knob = probe.Find (id);
    ASSERT_NE (knob, nullptr);
    auto* parameter = knob->GetHostParameter();
    ASSERT_NE (parameter, nullptr);

    AudioThread audio ([&] (int round)
    {
        AudioThreadWatch watch;
        for (int i = 0; i < 100; ++i)
            parameter->setValue ((float) ((round * 100 + i) % 97) / 96.0f);
        return watch.GetCounts();
    });

    auto& queue = probe.Gui().GetComponentManager();
    for (int round = 0; round < 5; ++round)
    {
        const auto counts = audio.RunRound();
        EXPECT_EQ (counts.allocations, 0) << "round " << round;
        EXPECT_EQ (counts.mutexLocks, 0) << "round " << round;
        queue.ApplyPending();
    }

    EXPECT_NEAR (knob->GetNormalizedValue(), parameter->getValue(), 1e-6) << "the last value arrives";
}
