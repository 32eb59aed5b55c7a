#pragma once
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

#include "mapping/MappingData.h"

class JYCore;

/** One undoable mapping edit: add (kind 0), remove (kind 1) or change (kind 2). The edit itself has always been
    made before the step is handed to the undo manager, so the undo manager's first perform only clears
    skipFirstPerform. The steps find their mapping through the instance's ControlMappingManager by the mapping's
    identity (MappingData::mappingId). Message thread. */
class ControllerMappingUndo final : public juce::UndoableAction
{
public:
    enum Kind : int
    {
        add = 0,
        remove = 1,
        change = 2
    };

    /** subject: the mapping added or removed, or the state before a change; after: the state after a change (kind
        2 only). listIndex: where a removed mapping stood, so that undoing puts it back there (-1: at the end). */
    ControllerMappingUndo (JYCore& core, int kind, const MappingData& subject, const MappingData* after = nullptr,
                           int listIndex = -1);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 104; }

    int GetKind() const noexcept { return kind; }
    const MappingData& GetSubject() const noexcept { return *subject; }

private:
    JYCore& core;
    std::unique_ptr<MappingData> subject;
    std::unique_ptr<MappingData> after;
    int kind;
    int listIndex;
    bool skipFirstPerform = true;
};
