// Jack platters: their open size, the opening and closing animation, and where the jacks go on the circle.

#include <gtest/gtest.h>

#include "support/CablePanel.h"
#include "support/ControlEvents.h"

using namespace oxnel::test;

namespace
{
/** Switches the platter animation off (or on) in the shared cable settings while it lives. Made after the
    instance, whose start reads the settings file over them. */
struct PlatterAnimations
{
    explicit PlatterAnimations (bool on) : saved (JYPrefs::GetInstance()->cableSettings.jackPlatterAnimations)
    {
        JYPrefs::GetInstance()->cableSettings.jackPlatterAnimations = on;
    }
    ~PlatterAnimations() { JYPrefs::GetInstance()->cableSettings.jackPlatterAnimations = saved; }
    bool saved;
};
} // namespace

TEST (Platters, OpenSizeAndPlaceInsideTheLayer)
{
    struct Case
    {
        const char* name;
        int jacks;
        juce::Point<int> home;
        juce::Rectangle<int> expanded;
        juce::Rectangle<int> target;
    };
    // 12 jacks 20 wide need D = 2 * (1.5 * 20 * 12 / 2pi) = 114.6: 60 x 60 grows by trunc (114.6 - 60) / 2 = 27.
    const Case cases[] = {
        { "12 jacks in the middle", 12, { 200, 200 }, { 153, 153, 114, 114 }, { 153, 153, 114, 114 } },
        { "12 jacks at the top left", 12, { 0, 0 }, { -47, -47, 114, 114 }, { 0, 0, 114, 114 } },
        { "12 jacks at the bottom right", 12, { 780, 480 }, { 733, 433, 114, 114 }, { 686, 386, 114, 114 } },
        { "3 jacks: one jack on every side", 3, { 200, 200 }, { 180, 180, 60, 60 }, { 180, 180, 60, 60 } },
        { "no jack", 0, { 200, 200 }, { 200, 200, 20, 20 }, { 200, 200, 20, 20 } },
    };

    for (const bool withLayer : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (withLayer ? "" : " (no layer)"));
            CablePanel panel (withLayer);
            PlatterAnimations animations (false);
            auto* platter = panel.Platter (panel.MakePlatter (0, "P", 0, c.jacks, 20, c.home.x, c.home.y));
            ASSERT_NE (platter, nullptr);

            EXPECT_EQ (platter->GetExpandedBounds(), c.expanded);
            platter->StartAnimation (false);
            EXPECT_EQ (platter->GetTargetBounds(), c.target);
            EXPECT_EQ (platter->getBounds(), c.target) << "without animation the first step reaches the end";

            platter->Collapse();
            EXPECT_EQ (platter->getBounds(), juce::Rectangle<int> (c.home.x, c.home.y, 20, 20));
            EXPECT_FALSE (platter->IsAnimating());
            for (int i = 0; i < platter->GetNumJacks(); ++i)
            {
                EXPECT_FALSE (platter->GetJack (i)->isVisible());
                EXPECT_EQ (platter->GetJack (i)->getPosition(), juce::Point<int>()) << "closed, the jacks stack";
            }
        }
}

TEST (Platters, AnimatedOpeningStartsAtHomeAndEndsAtTheTarget)
{
    CablePanel panel;
    PlatterAnimations animations (true);
    auto* platter = panel.Platter (panel.MakePlatter (0, "P", 0, 12, 20, 200, 200));

    platter->StartAnimation (false);
    EXPECT_TRUE (platter->IsAnimating());
    EXPECT_EQ (platter->getBounds(), juce::Rectangle<int> (200, 200, 20, 20)) << "the first step is at the start";

    // Halfway through (as far as the clock goes on meanwhile), the bounds lie between start and target.
    platter->SetAnimationStartForTesting (juce::Time::currentTimeMillis() - 150);
    platter->LayoutJacks();
    EXPECT_LT (platter->getX(), 200);
    EXPECT_GT (platter->getX(), 153);
    EXPECT_GT (platter->getWidth(), 20);

    platter->SetAnimationStartForTesting (juce::Time::currentTimeMillis() - 301);
    platter->LayoutJacks();
    EXPECT_FALSE (platter->IsAnimating());
    EXPECT_EQ (platter->getBounds(), juce::Rectangle<int> (153, 153, 114, 114));
    EXPECT_TRUE (platter->IsOpen());
}

TEST (Platters, ACableFromStraightAboveTakesTheTopSlot)
{
    CablePanel panel;
    PlatterAnimations animations (false);
    const int platterId = panel.MakePlatter (0, "P", 0, 4, 20, 300, 300);
    auto* platter = panel.Platter (platterId);

    // A sender right above the platter's centre, plugged into the platter's third jack.
    const int sender = panel.MakeJack ("S", 1);
    panel.Jack (sender)->setTopLeftPosition (300, 40);
    const int plugged = panel.JackIds (platterId)[2];
    ASSERT_NE (panel.Layer()->Connect (sender, plugged, false), nullptr);
    ASSERT_EQ (platter->GetNumJacks(), 4);

    platter->StartAnimation (false);
    const auto bounds = platter->getBounds();   // 4 jacks: 60 x 60, radius 20
    ASSERT_EQ (bounds, juce::Rectangle<int> (280, 280, 60, 60));

    // Slot 3 (theta = 2 pi) is the top one: x = 0 - 10 + 30, y = 30 - 20 - 10. The free jacks take the other slots
    // (right, bottom, left) in the order of the list sorted by angle, where equal angles go after the first equal
    // one: 0, 3, 1.
    const auto near = [] (juce::Point<int> a, juce::Point<int> b) { return a.getDistanceFrom (b) <= 1; };
    EXPECT_TRUE (near (panel.Jack (plugged)->getPosition(), { 20, 0 })) << panel.Jack (plugged)->getPosition().toString();
    EXPECT_TRUE (near (panel.Jack (panel.JackIds (platterId)[0])->getPosition(), { 40, 20 }));
    EXPECT_TRUE (near (panel.Jack (panel.JackIds (platterId)[3])->getPosition(), { 20, 40 }));
    EXPECT_TRUE (near (panel.Jack (panel.JackIds (platterId)[1])->getPosition(), { 0, 20 }));
}

TEST (Platters, ClicksOpenAndCloseAndATakenOffJackWaits)
{
    CablePanel panel;
    PlatterAnimations animations (false);
    const int platterId = panel.MakePlatter (0, "P", 0, 7, 20, 300, 300);
    auto* platter = panel.Platter (platterId);

    Click (*platter);
    EXPECT_TRUE (platter->IsOpen());
    for (int i = 0; i < platter->GetNumJacks(); ++i)
        EXPECT_TRUE (platter->GetJack (i)->isVisible());
    Click (*platter);
    EXPECT_FALSE (platter->IsOpen());

    // A jack taken off leaves the registry and the layer at once and is deleted 200 ms later.
    const int taken = panel.JackIds (platterId)[6];
    juce::Component::SafePointer<JYJack> jack (panel.Jack (taken));
    EXPECT_TRUE (platter->RemoveFreeJack (taken, false));
    EXPECT_EQ (platter->GetNumJacks(), 6);
    EXPECT_EQ (panel.Jack (taken), nullptr);
    EXPECT_EQ (panel.LayerJack (taken), nullptr);
    EXPECT_NE (jack.getComponent(), nullptr);
    EXPECT_TRUE (PumpMessagesUntil ([&] { return jack == nullptr; }));
    EXPECT_TRUE (panel.RecordCalls (probe::firstPlatterOwner).contains ("52 " + juce::String (taken) + " 0"));
}
