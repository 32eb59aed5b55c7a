// The plug-in editor: it shows the instance's GuiManager without owning it, sizes itself from the zoom or the
// standalone window's preferences, fits the main display, scales the GuiManager, and follows the tab panel.
#include "support/EditorFixture.h"

#include <cmath>

#include "instance/JypluginAudioProcessor.h"
#include "core/SharedStringConstants.h"
#include "editor/JypluginAudioProcessorEditor.h"

namespace
{
using namespace oxnel::test;
using Editor = JypluginAudioProcessorEditor;

std::unique_ptr<Editor> OpenEditor (JypluginAudioProcessor& processor)
{
    return std::unique_ptr<Editor> (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
}

class EditorWindow : public EditorTest
{
};

TEST_F (EditorWindow, ClosingAndReopeningKeepsTheGuiManagerAndItsState)
{
    StartedProcessor run;
    run.SetPanelSize (400, 250);  // small enough for any test display
    PumpMessages();
    auto& gui = run.Gui();

    auto editor = OpenEditor (*run.processor);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (gui.getParentComponent(), editor.get());
    EXPECT_EQ (editor->getWidth(), gui.GetDefaultWidth());
    EXPECT_EQ (editor->getHeight(), gui.GetDefaultHeight());

    gui.ShowTabWindow (true, 0, true);
    PumpMessages();  // the editor widens by the tab panel
    editor->setSize ((int) (editor->getWidth() * 1.2), (int) (editor->getHeight() * 1.2));
    const auto openSize = editor->getBounds().getBottomRight();
    const double openZoom = gui.GetZoom();
    EXPECT_NEAR (openZoom, 1.2, 0.002);

    editor.reset();
    EXPECT_EQ (run.Core().GetGuiManager(), &gui);
    EXPECT_EQ (gui.getParentComponent(), nullptr);
    EXPECT_EQ (run.processor->getActiveEditor(), nullptr);
    EXPECT_TRUE (JYPrefs::GetInstance()->values.bShowingTab);

    // The zoom recorded from a window of whole pixels may give that window back one pixel off, but reopening
    // again and again must not let the window creep.
    juce::Point<int> reopenedSize;
    for (int reopening = 0; reopening < 4; ++reopening)
    {
        editor = OpenEditor (*run.processor);
        EXPECT_EQ (gui.getParentComponent(), editor.get());
        EXPECT_TRUE (gui.HasTabWindow());
        EXPECT_NEAR (gui.GetZoom(), openZoom, 0.002);

        const auto size = editor->getBounds().getBottomRight();
        EXPECT_LE (std::abs (size.x - openSize.x), 1) << reopening;
        EXPECT_LE (std::abs (size.y - openSize.y), 1) << reopening;
        if (reopening == 0)
            reopenedSize = size;
        else
            EXPECT_EQ (size, reopenedSize) << reopening;
        editor.reset();
    }
}

TEST_F (EditorWindow, ScalesTheGuiManagerToTheWindow)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    auto editor = OpenEditor (*run.processor);

    editor->setSize (gui.GetDefaultWidth() * 2, gui.GetDefaultHeight() * 3);
    EXPECT_EQ (gui.getWidth(), gui.GetDefaultWidth());
    EXPECT_EQ (gui.getHeight(), gui.GetDefaultHeight());
    EXPECT_EQ (gui.getTransform().mat00, 2.0f);
    EXPECT_EQ (gui.getTransform().mat11, 3.0f);
    EXPECT_EQ (gui.GetZoom(), 2.5);
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastPluginZoom, 2.5);

    // A change of scale alone is recorded too.
    editor->setSize (gui.GetDefaultWidth() * 2, gui.GetDefaultHeight() * 2);
    EXPECT_EQ (gui.GetZoom(), 2.0);

    // The window keeps the content's proportions when the player drags its corner.
    ASSERT_NE (editor->getConstrainer(), nullptr);
    EXPECT_DOUBLE_EQ (editor->getConstrainer()->getFixedAspectRatio(), gui.GetContentAspectRatio());
}

TEST_F (EditorWindow, ReturningToTheContentSizeRecordsAZoomOfOne)
{
    StartedProcessor run;
    run.SetPanelSize (400, 250);  // small enough for any test display
    PumpMessages();
    auto& gui = run.Gui();

    auto editor = OpenEditor (*run.processor);
    editor->setSize ((int) (gui.GetDefaultWidth() * 1.5), (int) (gui.GetDefaultHeight() * 1.5));
    EXPECT_NEAR (gui.GetZoom(), 1.5, 0.002);

    // Back to exactly the content's size (as a zoom of 100 % sets it): the manager keeps its size, only its scale
    // goes.
    editor->setSize (gui.GetDefaultWidth(), gui.GetDefaultHeight());
    EXPECT_FALSE (gui.isTransformed());
    EXPECT_EQ (gui.GetZoom(), 1.0);
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastPluginZoom, 1.0);
    EXPECT_EQ ((double) ParseState (SaveState (*run.processor)).getProperty ("zoom"), 1.0);

    editor.reset();
    editor = OpenEditor (*run.processor);
    EXPECT_EQ (editor->getWidth(), gui.GetDefaultWidth());
    EXPECT_EQ (editor->getHeight(), gui.GetDefaultHeight());
}

TEST_F (EditorWindow, WithoutAModuleItIsTheEmptySize)
{
    auto processor = MakeProcessorWithoutModule();
    auto editor = OpenEditor (*processor);
    EXPECT_EQ (editor->getWidth(), Editor::emptyWidth);
    EXPECT_EQ (editor->getHeight(), Editor::emptyHeight);
    EXPECT_EQ (editor->getConstrainer()->getFixedAspectRatio(), 0.0);

    auto& gui = *processor->GetCore()->GetGuiManager();
    EXPECT_FALSE (gui.isTransformed());
    EXPECT_EQ (gui.getBounds(), editor->getLocalBounds());

    // Closing without a module stores no tab preference.
    JYPrefs::GetInstance()->values.bShowingTab = true;
    editor.reset();
    EXPECT_TRUE (JYPrefs::GetInstance()->values.bShowingTab);
}

TEST_F (EditorWindow, TabPanelWidensTheWindowAtTheCurrentScale)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    auto editor = OpenEditor (*run.processor);

    const int height = (int) (gui.GetDefaultHeight() * 1.5f);
    editor->setSize ((int) (gui.GetDefaultWidth() * 1.5f), height);
    const int width = editor->getWidth();

    gui.ShowTabWindow (true, 0, true);
    PumpMessages();
    EXPECT_NEAR (editor->getWidth(), width + 585, 1);  // 390 at 1.5, less any truncation
    EXPECT_EQ (editor->getHeight(), height);

    gui.ShowTabWindow (false, 0, true);
    PumpMessages();
    EXPECT_NEAR (editor->getWidth(), width, 2);
    EXPECT_EQ (editor->getHeight(), height);

    // Without notification the window is left alone.
    gui.ShowTabWindow (true, 1, false);
    PumpMessages();
    EXPECT_NEAR (editor->getWidth(), width, 2);
}

TEST_F (EditorWindow, StandaloneWindowSizeComesFromThePreferences)
{
    StartedProcessor run (juce::AudioProcessor::wrapperType_Standalone);
    run.SetPanelSize (400, 250);  // small enough for any test display
    PumpMessages();
    auto& values = JYPrefs::GetInstance()->values;
    auto& gui = run.Gui();

    // No stored window: the content's default size and the general tab preferences.
    values.WindowWidth = -1;
    values.bShowingTab = false;
    auto editor = OpenEditor (*run.processor);
    EXPECT_EQ (editor->getWidth(), gui.GetDefaultWidth());
    EXPECT_EQ (editor->getHeight(), gui.GetDefaultHeight());
    editor->setSize (600, 400);
    editor.reset();
    EXPECT_EQ (values.WindowWidth, 600);
    EXPECT_EQ (values.WindowHeight, 400);
    EXPECT_FALSE (values.bLastStandaloneShowTab);

    values.bLastStandaloneShowTab = true;
    editor = OpenEditor (*run.processor);
    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 400);
    EXPECT_TRUE (gui.HasTabWindow());

    // The standalone window's size is no zoom to remember for the plug-ins.
    EXPECT_EQ (values.lastPluginZoom, 1.0);
}

TEST_F (EditorWindow, OpenGLFailureSwitchesThePreferenceOff)
{
    StartedProcessor run;
    auto editor = OpenEditor (*run.processor);
    JYPrefs::GetInstance()->values.UseOpenGL = true;
    editor->actionListenerCallback (SharedStringConstants::NotificationIds::OpenGLUnsupported);
    EXPECT_FALSE (JYPrefs::GetInstance()->values.UseOpenGL);
    EXPECT_FALSE (editor->isAttached());
}

TEST_F (EditorWindow, StoredZoomOpensAtTheZoomedContentSizeFittedToTheDisplay)
{
    // Without a display (a headless host) there is nothing to fit to.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

    struct Case
    {
        int panelWidth, panelHeight;
        double zoom;
        int width, height;  // before fitting
    };
    const Case cases[] = {
        { 1000, 500, 1.0, 1000, 537 },
        { 1000, 500, 1.25, 1250, 671 },
        { 1800, 1000, 1.2, 2160, 1244 },  // larger than a 1920 x 1080 display
    };

    for (const auto& c : cases)
    {
        StartedProcessor run;
        run.SetPanelSize (c.panelWidth, c.panelHeight);
        PumpMessages();
        auto& gui = run.Gui();
        gui.SetEditorState (c.zoom, false, 2);

        bool tooBig = false;
        const auto expected = display != nullptr
                                  ? Editor::FitToUserArea (c.width, c.height, display->userArea, false,
                                                           (double) c.panelWidth / (c.panelHeight + 37), tooBig)
                                  : juce::Point<int> (c.width, c.height);

        // The resize limits are the panel's: 45 % and 170 % of the size the module asked for, the maximum with
        // room for the tab panel and the toolbar. A display smaller than the minimum leaves the minimum.
        const juce::Rectangle<int> minimum (0, 0, (int) (c.panelWidth * 0.45), (int) (c.panelHeight * 0.45));
        const juce::Rectangle<int> maximum (0, 0, (int) (c.panelWidth * 1.7) + 390, (int) (c.panelHeight * 1.7) + 37);

        auto editor = OpenEditor (*run.processor);
        EXPECT_EQ (editor->getWidth(), juce::jlimit (minimum.getWidth(), maximum.getWidth(), expected.x)) << c.zoom;
        EXPECT_EQ (editor->getHeight(), juce::jlimit (minimum.getHeight(), maximum.getHeight(), expected.y)) << c.zoom;
        EXPECT_FALSE (gui.HasTabWindow());

        auto* limits = editor->getConstrainer();
        EXPECT_EQ (limits->getMinimumWidth(), minimum.getWidth());
        EXPECT_EQ (limits->getMinimumHeight(), minimum.getHeight());
        EXPECT_EQ (limits->getMaximumWidth(), maximum.getWidth());
        EXPECT_EQ (limits->getMaximumHeight(), maximum.getHeight());
    }
}

TEST_F (EditorWindow, ThePanelsInitialSizeResizesAnOpenWindow)
{
    StartedProcessor run;
    auto editor = OpenEditor (*run.processor);
    editor->setSize (1600, 1074);

    run.SetPanelSize (1000, 500);
    PumpMessages();

    bool tooBig = false;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto expected = display != nullptr ? Editor::FitToUserArea (1000, 537, display->userArea, false,
                                                                      1000.0 / 537.0, tooBig)
                                             : juce::Point<int> (1000, 537);
    EXPECT_EQ (editor->getBounds().getBottomRight(), expected);
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 450);
    EXPECT_DOUBLE_EQ (editor->getConstrainer()->getFixedAspectRatio(), 1000.0 / 537.0);
}

TEST_F (EditorWindow, AZeroPanelSizeDividesByNothing)
{
    StartedProcessor run;
    run.SetPanelSize (0, 0);
    PumpMessages();
    auto& gui = run.Gui();
    EXPECT_EQ (gui.GetDefaultWidth(), 1);
    EXPECT_EQ (gui.GetDefaultHeight(), 1 + 37);

    auto editor = OpenEditor (*run.processor);
    editor->setSize (400, 300);
    const auto transform = gui.getTransform();
    EXPECT_TRUE (std::isfinite (transform.mat00) && std::isfinite (transform.mat11));
    EXPECT_TRUE (std::isfinite (gui.GetZoom()));
    EXPECT_GT (gui.GetContentAspectRatio(), 0.0);
}

//==================================================================================================================
// Fitting the window to the display

TEST (EditorScreenFit, TheCasesOfTheLayoutRules)
{
    struct Case
    {
        const char* what;
        int width, height;
        juce::Rectangle<int> userArea;
        bool tabShown;
        double aspect;
        int expectedWidth, expectedHeight;
        bool expectedTooBig;
    };
    const Case cases[] = {
        { "fits", 1250, 671, { 0, 0, 1920, 1040 }, false, 1000.0 / 537.0, 1250, 671, false },
        { "limited by the height", 1600, 900, { 0, 0, 1280, 720 }, false, 1600.0 / 900.0, 1226, 690, true },
        { "limited by the width", 1600, 800, { 0, 0, 1280, 1024 }, false, 2.0, 1270, 635, true },
        { "tab panel not counted", 1580, 600, { 0, 0, 1280, 1024 }, true, 1580.0 / 600.0, 1580, 600, false },
        { "tab panel counted when hidden", 1580, 600, { 0, 0, 1280, 1024 }, false, 1580.0 / 600.0, 1270, 482, true },
        { "thirty pixels may overflow", 800, 750, { 0, 0, 1280, 720 }, false, 800.0 / 750.0, 800, 750, false },
        { "thirty-one may not", 800, 751, { 0, 0, 1280, 720 }, false, 800.0 / 751.0, 735, 690, true },
    };

    for (const auto& c : cases)
    {
        bool tooBig = ! c.expectedTooBig;
        const auto size = Editor::FitToUserArea (c.width, c.height, c.userArea, c.tabShown, c.aspect, tooBig);
        EXPECT_EQ (size, juce::Point<int> (c.expectedWidth, c.expectedHeight)) << c.what;
        EXPECT_EQ (tooBig, c.expectedTooBig) << c.what;
    }
}
} // namespace
