#pragma once
#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "controls/ControlValueScale.h"
#include "controls/JYComponent.h"

class JYCore;

/** The host parameter of one automatable control (plug-in deliverables only).

    It forwards between the host application and the control: the host reads the control's normalised value,
    step count and default through it, and a value that the host writes moves the control. The control decides
    nothing here; which controls are automatable and in which order the host sees them is the module's choice
    (automation indices), applied by JYContainer::PublishHostParameters.

    A parameter without a control (a placeholder published before the module existed, or one whose control has
    been destroyed) answers neutrally: its last value, default 0, continuous, not discrete, not a meta parameter;
    its name stays.

    Ownership: until it is published the control that made it owns it (JYComponent::SetOwnHostParameter); once
    published the processor owns it and it lives as long as the processor, also after its control is gone.

    Threads: the host may call every operation from any thread, setValue also from the audio thread. The value
    field is atomic. setValue on the message thread hands the value to the control at once; on any other thread it
    never touches the control (which the message thread may be changing or deleting): it posts the value by control
    id to the instance's deferred-command queue, which applies it on the message thread within about 50 ms if the
    control still exists then. Posting neither allocates nor waits.

    The other queries never touch the control either: they read a snapshot of what they need (the control's value
    scale, normalised default, step count and discreteness, and whether it lives), which the message thread takes
    from the control when the parameter is bound or published, whenever the control's scale, default or steps
    change (JYComponent::RefreshValueScale) and when the control is destroyed. A spin lock, held only while the
    snapshot is copied in or out, keeps a reader from seeing half of one; no query waits on the message thread.
    Names and the binding change only on the message thread while the parameter is being published.
*/
class AutoParameter : public juce::AudioProcessorParameter,
                      private JYComponent::DestructionListener
{
public:
    /** Binds the parameter to a control (or to none); the button flag follows the control's kind. */
    AutoParameter (const juce::String& name, const juce::String& displayName, JYComponent* control);
    ~AutoParameter() override;

    //==============================================================================================================
    // juce::AudioProcessorParameter

    /** The last normalised value set by the host or reported by the control. */
    float getValue() const override;

    /** From the host. Unchanged values do nothing; a button's value becomes 0 or 1 (at 0.5 and above), a stepped
        control's (a switch, a knob with steps) the normalised value of the step it selects (StepOf), so that what
        the host reads back is the position the control and the module take; the new value goes to the control as a normalised value (update on, module told, no change message): at once on the
        message thread, otherwise by its control id through the deferred-command queue. */
    void setValue (float newValue) override;

    /** The control's default value, normalised by the control; 0 without a control. */
    float getDefaultValue() const override;

    /** "name (display name)", or the display name when both are equal, or the name when the display name is
        empty; "Parameter " and the index counted from 1 when all of that is empty (a placeholder or a filler that
        belongs to a processor); cut to the host's maximum length in characters (none for a maximum of 0 or
        less). */
    juce::String getName (int maximumStringLength) const override;

    /** Always empty. */
    juce::String getLabel() const override { return {}; }

    /** The control's positive step count; otherwise the largest 32-bit number (continuous). */
    int getNumSteps() const override;

    bool isDiscrete() const override;

    /** The control's value for a normalised value, with two decimals (the normalised value without a control),
        so that getValueForText reads back what it shows. */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** The number in a text typed in the host (a ',' reads as '.'), taken as a value of the control and
        normalised by it. Keeps the current value when the text is no number or there is no control. */
    float getValueForText (const juce::String& text) const override;

    /** True while the bound control lives. */
    bool isMetaParameter() const override;

    //==============================================================================================================

    /** The text the host shows (the name stays the identifier). Message thread. */
    void SetDisplayName (const juce::String& newDisplayName);

    /** The identifier text. Message thread. */
    void SetName (const juce::String& newName);

    const juce::String& GetName() const noexcept { return name; }
    const juce::String& GetDisplayName() const noexcept { return displayName; }

    /** Binds the parameter to another control (or none); the button flag and the snapshot follow. Message
        thread. */
    void BindControl (JYComponent* control);

    /** Takes the snapshot that the host's queries read from the bound control (the neutral answers without one).
        Message thread. */
    void UpdateFromControl();

    /** The bound control, or null once it is gone. Message thread. */
    JYComponent* GetControl() const noexcept;

    bool IsButton() const noexcept { return button.load(); }

    /** Whether a control is a button (or the toggle built on it): its parameter is on or off. */
    static bool IsButtonControl (const JYComponent* control);

    /** Stores a value reported by the control without telling anyone. */
    void SetLastValue (float normalisedValue) noexcept { value.store (normalisedValue); }

    /** A value of the control's own, to be told to the host: when it differs from the last value, it becomes the
        last value and the host hears of it (inside a change gesture of its own when asked). Returns whether the
        host was told. Message thread. */
    bool ReportControlValue (float normalisedValue, bool withGesture);

    /** The normalised value of the step a normalised value selects on a stepped control (ControlSteps::StepValue);
        the value itself for a continuous control or without one. Any thread; reads the snapshot. */
    float StepOf (float normalisedValue) const noexcept;

    /** A value that a controller mapping gives the control, on any thread (the audio thread included): a button's
        becomes 0 or 1, a stepped control's the value of its step; it becomes the last value and the host hears of
        it at once (from the audio thread the VST3 wrapper sends it with the block being processed). The control is
        not touched here: the caller moves it. A host that keeps a copy of its own (VST3) sets that copy only from
        edits made on the message thread, so a value reported on another thread is reported once more by
        ReportPendingStep when the deferred-command queue has moved the control. Neither allocates nor waits. */
    void ReportMappedValue (float normalisedValue);

    /** Tells the host the step its last write selected, when that differs from what it wrote (so that it shows
        and stores what plays), or a mapped value reported off the message thread. Called by the deferred-command
        queue after it moved the control; nothing when no such report waits. Message thread. */
    void ReportPendingStep();

    /** The largest 32-bit number: the step count of a continuous parameter. */
    static constexpr int continuousSteps = 0x7fffffff;

private:
    /** What the host's queries read of the control. */
    struct ControlSnapshot
    {
        bool bound = false;              ///< a control is bound and lives
        float defaultValue = 0.0f;       ///< normalised
        int32_t numSteps = 0;            ///< the control's own count (0 or less: continuous)
        bool discrete = false;
        ControlValueScale scale;
    };

    ControlSnapshot ReadSnapshot() const noexcept;
    void WriteSnapshot (const ControlSnapshot& fresh) noexcept;

    /** The bound control is going: from now on the parameter answers as one without a control. */
    void ControlDestroyed (JYComponent& destroyed) override;

    std::atomic<float> value { 0.0f };
    std::atomic<bool> stepReportPending { false };   ///< a write between steps, or a mapped value off the message thread
    std::atomic<bool> button { false };
    juce::String name;
    juce::String displayName;
    juce::WeakReference<JYComponent> control;
    std::atomic<int32_t> controlId { 0 };      ///< the bound control's id, 0 without one
    std::atomic<JYCore*> core { nullptr };     ///< the bound control's instance, whose queue takes the posts
    ControlSnapshot snapshot;                  ///< guarded by snapshotLock
    mutable juce::SpinLock snapshotLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoParameter)
};
