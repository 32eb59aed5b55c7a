#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

/** The integer-number behaviour of a text control: a current value inside a range (minimum and maximum as passed;
    a reversed range works, dragging the other way), changed by typed text, by vertical drags and by the wheel.

    Arithmetic runs in 64 bits and every result is clamped into the range before it is stored, so neither long
    digit strings nor drags over the widest range overflow. A text that is not a valid number or lies outside the
    range never becomes the value: the previous number comes back (clamped into the range).

    The owner reacts to new values in OnNumberChanged (the label shows and reports the number). Message thread.
*/
class CNumberEditor
{
public:
    explicit CNumberEditor (juce::Component* ownerComponent);
    virtual ~CNumberEditor();

    /** A new current value (after a drag, the wheel, or a text that was refused). */
    virtual void OnNumberChanged (int32_t newValue) { juce::ignoreUnused (newValue); }

    /** Stores the flag. */
    virtual void SetNumberMode (bool shouldBeNumber) { numberMode = shouldBeNumber; }

    //==============================================================================================================
    /** Not empty, only "-0123456789", and at most one "-", at the start. "-" alone means 0. */
    static bool IsValidNumberText (const juce::String& text);

    /** The number of a valid text, saturated at the 64-bit limits. */
    static int64_t ParseNumber (const juce::String& text);

    /** A valid text inside the range becomes the value (nothing else happens); any other text brings the
        previous value back, clamped into the range, through OnNumberChanged. */
    void SetFromText (const juce::String& text);

    /** Stores the range as passed; a current value outside it is clamped into it and announced. */
    void SetRange (int32_t newMinimum, int32_t newMaximum);

    /** A step greater than 0; others are ignored. */
    void SetStep (int32_t newStep);

    void SetWheelEnabled (bool enabled) noexcept { wheelEnabled = enabled; }

    void HandleMouseDown (const juce::MouseEvent& e);
    void HandleMouseDrag (const juce::MouseEvent& e);
    void HandleMouseUp() noexcept { dragging = false; }
    void HandleMouseWheel (const juce::MouseWheelDetails& wheel);

    //==============================================================================================================
    int32_t GetMinimum() const noexcept { return minimum; }
    int32_t GetMaximum() const noexcept { return maximum; }
    int32_t GetCurrentValue() const noexcept { return currentValue; }
    int32_t GetStep() const noexcept { return step; }
    bool IsNumberMode() const noexcept { return numberMode; }
    bool IsWheelEnabled() const noexcept { return wheelEnabled; }
    bool IsDragging() const noexcept { return dragging; }

    static constexpr int32_t coarseDragDistance = 200;
    static constexpr int32_t fineDragDistance = 1000;

protected:
    /** The smaller and the larger end of the range. */
    int64_t Low() const noexcept { return juce::jmin (minimum, maximum); }
    int64_t High() const noexcept { return juce::jmax (minimum, maximum); }

    /** Stores a value clamped into the range and announces it when it differs from the current one. */
    void ChangeTo (int64_t wanted);

    juce::Component* owner;
    int32_t minimum = -999999999;
    int32_t maximum = 999999999;
    int32_t currentValue = -1;
    int32_t step = 1;
    bool dragging = false;
    bool fineDrag = false;
    int32_t mouseDownX = 0, mouseDownY = 0;
    int32_t valueAtMouseDown = 0;
    bool numberMode = false;
    bool wheelEnabled = false;
};
