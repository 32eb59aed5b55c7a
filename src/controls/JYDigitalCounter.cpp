/*
 * Draws a row of digit cells from skin images, either as a decimal number or as seven freely
 * switched bars per cell. SetValue turns number mode on, while SetDigit and ClearDigit turn it
 * off; each mode keeps its own data, so switching does not erase the other's. Painting takes the
 * rectangles from GetCells and, in number mode, asks CellContent what each cell shows. Digit
 * positions count from the right, with 0 as the units, while cells run from left to right.
 */
#include "controls/JYDigitalCounter.h"

#include <cmath>
#include <cstdlib>

// The order is the bit order of a digit's state: bit k lights entry k, so 9 (bits 0 and 3) lights
// the top and middle bars. minusSegment also indexes this table.
const char* const JYDigitalCounter::segmentSections[numSegments] = {
    "bar-top", "bar-top-left", "bar-top-right", "bar-middle", "bar-bottom-left", "bar-bottom-right", "bar-bottom"
};

namespace
{
constexpr int minusSegment = 3;   // "bar-middle"

int64_t PowerOfTen (int exponent) noexcept
{
    int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}
} // namespace

JYDigitalCounter::JYDigitalCounter (JYCore& instanceCore) : JYSimpleControl (instanceCore)
{
    backImages.SetComponent (this);
    offDigitImages.SetComponent (this);
    for (auto& images : digitImages)
        images.SetComponent (this);
    for (auto& images : segmentImages)
        images.SetComponent (this);

    // One state per digit; paint indexes this array by position, so its size must follow
    // digitCount.
    segmentStates.insertMultiple (0, 0, digitCount);
}

JYDigitalCounter::~JYDigitalCounter() = default;

// The object is gone when this returns, so it must live on the heap and the caller must not touch
// it again.
void JYDigitalCounter::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}

//==================================================================================================================
// Values and segments

void JYDigitalCounter::SetDigitCount (int32_t count)
{
    digitCount = juce::jlimit (minDigits, maxDigits, (int) count);
    maximum = (int32_t) (PowerOfTen (digitCount) - 1);
    // The negative limit gives up one digit so that the minus sign has a cell: 4 digits allow -999
    // to 9999, a single digit 0 to 9.
    minimum = digitCount > 1 ? (int32_t) (1 - PowerOfTen (digitCount - 1)) : 0;
    value = 0;

    segmentStates.clearQuick();
    segmentStates.insertMultiple (0, 0, digitCount);
    repaint();
}

void JYDigitalCounter::SetValue (double newValue, bool update, bool, bool)
{
    // NaN has to be dropped here because it has no integer value to convert to.
    if (! update || std::isnan (newValue))
        return;

    numberMode = true;
    // Clamping comes before the cast, so huge inputs cannot overflow it; fractions are cut towards
    // zero, -3.7 becoming -3.
    value = (int32_t) juce::jlimit ((double) minimum, (double) maximum, std::trunc (newValue));
    RepaintThreadSafe ({}, false);
}

// A negative index clears every digit; one past the end changes no state, but still leaves number
// mode.
void JYDigitalCounter::ClearDigit (int32_t index)
{
    numberMode = false;

    if (index < 0)
    {
        for (auto& state : segmentStates)
            state = 0;
    }
    else if (index < segmentStates.size())
    {
        segmentStates.set (index, 0);
    }

    RepaintThreadSafe ({}, false);
}

void JYDigitalCounter::SetDigit (int32_t index, int32_t bits)
{
    numberMode = false;
    if (index < 0)
        return;

    // An index past the end lands on the leftmost digit, so the array never grows.
    segmentStates.set (juce::jmin ((int) index, digitCount - 1), bits);
    RepaintThreadSafe ({}, false);
}

void JYDigitalCounter::SetJustification (int newFlags)
{
    justification = newFlags;
    repaint();
}

void JYDigitalCounter::ApplySkin (ComponentSkin& skinToApply)
{
    backImages.LoadFromSkin (skinToApply, "back");
    offDigitImages.LoadFromSkin (skinToApply, "numoff");
    for (size_t digit = 0; digit < digitImages.size(); ++digit)
        digitImages[digit].LoadFromSkin (skinToApply, "num" + juce::String ((int) digit));

    // Bars are optional in a skin. Clearing first keeps the previous skin's bars from surviving,
    // and paint tests the middle bar to decide whether a minus can be drawn.
    for (auto& images : segmentImages)
        images.Clear();
    for (int k = 0; k < numSegments; ++k)
        if (skinToApply.FindSectionIndex (segmentSections[k]) >= 0)
            segmentImages[(size_t) k].LoadFromSkin (skinToApply, segmentSections[k]);
}

//==================================================================================================================
// Layout and drawing

juce::Array<juce::Rectangle<int>> JYDigitalCounter::GetCells() const
{
    juce::Array<juce::Rectangle<int>> cells;
    if (! offDigitImages.HasImage())
        return cells;

    const int width = getWidth();
    const int height = getHeight();

    float scale = 1.0f;
    // Keeps the digits in the same height ratio to the background as in the skin: a 30 pixel digit
    // on a 40 pixel back gives 0.75, so 60 pixels in a control 80 high.
    if (backImages.HasImage() && backImages.GetNaturalBounds (0).getHeight() > 0)
        scale = (float) offDigitImages.GetNaturalBounds (0).getHeight() / (float) backImages.GetNaturalBounds (0).getHeight();

    const int d = (int) ((float) height * scale);
    // Two pixels stay free at each side; the division drops any remainder, so 4 digits in a width
    // of 100 get 24 each.
    const int f = (width - 4) / digitCount;

    int x = (justification & juce::Justification::left) != 0    ? 2
            : (justification & juce::Justification::right) != 0 ? width - digitCount * f - 2
                                                                 : width / 2 - digitCount * f / 2;
    const int y = (justification & juce::Justification::top) != 0      ? 1
                  : (justification & juce::Justification::bottom) != 0 ? height - d - 1
                                                                       : height / 2 - d / 2;

    for (int cell = 0; cell < digitCount; ++cell, x += f)
        cells.add ({ x, y, f, d });
    return cells;
}

// Returns the digit 0 to 9 for a position, -1 for a blank leading cell or -2 for the minus sign.
// With -42 in four cells, positions 3 to 0 give -1, -2, 4 and 2.
int JYDigitalCounter::CellContent (int position, bool withMinus) const noexcept
{
    const int64_t magnitude = std::llabs ((int64_t) value);
    // The sign sits just left of the highest digit: log10 of 42 truncates to 1, giving position 2.
    const int minusPosition = value < 0 ? (int) std::log10 ((double) magnitude) + 1 : -1;

    if (withMinus && position == minusPosition)
        return -2;

    bool seenNonZero = false;
    for (int i = digitCount - 1; i >= position; --i)
    {
        const int digit = (int) ((magnitude / PowerOfTen (i)) % 10);
        if (i == position)
        {
            // Zeros show only after a higher non-zero digit, except in the units, so a value of 0
            // still reads "0".
            if (digit != 0 || seenNonZero || position == 0)
                return digit;
            return -1;
        }
        seenNonZero = seenNonZero || digit != 0;
    }
    return -1;
}

void JYDigitalCounter::paint (juce::Graphics& g)
{
    if (backImages.HasImage())
        backImages.Draw (g, JYImageSet::normal);

    const auto cells = GetCells();
    if (cells.isEmpty())
        return;

    for (int cell = 0; cell < digitCount; ++cell)
    {
        const auto area = cells[cell];
        const int position = digitCount - 1 - cell;

        if (numberMode)
        {
            const int content = CellContent (position, segmentImages[minusSegment].HasImage());
            if (content == -2)
            {
                offDigitImages.Draw (g, JYImageSet::normal, false, 0.0f, area);
                segmentImages[minusSegment].Draw (g, JYImageSet::normal, false, 0.0f, area);
            }
            else if (content >= 0)
            {
                digitImages[(size_t) content].Draw (g, JYImageSet::normal, false, 0.0f, area);
            }
            else
            {
                offDigitImages.Draw (g, JYImageSet::normal, false, 0.0f, area);
            }
        }
        else
        {
            offDigitImages.Draw (g, JYImageSet::normal, false, 0.0f, area);
            const int bits = segmentStates[position];
            for (int k = 0; k < numSegments; ++k)
                if ((bits & (1 << k)) != 0)
                    segmentImages[(size_t) k].Draw (g, JYImageSet::normal, false, 0.0f, area);
        }
    }
}
