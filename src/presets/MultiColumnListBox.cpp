/*
 * Shows one source model as several list boxes side by side, each given a slice of the rows
 * through its own LimitedListModel. Row numbers are local inside a column and gain the slice's
 * first row on the way to the source. A resize rebuilds all columns from the height and the number
 * of rows; selection, arrow keys and hover then turn source rows into columns with rowsPerColumn.
 * Since each list box keeps a selection of its own, clicks and SelectRow clear the other columns
 * to leave one selected row.
 */
#include "presets/MultiColumnListBox.h"

//==================================================================================================================
// One column

void LimitedListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    source.paintListBoxItem (row + firstRow, g, width, height, selected);
}

void LimitedListModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // The other columns are cleared before the source hears of the click, so a SelectRow call made
    // by the source in reply is not undone. The click itself leaves currentRow as it was.
    owner.ClearOtherSelections (row + firstRow);
    source.listBoxItemClicked (row + firstRow, e);
}

void LimitedListModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    source.listBoxItemDoubleClicked (row + firstRow, e);
}

void LimitedListModel::deleteKeyPressed (int lastRowSelected)
{
    source.deleteKeyPressed (lastRowSelected + firstRow);
}

void LimitedListModel::returnKeyPressed (int lastRowSelected)
{
    source.returnKeyPressed (lastRowSelected + firstRow);
}

juce::String LimitedListModel::getTooltipForRow (int row)
{
    return source.getTooltipForRow (row + firstRow);
}

//==================================================================================================================
// The columns

MultiColumnListBox::MultiColumnListBox (juce::ListBoxModel& sourceModel) : source (sourceModel)
{
    // False leaves ownership here: the container is a member and the viewport must not delete it.
    viewport.setViewedComponent (&container, false);
    viewport.setScrollBarsShown (true, true);
    viewport.setSingleStepSizes (columnWidth, 1);
    addAndMakeVisible (viewport);
    setWantsKeyboardFocus (true);
}

MultiColumnListBox::~MultiColumnListBox()
{
    // The desktop keeps a plain pointer to its listeners, so this one must go before the object
    // does.
    if (listeningGlobally)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    // The list boxes point to their models, so they go first; the members' own destruction would
    // run the other way round.
    columns.clear();
    columnModels.clear();
}

// The new list boxes start without a selection and currentRow is not touched here, so a caller
// that wants the row highlighted again calls SelectRow.
void MultiColumnListBox::RebuildColumns()
{
    listUnderMouse = nullptr;

    const int n = source.getNumRows();
    int usable = getHeight() - 2 * margin;
    if (usable < 0)
        usable = 1;

    // Division rounded up, but at least one column: with 10 rows per column, 25 source rows need 3
    // columns, 20 need 2 and none still gets 1.
    const auto countColumns = [n] (int rows) { return n / rows + ((n % rows != 0 || n / rows == 0) ? 1 : 0); };

    int rows = juce::jmax (1, usable / rowHeight);
    int count = countColumns (rows);

    // Columns wider than the list bring the horizontal scroll bar, which takes its thickness from the height.
    const bool scrollBar = count * columnWidth > getWidth();
    if (scrollBar)
    {
        // For example, 248 usable pixels hold 10 rows of 24, but with a bar 18 pixels thick only
        // 230 / 24 = 9 are left, and the columns are counted again.
        rows = juce::jmax (1, (usable - getLookAndFeel().getDefaultScrollbarWidth()) / rowHeight);
        count = countColumns (rows);
    }

    rowsPerColumn = rows;
    columns.clear();
    columnModels.clear();

    for (int i = 0; i < juce::jmax (1, count); ++i)
    {
        // With 25 rows and 9 per column the slices are 0 to 8, 9 to 17 and 18 to 24. An empty
        // source gives the slice 0 to -1, which the model reports as no rows.
        auto* model = columnModels.add (new LimitedListModel (source, *this, i * rows, juce::jmin (i * rows + rows - 1, n - 1)));
        auto* list = columns.add (new juce::ListBox ("list box " + juce::String (i), model));
        list->addMouseListener (this, false);
        list->setRowHeight (juce::jmax (1, rowHeight));
        list->getViewport()->setSingleStepSizes (20, rowHeight);
        list->updateContent();
        container.addAndMakeVisible (list);
        // One pixel wider than the column step, so neighbouring columns overlap by that pixel.
        list->setBounds (i * columnWidth, 0, columnWidth + 1, usable);
    }

    container.setSize (count * columnWidth, usable - (scrollBar ? viewport.getScrollBarThickness() : 0));
    viewport.setBounds (margin, margin, juce::jmax (0, getWidth() - 2 * margin), juce::jmax (0, getHeight() - 2 * margin));
}

// The slices are fixed when the models are made, so a change in the number of source rows needs
// RebuildColumns, not just this.
void MultiColumnListBox::UpdateColumns()
{
    for (auto* list : columns)
        list->updateContent();
}

void MultiColumnListBox::SelectRow (int row, bool keepScroll)
{
    for (auto* list : columns)
        list->deselectAllRows();
    // Stays -1 when the row is negative or its column does not exist.
    currentRow = -1;

    if (row < 0)
        return;

    const int column = juce::jmax (0, rowsPerColumn > 0 ? row / rowsPerColumn : 0);
    if (column >= columns.size())
        return;

    // The list box wants the local row: with 9 rows per column, source row 20 is row 2 of column
    // 2, whose slice starts at 18.
    columns[column]->selectRow (row - columnModels[column]->GetFirstRow(), false, true);

    if (! keepScroll)
    {
        const int x = viewport.getViewPositionX();
        const int visible = viewport.getViewWidth();
        const int half = columnWidth / 2;
        // The column nearest the left edge. At x 450 it is (450 + 112) / 225 = 2, so with 9 rows
        // per column row 17 lies before it and the view moves to column 1, at x 225.
        const int first = juce::jmax (0, (x + half) / columnWidth);
        const int last = (visible - half) / columnWidth + 1 + first;
        if (row < first * rowsPerColumn || row > last * rowsPerColumn)
            viewport.setViewPosition (column * columnWidth, 0);
    }

    currentRow = row;
}

void MultiColumnListBox::ClearOtherSelections (int sourceRow)
{
    for (int i = 0; i < columns.size(); ++i)
    {
        auto* list = columns[i];
        const int selected = list->getSelectedRow();
        if (selected >= 0 && selected + columnModels[i]->GetFirstRow() != sourceRow)
            list->deselectAllRows();
    }
}

//==================================================================================================================

void MultiColumnListBox::paint (juce::Graphics& g)
{
    const auto& defaults = juce::LookAndFeel::getDefaultLookAndFeel();
    g.fillAll (defaults.findColour (juce::ListBox::backgroundColourId));
    if (margin > 0)
    {
        // The outline is as thick as the margin, so it fills just the frame left around the
        // viewport.
        g.setColour (defaults.findColour (juce::ListBox::outlineColourId));
        g.drawRect (getLocalBounds(), margin);
    }
}

void MultiColumnListBox::resized()
{
    RebuildColumns();
    UpdateColumns();
}

bool MultiColumnListBox::keyPressed (const juce::KeyPress& key)
{
    // False lets the key travel on to the parent components.
    if (! keyboardNavigation)
        return false;

    const int c = currentRow;
    const int rows = juce::jmax (1, rowsPerColumn);
    const int n = source.getNumRows();
    int target = c;

    if (key.isKeyCode (juce::KeyPress::leftKey))
    {
        const int k = c / rows - 1;
        // Left and right keep the place within the column: with 9 rows per column, row 20 goes
        // left to row 11.
        if (k >= 0)
            target = k * rows + c % rows;
    }
    else if (key.isKeyCode (juce::KeyPress::rightKey))
    {
        const int k = c / rows + 1;
        // The last column may be shorter, so the target is held to the last row: of 25 rows, row
        // 16 goes right to 24, not 25.
        if (k < columns.size())
            target = juce::jmin (k * rows + c % rows, n - 1);
    }
    else if (key.isKeyCode (juce::KeyPress::upKey))
    {
        target = c > 0 ? c - 1 : n - 1;
    }
    else if (key.isKeyCode (juce::KeyPress::downKey))
    {
        // With no current row (-1), down starts at the first row of a filled list and up at its
        // last.
        target = c < n - 1 ? c + 1 : 0;
    }
    else
    {
        return false;
    }

    if (target == c)
        return false;

    // The source is told first, so if it rebuilds the columns during the call, the selection still
    // lands in the new ones.
    source.returnKeyPressed (target);
    SelectRow (target, false);
    UpdateColumns();
    return true;
}

void MultiColumnListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Wheel events reach this list once through its children's parents; the copies it hears as their mouse
    // listener are left alone.
    if (e.eventComponent != this)
        return;
    if (e.originalComponent != this && ! isParentOf (e.originalComponent))
        return;
    if (wheel.deltaY == 0.0f)
        return;

    const int x = viewport.getViewPositionX() + (wheel.deltaY > 0.0f ? -columnWidth : columnWidth);
    // Snaps to a whole column: from x 300 a step right gives 525, which rounds to column 2, x 450.
    // The viewport holds positions beyond either end to its limits.
    const int aligned = juce::roundToInt ((double) x / columnWidth) * columnWidth;
    viewport.setViewPosition (aligned, 0);
}

// As a global listener this hears moves over other components too, so it asks the desktop what is
// under the mouse instead of using the event.
void MultiColumnListBox::mouseMove (const juce::MouseEvent&)
{
    const int previous = hoverRow;
    auto* previousList = listUnderMouse.getComponent();

    juce::ListBox* list = nullptr;
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    // The mouse is usually over a row component inside the list box, hence the walk up through the
    // parents.
    for (auto* c = under; c != nullptr; c = c->getParentComponent())
    {
        if (auto* box = dynamic_cast<juce::ListBox*> (c))
        {
            list = box;
            break;
        }
    }
    if (list != nullptr && ! isParentOf (list))
        list = nullptr;

    int columnIndex = list != nullptr ? columns.indexOf (list) : -1;
    if (columnIndex < 0)
        list = nullptr;

    hoverRow = -1;
    int localRow = -1;
    if (list != nullptr)
    {
        const auto position = list->getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()).roundToInt();
        if (position.x >= 0 && position.x < list->getWidth())
        {
            const int row = (list->getViewport()->getViewPositionY() + position.y - list->getViewport()->getY())
                            / list->getRowHeight();
            // The check on y is needed because integer division rounds towards zero: a point just
            // above the rows would otherwise count as row 0.
            if (position.y >= list->getViewport()->getY() && row < list->getModel()->getNumRows())
                localRow = row;
        }
        if (localRow >= 0)
            hoverRow = localRow + columnModels[columnIndex]->GetFirstRow();
    }

    // The list is compared as well as the row, because after a rebuild the same source row can sit
    // in a new list box.
    if ((hoverRow != previous || list != previousList) && list != nullptr && localRow >= 0)
        list->repaintRow (localRow);

    if (previous != -1 && previousList != nullptr)
        if (const int previousColumn = columns.indexOf (previousList); previousColumn >= 0)
            previousList->repaintRow (previous - columnModels[previousColumn]->GetFirstRow());

    listUnderMouse = list;
}

void MultiColumnListBox::parentHierarchyChanged()
{
    FollowShowing();
}

void MultiColumnListBox::visibilityChanged()
{
    FollowShowing();
}

// Both visibility callbacks end here; comparing with listeningGlobally keeps each registration
// matched by one removal, however often they fire.
void MultiColumnListBox::FollowShowing()
{
    const bool showing = isShowing();
    if (showing == listeningGlobally)
        return;

    if (showing)
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    listeningGlobally = showing;
}
