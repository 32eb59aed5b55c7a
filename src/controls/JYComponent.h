#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/ControlValueScale.h"
#include "core/ComponentSkin.h"
#include "core/ResourceId.h"
#include "graphics/JYImageSet.h"

class AutoParameter;
class PanelEditorSide;
class JYContainer;
class JYCore;
class KolvResource;
class ModuleControlOwner;
class TSUpdaterBase;
struct MPEAssignment;

/** The base that every control of the module's panel carries next to its JUCE widget base (and the panel itself,
    JYContainer). It binds the widget to the module's owner record, to the instance's JYCore and to a process-wide
    control id, holds the control's skin and its per-theme skin names, and offers the setters through which the
    module changes the control.

    A JYComponent does not own its widget: the widget is another base of the same object (null for controls
    without a widget), and every operation that touches the widget does nothing without one.

    Control ids come from one counter shared by every instance in the process, starting at 100; its decimal text
    is the widget's component id. The counter is touched only on the message thread.

    Threads: everything runs on the message thread unless an operation says otherwise. The ...ThreadSafe setters,
    SetPosition, SetSize, RepaintThreadSafe and UpdateSkinThreadSafe may be called from any thread: on the message
    thread (or holding its lock) they act at once; elsewhere they post a deferred command that names the control by
    its id (ThreadSafeKolvaneComponentManager), which the message thread applies within about 50 ms if the control
    still exists then. Posting neither allocates nor waits, so the audio thread may call them. A caller on another
    thread must itself make sure the control lives during the call; the host's by-id operations off the message
    thread therefore never touch a control: they post by id instead, or read the copies that the control keeps for
    other threads (ReadCopy).

    Making a control for the module (every JYHost create operation): construct it with the core, then
    CompleteCreation with the owner record, then the kind's own setup; ModuleControls::Create does all of it with
    the thread rule, and ModuleControls::Find is the by-id lookup of the other operations. A control is destroyed by
    its own DeleteControl (which every kind overrides to delete itself), through JYContainer::DestroyControl, which
    unregisters it first under the container lock.
*/
class JYComponent : public juce::AsyncUpdater,
                    public JYImageSet::Owner
{
public:
    /** Told when a control is destroyed. Held through weak references: a listener that went first is skipped. */
    struct DestructionListener
    {
        virtual ~DestructionListener() { masterReference.clear(); }
        virtual void ControlDestroyed (JYComponent& control) = 0;

        JUCE_DECLARE_WEAK_REFERENCEABLE (DestructionListener)
    };

    /** Takes the next control id; the widget (may be null) stops wanting keyboard focus and gets the id as its
        component id. The control is not registered with the panel yet. */
    JYComponent (JYCore* core, juce::Component* widget);

    /** Marks a control built for the host's own use (a light in the toolbar, say) rather than for a module. */
    struct WithoutId {};

    /** As above, but the control takes no id: it keeps id 0, is in no one's list of live controls and leaves the
        next id as it was, so the ids that modules and stored mappings see do not depend on the host's own
        controls. */
    JYComponent (JYCore* core, juce::Component* widget, WithoutId);

    /** Forgets the host parameter and the owner record, unregisters from the panel, tells the destruction
        listeners, and clears every weak reference to the control. */
    ~JYComponent() override;

    //==============================================================================================================
    // Virtual operations, in this order.

    /** Nothing; controls with asynchronous work of their own replace it. */
    void handleAsyncUpdate() override {}

    /** Empties the skin. Controls destroy themselves here. */
    virtual void DeleteControl();

    /** Whether the control keeps its value in the panel state of presets. */
    virtual bool HasSavedValue() const { return false; }

    /** Reads the control's value from a panel state tree (by convention the double property named like the
        control, only when present, through SetValueThreadSafe with update and owner notification). */
    virtual void RestoreValue (const juce::ValueTree& state) { juce::ignoreUnused (state); }

    /** Writes the control's value into a panel state tree. */
    virtual void StoreValue (juce::ValueTree& state) { juce::ignoreUnused (state); }

    /** Whether a panel state tree holds the control's value (by convention the property named like the control). */
    virtual bool IsStoredIn (const juce::ValueTree& state) const
    {
        return GetName().isNotEmpty() && state.hasProperty (juce::Identifier (GetName()));
    }

    /** Appends, each once, the resources of the current skin, CollectExtraImages's, and those of the skin of
        every theme whose resource the ResourceManager holds. */
    virtual void CollectSkinImages (juce::Array<KolvResource*>& resources);

    virtual void CollectExtraImages (juce::Array<KolvResource*>& resources) { juce::ignoreUnused (resources); }

    /** Reads what the control draws with from its skin. */
    virtual void ApplySkin (ComponentSkin& skinToApply) { juce::ignoreUnused (skinToApply); }

    /** The control's resource kind ("knob", "switch", "module", ...). */
    virtual juce::String GetTypeName() const { return {}; }

    /** Stores the control name and gives it to the widget as its component name. */
    virtual void SetName (const juce::String& name);

    virtual void SetDisplayName (const juce::String& name) { displayName = name; }

    /** The module's text for the current value (owner callback 5); empty without an owner record. */
    virtual juce::String GetValueText();

    virtual bool ShowsValueTip() const { return false; }

    virtual void SetValue (double value, bool update, bool notifyOwner, bool sendChange)
    {
        juce::ignoreUnused (value, update, notifyOwner, sendChange);
    }

    /** Clamps to 0..1 and calls SetValue with it (send change off). */
    virtual void SetNormalizedValue (double value, bool update, bool notifyOwner, bool sendChange);

    virtual void SetDoublePropertyValue (double value, const juce::String& property, bool update, bool notify)
    {
        juce::ignoreUnused (value, property, update, notify);
    }

    /** How the control maps normalised values to its values and back (NormalizedToValue, ValueToNormalized); the
        base has no value. Controls describe their mapping here rather than in code of their own, so that the host
        parameter, which converts with a copy of the scale on the host's threads, always agrees with the control. */
    virtual ControlValueScale GetValueScale() const { return {}; }

    /** The value SetNormalizedValue gives the control for a normalised value (what the host shows for it). */
    double NormalizedToValue (double normalized) const { return GetValueScale().NormalizedToValue (normalized); }

    /** The normalised value of a value: the inverse of NormalizedToValue (up to the snapping of stepped controls). */
    double ValueToNormalized (double value) const { return GetValueScale().ValueToNormalized (value); }
    virtual double GetNormalizedValue() const { return 0.0; }
    virtual double GetValue() const { return 0.0; }
    virtual bool IsValueEditable() const { return false; }
    virtual bool IsModuleControl() const { return true; }

    /** Tells the module about a value: its ControlValueChanged with the owner record, the value and the text,
        when a module object and an owner record exist. Runs on the calling thread. */
    virtual void NotifyModuleValue (double value, const juce::String& text);

    /** The widget keeps its position and takes the size. */
    virtual void SetSize (int32_t width, int32_t height);

    /** The widget moves there, keeping its size. Any thread. */
    virtual void SetPosition (int32_t x, int32_t y);

    virtual bool IsDiscrete() const { return false; }
    virtual int32_t GetNumSteps() const { return 0; }
    virtual bool IsInteractive() const { return interactive; }
    virtual bool WantsMouseClicks() const { return IsInteractive(); }

    /** Repaints an area of the widget (an empty area: all of it) when it is showing. Any thread; forced or off the
        message thread the repaint is deferred. */
    virtual void RepaintThreadSafe (juce::Rectangle<int> area, bool forceDeferred);

    /** Any thread; see the class comment. */
    virtual void SetNormalizedValueThreadSafe (double value, bool update, bool notifyOwner, bool sendChange);
    virtual void SetValueThreadSafe (double value, bool update, bool notifyOwner, bool sendChange);
    virtual void SetDoublePropertyValueThreadSafe (double value, const juce::String& property, bool update,
                                                   bool notify);

    /** The resource id of a name, resolved by the panel with GetTypeName as the kind; all zero when none. */
    virtual ResourceId FindResource (const juce::String& name);

    //==============================================================================================================
    // Ids, names and the owner record

    int32_t GetId() const noexcept { return controlId; }

    /** Takes an id; the counter is raised above it, so later controls never get it again. */
    void SetId (int32_t id);

    /** The id the next control will get. Message thread. */
    static int32_t PeekNextId() noexcept;

    /** The live control with this id, in any instance of the process (registered with a panel or not), or null.
        Deferred commands resolve their control with it. Message thread. */
    static JYComponent* FindLiveControl (int32_t id);

    const juce::String& GetName() const noexcept { return controlName; }
    const juce::String& GetDisplayName() const noexcept { return displayName; }

    ModuleControlOwner* GetOwner() const noexcept { return owner; }

    /** Keeps the owner record and takes the control name and display name from it. */
    void AttachOwner (ModuleControlOwner* ownerRecord);

    /** Keeps the owner record without taking names from it (the sound, which has no name). */
    void StoreOwner (ModuleControlOwner* ownerRecord) noexcept { owner = ownerRecord; }

    /** The part of a create operation that follows construction: the owner record and its names, registration
        with the panel, and (with a widget) the widget made visible as the panel's last child. False without a
        panel (the control is then not registered). */
    bool CompleteCreation (ModuleControlOwner* ownerRecord);

    juce::Component* GetWidget() const noexcept { return widget; }
    JYCore* GetCore() const noexcept { return core; }
    PanelEditorSide* GetEditorSide() const noexcept;

    // JYImageSet::Owner: the instance's texture manager, and the panel's zoom times the editor's scale.
    KolvaneGLManager* GetTextureManager() const override;
    double GetDrawingScale() const override;

    /** The instance's panel (for the panel itself: the panel). */
    JYContainer* GetPanel() const noexcept;

    //==============================================================================================================
    // Skins and themes

    ComponentSkin& GetSkin() noexcept { return skin; }

    /** Takes the skin of a resource name (resolved with GetTypeName as the kind). A name equal to the current skin
        name does nothing; a name that resolves to no resource or a resource that is not a skin changes nothing.
        On success the first skin name is set once and the current skin name follows. */
    void SetSkin (const juce::String& skinName);

    /** Loads the skin from a resource and applies it, unless it is the loaded one (true at once). False when the
        resource's data is not a skin. Any thread: elsewhere than on the message thread the load is deferred and
        the answer is true. */
    bool UpdateSkinThreadSafe (const ResourceId& id);

    /** Remembers the skin name of a theme (replacing an earlier one). */
    void SetSkinForTheme (const juce::String& theme, const juce::String& skinName);

    /** Switches to the skin stored for a theme, else to the first skin name; nothing when both are missing or the
        name is already current. */
    void SelectThemeSkin (const juce::String& theme);

    /** Forgets every theme skin and the first and current skin names. */
    void ClearThemeSkins();

    const std::map<juce::String, juce::String>& GetThemeSkins() const noexcept { return themeSkins; }
    const juce::String& GetFirstSkinName() const noexcept { return firstSkinName; }
    const juce::String& GetCurrentSkinName() const noexcept { return currentSkinName; }

    //==============================================================================================================
    // Flags and default value

    void SetInteractive (bool shouldBeInteractive);

    /** The widget and its children intercept mouse clicks exactly when WantsMouseClicks answers true. */
    void UpdateMouseInterception();

    void SetAlwaysForwardMouse (bool shouldForward) noexcept { alwaysForwardMouse = shouldForward; }
    bool GetAlwaysForwardMouse() const noexcept { return alwaysForwardMouse; }

    void SetUndoRecording (bool shouldRecord) noexcept { undoRecording = shouldRecord; }
    bool GetUndoRecording() const noexcept { return undoRecording; }

    void SetSkipNextUndo (bool shouldSkip) noexcept { skipNextUndo = shouldSkip; }
    bool GetSkipNextUndo() const noexcept { return skipNextUndo; }

    void SetTipSuppression (bool shouldSuppress) noexcept { tipSuppression = shouldSuppress; }
    bool GetTipSuppression() const noexcept { return tipSuppression; }

    bool IsAutomatable() const noexcept { return automatable; }

    /** Gives the control a default value (sets the default-value flag). */
    void SetDefaultValue (double value) noexcept;
    bool HasDefaultValue() const noexcept { return hasDefaultValue; }
    double GetDefaultValue() const noexcept { return defaultValue; }

    void SetDefaultValueText (const juce::String& text) { defaultValueText = text; }
    const juce::String& GetDefaultValueText() const noexcept { return defaultValueText; }

    /** The host's SetControlValue on the message thread: with flag 0 and a host parameter, the parameter takes
        the normalised value silently (the host is not told); then the value tip is suppressed and the value is set
        with update on, without telling the module. While the module's state block is restored, a value that
        equals the control's own at float precision changes nothing. */
    void ApplyValueFromModule (double value, int32_t flag);

    //==============================================================================================================
    // Host parameter. In the standalone application only the automation index is kept.

    int32_t GetAutomationIndex() const noexcept { return automationIndex; }

    /** Stores the automation index (negative: not automatable). The first call makes the control's host parameter,
        named by the display name, in the plug-ins; later calls only change the index. */
    void SetAutomationIndex (int32_t index);

    /** The control's host parameter, or null. */
    AutoParameter* GetHostParameter() const noexcept { return hostParameter; }

    /** Gives the control a host parameter of its own, replacing (and deleting) an earlier one that nobody has
        taken over. The control owns it until PublishHostParameter. */
    void SetOwnHostParameter (std::unique_ptr<AutoParameter> parameter);

    /** Hands the control's own parameter to its publisher (the processor), which owns it from then on; the
        control keeps using it. Null when the control owns none. */
    AutoParameter* PublishHostParameter() noexcept;

    /** Uses a parameter owned elsewhere (a placeholder that takes the control's place), deleting the control's own
        parameter if it still owns one. */
    void UseHostParameter (AutoParameter* parameter);

    /** Opens a change gesture on the host parameter. */
    void BeginGesture();

    /** Closes the open change gesture. */
    void EndGesture();

    /** Keeps the value copy (RefreshValueCopy), then tells the host the control's normalised value when it
        differs from the parameter's (inside a gesture of its own when asked). */
    void UpdateHostParameter (bool withGesture);

    /** Brings the copies that other threads read up to date: the control's own (value scale, step count and
        value: ReadCopy) and its host parameter's (AutoParameter::UpdateFromControl, which also holds the default).
        Every change of the value scale, the default value or the step count calls it. */
    void RefreshValueScale();

    /** Another name for RefreshValueScale. */
    void RefreshHostParameter() { RefreshValueScale(); }

    bool IsGestureOpen() const noexcept { return gestureOpen; }

    //==============================================================================================================
    // Copies for other threads. The module's value conversions by control id (the knob's, the slider's and the
    // switch's position count) answer on every thread, the audio thread included, without touching the control
    // there: they read a copy of its value scale and step count, which the message thread takes whenever they
    // change (RefreshValueScale), and a copy of its current value, kept whenever the value changes. The copies
    // are written on the message thread under the container lock of the control's panel and read under it, so
    // that a reader never sees half of one and the control cannot be destroyed while it is read (it leaves the
    // registry under that lock first, and the copies belong to this base, which is destroyed last).

    /** What the copies of a registered control held when they were read. */
    struct Copy
    {
        ControlValueScale scale;    ///< its rule names the kind: knob, slider, positions (the switch); none when
                                    ///< no control was found or it has no value scale
        int32_t numSteps = 0;       ///< GetNumSteps (the switch: its position count)
        double value = 0.0;         ///< GetValue
    };

    /** The copies of the control registered under an id with the instance's panel (the first one, as
        JYContainer::FindComponentById finds it); an empty Copy when there is none or no panel. Any thread: takes
        the container lock (and no other), allocates nothing and calls nothing of the control. */
    static Copy ReadCopy (const JYCore& instanceCore, int32_t id) noexcept;

    /** Keeps the current value (GetValue) as the value copy. Message thread; every change of the value calls it
        (UpdateHostParameter does, RefreshValueScale does, and the value setters that change the value without a
        change report must). */
    void RefreshValueCopy();

    /** The value copy: the value as the message thread last kept it (RefreshValueCopy). Any thread. */
    double GetValueCopy() const noexcept { return valueCopy.load (std::memory_order_relaxed); }

    /** Whether the widget is enabled, its parents too (true without a widget). The widget answers on the message
        thread; elsewhere (the value setters that tell the owner record at once on the audio thread) a copy does,
        which the widget kinds whose setters ask it keep whenever their enablement or their parents change
        (RefreshEnabledCopy). Any thread; takes no lock. */
    bool IsWidgetEnabled() const noexcept;

    /** Keeps the widget's enablement (its parents' included) as the copy that IsWidgetEnabled reads off the
        message thread. Message thread. */
    void RefreshEnabledCopy();

    //==============================================================================================================
    // MPE. The values go into the owner record, which the module reads.

    /** Keeps a copy of an assignment (null: none) and tells the owner record (callback 46), then brings the
        record's MPE fields up to date. */
    void SetMpeAssignment (const MPEAssignment* assignment);

    const MPEAssignment* GetMpeAssignment() const noexcept { return mpeAssignment.get(); }

    /** One channel's MPE value into the owner record (channels 0 to 15; with an assignment and an owner record
        only): clear sets it to 0; otherwise a changed value (or any value with the flag) is stored clamped to -1 to
        1 and the channel is marked 1, or 2 with the flag. */
    void SetMpeChannelValue (int32_t channel, double value, bool flag, bool clear);

    //==============================================================================================================
    // Thread-safe widget state

    void SetEnabledThreadSafe (bool shouldBeEnabled);
    void SetVisibleThreadSafe (bool shouldBeVisible);

    //==============================================================================================================
    // Widget: transform, opacity, order and children. Message thread; nothing (false) without a widget.

    /** The mean of the absolute horizontal and vertical scale of the widget's transform; 1.0 without one. */
    double GetTransformScale() const;

    /** The widget's transform becomes a uniform scale. */
    void SetTransformScale (double scale);

    /** The widget's opacity, the alpha clamped to 0 to 1; repaints only when the opacity changes. */
    void SetAlpha (double alpha);

    /** Takes the widget out of its parent and puts it back at that child index, keeping its bounds. */
    void SetChildIndex (int32_t index);

    /** The other control's widget becomes the last child of this one's. Refused (false) when the other control is
        this one or an ancestor of it, which would make a cycle. */
    bool AddChildControl (JYComponent& other);

    /** The other control's widget leaves this one's children (nothing when it is not among them). True when both
        controls have widgets. */
    bool RemoveChildControl (JYComponent& other);

    /** Whether the widget is showing and its bounds, carried into its top-level component, overlap that
        component's area. */
    bool IsOnScreen() const;

    //==============================================================================================================
    // Mouse forwarding to the owner record. Each control calls these from its own mouse handlers. Nothing is
    // forwarded while the interactive flag is clear, without an owner record, or while the widget (or a parent) is
    // disabled; a mouse-down also while disabled when the always-forward flag is set.

    void ForwardMouseMove (const juce::MouseEvent& e);      ///< callback 35
    void ForwardMouseDrag (const juce::MouseEvent& e);      ///< callback 35
    void ForwardMouseExit (const juce::MouseEvent& e);      ///< callback 36
    void ForwardMouseDown (const juce::MouseEvent& e);      ///< 39 for a popup trigger, 37 with the left button
    void ForwardMouseUp (const juce::MouseEvent& e);        ///< 40 for a popup trigger, 38 with the left button
                                                            ///< (popup trigger: IsPopupMenuTrigger, UiHelpers)
    void ForwardDoubleClick (const juce::MouseEvent& e);    ///< 41 with the left button

    //==============================================================================================================
    // Context menu

    /** The control's context menu at a screen point (learn only: just the MIDI-learn items), shown synchronously.
        Nothing without a widget, unless the control is automatable with an automation index of 0 or more.
        Message thread. */
    void ShowPopupMenu (int32_t screenX, int32_t screenY, bool learnOnly);

    //==============================================================================================================
    void AddDestructionListener (DestructionListener* listener);
    void RemoveDestructionListener (DestructionListener* listener);

    /** True on the message thread and on a thread that holds the message manager's lock. Takes no lock. */
    static bool IsOnMessageThread() noexcept;

    /** Posts a deferred command to the instance's queue. Any thread; false without a queue or when it is full. */
    bool PostDeferred (const TSUpdaterBase& command) const noexcept;

    /** Posts a deferred command to the queue of an instance. Any thread. */
    static bool PostDeferred (JYCore* core, const TSUpdaterBase& command) noexcept;

protected:
    bool automatable = false;   ///< set by the constructors of the value controls

private:
    /** Acts on the item chosen in the context menu; the assignment is the control's MPE assignment when the menu
        was built, or null. */
    void HandleMenuChoice (int chosen, const MPEAssignment* assignment);

    /** The host parameter takes a normalised value as its last value without telling the host. */
    void StoreHostParameterValue (double normalized);

    /** Whether the mouse may reach the owner record: interactive, an owner record, an enabled widget (or, for a
        mouse-down, the always-forward flag). */
    bool MayForwardMouse (bool isMouseDown) const;

    /** The event's position relative to the widget. */
    juce::Point<int> PositionInWidget (const juce::MouseEvent& e) const;

    ModuleControlOwner* owner = nullptr;
    juce::String controlName;
    juce::String displayName;
    bool skipNextUndo = false;
    bool interactive = false;
    bool alwaysForwardMouse = false;
    bool undoRecording = true;
    JYCore* core = nullptr;
    int32_t controlId = 0;
    juce::Component* widget = nullptr;
    ComponentSkin skin;
    bool hasDefaultValue = false;
    double defaultValue = 0.0;
    juce::String defaultValueText;
    AutoParameter* hostParameter = nullptr;
    bool ownsHostParameter = false;       ///< set until the parameter is published
    bool parameterCreated = false;
    bool gestureOpen = false;
    bool tipSuppression = false;
    std::unique_ptr<MPEAssignment> mpeAssignment;
    int32_t automationIndex = -1;
    juce::Array<juce::WeakReference<DestructionListener>> destructionListeners;
    std::map<juce::String, juce::String> themeSkins;
    juce::String firstSkinName;
    juce::String currentSkinName;
    ControlValueScale scaleCopy;              ///< guarded by the panel's container lock
    int32_t stepsCopy = 0;                    ///< guarded by the panel's container lock
    std::atomic<double> valueCopy { 0.0 };
    std::atomic<bool> enabledCopy { true };

    JUCE_DECLARE_WEAK_REFERENCEABLE (JYComponent)
    JUCE_DECLARE_NON_COPYABLE (JYComponent)
};
