// The preset list's columns: how many rows and columns a size gives, the arrow keys with their wrapping, and the
// rows as they are painted (star, text, colours).
#include <gtest/gtest.h>

#include <vector>

#include "presets/MultiColumnListBox.h"
#include "presets/PresetDB.h"
#include "presets/PresetListModels.h"
#include "presets/PresetManager.h"
#include "support/EditorFixture.h"

using namespace oxnel::test;

namespace
{
/** A source of n rows that notes the rows handed to returnKeyPressed. */
struct RowsModel : juce::ListBoxModel
{
    // Set before the list box is built; a model left at 0 rows stands for an empty list.
    int rows = 0;
    std::vector<int> loaded;
    int getNumRows() override { return rows; }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    void returnKeyPressed (int row) override { loaded.push_back (row); }
};

TEST (MultiColumnListBox, RowsAndColumnsOfASize)
{
    // Each row pairs a count of rows and an outer size with the layout expected. For 30 rows in
    // 700 x 242 with margin 1, the inside is 698 x 240: ten rows of 24 pixels fit a column, so
    // three columns, 675 pixels wide, need no scroll bar. At width 600 the inside is 598, too
    // narrow for 675; the bar leaves 240 - 18 = 222 pixels, nine rows, and 30 rows then need four
    // columns.
    struct Case
    {
        int rows, width, height, margin;
        int rowsPerColumn, columns;
    };
    // The default look's scroll bar is 18 pixels thick.
    const Case cases[] = {
        { 30, 700, 242, 1, 10, 3 },  // 3 x 225 fits
        { 30, 600, 242, 1, 9, 4 },   // it does not: the scroll bar takes its height
        { 20, 700, 242, 1, 10, 2 },
        { 21, 900, 242, 1, 10, 3 },
        { 0, 700, 242, 1, 10, 1 },   // one empty column
        { 3, 700, 1, 1, 1, 3 },      // shorter than twice the margin: one row per column
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rows) + " rows in " + juce::String (c.width) + " x " + juce::String (c.height));
        RowsModel model;
        model.rows = c.rows;
        MultiColumnListBox list (model);
        list.SetMargin (c.margin);
        // The size comes last, because setSize calls resized() at once and the row count and the
        // margin have to be in place by then.
        list.setSize (c.width, c.height);

        EXPECT_EQ (list.GetRowsPerColumn(), c.rowsPerColumn);
        // An assertion rather than an expectation, since the loop below asks for columns by index.
        ASSERT_EQ (list.GetNumColumns(), c.columns);
        for (int i = 0; i < list.GetNumColumns(); ++i)
        {
            EXPECT_EQ (list.GetColumnModel (i)->GetFirstRow(), i * c.rowsPerColumn);
            EXPECT_EQ (list.GetColumn (i)->getX(), i * MultiColumnListBox::columnWidth);
            // Columns start columnWidth apart but are one pixel wider, so each shares a pixel
            // column with its right neighbour.
            EXPECT_EQ (list.GetColumn (i)->getWidth(), MultiColumnListBox::columnWidth + 1);
        }
        // The height of 1 with margin 1 would give 1 - 2 = -1; the expected bounds stop at 0
        // instead of going negative.
        EXPECT_EQ (list.GetViewport().getBounds(),
                   juce::Rectangle<int> (c.margin, c.margin, juce::jmax (0, c.width - 2 * c.margin),
                                         juce::jmax (0, c.height - 2 * c.margin)));
    }
}

TEST (MultiColumnListBox, ArrowKeysMoveAcrossColumnsAndWrap)
{
    using K = juce::KeyPress;
    struct Case
    {
        const char* what;
        // Right from row 17 would reach 27, past the last row, and is held at 24. Right from row
        // 22 has no column to go to and stays unused, so the clamp applies just when a next column
        // exists.
        int current, key, loads;  // loads -1: the key is not used
    };
    // 25 rows, 10 per column: columns 0-9, 10-19, 20-24.
    const Case cases[] = {
        { "Down on the last loads the first", 24, K::downKey, 0 },
        { "Up on the first loads the last", 0, K::upKey, 24 },
        { "Down", 5, K::downKey, 6 },
        { "Left in the first column does nothing", 5, K::leftKey, -1 },
        { "Right in the last column does nothing", 22, K::rightKey, -1 },
        { "Right into the shorter column lands on the last preset", 17, K::rightKey, 24 },
        { "Right keeps the row", 3, K::rightKey, 13 },
        { "Left keeps the row", 15, K::leftKey, 5 },
        { "no current row: Down loads row 0", -1, K::downKey, 0 },
        { "no current row: Up loads the last", -1, K::upKey, 24 },
        { "other keys are not used", 5, K::pageDownKey, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RowsModel model;
        model.rows = 25;
        MultiColumnListBox list (model);
        list.SetMargin (1);
        list.SetKeyboardNavigation (true);
        list.setSize (900, 242);
        // Selecting must not hand a row to the model: the check below for exactly one loaded row
        // would count it as well. A current of -1 leaves the list without a current row.
        list.SelectRow (c.current, false);

        const bool used = list.keyPressed (K (c.key));
        // The return value tells JUCE whether the key was consumed; with false it is offered on to
        // the parent component.
        EXPECT_EQ (used, c.loads >= 0);
        if (c.loads >= 0)
        {
            ASSERT_EQ (model.loaded.size(), 1u);
            EXPECT_EQ (model.loaded[0], c.loads);
            EXPECT_EQ (list.GetCurrentRow(), c.loads);
            // Each column is a list box that counts its rows from 0. Row 24 is in column 24 / 10 =
            // 2 and is selected there as row 24 - 20 = 4.
            const int column = c.loads / 10;
            EXPECT_EQ (list.GetColumn (column)->getSelectedRow(), c.loads - column * 10);
        }
        else
        {
            EXPECT_TRUE (model.loaded.empty());
        }
    }

    // Navigation has to be switched on: this list has rows and a size but no call to
    // SetKeyboardNavigation, and so refuses the key.
    RowsModel model;
    model.rows = 25;
    MultiColumnListBox list (model);
    list.setSize (900, 242);
    EXPECT_FALSE (list.keyPressed (K (K::downKey))) << "without keyboard navigation";

    RowsModel none;
    MultiColumnListBox empty (none);
    empty.SetKeyboardNavigation (true);
    empty.setSize (900, 242);
    // With no rows at all, Down still counts as used and follows the same path as a list without a
    // current row.
    EXPECT_TRUE (empty.keyPressed (K (K::downKey)));
    EXPECT_EQ (none.loaded, std::vector<int> { 0 }) << "row 0 is handed on, the manager loads nothing";
}

/** The rows of the preset list painted into images, with a running instance's manager and database. */
class PresetRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Goes before the instance starts, so that files left by an earlier run can't influence
        // it.
        MakerUserFolder().deleteRecursively();
        instance = std::make_unique<StartedProcessor>();
    }
    void TearDown() override
    {
        // The instance has to end before its folder is deleted; anything it writes while closing
        // is then removed too.
        instance.reset();
        MakerUserFolder().deleteRecursively();
    }

    static juce::File MakerUserFolder() { return juce::File (ConfigHome()).getChildFile ("TamselAudio"); }

    // The image has the width of a column, 225 + 1, and begins transparent, so a pixel that
    // matches the background was really painted. The selected flag is passed as false throughout:
    // the highlight tested below comes from the model's currentRow.
    juce::Image Paint (PresetListBoxModel& model, int row)
    {
        juce::Image image (juce::Image::ARGB, 226, 24, true);
        juce::Graphics g (image);
        model.paintListBoxItem (row, g, 226, 24, false);
        return image;
    }

    std::unique_ptr<StartedProcessor> instance;
};

juce::Colour DefaultColour (int id) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour (id); }

bool Near (juce::Colour a, juce::Colour b)
{
    // Allows a difference of up to 39 per channel and ignores alpha, which leaves room for
    // smoothed edges. A red of 255 accepts 216 to 255, so the yellow star can't pass for the dark
    // one with red 25.
    return std::abs (a.getRed() - b.getRed()) < 40 && std::abs (a.getGreen() - b.getGreen()) < 40
           && std::abs (a.getBlue() - b.getBlue()) < 40;
}

TEST_F (PresetRows, StarTextAndColours)
{
    auto& presets = instance->Presets();
    juce::Array<PresetInfo> list;
    for (auto name : { "Warm Pad", "Cold Lead" })
    {
        PresetInfo info;
        info.displayName = name;
        info.name = name;
        // Gives "WarmPad" and "ColdLead". The favourite set below uses the first of these ids, and
        // that match is what puts a star on row 0 and none on row 1.
        info.presetID = juce::String (name).removeCharacters (" ");
        list.add (info);
    }
    list.getReference (1).bIsEditedFactoryPreset = true;
    presets.SetCurrentList (list);
    PresetDB::GetInstance()->SetFavorite ("WarmPad", true);

    PresetListBoxModel model (presets);
    const auto background = DefaultColour (juce::ListBox::backgroundColourId);
    const auto text = DefaultColour (juce::ListBox::textColourId);

    // An ordinary favourite row: the list's background, a yellow star in (2, 7, 9, 9), text from x 14.
    auto plain = Paint (model, 0);
    // This pixel lies right of the text area, which ends at x 221, and above the star, so it shows
    // the plain row fill.
    EXPECT_EQ (plain.getPixelAt (224, 1), background);
    EXPECT_TRUE (Near (plain.getPixelAt (6, 12), juce::Colour (0xffffde17))) << plain.getPixelAt (6, 12).toString();
    EXPECT_EQ (plain.getPixelAt (6, 3), background) << "nothing above the star";
    // One differing pixel is enough, as the exact glyph shapes depend on the fonts of the machine.
    bool textBeforeLimit = false;
    for (int x = 14; x < 222; ++x)
        for (int y = 0; y < 24; ++y)
            textBeforeLimit = textBeforeLimit || plain.getPixelAt (x, y) != background;
    EXPECT_TRUE (textBeforeLimit);
    for (int y = 0; y < 24; ++y)
        for (int x = 12; x < 14; ++x)
            EXPECT_EQ (plain.getPixelAt (x, y), background) << "the gap between star and text";

    // The current row: filled with the text colour, the star dark.
    model.currentRow = 0;
    auto current = Paint (model, 0);
    EXPECT_EQ (current.getPixelAt (224, 1), text);
    EXPECT_TRUE (Near (current.getPixelAt (6, 12), juce::Colour (0xff191121))) << current.getPixelAt (6, 12).toString();

    // No star without a favourite; "*" after an edited factory preset's name.
    model.currentRow = -1;
    auto edited = Paint (model, 1);
    EXPECT_EQ (edited.getPixelAt (6, 12), background);
    // Name, row and currentRow stay as they were for the first picture, so a differing pixel in
    // the text area can come just from this flag. The list is handed over again before the second
    // paint.
    list.getReference (1).bIsEditedFactoryPreset = false;
    presets.SetCurrentList (list);
    auto unedited = Paint (model, 1);
    bool differs = false;
    for (int x = 14; x < 222 && ! differs; ++x)
        for (int y = 0; y < 24 && ! differs; ++y)
            differs = edited.getPixelAt (x, y) != unedited.getPixelAt (x, y);
    EXPECT_TRUE (differs) << "the mark shows after the name";
}
} // namespace
