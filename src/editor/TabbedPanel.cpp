#include "editor/TabbedPanel.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "editor/GuiManager.h"
#include "editor/MyTabbedComponent.h"
#include "mapping/TabPanelEvents.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/ControllerMapTab.h"
#include "mapping/MPEManager.h"
#include "mapping/MPETab.h"

namespace
{
JYPrefs::Values& Values()
{
    return JYPrefs::GetInstance()->values;
}

TabPanelEvents* EventsOf (juce::Component* page)
{
    return dynamic_cast<TabPanelEvents*> (page);
}
} // namespace

TabbedPanel::TabbedPanel (JYCore& c) : core (c)
{
    if (auto* mpe = core.GetMPEManager())
        mpe->AddListener (this);

    if (! Values().bMPEMode)
        EnterSinglePageMode();
    else
        BuildTabs();

    setSize (600, 400);
}

TabbedPanel::~TabbedPanel()
{
    if (auto* mpe = core.GetMPEManager())
        mpe->RemoveListener (this);

    cancelPendingUpdate();

    if (tabs != nullptr)
        tabs->removeChangeListener (this);

    auto* mapping = core.GetMappingManager();
    if (mapping != nullptr)
        mapping->SetLearnMode (false);

    // Switching the highlight off repaints the module panel.
    if (auto* mpe = core.GetMPEManager(); mpe != nullptr && mpe->GetShowHighlights())
        mpe->SetShowHighlights (false);

    if (mapping != nullptr)
        mapping->stopTimer();

    DeletePages();
}

void TabbedPanel::BuildTabs()
{
    tabs = std::make_unique<MyTabbedComponent>();
    addAndMakeVisible (*tabs);
    tabs->setTabBarDepth (tabBarDepth);
    tabs->addTab ("MIDI", juce::Colour (tabColour), new ControllerMapTab (core), true);

    if (Values().bMPEMode)
        tabs->addTab ("MPE", juce::Colour (tabColour), new MPETab (core), true);

    tabs->setCurrentTabIndex (-1);
    tabs->setBounds (0, 0, 200, 837);

    // Adding the first page selected it for a moment: those changes are the build's own, not the player's.
    tabs->dispatchPendingMessages();
    tabs->addChangeListener (this);
    tabs->setColour (juce::TabbedComponent::backgroundColourId, juce::Colour (backgroundColour));
}

void TabbedPanel::EnterSinglePageMode()
{
    singlePageMode = true;
    singlePage = std::make_unique<ControllerMapTab> (core);
    addAndMakeVisible (*singlePage);

    if (auto* mapping = core.GetMappingManager())
        mapping->startTimer (mappingRefreshMs);
}

void TabbedPanel::DeletePages()
{
    pageOnView = nullptr;
    tabs.reset();
    singlePage.reset();
}

void TabbedPanel::Rebuild (bool withTabs)
{
    if (tabs != nullptr)
        tabs->removeChangeListener (this);

    // The page on view leaves it with the old pages.
    if (auto* events = EventsOf (pageOnView.getComponent()))
        events->OnTabHidden();

    if (singlePageMode)
        if (auto* mapping = core.GetMappingManager())
            mapping->stopTimer();

    DeletePages();
    singlePageMode = false;

    if (withTabs)
    {
        BuildTabs();
        if (tabs->getCurrentTabIndex() != 1)
            SelectWhenShowing (1);
    }
    else
    {
        // The page shown alone refreshes all the time, as it does when the panel opens without tabs.
        EnterSinglePageMode();
    }

    resized();
}

void TabbedPanel::ShowTab (int index)
{
    if (singlePageMode || tabs == nullptr || tabs->getCurrentTabIndex() == index)
        return;

    SelectWhenShowing (index);
}

void TabbedPanel::SelectWhenShowing (int index)
{
    if (isShowing())
    {
        tabs->setCurrentTabIndex (index);
    }
    else
    {
        selectionPending = true;
        triggerAsyncUpdate();
    }
}

int TabbedPanel::GetCurrentTab() const
{
    return tabs != nullptr ? tabs->getCurrentTabIndex() : 0;
}

juce::Component* TabbedPanel::GetPage (int index) const
{
    return tabs != nullptr ? tabs->getTabContentComponent (index) : nullptr;
}

MPETab* TabbedPanel::GetMPEPage() const
{
    return dynamic_cast<MPETab*> (GetPage (1));
}

void TabbedPanel::RefreshMPETab()
{
    if (singlePageMode)
        return;

    // The page reloads its table, the pitch-bend range, its use and the show/hide text from the MPE manager.
    if (auto* page = GetMPEPage())
        page->Refresh();
}

ControllerMapTab* TabbedPanel::GetControllerMapTab() const
{
    if (singlePage != nullptr)
        return singlePage.get();
    return dynamic_cast<ControllerMapTab*> (GetPage (0));
}

void TabbedPanel::handleAsyncUpdate()
{
    if (! selectionPending)
        return;

    selectionPending = false;
    if (tabs != nullptr)
        tabs->setCurrentTabIndex (Values().lastTabShowing);
}

void TabbedPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (tabs == nullptr || source != tabs.get())
        return;

    const int selected = tabs->getCurrentTabIndex();
    auto* selectedPage = tabs->getTabContentComponent (selected);

    // A page that stays on view (the selection went away and came back before this message) is left running.
    if (selectedPage != nullptr && selectedPage == pageOnView.getComponent())
    {
        Values().lastTabShowing = selected;
        return;
    }

    if (auto* events = EventsOf (pageOnView.getComponent()))
        events->OnTabHidden();

    pageOnView = selectedPage;

    // No page selected (an index the tabs do not have): the remembered page stays what it was.
    if (selected < 0)
        return;

    Values().lastTabShowing = selected;

    if (auto* events = EventsOf (selectedPage))
        events->OnTabShown();
}

void TabbedPanel::resized()
{
    if (tabs != nullptr)
        tabs->setBounds (getLocalBounds());
    else if (singlePage != nullptr)
        singlePage->setBounds (getLocalBounds());
}

void TabbedPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}
