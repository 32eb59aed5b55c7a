/*
 * Serves both clocks from replaceable functions: each reader first asks its override slot and
 * falls back to the JUCE clock when the slot is empty.
 */
#include "controls/ControlClock.h"

#include <juce_core/juce_core.h>

namespace
{
std::function<int64_t()>& NowOverride()
{
    // Made on first use, so it exists however early a caller asks; an empty std::function tests
    // false.
    static std::function<int64_t()> clock;
    return clock;
}

std::function<uint32_t()>& CounterOverride()
{
    static std::function<uint32_t()> clock;
    return clock;
}
} // namespace

int64_t ControlClock::NowMilliseconds()
{
    if (auto& clock = NowOverride())
        return clock();
    return juce::Time::currentTimeMillis();
}

uint32_t ControlClock::MillisecondCounter()
{
    if (auto& clock = CounterOverride())
        return clock();
    return juce::Time::getMillisecondCounter();
}

void ControlClock::SetNowForTesting (std::function<int64_t()> clock)
{
    NowOverride() = std::move (clock);
}

void ControlClock::SetCounterForTesting (std::function<uint32_t()> clock)
{
    CounterOverride() = std::move (clock);
}
