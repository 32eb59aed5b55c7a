// A module library that lacks the GetModule export: the host must refuse it and stay usable. It exports the two
// other entries, so that only the missing one decides.

#include <cstdint>

#include "ModuleBase.h"

OXNEL_MODULE_EXPORT int32_t GetAPIVersion()
{
    return 7;
}

OXNEL_MODULE_EXPORT void FreeModule (moduleabi::ModuleBase*) {}
