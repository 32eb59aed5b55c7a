/*
 * Runs a preset browser that lives as a child of whatever anchor component Show is given: a header
 * and a category list on the left, preset columns on the right. Show attaches it and brings the
 * lists up to date before it selects rows; Dismiss undoes the attachment, including the global
 * mouse listener and the listener on the anchor. Header messages turn into calls on the preset
 * manager, while a change from the category model refills the columns. The anchor's size limits
 * the browser's own.
 */
#include "presets/PresetDropList.h"

#include "core/JYPrefs.h"
#include "core/SharedStringConstants.h"
#include "presets/PresetManager.h"

namespace ids = SharedStringConstants::NotificationIds;

PresetDropList::PresetDropList (PresetManager& p)
    : presets (p), categoryModel (p, categoryList), presetModel (p), presetList (presetModel)
{
    categoryList.setModel (&categoryModel);
    presetModel.SetList (&presetList);
    presetList.SetMargin (1);
    presetList.SetKeyboardNavigation (true);

    addAndMakeVisible (presetList);
    addAndMakeVisible (categoryList);
    addAndMakeVisible (header);

    categoryModel.addChangeListener (this);
    header.addActionListener (this);
    // Sizing comes last, so the layout runs with the children already added.
    setSize (preferredWidth, preferredHeight);
}

PresetDropList::~PresetDropList()
{
    // Takes the browser off the desktop's and the anchor's listener lists before it goes, and
    // leaves the manager's search text as it is.
    Dismiss (false);
    categoryModel.removeChangeListener (this);
    header.removeActionListener (this);
    // The list holds a plain pointer to the model, so it is cleared before either of them is
    // destroyed.
    categoryList.setModel (nullptr);
}

//==================================================================================================================
// Opening and closing

void PresetDropList::Show (juce::Component& newAnchor, juce::Point<int> position)
{
    if (IsOpen())
        return;

    // The desktop reports mouse events from other components too, which lets mouseDown notice
    // clicks outside the browser. Dismiss has to remove this listener again.
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    setVisible (true);
    newAnchor.addAndMakeVisible (this);
    toFront (false);
    setTopLeftPosition (position);

    const int column = MultiColumnListBox::columnWidth;
    // Goes up to the next multiple of the column width. With columns of 150, a start width of 400
    // gives 400 + 150 - 100 = 450; an exact multiple such as 450 gains a whole column and gives
    // 600.
    preferredWidth = preferredStartWidth + column - (preferredStartWidth % column);

    int width = preferredWidth, height = preferredHeight;
    if (position.x + width > newAnchor.getWidth())
        width = newAnchor.getWidth() - position.x - 1;
    if (position.y + height > newAnchor.getHeight() - bottomGap)
        height = newAnchor.getHeight() - position.y - bottomGap;
    setSize (juce::jmax (0, width), juce::jmax (0, height));

    anchor = &newAnchor;
    newAnchor.addComponentListener (this);

    // The lists may have changed while closed: bring everything in line, then show the current rows.
    keepScroll = false;
    RefreshLists();
    SelectShownCategoryRow();
    SetCurrentRow (presets.GetCurrentPresetIndex());

    header.GetSearchField().SetText ({}, false);
    header.GetSearchField().GetEditor().grabKeyboardFocus();

    sendActionMessage (ids::PresetDropShowing);
}

void PresetDropList::Dismiss (bool clearSearch)
{
    if (! IsOpen())
        return;

    sendActionMessage (ids::PresetDropHiding);
    if (clearSearch)
        presets.SetSearchText ({});

    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    // The anchor may have been deleted while the browser was open; then there is no listener left
    // to remove.
    if (auto* a = anchor.getComponent())
        a->removeComponentListener (this);
    anchor = nullptr;
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

//==================================================================================================================
// Following the manager

void PresetDropList::RefreshLists()
{
    // The list box must learn its new row count before a row is selected, as it ignores rows
    // beyond the count it knows.
    categoryList.updateContent();
    presetList.RebuildColumns();
    presetList.UpdateColumns();
    // The row count can stay the same while the names change, so the rows are redrawn as well.
    categoryList.repaint();
    HandOverCollections();
}

void PresetDropList::SetCurrentRow (int row)
{
    presetModel.currentRow = row;
    presetList.SelectRow (row, keepScroll);
}

void PresetDropList::ScrollCategoryRowIntoView (int row)
{
    if (row >= 0)
        categoryList.scrollToEnsureRowIsOnscreen (row);
}

void PresetDropList::SelectShownCategoryRow()
{
    // The row of the shown group's name: the category list does not list empty categories, so a group's index
    // among the groups is not its row.
    const int row = presets.GetCategoryNames().indexOf (presets.GetSelectedCategoryName());
    if (row >= 0)
        categoryList.selectRow (row);
    else
        categoryList.deselectAllRows();
}

void PresetDropList::HandOverCollections()
{
    auto names = presets.GetCollectionNames();
    // Natural order compares digits as numbers: "Bank 2" comes before "Bank 10".
    names.sortNatural();
    header.SetCollections (names);
}

//==================================================================================================================
// Layout and painting

void PresetDropList::paint (juce::Graphics& g)
{
    g.fillAll (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ListBox::backgroundColourId));
}

void PresetDropList::resized()
{
    const int left = juce::jmin (getWidth(), leftColumnWidth);
    const int headerHeight = PresetSearchHeader::headerHeight;
    header.setBounds (0, 0, left, juce::jmin (getHeight(), headerHeight));
    categoryList.setBounds (0, headerHeight, left, getHeight() - headerHeight);
    presetList.setBounds (left, 0, getWidth() - left, getHeight());
}

// Follows size changes of the anchor, not moves. The browser keeps its position, shrinks when it
// no longer fits and grows back up to its preferred size. At x = 500 with a preferred width of
// 450, an anchor 800 wide leaves 299, one 900 wide 399, and one 1000 wide the full 450.
void PresetDropList::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (! wasResized || &component != anchor.getComponent())
        return;

    // The browser lives in the anchor's coordinates, so the anchor's own area bounds it.
    const auto area = component.getLocalBounds();
    auto bounds = getBounds();

    if (bounds.getRight() > area.getRight())
        bounds.setWidth (area.getRight() - bounds.getX() - 1);
    else if (bounds.getWidth() < preferredWidth)
        bounds.setWidth (juce::jmin (area.getRight() - bounds.getX() - 1, preferredWidth));

    if (bounds.getBottom() > area.getBottom() - bottomGap)
        bounds.setHeight (area.getBottom() - bottomGap - bounds.getY());
    else if (bounds.getHeight() < preferredHeight)
        bounds.setHeight (juce::jmin (area.getBottom() - bottomGap - bounds.getY(), preferredHeight));

    // An anchor smaller than the browser's position gives negative sizes, which become zero.
    setSize (juce::jmax (0, bounds.getWidth()), juce::jmax (0, bounds.getHeight()));
}

//==================================================================================================================
// The mouse anywhere in the process

void PresetDropList::mouseDown (const juce::MouseEvent& e)
{
    if (! IsOpen() || ! e.mods.isLeftButtonDown())
        return;
    // A click in an open menu or in the collection popup can fall outside the browser's bounds and
    // must not close it.
    if (presets.IsMenuShowing() || header.GetCollectionDrop().isPopupActive())
        return;

    if (! getScreenBounds().contains (e.getScreenPosition()))
        Dismiss (true);
}

void PresetDropList::mouseMove (const juce::MouseEvent& e)
{
    if (! IsOpen())
        return;

    const auto position = categoryList.getLocalPoint (nullptr, e.getScreenPosition());
    int row = -1;
    if (categoryList.getLocalBounds().contains (position) && position.x < categoryList.getWidth())
    {
        auto* viewport = categoryList.getViewport();
        // Content height above the mouse divided by the row height: scrolled by 50, with the mouse
        // 30 below the viewport's top and rows 20 high, 80 / 20 is row 4.
        const int candidate = (viewport->getViewPositionY() + position.y - viewport->getY()) / categoryList.getRowHeight();
        // Integer division rounds towards zero, so a point just above the viewport could pass for
        // row 0. The second test rejects the blank space below the last row.
        if (position.y >= viewport->getY() && candidate < categoryModel.getNumRows())
            row = candidate;
    }

    const int previous = categoryList.hoverRow;
    if (previous == row)
        return;
    if (previous != -1)
        categoryList.repaintRow (previous);
    if (row != -1)
        categoryList.repaintRow (row);
    // Repaints are deferred, so both rows are drawn with this new value: the old one loses its
    // highlight and the new one gains it.
    categoryList.hoverRow = row;
}

//==================================================================================================================
// Messages

void PresetDropList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A category was chosen in the list: its presets fill the columns.
    SelectShownCategoryRow();
    ScrollCategoryRowIntoView (categoryList.getSelectedRow());
    presetList.RebuildColumns();
    presetList.UpdateColumns();
    header.GetSearchField().GetEditor().grabKeyboardFocus();
    // Row numbers belong to the category shown, so the current preset is looked up again by its
    // ID.
    SetCurrentRow (presets.FindPresetByID (presets.GetCurrentPreset().presetID));
}

void PresetDropList::actionListenerCallback (const juce::String& message)
{
    namespace msg = PresetBrowserMessages;

    if (message == msg::searchChanged)
        presets.SetSearchText (header.GetSearchText());
    else if (message == msg::collectionChanged)
        presets.RebuildLists (header.GetCurrentCollection());
    else if (message == msg::showAll)
        presets.SetTypeFilter (0);
    else if (message == msg::showEffects)
        presets.SetTypeFilter (1);
    else if (message == msg::showInstruments)
        presets.SetTypeFilter (2);
    else if (message == msg::refresh)
        presets.RequestRescan();
    else if (message == msg::presetLoaded)
    {
        // While pinned, the browser stays open after a load and the search text is kept.
        if (! JYPrefs::GetInstance()->values.bPinPresetDrop)
            Dismiss (true);
    }
}
