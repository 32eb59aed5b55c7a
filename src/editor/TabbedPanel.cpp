#include "editor/TabbedPanel.h"

#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "editor/TabPanelEvents.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/ControllerMapTab.h"
#include "mapping/MPEManager.h"
#include "mapping/MPETab.h"

namespace
{
const juce::Colour background { 0xff24192fu };
const juce::Colour tabColour { 0xffd3d3d3u };
constexpr int tabBarDepth = 25;
} // namespace

/** The tab control: tells the panel of every change of the selected tab. */
class TabbedPanel::Tabs final : public juce::TabbedComponent
{
public:
    explicit Tabs (TabbedPanel& p) : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), panel (p) {}

    void currentTabChanged (int newIndex, const juce::String&) override { panel.TabChanged (newIndex); }

    void resized() override
    {
        juce::TabbedComponent::resized();
        auto& bar = getTabbedButtonBar();
        bar.setBounds (bar.getBounds().translated (6, 0));
    }

private:
    TabbedPanel& panel;
};

TabbedPanel::TabbedPanel (JYCore& c) : core (c)
{
    Build (JYPrefs::GetInstance()->values.bMPEMode);
    setSize (600, 400);
}

TabbedPanel::~TabbedPanel()
{
    if (auto* mapping = core.GetMappingManager())
    {
        mapping->SetLearnMode (false);
        mapping->stopTimer();
    }

    if (auto* mpe = core.GetMPEManager())
        mpe->SetShowHighlights (false);

    tabs.reset();
    singlePage.reset();
}

void TabbedPanel::Build (bool withTabs)
{
    shownTab = -1;

    if (! withTabs)
    {
        singlePage = std::make_unique<ControllerMapTab> (core);
        addAndMakeVisible (*singlePage);
        if (auto* mapping = core.GetMappingManager())
            mapping->startTimer (20);
        return;
    }

    tabs = std::make_unique<Tabs> (*this);
    tabs->setTabBarDepth (tabBarDepth);
    tabs->addTab ("MIDI", tabColour, new ControllerMapTab (core), true);
    tabs->addTab ("MPE", tabColour, new MPETab (core), true);
    tabs->setColour (juce::TabbedComponent::backgroundColourId, background);
    addAndMakeVisible (*tabs);
}

void TabbedPanel::Rebuild (bool withTabs)
{
    if (tabs != nullptr && shownTab >= 0)
        if (auto* page = dynamic_cast<TabPanelEvents*> (tabs->getTabContentComponent (shownTab)))
            page->OnTabHidden();

    tabs.reset();
    singlePage.reset();
    Build (withTabs);

    if (tabs != nullptr)
        tabs->setCurrentTabIndex (1);

    resized();
}

void TabbedPanel::ShowTab (int index)
{
    if (tabs != nullptr && index != tabs->getCurrentTabIndex())
        tabs->setCurrentTabIndex (index);
}

int TabbedPanel::GetCurrentTab() const noexcept
{
    return tabs != nullptr ? juce::jmax (0, tabs->getCurrentTabIndex()) : 0;
}

void TabbedPanel::TabChanged (int newIndex)
{
    if (tabs == nullptr)
        return;

    if (shownTab >= 0)
        if (auto* page = dynamic_cast<TabPanelEvents*> (tabs->getTabContentComponent (shownTab)))
            page->OnTabHidden();

    shownTab = newIndex;
    if (newIndex < 0)
        return;

    JYPrefs::GetInstance()->values.lastTabShowing = newIndex;

    if (auto* page = dynamic_cast<TabPanelEvents*> (tabs->getTabContentComponent (newIndex)))
        page->OnTabShown();
}

ControllerMapTab* TabbedPanel::GetControllerMapTab() const noexcept
{
    if (singlePage != nullptr)
        return singlePage.get();
    return tabs != nullptr ? dynamic_cast<ControllerMapTab*> (tabs->getTabContentComponent (0)) : nullptr;
}

MPETab* TabbedPanel::GetMPEPage() const noexcept
{
    return tabs != nullptr && tabs->getNumTabs() > 1 ? dynamic_cast<MPETab*> (tabs->getTabContentComponent (1))
                                                     : nullptr;
}

void TabbedPanel::RefreshMPETab()
{
    if (auto* page = GetMPEPage())
        page->Refresh();
}

void TabbedPanel::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void TabbedPanel::resized()
{
    if (tabs != nullptr)
        tabs->setBounds (getLocalBounds());
    if (singlePage != nullptr)
        singlePage->setBounds (getLocalBounds());
}
