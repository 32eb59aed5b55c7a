#include "mapping/MPEManager.h"

#include <optional>

#include "controls/JYComponent.h"
#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleControlOwner.h"
#include "core/ModuleObject.h"
#include "editor/GuiManager.h"
#include "mapping/MPEAssignment.h"

namespace
{
/** Sets a control's assignment (or none), found by name when the step runs; the module hears message 46. */
class MPEUndo final : public juce::UndoableAction
{
public:
    MPEUndo (JYCore& c, const JYComponent& control, const MPEAssignment* beforeAssignment,
             const MPEAssignment* afterAssignment)
        : core (c), controlName (control.GetName())
    {
        if (beforeAssignment != nullptr)
            before = *beforeAssignment;
        if (afterAssignment != nullptr)
            after = *afterAssignment;
    }

    bool perform() override { Apply (after); return true; }
    bool undo() override { Apply (before); return true; }

    static void ApplyTo (JYCore& core, JYComponent& control, const std::optional<MPEAssignment>& assignment)
    {
        control.SetMpeAssignment (assignment.has_value() ? &*assignment : nullptr);
        control.RepaintThreadSafe ({}, true);

        if (core.module != nullptr)
            core.module->HandleMessage (nullptr, ModuleMessage::mpeStateChanged, 0.0, 0, 0, 0, nullptr);
    }

private:
    void Apply (const std::optional<MPEAssignment>& assignment)
    {
        auto* gui = core.GetGuiManager();
        auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
        if (panel == nullptr)
            return;

        if (auto* control = panel->FindComponentByName (controlName).get())
            ApplyTo (core, *control, assignment);
    }

    JYCore& core;
    juce::String controlName;
    std::optional<MPEAssignment> before, after;
};
} // namespace

MPEManager::MPEManager (JYCore& c) : core (c) {}

MPEManager::~MPEManager() = default;

void MPEManager::ApplyExpression (int, int, double, double, int) {}

bool MPEManager::FindAssignment (const JYComponent& control, MPEAssignment& assignment) const
{
    if (const auto* own = control.GetMpeAssignment())
    {
        assignment = *own;
        return true;
    }
    return false;
}

void MPEManager::AssignControl (JYComponent& control, int dimension, int polarity, int relativeMode)
{
    MPEAssignment assignment;
    const auto* current = control.GetMpeAssignment();
    if (current != nullptr)
        assignment = *current;

    assignment.paramType = dimension;
    assignment.polarity = polarity;
    assignment.relativeMode = relativeMode;

    PerformChange (control, current, &assignment, current == nullptr ? "Add MPE" : "Change MPE", true);
}

void MPEManager::RemoveAssignment (JYComponent& control, bool recordUndo)
{
    PerformChange (control, control.GetMpeAssignment(), nullptr, "Remove MPE", recordUndo);
}

void MPEManager::PerformChange (JYComponent& control, const MPEAssignment* before, const MPEAssignment* after,
                                const juce::String& transactionName, bool recordUndo)
{
    auto* gui = core.GetGuiManager();
    if (recordUndo && gui != nullptr && control.GetName().isNotEmpty())
    {
        gui->GetUndoManager().beginNewTransaction (transactionName);
        gui->GetUndoManager().perform (new MPEUndo (core, control, before, after));
        return;
    }

    std::optional<MPEAssignment> assignment;
    if (after != nullptr)
        assignment = *after;
    MPEUndo::ApplyTo (core, control, assignment);
}

juce::String MPEManager::GetDimensionName (int dimension, bool withDetails)
{
    static const char* const names[] = { "X", "Y", "Z" };
    static const char* const details[] = { " (Pitch)", " (Timbre)", " (Pressure)" };
    if (dimension < 0 || dimension > 2)
        return {};
    return juce::String (names[dimension]) + (withDetails ? details[dimension] : "");
}

void MPEManager::DrawControlHighlight (juce::Graphics& g, JYComponent& control) const
{
    auto* prefs = JYPrefs::GetInstance();
    auto* owner = control.GetOwner();
    auto* widget = control.GetWidget();
    if (! prefs->switches.mpe || ! prefs->values.bMPEMode || ! highlight || owner == nullptr || widget == nullptr
        || ! owner->mpeAssignable)
        return;

    const auto area = widget->getLocalBounds().toFloat();
    g.setColour (juce::Colour (0x3000c8ffu));
    g.fillRoundedRectangle (area, 4.0f);

    if (const auto* assignment = control.GetMpeAssignment())
    {
        g.setColour (juce::Colours::white);
        g.setFont (12.0f);
        g.drawText (GetDimensionName (assignment->paramType, false), area, juce::Justification::topRight);
    }
}
