/*
 * Talks to the X server as a client of its own, apart from any toolkit in the process. The free
 * functions share no state: a call opens a connection, does its job and closes it, except that
 * PrepareDesktopAtoms leaves its connection open. ParentWindow instead holds one connection from
 * constructor to destructor, since its window belongs to it. Window ids travel between these
 * functions and their callers as plain integers.
 */
#include "HostDesktop.h"

#include <algorithm>
#include <initializer_list>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace oxnel::host
{
void PrepareDesktopAtoms()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    // With False as its last argument XInternAtom creates a missing atom and otherwise returns the
    // existing one.
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS",
                              "_NET_WM_ALLOWED_ACTIONS" })
        XInternAtom (display, name, False);

    XSync (display, False);

    // The connection stays open until the process ends: a virtual X server that loses its last client resets and
    // forgets the atoms made since it started.
}

int CountOwnTopLevelWindows()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return -1;

    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    int count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren) != 0)
    {
        for (unsigned int i = 0; i < numChildren; ++i)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                    &left, &data)
                    == Success
                && data != nullptr)
            {
                // Xlib hands out format 32 data as an array of long, which has eight bytes on
                // 64-bit Linux, hence the cast. A missing property or one of another type gives no
                // items, so windows without a process id, such as ParentWindow's, are passed over.
                if (items == 1 && *reinterpret_cast<unsigned long*> (data) == (unsigned long) getpid())
                    ++count;
                XFree (data);
            }
        }

        if (children != nullptr)
            XFree (children);
    }

    XCloseDisplay (display);
    return count;
}

uintptr_t FindInnermostWindow (uintptr_t window)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr || window == 0)
    {
        if (display != nullptr)
            XCloseDisplay (display);
        return 0;
    }

    // found stays 0 until the walk has stepped into a child, so a window without viewable children
    // gives 0 and not itself.
    Window current = (Window) window, found = 0;
    for (;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;
        if (XQueryTree (display, current, &root, &parent, &children, &numChildren) == 0)
            break;

        Window largest = 0;
        long largestArea = -1;
        for (unsigned int i = 0; i < numChildren; ++i)
        {
            XWindowAttributes attributes {};
            // Children of 800x600 and 100x20 have areas 480000 and 2000, so the walk goes on in
            // the first. The comparison is strict: of two equal children the earlier in
            // XQueryTree's list, the lower in the stack, is kept.
            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                && (long) attributes.width * attributes.height > largestArea)
            {
                largest = children[i];
                largestArea = (long) attributes.width * attributes.height;
            }
        }

        if (children != nullptr)
            XFree (children);
        if (largest == 0)
            break;

        current = found = largest;
    }

    XCloseDisplay (display);
    return (uintptr_t) found;
}

void WakeWindow (uintptr_t window)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    XWindowAttributes attributes {};
    if (window != 0 && XGetWindowAttributes (display, (Window) window, &attributes) != 0
        && attributes.map_state == IsViewable)
        XClearArea (display, (Window) window, 0, 0, 1, 1, True);

    XSync (display, False);
    XCloseDisplay (display);
}

int CountPixelsOfColour (uintptr_t window, uint32_t rgb)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return -1;

    int count = -1;
    XWindowAttributes attributes {};
    if (window != 0 && XGetWindowAttributes (display, (Window) window, &attributes) != 0
        && attributes.map_state == IsViewable)
    {
        // Only the part on the screen is read: asking for more is an X error, which ends the process.
        int screenX = 0, screenY = 0;
        Window child = 0;
        XTranslateCoordinates (display, (Window) window, attributes.root, 0, 0, &screenX, &screenY, &child);
        // The visible part in window coordinates. On a screen 1024 wide, an 800 wide window at x =
        // -50 gives left 50 and right min (800, 1074) = 800; at x = 600 it gives left 0 and right
        // 424.
        const int left = std::max (0, -screenX), top = std::max (0, -screenY);
        const int right = std::min (attributes.width, WidthOfScreen (attributes.screen) - screenX);
        const int bottom = std::min (attributes.height, HeightOfScreen (attributes.screen) - screenY);

        // A viewable window that lies wholly off the screen is counted as 0, not -1.
        count = 0;
        if (right > left && bottom > top)
        {
            if (auto* image = XGetImage (display, (Window) window, left, top, (unsigned int) (right - left),
                                         (unsigned int) (bottom - top), AllPlanes, ZPixmap))
            {
                for (int y = 0; y < bottom - top; ++y)
                    for (int x = 0; x < right - left; ++x)
                        if ((XGetPixel (image, x, y) & 0xFFFFFF) == rgb)
                            ++count;
                XDestroyImage (image);
            }
        }
    }

    XCloseDisplay (display);
    return count;
}

ParentWindow::ParentWindow()
{
    auto* x = XOpenDisplay (nullptr);
    if (x == nullptr)
        return;

    display = x;
    window = (uintptr_t) XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (x, (Window) window);
    // The plug-in uses the id over another connection, so the server must have made the window
    // before the constructor returns.
    XSync (x, False);
}

ParentWindow::~ParentWindow()
{
    if (display == nullptr)
        return;

    auto* x = static_cast<Display*> (display);
    // This also destroys the windows inside it, whichever client made them, so an embedded editor
    // has to be closed first.
    XDestroyWindow (x, (Window) window);
    XSync (x, False);
    XCloseDisplay (x);
}
} // namespace oxnel::host
