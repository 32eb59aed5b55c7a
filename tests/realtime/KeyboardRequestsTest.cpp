// A keyboard driven by the module from inside ProcessSample: the requests and settings neither allocate nor wait on
// the audio thread, nothing reaches the module during the block, and the message thread applies everything
// afterwards, in order.

#include <gtest/gtest.h>

#include <pthread.h>

#include <thread>

#include "AudioThreadWatch.h"
#include "keyboards/JYKeyboard.h"
#include "keyboards/KeyboardRequestQueue.h"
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
    // The watch opens inside the job because its counters belong to the thread that runs the
    // block, not to the test's own thread.
    RoundThread<AudioThreadCounts> audio ([&] (int)
    {
        AudioThreadWatch watch;
        probe.instance.processor->processBlock (buffer, midi);
        return watch.GetCounts();
    });
    const auto runBlock = [&] { return audio.RunRound(); };

    // One block to warm up, then one to measure: the second gives the locks a block takes without
    // any keyboard request.
    runBlock();
    const auto plainBlock = runBlock();
    auto& record = probe.Record();

    probe::Config config;
    // Aims the script at the module's next call, which the next block makes.
    config.audioCallAtCall = record.numCalls;
    config.audioCall = probe::audioCallKeyboard;
    config.audioCallId = id;
    probe.Probe().Configure (config);

    const auto counts = runBlock();
    ASSERT_EQ (record.audioCallMade, 1);
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.mutexLocks, plainBlock.mutexLocks + 2) << "the container lock for the queries 131 and 143 only: "
                                                                "the requests reach the published queue without it";
    EXPECT_EQ (record.numKeyboardMessages, 0) << "nothing reaches the module during the block";
    EXPECT_EQ (record.keyboardScript.noteOnAnswer, 0) << "the state changes on the message thread only";
    EXPECT_EQ (record.keyboardScript.middleCAnswer, 3) << "the octave set in the same block is not applied yet";

    // The changed range is not among the five messages expected below, so it is waited for
    // separately.
    ASSERT_TRUE (PumpMessagesUntil ([&] { return record.numKeyboardMessages >= 5 && keyboard->GetLowestNote() == 36; }));
    // Pumping on gives a surplus message time to arrive; the exact comparison below would then
    // fail.
    PumpMessages (60);

    EXPECT_EQ (keys.Messages(), (std::vector<std::string> { "41 60 0 1", "42 60 0 1", "41 62 1 2", "40 62 0 0",
                                                            "41 64 0 1" }))
        << "in request order; the release of all notes reaches the module as 40";

    // The test body runs on the message thread, so its own handle is the one that the recorded
    // messages must carry.
    const auto messageThread = (uint64_t) pthread_self();
    for (int i = 0; i < record.numKeyboardMessages; ++i)
    {
        EXPECT_EQ (record.keyboardMessages[i].duringProcessSample, 0) << i;
        EXPECT_EQ (record.keyboardMessages[i].thread, messageThread) << i;
    }

    // Labels were set for consecutive notes from 48 up, reading L48, L49 and so on. A request lost
    // or applied to the wrong note would show up here.
    auto& drawn = keyboard->GetKeyboard();
    for (int i = 0; i < probe::keyboardLabelsSet; ++i)
        EXPECT_EQ (drawn.getNoteLabel (48 + i), "L" + juce::String (48 + i)) << "every label stands";
    EXPECT_EQ (keyboard->GetHighestNote(), 96);
    EXPECT_EQ (drawn.getVelocity(), 0.5f);
    // Note 64 was requested after the release of all notes, so it must still be held, on channel
    // 1.
    EXPECT_EQ (keys.IsNoteOn (id, 1, 64), true);
    // The same query answered 3 inside the block; it gives 4 now that the queued setting has been
    // applied.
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
        // The message thread is blocked in the join and takes nothing out meanwhile, so the first
        // queueCapacity requests fit and exactly 10 are dropped. The remainder keeps the notes
        // within 0 to 127.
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

TEST (KeyboardRequestQueues, ARequestForAnOwnerThatWentNeverReachesTheNextOne)
{
    // Instances are told apart by address only; these stand in for two of them.
    const int first = 0, second = 0;
    const auto* coreA = reinterpret_cast<const JYCore*> (&first);
    const auto* coreB = reinterpret_cast<const JYCore*> (&second);
    using Request = KeyboardRequestQueue::Request;
    std::vector<Request> taken;

    auto* queue = KeyboardRequestQueues::Publish (coreA, 5);
    ASSERT_NE (queue, nullptr);
    struct Lookup
    {
        const JYCore* core;
        int32_t id;
        bool found;
    };
    // Both the instance and the id must match. Id 0 and a null instance find nothing.
    for (const auto& lookup : { Lookup { coreA, 5, true }, Lookup { coreB, 5, false }, Lookup { coreA, 6, false },
                                Lookup { coreA, 0, false }, Lookup { nullptr, 5, false } })
        EXPECT_EQ (KeyboardRequestQueues::Find (lookup.core, lookup.id).queue == queue, lookup.found) << lookup.id;

    // Find returns the queue together with its hand-over count at that moment, and Push takes the
    // count back. Keeping this result across the changes of owner below plays a sender that looked
    // the queue up too early.
    const auto forA5 = KeyboardRequestQueues::Find (coreA, 5);
    EXPECT_TRUE (queue->Push ({ Request::noteOn, 1, 60, 1.0f }, forA5.handOvers));
    // A value other than 0, so that the reset checked further down can be seen.
    queue->lowestNote.store (36);

    // The control goes: requests still made for it are refused without counting as drops, and what waited is
    // forgotten when the place is taken again (the first free place: this one).
    KeyboardRequestQueues::Withdraw (queue);
    EXPECT_EQ (KeyboardRequestQueues::Find (coreA, 5).queue, nullptr);
    EXPECT_FALSE (queue->Push ({ Request::noteOff, 1, 60, 0.0f }, forA5.handOvers));

    // The new owner gets the same place under the same id, so the hand-over count is all that
    // tells a late request for the old owner from a current one.
    ASSERT_EQ (KeyboardRequestQueues::Publish (coreB, 5), queue);
    EXPECT_FALSE (queue->Push ({ Request::noteOff, 1, 61, 0.0f }, forA5.handOvers));
    EXPECT_EQ (queue->GetNumDropped(), 0);
    EXPECT_EQ (queue->lowestNote.load(), 0) << "the range copy starts afresh";

    const auto forB5 = KeyboardRequestQueues::Find (coreB, 5);
    ASSERT_EQ (forB5.queue, queue);
    EXPECT_TRUE (queue->Push ({ Request::noteOn, 2, 62, 0.5f }, forB5.handOvers));
    queue->TakeAll (taken);
    // Of the four pushes, note 60 was accepted but forgotten with its owner and two were refused,
    // which leaves note 62 alone.
    ASSERT_EQ (taken.size(), 1u);
    EXPECT_EQ (taken[0].note, 62);
    EXPECT_EQ (taken[0].channel, 2);

    // Places are shared by the whole process. One left taken would make the test below, which
    // fills them all, come up one short.
    KeyboardRequestQueues::Withdraw (queue);
}

TEST (AudioThread, AKeyboardWithoutAPublishedQueueIsReachedUnderTheContainerLock)
{
    // Every published queue taken (by stand-ins): the new keyboard keeps a queue of its own, and a request from
    // another thread finds it under the container lock, still without allocating, and arrives.
    const int standIn = 0;
    std::vector<KeyboardRequestQueue*> taken;
    // Publish returns null once no place is free, which ends the loop. Ids start at 1 because Find
    // does not match 0.
    while (auto* queue = KeyboardRequestQueues::Publish (reinterpret_cast<const JYCore*> (&standIn),
                                                         (int32_t) taken.size() + 1))
        taken.push_back (queue);
    EXPECT_EQ ((int) taken.size(), KeyboardRequestQueues::maxQueues);

    {
        ProbeControls probe;
        KeyboardProbe keys (probe);
        const int id = keys.Create (0, "Keys");
        ASSERT_NE (probe.FindAs<JYKeyboard> (id), nullptr);
        EXPECT_EQ (KeyboardRequestQueues::Find (&probe.Core(), id).queue, nullptr);

        AudioThreadCounts counts;
        std::thread other ([&]
        {
            AudioThreadWatch watch;
            // Goes through the host operation by id, so the keyboard has to be looked up first.
            // That lookup accounts for the one lock expected below.
            keys.Note (hostabi::op::keyboardNoteOn, id, 3, 64, 1.0f);
            counts = watch.GetCounts();
        });
        other.join();

        EXPECT_EQ (counts.allocations, 0);
        EXPECT_EQ (counts.mutexLocks, 1);
        ASSERT_TRUE (PumpMessagesUntil ([&] { return keys.NumMessages() >= 1; }));
        EXPECT_EQ (keys.Messages(), (std::vector<std::string> { "41 64 1 3" }));
        EXPECT_TRUE (keys.IsNoteOn (id, 3, 64));
    }

    for (auto* queue : taken)
        KeyboardRequestQueues::Withdraw (queue);
}
