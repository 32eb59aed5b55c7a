// Host operations of the curve control (203 to 228). The setters change the curve on the calling thread and repaint
// through the deferred repaint; the interactive flag touches the widget, so off the message thread it is deferred.
// The queries and the evaluation only read, from any thread. An id of another control kind is ignored.

#include <cmath>

#include "controls/JYCurveControl.h"
#include "controls/NonFiniteNumbers.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

namespace
{
JYCurveControl* FindCurve (JYHost& host, int32_t id)
{
    return Find<JYCurveControl> (host, id);
}

/** The curve of an id when the numbers for it are finite; null otherwise, when a NaN or infinite one is ignored
    (the curve keeps its shape) and logged once for the control. Any thread. */
JYCurveControl* FindCurveFor (JYHost& host, int32_t id, std::initializer_list<float> numbers)
{
    // One bad number rejects the whole call, so a pair is never half applied: for (0.5, NaN)
    // neither value reaches the curve.
    for (const auto number : numbers)
        if (! std::isfinite (number))
        {
            // The report is made before the id is looked up, so it carries the id even if no curve
            // belongs to it.
            NonFiniteNumbers::Report (&host.GetCore(), id, NonFiniteNumbers::Source::module);
            return nullptr;
        }
    return FindCurve (host, id);
}
} // namespace

int32_t JYHost::CreateCurve (ModuleControlOwner* owner)
{
    return Create<JYCurveControl> (*this, 203, "CreateCurve", owner);
}

// Both ends are passed on in the order given; they are neither sorted nor compared here.
void JYHost::SetCurveRange (int32_t id, float a, float b)
{
    if (auto* curve = FindCurveFor (*this, id, { a, b }))
        curve->SetRange (a, b);
}

void JYHost::SetCurveStartLevel (int32_t id, float level)
{
    if (auto* curve = FindCurveFor (*this, id, { level }))
        curve->SetStartLevel (level);
}

void JYHost::SetCurveEndLevel (int32_t id, float level)
{
    if (auto* curve = FindCurveFor (*this, id, { level }))
        curve->SetEndLevel (level);
}

// Both coordinates go to the curve in one call, after both have been tested.
void JYHost::SetCurveControlPoint1 (int32_t id, float x, float y)
{
    if (auto* curve = FindCurveFor (*this, id, { x, y }))
        curve->SetControlPoint1 (x, y);
}

void JYHost::SetCurveControlPoint2 (int32_t id, float x, float y)
{
    if (auto* curve = FindCurveFor (*this, id, { x, y }))
        curve->SetControlPoint2 (x, y);
}

void JYHost::SetCurveThickness (int32_t id, float thickness)
{
    if (auto* curve = FindCurve (*this, id))
        curve->SetThickness (thickness);
}

void JYHost::SetCurveBorderThickness (int32_t id, float thickness)
{
    if (auto* curve = FindCurve (*this, id))
        curve->SetBorderThickness (thickness);
}

void JYHost::SetCurveRoundedCorners (int32_t id, int32_t flag)
{
    // The whole flag is tested, not just its low byte as for the buttons: 256 switches this on.
    if (auto* curve = FindCurve (*this, id))
        curve->SetRoundedCorners (flag != 0);
}

// Called off the message thread, this returns before the change is made, so IsCurveInteractive may
// still give the earlier answer straight afterwards.
void JYHost::SetCurveInteractive (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 212, "SetCurveInteractive", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetCurveInteractive (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    if (auto* curve = FindCurve (*this, id))
        curve->SetCurveInteractive (flag != 0);
}

void JYHost::SetCurveHorizontal (int32_t id, int32_t flag)
{
    if (auto* curve = FindCurve (*this, id))
        curve->SetHorizontal (flag != 0);
}

// The four numbered colours map to background, curve, border and guide, in that order. The cast
// keeps the bits: -1 becomes 0xFFFFFFFF, opaque white.
void JYHost::SetCurveColour1 (int32_t id, int32_t argb, int32_t state)
{
    if (auto* curve = FindCurve (*this, id))
        curve->SetBackgroundColour ((uint32_t) argb, state);
}

void JYHost::SetCurveColour2 (int32_t id, int32_t argb, int32_t state)
{
    if (auto* curve = FindCurve (*this, id))
        curve->SetCurveColour ((uint32_t) argb, state);
}

void JYHost::SetCurveColour3 (int32_t id, int32_t argb, int32_t state)
{
    if (auto* curve = FindCurve (*this, id))
        curve->SetBorderColour ((uint32_t) argb, state);
}

void JYHost::SetCurveColour4 (int32_t id, int32_t argb, int32_t state)
{
    if (auto* curve = FindCurve (*this, id))
        curve->SetGuideColour ((uint32_t) argb, state);
}

// The mode is passed on unchecked by this operation, as is the one for mode B.
void JYHost::SetCurveModeA (int32_t id, int32_t mode)
{
    if (auto* curve = FindCurve (*this, id))
        curve->SetModeA (mode);
}

void JYHost::SetCurveModeB (int32_t id, int32_t mode)
{
    if (auto* curve = FindCurve (*this, id))
        curve->SetModeB (mode);
}

// A missing curve counts as not interactive; IsCurveInteractiveOrDefault gives the opposite answer
// in that case.
bool JYHost::IsCurveInteractive (int32_t id)
{
    auto* curve = FindCurve (*this, id);
    return curve != nullptr && curve->IsInteractive();
}

// Differs from IsCurveInteractive only when the id finds no curve: the answer is then true, so a
// false here always comes from an existing curve.
bool JYHost::IsCurveInteractiveOrDefault (int32_t id)
{
    auto* curve = FindCurve (*this, id);
    return curve == nullptr || curve->IsInteractive();
}

int32_t JYHost::GetCurveModeB (int32_t id)
{
    auto* curve = FindCurve (*this, id);
    // Without a curve the answer is 0, which a caller cannot tell from a real mode 0.
    return curve != nullptr ? curve->GetModeB() : 0;
}

int32_t JYHost::GetCurveModeA (int32_t id)
{
    auto* curve = FindCurve (*this, id);
    // The fallback here is 1, not the 0 that GetCurveModeB uses, so the two must not be merged
    // into one helper with a shared default.
    return curve != nullptr ? curve->GetModeA() : 1;
}

// The first point is required, but the second is handed on as a pointer, null included. When the
// call is ignored the targets keep what they held, so the caller should set them beforehand.
void JYHost::GetCurveControlPointPixels (int32_t id, juce::Point<float>* p1, juce::Point<float>* p2)
{
    auto* curve = FindCurve (*this, id);
    if (curve == nullptr || p1 == nullptr)
        return;

    curve->GetControlPointPositions (*p1, p2);
}

void JYHost::GetCurveEndPointPixels (int32_t id, juce::Point<float>* start, juce::Point<float>* end)
{
    auto* curve = FindCurve (*this, id);
    // Both targets are required, since both are dereferenced below: with one of them null, the
    // other is not written either.
    if (curve == nullptr || start == nullptr || end == nullptr)
        return;

    curve->GetEndPointPositions (*start, *end);
}

void JYHost::GetCurveControlPoints (int32_t id, float* x1, float* y1, float* x2, float* y2)
{
    auto* curve = FindCurve (*this, id);
    if (curve == nullptr)
        return;

    // The points are fetched once, so the values written below all come from the same result.
    const auto points = curve->GetControlPoints();
    // The first entry names std::pair so that the element type can be deduced; the other three
    // convert to it. Each target is tested by itself: with x1 null, y1, x2 and y2 are still
    // written.
    for (auto [target, value] : { std::pair { x1, points.x1 }, { y1, points.y1 }, { x2, points.x2 }, { y2, points.y2 } })
        if (target != nullptr)
            *target = value;
}

juce::Point<float> JYHost::EvaluateCurve (int32_t id, float t)
{
    auto* curve = FindCurve (*this, id);
    // Without a curve the result is the point (0, 0), which a real curve may also return.
    return curve != nullptr ? curve->Evaluate (t) : juce::Point<float>();
}

juce::Point<float> JYHost::EvaluateCurveAlt (int32_t id, float t)
{
    // Both operations share one evaluation, so a change to EvaluateCurve changes this one too.
    return EvaluateCurve (id, t);
}
