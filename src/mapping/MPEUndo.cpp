/*
 * Replays recorded MPE edits in either direction: perform puts the state after the edit in place,
 * undo the state before it, and both act through MPEManager. Steps hold values and a control name
 * rather than pointers, so they can outlive the components they were recorded from.
 */
#include "mapping/MPEUndo.h"

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"
#include "mapping/MPEManager.h"

MPEUndo::MPEUndo (JYCore& c, int k, const MPEAssignment& b, const MPEAssignment& a)
    : core (c), kind (k), before (b), after (a)
{
    // The step names its control; the pointer is looked up again whenever the step runs.
    before.control = nullptr;
    after.control = nullptr;
}

bool MPEUndo::perform()
{
    if (skipFirstPerform)
    {
        // Cleared on the first call, so a later redo does apply the edit.
        skipFirstPerform = false;
        return true;
    }

    // Only redoing a remove and undoing an add take the assignment away; a change step writes a
    // record both ways.
    Apply (after, kind == remove);
    return true;
}

bool MPEUndo::undo()
{
    Apply (before, kind == add);
    // True even if Apply found nothing to do: on false, juce::UndoManager would clear its history.
    return true;
}

void MPEUndo::Apply (const MPEAssignment& record, bool removing)
{
    auto* mpe = core.GetMPEManager();
    auto* gui = core.GetEditorSide();
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    if (mpe == nullptr || panel == nullptr)
        return;

    auto* control = panel->FindComponentByName (record.controlName).get();
    if (control == nullptr)
        return;

    if (removing)
        mpe->RemoveAssignment (*control, false);
    else
        mpe->AddOrChangeAssignment (*control, record, false);
}

MPEPitchUndo::MPEPitchUndo (JYCore& c, int b, int a) : core (c), before (b), after (a) {}

bool MPEPitchUndo::perform()
{
    if (skipFirstPerform)
    {
        skipFirstPerform = false;
        return true;
    }

    if (auto* mpe = core.GetMPEManager())
        mpe->ApplyPitchState (after);
    return true;
}

bool MPEPitchUndo::undo()
{
    if (auto* mpe = core.GetMPEManager())
        mpe->ApplyPitchState (before);
    return true;
}
