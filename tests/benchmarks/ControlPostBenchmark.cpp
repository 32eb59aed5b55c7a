// The audio thread's cost of posting control values: 10,000 posts a second across 100 controls, as a module that
// drives its panel from its per-sample processing would. Each iteration is one 50 ms tick's worth (500 posts)
// made on a thread of its own (the "audio" thread, timed there), after which this thread (the message thread)
// applies the queue untimed. The counters show what the audio thread allocated and locked per tick: both stay 0.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "instance/host/JYHost.h"
#include "instance/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"
#include "platform/ModalFileChooser.h"
#include "realtime/AudioThreadWatch.h"
#include "support/RoundThread.h"
#include "support/TestEnvironment.h"

namespace
{
constexpr int numControls = 100;
constexpr int postsPerTick = 500;   // 10,000 a second at one tick every 50 ms

class BenchControl final : public juce::Component, public JYComponent
{
public:
    explicit BenchControl (JYCore& core) : JYComponent (&core, this) { setSize (20, 20); }
    void SetValue (double newValue, bool, bool, bool) override { value = newValue; }
    double value = 0.0;
};

/** A module that does nothing: the instance needs one for its host object. */
struct IdleModule final : ModuleObject
{
};

ModuleObject* GetIdleModule (JYHost*)
{
    static IdleModule module;
    return &module;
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
        exports.getModule = &GetIdleModule;
        juce::String failure;
        processor->StartModule (exports, failure);

        auto& core = *processor->GetCore();
        auto& panel = *core.GetGuiManager()->GetModulePanel();
        for (int i = 0; i < numControls; ++i)
        {
            controls.push_back (std::make_unique<BenchControl> (core));
            panel.RegisterComponent (controls.back().get());
        }
    }

    ~Instance()
    {
        auto& panel = *processor->GetCore()->GetGuiManager()->GetModulePanel();
        for (auto& control : controls)
            panel.UnregisterComponent (control.get());
        controls.clear();
        processor->GetCore()->module = nullptr;
    }

    std::unique_ptr<JypluginAudioProcessor> processor;
    std::vector<std::unique_ptr<BenchControl>> controls;
};

void PostControlValuesFromTheAudioThread (benchmark::State& state)
{
    Instance instance;
    auto& host = *instance.processor->GetCore()->GetHost();
    auto& queue = instance.processor->GetCore()->GetGuiManager()->GetComponentManager();

    double seconds = 0.0;
    oxnel::test::AudioThreadCounts counts;
    int tick = 0;

    oxnel::test::RoundThread<int> audio ([&] (int)
    {
        oxnel::test::AudioThreadWatch watch;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < postsPerTick; ++i)
            host.SetControlValue (instance.controls[(size_t) (i % numControls)]->GetId(),
                                  (tick * postsPerTick + i) * 1.0e-6, 1);
        seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        counts = watch.GetCounts();
        return 0;
    });

    // Warm-up tick, not counted.
    audio.RunRound();
    queue.ApplyPending();

    long allocations = 0, locks = 0;
    for (auto _ : state)
    {
        ++tick;
        audio.RunRound();
        state.SetIterationTime (seconds);
        allocations += counts.allocations;
        locks += counts.mutexLocks;

        state.PauseTiming();
        queue.ApplyPending();
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * postsPerTick);
    state.counters["allocationsPerTick"] = benchmark::Counter ((double) allocations, benchmark::Counter::kAvgIterations);
    state.counters["locksPerTick"] = benchmark::Counter ((double) locks, benchmark::Counter::kAvgIterations);
    state.counters["dropped"] = (double) queue.GetNumDropped();
}

BENCHMARK (PostControlValuesFromTheAudioThread)->UseManualTime();
} // namespace

int main (int argc, char** argv)
{
    oxnel::test::IsolateUserFolders();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Nobody is there to locate module files: every chooser counts as cancelled, and nobody reads notices.
    ModalFileChooser::SetChooser ([] (const juce::String&, const juce::String&, const juce::File&) { return juce::File(); });
    ModalFileChooser::SetNotice ([] (const juce::String&, const juce::String&) {});

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    oxnel::test::RemoveIsolatedFolders();
    return 0;
}
