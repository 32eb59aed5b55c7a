#pragma once
#include <cstdint>

class JYHost;

/** A small service object made beside every JYHost and bound to it; JYCore keeps it.

    Part of the module interface: the module reaches it by vtable position (position 0 is reserved and does
    nothing, position 1 writes a log line). No virtual destructor, so that position 0 stays one slot.
*/
class JYResources
{
public:
    explicit JYResources (JYHost& hostToBindTo) noexcept : host (&hostToBindTo) {}
    ~JYResources() = default;

    /* 0 */ virtual void ReservedSlot0();

    /** Writes the text as one line into the log (or JUCE's default logger when no log runs). A null text
        writes an empty line. Safe from any thread. */
    /* 1 */ virtual void LogMessage (const char* text);

    JYHost* GetHost() const noexcept { return host; }

private:
    JYHost* host;

    JYResources (const JYResources&) = delete;
    JYResources& operator= (const JYResources&) = delete;
};
