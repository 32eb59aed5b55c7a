// The cost of one MPE expression value from the module: the pass over the assignments under the manager's lock,
// with the shaping and the writes into the owner records. A quarter of the assignments follow the reported
// dimension; half of those have a curve.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "mapping/MPEManager.h"
#include "support/PanelFixture.h"
#include "support/TestEnvironment.h"

namespace
{
struct AssignedInstance
{
    explicit AssignedInstance (int numAssignments)
    {
        auto& mpe = *instance.Core().GetMPEManager();
        values.resize ((size_t) numAssignments * 16);
        for (int i = 0; i < numAssignments; ++i)
        {
            controls.push_back (std::make_unique<oxnel::test::TestControl> (instance.Core(), "control " + juce::String (i)));
            auto& control = *controls.back();
            control.ownerRecord.mpeChannelValues = values.data() + (size_t) i * 16;
            instance.Panel().RegisterComponent (&control);

            MPEAssignment record;
            record.paramType = i % 4 == 0 ? 2 : i % 3;
            record.curve = i % 8 == 0 ? 0.5f : 0.0f;
            mpe.AddOrChangeAssignment (control, record, false);
        }
    }

    ~AssignedInstance()
    {
        instance.Core().GetMPEManager()->ClearAll (false);
        for (auto& control : controls)
            instance.Panel().UnregisterComponent (control.get());
    }

    MPEManager& Mpe() { return *instance.Core().GetMPEManager(); }

    oxnel::test::PanelInstance instance;
    std::vector<double> values;
    std::vector<std::unique_ptr<oxnel::test::TestControl>> controls;
};

void ExpressionValue (benchmark::State& state)
{
    AssignedInstance assigned ((int) state.range (0));
    double value = 0.0;
    int channel = 0;
    for (auto _ : state)
    {
        value = value > 0.99 ? 0.0 : value + 0.01;
        channel = (channel + 1) & 15;
        assigned.Mpe().ApplyExpression (2, channel, value, value * 2.0 - 1.0, false);
    }
    benchmark::DoNotOptimize (assigned.values.data());
}
BENCHMARK (ExpressionValue)->Arg (8)->Arg (64)->Arg (512);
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
