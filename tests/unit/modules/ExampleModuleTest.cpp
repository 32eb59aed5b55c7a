// The example module plays what it is sent, through the real processor.

#include <gtest/gtest.h>

#include "core/JYCore.h"
#include "core/JypluginAudioProcessor.h"
#include "platform/DynamicLibrary.h"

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
