#include "controls/JYComponent.h"

#include <cstring>

#include "core/AutoParameter.h"
#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleControlOwner.h"
#include "core/ModuleObject.h"
#include "core/ResourceManager.h"
#include "editor/GuiManager.h"

namespace
{
/** The next control id, shared by every instance in the process. Message thread only. */
int32_t nextControlId = 100;

/** Text from a fixed-size field of the owner record: UTF-8 up to the first zero or the field's end. */
juce::String FieldText (const char* field, size_t capacity)
{
    const auto* zero = static_cast<const char*> (std::memchr (field, 0, capacity));
    const auto length = zero != nullptr ? (size_t) (zero - field) : capacity;
    return juce::String::fromUTF8 (field, (int) length);
}
} // namespace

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
}

JYComponent::~JYComponent()
{
    // A published parameter belongs to the processor and outlives the control; an unpublished one is the control's.
    if (ownsHostParameter)
        delete hostParameter;
    hostParameter = nullptr;
    owner = nullptr;

    // The panel's own JYComponent part is never in the registry (and the rest of the panel is gone by now).
    if (auto* panel = GetPanel(); panel != nullptr && static_cast<JYComponent*> (panel) != this)
        panel->UnregisterComponent (this);

    for (auto& listener : destructionListeners)
        if (auto* live = listener.get())
            live->ControlDestroyed (*this);

    cancelPendingUpdate();
    masterReference.clear();
}

//==================================================================================================================
// Ids, names and the owner record

void JYComponent::SetId (int32_t id)
{
    controlId = id;
    if (widget != nullptr)
        widget->setComponentID (juce::String (id));
    if (id >= nextControlId)
        nextControlId = id + 1;
}

int32_t JYComponent::PeekNextId() noexcept
{
    return nextControlId;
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
    if (owner == nullptr)
        return;

    SetName (FieldText (owner->controlName, sizeof (owner->controlName)));
    SetDisplayName (FieldText (owner->displayText, sizeof (owner->displayText)));
}

void JYComponent::CompleteCreation (ModuleControlOwner* ownerRecord)
{
    AttachOwner (ownerRecord);

    auto* panel = GetPanel();
    if (panel == nullptr)
        return;

    panel->RegisterComponent (this);

    if (widget != nullptr && widget != panel)
        panel->addAndMakeVisible (widget);
}

GuiManager* JYComponent::GetGuiManager() const noexcept
{
    return core != nullptr ? core->GetGuiManager() : nullptr;
}

JYContainer* JYComponent::GetPanel() const noexcept
{
    if (auto* self = dynamic_cast<const JYContainer*> (this))
        return const_cast<JYContainer*> (self);

    auto* gui = GetGuiManager();
    return gui != nullptr ? gui->GetModulePanel() : nullptr;
}

//==================================================================================================================
// Host parameter

void JYComponent::SetOwnHostParameter (std::unique_ptr<AutoParameter> parameter)
{
    if (ownsHostParameter)
        delete hostParameter;

    hostParameter = parameter.release();
    ownsHostParameter = hostParameter != nullptr;
}

AutoParameter* JYComponent::PublishHostParameter() noexcept
{
    if (! ownsHostParameter)
        return nullptr;

    ownsHostParameter = false;
    return hostParameter;
}

void JYComponent::UseHostParameter (AutoParameter* parameter)
{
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
    SetValue (juce::jlimit (0.0, 1.0, value), update, notifyOwner, false);
}

void JYComponent::NotifyModuleValue (double value, const juce::String& text)
{
    if (core != nullptr && core->module != nullptr && owner != nullptr)
        core->module->ControlValueChanged (owner, value, text.toRawUTF8());
}

void JYComponent::SetValueThreadSafe (double value, bool update, bool notifyOwner, bool sendChange)
{
    if (IsOnMessageThread())
    {
        SetValue (value, update, notifyOwner, sendChange);
        return;
    }

    if (notifyOwner)
        SetValue (value, false, true, sendChange);

    DeferToMessageThread ([value, update] (JYComponent& c) { c.SetValue (value, update, false, false); });
}

void JYComponent::SetNormalizedValueThreadSafe (double value, bool update, bool notifyOwner, bool sendChange)
{
    if (IsOnMessageThread())
    {
        SetNormalizedValue (value, update, notifyOwner, sendChange);
        return;
    }

    if (notifyOwner)
        SetNormalizedValue (value, false, true, true);

    DeferToMessageThread ([value, update, sendChange] (JYComponent& c)
                          { c.SetNormalizedValue (value, update, false, sendChange); });
}

void JYComponent::SetDoublePropertyValueThreadSafe (double value, const juce::String& property, bool update,
                                                    bool notify)
{
    if (IsOnMessageThread())
    {
        SetDoublePropertyValue (value, property, update, notify);
        return;
    }

    if (notify)
        SetDoublePropertyValue (value, property, false, true);

    DeferToMessageThread ([value, property, update] (JYComponent& c)
                          { c.SetDoublePropertyValue (value, property, update, false); });
}

//==================================================================================================================
// Widget

void JYComponent::SetSize (int32_t width, int32_t height)
{
    if (widget != nullptr)
        widget->setBounds (widget->getX(), widget->getY(), width, height);
}

void JYComponent::SetPosition (int32_t x, int32_t y)
{
    if (widget == nullptr)
        return;

    if (IsOnMessageThread())
        widget->setTopLeftPosition (x, y);
    else
        DeferToMessageThread ([x, y] (JYComponent& c) { c.SetPosition (x, y); });
}

void JYComponent::RepaintThreadSafe (juce::Rectangle<int> area, bool forceDeferred)
{
    if (widget == nullptr)
        return;

    if (forceDeferred || ! IsOnMessageThread())
    {
        DeferToMessageThread ([area] (JYComponent& c) { c.RepaintThreadSafe (area, false); });
        return;
    }

    if (! widget->isShowing())
        return;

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
        DeferToMessageThread ([shouldBeEnabled] (JYComponent& c) { c.SetEnabledThreadSafe (shouldBeEnabled); });
}

void JYComponent::SetVisibleThreadSafe (bool shouldBeVisible)
{
    if (widget == nullptr)
        return;

    if (IsOnMessageThread())
        widget->setVisible (shouldBeVisible);
    else
        DeferToMessageThread ([shouldBeVisible] (JYComponent& c) { c.SetVisibleThreadSafe (shouldBeVisible); });
}

void JYComponent::SetInteractive (bool shouldBeInteractive)
{
    interactive = shouldBeInteractive;
    UpdateMouseInterception();
}

void JYComponent::UpdateMouseInterception()
{
    if (widget == nullptr)
        return;

    const bool wants = WantsMouseClicks();
    widget->setInterceptsMouseClicks (wants, wants);
}

void JYComponent::SetDefaultValue (double value) noexcept
{
    defaultValue = value;
    hasDefaultValue = true;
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

    if (firstSkinName.isEmpty())
        firstSkinName = skinName;
    currentSkinName = skinName;
}

bool JYComponent::UpdateSkinThreadSafe (const ResourceId& id)
{
    if (! IsOnMessageThread())
    {
        DeferToMessageThread ([id] (JYComponent& c) { c.UpdateSkinThreadSafe (id); });
        return true;
    }

    if (id == skin.GetId())
        return true;

    if (! skin.LoadFromResource (id))
        return false;

    ApplySkin (skin);
    if (widget != nullptr)
        widget->repaint();
    return true;
}

void JYComponent::SetSkinForTheme (const juce::String& theme, const juce::String& skinName)
{
    themeSkins[theme] = skinName;
}

void JYComponent::SelectThemeSkin (const juce::String& theme)
{
    const auto found = themeSkins.find (theme);
    const auto skinName = found != themeSkins.end() ? found->second : firstSkinName;

    if (skinName.isNotEmpty() && skinName != currentSkinName)
        SetSkin (skinName);
}

void JYComponent::ClearThemeSkins()
{
    themeSkins.clear();
    firstSkinName.clear();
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

        ComponentSkin themeSkin;
        themeSkin.LoadFromResource (id);
        themeSkin.CollectResources (resources);
    }
}

//==================================================================================================================

void JYComponent::AddDestructionListener (DestructionListener* listener)
{
    if (listener != nullptr)
        destructionListeners.addIfNotAlreadyThere (listener);
}

void JYComponent::RemoveDestructionListener (DestructionListener* listener)
{
    destructionListeners.removeFirstMatchingValue (listener);
}

bool JYComponent::IsOnMessageThread() noexcept
{
    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}

void JYComponent::DeferToMessageThread (std::function<void (JYComponent&)> call)
{
    juce::WeakReference<JYComponent> target (this);
    juce::MessageManager::callAsync ([target, call = std::move (call)]() mutable
                                     {
                                         if (auto* control = target.get())
                                             call (*control);
                                     });
}
