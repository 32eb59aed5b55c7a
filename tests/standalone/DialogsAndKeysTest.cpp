// Dialogs and command keys in the running application, with keys typed through the X server (as a keyboard types
// them): the module's questions, the mapping page, the about box, the settings window and the computer keyboard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <typeinfo>
#include <vector>

#include "cables/Cable.h"
#include "cables/CableMgr.h"
#include "cables/JYMultiJack.h"
#include "controls/JYToolTip.h"
#include "controls/JYToolTipManager.h"
#include "controls/JYContainer.h"
#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"
#include "editor/AboutBox.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogManager.h"
#include "dialogs/SafeMsgDialog.h"
#include "editor/TabbedPanel.h"
#include "keyboards/JYKeyboard.h"
#include "keyboards/MTK.h"
#include "presets/PresetDB.h"
#include "presets/PresetDropList.h"
#include "presets/PresetManager.h"
#include "presets/SavePresetWindow.h"
#include "services/AccountPrefs.h"
#include "services/AudioPrefs.h"
#include "services/GeneralPrefs.h"
#include "services/InterfacePrefs.h"
#include "services/JYInternet.h"
#include "platform/ProductInfoSource.h"
#include "services/JYPreferencePanel.h"
#include "support/LogCapture.h"
#include "support/MenuText.h"
#include "support/SyntheticMouse.h"
#include "mapping/ControllerMapTab.h"
#include "standalone/RunningApp.h"

using namespace oxnel::test;

TEST (StandaloneApplication, ModuleQuestionsAndCommandKeysWorkInsideTheWindow)
{
    ProbeApp run;
    auto& probe = run.probe;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& box = gui.GetMessageDialog();
    namespace op = hostabi::op;

    // A question of the module opens inside the window, over the dimmed panel; N answers No with the tag.
    using Question = void (*) (int32_t, const char*, const char*, const char*);
    probe.Function<Question> ("ProbeCallTextTextText") (op::askModuleQuestion, "tag-5", "Reset?", "Reset all?");
    ASSERT_TRUE (box.IsOpen());
    auto* dimming = gui.GetDialogManager()->GetBackground();
    ASSERT_NE (dimming, nullptr);
    EXPECT_TRUE (dimming->isShowing());
    EXPECT_EQ (box.GetFrame()->getParentComponent(), dimming);
    EXPECT_TRUE (run.Window().getLocalBounds().contains (run.Window().getLocalArea (box.GetFrame(), box.GetFrame()->getLocalBounds())));
    EXPECT_EQ (box.GetFrame()->getPeer(), run.Window().getPeer()) << "no window of its own";
    PumpMessages();

    ASSERT_TRUE (TypeKeys (run.Window(), "n"));
    EXPECT_TRUE (PumpUntil ([&] { return probe.GetEvents().contains ("HandleMessage 48 0 0 0"); }));
    EXPECT_STREQ (probe.GetRecord().lastAnswerTag, "tag-5");
    EXPECT_FALSE (box.IsOpen());
    EXPECT_FALSE (dimming->isShowing());

    // A message closes with Escape, answering nothing.
    using Message = void (*) (int32_t, int32_t, const char*, const char*);
    probe.Function<Message> ("ProbeCallIntTextText") (op::postModuleMessage, 3, "Note", "Done.");
    ASSERT_TRUE (box.IsOpen());
    PumpMessages();
    ASSERT_TRUE (TypeKeys (run.Window(), "Escape"));
    EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));

    // Ctrl+M: MIDI panic.
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+m"));
    EXPECT_TRUE (PumpUntil ([&] { return probe.GetEvents().contains ("HandleMessage 43 0 0 0"); }));

    // Ctrl+= zooms the window in; 0 brings it back to 100 %.
    ASSERT_TRUE (TypeKeys (run.Window(), "0"));
    EXPECT_TRUE (PumpUntil ([&] { return std::abs (GuiManager::GetComponentScale (gui) - 1.0) < 0.01; }));
    const auto before = run.Window().getBounds();
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+equal"));
    EXPECT_TRUE (PumpUntil ([&] { return run.Window().getWidth() > before.getWidth(); }));
    EXPECT_NEAR (GuiManager::GetComponentScale (gui), 1.1, 0.01);
    ASSERT_TRUE (TypeKeys (run.Window(), "0"));
    EXPECT_TRUE (PumpUntil ([&] { return run.Window().getWidth() == before.getWidth(); }));
    EXPECT_NEAR (GuiManager::GetComponentScale (gui), 1.0, 0.01);
}

TEST (StandaloneApplication, CtrlTwoShowsAndHidesTheMidiPageBesideThePanel)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    const int width = run.Window().getWidth();

    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+2"));
    ASSERT_TRUE (PumpUntil ([&] { return gui.HasTabWindow(); }));
    auto* tabs = gui.GetTabbedPanel();
    EXPECT_TRUE (PumpUntil ([&] { return tabs->isShowing() && run.Window().getWidth() > width; }));
    EXPECT_EQ (tabs->getPosition(), juce::Point<int> (0, GuiManager::toolbarHeight));
    EXPECT_TRUE (tabs->IsSinglePageMode());
    EXPECT_TRUE (tabs->GetSinglePage()->isShowing());
    const auto panelArea = gui.getLocalArea (gui.GetModulePanel(), gui.GetModulePanel()->getLocalBounds());
    EXPECT_EQ (panelArea.getX(), tabs->getRight()) << "the module panel moves right of the page";

    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+2"));
    EXPECT_TRUE (PumpUntil ([&] { return ! gui.HasTabWindow(); }));
    EXPECT_TRUE (PumpUntil ([&] { return run.Window().getWidth() == width; }));
}

TEST (StandaloneApplication, TheWindowStaysOnTheScreensWorkAreaWhenTheMidiPageOpensBesideThePanel)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& window = run.Window();
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    // Zoomed in, the window is placed with its right edge near the screen's: the page opens beside the panel.
    // With room enough, the window moves left as far as it must and keeps its zoom; on a screen narrower than
    // the panel and the page, it takes the whole width and becomes smaller.
    for (const double zoom : { 1.2, 1.6 })
    {
        SCOPED_TRACE (zoom);
        gui.SetZoom (zoom, false);
        ASSERT_TRUE (PumpUntil ([&] { return std::abs (GuiManager::GetComponentScale (gui) - zoom) < 0.01; }));
        window.setTopLeftPosition (juce::jmax (area.getX(), area.getRight() - window.getWidth() - 10), area.getY() + 40);
        PumpMessages();
        const auto before = window.getBounds();
        ASSERT_TRUE (area.contains (before)) << before.toString();
        const int grown = juce::roundToInt ((float) GuiManager::tabPanelWidth * (float) zoom);
        const bool fits = before.getWidth() + grown <= area.getWidth();

        ASSERT_TRUE (TypeKeys (window, "ctrl+2"));
        ASSERT_TRUE (PumpUntil ([&] { return gui.HasTabWindow(); }));
        ASSERT_TRUE (PumpUntil ([&] { return gui.GetTabbedPanel()->isShowing() && window.getWidth() > before.getWidth(); }));
        PumpMessages();

        const auto after = window.getBounds();
        EXPECT_TRUE (area.contains (after)) << after.toString() << " is not inside " << area.toString();
        EXPECT_TRUE (area.contains (window.getCloseButton()->getScreenBounds()));
        EXPECT_EQ (after.getY(), before.getY());
        if (fits)
        {
            EXPECT_NEAR (after.getWidth(), before.getWidth() + grown, 2);
            EXPECT_EQ (after.getRight(), area.getRight()) << "moved left only as far as it must";
            EXPECT_NEAR (GuiManager::GetComponentScale (gui), zoom, 0.01);
        }
        else
        {
            EXPECT_EQ (after.getX(), area.getX());
            EXPECT_GE (after.getWidth(), area.getWidth() - 2) << "as wide as the screen allows";
            EXPECT_LT (GuiManager::GetComponentScale (gui), zoom);
        }

        ASSERT_TRUE (TypeKeys (window, "ctrl+2"));
        ASSERT_TRUE (PumpUntil ([&] { return ! gui.HasTabWindow(); }));
        PumpMessages();
    }
}

TEST (StandaloneApplication, OnASmallScreenTheMidiPageLowersTheZoomOnlyWhileItIsOpen)
{
    // The player's screen is 1600 pixels wide: the panel fits it at 120 %, the panel with the MIDI page does not.
    if (! OnScreenOfSize (1600, 900))
        return;

    const CentredStart centred;
    const ExampleModuleLocations module;
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto guiOf = [] (RunningApp& run) -> GuiManager&
    {
        return *dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->GetGuiManager();
    };
    const auto scaleIs = [] (GuiManager& gui, double zoom)
    { return std::abs (GuiManager::GetComponentScale (gui) - zoom) < 0.005; };

    // The zoom menu as the player opens it, with a click on the toolbar's zoom item; it picks the item with this
    // text, or nothing. Answers what the menu showed.
    const auto zoomMenu = [] (GuiManager& gui, const juce::String& pick)
    {
        auto& toolbar = gui.GetToolbar();
        juce::String shown;
        toolbar.SetMenuPresenter ([&] (const juce::PopupMenu& menu, juce::Rectangle<int>)
                                  {
                                      shown = DescribeMenu (menu);
                                      return pick.isNotEmpty() ? MenuItemId (menu, pick) : 0;
                                  });
        auto* item = toolbar.FindItem (12);
        for (int attempt = 0; attempt < 3 && shown.isEmpty() && item != nullptr; ++attempt)
            if (ClickAt (*item, item->getLocalBounds().getCentre().translated (attempt * 2, 0)))
                PumpUntil ([&] { return shown.isNotEmpty(); }, 3000);
        toolbar.SetMenuPresenter (nullptr);
        return shown;
    };

    int zoomedWidth = 0;
    {
        RunningApp run;
        PumpMessages();
        auto& gui = guiOf (run);
        auto& window = run.Window();
        ASSERT_NE (gui.GetModulePanel(), nullptr);

        // The player picks 120 % in the zoom menu.
        EXPECT_TRUE (zoomMenu (gui, "120%").contains ("Current Zoom: 100%"));
        ASSERT_TRUE (PumpUntil ([&] { return scaleIs (gui, 1.2); }));
        PumpMessages();
        zoomedWidth = window.getWidth();
        ASSERT_TRUE (area.contains (window.getBounds())) << window.getBounds().toString();

        // Ctrl+2 opens the MIDI page: the window keeps to the screen, smaller for the moment. The zoom menu still
        // names and ticks the player's zoom.
        ASSERT_TRUE (TypeKeys (window, "ctrl+2"));
        ASSERT_TRUE (PumpUntil ([&] { return gui.HasTabWindow() && gui.GetTabbedPanel()->isShowing(); }));
        ASSERT_TRUE (PumpUntil ([&] { return window.getWidth() > zoomedWidth; }));
        PumpMessages();
        EXPECT_TRUE (area.contains (window.getBounds())) << window.getBounds().toString();
        EXPECT_LT (GuiManager::GetComponentScale (gui), 1.15);
        auto shown = zoomMenu (gui, {});
        EXPECT_TRUE (shown.contains ("Current Zoom: 120%")) << shown;
        EXPECT_TRUE (shown.contains ("120%#121+")) << shown;

        // Ctrl+2 closes it: the window comes back to the player's zoom.
        ASSERT_TRUE (TypeKeys (window, "ctrl+2"));
        ASSERT_TRUE (PumpUntil ([&] { return ! gui.HasTabWindow(); }));
        EXPECT_TRUE (PumpUntil ([&] { return scaleIs (gui, 1.2); }));
        EXPECT_EQ (window.getWidth(), zoomedWidth);
        EXPECT_TRUE (zoomMenu (gui, {}).contains ("Current Zoom: 120%"));

        // A zoom the player picks while the page is open is the one the window comes back to: Ctrl+= from 120 %.
        ASSERT_TRUE (TypeKeys (window, "ctrl+2"));
        ASSERT_TRUE (PumpUntil ([&] { return gui.HasTabWindow() && window.getWidth() > zoomedWidth; }));
        ASSERT_TRUE (TypeKeys (window, "ctrl+equal"));
        EXPECT_TRUE (PumpUntil ([&] { return zoomMenu (gui, {}).contains ("Current Zoom: 130%"); }));
        EXPECT_TRUE (area.contains (window.getBounds())) << window.getBounds().toString();
        ASSERT_TRUE (TypeKeys (window, "ctrl+2"));
        ASSERT_TRUE (PumpUntil ([&] { return ! gui.HasTabWindow(); }));
        EXPECT_TRUE (PumpUntil ([&] { return scaleIs (gui, 1.3); }));

        // Back to 120 % with Ctrl+-, and the page opened and closed once more before the player quits.
        ASSERT_TRUE (TypeKeys (window, "ctrl+minus"));
        ASSERT_TRUE (PumpUntil ([&] { return scaleIs (gui, 1.2); }));
        ASSERT_TRUE (TypeKeys (window, "ctrl+2"));
        ASSERT_TRUE (PumpUntil ([&] { return gui.HasTabWindow() && window.getWidth() > zoomedWidth; }));
        ASSERT_TRUE (TypeKeys (window, "ctrl+2"));
        ASSERT_TRUE (PumpUntil ([&] { return ! gui.HasTabWindow() && scaleIs (gui, 1.2); }));
    }

    // The next start opens at the player's zoom.
    RunningApp next;
    PumpMessages();
    auto& gui = guiOf (next);
    EXPECT_TRUE (scaleIs (gui, 1.2)) << GuiManager::GetComponentScale (gui);
    EXPECT_EQ (next.Window().getWidth(), zoomedWidth);
    EXPECT_TRUE (zoomMenu (gui, {}).contains ("Current Zoom: 120%"));
}

TEST (StandaloneApplication, TheWindowComesBackToThePlayersPlaceWhenTheMidiPageClosesAndThatPlaceIsStored)
{
    // The player's screen is 1600 pixels wide: at 120 % the panel fits with the window at x = 256; the panel with
    // the MIDI page fits only made smaller, at the screen's left edge.
    if (! OnScreenOfSize (1600, 900))
        return;

    const ExampleModuleLocations module;
    const juce::Point<int> chosen (256, 120);
    StorePreferences ([&] (JYPrefs& prefs)
    {
        prefs.values.WindowX = chosen.x;
        prefs.values.WindowY = chosen.y;
        prefs.values.WindowWidth = prefs.values.WindowHeight = -1;
        prefs.values.bShowingTab = prefs.values.bLastStandaloneShowTab = false;
    });
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto guiOf = [] (RunningApp& run) -> GuiManager&
    {
        return *dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->GetGuiManager();
    };
    const auto scaleIs = [] (GuiManager& gui, double zoom)
    { return std::abs (GuiManager::GetComponentScale (gui) - zoom) < 0.005; };
    juce::File settings;
    const auto storedPlace = [&]
    {
        juce::PropertiesFile stored (settings, juce::PropertiesFile::Options());
        return juce::Point<int> (stored.getIntValue ("WindowX", -1), stored.getIntValue ("WindowY", -1));
    };
    // Ctrl+2 as the player types it; answers when the page is shown or hidden and the window has its size.
    const auto togglePage = [] (JYStandaloneFilterWindow& window, GuiManager& gui)
    {
        const bool open = ! gui.HasTabWindow();
        const int width = window.getWidth();
        return TypeKeys (window, "ctrl+2") && PumpUntil ([&]
        {
            return gui.HasTabWindow() == open && (open ? window.getWidth() > width : window.getWidth() < width);
        });
    };

    juce::Rectangle<int> zoomed;
    {
        RunningApp run;
        PumpMessages();
        auto& window = run.Window();
        auto& gui = guiOf (run);
        ASSERT_NE (gui.GetModulePanel(), nullptr);
        settings = JYPrefs::GetInstance()->GetSettingsFile()->getFile();
        EXPECT_EQ (window.getPosition(), chosen);

        // 120 % with Ctrl+= twice: the window grows where it stands.
        for (const double zoom : { 1.1, 1.2 })
        {
            ASSERT_TRUE (TypeKeys (window, "ctrl+equal"));
            ASSERT_TRUE (PumpUntil ([&] { return scaleIs (gui, zoom); }));
        }
        PumpMessages();
        zoomed = window.getBounds();
        EXPECT_EQ (zoomed.getPosition(), chosen);
        ASSERT_TRUE (area.contains (zoomed)) << zoomed.toString();

        // The page opens: for the moment the window is smaller and stands at the screen's left edge.
        ASSERT_TRUE (togglePage (window, gui));
        PumpMessages();
        EXPECT_TRUE (area.contains (window.getBounds())) << window.getBounds().toString();
        EXPECT_EQ (window.getX(), area.getX());
        EXPECT_LT (GuiManager::GetComponentScale (gui), 1.15);

        // The page closes: the zoom and the place come back together.
        ASSERT_TRUE (togglePage (window, gui));
        EXPECT_TRUE (PumpUntil ([&] { return scaleIs (gui, 1.2) && window.getBounds() == zoomed; }))
            << window.getBounds().toString() << " instead of " << zoomed.toString();

        // The player quits while the page is open: his place is stored, not the one of the moment.
        ASSERT_TRUE (togglePage (window, gui));
        PumpMessages();
        EXPECT_EQ (window.getX(), area.getX());
    }
    EXPECT_EQ (storedPlace(), chosen) << storedPlace().toString();

    juce::Point<int> dragged;
    {
        // The next start opens with the page, kept on the screen; closing the page brings the window to the
        // player's place at his zoom.
        RunningApp next;
        PumpMessages();
        auto& window = next.Window();
        auto& gui = guiOf (next);
        ASSERT_TRUE (gui.HasTabWindow());
        EXPECT_TRUE (area.contains (window.getBounds())) << window.getBounds().toString();
        ASSERT_TRUE (togglePage (window, gui));
        EXPECT_TRUE (PumpUntil ([&] { return scaleIs (gui, 1.2) && window.getBounds() == zoomed; }))
            << window.getBounds().toString() << " instead of " << zoomed.toString();

        // A place the player drags the window to while the page is open is his: the window stays there when the
        // page closes, and it is stored.
        ASSERT_TRUE (togglePage (window, gui));
        PumpMessages();
        ASSERT_EQ (window.getX(), area.getX());
        const auto grip = window.localPointToGlobal (juce::Point<int> (window.getWidth() / 3, window.getTitleBarHeight() / 2));
        dragged = window.getPosition() + juce::Point<int> (40, 30);
        ASSERT_TRUE (Xdotool ({ "mousemove", "--sync", juce::String (grip.x), juce::String (grip.y), "mousedown", "1",
                                "mousemove", "--sync", juce::String (grip.x + 20), juce::String (grip.y + 15),
                                "mousemove", "--sync", juce::String (grip.x + 40), juce::String (grip.y + 30),
                                "mouseup", "1" }));
        ASSERT_TRUE (PumpUntil ([&] { return window.getPosition() == dragged; })) << window.getPosition().toString();
        ASSERT_TRUE (togglePage (window, gui));
        EXPECT_TRUE (PumpUntil ([&] { return scaleIs (gui, 1.2); }));
        PumpMessages();
        EXPECT_EQ (window.getPosition(), dragged);
    }
    EXPECT_EQ (storedPlace(), dragged) << storedPlace().toString();
}

TEST (StandaloneApplication, TheModulesAboutBoxShowsCentredOverTheDimmedPanelAndItsButtonClosesIt)
{
    ProbeApp run;
    auto& probe = run.probe;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();

    probe.Function<void (*) (int32_t)> ("ProbeCallVoid") (hostabi::op::showAboutBox);
    auto* box = gui.GetAboutBox();
    ASSERT_NE (box, nullptr);
    auto* frame = box->GetDialog();
    ASSERT_NE (frame, nullptr);
    PumpMessages();

    auto* dimming = gui.GetDialogManager()->GetBackground();
    ASSERT_NE (dimming, nullptr);
    EXPECT_TRUE (dimming->isShowing());
    EXPECT_EQ (frame->getParentComponent(), dimming);
    EXPECT_TRUE (box->isShowing());
    EXPECT_EQ (frame->getPeer(), run.Window().getPeer()) << "no window of its own";
    const auto frameInGui = gui.getLocalArea (frame, frame->getLocalBounds());
    EXPECT_NEAR (frameInGui.getCentreX(), gui.getWidth() / 2, 1);
    // Frames stand half a title bar above the middle.
    EXPECT_EQ (frameInGui.getY(), gui.getHeight() / 2 - (SafeDialog::titleBarHeight + frame->getHeight()) / 2);

    auto& close = frame->GetCloseButton();
    ASSERT_TRUE (ClickAt (close, close.getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return ! frame->IsOpen(); }));
    EXPECT_FALSE (dimming->isShowing());
}

//==================================================================================================================
// The settings window in the running application, and what it and the about box say when they cannot carry a
// request out.

TEST (StandaloneApplication, TheSettingsWindowHasTheDevicePageAndWritesWhatChangedWhenClosed)
{
    StoreWindowPosition (-1, -1);
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.lastPrefPage = "Audio/MIDI"; });
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto* panel = gui.GetPreferencePanel();
    ASSERT_NE (panel, nullptr);

    panel->Show();
    PumpMessages();
    auto* frame = panel->GetDialog();
    ASSERT_NE (frame, nullptr);
    EXPECT_TRUE (panel->isShowing());
    EXPECT_EQ (frame->GetTitle(), "Settings");
    juce::StringArray names;
    for (auto* button : panel->GetPageButtons())
        names.add (button->getName());
    EXPECT_EQ (names, juce::StringArray ({ "General", "Interface", "Account", "Audio/MIDI" }));
    ASSERT_NE (dynamic_cast<AudioPrefs*> (panel->GetCurrentPage()), nullptr);

    // A change on the Interface page reaches the settings file when the window closes.
    panel->setCurrentPage ("Interface");
    auto* wheel = dynamic_cast<juce::Button*> (
        dynamic_cast<InterfacePrefs*> (panel->GetCurrentPage())->FindControl ("Mouse Wheeel Moves Control Option"));
    ASSERT_NE (wheel, nullptr);
    const bool wanted = ! JYPrefs::GetInstance()->values.bMouseWheelingOverControlsAdjustsValue;
    wheel->setToggleState (wanted, juce::sendNotificationSync);
    const auto file = JYPrefs::GetInstance()->GetSettingsFile()->getFile();

    auto& close = frame->GetCloseButton();
    close.triggerClick();
    EXPECT_TRUE (PumpUntil ([&] { return ! frame->IsOpen(); }));

    juce::PropertiesFile::Options options;
    juce::PropertiesFile stored (file, options);
    EXPECT_EQ (stored.getBoolValue ("bMouseWheelingOverControlsAdjustsValue", ! wanted), wanted);
    EXPECT_EQ (stored.getValue ("lastPrefPage"), "Interface");
}

TEST (StandaloneApplication, ReturnAfterAClickOnASettingsCheckboxLeavesItAsClicked)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto* panel = gui.GetPreferencePanel();
    ASSERT_NE (panel, nullptr);
    panel->Show();
    panel->setCurrentPage ("Interface");
    ASSERT_TRUE (PumpUntil ([&] { return panel->isShowing() && panel->GetCurrentPage() != nullptr; }));
    auto* page = dynamic_cast<InterfacePrefs*> (panel->GetCurrentPage());
    ASSERT_NE (page, nullptr);

    for (const auto* name : { "askToSavePresets", "Mouse Wheeel Moves Control Option" })
    {
        SCOPED_TRACE (name);
        auto* toggle = dynamic_cast<juce::Button*> (page->FindControl (name));
        ASSERT_NE (toggle, nullptr);
        const bool was = toggle->getToggleState();

        // The player clicks the box, then presses Return.
        ASSERT_TRUE (ClickAt (*toggle, { 12, toggle->getHeight() / 2 }));
        ASSERT_TRUE (PumpUntil ([&] { return toggle->getToggleState() != was; }));
        ASSERT_TRUE (Xdotool ({ "key", "Return" }));
        PumpMessages();
        EXPECT_NE (toggle->getToggleState(), was) << "Return turned the box back";
    }

    // The box a player reaches with Tab still answers Return.
    auto* wheel = dynamic_cast<juce::Button*> (page->FindControl ("Mouse Wheeel Moves Control Option"));
    wheel->grabKeyboardFocus();
    const bool was = wheel->getToggleState();
    ASSERT_TRUE (Xdotool ({ "key", "Return" }));
    EXPECT_TRUE (PumpUntil ([&] { return wheel->getToggleState() != was; }));
}

namespace
{
/** What a click on a settings page reaches that takes no keyboard focus itself: the page, labels, the read-only
    number beside a slider, sliders, group boxes, the device selector's panels. Left out: buttons, choice boxes,
    lists, text fields and scroll bars (a click on them presses, opens, picks or scrolls) and what they hold. */
std::vector<juce::Component*> SpotsWithoutFocus (juce::Component& page)
{
    std::vector<juce::Component*> spots;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
    {
        if (! component.isShowing() || dynamic_cast<juce::Button*> (&component) != nullptr
            || dynamic_cast<juce::ComboBox*> (&component) != nullptr || dynamic_cast<juce::ListBox*> (&component) != nullptr
            || dynamic_cast<juce::TextEditor*> (&component) != nullptr
            || dynamic_cast<juce::ScrollBar*> (&component) != nullptr)
            return;
        if (! component.getWantsKeyboardFocus())
            spots.push_back (&component);
        for (auto* child : component.getChildren())
            visit (*child);
    };
    visit (page);
    return spots;
}

/** A point of the component where a click reaches it rather than a child or a neighbour (its middle when it can),
    or nothing. */
std::optional<juce::Point<int>> PointReaching (juce::Component& component)
{
    auto* top = component.getTopLevelComponent();
    const auto reaches = [&] (juce::Point<int> point)
    { return top->getComponentAt (top->getLocalPoint (&component, point)) == &component; };

    if (const auto middle = component.getLocalBounds().getCentre(); reaches (middle))
        return middle;
    for (int y = 1; y < component.getHeight() - 1; y += 2)
        for (int x = 1; x < component.getWidth() - 1; x += 2)
            if (reaches ({ x, y }))
                return juce::Point<int> (x, y);
    return std::nullopt;
}

/** The toggle state of every button in the component, in order. */
std::vector<bool> ToggleStates (juce::Component& component)
{
    std::vector<bool> states;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            states.push_back (button->getToggleState());
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (component);
    return states;
}

juce::String Describe (const juce::Component* component)
{
    return component == nullptr ? juce::String ("nothing")
                                : juce::String (typeid (*component).name()) + " \"" + component->getName() + "\"";
}
} // namespace

TEST (StandaloneApplication, AClickInTheSettingsWindowGivesNoButtonTheFocusAndReturnPressesOnlyAButtonReachedWithTab)
{
    ExampleApp run;
    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& window = run.Window();
    const auto focusedButton = [] { return dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent()); };

    // The player works at 120 %.
    for (const double zoom : { 1.1, 1.2 })
    {
        ASSERT_TRUE (TypeKeys (window, "ctrl+equal"));
        ASSERT_TRUE (PumpUntil ([&] { return std::abs (GuiManager::GetComponentScale (gui) - zoom) < 0.005; }));
    }
    PumpMessages();
    const auto zoomed = window.getBounds();

    auto* panel = gui.GetPreferencePanel();
    ASSERT_NE (panel, nullptr);
    panel->Show();
    ASSERT_TRUE (PumpUntil ([&] { return panel->isShowing() && panel->GetCurrentPage() != nullptr; }));

    // Clicks followed by Return on every page: the page's button, then every spot that takes no focus. No button
    // gets the focus, and Return changes nothing: no page, no box, not the window's size.
    for (auto* pageButton : panel->GetPageButtons())
    {
        const auto page = pageButton->getName();
        SCOPED_TRACE (page);
        ASSERT_TRUE (ClickAt (*pageButton, pageButton->getLocalBounds().getCentre()));
        ASSERT_TRUE (PumpUntil ([&] { return panel->GetCurrentPage() != nullptr && panel->GetCurrentPage()->getName() == page; }));
        auto& shown = *panel->GetCurrentPage();

        const auto spots = SpotsWithoutFocus (shown);
        if (auto* interface = dynamic_cast<InterfacePrefs*> (&shown))
        {
            auto* slider = interface->FindControl ("Tooltip delay time");
            EXPECT_TRUE (std::any_of (spots.begin(), spots.end(), [&] (auto* spot) { return spot->getParentComponent() == slider; }))
                << "the read-only number beside the tooltip delay";
        }

        std::vector<juce::Component*> clicked { pageButton };
        clicked.insert (clicked.end(), spots.begin(), spots.end());
        for (auto* spot : clicked)
        {
            const auto point = PointReaching (*spot);
            if (! point)
                continue;
            SCOPED_TRACE (Describe (spot));
            const auto toggles = ToggleStates (*panel);
            ASSERT_TRUE (ClickAt (*spot, *point));
            EXPECT_EQ (focusedButton(), nullptr) << Describe (focusedButton());
            ASSERT_TRUE (Xdotool ({ "key", "Return" }));
            PumpMessages();
            EXPECT_EQ (window.getBounds(), zoomed) << window.getBounds().toString();
            ASSERT_EQ (panel->GetCurrentPage(), &shown);
            EXPECT_EQ (ToggleStates (*panel), toggles);
        }

        // The folder field of the General page: a click edits it, Return ends the edit, and a second Return
        // presses nothing.
        if (auto* general = dynamic_cast<GeneralPrefs*> (&shown))
        {
            auto* folder = general->FindControl ("Preset Folder Edit");
            ASSERT_NE (folder, nullptr);
            const auto toggles = ToggleStates (*panel);
            ASSERT_TRUE (ClickAt (*folder, folder->getLocalBounds().getCentre()));
            ASSERT_TRUE (PumpUntil ([&] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr; }));
            for (int press = 0; press < 2; ++press)
            {
                ASSERT_TRUE (Xdotool ({ "key", "Return" }));
                PumpMessages();
                EXPECT_EQ (focusedButton(), nullptr) << Describe (focusedButton());
            }
            EXPECT_EQ (ToggleStates (*panel), toggles);
            ASSERT_EQ (panel->GetCurrentPage(), &shown);
        }
    }

    // Tab brings the focus to a button, and then Return presses it: a box turns, "Reset To Default Window Size"
    // gives the window its size at 100 %.
    ASSERT_TRUE (ClickAt (*panel->GetPageButtons()[1], panel->GetPageButtons()[1]->getLocalBounds().getCentre()));
    ASSERT_TRUE (PumpUntil ([&] { return dynamic_cast<InterfacePrefs*> (panel->GetCurrentPage()) != nullptr; }));
    auto& interface = *dynamic_cast<InterfacePrefs*> (panel->GetCurrentPage());
    const auto tabTo = [&] (juce::Component* target)
    {
        for (int presses = 0; presses < 40 && juce::Component::getCurrentlyFocusedComponent() != target; ++presses)
            if (! Xdotool ({ "key", "Tab" }))
                return false;
        return juce::Component::getCurrentlyFocusedComponent() == target;
    };

    auto* askToSave = dynamic_cast<juce::Button*> (interface.FindControl ("askToSavePresets"));
    ASSERT_NE (askToSave, nullptr);
    const bool was = askToSave->getToggleState();
    ASSERT_TRUE (tabTo (askToSave)) << Describe (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_TRUE (Xdotool ({ "key", "Return" }));
    EXPECT_TRUE (PumpUntil ([&] { return askToSave->getToggleState() != was; }));

    auto* reset = interface.FindControl ("SetDefaultWindowSize");
    ASSERT_NE (reset, nullptr);
    ASSERT_TRUE (tabTo (reset)) << Describe (juce::Component::getCurrentlyFocusedComponent());
    EXPECT_EQ (window.getBounds(), zoomed);
    ASSERT_TRUE (Xdotool ({ "key", "Return" }));
    EXPECT_TRUE (PumpUntil ([&] { return std::abs (GuiManager::GetComponentScale (gui) - 1.0) < 0.005; }))
        << GuiManager::GetComponentScale (gui);
    EXPECT_LT (window.getWidth(), zoomed.getWidth());
}

namespace
{
/** While it lives, programs are looked for only in a folder that holds xdotool (the tests' pointer and keys) and
    nothing else: no file opener can be started. */
class PathWithoutFileOpener
{
public:
    PathWithoutFileOpener()
    {
        const char* old = std::getenv ("PATH");
        saved = old != nullptr ? old : "";
        folder.createDirectory();
        const juce::File xdotool ("/usr/bin/xdotool");
        xdotool.createSymbolicLink (folder.getChildFile ("xdotool"), true);
        setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~PathWithoutFileOpener()
    {
        setenv ("PATH", saved.c_str(), 1);
        folder.deleteRecursively();
    }

private:
    std::string saved;
    juce::File folder { juce::File (oxnel::test::ConfigHome()).getChildFile ("programs without an opener") };
};

/** Clicks a button of a settings page with the pointer until the condition holds. */
bool ClickButtonUntil (juce::Component* button, const std::function<bool()>& condition)
{
    if (button == nullptr)
        return false;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (! ClickAt (*button, button->getLocalBounds().getCentre().translated (attempt * 2, 0)))
            return false;
        if (PumpUntil (condition, 3000))
            return true;
    }
    return false;
}

/** Closes the message box with a click on its OK button. */
bool ClickOk (SafeMsgDialog& box)
{
    auto* ok = box.FindShownButton (SafeMsgDialog::resultOk);
    return ok != nullptr && ClickButtonUntil (ok, [&] { return ! box.IsOpen(); });
}
} // namespace

TEST (StandaloneApplication, SettingsThatCannotBeCarriedOutSayWhyOnScreen)
{
    StoreWindowPosition (-1, -1);
    StorePreferences ([] (JYPrefs& prefs)
                      {
                          prefs.values.lastPrefPage = "General";
                          prefs.values.LoggingOn = true;
                      });
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& box = gui.GetMessageDialog();
    auto* panel = gui.GetPreferencePanel();
    ASSERT_NE (panel, nullptr);
    panel->Show();
    PumpMessages();
    panel->setCurrentPage ("General");
    auto* general = dynamic_cast<GeneralPrefs*> (panel->GetCurrentPage());
    ASSERT_NE (general, nullptr);
    PumpMessages();

    // Show Log Folder without a file opener: the player is told why nothing opens.
    {
        const PathWithoutFileOpener noOpener;
        oxnel::test::LogCapture log;
        auto* show = general->FindControl ("Show Log Folder");
        ASSERT_NE (show, nullptr);
        ASSERT_TRUE (show->isEnabled());
        ASSERT_TRUE (ClickButtonUntil (show, [&] { return box.IsOpen(); }));
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable To Show Log Folder!");
        EXPECT_TRUE (box.GetBody().getText().contains ("xdg-open was not found")) << box.GetBody().getText();
        EXPECT_TRUE (log.ContainsText ("Could not open the folder"));
        ASSERT_TRUE (ClickOk (box));
    }

    // A preset folder that cannot be made is refused, and the field shows the folder in use.
    auto* database = PresetDB::GetInstance();
    ASSERT_NE (database, nullptr);
    const auto inUse = database->GetUserPresetFolder();
    auto* field = dynamic_cast<juce::Label*> (general->FindControl ("Preset Folder Edit"));
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), inUse);
    ASSERT_TRUE (ClickButtonUntil (field, [&] { return field->getCurrentTextEditor() != nullptr
                                                       && field->getCurrentTextEditor()->hasKeyboardFocus (false); }));
    field->getCurrentTextEditor()->selectAll();
    ASSERT_TRUE (TypeKeys (run.Window(), "/proc/nonexistent/dir", "type"));
    ASSERT_TRUE (PumpUntil ([&] { return field->getCurrentTextEditor() != nullptr
                                         && field->getCurrentTextEditor()->getText() == "/proc/nonexistent/dir"; }));
    ASSERT_TRUE (TypeKeys (run.Window(), "Return"));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable To Set Folder!");
    EXPECT_EQ (field->getText(), inUse);
    EXPECT_EQ (database->GetUserPresetFolder(), inUse);
    ASSERT_TRUE (ClickOk (box));

    // "Check For Update" without an access token says that the check could not run, and the log says why.
    panel->setCurrentPage ("Account");
    auto* account = dynamic_cast<AccountPrefs*> (panel->GetCurrentPage());
    ASSERT_NE (account, nullptr);
    PumpMessages();
    auto* status = dynamic_cast<juce::Label*> (account->FindControl ("update status"));
    ASSERT_NE (status, nullptr);
    {
        oxnel::test::LogCapture log;
        ASSERT_TRUE (ClickButtonUntil (account->FindControl ("check for update"), [&] { return box.IsOpen(); }));
        EXPECT_EQ (status->getText(), "Could not check for updates: not signed in");
        EXPECT_NE (status->getText(), "No Update Found.");
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Update Check Failed");
        EXPECT_TRUE (box.GetBody().getText().startsWith ("Could not check for updates: ")) << box.GetBody().getText();
        EXPECT_TRUE (log.ContainsText ("Could not check for updates: there is no access token"))
            << log.Lines().joinIntoString ("\n");
        ASSERT_TRUE (ClickOk (box));
    }
}

TEST (StandaloneApplication, TheAboutBoxsLinkWithoutALinkOpenerSaysWhyOverTheBox)
{
    ProbeApp run;
    auto& probe = run.probe;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    UpdateInfo record;
    record.key = JYPrefs::GetInstance()->GetPluginId();
    record.installedBuild = record.installerBuild = record.serverBuild = 12;
    record.productPageURL = "https://example.com/oxnel";
    ASSERT_TRUE (JYInternet::GetInstance()->GetProductInfo().StoreRecord (record));

    probe.Function<void (*) (int32_t)> ("ProbeCallVoid") (hostabi::op::showAboutBox);
    auto* about = gui.GetAboutBox();
    ASSERT_NE (about, nullptr);
    ASSERT_TRUE (PumpUntil ([&] { return about->GetLink().isShowing(); }));

    // "Learn More" without a link opener: the player is told over the box which page did not open and why.
    auto& box = gui.GetMessageDialog();
    {
        const PathWithoutFileOpener noOpener;
        ASSERT_TRUE (ClickButtonUntil (&about->GetLink(), [&] { return box.IsOpen() && box.isShowing(); }));
    }
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable To Open Web Page!");
    EXPECT_EQ (box.GetBody().getText(), "The product page https://example.com/oxnel could not be opened: xdg-open was "
                                        "not found on the PATH (it comes with the xdg-utils package).");
    ASSERT_TRUE (ClickOk (box));
    EXPECT_TRUE (about->GetDialog()->IsOpen()) << "the about box stays";
    JYInternet::GetInstance()->GetProductInfo().GetRecordsFile().deleteFile();
}

//==================================================================================================================
// The computer-keyboard tab in the running application.

TEST (StandaloneApplication, CtrlKShowsTheComputerKeyboardWhoseKeysPlayTheExampleModule)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto* panelKeys = dynamic_cast<JYKeyboard*> (gui.GetModulePanel()->FindComponentByName ("Keyboard").get());
    ASSERT_NE (panelKeys, nullptr);
    ours->prepareToPlay (48000.0, 256);
    const auto silence = Energy (*ours);

    // Ctrl+K: the floating "QWERTY Keyboard" inside the window.
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+k"));
    ASSERT_TRUE (PumpUntil ([&] { return gui.IsQwertyKeyboardShowing(); }));
    auto* tab = gui.GetQwertyKeyboard();
    auto* frame = dynamic_cast<SafeDialog*> (tab->GetWindow());
    ASSERT_NE (frame, nullptr);
    EXPECT_TRUE (frame->isShowing());
    EXPECT_EQ (frame->getPeer(), run.Window().getPeer()) << "no window of its own";
    EXPECT_TRUE (tab->isShowing());
    EXPECT_TRUE (PumpUntil ([&] { return frame->hasKeyboardFocus (true); })) << "the shown window takes the focus";

    // "a" held: the module sounds and its panel keyboard lights note 60; released, the key goes dark.
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keydown"));
    EXPECT_TRUE (tab->GetKeyboard().isNoteSounding (60));
    const auto held = Energy (*ours);
    EXPECT_GT (held, silence + 1.0) << "silence " << silence << ", held " << held;
    EXPECT_TRUE (PumpUntil ([&] { return panelKeys->IsNoteOn (1, 60); }));
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keyup"));
    EXPECT_FALSE (tab->GetKeyboard().isNoteSounding (60));
    Energy (*ours);
    EXPECT_TRUE (PumpUntil ([&] { return ! panelKeys->IsNoteOn (1, 60); }));

    // A digit sets the modulation and does not zoom: "0" is the zoom key otherwise.
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+equal"));
    EXPECT_TRUE (PumpUntil ([&] { return GuiManager::GetComponentScale (gui) > 1.05; }));
    const auto zoomed = run.Window().getBounds();
    ASSERT_TRUE (TypeKeys (run.Window(), "5"));
    EXPECT_FLOAT_EQ (tab->GetModulation(), 0.55f);
    ASSERT_TRUE (TypeKeys (run.Window(), "0"));
    EXPECT_FLOAT_EQ (tab->GetModulation(), 0.0f);
    PumpMessages();
    EXPECT_EQ (run.Window().getBounds(), zoomed);

    // Ctrl+K again hides it.
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+k"));
    EXPECT_TRUE (PumpUntil ([&] { return ! gui.IsQwertyKeyboardShowing(); }));
    EXPECT_FALSE (frame->isShowing());
}

TEST (StandaloneApplication, AComputerKeyHeldWhileAnotherWindowTakesTheFocusIsReleased)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto* panelKeys = dynamic_cast<JYKeyboard*> (gui.GetModulePanel()->FindComponentByName ("Keyboard").get());
    ASSERT_NE (panelKeys, nullptr);
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+k"));
    ASSERT_TRUE (PumpUntil ([&] { return gui.IsQwertyKeyboardShowing(); }));
    auto* tab = gui.GetQwertyKeyboard();

    // "a" held, then another window takes the focus (and with it the key's release): the note ends at once.
    ours->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keydown"));
    ASSERT_TRUE (tab->GetKeyboard().isNoteSounding (60));
    Energy (*ours);
    ASSERT_TRUE (PumpUntil ([&] { return panelKeys->IsNoteOn (1, 60); }));
    OtherWindow other;
    ASSERT_TRUE (other.TakeFocus());
    EXPECT_TRUE (PumpUntil ([&] { return ! tab->GetKeyboard().isNoteSounding (60); }));
    Energy (*ours);
    EXPECT_TRUE (PumpUntil ([&] { return ! panelKeys->IsNoteOn (1, 60); })) << "the module heard the note-off";
    ASSERT_TRUE (TypeKeys (other, "a", "keyup"));

    // Back in the window, the key plays again.
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keydown"));
    EXPECT_TRUE (tab->GetKeyboard().isNoteSounding (60));
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keyup"));
    EXPECT_FALSE (tab->GetKeyboard().isNoteSounding (60));
}
