// GuiManager: where the toolbar, the tab panel and the module panel go, zoom sizes, the tab window, the modified
// mark's two change-message rules, jobs that wait for the module, dialog answers and teardown.
#include "support/EditorFixture.h"

#include "instance/JypluginAudioProcessor.h"
#include "core/SharedStringConstants.h"
#include "editor/GuiManagerViewport.h"
#include "editor/JypluginAudioProcessorEditor.h"
#include "editor/TabbedPanel.h"
#include "mapping/ControlMappingManager.h"

namespace
{
using namespace oxnel::test;

// Checks how the manager lays out its children and keeps its state, mostly by calling it directly
// and reading back bounds, flags, jobs and the probe module's events. Tests that need a module use
// a StartedProcessor; the others build a processor without one and may start the module later.
// Change messages and raised jobs are delivered by the message loop, so PumpMessages stands
// between a cause and its check. The viewport test calls the timer callback by hand and needs no
// real time. The preferences object is shared by the instances in the process, so tests set the
// values they depend on.
class GuiManagerLayout : public EditorTest
{
};

TEST_F (GuiManagerLayout, ToolbarOnTopTabPanelAtTheLeft)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    auto& toolbar = gui.GetToolbar();
    gui.ShowTabWindow (true, 0, false);
    auto& tabs = *gui.GetTabbedPanel();

    auto& panel = run.Panel();

    struct Case
    {
        int width, height;
        juce::Rectangle<int> toolbarBounds, tabBounds, panelBounds;
    };
    // The toolbar takes up to 37 of the height and the tab panel up to 390 of the width; the
    // module panel gets the rest. For 1190 x 537 that is 1190 - 390 = 800 by 537 - 37 = 500. When
    // space runs out, toolbar and tabs are cut to what there is and the panel shrinks to zero, not
    // below: at width 300 the tabs take all 300 and the panel starts at 300 with width 0.
    const Case cases[] = {
        { 1190, 537, { 0, 0, 1190, 37 }, { 0, 37, 390, 500 }, { 390, 37, 800, 500 } },
        { 1190, 30, { 0, 0, 1190, 30 }, { 0, 30, 390, 0 }, { 390, 30, 800, 0 } },   // a low window: all to the toolbar
        { 300, 537, { 0, 0, 300, 37 }, { 0, 37, 300, 500 }, { 300, 37, 0, 500 } },  // a narrow one: all to the tabs
    };
    for (const auto& c : cases)
    {
        gui.setBounds (0, 0, c.width, c.height);
        EXPECT_EQ (toolbar.getBounds(), c.toolbarBounds) << c.width << " x " << c.height;
        EXPECT_EQ (tabs.getBounds(), c.tabBounds) << c.width << " x " << c.height;
        EXPECT_EQ (panel.getBounds(), c.panelBounds) << c.width << " x " << c.height;
    }

    // Without the tab panel the module panel takes the width.
    gui.ShowTabWindow (false, 0, false);
    gui.setBounds (0, 0, 800, 537);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 37, 800, 500));

    // A zero width changes no child.
    const auto before = toolbar.getBounds();
    // The height changes too, from 537 to 400, so a layout pass would show in the panel's bounds
    // as well as in the toolbar's.
    gui.setBounds (0, 0, 0, 400);
    EXPECT_EQ (toolbar.getBounds(), before);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 37, 800, 500));
}

TEST_F (GuiManagerLayout, NoToolbarSpaceWithoutAModule)
{
    auto processor = MakeProcessorWithoutModule();
    auto& gui = *processor->GetCore()->GetGuiManager();
    // Made visible on purpose: the empty bounds can then only come from the absent module, not
    // from a hidden toolbar.
    gui.GetToolbar().setVisible (true);
    gui.setBounds (0, 0, 800, 537);
    EXPECT_TRUE (gui.GetToolbar().getBounds().isEmpty());
}

TEST_F (GuiManagerLayout, ZoomSizesTheEditor)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    // SetZoom resizes the open editor, so there has to be one. The caller owns what
    // createEditorIfNeeded returns.
    std::unique_ptr<juce::AudioProcessorEditor> editor (run.processor->createEditorIfNeeded());
    gui.ShowTabWindow (true, 0, false);

    // Read after the tab panel is shown, because the panel is part of the content width that the
    // zoom multiplies.
    const int contentWidth = gui.GetDefaultWidth();  // with the tab panel
    const int contentHeight = gui.GetDefaultHeight();

    // A factor this close to 1 counts as 1; otherwise a width of 1190 would become 1196.
    gui.SetZoom (1.005, false);  // near 1: exactly the content size
    EXPECT_EQ (editor->getWidth(), contentWidth);
    EXPECT_EQ (editor->getHeight(), contentHeight);

    gui.SetZoom (1.02, true);
    // Adding 0.5 before the cast rounds to the nearest pixel: a content width of 1190 gives
    // 1213.8, so 1214.
    EXPECT_EQ (editor->getWidth(), (int) (1.02 * contentWidth + 0.5));
    // The height follows from the unrounded zoomed width and the aspect ratio, which keeps the
    // size in line with the ratio that the constrainer enforces.
    EXPECT_EQ (editor->getHeight(), (int) (1.02 * contentWidth / gui.GetContentAspectRatio() + 0.5));
    // The second argument of SetZoom asks for the factor to be remembered for later plug-in
    // windows.
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastPluginZoom, 1.02);
    EXPECT_DOUBLE_EQ (editor->getConstrainer()->getFixedAspectRatio(), gui.GetContentAspectRatio());
}

TEST_F (GuiManagerLayout, StandaloneZoomIsNotRememberedForPlugins)
{
    StartedProcessor run (juce::AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<juce::AudioProcessorEditor> editor (run.processor->createEditorIfNeeded());
    run.Gui().SetZoom (1.5, true);
    // The same request to remember is made here, but in the standalone application it must leave
    // the plug-in value alone.
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastPluginZoom, 1.0);
}

TEST_F (GuiManagerLayout, TabWindow)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    auto& values = JYPrefs::GetInstance()->values;
    // A known start value, so that a write by the first ShowTabWindow call would be noticed.
    values.lastTabShowing = 0;

    // Index 2 stands for no page; 0 and 1 are the pages used here.
    EXPECT_EQ (gui.GetCurrentTab(), 2);
    gui.ShowTabWindow (true, 2, false);  // shown on no particular page
    EXPECT_TRUE (gui.HasTabWindow());
    // Showing the window on no page must not overwrite the page the player last used.
    EXPECT_EQ (values.lastTabShowing, 0);
    EXPECT_EQ (gui.GetTabIndex(), 2);

    gui.ShowTabWindow (false, 0, false);
    gui.ShowTabWindow (true, 1, false);
    EXPECT_EQ (values.lastTabShowing, 1);

    // Hiding it ends MIDI learn.
    auto& mapping = *run.Core().GetMappingManager();
    // Learn mode is started from the tab window, so hiding the window must not leave it running
    // unseen.
    mapping.SetLearnMode (true);
    gui.ShowTabWindow (false, 1, false);
    EXPECT_FALSE (gui.HasTabWindow());
    EXPECT_FALSE (mapping.IsLearning());
    EXPECT_FALSE (gui.IsTabShown());
}

TEST_F (GuiManagerLayout, ViewportTakesThePanelsPlace)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    gui.setBounds (0, 0, 800, 537);

    // Without a viewport scrolling does nothing.
    gui.ScrollViewTo (10, 10, false);
    gui.SetAutoScroll (true);
    EXPECT_EQ (gui.GetViewport(), nullptr);

    auto& panel = run.Panel();
    gui.UseViewport (true);
    auto* viewport = gui.GetViewport();
    ASSERT_NE (viewport, nullptr);
    EXPECT_EQ (viewport->getName(), "ccview");
    // The panel's area of 0, 37, 800 x 500, inset by one pixel on each side: 1, 38 and 798 x 498.
    EXPECT_EQ (viewport->getBounds(), juce::Rectangle<int> (1, 38, 798, 498));
    EXPECT_EQ (viewport->getViewedComponent(), &panel);
    gui.UseViewport (true);
    // Asking for the viewport again keeps the one there is; a new one would lose the scroll
    // position and leave this pointer dangling.
    EXPECT_EQ (gui.GetViewport(), viewport);

    // Zoomed in, the panel is larger than the view: an animated scroll reaches its target on the tenth tick.
    panel.setSize (2000, 1500);
    gui.ScrollViewTo (300, 200, true);
    // Each call stands for one tick of timer 1, which has to keep running until the target is
    // reached.
    for (int tick = 1; tick <= 10; ++tick)
    {
        EXPECT_TRUE (gui.isTimerRunning (1)) << tick;
        gui.timerCallback (1);
        // The scroll is linear from 0, 0: after five of ten ticks it is at 300 * 5 / 10 = 150 and
        // 200 * 5 / 10 = 100.
        if (tick == 5)
            EXPECT_EQ (viewport->getViewPosition(), juce::Point<int> (150, 100));
        if (tick == 9)
            EXPECT_NE (viewport->getViewPosition(), juce::Point<int> (300, 200));
    }
    EXPECT_EQ (viewport->getViewPosition(), juce::Point<int> (300, 200));
    EXPECT_FALSE (gui.isTimerRunning (1));

    gui.ScrollViewTo (10, 20, false);
    EXPECT_EQ (viewport->getViewPosition(), juce::Point<int> (10, 20));

    gui.UseViewport (false);
    EXPECT_EQ (gui.GetViewport(), nullptr);
    // The panel is handed back as a direct child and laid out anew; the size of 2000 x 1500 from
    // the zoomed view is gone.
    EXPECT_EQ (panel.getParentComponent(), &gui);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 37, 800, 500));
}

//==================================================================================================================

class GuiManagerState : public EditorTest
{
};

TEST_F (GuiManagerState, AfterALoadOnlyTheNextEditMarksThePreset)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    auto& undo = gui.GetUndoManager();

    // An action without any effect. Performing it is enough to make the undo manager send its
    // change message, which is what marks the preset.
    struct Edit : juce::UndoableAction
    {
        bool perform() override { return true; }
        bool undo() override { return true; }
    };

    // Marked beforehand, so the check after the load shows that loading clears the mark.
    gui.SetPresetModified (true, false);
    // A "main" tree with a "pd" child is enough of a preset for LoadPreset to accept.
    juce::ValueTree preset ("main");
    preset.appendChild (juce::ValueTree ("pd"), nullptr);
    EXPECT_TRUE (run.Presets().LoadPreset (preset, false));
    // Delivers the change messages that the load caused. They must not be taken for an edit by the
    // player.
    PumpMessages();
    EXPECT_FALSE (gui.IsPresetModified());

    undo.beginNewTransaction ("Edit");
    // The undo manager takes ownership of the action.
    undo.perform (new Edit());
    PumpMessages();
    EXPECT_TRUE (gui.IsPresetModified());

    // A change message from the preset manager (a preset loaded, saved or made) clears it.
    run.Presets().sendChangeMessage();
    PumpMessages();
    EXPECT_FALSE (gui.IsPresetModified());
}

TEST_F (GuiManagerState, JobsThatWaitForTheModule)
{
    auto processor = MakeProcessorWithoutModule (juce::AudioProcessor::wrapperType_Standalone);
    auto& gui = *processor->GetCore()->GetGuiManager();

    gui.RaiseJob (GuiManager::Job::controllerSettingsGlobal);
    gui.RaiseJob (GuiManager::Job::commandLineFile);
    // The pump gives both jobs a chance to run without a module: one stays raised, the other is
    // given up.
    PumpMessages();
    EXPECT_TRUE (gui.IsJobRaised (GuiManager::Job::controllerSettingsGlobal));  // waits
    EXPECT_FALSE (gui.IsJobRaised (GuiManager::Job::commandLineFile));          // dropped

    StartModuleLater (*processor);
    EXPECT_FALSE (gui.IsJobRaised (GuiManager::Job::controllerSettingsGlobal));
    processor.reset();
}

TEST_F (GuiManagerState, ModuleQuestionAnswersReachTheModule)
{
    StartedProcessor run;
    auto& gui = run.Gui();

    // Calls the handler without a box, so only the translation is tested: result 3 becomes 1 and
    // result 2 becomes 0 in message 48.
    EXPECT_TRUE (gui.OnDialogResult ("ModuleQuestion", 3, "tag"));
    EXPECT_TRUE (gui.OnDialogResult ("ModuleQuestion", 2, "tag"));
    EXPECT_TRUE (gui.OnDialogResult ("newDoc", 0, {}));
    EXPECT_TRUE (gui.OnDialogClosed ("ModuleQuestion"));

    const auto events = run.probe.GetEvents();
    EXPECT_TRUE (events.contains ("HandleMessage 48 1 0 0"));
    EXPECT_TRUE (events.contains ("HandleMessage 48 0 0 0"));
}

TEST_F (GuiManagerState, MpeModeIsToldToTheModule)
{
    StartedProcessor run;
    run.Gui().SetMPEMode (true);
    run.Gui().SetMPEMode (false);

    auto events = run.probe.GetEvents();
    const int on = events.indexOf ("HandleMessage 44 1 0 0");
    // An index of -1 would make the following checks read the wrong entries, so the test stops
    // here if the message never came.
    ASSERT_GE (on, 0);
    // Each change of mode is followed directly by message 46, and nothing may come between the
    // four events.
    EXPECT_EQ (events[on + 1], "HandleMessage 46 0 0 0");
    EXPECT_EQ (events[on + 2], "HandleMessage 44 0 0 0");
    EXPECT_EQ (events[on + 3], "HandleMessage 46 0 0 0");
}

TEST_F (GuiManagerState, MidiLedWaitsUntilShown)
{
    StartedProcessor run;
    run.Gui().FlashMidiLed();
    // The interface is not on a screen, so a flash leaves no job waiting.
    EXPECT_FALSE (run.Gui().IsJobRaised (GuiManager::Job::midiLed));
}

TEST_F (GuiManagerState, OnlyTheFirstPaintInTheProcessAsksForNotifications)
{
    StartedProcessor first;
    StartedProcessor second;
    for (auto* gui : { &first.Gui(), &second.Gui() })
        gui->setBounds (0, 0, 100, 100);

    // A snapshot paints the component without a window. An earlier test may already have used up
    // the first paint of the process, so only the second instance is checked.
    first.Gui().createComponentSnapshot ({ 0, 0, 10, 10 });
    PumpMessages();
    second.Gui().createComponentSnapshot ({ 0, 0, 10, 10 });
    EXPECT_FALSE (second.Gui().IsJobRaised (GuiManager::Job::notification));
}

TEST_F (GuiManagerState, AnInstanceThatWentHearsNoMoreBroadcasts)
{
    // Another instance stays alive while one goes, so the broadcasts below still have a live
    // receiver.
    auto survivor = std::make_unique<StartedProcessor>();
    {
        StartedProcessor gone;
        // Declared after the processor, so the editor is destroyed first, as it must be.
        std::unique_ptr<juce::AudioProcessorEditor> editor (gone.processor->createEditorIfNeeded());
        gone.Gui().ShowTabWindow (true, 0, true);
    }

    // Messages queued for the instance that went, and preference broadcasts after it, reach nothing of it.
    JYPrefs::GetInstance()->BroadcastPrefsChanged();
    PumpMessages();
    survivor.reset();
}
} // namespace
