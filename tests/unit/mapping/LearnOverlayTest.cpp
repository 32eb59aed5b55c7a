// The learn overlay painted into images: the tint of learnable controls, the learn target's colour and outline,
// the label boxes of mapped controls, and the controls that get no overlay.

#include <gtest/gtest.h>

#include "unit/mapping/MappingFixture.h"

using namespace oxnel::test;

namespace
{
// Opaque black makes the expected blends easy to compute, and a pixel that still has this colour
// shows that nothing was painted there.
const juce::Colour background { 0xff000000u };

/** The overlay over a control, painted on black. */
juce::Image PaintOverlay (MappingInstance& instance, int id)
{
    auto& control = instance.Control (id);
    auto* widget = control.GetWidget();
    // The image has the size of the widget, so pixel coordinates in the tests are coordinates
    // within the control. The widget needs a size before this is called.
    juce::Image image (juce::Image::ARGB, widget->getWidth(), widget->getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    instance.Mapping().PaintLearnOverlay (g, control);
    return image;
}

/** The tint colour over black at 30 %. */
juce::Colour Tint (juce::uint32 argb)
{
    // For 0xff800080 the red and blue parts of 128 come out near 38, and for 0xff0000ff the blue
    // part of 255 near 77.
    return background.overlaidWith (juce::Colour (argb).withMultipliedAlpha (0.3f));
}

// Allows a difference of 2 in each colour part, since blending with alpha rounds. The text and
// coordinates tell which of several checks failed.
void ExpectColour (const juce::Image& image, int x, int y, juce::Colour expected, const char* what)
{
    const auto actual = image.getPixelAt (x, y);
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << what << " at " << x << "," << y;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << what << " at " << x << "," << y;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << what << " at " << x << "," << y;
}

// Makes a button 20 pixels high and returns its id. The automation index, 15 for index 5, is
// needed because a control without one gets no overlay.
int AddButton (MappingInstance& instance, int index, const char* name, int width)
{
    const int id = instance.probe.Create (hostabi::op::createButton, index, name);
    instance.probe.Find (id)->GetWidget()->setBounds (0, 0, width, 20);
    instance.probe.CallIdInt (hostabi::op::setControlAutomationIndex, id, 10 + index);
    return id;
}
} // namespace

// Checks the label box by sampling pixels on its edges, just inside and just outside, so a box
// that is off by one pixel fails.
TEST (LearnOverlay, LabelBoxesSitWhereTheControlsShapeLeavesThem)
{
    struct Case
    {
        const char* name;
        int width;   // 0: the 40 x 60 knob
        juce::Rectangle<int> box;
    };

    // Each box is centred and keeps one pixel from the nearer edges. The knob's is 38 square with
    // (60 - 38) / 2 = 11 above it. For the buttons 37 pixels stay free on both sides: 37 + 26 + 37
    // = 100 and 37 + 25 + 37 = 99.
    const Case cases[] = {
        { "tall knob", 0, { 1, 11, 38, 38 } },
        { "wide button", 100, { 37, 1, 26, 18 } },
        { "wide button, odd width", 99, { 37, 1, 25, 18 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh instance for each case keeps mappings and learn mode of the previous case out of
        // the picture.
        MappingInstance instance;
        const int id = c.width == 0 ? instance.cutoff : AddButton (instance, 5, "Trigger", c.width);
        const auto name = instance.Control (id).GetName();
        // The label box appears only on a control with a mapping, so one is added under the
        // control's own name.
        instance.Mapping().AddMappingData (instance.MidiMapping (name, CC (74, 0)));
        instance.Mapping().SetLearnMode (true);

        const auto image = PaintOverlay (instance, id);
        const auto box = c.box;
        const auto tint = Tint (0xff800080u);
        const juce::Colour label (0xffffffe0u), black (0xff000000u);

        ExpectColour (image, box.getX(), box.getY(), black, "outline, top left");
        // getRight and getBottom lie one past the rectangle, hence the - 1. For the knob this is
        // pixel 38,48.
        ExpectColour (image, box.getRight() - 1, box.getBottom() - 1, black, "outline, bottom right");
        ExpectColour (image, box.getX() + 2, box.getY() + 2, label, "label");
        ExpectColour (image, box.getX() - 1, box.getY() + 2, tint, "left of the box");
        ExpectColour (image, box.getRight(), box.getBottom() - 2, tint, "right of the box");
        // Applies to the knob, whose box starts at row 11. The button boxes start at row 1.
        if (box.getY() > 1)
            ExpectColour (image, box.getX() + 2, box.getY() - 1, tint, "above the box");
        ExpectColour (image, 0, 0, tint, "no outline on other controls");
    }
}

// Compares the learn target with another control, first in learn mode and then in a single-shot
// learn with learn mode off.
TEST (LearnOverlay, TargetStandsOutAndSingleShotShowsOnlyIt)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();
    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (74, 0)));
    mapping.SetLearnMode (true);
    mapping.SetLearnTarget (&instance.Control (instance.cutoff), false);

    auto target = PaintOverlay (instance, instance.cutoff);
    ExpectColour (target, 0, 0, juce::Colours::white, "the target's outline");
    // Column 1 lies inside the one-pixel outline and row 5 above the label box, which starts at
    // row 11, so only the tint shows here.
    ExpectColour (target, 1, 5, Tint (0xff0000ffu), "the target's tint");
    ExpectColour (target, 3, 13, juce::Colour (0xffffff00u), "the target's label");

    auto other = PaintOverlay (instance, instance.resonance);
    ExpectColour (other, 0, 0, Tint (0xff800080u), "another control");
    // The same pixel that shows the label on Cutoff: Resonance has no mapping, so its tint runs
    // through.
    ExpectColour (other, 3, 13, Tint (0xff800080u), "no label without a mapping");

    // This also forgets the target, so it is set again, now as single-shot. With learn mode off,
    // the target alone brings up the overlay.
    mapping.SetLearnMode (false);
    mapping.SetLearnTarget (&instance.Control (instance.cutoff), true);
    other = PaintOverlay (instance, instance.resonance);
    ExpectColour (other, 5, 5, background, "a single-shot learn tints only its target");
    target = PaintOverlay (instance, instance.cutoff);
    ExpectColour (target, 1, 5, Tint (0xff0000ffu), "the single-shot target");
}

TEST (LearnOverlay, NoneWithoutAnAutomationIndex)
{
    MappingInstance instance;
    // The control gets a size here so that the image has pixels to look at.
    instance.probe.Find (instance.hidden)->GetWidget()->setBounds (0, 0, 40, 40);
    instance.Mapping().SetLearnMode (true);
    const auto image = PaintOverlay (instance, instance.hidden);
    // A step of 7 over 40 pixels samples 0, 7 and so on up to 35, which gives 36 points including
    // the corner where an outline would start.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ExpectColour (image, x, y, background, "nothing drawn");
}
