#pragma once
#include <cstdint>
#include <initializer_list>

#include "controls/TSUpdaterBase.h"

class JYComponent;
class JYCore;

/** Numbers for a control that are NaN or infinite (a damaged automation lane, a module's fault, a typed "nan", a
    hand-made preset): they never reach the control, its host parameter or its module, which keep their values.
    Each control logs the first one from each source, naming itself and the source, and no later ones, so that a
    source that sends them block after block writes one line.

    The control's own setters do not check: these checks stand where the numbers come in (the host parameter, the
    host operations that take a control's value or range, the value editor, the panel state readers). Off the
    message thread the control is never touched: ReportLater posts a report by control id (TSReportNonFinite),
    which the message thread logs. */
namespace NonFiniteNumbers
{
/** Where a number for a control came from. */
enum class Source : int32_t
{
    hostParameter = 0,   ///< the host application, through the control's host parameter
    module = 1,          ///< the module, through a host operation (values, ranges, properties)
    typedValue = 2,      ///< the player, typing a value
    preset = 3,          ///< a preset or a plug-in state
    count = 4
};

/** Whether the numbers may reach the control: false when one is NaN or infinite, which is then logged (the first
    from each source). Message thread. */
bool ControlTakes (JYComponent& control, std::initializer_list<double> values, Source source);

/** The log line of an ignored number, for the first one from each source of the control: "Control 'Cutoff': a
    number from the host parameter that is NaN or infinite was ignored (...)". Message thread. */
void Log (JYComponent& control, Source source);

/** An ignored number for the control of an id, on any thread: logged at once on the message thread, otherwise
    posted to the instance's deferred-command queue for the message thread. Allocates nothing off the message
    thread. */
void Report (JYCore* core, int32_t id, Source source);
} // namespace NonFiniteNumbers

/** The report of an ignored number made off the message thread: the message thread logs it for the control (once
    per source), and for a number from the host parameter tells the host the value that plays (its own copy may
    hold what it wrote). One waiting report per control and source. */
class TSReportNonFinite final : public TSUpdaterBase
{
public:
    /** Kinds 10 to 13, after the setters' kinds. */
    static constexpr int32_t kindBase = 10;

    TSReportNonFinite (int32_t controlId, NonFiniteNumbers::Source numberSource) noexcept
        : TSUpdaterBase (controlId), source (numberSource) {}

    int32_t GetKind() const noexcept override { return kindBase + (int32_t) source; }
    bool Apply (const TSApplyContext& context) const override;

    TSUpdaterBase* Clone (void* storage) const override
    {
        static_assert (sizeof (TSReportNonFinite) <= maxSize, "a deferred command must fit its slot");
        return new (storage) TSReportNonFinite (*this);
    }

    NonFiniteNumbers::Source source;
};
