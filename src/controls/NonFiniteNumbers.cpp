/*
 * Rejects NaN and infinite numbers meant for a control and keeps the log to one line per control
 * and source. ControlTakes tests numbers on the message thread and passes a bad one to Log, which
 * consults a bit mask kept per control id. Report also serves other threads: there it posts a
 * TSReportNonFinite, whose Apply looks the control up again and ends in the same Log. The mask map
 * has no lock, so Log must stay on the message thread.
 */
#include "controls/NonFiniteNumbers.h"

#include <cmath>
#include <unordered_map>

#include "controls/AutoParameter.h"
#include "controls/JYComponent.h"
#include "platform/TimeStampLogger.h"

namespace
{
/** The sources already logged, one bit each, by control id (ids are never given twice in a process). Message
    thread. */
std::unordered_map<int32_t, uint32_t>& LoggedSources()
{
    static std::unordered_map<int32_t, uint32_t> logged;
    return logged;
}
} // namespace

namespace NonFiniteNumbers
{
bool ControlTakes (JYComponent& control, std::initializer_list<double> values, Source source)
{
    for (const auto value : values)
        if (! std::isfinite (value))
        {
            Log (control, source);
            return false;
        }
    return true;
}

void Log (JYComponent& control, Source source)
{
    // The clamp keeps the index inside the four entries of sourceNames, whatever number was cast
    // to Source.
    const auto index = juce::jlimit (0, (int) Source::count - 1, (int) source);
    const auto bit = 1u << (unsigned) index;
    // A control's first report creates its entry with mask 0. A preset fault (3) then sets bit 8,
    // leaving the other sources free to log.
    auto& logged = LoggedSources()[control.GetId()];
    if ((logged & bit) != 0)
        return;

    logged |= bit;
    static const char* const sourceNames[] = { "the host parameter", "the module", "a typed value",
                                               "a preset or plug-in state" };
    TimeStampLogger::Write ("Control '" + control.GetName() + "': a number from " + sourceNames[index]
                            + " that is NaN or infinite was ignored; the control keeps its value (later ones from "
                              "there are not logged)");
}

void Report (JYCore* core, int32_t id, Source source)
{
    // Id 0 stands for no control, so nothing is looked up or posted.
    if (id == 0)
        return;

    if (JYComponent::IsOnMessageThread())
    {
        if (auto* control = JYComponent::FindLiveControl (id))
            Log (*control, source);
        return;
    }

    JYComponent::PostDeferred (core, TSReportNonFinite (id, source));
}
} // namespace NonFiniteNumbers

bool TSReportNonFinite::Apply (const TSApplyContext&) const
{
    // The control may have been deleted between the post and this call.
    auto* control = GetComponent();
    if (control == nullptr)
        return true;

    NonFiniteNumbers::Log (*control, source);

    // The host's own copy of the parameter (which may hold what it wrote) hears the value that plays.
    if (source == NonFiniteNumbers::Source::hostParameter)
        if (auto* parameter = control->GetHostParameter())
            parameter->ReportPendingStep();
    return true;
}
