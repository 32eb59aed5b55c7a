/*
 * Looks for the panel through the core's editor side; if any link, the core included, is null, the
 * menu pops up against a 1 by 1 area at the point.
 */
#include "mapping/CellMenus.h"

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"

int ShowCellMenu (JYCore* core, const juce::PopupMenu& menu, juce::Point<int> screenPoint)
{
    auto* gui = core != nullptr ? core->GetEditorSide() : nullptr;
    if (auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr)
        return panel->RunMenuAt (menu, screenPoint);

    auto shown = menu;
    return shown.showMenu (juce::PopupMenu::Options().withTargetScreenArea (
        juce::Rectangle<int> (1, 1).withPosition (screenPoint)));
}
