#pragma once
#include <cstdint>
#include <new>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/ResourceId.h"

class PanelEditorSide;
class JYComponent;
class JYCore;
class JYHost;

/** What a command needs when it is applied: the instance's editor hub (its panel side) and core (whose host object
    replays deferred host calls), and the text that travelled with the command (empty when it carries none).
    Message thread. */
struct TSApplyContext
{
    PanelEditorSide* gui = nullptr;
    JYCore* core = nullptr;
    const char* text = "";
};

/** A deferred change of one control, made on any thread and applied on the message thread by the instance's
    ThreadSafeKolvaneComponentManager.

    A command names its control by control id, never by pointer or weak reference: it is resolved only when it is
    applied, on the message thread, so that no other thread ever touches a control that the message thread may be
    deleting. A command whose control is gone (or never existed) does nothing.

    Commands are small values: the manager copies them into storage it allocated beforehand (Clone), so posting one
    allocates nothing. A command may carry one text (a label's text, a property name, a resource name); the manager
    copies it when the command is posted and hands the copy back in the apply context.

    The manager keeps at most one waiting command per control and kind (the latest), so every subclass has a kind
    of its own; host calls deferred off the message thread have one kind per host operation.
*/
class TSUpdaterBase
{
public:
    enum Kind : int32_t
    {
        repaintKind = 0,
        updateSkinKind = 1,
        setValueKind = 2,
        setNormalizedValueKind = 3,
        setLabelTextKind = 4,
        setDoublePropertyKind = 5,
        enableKind = 6,
        setVisibleKind = 7,
        setPositionKind = 8,
        setSizeKind = 9,
        soundStartedKind = 40,
        soundStoppedKind = 41,
        deleteStoppedSoundKind = 42,
        keyboardRequestsKind = 60,
        hostCallKindBase = 1000   ///< + the host operation's position
    };

    /** The largest command, in bytes; every subclass fits. */
    static constexpr size_t maxSize = 96;

    explicit TSUpdaterBase (int32_t controlId) noexcept : target (controlId) {}
    virtual ~TSUpdaterBase() = default;

    virtual int32_t GetKind() const noexcept = 0;

    /** Applies the change on the message thread. Always true. */
    virtual bool Apply (const TSApplyContext& context) const = 0;

    /** Copies the command into storage of maxSize bytes (suitably aligned); allocates nothing. */
    virtual TSUpdaterBase* Clone (void* storage) const = 0;

    /** The text to copy with the command, read only while it is posted; null when it carries none. */
    virtual const char* GetPostedText() const noexcept { return nullptr; }

    int32_t GetTargetId() const noexcept { return target; }

    /** Marks a command made from a control id that the module named (the host's by-id operations): it is applied
        only while the id names a control registered with the instance's panel, as the operation does on the
        message thread; an id of another instance's control, or of an unregistered one, changes nothing. */
    void SetForRegisteredControlOnly() noexcept { registeredControlOnly = true; }
    bool IsForRegisteredControlOnly() const noexcept { return registeredControlOnly; }

    /** The target control, or null when it is gone or was never made. Message thread. */
    JYComponent* GetComponent() const;

protected:
    TSUpdaterBase (const TSUpdaterBase&) = default;
    TSUpdaterBase& operator= (const TSUpdaterBase&) = default;

    int32_t target;
    bool registeredControlOnly = false;
};

/** Helper for the subclasses: the kind and the copy. */
template <typename Derived, int32_t kind>
class TSUpdaterOf : public TSUpdaterBase
{
public:
    using TSUpdaterBase::TSUpdaterBase;

    int32_t GetKind() const noexcept override { return kind; }

    TSUpdaterBase* Clone (void* storage) const override
    {
        static_assert (sizeof (Derived) <= maxSize, "a deferred command must fit its slot");
        static_assert (alignof (Derived) <= alignof (std::max_align_t));
        return new (storage) Derived (static_cast<const Derived&> (*this));
    }
};

/** Repaints an area of a control's widget (an empty area: all of it), or of the whole user-interface manager. */
class TSRepainter final : public TSUpdaterOf<TSRepainter, TSUpdaterBase::repaintKind>
{
public:
    TSRepainter (int32_t controlId, juce::Rectangle<int> areaToRepaint) noexcept
        : TSUpdaterOf (controlId), area (areaToRepaint) {}

    /** The form without a control: repaints the user-interface manager itself. Two of them replace each other. */
    static TSRepainter ForWholeInterface (juce::Rectangle<int> areaToRepaint) noexcept
    {
        TSRepainter repainter (0, areaToRepaint);
        repainter.wholeInterface = true;
        return repainter;
    }

    bool Apply (const TSApplyContext& context) const override;

    juce::Rectangle<int> area;
    bool wholeInterface = false;
};

/** Loads a control's skin from a resource and applies it. */
class TSUpdateSkin final : public TSUpdaterOf<TSUpdateSkin, TSUpdaterBase::updateSkinKind>
{
public:
    TSUpdateSkin (int32_t controlId, const ResourceId& resourceId) noexcept : TSUpdaterOf (controlId), id (resourceId) {}

    bool Apply (const TSApplyContext& context) const override;

    ResourceId id;
};

/** Sets a control's value without telling the module. The form made by the host's SetControlValue also brings the
    control's host parameter along (silently) and keeps the value tip away, as that operation does on the message
    thread. */
class TSSetValue final : public TSUpdaterOf<TSSetValue, TSUpdaterBase::setValueKind>
{
public:
    TSSetValue (int32_t controlId, double newValue, bool shouldUpdate) noexcept
        : TSUpdaterOf (controlId), value (newValue), update (shouldUpdate) {}

    static TSSetValue FromModule (int32_t controlId, double newValue, int32_t flag) noexcept
    {
        TSSetValue command (controlId, newValue, true);
        command.SetForRegisteredControlOnly();
        command.fromModule = true;
        command.moduleFlag = flag;
        return command;
    }

    bool Apply (const TSApplyContext& context) const override;

    double value;
    bool notify = false;
    bool update;
    bool fromModule = false;
    int32_t moduleFlag = 0;
};

/** Sets a control's normalised value; the module is told only by the form that a host parameter posts (notify set),
    whose value arrives from the host's thread and must reach the control on the message thread. */
class TSSetNormalizedValue final : public TSUpdaterOf<TSSetNormalizedValue, TSUpdaterBase::setNormalizedValueKind>
{
public:
    TSSetNormalizedValue (int32_t controlId, double newValue, bool shouldUpdate, bool shouldSendChange) noexcept
        : TSUpdaterOf (controlId), value (newValue), update (shouldUpdate), sendChange (shouldSendChange) {}

    bool Apply (const TSApplyContext& context) const override;

    double value;
    bool notify = false;
    bool update;
    bool sendChange;
};

/** Gives a label control's widget a text (its listeners are told synchronously unless silent). The text is copied
    when the command is posted, up to ThreadSafeKolvaneComponentManager::textCapacity bytes. */
class TSSetLabelText final : public TSUpdaterOf<TSSetLabelText, TSUpdaterBase::setLabelTextKind>
{
public:
    TSSetLabelText (int32_t controlId, const char* newText, bool beSilent) noexcept
        : TSUpdaterOf (controlId), postedText (newText), silent (beSilent) {}

    bool Apply (const TSApplyContext& context) const override;
    const char* GetPostedText() const noexcept override { return postedText != nullptr ? postedText : ""; }

    const char* postedText;   ///< valid only while the command is posted
    bool silent;
};

/** Sets a named double property of a control; the control is told to notify. */
class TSSetDoublePropertyValue final
    : public TSUpdaterOf<TSSetDoublePropertyValue, TSUpdaterBase::setDoublePropertyKind>
{
public:
    TSSetDoublePropertyValue (int32_t controlId, double newValue, const char* propertyName, bool shouldUpdate) noexcept
        : TSUpdaterOf (controlId), value (newValue), postedName (propertyName), update (shouldUpdate) {}

    bool Apply (const TSApplyContext& context) const override;
    const char* GetPostedText() const noexcept override { return postedName != nullptr ? postedName : ""; }

    double value;
    const char* postedName;   ///< valid only while the command is posted
    bool notify = false;
    bool update;
};

/** Enables or disables a control's widget. */
class TSEnable final : public TSUpdaterOf<TSEnable, TSUpdaterBase::enableKind>
{
public:
    TSEnable (int32_t controlId, int32_t enable) noexcept : TSUpdaterOf (controlId), flag (enable) {}
    bool Apply (const TSApplyContext& context) const override;
    int32_t flag;
};

/** Shows or hides a control's widget. */
class TSSetVisible final : public TSUpdaterOf<TSSetVisible, TSUpdaterBase::setVisibleKind>
{
public:
    TSSetVisible (int32_t controlId, int32_t visible) noexcept : TSUpdaterOf (controlId), flag (visible) {}
    bool Apply (const TSApplyContext& context) const override;
    int32_t flag;
};

/** Moves a control's widget, keeping its size. */
class TSSetPosition final : public TSUpdaterOf<TSSetPosition, TSUpdaterBase::setPositionKind>
{
public:
    TSSetPosition (int32_t controlId, int32_t newX, int32_t newY) noexcept : TSUpdaterOf (controlId), x (newX), y (newY) {}
    bool Apply (const TSApplyContext& context) const override;
    int32_t x, y;
};

/** Resizes a control's widget, keeping its position. */
class TSSetSize final : public TSUpdaterOf<TSSetSize, TSUpdaterBase::setSizeKind>
{
public:
    TSSetSize (int32_t controlId, int32_t newWidth, int32_t newHeight) noexcept
        : TSUpdaterOf (controlId), width (newWidth), height (newHeight) {}
    bool Apply (const TSApplyContext& context) const override;
    int32_t width, height;
};

/** A host operation that must run on the message thread, called by the module on another thread: its arguments
    are kept, and the operation runs again with them on the message thread. One kind per operation: the latest call
    of an operation for one control wins. */
class TSHostCall final : public TSUpdaterBase
{
public:
    using Replay = void (*) (JYHost& host, const TSHostCall& call, const char* text);

    TSHostCall (int32_t hostPosition, int32_t controlId, Replay replayFunction) noexcept
        : TSUpdaterBase (controlId), position (hostPosition), replay (replayFunction) {}

    /** One kind per operation, or, with a key, one per operation and key (an operation whose calls for different
        notes must all arrive keeps one waiting call per note). Keys are clamped to -32768..32767. */
    int32_t GetKind() const noexcept override
    {
        if (! hasKey)
            return hostCallKindBase + position;
        const auto k = key < -32768 ? -32768 : (key > 32767 ? 32767 : key);
        return hostCallKindBase + position + 256 * (k + 32769);
    }

    void SetKey (int32_t newKey) noexcept
    {
        key = newKey;
        hasKey = true;
    }

    bool Apply (const TSApplyContext& context) const override;
    TSUpdaterBase* Clone (void* storage) const override;
    const char* GetPostedText() const noexcept override { return postedText; }

    int32_t position;
    Replay replay;
    int32_t ints[6] {};
    double doubles[3] {};
    const char* postedText = nullptr;   ///< valid only while the command is posted; null: no text
    int32_t key = 0;
    bool hasKey = false;
};
