// MPE expression values on the audio thread: one pass over the assignments under the manager's lock, writing into
// the owner records, without a heap allocation and without any lock but that one.

#include <gtest/gtest.h>

#include "AudioThreadWatch.h"
#include "mapping/MPEManager.h"
#include "support/ProbeControls.h"
#include "support/RoundThread.h"

using namespace oxnel::test;

TEST (AudioThread, ExpressionValuesReachTheOwnerRecordsWithoutAllocatingAndUnderOneLock)
{
    ProbeControls probe;
    double values[4][16] {};
    auto& mpe = *probe.Core().GetMPEManager();
    for (int i = 0; i < 4; ++i)
    {
        const int id = probe.CreateKnob (i, ("Knob" + juce::String (i)).toRawUTF8(), 0.0, 1.0, 0.5);
        const_cast<ownerabi::OwnerBase&> (probe.OwnerAsIs (i)).mpeChannelValues = values[i];
        MPEAssignment record;
        record.paramType = 2;
        record.curve = i % 2 == 0 ? 0.5f : 0.0f;
        mpe.AddOrChangeAssignment (*probe.Find (id), record, false);
    }

    RoundThread<AudioThreadCounts> audio ([&] (int round)
    {
        AudioThreadWatch watch;
        for (int i = 0; i < 100; ++i)
            mpe.ApplyExpression (2, i % 16, (round * 100 + i) % 50 / 50.0, 0.0, false);
        mpe.ApplyExpression (3, 4, 0.0, 0.0, false);
        return watch.GetCounts();
    });

    for (int round = 0; round < 3; ++round)
    {
        const auto counts = audio.RunRound();
        EXPECT_EQ (counts.allocations, 0) << "round " << round;
        EXPECT_LE (counts.mutexLocks, 101) << "one lock per value at most";
    }
    EXPECT_GT (values[1][15], 0.0);

    mpe.ClearAll (false);
    for (int i = 0; i < 4; ++i)
        const_cast<ownerabi::OwnerBase&> (probe.OwnerAsIs (i)).mpeChannelValues = nullptr;
}
