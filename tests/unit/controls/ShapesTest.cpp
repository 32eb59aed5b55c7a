// The shapes (line, ellipse, rectangle) and the colour panel: layout, the line's bounds in the owner record, and
// what they draw.

#include <gtest/gtest.h>

#include <cstring>

#include "controls/ColorComponent.h"
#include "controls/JYEllipse.h"
#include "controls/JYLine.h"
#include "controls/JYRectangle.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
// The record holds the bounds as four 32-bit ints in the order x, y, width, height. Copying the
// bytes out avoids reading through an int pointer made from a raw byte offset.
juce::Rectangle<int> OwnerBounds (const ownerabi::OwnerBase& owner)
{
    int32_t bounds[4];
    std::memcpy (bounds, reinterpret_cast<const uint8_t*> (&owner) + ownerabi::offset::lineBounds, sizeof (bounds));
    return { bounds[0], bounds[1], bounds[2], bounds[3] };
}

/** Paints a component into an image of its size (transparent background). */
juce::Image Paint (juce::Component& component)
{
    // The jmax keeps both image sides at 1 or more, so a component with no size yet can still be
    // painted. The final true clears the image, so a pixel that paint leaves alone reads as alpha
    // 0.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    // This calls paint directly, so child components are not drawn and the component need not be
    // visible on screen.
    component.paint (g);
    return image;
}

/** The smallest rectangle holding every pixel that is at least half opaque; empty when none. */
juce::Rectangle<int> OpaqueArea (const juce::Image& image)
{
    // The threshold of 128 leaves out faint antialiased edges, so the result can be compared with
    // whole-pixel rectangles.
    juce::Rectangle<int> area;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() >= 128)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                area = any ? area.getUnion (pixel) : pixel;
                any = true;
            }
    return area;
}

// Stricter than OpaqueArea: a single pixel with alpha 1 makes the image count as drawn on.
bool IsBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST (Lines, LayoutAndBoundsInTheOwnerRecord)
{
    struct Case
    {
        const char* name;
        float thickness;
        juce::Point<int> start, end;
        bool arrow;
        float arrowheadWidth;
        // Half the thickness for a plain line (4 / 2 = 2), and half the arrowhead width in the
        // arrow case (10 / 2 = 5).
        float expectedMargin;
        // The bounds are in the parent's coordinates: the box around both points, grown by the
        // margin on each side. For the vertical case that is x 10 - 1 = 9, y 10 - 1 = 9, width 0 +
        // 2 and height 40 + 2. The strip is the painted part in the line's own coordinates, so it
        // starts one margin in along the line.
        juce::Rectangle<int> expectedBounds, expectedStrip;
    };

    const Case cases[] = {
        { "vertical", 2.0f, { 10, 10 }, { 10, 50 }, false, 0.0f, 1.0f, { 9, 9, 2, 42 }, { 0, 1, 2, 40 } },
        { "horizontal", 4.0f, { 10, 20 }, { 110, 20 }, false, 0.0f, 2.0f, { 8, 18, 104, 4 }, { 2, 0, 100, 4 } },
        { "arrow without length", 2.0f, { 10, 10 }, { 10, 50 }, true, 10.0f, 5.0f, { 5, 5, 10, 50 }, { 4, 5, 2, 40 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProbeControls probe;
        const int id = probe.Create (op::createLine, 0, "line");
        auto* line = probe.FindAs<JYLine> (id);
        ASSERT_NE (line, nullptr);
        EXPECT_TRUE (IsBlank (Paint (*line))) << "a new line has no thickness and draws nothing";

        probe.CallIdFourInts (op::setLineColour, id, 255, 0, 0, 255);
        probe.CallIdFloat (op::setLineThickness, id, c.thickness);
        probe.CallIdIntInt (op::setLineStart, id, c.start.x, c.start.y);
        probe.CallIdIntInt (op::setLineEnd, id, c.end.x, c.end.y);
        // 0x100 is not zero as an int, yet must read as no arrow; 0x101 must read as an arrow.
        probe.CallIdInt (op::setLineArrow, id, c.arrow ? 0x101 : 0x100);   // only the low byte counts
        // The arrowhead length is not set in this test, so the arrow case has a wider margin but
        // still paints just the 2 pixel shaft: centred on local x 5, it covers columns 4 and 5.
        probe.CallIdFloat (op::setLineArrowheadWidth, id, c.arrowheadWidth);

        EXPECT_EQ (line->HasArrow(), c.arrow);
        EXPECT_EQ (line->GetMargin(), c.expectedMargin);
        EXPECT_EQ (line->getBounds(), c.expectedBounds);
        // The line was created on owner 0, so that owner's record must hold the same rectangle as
        // the component.
        EXPECT_EQ (OwnerBounds (probe.OwnerAsIs (0)), c.expectedBounds);
        EXPECT_EQ (OpaqueArea (Paint (*line)), c.expectedStrip);
    }
}

TEST (Lines, BoundsOfBothPointsAndArrowheads)
{
    ProbeControls probe;
    const int id = probe.Create (op::createLine, 0, "arrow");
    auto* line = probe.FindAs<JYLine> (id);
    probe.CallIdFloat (op::setLineThickness, id, 2.0f);
    // The start (60, 40) lies right of and below the end (20, 10), so the box must come from the
    // smaller and larger coordinates and not from the start. With margin 1 that gives 20 - 1, 10 -
    // 1, 40 + 2 and 30 + 2.
    probe.CallIdFourInts (op::setLineBounds, id, 60, 40, 20, 10);
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (19, 9, 42, 32));
    EXPECT_EQ (OwnerBounds (probe.OwnerAsIs (0)), line->getBounds());

    // A diagonal line with an arrowhead draws its head at the end point, inside the bounds.
    probe.CallIdInt (op::setLineArrow, id, 1);
    probe.CallIdFloat (op::setLineArrowheadWidth, id, 8.0f);
    probe.CallIdFloat (op::setLineArrowheadLength, id, 8.0f);
    // The arrowhead width of 8 raises the margin from 1 to 4, so the box starts at (20 - 4, 10 -
    // 4) and measures 40 + 8 by 30 + 8.
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (16, 6, 48, 38));
    const auto painted = Paint (*line);
    EXPECT_FALSE (IsBlank (painted));
    // Four pixels back from the end point (20, 10) along the line, the head is wider than the line.
    EXPECT_GE (painted.getPixelAt (7, 6).getAlpha(), 128) << "the head lies at the end point";
}

TEST (Shapes, EllipsesAndRectanglesDrawByTheirColoursAndThickness)
{
    ProbeControls probe;
    const int ellipseId = probe.Create (op::createEllipse, 0, "ellipse");
    const int rectangleId = probe.Create (op::createRectangle, 1, "rectangle");
    auto* ellipse = probe.FindAs<JYEllipse> (ellipseId);
    auto* rectangle = probe.FindAs<JYRectangle> (rectangleId);
    ellipse->setSize (40, 20);
    rectangle->setSize (40, 20);

    // Starting colours, and the ints packed as alpha, red, green, blue.
    EXPECT_EQ (ellipse->GetFillColour(), 0xffa5a5a5u);
    EXPECT_EQ (ellipse->GetOutlineColour(), 0xff232323u);
    EXPECT_EQ (rectangle->GetFillColour(), 0xff000000u);
    // The arguments come as red, green, blue, alpha. Red 0x112 keeps its low byte 0x12, and alpha
    // 0x78 goes to the top byte.
    probe.CallIdFourInts (op::setEllipseOutlineColour, ellipseId, 0x112, 0x34, 0x56, 0x78);
    EXPECT_EQ (ellipse->GetOutlineColour(), 0x78123456u);

    EXPECT_EQ (OpaqueArea (Paint (*ellipse)), juce::Rectangle<int> (0, 0, 40, 20));

    probe.CallIdFourInts (op::setEllipseFillColour, ellipseId, 0, 0, 0, 0);
    EXPECT_TRUE (IsBlank (Paint (*ellipse))) << "transparent fill, outline thickness 0";
    probe.CallIdInt (op::setEllipseOutlineThickness, ellipseId, 2);
    const auto outlined = Paint (*ellipse);
    // The outline colour set above has alpha 0x78 = 120, below the 128 that OpaqueArea asks for,
    // so the check is for any paint at all.
    EXPECT_FALSE (IsBlank (outlined));
    EXPECT_EQ (outlined.getPixelAt (20, 10).getAlpha(), 0) << "an outline only";

    // Square corners: the outline lies inside the bounds; rounded: it straddles the edge.
    probe.CallIdFourInts (op::setRectangleFillColour, rectangleId, 0, 0, 0, 0);
    probe.CallIdFourInts (op::setRectangleOutlineColour, rectangleId, 255, 255, 255, 255);
    probe.CallIdInt (op::setRectangleOutlineThickness, rectangleId, 3);
    auto square = Paint (*rectangle);
    // Row 10 is clear of the top and bottom bands, so it shows the left side alone: a thickness of
    // 3 fills columns 0 to 2 and leaves column 3 empty.
    EXPECT_EQ (square.getPixelAt (0, 10).getAlpha(), 255);
    EXPECT_EQ (square.getPixelAt (2, 10).getAlpha(), 255);
    EXPECT_EQ (square.getPixelAt (3, 10).getAlpha(), 0);

    probe.CallIdInt (op::setRectangleCornerRadius, rectangleId, 5);
    EXPECT_EQ (rectangle->GetCornerRadius(), 5);
    auto rounded = Paint (*rectangle);
    EXPECT_GE (rounded.getPixelAt (0, 10).getAlpha(), 128);
    // Centred on the edge, the 3 pixel outline reaches from -1.5 to 1.5, so column 0 is covered
    // and column 2 is not.
    EXPECT_LT (rounded.getPixelAt (2, 10).getAlpha(), 128) << "half of the outline is outside the bounds";

    probe.CallIdFourInts (op::setRectangleFillColour, rectangleId, 0, 0, 255, 255);
    EXPECT_EQ (Paint (*rectangle).getPixelAt (20, 10), juce::Colour (0xff0000ffu));
}

TEST (Shapes, LetClicksThroughUntilInteractive)
{
    ProbeControls probe;
    const int id = probe.Create (op::createRectangle, 0, "r");
    auto* widget = probe.Find (id)->GetWidget();
    EXPECT_FALSE (TakesClicks (*widget));
    EXPECT_TRUE (widget->isVisible());
    EXPECT_EQ (widget->getParentComponent(), &probe.Panel());
    EXPECT_EQ (probe.Find (id)->GetName(), "r");
    EXPECT_EQ (probe.Find (id)->GetDisplayName(), "r");
    // A rectangle has an empty type name, unlike a slider, whose type name is what a skin is
    // registered under.
    EXPECT_EQ (probe.Find (id)->GetTypeName(), juce::String());
}

TEST (ColourPanel, PaintsNothingUntilGivenAColour)
{
    ColorComponent panel;
    panel.setSize (8, 8);
    EXPECT_TRUE (IsBlank (Paint (panel)));

    panel.SetColour (0xff336699u);
    EXPECT_EQ (Paint (panel).getPixelAt (4, 4), juce::Colour (0xff336699u));
    panel.SetColour (0x80336699u);
    // Paint starts from a fresh transparent image, so the alpha read back is the panel's own and
    // not a blend with the earlier opaque colour. The corner pixel shows that the fill reaches the
    // edge.
    EXPECT_EQ (Paint (panel).getPixelAt (0, 7).getAlpha(), 0x80);
}
