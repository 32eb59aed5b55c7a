// Host operations on any control by its control id (positions 19 to 33 and 240).
//
// Each looks the control up in the panel's registry for the duration of the call and does nothing for an id that
// is not registered. Values, enabled state, visibility, position and size may come from any thread: off the message
// thread they become deferred commands that name the control by id and are resolved on the message thread, so no
// other thread ever touches a control. Every other operation runs on the message thread (see JYHostThreading).

#include <cmath>

#include "controls/NonFiniteNumbers.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

namespace
{
/** Defers a change of the control the module named by id: applied on the message thread only while the id names a
    control of this instance's panel. Any thread; allocates nothing. */
template <typename Command>
void PostForModuleId (JYCore* core, Command command)
{
    command.SetForRegisteredControlOnly();
    JYComponent::PostDeferred (core, command);
}
} // namespace

void JYHost::SetControlValue (int32_t id, double value, int32_t flag)
{
    // A NaN or infinite value is ignored (the control keeps its value) and logged once for the control.
    if (! std::isfinite (value))
    {
        NonFiniteNumbers::Report (core, id, NonFiniteNumbers::Source::module);
        return;
    }

    if (! JYHostThreading::CanActNow (*core))
    {
        JYComponent::PostDeferred (core, TSSetValue::FromModule (id, value, flag));
        return;
    }

    if (auto* control = Find (*this, id))
        control->ApplyValueFromModule (value, flag);
}

bool JYHost::SetControlParent (int32_t idA, int32_t idB)
{
    return JYHostThreading::RunOnMessageThread (*core, 20, "SetControlParent", false, [&]
    {
        auto* parent = Find (*this, idA);
        auto* child = Find (*this, idB);
        return parent != nullptr && child != nullptr && parent->AddChildControl (*child);
    });
}

bool JYHost::RemoveChildControl (int32_t idA, int32_t idB)
{
    return JYHostThreading::RunOnMessageThread (*core, 21, "RemoveChildControl", false, [&]
    {
        auto* parent = Find (*this, idA);
        auto* child = Find (*this, idB);
        return parent != nullptr && child != nullptr && parent->RemoveChildControl (*child);
    });
}

void JYHost::SetControlOrder (int32_t id, int32_t zIndex)
{
    if (DeferredOffMessageThread (*this, 23, "SetControlOrder", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetControlOrder (c.GetTargetId(), c.ints[0]); },
                                  { zIndex }))
        return;

    if (auto* control = Find (*this, id))
        control->SetChildIndex (zIndex);
}

void JYHost::SetControlAlpha (int32_t id, double alpha)
{
    if (DeferredOffMessageThread (*this, 24, "SetControlAlpha", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetControlAlpha (c.GetTargetId(), c.doubles[0]); },
                                  {}, { alpha }))
        return;

    if (auto* control = Find (*this, id))
        control->SetAlpha (alpha);
}

void JYHost::SetControlSkin (int32_t id, const char* name)
{
    if (DeferredOffMessageThread (*this, 25, "SetControlSkin", id,
                                  [] (JYHost& h, const TSHostCall& c, const char* text)
                                  { h.SetControlSkin (c.GetTargetId(), text); },
                                  {}, {}, name, true))
        return;

    if (auto* control = Find (*this, id))
        control->SetSkin (TextFromModule (name));
}

void JYHost::SetControlEnabled (int32_t id, int32_t flag)
{
    if (! JYHostThreading::CanActNow (*core))
    {
        PostForModuleId (core, TSEnable (id, flag != 0 ? 1 : 0));
        return;
    }

    if (auto* control = Find (*this, id))
        control->SetEnabledThreadSafe (flag != 0);
}

void JYHost::SetControlVisible (int32_t id, int32_t flag)
{
    if (! JYHostThreading::CanActNow (*core))
    {
        PostForModuleId (core, TSSetVisible (id, flag != 0 ? 1 : 0));
        return;
    }

    if (auto* control = Find (*this, id))
        control->SetVisibleThreadSafe (flag != 0);
}

void JYHost::SetControlPosition (int32_t id, int32_t x, int32_t y)
{
    if (! JYHostThreading::CanActNow (*core))
    {
        PostForModuleId (core, TSSetPosition (id, x, y));
        return;
    }

    if (auto* control = Find (*this, id))
        control->SetPosition (x, y);
}

void JYHost::SetControlSize (int32_t id, int32_t width, int32_t height)
{
    if (! JYHostThreading::CanActNow (*core))
    {
        PostForModuleId (core, TSSetSize (id, width, height));
        return;
    }

    if (auto* control = Find (*this, id))
        control->SetSize (width, height);
}

void JYHost::SetControlInteractive (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 30, "SetControlInteractive", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetControlInteractive (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    if (auto* control = Find (*this, id))
        control->SetInteractive (flag != 0);
}

void JYHost::DeleteControl (int32_t id)
{
    if (DeferredOffMessageThread (*this, 31, "DeleteControl", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*) { h.DeleteControl (c.GetTargetId()); }))
        return;

    if (auto* control = Find (*this, id))
        PanelOf (*this)->DestroyControl (*control);
}

void JYHost::SetControlAutomationIndex (int32_t id, int32_t index)
{
    if (DeferredOffMessageThread (*this, 32, "SetControlAutomationIndex", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetControlAutomationIndex (c.GetTargetId(), c.ints[0]); },
                                  { index }))
        return;

    if (auto* control = Find (*this, id))
        control->SetAutomationIndex (index);
}

void JYHost::ClearControlFlag (int32_t id)
{
    if (DeferredOffMessageThread (*this, 33, "ClearControlFlag", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*) { h.ClearControlFlag (c.GetTargetId()); }))
        return;

    if (auto* control = Find (*this, id))
        control->SetUndoRecording (false);
}

void JYHost::SetControlAlwaysForwardMouse (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 240, "SetControlAlwaysForwardMouse", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetControlAlwaysForwardMouse (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    if (auto* control = Find (*this, id))
        control->SetAlwaysForwardMouse (flag != 0);
}
