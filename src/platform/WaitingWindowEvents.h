#pragma once
#include <juce_events/juce_events.h>

/** Window-system events that arrived but wait unhandled.

    JUCE handles the X server's events when its connection to the server has new data to read. A request that waits
    for its reply (the pointer position that the tooltip window asks for on every tick, a window taken down in step
    with the server) makes Xlib read everything the server has sent so far, events included, into its own queue.
    Those events then wait there until more data comes, which in a window that nothing else happens to can be never:
    a tip that went away, or moved on to the next toolbar item, stays drawn where it was (the exposure that asks the
    window below to paint that area again waits in the queue), and a key typed into an idle window waits with it.
*/
namespace WaitingWindowEvents
{
/** When events wait in the queue, sends one of this process's own windows an event that nothing handles: the
    connection has data again, and JUCE handles every waiting event along with it. True when it sent one.
    Message thread. */
bool Wake();

/** While it exists, looks for waiting events a few times a second and wakes them (an open editor holds one).
    Made, used and deleted on the message thread. */
class Watch : private juce::Timer
{
public:
    Watch();
    ~Watch() override;

private:
    void timerCallback() override;
};
} // namespace WaitingWindowEvents
