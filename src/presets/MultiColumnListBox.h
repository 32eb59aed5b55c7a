#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class MultiColumnListBox;

/** A viewport that uses no key and no wheel itself: arrow keys and the wheel reach the list that holds it. */
class NoKeyViewPort : public juce::Viewport
{
public:
    NoKeyViewPort() : juce::Viewport (juce::String()) {}
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        juce::Component::mouseWheelMove (e, wheel);
    }
};

/** The model of one column: the slice [first, last] of the source model's rows, passed on with the row moved by
    the slice's start. */
class LimitedListModel : public juce::ListBoxModel
{
public:
    LimitedListModel (juce::ListBoxModel& sourceModel, MultiColumnListBox& list, int first, int last)
        : source (sourceModel), owner (list), firstRow (first), lastRow (last)
    {
    }

    int GetFirstRow() const noexcept { return firstRow; }
    int GetLastRow() const noexcept { return lastRow; }

    int getNumRows() override { return lastRow < firstRow ? 0 : lastRow - firstRow + 1; }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::String getTooltipForRow (int row) override;

private:
    juce::ListBoxModel& source;
    MultiColumnListBox& owner;
    const int firstRow, lastRow;
};

/** A list whose rows flow from top to bottom into as many fixed-width columns as they need; the columns scroll
    sideways, a column width at a time. Each column is a list box over a slice of the source model's rows.

    It keeps one current row across the columns (SelectRow), moves it with the arrow keys (wrapping at both ends;
    a move hands the new row to the source model's returnKeyPressed), tracks the row under the mouse while it is
    showing (as a global mouse listener), and rebuilds its columns on every resize.

    The column list boxes and their models are rebuilt by RebuildColumns: nothing may keep pointers to them.
    Message thread only.
*/
class MultiColumnListBox : public juce::Component
{
public:
    explicit MultiColumnListBox (juce::ListBoxModel& sourceModel);
    ~MultiColumnListBox() override;

    /** Recomputes the rows per column and rebuilds every column (callers update the columns' content after). */
    void RebuildColumns();

    /** Every column updates its content. */
    void UpdateColumns();

    /** Selects one source row across the columns (-1: none); unless keepScroll, scrolls its column into view when
        it lies outside the visible columns. */
    void SelectRow (int row, bool keepScroll);

    /** Clears the selection of every column whose selected row is not this source row. */
    void ClearOtherSelections (int sourceRow);

    int GetCurrentRow() const noexcept { return currentRow; }
    int GetHoverRow() const noexcept { return hoverRow; }
    int GetRowsPerColumn() const noexcept { return rowsPerColumn; }
    int GetNumColumns() const noexcept { return columns.size(); }
    juce::ListBox* GetColumn (int index) const noexcept { return columns[index]; }
    LimitedListModel* GetColumnModel (int index) const noexcept { return columnModels[index]; }
    NoKeyViewPort& GetViewport() noexcept { return viewport; }
    juce::Component& GetContainer() noexcept { return container; }

    void SetMargin (int newMargin) noexcept { margin = newMargin; }
    int GetMargin() const noexcept { return margin; }
    void SetKeyboardNavigation (bool on) noexcept { keyboardNavigation = on; }

    static constexpr int columnWidth = 225;
    static constexpr int rowHeight = 24;

    //==============================================================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

private:
    void FollowShowing();

    juce::ListBoxModel& source;
    NoKeyViewPort viewport;
    juce::Component container;
    juce::OwnedArray<juce::ListBox> columns;
    juce::OwnedArray<LimitedListModel> columnModels;
    int rowsPerColumn = 1;
    int hoverRow = -1;
    int currentRow = -1;
    juce::Component::SafePointer<juce::ListBox> listUnderMouse;
    int margin = 0;
    bool keyboardNavigation = false;
    bool listeningGlobally = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiColumnListBox)
};
