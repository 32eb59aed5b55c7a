// MPEManager: the assignments as a preset stores them.
#include "mapping/MPEManager.h"

#include "controls/JYComponent.h"
#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleObject.h"
#include "editor/GuiManager.h"
#include "mapping/MPEAssignment.h"

namespace
{
namespace Ids
{
const juce::Identifier pitchBendRange { "pitchBendRange" };
const juce::Identifier usesPitchBend { "usesPitchBend" };
const juce::Identifier controls { "controls" };
const juce::Identifier controlName { "mpeControlName" };
const juce::Identifier controlId { "mpeControlID" };
const juce::Identifier paramType { "paramType" };
const juce::Identifier polarity { "polarity" };
const juce::Identifier relativeMode { "relativeMode" };
const juce::Identifier minimum { "min" };
const juce::Identifier maximum { "max" };
const juce::Identifier amount { "amount" };
} // namespace Ids

constexpr int defaultPitchBendRange = 48;

JYContainer* PanelOf (JYCore& core)
{
    auto* gui = core.GetGuiManager();
    return gui != nullptr ? gui->GetModulePanel() : nullptr;
}
} // namespace

void MPEManager::ClearAll()
{
    if (auto* panel = PanelOf (core))
        for (auto* control : panel->GetRegistry())
            if (control != nullptr && control->GetMpeAssignment() != nullptr)
                RemoveAssignment (*control, false);

    const juce::ScopedLock scope (lock);
    pitchBendRange = defaultPitchBendRange;
    inUse = true;
}

void MPEManager::WriteState (juce::ValueTree& mpeTree) const
{
    const juce::ScopedLock scope (lock);
    mpeTree.setProperty (Ids::pitchBendRange, pitchBendRange, nullptr);
    mpeTree.setProperty (Ids::usesPitchBend, inUse, nullptr);

    juce::ValueTree list (Ids::controls);
    mpeTree.appendChild (list, nullptr);

    auto* panel = PanelOf (core);
    if (panel == nullptr)
        return;

    int index = 0;
    for (auto* control : panel->GetRegistry())
    {
        const auto* assignment = control != nullptr ? control->GetMpeAssignment() : nullptr;
        if (assignment == nullptr)
            continue;

        juce::ValueTree entry ("c" + juce::String (index++));
        entry.setProperty (Ids::controlName, control->GetName(), nullptr);
        entry.setProperty (Ids::paramType, assignment->paramType, nullptr);
        entry.setProperty (Ids::polarity, assignment->polarity, nullptr);
        entry.setProperty (Ids::relativeMode, assignment->relativeMode, nullptr);
        entry.setProperty (Ids::minimum, assignment->minimum, nullptr);
        entry.setProperty (Ids::maximum, assignment->maximum, nullptr);
        entry.setProperty (Ids::amount, assignment->amount, nullptr);
        list.appendChild (entry, nullptr);
    }
}

void MPEManager::ReadState (const juce::ValueTree& mpeTree)
{
    ClearAll();

    {
        const juce::ScopedLock scope (lock);
        inUse = mpeTree.getProperty (Ids::usesPitchBend, false);
        pitchBendRange = mpeTree.getProperty (Ids::pitchBendRange, 0);
    }

    auto* panel = PanelOf (core);
    if (panel == nullptr)
        return;

    for (const auto& entry : mpeTree.getChildWithName (Ids::controls))
    {
        JYComponent* control = nullptr;
        if (const auto name = entry.getProperty (Ids::controlName).toString(); name.isNotEmpty())
            control = panel->FindComponentByName (name).get();
        else if (const int id = entry.getProperty (Ids::controlId, 0); id >= 1)
            control = panel->FindComponentById (id).get();

        if (control == nullptr)
            continue;

        MPEAssignment assignment;
        assignment.paramType = entry.getProperty (Ids::paramType, 0);
        assignment.polarity = entry.getProperty (Ids::polarity, 0);
        assignment.relativeMode = entry.getProperty (Ids::relativeMode, 0);
        assignment.minimum = entry.getProperty (Ids::minimum, 0.0);
        assignment.maximum = entry.getProperty (Ids::maximum, 0.0);
        assignment.amount = entry.getProperty (Ids::amount, 0.0);
        control->SetMpeAssignment (&assignment);
        control->RepaintThreadSafe ({}, true);
    }

    if (core.module != nullptr)
    {
        core.module->HandleMessage (nullptr, ModuleMessage::pitchBendRange, inUse ? (double) pitchBendRange : 0.0,
                                    0, 0, 0, nullptr);
        core.module->HandleMessage (nullptr, ModuleMessage::mpeStateChanged, 0.0, 0, 0, 0, nullptr);
    }
}
