#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/TopLevelWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** Whether the X server names a running window manager on the root window (the window-manager check property
    of the desktop conventions) and JUCE's window system holds the atoms a top-level window sets. */
bool WindowManagerIsSetUp()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || ! windowSystem->isX11Available())
        return false;

    auto* display = windowSystem->getDisplay();
    if (display == nullptr)
        return false;

    const auto& atoms = windowSystem->getAtoms();
    if (atoms.protocols == None || atoms.windowType == None || atoms.windowState == None || atoms.state == None)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x11 = juce::X11Symbols::getInstance();
    const auto check = x11->xInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;

    const auto root = x11->xRootWindow (display, x11->xDefaultScreen (display));
    const juce::XWindowSystemUtilities::GetXProperty property (display, root, check, 0, 1, false, XA_WINDOW);
    return property.success && property.actualType == XA_WINDOW && property.numItems == 1;
}
} // namespace

bool TopLevelWindows::CanOpenHere()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return false;

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return false;

    // A JUCE application of its own handles X errors itself.
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return true;

    return WindowManagerIsSetUp();
}
