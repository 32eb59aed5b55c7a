// The example module plays what it is sent, through the real processor.

#include <gtest/gtest.h>

#include "controls/JYCurveControl.h"
#include "controls/JYImage.h"
#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"
#include "graphics/JYImageSet.h"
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

namespace
{
/** The example module loaded from its files (library and resource file) in a standalone instance, ready to play. */
struct LoadedExample
{
    LoadedExample()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<JypluginAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        started = processor->InitialiseInstance();
        processor->prepareToPlay (48000.0, 256);
    }

    template <typename Control>
    Control* FindControl (const juce::String& name)
    {
        for (auto* child : processor->GetCore()->GetGuiManager()->GetModulePanel()->getChildren())
            if (auto* control = dynamic_cast<Control*> (child); control != nullptr && control->GetName() == name)
                return control;
        return nullptr;
    }

    /** Plays blocks of 256 samples, letting the message thread run between them; the last block's peak. */
    float Play (juce::MidiBuffer& midi, int blocks)
    {
        float peak = 0.0f;
        juce::AudioBuffer<float> buffer (2, 256);
        for (int b = 0; b < blocks; ++b)
        {
            processor->processBlock (buffer, midi);
            midi.clear();
            peak = buffer.getMagnitude (0, 256);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
        return peak;
    }

    const oxnel::test::StoredLocations locations { juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                   juce::File (OXNEL_EXAMPLE_RESOURCE_PATH) };
    const oxnel::test::ScriptedFileChoosers choosers;
    std::unique_ptr<JypluginAudioProcessor> processor;
    bool started = false;
};

juce::MouseEvent MouseAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                             &component, juce::Time::getCurrentTime(), downAt, juce::Time::getCurrentTime(), 1, false);
}
} // namespace

TEST (ExampleModule, ItsEnvelopeCurveShapesTheSustainedLevel)
{
    LoadedExample example;
    ASSERT_TRUE (example.started);

    auto* curve = example.FindControl<JYCurveControl> ("EnvelopeShape");
    ASSERT_NE (curve, nullptr);
    EXPECT_EQ (curve->getBounds(), juce::Rectangle<int> (462, 104, 160, 58));
    EXPECT_EQ (curve->GetModeB(), 1);

    auto sustainedPeak = [&]
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, 1.0f), 0);
        const float peak = example.Play (midi, 80);   // well into the sustain
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        example.Play (midi, 4);
        return peak;
    };

    const float straight = sustainedPeak();
    ASSERT_GT (straight, 0.01f);

    // Bend the curve upwards with a vertical drag: the sustain level (0.7) comes out louder.
    curve->mouseEnter (MouseAt (*curve, { 80.0f, 30.0f }, { 80.0f, 30.0f }));
    curve->mouseDown (MouseAt (*curve, { 80.0f, 30.0f }, { 80.0f, 30.0f }));
    curve->mouseDrag (MouseAt (*curve, { 80.0f, -30.0f }, { 80.0f, 30.0f }));
    curve->mouseMove (MouseAt (*curve, { 80.0f, -30.0f }, { 80.0f, 30.0f }));
    curve->mouseUp (MouseAt (*curve, { 80.0f, -30.0f }, { 80.0f, 30.0f }));
    EXPECT_GT (curve->GetControlPoint1().y, 0.75f);

    const float bent = sustainedPeak();
    EXPECT_GT (bent, straight * 1.1f);
}

TEST (ExampleModule, ItsActivityPictureMovesWhileNotesSound)
{
    LoadedExample example;
    ASSERT_TRUE (example.started);

    auto* image = example.FindControl<JYImage> ("Activity");
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->GetTypeName(), "animation");
    EXPECT_EQ (image->GetFrameCount(), 6);
    EXPECT_TRUE (image->GetFrame (5)->HasImage());
    EXPECT_EQ (image->GetCurrentFrame(), 0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    example.Play (midi, 1);

    // The module's timer starts the animation.
    bool moved = false;
    for (int i = 0; i < 200 && ! moved; ++i)
    {
        example.Play (midi, 1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        moved = image->GetCurrentFrame() != 0;
    }
    EXPECT_TRUE (moved);
    EXPECT_TRUE (image->isTimerRunning());

    // Silence: it comes to rest on its first frame.
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    example.Play (midi, 1);
    bool rested = false;
    for (int i = 0; i < 200 && ! rested; ++i)
    {
        example.Play (midi, 1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        rested = ! image->isTimerRunning() && image->GetCurrentFrame() == 0;
    }
    EXPECT_TRUE (rested);
}
