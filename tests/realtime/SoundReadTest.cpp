// The module's sound operations on the audio thread: reading (decoded data and samples from the module, at their
// own rate and converted to 48 kHz), positions, play and stop allocate nothing and take no lock but the panel's
// registry lock and the playing list's lock.

#include <gtest/gtest.h>

#include <thread>

#include "AudioThreadWatch.h"
#include "sound/JYSoundManager.h"
#include "support/SoundFixture.h"

using namespace oxnel::test;

TEST (AudioThread, SoundOperationsNeitherAllocateNorTakeOtherLocks)
{
    SoundInstance s;
    auto& host = s.Host();
    NotifiedOwner owner;

    const auto ramp = MakeRamp (2, 44100);
    const int decoded = s.LoadedSound (EncodeSound (SoundFormat::flac, ramp, 44100.0), &owner);
    const int buffers = host.CreateSound (&owner);
    ASSERT_TRUE (host.LoadSoundFromBuffers (buffers, ramp.getReadPointer (0), ramp.getReadPointer (1), 44100, 44100));
    host.SetSoundLooping (decoded, 1);

    std::vector<float> left (8192), right (8192);

    struct Counts
    {
        AudioThreadCounts read, position, play, stop;
    };
    Counts counts[2][2];   // [sound][fixed rate]

    std::thread audio ([&]
    {
        const JYCore::AudioThreadScope scope (s.Core());
        for (int sound = 0; sound < 2; ++sound)
            for (int fixed = 0; fixed < 2; ++fixed)
            {
                const int id = sound == 0 ? decoded : buffers;
                host.SetSoundFixedRate (id, fixed);
                host.SetSoundPosition (id, 0);
                host.ReadSoundSamples (id, 64, left.data(), right.data());   // first read after a change

                auto& c = counts[sound][fixed];
                {
                    AudioThreadWatch watch;
                    for (const int frames : { 1, 37, 512, 8192 })
                        host.ReadSoundSamples (id, frames, left.data(), frames % 2 == 0 ? right.data() : nullptr);
                    c.read = watch.GetCounts();
                }
                {
                    AudioThreadWatch watch;
                    host.SetSoundPosition (id, host.GetSoundLength (id) - 10);
                    host.ReadSoundSamples (id, 512, left.data(), right.data());   // over the end (looping wraps)
                    c.position = watch.GetCounts();
                }
                {
                    AudioThreadWatch watch;
                    host.PlaySound (id, 0);
                    c.play = watch.GetCounts();
                }
                {
                    AudioThreadWatch watch;
                    host.StopSound (id);
                    c.stop = watch.GetCounts();
                }
            }
    });
    audio.join();

    for (int sound = 0; sound < 2; ++sound)
        for (int fixed = 0; fixed < 2; ++fixed)
        {
            SCOPED_TRACE (juce::String (sound == 0 ? "decoded" : "buffers") + (fixed ? ", fixed rate" : ", own rate"));
            const auto& c = counts[sound][fixed];
            EXPECT_EQ (c.read.allocations, 0);
            EXPECT_EQ (c.read.mutexLocks, 4);       // one registry lookup per read
            EXPECT_EQ (c.position.allocations, 0);
            EXPECT_EQ (c.position.mutexLocks, 3);   // three lookups
            EXPECT_EQ (c.play.allocations, 0);
            EXPECT_EQ (c.play.mutexLocks, 2);       // the lookup and the playing list
            EXPECT_EQ (c.stop.allocations, 0);
            EXPECT_EQ (c.stop.mutexLocks, 2);
        }

    EXPECT_EQ (owner.Ids().size(), 8u);
}

TEST (AudioThread, PlayingWithAFullPlayingListIsRefusedWithoutAllocating)
{
    SoundInstance s;
    auto& host = s.Host();
    const auto data = EncodeSound (SoundFormat::wav, MakeRamp (1, 16), 48000.0);
    for (int i = 0; i < JYSoundManager::playingCapacity; ++i)
        host.PlaySound (s.LoadedSound (data), 0);

    NotifiedOwner owner;
    const int extra = s.LoadedSound (data, &owner);

    AudioThreadCounts counts;
    std::thread audio ([&]
    {
        const JYCore::AudioThreadScope scope (s.Core());
        AudioThreadWatch watch;
        host.PlaySound (extra, 0);   // refused, and logged through the module log's queue
        counts = watch.GetCounts();
    });
    audio.join();

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_FALSE (host.IsSoundPlaying (extra));
    EXPECT_TRUE (owner.Ids().empty());
}
