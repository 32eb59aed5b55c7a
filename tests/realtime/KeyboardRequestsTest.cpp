// A keyboard driven by the module from inside ProcessSample: the requests and settings neither allocate nor wait on
// the audio thread, nothing reaches the module during the block, and the message thread applies everything
// afterwards, in order.

#include <gtest/gtest.h>

#include <pthread.h>

#include <thread>

#include "AudioThreadWatch.h"
#include "keyboards/JYKeyboard.h"
#include "support/KeyboardProbe.h"
#include "support/RoundThread.h"

using namespace oxnel::test;

TEST (AudioThread, KeyboardRequestsInsideProcessSampleQueueWithoutWaiting)
{
    ProbeControls probe;
    KeyboardProbe keys (probe);
    const int id = keys.Create (0, "Keys");
    auto* keyboard = probe.FindAs<JYKeyboard> (id);
    ASSERT_NE (keyboard, nullptr);

    // The host's audio thread, stepped one block at a time.
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    RoundThread<AudioThreadCounts> audio ([&] (int)
    {
        AudioThreadWatch watch;
        probe.instance.processor->processBlock (buffer, midi);
        return watch.GetCounts();
    });
    const auto runBlock = [&] { return audio.RunRound(); };

    runBlock();
    const auto plainBlock = runBlock();
    auto& record = probe.Record();

    probe::Config config;
    config.audioCallAtCall = record.numCalls;
    config.audioCall = probe::audioCallKeyboard;
    config.audioCallId = id;
    probe.Probe().Configure (config);

    const auto counts = runBlock();
    ASSERT_EQ (record.audioCallMade, 1);
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.mutexLocks, plainBlock.mutexLocks + 7) << "the container lock for 131, 132 (twice), 133, 134, "
                                                                "143 and 202, and no other";
    EXPECT_EQ (record.numKeyboardMessages, 0) << "nothing reaches the module during the block";
    EXPECT_EQ (record.keyboardScript.noteOnAnswer, 0) << "the state changes on the message thread only";
    EXPECT_EQ (record.keyboardScript.middleCAnswer, 3) << "the octave set in the same block is not applied yet";

    ASSERT_TRUE (PumpMessagesUntil ([&] { return record.numKeyboardMessages >= 5 && keyboard->GetLowestNote() == 36; }));
    PumpMessages (60);

    EXPECT_EQ (keys.Messages(), (std::vector<std::string> { "41 60 0 1", "42 60 0 1", "41 62 1 2", "40 62 0 0",
                                                            "41 64 0 1" }))
        << "in request order; the release of all notes reaches the module as 40";

    const auto messageThread = (uint64_t) pthread_self();
    for (int i = 0; i < record.numKeyboardMessages; ++i)
    {
        EXPECT_EQ (record.keyboardMessages[i].duringProcessSample, 0) << i;
        EXPECT_EQ (record.keyboardMessages[i].thread, messageThread) << i;
    }

    auto& drawn = keyboard->GetKeyboard();
    for (int i = 0; i < probe::keyboardLabelsSet; ++i)
        EXPECT_EQ (drawn.getNoteLabel (48 + i), "L" + juce::String (48 + i)) << "every label stands";
    EXPECT_EQ (keyboard->GetHighestNote(), 96);
    EXPECT_EQ (drawn.getVelocity(), 0.5f);
    EXPECT_EQ (keys.IsNoteOn (id, 1, 64), true);
    EXPECT_EQ (probe.CallIdToInt (hostabi::op::getKeyboardMiddleCOctave, id), 4);
    EXPECT_EQ (keyboard->GetNumDroppedRequests(), 0);
}

TEST (AudioThread, AFullKeyboardQueueDropsAndCountsWithoutAllocating)
{
    ProbeControls probe;
    KeyboardProbe keys (probe);
    auto* keyboard = probe.FindAs<JYKeyboard> (keys.Create (0, "Keys"));
    ASSERT_NE (keyboard, nullptr);

    AudioThreadCounts counts;
    std::thread other ([&]
    {
        AudioThreadWatch watch;
        for (int i = 0; i < JYKeyboard::queueCapacity + 10; ++i)
            keyboard->QueueNoteOn (1, i % 128, 1.0f);
        counts = watch.GetCounts();
    });
    other.join();

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.mutexLocks, 0);
    EXPECT_EQ (keyboard->GetNumDroppedRequests(), 10);
    EXPECT_TRUE (PumpMessagesUntil ([&] { return keys.NumMessages() >= probe::maxKeyboardMessages; }))
        << "the requests that fitted are applied";
}
