#pragma once
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

class JYCore;

/** An edit that the module made to its own state, put into the instance's undo history (host operations 8 and 9).

    The edit has already happened when the step is added, so the first perform does nothing. Undo hands the module
    the state to return to (the before value and block) through its ApplyUndoState, redo the state to return to again
    (the after value and block). Without a module object at that moment nothing is sent and the step still counts as
    applied.

    The step keeps copies of the blocks' bytes but not their sizes: the module receives the start of each block and
    tells its length from the content. Steps are never merged and each reports 416 units. Message thread.
*/
class ModuleUndo : public juce::UndoableAction
{
public:
    /** A value step: two values, no blocks. */
    ModuleUndo (JYCore& core, const juce::String& undoName, double beforeValue, double afterValue);

    /** A data step: copies of the two blocks (a null block stays null; a negative size counts as 0), both values 0. */
    ModuleUndo (JYCore& core, const juce::String& undoName, const void* before, int beforeSize, const void* after,
                int afterSize);

    ~ModuleUndo() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 416; }

    const juce::String& GetUndoName() const noexcept { return undoName; }

private:
    void Send (double value, const juce::MemoryBlock* block);

    JYCore& core;
    double beforeValue = 0.0;
    std::unique_ptr<juce::MemoryBlock> beforeBlock;
    double afterValue = 0.0;
    std::unique_ptr<juce::MemoryBlock> afterBlock;
    juce::String undoName;
    bool firstPerform = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleUndo)
};
