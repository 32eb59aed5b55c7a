/*
 * Implements the editing rules of an integer field. Drags and wheel steps meet in ChangeTo, which
 * clamps and announces only real changes, while SetFromText stores an accepted text silently and
 * announces the value when it refuses one. A drag has no effect until HandleMouseDown has recorded
 * its start, and the wheel is ignored while it lasts.
 */
#include "controls/CNumberEditor.h"

#include <cstdlib>
#include <limits>

CNumberEditor::CNumberEditor (juce::Component* ownerComponent) : owner (ownerComponent) {}

CNumberEditor::~CNumberEditor() = default;

bool CNumberEditor::IsValidNumberText (const juce::String& text)
{
    if (text.isEmpty() || ! text.containsOnly ("-0123456789"))
        return false;

    const int minus = text.indexOfChar ('-');
    // The second search starts at index 1, so "--5" fails there, and "5-3" fails because its minus
    // is not first.
    return minus < 0 || (minus == 0 && text.indexOfChar (1, '-') < 0);
}

int64_t CNumberEditor::ParseNumber (const juce::String& text)
{
    constexpr int64_t limit = std::numeric_limits<int64_t>::max();
    const bool negative = text.startsWithChar ('-');

    int64_t magnitude = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            continue;

        const int digit = (int) (c - '0');
        // Tested before multiplying, so the product cannot overflow. Once at the limit, further
        // digits leave it there, and its negation still fits.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }

    return negative ? -magnitude : magnitude;
}

void CNumberEditor::ChangeTo (int64_t wanted)
{
    const auto clamped = (int32_t) juce::jlimit (Low(), High(), wanted);
    if (clamped == currentValue)
        return;

    currentValue = clamped;
    OnNumberChanged (currentValue);
}

void CNumberEditor::SetFromText (const juce::String& text)
{
    if (IsValidNumberText (text))
    {
        const auto number = ParseNumber (text);
        if (number >= Low() && number <= High())
        {
            currentValue = (int32_t) number;
            return;
        }
    }

    // The previous number comes back, also when it is unchanged (the refused text is replaced).
    currentValue = (int32_t) juce::jlimit (Low(), High(), (int64_t) currentValue);
    OnNumberChanged (currentValue);
}

void CNumberEditor::SetRange (int32_t newMinimum, int32_t newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;

    if (currentValue < minimum || currentValue > maximum)
    {
        currentValue = (int32_t) juce::jlimit (Low(), High(), (int64_t) currentValue);
        OnNumberChanged (currentValue);
    }
}

void CNumberEditor::SetStep (int32_t newStep)
{
    // Zero would leave the wheel without effect, and a negative step would turn it round.
    if (newStep > 0)
        step = newStep;
}

void CNumberEditor::HandleMouseDown (const juce::MouseEvent& e)
{
    if (! numberMode || ! e.mods.isLeftButtonDown())
        return;

    // Every drag event is measured from these start values, so rounding does not add up between
    // events.
    valueAtMouseDown = currentValue;
    dragging = true;
    fineDrag = e.mods.isCtrlDown();
    mouseDownX = juce::roundToInt (e.position.x);
    mouseDownY = juce::roundToInt (e.position.y);
}

void CNumberEditor::HandleMouseDrag (const juce::MouseEvent& e)
{
    if (! numberMode || ! dragging || minimum == maximum || (owner != nullptr && ! owner->isEnabled()))
        return;

    const int64_t distance = fineDrag ? fineDragDistance : coarseDragDistance;
    const int64_t rise = (int64_t) mouseDownY - (int64_t) e.getPosition().y;
    const int64_t span = std::llabs ((int64_t) maximum - (int64_t) minimum);

    // Truncating toward zero, as the integer division does.
    int64_t change = rise * span / distance;

    // Rounds the change down to whole steps: with range 0 to 100, step 5 and a coarse rise of 33,
    // 16 becomes 15. From a full rise on, rounding is skipped so that the upper end is reached
    // even when the span is no multiple of the step.
    if (step > 1 && rise < distance)
    {
        change = std::llabs (change / step) * step;
        if (rise < 0)
            change = -change;
    }

    // Dragging up moves toward maximum: in a range from 10 to 0, a start of 4 and a change of 3
    // give 1.
    const int64_t wanted = minimum <= maximum ? (int64_t) valueAtMouseDown + change
                                              : (int64_t) valueAtMouseDown - change;
    ChangeTo (wanted);
}

void CNumberEditor::HandleMouseWheel (const juce::MouseWheelDetails& wheel)
{
    if (! numberMode || ! wheelEnabled || dragging || (owner != nullptr && ! owner->isEnabled()))
        return;

    const bool down = wheel.deltaY < 0.0f || (wheel.deltaY > 0.0f && wheel.isReversed);
    ChangeTo ((int64_t) currentValue + (down ? -(int64_t) step : (int64_t) step));
}
