/*
 * Feeds the browser's two list boxes, presets and categories, from the preset manager and passes
 * clicks and the Return key back to it as requests. Painting asks the manager for the row's data
 * on every call, so a change there shows at the next repaint with nothing to synchronise here. The
 * preset model's own state is the row marked as current, the list it asks for the hover row, and
 * the two star images. Choosing a category goes to the manager first and is then announced to
 * listeners.
 */
#include "presets/PresetListModels.h"

#include "OxnelBinaryData.h"
#include "graphics/UiHelpers.h"
#include "presets/MultiColumnListBox.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"

namespace
{
// A model is not a component and has no findColour of its own, so these colours come from the
// default look and feel; a colour set on one list box does not reach the rows.
juce::Colour DefaultColour (int id) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour (id); }
} // namespace

//==================================================================================================================
// Presets

PresetListBoxModel::PresetListBoxModel (PresetManager& p) : presets (p)
{
    star = juce::Drawable::createFromImageData (OxnelBinaryData::favourite_star_svg,
                                                OxnelBinaryData::favourite_star_svgSize);
    darkStar = juce::Drawable::createFromImageData (OxnelBinaryData::favourite_star_dark_svg,
                                                    OxnelBinaryData::favourite_star_dark_svgSize);
}

PresetListBoxModel::~PresetListBoxModel() = default;

int PresetListBoxModel::getNumRows()
{
    return presets.GetNumPresetsInCurrentList();
}

void PresetListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    PresetInfo info;
    presets.GetPresetAt (row, info);
    const auto text = info.displayName + (info.bIsEditedFactoryPreset ? "*" : "");

    // Without a list there is no hover row, and -1 matches no painted row.
    const int hover = shownBy != nullptr ? shownBy->GetHoverRow() : -1;
    const bool highlighted = row == currentRow || row == hover;

    juce::Colour textColour = DefaultColour (juce::ListBox::textColourId);
    // The current row is tested first, so it keeps its own fill while the mouse is over it.
    if (row == currentRow)
    {
        g.fillAll (textColour);
        textColour = juce::Colour (0xFF000000);
    }
    else if (row == hover)
    {
        g.fillAll (juce::Colour (hoverColour));
        textColour = juce::Colour (0xFF000000);
    }
    else
    {
        g.fillAll (DefaultColour (juce::ListBox::backgroundColourId));
    }

    // The star column takes at most 10 pixels: at width 160 the text starts at 14 and is 142 wide,
    // ending 4 pixels before the edge.
    const int starColumn = juce::jmin (width, 10);
    const auto* db = PresetDB::GetInstance();
    if (db != nullptr && db->IsFavorite (info.presetID))
    {
        // At height 22 the top is 11 - 4 - 1 = 6, so the star covers 6 to 15.
        const juce::Rectangle<float> area (2.0f, (float) (juce::jmax (0, (int) (height * 0.5 - 4)) - 1), 9.0f, 9.0f);
        if (auto* drawable = highlighted ? darkStar.get() : star.get())
            drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
    }

    g.setColour (textColour);
    g.drawText (text, starColumn + 4, 0, juce::jmax (0, width - starColumn - 8), height,
                juce::Justification::centredLeft, true);
}

void PresetListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Returns before currentRow changes, so a right click leaves the current mark where it is.
    if (IsPopupMenuTrigger (e))
    {
        PresetInfo info;
        presets.GetPresetAt (row, info);
        presets.ShowPresetMenu (info, e.getMouseDownScreenPosition());
        return;
    }

    currentRow = row;
    presets.LoadPresetAtIndexFromBrowser (row);
}

void PresetListBoxModel::returnKeyPressed (int row)
{
    // The mark moves before the request, so a row set during the load is not overwritten here.
    currentRow = row;
    presets.LoadPresetAtIndexFromBrowser (row);
}

//==================================================================================================================
// Categories

CategoryListBox::CategoryListBox() : juce::ListBox ("Category List Box")
{
    setRowHeight (22);
    setOutlineThickness (1);
}

CategoryListBoxModel::CategoryListBoxModel (PresetManager& p, CategoryListBox& l) : presets (p), list (l)
{
}

int CategoryListBoxModel::getNumRows()
{
    return presets.GetCategoryNames().size();
}

void CategoryListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    const auto name = presets.GetCategoryNames()[row];

    juce::Colour textColour = DefaultColour (juce::ListBox::textColourId);
    // Compared by name, because a row here is not a group index: the groups and the category names
    // are ordered differently.
    if (name == presets.GetSelectedCategoryName())
    {
        g.fillAll (textColour);
        textColour = juce::Colour (0xFF000000);
    }
    else if (row == list.hoverRow)
    {
        g.fillAll (juce::Colour (PresetListBoxModel::hoverColour));
        textColour = juce::Colour (0xFF000000);
    }

    auto text = name;
    // With a search active and three matches, "Pads" is painted as "Pads (3)".
    if (presets.GetSearchText().isNotEmpty())
        text << " (" << presets.GetGroupCount (name) << ")";

    g.setColour (textColour);
    g.drawText (text, 4, 0, juce::jmax (0, width - 8), height, juce::Justification::centredLeft, true);
}

void CategoryListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (IsPopupMenuTrigger (e))
        presets.ShowCategoryMenu (presets.GetCategoryNames()[row], e.getMouseDownScreenPosition());
    else
        Choose (row);
}

void CategoryListBoxModel::returnKeyPressed (int row)
{
    Choose (row);
}

void CategoryListBoxModel::Choose (int row)
{
    // The change message is delivered asynchronously, so listeners run after the selection has
    // been requested, and messages still pending are merged into one.
    presets.SelectCategory (presets.GetCategoryNames()[row]);
    sendChangeMessage();
}
