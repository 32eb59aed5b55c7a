#pragma once
// Shared set-up for the tests of GuiManager, the editor and the plug-in state: processors that run the probe module
// with their start-up completed, fresh preferences for every test, and a way to let queued messages arrive.
#include <gtest/gtest.h>

#include <memory>

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "editor/GuiManager.h"
#include "presets/PresetManager.h"
#include "support/ProbeModule.h"
#include "support/TestEnvironment.h"

namespace oxnel::test
{
/** Lets the message thread deliver what is queued (asynchronous updates, change and action messages). */
inline void PumpMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** A processor running the probe module whose start-up completed as a module load from files completes it. */
struct StartedProcessor : ProbeProcessor
{
    explicit StartedProcessor (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3,
                               const probe::Config& config = {})
        : ProbeProcessor (config, wrapper)
    {
        Gui().FinishStartup();
        PumpMessages();
    }

    JYCore& Core() const { return *processor->GetCore(); }
    GuiManager& Gui() const { return *Core().GetGuiManager(); }
    PresetManager& Presets() const { return *Gui().GetPresetManager(); }
    JYContainer& Panel() const { return *Gui().GetModulePanel(); }

    /** The module states its panel's size, on a display with room for it. */
    void SetPanelSize (int width, int height) const
    {
        Panel().SetUserAreaProvider ([] { return juce::Rectangle<int> (0, 0, 4000, 3000); });
        Panel().SetInitialSize (width, height);
    }
};

/** A probe configuration whose module hands out a state block of this many bytes. */
inline probe::Config WithModuleState (int32_t bytes)
{
    probe::Config config;
    config.stateSize = bytes;
    return config;
}

/** A processor whose module has not been started (yet). */
inline std::unique_ptr<JypluginAudioProcessor> MakeProcessorWithoutModule (
    juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
{
    SetWrapperTypeOfNextProcessor (wrapper);
    auto processor = std::make_unique<JypluginAudioProcessor>();
    processor->InitialiseInstance();
    SetWrapperTypeOfNextProcessor (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

/** Starts the probe in a processor made without it and completes its start-up. */
inline void StartModuleLater (JypluginAudioProcessor& processor)
{
    StartProbe (processor);
    processor.GetCore()->GetGuiManager()->FinishStartup();
    PumpMessages();
}

inline juce::MemoryBlock SaveState (JypluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void LoadState (JypluginAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

inline juce::ValueTree ParseState (const juce::MemoryBlock& block)
{
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

/** Every test starts and ends without preferences on disk, so that no test sees another's window or zoom. */
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override { ForgetPreferences(); }
    void TearDown() override { ForgetPreferences(); }

    static void ForgetPreferences()
    {
        ASSERT_EQ (JYPrefs::GetUserCount(), 0) << "a processor of another test is still alive";
        juce::File (ConfigHome()).getChildFile ("TamselAudio").deleteRecursively();
    }
};
} // namespace oxnel::test
