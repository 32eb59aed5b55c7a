// Mouse forwarding and MPE values: what a control tells its owner record.

#include "controls/JYComponent.h"

#include <cmath>

#include "core/ModuleControlOwner.h"
#include "graphics/UiHelpers.h"
#include "controls/MPEAssignment.h"

namespace
{
constexpr int mpeChannels = 16;

// Overwrites the mark of every channel with 1, including a 2 that SetMpeChannelValue left there.
void MarkAllChannels (ModuleControlOwner& owner)
{
    for (auto& mark : owner.mpeChannelMarks)
        mark = 1;
}
} // namespace

//==================================================================================================================
// Mouse forwarding

bool JYComponent::MayForwardMouse (bool isMouseDown) const
{
    if (! interactive || owner == nullptr)
        return false;

    // With a disabled widget only the query for a press can pass, and only when alwaysForwardMouse
    // is set. Moves, exits, releases and double clicks ask with false and stop here.
    if (widget != nullptr && ! widget->isEnabled())
        return isMouseDown && alwaysForwardMouse;

    return true;
}

juce::Point<int> JYComponent::PositionInWidget (const juce::MouseEvent& e) const
{
    if (widget == nullptr || e.eventComponent == nullptr || e.eventComponent == widget)
        return e.getPosition();

    // An event heard from a child of the widget carries the child's coordinates, so the point is
    // converted: (3, 2) in a child placed at (10, 5) becomes (13, 7).
    return e.getEventRelativeTo (widget).getPosition();
}

void JYComponent::ForwardMouseMove (const juce::MouseEvent& e)
{
    if (! MayForwardMouse (false))
        return;

    const auto p = PositionInWidget (e);
    owner->MouseMove (p.x, p.y, e.mods.getRawFlags());
}

void JYComponent::ForwardMouseDrag (const juce::MouseEvent& e)
{
    // The owner gets a drag as a plain move; the raw modifier flags still tell it which button is
    // held.
    ForwardMouseMove (e);
}

void JYComponent::ForwardMouseExit (const juce::MouseEvent& e)
{
    if (MayForwardMouse (false))
        owner->MouseExit (e.mods.getRawFlags());
}

void JYComponent::ForwardMouseDown (const juce::MouseEvent& e)
{
    if (! MayForwardMouse (true))
        return;

    const auto p = PositionInWidget (e);
    // The popup test comes first, so a press that meets both conditions reaches the owner only as
    // PopupDown. A press that meets neither is not reported.
    if (IsPopupMenuTrigger (e))
        owner->PopupDown (p.x, p.y, e.mods.getRawFlags());
    else if (e.mods.isLeftButtonDown())
        owner->MouseDown (p.x, p.y, e.mods.getRawFlags());
}

void JYComponent::ForwardMouseUp (const juce::MouseEvent& e)
{
    if (! MayForwardMouse (false))
        return;

    const auto p = PositionInWidget (e);
    // JUCE's mouse-up event still carries the button that was just released, so the same two tests
    // as for the press work here.
    if (IsPopupMenuTrigger (e))
        owner->PopupUp (p.x, p.y, e.mods.getRawFlags());
    else if (e.mods.isLeftButtonDown())
        owner->MouseUp (p.x, p.y, e.mods.getRawFlags());
}

void JYComponent::ForwardDoubleClick (const juce::MouseEvent& e)
{
    if (! MayForwardMouse (false) || ! e.mods.isLeftButtonDown())
        return;

    const auto p = PositionInWidget (e);
    owner->DoubleClick (p.x, p.y, e.mods.getRawFlags());
}

//==================================================================================================================
// MPE

void JYComponent::SetMpeAssignment (const MPEAssignment* assignment)
{
    mpeAssignment.reset();

    if (assignment == nullptr)
    {
        if (owner != nullptr)
            owner->MpeAssignmentChanged (false);
        return;
    }

    // The control keeps its own copy, so later changes to the caller's record do not reach it.
    mpeAssignment = std::make_unique<MPEAssignment> (*assignment);

    if (owner == nullptr)
        return;

    owner->MpeAssignmentChanged (true);

    owner->mpeRelativeMode = assignment->relativeMode == 1;
    if (owner->mpeActive)
        MarkAllChannels (*owner);

    const double wanted[] = { assignment->min, assignment->max, assignment->amount };
    double* fields[] = { &owner->mpeMinimum, &owner->mpeMaximum, &owner->mpeAmount };
    for (size_t i = 0; i < 3; ++i)
    {
        // Only a field that differs is written, and each such write marks the channels again; an
        // assignment with the same three numbers causes no marking here.
        if (*fields[i] != wanted[i])
        {
            *fields[i] = wanted[i];
            MarkAllChannels (*owner);
        }
    }
}

void JYComponent::SetMpeChannelValue (int32_t channel, double value, bool flag, bool clear)
{
    if (mpeAssignment == nullptr || owner == nullptr || channel < 0 || channel >= mpeChannels)
        return;

    // The values live in the module's memory; a record without them takes none.
    auto* values = owner->mpeChannelValues;
    if (values == nullptr)
        return;

    // Clearing comes before the finite check because it ignores the value argument. The channel's
    // mark stays as it was.
    if (clear)
    {
        values[channel] = 0.0;
        return;
    }

    // A value that is no finite number writes nothing: the module would take it for a position.
    if (! std::isfinite (value))
        return;

    // Repeating the stored value without the flag leaves the mark alone; with the flag it is
    // written again and marked 2. The comparison uses the value before clamping, so 1.5 over a
    // stored 1.0 stores 1.0 again and marks the channel 1.
    if (value != values[channel] || flag)
    {
        values[channel] = juce::jlimit (-1.0, 1.0, value);
        owner->mpeChannelMarks[channel] = (uint16_t) (flag ? 2 : 1);
    }
}
