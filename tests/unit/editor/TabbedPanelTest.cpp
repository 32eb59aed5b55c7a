// The tabbed panel with its real pages: the single mapping page without the MPE mode, the tab control with it, which
// page hears that it is on view or left it, the deferred selection, rebuilding, the MPE page's refresh and teardown.
#include "support/EditorFixture.h"
#include "support/OffscreenWindow.h"
#include "support/ScopedPref.h"

#include "editor/MyTabbedComponent.h"
#include "editor/TabbedPanel.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/ControllerMapTab.h"
#include "mapping/MPEManager.h"
#include "mapping/MPETab.h"

namespace
{
using namespace oxnel::test;

class TabbedPanelTest : public EditorTest
{
};

/** An instance whose tabbed panel is open, with the MPE mode as asked. */
struct OpenPanel
{
    explicit OpenPanel (bool mpeMode)
    {
        JYPrefs::GetInstance()->values.bMPEMode = mpeMode;
        run.Gui().setBounds (0, 0, 1190, 537);
        run.Gui().ShowTabWindow (true, 2, false);
        run.Gui().resized();
    }

    ~OpenPanel() { JYPrefs::GetInstance()->values.bMPEMode = false; }

    TabbedPanel& Panel() const { return *run.Gui().GetTabbedPanel(); }
    ControlMappingManager& Mapping() const { return *run.Core().GetMappingManager(); }
    MPEManager& Mpe() const { return *run.Core().GetMPEManager(); }

    /** Selects a page as a click on its tab does, and lets the change message arrive. */
    void Click (int tab) const
    {
        Panel().GetTabs()->setCurrentTabIndex (tab);
        PumpMessages();
    }

    StartedProcessor run;
};

TEST_F (TabbedPanelTest, WithoutMpeModeTheMappingPageShowsAloneAndRefreshes)
{
    OpenPanel open (false);
    auto& panel = open.Panel();

    EXPECT_TRUE (panel.IsSinglePageMode());
    EXPECT_EQ (panel.GetTabs(), nullptr);
    ASSERT_NE (panel.GetSinglePage(), nullptr);
    EXPECT_TRUE (panel.GetSinglePage()->isVisible());
    EXPECT_EQ (panel.GetSinglePage()->getBounds(), panel.getLocalBounds());
    EXPECT_EQ (panel.GetCurrentTab(), 0);
    EXPECT_TRUE (open.Mapping().isTimerRunning());
    EXPECT_EQ (open.Mapping().getTimerInterval(), 20);

    // Selecting and refreshing pages that are not there changes nothing.
    panel.ShowTab (1);
    panel.RefreshMPETab();
    EXPECT_FALSE (panel.IsSelectionPending());
}

TEST_F (TabbedPanelTest, WithMpeModeTwoTabsSitInTheBarAndNoneIsSelected)
{
    JYPrefs::GetInstance()->values.lastTabShowing = 7;
    OpenPanel open (true);
    auto& panel = open.Panel();
    auto* tabs = panel.GetTabs();
    ASSERT_NE (tabs, nullptr);

    EXPECT_FALSE (panel.IsSinglePageMode());
    EXPECT_EQ (tabs->getBounds(), panel.getLocalBounds());
    EXPECT_EQ (tabs->getTabBarDepth(), 25);
    EXPECT_EQ (tabs->getTabbedButtonBar().getBounds(), juce::Rectangle<int> (6, 0, panel.getWidth(), 25));
    EXPECT_EQ (tabs->getTabNames(), juce::StringArray ({ "MIDI", "MPE" }));
    EXPECT_EQ (tabs->getTabBackgroundColour (0), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (tabs->getTabBackgroundColour (1), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (tabs->findColour (juce::TabbedComponent::backgroundColourId), juce::Colour (0xff24192f));
    EXPECT_NE (dynamic_cast<ControllerMapTab*> (panel.GetPage (0)), nullptr);
    EXPECT_NE (panel.GetMPEPage(), nullptr);

    PumpMessages();
    EXPECT_EQ (panel.GetCurrentTab(), -1);
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastTabShowing, 7) << "building the tabs selects nothing";
    EXPECT_FALSE (open.Mapping().isTimerRunning());
}

TEST_F (TabbedPanelTest, SwitchingTellsTheLeavingAndTheArrivingPage)
{
    OpenPanel open (true);
    ScopedPref<bool> wanted (&JYPrefs::Values::bShowMPEHighlitedControls, true);
    auto& panel = open.Panel();
    open.Mpe().SetShowHighlights (false);

    open.Click (0);
    EXPECT_TRUE (open.Mapping().isTimerRunning());
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastTabShowing, 0);

    open.Mapping().SetLearnMode (true);
    open.Click (1);
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastTabShowing, 1);
    EXPECT_FALSE (open.Mapping().isTimerRunning()) << "the mapping page heard that it left";
    EXPECT_FALSE (open.Mapping().IsLearning());
    EXPECT_TRUE (open.Mpe().GetShowHighlights()) << "the MPE page heard that it came";
    EXPECT_EQ (panel.GetMPEPage()->GetShowHideButton().getButtonText(), "Hide");

    open.Click (0);
    EXPECT_FALSE (open.Mpe().GetShowHighlights());
    EXPECT_EQ (panel.GetMPEPage()->GetShowHideButton().getButtonText(), "Show");
    EXPECT_TRUE (open.Mapping().isTimerRunning());
}

TEST_F (TabbedPanelTest, SelectionWaitsForTheScreenOrHappensAtOnce)
{
    OpenPanel open (true);
    auto& panel = open.Panel();

    // Not on screen: the next message-loop turn selects what "lastTabShowing" holds.
    panel.ShowTab (1);
    EXPECT_EQ (panel.GetCurrentTab(), -1);
    EXPECT_TRUE (panel.IsSelectionPending());
    JYPrefs::GetInstance()->values.lastTabShowing = 1;
    PumpMessages();
    EXPECT_EQ (panel.GetCurrentTab(), 1);
    EXPECT_FALSE (panel.IsSelectionPending());

    // On screen: at once, and a rebuild with tabs selects the MPE page at once.
    OffscreenWindow window (open.run.Gui(), 1190, 537);
    panel.ShowTab (0);
    EXPECT_EQ (panel.GetCurrentTab(), 0);
    panel.Rebuild (true);
    EXPECT_NE (panel.GetTabs(), nullptr);
    EXPECT_EQ (panel.GetCurrentTab(), 1);
    EXPECT_FALSE (panel.IsSelectionPending());
    PumpMessages();
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastTabShowing, 1);

    // Without tabs the mapping page shows alone and refreshes.
    panel.Rebuild (false);
    EXPECT_TRUE (panel.IsSinglePageMode());
    EXPECT_EQ (panel.GetTabs(), nullptr);
    EXPECT_TRUE (open.Mapping().isTimerRunning());
}

TEST_F (TabbedPanelTest, TheMpePageFollowsTheManagerAndPagesWithoutItStayQuiet)
{
    OpenPanel open (true);
    auto& panel = open.Panel();
    auto& page = *panel.GetMPEPage();

    juce::ValueTree state ("mpe");
    state.setProperty ("pitchBendRange", 12, nullptr);
    state.setProperty ("usesPitchBend", false, nullptr);
    open.Mpe().ReadState (state);
    panel.RefreshMPETab();
    EXPECT_EQ (page.GetBendRangeSlider().getValue(), 12.0);
    EXPECT_FALSE (page.GetBendRangeSlider().isEnabled());
    EXPECT_FALSE (page.GetUseToggle().getToggleState());

    // Tabs built without the MPE mode hold the mapping page only: nothing to refresh.
    JYPrefs::GetInstance()->values.bMPEMode = false;
    panel.Rebuild (true);
    EXPECT_EQ (panel.GetTabs()->getNumTabs(), 1);
    EXPECT_EQ (panel.GetMPEPage(), nullptr);
    panel.RefreshMPETab();

    // Asking for the missing page selects nothing and keeps the remembered page.
    JYPrefs::GetInstance()->values.lastTabShowing = 1;
    panel.ShowTab (1);
    PumpMessages();
    EXPECT_EQ (panel.GetCurrentTab(), -1);
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastTabShowing, 1);
}

TEST_F (TabbedPanelTest, ClosingEndsLearningTheHighlightAndTheRefresh)
{
    OpenPanel open (true);
    open.Click (0);
    open.Mapping().SetLearnMode (true);
    open.Mpe().SetShowHighlights (true);
    ASSERT_TRUE (open.Mapping().isTimerRunning());

    open.run.Gui().ShowTabWindow (false, 0, false);
    EXPECT_FALSE (open.Mapping().IsLearning());
    EXPECT_FALSE (open.Mpe().GetShowHighlights());
    EXPECT_FALSE (open.Mapping().isTimerRunning());
}

// The stored page index is shared by every instance of the process: a panel tells the page that it showed itself.
TEST_F (TabbedPanelTest, TwoInstancesEachTellTheirOwnPage)
{
    OpenPanel first (true);
    OpenPanel second (true);

    first.Click (0);
    ASSERT_TRUE (first.Mapping().isTimerRunning());
    first.Mapping().SetLearnMode (true);

    second.Click (0);
    second.Click (1);  // "lastTabShowing" is 1 now
    ASSERT_EQ (JYPrefs::GetInstance()->values.lastTabShowing, 1);

    first.Click (1);
    EXPECT_FALSE (first.Mapping().isTimerRunning()) << "the first instance's mapping page left the view";
    EXPECT_FALSE (first.Mapping().IsLearning());
    EXPECT_EQ (first.Panel().GetCurrentTab(), 1);
}
} // namespace
