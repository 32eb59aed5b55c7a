#pragma once
#include <cstdint>

class JYHost;
class ModuleObject;

/** The bridge benchmark's module, built in a file of its own as a module library is built apart from the host:
    whatever calls it sees the module interface only, never the body of ProcessSample, and cannot inline it.

    It writes a slowly rising value to output port 0 on every call, as the simplest real module would; one that
    reads MIDI also asks for the call's events and counts them. */
namespace trivial_module
{
ModuleObject* Create (JYHost& host, bool readsMidi);
void Destroy (ModuleObject* module);

/** Events the module has been handed since it was created or last reset. */
int64_t EventsSeen (const ModuleObject& module);
void ResetEventsSeen (ModuleObject& module);
} // namespace trivial_module
