// The toolbar in the running application: its items and pictures, the tempo, Help, the fit of every item, the
// keyboard item, the keys a clicked item leaves to the editor, and the items' tips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "cables/CableMgr.h"
#include "cables/JYMultiJack.h"
#include "controls/JYContainer.h"
#include "controls/ModifiedTooltipWindow.h"
#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"
#include "editor/AboutBox.h"
#include "editor/JYToolbar.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "editor/toolbar/CableToolbarItems.h"
#include "editor/toolbar/JYToolbarItemFactory.h"
#include "editor/toolbar/ToolbarTempoControl.h"
#include "keyboards/JYKeyboard.h"
#include "keyboards/MTK.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "support/LogCapture.h"
#include "support/MenuText.h"
#include "support/SyntheticMouse.h"
#include "standalone/RunningApp.h"

using namespace oxnel::test;

TEST (StandaloneApplication, TheToolbarShowsEveryItemItsTempoReachesTheModuleAndHelpOpensALinkOrSaysWhyNot)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& toolbar = gui.GetToolbar();
    ASSERT_TRUE (toolbar.isShowing());

    // Every item of the product shows, inside the toolbar, on its dark ground.
    const int ids[] = { 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 21, 16, 20, 13, 23 };
    int right = 0;
    for (int id : ids)
    {
        SCOPED_TRACE (id);
        auto* item = toolbar.FindItem (id);
        ASSERT_NE (item, nullptr);
        EXPECT_TRUE (item->isShowing());
        EXPECT_GE (item->getX(), right);
        right = item->getRight();
        if (! item->isEnabled())
            continue;  // undo and redo without a history: drawn darkened
        const auto picture = item->createComponentSnapshot (item->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (picture.getPixelAt (1, 1).getARGB(), 0xff24192fu) << "the ground is drawn";
        juce::Colour lightest;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y).getBrightness() > lightest.getBrightness())
                    lightest = picture.getPixelAt (x, y);
        EXPECT_GT (lightest.getBrightness(), 0.4f) << "a symbol, a frame or a name is drawn on it";
    }
    EXPECT_LE (right, toolbar.getWidth()) << "no item is left off the end";

    // A tempo drag sets the tempo the module reads.
    auto* tempo = dynamic_cast<ToolbarTempoControl*> (toolbar.FindItem (16));
    ASSERT_NE (tempo, nullptr);
    oxnel::test::SyntheticMouse (*tempo).DragThrough ({ 100.0f, 18.0f }, { { 100.0f, 8.0f }, { 100.0f, -12.0f } });
    PumpMessages();
    ours->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (juce::jmax (2, ours->getTotalNumOutputChannels()), 256);
    juce::MidiBuffer midi;
    ours->processBlock (buffer, midi);
    EXPECT_DOUBLE_EQ (hostabi::Read<double> (ours->GetCore()->GetHost(), hostabi::offset::tempo), 150.0);
    EXPECT_TRUE (gui.IsPresetModified());

    // Help starts the link opener with one https address as its only argument.
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto record = folder.getFile().getChildFile ("arguments");
    const auto opener = folder.getFile().getChildFile ("xdg-open");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" + record.getFullPathName()
                                         + ".part\"\nmv \"" + record.getFullPathName() + ".part\" \""
                                         + record.getFullPathName() + "\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    const juce::String oldPath (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "");
    setenv ("PATH", (folder.getFile().getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    auto* help = toolbar.FindItem (23);
    ASSERT_NE (help, nullptr);
    oxnel::test::SyntheticMouse (*help).Click ({ 10.0f, 10.0f });
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! record.existsAsFile() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    ASSERT_TRUE (record.existsAsFile());
    const auto arguments = juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
    ASSERT_EQ (arguments.size(), 1);
    EXPECT_TRUE (arguments[0].startsWith ("[https://")) << arguments[0];

    // On a PATH without the link opener, a click on Help logs the link it could not open and why, and tells the
    // player on screen. (The PATH keeps only the pointer's tool.)
    const auto link = arguments[0].substring (1, arguments[0].length() - 1);
    const auto tools = folder.getFile().getChildFile ("tools");
    ASSERT_TRUE (tools.createDirectory());
    juce::File xdotool;
    for (const auto& entry : juce::StringArray::fromTokens (oldPath, ":", ""))
        if (const auto candidate = juce::File::getCurrentWorkingDirectory().getChildFile (entry).getChildFile ("xdotool");
            xdotool == juce::File() && candidate.existsAsFile())
            xdotool = candidate;
    ASSERT_TRUE (xdotool.existsAsFile());
    ASSERT_TRUE (xdotool.createSymbolicLink (tools.getChildFile ("xdotool"), false));
    setenv ("PATH", tools.getFullPathName().toRawUTF8(), 1);
    const LogCapture log;
    const bool clicked = ClickAt (*help, help->getLocalBounds().getCentre());
    const bool logged = PumpUntil ([&] { return log.CountLinesContaining ("Could not open the link " + link) > 0; });
    setenv ("PATH", oldPath.toRawUTF8(), 1);
    ASSERT_TRUE (clicked);
    EXPECT_TRUE (logged) << log.Lines().joinIntoString ("\n");
    EXPECT_EQ (log.CountLinesContaining ("Could not open the link " + link + ": xdg-open was not found on the PATH"), 1);

    auto& box = gui.GetMessageDialog();
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen() && box.isShowing(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable To Open Web Page!");
    EXPECT_EQ (box.GetBody().getText(), "The help page " + link + " could not be opened: xdg-open was not found on the "
                                        "PATH (it comes with the xdg-utils package).");
    auto* ok = box.FindShownButton (SafeMsgDialog::resultOk);
    ASSERT_NE (ok, nullptr);
    ASSERT_TRUE (ClickAt (*ok, ok->getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));
}

TEST (StandaloneApplication, TheCableColourPaletteOpensWhollyInsideTheEditorAndItsLastColourIsPicked)
{
    UseCablesTestConfiguration (true);
    {
        ExampleApp run;
        auto* ours = run.Processor();
        ASSERT_NE (ours, nullptr);
        auto& gui = *ours->GetCore()->GetGuiManager();
        auto* item = dynamic_cast<CustomToolbarColorPicker*> (gui.GetToolbar().FindItem (18));
        ASSERT_NE (item, nullptr);
        ASSERT_TRUE (item->isShowing());
        auto& picker = item->GetCircle().GetPicker();

        // Under the item, near the editor's right edge: moved left just far enough to show whole.
        ASSERT_TRUE (ClickAt (*item, item->getLocalBounds().getCentre()));
        ASSERT_TRUE (PumpUntil ([&] { return picker.isShowing(); }));
        ASSERT_EQ (picker.getParentComponent(), &gui);
        const auto itemInGui = gui.getLocalArea (item, item->getLocalBounds());
        ASSERT_GT (itemInGui.getX() + picker.getWidth(), gui.getWidth()) << "the item sits near the right edge";
        EXPECT_TRUE (gui.getLocalBounds().contains (picker.getBounds())) << picker.getBounds().toString();
        EXPECT_EQ (picker.getRight(), gui.getWidth());
        EXPECT_EQ (picker.getY(), itemInGui.getBottom());

        // The top row's last colour, at the palette's right end, is picked with a click: the item and the cable
        // layer take it.
        const juce::Point<int> lastSwatch { 5 + 18 * 18 + 8, 4 + 8 };
        const auto expected = picker.getImage().getPixelAt (lastSwatch.x, lastSwatch.y);
        ASSERT_EQ (expected.getAlpha(), 255);
        ASSERT_TRUE (ClickAt (picker, lastSwatch));
        EXPECT_TRUE (PumpUntil ([&] { return ! picker.isShowing(); }));
        EXPECT_EQ (item->GetCircle().colour, expected);
        auto* layer = CableMgr::Of (ours->GetCore());
        ASSERT_NE (layer, nullptr);
        EXPECT_TRUE (PumpUntil ([&] { return layer->GetNewCableColor() == expected; }));
        EXPECT_FALSE (layer->IsRandomCableColor());
    }
    UseCablesTestConfiguration (IsCablesTestBuild());
}

TEST (StandaloneApplication, EveryToolbarItemFitsInTheProductAndInTheCablesTestBuild)
{
    for (const bool cablesTestBuild : { false, true })
    {
        SCOPED_TRACE (cablesTestBuild ? "the cables test build" : "the product build");
        UseCablesTestConfiguration (cablesTestBuild || IsCablesTestBuild());
        StoreWindowPosition (-1, -1);
        const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                      juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
        {
            RunningApp run;
            PumpMessages();

            auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
            ASSERT_NE (ours, nullptr);
            auto& toolbar = ours->GetCore()->GetGuiManager()->GetToolbar();
            ASSERT_TRUE (toolbar.isShowing());

            std::vector<int> ids { 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 21, 16 };
            if (cablesTestBuild || IsCablesTestBuild())
                ids.insert (ids.end(), { 17, 18, 19 });
            ids.insert (ids.end(), { 20, 13, 23 });

            int right = 0;
            for (const int id : ids)
            {
                SCOPED_TRACE (id);
                auto* item = toolbar.FindItem (id);
                ASSERT_NE (item, nullptr);
                EXPECT_TRUE (item->isShowing()) << "not put away behind the toolbar's overflow button";
                EXPECT_GE (item->getX(), right);
                right = item->getRight();
            }
            EXPECT_LE (right, toolbar.getWidth()) << "no item is left off the end";
            if (! cablesTestBuild && ! IsCablesTestBuild())
                for (const int id : { 17, 18, 19 })
                    EXPECT_EQ (toolbar.FindItem (id), nullptr) << "no cable item " << id;
        }
        UseCablesTestConfiguration (IsCablesTestBuild());
    }
}

TEST (StandaloneApplication, TheToolbarsKeyboardItemShowsAndHidesTheComputerKeyboard)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto* item = gui.GetToolbar().FindItem (20);
    ASSERT_NE (item, nullptr);
    ASSERT_TRUE (item->isShowing());

    // A click shows the "QWERTY Keyboard" inside the window, clear of the toolbar; its keys play.
    ASSERT_TRUE (ClickAt (*item, item->getLocalBounds().getCentre()));
    ASSERT_TRUE (PumpUntil ([&] { return gui.IsQwertyKeyboardShowing(); }));
    auto* frame = gui.GetQwertyKeyboard()->GetWindow();
    EXPECT_TRUE (frame->isShowing());
    EXPECT_EQ (frame->getPeer(), run.Window().getPeer());
    EXPECT_FALSE (gui.getLocalArea (frame, frame->getLocalBounds()).intersects (gui.GetToolbar().getBounds()));
    EXPECT_TRUE (PumpUntil ([&] { return frame->hasKeyboardFocus (true); })) << "the shown window takes the focus";
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keydown"));
    EXPECT_TRUE (PumpUntil ([&] { return gui.GetQwertyKeyboard()->GetKeyboard().isNoteSounding (60); }));
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keyup"));
    EXPECT_TRUE (PumpUntil ([&] { return ! gui.GetQwertyKeyboard()->GetKeyboard().isNoteSounding (60); }));

    // A second click hides it; a third brings it back where it was.
    const auto shownAt = frame->getBounds();
    ASSERT_TRUE (ClickAt (*item, item->getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return ! gui.IsQwertyKeyboardShowing(); }));
    EXPECT_FALSE (frame->isShowing());
    ASSERT_TRUE (ClickAt (*item, item->getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return gui.IsQwertyKeyboardShowing(); }));
    EXPECT_EQ (frame->getBounds(), shownAt);
}

TEST (StandaloneApplication, AClickedToolbarItemLeavesTheKeysToTheEditorsCommands)
{
    ProbeApp run;
    auto& probe = run.probe;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& toolbar = ours->GetCore()->GetGuiManager()->GetToolbar();
    const auto panics = [&probe]
    {
        int count = 0;
        for (const auto& event : probe.GetEvents())
            count += event == "HandleMessage 43 0 0 0" ? 1 : 0;
        return count;
    };

    // A real click on MIDI Panic! sends the panic once and leaves the item without the keyboard focus.
    auto* panic = toolbar.FindItem (21);
    ASSERT_NE (panic, nullptr);
    ASSERT_TRUE (ClickAt (*panic, panic->getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return panics() == 1; })) << panics();
    EXPECT_FALSE (panic->hasKeyboardFocus (true));

    // Return is no second click of the item; the editor's command keys still act.
    ASSERT_TRUE (TypeKeys (run.Window(), "Return"));
    PumpMessages();
    EXPECT_EQ (panics(), 1);
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+m"));
    EXPECT_TRUE (PumpUntil ([&] { return panics() == 2; })) << panics();
}

TEST (StandaloneApplication, APresetLoadShowsItsTempoInTheToolbar)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& core = *ours->GetCore();
    auto& gui = *core.GetGuiManager();
    auto* tempo = dynamic_cast<ToolbarTempoControl*> (gui.GetToolbar().FindItem (16));
    ASSERT_NE (tempo, nullptr);
    JYPrefs::GetInstance()->values.bAskToSave = false;

    // A preset saved at 95.5 beats per minute.
    core.SetStandaloneTempo (95.5);
    const juce::TemporaryFile preset ("." + JYPrefs::GetInstance()->GetPresetExtension());
    {
        juce::FileOutputStream out (preset.getFile());
        PresetInfo info;
        info.name = "Slow";
        ASSERT_TRUE (gui.GetPresetManager()->WritePresetFile (out, info));
    }

    // The player drags the tempo up; loading the preset brings its tempo back to the item.
    oxnel::test::SyntheticMouse (*tempo).DragThrough ({ 100.0f, 18.0f }, { { 100.0f, 8.0f }, { 100.0f, -12.0f } });
    PumpMessages();
    ASSERT_EQ (core.freeRunningTempo, 125.5);
    ASSERT_EQ (tempo->GetValueLabel().getText(), "125.50");

    ASSERT_TRUE (gui.GetPresetManager()->LoadPresetFile (preset.getFile().getFullPathName(), true));
    PumpMessages();
    EXPECT_EQ (core.freeRunningTempo, 95.5);
    EXPECT_EQ (tempo->GetTempo(), 95.5f);
    EXPECT_EQ (tempo->GetValueLabel().getText(), "95.50");
}

namespace
{
// The application left to itself: the message loop runs and nothing else happens, as in a window a player only
// points at. (The shared helpers make every window paint again while they wait, which would paint over a
// leftover.)
bool RunAloneUntil (const std::function<bool()>& condition, juce::uint32 milliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + milliseconds;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return condition();
}

/** Moves the real pointer to a point of the screen and waits until the application has seen it there. */
bool MovePointerAlone (juce::Point<int> onScreen)
{
    juce::ChildProcess xdotool;
    if (! xdotool.start ({ "xdotool", "mousemove", juce::String (onScreen.x), juce::String (onScreen.y) }))
        return false;
    RunAloneUntil ([&] { return ! xdotool.isRunning(); }, 10000);
    return RunAloneUntil ([&]
                          { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt()
                                   == onScreen; });
}

/** The share of the pixels of an area of the window (screen coordinates, outside "apart") that the screen shows
    otherwise than the window paints them. */
double ShareShownOtherwise (juce::Component& window, juce::Rectangle<int> area, juce::Rectangle<int> apart = {})
{
    area = area.getIntersection (window.getScreenBounds());
    const auto shown = ScreenPixels (area);
    const auto painted = window.createComponentSnapshot (window.getLocalArea (nullptr, area), true, 1.0f);
    if (! shown.isValid() || painted.getBounds() != shown.getBounds())
        return 1.0;

    int compared = 0, different = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            if (apart.contains (area.getPosition() + juce::Point<int> (x, y)))
                continue;
            const auto a = shown.getPixelAt (x, y), b = painted.getPixelAt (x, y);
            ++compared;
            if (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                    + std::abs (a.getBlue() - b.getBlue()) > 48)
                ++different;
        }
    return compared > 0 ? (double) different / compared : 0.0;
}
} // namespace

TEST (StandaloneApplication, AToolbarTipGoesWithThePointerAndLeavesNothingDrawnWhereItWas)
{
    ExampleApp run;
    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto* tips = ours->GetCore()->GetTooltipWindow();
    ASSERT_NE (tips, nullptr);
    auto& window = run.Window();
    auto& toolbar = ours->GetCore()->GetGuiManager()->GetToolbar();

    // Settings, then zoom, its neighbour: each has a tip of its own.
    auto* settings = toolbar.FindItem (JYToolbarItemFactory::settings);
    auto* zoom = toolbar.FindItem (JYToolbarItemFactory::zoom);
    ASSERT_TRUE (settings != nullptr && zoom != nullptr);
    ASSERT_EQ (zoom->getX(), settings->getRight());

    const auto outside = window.getScreenBounds().getTopLeft() - juce::Point<int> (0, 40);
    ASSERT_TRUE (MovePointerAlone (outside));
    RunAloneUntil ([] { return false; }, 300);

    ASSERT_TRUE (MovePointerAlone (settings->getScreenBounds().getCentre()));
    ASSERT_TRUE (RunAloneUntil ([&] { return tips->isVisible(); }));
    const auto first = tips->getScreenBounds();

    // On to the next item: its tip shows, and nothing of the first is left drawn beside it.
    ASSERT_TRUE (MovePointerAlone (zoom->getScreenBounds().getCentre()));
    ASSERT_TRUE (RunAloneUntil ([&] { return tips->isVisible() && tips->getScreenBounds() != first; }));
    const auto second = tips->getScreenBounds();
    EXPECT_TRUE (RunAloneUntil ([&] { return ShareShownOtherwise (window, first, second) < 0.02; }, 3000))
        << ShareShownOtherwise (window, first, second) << " of the first tip's place still shows something else";

    // Out of the window: the tip goes, and its place shows the window again.
    ASSERT_TRUE (MovePointerAlone (outside));
    EXPECT_TRUE (RunAloneUntil ([&] { return ! tips->isVisible(); }, 3000));
    EXPECT_TRUE (RunAloneUntil ([&] { return ShareShownOtherwise (window, second) < 0.02; }, 3000))
        << ShareShownOtherwise (window, second) << " of the tip's place still shows something else";
}
