// Image sets drawn into images: per-state artwork from SVG and bitmap data, the fallbacks, the disabled overlay,
// the low-quality layer, rotation, and the sharing of drawables between sets.
#include <gtest/gtest.h>

#include "graphics/JYImageSet.h"
#include "graphics/SharedImageCache.h"
#include "support/ProbeControls.h"
#include "unit/graphics/PaintTestHelpers.h"

using painttest::Canvas;
using painttest::Near;

namespace
{
// Normal is red, hover green and pushed blue in both kinds of artwork, so one table of expected
// colours serves SVG and PNG.
const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff), yellow (0xffffff00);
const juce::Colour backdrop (0xffffffff);

/** The expected colour of a pixel covered by the disabled overlay (black at alpha 0x4C) over a colour. */
juce::Colour Dimmed (juce::Colour colour)
{
    return colour.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
}

/** Test data that stays at one address for the whole test program, as resources do. */
struct Artwork
{
    juce::MemoryBlock svgNormal = painttest::SolidSvg (20, 20, "ff0000");
    juce::MemoryBlock svgHover = painttest::SolidSvg (20, 20, "00ff00");
    juce::MemoryBlock svgPushed = painttest::SolidSvg (20, 20, "0000ff");
    juce::MemoryBlock pngNormal = painttest::SolidPng (20, 20, red);
    juce::MemoryBlock pngHover = painttest::SolidPng (20, 20, green);
    juce::MemoryBlock pngPushed = painttest::SolidPng (20, 20, blue);
    // The pair for the two quality layers: size and colour both differ, so a drawn pixel shows
    // which layer was chosen.
    juce::MemoryBlock pngLarge = painttest::SolidPng (200, 200, red);
    juce::MemoryBlock pngSmall = painttest::SolidPng (100, 100, yellow);
};

// The artwork is built at the first call and kept until the program ends, so pointers handed to
// image sets stay valid across tests.
const Artwork& Art()
{
    static const Artwork artwork;
    return artwork;
}

// Changes the display scale for one block. The destructor returns to 1.0, the value the fixture
// pins, so it belongs inside tests that use that fixture.
struct DisplayScale
{
    explicit DisplayScale (double scale) { JYImageSet::SetDisplayScaleForTesting (scale); }
    ~DisplayScale() { JYImageSet::SetDisplayScaleForTesting (1.0); }
};

// Without the pinned scale, the layer choice and the cached sizes would follow the display of the
// machine. TearDown passes nullopt to take the pin off again.
class JYImageSetTest : public ::testing::Test
{
protected:
    void SetUp() override { JYImageSet::SetDisplayScaleForTesting (1.0); }
    void TearDown() override { JYImageSet::SetDisplayScaleForTesting (std::nullopt); }
};

// Leaves the disabled state without artwork, which is why the tests expect the dimmed normal
// picture there.
void Fill (JYImageSet& set, const juce::MemoryBlock& normal, const juce::MemoryBlock& hover,
           const juce::MemoryBlock& pushed)
{
    set.SetStateImage (normal.getData(), (int) normal.getSize(), JYImageSet::normal);
    set.SetStateImage (hover.getData(), (int) hover.getSize(), JYImageSet::hover);
    set.SetStateImage (pushed.getData(), (int) pushed.getSize(), JYImageSet::pushed);
}
} // namespace

//======================================================================================================================
struct StateCase
{
    const char* name;
    bool svg;
};

/** Test names in the output instead of the bytes of the case. */
void PrintTo (const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class JYImageSetStates : public JYImageSetTest, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P (JYImageSetStates, DrawsEachStateFallsBackToNormalAndDimsDisabled)
{
    const auto& art = Art();
    JYImageSet set;

    if (GetParam().svg)
        Fill (set, art.svgNormal, art.svgHover, art.svgPushed);
    else
        Fill (set, art.pngNormal, art.pngHover, art.pngPushed);

    EXPECT_EQ (set.GetNaturalBounds (0), juce::Rectangle<int> (0, 0, 20, 20));
    // Only vector artwork is kept as a drawable; a bitmap state gives a null pointer here.
    EXPECT_EQ (set.GetDrawable (0, JYImageSet::normal) != nullptr, GetParam().svg);

    juce::Component component;
    // Twice the artwork's width and one and a half times its height, so the drawing is stretched
    // differently in each direction.
    component.setSize (40, 30);
    set.SetComponent (&component);

    const std::pair<int, juce::Colour> expected[] = {
        { JYImageSet::normal, red },
        { JYImageSet::hover, green },
        { JYImageSet::pushed, blue },
        { JYImageSet::disabled, Dimmed (red) },
        { 7, red }, // not a state: drawn as normal
    };

    for (const auto& [state, colour] : expected)
    {
        // Adds the state to the message of any check that fails in this pass.
        SCOPED_TRACE (state);
        // The canvas is 10 pixels larger than the component each way, so a drawing that ran over
        // its edge would colour (45, 35).
        Canvas canvas (50, 40, backdrop);
        set.Draw (canvas.g, state);
        // Stretched over the component: every corner of 40 × 30 is covered, nothing beyond.
        EXPECT_TRUE (Near (canvas.At (0, 0), colour));
        EXPECT_TRUE (Near (canvas.At (39, 29), colour));
        EXPECT_EQ (canvas.At (45, 35), backdrop);
    }
}

INSTANTIATE_TEST_SUITE_P (Kinds, JYImageSetStates,
                          ::testing::Values (StateCase { "Svg", true }, StateCase { "Png", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (JYImageSetTest, OnlyNormalArtworkServesEveryStateAndRoundOverlayIsAnEllipse)
{
    JYImageSet set;
    set.SetStateImage (Art().pngNormal.getData(), (int) Art().pngNormal.getSize(), JYImageSet::normal);

    // States 0, 1 and 2 are all drawn from the normal picture. The explicit area takes the place
    // of a component, which this set does not have.
    for (int state : { 0, 1, 2 })
    {
        Canvas canvas (20, 20, backdrop);
        set.Draw (canvas.g, state, false, 0.0f, juce::Rectangle<int> (0, 0, 20, 20));
        EXPECT_TRUE (Near (canvas.At (10, 10), red)) << state;
    }

    // The default overlay covers the full rectangle; this setting narrows it to the inscribed
    // ellipse, so the centre is dimmed and the corner is not.
    set.SetRoundDisabledOverlay (true);
    Canvas canvas (40, 40, backdrop);
    set.Draw (canvas.g, JYImageSet::disabled, false, 0.0f, juce::Rectangle<int> (0, 0, 40, 40));
    EXPECT_TRUE (Near (canvas.At (20, 20), Dimmed (red)));
    EXPECT_TRUE (Near (canvas.At (1, 1), red)); // outside the inscribed ellipse
}

TEST_F (JYImageSetTest, AreaPlacesTheDrawingAndNothingWithoutComponentOrArea)
{
    JYImageSet set;
    set.SetStateImage (Art().svgNormal.getData(), (int) Art().svgNormal.getSize(), JYImageSet::normal);

    Canvas canvas (60, 60, backdrop);
    set.Draw (canvas.g, JYImageSet::normal); // no component, no area: an empty destination
    // Ink is any pixel that differs from the backdrop. The count comes before the next call
    // because both draw on the same canvas.
    EXPECT_EQ (painttest::CountInk (canvas.image, canvas.image.getBounds(), backdrop), 0);

    // The area covers x from 30 to 49 and y from 10 to 49. The probes sit just inside two opposite
    // corners, then just left of it and just below it.
    set.Draw (canvas.g, JYImageSet::normal, false, 0.0f, juce::Rectangle<int> (30, 10, 20, 40));
    EXPECT_TRUE (Near (canvas.At (31, 11), red));
    EXPECT_TRUE (Near (canvas.At (49, 49), red));
    EXPECT_EQ (canvas.At (29, 11), backdrop);
    EXPECT_EQ (canvas.At (31, 51), backdrop);

    // The drawing covers 60 × 60 but the clip lets only the top 20 rows through, so row 5 is red
    // and row 30 keeps the backdrop.
    Canvas clipped (60, 60, backdrop);
    set.DrawClipped ({ 0, 0, 60, 20 }, clipped.g, juce::Rectangle<int> (0, 0, 60, 60));
    EXPECT_TRUE (Near (clipped.At (5, 5), red));
    EXPECT_EQ (clipped.At (5, 30), backdrop);
}

TEST_F (JYImageSetTest, RotationTurnsAboutTheCentre)
{
    // Left half red, right half blue.
    const auto svg = juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\">"
                                   "<rect width=\"10\" height=\"20\" fill=\"#ff0000\"/>"
                                   "<rect x=\"10\" width=\"10\" height=\"20\" fill=\"#0000ff\"/></svg>");
    // Static, so that the bytes stay at one address after the test, as those in Artwork do. A
    // picture in two colours is needed because a plain one looks the same after a half turn.
    static const juce::MemoryBlock data (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
    JYImageSet set;
    set.SetStateImage (data.getData(), (int) data.getSize(), JYImageSet::normal);

    Canvas canvas (40, 40, backdrop);
    // The angle is in radians, so pi is a half turn: the blue half moves to the left and the red
    // half to the right.
    set.Draw (canvas.g, JYImageSet::normal, true, juce::MathConstants<float>::pi, juce::Rectangle<int> (0, 0, 40, 40));
    EXPECT_TRUE (Near (canvas.At (5, 20), blue));
    EXPECT_TRUE (Near (canvas.At (35, 20), red));
}

//======================================================================================================================
struct LayerCase
{
    int width, height;
    double displayScale;
    bool expectLowQuality;
};

TEST_F (JYImageSetTest, LowQualityLayerChosenByOnScreenSizeAndDisplayScale)
{
    // Full quality: 200 × 200 red; low quality: 100 × 100 yellow.
    JYImageSet set;
    // The last argument picks the layer: true fills layer 0, full quality, and false fills layer
    // 1, as the two widths below confirm.
    ASSERT_TRUE (set.SetStateRaster (Art().pngLarge.getData(), (int) Art().pngLarge.getSize(), 0, true));
    ASSERT_TRUE (set.SetStateRaster (Art().pngSmall.getData(), (int) Art().pngSmall.getSize(), 0, false));
    EXPECT_EQ (set.GetNaturalBounds (0).getWidth(), 200);
    EXPECT_EQ (set.GetNaturalBounds (1).getWidth(), 100);

    // The small picture is used as soon as one physical dimension is no larger than its own 100
    // pixels. The product is truncated before the comparison: 67 × 1.5 = 100.5 counts as 100 and
    // still fits, while 68 × 1.5 = 102 does not.
    const LayerCase cases[] = {
        { 100, 100, 1.0, true },  // at the low-quality size
        { 101, 101, 1.0, false }, // above it
        { 150, 100, 1.0, true },  // at it in one dimension
        { 60, 60, 2.0, false },   // 120 physical pixels
        { 50, 50, 2.0, true },    // 100 physical pixels
        { 67, 67, 1.5, true },    // 100.5 truncated to 100
        { 68, 68, 1.5, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " at " + juce::String (c.displayScale));
        // Lasts for one pass of the loop, so each case starts from scale 1.0.
        DisplayScale scale (c.displayScale);
        juce::Component component;
        component.setSize (c.width, c.height);
        set.SetComponent (&component);

        Canvas canvas (c.width, c.height, backdrop);
        set.Draw (canvas.g, JYImageSet::normal);
        EXPECT_TRUE (Near (canvas.At (c.width / 2, c.height / 2), c.expectLowQuality ? yellow : red));
        // The set outlives the component of this pass, so the pointer is cleared before the
        // component is destroyed.
        set.SetComponent (nullptr);
    }
}

TEST_F (JYImageSetTest, WithoutScaleToFitBitmapsKeepTheirSizeAndLargeOnesHalve)
{
    JYImageSet set;
    set.SetStateRaster (Art().pngLarge.getData(), (int) Art().pngLarge.getSize(), 0, true);
    // From here on a bitmap is no longer stretched over the component but keeps a size of its own,
    // placed at the top left.
    set.SetScaleToFit (false);

    juce::Component component;
    component.setSize (300, 300);
    set.SetComponent (&component);

    // One layer: natural size.
    Canvas natural (300, 300, backdrop);
    set.Draw (natural.g, JYImageSet::normal);
    // The picture ends at 200 of the 300 pixels, so 190 is inside it and 210 beyond it.
    EXPECT_TRUE (Near (natural.At (190, 190), red));
    EXPECT_EQ (natural.At (210, 210), backdrop);

    // Both layers and shown larger than the low-quality image: the full-quality bitmap at half its pixel size.
    set.SetStateRaster (Art().pngSmall.getData(), (int) Art().pngSmall.getSize(), 0, false);
    Canvas halved (300, 300, backdrop);
    set.Draw (halved.g, JYImageSet::normal);
    // Half of 200 is 100, so 90 is covered and 110 is not. Red rather than yellow shows that the
    // full-quality bitmap was drawn, not the small one.
    EXPECT_TRUE (Near (halved.At (90, 90), red));
    EXPECT_EQ (halved.At (110, 110), backdrop);

    // At another display scale the large bitmap is stretched to the destination.
    DisplayScale scale (2.0);
    Canvas stretched (300, 300, backdrop);
    set.Draw (stretched.g, JYImageSet::normal);
    // A pixel at 290 is reached only if the picture fills the 300-pixel destination.
    EXPECT_TRUE (Near (stretched.At (290, 290), red));
    set.SetComponent (nullptr);
}

//======================================================================================================================
TEST_F (JYImageSetTest, SetsFromTheSameSvgShareOneDrawable)
{
    const auto& svg = Art().svgNormal;
    // Held by pointer so that each set can be destroyed at a chosen point and the use count read
    // right after it.
    auto first = std::make_unique<JYImageSet>();
    auto second = std::make_unique<JYImageSet>();
    first->SetStateSvg (JYImageSet::normal, svg.getData(), (int) svg.getSize());
    second->SetStateSvg (JYImageSet::normal, svg.getData(), (int) svg.getSize());

    auto* drawable = first->GetDrawable (0, JYImageSet::normal);
    ASSERT_NE (drawable, nullptr);
    // Both sets were given the same data, so they must end up with the same drawable and not with
    // two parsed copies.
    EXPECT_EQ (second->GetDrawable (0, JYImageSet::normal), drawable);
    EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 2);

    JYImageSet copy (*second);
    EXPECT_EQ (copy.GetDrawable (0, JYImageSet::normal), drawable);
    // Copying a set adds a use. The count then follows the owners: 3 with the copy, 2 once the
    // first set is gone, and 0 at the end.
    EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 3);

    first.reset();
    EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 2);

    Canvas canvas (20, 20, backdrop);
    // The second set draws after the first one has gone, which shows that the drawable survived
    // the loss of one owner.
    second->Draw (canvas.g, JYImageSet::normal, false, 0.0f, juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_TRUE (Near (canvas.At (10, 10), red));

    second.reset();
    copy.Clear();
    // The pointer serves only as a key for the count here; the test does not look at the drawable
    // itself once its last owner has let go.
    EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 0);
}

TEST_F (JYImageSetTest, CopySharesBitmapsAndSettings)
{
    JYImageSet original;
    Fill (original, Art().pngNormal, Art().pngHover, Art().pngPushed);
    // A new set stretches its pictures, so turning this off gives the copy a setting that it can
    // only have taken from the original.
    original.SetScaleToFit (false);

    JYImageSet copy;
    copy.CopyFrom (original);
    EXPECT_FALSE (copy.GetScaleToFit());
    EXPECT_EQ (copy.GetNaturalBounds (0), original.GetNaturalBounds (0));
    // The pixel data pointers are compared, not the colours: the copy has to refer to the same
    // bitmap, and equal pixels in a second one would not do.
    EXPECT_TRUE (copy.GetBitmap (0, JYImageSet::hover).getPixelData()
                 == original.GetBitmap (0, JYImageSet::hover).getPixelData());
}

TEST_F (JYImageSetTest, BuiltInPlatterAndUnusableData)
{
    // The name selects artwork that the class makes itself, so no data is passed.
    JYImageSet platter (nullptr, "jackplatter");
    EXPECT_TRUE (platter.HasImage());
    EXPECT_EQ (platter.GetNaturalBounds (0), juce::Rectangle<int> (0, 0, 301, 301));

    Canvas canvas (301, 301);
    platter.Draw (canvas.g, JYImageSet::normal, false, 0.0f, juce::Rectangle<int> (0, 0, 301, 301));
    // The canvas is made without a backdrop colour, and any alpha at this point above the centre
    // counts as drawn.
    EXPECT_GT (canvas.At (150, 40).getAlpha(), 0);

    EXPECT_FALSE (JYImageSet (nullptr, "knob").HasImage());
    // A failed load also empties the set: the platter that was there before is gone afterwards.
    EXPECT_FALSE (platter.LoadBuiltIn ("something else"));
    EXPECT_FALSE (platter.HasImage());

    // Bytes that neither reader accepts. The direct call reports the failure by its result, while
    // SetStateImage shows it only by leaving the set empty.
    const char junk[] = "\x01\x02 neither picture nor vector";
    JYImageSet set;
    EXPECT_FALSE (set.SetStateRaster (junk, (int) sizeof (junk), 0, true));
    set.SetStateImage (junk, (int) sizeof (junk), JYImageSet::normal);
    EXPECT_FALSE (set.HasImage());
    // Begins like an SVG but is no well-formed document, so a look at the first characters is not
    // enough to accept it.
    const char svgWord[] = "<svg this is not a document";
    EXPECT_FALSE (set.SetStateSvg (JYImageSet::normal, svgWord, (int) sizeof (svgWord)));
    EXPECT_FALSE (set.HasImage());

    // An image that is already decoded can be set directly and gives its own size as the natural
    // bounds. An invalid image is refused.
    juce::Image decoded (juce::Image::ARGB, 8, 6, true);
    EXPECT_TRUE (set.SetNormalImage (decoded));
    EXPECT_EQ (set.GetNaturalBounds (0), juce::Rectangle<int> (0, 0, 8, 6));
    EXPECT_FALSE (set.SetNormalImage ({}));
}

//======================================================================================================================
TEST_F (JYImageSetTest, TextureCacheRendersOncePerOnScreenSizeWithinOnePixel)
{
    // A control of a live instance (one with an editor hub) owns the sets.
    oxnel::test::ProbeControls probe;
    // Creates a control inside a live instance, because the texture cache works only for a
    // component that has one behind it.
    const int id = probe.Create (hostabi::op::createRectangle, 0, "cached");
    auto* widget = probe.Find (id)->GetWidget();
    ASSERT_NE (widget, nullptr);

    for (const bool svg : { false, true })
    {
        SCOPED_TRACE (svg ? "vector" : "bitmap");
        // The first pass leaves the widget at 42 × 40, so the size is set again for the second
        // one.
        widget->setSize (40, 40);
        JYImageSet set;
        const auto& art = svg ? Art().svgNormal : Art().pngNormal;
        set.SetStateImage (art.getData(), (int) art.getSize(), JYImageSet::normal);
        set.SetComponent (widget);
        set.SetCacheAsTexture (true);

        Canvas first (40, 40, backdrop);
        set.Draw (first.g, JYImageSet::normal);
        // This copy keeps the first bitmap alive, so the pointer comparison further down cannot be
        // misled by a new bitmap at a reused address.
        const auto cached = set.GetCachedImage (0, JYImageSet::normal);
        ASSERT_TRUE (cached.isValid());
        // The cached picture has the on-screen size of 40 × 40, not the 20 × 20 of the artwork.
        EXPECT_EQ (cached.getBounds(), juce::Rectangle<int> (0, 0, 40, 40));
        EXPECT_TRUE (Near (cached.getPixelAt (35, 35), red));
        EXPECT_TRUE (Near (first.At (35, 35), red));

        // One pixel larger: the cached bitmap is drawn, stretched.
        widget->setSize (41, 40);
        Canvas second (41, 40, backdrop);
        set.Draw (second.g, JYImageSet::normal);
        // The same pixel data means that nothing was rendered anew: a difference of one pixel is
        // tolerated and the old bitmap is stretched to 41.
        EXPECT_TRUE (set.GetCachedImage (0, JYImageSet::normal).getPixelData() == cached.getPixelData());
        EXPECT_TRUE (Near (second.At (39, 20), red));

        // Two pixels larger: rendered again at the new size.
        widget->setSize (42, 40);
        Canvas third (42, 40, backdrop);
        set.Draw (third.g, JYImageSet::normal);
        // The tolerance is measured from the bitmap, which is still 40 wide, and not from the last
        // drawn size of 41. At 42 the difference is two pixels, so it is rendered again.
        EXPECT_EQ (set.GetCachedImage (0, JYImageSet::normal).getWidth(), 42);

        // The display scale enlarges the cached bitmap; turning the cache off drops it.
        set.ReleaseCachedImages();
        {
            // The cache was emptied just before, so this drawing has to render afresh. It does so
            // in physical pixels: 42 × 40 at scale 2 gives 84 × 80.
            DisplayScale scale (2.0);
            Canvas scaled (42, 40, backdrop);
            set.Draw (scaled.g, JYImageSet::normal);
            EXPECT_EQ (set.GetCachedImage (0, JYImageSet::normal).getBounds(), juce::Rectangle<int> (0, 0, 84, 80));
        }
        set.SetCacheAsTexture (false);
        EXPECT_FALSE (set.GetCachedImage (0, JYImageSet::normal).isValid());
        set.SetComponent (nullptr);
    }

    // A bitmap shown at its own size is not copied; a set without an instance behind it caches nothing.
    widget->setSize (20, 20);
    // The widget now has exactly the 20 × 20 size of the bitmap at scale 1.0, so a cached copy
    // would hold the same pixels and none is made.
    JYImageSet natural;
    natural.SetStateImage (Art().pngNormal.getData(), (int) Art().pngNormal.getSize(), JYImageSet::normal);
    natural.SetComponent (widget);
    natural.SetCacheAsTexture (true);
    Canvas atSize (20, 20, backdrop);
    natural.Draw (atSize.g, JYImageSet::normal);
    EXPECT_FALSE (natural.GetCachedImage (0, JYImageSet::normal).isValid());
    natural.SetComponent (nullptr);

    // A plain component has no instance behind it. The size differs from that of the artwork, so
    // the exception for natural size cannot be what keeps the cache empty.
    juce::Component plain;
    plain.setSize (40, 40);
    JYImageSet unowned;
    unowned.SetStateImage (Art().pngNormal.getData(), (int) Art().pngNormal.getSize(), JYImageSet::normal);
    unowned.SetComponent (&plain);
    unowned.SetCacheAsTexture (true);
    Canvas plainCanvas (40, 40, backdrop);
    unowned.Draw (plainCanvas.g, JYImageSet::normal);
    EXPECT_FALSE (unowned.GetCachedImage (0, JYImageSet::normal).isValid());
    // The picture still appears: without a cache the artwork is drawn directly.
    EXPECT_TRUE (Near (plainCanvas.At (35, 35), red));
    unowned.SetComponent (nullptr);
}
