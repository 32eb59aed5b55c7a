#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYCore;

/** The controller-map and MPE area at the left edge of the editor. GuiManager makes it when the view opens and
    deletes it when the view closes. Message thread.

    This build keeps the frame and the page selection; the pages themselves arrive with the controller-mapping
    and MPE views. */
class TabbedPanel : public juce::Component
{
public:
    explicit TabbedPanel (JYCore& core);

    /** Switches MIDI learn off. */
    ~TabbedPanel() override;

    /** Throws the pages away and builds them again, with tabs when the MPE mode is on. */
    void Rebuild (bool withTabs);

    /** Selects a page: 0 MIDI, 1 MPE. Nothing without tabs. */
    void ShowTab (int index);

    /** The selected page; 0 without tabs. */
    int GetCurrentTab() const noexcept { return withTabs ? currentTab : 0; }

    void paint (juce::Graphics& g) override;

private:
    JYCore& core;
    bool withTabs = false;
    int currentTab = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedPanel)
};
