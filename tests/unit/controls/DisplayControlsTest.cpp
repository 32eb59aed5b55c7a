// The display controls: the LED's flash and blink phase on the millisecond counter and its looks, the bar and needle
// meters' smoothing and drawing (non-finite levels ignored, pixels clamped), and the digital counter's number and
// segment modes (digit counts and values clamped), driven through the probe module's raw calls.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controls/JYDigitalCounter.h"
#include "controls/JYLED.h"
#include "controls/JYVUMeter.h"
#include "support/ControlEvents.h"
#include "support/ProbeControls.h"
#include "support/TestSkins.h"
#include "unit/graphics/PaintTestHelpers.h"

using namespace oxnel::test;
using painttest::Near;
namespace op = hostabi::op;

namespace
{
const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff), grey (0xff808080);

// Creates the control through the probe's raw call, finds it again by the returned id and places
// it. The id stays usable for further raw calls, so a test can drive the control from outside and
// inspect the object directly.
template <typename Control>
Control& Make (ProbeControls& probe, int position, int owner, juce::Rectangle<int> bounds)
{
    auto& control = *probe.FindAs<Control> (probe.Create (position, owner, "display"));
    control.setBounds (bounds);
    return control;
}

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();
} // namespace

//======================================================================================================================
// LED

TEST (Led, BlinkPhaseFollowsTheMillisecondCounter)
{
    // One step of a case: the counter is set to this time, the timer callback runs once, and the
    // LED has to be lit or dark afterwards.
    struct Tick
    {
        uint32_t at;
        bool lit;
    };

    struct Case
    {
        const char* name;
        int period, onTime;
        uint32_t startedAt;
        // Differs from the requested time when that does not fit into the period: 600 in a period
        // of 500 is cut to 499, so at least one millisecond stays dark.
        int expectedOnTime;
        std::vector<Tick> ticks;
    };

    // The phase comes from the counter, not from the start. In the first case 1234567 lies 67 ms
    // into the period that began at 1234500, so the LED goes dark at 1234500 + 200 = 1234700,
    // after 133 ms, and lights again at 1235000. In the second case the first lit phase ends at
    // 30, but the next runs from 200 to 300.
    const Case cases[] = {
        { "period 500, on 200", 500, 200, 1234567, 200,
          { { 1234699, true }, { 1234700, false }, { 1234999, false }, { 1235000, true }, { 1235199, true },
            { 1235200, false } } },
        { "short on-times last 100 ms after the first period", 200, 30, 0, 30,
          { { 29, true }, { 30, false }, { 200, true }, { 299, true }, { 300, false }, { 400, true }, { 499, true },
            { 500, false } } },
        { "on-time longer than the period", 500, 600, 1000, 499, { { 1498, true }, { 1499, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProbeControls probe;
        // Time stands still unless the test sets the counter, which makes limits of a single
        // millisecond testable.
        HeldClocks clocks;
        auto& led = Make<JYLED> (probe, op::createLed, 0, { 0, 0, 20, 20 });

        // The counter has to be set before the blink starts, because the first switching times are
        // worked out from it.
        clocks.counter = c.startedAt;
        probe.CallIdIntInt (op::blinkLed, led.GetId(), c.period, c.onTime);
        EXPECT_EQ (led.GetOnTime(), c.expectedOnTime);
        EXPECT_EQ (led.GetLedValue(), 1.0) << "lit at once";
        EXPECT_TRUE (led.isTimerRunning (1));
        EXPECT_EQ (led.getTimerInterval (1), 40);

        for (const auto& tick : c.ticks)
        {
            clocks.counter = tick.at;
            // The callback is called by hand with the blink timer's id, so the test does not wait
            // for the 40 ms timer.
            led.timerCallback (1);
            EXPECT_EQ (led.GetLedValue() != 0.0, tick.lit) << "at " << tick.at;
        }
    }
}

TEST (Led, EqualPeriodsBlinkTogetherAndFlashesEnd)
{
    ProbeControls probe;
    HeldClocks clocks;
    auto& a = Make<JYLED> (probe, op::createLed, 0, { 0, 0, 20, 20 });
    auto& b = Make<JYLED> (probe, op::createLed, 1, { 30, 0, 20, 20 });

    // The second LED starts 250 ms after the first, yet both next light at 1'000'500, the next
    // multiple of 500. Counting from each start would have put them out of step.
    clocks.counter = 1'000'100;
    a.Blink (500, 200);
    clocks.counter = 1'000'350;
    b.Blink (500, 200);
    EXPECT_EQ (a.GetNextOn(), 1'000'500u);
    EXPECT_EQ (b.GetNextOn(), a.GetNextOn());

    // A blink that cannot start leaves the LED as it was, but is no flash any more.
    probe.CallIdIntInt (op::blinkLed, b.GetId(), 0, 10);
    EXPECT_FALSE (b.IsOneShot());

    // The flash of 150 ms begins at 5000, so 5149 is its last lit millisecond and the callback at
    // 5150 ends it and stops the timer.
    clocks.counter = 5000;
    probe.CallIdInt (op::flashLed, a.GetId(), 150);
    EXPECT_TRUE (a.IsOneShot());
    EXPECT_EQ (a.GetLedValue(), 1.0);
    clocks.counter = 5149;
    a.timerCallback (1);
    EXPECT_EQ (a.GetLedValue(), 1.0);
    clocks.counter = 5150;
    a.timerCallback (1);
    EXPECT_EQ (a.GetLedValue(), 0.0);
    EXPECT_FALSE (a.isTimerRunning (1));

    // The refused blink above did not stop this LED's timer; stopping does, and it also turns the
    // lamp off.
    probe.CallId (op::stopLedBlink, b.GetId());
    EXPECT_FALSE (b.isTimerRunning (1));
    EXPECT_EQ (b.GetLedValue(), 0.0);
}

TEST (Led, ValuesAreClampedAndANonzeroOneBecomesTheOnLevel)
{
    ProbeControls probe;
    auto& led = Make<JYLED> (probe, op::createLed, 0, { 0, 0, 20, 20 });

    // Pairs of the value sent and the value kept. Their order matters for the on level checked
    // below: 7.0, kept as 1.0, is the last one that is not zero, since both -2.0 and the NaN end
    // as 0.
    const std::pair<double, double> values[] = { { 0.3, 0.3 }, { 7.0, 1.0 }, { -2.0, 0.0 }, { notANumber, 0.0 } };
    for (const auto& [sent, kept] : values)
    {
        probe.SetControlValue (led.GetId(), sent, 1);
        EXPECT_EQ (led.GetLedValue(), kept) << sent;
    }
    EXPECT_EQ (led.GetOnLevel(), 1.0) << "the last nonzero value";
    EXPECT_TRUE (probe.Reports (0).isEmpty()) << "an LED never reports its value";
}

TEST (Led, DrawnLampSwitchesGradientsAtPointFour)
{
    ProbeControls probe;
    auto& led = Make<JYLED> (probe, op::createLed, 0, { 0, 0, 40, 40 });
    ASSERT_TRUE (led.IsDrawnMode());

    // Sets a value and reads the middle pixel of the 40 x 40 picture, where the gradient shows its
    // first stop.
    const auto centreAt = [&] (double value)
    {
        led.SetValue (value, true, false, false);
        return Render (led).getPixelAt (20, 20);
    };

    // The gradients' first stops: grey of brightness 0.45 off; hue of red, saturation 0.36, brightness 0.95 on.
    EXPECT_TRUE (Near (centreAt (0.39), juce::Colour::fromHSV (0.0f, 0.0f, 0.45f, 1.0f), 6));
    // The limit belongs to the lit side: 0.39 is still drawn as off, 0.4 already as on.
    EXPECT_TRUE (Near (centreAt (0.4), juce::Colour::fromHSV (0.0f, 0.36f, 0.95f, 1.0f), 6));

    // The outline is black, 0.15 of the width thick.
    EXPECT_FLOAT_EQ (led.GetOutlineThickness(), 6.0f);
    EXPECT_TRUE (Near (Render (led).getPixelAt (20, 4), juce::Colours::black, 8));
}

TEST (Led, SkinnedLedChoosesLevelPicturesOrCrossFades)
{
    ProbeControls probe;
    auto& led = Make<JYLED> (probe, op::createLed, 0, { 0, 0, 10, 10 });

    {
        // With just the on and off pictures and no numbered ones, there are no levels to choose
        // from, and the LED mixes the two.
        TestSkin skin;
        skin.Section ("led", blue).Section ("ledOff", red);
        skin.ApplyTo (led);
        ASSERT_FALSE (led.IsDrawnMode());
        EXPECT_EQ (led.GetNumLevelImages(), 0);

        probe.SetControlValue (led.GetId(), 0.3, 1);
        // At 0.3 the off picture is laid over the white ground with opacity 0.7, then the on
        // picture over that with 0.3. The order counts, as the second layer also covers part of
        // the first.
        const auto mixed = Render (led).getPixelAt (5, 5);
        const auto expected = juce::Colours::white.overlaidWith (red.withMultipliedAlpha (0.7f))
                                  .overlaidWith (blue.withMultipliedAlpha (0.3f));
        EXPECT_TRUE (Near (mixed, expected, 4)) << mixed.toDisplayString (true);

        // The on level is 0.3 from the value sent above, so the flash does not jump to full
        // brightness.
        led.Flash (100);
        EXPECT_EQ (led.GetLedValue(), 0.3) << "flashes light the LED at the last nonzero value";
    }

    // Five sections: "led", "ledOff" and three level pictures; 0.5 shows the second (5 x 0.5 = 2.5, cut to 2).
    TestSkin levels;
    levels.Section ("led", blue).Section ("ledOff", red).Section ("led_1", grey).Section ("led_2", green)
        .Section ("led_3", juce::Colours::yellow);
    levels.ApplyTo (led);
    EXPECT_EQ (led.GetNumLevelImages(), 3);

    // The result is an index into the level pictures, or -1 for the off picture and -2 for the on
    // picture. The value times five sections is cut to a whole number: 0.19 gives 0.95, so section
    // 0 and off; 0.2 gives 1 and index 0; 0.79 gives 3.95 and index 2; 0.8 gives 4 and on.
    const std::pair<double, int> choices[] = { { 0.0, -1 }, { 0.19, -1 }, { 0.2, 0 }, { 0.5, 1 }, { 0.79, 2 },
                                               { 0.8, -2 }, { 1.0, -2 } };
    for (const auto& [value, picture] : choices)
        EXPECT_EQ (led.ChoosePicture (value), picture) << value;

    led.SetValue (0.5, true, false, false);
    // Index 1 is "led_2", so the pixel is plain green, with no mixing.
    EXPECT_TRUE (Near (Render (led).getPixelAt (5, 5), green));
}

//======================================================================================================================
// Meters

TEST (BarMeter, RisesAtOnceAndFallsInThreeTicks)
{
    ProbeControls probe;
    auto& meter = Make<JYVUMeter> (probe, op::createVuMeter, 0, { 0, 0, 20, 100 });

    // Sending stores a target; the shown level follows at the next tick. The two helpers are
    // separate so that a test can send during a running fall.
    const auto send = [&] (double value) { probe.SetControlValue (meter.GetId(), value, 1); };
    const auto tick = [&] { meter.timerCallback(); return meter.GetShownLevel(); };

    send (0.8);
    EXPECT_FLOAT_EQ (tick(), 0.8f);
    // The fall from 0.8 to 0.2 is split into three equal steps of 0.2. The fourth tick checks that
    // it stops at the target.
    send (0.2);
    EXPECT_FLOAT_EQ (tick(), 0.6f);
    EXPECT_FLOAT_EQ (tick(), 0.4f);
    EXPECT_FLOAT_EQ (tick(), 0.2f);
    EXPECT_FLOAT_EQ (tick(), 0.2f);

    send (0.8);
    tick();
    // One tick into this fall the level is 0.6, and two steps are still due. The new rise has to
    // cancel them, or the level would go on sinking.
    send (0.2);
    tick();
    send (0.9);
    EXPECT_FLOAT_EQ (tick(), 0.9f) << "a rise during a fall shows whole at the next tick";

    // Values that are not finite numbers (also once narrowed) change nothing; others beyond 0 to 1 are kept.
    for (const double ignored : { notANumber, infinity, -infinity, 1.0e300 })
    {
        send (ignored);
        EXPECT_FLOAT_EQ (tick(), 0.9f) << ignored;
    }
    // 1.0e30 fits in a float and is therefore stored unclamped; the limit is applied when the
    // level is turned into pixels.
    send (1.0e30);
    tick();
    EXPECT_EQ (meter.LitHeight (meter.GetShownLevel()), 100) << "the lit height stays within the meter";
    EXPECT_EQ (meter.LitHeight (-3.0f), 0);
    EXPECT_TRUE (probe.Reports (0).isEmpty());
}

TEST (BarMeter, LightsTheLowerOrUpperPartOfItsPicture)
{
    for (const bool reversed : { false, true })
    {
        SCOPED_TRACE (reversed ? "reversed" : "from the bottom");
        ProbeControls probe;
        auto& meter = Make<JYVUMeter> (probe, op::createVuMeter, 0, { 0, 0, 20, 100 });
        TestSkin skin;
        // The base picture shows the unlit meter and the signal picture the lit one, so the colour
        // of a row tells which of them was drawn there.
        skin.Section ("base", grey, 20, 100).Section ("signal", green, 20, 100);
        if (reversed)
            skin.Property ("properties", "properties", "signalReversed", true);
        skin.ApplyTo (meter);
        EXPECT_EQ (meter.IsSignalReversed(), reversed);

        meter.SetValue (0.5, true, false, false);
        // A single tick is enough, since a rise is shown whole.
        meter.timerCallback();
        const auto image = Render (meter);
        const int litRow = reversed ? 10 : 90, darkRow = reversed ? 90 : 10;
        EXPECT_TRUE (Near (image.getPixelAt (10, litRow), green));
        EXPECT_TRUE (Near (image.getPixelAt (10, darkRow), grey));
        // Half of 100 rows is 50: rows 50 to 99 from the bottom, or 0 to 49 when reversed. The two
        // pixels on either side of that edge would reveal an error of one row.
        EXPECT_TRUE (Near (image.getPixelAt (10, reversed ? 49 : 50), green)) << "exactly 50 rows lit";
        EXPECT_TRUE (Near (image.getPixelAt (10, reversed ? 50 : 49), grey));

        // A level far above 1 has to light the picture from the first row to the last without the
        // lit part growing beyond it.
        meter.SetValue (1.0e30, true, false, false);
        meter.timerCallback();
        const auto full = Render (meter);
        EXPECT_TRUE (Near (full.getPixelAt (10, 0), green));
        EXPECT_TRUE (Near (full.getPixelAt (10, 99), green));
    }
}

TEST (NeedleMeter, MovesInTwoStepsAlongItsSkinsArc)
{
    ProbeControls probe;
    auto& meter = Make<JYAnalogVUMeter> (probe, op::createAnalogVuMeter, 0, { 0, 0, 200, 100 });
    EXPECT_FALSE (TakesClicks (meter)) << "clicks pass through until the module makes it interactive";

    TestSkin skin;
    skin.Section ("base", grey, 200, 100)
        .Property ("needle", "needle", "startDegrees", -45)
        .Property ("needle", "needle", "endDegrees", 45)
        .Property ("needle", "needle", "color", "ff00ff00")
        .Property ("needle", "needle", "borderSize", 3);
    skin.ApplyTo (meter);
    // The skin's angles count from upright, so 90 is taken off: -45 becomes -135. The factor to
    // radians is 3.14 / 180, not the exact pi / 180, and a more precise constant would fail this
    // comparison.
    EXPECT_FLOAT_EQ (meter.GetStartAngle(), -135.0f * 0.017444445f);
    EXPECT_EQ (meter.GetNeedleColour(), 0xff00ff00u);
    EXPECT_EQ (meter.GetBorderSize(), 3);
    // The pivot is centred and lies 20 pixels below the meter's lower edge, at 100 + 20.
    EXPECT_EQ (meter.GetPivot(), juce::Point<int> (100, 120));

    probe.SetControlValue (meter.GetId(), 0.5, 1);
    // The way from 0 to 0.5 is covered in two equal steps, so the first call shows 0.25.
    meter.UpdateNeedle (true);
    EXPECT_FLOAT_EQ (meter.GetShownLevel(), 0.25f);
    meter.UpdateNeedle (true);
    EXPECT_FLOAT_EQ (meter.GetShownLevel(), 0.5f);
    // Half of the arc is -90 degrees, -1.57 radians with the short factor, whose cosine is about
    // 0.0008. Over a length of 100 that is less than a tenth of a pixel, and the tip is expected
    // at exactly 100. Its height is 120 - 100 = 20.
    EXPECT_EQ (meter.GetTip(), juce::Point<float> (100.0f, 20.0f)) << "almost straight up, as long as the meter is high";

    // The first two are refused as levels, while 0.5 equals the shown level and so starts no
    // movement.
    for (const double ignored : { notANumber, infinity, 0.5 })
    {
        probe.SetControlValue (meter.GetId(), ignored, 1);
        meter.UpdateNeedle (true);
        EXPECT_FLOAT_EQ (meter.GetShownLevel(), 0.5f) << ignored;
    }

    const auto image = Render (meter);
    EXPECT_TRUE (Near (image.getPixelAt (100, 50), green)) << "the needle";
    EXPECT_TRUE (Near (image.getPixelAt (150, 50), grey));
}

TEST (NeedleMeter, HugeLevelsNeverCarryTheNeedleOutOfReach)
{
    ProbeControls probe;
    auto& meter = Make<JYAnalogVUMeter> (probe, op::createAnalogVuMeter, 0, { 0, 0, 200, 100 });

    TestSkin skin;
    skin.Section ("base", grey, 200, 100)
        .Property ("needle", "needle", "startDegrees", -45)
        .Property ("needle", "needle", "endDegrees", 45);
    skin.ApplyTo (meter);

    // Two updates, because a movement takes two steps; after them the needle rests at the new
    // level.
    const auto settle = [&] (double level)
    {
        probe.SetControlValue (meter.GetId(), level, 1);
        meter.UpdateNeedle (true);
        meter.UpdateNeedle (true);
    };

    const juce::Point<float> pivot (100.0f, 120.0f);
    // The needle is 100 long, and 2 pixels are allowed for rounding. A tip that is not a number
    // fails too, since its comparison is false.
    const auto withinReach = [&] { return meter.GetTip().getDistanceFrom (pivot) <= 102.0f; };

    // Finite as floats, but the angle (or the step between them) is not: the needle keeps a tip it can reach.
    for (const double huge : { 3.0e38, -3.0e38, 3.0e38 })
    {
        probe.SetControlValue (meter.GetId(), huge, 1);
        for (int tick = 0; tick < 2; ++tick)
        {
            // Checked after each step, because the halfway position could be out of reach even if
            // the final one is not.
            meter.UpdateNeedle (true);
            EXPECT_TRUE (withinReach()) << huge << " tick " << tick << ": " << meter.GetTip().toString();
        }
    }

    // An infinite or undefined level left over in the smoothing would spoil later steps too, so a
    // normal level has to bring the needle back to the same tip as in the test above.
    settle (0.5);
    EXPECT_EQ (meter.GetTip(), juce::Point<float> (100.0f, 20.0f)) << "an ordinary level moves the needle again";
}

//======================================================================================================================
// Digital counter

TEST (DigitalCounter, NumbersAreClampedAndShownWithDarkLeadingDigits)
{
    struct Case
    {
        const char* name;
        int digits;
        double value;
        std::vector<int> cells;   // left to right: -1 dark, -2 minus, else the digit
        int expectedDigits;
    };

    // A minus takes up a cell, so the lowest number has one digit fewer than the highest: three
    // digits run from -99 to 999, and one digit has no room for a minus and stops at 0. Nine
    // digits reach 999,999,999, which still fits in a 32-bit integer, whereas 1.0e15 would not, so
    // the limit must come before the conversion. NaN leaves the counter at its initial 0.
    const Case cases[] = {
        { "7", 3, 7, { -1, -1, 7 }, 3 },
        { "0", 3, 0, { -1, -1, 0 }, 3 },
        { "-5", 3, -5, { -1, -2, 5 }, 3 },
        { "-120 clamped to -99", 3, -120, { -2, 9, 9 }, 3 },
        { "fraction cut toward zero", 3, -4.9, { -1, -2, 4 }, 3 },
        { "above the range", 3, 1.0e12, { 9, 9, 9 }, 3 },
        { "one digit, -3", 1, -3, { 0 }, 1 },
        { "no digits: one", 0, 5, { 5 }, 1 },
        { "negative digits: one", -4, 12, { 9 }, 1 },
        { "more than nine digits: nine", 12, 1.0e15, { 9, 9, 9, 9, 9, 9, 9, 9, 9 }, 9 },
        { "nine digits, lowest", 9, -1.0e15, { -2, 9, 9, 9, 9, 9, 9, 9, 9 }, 9 },
        { "not a number: unchanged", 3, notANumber, { -1, -1, 0 }, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProbeControls probe;
        const int id = probe.CreateInt (op::createDigitalCounter, 0, "counter", c.digits);
        auto& counter = *probe.FindAs<JYDigitalCounter> (id);
        // Asserted rather than expected, as the loop below uses the count to address cells.
        ASSERT_EQ (counter.GetDigitCount(), c.expectedDigits);

        probe.SetControlValue (id, c.value, 1);
        ASSERT_EQ ((int) c.cells.size(), c.expectedDigits);
        // The counter numbers its cells from the right, the table from the left, so with three
        // digits table entry 0 is compared with cell 2.
        for (int cell = 0; cell < c.expectedDigits; ++cell)
            EXPECT_EQ (counter.CellContent (c.expectedDigits - 1 - cell), c.cells[(size_t) cell]) << "cell " << cell;
    }
}

TEST (DigitalCounter, SegmentModeAndAlignment)
{
    ProbeControls probe;
    const int id = probe.CreateInt (op::createDigitalCounter, 0, "counter", 2);
    auto& counter = *probe.FindAs<JYDigitalCounter> (id);
    counter.setBounds (0, 0, 100, 30);

    // Setting segments also switches the counter from numbers to segment mode.
    probe.CallIdIntInt (op::setCounterDigit, id, 1, 0x7f);
    EXPECT_FALSE (counter.IsNumberMode());
    EXPECT_EQ (counter.GetSegments (1), 0x7f) << "index 1 is the left cell";
    probe.CallIdIntInt (op::setCounterDigit, id, 5, 0x09);
    EXPECT_EQ (counter.GetSegments (1), 0x09) << "an index beyond the last lands on the last";
    // A negative index is ignored when setting, unlike one that is too large, which is moved to
    // the last cell.
    probe.CallIdIntInt (op::setCounterDigit, id, -1, 0x7f);
    EXPECT_EQ (counter.GetSegments (0), 0);
    // Clearing treats a large index differently from setting: 7 changes nothing, where 5 was moved
    // to the last cell above.
    probe.CallIdInt (op::clearCounterDigit, id, 7);
    EXPECT_EQ (counter.GetSegments (1), 0x09);
    // For clearing, -1 is a valid request and reaches the left cell too.
    probe.CallIdInt (op::clearCounterDigit, id, -1);
    EXPECT_EQ (counter.GetSegments (1), 0);

    // An ordinary value brings the counter back to number mode, with no separate call.
    probe.SetControlValue (id, 3, 1);
    EXPECT_TRUE (counter.IsNumberMode());

    TestSkin skin;
    skin.Section ("numoff", grey, 10, 30);
    skin.ApplyTo (counter);

    // Alignment index, left edges of both cells, and top edge, where -1 marks the layout measured
    // from the lower edge. The width of 100 less 2 at each side leaves 96, so two cells of 48
    // start at 2 and 50.
    const std::tuple<int, int, int, int> layouts[] = { { 7, 2, 50, 0 }, { 12, 2, 50, 1 }, { 15, 2, 50, -1 },
                                                       { 9, 2, 50, 0 } };
    for (const auto& [index, firstX, secondX, y] : layouts)
    {
        probe.CallIdInt (op::setCounterJustification, id, index);
        const auto cells = counter.GetCells();
        ASSERT_EQ (cells.size(), 2);
        // The lower edge gives 30 - 30 - 1, so a cell as high as the counter begins one pixel
        // above it.
        const int expectedY = y >= 0 ? y : 30 - 30 - 1;
        EXPECT_EQ (cells[0], juce::Rectangle<int> (firstX, expectedY, 48, 30)) << "alignment index " << index;
        EXPECT_EQ (cells[1].getX(), secondX);
    }
}

TEST (DigitalCounter, CellsShowTheirPictures)
{
    ProbeControls probe;
    const int id = probe.CreateInt (op::createDigitalCounter, 0, "counter", 3);
    auto& counter = *probe.FindAs<JYDigitalCounter> (id);
    // 94 less 2 at each side makes three cells of 30, the width of the pictures, so they are drawn
    // without scaling.
    counter.setBounds (0, 0, 94, 40);

    const juce::Colour dark (0xff202020), minus (0xffffffff), five (0xff00c0ff), back (0xff000000);
    TestSkin skin;
    skin.Section ("back", back, 94, 40).Section ("numoff", dark, 30, 40).Section ("num5", five, 30, 40)
        .Section ("bar-middle", minus, 30, 40);
    // The other digits are red, so a wrong digit cannot pass for the 5.
    for (int digit : { 0, 1, 2, 3, 4, 6, 7, 8, 9 })
        skin.Section ("num" + juce::String (digit), red, 30, 40);
    skin.ApplyTo (counter);

    probe.SetControlValue (id, -5, 1);
    auto image = Render (counter);
    const auto cells = counter.GetCells();
    ASSERT_EQ (cells.size(), 3);
    EXPECT_TRUE (Near (image.getPixelAt (cells[0].getCentreX(), cells[0].getCentreY()), dark));
    EXPECT_TRUE (Near (image.getPixelAt (cells[1].getCentreX(), cells[1].getCentreY()), minus));
    EXPECT_TRUE (Near (image.getPixelAt (cells[2].getCentreX(), cells[2].getCentreY()), five));
    // This pixel lies in the margin left of the first cell, which starts at 2, so the background
    // picture shows there.
    EXPECT_TRUE (Near (image.getPixelAt (1, 1), back));

    // Segment mode: the unlit cell, then the lit segments over it.
    probe.CallIdIntInt (op::setCounterDigit, id, 0, 0x08);
    // Index 0 is the rightmost cell, cells[2]. The value 0x08 puts the "bar-middle" picture there,
    // in place of the 5, and the first cell has no segments set and stays dark. The cell
    // rectangles from before can be reused, as the change of mode does not move them.
    image = Render (counter);
    EXPECT_TRUE (Near (image.getPixelAt (cells[2].getCentreX(), cells[2].getCentreY()), minus));
    EXPECT_TRUE (Near (image.getPixelAt (cells[0].getCentreX(), cells[0].getCentreY()), dark));
}
