// The curve control: evaluation, normalised and pixel positions, hit test, dragging, colours, stored properties and
// the host operations' answers for other controls.
#include <gtest/gtest.h>

#include "controls/JYCurveControl.h"
#include "support/LogCapture.h"
#include "support/ProbeControls.h"
#include "support/SoundFixture.h"

using namespace oxnel::test;

namespace
{
// Builds a left-button event with one click. The press position is separate from the current one
// because JUCE works out the drag distance as the difference between them.
juce::MouseEvent MouseAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                             &component, juce::Time::getCurrentTime(), downAt, juce::Time::getCurrentTime(), 1, false);
}

/** Presses at one point, drags to another and lets go. */
void Drag (JYCurveControl& curve, juce::Point<float> from, juce::Point<float> to)
{
    // The handlers are called directly in the order a real gesture has, so JUCE's own routing and
    // click interception play no part. Each event keeps the same press point, so the distance is
    // always measured from the start.
    curve.mouseEnter (MouseAt (curve, from, from));
    curve.mouseDown (MouseAt (curve, from, from));
    curve.mouseDrag (MouseAt (curve, to, from));
    curve.mouseUp (MouseAt (curve, to, from));
}

// A ChangeBroadcaster normally delivers its messages later and may merge several into one, so a
// test can ask for "more than none" after pumping messages, but not for an exact count.
struct ChangeCounter final : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

struct CurveInstance : SoundInstance
{
    // Creates the curve through the host operation, as a module would, then looks up the component
    // by its id. The size is set here because pixel positions, handles and painting are measured
    // against it.
    JYCurveControl& MakeCurve (int width = 100, int height = 100)
    {
        const int id = Host().CreateCurve (&owner);
        auto* curve = Find<JYCurveControl> (id);
        curve->setSize (width, height);
        return *curve;
    }

    // The name given here becomes the prefix of the stored properties, as in "Shape.ctrl1.x".
    NotifiedOwner owner { "Shape" };
};

// Compares each coordinate with a tolerance of 0.00001, enough for float rounding but far smaller
// than one dragged pixel, which is worth 0.005.
void ExpectPoint (juce::Point<float> actual, juce::Point<float> expected, const char* what)
{
    EXPECT_NEAR (actual.x, expected.x, 1.0e-5f) << what;
    EXPECT_NEAR (actual.y, expected.y, 1.0e-5f) << what;
}
} // namespace

//======================================================================================================================
// Evaluation

TEST (CurveControl, EvaluationFollowsTheCurveOrderAndTheStraightLineThreshold)
{
    CurveInstance s;
    auto& curve = s.MakeCurve();
    auto& host = s.Host();
    const int id = curve.GetId();

    // A new curve: mode A 1 with control point 1 at the centre, the straight line at 0.5.
    EXPECT_EQ (host.GetCurveModeA (id), 1);
    for (const float t : { 0.0f, 0.25f, 0.6f, 1.0f })
        ExpectPoint (host.EvaluateCurve (id, t), { t, 0.5f }, "new curve");

    struct Case
    {
        const char* name;
        int modeA, modeB;
        juce::Point<float> c1, c2;
        float start, end, t;
        juce::Point<float> expected;
    };

    // A quadratic Bezier curve from (0, s) to (1, e), written out by powers of t. With xe 0.52, ye
    // 0.5, levels 0.2 and 0.9 and t 0.3, it gives (0.3084, 0.389), clearly apart from the straight
    // line's (0.3, 0.41).
    const auto quadratic = [] (float xe, float ye, float s, float e, float t)
    {
        return juce::Point<float> ((1 - 2 * xe) * t * t + 2 * xe * t, (s - 2 * ye + e) * t * t + (2 * ye - 2 * s) * t + s);
    };
    // A cubic Bezier curve with the same end points, as the weighted sum of four points. For a
    // first point at the centre, a second at (0.1, 0.9), levels 0 and 1 and t 0.4, it gives
    // (0.3088, 0.5392).
    const auto cubic = [] (juce::Point<float> a, juce::Point<float> b, float s, float e, float t)
    {
        const float u = 1 - t;
        return juce::Point<float> (3 * u * u * t * a.x + 3 * u * t * t * b.x + t * t * t,
                                   u * u * u * s + 3 * u * u * t * a.y + 3 * u * t * t * b.y + t * t * t * e);
    };

    // The first two cases sit on either side of the threshold: 0.005 off the centre still gives
    // the straight line, 0.02 off gives the quadratic. In the single-parameter cases the unused
    // coordinate is stored as 0 but must be replaced by 1 minus the other, so y 0.8 gives x 0.2.
    const Case cases[] = {
        { "within the threshold: straight", 1, 0, { 0.505f, 0.495f }, {}, 0.2f, 0.9f, 0.3f, { 0.3f, 0.2f + 0.7f * 0.3f } },
        { "beyond it: quadratic", 1, 0, { 0.52f, 0.5f }, {}, 0.2f, 0.9f, 0.3f, quadratic (0.52f, 0.5f, 0.2f, 0.9f, 0.3f) },
        { "cubic with the first point at the centre", 0, 0, { 0.5f, 0.5f }, { 0.1f, 0.9f }, 0.0f, 1.0f, 0.4f,
          cubic ({ 0.5f, 0.5f }, { 0.1f, 0.9f }, 0.0f, 1.0f, 0.4f) },
        { "single parameter by y", 1, 1, { 0.0f, 0.8f }, {}, 0.0f, 1.0f, 0.5f, quadratic (0.2f, 0.8f, 0.0f, 1.0f, 0.5f) },
        { "single parameter by x", 1, 2, { 0.7f, 0.0f }, {}, 0.0f, 1.0f, 0.5f, quadratic (0.7f, 0.3f, 0.0f, 1.0f, 0.5f) },
        { "t above 1 gives the end point", 1, 0, { 0.9f, 0.1f }, {}, 0.3f, 0.6f, 1.7f, { 1.0f, 0.6f } },
        { "t below 0 gives the start point", 0, 0, { 0.9f, 0.1f }, { 0.2f, 0.2f }, 0.3f, 0.6f, -2.0f, { 0.0f, 0.3f } },
    };

    for (const auto& c : cases)
    {
        // Modes, points and levels are all set again for each case, so nothing from the case
        // before can leak into the result.
        host.SetCurveModeA (id, c.modeA);
        host.SetCurveModeB (id, c.modeB);
        host.SetCurveControlPoint1 (id, c.c1.x, c.c1.y);
        host.SetCurveControlPoint2 (id, c.c2.x, c.c2.y);
        host.SetCurveStartLevel (id, c.start);
        host.SetCurveEndLevel (id, c.end);
        ExpectPoint (host.EvaluateCurve (id, c.t), c.expected, c.name);
        ExpectPoint (host.EvaluateCurveAlt (id, c.t), c.expected, c.name);
    }

    // Mode B 1 with range 0 to 1 and c1.y = 0.8: the effective point is (0.2, 0.8), and so is the value.
    host.SetCurveModeA (id, 1);
    host.SetCurveModeB (id, 1);
    host.SetCurveControlPoint1 (id, 0.0f, 0.8f);
    // Starting at -1, a value no point here can have, shows that the outputs really were written.
    float x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    host.GetCurveControlPoints (id, &x1, &y1, &x2, &y2);
    EXPECT_NEAR (x1, 0.2f, 1.0e-6f);
    EXPECT_NEAR (y1, 0.8f, 1.0e-6f);
    // The stored number is a float, so the expected value is the float 0.8 widened to double. The
    // double literal 0.8 differs by far more than this comparison allows.
    EXPECT_DOUBLE_EQ (curve.GetValue(), (double) 0.8f);
}

TEST (CurveControl, PositionsInPixelsAndNormalisedPoints)
{
    CurveInstance s;
    auto& curve = s.MakeCurve (100, 50);
    auto& host = s.Host();
    const int id = curve.GetId();
    host.SetCurveStartLevel (id, 0.25f);
    host.SetCurveEndLevel (id, 1.0f);
    host.SetCurveModeA (id, 0);
    host.SetCurveControlPoint1 (id, 0.2f, 0.6f);
    host.SetCurveControlPoint2 (id, 0.9f, 0.3f);

    juce::Point<float> start, end, p1, p2 { -7.0f, -7.0f };
    host.GetCurveEndPointPixels (id, &start, &end);
    // The curve is drawn one pixel inside the component, which leaves 98 by 48 of the 100 by 50.
    // Level 0.25 lies 0.75 of the height below the top, at y 37, and level 1 lies at the top edge.
    ExpectPoint (start, { 1.0f, 1.0f + 0.75f * 48.0f }, "horizontal start");
    ExpectPoint (end, { 99.0f, 1.0f }, "horizontal end");

    host.GetCurveControlPointPixels (id, &p1, &p2);
    // Point 1 at (0.2, 0.6) lands on (20.6, 20.2). Pixel y grows downwards, so y is turned round
    // to 0.4.
    ExpectPoint (p1, { 1.0f + 98.0f * 0.2f, 1.0f + 48.0f * 0.4f }, "control point 1");
    // In the horizontal orientation the second point's x is mirrored: 0.9 is reported at 0.1 of
    // the width, x 10.8. The vertical orientation below reports the same point unmirrored, at x
    // 89.2.
    ExpectPoint (p2, { 1.0f + 98.0f * 0.1f, 1.0f + 48.0f * 0.7f }, "control point 2, horizontal");

    host.SetCurveHorizontal (id, 0);
    host.GetCurveEndPointPixels (id, &start, &end);
    // Turned vertical, the curve runs from top to bottom and the levels lie along x, so level 0.25
    // is at x 25.5 on the top edge.
    ExpectPoint (start, { 1.0f + 0.25f * 98.0f, 1.0f }, "vertical start");
    ExpectPoint (end, { 99.0f, 49.0f }, "vertical end");
    host.GetCurveControlPointPixels (id, &p1, &p2);
    ExpectPoint (p2, { 1.0f + 98.0f * 0.9f, 1.0f + 48.0f * 0.7f }, "control point 2, vertical");

    // Vertical points are reported as (y, 1 - x).
    float x1, y1, x2, y2;
    host.GetCurveControlPoints (id, &x1, &y1, &x2, &y2);
    // Point 1 at (0.2, 0.6) becomes (0.6, 0.8), and point 2 at (0.9, 0.3) becomes (0.3, 0.1). Only
    // the report is turned; the stored points stay as they were set.
    EXPECT_NEAR (x1, 0.6f, 1.0e-6f);
    EXPECT_NEAR (y1, 0.8f, 1.0e-6f);
    EXPECT_NEAR (x2, 0.3f, 1.0e-6f);
    EXPECT_NEAR (y2, 0.1f, 1.0e-6f);

    // In mode A 1 the second point is not written.
    host.SetCurveModeA (id, 1);
    // Reset to a marker value, because the calls above have already written real positions into
    // it.
    p2 = { -7.0f, -7.0f };
    host.GetCurveControlPointPixels (id, &p1, &p2);
    ExpectPoint (p2, { -7.0f, -7.0f }, "mode A 1");

    // The range, given in either order, clamps every level and coordinate.
    host.SetCurveRange (id, 0.9f, 0.3f);
    EXPECT_EQ (curve.GetRangeMin(), 0.3f);
    EXPECT_EQ (curve.GetRangeMax(), 0.9f);
    EXPECT_EQ (curve.GetStartLevel(), 0.3f);
    EXPECT_EQ (curve.GetEndLevel(), 0.9f);
    EXPECT_EQ (curve.GetControlPoint1(), juce::Point<float> (0.3f, 0.6f));
    EXPECT_EQ (curve.GetControlPoint2(), juce::Point<float> (0.9f, 0.3f));
}

//======================================================================================================================
// Hit test and dragging

TEST (CurveControl, HitTestFindsHandlesInTheirOrder)
{
    CurveInstance s;
    auto& curve = s.MakeCurve (100, 100);
    auto& host = s.Host();
    const int id = curve.GetId();

    struct Case
    {
        const char* name;
        int modeA, modeB;
        bool levelHandles;
        juce::Point<float> at;
        int expected;
    };

    // Handles are 8 pixel squares placed within the remaining 92 pixels, not within the drawing
    // area. For 0.2 that is 0.2 * 92 = 18.4, cut to 18; the centre point gives 46.
    host.SetCurveControlPoint2 (id, 0.2f, 0.8f);   // its square at (18, 18)
    // The expected numbers are 0 for the curve itself, 1 and 2 for the control points, 3 and 4 for
    // the start and end handles, and 5 for nothing hit. A square takes in its left edge but not
    // its right one, so 53.9 still hits and 54.0 misses.
    const Case cases[] = {
        { "cubic: point 1 (square at 46, 46)", 0, 0, false, { 46.0f, 46.0f }, 1 },
        { "cubic: point 1, last pixel", 0, 0, false, { 53.9f, 53.9f }, 1 },
        { "cubic: beside point 1", 0, 0, false, { 54.0f, 50.0f }, 5 },
        { "cubic: point 2", 0, 0, false, { 20.0f, 20.0f }, 2 },
        { "free quadratic: point 1", 1, 0, false, { 50.0f, 50.0f }, 1 },
        { "free quadratic: point 2 is no handle", 1, 0, false, { 20.0f, 20.0f }, 5 },
        { "start handle at (0, 46)", 0, 0, true, { 3.0f, 50.0f }, 3 },
        { "end handle at (92, 46)", 0, 0, true, { 95.0f, 47.0f }, 4 },
        { "single parameter: on the line", 1, 1, false, { 30.0f, 50.0f }, 0 },
        { "single parameter: off the line", 1, 1, false, { 30.0f, 80.0f }, 5 },
        { "single parameter: point 1 is no handle", 1, 2, false, { 50.0f, 50.0f }, 0 },
    };

    for (const auto& c : cases)
    {
        host.SetCurveModeA (id, c.modeA);
        host.SetCurveModeB (id, c.modeB);
        // Both level handles are switched together and set for every case, because they would
        // otherwise stay on for the cases that follow.
        curve.SetLevelHandlesShown (c.levelHandles, c.levelHandles);
        EXPECT_EQ (curve.FindHandleAt (c.at), c.expected) << c.name;
    }
}

TEST (CurveControl, DraggingMovesValuesByPixelsOverTwoHundred)
{
    CurveInstance s;
    auto& curve = s.MakeCurve (100, 100);
    auto& host = s.Host();
    const int id = curve.GetId();
    ChangeCounter changes;
    // The listener is a local that goes away before the curve does, so it has to be removed again
    // at the end of the test.
    curve.addChangeListener (&changes);

    // A control point dragged 400 pixels to the right moves by 2.0 before clamping: it stops at the maximum.
    host.SetCurveModeA (id, 0);
    // Starts inside point 1's square, which covers 46 to 54 while the point is at the centre. The
    // move is 400 / 200 = 2.0, so x would reach 2.5 and is held at 1.
    Drag (curve, { 50.0f, 50.0f }, { 450.0f, 50.0f });
    EXPECT_EQ (curve.GetControlPoint1(), juce::Point<float> (1.0f, 0.5f));

    // 20 pixels up and 10.4 to the left: x - 0.05 (rounded to 10 pixels), y + 0.1.
    host.SetCurveControlPoint1 (id, 0.5f, 0.5f);
    Drag (curve, { 50.0f, 50.0f }, { 39.6f, 30.0f });
    ExpectPoint (curve.GetControlPoint1(), { 0.45f, 0.6f }, "point 1 moved");

    // Change messages arrive through the message loop, so they are counted only after it has run
    // for a moment.
    PumpMessages (20);
    EXPECT_GT (changes.changes, 0);

    struct Case
    {
        const char* name;
        bool horizontal;
        int modeB;
        juce::Point<float> delta;
        juce::Point<float> expected;
    };

    // Each moving case travels 40 pixels, which is 40 / 200 = 0.2. The dragged coordinate goes
    // from 0.5 to 0.7 and the other follows as 1 - 0.7 = 0.3. The vertical orientation swaps the
    // directions: down raises x and right raises y.
    const Case cases[] = {
        { "horizontal, by x", true, 2, { 40.0f, 0.0f }, { 0.7f, 0.3f } },
        { "horizontal, by y", true, 1, { 0.0f, -40.0f }, { 0.3f, 0.7f } },
        { "vertical, by x (drag down)", false, 2, { 0.0f, 40.0f }, { 0.7f, 0.3f } },
        { "vertical, by y (drag right)", false, 1, { 40.0f, 0.0f }, { 0.3f, 0.7f } },
        { "vertical, by y, no movement", false, 1, { 0.0f, 0.0f }, { 0.5f, 0.5f } },
        { "free point, the line does nothing", true, 0, { 0.0f, -40.0f }, { 0.5f, 0.5f } },
    };

    host.SetCurveModeA (id, 1);
    for (const auto& c : cases)
    {
        host.SetCurveHorizontal (id, c.horizontal ? 1 : 0);
        host.SetCurveModeB (id, c.modeB);
        // Every case starts from the centre again, so the expected points do not depend on the
        // order of the cases.
        host.SetCurveControlPoint1 (id, 0.5f, 0.5f);
        // A point on no handle of a single-parameter curve: the whole curve is the handle.
        Drag (curve, { 10.0f, 90.0f }, juce::Point<float> (10.0f, 90.0f) + c.delta);
        ExpectPoint (curve.GetControlPoint1(), c.expected, c.name);
    }

    // A level handle: horizontal up raises the level.
    host.SetCurveModeB (id, 0);
    host.SetCurveHorizontal (id, 1);
    curve.SetLevelHandlesShown (true, false);
    Drag (curve, { 3.0f, 50.0f }, { 3.0f, 30.0f });
    // Twenty pixels up is 20 / 200 = 0.1, added to the starting level of 0.5.
    EXPECT_NEAR (curve.GetStartLevel(), 0.6f, 1.0e-6f);

    // Not interactive: the drag changes nothing and clicks pass through.
    host.SetCurveInteractive (id, 0);
    // Drag() calls the handlers directly and would go past this setting, so whether clicks reach
    // the curve is checked on its own.
    EXPECT_FALSE (TakesClicks (curve));
    EXPECT_FALSE (host.IsCurveInteractive (id));
    Drag (curve, { 3.0f, 50.0f }, { 3.0f, 0.0f });
    EXPECT_NEAR (curve.GetStartLevel(), 0.6f, 1.0e-6f);

    curve.removeChangeListener (&changes);
}

//======================================================================================================================
// Colours, storage, other kinds

TEST (CurveControl, ColourStatesAndStoredControlPoints)
{
    CurveInstance s;
    auto& curve = s.MakeCurve();
    auto& host = s.Host();
    const int id = curve.GetId();

    // State 5 writes the colour to all four states. The cast keeps the bits of a colour that would
    // not fit a positive int32_t, and the getter gives them back unsigned.
    host.SetCurveColour1 (id, (int32_t) 0xff112233, 5);
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ (curve.GetBackgroundColour (state), 0xff112233u);

    // A state from 0 to 3 changes just that one; the others keep their initial 0.
    host.SetCurveColour2 (id, (int32_t) 0xff445566, 3);
    EXPECT_EQ (curve.GetCurveColour (3), 0xff445566u);
    EXPECT_EQ (curve.GetCurveColour (0), 0u);

    // Numbers outside 0 to 3, other than 5, must be ignored and not clamped or wrapped, so every
    // border colour stays 0.
    for (const int state : { 4, 6, -1, 100 })
        host.SetCurveColour3 (id, (int32_t) 0xffffffff, state);
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ (curve.GetBorderColour (state), 0u);

    // Storing writes the four coordinates of the two control points under the control's name.
    host.SetCurveControlPoint1 (id, 0.1f, 0.2f);
    host.SetCurveControlPoint2 (id, 0.3f, 0.4f);
    juce::ValueTree state ("pd");
    curve.StoreValue (state);
    // Exactly four properties means that modes, levels and colours are not part of what
    // StoreValue() writes.
    EXPECT_EQ (state.getNumProperties(), 4);
    EXPECT_NEAR ((double) state["Shape.ctrl1.x"], 0.1, 1.0e-6);
    EXPECT_NEAR ((double) state["Shape.ctrl2.y"], 0.4, 1.0e-6);

    // A tree with only the last of them changes only that coordinate.
    juce::ValueTree partial ("pd");
    // The other three coordinates are absent from this tree and must keep their current values,
    // not fall back to a default.
    partial.setProperty ("Shape.ctrl2.y", 0.9, nullptr);
    curve.RestoreValue (partial);
    EXPECT_EQ (curve.GetControlPoint1(), juce::Point<float> (0.1f, 0.2f));
    EXPECT_EQ (curve.GetControlPoint2(), juce::Point<float> (0.3f, 0.9f));

    // A property name the curve does not know is ignored, and both points stay as they were.
    curve.SetDoublePropertyValue (0.7, "Shape.unknown", true, true);
    EXPECT_EQ (curve.GetControlPoint2(), juce::Point<float> (0.3f, 0.9f));
}

TEST (CurveControl, ShapeComesBackFromThePanelStateLikeAnyValue)
{
    CurveInstance s;
    auto& curve = s.MakeCurve();
    s.Host().SetCurveControlPoint1 (curve.GetId(), 0.1f, 0.2f);
    s.Host().SetCurveControlPoint2 (curve.GetId(), 0.3f, 0.4f);

    // Here the whole panel saves and restores, so the curve must be reached through the panel and
    // not by direct calls as in the test above.
    juce::ValueTree saved ("pd");
    s.Panel().SaveModuleState (saved);

    // The points are moved away after saving, so only a working restore can bring the old shape
    // back.
    s.Host().SetCurveControlPoint1 (curve.GetId(), 0.8f, 0.8f);
    s.Host().SetCurveControlPoint2 (curve.GetId(), 0.9f, 0.9f);

    // One capture serves both restores and its lines add up, so the check for no message has to
    // come before the second restore.
    LogCapture log;
    s.Panel().RestoreModuleState (saved);
    ExpectPoint (curve.GetControlPoint1(), { 0.1f, 0.2f }, "first point");
    ExpectPoint (curve.GetControlPoint2(), { 0.3f, 0.4f }, "second point");
    EXPECT_EQ (log.CountLinesContaining ("missing in preset"), 0);

    // A state without the shape (saved before the control existed) still gives the default one, and says so.
    s.Panel().RestoreModuleState (juce::ValueTree ("pd"));
    EXPECT_GT (log.CountLinesContaining ("Loading default state for control 'Shape' missing in preset."), 0);
}

TEST (CurveControl, OperationsOnOtherControlsAndUnknownIdsAnswerTheirDefaults)
{
    CurveInstance s;
    auto& host = s.Host();
    // A registered control of another kind, so the operations meet a valid id that does not belong
    // to a curve.
    TestControl other (s.Core(), "knob");
    s.Panel().RegisterComponent (&other);

    for (const int id : { other.GetId(), 99999 })
    {
        // These calls must do nothing. The control's own value is checked after the loop to show
        // that none of them reached it.
        host.SetCurveControlPoint1 (id, 0.9f, 0.9f);
        host.SetCurveColour1 (id, 1, 5);
        host.SetCurveRange (id, 2.0f, 3.0f);
        // The two queries differ only in their fallback: without a curve the first answers false
        // and the second true.
        EXPECT_FALSE (host.IsCurveInteractive (id));
        EXPECT_TRUE (host.IsCurveInteractiveOrDefault (id));
        // The modes fall back to those of a new curve, but the evaluation gives (0, 0), whereas a
        // new curve would give (0.5, 0.5) here.
        EXPECT_EQ (host.GetCurveModeA (id), 1);
        EXPECT_EQ (host.GetCurveModeB (id), 0);
        ExpectPoint (host.EvaluateCurve (id, 0.5f), { 0.0f, 0.0f }, "unknown id");

        // Outputs are filled with recognisable numbers first, since the rule is that they are left
        // alone when the id is no curve.
        juce::Point<float> untouched { 3.0f, 4.0f }, untouchedToo { 5.0f, 6.0f };
        host.GetCurveEndPointPixels (id, &untouched, &untouchedToo);
        ExpectPoint (untouched, { 3.0f, 4.0f }, "outputs untouched");
        float x1 = 8.0f;
        // Null outputs are passed as well, and the one real output must keep its 8.
        host.GetCurveControlPoints (id, &x1, nullptr, nullptr, nullptr);
        EXPECT_EQ (x1, 8.0f);
    }

    EXPECT_EQ (other.value, 0.0);
    // The panel was given the address of a local, so it is taken out before that local is
    // destroyed.
    s.Panel().UnregisterComponent (&other);
}

TEST (CurveControl, PaintsAStraightLineWhenTheFirstPointIsAtTheCentre)
{
    CurveInstance s;
    auto& curve = s.MakeCurve (100, 100);
    auto& host = s.Host();
    const int id = curve.GetId();
    // Black ground and a white line, so a single pixel tells whether the line passes there. State
    // 5 sets the colours for every state, so the result does not hang on which one is painted.
    host.SetCurveColour1 (id, (int32_t) 0xff000000, 5);
    host.SetCurveColour2 (id, (int32_t) 0xffffffff, 5);
    host.SetCurveThickness (id, 3.0f);
    host.SetCurveModeA (id, 0);
    host.SetCurveControlPoint2 (id, 0.1f, 0.9f);

    // Each call paints into a fresh, cleared image, so nothing of an earlier line remains in the
    // second picture.
    auto paint = [&]
    {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        curve.paint (g);
        return image;
    };

    // The cubic is evaluated, but the line is drawn straight from start to end.
    EXPECT_NE (host.EvaluateCurve (id, 0.25f).y, 0.5f);
    auto image = paint();
    // Both levels are 0.5, so the straight line runs at y 1 + 0.5 * 98 = 50 and is 3 pixels thick.
    // The pixel at (25, 20) lies well above it and shows the ground.
    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colour (0xffffffff));
    EXPECT_EQ (image.getPixelAt (25, 20), juce::Colour (0xff000000));

    // Bent: the curve leaves the middle line.
    host.SetCurveControlPoint1 (id, 0.2f, 0.95f);
    image = paint();
    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colour (0xff000000));
}
