#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/MultiColumnListBox.h"
#include "presets/PresetListModels.h"
#include "presets/PresetSearchHeader.h"

class PresetManager;

/** The preset browser: a panel that opens under the toolbar's preset name over the module's panel, with the search
    header and the category list on the left and the presets of the shown group flowing in columns on the right.

    It only shows what its PresetManager keeps (groups, search, type filter, collection, current preset) and turns
    the player's gestures into requests to it. It is open exactly while it has a parent (the anchor it was shown
    in); while open it listens to every mouse event of the process (a left press outside closes it and clears the
    search; the mouse over the category list highlights a row) and follows its anchor's size (never more than its
    preferred 900 x 600). A preset loaded from its list closes it unless the preference "bPinPresetDrop" is on.

    It broadcasts "preset-drop-showing" at the end of opening and "preset-drop-hiding" at the start of closing.
    Message thread only.
*/
class PresetDropList : public juce::Component,
                       public juce::ChangeListener,
                       public juce::ActionListener,
                       public juce::ComponentListener,
                       public juce::ActionBroadcaster
{
public:
    static constexpr int preferredStartWidth = 700;
    static constexpr int leftColumnWidth = 160;
    static constexpr int bottomGap = 20;

    explicit PresetDropList (PresetManager& presets);

    /** Closes without clearing the search. */
    ~PresetDropList() override;

    /** Opens as the topmost child of the anchor at the position (the anchor's coordinates); nothing when open. */
    void Show (juce::Component& anchor, juce::Point<int> position);

    /** Closes (with clearSearch the manager's search is emptied); nothing when closed. */
    void Dismiss (bool clearSearch);

    bool IsOpen() const { return getParentComponent() != nullptr; }

    /** Brings both lists and the collection drop-down up to date with the manager's lists. */
    void RefreshLists();

    /** Makes the row current in the preset list (keeping its scroll position while keepScroll is set). */
    void SetCurrentRow (int row);

    /** Scrolls the category list so that the row is visible. */
    void ScrollCategoryRowIntoView (int row);

    /** Set by the manager's menu actions: the preset list keeps its scroll position when it selects rows, until the
        player next opens the browser or loads from it. */
    bool keepScroll = false;

    PresetSearchHeader& GetHeader() noexcept { return header; }
    MultiColumnListBox& GetPresetList() noexcept { return presetList; }
    PresetListBoxModel& GetPresetModel() noexcept { return presetModel; }
    CategoryListBox& GetCategoryList() noexcept { return categoryList; }
    CategoryListBoxModel& GetCategoryModel() noexcept { return categoryModel; }

    //==============================================================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String& message) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

private:
    void HandOverCollections();
    void SelectShownCategoryRow();

    PresetManager& presets;
    CategoryListBox categoryList;
    CategoryListBoxModel categoryModel;
    PresetListBoxModel presetModel;
    MultiColumnListBox presetList;
    PresetSearchHeader header;
    juce::Component::SafePointer<juce::Component> anchor;
    int preferredWidth = preferredStartWidth;
    int preferredHeight = 600;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDropList)
};
