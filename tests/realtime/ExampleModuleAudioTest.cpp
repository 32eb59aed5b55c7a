// The example module on the audio thread: playing notes, lighting its note light and feeding its meter (values
// posted to the message thread) neither allocates nor takes a lock beyond the host lock and the processor lock.

#include <gtest/gtest.h>

#include "AudioThreadWatch.h"
#include "controls/JYLED.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "instance/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"
#include "platform/DynamicLibrary.h"

using oxnel::test::AudioThreadWatch;

TEST (AudioThread, ExampleModuleBlocksNeitherAllocateNorTakeOtherLocks)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    JypluginAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.InitialiseInstance();   // without a stored module: the example is started below
    juce::String failure;
    ASSERT_TRUE (processor.StartModuleLibrary (DynamicLibrary::Open (juce::File (OXNEL_EXAMPLE_MODULE_PATH)), failure));
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    processor.processBlock (buffer, midi);

    for (int block = 0; block < 8; ++block)
    {
        midi.clear();
        if (block % 4 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block, (juce::uint8) 100), 10);
        if (block % 4 == 2)
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + block - 2), 10);

        AudioThreadWatch watch;
        processor.processBlock (buffer, midi);
        const auto counts = watch.GetCounts();

        EXPECT_EQ (counts.allocations, 0) << "block " << block;
        EXPECT_EQ (counts.mutexLocks, 2) << "block " << block;
    }

    // What was posted arrives on the message thread.
    auto& gui = *processor.GetCore()->GetGuiManager();
    gui.GetComponentManager().ApplyPending();
    auto* light = dynamic_cast<JYLED*> (gui.GetModulePanel()->FindComponentByName ("NoteLight").get());
    ASSERT_NE (light, nullptr);
    EXPECT_EQ (light->GetLedValue(), 1.0);
}
