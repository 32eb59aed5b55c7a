/*
 * Computes the cable's geometry and its motion. BuildPaths derives the rest curve from the two
 * ends and the sag and makes its control point the target; MoveAwayFrom may swap that target for
 * one beside the mouse; AnimateSag then brings the drawn control point toward the target and has
 * RebuildCurve remake the curve and rim. The rest curve and the drawn curve are therefore
 * separate, and they differ while the cable is moving or has stepped aside.
 */
#include "cables/Cable.h"

#include <cmath>

#include "cables/CableMgr.h"
#include "cables/JYJack.h"

namespace
{
constexpr float lengthTolerance = 0.6f;
constexpr float rimInset = 3.0f;
constexpr float shadowOffset = 7.0f;

juce::Path Quadratic (juce::Point<float> from, juce::Point<float> control, juce::Point<float> to)
{
    juce::Path path;
    path.startNewSubPath (from);
    path.quadraticTo (control, to);
    return path;
}
} // namespace

// Remakes the curve from the current ends and control point. The shadow is not touched here:
// BuildPaths and AnimateSag copy it from the curve afterwards, so they must call this first.
void Cable::RebuildCurve()
{
    const auto& settings = Settings();

    curve = Quadratic (firstEnd, controlPoint, secondEnd);
    curveLength = curve.getLength (juce::AffineTransform(), lengthTolerance);

    // The rim starts and stops 3 pixels inside the curve's ends. It is left as it was when the
    // setting is off, which does not show because Draw tests the same setting.
    if (settings.threeDCables)
    {
        rim.clear();
        rim.startNewSubPath (curve.getPointAlongPath (rimInset, juce::AffineTransform(), lengthTolerance));
        // The jmax keeps the distance from going negative on a curve shorter than the inset.
        rim.quadraticTo (controlPoint,
                         curve.getPointAlongPath (juce::jmax (0.0f, curveLength - rimInset), juce::AffineTransform(),
                                                  lengthTolerance));
    }
    pathsBuilt = true;
}

void Cable::BuildPaths (bool animate)
{
    const auto& settings = Settings();

    restCurve.clear();
    if (firstId != 0 && secondId != 0)
        ThicknessFromJacks();

    // Ends at (0, 0) and (100, 0) with sag 1 give length 100 and a control point at (50, 20). A
    // quadratic curve reaches half way to its control point, so the cable hangs 10 pixels down.
    const float length = std::trunc (firstEnd.getDistanceFrom (secondEnd));
    restControlPoint = { firstEnd.x + (secondEnd.x - firstEnd.x) * 0.5f,
                         std::trunc (juce::jmax (firstEnd.y, secondEnd.y)) + length * sag / 5.0f };
    restCurve = Quadratic (firstEnd, restControlPoint, secondEnd);
    targetControlPoint = restControlPoint;

    // An animated cable keeps its drawn curve: the animation moves it toward the new rest.
    if (! (settings.animateCables && pathsBuilt && animate))
    {
        // A control point at the origin counts as not yet set. Otherwise, with animation on, it
        // keeps its place and AnimateSag brings it to the new rest.
        if (controlPoint == juce::Point<float>() || ! settings.animateCables)
            controlPoint = restControlPoint;
        RebuildCurve();
    }

    if (settings.cableShadows)
    {
        shadow = curve;
        shadow.applyTransform (juce::AffineTransform::translation (shadowOffset, shadowOffset));
    }
    else
    {
        shadow.clear();
    }
}

void Cable::AnimateSag (bool forced)
{
    const auto& settings = Settings();

    // With both settings off nothing moves the curve, so a delay left over is dropped.
    if (! settings.animateCables && ! settings.cablesMoveAway)
    {
        animationDelay = 0;
        return;
    }

    if (controlPoint == targetControlPoint)
        return;

    if (animationDelay > 0 && ! forced)
    {
        --animationDelay;
        return;
    }

    // Repainted before and after the change, so that the place the cable leaves is cleared as well
    // as the new one drawn.
    RepaintArea();

    const float distance = controlPoint.getDistanceFrom (targetControlPoint);
    // Each step leaves 85 % of the way: 100 pixels become 85, then 72.25. Without the jump within
    // 2 pixels the point would creep on and the equality test above would hardly ever end the
    // animation.
    if (settings.animateCables && distance > 2.0f)
        controlPoint = controlPoint + (targetControlPoint - controlPoint) * 0.15f;
    else
        controlPoint = targetControlPoint;

    RebuildCurve();
    if (settings.cableShadows)
    {
        shadow = curve;
        shadow.applyTransform (juce::AffineTransform::translation (shadowOffset, shadowOffset));
    }
    RepaintArea();
}

void Cable::MoveAwayFromMouse()
{
    MoveAwayFrom (layer.getMouseXYRelative().toFloat());
}

void Cable::MoveAwayFrom (juce::Point<float> mousePosition)
{
    const auto& settings = Settings();
    if (! settings.cablesMoveAway || firstId == 0 || secondId == 0)
        return;

    if (! settings.animateCables)
        RepaintArea();

    const auto mouse = juce::Point<float> (std::trunc (mousePosition.x), std::trunc (mousePosition.y));
    // Measured against the rest curve, not the drawn one. Otherwise a cable that had stepped aside
    // would count as far from the mouse and swing straight back.
    restCurve.getNearestPoint (mouse, nearestPoint, juce::AffineTransform(), lengthTolerance);
    const auto nearestWhole = juce::Point<float> (std::trunc (nearestPoint.x), std::trunc (nearestPoint.y));
    const int distance = (int) mouse.getDistanceFrom (nearestWhole);

    // Near a plug the cable stays at rest, since a curve fixed at its end cannot get out of the
    // way there.
    const bool nearAnEnd = nearestPoint.getDistanceFrom (firstEnd) <= 10.0f
                           || nearestPoint.getDistanceFrom (secondEnd) <= 10.0f;

    if (distance >= 20 || nearAnEnd)
    {
        // The delay starts only when the state changes, here and in the other branch; further
        // mouse moves would otherwise keep restarting the wait.
        if (movedAway)
            animationDelay = 10;
        targetControlPoint = restControlPoint;
        movedAway = false;
    }
    else
    {
        const float dx = secondEnd.x - firstEnd.x;
        // A vertical cable has no finite slope; 100 avoids the division by zero and selects the
        // steep case.
        const float slope = dx == 0.0f ? 100.0f : (secondEnd.y - firstEnd.y) / dx;

        if (std::abs (slope) > 5.0f)
        {
            // A steep cable keeps to one side while the mouse stays near it.
            if (! movedAway)
                moveAwaySide = nearestPoint.x > mouse.x;
            // With the mouse left of the cable the side is true and the control point goes 100
            // pixels to the right of the first end; otherwise it goes to the left.
            targetControlPoint = { firstEnd.x + (moveAwaySide ? 100.0f : -100.0f), nearestPoint.y };
        }
        else if (std::abs (slope) < 0.2f)
        {
            targetControlPoint = { nearestPoint.x, firstEnd.y - 100.0f };
        }
        else
        {
            // Mirrors the rest point's height about the middle of the two ends, so the cable
            // arches up instead of hanging. Ends at y 100 and 200 with a rest point at 240 give
            // 60, both 90 away from 150.
            targetControlPoint = { nearestPoint.x, firstEnd.y + secondEnd.y - restControlPoint.y };
        }

        if (! movedAway)
            animationDelay = 10;
        movedAway = true;
    }

    if (! settings.animateCables)
        RepaintArea();
}

// Tests the drawn curve, unlike MoveAwayFrom, which measures from the rest curve. Both points are
// cut to whole pixels and so is the distance, so 19.9 counts as 19 and is near.
bool Cable::IsNearPath (juce::Point<float> point) const
{
    if (curve.isEmpty())
        return false;

    juce::Point<float> nearest;
    const auto whole = juce::Point<float> ((float) (int) point.x, (float) (int) point.y);
    curve.getNearestPoint (whole, nearest, juce::AffineTransform(), lengthTolerance);
    const auto nearestWhole = juce::Point<float> ((float) (int) nearest.x, (float) (int) nearest.y);
    return (int) whole.getDistanceFrom (nearestWhole) < 20;
}

bool Cable::ContainsPoint (juce::Point<float> point) const
{
    return curve.contains (point, 1.0f);
}
