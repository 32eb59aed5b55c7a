#pragma once
#include <array>

#include "controls/JYSimpleControl.h"
#include "graphics/JYImageSet.h"

/** A row of digit cells drawn from skin pictures, like a seven-segment display.

    Number mode (from creation, and again after every value) shows an integer set through the module's
    SetControlValue: cut toward zero, clamped to the range of the digit count (0 to 10^n - 1, and down to
    1 - 10^(n-1) with a minus sign when n > 1), dark leading digits ("numoff"), the digits "num0" to "num9", and
    the "bar-middle" segment as the minus sign. Segment mode (after ClearDigit or SetDigit) lights the segments of
    each cell from the module's bits: 1 "bar-top", 2 "bar-top-left", 4 "bar-top-right", 8 "bar-middle",
    16 "bar-bottom-left", 32 "bar-bottom-right", 64 "bar-bottom".

    The digit count is kept within 1 to 9, so that the cell width and the range stay defined; values are clamped
    before they are narrowed, and a value that is not a number is ignored. No value is reported or saved.

    Message thread.
*/
class JYDigitalCounter : public JYSimpleControl, public juce::SettableTooltipClient
{
public:
    static constexpr int minDigits = 1;
    static constexpr int maxDigits = 9;
    static constexpr int numSegments = 7;

    explicit JYDigitalCounter (JYCore& core);
    ~JYDigitalCounter() override;

    /** The count clamped to 1 to 9; the range follows, the value becomes 0 and every cell's segments 0. */
    void SetDigitCount (int32_t count);

    /** Segment mode; a negative index clears every cell, another index that cell (beyond the last: nothing). */
    void ClearDigit (int32_t index);

    /** Segment mode; a negative index changes nothing more; a larger one than the last lands on the last cell
        (the leftmost; index 0 is the rightmost). */
    void SetDigit (int32_t index, int32_t bits);

    void SetJustification (int flags);

    int GetDigitCount() const noexcept { return digitCount; }
    int32_t GetCounterValue() const noexcept { return value; }
    int32_t GetMaximum() const noexcept { return maximum; }
    int32_t GetMinimum() const noexcept { return minimum; }
    bool IsNumberMode() const noexcept { return numberMode; }
    int GetJustification() const noexcept { return justification; }
    int32_t GetSegments (int index) const { return segmentStates[index]; }

    /** The cell rectangles, left to right, for the current size and skin; empty without an off-digit picture. */
    juce::Array<juce::Rectangle<int>> GetCells() const;

    /** What number mode shows in the cell of digit position i (0 the rightmost): -1 dark, -2 minus (only with a
        minus picture), 0 to 9 a digit. */
    int CellContent (int position, bool withMinus = true) const noexcept;

    // JYComponent
    void DeleteControl() override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return "digital-counter"; }
    void SetValue (double newValue, bool update, bool notifyOwner, bool sendChange) override;
    double GetValue() const override { return value; }

    // juce::Component
    void paint (juce::Graphics& g) override;

    static const char* const segmentSections[numSegments];

private:
    JYImageSet backImages;
    JYImageSet offDigitImages;
    int digitCount = 2;
    bool numberMode = true;
    std::array<JYImageSet, 10> digitImages;
    int32_t value = 0;
    int32_t maximum = 99;
    int32_t minimum = -9;
    int justification = 36;
    std::array<JYImageSet, numSegments> segmentImages;
    juce::Array<int32_t> segmentStates;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYDigitalCounter)
};
