#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "mapping/MPEManager.h"

class ControllerMapTab;
class JYCore;
class MPETab;
class MyTabbedComponent;

/** The controller-map and MPE area at the left edge of the editor. GuiManager makes it when the view opens and
    deletes it when the view closes.

    Without the MPE mode ("bMPEMode") it shows the "MIDI" page alone, without tabs; with it, a tab control with the
    pages "MIDI" and "MPE". The selected page is remembered in "lastTabShowing" so that the view reopens on it. The
    panel tells its pages (TabPanelEvents) when they come into view and leave it, so that they refresh only while
    seen: the page told that it left is always the page this panel last showed, whatever another instance stored in
    the shared preference meanwhile.

    Message thread only. */
class TabbedPanel : public juce::Component,
                    public juce::AsyncUpdater,
                    public juce::ChangeListener,
                    private MPEManager::Listener
{
public:
    static constexpr int tabBarDepth = 25;
    static constexpr juce::uint32 tabColour = 0xffd3d3d3;
    static constexpr juce::uint32 backgroundColour = 0xff24192f;
    static constexpr int mappingRefreshMs = 20;

    /** Builds the pages for the current MPE mode and takes the size 600 x 400. Without tabs the mapping refresh
        timer starts at once. */
    explicit TabbedPanel (JYCore& core);

    /** Ends MIDI learn, the MPE highlight (repainting the module panel) and the mapping refresh, then deletes the
        pages. */
    ~TabbedPanel() override;

    /** Throws the pages away and builds them again, with tabs (and the "MPE" page selected) or without. */
    void Rebuild (bool withTabs);

    /** Selects a page: 0 MIDI, 1 MPE. Nothing without tabs or when it is selected already. While the panel is not
        on screen the selection waits for the next message-loop turn and then takes the page "lastTabShowing"
        names. */
    void ShowTab (int index);

    /** The tab control's selected page (-1 none); 0 without tabs. */
    int GetCurrentTab() const;

    /** Loads the MPE page from the MPE manager again (after a change of assignments, pitch-bend range or its use).
        Nothing without an MPE page. */
    void RefreshMPETab();

    // MPEManager::Listener: the MPE page follows the assignments.
    void MpeAssignmentsChanged() override { RefreshMPETab(); }

    /** The tab control, null without tabs. */
    MyTabbedComponent* GetTabs() const noexcept { return tabs.get(); }

    /** The mapping page shown without tabs, null with tabs. */
    ControllerMapTab* GetSinglePage() const noexcept { return singlePage.get(); }

    /** The page of the tab control at an index, null when there is none. */
    juce::Component* GetPage (int index) const;

    MPETab* GetMPEPage() const;

    /** The mapping page: the single page, or the tab control's first page. */
    ControllerMapTab* GetControllerMapTab() const;

    bool IsSinglePageMode() const noexcept { return singlePageMode; }
    bool IsSelectionPending() const noexcept { return selectionPending; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void handleAsyncUpdate() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void BuildTabs();
    void EnterSinglePageMode();
    void DeletePages();
    void SelectWhenShowing (int index);

    JYCore& core;
    bool selectionPending = false;
    std::unique_ptr<MyTabbedComponent> tabs;
    bool singlePageMode = false;
    std::unique_ptr<ControllerMapTab> singlePage;

    /** The page this panel last told that it is on view, so that exactly that page hears that it left. */
    juce::Component::SafePointer<juce::Component> pageOnView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedPanel)
};
