#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYComponent;
class JYContainer;
class ThreadSafeKolvaneComponentManager;

/** What the panel, its controls and the features above them (cables, mapping, presets, services) need of the
    editor hub around the module's panel: the panel and the hub's component, the undo manager and the control undo
    steps, the preset's modified mark, the value bubbles, and the shared message box. The hub implements it;
    JYCore::GetEditorSide reaches it (null before the hub is made and once it is gone).

    Threads: the message thread, except GetComponentManager, which any thread may call to post a deferred command
    (the audio thread included: it allocates and locks nothing). */
class PanelEditorSide
{
public:
    virtual ~PanelEditorSide() = default;

    //==============================================================================================================
    // The panel and the hub

    /** The hub's component: the parent of dialogs and bubbles, the component whose scale the editor sets. */
    virtual juce::Component& GetEditorComponent() noexcept = 0;

    /** The module's panel; null before the hub is built and once it has shut down. */
    virtual JYContainer* GetModulePanel() const noexcept = 0;

    /** The queue of deferred control commands, applied on the message thread. Any thread may post. */
    virtual ThreadSafeKolvaneComponentManager& GetComponentManager() noexcept = 0;

    /** Starts or stops scrolling the panel's viewport while a drag nears its edges (nothing without a viewport). */
    virtual void SetAutoScroll (bool on) = 0;

    /** Brings the toolbar's items up to date. */
    virtual void RefreshToolbar() = 0;

    //==============================================================================================================
    // Undo

    virtual juce::UndoManager& GetUndoManager() noexcept = 0;
    virtual bool IsPerformingUndoRedo() const = 0;

    /** The transaction name that the next control undo step opens; set when a player's gesture starts. */
    virtual void SetPendingUndoName (const juce::String& name) = 0;

    /** Records one undo step of a control (the undo manager owns it from then on): a pending name first begins a
        new transaction with that name; without one the step joins the current transaction. */
    virtual bool PerformControlUndo (juce::UndoableAction* step) = 0;

    //==============================================================================================================
    // The preset's modified mark

    /** A control edit that is not recorded as an undo step: the preset counts as changed. */
    virtual void MarkPresetChangedByControl() = 0;

    /** True while a preset is being loaded (from its start until its deferred end has run). */
    virtual bool IsLoadingPreset() const = 0;

    //==============================================================================================================
    // Value bubbles

    /** A control's value changed: its bubble shows when the tooltip preferences allow it. */
    virtual void ShowTooltipFor (JYComponent* control, bool mouseDown, bool doubleClick) = 0;

    /** The bubble of a control, whatever the preferences. */
    virtual void ShowValueTipFor (JYComponent* control, bool adjusting, bool hover) = 0;

    /** The mouse rests over a control: the hover timer is armed when the preferences allow it. */
    virtual void ArmTooltipFor (JYComponent* control) = 0;

    /** The control's bubble becomes a text field for its value. */
    virtual void EditControlValue (JYComponent* control) = 0;

    //==============================================================================================================
    // Questions

    /** Shows a message (OK) or a Yes/No question on the shared message box without waiting; the answer goes to the
        hub with the dialog id. */
    virtual void ShowMsgDialog (const juce::String& dialogId, const juce::String& title, const juce::String& message,
                                int iconKind, bool question, const juce::var& userData, bool withToggle = false,
                                const juce::String& toggleText = {}) = 0;

    /** True while a chooser of the settings window runs: the module's questions are ignored and buttons report no
        presses. */
    virtual bool AreModuleDialogsBlocked() const = 0;

    /** True while the settings window's interface page suppresses the switches' reports to their owner records. */
    virtual bool AreControlNotificationsSuppressed() const = 0;
};
