#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "controls/ControlValueScale.h"
#include "controls/JYComponent.h"
#include "controls/TSUpdaterBase.h"
#include "core/JYCore.h"

class JYHost;

/** The thread rules of the host operations that act on the panel.

    Operations that change components or the undo history run on the message thread. When the module calls one of
    them on another thread, the call is noted in the log (once per operation and instance) and never runs there:
    - an operation without a result is deferred: its arguments go to the instance's queue of deferred commands
      (one waiting call per operation and control, the latest) and it runs on the message thread within about
      50 ms; posting neither allocates nor waits, also on the audio thread;
    - an operation with a result runs on the message thread while the calling thread waits for the answer, except
      on the audio thread (inside processBlock), which must not wait: there it answers as for an unknown control
      (0, false), as it does when the message thread does not answer within a few seconds.
    Inside processBlock counts as the audio thread also when a host runs the audio on its message thread.

    The value conversions by control id (the knob's, the slider's, the switch's position count) are the exception:
    they answer at once on every thread, the audio thread included, from copies that the control keeps for other
    threads (ConvertById).
*/
namespace JYHostThreading
{
/** True on the message thread and on a thread holding the message manager's lock. Takes no lock. */
bool IsMessageThread() noexcept;

/** Whether a host operation may touch the panel now: on the message thread, and not inside processBlock (a host
    that runs the audio on its message thread still must not run modal loops or wait there). Takes no lock. */
bool CanActNow (const JYCore& core) noexcept;

/** Notes in the log, once per operation and instance, that the module called it off the message thread, and how
    the call was handled. Any thread; allocates nothing off the message thread. */
void NoteOffThreadCall (JYCore& core, int position, const char* operationName, const char* handling) noexcept;

/** For an operation without a result: where it may act now answers false and the caller goes on; elsewhere the
    call is deferred (replayed with the same arguments on the message thread) and the answer is true. The text, when
    given, is copied (a null text is deferred as empty). */
bool DeferredOffMessageThread (JYHost& host, int position, const char* operationName, int32_t controlId,
                               TSHostCall::Replay replay, std::initializer_list<int32_t> ints = {},
                               std::initializer_list<double> doubles = {}, const char* text = nullptr,
                               bool withText = false) noexcept;

/** Runs a job on the message thread and waits for it. False when it could not run there (no message manager, or
    no answer within the time limit: the job is then dropped unrun). Not for the audio thread. */
bool RunOnMessageThreadAndWait (const std::function<void()>& job);

/** For an operation with a result: runs it at once on the message thread; elsewhere as the class comment says. */
template <typename Result, typename Function>
Result RunOnMessageThread (JYCore& core, int position, const char* operationName, Result fallback, Function&& function);

/** For a conversion by control id, which reads only the control's value scale, step count or value. Where the panel
    may be touched (CanActNow) `live` answers from the control itself. Elsewhere, the audio thread included,
    `copied` answers at once from the copies (JYComponent::ReadCopy) of the control registered under the id when
    its kind (the rule of its value scale) is the one asked for, and the fallback answers otherwise. Never waits;
    off the message thread it takes only the panel's container lock and allocates nothing. */
template <typename Result, typename Live, typename Copied>
Result ConvertById (JYCore& core, int32_t id, ControlValueScale::Rule kind, Result fallback, Live&& live,
                    Copied&& copied);
} // namespace JYHostThreading

//======================================================================================================================

template <typename Result, typename Function>
Result JYHostThreading::RunOnMessageThread (JYCore& core, int position, const char* operationName, Result fallback,
                                            Function&& function)
{
    if (core.IsAudioThread())
    {
        NoteOffThreadCall (core, position, operationName, "refused on the audio thread");
        return fallback;
    }

    if (IsMessageThread())
        return function();

    NoteOffThreadCall (core, position, operationName, "run on the message thread");

    Result result = fallback;
    if (! RunOnMessageThreadAndWait ([&] { result = function(); }))
        return fallback;
    return result;
}

template <typename Result, typename Live, typename Copied>
Result JYHostThreading::ConvertById (JYCore& core, int32_t id, ControlValueScale::Rule kind, Result fallback,
                                     Live&& live, Copied&& copied)
{
    if (CanActNow (core))
        return live();

    const auto copy = JYComponent::ReadCopy (core, id);
    return copy.scale.rule == kind ? copied (copy) : fallback;
}
