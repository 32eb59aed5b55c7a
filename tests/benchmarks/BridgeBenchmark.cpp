// The cost of the per-sample bridge: processBlock driving a trivial module, against a bare loop that calls the
// same module's ProcessSample directly. Prints the ratio of the two (the bridge should cost at most 1.5 times the
// bare loop).

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "core/JYCore.h"
#include "core/JYHost.h"
#include "core/JypluginAudioProcessor.h"
#include "support/TestEnvironment.h"

namespace
{
constexpr int blockSize = 512;

/** Writes a slowly rising value to output port 0 on every call, as the simplest real module would. */
class TrivialModule final : public ModuleObject
{
public:
    explicit TrivialModule (JYHost& h) : host (h) {}

    void ProcessSample() override
    {
        phase += 0.001;
        if (phase > 1.0)
            phase -= 2.0;
        host.SetAudioOutput (0, phase, -phase);
    }

private:
    JYHost& host;
    double phase = 0.0;
};

TrivialModule* trivialModule = nullptr;

ModuleObject* GetTrivialModule (JYHost* host)
{
    trivialModule = new TrivialModule (*host);
    return trivialModule;
}

void FreeTrivialModule (ModuleObject* module)
{
    delete static_cast<TrivialModule*> (module);
}

struct Instance
{
    Instance()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<JypluginAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->InitialiseInstance();

        JypluginAudioProcessor::ModuleExports exports;
        exports.getModule = &GetTrivialModule;
        exports.freeModule = &FreeTrivialModule;
        juce::String failure;
        processor->StartModule (exports, failure);
        processor->prepareToPlay (48000.0, blockSize);
    }

    std::unique_ptr<JypluginAudioProcessor> processor;
};

void ProcessBlock (benchmark::State& state)
{
    Instance instance;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        instance.processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BareLoop (benchmark::State& state)
{
    Instance instance;
    auto* core = instance.processor->GetCore();
    auto& host = *core->GetHost();
    juce::AudioBuffer<float> buffer (2, blockSize);

    // The fields the module's output needs, set once as processBlock would.
    core->audioBuffer = &buffer;
    core->outputTotal = 2;
    host.outputChannelTotal = 2;

    ModuleObject& module = *trivialModule;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            host.currentSampleIndex = i;
            module.ProcessSample();
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    core->audioBuffer = nullptr;
    state.SetItemsProcessed (state.iterations() * blockSize);
}

BENCHMARK (ProcessBlock);
BENCHMARK (BareLoop);

/** Keeps each benchmark's time per iteration so that the ratio can be printed at the end. */
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    std::map<std::string, double> times;
};
} // namespace

int main (int argc, char** argv)
{
    oxnel::test::IsolateUserFolders();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    const double bridge = reporter.times["ProcessBlock"];
    const double bare = reporter.times["BareLoop"];
    if (bridge > 0.0 && bare > 0.0)
        std::printf ("bridge / bare loop = %.3f (target: at most 1.5)\n", bridge / bare);

    oxnel::test::RemoveIsolatedFolders();
    return 0;
}
