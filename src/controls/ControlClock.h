#pragma once
#include <cstdint>
#include <functional>

/** The clocks that the panel controls read: the wall-clock time in milliseconds (the button's 500 ms rule) and the
    system's millisecond counter (the LED's blink phase).

    Tests replace either clock with a function of their own; a null function restores the real clock. Replacing a
    clock is for tests only and happens on the message thread, where the controls read it.
*/
namespace ControlClock
{
/** Wall-clock time: seconds since 1970 × 1000 + milliseconds. */
int64_t NowMilliseconds();

/** The millisecond counter (juce::Time::getMillisecondCounter). */
uint32_t MillisecondCounter();

void SetNowForTesting (std::function<int64_t()> clock);
void SetCounterForTesting (std::function<uint32_t()> clock);
} // namespace ControlClock
