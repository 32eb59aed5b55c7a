// How cables are drawn and animated: the signal dots' speed and timers, the thickness, opacity and showing, drawn
// into images, and the dots that run on the hovered jack's cables.

#include <gtest/gtest.h>

#include <cmath>

#include "cables/CableMgrCableDrawer.h"
#include "cables/CableMgrSignalDrawer.h"
#include "support/CablePanel.h"

using namespace oxnel::test;

namespace
{
/** A drawer painted into an image of the layer's size. */
juce::Image Paint (juce::Component& drawer)
{
    // The image starts cleared, so any alpha above 0 was put there by the drawer. Calling paint
    // directly draws afresh instead of showing the component's buffered image.
    juce::Image image (juce::Image::ARGB, drawer.getWidth(), drawer.getHeight(), true);
    juce::Graphics g (image);
    drawer.paint (g);
    return image;
}

/** The alpha of the image in the middle of a cable's curve. */
int AlphaOnCable (const juce::Image& image, const Cable& cable)
{
    // Samples a single pixel halfway along the curve's length, where the stroke is at full
    // coverage, away from the jacks and the soft edges.
    const auto middle = cable.GetCurve().getPointAlongPath (cable.GetCurveLength() / 2.0f).roundToInt();
    return image.getPixelAt (middle.x, middle.y).getAlpha();
}

/** Whether anything is drawn within two pixels of a point. */
bool InkNear (const juce::Image& image, juce::Point<float> point)
{
    // Searches a square of five by five pixels around the rounded point. Pixels outside the image
    // read as transparent, so a point near the border needs no special case.
    const auto centre = point.roundToInt();
    for (int y = centre.y - 2; y <= centre.y + 2; ++y)
        for (int x = centre.x - 2; x <= centre.x + 2; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}

/** Two cables, one between y = 100 jacks and one between y = 300 jacks. */
struct TwoCables
{
    TwoCables()
    {
        upperOut = panel.JackCentredAt (1, { 100, 100 });
        upperIn = panel.JackCentredAt (0, { 300, 100 });
        upper = panel.Layer()->Connect (upperOut, upperIn, false, juce::Colour (0xFFFF0000));
        // Both jacks are made as arguments of one call, whose evaluation order C++ leaves open, so
        // their ids may come in either order. Tests ask the cable for its ends instead of assuming
        // ids.
        lower = panel.Layer()->Connect (panel.JackCentredAt (1, { 100, 300 }), panel.JackCentredAt (0, { 300, 300 }),
                                        false, juce::Colour (0xFF00FF00));
    }

    CablePanel panel;
    CableSettingsScope settings;
    // The value 0 stands for no jack, as the tests use it to end hovering.
    int upperOut = 0, upperIn = 0;
    Cable* upper = nullptr;
    Cable* lower = nullptr;
};
} // namespace

TEST (CableAnimation, SpeedGivesTheDotPeriodAndSpeed)
{
    struct Case
    {
        double speed;
        int spawnPeriodMs;
        float dotSpeed;
    };
    // The dot speeds follow 60 + 184 * speed, so 0.25 gives 106 and 1.0 gives 244. The period
    // shrinks by about 400 ms for each quarter of speed. The 1.5 row repeats the 1.0 row because
    // the speed is capped at 1.
    const Case cases[] = { { 0.01, 2074, 61.84f }, { 0.25, 1690, 106.0f }, { 0.5, 1290, 152.0f },
                           { 0.75, 889, 198.0f },  { 1.0, 489, 244.0f },   { 1.5, 489, 244.0f } };

    CablePanel panel;
    CableSettingsScope settings;
    auto* layer = panel.Layer();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.speed);
        layer->SetAnimationSpeed (0.0, false); // timers stopped: the new period applies at once
        layer->SetAnimationSpeed (c.speed, true);
        EXPECT_TRUE (settings->animationRunning);
        EXPECT_EQ (settings->animationIntervalMs, c.spawnPeriodMs);
        EXPECT_FLOAT_EQ (settings->dotSpeed, c.dotSpeed);
        EXPECT_EQ (settings->animationSpeed, juce::jmin (1.0, c.speed)) << "stored as \"Antensity\"";
        EXPECT_EQ (layer->getTimerInterval (CableMgr::dotSpawnTimerId), c.spawnPeriodMs);
        // The step timer has the same interval in all rows: a faster setting moves dots further
        // per step, not more often.
        EXPECT_EQ (layer->getTimerInterval (CableMgr::dotStepTimerId), 150);
    }

    // Below 0.01 the dots stop; without store the player's speed stays.
    layer->SetAnimationSpeed (0.009, false);
    EXPECT_FALSE (settings->animationRunning);
    EXPECT_FALSE (layer->isTimerRunning (CableMgr::dotSpawnTimerId));
    EXPECT_FALSE (layer->isTimerRunning (CableMgr::dotStepTimerId));
    // The last row stored 1.5 capped to 1.0, and the call above passed false for storing, so that
    // value must still be there.
    EXPECT_EQ (settings->animationSpeed, 1.0);
    EXPECT_TRUE (layer->isTimerRunning (CableMgr::sagTimerId)) << "the sag animation runs for the layer's whole life";
}

TEST (CableAnimation, ASpeedChangeWhileDotsStartTakesOverAtTheNextStart)
{
    CablePanel panel;
    CableSettingsScope settings;
    auto* layer = panel.Layer();

    layer->SetAnimationSpeed (0.5, false);
    ASSERT_TRUE (layer->isTimerRunning (CableMgr::dotSpawnTimerId));
    // Holds the 1290 ms that belong to speed 0.5, the interval that has to survive the speed
    // change below.
    const int before = layer->getTimerInterval (CableMgr::dotSpawnTimerId);

    // The timer is already running here, so the new period is only marked as pending. The speed
    // test above stops the timers before each change and therefore sees its periods at once.
    layer->SetAnimationSpeed (1.0, false);
    EXPECT_EQ (layer->getTimerInterval (CableMgr::dotSpawnTimerId), before);
    EXPECT_TRUE (layer->IsAnimationRestartPending());

    // Calling the callback by hand stands for the timer firing, so the test neither waits nor
    // needs a message loop. This start swaps 1290 ms for the 489 ms of speed 1.0.
    layer->timerCallback (CableMgr::dotSpawnTimerId);
    EXPECT_EQ (layer->getTimerInterval (CableMgr::dotSpawnTimerId), 489);
    EXPECT_FALSE (layer->IsAnimationRestartPending());
}

TEST (CableAnimation, ThicknessIsKeptWithinItsRangeAndRelaysTheCables)
{
    CablePanel panel;
    CableSettingsScope settings;
    auto* layer = panel.Layer();
    auto* cable = layer->Connect (panel.JackCentredAt (1, { 100, 100 }, 40), panel.JackCentredAt (0, { 300, 100 }, 40),
                                  false);
    ASSERT_NE (cable, nullptr);

    struct Case
    {
        double asked;
        double stored;
        float cableThickness;
    };
    // Requests are clamped to 0.1 to 1.0, and a cable is ten times the stored value thick: 0.05 is
    // stored as 0.1 and gives 1, while 3.0 is stored as 1.0 and gives 10.
    const Case cases[] = { { 0.05, 0.1, 1.0f }, { 3.0, 1.0, 10.0f }, { 0.5, 0.5, 5.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked);
        layer->SetCableThickness (c.asked);
        // The cast through float matters for 0.1, whose single precision value differs from the
        // double 0.1 once widened again.
        EXPECT_EQ (settings->thickness, (double) (float) c.stored) << "kept in single precision";
        EXPECT_EQ (cable->GetThickness(), c.cableThickness);
    }
}

TEST (CableAnimation, ValuesThatAreNoNumbersChangeNothing)
{
    CablePanel panel;
    CableSettingsScope settings;
    auto* layer = panel.Layer();
    layer->SetAnimationSpeed (0.5, true);
    layer->SetCableThickness (0.5);
    layer->SetTransparencyLevel (0.4);

    // Infinities have to be refused like NaN, not clamped: otherwise positive infinity would
    // become the maximum and negative infinity would stop the dots.
    for (const double bad : { std::nan (""), HUGE_VAL, -HUGE_VAL })
    {
        SCOPED_TRACE (bad);
        layer->SetAnimationSpeed (bad, true);
        layer->SetCableThickness (bad);
        layer->SetTransparencyLevel (bad);
        EXPECT_EQ (settings->animationSpeed, 0.5);
        EXPECT_EQ (settings->animationIntervalMs, 1290);
        // No cast is needed here, because 0.5 is exact in both float and double. The opacity 0.4
        // is not, hence the float literal below.
        EXPECT_EQ (settings->thickness, 0.5);
        EXPECT_EQ (layer->GetTransparencyLevel(), 0.4f);
    }
}

TEST (CableAnimation, DrawnWithTheOpacityAndTheHoveredJackOpaque)
{
    TwoCables cables;
    auto* layer = cables.panel.Layer();
    auto& drawer = layer->GetCableDrawer();
    ASSERT_NE (cables.upper, nullptr);
    ASSERT_NE (cables.lower, nullptr);
    // Set explicitly because the hovered jack's special treatment depends on it, as the last part
    // of this test shows by switching it off.
    cables.settings->hoverHighlight = true;

    // Opacity 0: only the hovered jack's cable.
    layer->SetTransparencyLevel (0.0);
    layer->SetHoverJack (cables.upperOut);
    auto image = Paint (drawer);
    EXPECT_EQ (AlphaOnCable (image, *cables.upper), 255);
    EXPECT_EQ (AlphaOnCable (image, *cables.lower), 0);

    // Opacity 1: every cable once, the hovered one not drawn again over itself.
    layer->SetTransparencyLevel (1.0);
    // Still hovering the upper cable's output jack, for comparison with the picture taken without
    // a hovered jack.
    const auto hovered = Paint (drawer);
    layer->SetHoverJack (0);
    const auto plain = Paint (drawer);
    EXPECT_EQ (AlphaOnCable (plain, *cables.lower), 255);
    // Compares pixels instead of the alpha at the cable's middle. A second opaque stroke would
    // leave the middle unchanged and show only in the partly transparent edge pixels. Every third
    // pixel in each direction is enough to meet those edges.
    for (int y = 0; y < plain.getHeight(); y += 3)
        for (int x = 0; x < plain.getWidth(); x += 3)
            ASSERT_EQ (hovered.getPixelAt (x, y), plain.getPixelAt (x, y)) << x << ", " << y;

    // In between, the hovered jack's cable stands out.
    layer->SetTransparencyLevel (0.5);
    // Hovers the other end this time: either end of a cable makes it stand out.
    layer->SetHoverJack (cables.upperIn);
    image = Paint (drawer);
    EXPECT_EQ (AlphaOnCable (image, *cables.upper), 255);
    // The two bounds only ask for a translucent cable and do not fix an exact alpha for opacity
    // 0.5.
    EXPECT_LT (AlphaOnCable (image, *cables.lower), 200);
    EXPECT_GT (AlphaOnCable (image, *cables.lower), 0);

    // Hidden cables: the hovered jack's still show, and with "TransButCurJack" off nothing does.
    layer->SetShowCables (false);
    image = Paint (drawer);
    EXPECT_EQ (AlphaOnCable (image, *cables.upper), 255);
    EXPECT_EQ (AlphaOnCable (image, *cables.lower), 0);

    cables.settings->hoverHighlight = false;
    image = Paint (drawer);
    EXPECT_EQ (AlphaOnCable (image, *cables.upper), 0);
    // The jack is still hovered and the opacity still 0.5, but with the highlight off the upper
    // cable is drawn translucent like an ordinary one.
    layer->SetShowCables (true);
    image = Paint (drawer);
    EXPECT_GT (AlphaOnCable (image, *cables.upper), 0);
    EXPECT_LT (AlphaOnCable (image, *cables.upper), 255);
}

TEST (CableAnimation, DotsRunOnlyOnTheHoveredJacksCables)
{
    TwoCables cables;
    auto* layer = cables.panel.Layer();
    cables.settings->hoverHighlight = true;
    layer->SetAnimationSpeed (0.5, false);
    // Both cables get the same level, so a difference in their dots can only come from the hovered
    // jack.
    cables.panel.SetCableLevel (0, 0.5);
    cables.panel.SetCableLevel (1, 0.5);

    layer->SetHoverJack (cables.upperIn);
    // One start puts one dot on each cable of the hovered jack. The timers are fired by hand
    // throughout, which makes the dot counts exact.
    layer->timerCallback (CableMgr::dotSpawnTimerId);
    EXPECT_EQ (cables.upper->GetDots().size(), 1);
    EXPECT_EQ (cables.lower->GetDots().size(), 0);

    // The dot travels and is drawn by the signal drawer.
    const auto start = cables.upper->GetDots()[0].distance;
    layer->timerCallback (CableMgr::dotStepTimerId);
    EXPECT_NE (cables.upper->GetDots()[0].distance, start);
    // Copied out of the dot, because the position is needed again after the dot has been removed,
    // to show that nothing is drawn there any more.
    const auto dot = cables.upper->GetDots()[0].position;
    EXPECT_TRUE (InkNear (Paint (layer->GetSignalDrawer()), dot));

    // With "TransButCurJack" off the running dots go at the next start, and no new ones come.
    cables.settings->hoverHighlight = false;
    layer->timerCallback (CableMgr::dotSpawnTimerId);
    EXPECT_EQ (cables.upper->GetDots().size(), 0);
    // The first start after the switch removes the old dots. This second one shows that the cable
    // stays empty afterwards.
    layer->timerCallback (CableMgr::dotSpawnTimerId);
    EXPECT_EQ (cables.upper->GetDots().size(), 0);
    EXPECT_FALSE (InkNear (Paint (layer->GetSignalDrawer()), dot));

    // Moving the mouse to another jack takes the dots there.
    cables.settings->hoverHighlight = true;
    layer->timerCallback (CableMgr::dotSpawnTimerId);
    ASSERT_EQ (cables.upper->GetDots().size(), 1);
    // The hovered jack alone changes nothing yet; the next start clears the upper cable and puts a
    // dot on the lower one in the same call.
    layer->SetHoverJack (cables.lower->GetFirstId());
    layer->timerCallback (CableMgr::dotSpawnTimerId);
    EXPECT_EQ (cables.upper->GetDots().size(), 0);
    EXPECT_EQ (cables.lower->GetDots().size(), 1);
}

TEST (CableAnimation, ShowingAndOpacityRedrawEverythingAndReachTheSharedSettingsOnlyStandalone)
{
    CablePanel panel;
    CableSettingsScope settings;
    auto* layer = panel.Layer();
    // These values differ from the ones set next (1.0 and hidden), so a write from a plug-in
    // instance into the shared settings would be noticed.
    settings->transparency = 0.3f;
    settings->showCables = true;

    // Requests beyond the range are clamped: 1.7 becomes 1.0 here, and -0.2 becomes 0.0 further
    // down.
    layer->SetTransparencyLevel (1.7);
    EXPECT_EQ (layer->GetTransparencyLevel(), 1.0f);
    layer->SetShowCables (false);
    EXPECT_FALSE (layer->IsShowingCables());
    EXPECT_EQ (settings->transparency, 0.3f) << "a plug-in instance keeps its own values";
    EXPECT_TRUE (settings->showCables);

    auto* prefs = JYPrefs::GetInstance();
    // The preferences are one object shared by the whole test program, so the flag is remembered
    // and given back before the checks. Left set, it would make later tests write the shared
    // settings too.
    const bool wasStandalone = prefs->RunsStandalone();
    prefs->SetRunsStandalone (true);
    layer->SetTransparencyLevel (-0.2);
    layer->SetShowCables (true);
    prefs->SetRunsStandalone (wasStandalone);
    EXPECT_EQ (layer->GetTransparencyLevel(), 0.0f);
    EXPECT_EQ (settings->transparency, 0.0f);
    EXPECT_TRUE (settings->showCables);

    // The drawing is buffered; a change of what every cable looks like drops the buffered image.
    EXPECT_NE (layer->GetCableDrawer().getCachedComponentImage(), nullptr);
}
