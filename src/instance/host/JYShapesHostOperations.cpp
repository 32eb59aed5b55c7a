// Host operations of the shapes: ellipse (107 to 110), line (144 to 152) and rectangle (153 to 157). Message
// thread; called on another thread, creation runs on the message thread while the caller waits and the setters
// are deferred (see JYHostThreading).

#include "controls/JYEllipse.h"
#include "controls/JYLine.h"
#include "controls/JYRectangle.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

namespace
{
/** Repaints the whole user interface (a line's old place may lie outside its new bounds). */
void RepaintInterface (JYHost& host)
{
    // There may be no GUI manager, in which case there is nothing to repaint. Repainting
    // everything means the callers need not know where the line was before it moved.
    if (auto* gui = host.GetCore().GetGuiManager())
        gui->repaint();
}
} // namespace

//==================================================================================================================
// Ellipse

int32_t JYHost::CreateEllipse (ModuleControlOwner* owner)
{
    // No setup lambda is passed, so the ellipse starts with its own defaults until the setters
    // below change them.
    return Create<JYEllipse> (*this, 107, "CreateEllipse", owner);
}

// The deferral is written out here where the label code shares a template, but the path is the
// same: the replay calls this method again on the message thread with the components in the order
// r, g, b, a.
void JYHost::SetEllipseFillColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    if (DeferredOffMessageThread (*this, 108, "SetEllipseFillColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetEllipseFillColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                                  { r, g, b, a }))
        return;

    // The components are packed after the lookup, on the message thread; an id that names no
    // ellipse ends the call without effect.
    if (auto* ellipse = Find<JYEllipse> (*this, id))
        ellipse->SetFillColour (PackColour (r, g, b, a));
}

void JYHost::SetEllipseOutlineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    if (DeferredOffMessageThread (*this, 109, "SetEllipseOutlineColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetEllipseOutlineColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                                  { r, g, b, a }))
        return;

    // The outline colour is held apart from the fill, so changing one never needs the other to be
    // sent again.
    if (auto* ellipse = Find<JYEllipse> (*this, id))
        ellipse->SetOutlineColour (PackColour (r, g, b, a));
}

void JYHost::SetEllipseOutlineThickness (int32_t id, int32_t thickness)
{
    if (DeferredOffMessageThread (*this, 110, "SetEllipseOutlineThickness", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetEllipseOutlineThickness (c.GetTargetId(), c.ints[0]); },
                                  { thickness }))
        return;

    // The thickness is handed over as given, without a range check here.
    if (auto* ellipse = Find<JYEllipse> (*this, id))
        ellipse->SetOutlineThickness (thickness);
}

//==================================================================================================================
// Line

int32_t JYHost::CreateLine (ModuleControlOwner* owner)
{
    // Creation takes no end points. The module places the line afterwards, with SetLineBounds or
    // with SetLineStart and SetLineEnd.
    return Create<JYLine> (*this, 144, "CreateLine", owner);
}

void JYHost::SetLineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    if (DeferredOffMessageThread (*this, 145, "SetLineColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLineColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                                  { r, g, b, a }))
        return;

    if (auto* line = Find<JYLine> (*this, id))
        line->SetColour (PackColour (r, g, b, a));
}

// Line thickness is a float, while the outlines of the ellipse and rectangle take integers, so
// this one travels in the doubles of the call.
void JYHost::SetLineThickness (int32_t id, float thickness)
{
    // The integer list stays empty and the widened thickness becomes `doubles[0]`. Widening a
    // float to double and casting it back loses nothing.
    if (DeferredOffMessageThread (*this, 146, "SetLineThickness", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLineThickness (c.GetTargetId(), (float) c.doubles[0]); },
                                  {}, { (double) thickness }))
        return;

    if (auto* line = Find<JYLine> (*this, id))
        line->SetThickness (thickness);
}

// Moves one end and leaves the other. To move both, SetLineBounds does it in a single call and
// repaints less.
void JYHost::SetLineStart (int32_t id, int32_t x, int32_t y)
{
    if (DeferredOffMessageThread (*this, 147, "SetLineStart", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLineStart (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { x, y }))
        return;

    // The repaint sits inside the branch, so an id that names no line costs no redraw.
    if (auto* line = Find<JYLine> (*this, id))
    {
        // Moving an end can change the line's bounds, and what was drawn at the old place would
        // otherwise stay visible.
        line->SetStart (x, y);
        // The whole interface is marked, which covers the old and the new place without working
        // out either.
        RepaintInterface (*this);
    }
}

void JYHost::SetLineEnd (int32_t id, int32_t x, int32_t y)
{
    if (DeferredOffMessageThread (*this, 148, "SetLineEnd", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLineEnd (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { x, y }))
        return;

    if (auto* line = Find<JYLine> (*this, id))
    {
        // As with the start, the whole interface is repainted after the move because the old place
        // may lie outside the new bounds.
        line->SetEnd (x, y);
        RepaintInterface (*this);
    }
}

// Sets both ends at once and marks just the old place for repainting, not the whole interface as
// SetLineStart and SetLineEnd do. The start travels in `ints[0]` and `ints[1]`, the end in
// `ints[2]` and `ints[3]`.
void JYHost::SetLineBounds (int32_t id, int32_t startX, int32_t startY, int32_t endX, int32_t endY)
{
    if (DeferredOffMessageThread (*this, 149, "SetLineBounds", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLineBounds (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                                  { startX, startY, endX, endY }))
        return;

    // Fetched ahead of the repaint because the line's present bounds are needed before they
    // change.
    auto* line = Find<JYLine> (*this, id);
    if (line == nullptr)
        return;

    // The old place, one pixel wider all round, carried into the user interface's own coordinates.
    if (auto* gui = core->GetGuiManager())
    {
        // Has to be read before `SetPoints`, after which the old bounds are gone. A line at x 10,
        // y 20, 30 wide and 40 high gives an area at 9, 19 of 32 by 42.
        const auto oldArea = line->getBoundsInParent().expanded (1);
        // The bounds are relative to the line's parent, which may be nested inside the interface,
        // so they are converted from the parent's coordinates. Without a parent there is nothing
        // to convert from, and the area is used as it stands. JUCE would read a null source
        // component as screen coordinates, which is why that case is kept apart.
        gui->repaint (line->getParentComponent() != nullptr ? gui->getLocalArea (line->getParentComponent(), oldArea)
                                                             : oldArea);
    }

    // Comes last so that the area above describes the old place. It also runs when there is no GUI
    // manager: the line moves even if nothing could be repainted.
    line->SetPoints (startX, startY, endX, endY);
}

void JYHost::SetLineArrow (int32_t id, int32_t value)
{
    if (DeferredOffMessageThread (*this, 150, "SetLineArrow", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLineArrow (c.GetTargetId(), c.ints[0]); },
                                  { value }))
        return;

    // Only the low byte decides: 1 and 0x101 turn the arrow on, 0 and 0x100 turn it off.
    if (auto* line = Find<JYLine> (*this, id))
        line->SetArrow ((value & 0xff) != 0);
}

void JYHost::SetLineArrowheadWidth (int32_t id, float width)
{
    if (DeferredOffMessageThread (*this, 151, "SetLineArrowheadWidth", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLineArrowheadWidth (c.GetTargetId(), (float) c.doubles[0]); },
                                  {}, { (double) width }))
        return;

    // Width and length of the arrowhead are set separately, and neither call turns the arrow
    // itself on; that is left to SetLineArrow.
    if (auto* line = Find<JYLine> (*this, id))
        line->SetArrowheadWidth (width);
}

void JYHost::SetLineArrowheadLength (int32_t id, float length)
{
    if (DeferredOffMessageThread (*this, 152, "SetLineArrowheadLength", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLineArrowheadLength (c.GetTargetId(), (float) c.doubles[0]); },
                                  {}, { (double) length }))
        return;

    // The value is the same float on the direct and the deferred path, since the trip through a
    // double is exact.
    if (auto* line = Find<JYLine> (*this, id))
        line->SetArrowheadLength (length);
}

//==================================================================================================================
// Rectangle

int32_t JYHost::CreateRectangle (ModuleControlOwner* owner)
{
    // Like the other shapes, the rectangle is created without setup and keeps its own defaults
    // until the setters run.
    return Create<JYRectangle> (*this, 153, "CreateRectangle", owner);
}

void JYHost::SetRectangleFillColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    if (DeferredOffMessageThread (*this, 154, "SetRectangleFillColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetRectangleFillColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                                  { r, g, b, a }))
        return;

    // The lookup asks for a JYRectangle, so the ids of this group must come from CreateRectangle,
    // not from CreateEllipse, although the setters look alike.
    if (auto* rectangle = Find<JYRectangle> (*this, id))
        rectangle->SetFillColour (PackColour (r, g, b, a));
}

void JYHost::SetRectangleOutlineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    if (DeferredOffMessageThread (*this, 155, "SetRectangleOutlineColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetRectangleOutlineColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                                  { r, g, b, a }))
        return;

    // Sets the outline's colour only; its thickness is a separate operation.
    if (auto* rectangle = Find<JYRectangle> (*this, id))
        rectangle->SetOutlineColour (PackColour (r, g, b, a));
}

void JYHost::SetRectangleOutlineThickness (int32_t id, int32_t thickness)
{
    if (DeferredOffMessageThread (*this, 156, "SetRectangleOutlineThickness", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetRectangleOutlineThickness (c.GetTargetId(), c.ints[0]); },
                                  { thickness }))
        return;

    // Passed on as an integer without a check here, zero and negative values included.
    if (auto* rectangle = Find<JYRectangle> (*this, id))
        rectangle->SetOutlineThickness (thickness);
}

void JYHost::SetRectangleCornerRadius (int32_t id, int32_t radius)
{
    if (DeferredOffMessageThread (*this, 157, "SetRectangleCornerRadius", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetRectangleCornerRadius (c.GetTargetId(), c.ints[0]); },
                                  { radius }))
        return;

    // A single radius is sent, with no way to give the corners different ones through this
    // operation.
    if (auto* rectangle = Find<JYRectangle> (*this, id))
        rectangle->SetCornerRadius (radius);
}
