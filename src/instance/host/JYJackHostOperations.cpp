// Host operations of the jacks and platters: CreateJack (198), AttachJackToMultiJack (199) and CreateMultiJack
// (200). They run on the message thread; called on another thread, creation runs there while the caller waits and
// the attachment is deferred (see JYHostThreading). They work with or without a cable layer.

#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

namespace
{
/** The create sequence of ModuleControls::Create for a control made with its kind. */
template <typename Control>
int32_t CreateOfKind (JYHost& host, int position, const char* operationName, ModuleControlOwner* owner, int32_t kind)
{
    auto& core = host.GetCore();
    return JYHostThreading::RunOnMessageThread (core, position, operationName, int32_t (0), [&]() -> int32_t
    {
        if (PanelOf (host) == nullptr)
            return 0;

        auto* control = new Control (core, kind);
        if (! control->CompleteCreation (owner))
        {
            delete control;
            return 0;
        }
        return control->GetId();
    });
}
} // namespace

int32_t JYHost::CreateJack (ModuleControlOwner* owner, int32_t kind)
{
    return CreateOfKind<JYJack> (*this, 198, "CreateJack", owner, kind);
}

void JYHost::AttachJackToMultiJack (int32_t jackId, int32_t multiJackId)
{
    if (DeferredOffMessageThread (*this, 199, "AttachJackToMultiJack", jackId,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.AttachJackToMultiJack (c.GetTargetId(), c.ints[0]); },
                                  { multiJackId }))
        return;

    auto* jack = Find<JYJack> (*this, jackId);
    auto* platter = Find<JYMultiJack> (*this, multiJackId);
    if (jack != nullptr && platter != nullptr && jack->GetMultiJack() != platter)
        platter->AddJack (jack);
}

int32_t JYHost::CreateMultiJack (ModuleControlOwner* owner, int32_t kind)
{
    return CreateOfKind<JYMultiJack> (*this, 200, "CreateMultiJack", owner, kind);
}
