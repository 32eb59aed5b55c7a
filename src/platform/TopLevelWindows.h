#pragma once

/** Whether this process can open a top-level window of its own (a dialog, a file chooser) without risking the
    process, on the calling thread.

    On X11, JUCE installs its X error handlers only in a JUCE application of its own. In a plug-in, an X error goes
    to Xlib's default handler, which ends the host. A top-level window sets window-manager properties whose atoms
    exist only once a window manager (or another client) made them; without them its first property change is
    such an error. So in a plug-in a top-level window is safe only where a window manager runs and JUCE found its
    atoms.

    False without a display, off JUCE's message thread (a host thread that merely holds the message manager's lock,
    or stands in for it, runs no modal loop of this JUCE copy), and in a plug-in where no window manager is set up.
    Message thread or any thread (off the message thread the answer is false at once).
*/
namespace TopLevelWindows
{
bool CanOpenHere();
} // namespace TopLevelWindows
