// The cable layer's costs: a mouse move over a panel with 200 cables (every cable is tested against the mouse and the
// ones near it step aside, "CablesMoveAway" on), painting 100 cables, and a drag update among 100 cables.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "cables/Cable.h"
#include "cables/CableMgr.h"
#include "cables/CableMgrCableDrawer.h"
#include "cables/JYJack.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "instance/JypluginAudioProcessor.h"
#include "core/ProductConfiguration.h"
#include "editor/GuiManager.h"
#include "support/TestEnvironment.h"

namespace
{
// Builds a plugin instance whose panel carries randomly placed jacks joined by cables, then times
// calls into its cable layer using made-up mouse events and an off-screen image. Each benchmark
// constructs its own CabledPanel before its timed loop, so building the panel stays out of the
// figures. Main redirects the user folders and starts JUCE before any of this, because the fixture
// creates components and changes preferences.
constexpr int numCables = 200;

/** An instance with the cable layer and 200 cables between jacks spread over a 1000 x 800 panel. */
struct CabledPanel
{
    explicit CabledPanel (int cableCount = numCables)
    {
        UseCablesTestConfiguration (true);
        // JUCE hands this type to the next AudioProcessor constructed on the thread, so it is set
        // right before construction and put back right after; otherwise a later processor would
        // pick it up.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<JypluginAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->InitialiseInstance();
        UseCablesTestConfiguration (false);

        auto& core = *processor->GetCore();
        panel = core.GetGuiManager()->GetModulePanel();
        panel->setSize (1000, 800);
        layer = CableMgr::Of (&core);
        JYPrefs::GetInstance()->cableSettings.cablesMoveAway = true;

        // The fixed seed repeats the same layout on every run, so timings can be compared. Corners
        // stay below 960 and 760, which keeps each 20 x 20 jack inside the panel.
        juce::Random random (42);
        for (int i = 0; i < cableCount; ++i)
        {
            auto* out = MakeJack (core, 1, { random.nextInt (960), random.nextInt (760) });
            auto* in = MakeJack (core, 0, { random.nextInt (960), random.nextInt (760) });
            layer->Connect (out->GetId(), in->GetId(), false);
        }
    }

    static JYJack* MakeJack (JYCore& core, int kind, juce::Point<int> at)
    {
        auto* jack = new JYJack (core, kind);
        jack->CompleteCreation (nullptr);
        jack->setBounds (at.x, at.y, 20, 20);
        return jack;
    }

    // Owns the instance; panel and layer are plain pointers reached through its core and are not
    // owned here.
    std::unique_ptr<JypluginAudioProcessor> processor;
    JYContainer* panel = nullptr;
    CableMgr* layer = nullptr;
};

void HandlePanelMouseMove (benchmark::State& state)
{
    CabledPanel cabled;
    // The item count after the loop assumes numCables, so a different number of connections ends
    // as an error instead of a wrong rate.
    if (cabled.layer == nullptr || cabled.layer->GetCables().size() != numCables)
    {
        state.SkipWithError ("no cable layer");
        return;
    }

    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    int step = 0;
    for (auto _ : state)
    {
        // 37 shares no factor with 1000, nor 53 with 800, so the positions cover the panel and
        // repeat only after 4000 steps. Step 30 gives (110, 790).
        const juce::Point<float> position ((float) ((step * 37) % 1000), (float) ((step * 53) % 800));
        ++step;
        const juce::MouseEvent move (source, position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, cabled.panel, cabled.panel,
                                     juce::Time(), position, juce::Time(), 0, false);
        cabled.layer->HandlePanelMouseMove (move);
    }
    state.SetItemsProcessed (state.iterations() * numCables);
}

BENCHMARK (HandlePanelMouseMove);

/** The whole cable drawing of 100 cables painted once (what a full repaint of the buffered drawing costs). */
void PaintCables (benchmark::State& state)
{
    CabledPanel cabled (100);
    if (cabled.layer == nullptr)
    {
        state.SkipWithError ("no cable layer");
        return;
    }

    auto& drawer = cabled.layer->GetCableDrawer();
    // Cleared once, before the loop: later passes draw over earlier ones, so no clearing is timed.
    juce::Image image (juce::Image::ARGB, drawer.getWidth(), drawer.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        drawer.paint (g);
    }
    state.SetItemsProcessed (state.iterations() * 100);
}

BENCHMARK (PaintCables)->Unit (benchmark::kMillisecond);

/** One mouse-drag event of a new cable among 100 cables: the jack under the mouse, snapping and the loose end. */
void DragUpdateAmongCables (benchmark::State& state)
{
    CabledPanel cabled (100);
    if (cabled.layer == nullptr)
    {
        state.SkipWithError ("no cable layer");
        return;
    }

    auto& core = *cabled.processor->GetCore();
    // This 20 x 20 jack has its centre at (490, 390), where the drag starts and where each event
    // says the button went down.
    auto* jack = CabledPanel::MakeJack (core, 1, { 480, 380 });
    cabled.layer->StartCableDrag (jack, { 490.0f, 390.0f }, false);

    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> down (490.0f, 390.0f);
    int step = 0;
    for (auto _ : state)
    {
        const juce::Point<float> position ((float) ((step * 37) % 1000), (float) ((step * 53) % 800));
        ++step;
        const juce::MouseEvent drag (source, position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     0.0f, 0.0f, 0.0f, 0.0f, 0.0f, cabled.panel, cabled.panel, juce::Time(), down,
                                     juce::Time(), 1, true);
        cabled.layer->UpdateCableDrag (position, drag);
    }

    // Ends the drag outside the timed loop, at a point off the panel where none of the fixture's
    // jacks lie.
    cabled.layer->DropCable ({ -100.0f, -100.0f });
}

BENCHMARK (DragUpdateAmongCables);
} // namespace

int main (int argc, char** argv)
{
    oxnel::test::IsolateUserFolders();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    oxnel::test::RemoveIsolatedFolders();
    return 0;
}
