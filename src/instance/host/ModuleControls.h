#pragma once
#include <cstdint>

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "instance/host/JYHost.h"
#include "instance/host/JYHostThreading.h"
#include "editor/GuiManager.h"

class ModuleControlOwner;

/** Making and finding the module's controls, for the host operations of every control kind. */
namespace ModuleControls
{
/** The instance's panel, or null (before the user interface is built, after it is shut down). */
inline JYContainer* PanelOf (JYHost& host)
{
    auto* gui = host.GetCore().GetGuiManager();
    return gui != nullptr ? gui->GetModulePanel() : nullptr;
}

/** The create sequence of every create operation:
    1. the control is constructed with the instance's core (`Control (JYCore&)`);
    2. to 6. `JYComponent::CompleteCreation`: the owner record is kept, the control name and display name come from
       it, the control is registered with the panel and its widget becomes the panel's last child, visible;
    7. `setup` does the kind's own work (range, initial value, default value).
    Returns the new control id, 0 when the control could not be made (no panel). A null owner record makes a
    control without names that tells the module nothing.

    Message thread. Called on another thread, the sequence runs on the message thread while the caller waits for the
    id; on the audio thread it is refused (0). */
template <typename Control, typename Setup>
int32_t Create (JYHost& host, int position, const char* operationName, ModuleControlOwner* owner, Setup&& setup)
{
    auto& core = host.GetCore();
    return JYHostThreading::RunOnMessageThread (core, position, operationName, int32_t (0), [&]() -> int32_t
    {
        if (PanelOf (host) == nullptr)
            return 0;

        auto* control = new Control (core);
        if (! control->CompleteCreation (owner))
        {
            delete control;
            return 0;
        }

        setup (*control);
        return control->GetId();
    });
}

template <typename Control>
int32_t Create (JYHost& host, int position, const char* operationName, ModuleControlOwner* owner)
{
    return Create<Control> (host, position, operationName, owner, [] (Control&) {});
}

/** The registered control with this id when it is of the given kind, else null (an unknown id, or a control of
    another kind: the operation then does nothing). Message thread; the pointer is valid during the operation. */
template <typename Control = JYComponent>
Control* Find (JYHost& host, int32_t id)
{
    auto* panel = PanelOf (host);
    if (panel == nullptr)
        return nullptr;

    const auto reference = panel->FindComponentById (id);
    return dynamic_cast<Control*> (reference.get());
}

/** The packed colour of four integers: alpha << 24 | red << 16 | green << 8 | blue, eight bits each. */
inline uint32_t PackColour (int32_t red, int32_t green, int32_t blue, int32_t alpha) noexcept
{
    return ((uint32_t) alpha << 24) | (((uint32_t) red & 0xffu) << 16) | (((uint32_t) green & 0xffu) << 8)
           | ((uint32_t) blue & 0xffu);
}

/** A text from the module: UTF-8, a null text reads as empty. */
inline juce::String TextFromModule (const char* text)
{
    return text != nullptr ? juce::String::fromUTF8 (text) : juce::String();
}
} // namespace ModuleControls
