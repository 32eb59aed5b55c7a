#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class ControllerMapTab;
class JYCore;
class MPETab;

/** The controller-map and MPE area at the left edge of the editor. GuiManager makes it when the view opens and
    deletes it when the view closes. With MPE mode on it shows the pages "MIDI" and "MPE" as tabs, otherwise the
    "MIDI" page alone; a page hears when it becomes the selected tab and when it stops being it. Message thread. */
class TabbedPanel : public juce::Component
{
public:
    explicit TabbedPanel (JYCore& core);

    /** Switches MIDI learn and the MPE highlight off and stops the mapping table's refresh. */
    ~TabbedPanel() override;

    /** Throws the pages away and builds them again, with tabs when the MPE mode is on. */
    void Rebuild (bool withTabs);

    /** Selects a page: 0 MIDI, 1 MPE. Nothing without tabs. */
    void ShowTab (int index);

    /** The selected page; 0 without tabs. */
    int GetCurrentTab() const noexcept;

    /** Brings the MPE page up to date with the MPE manager; nothing without the MPE page. */
    void RefreshMPETab();

    ControllerMapTab* GetControllerMapTab() const noexcept;
    MPETab* GetMPEPage() const noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    class Tabs;

    void Build (bool withTabs);
    void TabChanged (int newIndex);

    JYCore& core;
    std::unique_ptr<Tabs> tabs;
    std::unique_ptr<ControllerMapTab> singlePage;
    int shownTab = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedPanel)
};
