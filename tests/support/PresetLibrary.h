#pragma once
// A probe instance over a small preset library on disk: one knob whose value tells presets apart, preset files
// written of the sound with that knob at a given value, and scanner passes applied and heard by the managers.
#include <gtest/gtest.h>

#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "presets/PresetPaths.h"
#include "support/ProbeControls.h"

namespace oxnel::test
{
/** A probe instance with one knob whose value tells presets apart, and its preset folders. */
struct PresetLibrary
{
    explicit PresetLibrary (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
        : probe ({}, wrapper)
    {
        cutoff = probe.CreateKnob (0, "Cutoff", 0.0, 1.0, 0.5);
        probe.Gui().GetUndoManager().clearUndoHistory();
        Rescan();
    }

    PresetManager& Presets() { return *probe.Gui().GetPresetManager(); }
    PresetDB& Database() { return *PresetDB::GetInstance(); }
    GuiManager& Gui() { return probe.Gui(); }
    juce::File UserRoot() { return juce::File (Database().GetUserPresetFolder()); }
    static juce::File FactoryRoot() { return juce::File (GetFactoryPresetFolder()); }

    double Cutoff() { return probe.Find (cutoff)->GetNormalizedValue(); }
    void SetCutoff (double value) { probe.Find (cutoff)->SetNormalizedValue (value, true, false, false); }

    /** Writes a preset file of the sound with the cutoff at this value (and the sound goes back as it was). */
    juce::File Write (const juce::File& root, const juce::String& relativePath, double value)
    {
        const auto before = Cutoff();
        SetCutoff (value);
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        PresetInfo info;
        info.name = file.getFileNameWithoutExtension();
        {
            file.deleteFile();
            juce::FileOutputStream out (file);
            EXPECT_TRUE (Presets().WritePresetFile (out, info));
        }
        SetCutoff (before);
        return file;
    }

    /** A pass over the folders, applied, and its broadcast heard by the managers. */
    void Rescan()
    {
        Database().RequestRescan();
        ASSERT_TRUE (Database().WaitForScanner (60000));
        PumpMessages (30);
    }

    juce::StringArray ListNames()
    {
        juce::StringArray names;
        for (int i = 0; i < Presets().GetNumPresetsInCurrentList(); ++i)
            names.add (Presets().GetCurrentList()[i].name);
        return names;
    }

    int Row (const juce::String& name) { return ListNames().indexOf (name); }

    ProbeControls probe;
    int cutoff = 0;
};
} // namespace oxnel::test
