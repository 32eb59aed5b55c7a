/*
 * Replays a control's value change in either direction: perform and undo hand the new or old value
 * to Apply, which looks up the panel and the control afresh on each call and sets the value there.
 */
#include "controls/JYComponentUndo.h"

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"

// Only the name is taken from the control; no reference to it is kept.
JYComponentUndo::JYComponentUndo (JYCore* instanceCore, const JYComponent& control, double before, double after,
                                  bool skipFirst)
    : core (instanceCore),
      controlName (control.GetName()),
      oldValue (before),
      newValue (after),
      skipFirstPerform (skipFirst)
{
}

bool JYComponentUndo::perform()
{
    if (skipFirstPerform)
    {
        // Cleared after one use, so a later redo does apply newValue.
        skipFirstPerform = false;
        return true;
    }

    Apply (newValue);
    return true;
}

bool JYComponentUndo::undo()
{
    Apply (oldValue);
    return true;
}

void JYComponentUndo::Apply (double value)
{
    auto* gui = core != nullptr ? core->GetEditorSide() : nullptr;
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    if (panel == nullptr)
        return;

    const auto control = panel->FindComponentByName (controlName);
    if (auto* live = control.get())
        live->SetValue (value, true, true, false);
}
