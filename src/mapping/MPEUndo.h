#pragma once
#include <juce_data_structures/juce_data_structures.h>

#include "controls/MPEAssignment.h"

class JYCore;

/** One undoable assignment edit: add (kind 0), remove (kind 1) or change (kind 2). The edit has been made when the
    step is recorded, so the first perform does nothing. The step finds its control by name on the panel when it
    runs; a control that is not there makes the step do nothing. Message thread. */
class MPEUndo final : public juce::UndoableAction
{
public:
    enum Kind : int
    {
        add = 0,
        remove = 1,
        change = 2
    };

    /** For add and remove, before and after are the same record. */
    MPEUndo (JYCore& core, int kind, const MPEAssignment& before, const MPEAssignment& after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 152; }

private:
    void Apply (const MPEAssignment& record, bool removing);

    JYCore& core;
    int kind;
    MPEAssignment before, after;
    bool skipFirstPerform = true;
};

/** One undoable change of the pitch-bend state: 0 means pitch bend not in use, any other number in use with that
    range. The first perform does nothing. Message thread. */
class MPEPitchUndo final : public juce::UndoableAction
{
public:
    MPEPitchUndo (JYCore& core, int before, int after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 16; }

private:
    JYCore& core;
    int before, after;
    bool skipFirstPerform = true;
};
