#pragma once
// The module object's side of the module interface: the host calls these operations by position, so their order
// is fixed. No virtual destructor: positions 0, 8, 11 and 12 are placeholders the host never calls.

#include <cstdint>

namespace moduleabi
{
class ModuleBase
{
public:
    /*  0 */ virtual void Unused0() {}
    /*  1 */ virtual void Init() {}
    /*  2 */ virtual void Shutdown() {}
    /*  3 */ virtual void HandleMessage (void* /*owner*/, int32_t /*id*/, double /*value*/, int32_t /*a*/,
                                        int32_t /*b*/, int32_t /*c*/, void* /*data*/) {}
    /*  4 */ virtual const char* GetDisplayText (void* /*owner*/) { return ""; }
    /*  5 */ virtual uint8_t* GetState (int32_t* sizeOut) { if (sizeOut != nullptr) *sizeOut = 0; return nullptr; }
    /*  6 */ virtual void SetState (const void* /*data*/, int32_t /*size*/) {}
    /*  7 */ virtual void ProcessSample() {}
    /*  8 */ virtual void Unused8() {}
    /*  9 */ virtual void ApplyUndoState (const char* /*name*/, double /*value*/, const void* /*block*/) {}
    /* 10 */ virtual void ControlValueChanged (void* /*owner*/, double /*value*/, const char* /*text*/) {}
    /* 11 */ virtual void Unused11() {}
    /* 12 */ virtual void Unused12() {}
    /* 13 */ virtual void* CreateCableOwner (int32_t /*kind*/) { return nullptr; }
    /* 14 */ virtual void ReleaseCableOwner (void* /*owner*/, int32_t /*a*/, int32_t /*b*/) {}
    /* 15 */ virtual void SetSampleRate (double /*rate*/) {}
    /* 16 */ virtual void JackConnected (void* /*jack*/, void* /*other*/) {}
    /* 17 */ virtual void JackDisconnected (void* /*jack*/, int32_t /*recordUndo*/) {}
    /* 18 */ virtual void OnTimer (int32_t /*timerId*/) {}
    /* 19 */ virtual void SetHostCapability (int32_t /*capability*/) {}

protected:
    ~ModuleBase() = default;
};
} // namespace moduleabi

#define OXNEL_MODULE_EXPORT extern "C" __attribute__ ((visibility ("default")))
