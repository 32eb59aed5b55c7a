// Oversampling: the factor rules of the two setters, the anti-alias filter design, and what the module sees and
// writes when it runs at a multiple of the host's rate.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/JYCore.h"
#include "instance/host/JYHost.h"
#include "core/OversamplingBiquad.h"
#include "support/ProbeModule.h"

using oxnel::test::ProbeProcessor;

namespace
{
int CountEvents (const juce::StringArray& events, const juce::String& prefix)
{
    int count = 0;
    for (const auto& e : events)
        count += e.startsWith (prefix) ? 1 : 0;
    return count;
}

/** A second-order Butterworth low-pass at the host's Nyquist frequency, written from its textbook form (bilinear
    transform of 1 / (s^2 + sqrt(2) s + 1)) rather than from the product's code, with the product's in and out
    scaling by 0.2 and 5. */
struct ReferenceLowPass
{
    explicit ReferenceLowPass (double factor)
    {
        const double w = std::tan (juce::MathConstants<double>::pi * std::max (0.5 / factor, 0.001));
        const double norm = 1.0 / (1.0 + std::sqrt (2.0) * w + w * w);
        b0 = w * w * norm;
        b1 = 2.0 * b0;
        b2 = b0;
        a1 = 2.0 * (w * w - 1.0) * norm;
        a2 = (1.0 - std::sqrt (2.0) * w + w * w) * norm;
    }

    double Process (double in)
    {
        const double x = 0.2 * in;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return 5.0 * y;
    }

    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
} // namespace

TEST (Oversampling, FilterDesignMatchesPublishedFigures)
{
    struct Case
    {
        double factor, b0, b1, a1, a2;
    };
    const Case cases[] = {
        { 2.0, 0.29289321881345, 0.58578643762690, 0.0, 0.17157287525381 },
        { 4.0, 0.09763107293782, 0.19526214587564, -0.94280904158206, 0.33333333333333 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.factor);
        OversamplingBiquad section;
        section.Design (c.factor);
        EXPECT_NEAR (section.b0, c.b0, 1e-12);
        EXPECT_NEAR (section.b1, c.b1, 1e-12);
        EXPECT_NEAR (section.b2, c.b0, 1e-12);
        EXPECT_EQ (section.a0, 1.0);
        EXPECT_NEAR (section.a1, c.a1, 1e-12);
        EXPECT_NEAR (section.a2, c.a2, 1e-12);
    }
}

TEST (Oversampling, ModuleRunsFactorTimesPerSampleAndTheLastCallIsWritten)
{
    for (int factor : { 2, 3 })
    {
        SCOPED_TRACE (factor);
        probe::Config config;
        config.numOutputs = 1;
        config.outputRampPerCall = 1;  // call n writes n on the left
        ProbeProcessor run (config);
        run.processor->SetQualityOversampling (factor);

        auto midi = juce::MidiBuffer();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1);
        const auto buffer = run.Run (4, midi);

        const auto& record = run.probe.GetRecord();
        ASSERT_EQ (record.numCalls, 4 * factor);

        // MIDI on the first call of its sample only.
        EXPECT_EQ (record.calls[factor].midiCount, 1);
        for (int call = factor + 1; call < 2 * factor; ++call)
            EXPECT_TRUE (record.calls[call].midiWasNull) << call;

        // Every call of one sample sees the same sample index.
        for (int call = 0; call < 4 * factor; ++call)
            EXPECT_EQ (record.calls[call].currentSampleIndex, call / factor);

        ReferenceLowPass reference ((double) factor);
        for (int sample = 0; sample < 4; ++sample)
        {
            double lastFiltered = 0.0;
            for (int k = 0; k < factor; ++k)
                lastFiltered = reference.Process (0.2 * (double) (sample * factor + k + 1));
            EXPECT_NEAR (buffer.getSample (0, sample), lastFiltered, 1e-5) << sample;
        }
    }
}

TEST (Oversampling, ConstantOutputSettlesAtUnityGain)
{
    probe::Config config;
    config.numOutputs = 1;
    config.outputLeft[0] = 1.0;
    config.outputRight[0] = 1.0;
    ProbeProcessor run (config);
    run.processor->SetQualityOversampling (2);

    const auto buffer = run.Run (512);
    EXPECT_NEAR (buffer.getSample (0, 511), 0.2f, 1e-6);
    EXPECT_NEAR (buffer.getSample (1, 511), 0.2f, 1e-6);
}

TEST (Oversampling, FactorRules)
{
    ProbeProcessor run;
    auto& processor = *run.processor;
    auto& host = *processor.GetCore()->GetHost();
    const auto rateChanges = [&] { return CountEvents (run.probe.GetEvents(), "SetSampleRate"); };

    processor.SetQualityOversampling (2);
    EXPECT_EQ (processor.GetOversamplingFactor(), 2.0);
    EXPECT_EQ (host.moduleSampleRate, 96000.0);
    EXPECT_TRUE (run.probe.GetEvents().contains ("SetSampleRate 96000"));
    EXPECT_EQ (processor.GetCore()->oversampling, 2);

    // Setters that leave the product as it is do nothing.
    const int before = rateChanges();
    processor.SetQualityOversampling (2);
    processor.SetModuleOversampling (1);
    EXPECT_EQ (rateChanges(), before);
    EXPECT_EQ (processor.GetOversamplingFactor(), 2.0);

    // Factors below 1 are ignored; the product is capped at 16.
    processor.SetQualityOversampling (0);
    processor.SetModuleOversampling (-3);
    EXPECT_EQ (processor.GetOversamplingFactor(), 2.0);
    processor.SetQualityOversampling (64);
    EXPECT_EQ (processor.GetOversamplingFactor(), 16.0);
    EXPECT_EQ (host.moduleSampleRate, 16.0 * 48000.0);
}

TEST (Oversampling, ModuleAsksForItsOwnFactorByPosition)
{
    ProbeProcessor run;
    run.probe.Function<void (*) (int32_t)> ("ProbeCallSetModuleOversampling") (3);
    EXPECT_EQ (run.processor->GetOversamplingFactor(), 3.0);
    EXPECT_EQ (run.processor->GetCore()->GetHost()->moduleSampleRate, 144000.0);
}

TEST (Oversampling, AFactorTheModuleAsksForInsideABlockHoldsFromTheNextSample)
{
    struct Case
    {
        int factorBefore, factorAsked;
        std::vector<int64_t> sampleOfCall;  // the sample index each call of a 4-sample block sees
    };
    const Case cases[] = {
        { 1, 3, { 0, 1, 2, 2, 2, 3, 3, 3 } },  // asked during sample 1
        { 3, 1, { 0, 0, 0, 1, 2, 3 } },        // asked during the second call of sample 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.factorBefore);
        probe::Config config;
        config.oversamplingAtCall = 1;
        config.oversamplingFactor = c.factorAsked;
        ProbeProcessor run (config);
        run.processor->SetModuleOversampling (c.factorBefore);
        run.Run (4);

        const auto& record = run.probe.GetRecord();
        ASSERT_EQ (record.numCalls, (int64_t) c.sampleOfCall.size());
        for (size_t call = 0; call < c.sampleOfCall.size(); ++call)
            EXPECT_EQ (record.calls[call].currentSampleIndex, c.sampleOfCall[call]) << call;
    }
}

TEST (Oversampling, FactorChangeBeforeTheModuleLoads)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    JypluginAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.InitialiseInstance();  // no module stored: host object, no module object

    auto* host = processor.GetCore()->GetHost();
    ASSERT_NE (host, nullptr);
    processor.SetQualityOversampling (4);
    EXPECT_EQ (processor.GetCore()->oversampling, 4);
    EXPECT_EQ (host->moduleSampleRate, 48000.0);
}
