// Host operations of the switch (71 to 74). Message thread; called on another thread, creation runs on the message
// thread while the caller waits (refused on the audio thread), the setters are deferred, and the position count
// answers at once from the switch's copies (see JYHostThreading). An id that names no switch does nothing and
// answers 0.

#include "controls/JYSwitch.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

int32_t JYHost::CreateSwitch (ModuleControlOwner* owner, int32_t initialPosition)
{
    return Create<JYSwitch> (*this, 71, "CreateSwitch", owner, [&] (JYSwitch& control)
    {
        control.setRange (0.0, 1000000.0, 1.0);
        control.setValue ((double) initialPosition, juce::dontSendNotification);
        control.SetDefaultPosition (initialPosition);
    });
}

int32_t JYHost::GetSwitchPositionCount (int32_t id)
{
    // The switch's step count is its position count.
    return JYHostThreading::ConvertById (
        *core, id, ControlValueScale::Rule::positions, int32_t (0),
        [&]
        {
            auto* control = Find<JYSwitch> (*this, id);
            return control != nullptr ? (int32_t) control->GetPositionCount() : int32_t (0);
        },
        [] (const JYComponent::Copy& copy) { return copy.numSteps; });
}

void JYHost::SetSwitchSensitivity (int32_t id, double sensitivity)
{
    if (DeferredOffMessageThread (*this, 73, "SetSwitchSensitivity", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSwitchSensitivity (c.GetTargetId(), c.doubles[0]); },
                                  {}, { sensitivity }))
        return;

    if (auto* control = Find<JYSwitch> (*this, id))
        control->SetSensitivity (sensitivity);
}

void JYHost::SetSwitchDefault (int32_t id, int32_t position)
{
    if (DeferredOffMessageThread (*this, 74, "SetSwitchDefault", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSwitchDefault (c.GetTargetId(), c.ints[0]); },
                                  { position }))
        return;

    if (auto* control = Find<JYSwitch> (*this, id))
        control->SetDefaultPosition (position);
}
