// The canvas (double resolution, repaints from any thread that reach the module's paint callback on the message
// thread) and the scrollbar (its window fitted into the range, the player's moves reported through byte 1520 and
// notification 18, its look), driven through the probe module's raw calls.

#include <gtest/gtest.h>

#include <cstring>
#include <pthread.h>
#include <thread>

#include "controls/JYCanvas.h"
#include "controls/JYScrollbar.h"
#include "support/ControlEvents.h"
#include "support/OffscreenWindow.h"
#include "support/ProbeControls.h"
#include "unit/graphics/PaintTestHelpers.h"

using namespace oxnel::test;
using painttest::Near;
namespace op = hostabi::op;

namespace
{
// Owner number under which the first canvas's calls and reports are recorded. A canvas created as
// 0 appears under this number, not under 0, which the scrollbar tests use for their own record.
constexpr int canvasOwner = probe::firstCanvasOwner;

/** A probe instance whose user interface is on the desktop (in a window without a native one), with the panel's
    loading picture gone (a resource file accepted), so that only what a test repaints is painted. */
struct PanelOnScreen
{
    // The order matters: the resource file is loaded first, so the loading picture has gone before
    // the window puts the panel on screen and painting starts.
    PanelOnScreen()
    {
        juce::ValueTree root ("module");
        root.setProperty ("apiVersion", 7, nullptr);
        const auto file = juce::File::createTempFile (".res");
        {
            // The inner scope destroys the stream, which flushes it to disk, before the panel
            // opens the file by its path.
            juce::FileOutputStream out (file);
            root.writeToStream (out);
        }
        probe.Panel().LoadModuleFromFile (file.getFullPathName());
        file.deleteFile();

        window = std::make_unique<OffscreenWindow> (probe.Gui(), 800, 500);
    }

    /** Lets every paint that is due happen, then forgets the owner calls. */
    void Settle()
    {
        // Creating, moving and showing a canvas all cause paints of their own. They are pumped
        // through before the record is cleared, so the calls found afterwards belong to the
        // repaint under test.
        PumpMessages (300);
        probe.ClearOwnerCalls();
    }

    // Declared before the window, so the window is destroyed first, while the user interface it
    // was given still exists.
    ProbeControls probe;
    std::unique_ptr<OffscreenWindow> window;
};

// Picks the canvas's calls at position 52 out of the shared record, oldest first. The result is a
// copy, so it stays valid when Settle later clears the record.
std::vector<probe::OwnerCall> PaintCalls (ProbeControls& probe)
{
    std::vector<probe::OwnerCall> calls;
    const auto& record = probe.Record();
    for (int i = 0; i < record.numOwnerCalls; ++i)
        if (record.ownerCalls[i].position == 52 && record.ownerCalls[i].owner == canvasOwner)
            calls.push_back (record.ownerCalls[i]);
    return calls;
}
} // namespace

// A 200 by 100 canvas at 10, 20 is held as 400 by 200 at 20, 40 with a transform of one half, so
// the panel still sees it at 10, 20 with a size of 200 by 100. The module gets twice the pixels in
// the same space.
TEST (Canvas, DoubleResolutionDoublesSizeAndPlaceAtHalfScale)
{
    ProbeControls probe;
    const int id = probe.CreateCanvas (0, "canvas", 200, 100);
    auto& canvas = *probe.FindAs<JYCanvas> (id);
    EXPECT_EQ (canvas.getBounds().getWidth(), 200);
    EXPECT_EQ (canvas.getBounds().getHeight(), 100);
    EXPECT_TRUE (canvas.IsInteractive()) << "mouse events reach the module from creation on";

    probe.CallIdInt (op::setCanvasDoubleResolution, id, 1);
    EXPECT_EQ (canvas.getWidth(), 200) << "the mode takes effect with the next size";
    probe.CallIdIntInt (op::setControlSize, id, 200, 100);
    probe.CallIdIntInt (op::setControlPosition, id, 10, 20);

    EXPECT_EQ (canvas.getBounds(), juce::Rectangle<int> (20, 40, 400, 200));
    EXPECT_EQ (canvas.getTransform(), juce::AffineTransform::scale (0.5f));
    // getLocalArea applies the canvas's transform, so this is the place the user sees, where
    // getBounds gives the doubled numbers.
    EXPECT_EQ (probe.Panel().getLocalArea (&canvas, canvas.getLocalBounds()), juce::Rectangle<int> (10, 20, 200, 100));

    // The module's mouse events come in the canvas's own, doubled, coordinates.
    canvas.mouseDown (MouseAt (canvas, { 300, 150 }));
    // Position 37 with the point unscaled: 300, 150 is inside the doubled 400 by 200 area, though
    // it would lie outside the 200 by 100 that the module set.
    EXPECT_EQ (probe.Reports (canvasOwner), juce::StringArray ("37 300 150"));

    probe.CallIdInt (op::setCanvasDoubleResolution, id, 0);
    // The position is not set again, so it keeps the doubled 20, 40. The new size is taken as
    // given, and the transform goes back to identity with it.
    probe.CallIdIntInt (op::setControlSize, id, 50, 60);
    EXPECT_EQ (canvas.getBounds(), juce::Rectangle<int> (20, 40, 50, 60));
    EXPECT_TRUE (canvas.getTransform().isIdentity());
}

TEST (Canvas, RepaintFromAWorkerThreadAsksTheModuleOnceOnTheMessageThread)
{
    PanelOnScreen screen;
    auto& probe = screen.probe;
    const int id = probe.CreateCanvas (0, "canvas", 200, 100);
    probe.CallIdIntInt (op::setControlPosition, id, 30, 40);
    screen.Settle();
    // A component that is not showing gets no paint, and the wait below would then run out without
    // saying why.
    ASSERT_TRUE (probe.FindAs<JYCanvas> (id)->isShowing());

    // The test runs on the message thread and blocks in join, so no message can be handled before
    // the check that follows. A paint call found there could only have come from the worker.
    std::thread worker ([&] { probe.CallId (op::repaintCanvas, id); });
    worker.join();
    EXPECT_TRUE (PaintCalls (probe).empty()) << "nothing is painted on the worker";

    PumpMessagesUntil ([&] { return ! PaintCalls (probe).empty(); }, 3000);
    // Pumping goes on after the first paint, so that a second one caused by the same repaint would
    // be counted below.
    PumpMessages (200);

    const auto calls = PaintCalls (probe);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].thread, (uint64_t) pthread_self()) << "painted on the message thread";
    // The recorder's general fields carry the area as edges: x is left, y is top, mods is right
    // and value is bottom. For the whole canvas these are 0, 0, 200 and 100.
    EXPECT_EQ (juce::Rectangle<int>::leftTopRightBottom (calls[0].x, calls[0].y, calls[0].mods, (int) calls[0].value),
               juce::Rectangle<int> (0, 0, 200, 100));

    // An area: the module is asked for one that covers it.
    screen.Settle();
    std::thread area ([&] { probe.CallIdFourInts (op::repaintCanvasArea, id, 5, 5, 10, 10); });
    area.join();
    PumpMessagesUntil ([&] { return ! PaintCalls (probe).empty(); }, 3000);
    const auto areaCalls = PaintCalls (probe);
    ASSERT_FALSE (areaCalls.empty());
    const auto asked = juce::Rectangle<int>::leftTopRightBottom (areaCalls[0].x, areaCalls[0].y, areaCalls[0].mods,
                                                                (int) areaCalls[0].value);
    // Covering is enough, because the clip that reaches paint may be larger than the area that was
    // marked dirty.
    EXPECT_TRUE (asked.contains (juce::Rectangle<int> (5, 5, 10, 10))) << asked.toString();
}

// Calls paint directly, with no window or message loop, so the clip set on the target decides
// which area the module is asked for.
TEST (Canvas, DrawsTheModulesImageAtTheAreaItAskedFor)
{
    /** A canvas record as a module makes it: position 52 paints the asked area in one colour, or answers null. */
    struct PaintingRecord final : ownerabi::CanvasOwnerBase
    {
        PaintingRecord()
        {
            std::memset (controlName, 0, sizeof (controlName));
            std::memset (displayText, 0, sizeof (displayText));
        }

        // The canvas gets the address of a member, so the image stays alive after the call
        // returns. It is as large as the asked area, not the canvas: edges 10, 5, 30, 15 make an
        // image of 20 by 10.
        void* Slot52 (int32_t left, int32_t top, int32_t right, int32_t bottom) override
        {
            asked.add (juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom));
            if (! answer)
                return nullptr;
            // The image is created without clearing, since the fill on the next line sets all its
            // pixels.
            image = juce::Image (juce::Image::RGB, right - left, bottom - top, false);
            image.clear (image.getBounds(), juce::Colour (0xff2080c0));
            return &image;
        }

        juce::Array<juce::Rectangle<int>> asked;
        juce::Image image;
        // Set to false to have position 52 answer null, as a module with nothing to draw does.
        bool answer = true;
    };

    ProbeControls probe;
    PaintingRecord record;
    auto* canvas = new JYCanvas (probe.Core());
    ASSERT_TRUE (canvas->CompleteCreation (reinterpret_cast<ModuleControlOwner*> (&record)));
    canvas->SetCreationSize (40, 30);

    painttest::Canvas target (40, 30, juce::Colours::white);
    // The clip spans x 10 to 30 and y 5 to 15. The point 15, 8 lies inside it and takes the
    // module's colour, while 5, 8 lies to its left and stays white.
    target.g.reduceClipRegion (10, 5, 20, 10);
    canvas->paint (target.g);
    ASSERT_EQ (record.asked.size(), 1);
    EXPECT_EQ (record.asked[0], juce::Rectangle<int> (10, 5, 20, 10));
    EXPECT_TRUE (Near (target.At (15, 8), juce::Colour (0xff2080c0)));
    EXPECT_TRUE (Near (target.At (5, 8), juce::Colours::white));

    record.answer = false;
    const auto unpainted = Render (*canvas, juce::Colours::white);
    EXPECT_TRUE (Near (unpainted.getPixelAt (15, 8), juce::Colours::white)) << "no image leaves the area unpainted";

    // The canvas goes while the record is still in scope, because it holds a pointer to that local
    // record.
    canvas->DeleteControl();
}

TEST (Canvas, ModuleImagesAreCopiedByContent)
{
    juce::Image image (juce::Image::RGB, 3, 2, true);
    image.setPixelAt (1, 1, juce::Colour (0xff123456));
    // The source is RGB and the copy ARGB, so the pixels are converted. The reference count of 1
    // below shows that the copy does not share the source's pixel data.
    const auto copy = JYCanvas::CopyModuleImage (image);
    EXPECT_EQ (copy.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (copy.getBounds(), image.getBounds());
    EXPECT_EQ (copy.getPixelAt (1, 1), juce::Colour (0xff123456));
    EXPECT_EQ (image.getReferenceCount(), 1) << "the module's image is only read";
    EXPECT_FALSE (JYCanvas::CopyModuleImage (juce::Image()).isValid());
}

//======================================================================================================================
// Scrollbar

TEST (Scrollbar, WindowIsFittedIntoTheRangeWithoutTellingTheModule)
{
    ProbeControls probe;
    const int id = probe.CreateIntInt (op::createScrollbar, 0, "list", 1, 0);
    auto& scrollbar = *probe.FindAs<JYScrollbar> (id);
    EXPECT_TRUE (scrollbar.isVertical());
    EXPECT_TRUE (scrollbar.autoHides());

    probe.CallIdIntInt (op::setScrollbarRange, id, 0, 100);
    probe.CallIdInt (op::setScrollbarVisibleSize, id, 10);

    // Here position is the operation to call, not a place on the bar, and argument is its value.
    // The expected range is the window's start and end.
    struct Case
    {
        const char* name;
        int position, argument;
        juce::Range<double> expected;
    };
    // The cases run in order on one scrollbar and build on each other. With length 10, a start of
    // 95 would end at 105, so the window moves back to 90. Length 200 is cut to the whole range,
    // which leaves the start at 0, and the negative length then gives 0 to 0.
    const Case cases[] = {
        { "start beyond the end", op::setScrollbarVisibleStart, 95, { 90, 100 } },
        { "start before the range", op::setScrollbarVisibleStart, -5, { 0, 10 } },
        { "inside", op::setScrollbarVisibleStart, 40, { 40, 50 } },
        { "window longer than the range", op::setScrollbarVisibleSize, 200, { 0, 100 } },
        { "negative length", op::setScrollbarVisibleSize, -4, { 0, 0 } },
    };
    for (const auto& c : cases)
    {
        probe.CallIdInt (c.position, id, c.argument);
        EXPECT_EQ (scrollbar.getCurrentRange(), c.expected) << c.name;
    }

    // The last case left a window of no length, so it is set up again as 80 to 90. The range 0 to
    // 50 then moves it to 40 to 50: the length of 10 is kept and the start gives way.
    probe.CallIdInt (op::setScrollbarVisibleSize, id, 10);
    probe.CallIdInt (op::setScrollbarVisibleStart, id, 80);
    probe.CallIdIntInt (op::setScrollbarRange, id, 0, 50);
    EXPECT_EQ (scrollbar.getCurrentRange(), juce::Range<double> (40, 50)) << "a new range fits the window";

    probe.CallIdInt (op::setScrollbarStepSize, id, 7);
    EXPECT_EQ (scrollbar.getSingleStepSize(), 7.0);

    // JUCE tells scrollbar listeners asynchronously, so messages are pumped first. Without that, a
    // wrong report might still be waiting when the check runs.
    PumpMessages (20);
    EXPECT_TRUE (probe.Reports (0).isEmpty()) << "the module's own settings are not reported";
}

TEST (Scrollbar, ThumbDragOfNinePixelsReportsStartNine)
{
    ProbeControls probe;
    const int id = probe.CreateIntInt (op::createScrollbar, 0, "list", 1, 1);
    auto& scrollbar = *probe.FindAs<JYScrollbar> (id);
    // A length of 100 pixels for a range of 100 makes one pixel of drag one unit. The window of 10
    // gives a thumb 10 pixels long, so the press at y 5 lands on it, and moving to y 14 scrolls by
    // 9.
    scrollbar.setBounds (0, 0, 12, 100);
    probe.CallIdIntInt (op::setScrollbarRange, id, 0, 100);
    probe.CallIdInt (op::setScrollbarVisibleSize, id, 10);

    const juce::Point<float> down (6, 5);
    scrollbar.mouseDown (MouseAt (scrollbar, down));
    scrollbar.mouseDrag (MouseAt (scrollbar, { 6, 14 }, leftButton, down, true));
    scrollbar.mouseUp (MouseAt (scrollbar, { 6, 14 }, leftButton, down, true));
    // Delivers the scrollbar's pending asynchronous update at once, so the report arrives without
    // a message loop.
    static_cast<juce::ScrollBar&> (scrollbar).handleUpdateNowIfNeeded();

    EXPECT_EQ (scrollbar.getCurrentRangeStart(), 9.0);
    // A single report, with notification 18 and the new start of 9, although there was a press, a
    // drag and a release.
    EXPECT_EQ (probe.Reports (0), juce::StringArray ("50 18 9 null"));

    int32_t start = 0;
    // The start is also written into the owner record as a 32-bit integer. It is read from the raw
    // bytes by offset, as a module that knows just the layout would find it.
    std::memcpy (&start, reinterpret_cast<const uint8_t*> (&probe.OwnerAsIs (0)) + ownerabi::offset::kindData,
                 sizeof (start));
    EXPECT_EQ (start, 9);
}

TEST (Scrollbar, ThumbIsLighterUnderTheMouseAndNeedsThreePixels)
{
    ProbeControls probe;
    const int id = probe.CreateIntInt (op::createScrollbar, 0, "list", 1, 0);
    auto& scrollbar = *probe.FindAs<JYScrollbar> (id);
    auto& lookAndFeel = scrollbar.GetOwnLookAndFeel();

    // Draws a vertical bar whose thumb starts at 20 and is 40 long. A sample at y 40 therefore
    // hits the thumb and one at y 5 the track. The target is white, so undrawn pixels can be
    // recognised.
    const auto draw = [&] (int width, bool over)
    {
        painttest::Canvas canvas (20, 100, juce::Colours::white);
        lookAndFeel.drawScrollbar (canvas.g, scrollbar, 0, 0, width, 100, true, 20, 40, over, false);
        return canvas.image;
    };

    EXPECT_TRUE (Near (draw (12, false).getPixelAt (6, 40), juce::Colour (0xff7a7a7a)));
    EXPECT_TRUE (Near (draw (12, true).getPixelAt (6, 40), juce::Colour (0xff949494)));
    EXPECT_TRUE (Near (draw (12, false).getPixelAt (6, 5), juce::Colour (0xff141414))) << "the track";
    // The mouse is over the bar here, yet the pixel has the track's colour and not the lighter
    // thumb's.
    EXPECT_TRUE (Near (draw (2, true).getPixelAt (1, 40), juce::Colour (0xff141414))) << "no thumb 2 pixels wide";

    // The four integers are red, green, blue and alpha: 0, 0, 255, 255 comes out as opaque blue. A
    // background alpha of 0 lets the white target show through.
    probe.CallIdFourInts (op::setScrollbarThumbColour, id, 0, 0, 255, 255);
    probe.CallIdFourInts (op::setScrollbarBackgroundColour, id, 0, 0, 0, 0);
    EXPECT_TRUE (Near (draw (12, false).getPixelAt (6, 40), juce::Colour (0xff0000ff)));
    EXPECT_TRUE (Near (draw (12, false).getPixelAt (6, 5), juce::Colours::white)) << "a transparent track is not drawn";

    // A negative radius is stored as 0, and fractions such as 6.5 are kept.
    probe.CallIdDouble (op::setScrollbarCornerRadius, id, -3.0);
    EXPECT_EQ (lookAndFeel.GetCornerRadius(), 0.0f);
    probe.CallIdDouble (op::setScrollbarCornerRadius, id, 6.5);
    EXPECT_EQ (lookAndFeel.GetCornerRadius(), 6.5f);
    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (scrollbar), 8);
}
