// Whole instances torn down as hosts tear them down while a host's audio thread plays them, under ThreadSanitizer
// (the product's shared code and JUCE instrumented; the sanitizer ends the program at the first data race).
//
// The example module is loaded from its files as every deliverable loads it. The audio thread runs blocks without a
// pause: notes start and end, controllers that mappings tie to a knob, a fader, a switch, a toggle and a button move
// them, and (in the plug-ins) the host writes two host parameters before blocks, as a VST3 host hands over its
// automation. Meanwhile the message thread opens the editor on the desktop, lets its timers, repaints and value
// bubbles run, drags one of the mapped controls and closes the editor, a few times over. Then the instance ends in
// one of the orders hosts use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "editor/GuiManager.h"
#include "instance/JypluginAudioProcessor.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/MappingData.h"
#include "support/StoredModuleLocations.h"
#include "support/SyntheticMouse.h"

namespace
{
using namespace oxnel::test;
using WrapperType = juce::AudioProcessor::WrapperType;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
constexpr int roundsPerCase = 3;
constexpr int editorsPerRound = 3;

/** How the host ends the instance. */
enum class Teardown
{
    /** The audio stops (its thread joined) while the editor is open, resources are released, the editor closes
        and the processor is deleted. */
    audioStopsFirst,
    /** The editor closes while blocks still run; the processor is deleted as soon as the audio has stopped. */
    editorClosesWhileAudioRuns
};

struct Case
{
    const char* name;
    WrapperType wrapper;
    Teardown teardown;
};

void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

/** A control that a controller moves through a mapping: one of each kind that the audio thread hands values to. */
struct MappedControl
{
    const char* name;
    int controller;
};

constexpr MappedControl mappedControls[] = {
    { "Cutoff", 74 },      // a knob
    { "Attack", 73 },      // a fader
    { "Octave", 75 },      // a switch
    { "WavePulse", 76 },   // a toggle of a radio group
    { "AllNotesOff", 77 }, // a button
};

/** Lets the message thread run until the condition holds; false when it did not within the limit (a bound against
    hanging, not a measure). */
bool PumpUntil (const std::function<bool()>& condition, int limitMs = 60000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void Pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** A host's transport, read by the processor on the audio thread only: playing at the position of the blocks run
    so far, at a tempo that changes every 200 blocks. */
class Transport final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm ((samples / (blockSize * 200)) % 2 == 0 ? 120.0 : 132.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (samples);
        info.setTimeInSeconds ((double) samples / sampleRate);
        info.setPpqPosition ((double) samples / sampleRate * 2.0);
        info.setIsPlaying (true);
        return info;
    }

    juce::int64 samples = 0;
};

/** The host's audio thread: blocks of 256 samples one after another, with a short rest between them as a device
    paces them, until it is stopped. */
class HostAudioThread
{
public:
    HostAudioThread (JypluginAudioProcessor& p, std::vector<juce::AudioProcessorParameter*> automated)
        : processor (p), parameters (std::move (automated)), thread ([this] { Run(); })
    {
    }

    ~HostAudioThread() { Stop(); }

    /** Stops the blocks and joins the thread. */
    void Stop()
    {
        stop.store (true);
        if (thread.joinable())
            thread.join();
    }

    int Blocks() const { return blocks.load(); }
    float Peak() const { return peak.load(); }

private:
    void Run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        Transport transport;
        processor.setPlayHead (&transport);

        for (int block = 0; ! stop.load(); ++block)
        {
            midi.clear();
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (block / 8) % 24, (juce::uint8) 100), 17);
            if (block % 8 == 6)
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (block / 8) % 24), 3);
            for (const auto& mapped : mappedControls)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, mapped.controller, (block * 5) % 128), 100);

            for (size_t i = 0; i < parameters.size(); ++i)
                if ((size_t) block % (parameters.size() + 1) == i)
                    parameters[i]->setValue ((float) (block % 50) / 50.0f);

            buffer.clear();
            processor.processBlock (buffer, midi);
            transport.samples += blockSize;

            peak.store (juce::jmax (peak.load(), buffer.getMagnitude (0, blockSize)));
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        processor.setPlayHead (nullptr);
    }

    JypluginAudioProcessor& processor;
    const std::vector<juce::AudioProcessorParameter*> parameters;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<float> peak { 0.0f };
    std::thread thread;
};

/** An instance made as the deliverable of a wrapper type makes it (the example module loaded from the stored
    locations), prepared to play, with the mapped controls' controllers mapped. */
struct Instance
{
    explicit Instance (WrapperType wrapper)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapper;
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor.reset (static_cast<JypluginAudioProcessor*> (createPluginFilter()));
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);

        for (const auto& mapped : mappedControls)
        {
            if (auto* control = Control (mapped.name))
            {
                MappingData mapping;
                mapping.controlType = MappingData::midi;
                mapping.message = juce::MidiMessage::controllerEvent (1, mapped.controller, 0);
                mapping.controlName = control->GetName();
                mapping.controlId = control->GetId();
                Core().GetMappingManager()->AddMappingData (mapping);
            }
        }
    }

    JYCore& Core() const { return *processor->GetCore(); }
    GuiManager& Gui() const { return *Core().GetGuiManager(); }
    bool HasModule() const { return processor != nullptr && Core().module != nullptr; }

    JYComponent* Control (const juce::String& name) const
    {
        auto* panel = Gui().GetModulePanel();
        return panel != nullptr ? panel->FindComponentByName (name).get() : nullptr;
    }

    /** The host parameters of two knobs that the host automates (none in the standalone application). */
    std::vector<juce::AudioProcessorParameter*> AutomatedParameters() const
    {
        std::vector<juce::AudioProcessorParameter*> automated;
        for (auto* parameter : processor->getParameters())
            if (parameter->getName (100) == "Resonance" || parameter->getName (100) == "Volume")
                automated.push_back (parameter);
        return automated;
    }

    std::unique_ptr<JypluginAudioProcessor> processor;
};

/** Opens the instance's editor on the desktop, as a host shows it in its window. */
std::unique_ptr<juce::AudioProcessorEditor> OpenEditor (Instance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.processor->createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->setVisible (true);
        editor->addToDesktop (0);
    }
    return editor;
}

/** Uses the open editor while blocks run: lets it draw, drags a control down and up (the value bubble shows and the
    module hears of it), writes the automated host parameters as the host's own editor does, and lets timers and the
    values posted by the audio thread arrive. Returns whether blocks ran meanwhile. */
bool UseEditor (Instance& instance, const juce::String& controlName, const HostAudioThread& audio)
{
    const int blocksBefore = audio.Blocks();
    Pump (100);

    if (auto* control = instance.Control (controlName); control != nullptr && control->GetWidget() != nullptr)
    {
        SyntheticMouse mouse (*control->GetWidget());
        mouse.Move ({ 30.0f, 30.0f });
        mouse.DragThrough ({ 30.0f, 30.0f }, { { 30.0f, 50.0f }, { 30.0f, 90.0f }, { 30.0f, 10.0f } });
        Pump (50);
        mouse.Exit ({ 80.0f, 80.0f });
    }

    // The host's own view of its automation writes the parameters too, on the message thread.
    for (auto* parameter : instance.AutomatedParameters())
        parameter->setValue (1.0f - parameter->getValue());

    return PumpUntil ([&] { return audio.Blocks() > blocksBefore + 20; });
}

class InstanceTeardown : public ::testing::TestWithParam<Case>
{
protected:
    const StoredLocations locations { juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                      juce::File (OXNEL_EXAMPLE_RESOURCE_PATH) };
};

TEST_P (InstanceTeardown, WhileAudioRunsAndTheEditorOpensAndCloses)
{
    const auto& c = GetParam();

    for (int round = 0; round < roundsPerCase; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        Instance instance (c.wrapper);
        ASSERT_TRUE (instance.HasModule());
        for (const auto& mapped : mappedControls)
            ASSERT_NE (instance.Control (mapped.name), nullptr) << mapped.name;

        const auto automated = instance.AutomatedParameters();
        if (c.wrapper != juce::AudioProcessor::wrapperType_Standalone)
            ASSERT_EQ (automated.size(), 2u);

        auto audio = std::make_unique<HostAudioThread> (*instance.processor, automated);
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        for (int shown = 0; shown < editorsPerRound; ++shown)
        {
            editor = OpenEditor (instance);
            ASSERT_NE (editor, nullptr);
            const auto turn = (size_t) (round * editorsPerRound + shown);
            const auto& dragged = mappedControls[turn % std::size (mappedControls)];
            EXPECT_TRUE (UseEditor (instance, dragged.name, *audio)) << "editor " << shown;

            // The last editor stays open for the teardown that stops the audio first.
            if (shown + 1 < editorsPerRound || c.teardown == Teardown::editorClosesWhileAudioRuns)
            {
                editor.reset();
                Pump (20);
            }
        }

        audio->Stop();
        EXPECT_GT (audio->Peak(), 0.0f) << "the module played no note";

        if (c.teardown == Teardown::audioStopsFirst)
        {
            instance.processor->releaseResources();
            editor.reset();
        }

        instance.processor.reset();
        audio.reset();
        Pump (20);
    }
}

const Case cases[] = {
    { "Vst3AudioStopsFirst", juce::AudioProcessor::wrapperType_VST3, Teardown::audioStopsFirst },
    { "Vst3EditorClosesWhileAudioRuns", juce::AudioProcessor::wrapperType_VST3, Teardown::editorClosesWhileAudioRuns },
    { "Vst2AudioStopsFirst", juce::AudioProcessor::wrapperType_VST, Teardown::audioStopsFirst },
    { "Vst2EditorClosesWhileAudioRuns", juce::AudioProcessor::wrapperType_VST, Teardown::editorClosesWhileAudioRuns },
    { "StandaloneAudioStopsFirst", juce::AudioProcessor::wrapperType_Standalone, Teardown::audioStopsFirst },
    { "StandaloneEditorClosesWhileAudioRuns", juce::AudioProcessor::wrapperType_Standalone,
      Teardown::editorClosesWhileAudioRuns },
};

INSTANTIATE_TEST_SUITE_P (HostOrders, InstanceTeardown, ::testing::ValuesIn (cases));
} // namespace
