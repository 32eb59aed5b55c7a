#pragma once
// The X desktop as the test host presents it to the plug-ins: the atoms a desktop session has, and plain X windows
// that the host hands to a plug-in as the parent of its editor.

#include <cstdint>

namespace oxnel::host
{
/** Makes the window-manager atoms that a desktop session has (a window manager or any toolkit client makes them)
    on the X server of $DISPLAY, as a real host's desktop has them, but sets up no window manager. A plug-in's
    windows set properties with those atoms; on a bare virtual server they would not exist. Call before any JUCE
    window system starts in this process. Keeps a connection to the server open for the rest of the process, so
    that the server keeps them. Does nothing without a display. */
void PrepareDesktopAtoms();

/** The number of top-level windows of this process (those that carry its process id) on the X server. -1 without
    a display. */
int CountOwnTopLevelWindows();

/** The innermost window inside a window of the host's: from each window, its largest viewable child, down to a
    window without viewable children. That is where an embedded plug-in editor draws and takes its keys. 0 when the
    window has no viewable child, or without a display. */
uintptr_t FindInnermostWindow (uintptr_t window);

/** Asks the X server to send the window an exposure event for one pixel. A toolkit that handles its X events only
    when its connection has new data to read (JUCE does) leaves events that an earlier request read along with its
    reply waiting in its queue; the new event makes it handle them. */
void WakeWindow (uintptr_t window);

/** How many pixels of a window, as the X server shows them now, have exactly the colour (0xRRGGBB). -1 when the
    window cannot be read. */
int CountPixelsOfColour (uintptr_t window, uint32_t rgb);

/** A mapped X window of the host's own, to parent a plug-in's editor. */
class ParentWindow
{
public:
    ParentWindow();
    ~ParentWindow();

    /** The X window id, 0 without a display. */
    uintptr_t GetId() const noexcept { return window; }

private:
    void* display = nullptr;
    uintptr_t window = 0;
};
} // namespace oxnel::host
