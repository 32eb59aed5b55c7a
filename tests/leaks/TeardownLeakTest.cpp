// Whole instance lives, start to end, in a program linked with LeakSanitizer: every object an instance makes
// (processor, core, GuiManager and what it owns, editors, preset trees, held states) must be gone once the
// instances are, whatever order the host closes things in. The sanitizer checks at the end of the program and
// fails it when anything was lost.
#include <gtest/gtest.h>

#include "instance/JypluginAudioProcessor.h"
#include "support/EditorFixture.h"

namespace
{
using namespace oxnel::test;

TEST (TeardownLeaks, PluginWithEditorAndStates)
{
    juce::MemoryBlock state;
    {
        StartedProcessor run;
        std::unique_ptr<juce::AudioProcessorEditor> editor (run.processor->createEditorIfNeeded());
        run.Gui().ShowTabWindow (true, 1, true);
        run.Gui().UseViewport (true);
        run.Gui().SetPresetModified (true, false);
        PumpMessages();
        editor->setSize (1200, 800);
        state = SaveState (*run.processor);
        LoadState (*run.processor, state);
        editor.reset();
        editor.reset (run.processor->createEditorIfNeeded());
        PumpMessages();
    }

    // A state held by an instance that never gets its module, then one that does.
    {
        auto waiting = MakeProcessorWithoutModule();
        LoadState (*waiting, state);
        auto second = MakeProcessorWithoutModule();
        LoadState (*second, state);
        StartModuleLater (*second);
    }
}

TEST (TeardownLeaks, StandaloneSession)
{
    for (int run = 0; run < 2; ++run)
    {
        StartedProcessor standalone (juce::AudioProcessor::wrapperType_Standalone);
        JYPrefs::GetInstance()->values.LoadLastPresetStandalone = true;
        standalone.Gui().SetPresetModified (true, false);
        PumpMessages();
    }
}

TEST (TeardownLeaks, TwoInstancesClosedInEitherOrder)
{
    for (bool firstGoesFirst : { true, false })
    {
        auto first = std::make_unique<StartedProcessor>();
        auto second = std::make_unique<StartedProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor (second->processor->createEditorIfNeeded());
        editor.reset();
        if (firstGoesFirst)
            first.reset();
        second.reset();
        first.reset();
        PumpMessages();
    }
}
} // namespace
