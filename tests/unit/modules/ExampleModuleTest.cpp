// The example module plays what it is sent, through the real processor.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "controls/JYCurveControl.h"
#include "controls/JYKnob.h"
#include "controls/JYImage.h"
#include "controls/JYLED.h"
#include "controls/JYLabel.h"
#include "controls/JYSlider.h"
#include "controls/JYSwitch.h"
#include "controls/JYToggle.h"
#include "controls/JYToolTip.h"
#include "controls/JYToolTipManager.h"
#include "controls/JYTooltipLabel.h"
#include "controls/JYVUMeter.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "instance/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"
#include "graphics/JYImageSet.h"
#include "keyboards/JYKeyboard.h"
#include "platform/DynamicLibrary.h"
#include "support/FileChoosers.h"
#include "support/StoredModuleLocations.h"
#include "support/SyntheticMouse.h"

namespace
{
/** A processor made as a deliverable of the given kind makes it, with the example module's panel at hand. */
struct ExampleProcessor
{
    /** Makes and initialises the processor (the wrapper type is set only while it is made). */
    bool Open (juce::AudioProcessor::WrapperType type)
    {
        // The juce::AudioProcessor constructor reads this setting, so it has to be in place before
        // make_unique runs. Putting it back to undefined directly afterwards keeps a processor
        // made later from inheriting the type.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        processor = std::make_unique<JypluginAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor->InitialiseInstance();
    }

    /** Plays blocks of 256 samples (letting the message thread run between them when asked); the last block's
        peak. */
    float Play (juce::MidiBuffer& midi, int blocks, bool letMessagesRun = false)
    {
        float peak = 0.0f;
        juce::AudioBuffer<float> buffer (2, 256);
        for (int b = 0; b < blocks; ++b)
        {
            processor->processBlock (buffer, midi);
            // The events belong to the first block only; without clearing, a note would start
            // again in each block. The caller gets its buffer back empty and can add the next
            // events to it, at positions below 256.
            midi.clear();
            // Assigned, not accumulated: a loud start does not show in the result, which is how
            // the tests can play a long stretch and then ask whether it has become silent.
            peak = buffer.getMagnitude (0, 256);
            if (letMessagesRun)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
        return peak;
    }

    // Usable only after Open has made the processor and its core.
    JYContainer& Panel() { return *processor->GetCore()->GetGuiManager()->GetModulePanel(); }

    // Gives null both when no component has the name and when the component is of another type, so
    // a null check in a test covers both. The pointer belongs to the panel and must not be used
    // after the processor is gone.
    template <typename Control>
    Control* Find (const juce::String& name)
    {
        return dynamic_cast<Control*> (Panel().FindComponentByName (name).get());
    }

    /** Lets the values the module sent from the audio thread arrive. */
    void ApplyDeferred() { processor->GetCore()->GetGuiManager()->GetComponentManager().ApplyPending(); }

    std::unique_ptr<JypluginAudioProcessor> processor;
};

/** The example module started straight from its library in a plug-in instance, at 44.1 kHz. */
struct ExampleInstance : ExampleProcessor
{
    // The library is started directly, without stored locations or a resource file, so tests that
    // look at pictures or skins use the fixtures that load the module from its files. The failure
    // text is dropped; tests check started before they go on.
    ExampleInstance()
    {
        Open (juce::AudioProcessor::wrapperType_VST3);
        juce::String failure;
        started = processor->StartModuleLibrary (DynamicLibrary::Open (juce::File (OXNEL_EXAMPLE_MODULE_PATH)), failure);
        processor->prepareToPlay (44100.0, 256);
    }

    bool started = false;
};

/** The example module loaded from its files (library and resource file, stored as the module's locations) into
    an instance made as the given deliverable makes it, prepared to play at 48 kHz. */
struct StoredExample : ExampleProcessor
{
    // The stored locations and the scripted choosers are members, so they are in place before this
    // body runs and makes the processor. Making it in the base class would be too early, since a
    // base is built before the members of the derived class.
    explicit StoredExample (juce::AudioProcessor::WrapperType type)
    {
        opened = Open (type);
        processor->prepareToPlay (48000.0, 256);
    }

    // The processor is a member of the base class, and base members are destroyed after derived
    // ones. Without this reset it would outlive both the locations and the choosers.
    ~StoredExample() { processor.reset(); }   // before the stored locations are put back

    const oxnel::test::StoredLocations locations { juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                   juce::File (OXNEL_EXAMPLE_RESOURCE_PATH) };
    const oxnel::test::ScriptedFileChoosers choosers;
    bool opened = false;
};

/** Presses and releases a control where the player would. */
void ClickOn (juce::Component& control)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (5.0f, 5.0f);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // The position is relative to the control and equals the mouse-down position, so this is a
    // single click without a drag. The handlers are called directly, with no hit testing, so the
    // control gets the click even if something lies over it.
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
    // Before any note the output must be exactly zero; a small residue is tolerated only after a
    // release.
    EXPECT_EQ (instance.Play (midi, 4), 0.0f);

    midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.9f), 10);
    // 20 blocks of 256 samples are 5120 samples, about 116 ms at 44.1 kHz. Only the last block is
    // judged, so the note has to be sounding by then.
    const float sounding = instance.Play (midi, 20);
    EXPECT_GT (sounding, 0.01f);
    EXPECT_LT (sounding, 1.0f);

    midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
    // 400 blocks last about 2.3 s, which leaves the release time to run out before the last block
    // is measured.
    EXPECT_LT (instance.Play (midi, 400), 1.0e-4f);
}

TEST (ExampleModule, LoadedFromItsFilesItShowsItsPanelPictureAtItsSize)
{
    // The locations and the choosers are declared before the processor because locals are
    // destroyed in reverse order: the processor goes first, while both are still in place.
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
    EXPECT_EQ (panel.getLocalBounds(), juce::Rectangle<int> (0, 0, 1080, 420));
    EXPECT_EQ (panel.GetInitialBounds(), juce::Rectangle<int> (0, 0, 1080, 420));
    EXPECT_TRUE (panel.GetBackground().HasImage());

    // The picture, not the default tile: the orange band along the top, the dark face below (between two sections;
    // the keyboard covers the foot).
    const auto picture = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    // The snapshot is taken at scale 1 from the panel's own bounds, so these pixel positions are
    // panel coordinates.
    const auto band = picture.getPixelAt (380, 12);
    const auto face = picture.getPixelAt (228, 300);
    // Much red with little blue describes the orange without fixing its exact shade, so a small
    // change of colour in the picture does not break the test.
    EXPECT_GT (band.getRed(), 180);
    EXPECT_LT (band.getBlue(), 80);
    EXPECT_LT (face.getBrightness(), 0.2f);
}

namespace
{
/** The example module loaded from its files (library and resource file) in a standalone instance, ready to play. */
struct LoadedExample : StoredExample
{
    LoadedExample() : StoredExample (juce::AudioProcessor::wrapperType_Standalone) {}

    // Hides the base version, so calls on a LoadedExample let the message thread run for 1 ms
    // after each block. The method is not virtual: a call through ExampleProcessor gets the
    // version that leaves messages waiting unless asked.
    float Play (juce::MidiBuffer& midi, int blocks) { return ExampleProcessor::Play (midi, blocks, true); }
};

// Both positions are relative to the component, and downAt stays at the press point through a
// whole gesture. The dragged flag is false even for drag events, so a handler has to work from the
// positions.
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
    ASSERT_TRUE (example.opened);

    auto* curve = example.Find<JYCurveControl> ("EnvelopeShape");
    ASSERT_NE (curve, nullptr);
    EXPECT_EQ (curve->getBounds(), juce::Rectangle<int> (562, 104, 160, 58));
    EXPECT_EQ (curve->GetModeB(), 1);

    // Measures one note from start to stop so that it can be called twice and compared. 80 blocks
    // at 48 kHz are about 427 ms, and the peak is that of the last block. The notes are then
    // turned off and four more blocks are played, so that the second call does not add its note to
    // one still held.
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
    // The comparison at the end is relative. With silence here, the slightest sound afterwards
    // would pass as louder, so the test stops instead.
    ASSERT_GT (straight, 0.01f);

    // Bend the curve upwards with a vertical drag: the sustain level (0.7) comes out louder.
    curve->mouseEnter (MouseAt (*curve, { 80.0f, 30.0f }, { 80.0f, 30.0f }));
    curve->mouseDown (MouseAt (*curve, { 80.0f, 30.0f }, { 80.0f, 30.0f }));
    // The pointer goes up 60 pixels, from y = 30 to y = -30, which is outside the component.
    // Screen y falls while the control point's y rises, so a drag upwards has to end in a larger
    // value below.
    curve->mouseDrag (MouseAt (*curve, { 80.0f, -30.0f }, { 80.0f, 30.0f }));
    curve->mouseMove (MouseAt (*curve, { 80.0f, -30.0f }, { 80.0f, 30.0f }));
    curve->mouseUp (MouseAt (*curve, { 80.0f, -30.0f }, { 80.0f, 30.0f }));
    EXPECT_GT (curve->GetControlPoint1().y, 0.75f);

    const float bent = sustainedPeak();
    // The margin of 10 percent keeps a small variation between two notes from passing as an effect
    // of the curve.
    EXPECT_GT (bent, straight * 1.1f);
}

TEST (ExampleModule, ItsActivityPictureMovesWhileNotesSound)
{
    LoadedExample example;
    ASSERT_TRUE (example.opened);

    auto* image = example.Find<JYImage> ("Activity");
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->GetTypeName(), "animation");
    EXPECT_EQ (image->GetFrameCount(), 6);
    // Frames count from 0, so 5 is the last of the six.
    EXPECT_TRUE (image->GetFrame (5)->HasImage());
    EXPECT_EQ (image->GetCurrentFrame(), 0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    example.Play (midi, 1);

    // The module's timer starts the animation.
    bool moved = false;
    // Two timers may have to fire before the frame changes, the module's and the picture's, so the
    // test polls instead of waiting for a fixed time. Each pass gives the message thread about 6
    // ms, 1 ms in Play and 5 ms here, so 200 passes allow over a second; the loop ends as soon as
    // the frame leaves 0.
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
        // Both conditions are needed: a running animation can show frame 0 in passing, and a
        // stopped timer alone would not tell on which frame it stopped.
        rested = ! image->isTimerRunning() && image->GetCurrentFrame() == 0;
    }
    EXPECT_TRUE (rested);
}

TEST (ExampleModule, ItsPanelHoldsItsControlsInTheirSkins)
{
    // As in the picture test above, these come before the processor so that they are destroyed
    // after it.
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    const oxnel::test::ScriptedFileChoosers choosers;

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    JypluginAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_TRUE (processor.InitialiseInstance());
    auto& panel = *processor.GetCore()->GetGuiManager()->GetModulePanel();
    // Returns the plain component, and null when the name is unknown; the casts below turn a wrong
    // type into null as well.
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
        // Only the first toggle is on: the three share a radio group and the saw is the waveform
        // the module starts with.
        EXPECT_EQ (toggle->getToggleState(), i == 0);
        EXPECT_EQ (toggle->GetCurrentSkinName(), "ExampleToggle");
    }

    // The on face is the lit key, the off face the dark one.
    const auto picture = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    // The two points lie on neighbouring toggles, the first on WaveSaw, which is on, and the
    // second on WavePulse, which is off. One snapshot therefore shows both faces.
    const auto saw = picture.getPixelAt (60, 175), pulse = picture.getPixelAt (116, 175);
    EXPECT_GT (saw.getRed(), 180);
    EXPECT_LT (pulse.getBrightness(), 0.35f);
}

TEST (ExampleModule, KeysOfItsKeyboardStartAndStopVoices)
{
    ExampleInstance instance;
    ASSERT_TRUE (instance.started);
    auto* keys = instance.Find<JYKeyboard> ("Keyboard");
    ASSERT_NE (keys, nullptr);
    EXPECT_EQ (keys->GetLowestNote(), 36);
    EXPECT_EQ (keys->GetHighestNote(), 96);

    juce::MidiBuffer none;
    // Silence first: the MIDI buffer stays empty through the whole test, so the sound that follows
    // can only come from the keyboard's state.
    EXPECT_EQ (instance.Play (none, 4), 0.0f);

    keys->GetState().noteOn (1, 60, 1.0f);   // as the drawn keyboard presses a clicked key
    EXPECT_GT (instance.Play (none, 20), 0.01f);
    keys->GetState().noteOff (1, 60, 0.0f);
    EXPECT_LT (instance.Play (none, 400), 1.0e-3f);
}

TEST (ExampleModule, AHostNoteLightsItsKeyAndPlaysOneVoice)
{
    // The same note into two instances; in one the keyboard shows it (and tells the module) while it plays. A key
    // shown for the host must not start a second voice.
    ExampleInstance plain, shown;
    ASSERT_TRUE (plain.started && shown.started);
    auto* keys = shown.Find<JYKeyboard> ("Keyboard");
    ASSERT_NE (keys, nullptr);

    juce::MidiBuffer first, second;
    first.addEvent (juce::MidiMessage::noteOn (1, 64, 0.9f), 0);
    second.addEvent (juce::MidiMessage::noteOn (1, 64, 0.9f), 0);
    // Both instances play the same number of blocks at each step, so their peaks are taken at the
    // same point of the note. Only in the second are the deferred values applied, which is what
    // presses the key on its keyboard.
    const auto plainPeak = plain.Play (first, 2);
    shown.Play (second, 2);
    shown.ApplyDeferred();
    EXPECT_TRUE (keys->IsNoteOn (1, 64));
    EXPECT_TRUE (keys->GetKeyboard().isNoteSounding (64));

    juce::MidiBuffer none;
    const auto plainLater = plain.Play (none, 20);
    // If the key had started a voice of its own, this peak would differ from the plain one, which
    // has had the note from the host alone.
    const auto shownLater = shown.Play (none, 20);
    // Two silent instances would also agree, so the plain one has to have sounded.
    EXPECT_GT (plainPeak, 0.0f);
    EXPECT_NEAR (shownLater, plainLater, 1.0e-4f);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    shown.Play (off, 1);
    // The key goes up only when the deferred values are applied, in the same way as it went down.
    shown.ApplyDeferred();
    EXPECT_FALSE (keys->IsNoteOn (1, 64));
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
    // The light and the meter are set from the audio thread, and this test runs no message loop,
    // so without this call they would still show their old values.
    instance.ApplyDeferred();
    EXPECT_EQ (light->GetLedValue(), 1.0);
    EXPECT_GT (meter->GetTargetLevel(), 0.01f);
    EXPECT_LE (meter->GetTargetLevel(), 1.0f);

    midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
    // The long stretch lets the release fade out. The light and the meter are then expected to
    // have followed the sound down, not merely the note off.
    instance.Play (midi, 400);
    instance.ApplyDeferred();
    EXPECT_EQ (light->GetLedValue(), 0.0);
    EXPECT_LT (meter->GetTargetLevel(), 1.0e-3f);
}

TEST (ExampleModule, ButtonSilencesTogglesChooseTheWaveformAndTheLabelNamesThePatch)
{
    ExampleInstance saw, pulse;
    ASSERT_TRUE (saw.started && pulse.started);

    // One click has to change two toggles: WavePulse goes on and, because they share a radio
    // group, WaveSaw goes off without being touched.
    ClickOn (*pulse.Find<JYToggle> ("WavePulse"));
    EXPECT_TRUE (pulse.Find<JYToggle> ("WavePulse")->getToggleState());
    EXPECT_FALSE (pulse.Find<JYToggle> ("WaveSaw")->getToggleState());

    juce::MidiBuffer midiA, midiB;
    midiA.addEvent (juce::MidiMessage::noteOn (1, 45, 0.9f), 0);
    midiB.addEvent (juce::MidiMessage::noteOn (1, 45, 0.9f), 0);
    // The blocks are played by hand here instead of through Play, because the comparison needs the
    // samples and Play returns only a peak.
    juce::AudioBuffer<float> a (2, 256), b (2, 256);
    a.clear();
    b.clear();
    for (int block = 0; block < 8; ++block)
    {
        // Both instances get the same note at the same position in the same block and run in step,
        // so the waveform is the only setting that differs between them.
        saw.processor->processBlock (a, midiA);
        pulse.processor->processBlock (b, midiB);
        midiA.clear();
        midiB.clear();
    }
    float difference = 0.0f;
    // Finds the largest gap between the two left channels in the last block. Comparing peaks would
    // not do: two different waveforms can be equally loud.
    for (int i = 0; i < 256; ++i)
        difference = std::max (difference, std::abs (a.getSample (0, i) - b.getSample (0, i)));
    EXPECT_GT (difference, 0.01f) << "another waveform sounds different";

    // The button silences every voice at once.
    juce::MidiBuffer none;
    // No note off was sent, so the note is still held. That it sounds here shows that the silence
    // below comes from the button.
    EXPECT_GT (pulse.Play (none, 1), 0.01f);
    ClickOn (*pulse.Find<JYButton> ("AllNotesOff"));
    // The result of the first block after the click is ignored, as the voice may still be heard in
    // it; the next block has to be silent.
    pulse.Play (none, 1);
    EXPECT_LT (pulse.Play (none, 1), 1.0e-4f);

    // A new name typed into the label is the patch's name in the module's state, and comes back with it.
    auto* label = pulse.Find<JYLabel> ("PatchName");
    // The synchronous notification makes the label's listeners run before setText returns. With an
    // asynchronous one, the state read below could still hold the old name.
    label->setText ("Hollow Pulse", juce::sendNotificationSync);
    auto* module = pulse.processor->GetCore()->module;
    int32_t size = 0;
    const auto* bytes = module->GetState (&size);
    ASSERT_GT (size, 0);
    // The bytes are copied at once, so the test relies on the module's pointer only until its next
    // call into the module.
    const juce::MemoryBlock state (bytes, (size_t) size);
    // Built from pointer and length because the state is binary: a zero byte in it would end a
    // plain C string before the name is reached.
    const std::string stateText (static_cast<const char*> (state.getData()), state.getSize());
    EXPECT_NE (stateText.find ("Hollow Pulse"), std::string::npos);

    // The state goes into the other instance, where nobody typed the name, so its label can only
    // have got it from the state.
    saw.processor->GetCore()->module->SetState (state.getData(), (int32_t) state.getSize());
    EXPECT_EQ (saw.Find<JYLabel> ("PatchName")->getText(), "Hollow Pulse");
}

//==================================================================================================================
// The panel's controls

namespace
{
/** The example module loaded from its files into a plug-in instance, prepared to play. */
struct PluginExample : StoredExample
{
    PluginExample() : StoredExample (juce::AudioProcessor::wrapperType_VST3) {}

    /** The energy of the change from one sample to the next relative to the energy of the samples, over a note. */
    double Brightness (int note) { return Measure (note).first; }

    /** How often a note's samples change sign: follows the pitch. */
    int Crossings (int note) { return (int) Measure (note).second; }

    // Plays one held note for 24 blocks, 128 ms at 48 kHz, and reads the left channel. The first
    // result does not depend on loudness, since a gain scales both sums alike. A slowly changing
    // signal gives a value near 0 and a fast one a large value: the samples 1, -1, 1, -1 give
    // changes of 1 + 4 + 4 + 4 over a size of 4, so 3.25.
    std::pair<double, double> Measure (int note)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
        double change = 0.0, size = 0.0;
        int crossings = 0;
        float previous = 0.0f;
        juce::AudioBuffer<float> buffer (2, 256);
        for (int block = 0; block < 24; ++block)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
            midi.clear();
            for (int i = 0; i < 256; ++i)
            {
                const auto sample = buffer.getSample (0, i);
                change += (double) (sample - previous) * (sample - previous);
                size += (double) sample * sample;
                // The first four blocks, about 21 ms, are left out of the count because the note
                // is only starting there. A sample of exactly zero counts as positive, so touching
                // zero from above is no crossing.
                if (block >= 4 && (sample < 0.0f) != (previous < 0.0f))
                    ++crossings;
                // Kept from block to block, so a change or a crossing at a block boundary is
                // counted like one inside a block.
                previous = sample;
            }
        }
        // Ends the note so that the next measurement does not start on top of a held one; tests
        // compare several calls on one instance.
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        buffer.clear();
        processor->processBlock (buffer, midi);

        // Silence gives 0 instead of a division by zero.
        return { size > 0.0 ? change / size : 0.0, (double) crossings };
    }

};
} // namespace

TEST (ExampleModule, ItsPanelHoldsSkinnedKnobsFadersAndTheWaveSwitchOnTheirGuides)
{
    PluginExample example;
    ASSERT_TRUE (example.opened);

    struct Expected
    {
        const char* name;
        juce::Rectangle<int> bounds;
        int automationIndex;
    };

    // The automation indices fit together across the test: the switch has 0, the knobs 1 to 6, the
    // faders 7 to 10 and Volume 11. That makes the twelve host parameters expected further down,
    // so a new automated control changes both the table and that count.
    const Expected knobs[] = {
        { "PulseWidth", { 150, 200, 60, 60 }, 1 }, { "Tune", { 70, 290, 60, 60 }, 2 },
        { "Sub", { 150, 290, 60, 60 }, 3 },        { "Cutoff", { 326, 200, 60, 60 }, 4 },
        { "Resonance", { 406, 200, 60, 60 }, 5 },  { "EnvAmount", { 366, 290, 60, 60 }, 6 },
        { "Volume", { 824, 240, 60, 60 }, 11 },
    };
    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.name);
        auto* knob = example.Find<JYKnob> (k.name);
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (knob->getBounds(), k.bounds);
        EXPECT_EQ (knob->GetAutomationIndex(), k.automationIndex);
        EXPECT_TRUE (knob->GetBackImages().HasImage());
        EXPECT_TRUE (knob->GetTopImages().HasImage());
        EXPECT_TRUE (knob->isVisible());
        // 3.92699 is 1.25 pi, or 225 degrees. JUCE measures clockwise from the top, so the knob's
        // travel starts at the lower left.
        EXPECT_NEAR (knob->getRotaryParameters().startAngleRadians, 3.92699, 1e-4);
        EXPECT_EQ (knob->getMouseDragSensitivity(), 200);
    }

    int index = 7;
    for (const auto* name : { "Attack", "Decay", "Sustain", "Release" })
    {
        SCOPED_TRACE (name);
        auto* fader = example.Find<JYSlider> (name);
        ASSERT_NE (fader, nullptr);
        EXPECT_EQ (fader->GetTypeName(), "vert-slider");
        EXPECT_EQ (fader->getHeight(), 170);
        // The index runs on through the loop, so the order of the names is part of what is tested:
        // Attack has 7 and Release 10.
        EXPECT_EQ (fader->GetAutomationIndex(), index++);
        EXPECT_FLOAT_EQ (fader->GetThumbRatio(), 0.2f);
        EXPECT_EQ (fader->getMouseDragSensitivity(), 170);
    }
    EXPECT_NEAR (example.Find<JYSlider> ("Attack")->valueToProportionOfLength (0.25), 0.5, 1e-9);

    auto* octave = example.Find<JYSwitch> ("Octave");
    ASSERT_NE (octave, nullptr);
    // The positions count from 0, so 1 is the middle one. The module names it +0 oct further down,
    // which leaves a step on each side of it.
    EXPECT_EQ (octave->GetPositionCount(), 3);
    EXPECT_EQ (octave->getValue(), 1.0) << "as played";
    EXPECT_EQ (octave->GetDefaultValue(), 1.0);
    EXPECT_EQ (octave->GetAutomationIndex(), 0);
    EXPECT_EQ (octave->getBounds(), juce::Rectangle<int> (70, 200, 60, 60));

    // One host parameter per control, in automation order.
    EXPECT_EQ (example.processor->getParameters().size(), 12);
    // The place in the host's list equals the automation index: Cutoff has 4 in the table above
    // and is the parameter at 4 here. The 100 is the longest name the caller accepts.
    EXPECT_EQ (example.processor->getParameters()[4]->getName (100), "Cutoff");

    // The module names the values in its own units.
    auto* module = example.processor->GetCore()->module;
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare the pointers.
    EXPECT_STREQ (module->GetDisplayText (octave->GetOwner()), "+0 oct");
    EXPECT_STREQ (module->GetDisplayText (example.Find<JYKnob> ("Volume")->GetOwner()), "70 %");
    EXPECT_STREQ (module->GetDisplayText (example.Find<JYSlider> ("Attack")->GetOwner()), "0.010 s");
}

TEST (ExampleModule, DraggingTheCutoffKnobChangesTheSoundAndUndoBringsItBack)
{
    PluginExample example;
    ASSERT_TRUE (example.opened);
    auto* cutoff = example.Find<JYKnob> ("Cutoff");
    ASSERT_NE (cutoff, nullptr);

    // 200 pixels span the travel: down to the bottom, then up to the top.
    oxnel::test::SyntheticMouse mouse (*cutoff);
    // The knob is 60 pixels wide and high, so the drag starts at its centre. It goes down by 200
    // pixels, the full drag distance, which reaches the bottom from any starting value.
    mouse.DragThrough ({ 30.0f, 30.0f }, { { 30.0f, 130.0f }, { 30.0f, 230.0f } });
    EXPECT_EQ (cutoff->getValue(), 0.0);
    const auto dark = example.Brightness (48);

    // The knob is at 0.0 now, so it takes the full 200 pixels, from y = 30 to y = -170, to arrive
    // at 1.0. A shorter drag would stop below the top.
    mouse.DragThrough ({ 30.0f, 30.0f }, { { 30.0f, -100.0f }, { 30.0f, -170.0f } });
    EXPECT_EQ (cutoff->getValue(), 1.0);
    const auto bright = example.Brightness (48);
    EXPECT_GT (bright, 10.0 * dark) << "dark " << dark << ", bright " << bright;

    auto& undo = example.processor->GetCore()->GetGuiManager()->GetUndoManager();
    // A single undo has to take back the whole second drag although it was made in two moves. The
    // value returns to 0.0, where that drag began, and not to the value from before the first one.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (cutoff->getValue(), 0.0);
    // Measuring again shows that the undone value reached the module as well, and not only the
    // knob.
    EXPECT_NEAR (example.Brightness (48), dark, 0.05 * dark);
}

TEST (ExampleModule, TheOctaveSwitchAndTheStateReachTheSound)
{
    PluginExample example;
    ASSERT_TRUE (example.opened);
    auto* octave = example.Find<JYSwitch> ("Octave");
    auto* pulseWidth = example.Find<JYKnob> ("PulseWidth");

    // A click steps the switch up an octave: the note's pitch doubles.
    const auto asPlayed = example.Crossings (48);
    oxnel::test::SyntheticMouse (*octave).Click ({ 30.0f, 30.0f });
    // The pitch comparison below makes sense only if the click moved the switch by one step, so
    // the test stops here otherwise.
    ASSERT_EQ (octave->getValue(), 2.0);
    const auto octaveUp = example.Crossings (48);
    // The counted part of the note lasts about 107 ms, so the counts are fairly small and a
    // crossing more or less at the edges shifts the ratio. Hence the wide tolerance around 2.
    EXPECT_NEAR ((double) octaveUp / asPlayed, 2.0, 0.25) << asPlayed << " and " << octaveUp << " crossings";

    // The plug-in state keeps the controls and the module's parameters.
    pulseWidth->SetValue (0.2, true, true, false);
    juce::MemoryBlock state;
    example.processor->getStateInformation (state);
    // The state now holds octave 2 and pulse width 0.2. Both are moved away from it, so the values
    // found after loading can only come from the state. Position 0 is an octave below the middle
    // one, which halves the number of crossings.
    octave->SetValue (0.0, true, true, false);
    pulseWidth->SetValue (0.5, true, true, false);
    EXPECT_NEAR ((double) example.Crossings (48) / asPlayed, 0.5, 0.1);

    example.processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (octave->getValue(), 2.0);
    EXPECT_NEAR (pulseWidth->getValue(), 0.2, 1e-6);
    // The controls could be right while the module still plays the old values, so the pitch is
    // measured once more after loading.
    EXPECT_NEAR ((double) example.Crossings (48) / asPlayed, 2.0, 0.25);
}

TEST (ExampleModule, AValueTypedInTheCutoffsBubbleIsTakenInHertz)
{
    PluginExample example;
    ASSERT_TRUE (example.opened);
    auto* cutoff = example.Find<JYKnob> ("Cutoff");
    auto& tips = *example.processor->GetCore()->GetGuiManager()->GetToolTipManager();

    // Opens the bubble's text editor without a mouse. The tip is looked up only afterwards, and
    // its label has a current editor only while it is being edited.
    tips.EditValue (cutoff);
    auto* tip = tips.FindTip (cutoff);
    ASSERT_NE (tip, nullptr);
    auto* label = tip->GetEditorLabel();
    EXPECT_TRUE (label->getText().endsWith (" Hz"));

    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("1000");
    // Calls the label's handler for the return key directly, which commits the text without
    // needing keyboard focus or a real key event.
    label->textEditorReturnKeyPressed (*editor);

    // The knob covers 30 Hz to 16000 Hz on a logarithmic scale, so its value is ln (f / 30) / ln
    // (16000 / 30). For 1000 Hz that is about 3.507 / 6.279 = 0.558. The text is typed without a
    // unit, and the display puts it back.
    EXPECT_NEAR (cutoff->getValue(), std::log (1000.0 / 30.0) / std::log (16000.0 / 30.0), 1e-6);
    EXPECT_STREQ (example.processor->GetCore()->module->GetDisplayText (cutoff->GetOwner()), "1000 Hz");
}

TEST (ExampleModule, StatesOfTheEarlierFormatsStillLoad)
{
    PluginExample example;
    ASSERT_TRUE (example.opened);
    auto* module = example.processor->GetCore()->module;

    // Formats 1 and 2: the tag, the version, nine values (cutoff, resonance, envelope, attack, decay, sustain,
    // release, the waveform as an integer, volume); format 2 adds the patch name.
    struct Legacy
    {
        char tag[4] = { 'O', 'X', 'E', 'X' };
        int32_t version;
        float cutoff, resonance, envelopeAmount, attack, decay, sustain, release;
        int32_t waveform;
        float volume;
        char patchName[64];
    };
    // The structure is passed as raw bytes, so its layout is the format: 4 for the tag, 4 for the
    // version, 28 for seven floats, 4 for the waveform and 4 for the volume make 44. Padding or a
    // reordered field would stop the build here instead of sending shifted values.
    static_assert (offsetof (Legacy, patchName) == 44);

    Legacy legacy { { 'O', 'X', 'E', 'X' }, 1, 0.2f, 0.6f, 0.1f, 0.5f, 1.0f, 0.4f, 2.0f, 2, 0.3f, "Old Patch" };
    // Format 1 ends before the patch name, so only the first 44 bytes are handed over although the
    // structure holds a name.
    module->SetState (&legacy, (int32_t) offsetof (Legacy, patchName));
    EXPECT_NEAR (example.Find<JYKnob> ("Cutoff")->getValue(), 0.2, 1e-6);
    // Release comes back as 2.0, in the fader's own units; the stored values are not all
    // proportions between 0 and 1.
    EXPECT_NEAR (example.Find<JYSlider> ("Release")->getValue(), 2.0, 1e-6);
    EXPECT_NEAR (example.Find<JYKnob> ("Volume")->getValue(), 0.3, 1e-6);

    legacy.version = 2;
    // The new cutoff shows that the second load took effect; with 0.2 again, a rejected state
    // would look the same as an accepted one.
    legacy.cutoff = 0.8f;
    // Now all 108 bytes are passed, the 44 of format 1 and the 64 of the name.
    module->SetState (&legacy, (int32_t) sizeof (Legacy));
    EXPECT_NEAR (example.Find<JYKnob> ("Cutoff")->getValue(), 0.8, 1e-6);

    int32_t size = 0;
    module->GetState (&size);
    EXPECT_NE (size, (int32_t) sizeof (Legacy)) << "saved in the current format";
}

TEST (ExampleModule, EverySectionAndControlIsNamedOnThePanel)
{
    PluginExample example;
    ASSERT_TRUE (example.opened);
    auto& panel = *example.processor->GetCore()->GetGuiManager()->GetModulePanel();

    // Each word stands where a player looks for it: a title at its section's mark, a name under its control.
    std::map<juce::String, juce::Rectangle<int>> captions;
    // Visits the panel's direct children only and skips hidden labels. The text is the key, so of
    // two visible labels with the same text the later one would replace the earlier.
    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<JYLabel*> (child); label != nullptr && label->isVisible())
            captions[label->getText()] = label->getBounds();

    for (const char* title : { "OSCILLATOR", "FILTER", "ENVELOPE", "OUTPUT" })
    {
        // The count is checked before the title is looked up, because operator[] on a map would
        // add an empty rectangle for a missing one.
        ASSERT_EQ (captions.count (title), 1u) << title;
        EXPECT_EQ (captions[title].getY(), 88) << title;
    }

    // The control's name and the word printed under it can differ, as with EnvAmount and Envelope.
    // That caption and the section title ENVELOPE are separate keys, since the comparison respects
    // case.
    const struct
    {
        const char* control;
        const char* caption;
    } named[] = { { "Octave", "Octave" }, { "PulseWidth", "Pulse Width" }, { "Tune", "Tune" }, { "Sub", "Sub" },
                  { "Cutoff", "Cutoff" }, { "Resonance", "Resonance" }, { "EnvAmount", "Envelope" },
                  { "Attack", "Attack" }, { "Decay", "Decay" }, { "Sustain", "Sustain" }, { "Release", "Release" },
                  { "Volume", "Volume" } };
    for (const auto& n : named)
    {
        SCOPED_TRACE (n.control);
        // Looked up through the common base type, since the table mixes a switch, knobs and
        // faders.
        auto* control = example.Find<JYComponent> (n.control);
        ASSERT_NE (control, nullptr);
        ASSERT_EQ (captions.count (n.caption), 1u);
        const auto area = captions[n.caption];
        const auto bounds = control->GetWidget()->getBounds();
        EXPECT_EQ (area.getCentreX(), bounds.getCentreX());
        // The caption starts between 0 and 4 pixels below the control: for bounds ending at y =
        // 260, its top lies from 260 to 264. It must not overlap the control, and it must not
        // drift so far down that it seems to belong to something else.
        EXPECT_GE (area.getY(), bounds.getBottom());
        EXPECT_LE (area.getY(), bounds.getBottom() + 4);
        EXPECT_TRUE (panel.getLocalBounds().contains (area));
    }

    // The panel is wide enough for the standalone application's toolbar.
    EXPECT_GE (panel.getWidth(), 944);
}
