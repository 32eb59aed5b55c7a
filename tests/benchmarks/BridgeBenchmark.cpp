// The cost of the per-sample bridge: processBlock driving a small module, against a bare loop that calls the same
// module's ProcessSample directly, in the same instance and the same run. Four cases: no MIDI, a few events per
// block, and oversampling by 2 and by 4 (the bare loop then calls the module that many times per sample, and the
// module's output runs through the same anti-alias filters in both). The module is built apart (TrivialModule.cpp),
// so the bare loop calls it through its interface as the bridge does.
//
// Each iteration times a short burst of bridge blocks and a burst of bare blocks back to back (in alternating
// order), so that load from other processes falls on both alike; a case reports the median over its bursts, and
// the summary at the end takes the median over the repetitions. The bridge should cost at most 1.2 times the bare
// loop in every case.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "core/JYCore.h"
#include "instance/host/JYHost.h"
#include "instance/JypluginAudioProcessor.h"
#include "TrivialModule.h"
#include "support/TestEnvironment.h"

namespace
{
constexpr int blockSize = 512;
constexpr int blocksPerBurst = 8;
constexpr double targetRatio = 1.2;

ModuleObject* createdModule = nullptr;
bool nextModuleReadsMidi = false;

ModuleObject* GetTrivialModule (JYHost* host)
{
    createdModule = trivial_module::Create (*host, nextModuleReadsMidi);
    return createdModule;
}

void FreeTrivialModule (ModuleObject* module)
{
    trivial_module::Destroy (module);
}

/** What a case measures. */
struct Case
{
    const char* name;
    int factor;
    bool midi;
};

constexpr std::array<Case, 4> cases { {
    { "plain", 1, false },
    { "midi", 1, true },
    { "factor2", 2, false },
    { "factor4", 4, false },
} };

/** The MIDI of one block: a few events, two of them on one sample. */
constexpr std::array<int, 6> eventPositions { 0, 0, 128, 256, 384, 511 };

juce::MidiMessage EventAt (size_t index)
{
    const int note = 60 + (int) index;
    return index % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note);
}

/** One instance with the trivial module loaded and prepared, and what both loops need to run a block. */
struct Bench
{
    explicit Bench (const Case& c) : benchCase (c)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<JypluginAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->InitialiseInstance();

        nextModuleReadsMidi = c.midi;
        JypluginAudioProcessor::ModuleExports exports;
        exports.getModule = &GetTrivialModule;
        exports.freeModule = &FreeTrivialModule;
        juce::String failure;
        if (processor->StartModule (exports, failure))
            module = createdModule;

        processor->SetQualityOversampling (c.factor);
        processor->prepareToPlay (48000.0, blockSize);

        for (size_t e = 0; e < eventPositions.size(); ++e)
            blockMidi.addEvent (EventAt (e), eventPositions[e]);
        for (auto& midi : burstMidi)
            midi.ensureSize (1024);

        // The bare loop's MIDI: the events of each sample that has any, already at position 0.
        for (size_t e = 0; e < eventPositions.size(); ++e)
        {
            if (bareEventSamples.empty() || bareEventSamples.back() != eventPositions[e])
            {
                bareEventSamples.push_back (eventPositions[e]);
                bareEventMidi.emplace_back();
            }
            bareEventMidi.back().addEvent (EventAt (e), 0);
        }
        bareEventSamples.push_back (blockSize);  // no sample reaches it
    }

    /** A burst of blocks through processBlock; returns its time in seconds. */
    double RunBridgeBurst()
    {
        for (auto& midi : burstMidi)
        {
            midi.clear();
            if (benchCase.midi)
                midi.addEvents (blockMidi, 0, -1, 0);
        }

        const auto start = std::chrono::steady_clock::now();
        for (auto& midi : burstMidi)
            processor->processBlock (buffer, midi);
        const auto end = std::chrono::steady_clock::now();

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        return std::chrono::duration<double> (end - start).count();
    }

    /** A burst of blocks that call the module directly, as a loop without the bridge would. */
    double RunBareBurst()
    {
        auto* core = processor->GetCore();
        auto& host = *core->GetHost();

        // The fields the module's output needs, set as processBlock sets them for its blocks.
        core->audioBuffer = &buffer;
        core->outputTotal = 2;
        host.outputChannelTotal = 2;

        double seconds = 0.0;
        switch (benchCase.factor * 2 + (benchCase.midi ? 1 : 0))
        {
            case 2: seconds = TimeBareBurst<1, false> (*core, host); break;
            case 3: seconds = TimeBareBurst<1, true> (*core, host); break;
            case 4: seconds = TimeBareBurst<2, false> (*core, host); break;
            case 8: seconds = TimeBareBurst<4, false> (*core, host); break;
            default: jassertfalse; break;
        }

        core->audioBuffer = nullptr;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        return seconds;
    }

    template <int factor, bool withMidi>
    double TimeBareBurst (JYCore& core, JYHost& host)
    {
        static_assert (factor == 1 || ! withMidi, "the MIDI case runs without oversampling");
        ModuleObject& bare = *module;
        const int* const eventSamples = bareEventSamples.data();
        juce::MidiBuffer* const eventMidi = bareEventMidi.data();

        const auto start = std::chrono::steady_clock::now();
        for (int block = 0; block < blocksPerBurst; ++block)
        {
            int nextEvent = 0;
            for (int i = 0; i < blockSize; ++i)
            {
                host.currentSampleIndex = i;
                if constexpr (withMidi)
                {
                    if (i == eventSamples[nextEvent])
                    {
                        core.currentMidi = eventMidi + nextEvent;
                        bare.ProcessSample();
                        core.currentMidi = nullptr;
                        ++nextEvent;
                        continue;
                    }
                }

                if constexpr (factor == 1)
                {
                    bare.ProcessSample();
                }
                else
                {
                    // The module's output runs through the filters on every call and is written on the last, as
                    // under the bridge, so that both loops ask the same work of the module.
                    core.outputHold = 1;
                    for (int call = 0; call < factor - 1; ++call)
                        bare.ProcessSample();
                    core.outputHold = 0;
                    bare.ProcessSample();
                }
            }
        }
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double> (end - start).count();
    }

    const Case& benchCase;
    std::unique_ptr<JypluginAudioProcessor> processor;
    ModuleObject* module = nullptr;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer blockMidi;
    std::array<juce::MidiBuffer, blocksPerBurst> burstMidi;
    std::vector<int> bareEventSamples;
    std::vector<juce::MidiBuffer> bareEventMidi;
};

double Median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

void BridgeAgainstBareLoop (benchmark::State& state, const Case& c)
{
    Bench bench (c);
    if (bench.module == nullptr)
    {
        state.SkipWithError ("the module did not start");
        return;
    }

    std::vector<double> bridgeTimes, bareTimes, ratios;

    // Warm both paths up once (first touch of the buffers, branch history).
    bench.RunBridgeBurst();
    bench.RunBareBurst();
    trivial_module::ResetEventsSeen (*bench.module);

    bool bridgeFirst = true;
    for (auto _ : state)
    {
        double bridge = 0.0, bare = 0.0;
        if (bridgeFirst)
        {
            bridge = bench.RunBridgeBurst();
            bare = bench.RunBareBurst();
        }
        else
        {
            bare = bench.RunBareBurst();
            bridge = bench.RunBridgeBurst();
        }
        bridgeFirst = ! bridgeFirst;

        state.SetIterationTime (bridge / blocksPerBurst);
        bridgeTimes.push_back (bridge);
        bareTimes.push_back (bare);
        ratios.push_back (bridge / bare);
    }

    // Both loops hand the module every event of every block.
    const auto iterations = (int64_t) state.iterations();
    const auto expectedEvents = c.midi ? 2 * (int64_t) eventPositions.size() * blocksPerBurst * iterations : 0;
    if (trivial_module::EventsSeen (*bench.module) != expectedEvents)
        state.SkipWithError ("the module did not see every event of the block");

    state.counters["bridge_ns"] = Median (bridgeTimes) * 1e9 / blocksPerBurst;
    state.counters["bare_ns"] = Median (bareTimes) * 1e9 / blocksPerBurst;
    state.counters["ratio"] = Median (ratios);
    state.SetItemsProcessed (iterations * blocksPerBurst * blockSize);
}

/** Keeps each case's figures (the median over repetitions when there are several) to print the ratios at the end. */
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    struct Figures
    {
        double bridge = 0.0, bare = 0.0, ratio = 0.0;
    };

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            if (run.error_occurred || ! (run.aggregate_name.empty() || run.aggregate_name == "median"))
                continue;
            auto counter = [&run] (const char* name)
            {
                const auto found = run.counters.find (name);
                return found != run.counters.end() ? found->second.value : 0.0;
            };
            figures[run.run_name.function_name] = { counter ("bridge_ns"), counter ("bare_ns"), counter ("ratio") };
        }
    }

    std::map<std::string, Figures> figures;
};
} // namespace

int main (int argc, char** argv)
{
    oxnel::test::IsolateUserFolders();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    for (const auto& c : cases)
        benchmark::RegisterBenchmark ((std::string ("BridgeAgainstBareLoop/") + c.name).c_str(), BridgeAgainstBareLoop, c)
            ->UseManualTime();

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    if (! reporter.figures.empty())
    {
        std::printf ("\nPer-sample bridge against the bare loop, per %d-sample block (target: ratio at most %.1f)\n",
                     blockSize, targetRatio);
        for (const auto& c : cases)
        {
            const auto found = reporter.figures.find (std::string ("BridgeAgainstBareLoop/") + c.name);
            if (found == reporter.figures.end())
                continue;
            const auto& f = found->second;
            std::printf ("  %-8s bridge %8.0f ns  bare loop %8.0f ns  ratio %.3f  %s\n", c.name, f.bridge, f.bare,
                         f.ratio, f.ratio <= targetRatio ? "within target" : "ABOVE TARGET");
        }
    }

    oxnel::test::RemoveIsolatedFolders();
    return 0;
}
