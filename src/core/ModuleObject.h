#pragma once
#include <cstddef>
#include <cstdint>

class JYHost;
class ModuleControlOwner;

/** The object a module library hands back from GetModule.

    It belongs to the module library and is released with the library's FreeModule. The host calls it by vtable
    position only, so the order of the virtual operations below is a binary interface: never reorder, insert or
    remove one. There is deliberately no virtual destructor (under the Itanium ABI it would take two slots); the
    positions the host never calls keep placeholder operations.

    Threads: ProcessSample runs on the audio thread with the JYHost lock and the processor lock held; SetSampleRate
    and message 43 run under the processor lock; ControlValueChanged may arrive on the audio thread (controller
    mapping); everything else runs on the message thread.

    The default bodies do nothing; they exist so that host-side tests can derive small fakes. A real module provides
    its own table with the same positions.
*/
class ModuleObject
{
public:
    /*  0 */ virtual void ReservedSlot0() {}
    /*  1 */ virtual void Init() {}
    /*  2 */ virtual void Shutdown() {}
    /*  3 */ virtual void HandleMessage (ModuleControlOwner* /*owner*/, int32_t /*messageId*/, double /*value*/, int32_t /*a*/, int32_t /*b*/, int32_t /*c*/, void* /*data*/) {}
    /*  4 */ virtual const char* GetDisplayText (ModuleControlOwner* /*owner*/) { return nullptr; }
    /*  5 */ virtual uint8_t* GetState (int32_t* /*sizeOut*/) { return nullptr; }
    /*  6 */ virtual void SetState (const void* /*data*/, int32_t /*size*/) {}
    /*  7 */ virtual void ProcessSample() {}
    /*  8 */ virtual void ReservedSlot8() {}
    /*  9 */ virtual void ApplyUndoState (const char* /*undoName*/, double /*value*/, const void* /*block*/) {}
    /* 10 */ virtual void ControlValueChanged (ModuleControlOwner* /*owner*/, double /*value*/, const char* /*text*/) {}
    /* 11 */ virtual void ReservedSlot11() {}
    /* 12 */ virtual void ReservedSlot12() {}
    /* 13 */ virtual ModuleControlOwner* CreateCableOwner (int32_t /*kind*/) { return nullptr; }
    /* 14 */ virtual void ReleaseCableOwner (ModuleControlOwner* /*owner*/, int32_t /*a*/, int32_t /*b*/) {}
    /* 15 */ virtual void SetSampleRate (double /*rate*/) {}
    /* 16 */ virtual void JackConnected (ModuleControlOwner* /*jackOwner*/, ModuleControlOwner* /*otherOwner*/) {}
    /* 17 */ virtual void JackDisconnected (ModuleControlOwner* /*jackOwner*/, int32_t /*recordUndo*/) {}
    /* 18 */ virtual void OnTimer (int32_t /*timerId*/) {}
    /* 19 */ virtual void SetHostCapability (int32_t /*capability*/) {}

protected:
    ModuleObject() = default;
    ~ModuleObject() = default;
};

/** Ids of the messages the host sends through ModuleObject::HandleMessage. Unless said otherwise the other
    arguments are 0 and null. */
namespace ModuleMessage
{
enum : int32_t
{
    restoreBegins = 23,          ///< control values and module state are about to be restored
    restoreEnded = 24,           ///< the restore has ended
    keyboardNoteOn = 39,         ///< a module keyboard played a note (owner: the keyboard; a: the note)
    keyboardNoteOff = 40,        ///< a module keyboard released a note
    keyboardNoteOnDone = 41,     ///< a note-on the module asked of a keyboard was done
    keyboardNoteOffDone = 42,    ///< a note-off the module asked of a keyboard was done
    allNotesOff = 43,            ///< from prepareToPlay, under the processor lock
    mpeMode = 44,                ///< value 1.0 on, 0.0 off; followed by 46
    pitchBendRange = 45,         ///< value: the range, or 0
    mpeStateChanged = 46,        ///< MPE state changed (also after an assignment is removed)
    themeChanged = 47,           ///< data: the theme's name (UTF-8, read during the call)
    questionAnswered = 48,       ///< value 1.0 yes, 0.0 no; data: the question's tag
    propertiesFileChanged = 49,  ///< another instance changed the per-module properties file
    contextMenuItems = 50,       ///< asks for a control's context-menu items
    contextMenuChosen = 51       ///< one of them was chosen; b: its index
};
} // namespace ModuleMessage

/** What the module writes for message 50 (a control's context-menu items): an array of UTF-8 texts and their
    number, both zero before the call. The texts belong to the module; the host copies them at once. */
struct ContextMenuItems
{
    const char* const* items;
    int32_t count;
};

static_assert (offsetof (ContextMenuItems, items) == 0);
static_assert (offsetof (ContextMenuItems, count) == 8);
static_assert (sizeof (ContextMenuItems) == 16);

/** Signatures of the module library's exports, looked up by name. */
extern "C"
{
using GetModuleFunction = ModuleObject* (*) (JYHost* host);
using GetAPIVersionFunction = int32_t (*)();
using FreeModuleFunction = void (*) (ModuleObject* module);
}
