/*
 * Builds the instance that the mapping tests work on, and the mapping records they feed it.
 * MidiMapping and KeyMapping fill a record and return it; a test then passes it to
 * Mapping().AddMappingData. Adding can leave an update pending, and Settle runs it at once where a
 * test depends on its result.
 */
#pragma once
// A probe instance with a few learnable controls for the controller-mapping tests: two knobs, a plain toggle, a
// toggle in a radio group, and a knob that is not automatable.
#include <gtest/gtest.h>

#include "controls/JYKnob.h"
#include "controls/JYToggle.h"
#include "mapping/ControlMappingManager.h"
#include "support/ProbeControls.h"

namespace oxnel::test
{
struct MappingInstance
{
    MappingInstance()
    {
        cutoff = AddKnob (0, "Cutoff", 0);
        resonance = AddKnob (1, "Resonance", 1);
        power = AddToggle (2, "Power", 0, 2);
        mode = AddToggle (3, "Mode", 1, 3);
        hidden = probe.CreateKnob (4, "Hidden", 0.0, 1.0, 0.5);
        // Empties the list and the undo history last, so tests count their own mappings and steps
        // and none from the start or from creating the controls.
        Mapping().RemoveAllMappings();
        Undo().clearUndoHistory();
    }

    int AddKnob (int index, const char* name, int automationIndex)
    {
        const int id = probe.CreateKnob (index, name, 0.0, 1.0, 0.5);
        probe.Find (id)->GetWidget()->setBounds (0, 0, 40, 60);
        probe.CallIdInt (hostabi::op::setControlAutomationIndex, id, automationIndex);
        return id;
    }

    // Group 0 leaves a toggle on its own, as for Power, while Mode is put into radio group 1.
    int AddToggle (int index, const char* name, int group, int automationIndex)
    {
        const int id = probe.CreateIntInt (hostabi::op::createToggle, index, name, 0, group);
        probe.Find (id)->GetWidget()->setBounds (0, 0, 100, 20);
        probe.CallIdInt (hostabi::op::setControlAutomationIndex, id, automationIndex);
        return id;
    }

    ControlMappingManager& Mapping() { return *probe.Core().GetMappingManager(); }
    juce::UndoManager& Undo() { return probe.Gui().GetUndoManager(); }
    JYComponent& Control (int id) { return *probe.Find (id); }
    double Value (int id) { return probe.Find (id)->GetNormalizedValue(); }

    /** A mapping of a control, as learning would make it. */
    MappingData MidiMapping (const juce::String& controlName, const juce::MidiMessage& message, double min = 0.0,
                             double max = 1.0, double curve = 0.0, bool global = true)
    {
        MappingData data;
        data.controlType = MappingData::midi;
        data.message = message;
        data.controlName = controlName;
        // An unknown name is allowed: controlId then keeps its default and the record is still
        // returned.
        if (auto* control = probe.Panel().FindComponentByName (controlName).get())
            data.controlId = control->GetId();
        data.controller_min = min;
        data.controller_max = max;
        data.curve = curve;
        data.isGlobal = global;
        return data;
    }

    MappingData KeyMapping (const juce::String& controlName, int keyCode)
    {
        auto data = MidiMapping (controlName, juce::MidiMessage());
        data.controlType = MappingData::keyboard;
        // MidiMapping has stored an empty message, which would still count as present. The reset
        // leaves the key code as the one source.
        data.message.reset();
        data.keycode = keyCode;
        return data;
    }

    /** Runs the asynchronous update now. */
    void Settle() { Mapping().handleUpdateNowIfNeeded(); }

    ProbeControls probe;
    int cutoff = 0, resonance = 0, power = 0, mode = 0, hidden = 0;
};

inline juce::MidiMessage CC (int number, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}
} // namespace oxnel::test
