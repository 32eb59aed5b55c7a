#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

class JYComponent;

/** What the panel controls need of MIDI learn: whether it runs, starting and ending it for a control, a control's
    mapping text, and the overlay painted over a control while learning. The controller-mapping manager implements
    it; JYCore::GetMidiLearn reaches it (null without one). Message thread, except IsLearning (any thread). */
class MidiLearnHooks
{
public:
    virtual ~MidiLearnHooks() = default;

    /** True while MIDI learn runs. Any thread; takes no lock. */
    virtual bool IsLearning() const noexcept = 0;

    /** Switches MIDI learn on or off. */
    virtual void SetLearnMode (bool on) = 0;

    /** Makes a control the learn target (refused, false, unless it is automatable); single-shot also switches
        learning on. */
    virtual bool SetLearnTarget (JYComponent* control, bool singleShot) = 0;

    /** Removes the control's first mapping as an undoable step. */
    virtual void UnlearnControl (JYComponent& control) = 0;

    /** The description of the control's last mapping ("MIDI CC 7"); false when it has none. */
    virtual bool FindMappingDescription (int32_t controlId, juce::String& description) const = 0;

    /** The learn overlay over a control, painted after the control while learn mode is on. */
    virtual void PaintLearnOverlay (juce::Graphics& g, JYComponent& control) const = 0;
};
