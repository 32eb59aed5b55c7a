/*
 * Ties a control's widget to the instance's core, to the module's owner record and to an id that
 * is looked up across the whole process. Construction takes the id and enters the control in the
 * live list; CompleteCreation then attaches the owner record, registers with the panel and shows
 * the widget. Thread-aware setters act at once on the message thread and otherwise post a command
 * that carries the id instead of a pointer. Skins travel from a name through the panel to a
 * resource id, are loaded into the control's skin and reach the concrete control through
 * ApplySkin.
 */
#include "controls/JYComponent.h"

#include "core/HostEntryLock.h"

#include <cstring>
#include <unordered_map>

#include "controls/ThreadSafeKolvaneComponentManager.h"
#include "controls/AutoParameter.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "graphics/UiHelpers.h"
#include "core/ModuleControlOwner.h"
#include "core/ModuleObject.h"
#include "core/ResourceManager.h"
#include "controls/PanelEditorSide.h"
#include "controls/MPEAssignment.h"

namespace
{
/** The next control id, shared by every instance in the process. Message thread only. */
int32_t nextControlId = 100;

/** Every live control of the process by id. Message thread only. */
std::unordered_multimap<int32_t, JYComponent*>& LiveControls()
{
    // A multimap, because SetId does not refuse an id that another control already has. It has no
    // lock of its own and relies on use from the message thread alone.
    static std::unordered_multimap<int32_t, JYComponent*> controls;
    return controls;
}

void ForgetLiveControl (int32_t id, JYComponent* control)
{
    auto& controls = LiveControls();
    const auto range = controls.equal_range (id);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        // Matched by pointer as well as by id; otherwise a control sharing its id with another
        // could remove the other's entry.
        if (entry->second == control)
        {
            controls.erase (entry);
            return;
        }
    }
}

/** Text from a fixed-size field of the owner record: UTF-8 up to the first zero or the field's end. */
juce::String FieldText (const char* field, size_t capacity)
{
    // The search stops at the field's capacity, so a field filled to its last byte without a zero
    // is not read past its end.
    const auto* zero = static_cast<const char*> (std::memchr (field, 0, capacity));
    const auto length = zero != nullptr ? (size_t) (zero - field) : capacity;
    return juce::String::fromUTF8 (field, (int) length);
}
} // namespace

// The first control takes 100 and leaves the counter at 101. The widget is used straight away, so
// a class passing itself must list juce::Component before JYComponent among its bases.
JYComponent::JYComponent (JYCore* instanceCore, juce::Component* widgetPart)
    : core (instanceCore),
      controlId (nextControlId++),
      widget (widgetPart)
{
    if (widget != nullptr)
    {
        widget->setWantsKeyboardFocus (false);
        widget->setComponentID (juce::String (controlId));
    }

    LiveControls().emplace (controlId, this);
}

// Without an entry in the live list, the destructor's ForgetLiveControl finds no match for this
// control and does nothing.
JYComponent::JYComponent (JYCore* instanceCore, juce::Component* widgetPart, WithoutId)
    : core (instanceCore),
      controlId (0),
      widget (widgetPart)
{
    if (widget != nullptr)
        widget->setWantsKeyboardFocus (false);
}

// The derived parts are already gone here, so a virtual call made by a listener reaches the base
// version. For the same reason GetPanel cannot recognise a panel by its type during this
// destructor and may answer through the editor side, hence the pointer comparison before
// unregistering.
JYComponent::~JYComponent()
{
    // The listeners hear of the end first, while the control still has its owner record and MPE assignment: an
    // MPE entry that another thread reads under its manager's lock goes before any of that is cleared. A listener
    // must not add or remove destruction listeners while it hears it.
    for (auto& listener : destructionListeners)
        if (auto* live = listener.get())
            live->ControlDestroyed (*this);

    // A published parameter belongs to the processor and outlives the control; an unpublished one is the control's.
    if (ownsHostParameter)
        delete hostParameter;
    hostParameter = nullptr;
    owner = nullptr;
    mpeAssignment.reset();
    // From here on a lookup by id no longer finds this control, so a deferred command that
    // resolves its id later does not reach it.
    ForgetLiveControl (controlId, this);

    // The panel's own JYComponent part is never in the registry (and the rest of the panel is gone by now).
    if (auto* panel = GetPanel(); panel != nullptr && static_cast<JYComponent*> (panel) != this)
        panel->UnregisterComponent (this);

    cancelPendingUpdate();
    // Cleared last, so weak references still resolve while the listeners are told. Afterwards they
    // read null, which SetNormalizedValueThreadSafe relies on after it has called out to the
    // module.
    masterReference.clear();
}

//==================================================================================================================
// Ids, names and the owner record

void JYComponent::SetId (int32_t id)
{
    // The entry must go while controlId still holds the old id, since that is the key it is stored
    // under. A control built without an id has no entry yet and gets its first one here.
    ForgetLiveControl (controlId, this);
    LiveControls().emplace (id, this);

    controlId = id;
    if (widget != nullptr)
        widget->setComponentID (juce::String (id));
    // With the counter at 120, taking id 250 raises it to 251, while taking id 90 leaves it at
    // 120.
    if (id >= nextControlId)
        nextControlId = id + 1;
}

int32_t JYComponent::PeekNextId() noexcept
{
    return nextControlId;
}

JYComponent* JYComponent::FindLiveControl (int32_t id)
{
    // If several controls share the id, find may return whichever of them it likes; callers must
    // not count on the oldest or the newest.
    const auto& controls = LiveControls();
    const auto found = controls.find (id);
    return found != controls.end() ? found->second : nullptr;
}

void JYComponent::SetName (const juce::String& name)
{
    controlName = name;
    if (widget != nullptr)
        widget->setName (name);
}

void JYComponent::AttachOwner (ModuleControlOwner* ownerRecord)
{
    owner = ownerRecord;
    // A null record detaches the control but keeps the names it had.
    if (owner == nullptr)
        return;

    // Goes through the virtual SetName, so the widget's component name changes along with the
    // stored one.
    SetName (FieldText (owner->controlName, sizeof (owner->controlName)));
    SetDisplayName (FieldText (owner->displayText, sizeof (owner->displayText)));
}

// When this answers false, the owner record and its names have been taken but the control is
// neither registered nor shown, and it still belongs to the caller.
bool JYComponent::CompleteCreation (ModuleControlOwner* ownerRecord)
{
    AttachOwner (ownerRecord);

    auto* panel = GetPanel();
    if (panel == nullptr)
        return false;

    // Other threads find the control with copies that describe it.
    RefreshValueScale();
    panel->RegisterComponent (this);

    // For a panel GetPanel answers the panel itself, and a component cannot become its own child.
    if (widget != nullptr && widget != panel)
        panel->addAndMakeVisible (widget);

    return true;
}

PanelEditorSide* JYComponent::GetEditorSide() const noexcept
{
    return core != nullptr ? core->GetEditorSide() : nullptr;
}

KolvaneGLManager* JYComponent::GetTextureManager() const
{
    return core != nullptr ? core->GetGLManager() : nullptr;
}

double JYComponent::GetDrawingScale() const
{
    auto* gui = GetEditorSide();
    if (gui == nullptr)
        return 0.0;

    auto* panel = gui->GetModulePanel();
    // The two scales multiply: a panel zoom of 1.5 in an editor scaled by 2.0 gives 3.0. A missing
    // panel counts as 1.0, whereas a missing editor side has already given 0.0.
    return (panel != nullptr ? panel->GetTransformScale() : 1.0) * GetComponentScale (gui->GetEditorComponent());
}

JYContainer* JYComponent::GetPanel() const noexcept
{
    // A panel is its own panel, even before the editor side knows of it. The cast depends on the
    // object's type at that moment, so it yields null while the JYComponent constructor or
    // destructor runs.
    if (auto* self = dynamic_cast<const JYContainer*> (this))
        return const_cast<JYContainer*> (self);

    auto* gui = GetEditorSide();
    return gui != nullptr ? gui->GetModulePanel() : nullptr;
}

//==================================================================================================================
// Host parameter

void JYComponent::SetOwnHostParameter (std::unique_ptr<AutoParameter> parameter)
{
    // A parameter that is published or was made elsewhere belongs to someone else, so it is merely
    // replaced here and not deleted.
    if (ownsHostParameter)
        delete hostParameter;

    hostParameter = parameter.release();
    // Passing null leaves the control with no parameter and nothing to own.
    ownsHostParameter = hostParameter != nullptr;
}

AutoParameter* JYComponent::PublishHostParameter() noexcept
{
    // Ownership is handed over once: a second call, or a call after UseHostParameter, gives null
    // even though the control still uses a parameter.
    if (! ownsHostParameter)
        return nullptr;

    ownsHostParameter = false;
    // SetOwnHostParameter sets the ownership flag only together with a non-null parameter, so the
    // pointer is used unchecked. The parameter's copies are brought up to date before the
    // publisher receives it.
    hostParameter->UpdateFromControl();
    return hostParameter;
}

void JYComponent::UseHostParameter (AutoParameter* parameter)
{
    // If the control's own parameter is passed back in, it must survive; in that case just the
    // ownership flag is dropped.
    if (ownsHostParameter && hostParameter != parameter)
        delete hostParameter;

    hostParameter = parameter;
    ownsHostParameter = false;
}

//==================================================================================================================
// Values and module notifications

void JYComponent::DeleteControl()
{
    skin.Clear();
}

juce::String JYComponent::GetValueText()
{
    if (owner == nullptr)
        return {};
    return juce::String::fromUTF8 (owner->GetValueText());
}

void JYComponent::SetNormalizedValue (double value, bool update, bool notifyOwner, bool)
{
    // An input of 1.3 becomes 1.0. The clamped number goes to SetValue without passing through the
    // value scale, so a control with a range other than 0 to 1 has to override this.
    SetValue (juce::jlimit (0.0, 1.0, value), update, notifyOwner, false);
}

void JYComponent::NotifyModuleValue (double value, const juce::String& text)
{
    // The module receives a pointer into the string's own storage, which is good only as long as
    // that string lives and is unchanged.
    if (core != nullptr && core->module != nullptr && owner != nullptr)
        core->module->ControlValueChanged (owner, value, text.toRawUTF8());
}

void JYComponent::ApplyValueFromModule (double value, int32_t flag)
{
    // A module's state block may keep its values at float precision: while it is restored, a value that is only
    // the control's own value (restored from the saved control values just before) rounded to a float leaves the
    // control as it is, so that a restored state saves the same values again.
    const bool onlyRounded = core != nullptr && core->takingModuleState && (float) value == (float) GetValue();
    // If the control holds 0.1 and the module sends 0.1 rounded to a float, about 0.1000000015,
    // both give the same float, so the more precise 0.1 is used from here on.
    if (onlyRounded)
        value = GetValue();

    // Placed before the early return, so the host parameter receives the precise value even when
    // the control itself is left alone.
    if (flag == 0 && hostParameter != nullptr)
        StoreHostParameterValue (ValueToNormalized (value));

    if (onlyRounded)
        return;

    tipSuppression = true;
    // The owner is not notified, because the value came from the module and would otherwise be
    // echoed back to it.
    SetValueThreadSafe (value, true, false, false);
}

void JYComponent::SetValueThreadSafe (double value, bool update, bool notifyOwner, bool sendChange)
{
    if (IsOnMessageThread())
    {
        SetValue (value, update, notifyOwner, sendChange);
        return;
    }

    // The owner notification is made at once on the calling thread, with update off. The command
    // posted next carries the id, the value and the update flag, but no request to notify.
    if (notifyOwner)
        SetValue (value, false, true, sendChange);

    PostDeferred (TSSetValue (controlId, value, update));
}

void JYComponent::SetNormalizedValueThreadSafe (double value, bool update, bool notifyOwner, bool sendChange)
{
    if (IsOnMessageThread())
    {
        // Without a change message the control reports no change, so the value copy is kept here; the module,
        // told of the value, may have destroyed the control meanwhile.
        const juce::WeakReference<JYComponent> self (this);
        SetNormalizedValue (value, update, notifyOwner, sendChange);
        if (self != nullptr)
            RefreshValueCopy();
        return;
    }

    if (notifyOwner)
        SetNormalizedValue (value, false, true, true);

    // Unlike the command for plain values, this one also carries the send-change flag to the
    // message thread.
    PostDeferred (TSSetNormalizedValue (controlId, value, update, sendChange));
}

void JYComponent::SetDoublePropertyValueThreadSafe (double value, const juce::String& property, bool update,
                                                    bool notify)
{
    if (IsOnMessageThread())
    {
        SetDoublePropertyValue (value, property, update, notify);
        return;
    }

    // The same split as in SetValueThreadSafe: notify now with update off, then leave the update
    // to the posted command.
    if (notify)
        SetDoublePropertyValue (value, property, false, true);

    PostDeferred (TSSetDoublePropertyValue (controlId, value, property.toRawUTF8(), update));
}

//==================================================================================================================
// Widget

void JYComponent::SetSize (int32_t width, int32_t height)
{
    if (widget == nullptr)
        return;

    if (IsOnMessageThread())
        widget->setBounds (widget->getX(), widget->getY(), width, height);
    else
        PostDeferred (TSSetSize (controlId, width, height));
}

void JYComponent::SetPosition (int32_t x, int32_t y)
{
    if (widget == nullptr)
        return;

    if (IsOnMessageThread())
        widget->setTopLeftPosition (x, y);
    else
        PostDeferred (TSSetPosition (controlId, x, y));
}

void JYComponent::RepaintThreadSafe (juce::Rectangle<int> area, bool forceDeferred)
{
    if (widget == nullptr)
        return;

    // Forcing defers the repaint even on the message thread. Elsewhere the widget's state, such as
    // whether it is showing, is not queried at all.
    if (forceDeferred || ! IsOnMessageThread())
    {
        PostDeferred (TSRepainter (controlId, area));
        return;
    }

    if (! widget->isShowing())
        return;

    // Only 0 by 0 stands for the whole widget; an area 0 wide and 20 high is passed on as it is.
    if (area.getWidth() == 0 && area.getHeight() == 0)
        widget->repaint();
    else
        widget->repaint (area);
}

void JYComponent::SetEnabledThreadSafe (bool shouldBeEnabled)
{
    if (widget == nullptr)
        return;

    if (IsOnMessageThread())
        widget->setEnabled (shouldBeEnabled);
    else
        PostDeferred (TSEnable (controlId, shouldBeEnabled ? 1 : 0));
}

void JYComponent::SetVisibleThreadSafe (bool shouldBeVisible)
{
    if (widget == nullptr)
        return;

    if (IsOnMessageThread())
        widget->setVisible (shouldBeVisible);
    else
        PostDeferred (TSSetVisible (controlId, shouldBeVisible ? 1 : 0));
}

double JYComponent::GetTransformScale() const
{
    return widget != nullptr ? GetComponentScale (*widget) : 1.0;
}

void JYComponent::SetTransformScale (double scale)
{
    // This replaces whatever transform the widget had. It scales about the parent's origin, so a
    // widget at (100, 40) with a scale of 0.5 appears at (50, 20).
    if (widget != nullptr)
        widget->setTransform (juce::AffineTransform::scale ((float) scale));
}

void JYComponent::SetAlpha (double alpha)
{
    if (widget == nullptr)
        return;

    // NaN counts as fully transparent.
    const auto clamped = alpha >= 0.0 ? juce::jmin (1.0, alpha) : 0.0;
    widget->setAlpha ((float) clamped);   // repaints only when the opacity changes
}

void JYComponent::SetChildIndex (int32_t index)
{
    if (widget == nullptr)
        return;

    if (auto* parent = widget->getParentComponent())
    {
        const auto bounds = widget->getBounds();
        parent->removeChildComponent (widget);
        // Index 0 is the rearmost place; a negative index or one beyond the last child puts the
        // widget in front. Adding it this way leaves its visible flag unchanged.
        parent->addChildComponent (widget, index);
        widget->setBounds (bounds);
    }
}

bool JYComponent::AddChildControl (JYComponent& other)
{
    if (widget == nullptr || other.widget == nullptr)
        return false;

    // isParentOf looks through all levels of ancestors, so a distant ancestor is refused as well
    // as the direct parent.
    if (other.widget == widget || other.widget->isParentOf (widget))
        return false;

    // JUCE takes the widget out of its earlier parent by itself. Its visible flag stays as it was,
    // so a hidden control remains hidden in its new place.
    widget->addChildComponent (other.widget);
    return true;
}

bool JYComponent::RemoveChildControl (JYComponent& other)
{
    if (widget == nullptr || other.widget == nullptr)
        return false;

    if (other.widget->getParentComponent() == widget)
        widget->removeChildComponent (other.widget);
    return true;
}

bool JYComponent::IsOnScreen() const
{
    if (widget == nullptr || ! widget->isShowing())
        return false;

    auto* top = widget->getTopLevelComponent();
    // The conversion includes the positions and transforms of all parents in between. A widget
    // moved wholly outside the window therefore answers false although it counts as showing; being
    // covered by a sibling makes no difference.
    const auto area = top->getLocalArea (widget, widget->getLocalBounds());
    return area.intersects (top->getLocalBounds());
}

void JYComponent::SetInteractive (bool shouldBeInteractive)
{
    // The flag has to be stored first, because the default WantsMouseClicks reads it through
    // IsInteractive.
    interactive = shouldBeInteractive;
    UpdateMouseInterception();
}

void JYComponent::UpdateMouseInterception()
{
    if (widget == nullptr)
        return;

    // Asked through the virtual method, so a control may want clicks on terms of its own. When the
    // answer is no, clicks pass through the widget and its children to whatever lies beneath.
    const bool wants = WantsMouseClicks();
    widget->setInterceptsMouseClicks (wants, wants);
}

void JYComponent::SetDefaultValue (double value) noexcept
{
    defaultValue = value;
    hasDefaultValue = true;
    // Comes after both fields are set, so that the host parameter's copy takes the new default.
    RefreshValueScale();
}

//==================================================================================================================
// Skins and themes

ResourceId JYComponent::FindResource (const juce::String& name)
{
    auto* panel = GetPanel();
    return panel != nullptr ? panel->ResolveResourceName (name, GetTypeName()) : ResourceId();
}

void JYComponent::SetSkin (const juce::String& skinName)
{
    if (skinName == currentSkinName)
        return;

    auto* panel = GetPanel();
    if (panel == nullptr)
        return;

    const auto id = panel->ResolveResourceName (skinName, GetTypeName());
    if (id.IsZero() || ! UpdateSkinThreadSafe (id))
        return;

    // The first name serves as the fallback for themes without a skin of their own: after SetSkin
    // with "a" and then "b", SelectThemeSkin for an unknown theme goes back to "a".
    if (firstSkinName.isEmpty())
        firstSkinName = skinName;
    currentSkinName = skinName;
}

bool JYComponent::UpdateSkinThreadSafe (const ResourceId& id)
{
    if (! IsOnMessageThread())
    {
        PostDeferred (TSUpdateSkin (controlId, id));
        return true;
    }

    // Compared only after the thread check, so that the skin is not read while the message thread
    // may be changing it.
    if (id == skin.GetId())
        return true;

    if (! skin.LoadFromResource (id))
        return false;

    // The control takes its drawing data from the new skin before the repaint is requested, so the
    // next paint already uses it.
    ApplySkin (skin);
    if (widget != nullptr)
        widget->repaint();
    return true;
}

void JYComponent::SetSkinForTheme (const juce::String& theme, const juce::String& skinName)
{
    // This just records the name; the control's look does not change until SelectThemeSkin is
    // called for the theme.
    themeSkins[theme] = skinName;
}

void JYComponent::SelectThemeSkin (const juce::String& theme)
{
    const auto found = themeSkins.find (theme);
    // The fallback applies when the theme has no entry. An entry holding an empty name does not
    // fall back and leaves the current skin in place.
    const auto skinName = found != themeSkins.end() ? found->second : firstSkinName;

    if (skinName.isNotEmpty() && skinName != currentSkinName)
        SetSkin (skinName);
}

void JYComponent::ClearThemeSkins()
{
    themeSkins.clear();
    firstSkinName.clear();
    // The loaded skin itself stays. With the current name empty, the next SetSkin passes the name
    // check again and its name becomes the new first name, while an unchanged resource id still
    // avoids a reload.
    currentSkinName.clear();
}

void JYComponent::CollectSkinImages (juce::Array<KolvResource*>& resources)
{
    skin.CollectResources (resources);
    CollectExtraImages (resources);

    auto* manager = ResourceManager::GetInstance();
    for (const auto& [theme, skinName] : themeSkins)
    {
        const auto id = FindResource (skinName);
        if (manager->FindResource (id, false) == nullptr)
            continue;

        // Loaded into a local skin, so collecting the images of other themes does not disturb the
        // skin the control is drawing with.
        ComponentSkin themeSkin;
        themeSkin.LoadFromResource (id);
        themeSkin.CollectResources (resources);
    }
}

//==================================================================================================================

void JYComponent::AddDestructionListener (DestructionListener* listener)
{
    // Null is ignored, and a listener added twice is told once; removing it a single time is
    // therefore enough.
    if (listener != nullptr)
        destructionListeners.addIfNotAlreadyThere (listener);
}

void JYComponent::RemoveDestructionListener (DestructionListener* listener)
{
    destructionListeners.removeFirstMatchingValue (listener);
}

bool JYComponent::IsOnMessageThread() noexcept
{
    // A thread for which HostEntryLock::IsStandingIn answers true is treated like the message
    // thread, so the setters act directly there instead of posting.
    return juce::MessageManager::existsAndIsLockedByCurrentThread() || HostEntryLock::IsStandingIn();
}

bool JYComponent::PostDeferred (const TSUpdaterBase& command) const noexcept
{
    return PostDeferred (core, command);
}

// Needs just the core and no control, so an operation that knows only an id can post without
// touching the control. Without a core or an editor side the command is dropped and the answer is
// false.
bool JYComponent::PostDeferred (JYCore* instanceCore, const TSUpdaterBase& command) noexcept
{
    auto* gui = instanceCore != nullptr ? instanceCore->GetEditorSide() : nullptr;
    return gui != nullptr && gui->GetComponentManager().Post (command);
}
