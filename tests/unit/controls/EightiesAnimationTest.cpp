// The loading animation: star pulsing figures, the floor lines in a painted image, starting and ticking.
#include <gtest/gtest.h>

#include "controls/EightiesAnimation.h"
#include "unit/graphics/PaintTestHelpers.h"

TEST (EightiesAnimation, StartsWithItsPicturesAndPulsesTheStars)
{
    EightiesAnimation animation;
    animation.setSize (392, 234);
    EXPECT_FALSE (animation.IsLoading());
    EXPECT_FALSE (animation.isTimerRunning (EightiesAnimation::timerId));

    animation.StartLoadingAnimation();
    EXPECT_TRUE (animation.AreDrawablesLoaded());
    EXPECT_TRUE (animation.isTimerRunning (EightiesAnimation::timerId));
    EXPECT_EQ (animation.getTimerInterval (EightiesAnimation::timerId), 60);
    EXPECT_EQ (animation.GetStarOpacity(), 1.0f); // before the first tick

    animation.timerCallback (4999); // other timers are ignored
    EXPECT_EQ (animation.GetStarPhase(), 0.0f);

    animation.timerCallback (EightiesAnimation::timerId);
    EXPECT_FLOAT_EQ (animation.GetStarPhase(), 0.03f);
    EXPECT_FLOAT_EQ (animation.GetStarOpacity(), 0.2f); // sin 0.03 is below the floor
    EXPECT_FLOAT_EQ (animation.GetStarTransform().mat00, 0.5f); // 392 of the stars' 784
    EXPECT_FLOAT_EQ (animation.GetStarTransform().mat11, 1.0f);

    for (int tick = 1; tick < 50; ++tick)
        animation.timerCallback (EightiesAnimation::timerId);
    EXPECT_NEAR (animation.GetStarOpacity(), std::abs (std::sin (1.5f)), 1.0e-4);

    // About 105 ticks (pi / 0.03) make one period.
    for (int tick = 50; tick < 105; ++tick)
        animation.timerCallback (EightiesAnimation::timerId);
    EXPECT_FLOAT_EQ (animation.GetStarOpacity(), 0.2f);

    // Painting at zero sizes (no floor lines, no division by the zero horizon) is harmless.
    painttest::Canvas canvas (4, 4);
    animation.setSize (0, 0);
    animation.paint (canvas.g);
    animation.setSize (0, 50);
    animation.paint (canvas.g);
}

TEST (EightiesAnimation, FloorLinesRecedeFromTheHorizon)
{
    EightiesAnimation animation;
    animation.setSize (400, 100);
    animation.StartLoadingAnimation();

    painttest::Canvas canvas (400, 100);
    animation.paint (canvas.g);

    // Lines at 50, 51.5, 54.5, 59, 65, 72.5, 81.5, 92 (and 104, below the picture), each truncated, coloured from
    // dark red at the horizon towards red.
    const std::map<int, float> lines = { { 50, 50.0f }, { 51, 51.5f }, { 54, 54.5f }, { 59, 59.0f },
                                         { 65, 65.0f }, { 72, 72.5f }, { 81, 81.5f }, { 92, 92.0f } };

    for (int y = 50; y < 100; ++y)
    {
        const auto found = lines.find (y);
        const auto pixel = canvas.At (5, y);

        if (found != lines.end())
        {
            const auto expected = juce::Colour (0xff8b0000).interpolatedWith (juce::Colour (0xffff0000),
                                                                               (found->second - 50.0f) / 50.0f);
            EXPECT_EQ (pixel, expected) << "row " << y;
        }
        else
        {
            EXPECT_FALSE (pixel.getRed() > 0x80 && pixel.getGreen() == 0 && pixel.getBlue() == 0
                          && pixel.getAlpha() == 255 && canvas.At (200, y) == pixel)
                << "row " << y << " looks like a floor line";
        }
    }

    // The centre picture stands on the horizon: its lower edge is 20 pixels below it, centred.
    EXPECT_NE (canvas.At (200, 60), canvas.At (5, 60));
}
