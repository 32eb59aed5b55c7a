// JYToolbar: the zoom and oversampling menus of items 12 and 13.
#include "editor/JYToolbar.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ProcessorSide.h"
#include "editor/GuiManager.h"
#include "editor/toolbar/CustomToolbarButton.h"
#include "editor/toolbar/JYToolbarItemFactory.h"

namespace
{
using Ids = JYToolbarItemFactory::ItemIds;

// These ids start above 1000 so they cannot meet the percentage items, whose ids run from 51 to
// 151.
enum ZoomMenuIds
{
    zoomToNormal = 1001,
    zoomIn = 1002,
    zoomOut = 1003
};

constexpr int smallestPercent = 50;
constexpr int largestPercent = 150;
constexpr int stepPercent = 10;
constexpr int highestQuality = 4;

// Adding 0.5 before the cut rounds to the nearest whole percent: a zoom of 0.996 gives 100, not
// 99. BuildZoomMenu compares the result for equality when it sets the tick.
int CurrentZoomPercent (const GuiManager& gui)
{
    return (int) (gui.GetChosenZoom() * 100.0 + 0.5);
}
} // namespace

// Returns the id of the chosen item, or 0 when the menu is dismissed. A menuPresenter, when set,
// gets the menu and its screen area and supplies the result instead. Without an item the menu is
// placed by the whole toolbar.
int JYToolbar::ShowMenu (const juce::PopupMenu& menu, juce::ToolbarItemComponent* item)
{
    const auto area = item != nullptr ? item->getScreenBounds() : getScreenBounds();
    if (menuPresenter)
        return menuPresenter (menu, area);

    // showMenu is not const, so it runs on a copy; it blocks until the menu closes.
    juce::PopupMenu shown (menu);
    return shown.showMenu (juce::PopupMenu::Options().withTargetScreenArea (area));
}

void JYToolbar::AfterMenu (int itemId)
{
    // The release of the click that closed the menu over the item must not open the menu again.
    if (auto* button = dynamic_cast<CustomToolbarButton*> (FindItem (itemId)))
    {
        button->setState (juce::Button::buttonNormal);
        if (button->isMouseOver (true))
            button->ignoreNextRelease = true;
    }
}

juce::PopupMenu JYToolbar::BuildZoomMenu() const
{
    juce::PopupMenu menu;
    auto* gui = core.GetGuiManager();
    const int current = gui != nullptr ? CurrentZoomPercent (*gui) : 100;

    menu.addSectionHeader ("Current Zoom: " + juce::String (current) + "%");
    menu.addSeparator();

    auto withKey = [this] (const juce::String& text, int command)
    {
        const auto keyText = KeyTextOf (command);
        return keyText.isNotEmpty() ? text + " (" + keyText + ")" : text;
    };
    menu.addItem (zoomToNormal, withKey ("Zoom To Normal", GuiManager::zoomDefaultCommand));
    menu.addItem (zoomIn, withKey ("Zoom In", GuiManager::zoomInCommand));
    menu.addItem (zoomOut, withKey ("Zoom Out", GuiManager::zoomOutCommand));
    menu.addSeparator();

    // Ids are the percentage plus one, which ShowZoomMenu takes off again: 50% has id 51. A zoom
    // between the steps, such as 104%, ticks no item.
    for (int percent = smallestPercent; percent <= largestPercent; percent += stepPercent)
        menu.addItem (percent + 1, juce::String (percent) + "%", true, percent == current);

    return menu;
}

void JYToolbar::ShowZoomMenu (juce::ToolbarItemComponent* item)
{
    auto* gui = core.GetGuiManager();
    if (gui == nullptr)
        return;

    // Read before the menu opens, so Zoom In and Zoom Out step from this value: 104 goes to 114 or
    // 94, and 145 stops at 150.
    const int current = CurrentZoomPercent (*gui);
    const int result = ShowMenu (BuildZoomMenu(), item);

    if (result > 0)
    {
        int percent = result - 1;
        if (result == zoomToNormal)
            percent = 100;
        else if (result == zoomIn)
            percent = juce::jmin (current + stepPercent, largestPercent);
        else if (result == zoomOut)
            percent = juce::jmax (current - stepPercent, smallestPercent);

        gui->SetZoom (percent / 100.0, true);
        RefreshItems();
    }

    // Also needed after a dismissed menu, since the closing click may have landed on the button.
    AfterMenu (Ids::zoom);
}

juce::PopupMenu JYToolbar::BuildOversamplingMenu() const
{
    const int quality = core.quality;
    juce::PopupMenu menu;
    menu.addSectionHeader ("Oversampling Quality");
    menu.addSeparator();
    menu.addItem (1, "1x (Normal Quality)", true, quality == 1);
    menu.addItem (2, "2x", true, quality == 2);
    menu.addItem (3, "3x", true, quality == 3);
    menu.addItem (4, "4x (Highest Quality)", true, quality == 4);
    return menu;
}

void JYToolbar::ShowOversamplingMenu (juce::ToolbarItemComponent* item)
{
    const int quality = core.quality;
    const int result = ShowMenu (BuildOversamplingMenu(), item);

    // Item ids equal the quality values, so the result is used directly. A dismissed menu (0) or
    // the quality already set changes nothing.
    if (result > 0 && result != quality && result <= highestQuality)
    {
        core.quality = result;
        auto* processor = core.GetProcessor();
        if (processor != nullptr)
            processor->SetQualityOversampling (result);
        RefreshItems();

        // Only the standalone application stores the choice in the preferences; in a plug-in it
        // goes to the core and the processor alone.
        if (processor != nullptr && processor->IsStandalone())
            JYPrefs::GetInstance()->values.LastStandaloneQuality = result;
    }

    AfterMenu (Ids::quality);
}
