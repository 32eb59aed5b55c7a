// MPEManager: the pitch-bend range and the settings the module hears.
#include "mapping/MPEManager.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleObject.h"
#include "mapping/MPEUndo.h"

void MPEManager::SetPitchBendRange (int value, bool withUndo, bool newTransaction)
{
    // An unchanged range still goes on when bending is off, because setting a range also switches
    // bending on.
    if (value == pitchBendRange && usesPitchBend)
        return;

    if (auto* undo = withUndo ? GetUndoManager() : nullptr)
    {
        if (newTransaction)
            undo->beginNewTransaction ("Set MPE Pitch Range");
        // The action is built before the fields below change, so it captures the old range. The
        // undo manager takes ownership and performs it at once.
        undo->perform (new MPEPitchUndo (core, pitchBendRange, value));
    }

    usesPitchBend = true;
    pitchBendRange = juce::jlimit (lowestPitchBendRange, highestPitchBendRange, value);
    SendToModule (ModuleMessage::pitchBendRange, pitchBendRange);
    RefreshTab();
}

void MPEManager::SetUsePitchBendRange (bool inUse, bool withUndo, bool newTransaction)
{
    if (inUse == usesPitchBend)
        return;

    if (auto* undo = withUndo ? GetUndoManager() : nullptr)
    {
        if (newTransaction)
            undo->beginNewTransaction ("Use MPE Pitch Range");
        // The undo states use 0 for off and the range itself for on, so switching off at 48
        // records 48 to 0.
        undo->perform (new MPEPitchUndo (core, usesPitchBend ? pitchBendRange : 0, inUse ? pitchBendRange : 0));
    }

    // pitchBendRange is left alone, so switching on again brings back the earlier range.
    usesPitchBend = inUse;
    SendToModule (ModuleMessage::pitchBendRange, inUse ? pitchBendRange : 0);
    RefreshTab();
}

void MPEManager::ApplyPitchState (int state)
{
    // A state is a range, or 0 for off. A non-zero state is applied without undo, so it records no
    // new step.
    if (state != 0)
    {
        SetPitchBendRange (state, false, true);
        return;
    }

    if (usesPitchBend)
        usesPitchBend = false;
    SendToModule (ModuleMessage::pitchBendRange, 0.0);
    RefreshTab();
}

void MPEManager::SendSettingsToModule()
{
    if (core.module == nullptr)
        return;

    auto* prefs = JYPrefs::GetInstance();
    SendToModule (ModuleMessage::mpeMode, prefs->switches.mpe && prefs->values.bMPEMode ? 1.0 : 0.0);
    SendToModule (ModuleMessage::pitchBendRange, usesPitchBend ? pitchBendRange : 0);
    SendToModule (ModuleMessage::mpeStateChanged, 0.0);
}
