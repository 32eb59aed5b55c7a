#pragma once
// Pointer events for the standalone application's tests that a loaded X server may drop: an item of a real popup
// menu picked as the player picks it, and events sent until they have had their effect.

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/RunningApp.h"

namespace oxnel::test
{
/** While a popup menu runs its own loop, picks its item of this text with the pointer through the X server, as the
    player does (once the menu has been up long enough to take a click). A menu that is still up after some seconds
    is dismissed, so that a test never hangs in its loop. */
class MenuItemPick final : private juce::Timer
{
public:
    explicit MenuItemPick (juce::String itemText) : text (std::move (itemText)) { startTimer (50); }

    ~MenuItemPick() override
    {
        stopTimer();
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (xdotool.isRunning() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    bool WasPicked() const noexcept { return picked; }

private:
    static juce::Component* FindItem (juce::Component& component, const juce::String& text)
    {
        if (! component.isShowing())
            return nullptr;
        if (auto* handler = component.getAccessibilityHandler(); handler != nullptr
            && handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
            return &component;
        for (auto* child : component.getChildren())
            if (auto* found = FindItem (*child, text))
                return found;
        return nullptr;
    }

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounter();
        juce::Component* item = nullptr;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents() && item == nullptr; ++i)
            item = FindItem (*desktop.getComponent (i), text);

        if (item == nullptr)
            return;
        if (shownSince == 0)
            shownSince = now;

        // A click the loaded X server dropped is sent once more while the menu is still up.
        if (now > shownSince + 8000)
        {
            juce::PopupMenu::dismissAllActiveMenus();
        }
        else if (now > shownSince + 400 && now > clickedAt + 2000 && ! xdotool.isRunning())
        {
            const auto centre = item->getScreenBounds().getCentre();
            picked = xdotool.start ({ "xdotool", "mousemove", "--sync", juce::String (centre.x),
                                      juce::String (centre.y), "sleep", "0.2", "click", "1" });
            clickedAt = now;
        }
    }

    const juce::String text;
    juce::ChildProcess xdotool;
    juce::uint32 shownSince = 0, clickedAt = 0;
    bool picked = false;
};

/** Sends pointer events until the condition holds (the loaded X server now and then drops one). */
inline bool SendUntil (const juce::StringArray& xdotoolArguments, const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 3; ++attempt)
        if (Xdotool (xdotoolArguments) && PumpUntil (condition, 3000))
            return true;
    return false;
}
} // namespace oxnel::test
