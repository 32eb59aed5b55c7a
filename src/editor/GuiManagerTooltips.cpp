// GuiManager: the value bubbles of the panel's controls, gated by the tooltip preferences.

#include "editor/GuiManager.h"

#include "controls/JYToolTipManager.h"
#include "core/JYPrefs.h"

// Passes tooltip requests for a control on to the tooltip manager, and does nothing while there is
// none. ShowTooltipFor and ArmTooltipFor also consult the preferences, but only once JYPrefs
// counts at least one user. ShowValueTipFor, EditControlValue and SetTooltipDelay skip that check.
void GuiManager::ShowTooltipFor (JYComponent* control, bool mouseDown, bool doubleClick)
{
    if (toolTipManager == nullptr)
        return;

    const auto& values = JYPrefs::GetInstance()->values;
    // A press needs the mouse-down preference, and a call without a press needs the adjusting one.
    // With only the latter on, mouseDown = true shows nothing.
    if (JYPrefs::GetUserCount() > 0
        && ! ((values.bShowTooltipsOnMouseDown && mouseDown) || (! mouseDown && values.bShowTooltipsWhenAdjustingAControl)))
        return;

    toolTipManager->ShowValueTip (control, mouseDown, doubleClick);
}

void GuiManager::ShowValueTipFor (JYComponent* control, bool adjusting, bool hover)
{
    if (toolTipManager != nullptr)
        toolTipManager->ShowValueTip (control, adjusting, hover);
}

void GuiManager::ArmTooltipFor (JYComponent* control)
{
    if (toolTipManager == nullptr)
        return;

    const auto& values = JYPrefs::GetInstance()->values;
    // There is no mouse state to choose by here, so either preference is enough.
    if (JYPrefs::GetUserCount() > 0 && ! values.bShowTooltipsOnMouseDown && ! values.bShowTooltipsWhenAdjustingAControl)
        return;

    toolTipManager->ArmTip (control);
}

void GuiManager::EditControlValue (JYComponent* control)
{
    if (toolTipManager != nullptr)
        toolTipManager->EditValue (control);
}

void GuiManager::SetTooltipDelay (int milliseconds)
{
    if (toolTipManager != nullptr)
        toolTipManager->SetHoverDelay (milliseconds);
}
