// The example module plays what it is sent, through the real processor.

#include <gtest/gtest.h>

#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"
#include "platform/DynamicLibrary.h"
#include "support/FileChoosers.h"
#include "support/StoredModuleLocations.h"

namespace
{
struct ExampleInstance
{
    ExampleInstance()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<JypluginAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->InitialiseInstance();
        juce::String failure;
        started = processor->StartModuleLibrary (DynamicLibrary::Open (juce::File (OXNEL_EXAMPLE_MODULE_PATH)), failure);
        processor->prepareToPlay (44100.0, 256);
    }

    float Play (juce::MidiBuffer& midi, int blocks)
    {
        float peak = 0.0f;
        juce::AudioBuffer<float> buffer (2, 256);
        for (int b = 0; b < blocks; ++b)
        {
            processor->processBlock (buffer, midi);
            midi.clear();
            peak = buffer.getMagnitude (0, 256);
        }
        return peak;
    }

    std::unique_ptr<JypluginAudioProcessor> processor;
    bool started = false;
};
} // namespace

TEST (ExampleModule, PlaysANoteAndFallsSilentAfterRelease)
{
    ExampleInstance instance;
    ASSERT_TRUE (instance.started);

    juce::MidiBuffer midi;
    EXPECT_EQ (instance.Play (midi, 4), 0.0f);

    midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.9f), 10);
    const float sounding = instance.Play (midi, 20);
    EXPECT_GT (sounding, 0.01f);
    EXPECT_LT (sounding, 1.0f);

    midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
    EXPECT_LT (instance.Play (midi, 400), 1.0e-4f);
}

TEST (ExampleModule, LoadedFromItsFilesItShowsItsPanelPictureAtItsSize)
{
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    const oxnel::test::ScriptedFileChoosers choosers;

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    JypluginAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_TRUE (processor.InitialiseInstance());  // without the engine library, which it does not need
    EXPECT_TRUE (choosers.titles.isEmpty());

    auto* gui = processor.GetCore()->GetGuiManager();
    auto& panel = *gui->GetModulePanel();
    EXPECT_EQ (panel.getLocalBounds(), juce::Rectangle<int> (0, 0, 760, 420));
    EXPECT_EQ (panel.GetInitialBounds(), juce::Rectangle<int> (0, 0, 760, 420));
    EXPECT_TRUE (panel.GetBackground().HasImage());

    // The picture, not the default tile: the orange band along the top, the dark face below.
    const auto picture = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    const auto band = picture.getPixelAt (380, 12);
    const auto face = picture.getPixelAt (380, 400);
    EXPECT_GT (band.getRed(), 180);
    EXPECT_LT (band.getBlue(), 80);
    EXPECT_LT (face.getBrightness(), 0.2f);
}
