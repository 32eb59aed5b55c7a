/*
 * Holds the before and after state of one module change, as a number or as a copied block, and
 * hands the matching one to the module's ApplyUndoState on undo and on redo.
 */
#include "core/ModuleUndo.h"

#include "core/JYCore.h"
#include "core/ModuleObject.h"

namespace
{
std::unique_ptr<juce::MemoryBlock> CopyBlock (const void* data, int size)
{
    // Null stays null, so the module can tell an absent block from an empty one, which gets one
    // zero byte.
    if (data == nullptr)
        return nullptr;

    // An empty block still gives the module a valid (zero) byte to read.
    auto block = std::make_unique<juce::MemoryBlock> ((size_t) juce::jmax (1, size), true);
    if (size > 0)
        block->copyFrom (data, 0, (size_t) size);
    return block;
}
} // namespace

ModuleUndo::ModuleUndo (JYCore& instanceCore, const juce::String& name, double before, double after)
    : core (instanceCore), beforeValue (before), afterValue (after), undoName (name)
{
}

ModuleUndo::ModuleUndo (JYCore& instanceCore, const juce::String& name, const void* before, int beforeSize,
                        const void* after, int afterSize)
    : core (instanceCore),
      beforeBlock (CopyBlock (before, beforeSize)),
      afterBlock (CopyBlock (after, afterSize)),
      undoName (name)
{
}

ModuleUndo::~ModuleUndo() = default;

bool ModuleUndo::perform()
{
    // The first call sends nothing and only clears the flag; each later call is a redo and sends
    // the after state.
    if (firstPerform)
    {
        firstPerform = false;
        return true;
    }

    Send (afterValue, afterBlock.get());
    return true;
}

bool ModuleUndo::undo()
{
    Send (beforeValue, beforeBlock.get());
    return true;
}

void ModuleUndo::Send (double value, const juce::MemoryBlock* block)
{
    // With no module present nothing is sent, yet perform and undo still return true.
    if (core.module != nullptr)
        core.module->ApplyUndoState (undoName.toRawUTF8(), value, block != nullptr ? block->getData() : nullptr);
}
