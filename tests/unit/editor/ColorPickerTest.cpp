// The colour pickers: the palette, presses on it, the Random button, the menu form, the floating form inside the
// nearest GuiManager, and the colour square and circle.

#include <gtest/gtest.h>

#include "cables/ColorPicker.h"
#include "support/EditorFixture.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;

namespace
{
/** Counts change messages, delivered at once. */
struct ChangeCounter : juce::ChangeListener
{
    // The broadcaster is held by reference and must outlive the counter. The tests declare the
    // counter after its source, so it is destroyed first and can still unregister.
    explicit ChangeCounter (juce::ChangeBroadcaster& source) : broadcaster (source) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    // Change messages are asynchronous, and several sent before delivery merge into one callback.
    // Dispatching here brings in whatever is pending, so a test need not run the message loop. The
    // count is a running total, not reset between calls.
    int Delivered()
    {
        broadcaster.dispatchPendingMessages();
        return count;
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

/** A press on a component, as the desktop hands it to its mouse listeners. */
juce::MouseEvent PressOn (juce::Component& component, juce::Point<float> at)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), at, SyntheticMouse::Left(),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time(), at,
             juce::Time(), 1, false };
}

// Gives the middle of a swatch. Swatches repeat every 18 pixels from (5, 4) and are 17 pixels
// wide, so 8 pixels in is the centre and one pixel is left as the gap. Column 3, row 2 gives (67,
// 48).
juce::Point<float> Swatch (int column, int row)
{
    return { 5.0f + 18.0f * (float) column + 8.0f, 4.0f + 18.0f * (float) row + 8.0f };
}
} // namespace

TEST (ColorPickers, ThePaletteImage)
{
    ColorPicker picker;
    const auto image = picker.getImage();
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 351, 125));
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (0, 0, 351, 125));
    EXPECT_EQ (picker.colour, juce::Colour (0xFFFFA500));
    EXPECT_FALSE (picker.isRandom);

    // Corners of swatches are opaque; the background and gaps between them are not.
    struct Case
    {
        juce::Point<int> at;
        juce::uint32 argb;
    };
    // The first swatch spans x 5 to 21 and y 4 to 20, so x = 22 and y = 21 already lie in the gap.
    // The third entry is the top left corner of column 18, row 4, at (329, 76). The gap colour has
    // alpha 0xFE, the swatches 0xFF.
    const Case cases[] = {
        { { 5, 4 }, 0xFFF79979 },     { { 21, 20 }, 0xFFF79979 },   { { 5 + 18 * 18, 4 + 18 * 4 }, 0xFF613919 },
        { { 5 + 18 * 3, 4 + 36 }, 0xFFF0EB26 }, { { 22, 10 }, 0xFE282827 }, { { 10, 21 }, 0xFE282827 },
        { { 0, 0 }, 0xFE282827 },     { { 200, 110 }, 0xFE282827 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        EXPECT_EQ (image.getPixelAt (c.at.x, c.at.y).getARGB(), c.argb);
    }

    EXPECT_EQ (picker.GetRandomButton().getBounds(), juce::Rectangle<int> (5, 101, 77, 19));
    EXPECT_EQ (picker.GetRandomButton().getName(), "Random");
    EXPECT_NE (picker.GetRandomButton().getNormalImage(), nullptr);
    EXPECT_NE (picker.GetRandomButton().getOverImage(), nullptr);
    EXPECT_NE (picker.GetRandomButton().getDownImage(), nullptr);
}

// A press closes the picker and sends one change message whether or not it hits a swatch. The hit
// decides just whether the colour and the random flag change.
TEST (ColorPickers, PressesPickCloseAndNotify)
{
    struct Case
    {
        const char* name;
        juce::Point<float> at;
        juce::uint32 colour;
    };
    // 0xFF123456 is the colour set before the press, so a case that expects it expects no pick.
    // The check of the random flag below is derived from the same value.
    const Case cases[] = {
        { "column 3, row 2", Swatch (3, 2), 0xFFF0EB26 },
        { "the gap between two swatches keeps the colour", { 22.0f, 10.0f }, 0xFF123456 },
        { "the strip below the swatches keeps the colour", { 200.0f, 110.0f }, 0xFF123456 },
        { "outside the picker keeps the colour", { 400.0f, 10.0f }, 0xFF123456 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        ColorPicker picker;
        parent.addAndMakeVisible (picker);
        picker.colour = juce::Colour (0xFF123456);
        picker.isRandom = true;
        ChangeCounter changes (picker);

        SyntheticMouse (picker).Down (c.at);
        EXPECT_EQ (picker.colour.getARGB(), c.colour);
        EXPECT_EQ (picker.isRandom, c.colour == 0xFF123456) << "a pick clears the random choice";
        EXPECT_EQ (picker.getParentComponent(), nullptr) << "closed";
        EXPECT_EQ (changes.Delivered(), 1);
    }
}

TEST (ColorPickers, RandomKeepsTheColour)
{
    juce::Component parent;
    ColorPicker picker;
    parent.addAndMakeVisible (picker);
    picker.colour = juce::Colour (0xFF123456);
    ChangeCounter changes (picker);

    // A press on the button is the button's: the picker stays until the click.
    SyntheticMouse (picker).Down ({ 20.0f, 110.0f });
    // The point (20, 110) lies inside the button, which covers x 5 to 81 and y 101 to 119. At x =
    // 200 the same height misses the button and closes the picker, as the test above shows.
    EXPECT_EQ (picker.getParentComponent(), &parent);

    // triggerClick posts the click instead of running it at once, so the messages must be pumped
    // before the result can be checked.
    picker.GetRandomButton().triggerClick();
    PumpMessages();
    EXPECT_TRUE (picker.isRandom);
    EXPECT_EQ (picker.colour, juce::Colour (0xFF123456));
    EXPECT_EQ (picker.getParentComponent(), nullptr);
    EXPECT_EQ (changes.Delivered(), 1);
}

TEST (ColorPickers, TheMenuFormShowsOnlyTheSwatches)
{
    juce::ReferenceCountedObjectPtr<PopupColorPicker> item (new PopupColorPicker());
    int width = 0, height = 0;
    item->getIdealSize (width, height);
    EXPECT_EQ (width, 351);
    EXPECT_EQ (height, 100);
    EXPECT_EQ (item->GetPicker().getHeight(), 100);
    EXPECT_FALSE (item->GetPicker().GetRandomButton().isVisible());
    // In the full picker the button starts at y = 101, so a height of 100 leaves it outside the
    // picker as well as hidden.
    EXPECT_FALSE (item->GetPicker().getLocalBounds().intersects (item->GetPicker().GetRandomButton().getBounds()));
}

TEST (ColorPickers, TheSquareOpensItsPickerInTheNearestGuiManagerWhollyInsideIt)
{
    StartedProcessor instance;
    auto& gui = instance.Gui();
    gui.setSize (800, 500);  // as large as in an editor
    juce::Component outer, inner;
    gui.addAndMakeVisible (outer);
    outer.setBounds (100, 50, 300, 300);
    outer.addAndMakeVisible (inner);
    inner.setBounds (20, 30, 200, 200);
    ColorSquare square (juce::Colour (0xFF00FF00), juce::Colour (0xFFFFFFFF));
    inner.addAndMakeVisible (square);
    square.setBounds (10, 10, 16, 16);
    square.isRandom = true;
    ChangeCounter changes (square);

    SyntheticMouse (square).Click ({ 5, 5 });
    // The reference stays in use through the later openings, so the test counts on the square
    // opening the same picker object again.
    auto& picker = square.GetPicker();
    EXPECT_EQ (picker.getParentComponent(), &gui);
    // The offsets of the three nested components add up to (130, 106). The picker then ends at
    // (481, 231), inside 800 by 500, so nothing has to move it.
    EXPECT_EQ (picker.getPosition(), juce::Point<int> (100 + 20 + 10, 50 + 30 + 10 + 16)) << "just below the square";
    EXPECT_EQ (picker.getWidth(), 351);
    EXPECT_EQ (picker.colour, juce::Colour (0xFF00FF00));
    EXPECT_TRUE (picker.isRandom);

    // A press elsewhere (which the floating picker hears from the desktop) reports the square's own values back; a
    // pick takes the colour and clears random.
    picker.mouseDown (PressOn (outer, { 5, 5 }));
    PumpMessages();
    EXPECT_EQ (picker.getParentComponent(), nullptr);
    EXPECT_EQ (square.colour, juce::Colour (0xFF00FF00));
    EXPECT_TRUE (square.isRandom);
    EXPECT_GE (changes.Delivered(), 1);

    SyntheticMouse (square).Click ({ 5, 5 });
    SyntheticMouse (picker).Down (Swatch (0, 0));
    PumpMessages();
    EXPECT_EQ (picker.getParentComponent(), nullptr);
    EXPECT_EQ (square.colour, juce::Colour (0xFFF79979));
    EXPECT_FALSE (square.isRandom);

    // Near the manager's right and bottom edges it moves left and up, just far enough to lie inside.
    outer.setTopLeftPosition (gui.getWidth() - 100, gui.getHeight() - 100);
    SyntheticMouse (square).Click ({ 5, 5 });
    EXPECT_EQ (picker.getParentComponent(), &gui);
    // The square now sits at (730, 440) in the manager, which would put the picker at (730, 456).
    // Fitting it into 800 by 500 gives (449, 375).
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (gui.getWidth() - 351, gui.getHeight() - 125, 351, 125));
    picker.Close();
    gui.removeChildComponent (&outer);
}

TEST (ColorPickers, SquareAndCirclePaintTheirColourOrTheRandomMark)
{
    const auto paint = [] (juce::Component& c)
    {
        // The image starts cleared, so a pixel that the component does not paint keeps alpha 0.
        // The check of the circle's corner depends on this.
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    };

    ColorSquare square (juce::Colour (0xFF0000FF), juce::Colour (0xFFFFFFFF));
    square.setSize (20, 20);
    square.borderWidth = 0;
    EXPECT_EQ (paint (square).getPixelAt (10, 10), juce::Colour (0xFF0000FF));

    square.isRandom = true;
    auto image = paint (square);
    // The three points fall in different cells of a checkerboard: white, black to its right, then
    // white below that.
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (7, 2), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (7, 7), juce::Colours::white);

    square.borderWidth = 2;
    square.isHovered = true;
    // With a border 2 pixels wide, x = 0 reads the border and not the random mark, which is still
    // switched on. Hovering turns the border from black to white.
    EXPECT_EQ (paint (square).getPixelAt (0, 10), juce::Colour (0xFFFFFFFF));
    square.isHovered = false;
    EXPECT_EQ (paint (square).getPixelAt (0, 10), juce::Colour (0xFF000000));

    ColorCircle circle;
    circle.setSize (17, 17);
    circle.borderWidth = 0;
    EXPECT_EQ (circle.colour, juce::Colour (0xFFFF0000));
    EXPECT_EQ (paint (circle).getPixelAt (8, 8), juce::Colour (0xFFFF0000));
    EXPECT_EQ (paint (circle).getPixelAt (0, 0).getAlpha(), 0) << "round";

    circle.isRandom = true;
    image = paint (circle);
    EXPECT_EQ (image.getPixelAt (10, 4).getRed(), 0xF1) << "the icon's red sector";
    EXPECT_EQ (image.getPixelAt (3, 9).getGreen(), 0xB2) << "the icon's green sector";
}
