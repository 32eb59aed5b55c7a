/*
 * Builds the menu for cables, runs it modally and returns the result together with the picker's
 * state. It changes no cable itself: the caller acts on the choice, and SetColourOfNewCables
 * serves the case without cables.
 */
#include "cables/CableMenu.h"

#include "cables/CableMgr.h"
#include "controls/JYContainer.h"
#include "cables/ColorPicker.h"
#include "controls/PanelEditorSide.h"

namespace CableMenu
{
Choice Show (JYContainer& panel, juce::Component& owner, juce::Point<int> point, bool hasCables,
             const juce::String& disconnectText)
{
    // Held here as well as by the menu, so that the choice can be read after the menu has gone.
    juce::ReferenceCountedObjectPtr<PopupColorPicker> picker (new PopupColorPicker());

    juce::PopupMenu colours;
    colours.addCustomItem (colourChosen, std::unique_ptr<juce::PopupMenu::CustomComponent> (picker.get()), nullptr,
                           "Color");

    juce::PopupMenu menu;
    menu.addSubMenu (hasCables ? "Set Cable Color" : "Set Global Cable Color", colours);
    menu.addItem (disconnect, disconnectText, hasCables);

    Choice choice;
    // The point is converted before the menu opens, and owner is not touched afterwards because it
    // may have gone by then. The picker's colour is read even when the menu was dismissed, so
    // callers must check the result first.
    choice.result = panel.RunMenuAt (menu, owner.localPointToGlobal (point));
    choice.colour = picker->GetPicker().colour;
    choice.random = picker->GetPicker().isRandom;
    return choice;
}

void SetColourOfNewCables (CableMgr& layer, PanelEditorSide* gui, const Choice& choice)
{
    layer.SetCableColor (choice.random, choice.colour);
    if (gui != nullptr)
        gui->RefreshToolbar();
}
} // namespace CableMenu
