// The edits that the panel's controls make through the user-interface manager: undo steps under the name of the
// gesture that made them.

#include "editor/GuiManager.h"

void GuiManager::SetPendingUndoName (const juce::String& name)
{
    pendingUndoName = name;
    undoNamePending = true;
}

bool GuiManager::PerformControlUndo (juce::UndoableAction* step)
{
    if (step == nullptr)
        return false;

    if (undoNamePending)
    {
        undoNamePending = false;
        undoManager.beginNewTransaction (pendingUndoName);
    }

    return undoManager.perform (step);
}
