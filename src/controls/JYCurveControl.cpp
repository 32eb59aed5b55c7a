/*
 * Draws and edits a curve between a start and an end level, shaped by two control points (modeA 0,
 * cubic) or one (modeA 1, quadratic). With modeB 0 the first point moves freely; with 1 its x
 * mirrors y, and with 2 its y mirrors x. mouseDown picks a handle and records the origin,
 * mouseDrag computes new values from that origin, and mouseUp reports the release if something
 * moved. When the curve is not horizontal, drawing and dragging swap the axes. mouseState (0 idle,
 * 1 over, 2 pressed) picks the colours and decides whether handles are drawn.
 */
#include "controls/JYCurveControl.h"

#include <cmath>

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "controls/NonFiniteNumbers.h"
#include "controls/PanelEditorSide.h"

namespace
{
/** Value units per pixel of drag. */
constexpr float dragScale = 1.0f / 200.0f;

/** Whether both normalised coordinates of control point 1 lie within the threshold of the centre. */
bool NearCentre (float x, float y, double threshold) noexcept
{
    // Both distances must be strictly below the threshold; a point centred in one direction only
    // still bends the curve.
    return std::abs ((double) x - 0.5) < threshold && std::abs ((double) y - 0.5) < threshold;
}

// The right and bottom edges are outside: a square of size 10 at x 5 covers pixels 5 to 14.
bool InSquare (juce::Point<int> point, juce::Point<int> topLeft, int size) noexcept
{
    return point.x >= topLeft.x && point.x < topLeft.x + size && point.y >= topLeft.y && point.y < topLeft.y + size;
}
} // namespace

JYCurveControl::JYCurveControl (JYCore& instanceCore) : JYComponent (&instanceCore, this)
{
    SetInteractive (true);
}

JYCurveControl::~JYCurveControl()
{
    removeAllChangeListeners();
}

// Ends in delete this, so the control must live on the heap, and nothing may touch it after this
// call.
void JYCurveControl::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}

//======================================================================================================================
// Derived values

float JYCurveControl::Norm (float v) const noexcept
{
    // Example: in a range of -1 to 1, 0.5 becomes 1.5 / 2 = 0.75. An empty range returns the
    // clamped value as it is, which avoids dividing by zero.
    v = Clamp (v);
    const float span = rangeMax - rangeMin;
    return span > 0.0f ? (v - rangeMin) / span : v;
}

// With modeB 1, x is y mirrored within the range: for 0 to 1 and y at 0.8, x is 0.2. The stored
// c1.x is ignored then, so setting y alone is enough to reshape the curve.
float JYCurveControl::EffectiveX() const noexcept
{
    return modeB == 1 ? rangeMax - c1.y + rangeMin : c1.x;
}

// The counterpart for modeB 2, where x leads and y follows as its mirror image.
float JYCurveControl::EffectiveY() const noexcept
{
    return modeB == 2 ? rangeMax - c1.x + rangeMin : c1.y;
}

// True when there is a separate handle to grab. A curve with modeA 1 and modeB set, showing
// neither level handle, gives false even though its line can still be shaped by dragging.
bool JYCurveControl::IsEditable() const noexcept
{
    return IsInteractive() && (modeA == 0 || modeB == 0 || showStartHandle || showEndHandle);
}

//======================================================================================================================
// Setters

void JYCurveControl::SetRange (float a, float b)
{
    // The bounds may come in either order. The new range must be in place before the values below
    // are clamped to it.
    rangeMin = juce::jmin (a, b);
    rangeMax = juce::jmax (a, b);
    startLevel = Clamp (startLevel);
    endLevel = Clamp (endLevel);
    c1 = { Clamp (c1.x), Clamp (c1.y) };
    c2 = { Clamp (c2.x), Clamp (c2.y) };
}

void JYCurveControl::SetStartLevel (float level)
{
    startLevel = level;
    RepaintAll();
}

void JYCurveControl::SetEndLevel (float level)
{
    endLevel = level;
    RepaintAll();
}

void JYCurveControl::SetControlPoint1 (float x, float y)
{
    c1 = { x, y };
    RepaintAll();
}

void JYCurveControl::SetControlPoint2 (float x, float y)
{
    c2 = { x, y };
    RepaintAll();
}

void JYCurveControl::SetThickness (float thickness)
{
    lineThickness = thickness;
    RepaintAll();
}

void JYCurveControl::SetBorderThickness (float thickness)
{
    borderThickness = thickness;
    RepaintAll();
}

void JYCurveControl::SetRoundedCorners (bool rounded)
{
    roundedCorners = rounded;
    RepaintAll();
}

void JYCurveControl::SetHorizontal (bool isHorizontal)
{
    horizontal = isHorizontal;
    RepaintAll();
}

void JYCurveControl::SetLevels (float start, float defaultLevel, float end)
{
    startLevel = start;
    defaultValue = defaultLevel;
    endLevel = end;
    RepaintAll();
}

// Puts the point on the diagonal where x equals y; in a range of 0 to 1, 0.5 is the centre and
// gives a straight line.
void JYCurveControl::SetControlPointValue (float value)
{
    c1 = { value, value };
    RepaintAll();
}

void JYCurveControl::SetColour (Colours& colours, uint32_t argb, int state) noexcept
{
    // State 5 writes all entries at once, 0 to 3 write a single one, and other numbers are
    // ignored, so the index stays within the array. The caller has to repaint.
    if (state == 5)
        colours.fill (argb);
    else if (state >= 0 && state < 4)
        colours[(size_t) state] = argb;
}

void JYCurveControl::SetBackgroundColour (uint32_t argb, int state) { SetColour (backgroundColours, argb, state); }
void JYCurveControl::SetCurveColour (uint32_t argb, int state) { SetColour (curveColours, argb, state); }
void JYCurveControl::SetBorderColour (uint32_t argb, int state) { SetColour (borderColours, argb, state); }
void JYCurveControl::SetGuideColour (uint32_t argb, int state) { SetColour (guideColours, argb, state); }

//======================================================================================================================
// Queries

JYCurveControl::ControlPoints JYCurveControl::GetControlPoints() const noexcept
{
    ControlPoints points {};
    points.x1 = Norm (EffectiveX());
    points.y1 = Norm (EffectiveY());
    points.x2 = Clamp (c2.x);
    points.y2 = Clamp (c2.y);

    // The second point matters to the cubic curve alone, so it is normalised just for modeA 0 and
    // otherwise stays merely clamped.
    if (modeA == 0 && rangeMax - rangeMin > 0.0f)
    {
        points.x2 = Norm (points.x2);
        points.y2 = Norm (points.y2);
    }

    if (! horizontal)
    {
        // Turns the curve on its side: x takes the old y, and y takes the mirrored old x. In a
        // range of 0 to 1, (0.2, 0.7) becomes (0.7, 0.8). The braces build a whole new value
        // before the assignment, so the old coordinates are still intact when read.
        points = { points.y1, rangeMax - points.x1 + rangeMin, points.y2, rangeMax - points.x2 + rangeMin };
    }

    return points;
}

void JYCurveControl::GetControlPointPositions (juce::Point<float>& p1, juce::Point<float>* p2) const noexcept
{
    const float t = lineThickness;
    // The line thickness is kept free on both sides: a width of 100 with thickness 2 leaves 96.
    // The lower limit of 0 stops a very small control from getting a negative extent.
    const float innerW = juce::jmax (0.0f, (float) getWidth() - 2.0f * t);
    const float innerH = juce::jmax (0.0f, (float) getHeight() - 2.0f * t);

    p1 = { t + innerW * Norm (EffectiveX()), t + innerH * (1.0f - Norm (EffectiveY())) };

    // p2 is written for the cubic curve only and may be null; for a quadratic curve the caller's
    // point stays untouched.
    if (modeA == 0 && p2 != nullptr)
    {
        const float x2 = Norm (c2.x);
        const float y2 = Norm (c2.y);
        *p2 = { horizontal ? t + innerW * (1.0f - x2) : t + innerW * x2, t + innerH * (1.0f - y2) };
    }
}

void JYCurveControl::GetEndPointPositions (juce::Point<float>& start, juce::Point<float>& end) const noexcept
{
    const float t = lineThickness;
    const float innerW = juce::jmax (0.0f, (float) getWidth() - 2.0f * t);
    const float innerH = juce::jmax (0.0f, (float) getHeight() - 2.0f * t);
    const float s = Norm (startLevel);
    const float e = Norm (endLevel);

    // Screen y grows downwards, hence 1 - s: with thickness 2 and an inner height of 50, a level
    // of 0.25 lies at 2 + 0.75 * 50 = 39.5. The upright form runs from top to bottom and measures
    // levels from the left.
    if (horizontal)
    {
        start = { t, t + (1.0f - s) * innerH };
        end = { t + innerW, t + (1.0f - e) * innerH };
    }
    else
    {
        start = { t + s * innerW, t };
        end = { t + e * innerW, t + innerH };
    }
}

// t is the curve parameter, limited to 0 to 1, and not a horizontal position: the returned x
// generally differs from t.
juce::Point<float> JYCurveControl::Evaluate (float t) const noexcept
{
    t = juce::jlimit (0.0f, 1.0f, t);
    const float u = 1.0f - t;

    if (modeA == 0)
    {
        // Cubic Bezier in Bernstein form. The curve's x runs from 0 to 1, so the start adds no
        // term and the end adds t * t * t.
        const float x = 3.0f * u * u * t * c1.x + 3.0f * u * t * t * c2.x + t * t * t;
        const float y = u * u * u * startLevel + 3.0f * u * u * t * c1.y + 3.0f * u * t * t * c2.y + t * t * t * endLevel;
        return { x, y };
    }

    const auto points = GetControlPoints();
    // Uses the same centre test as paint, so the values are linear where the quadratic curve is
    // drawn as a straight line.
    if (NearCentre (points.x1, points.y1, straightLineThreshold))
        return { t, startLevel + (endLevel - startLevel) * t };

    const float xe = EffectiveX();
    const float ye = EffectiveY();
    // The quadratic Bezier multiplied out in powers of t. With levels 0 and 1, the point at (0.2,
    // 0.8) and t = 0.5, x is 0.15 + 0.2 = 0.35 and y is -0.15 + 0.8 = 0.65.
    const float x = (1.0f - 2.0f * xe) * t * t + 2.0f * xe * t;
    const float y = (startLevel - 2.0f * ye + endLevel) * t * t + (2.0f * ye - 2.0f * startLevel) * t + startLevel;
    return { x, y };
}

juce::Point<int> JYCurveControl::GetHandleSquare (int handle) const noexcept
{
    // The handle size is taken off first, so a square at fraction 1 ends flush with the edge
    // instead of outside it. With a width of 100 and a handle of 10, fraction 0.5 gives a left
    // edge of 45.
    const float w = (float) (getWidth() - handleSize);
    const float h = (float) (getHeight() - handleSize);

    auto square = [&] (float fx, float fy) { return juce::Point<int> ((int) (w * fx), (int) (h * fy)); };

    switch (handle)
    {
        case controlPoint1:
        case controlPoint2:
        {
            const auto c = handle == controlPoint1 ? c1 : c2;
            return horizontal ? square (c.x, 1.0f - c.y) : square (c.y, 1.0f - (rangeMax - c.x + rangeMin));
        }
        case startHandle: return horizontal ? square (0.0f, 1.0f - startLevel) : square (startLevel, 0.0f);
        case endHandle:   return horizontal ? square (1.0f, 1.0f - endLevel) : square (endLevel, 1.0f);
        default:          return {};
    }
}

// The order of the tests settles overlaps: point 1 wins over point 2, then come the start and end
// handles, and the line itself is tried last.
int JYCurveControl::FindHandleAt (juce::Point<float> position) const
{
    const juce::Point<int> p ((int) position.x, (int) position.y);

    if ((modeA == 0 || modeB == 0) && InSquare (p, GetHandleSquare (controlPoint1), handleSize))
        return controlPoint1;
    if (modeA == 0 && InSquare (p, GetHandleSquare (controlPoint2), handleSize))
        return controlPoint2;
    if (showStartHandle && InSquare (p, GetHandleSquare (startHandle), handleSize))
        return startHandle;
    if (showEndHandle && InSquare (p, GetHandleSquare (endHandle), handleSize))
        return endHandle;
    // The line can be grabbed only when one value shapes it; with a free point or a cubic curve, a
    // miss of the squares is final.
    if (! (modeA == 1 && modeB != 0))
        return noHandle;

    // The single-parameter curve: the line itself is the handle.
    juce::Point<float> start, end, through;
    GetEndPointPositions (start, end);
    GetControlPointPositions (through, nullptr);

    juce::Path path;
    path.startNewSubPath (start);
    path.quadraticTo (through, end);

    const float half = lineThickness / 2.0f;
    // A short diagonal through the mouse position stands in for the line's width: with thickness 4
    // at (50, 30) it runs from (48, 28) to (52, 32).
    const juce::Line<float> probe ((float) p.x - half, (float) p.y - half, (float) p.x + half, (float) p.y + half);

    // The path is broken into straight pieces, and the first one to cross the probe counts as a
    // hit.
    for (juce::PathFlatteningIterator segment (path, {}, 2.0f); segment.next();)
        if (juce::Line<float> (segment.x1, segment.y1, segment.x2, segment.y2).intersects (probe))
            return curveLine;

    return noHandle;
}

// The cursor shows the direction that mouseDrag reads for the curve line: modeB 2 follows dx when
// horizontal and dy when upright, and modeB 1 does the reverse.
juce::MouseCursor JYCurveControl::GetModeCursor() const
{
    if ((modeB == 2 && horizontal) || (modeB == 1 && ! horizontal))
        return juce::MouseCursor::LeftRightResizeCursor;
    if ((modeB == 2 && ! horizontal) || (modeB == 1 && horizontal))
        return juce::MouseCursor::UpDownResizeCursor;
    if (modeB == 0)
        return juce::MouseCursor::DraggingHandCursor;
    return juce::MouseCursor::NormalCursor;
}

juce::MouseCursor JYCurveControl::GetHandleCursor (int handle) const
{
    if (handle == curveLine)
        return GetModeCursor();
    // Relies on the handle constants from controlPoint1 to endHandle being consecutive; a new
    // handle has to be placed with that in mind.
    if (handle >= controlPoint1 && handle <= endHandle)
        return juce::MouseCursor::DraggingHandCursor;
    return juce::MouseCursor::NormalCursor;
}

//======================================================================================================================
// Value and storage

void JYCurveControl::SetValue (double value, bool update, bool, bool)
{
    c1.y = (float) value;
    if (update)
        RepaintAll();
}

void JYCurveControl::SetNormalizedValue (double value, bool update, bool notifyOwner, bool sendChange)
{
    SetValue (value, update, notifyOwner, sendChange);
}

double JYCurveControl::GetValue() const
{
    // With modeB 2, x is the leading coordinate and y just its mirror, so x is the value there.
    return modeB == 2 ? (double) c1.x : (double) c1.y;
}

juce::StringArray JYCurveControl::GetStoredPropertyNames() const
{
    // The order x1, y1, x2, y2 is shared with the value list in StoreValue and the targets in
    // SetDoublePropertyValue, which match by position; change all three together.
    const auto& name = GetName();
    return { name + ".ctrl1.x", name + ".ctrl1.y", name + ".ctrl2.x", name + ".ctrl2.y" };
}

void JYCurveControl::StoreValue (juce::ValueTree& state)
{
    const auto names = GetStoredPropertyNames();
    const float values[] = { c1.x, c1.y, c2.x, c2.y };

    for (int i = 0; i < 4; ++i)
        state.setProperty (juce::Identifier (names[i]), (double) values[i], nullptr);
}

void JYCurveControl::RestoreValue (const juce::ValueTree& state)
{
    // A coordinate that is NaN or infinite is ignored: the point keeps it.
    for (const auto& name : GetStoredPropertyNames())
        if (state.hasProperty (juce::Identifier (name)))
            if (const double value = state[juce::Identifier (name)]; NonFiniteNumbers::ControlTakes (*this, { value }, NonFiniteNumbers::Source::preset))
                SetDoublePropertyValueThreadSafe (value, name, true, true);

    // Sent once more at the end, even if the tree held none of the four names.
    SendChange();
}

bool JYCurveControl::IsStoredIn (const juce::ValueTree& state) const
{
    // The shape is kept as its two control points, each coordinate under its own name.
    for (const auto& name : GetStoredPropertyNames())
        if (! state.hasProperty (juce::Identifier (name)))
            return false;
    // Controls without a name would all share keys such as ".ctrl1.x", so finding them proves
    // nothing about this one.
    return GetName().isNotEmpty();
}

void JYCurveControl::SetDoublePropertyValue (double value, const juce::String& property, bool update, bool)
{
    const int index = GetStoredPropertyNames().indexOf (property);
    float* targets[] = { &c1.x, &c1.y, &c2.x, &c2.y };
    // An unknown name gives -1; returning here keeps it from indexing the targets and from sending
    // a change.
    if (index < 0)
        return;

    *targets[index] = (float) value;
    SendChange();

    if (update)
        RepaintAll();
}

void JYCurveControl::SendChange()
{
    // Calls from other threads are dropped, not queued. On the message thread the message is
    // delivered later, and several sent in a row may reach listeners as one.
    if (IsOnMessageThread())
        sendChangeMessage();
}

//======================================================================================================================
// Mouse

void JYCurveControl::mouseEnter (const juce::MouseEvent& e)
{
    mouseState = 1;
    hoverHandle = IsEditable() ? FindHandleAt (e.position) : 0;
    repaint();
    setMouseCursor (GetModeCursor());
}

void JYCurveControl::mouseMove (const juce::MouseEvent& e)
{
    const int hit = modeB == 0 ? FindHandleAt (e.position) : 0;

    if (IsInteractive() && modeA == 1 && modeB != 0)
        setMouseCursor (GetModeCursor());

    // Repaints only when the hovered handle changes, not for each pixel the mouse travels.
    if ((mouseState == 1 || mouseState == 2) && IsEditable())
    {
        const bool changed = hoverHandle != hit;
        hoverHandle = hit;
        setMouseCursor (GetHandleCursor (hit));
        if (changed)
            repaint();
    }

    ForwardMouseMove (e);
}

void JYCurveControl::mouseExit (const juce::MouseEvent& e)
{
    mouseState = 0;
    repaint();
    ForwardMouseExit (e);
}

void JYCurveControl::mouseDown (const juce::MouseEvent& e)
{
    // Remembers whether this press opened a gesture, so mouseUp closes exactly what was opened
    // even if the host parameter changes in between.
    gestureBegun = false;
    if (IsAutomatable() && GetHostParameter() != nullptr)
    {
        BeginGesture();
        gestureBegun = true;
    }

    if (IsInteractive())
    {
        dragHandle = 0;
        if (modeA != 1 || modeB == 0 || showStartHandle || showEndHandle)
            dragHandle = FindHandleAt (e.position);

        // Keeps the values at the press for mouseDrag and mouseUp. A level handle has a single
        // value, which is held in dragOrigin.x.
        dragOrigin = dragHandle == controlPoint2 ? c2 : c1;
        if (dragHandle == startHandle)
            dragOrigin.x = startLevel;
        else if (dragHandle == endHandle)
            dragOrigin.x = endLevel;
    }
    else
    {
        dragHandle = noHandle;
        dragOrigin = c1;
    }

    mouseState = 2;
    repaint();
    setMouseCursor (GetModeCursor());
    ForwardMouseDown (e);
}

void JYCurveControl::mouseDrag (const juce::MouseEvent& e)
{
    // The offset is measured from the press, not from the last event, so rounding does not add up
    // over a drag. 50 pixels make 50 / 200 = 0.25.
    const float dx = (float) juce::roundToInt (e.position.x - e.mouseDownPosition.x) * dragScale;
    const float dy = (float) juce::roundToInt (e.position.y - e.mouseDownPosition.y) * dragScale;
    bool changed = false;

    auto assign = [&changed] (float& target, float value)
    {
        // Only a real difference counts, so a drag resting against the end of the range sends no
        // further changes.
        if (target != value)
        {
            target = value;
            changed = true;
        }
    };

    switch (dragHandle)
    {
        case curveLine:
            if (modeB == 2)
            {
                // The leading coordinate moves and the other is rewritten as its mirror, so in a
                // range of 0 to 1 the two add up to 1. With modeB 1 below, an upward drag of 50
                // pixels takes y from 0.5 to 0.75 and x to 0.25.
                assign (c1.x, Clamp (dragOrigin.x + (horizontal ? dx : dy)));
                assign (c1.y, rangeMax - c1.x + rangeMin);
            }
            else if (modeB == 1)
            {
                assign (c1.y, Clamp (horizontal ? dragOrigin.y - dy : dragOrigin.y + dx));
                assign (c1.x, rangeMax - c1.y + rangeMin);
            }
            setMouseCursor (GetModeCursor());
            break;

        case controlPoint1:
        case controlPoint2:
        {
            auto& point = dragHandle == controlPoint1 ? c1 : c2;
            // In the upright layout the axes are swapped, as in GetHandleSquare: moving down
            // raises x and moving right raises y.
            assign (point.x, Clamp (horizontal ? dragOrigin.x + dx : dragOrigin.x + dy));
            assign (point.y, Clamp (horizontal ? dragOrigin.y - dy : dragOrigin.y + dx));
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            break;
        }

        case startHandle:
        case endHandle:
            // Levels rise upwards when horizontal, hence the minus, and to the right when upright.
            assign (dragHandle == startHandle ? startLevel : endLevel,
                    Clamp (horizontal ? dragOrigin.x - dy : dragOrigin.x + dx));
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            break;

        default:
            break;
    }

    if (changed)
        SendChange();

    repaint();
    ForwardMouseDrag (e);
}

void JYCurveControl::mouseUp (const juce::MouseEvent& e)
{
    const int previousState = mouseState;
    mouseState = 1;
    repaint();

    // A release without a press before it, or with no handle held, reports nothing.
    if (previousState == 2 && dragHandle >= curveLine && dragHandle <= endHandle)
    {
        bool moved = false;
        switch (dragHandle)
        {
            // Comparing x is enough, as a drag of the line rewrites both coordinates together.
            case curveLine:     moved = c1.x != dragOrigin.x; break;
            case controlPoint1: moved = c1 != dragOrigin; break;
            case controlPoint2: moved = c2 != dragOrigin; break;
            case startHandle:   moved = startLevel != dragOrigin.x; break;
            case endHandle:     moved = endLevel != dragOrigin.x; break;
            default:            break;
        }

        // A handle brought back to exactly where it started counts as not moved and gives no
        // release call, although changes were sent on the way.
        if (moved)
        {
            SendChange();
            HandleReleased (dragHandle);
        }
    }

    if (gestureBegun)
    {
        // The gesture closes last, so whatever the release triggers still falls inside it.
        EndGesture();
        gestureBegun = false;
    }

    ForwardMouseUp (e);
}

void JYCurveControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    // With "DoubleClickToEdit" on, the value bubble becomes an editor; otherwise the curve goes back to its default
    // and shows its value bubble (with no live instance, or when tips show while adjusting).
    if (auto* gui = GetCore() != nullptr ? GetEditorSide() : nullptr)
    {
        const auto& prefs = JYPrefs::GetInstance()->values;
        if (prefs.DoubleClickToEdit)
        {
            gui->EditControlValue (this);
        }
        else
        {
            // Both points go to the default on both axes; a default of 0.5 in a range of 0 to 1
            // centres them, and the curve becomes straight.
            c1 = { defaultValue, defaultValue };
            c2 = { defaultValue, defaultValue };
            if (JYPrefs::GetUserCount() <= 0 || prefs.bShowTooltipsWhenAdjustingAControl)
                gui->ShowValueTipFor (this, false, true);
        }
    }

    repaint();
    ForwardDoubleClick (e);
}

//======================================================================================================================
// Painting

void JYCurveControl::paint (juce::Graphics& g)
{
    // Limits the state to the four colour entries before it is used as an index.
    const int state = juce::jlimit (0, 3, mouseState);
    const auto bounds = getLocalBounds().toFloat();
    const float t = lineThickness;

    // Background
    g.setColour (juce::Colour (backgroundColours[(size_t) state]));
    if (roundedCorners && cornerRadius > 0.0f)
        g.fillRoundedRectangle (bounds, cornerRadius);
    else
        g.fillAll();

    // Guide: dashes and gaps of 5 pixels from start to end.
    juce::Point<float> start, end;
    GetEndPointPositions (start, end);
    const juce::Line<float> guide (start, end);
    // When start and end all but coincide there is no direction to lay dashes along, so the guide
    // is left out.
    if (guide.getLength() >= 0.1f)
    {
        const float dashes[] = { 5.0f, 5.0f };
        g.setColour (juce::Colour (guideColours[(size_t) state]));
        g.drawDashedLine (guide, dashes, 2, t);
    }

    // Curve
    const auto points = GetControlPoints();
    const float innerW = juce::jmax (0.0f, (float) getWidth() - 2.0f * t);
    const float innerH = juce::jmax (0.0f, (float) getHeight() - 2.0f * t);
    // GetControlPoints has already swapped the axes for the upright layout, so the same formula
    // serves both; 1 - y turns the upward value into downward pixels.
    const juce::Point<float> draw1 (t + innerW * points.x1, t + innerH * (1.0f - points.y1));
    const juce::Point<float> draw2 (t + innerW * points.x2, t + innerH * (1.0f - points.y2));

    g.setColour (juce::Colour (curveColours[(size_t) state]));
    if (NearCentre (points.x1, points.y1, straightLineThreshold))
    {
        // The guide already joins the two end points, so it serves as the curve here, drawn solid
        // over the dashes.
        g.drawLine (guide, t);
    }
    else
    {
        juce::Path curve;
        curve.startNewSubPath (start);
        if (modeA == 1)
            curve.quadraticTo (draw1, end);
        else
            curve.cubicTo (draw1, draw2, end);
        g.strokePath (curve, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Border
    if (borderThickness > 0.0f)
    {
        g.setColour (juce::Colour (borderColours[(size_t) state]));
        if (roundedCorners && cornerRadius > 0.0f)
            g.drawRoundedRectangle (bounds, cornerRadius, borderThickness);
        else
            g.drawRect (bounds, borderThickness);
    }

    // Handles, while the mouse is over or pressed
    if ((mouseState == 1 || mouseState == 2) && IsInteractive())
    {
        // Uses the same squares as FindHandleAt, so what is outlined is what can be grabbed.
        auto outline = [&] (int handle, uint32_t colour)
        {
            g.setColour (juce::Colour (colour));
            const auto corner = GetHandleSquare (handle);
            g.drawRect (juce::Rectangle<int> (corner.x, corner.y, handleSize, handleSize), 1);
        };

        if (showStartHandle)
            outline (startHandle, handleColours[2]);
        if (showEndHandle)
            outline (endHandle, handleColours[3]);
        // Point 1 gets its outline when either mode is 0, the same condition FindHandleAt uses to
        // test it.
        if (! (modeA != 0 && modeB != 0))
            outline (controlPoint1, handleColours[0]);
        if (modeA == 0)
            outline (controlPoint2, handleColours[1]);
    }
}
