#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/WaitingWindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** A window of this process on the desktop: an event sent to it with no event mask comes back to this process. */
::Window OwnWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* peer = desktop.getComponent (i)->getPeer())
            if (auto handle = (::Window) peer->getNativeHandle())
                return handle;
    return 0;
}
} // namespace

bool WaitingWindowEvents::Wake()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || ! windowSystem->isX11Available())
        return false;

    auto* display = windowSystem->getDisplay();
    if (display == nullptr)
        return false;

    auto* x11 = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    // Only what Xlib holds already: this reads nothing from the connection.
    if (x11->xEventsQueued (display, QueuedAlready) <= 0)
        return false;

    const auto window = OwnWindow();
    if (window == 0)
        return false;

    // A client message of a type of our own: JUCE's window handling passes over it.
    const auto wakeType = x11->xInternAtom (display, "_OXNEL_WAKE", False);

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = wakeType;
    event.xclient.format = 32;
    x11->xSendEvent (display, window, False, NoEventMask, &event);
    x11->xFlush (display);
    return true;
}

WaitingWindowEvents::Watch::Watch()
{
    startTimer (100);
}

WaitingWindowEvents::Watch::~Watch()
{
    stopTimer();
}

void WaitingWindowEvents::Watch::timerCallback()
{
    Wake();
}
