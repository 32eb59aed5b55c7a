// The screen as the X server shows it: what the player sees, read back from the root window (no compositor runs on
// the tests' virtual servers, so the root window's pixels are the windows' pixels as they were last drawn).

#include "standalone/RunningApp.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace oxnel::test
{
juce::Image ScreenPixels (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    // Only the part on the screen is read: asking for more is an X error, which ends the process.
    const auto root = DefaultRootWindow (display);
    const auto screen = juce::Rectangle<int> (0, 0, DisplayWidth (display, DefaultScreen (display)),
                                              DisplayHeight (display, DefaultScreen (display)));
    const auto shown = area.getIntersection (screen);

    juce::Image pixels;
    if (! shown.isEmpty())
    {
        XSync (display, False);
        if (auto* image = XGetImage (display, root, shown.getX(), shown.getY(), (unsigned int) shown.getWidth(),
                                     (unsigned int) shown.getHeight(), AllPlanes, ZPixmap))
        {
            pixels = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
            const auto offset = shown.getPosition() - area.getPosition();
            for (int y = 0; y < shown.getHeight(); ++y)
                for (int x = 0; x < shown.getWidth(); ++x)
                    pixels.setPixelAt (x + offset.x, y + offset.y,
                                       juce::Colour ((juce::uint32) (XGetPixel (image, x, y) | 0xFF000000u)));
            XDestroyImage (image);
        }
    }

    XCloseDisplay (display);
    return pixels;
}
} // namespace oxnel::test
