// GuiManager: the update offer and the notification window, run by UpdatePrompts through this user interface.
#include "editor/GuiManager.h"

#include "services/UpdatePrompts.h"

// Forwards update and notification requests to UpdatePrompts; without that object they do nothing,
// and the query answers false. ShowUpdateItem works on the toolbar instead: it records whether the
// update item is wanted, then has the toolbar add or remove it.
bool GuiManager::HasUpdateAvailable()
{
    return updatePrompts != nullptr && updatePrompts->HasUpdateAvailable();
}

void GuiManager::AskToUpdate()
{
    if (updatePrompts != nullptr)
        updatePrompts->AskToUpdate();
}

void GuiManager::AskToUpdateNow()
{
    if (updatePrompts != nullptr)
        updatePrompts->AskToUpdateNow();
}

void GuiManager::HandleUpdateMode()
{
    if (updatePrompts != nullptr)
        updatePrompts->HandleUpdateMode();
}

void GuiManager::ClearUpdateMarker()
{
    if (updatePrompts != nullptr)
        updatePrompts->ClearUpdateMarker();
}

void GuiManager::ShowUpdateItem (bool show)
{
    updateItemShown = show;
    toolbar.ShowUpdateItem (show);
}

void GuiManager::ShowNotification()
{
    if (updatePrompts != nullptr)
        updatePrompts->ShowNotification();
}
