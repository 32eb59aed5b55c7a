// The example module plays what it is sent, through the real processor.

#include <gtest/gtest.h>

#include <string>

#include "controls/JYCurveControl.h"
#include "controls/JYImage.h"
#include "controls/JYLED.h"
#include "controls/JYLabel.h"
#include "controls/JYToggle.h"
#include "controls/JYVUMeter.h"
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

    JYContainer& Panel() { return *processor->GetCore()->GetGuiManager()->GetModulePanel(); }

    template <typename Control>
    Control* Find (const char* name)
    {
        return dynamic_cast<Control*> (Panel().FindComponentByName (name).get());
    }

    /** Lets the values the module sent from the audio thread arrive. */
    void ApplyDeferred() { processor->GetCore()->GetGuiManager()->GetComponentManager().ApplyPending(); }

    std::unique_ptr<JypluginAudioProcessor> processor;
    bool started = false;
};

/** Presses and releases a control where the player would. */
void ClickOn (juce::Component& control)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (5.0f, 5.0f);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, left, 1.0f, 0.0f, 0.0f, 0.0f,
                              0.0f, &control, &control, now, at, now, 1, false);
    control.mouseDown (e);
    control.mouseUp (e);
}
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

TEST (ExampleModule, ItsPanelHoldsItsControlsInTheirSkins)
{
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    const oxnel::test::ScriptedFileChoosers choosers;

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    JypluginAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_TRUE (processor.InitialiseInstance());
    auto& panel = *processor.GetCore()->GetGuiManager()->GetModulePanel();
    const auto find = [&] (const char* name) { return panel.FindComponentByName (name).get(); };

    auto* name = dynamic_cast<JYLabel*> (find ("PatchName"));
    ASSERT_NE (name, nullptr);
    EXPECT_EQ (name->getText(), "Basic Saw");
    EXPECT_EQ (name->getBounds(), juce::Rectangle<int> (280, 14, 224, 28));
    EXPECT_TRUE (name->isEditableOnDoubleClick());

    auto* button = dynamic_cast<JYButton*> (find ("AllNotesOff"));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->GetCurrentSkinName(), "ExampleButton");
    EXPECT_EQ (button->GetLabelText(), "ALL NOTES OFF");

    ASSERT_NE (dynamic_cast<JYLED*> (find ("NoteLight")), nullptr);
    auto* meter = dynamic_cast<JYVUMeter*> (find ("OutputLevel"));
    ASSERT_NE (meter, nullptr);
    EXPECT_EQ (meter->GetCurrentSkinName(), "ExampleMeter");

    const char* waves[] = { "WaveSaw", "WavePulse", "WaveBoth" };
    for (int i = 0; i < 3; ++i)
    {
        auto* toggle = dynamic_cast<JYToggle*> (find (waves[i]));
        ASSERT_NE (toggle, nullptr) << waves[i];
        EXPECT_EQ (toggle->GetRadioGroup(), 1);
        EXPECT_EQ (toggle->getToggleState(), i == 0);
        EXPECT_EQ (toggle->GetCurrentSkinName(), "ExampleToggle");
    }

    // The on face is the lit key, the off face the dark one.
    const auto picture = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    const auto saw = picture.getPixelAt (40, 175), pulse = picture.getPixelAt (96, 175);
    EXPECT_GT (saw.getRed(), 180);
    EXPECT_LT (pulse.getBrightness(), 0.35f);
}

TEST (ExampleModule, NoteLightAndMeterFollowTheSound)
{
    ExampleInstance instance;
    ASSERT_TRUE (instance.started);
    auto* light = instance.Find<JYLED> ("NoteLight");
    auto* meter = instance.Find<JYVUMeter> ("OutputLevel");
    ASSERT_NE (light, nullptr);
    ASSERT_NE (meter, nullptr);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);
    instance.Play (midi, 20);
    instance.ApplyDeferred();
    EXPECT_EQ (light->GetLedValue(), 1.0);
    EXPECT_GT (meter->GetTargetLevel(), 0.01f);
    EXPECT_LE (meter->GetTargetLevel(), 1.0f);

    midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
    instance.Play (midi, 400);
    instance.ApplyDeferred();
    EXPECT_EQ (light->GetLedValue(), 0.0);
    EXPECT_LT (meter->GetTargetLevel(), 1.0e-3f);
}

TEST (ExampleModule, ButtonSilencesTogglesChooseTheWaveformAndTheLabelNamesThePatch)
{
    ExampleInstance saw, pulse;
    ASSERT_TRUE (saw.started && pulse.started);

    ClickOn (*pulse.Find<JYToggle> ("WavePulse"));
    EXPECT_TRUE (pulse.Find<JYToggle> ("WavePulse")->getToggleState());
    EXPECT_FALSE (pulse.Find<JYToggle> ("WaveSaw")->getToggleState());

    juce::MidiBuffer midiA, midiB;
    midiA.addEvent (juce::MidiMessage::noteOn (1, 45, 0.9f), 0);
    midiB.addEvent (juce::MidiMessage::noteOn (1, 45, 0.9f), 0);
    juce::AudioBuffer<float> a (2, 256), b (2, 256);
    a.clear();
    b.clear();
    for (int block = 0; block < 8; ++block)
    {
        saw.processor->processBlock (a, midiA);
        pulse.processor->processBlock (b, midiB);
        midiA.clear();
        midiB.clear();
    }
    float difference = 0.0f;
    for (int i = 0; i < 256; ++i)
        difference = std::max (difference, std::abs (a.getSample (0, i) - b.getSample (0, i)));
    EXPECT_GT (difference, 0.01f) << "another waveform sounds different";

    // The button silences every voice at once.
    juce::MidiBuffer none;
    EXPECT_GT (pulse.Play (none, 1), 0.01f);
    ClickOn (*pulse.Find<JYButton> ("AllNotesOff"));
    pulse.Play (none, 1);
    EXPECT_LT (pulse.Play (none, 1), 1.0e-4f);

    // A new name typed into the label is the patch's name in the module's state, and comes back with it.
    auto* label = pulse.Find<JYLabel> ("PatchName");
    label->setText ("Hollow Pulse", juce::sendNotificationSync);
    auto* module = pulse.processor->GetCore()->module;
    int32_t size = 0;
    const auto* bytes = module->GetState (&size);
    ASSERT_GT (size, 0);
    const juce::MemoryBlock state (bytes, (size_t) size);
    const std::string stateText (static_cast<const char*> (state.getData()), state.getSize());
    EXPECT_NE (stateText.find ("Hollow Pulse"), std::string::npos);

    saw.processor->GetCore()->module->SetState (state.getData(), (int32_t) state.getSize());
    EXPECT_EQ (saw.Find<JYLabel> ("PatchName")->getText(), "Hollow Pulse");
}
