// The cost of offering incoming MIDI to the controller mappings: a controller that many mappings listen for (the
// linear pass over the list plus the moves), and messages that no mapping can use (the acceptance test alone).

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "mapping/ControlMappingManager.h"
#include "support/PanelFixture.h"
#include "support/TestEnvironment.h"

namespace
{
/** An instance with 16 controls and a number of CC mappings spread over them, one in eight on CC 7. */
struct MappedInstance
{
    explicit MappedInstance (int numMappings)
    {
        for (int i = 0; i < 16; ++i)
        {
            controls.push_back (std::make_unique<oxnel::test::TestControl> (instance.Core(), "control " + juce::String (i)));
            instance.Panel().RegisterComponent (controls.back().get());
        }

        auto& mapping = *instance.Core().GetMappingManager();
        for (int i = 0; i < numMappings; ++i)
        {
            MappingData data;
            data.controlType = MappingData::midi;
            data.message = juce::MidiMessage::controllerEvent (1, i % 8 == 0 ? 7 : 20 + i % 90, 0);
            data.controlName = controls[(size_t) (i % 16)]->GetName();
            mapping.AddMappingData (data);
        }
    }

    ~MappedInstance()
    {
        for (auto& control : controls)
            instance.Panel().UnregisterComponent (control.get());
    }

    ControlMappingManager& Mapping() { return *instance.Core().GetMappingManager(); }

    oxnel::test::PanelInstance instance;
    std::vector<std::unique_ptr<oxnel::test::TestControl>> controls;
};

void MappedController (benchmark::State& state)
{
    MappedInstance mapped ((int) state.range (0));
    int value = 0;
    for (auto _ : state)
    {
        value = (value + 1) & 127;
        benchmark::DoNotOptimize (mapped.Mapping().HandleIncomingMidi (juce::MidiMessage::controllerEvent (1, 7, value)));
    }
}
BENCHMARK (MappedController)->Arg (8)->Arg (64)->Arg (512);

void UnusableMessage (benchmark::State& state)
{
    MappedInstance mapped ((int) state.range (0));
    const auto bend = juce::MidiMessage::pitchWheel (1, 8000);
    for (auto _ : state)
        benchmark::DoNotOptimize (mapped.Mapping().HandleIncomingMidi (bend));
}
BENCHMARK (UnusableMessage)->Arg (0)->Arg (512);

void UnmappedController (benchmark::State& state)
{
    MappedInstance mapped ((int) state.range (0));
    const auto controller = juce::MidiMessage::controllerEvent (1, 127, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize (mapped.Mapping().HandleIncomingMidi (controller));
}
BENCHMARK (UnmappedController)->Arg (0)->Arg (512);
} // namespace

int main (int argc, char** argv)
{
    oxnel::test::IsolateUserFolders();
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    oxnel::test::RemoveIsolatedFolders();
    return 0;
}
