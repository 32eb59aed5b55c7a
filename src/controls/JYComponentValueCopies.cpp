// The copies of the control's value scale, step count and value that the module's conversions by control id read
// on any thread, and the host parameter's copy, refreshed together; the copy of the widget's enablement that the
// value setters read on other threads.

#include "controls/JYComponent.h"

#include <algorithm>

#include "controls/AutoParameter.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"

void JYComponent::RefreshValueScale()
{
    const auto scale = GetValueScale();
    const auto steps = GetNumSteps();

    // The panel's own base is never in its registry: nobody reads its copies on another thread.
    if (auto* panel = GetPanel(); panel != nullptr && static_cast<JYComponent*> (panel) != this)
    {
        const juce::ScopedLock registryLock (*panel);
        scaleCopy = scale;
        stepsCopy = steps;
    }
    else
    {
        scaleCopy = scale;
        stepsCopy = steps;
    }

    RefreshValueCopy();

    if (hostParameter != nullptr)
        hostParameter->UpdateFromControl();
}

void JYComponent::RefreshValueCopy()
{
    valueCopy.store (GetValue(), std::memory_order_relaxed);
}

bool JYComponent::IsWidgetEnabled() const noexcept
{
    // Off the message thread the widget and its parents are not read: the editor may be closing and taking the
    // parents with it.
    if (IsOnMessageThread())
        return widget == nullptr || widget->isEnabled();
    return enabledCopy.load (std::memory_order_relaxed);
}

void JYComponent::RefreshEnabledCopy()
{
    enabledCopy.store (widget == nullptr || widget->isEnabled(), std::memory_order_relaxed);
}

JYComponent::Copy JYComponent::ReadCopy (const JYCore& instanceCore, int32_t id) noexcept
{
    auto* gui = instanceCore.GetEditorSide();
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    if (panel == nullptr)
        return {};

    // The registry changes only under the container lock; while it is held the entries live (a control leaves the
    // registry before it goes, and this base, which holds the copies, goes last).
    const juce::ScopedLock registryLock (*panel);
    const auto& registry = panel->GetRegistry();
    const auto found = std::lower_bound (registry.begin(), registry.end(), id,
                                         [] (const JYComponent* entry, int32_t wanted) { return entry->GetId() < wanted; });
    if (found == registry.end() || (*found)->GetId() != id)
        return {};

    const auto& control = **found;
    Copy copy;
    copy.scale = control.scaleCopy;
    copy.numSteps = control.stepsCopy;
    copy.value = control.valueCopy.load (std::memory_order_relaxed);
    return copy;
}
