// The sound and curve operations called by position from a module, with the argument and result shapes of the
// published tables: sample arrays, floats written back, a double and a point returned by value.
#include <gtest/gtest.h>

#include "controls/JYCurveControl.h"
#include "controls/JYSound.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;
namespace op = hostabi::op;

TEST (SoundAndCurveCalls, ReachTheirOperationsByPosition)
{
    ProbeControls probe;
    // Functions are fetched by name and called through the type given here. Nothing checks that
    // type against the function itself, so both must be changed together.
    auto& p = probe.Probe();

    const int sound = probe.Create (op::createSound, 0, "sample");
    ASSERT_NE (probe.FindAs<JYSound> (sound), nullptr);
    EXPECT_EQ (probe.Find (sound)->GetName(), "");   // a sound takes no name

    float left[100], right[100];
    for (int i = 0; i < 100; ++i)
        left[i] = (float) i / 100.0f;
    // The right channel is null, so the sound is mono; the ramp gives each sample its own value.
    ASSERT_TRUE (p.Function<bool (*) (int32_t, const float*, const float*, int32_t, int32_t)> ("ProbeCallLoadSoundFromBuffers") (
        sound, left, nullptr, 100, 44100));
    // A new sound has the fixed rate on and reports 48000, whatever rate was loaded; switched off,
    // it reports its own 44100.
    EXPECT_EQ (p.Function<double (*) (int32_t)> ("ProbeCallGetSoundSampleRate") (sound), 48000.0);
    probe.CallIdInt (op::setSoundFixedRate, sound, 0);
    EXPECT_EQ (p.Function<double (*) (int32_t)> ("ProbeCallGetSoundSampleRate") (sound), 44100.0);

    float outLeft[10] {}, outRight[10] {};
    EXPECT_EQ (p.Function<int32_t (*) (int32_t, int32_t, float*, float*)> ("ProbeCallReadSoundSamples") (sound, 10, outLeft, outRight), 10);
    // Sample 7 comes back exactly, so nothing was resampled, and the right output repeats the
    // left.
    EXPECT_EQ (outLeft[7], left[7]);
    EXPECT_EQ (outRight[7], left[7]);

    const int curve = probe.Create (op::createCurve, 1, "Shape");
    ASSERT_NE (probe.FindAs<JYCurveControl> (curve), nullptr);
    probe.Find (curve)->SetSize (100, 50);
    probe.CallIdFloat (op::setCurveStartLevel, curve, 0.0f);
    probe.CallIdFloat (op::setCurveEndLevel, curve, 1.0f);
    probe.CallIdInt (op::setCurveModeB, curve, 1);
    probe.FindAs<JYCurveControl> (curve)->SetControlPoint1 (0.0f, 0.8f);

    float points[4] {};
    p.Function<void (*) (int32_t, float*)> ("ProbeCallGetCurveControlPoints") (curve, points);
    // The x was given as 0.0 but reads back as 0.2, while the y is kept.
    EXPECT_NEAR (points[0], 0.2f, 1.0e-6f);
    EXPECT_NEAR (points[1], 0.8f, 1.0e-6f);

    hostabi::PointF start {}, end {};
    p.Function<void (*) (int32_t, hostabi::PointF*, hostabi::PointF*)> ("ProbeCallGetCurveEndPointPixels") (curve, &start, &end);
    // The curve is drawn one pixel inside its 100 by 50 area, and y grows downwards, so level 0 is
    // at 49 and level 1 at 1.
    EXPECT_EQ (start.x, 1.0f);
    EXPECT_EQ (start.y, 49.0f);
    EXPECT_EQ (end.x, 99.0f);
    EXPECT_EQ (end.y, 1.0f);

    for (const int position : { op::evaluateCurve, op::evaluateCurveAlt })
    {
        float point[2] {};
        // A position beyond 1 must give the end of the curve.
        p.Function<void (*) (int32_t, int32_t, float, float*)> ("ProbeCallEvaluateCurve") (position, curve, 1.7f, point);
        EXPECT_EQ (point[0], 1.0f) << position;
        EXPECT_EQ (point[1], 1.0f) << position;
        p.Function<void (*) (int32_t, int32_t, float, float*)> ("ProbeCallEvaluateCurve") (position, curve, 0.5f, point);
        // Compared without tolerance: the call through the module must hand over the very floats
        // that Evaluate returns.
        const auto expected = probe.FindAs<JYCurveControl> (curve)->Evaluate (0.5f);
        EXPECT_EQ (point[0], expected.x) << position;
        EXPECT_EQ (point[1], expected.y) << position;
    }
}
