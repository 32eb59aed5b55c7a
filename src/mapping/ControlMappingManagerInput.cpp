// ControlMappingManager: incoming MIDI and keys, learning and applying.
#include <cmath>

#include "controls/JYComponent.h"
#include "controls/JYToggle.h"
#include "controls/TSUpdaterBase.h"
#include "controls/AutoParameter.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleControlOwner.h"
#include "controls/PanelEditorSide.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/ControllerMappingUndo.h"

namespace
{
/** A toggle flips on inputs; every other control (a toggle in a radio group included) takes values. */
const JYToggle* AsFlippingToggle (const JYComponent& control) noexcept
{
    const auto* toggle = dynamic_cast<const JYToggle*> (&control);
    return toggle != nullptr && ! toggle->IsInRadioGroup() ? toggle : nullptr;
}

/** Whether a flipping toggle is on. Off the message thread the toggle itself is not read (the message thread sets
    its value): its owner record, which hears every flip at once, tells; without one, its value copy. */
bool IsOn (const JYToggle& toggle)
{
    if (JYComponent::IsOnMessageThread())
        return toggle.GetValue() >= 0.5;
    if (auto* record = toggle.GetOwner())
        return record->GetCurrentValue() >= 0.5;
    return toggle.GetValueCopy() >= 0.5;
}

/** The input after the mapping's curve: u^(1/(c+1)) for c > 0, u^(1-c) otherwise; 0 and a zero curve pass. */
double Shape (double u, double curve) noexcept
{
    if (curve == 0.0 || u == 0.0)
        return u;
    const double power = curve > 0.0 ? 1.0 / (curve + 1.0) : 1.0 - curve;
    return std::pow (u, power);
}

double Scale (const MappingData& data, double u) noexcept
{
    return data.controller_min + (data.controller_max - data.controller_min) * u;
}

/** Hands a value to a control: its host parameter first, then the control itself (the module is told at once).
    The host hears the parameter's new value with the move: the control's own report later finds the parameter at
    that value already and tells nobody, so without it a host that keeps its own copy (VST3) would go on showing the
    old one. */
void MoveControl (JYComponent& control, double value, bool throughHostParameter)
{
    if (throughHostParameter)
        if (auto* parameter = control.GetHostParameter())
            parameter->ReportMappedValue ((float) value);

    control.SetNormalizedValueThreadSafe (value, true, true, true);
}

/** Calls visit with the panel's first control named so, holding the container lock, so that the control cannot
    leave the registry (and be destroyed) meanwhile; false when there is none. The lookup allocates nothing. visit
    may use only what is safe on the calling thread: on the audio thread the control's thread-safe setters, its
    host parameter and plain reads. Any thread. */
template <typename Visitor>
bool VisitControlNamed (const JYContainer& panel, const juce::String& name, Visitor&& visit)
{
    const juce::ScopedLock registryLock (panel);
    for (auto* control : panel.GetRegistry())
    {
        if (control->GetName() == name)
        {
            visit (*control);
            return true;
        }
    }
    return false;
}

/** The module panel of an instance, or null. */
JYContainer* PanelOf (JYCore& core) noexcept
{
    auto* gui = core.GetEditorSide();
    return gui != nullptr ? gui->GetModulePanel() : nullptr;
}
} // namespace

bool ControlMappingManager::IsMappableMessage (const juce::MidiMessage& message) noexcept
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    if (size < 1)
        return false;

    switch (data[0] & 0xf0)
    {
        case 0x80:
        case 0x90:
        case 0xb0:
        case 0xd0:
            return true;
        default:
            break;
    }

    if (size == 1 && (data[0] == 0xfa || data[0] == 0xfb || data[0] == 0xfc))
        return true;

    return MappingMidi::IsMmcCommand (data, size);
}

bool ControlMappingManager::HandleIncomingMidi (const juce::MidiMessage& message)
{
    if (! IsMappableMessage (message))
        return false;

    // Nothing can use the message: it passes without touching the lock.
    if (! learning.load (std::memory_order_relaxed) && mappingCount.load (std::memory_order_relaxed) == 0)
        return false;

    const juce::ScopedLock scope (lock);
    return learning.load (std::memory_order_relaxed) ? LearnMidi (message) : ApplyMidi (message);
}

//==================================================================================================================
// MIDI

bool ControlMappingManager::LearnMidi (const juce::MidiMessage& message)
{
    bool consumed = false;
    auto* existing = FindFirstMappingOf (learnTarget.controlName);

    if (existing != nullptr && existing->Matches (message))
    {
        consumed = true;
    }
    else
    {
        if (existing != nullptr)
        {
            // Deleted later, on the message thread, by the asynchronous update.
            const int index = mappings.indexOf (existing);
            pendingLearnSteps.push_back ({ ControllerMappingUndo::remove, existing->data, index });
            retiredMappings.add (mappings.removeAndReturn (index));
            MappingsChanged();
            RequestUpdate();
        }

        if (learnTarget.controlId == 0)
            return false;

        auto mapping = TakeSpare (message);
        mapping->data.isGlobal = JYPrefs::GetInstance()->values.bNewMappingsAreGlobal;
        mapping->data.mappingId = NextMappingId();
        pendingLearnSteps.push_back ({ ControllerMappingUndo::add, mapping->data, -1 });
        mappings.add (mapping.release());
        MappingsChanged();
        consumed = true;
        RequestUpdate();
        JYComponent::PostDeferred (&core, TSRepainter (learnTarget.controlId, {}));
    }

    if (singleShot)
    {
        SetLearnMode (false);
        ApplyMidi (message);
    }

    return consumed;
}

std::unique_ptr<KolvaneMapping> ControlMappingManager::TakeSpare (const juce::MidiMessage& message)
{
    std::unique_ptr<KolvaneMapping> mapping;
    if (! spareMappings.empty())
    {
        mapping = std::move (spareMappings.back());
        spareMappings.pop_back();
    }
    else
    {
        // Two learns before the message thread could make new spares: the rare case that allocates.
        mapping = std::make_unique<KolvaneMapping> (core, MappingData());
    }

    auto& data = mapping->data;
    data.controlType = MappingData::midi;
    data.message = message;
    data.controlName = learnTarget.controlName;
    data.controlId = learnTarget.controlId;
    data.controller_min = learnTarget.controller_min;
    data.controller_max = learnTarget.controller_max;
    data.curve = learnTarget.curve;
    mapping->lastControllerValue = -1;
    return mapping;
}

bool ControlMappingManager::ApplyMidi (const juce::MidiMessage& message)
{
    auto* panel = PanelOf (core);
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();
    const int status = bytes[0] & 0xf0;
    bool consumed = false;

    for (auto* mapping : mappings)
    {
        if (! mapping->Matches (message))
            continue;

        // Consumed also when the control turns out to be missing.
        consumed = true;
        if (panel == nullptr)
            continue;

        VisitControlNamed (*panel, mapping->data.controlName, [&] (JYComponent& control)
        {
            const auto* toggle = AsFlippingToggle (control);
            const bool toggleOn = toggle != nullptr && IsOn (*toggle);
            double u = 0.0;
            bool apply = true;

            if (status == 0xb0 && size >= 3)
            {
                const int x = bytes[2];
                if (toggle != nullptr)
                {
                    apply = x >= 64 && mapping->lastControllerValue < 64;
                    u = toggleOn ? 0.0 : 1.0;
                }
                else
                {
                    u = x / 127.0;
                }
                mapping->lastControllerValue = x;
            }
            else if (status == 0x90 && size >= 3 && bytes[2] > 0)
            {
                u = toggle != nullptr ? (toggleOn ? 0.0 : 1.0) : 1.0;
            }
            else if (status == 0x80 || status == 0x90)
            {
                apply = toggle == nullptr;
                u = 0.0;
            }
            else if (status == 0xd0 && size >= 2)
            {
                u = bytes[1] / 127.0;
            }
            else
            {
                u = 0.0;   // an MMC command
            }

            if (apply)
                MoveControl (control, Scale (mapping->data, Shape (u, mapping->data.curve)), true);
        });
    }

    return consumed;
}

//==================================================================================================================
// Keys

void ControlMappingManager::SetKeyDownQuery (KeyDownQuery query)
{
    keyDownQuery = std::move (query);
}

bool ControlMappingManager::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return HandleKey (key.getKeyCode(), true);
}

bool ControlMappingManager::keyStateChanged (bool isKeyDown, juce::Component*)
{
    if (isKeyDown)
        return false;

    juce::Array<int> held;
    {
        const juce::ScopedLock scope (lock);
        held = heldKeys;
    }

    bool used = false;
    for (int i = held.size(); --i >= 0;)
    {
        const int code = held.getUnchecked (i);
        const bool stillDown = keyDownQuery ? keyDownQuery (code) : juce::KeyPress::isKeyCurrentlyDown (code);
        if (! stillDown && HandleKey (code, false))
            used = true;
    }
    return used;
}

bool ControlMappingManager::HandleKey (int keyCode, bool down)
{
    const juce::ScopedLock scope (lock);
    return learning.load (std::memory_order_relaxed) ? LearnKey (keyCode) : ApplyKey (keyCode, down);
}

bool ControlMappingManager::LearnKey (int keyCode)
{
    auto* existing = FindFirstMappingOf (learnTarget.controlName);
    const bool confirmed = existing != nullptr && existing->data.controlType == MappingData::keyboard
                           && existing->data.keycode == keyCode;

    if (! confirmed)
    {
        if (existing != nullptr)
        {
            const int index = mappings.indexOf (existing);
            const auto data = existing->data;
            mappings.remove (index);
            MappingsChanged();
            PerformStep (ControllerMappingUndo::remove, data, index);
            triggerAsyncUpdate();
        }

        if (learnTarget.controlId == 0)
            return false;

        auto mapping = std::make_unique<KolvaneMapping> (core, keyCode, learnTarget);
        mapping->data.isGlobal = JYPrefs::GetInstance()->values.bNewMappingsAreGlobal;
        mapping->data.mappingId = NextMappingId();
        const auto data = mapping->data;
        mappings.add (mapping.release());
        MappingsChanged();
        PerformStep (ControllerMappingUndo::add, data);
        triggerAsyncUpdate();

        if (auto* panel = PanelOf (core))
            if (auto* control = panel->FindComponentById (learnTarget.controlId).get())
                control->RepaintThreadSafe ({}, false);
    }

    if (singleShot)
    {
        SetLearnMode (false);
        HandleKey (keyCode, true);
        HandleKey (keyCode, false);
    }

    return true;
}

bool ControlMappingManager::ApplyKey (int keyCode, bool down)
{
    bool used = false;
    auto* panel = PanelOf (core);

    // A held key repeats its press: only its first press counts.
    if (down && heldKeys.contains (keyCode))
    {
        for (auto* mapping : mappings)
            if (mapping->data.controlType == MappingData::keyboard && mapping->data.keycode == keyCode)
                return true;
    }

    for (auto* mapping : mappings)
    {
        if (mapping->data.controlType != MappingData::keyboard || mapping->data.keycode != keyCode)
            continue;

        used = true;
        if (down)
            heldKeys.addIfNotAlreadyThere (keyCode);
        else
            heldKeys.removeAllInstancesOf (keyCode);

        if (panel == nullptr)
            continue;

        VisitControlNamed (*panel, mapping->data.controlName, [&] (JYComponent& control)
        {
            double u = down ? 1.0 : 0.0;
            if (const auto* toggle = AsFlippingToggle (control))
            {
                if (! down)
                    return;
                u = toggle->GetValue() >= 0.5 ? 0.0 : 1.0;
            }

            MoveControl (control, Scale (mapping->data, u), false);
        });
    }

    return used;
}
