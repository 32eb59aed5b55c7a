// Program changes on the audio thread: they are handed to the editor only while its list has presets, read
// without a heap allocation or another lock, and no longer once the editor's preset manager has gone.

#include <gtest/gtest.h>

#include "AudioThreadWatch.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "instance/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"
#include "presets/PresetManager.h"
#include "support/ProbeModule.h"
#include "support/RoundThread.h"

using namespace oxnel::test;

namespace
{
using AudioThread = RoundThread<AudioThreadCounts>;

juce::Array<PresetInfo> ListOf (int count)
{
    juce::Array<PresetInfo> list;
    for (int i = 0; i < count; ++i)
    {
        PresetInfo info;
        info.name = "Preset " + juce::String (i);
        info.presetID = "id-" + juce::String (i);
        list.add (info);
    }
    return list;
}
} // namespace

TEST (AudioThread, ProgramChangesReachTheEditorOnlyWhileItsListHasPresets)
{
    ProbeProcessor run;
    auto& core = *run.processor->GetCore();
    auto& gui = *core.GetGuiManager();
    auto& prefs = JYPrefs::GetInstance()->values;
    const bool before = prefs.bProgramChangesChangePresets;
    prefs.bProgramChangesChangePresets = true;

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    AudioThread audio ([&] (int)
    {
        AudioThreadWatch watch;
        run.processor->processBlock (buffer, midi);
        return watch.GetCounts();
    });

    // One block with a program change; the program the editor was last asked for.
    const auto block = [&] (int program)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
        const auto counts = audio.RunRound();
        EXPECT_EQ (counts.allocations, 0) << "program " << program;
        EXPECT_EQ (counts.mutexLocks, 2) << "program " << program << ": the host lock and the processor lock";
        return gui.GetPendingProgram();
    };

    audio.RunRound();  // the first block prepares what later blocks reuse
    EXPECT_EQ (block (3), 0) << "no list yet";
    gui.GetPresetManager()->SetCurrentList (ListOf (3));
    EXPECT_EQ (core.GetPresetCountForAudioThread(), 3);
    EXPECT_EQ (block (5), 5);
    EXPECT_TRUE (gui.IsJobRaised (GuiManager::Job::programChange));

    gui.GetPresetManager()->SetCurrentList ({});
    EXPECT_EQ (core.GetPresetCountForAudioThread(), 0);
    EXPECT_EQ (block (6), 5) << "an empty list";

    // The editor takes its preset manager down while audio keeps running: the count it published goes first.
    gui.GetPresetManager()->SetCurrentList (ListOf (2));
    EXPECT_EQ (block (7), 7);
    gui.OnShutDown();
    ASSERT_EQ (gui.GetPresetManager(), nullptr);
    EXPECT_EQ (core.GetPresetCountForAudioThread(), 0);
    EXPECT_EQ (block (8), 7) << "after the teardown";

    prefs.bProgramChangesChangePresets = before;
}
