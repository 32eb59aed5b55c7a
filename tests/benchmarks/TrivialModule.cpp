/*
 * A minimal module that writes a ramp and its inverse to the host each sample and, if asked, adds
 * up the MIDI events it is shown. Create hands over ownership and Destroy ends it; the casts are
 * unchecked, so pass only modules made by Create.
 */
#include "TrivialModule.h"

#include "instance/host/JYHost.h"
#include "core/ModuleObject.h"

namespace trivial_module
{
namespace
{
class TrivialModule final : public ModuleObject
{
public:
    TrivialModule (JYHost& h, bool readMidi) : host (h), readsMidi (readMidi) {}

    void ProcessSample() override
    {
        if (readsMidi)
            if (const auto* midi = host.GetCurrentMidi())
                eventsSeen += midi->getNumEvents();

        phase += 0.001;
        // Wraps from just above 1 to just above -1, a cycle of about 2000 samples.
        if (phase > 1.0)
            phase -= 2.0;
        host.SetAudioOutput (0, phase, -phase);
    }

    int64_t eventsSeen = 0;

private:
    JYHost& host;
    const bool readsMidi;
    double phase = 0.0;
};
} // namespace

ModuleObject* Create (JYHost& host, bool readsMidi)
{
    return new TrivialModule (host, readsMidi);
}

void Destroy (ModuleObject* module)
{
    delete static_cast<TrivialModule*> (module);
}

int64_t EventsSeen (const ModuleObject& module)
{
    return static_cast<const TrivialModule&> (module).eventsSeen;
}

void ResetEventsSeen (ModuleObject& module)
{
    static_cast<TrivialModule&> (module).eventsSeen = 0;
}
} // namespace trivial_module
