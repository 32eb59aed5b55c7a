// MPEManager: the list of assignments and its undoable edits.
#include "mapping/MPEManager.h"

#include <algorithm>

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleObject.h"
#include "controls/PanelEditorSide.h"
#include "mapping/MPEUndo.h"

namespace
{
/** The record bound to a control: its pointer, id and name. */
MPEAssignment BoundTo (JYComponent& control, MPEAssignment record)
{
    // The record was passed by value, so the caller's copy stays as it was. Whatever control, id
    // and name it carried are overwritten, which lets a record taken from one control be applied
    // to another.
    record.control = &control;
    record.controlID = control.GetId();
    record.controlName = control.GetName();
    return record;
}
} // namespace

MPEManager::MPEManager (JYCore& c) : core (c) {}

MPEManager::~MPEManager()
{
    // A refresh still pending from ControlDestroyed must not run on a manager that is being torn
    // down.
    cancelPendingUpdate();

    const juce::ScopedLock scope (lock);
    // Controls can outlive the manager. One still holding this listener would call into a dead
    // object when it is destroyed.
    for (auto& entry : assignments)
        if (entry.control != nullptr)
            entry.control->RemoveDestructionListener (this);
}

//==================================================================================================================
// Helpers

int MPEManager::IndexOf (const JYComponent* control) const noexcept
{
    // Compares pointers, not names, so an entry is found only while it is bound to the live
    // control; ResolveControls renews those pointers.
    for (size_t i = 0; i < assignments.size(); ++i)
        if (assignments[i].control == control)
            return (int) i;
    return -1;
}

// Registers the destruction listener for a new entry only, so that the single removal in DropEntry
// balances it.
bool MPEManager::StoreEntry (JYComponent& control, const MPEAssignment& assignment)
{
    const auto record = BoundTo (control, assignment);
    const int index = IndexOf (&control);
    const bool isNew = index < 0;

    if (isNew)
    {
        assignments.push_back (record);
        control.AddDestructionListener (this);
    }
    else
    {
        assignments[(size_t) index] = record;
    }

    // The address is that of a local record which ends with this call, so the control has to keep
    // a copy and not the pointer.
    control.SetMpeAssignment (&record);
    return isNew;
}

void MPEManager::DropEntry (int index)
{
    // The pointer is taken before the erase, which destroys the entry. The index is not checked
    // here; callers do that under the same lock.
    auto* control = assignments[(size_t) index].control;
    assignments.erase (assignments.begin() + index);

    if (control != nullptr)
    {
        control->RemoveDestructionListener (this);
        control->SetMpeAssignment (nullptr);
        control->RepaintThreadSafe ({}, false);
    }
}

juce::UndoManager* MPEManager::GetUndoManager() const
{
    // The undo manager belongs to the editor side, so edits made without one go ahead but record
    // no step.
    auto* gui = core.GetEditorSide();
    return gui != nullptr ? &gui->GetUndoManager() : nullptr;
}

void MPEManager::SendToModule (int messageId, double value) const
{
    if (core.module != nullptr)
        core.module->HandleMessage (nullptr, messageId, value, 0, 0, 0, nullptr);
}

void MPEManager::AddListener (Listener* listener)
{
    // Null and repeated listeners are ignored, so adding one twice does not make it hear each
    // change twice.
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void MPEManager::RemoveListener (Listener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void MPEManager::RefreshTab() const
{
    // Looping by index with the size read afresh keeps this valid if a listener adds another
    // during the callback, which could move the vector's storage.
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->MpeAssignmentsChanged();
}

void MPEManager::ControlDestroyed (JYComponent& control)
{
    // The control is on its way out (its owner record may be gone next): its entry goes now, under the lock, so
    // that ApplyExpression never reaches it. No undo step: the steps find their control by name.
    {
        const juce::ScopedLock scope (lock);
        // Runs backwards because an erase shifts the later entries down. The control itself is not
        // called, since it is already being destroyed.
        for (int i = (int) assignments.size(); --i >= 0;)
            if (assignments[(size_t) i].control == &control)
                assignments.erase (assignments.begin() + i);
    }

    // The refresh is deferred so that listeners do not run in the middle of a control's
    // destruction. Several controls destroyed in a row are merged into one refresh.
    triggerAsyncUpdate();
}

void MPEManager::handleAsyncUpdate()
{
    RefreshTab();
}

//==================================================================================================================
// Edits

void MPEManager::AssignControl (JYComponent& control, int dimension, int polarity, int relativeMode)
{
    // Starting from a fresh record is what resets the range, amount and curve, even when the
    // control already has an entry.
    MPEAssignment record;
    record.paramType = dimension;
    record.polarity = polarity;
    record.relativeMode = relativeMode;
    AddOrChangeAssignment (control, record, true);
}

void MPEManager::AddOrChangeAssignment (JYComponent& control, const MPEAssignment& assignment, bool withUndo)
{
    const auto record = BoundTo (control, assignment);
    bool isNew = false;

    {
        const juce::ScopedLock scope (lock);
        const int index = IndexOf (&control);
        // Decided before the undo step is performed: perform runs the step at once, and after it
        // the list may no longer tell whether the entry was new.
        isNew = index < 0;

        if (auto* undo = withUndo ? GetUndoManager() : nullptr)
        {
            undo->beginNewTransaction (isNew ? "Add MPE" : "Change MPE");
            // A change step needs the entry as it was, so it is built before StoreEntry overwrites
            // that entry. An add has no earlier state and passes the new record twice.
            undo->perform (isNew ? new MPEUndo (core, MPEUndo::add, record, record)
                                 : new MPEUndo (core, MPEUndo::change, assignments[(size_t) index], record));
        }

        StoreEntry (control, record);
    }

    RefreshTab();
    control.RepaintThreadSafe ({}, false);

    // Sent after the lock is released: the module may wait for its audio thread here, which may be waiting for
    // the lock in ApplyExpression.
    if (isNew)
        SendToModule (ModuleMessage::mpeStateChanged, 0.0);
}

void MPEManager::RemoveAssignment (JYComponent& control, bool withUndo)
{
    {
        const juce::ScopedLock scope (lock);
        if (const int index = IndexOf (&control); index >= 0)
        {
            if (auto* undo = withUndo ? GetUndoManager() : nullptr)
            {
                undo->beginNewTransaction ("Remove MPE");
                // The step takes its record from the list, so it has to be built while the entry
                // is still there.
                undo->perform (new MPEUndo (core, MPEUndo::remove, assignments[(size_t) index],
                                            assignments[(size_t) index]));
            }
            DropEntry (index);
        }
    }

    RefreshTab();
    SendToModule (ModuleMessage::mpeStateChanged, 0.0);
}

// Opens no undo transaction of its own. ClearAll relies on that to gather all its removals into
// one; another caller wanting a separate undo step must begin the transaction first.
void MPEManager::RemoveAssignmentAt (int index, bool withUndo)
{
    {
        const juce::ScopedLock scope (lock);
        if (juce::isPositiveAndBelow (index, (int) assignments.size()))
        {
            if (auto* undo = withUndo ? GetUndoManager() : nullptr)
                undo->perform (new MPEUndo (core, MPEUndo::remove, assignments[(size_t) index],
                                            assignments[(size_t) index]));
            DropEntry (index);
        }
    }

    RefreshTab();
    SendToModule (ModuleMessage::mpeStateChanged, 0.0);
}

void MPEManager::ClearAll (bool withUndo)
{
    auto* undo = withUndo ? GetUndoManager() : nullptr;
    if (undo != nullptr)
        undo->beginNewTransaction ("Clear MPE");

    // Goes from the last index to the first so that removals do not shift entries still to come:
    // three entries go as 2, 1, 0. The lock is taken anew for each one, and each sends its own
    // message to the module.
    for (int i = GetNumAssignments(); --i >= 0;)
        RemoveAssignmentAt (i, withUndo);

    if (pitchBendRange != defaultPitchBendRange || ! usesPitchBend)
    {
        // The step holds the pitch state as one number, with 0 for not in use: a range of 24 in
        // use is recorded as 24 to 48, a switched-off one as 0 to 48.
        if (undo != nullptr)
            undo->perform (new MPEPitchUndo (core, usesPitchBend ? pitchBendRange : 0, defaultPitchBendRange));

        // Set directly as well, so the reset also takes place when no undo step is recorded.
        usesPitchBend = true;
        pitchBendRange = defaultPitchBendRange;
        SendToModule (ModuleMessage::pitchBendRange, defaultPitchBendRange);
    }

    // Needed when the list was already empty, because then no removal has refreshed the listeners.
    RefreshTab();
}

//==================================================================================================================
// Reading

bool MPEManager::FindAssignment (const JYComponent& control, MPEAssignment& assignment) const
{
    const juce::ScopedLock scope (lock);
    const int index = IndexOf (&control);
    if (index < 0)
        return false;

    // Copied out under the lock, so the caller can use the record after the lock is released. When
    // false is returned the caller's record is untouched.
    assignment = assignments[(size_t) index];
    return true;
}

bool MPEManager::GetAssignmentAt (int index, MPEAssignment& assignment) const
{
    const juce::ScopedLock scope (lock);
    if (! juce::isPositiveAndBelow (index, (int) assignments.size()))
        return false;

    assignment = assignments[(size_t) index];
    return true;
}

int MPEManager::GetNumAssignments() const
{
    const juce::ScopedLock scope (lock);
    return (int) assignments.size();
}

// Call this once the panel has its controls. Without an editor side or panel every lookup gives
// null, and the whole list is dropped.
void MPEManager::ResolveControls()
{
    auto* gui = core.GetEditorSide();
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;

    {
        const juce::ScopedLock scope (lock);
        for (int i = (int) assignments.size(); --i >= 0;)
        {
            auto& entry = assignments[(size_t) i];
            auto* found = panel != nullptr ? panel->FindComponentByName (entry.controlName).get() : nullptr;

            if (found == nullptr)
            {
                // Nothing on the panel answers to the name any more: the entry would bind nothing.
                if (entry.control != nullptr)
                    entry.control->RemoveDestructionListener (this);
                assignments.erase (assignments.begin() + i);
                continue;
            }

            // The destruction listener moves along with the binding; an entry that finds the same
            // control again keeps its registration, so none is added twice.
            if (found != entry.control)
            {
                if (entry.control != nullptr)
                    entry.control->RemoveDestructionListener (this);
                found->AddDestructionListener (this);
            }

            entry.control = found;
            entry.controlID = found->GetId();
            // A newly made control has no copy of its entry yet and gets one here. A control that
            // already holds a copy keeps it.
            if (found->GetMpeAssignment() == nullptr)
                found->SetMpeAssignment (&entry);
        }
    }

    RefreshTab();
}
