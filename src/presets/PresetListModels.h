#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class MultiColumnListBox;
class PresetManager;

/** The rows of the preset manager's current list, painted with a favourite star and a "*" after edited factory
    presets; a click or Return loads the row, a right click opens the preset menu. Holds no list data: every call
    asks the preset manager. Message thread only. */
class PresetListBoxModel : public juce::ListBoxModel
{
public:
    static constexpr juce::uint32 hoverColour = 0xFFE4D3FF;

    explicit PresetListBoxModel (PresetManager& presets);
    ~PresetListBoxModel() override;

    /** The list that shows the rows (for its hover row). */
    void SetList (MultiColumnListBox* list) noexcept { shownBy = list; }

    /** The row painted as the current preset. */
    int currentRow = -1;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void returnKeyPressed (int row) override;
    void deleteKeyPressed (int) override {}

private:
    PresetManager& presets;
    MultiColumnListBox* shownBy = nullptr;
    std::unique_ptr<juce::Drawable> star, darkStar;
};

/** The list of category names: a list box that also remembers the row under the mouse (-1 none), which the
    browser keeps up to date. */
class CategoryListBox : public juce::ListBox
{
public:
    CategoryListBox();
    int hoverRow = -1;
};

/** The rows of the preset manager's category names: the shown group and the row under the mouse highlighted, the
    number of matching presets after each name while a search is active; a click shows the category (and tells its
    listeners, later), a right click opens the category menu. Message thread only. */
class CategoryListBoxModel : public juce::ListBoxModel,
                             public juce::ChangeBroadcaster,
                             public juce::MouseListener
{
public:
    CategoryListBoxModel (PresetManager& presets, CategoryListBox& list);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void returnKeyPressed (int row) override;
    void deleteKeyPressed (int) override {}

private:
    void Choose (int row);

    PresetManager& presets;
    CategoryListBox& list;
};
