// The module's sounds through the host operations: rates and lengths in fixed-rate mode, positions, reads and
// looping, play and stop with their notifications, sounds that delete themselves when stopped, metadata, and what
// is refused.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "controls/JYSoundView.h"
#include "core/ResourceManager.h"
#include "core/JYResources.h"
#include "sound/JYSoundManager.h"
#include "support/LogCapture.h"
#include "support/ProbeControls.h"
#include "support/ResourceTrees.h"
#include "support/SoundFixture.h"

using namespace oxnel::test;

namespace
{
/** Runs a job on a thread of its own that counts as the instance's audio thread, and waits for it. */
template <typename Job>
void OnAudioThread (JYCore& core, Job&& job)
{
    // The job and everything it captures are held by reference. That works because the function
    // does not return before the thread has ended.
    std::thread audio ([&]
    {
        // The mark is set inside the new thread and before the job, so each host call the job
        // makes runs under it. It goes when the thread's function returns, after the job.
        const JYCore::AudioThreadScope scope (core);
        job();
    });
    // The join lets a test read what the job wrote into plain variables right afterwards, without
    // atomics or locks.
    audio.join();
}

// Keeps the announcements in the order they arrive, so a test can compare the whole sequence and
// notice a missing or doubled one.
struct SoundActions final : juce::ActionListener
{
    // JUCE delivers action messages through the message loop. The list therefore stays as it is
    // until a test pumps messages, and needs no lock.
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};
} // namespace

//======================================================================================================================
// Rates, lengths and positions

TEST (Sound, FixedRateModeCountsFramesAt48kHz)
{
    SoundInstance s;
    auto& host = s.Host();

    struct Case
    {
        const char* name;
        double rate;
        int frames;
        int fixedLength;
    };

    // The expected length is frames × 48000 / rate: 96000 frames at 96 kHz give 48000, and 1000
    // frames at 22.05 kHz give 2176.87, reported as 2177.
    const Case cases[] = { { "44.1 kHz, one second", 44100.0, 44100, 48000 },
                           { "96 kHz, one second", 96000.0, 96000, 48000 },
                           { "48 kHz", 48000.0, 1000, 1000 },
                           { "22.05 kHz, 1000 frames", 22050.0, 1000, 2177 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case loads a sound of its own, so the mode and read position left by one case do
        // not reach the next.
        const int id = s.LoadedSound (EncodeSound (SoundFormat::wav, MakeSine (2, c.frames, c.rate), c.rate));

        EXPECT_EQ (host.GetSoundLength (id), c.fixedLength);
        EXPECT_EQ (host.GetSoundSampleRate (id), 48000.0);
        EXPECT_TRUE (host.IsSoundStereo (id));

        // With the fixed rate off, the same sound answers in its own frames and at its own rate,
        // without being loaded again.
        host.SetSoundFixedRate (id, 0);
        EXPECT_EQ (host.GetSoundLength (id), c.frames);
        EXPECT_EQ (host.GetSoundSampleRate (id), c.rate);

        // A second of audio at 48 kHz reads as that many frames in fixed-rate mode.
        host.SetSoundFixedRate (id, 1);
        std::vector<float> left ((size_t) c.fixedLength + 100);
        int total = 0;
        // Reads in blocks of 700 until one returns 0, which marks the end. None of the lengths is
        // a multiple of 700, so a short last block is part of each case.
        while (const int got = host.ReadSoundSamples (id, 700, left.data() + total, nullptr))
            total += got;
        // Resampling may give a few frames more or less than the calculated length, so the total
        // read is allowed to differ by three.
        EXPECT_NEAR (total, c.fixedLength, 3);
    }
}

TEST (Sound, SamplesFromTheModuleAreCopiedAtTheirRate)
{
    SoundInstance s;
    auto& host = s.Host();
    const int id = host.CreateSound (nullptr);

    const auto ramp = MakeRamp (1, 441);
    ASSERT_TRUE (host.LoadSoundFromBuffers (id, ramp.getReadPointer (0), nullptr, 441, 44100));
    // The ratio is source frames per output frame: 44100 / 48000 = 0.91875. The length follows
    // from it, as 441 / 0.91875 = 480.
    EXPECT_DOUBLE_EQ (s.Find (id)->GetResamplingRatio(), 0.91875);
    EXPECT_EQ (host.GetSoundLength (id), 480);

    // Without a right array both channels are the left one.
    host.SetSoundFixedRate (id, 0);
    float left[10], right[10];
    ASSERT_EQ (host.ReadSoundSamples (id, 10, left, right), 10);
    for (int i = 0; i < 10; ++i)
    {
        // The fixed rate is off, so no resampling touches the samples and they can be compared
        // exactly.
        EXPECT_EQ (left[i], ramp.getSample (0, i));
        EXPECT_EQ (right[i], left[i]);
    }
}

TEST (Sound, AVerySlowSoundReportsTheLargestLengthInsteadOfANegativeOne)
{
    SoundInstance s;
    auto& host = s.Host();
    const int id = host.CreateSound (nullptr);

    // 50000 frames at 1 Hz are 2.4 × 10^9 frames at 48 kHz, more than an int holds.
    const std::vector<float> samples (50000, 0.25f);
    ASSERT_TRUE (host.LoadSoundFromBuffers (id, samples.data(), nullptr, 50000, 1));
    // The length is held at the largest int32_t. A plain conversion of 2.4 × 10^9 would not fit
    // and could come out negative.
    EXPECT_EQ (host.GetSoundLength (id), std::numeric_limits<int32_t>::max());

    // The product is 1.92 × 10^9, which still fits an int. It stands for source frame 40000, so a
    // position far into the sound must survive the conversion both ways.
    ASSERT_TRUE (host.SetSoundPosition (id, 40000 * 48000));
    EXPECT_EQ (host.GetSoundPosition (id), 40000 * 48000);
    ASSERT_TRUE (host.SetSoundPosition (id, 0));
    float left[16];
    EXPECT_EQ (host.ReadSoundSamples (id, 16, left, nullptr), 16);
    // Sixteen output frames cover only 16/48000 of one source frame, yet the position must show
    // that something was read.
    EXPECT_GT (host.GetSoundPosition (id), 0);

    // In the sound's own frames the true length fits easily, so the limit no longer applies.
    host.SetSoundFixedRate (id, 0);
    EXPECT_EQ (host.GetSoundLength (id), 50000);
}

TEST (Sound, APositionReadBackPutsTheSoundInTheSamePlace)
{
    SoundInstance s;
    auto& host = s.Host();
    // The sound is at 44.1 kHz so that the two modes count differently. In fixed-rate mode each
    // position is converted to a source frame and back.
    const int id = s.LoadedSound (EncodeSound (SoundFormat::flac, MakeRamp (2, 44100), 44100.0));

    for (const int fixed : { 1, 0 })
    {
        SCOPED_TRACE (fixed);
        host.SetSoundFixedRate (id, fixed);
        for (const int target : { 0, 1, 1234, 30001 })
        {
            ASSERT_TRUE (host.SetSoundPosition (id, target));
            const int reported = host.GetSoundPosition (id);
            // Position 1234 at 48 kHz lies at source frame 1133.7, between two frames. Rounding
            // can move the reported value by one.
            EXPECT_NEAR (reported, target, 1);
            ASSERT_TRUE (host.SetSoundPosition (id, reported));
            // Setting the reported value again must not drift further, so a module can store a
            // position and restore it later.
            EXPECT_NEAR (host.GetSoundPosition (id), reported, 1);
        }

        // Before the start and at the end are refused and change nothing.
        const int before = host.GetSoundPosition (id);
        EXPECT_FALSE (host.SetSoundPosition (id, -1));
        // In the sound's own frames the length itself, 44100, is already refused. In fixed-rate
        // mode the check uses 48001, one past the length.
        EXPECT_FALSE (host.SetSoundPosition (id, host.GetSoundLength (id) + (fixed ? 1 : 0)));
        EXPECT_EQ (host.GetSoundPosition (id), before);
    }
}

//======================================================================================================================
// Reading and looping

TEST (Sound, ReadsStopAtTheEndAndLoopingDecodedSoundsWrap)
{
    SoundInstance s;
    auto& host = s.Host();
    const auto ramp = MakeRamp (2, 1000);

    const int decodedId = s.LoadedSound (EncodeSound (SoundFormat::wav, ramp, 48000.0));
    const int bufferId = host.CreateSound (nullptr);
    // The same ramp at 48 kHz goes in both ways, decoded and as plain samples. Nothing is
    // resampled, so frame numbers match those of the ramp.
    ASSERT_TRUE (host.LoadSoundFromBuffers (bufferId, ramp.getReadPointer (0), ramp.getReadPointer (1), 1000, 48000));

    for (const int id : { decodedId, bufferId })
    {
        SCOPED_TRACE (id == decodedId ? "decoded" : "buffers");
        const float tolerance = id == decodedId ? 1.0f / 32768.0f : 0.0f;   // 16-bit samples
        std::vector<float> left (512), right (512);

        ASSERT_TRUE (host.SetSoundPosition (id, 900));
        // From position 900 only 100 of the 1000 frames are left, so a read of 512 returns 100.
        // The next read returns 0, which is how a caller learns of the end.
        EXPECT_EQ (host.ReadSoundSamples (id, 512, left.data(), right.data()), 100);
        EXPECT_NEAR (left[0], ramp.getSample (0, 900), tolerance);
        EXPECT_NEAR (right[99], ramp.getSample (1, 999), tolerance);
        EXPECT_EQ (host.ReadSoundSamples (id, 512, left.data(), right.data()), 0);

        host.SetSoundLooping (id, 1);
        EXPECT_TRUE (host.IsSoundLooping (id));
        ASSERT_TRUE (host.SetSoundPosition (id, 900));
        // Looping does not fill a block across the seam: the read that meets the end is still
        // short. The wrap shows only in the read after it.
        EXPECT_EQ (host.ReadSoundSamples (id, 512, left.data(), nullptr), 100);

        const int next = host.ReadSoundSamples (id, 512, left.data(), nullptr);
        if (id == decodedId)
        {
            // A looping decoded sound reports its position from the start again and reads on from there.
            EXPECT_EQ (host.GetSoundPosition (id), 512);
            EXPECT_EQ (next, 512);
            EXPECT_NEAR (left[0], ramp.getSample (0, 0), tolerance);
            EXPECT_NEAR (left[511], ramp.getSample (0, 511), tolerance);
        }
        else
        {
            // A memory source stays at its end.
            EXPECT_EQ (next, 0);
        }
    }
}

//======================================================================================================================
// Play and stop

TEST (Sound, PlayAndStopNotifyTheOwnerAndAnnounceOnTheMessageThread)
{
    SoundInstance s;
    auto& host = s.Host();
    NotifiedOwner owner;
    // The owner is attached although nothing is loaded, so the empty list of notifications below
    // shows that the refused play was silent.
    const int empty = host.CreateSound (&owner);

    // An empty sound does not play and says nothing.
    host.PlaySound (empty, 0);
    EXPECT_FALSE (host.IsSoundPlaying (empty));
    EXPECT_TRUE (owner.Ids().empty());

    const int id = s.LoadedSound (EncodeSound (SoundFormat::wav, MakeSine (1, 4800, 48000.0), 48000.0), &owner);
    SoundActions actions;
    s.Find (id)->addActionListener (&actions);

    host.PlaySound (id, 0);
    // A second play of a playing sound notifies the owner again, but the manager must not list the
    // sound twice.
    host.PlaySound (id, 0);
    EXPECT_TRUE (host.IsSoundPlaying (id));
    EXPECT_EQ (s.Core().GetSoundManager()->GetNumPlayingSounds(), 1);   // one entry, two announcements
    host.StopSound (id);
    EXPECT_FALSE (host.IsSoundPlaying (id));
    // The owner receives 11 for each play and 12 for the stop. They are there before any message
    // is pumped, so the owner is told within the call.
    EXPECT_EQ (owner.Ids(), (std::vector<int32_t> { 11, 11, 12 }));

    // The announcements are queued, so they arrive only once the message loop runs. Their order is
    // that of the calls.
    PumpMessages (30);
    EXPECT_EQ (actions.messages, juce::StringArray ({ "sound_played", "sound_played", "sound_stopped" }));

    // From the audio thread the owner hears at once; the announcements follow on the message thread.
    owner.Clear();
    actions.messages.clear();
    OnAudioThread (s.Core(), [&] { host.PlaySound (id, 0); });
    EXPECT_EQ (owner.Ids(), (std::vector<int32_t> { 11 }));
    // The audio thread has ended, but this thread has not dispatched anything since, so no
    // announcement can have arrived yet.
    EXPECT_TRUE (actions.messages.isEmpty());
    ASSERT_TRUE (PumpMessagesUntil ([&] { return actions.messages.size() == 1; }));
    // The timer is looked at only after the announcement has come through, since both belong to
    // the part of the play that follows on the message thread.
    EXPECT_TRUE (s.Find (id)->isTimerRunning());

    OnAudioThread (s.Core(), [&] { host.StopSound (id); });
    EXPECT_EQ (owner.Ids(), (std::vector<int32_t> { 11, 12 }));
    ASSERT_TRUE (PumpMessagesUntil ([&] { return actions.messages.size() == 2; }));
    EXPECT_EQ (actions.messages[1], "sound_stopped");
    EXPECT_FALSE (s.Find (id)->isTimerRunning());
    // Pumping for longer gives a timer that was still active the chance to report a stop, which
    // would show as a second 12.
    PumpMessages (100);
    EXPECT_EQ (owner.Ids(), (std::vector<int32_t> { 11, 12 }));   // the timer adds no second stop

    // The listener is a local that dies before the instance does, so it has to be detached from
    // the sound first.
    s.Find (id)->removeActionListener (&actions);
}

TEST (Sound, ASoundPlayedToBeDeletedGoesOnceAfterItsStop)
{
    SoundInstance s;
    auto& host = s.Host();
    const auto data = EncodeSound (SoundFormat::wav, MakeSine (2, 480, 48000.0), 48000.0);

    for (const bool fromAudioThread : { false, true })
    {
        SCOPED_TRACE (fromAudioThread ? "stopped on the audio thread" : "stopped on the message thread");
        NotifiedOwner owner;
        const int id = s.LoadedSound (data, &owner);
        DestructionCounter counter;
        // The counter tells a single deletion from a repeated one, which a lookup by id could not
        // do.
        s.Find (id)->AddDestructionListener (&counter);

        // The second argument asks for the sound to be deleted once it stops. The stop below is
        // what triggers it.
        host.PlaySound (id, 1);
        if (fromAudioThread)
        {
            OnAudioThread (s.Core(), [&] { host.StopSound (id); });

            // The stop is complete; the sound waits for the message thread but is no longer found.
            EXPECT_EQ (counter.destroyed, 0);
            // A length of 0 is the answer for an id that names no sound, although the object still
            // exists at this moment.
            EXPECT_EQ (host.GetSoundLength (id), 0);
            EXPECT_FALSE (host.IsSoundPlaying (id));
            ASSERT_TRUE (PumpMessagesUntil ([&] { return counter.destroyed > 0; }));
        }
        else
        {
            // On the message thread the deletion is finished when the call returns. The checks
            // below therefore hold without pumping.
            host.StopSound (id);
        }

        EXPECT_EQ (counter.destroyed, 1);
        EXPECT_EQ (s.Panel().FindComponentById (id).get(), nullptr);
        EXPECT_EQ (owner.Ids(), (std::vector<int32_t> { 11, 12 }));
        EXPECT_EQ (s.Core().GetSoundManager()->GetNumPlayingSounds(), 0);
        // Runs whatever is still queued, so that a second deletion or a late stop would be
        // noticed.
        PumpMessages (60);
        EXPECT_EQ (counter.destroyed, 1);
    }

    // Loading into a sound that plays to be deleted stops it but keeps it.
    NotifiedOwner owner;
    const int id = s.LoadedSound (data, &owner);
    host.PlaySound (id, 1);
    // The load ends the play, so the owner gets its 12, and it also drops the request to delete.
    // The id stays valid for the caller that is loading into it.
    ASSERT_TRUE (host.LoadSoundFromMemory (id, data.getData(), (int32_t) data.getSize()));
    ASSERT_NE (s.Find (id), nullptr);
    EXPECT_FALSE (host.IsSoundPlaying (id));
    EXPECT_EQ (owner.Ids(), (std::vector<int32_t> { 11, 12 }));
    // The earlier request is gone, so this stop must leave the sound in place. The test then
    // deletes the control itself.
    host.StopSound (id);
    EXPECT_NE (s.Find (id), nullptr);
    host.DeleteControl (id);
}

TEST (Sound, AFullPlayingListRefusesAPlayOnTheAudioThreadAndGrowsOnTheMessageThread)
{
    SoundInstance s;
    auto& host = s.Host();
    auto& manager = *s.Core().GetSoundManager();
    const auto data = EncodeSound (SoundFormat::wav, MakeRamp (1, 16), 48000.0);

    for (int i = 0; i < JYSoundManager::playingCapacity; ++i)
        host.PlaySound (s.LoadedSound (data), 0);
    // The sounds are only 16 frames long, but nothing reads them, so none reaches its end and
    // leaves the list before the list is full.
    ASSERT_EQ (manager.GetNumPlayingSounds(), JYSoundManager::playingCapacity);

    LogCapture log;
    NotifiedOwner owner;
    const int extra = s.LoadedSound (data, &owner);
    const int another = s.LoadedSound (data);
    NotifiedOwner viewOwner;
    const int view = host.CreateSoundView (&viewOwner, 0, 10);
    ASSERT_TRUE (host.LoadSoundFromMemory (view, data.getData(), (int32_t) data.getSize()));
    OnAudioThread (s.Core(), [&]
    {
        // This play also asks for deletion. As it never starts, the sound must survive the
        // refusal, and the same id is played again below.
        host.PlaySound (extra, 1);
        host.PlaySound (another, 0);
        host.PlaySound (view, 0);
    });
    // Lines logged on the audio thread are queued, so they must be flushed before they can be
    // counted.
    s.Core().GetModuleLog()->FlushQueuedLines();

    EXPECT_FALSE (host.IsSoundPlaying (extra));
    EXPECT_FALSE (host.IsSoundPlaying (another));
    EXPECT_TRUE (owner.Ids().empty());
    EXPECT_EQ (manager.GetNumPlayingSounds(), JYSoundManager::playingCapacity);
    // Three plays were refused, yet the log holds one line: a module that keeps trying does not
    // flood it.
    EXPECT_EQ (log.CountLinesContaining ("the list of playing sounds is full"), 1);
    EXPECT_FALSE (s.Find<JYSoundView> (view)->IsPlayingFlagSet()) << "a view draws no play that never started";

    // The same sound plays from the message thread, where the list may grow past its capacity. The
    // owner hears of this play only, not of the refused one.
    host.PlaySound (extra, 0);
    EXPECT_TRUE (host.IsSoundPlaying (extra));
    EXPECT_EQ (owner.Ids(), (std::vector<int32_t> { 11 }));
    EXPECT_EQ (manager.GetNumPlayingSounds(), JYSoundManager::playingCapacity + 1);
}

//======================================================================================================================
// Metadata, resources, refusals

TEST (Sound, MetadataTextsStayUntilTheNextQuery)
{
    SoundInstance s;
    auto& host = s.Host();
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "snare");
    metadata.set (juce::WavAudioFormat::bwavOriginator, "the module");
    const int id = s.LoadedSound (EncodeSound (SoundFormat::wav, MakeRamp (1, 100), 48000.0, metadata));

    const char* description = host.GetSoundMetadata (id, juce::WavAudioFormat::bwavDescription);
    ASSERT_NE (description, nullptr);
    EXPECT_STREQ (description, "snare");
    // An unknown key gives null rather than an empty text. It is also a query, so the description
    // pointer from above is not used after it.
    EXPECT_EQ (host.GetSoundMetadata (id, "no such key"), nullptr);
    EXPECT_STREQ (host.GetSoundMetadata (id, juce::WavAudioFormat::bwavOriginator), "the module");

    // Data without metadata answers null.
    const int plain = s.LoadedSound (EncodeSound (SoundFormat::flac, MakeRamp (1, 100), 48000.0));
    EXPECT_EQ (host.GetSoundMetadata (plain, juce::WavAudioFormat::bwavDescription), nullptr);
}

TEST (Sound, AResourceSoundHoldsOneUseOfItsResource)
{
    SoundInstance s;
    auto& host = s.Host();
    const auto id = UniqueId();
    const auto data = EncodeSound (SoundFormat::ogg, MakeSine (2, 4800, 48000.0), 48000.0);
    const auto uses = ResourceManager::GetInstance()->AddResourcesFromTree (ResourcesOf ({ ResourceChild (id, 0, data) }));
    // The entry links the name to the resource id. The module loads by name: "kick" finds "Kick",
    // so case does not matter, while "Snare" has no entry.
    s.Panel().AddLookupEntry (id.ToText(), "Kick", "audio");

    const int sound = host.CreateSound (nullptr);
    EXPECT_FALSE (host.LoadSoundFromResource (sound, "Snare"));
    ASSERT_TRUE (host.LoadSoundFromResource (sound, "kick"));
    EXPECT_EQ (host.GetSoundLength (sound), 4800);

    for (const auto& use : uses)
        ResourceManager::GetInstance()->RemoveResource (use);
    // The uses taken when the tree was added are all given back, so the one held by the sound is
    // what keeps the resource alive.
    EXPECT_NE (ResourceManager::GetInstance()->FindResource (id, false), nullptr);

    // Replacing the sound gives the use back: the resource goes.
    const float silence[4] {};
    ASSERT_TRUE (host.LoadSoundFromBuffers (sound, silence, nullptr, 4, 48000));
    EXPECT_EQ (ResourceManager::GetInstance()->FindResource (id, false), nullptr);

    // Without a module object nothing loads from resources.
    s.Core().module = nullptr;
    EXPECT_FALSE (host.LoadSoundFromResource (sound, "kick"));
}

TEST (Sound, BadArgumentsAndOtherControlsAreRefused)
{
    SoundInstance s;
    auto& host = s.Host();
    const auto wav = EncodeSound (SoundFormat::wav, MakeRamp (2, 100), 48000.0);
    const int id = s.LoadedSound (wav);
    const float samples[8] {};
    float out[8];

    EXPECT_FALSE (host.LoadSoundFromMemory (id, wav.getData(), 0));
    EXPECT_FALSE (host.LoadSoundFromMemory (id, wav.getData(), -5));
    EXPECT_FALSE (host.LoadSoundFromMemory (id, nullptr, 100));
    EXPECT_FALSE (host.LoadSoundFromBuffers (id, samples, samples, 0, 48000));
    EXPECT_FALSE (host.LoadSoundFromBuffers (id, samples, samples, -8, 48000));
    EXPECT_FALSE (host.LoadSoundFromBuffers (id, samples, samples, 8, 0));
    EXPECT_FALSE (host.LoadSoundFromBuffers (id, samples, samples, 8, -44100));
    // The left array is required even when a right one is given. The reverse is allowed: without a
    // right array the left serves both channels.
    EXPECT_FALSE (host.LoadSoundFromBuffers (id, nullptr, samples, 8, 48000));
    EXPECT_FALSE (host.LoadSoundFromFile (id, "relative/kick.wav"));
    EXPECT_FALSE (host.LoadSoundFromFile (id, "/no/such/kick.wav"));

    // A good load after all the refusals shows that the sound is still usable, and gives the reads
    // below something to refuse for their arguments alone.
    ASSERT_TRUE (host.LoadSoundFromMemory (id, wav.getData(), (int32_t) wav.getSize()));
    EXPECT_EQ (host.ReadSoundSamples (id, 0, out, out), 0);
    EXPECT_EQ (host.ReadSoundSamples (id, -4, out, out), 0);
    EXPECT_EQ (host.ReadSoundSamples (id, 4, nullptr, out), 0);

    // Loads are refused on the audio thread; reads are not.
    bool loaded = true;
    // Both variables start at values that fail the checks below, so a job that never ran would be
    // noticed too.
    int read = 0;
    OnAudioThread (s.Core(), [&]
    {
        loaded = host.LoadSoundFromMemory (id, wav.getData(), (int32_t) wav.getSize());
        read = host.ReadSoundSamples (id, 4, out, nullptr);
    });
    EXPECT_FALSE (loaded);
    EXPECT_EQ (read, 4);

    // A control of another kind, and an id that names nothing, answer as nothing.
    TestControl other (s.Core(), "knob");
    s.Panel().RegisterComponent (&other);
    // The first id belongs to a registered component that is no sound, the second to nothing at
    // all. Each must give the same neutral answers.
    for (const int wrong : { other.GetId(), 99999 })
    {
        EXPECT_FALSE (host.LoadSoundFromMemory (wrong, wav.getData(), (int32_t) wav.getSize()));
        EXPECT_EQ (host.GetSoundLength (wrong), 0);
        EXPECT_EQ (host.GetSoundSampleRate (wrong), 0.0);
        EXPECT_EQ (host.ReadSoundSamples (wrong, 4, out, out), 0);
        EXPECT_FALSE (host.SetSoundPosition (wrong, 0));
        EXPECT_FALSE (host.IsSoundPlaying (wrong));
        EXPECT_EQ (host.GetSoundMetadata (wrong, "x"), nullptr);
        // Play and stop return nothing to check. The point is that they come back without touching
        // the other control.
        host.PlaySound (wrong, 1);
        host.StopSound (wrong);
    }
    // The control is a local declared after the instance and is destroyed first, so the panel must
    // forget it before that.
    s.Panel().UnregisterComponent (&other);

    // A sound loaded from a file, by its absolute path.
    const auto file = WriteSoundFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kick.flac"),
                                      SoundFormat::flac, MakeRamp (1, 300), 48000.0);
    EXPECT_TRUE (host.LoadSoundFromFile (id, file.getFullPathName().toRawUTF8()));
    EXPECT_EQ (host.GetSoundLength (id), 300);
    EXPECT_FALSE (host.IsSoundStereo (id));
    file.deleteFile();
}
