// What the audio thread does in one block: no heap allocation at all, and no mutex but the host lock and the
// processor lock.

#include <gtest/gtest.h>

#include <thread>

#include "AudioThreadWatch.h"
#include "core/JYCore.h"
#include "core/JYResources.h"
#include "support/ProbeModule.h"

using oxnel::test::AudioThreadWatch;
using oxnel::test::ProbeProcessor;

namespace
{
// Sixteen notes, each with a controller one sample later, at samples 0 to 121, and a last event
// past a 512-sample block. The 33 short messages take 9 bytes each in the buffer, 297 in all, so
// the reserved 1024 leaves room to append more without growing.
juce::MidiBuffer BusyMidi()
{
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    for (int i = 0; i < 16; ++i)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 100), i * 8);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, i), i * 8 + 1);
    }
    midi.addEvent (juce::MidiMessage::noteOff (1, 40), 700);  // beyond the block
    return midi;
}
} // namespace

TEST (AudioThread, BlocksNeitherAllocateNorTakeOtherLocks)
{
    for (int factor : { 1, 2 })
    {
        SCOPED_TRACE (factor);
        probe::Config config;
        config.numOutputs = 1;
        config.outputLeft[0] = 0.5;
        config.outputRight[0] = 0.5;
        config.readInputs = 1;
        config.appendMidiAtCall = 100;
        config.outputMidi[0] = 0x90; config.outputMidi[1] = 60; config.outputMidi[2] = 1;
        ProbeProcessor run (config);
        run.processor->SetQualityOversampling (factor);

        juce::AudioBuffer<float> buffer (2, 512);
        // The first block runs before any watch exists, so what it allocates once is not counted.
        auto warmUp = BusyMidi();
        run.processor->processBlock (buffer, warmUp);

        for (int block = 0; block < 4; ++block)
        {
            // Built afresh for every block and ahead of the watch, since making the buffer
            // allocates.
            auto midi = BusyMidi();
            run.processor->OnMidiMessage (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 80));

            AudioThreadWatch watch;
            run.processor->processBlock (buffer, midi);
            // Read before the expectations, whose own work must not be counted.
            const auto counts = watch.GetCounts();

            EXPECT_EQ (counts.allocations, 0) << "block " << block;
            // An exact count, so a block that skips one of the two locks fails as well.
            EXPECT_EQ (counts.mutexLocks, 2) << "block " << block;
        }
    }
}

// A block of zero samples brings 1000 events, and a normal block follows it on the same thread;
// both are measured together.
TEST (AudioThread, MidiOfBlocksWithoutSamplesWaitsWithoutAllocating)
{
    ProbeProcessor run;
    juce::AudioBuffer<float> empty (2, 0), buffer (2, 512);
    auto warmUp = BusyMidi();
    run.processor->processBlock (buffer, warmUp);

    // More than the kept room: the rest is dropped, counted and logged through the module log's queue.
    juce::MidiBuffer flood;
    // 1000 events of 9 bytes need 9000, so filling the buffer does not make it grow.
    flood.ensureSize (16384);
    for (int i = 0; i < 1000; ++i)
        flood.addEvent (juce::MidiMessage::noteOff (1, i % 128), i % 4);
    auto midi = BusyMidi();

    oxnel::test::AudioThreadCounts counts;
    std::thread audioThread ([&]
    {
        AudioThreadWatch watch;
        run.processor->processBlock (empty, flood);
        run.processor->processBlock (buffer, midi);
        counts = watch.GetCounts();
    });
    // The join comes before counts is read, as the thread writes it without a lock.
    audioThread.join();

    EXPECT_EQ (counts.allocations, 0);
    // Two locks for each of the two blocks, the empty one included.
    EXPECT_EQ (counts.mutexLocks, 4);
    // Shows that the flood really went past the kept room; otherwise the dropping path would not
    // have been measured.
    EXPECT_GT (run.processor->GetDroppedCarriedMidiEvents(), 0);
}

// Checks the watch itself: the zeros expected elsewhere would prove nothing if it missed
// allocations or locks.
TEST (AudioThread, WatchSeesAllocationsAndLocks)
{
    AudioThreadWatch watch;
    // Two allocations: the vector object and its storage for 64 ints.
    auto* block = new std::vector<int> (64);
    juce::CriticalSection lock;
    {
        const juce::ScopedLock scope (lock);
    }
    const auto counts = watch.GetCounts();
    delete block;

    EXPECT_GE (counts.allocations, 2);
    EXPECT_EQ (counts.mutexLocks, 1);
}

TEST (AudioThread, ModuleLogLinesFromTheAudioThreadDoNotAllocate)
{
    ProbeProcessor run;
    auto* moduleLog = run.processor->GetCore()->GetModuleLog();
    ASSERT_NE (moduleLog, nullptr);

    oxnel::test::AudioThreadCounts counts;
    std::thread audioThread ([&]
    {
        AudioThreadWatch watch;
        moduleLog->LogMessage ("voice stolen");
        // A null message is held to the same limits as a real line.
        moduleLog->LogMessage (nullptr);
        counts = watch.GetCounts();
    });
    audioThread.join();

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.mutexLocks, 0);
}
