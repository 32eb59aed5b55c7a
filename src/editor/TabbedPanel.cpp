#include "editor/TabbedPanel.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "mapping/ControlMappingManager.h"

TabbedPanel::TabbedPanel (JYCore& c) : core (c), withTabs (JYPrefs::GetInstance()->values.bMPEMode)
{
    setSize (600, 400);
}

TabbedPanel::~TabbedPanel()
{
    if (auto* mapping = core.GetMappingManager())
        mapping->SetLearnMode (false);
}

void TabbedPanel::Rebuild (bool tabs)
{
    withTabs = tabs;
    currentTab = tabs ? 1 : 0;
    resized();
}

void TabbedPanel::ShowTab (int index)
{
    if (withTabs)
        currentTab = index;
}

void TabbedPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff24192f));
}
