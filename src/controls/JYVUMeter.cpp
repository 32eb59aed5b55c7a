/*
 * Two level meters that separate receiving a value from showing it. SetValue stores a target and a
 * step size, and the 50 ms timer then moves the shown level towards it and repaints just the area
 * that changed. The bar jumps up and falls in steps, while the needle steps both ways. In both,
 * previousShownLevel is the level of the last tick and serves to detect movement.
 */
#include "controls/JYVUMeter.h"

#include <cmath>

namespace
{
/** The level the module sent, as the meters keep it; nothing for a value that is not a finite number (also once
    narrowed to a float). */
std::optional<float> LevelOf (double value)
{
    const auto level = (float) value;
    if (! std::isfinite (level))
        return std::nullopt;
    return level;
}

/** int (height × level), limited to 0 .. height. */
int PixelsOf (int height, float level) noexcept
{
    const double pixels = (double) height * (double) level;
    // Written as a negation so that NaN gives 0 too.
    if (! (pixels > 0.0))
        return 0;
    // Compared before the cast, because converting a double beyond the int range is undefined.
    return pixels >= (double) height ? height : (int) pixels;
}
} // namespace

//==================================================================================================================
// Bar meter

JYVUMeter::JYVUMeter (JYCore& instanceCore) : JYSimpleControl (instanceCore)
{
    baseImages.SetComponent (this);
    signalImages.SetComponent (this);
    startTimer (tickMs);
}

JYVUMeter::~JYVUMeter()
{
    stopTimer();
}

void JYVUMeter::DeleteControl()
{
    // The skin is cleared while the object still exists. The meter must have been created with
    // new, and nothing may use it after the deletion.
    GetSkin().Clear();
    delete this;
}

void JYVUMeter::SetLevel (double level)
{
    shownLevel = (float) level;
    SetValue (level, true, true, true);
}

void JYVUMeter::SetValue (double newValue, bool update, bool, bool)
{
    if (! update)
        return;

    const auto level = LevelOf (newValue);
    // A repeated target must not start the fall again, or a steady stream of equal values would
    // keep stretching it.
    if (! level.has_value() || *level == targetLevel)
        return;

    // Rise or fall is judged against the level of the last tick, not the old target. During a fall
    // from 0.9 to 0.3 that has reached 0.7, a new 0.5 is a further fall from 0.7.
    if (*level > previousShownLevel)
    {
        currentLevel = targetLevel = *level;
        remainingSteps = 0;
    }
    else
    {
        targetLevel = *level;
        remainingSteps = fallSteps;
        // From 0.9 to 0.3 the step is -0.2, so the ticks show 0.7, 0.5 and 0.3, done after about
        // 150 ms.
        step = (*level - currentLevel) / (float) fallSteps;
    }
}

int JYVUMeter::LitHeight (float level) const noexcept
{
    return PixelsOf (getHeight(), level);
}

void JYVUMeter::timerCallback()
{
    if (remainingSteps > 0)
    {
        --remainingSteps;
        // The last step takes the target itself, so rounding in the sums leaves no remainder.
        currentLevel = remainingSteps == 0 ? targetLevel : currentLevel + step;
        shownLevel = currentLevel;
    }
    else
    {
        shownLevel = targetLevel;
    }

    if (shownLevel != previousShownLevel && isShowing())
    {
        const int h = getHeight();
        const int shownRow = PixelsOf (h, shownLevel);
        const int previousRow = PixelsOf (h, previousShownLevel);

        // Levels that differ by less than a pixel row cost no repaint.
        if (shownRow != previousRow)
        {
            const int lo = juce::jmin (shownRow, previousRow);
            const int hi = juce::jmax (shownRow, previousRow);
            // The strip spans both bar ends plus one row. At height 100, going from 0.2 to 0.5
            // gives lo 20 and hi 50, so 31 rows from y = 49, or from y = 20 when reversed.
            const int y = signalReversed ? lo : h - hi - 1;
            repaint (0, y, getWidth(), hi - lo + 1);
        }
    }

    // Moves on while hidden as well; paint reads shownLevel, so the bar is right when it
    // reappears.
    previousShownLevel = shownLevel;
}

void JYVUMeter::ApplySkin (ComponentSkin& skinToApply)
{
    signalReversed = (bool) skinToApply.GetEntryProperty ("properties", "properties", "signalReversed");
    baseImages.LoadFromSkin (skinToApply, "base");
    signalImages.LoadFromSkin (skinToApply, "signal");
    baseImages.SetCacheAsTexture (true);
    signalImages.SetCacheAsTexture (true);
}

void JYVUMeter::paint (juce::Graphics& g)
{
    baseImages.Draw (g, JYImageSet::normal);

    const int d = LitHeight (shownLevel);
    if (d <= 0)
        return;

    // At height 100 and level 0.25 the lit part is the lowest 25 rows, from y = 75, or the top 25
    // when reversed.
    const juce::Rectangle<int> lit (0, signalReversed ? 0 : getHeight() - d, getWidth(), d);
    signalImages.DrawClipped (lit, g);
}

//==================================================================================================================
// Needle meter

namespace
{
/** Degrees clockwise from straight up to the needle's radians (the factor is the meter's own, 3.14 / 180). */
float NeedleRadians (int degrees) noexcept
{
    // Screen y grows downwards and angle 0 points right, so subtracting 90 turns 0 degrees into
    // about -1.57, straight up.
    return (float) (degrees - 90) * 0.017444445f;
}
} // namespace

JYAnalogVUMeter::JYAnalogVUMeter (JYCore& instanceCore) : JYSimpleControl (instanceCore)
{
    backgroundImages.SetComponent (this);
    setInterceptsMouseClicks (false, false);
    startTimer (tickMs);
}

JYAnalogVUMeter::~JYAnalogVUMeter()
{
    stopTimer();
}

void JYAnalogVUMeter::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}

void JYAnalogVUMeter::SetValue (double newValue, bool update, bool, bool)
{
    if (! update)
        return;

    const auto level = LevelOf (newValue);
    if (! level.has_value() || *level == targetLevel)
        return;

    targetLevel = *level;
    remainingSteps = moveSteps;
    // Starts from the current level, so a new target during a movement bends it without a jump.
    step = (*level - currentLevel) / (float) moveSteps;
}

juce::Point<int> JYAnalogVUMeter::GetPivot() const noexcept
{
    return { getWidth() / 2, (int) (1.2f * (float) getHeight()) };
}

void JYAnalogVUMeter::UpdateNeedle (bool forced)
{
    if (remainingSteps > 0)
    {
        --remainingSteps;
        currentLevel = remainingSteps == 0 ? targetLevel : currentLevel + step;
        shownLevel = currentLevel;
    }
    else
    {
        shownLevel = targetLevel;
    }

    if (! forced && (! isShowing() || shownLevel == previousShownLevel))
    {
        previousShownLevel = shownLevel;
        return;
    }

    // A level far outside 0 to 1 may carry the angle (or the level on its way to it) beyond the float range: such a
    // needle has no direction, and it stays where it was instead of being cast into pixels.
    const float angle = startAngle + (endAngle - startAngle) * shownLevel;
    if (! std::isfinite (angle))
    {
        previousShownLevel = shownLevel;
        return;
    }

    // The pivot lies a fifth of the height below the bottom edge. In a 200 by 100 meter it is
    // (100, 120), and a needle pointing straight up has its tip at (100, 20).
    const float px = (float) (getWidth() / 2);
    const float py = 1.2f * (float) getHeight();
    const float height = (float) getHeight();
    const auto newTipX = (float) (int) (std::cos (angle) * height + px);
    const auto newTipY = (float) (int) (std::sin (angle) * height + py);

    if (newTipX != tipX || newTipY != tipY)
    {
        // The area of both needles: the pivot, the old tip and the new tip, grown by 2 pixels.
        const juce::Point<float> points[] = { { (float) (int) px, (float) (int) py }, { tipX, tipY },
                                              { newTipX, newTipY } };
        const auto area = juce::Rectangle<float>::findAreaContainingPoints (points, 3).getSmallestIntegerContainer();

        tipX = newTipX;
        tipY = newTipY;
        repaint (area.expanded (2));
    }

    previousShownLevel = shownLevel;
}

void JYAnalogVUMeter::resized()
{
    // The tip depends on the size, so it is recomputed even when the level stands still.
    UpdateNeedle (true);
}

void JYAnalogVUMeter::ApplySkin (ComponentSkin& skinToApply)
{
    backgroundImages.LoadFromSkin (skinToApply, "base");
    backgroundImages.SetCacheAsTexture (false);
    backgroundImages.ReleaseCachedImages();

    const auto property = [&skinToApply] (const char* name) { return skinToApply.GetEntryProperty ("needle", "needle", name); };
    startAngle = NeedleRadians ((int) property ("startDegrees"));
    endAngle = NeedleRadians ((int) property ("endDegrees"));
    needleColour = (uint32_t) property ("color").toString().getHexValue32();
    borderSize = (int) property ("borderSize");

    // New angles move the tip without any change of level, hence forced.
    UpdateNeedle (true);
}

void JYAnalogVUMeter::paint (juce::Graphics& g)
{
    backgroundImages.Draw (g, JYImageSet::normal);

    const int b = borderSize;
    const int width = juce::jmax (getWidth() - 2 * b, 0);
    const int height = juce::jmax (getHeight() - 2 * b, 0);
    if (width < 1 || height < 1)
        return;

    // Cuts off the part of the needle that runs below the meter to its pivot and keeps it out of
    // the border. The background is drawn before this and is not clipped by it.
    g.reduceClipRegion (b, b, width, height);
    const auto pivot = GetPivot();
    g.setColour (juce::Colour (needleColour));
    // The border size doubles as the needle's thickness.
    g.drawLine ((float) pivot.x, 1.2f * (float) getHeight(), tipX, tipY, (float) b);
}
