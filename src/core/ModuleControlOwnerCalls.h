#pragma once
#include "core/ModuleControlOwner.h"

namespace juce { class Image; }

/** Calls of owner-record positions whose shape depends on the kind of record.

    Positions 51 and 52 of ModuleControlOwner take different arguments for jacks, multi-jacks, labels and
    canvases. The record's class declares each position once; these helpers call the slot with the function type
    of the shape the caller needs, exactly as a virtual call by position would.
*/
namespace OwnerCalls
{
template <typename Result, typename... Args>
Result CallSlot (ModuleControlOwner& owner, int position, Args... args)
{
    using Function = Result (*) (ModuleControlOwner*, Args...);
    auto* const* table = *reinterpret_cast<void* const* const*> (&owner);
    return reinterpret_cast<Function> (table[position]) (&owner, args...);
}

/** Multi-jack records, position 51: adds a jack; returns its control id (0 or less: none). */
inline int32_t AddPlatterJack (ModuleControlOwner& owner, bool recordUndo)
{
    return CallSlot<int32_t, bool> (owner, 51, recordUndo);
}

/** Jack records, position 52: the jack was disconnected (module API level below 2). */
inline void JackDisconnected (ModuleControlOwner& owner, int32_t recordUndo)
{
    CallSlot<void, int32_t, int32_t> (owner, 52, 0, recordUndo);
}

/** Multi-jack records, position 52: the free jack with this id is dropped. */
inline bool PlatterJackRemoved (ModuleControlOwner& owner, int32_t jackId)
{
    return CallSlot<bool, int32_t> (owner, 52, jackId);
}

/** Audio cable records, position 53 (after the kind-dependent positions 51 and 52): the cable's current signal
    level (0 adds no signal dot). */
inline double GetCableLevel (ModuleControlOwner& owner)
{
    return CallSlot<double> (owner, 53);
}

/** Canvas records, position 52: the module paints the area; the image (or null) belongs to the module and is
    read only during the caller's paint. */
inline juce::Image* PaintCanvasArea (ModuleControlOwner& owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return CallSlot<juce::Image*, int32_t, int32_t, int32_t, int32_t> (owner, 52, left, top, right, bottom);
}
} // namespace OwnerCalls
