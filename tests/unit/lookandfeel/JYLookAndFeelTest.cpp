// The look and feel drawn into images: theme colours of buttons and tabs, the built-in switch, radio and combo
// pictures, labels, tooltips, progress bars and window parts.
#include <gtest/gtest.h>

#include "core/JYCore.h"
#include "editor/GuiManager.h"
#include "lookandfeel/JYLookAndFeel.h"
#include "support/ProbeModule.h"
#include "unit/graphics/PaintTestHelpers.h"

using painttest::Canvas;
using painttest::Near;

namespace
{
// Paints single parts of the shared look and feel into small in-memory images and reads pixels
// back. The tests build a JUCE component, set its state or its named properties, call the matching
// draw method directly with the hover and press flags, and compare colours: exactly where a flat
// fill is expected, through Near where pictures or blended edges are involved. The instance is
// fetched anew on each call and not kept, because the last test shows that it is deleted together
// with the last processor, after which a stored reference would dangle.
JYLookAndFeel& Laf()
{
    return *JYLookAndFeel::GetInstance();
}

// Taken from the class's own constants, so the expectations follow when the theme values change.
const juce::Colour face (JYLookAndFeel::faceColour), accent (JYLookAndFeel::accentColour);
const juce::Colour outlineNormal (0xff555555), outlineActive (0xff000000);
} // namespace

TEST (JYLookAndFeel, IsTheDefaultWithItsThemeColours)
{
    auto* instance = JYLookAndFeel::GetInstance();
    // A second call has to hand out the same object, since the components share its state.
    EXPECT_EQ (JYLookAndFeel::GetInstance(), instance);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), instance);

    EXPECT_EQ (instance->GetThemeColour ("button-normal"), face);
    EXPECT_EQ (instance->GetThemeColour ("radio-chosen-outside"), juce::Colour (0xffffffff));
    // An unknown key gives fully transparent black and not an error, so a mistyped key shows up as
    // something that is not drawn.
    EXPECT_EQ (instance->GetThemeColour ("no-such-key"), juce::Colour (0u));

    EXPECT_EQ (instance->findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff323232));
    // The alpha 0xcc is 204 of 255, so bubbles let about a fifth of what is behind them show
    // through.
    EXPECT_EQ (instance->findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (0xcc282828));
    EXPECT_EQ (instance->findColour (JYLookAndFeel::inactiveTitleBarColourId), juce::Colour (0xff56566b));
    EXPECT_EQ (instance->getDefaultScrollbarWidth(), 11);

    juce::ComboBox box;
    EXPECT_EQ (instance->getComboBoxFont (box).getHeight(), 14.0f);
    // This is the name the font asks for, not the face it ends up with; the resolver tests expect
    // "Arial" to become "Liberation Sans".
    EXPECT_EQ (instance->getPopupMenuFont().getTypefaceName(), "Arial");
}

//======================================================================================================================
struct ButtonCase
{
    const char* name;
    bool toggled, over, down;
    // Packed ARGB values. In the listed cases the fill is the accent when exactly one of "toggled"
    // and "hovered or pressed" holds, so for "OnDown" the two cancel out and the face colour
    // returns. The outline ignores the toggle state and turns black on hover or press.
    juce::uint32 fill, outline;
};

/** Test names in the output instead of the bytes of the case. */
void PrintTo (const ButtonCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds nothing to the base class; it exists to give the parameterised cases a suite of their own.
class ButtonBackground : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P (ButtonBackground, FillAndOutlineFollowTheState)
{
    const auto& c = GetParam();
    juce::TextButton button ("b");
    button.setSize (40, 20);
    button.setToggleState (c.toggled, juce::dontSendNotification);

    Canvas canvas (40, 20);
    // Red is passed as the button's own background colour, to show that the theme colours are used
    // in its place.
    Laf().drawButtonBackground (canvas.g, button, juce::Colours::red, c.over, c.down);
    // The centre gives the fill and the left column the outline. The last point is the bottom
    // right pixel of the 40 x 20 image, which also proves that the outline reaches into the corner
    // and is not rounded off.
    EXPECT_EQ (canvas.At (20, 10), juce::Colour (c.fill));
    EXPECT_EQ (canvas.At (0, 10), juce::Colour (c.outline));
    EXPECT_EQ (canvas.At (39, 19), juce::Colour (c.outline));
}

INSTANTIATE_TEST_SUITE_P (
    States, ButtonBackground,
    ::testing::Values (ButtonCase { "Plain", false, false, false, JYLookAndFeel::faceColour, 0xff555555 },
                       ButtonCase { "Over", false, true, false, JYLookAndFeel::accentColour, 0xff000000 },
                       ButtonCase { "Down", false, true, true, JYLookAndFeel::accentColour, 0xff000000 },
                       ButtonCase { "OnPlain", true, false, false, JYLookAndFeel::accentColour, 0xff555555 },
                       ButtonCase { "OnDown", true, true, true, JYLookAndFeel::faceColour, 0xff000000 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (JYLookAndFeel, RoundButtonWithoutBackColourDrawsOnlyItsOutline)
{
    juce::TextButton button ("b");
    button.setSize (40, 20);
    // The drawing is steered by named properties on the component, so an ordinary TextButton takes
    // on the round look without a subclass.
    button.getProperties().set ("style", "round");
    button.getProperties().set ("curveSize", 4);

    Canvas plain (40, 20);
    Laf().drawButtonBackground (plain.g, button, juce::Colours::red, false, false);
    // The canvas starts transparent, so zero alpha in the middle means that no fill was painted at
    // all.
    EXPECT_EQ (plain.At (20, 10).getAlpha(), 0);
    // A curved outline is blended into the transparent canvas and may have partial alpha. Forcing
    // the alpha to 255 compares the colour alone, and the next check makes sure that the pixel was
    // painted.
    EXPECT_TRUE (Near (plain.At (1, 10).withAlpha ((juce::uint8) 255), juce::Colour (0xffd3d3d3)));
    EXPECT_GT (plain.At (1, 10).getAlpha(), 0);

    // The colour is given as a hex string in ARGB order, here opaque green.
    button.getProperties().set ("backButtonColor", "ff00ff00");
    Canvas coloured (40, 20);
    Laf().drawButtonBackground (coloured.g, button, juce::Colours::red, false, false);
    EXPECT_EQ (coloured.At (20, 10), juce::Colour (0xff00ff00));

    Canvas over (40, 20);
    // The property is still set, yet hovering has to replace the button's own colour with the
    // accent.
    Laf().drawButtonBackground (over.g, button, juce::Colours::red, true, false);
    EXPECT_EQ (over.At (20, 10), accent);
}

TEST (JYLookAndFeel, ButtonTextColours)
{
    juce::TextButton button ("MMMMMMMM");
    button.setSize (80, 20);

    // Finds the text colour without knowing where the glyphs lie. Edge pixels are thinned by
    // antialiasing, so the text is made of wide bold letters, whose stems contain fully covered
    // pixels. If nothing is drawn the result stays transparent black, which matches none of the
    // expected colours.
    auto inkOf = [&button] (bool over, bool down)
    {
        Canvas canvas (80, 20);
        canvas.g.setFont (juce::Font (18.0f, juce::Font::bold));
        Laf().drawButtonText (canvas.g, button, over, down);
        // The most opaque pixel of the text carries the text colour.
        juce::Colour best;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x)
                if (canvas.At (x, y).getAlpha() > best.getAlpha())
                    best = canvas.At (x, y);
        return best;
    };

    EXPECT_EQ (inkOf (false, false), juce::Colour (JYLookAndFeel::inkColour));

    // From here on the states add up on the same button, so the order of the steps matters: round
    // first, then disabled, then with a text colour of its own.
    button.getProperties().set ("style", "round");
    EXPECT_EQ (inkOf (false, false), juce::Colours::white);
    EXPECT_EQ (inkOf (true, false), juce::Colour (JYLookAndFeel::inkColour));

    // The button is still round, so this shows that the disabled grey takes the place of the
    // white.
    button.setEnabled (false);
    EXPECT_EQ (inkOf (false, false), juce::Colour (0xff808080));

    // The button is still disabled, so an explicit text colour is shown to win over the grey as
    // well.
    button.getProperties().set ("textColor", "ff0000ff");
    EXPECT_EQ (inkOf (false, false), juce::Colour (0xff0000ff));
}

//======================================================================================================================
TEST (JYLookAndFeel, SliderStyleToggleShowsTheSwitchPictures)
{
    juce::ToggleButton toggle ("switch");
    toggle.setSize (62, 34);
    toggle.getProperties().set ("style", "custom_checkbox_slider");

    toggle.setToggleState (true, juce::dontSendNotification);
    Canvas on (62, 34);
    Laf().drawToggleButton (on.g, toggle, false, false);
    // Both points are at half height. When the switch is on, the left one hits the coloured inside
    // and the right one the knob.
    EXPECT_TRUE (Near (on.At (12, 17), juce::Colour (0xffc747b2))); // magenta inside, knob on the right
    EXPECT_TRUE (Near (on.At (45, 17), juce::Colour (0xfff2f2f2)));

    Canvas onHover (62, 34);
    Laf().drawToggleButton (onHover.g, toggle, true, false);
    // This point is one pixel below the top edge, where the rim is blended with its surroundings,
    // hence the wide tolerance.
    EXPECT_TRUE (Near (onHover.At (31, 1), juce::Colour (0xffffd2fe), 40)); // pale pink rim

    toggle.setToggleState (false, juce::dontSendNotification);
    Canvas off (62, 34);
    Laf().drawToggleButton (off.g, toggle, false, false);
    // With the knob on the left, the inside has to be probed on the right-hand side instead.
    EXPECT_TRUE (Near (off.At (48, 17), juce::Colour (0xff24192f))); // dark violet inside, knob on the left

    // Without the property: JUCE's standard tick box and text, none of the switch colours.
    toggle.getProperties().remove ("style");
    toggle.setToggleState (true, juce::dontSendNotification);
    Canvas standard (62, 34);
    Laf().drawToggleButton (standard.g, toggle, false, false);
    // In a negative check a wide tolerance is the stricter choice: even a colour roughly like the
    // switch's magenta fails.
    EXPECT_FALSE (Near (standard.At (12, 17), juce::Colour (0xffc747b2), 30));
}

TEST (JYLookAndFeel, RadioGroupTickBoxesUseTheRadioPictures)
{
    juce::ToggleButton toggle ("radio");
    toggle.setSize (30, 30);
    const juce::Colour yellow (0xfffbe400);

    // Takes the enabled state from the toggle itself, so the disabled check below needs only
    // setEnabled. Returning the image is fine although the canvas ends here, because juce::Image
    // shares its pixel data by reference count.
    auto draw = [&toggle] (bool ticked)
    {
        Canvas canvas (30, 30);
        Laf().drawTickBox (canvas.g, toggle, 0.0f, 0.0f, 30.0f, 30.0f, ticked, toggle.isEnabled(), false, false);
        return canvas.image;
    };

    EXPECT_FALSE (Near (draw (true).getPixelAt (15, 6), yellow, 30)); // group 0: JUCE's tick box

    // A group id other than zero is all that switches the same button from JUCE's tick box to the
    // radio pictures.
    toggle.setRadioGroupId (1);
    // The ticked picture is probed above its middle, where it is yellow, and the unticked one at
    // its centre, which has to be black.
    EXPECT_TRUE (Near (draw (true).getPixelAt (15, 6), yellow));
    EXPECT_TRUE (Near (draw (false).getPixelAt (15, 15), juce::Colours::black));

    toggle.setEnabled (false);
    // The disabled picture shows a duller yellow at the same point, so the state is visible
    // without hover or press.
    EXPECT_TRUE (Near (draw (true).getPixelAt (15, 6), juce::Colour (0xff9e8f20)));
}

//======================================================================================================================
TEST (JYLookAndFeel, ComboBoxArrowAndDisabledLayer)
{
    juce::ComboBox box;
    box.setSize (120, 29);
    const juce::Colour mid (JYLookAndFeel::midColour);
    // The shade's alpha 0x66 is 102 of 255, a layer of 40 percent.
    const juce::Colour arrowGrey (0xff7a7a7a), arrowYellow (0xfff9e800), shade (0x663c3c3c);

    Canvas normal (120, 29);
    // The button area is passed as zeros, so the arrow's place has to come from the box width: 120
    // - 23 = 97, which puts x = 99 on the arrow and x = 95 on the plain background.
    Laf().drawComboBox (normal.g, 120, 29, false, 0, 0, 0, 0, box);
    EXPECT_EQ (normal.At (10, 14), mid);
    EXPECT_TRUE (Near (normal.At (99, 2), arrowGrey)); // the arrow sits at the right edge, 23 wide
    EXPECT_EQ (normal.At (95, 2), mid);

    Canvas down (120, 29);
    Laf().drawComboBox (down.g, 120, 29, true, 0, 0, 0, 0, box);
    EXPECT_TRUE (Near (down.At (99, 2), arrowYellow));

    box.setEnabled (false);
    Canvas disabled (120, 29);
    Laf().drawComboBox (disabled.g, 120, 29, false, 0, 0, 0, 0, box);
    // overlaidWith computes what painting the layer over a colour gives. Background and arrow are
    // both expected darkened this way, so the layer has to be painted last, over the whole box.
    EXPECT_TRUE (Near (disabled.At (10, 14), mid.overlaidWith (shade)));
    EXPECT_TRUE (Near (disabled.At (99, 2), arrowGrey.overlaidWith (shade)));
}

TEST (JYLookAndFeel, ComboMenuIsAtLeastAsWideAsTheLongestItem)
{
    juce::ComboBox box;
    box.setSize (50, 20);
    // The longest text stands between the others, so the widest item has to be searched for and
    // not taken from one end of the list.
    box.addItem ("short", 1);
    box.addItem ("a considerably longer item text", 2);
    box.addItem ("the same length as the other!!", 3);
    juce::Label label;
    label.setFont (juce::Font (14.0f));

    const auto options = Laf().getOptionsForComboBoxPopupMenu (box, label);
    // Rounded up, because dropping the fraction could make the menu a little too narrow for its
    // text. The text is measured in the label's font, as that is the font handed to the method.
    const int expected = (int) std::ceil (label.getFont().getStringWidthFloat ("a considerably longer item text"));
    // The lower bound is the box width less two, 50 - 2 = 48; the longer item decides when its
    // text needs more.
    EXPECT_EQ (options.getMinimumWidth(), std::max (48, expected));
    EXPECT_EQ (options.getTargetComponent(), &box);

    juce::ComboBox wide;
    wide.setSize (400, 20);
    wide.addItem ("x", 1);
    // The opposite case: one letter needs almost nothing, so the box decides with 400 - 2 = 398.
    EXPECT_EQ (Laf().getOptionsForComboBoxPopupMenu (wide, label).getMinimumWidth(), 398);
}

//======================================================================================================================
TEST (JYLookAndFeel, MultiLineLabelsHonourMaxLines)
{
    const auto background = juce::Colours::black;
    juce::Label label;
    label.setText ("one two three four five six seven eight nine ten eleven twelve thirteen fourteen",
                   juce::dontSendNotification);
    label.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    label.setColour (juce::Label::backgroundColourId, background);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (90, 200);
    label.getProperties().set ("multiLine", "on");

    // Captures the label by reference, so each call measures it with the properties set by then.
    // Both rows are inclusive, hence the + 1: ink in rows 10 to 39 is 30 high.
    auto inkHeight = [&]
    {
        Canvas canvas (90, 200);
        Laf().drawLabel (canvas.g, label);
        const auto [first, last] = painttest::InkRows (canvas.image, background);
        return last - first + 1;
    };

    const int allLines = inkHeight();
    // More than 60 pixels of ink means that the 15 pixel text wrapped onto more than four lines.
    EXPECT_GT (allLines, 4 * 15);

    label.getProperties().set ("maxLines", 2);
    const int twoLines = inkHeight();
    // Each of the two lines may take up to 18 pixels including spacing. The lower bound of 15
    // shows that the text was not cut to one line.
    EXPECT_LE (twoLines, 2 * 18);
    EXPECT_GT (twoLines, 15);

    // A plain label fits its lines to its height.
    label.getProperties().remove ("multiLine");
    // The height shrinks to a single line, so the long text has to be fitted into 20 pixels and
    // must still leave ink.
    label.setSize (90, 20);
    Canvas single (90, 20);
    Laf().drawLabel (single.g, label);
    EXPECT_GT (painttest::CountInk (single.image, single.image.getBounds(), background), 20);
}

TEST (JYLookAndFeel, DisabledLabelTextIsHalfTransparent)
{
    juce::Label label;
    label.setText ("MMMM", juce::dontSendNotification);
    // Large bold letters have fully covered pixels inside, and the canvas is transparent, so the
    // alpha read back there is that of the text colour itself.
    label.setFont (juce::Font ("Arial", 24.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (80, 30);
    label.setEnabled (false);

    Canvas canvas (80, 30);
    Laf().drawLabel (canvas.g, label);
    // The maximum skips the weaker edge pixels. Half of 255 is 127.5, so 128 is expected, with 2
    // left for rounding.
    int strongest = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            strongest = std::max (strongest, (int) canvas.At (x, y).getAlpha());
    EXPECT_NEAR (strongest, 128, 2);
}

//======================================================================================================================
TEST (JYLookAndFeel, TabShapesAndColours)
{
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.addTab ("One", juce::Colours::grey, -1);
    bar.setBounds (0, 0, 300, 30);

    // Draws a tab at the size the bar gave it, so the bar must have been laid out before this is
    // called.
    auto draw = [] (juce::TabBarButton& tab)
    {
        Canvas canvas (tab.getWidth(), tab.getHeight());
        Laf().drawTabButton (tab, canvas.g, false, false);
        return canvas.image;
    };

    // A single tab is the first tab: rounded at the top left, running on past the right edge (where its top
    // outline, half a pixel inside, still shows).
    auto* single = bar.getTabButton (0);
    ASSERT_NE (single, nullptr);
    const auto alone = draw (*single);
    EXPECT_EQ (alone.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (alone.getPixelAt (alone.getWidth() - 1, 0).getAlpha(), 200);
    // The fill depends on whether the bar has already made its first tab the current one, so the
    // expectation asks the bar and does not assume it.
    EXPECT_EQ (alone.getPixelAt (alone.getWidth() / 2, alone.getHeight() / 2).getARGB(),
               bar.getCurrentTabIndex() == 0 ? accent.getARGB() : face.getARGB());

    bar.addTab ("Two", juce::Colours::grey, -1);
    bar.addTab ("Three", juce::Colours::grey, -1);
    bar.setCurrentTabIndex (2);
    // Lays the bar out again, so that the tabs have their sizes for three tabs before they are
    // drawn at them.
    bar.resized();

    const auto middle = draw (*bar.getTabButton (1));
    // A middle tab has square corners, so its first pixel is painted, unlike that of the first
    // tab.
    EXPECT_GT (middle.getPixelAt (0, 0).getAlpha(), 200);
    // An outline that covers half of the left pixel column leaves an even mix of outline and face
    // there; the tolerance of 3 allows for rounding.
    EXPECT_TRUE (Near (middle.getPixelAt (0, middle.getHeight() / 2), outlineNormal.interpolatedWith (face, 0.5f), 3));
    EXPECT_EQ (middle.getPixelAt (middle.getWidth() / 2, 3), face);

    // The last tab mirrors the first one, with its rounded corner at the top right.
    const auto last = draw (*bar.getTabButton (2));
    EXPECT_EQ (last.getPixelAt (last.getWidth() - 1, 0).getAlpha(), 0);
    EXPECT_EQ (last.getPixelAt (last.getWidth() / 2, 3), accent); // the front tab
}

TEST (JYLookAndFeel, TooltipPlacementAroundTheMouse)
{
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    const auto layout = JYLookAndFeel::LayoutTooltipText ("A tip", juce::Colours::black);
    // The expected size is the measured text plus 14 in width and 6 in height, cut to whole
    // pixels. It is computed from the real layout because the text size depends on the installed
    // face.
    const int w = (int) (layout.getWidth() + 14.0f), h = (int) (layout.getHeight() + 6.0f);

    struct Case
    {
        juce::Point<int> mouse;
        juce::Point<int> topLeft;
    };
    // The tip goes to the side with more room, judged by the centre of the parent at (500, 400).
    // To the right it starts 24 pixels from the mouse, to the left it ends 12 before it;
    // vertically the gap is 6 either way. For the mouse at (100, 100) that gives 100 + 24 = 124
    // and 100 + 6 = 106.
    const Case cases[] = {
        { { 100, 100 }, { 124, 106 } },
        { { 900, 100 }, { 900 - (w + 12), 106 } },
        { { 100, 700 }, { 124, 700 - (h + 6) } },
        { { 500, 400 }, { 524, 406 } }, // on the centre: right and below
        { { 990, 795 }, { 990 - (w + 12), 795 - (h + 6) } },
    };

    for (const auto& c : cases)
    {
        const auto bounds = Laf().getTooltipBounds ("A tip", c.mouse, parent);
        EXPECT_EQ (bounds, juce::Rectangle<int> (c.topLeft.x, c.topLeft.y, w, h)) << c.mouse.toString();
    }

    // Moved back inside the parent area.
    const juce::Rectangle<int> narrow (0, 0, 200, 800);
    // The mouse at 90 is left of the centre at 100, so the tip would start at 90 + 24 = 114 and
    // run past the edge at 200. It has to slide left until its right side is at 200, while its top
    // stays at 10 + 6 = 16.
    const auto moved = Laf().getTooltipBounds ("A much longer tooltip text", { 90, 10 }, narrow);
    EXPECT_TRUE (narrow.contains (moved));
    EXPECT_EQ (moved.getRight(), 200);
    EXPECT_EQ (moved.getY(), 16);
}

TEST (JYLookAndFeel, ProgressBarStripAndText)
{
    // The bar keeps a reference to this variable, so it has to be declared first. The fill drawn
    // below comes from the value passed to drawProgressBar.
    double progress = 0.0;
    juce::ProgressBar bar (progress);
    bar.setSize (100, 20);
    const juce::Colour light (JYLookAndFeel::lightColour);

    Canvas empty (100, 20);
    Laf().drawProgressBar (empty.g, bar, 100, 20, 0.0, {});
    // Light is passed as the background, so zero ink means that the whole bar has that colour and
    // no strip has begun.
    EXPECT_EQ (painttest::CountInk (empty.image, empty.image.getBounds(), light), 0);

    Canvas half (100, 20);
    Laf().drawProgressBar (half.g, bar, 100, 20, 0.5, {});
    // At one half the strip stops just short of the middle: column 48 is the last one coloured and
    // 49 is background again.
    EXPECT_EQ (half.At (48, 10), accent);
    EXPECT_EQ (half.At (49, 10), light);

    // One number serves for red, green and blue, so 200 gives a light grey.
    bar.getProperties().set ("text-color-val", 200);
    Canvas text (100, 20);
    Laf().drawProgressBar (text.g, bar, 100, 20, 0.0, "MMM");
    // The place of the glyphs depends on the face, so the whole image is searched for one pixel
    // that has the exact, unblended colour.
    bool sawGrey = false;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 20; ++y)
            sawGrey = sawGrey || text.At (x, y) == juce::Colour (200, 200, 200);
    EXPECT_TRUE (sawGrey);
}

TEST (JYLookAndFeel, WindowPartsAndResizerBar)
{
    // The last argument keeps the window off the desktop, so the test opens nothing on screen.
    juce::DocumentWindow window ("Title", juce::Colours::black, juce::DocumentWindow::closeButton, false);
    Canvas bar (200, 26);
    Laf().drawDocumentWindowTitleBar (window, bar.g, 200, 26, 10, 150, nullptr, true);
    EXPECT_EQ (bar.At (199, 0), juce::Colour (0xff56566b)); // not on the desktop: inactive

    // The method returns a raw pointer that the caller owns, so it is wrapped at once.
    std::unique_ptr<juce::Button> close (Laf().createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getName(), "Go Away");
    EXPECT_EQ (close->getWidth(), 29);
    // A minimise button is refused with null, so a caller has to check the result before using it.
    EXPECT_EQ (Laf().createDocumentWindowButton (juce::DocumentWindow::minimiseButton), nullptr);

    Canvas idle (5, 40);
    // The flags after the size are vertical, hovered and dragged. At rest nothing is painted, and
    // while dragged the middle of the bar shows the accent.
    Laf().drawStretchableLayoutResizerBar (idle.g, 5, 40, true, false, false);
    EXPECT_EQ (idle.At (2, 20).getAlpha(), 0);
    Canvas dragged (5, 40);
    Laf().drawStretchableLayoutResizerBar (dragged.g, 5, 40, true, false, true);
    EXPECT_EQ (dragged.At (2, 20), accent);
}

TEST (JYLookAndFeel, EditorHubsShareItAndTheLastInstanceDeletesIt)
{
    auto first = std::make_unique<oxnel::test::ProbeProcessor>();
    auto second = std::make_unique<oxnel::test::ProbeProcessor>();

    // Asks without creating; otherwise the check would itself make the instance whose existence it
    // wants to prove.
    auto* shared = JYLookAndFeel::GetInstanceWithoutCreating();
    ASSERT_NE (shared, nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
    EXPECT_EQ (&first->processor->GetCore()->GetGuiManager()->getLookAndFeel(), shared);
    EXPECT_EQ (&second->processor->GetCore()->GetGuiManager()->getLookAndFeel(), shared);

    // One processor is still alive, so the instance has to survive, at the same address.
    first.reset();
    EXPECT_EQ (JYLookAndFeel::GetInstanceWithoutCreating(), shared);

    second.reset();
    EXPECT_EQ (JYLookAndFeel::GetInstanceWithoutCreating(), nullptr);
    // The old pointer dangles by now, so the type of the current default is tested instead. JUCE
    // must have been given another default before the deletion, or components made later would use
    // a dead object.
    EXPECT_EQ (dynamic_cast<JYLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
