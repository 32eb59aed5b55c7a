// Cables: thickness, the hanging curve and its animation, stepping aside, drawing by pixel, and signal levels.

#include <gtest/gtest.h>

#include "support/CablePanel.h"

using namespace oxnel::test;

namespace
{
juce::Image DrawCable (const Cable& cable, float opacity, juce::Rectangle<int> area = { 0, 0, 400, 400 })
{
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    g.setOrigin (-area.getPosition());
    cable.Draw (g, opacity);
    return image;
}
} // namespace

TEST (Cables, ThicknessFollowsTheJacksAndTheSetting)
{
    struct Case
    {
        int jackWidth;
        double factor;
        float thickness;
    };
    const Case cases[] = { { 40, 1.0, 10.0f }, { 40, 0.5, 5.0f }, { 4, 1.0, 1.0f }, { 100, 1.0, 16.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.jackWidth) + " " + juce::String (c.factor));
        CablePanel panel;
        CableSettingsScope settings;
        settings->thickness = c.factor;
        const int a = panel.JackCentredAt (1, { 100, 100 }, c.jackWidth);
        const int b = panel.JackCentredAt (0, { 300, 100 }, c.jackWidth);
        auto* cable = panel.Layer()->Connect (a, b, false);
        ASSERT_NE (cable, nullptr);
        EXPECT_EQ (cable->GetThickness(), c.thickness);
    }

    // Of two jack sizes the smaller decides.
    CablePanel panel;
    auto* cable = panel.Layer()->Connect (panel.JackCentredAt (1, { 50, 50 }, 40), panel.JackCentredAt (0, { 90, 50 }, 24),
                                          false);
    ASSERT_NE (cable, nullptr);
    EXPECT_EQ (cable->GetThickness(), 6.0f);
}

TEST (Cables, HangingCurveAndItsSwing)
{
    CablePanel panel;
    CableSettingsScope settings;
    settings->animateCables = true;
    auto* layer = panel.Layer();

    // Ends (0, 0) and (300, 0): the rest control point hangs a fifth of the distance below, at the sag.
    auto* cable = layer->CreateCable (0);
    cable->SetEndPositions ({ 0.0f, 0.0f }, { 300.0f, 0.0f });
    EXPECT_EQ (cable->GetRestControlPoint(), juce::Point<float> (150.0f, 60.0f));
    EXPECT_EQ (cable->GetControlPoint(), juce::Point<float> (150.0f, 60.0f)) << "a new curve starts at rest";

    // While one end is loose the cable hangs almost straight (sag 0.1).
    cable = layer->CreateCable (0);
    const int anchor = panel.JackCentredAt (1, { 0, 0 });
    ASSERT_TRUE (cable->SetEnds (anchor, 0, false));
    cable->MoveLooseEnd ({ 300.0f, 0.0f });
    EXPECT_TRUE (cable->HasLooseEnd());
    EXPECT_EQ (cable->GetSag(), 0.1f);
    EXPECT_EQ (cable->GetRestControlPoint(), juce::Point<float> (150.0f, 6.0f));

    // Each tick covers 15 % of what is left, and the last 2 pixels at once.
    cable->SetControlPoint ({ 150.0f, 106.0f });
    cable->AnimateSag (true);
    EXPECT_NEAR (cable->GetControlPoint().y, 91.0f, 0.001f);
    cable->SetControlPoint ({ 150.0f, 7.9f });
    cable->AnimateSag (true);
    EXPECT_EQ (cable->GetControlPoint(), juce::Point<float> (150.0f, 6.0f));

    // Without animation (cables still stepping aside) the curve jumps.
    settings->animateCables = false;
    settings->cablesMoveAway = true;
    cable->SetControlPoint ({ 150.0f, 106.0f });
    cable->AnimateSag (true);
    EXPECT_EQ (cable->GetControlPoint(), juce::Point<float> (150.0f, 6.0f));
}

TEST (Cables, ASteepCableKeepsItsSide)
{
    CablePanel panel;
    CableSettingsScope settings;
    settings->cablesMoveAway = true;
    auto* cable = panel.Layer()->Connect (panel.JackCentredAt (1, { 100, 20 }), panel.JackCentredAt (0, { 100, 320 }),
                                          false);
    ASSERT_NE (cable, nullptr);

    cable->MoveAwayFrom ({ 95.0f, 150.0f });
    EXPECT_TRUE (cable->IsMovedAway());
    EXPECT_TRUE (cable->GetMoveAwaySide()) << "the curve lies right of the mouse";
    EXPECT_EQ (cable->GetTargetControlPoint().x, 200.0f);
    EXPECT_EQ (cable->GetAnimationDelay(), 10);

    // The mouse crosses the cable: the cable keeps stepping to the same side.
    cable->MoveAwayFrom ({ 105.0f, 150.0f });
    EXPECT_TRUE (cable->GetMoveAwaySide());
    EXPECT_EQ (cable->GetTargetControlPoint().x, 200.0f);

    // Far away it goes back to rest.
    cable->MoveAwayFrom ({ 400.0f, 150.0f });
    EXPECT_FALSE (cable->IsMovedAway());
    EXPECT_EQ (cable->GetTargetControlPoint(), cable->GetRestControlPoint());
}

TEST (Cables, DrawnOpacityRimAndBodyByPixel)
{
    struct Case
    {
        const char* name;
        bool threeD;
        double factor;      // 40-pixel jacks: thickness 10 x factor
        float opacity;
        juce::Colour expectedAtMiddle;
    };
    const juce::Colour colour (0xFFE0A070);
    // The rim: (224, 160, 112) x 5/7, truncated: (160, 114, 80).
    const Case cases[] = {
        { "flat, opaque", false, 1.0, 1.0f, colour },
        { "flat, half opaque", false, 1.0, 0.5f, colour.withAlpha ((juce::uint8) 128) },
        { "3D at thickness 10: the body over the rim", true, 1.0, 1.0f, colour },
        { "3D at thickness 4: only the rim", true, 0.4, 1.0f, juce::Colour ((juce::uint8) 160, 114, 80, (juce::uint8) 255) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CablePanel panel;
        CableSettingsScope settings;
        settings->threeDCables = c.threeD;
        settings->cableShadows = false;
        settings->animateCables = false;
        settings->thickness = c.factor;
        auto* cable = panel.Layer()->Connect (panel.JackCentredAt (1, { 50, 100 }, 40),
                                              panel.JackCentredAt (0, { 350, 100 }, 40), false, colour);
        ASSERT_NE (cable, nullptr);
        ASSERT_EQ (cable->GetControlPoint(), juce::Point<float> (200.0f, 160.0f));

        // The middle of the curve: a quarter of each end and half the control point.
        const auto image = DrawCable (*cable, c.opacity);
        const auto pixel = image.getPixelAt (200, 130);
        EXPECT_EQ (pixel.getAlpha(), c.expectedAtMiddle.getAlpha());
        EXPECT_NEAR (pixel.getRed(), c.expectedAtMiddle.getRed(), 2);
        EXPECT_NEAR (pixel.getGreen(), c.expectedAtMiddle.getGreen(), 2);
        EXPECT_NEAR (pixel.getBlue(), c.expectedAtMiddle.getBlue(), 2);
    }
}

TEST (Cables, ShadowsLieSevenPixelsDownAndRight)
{
    CablePanel panel;
    CableSettingsScope settings;
    settings->threeDCables = false;
    settings->cableShadows = true;
    settings->animateCables = false;
    auto* cable = panel.Layer()->Connect (panel.JackCentredAt (1, { 50, 100 }, 40),
                                          panel.JackCentredAt (0, { 350, 100 }, 40), false, juce::Colours::white);
    ASSERT_NE (cable, nullptr);

    const auto image = DrawCable (*cable, 1.0f);
    EXPECT_EQ (image.getPixelAt (207, 137).getAlpha(), (juce::uint8) 38) << "black at 15 %, where the body is not";
    EXPECT_EQ (image.getPixelAt (207, 137).getRed(), 0);
    const auto shadow = cable->GetShadow().getBounds();
    const auto body = cable->GetCurve().getBounds();
    EXPECT_NEAR (shadow.getX(), body.getX() + 7.0f, 0.01f);
    EXPECT_NEAR (shadow.getBottom(), body.getBottom() + 7.0f, 0.01f);
}

TEST (Cables, SignalLevels)
{
    CablePanel panel;
    auto* layer = panel.Layer();

    // Audio: the record's level (position 53).
    auto* audio = layer->Connect (panel.JackCentredAt (1, { 50, 50 }), panel.JackCentredAt (0, { 150, 50 }), false);
    ASSERT_NE (audio, nullptr);
    panel.SetCableLevel (0, 0.25);
    EXPECT_EQ (audio->GetSignalLevel(), 0.25);

    // Poly: the mean of the voices of the bank that the selector byte picks; the count kept within 0..32.
    auto* poly = layer->Connect (panel.JackCentredAt (5, { 50, 150 }), panel.JackCentredAt (4, { 150, 150 }), false);
    ASSERT_NE (poly, nullptr);
    ASSERT_EQ (poly->GetKind(), Cable::poly);
    double bankA[32], bankB[32];
    for (int i = 0; i < 32; ++i)
    {
        bankA[i] = 1.0;
        bankB[i] = i < 2 ? 0.5 : 0.0;
    }

    struct Case
    {
        const char* name;
        bool withVoiceRecord;
        int selector;
        int count;
        double level;
    };
    const Case cases[] = {
        { "selector clear: bank at 1800", true, 0, 2, 0.5 },
        { "selector set: bank at 1544", true, 1, 4, 1.0 },
        { "40 voices read as 32", true, 0, 40, 1.0 / 32.0 },
        { "-3 voices read as none", true, 1, -3, 0.0 },
        { "no voice record", false, 1, 4, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        panel.SetCableVoices (1, c.withVoiceRecord, c.selector, c.count, bankA, bankB);
        EXPECT_DOUBLE_EQ (poly->GetSignalLevel(), c.level);
    }

    // MIDI: no record at all, so no level and no dots.
    panel.ClearEvents();
    auto* midi = layer->Connect (panel.JackCentredAt (3, { 50, 250 }), panel.JackCentredAt (2, { 150, 250 }), false);
    ASSERT_NE (midi, nullptr);
    EXPECT_EQ (midi->GetOwner(), nullptr);
    EXPECT_FALSE (panel.Events().joinIntoString ("|").contains ("CreateCableOwner"));
    EXPECT_EQ (midi->GetSignalLevel(), 0.0);
    midi->AddSignalDot();
    EXPECT_TRUE (midi->GetDots().isEmpty());

    // An audio cable with a level starts a dot at its sending end.
    audio->AddSignalDot();
    ASSERT_EQ (audio->GetDots().size(), 1);
    EXPECT_EQ (audio->GetDots()[0].distance, 0.0f);
}
