// MPEManager: expression values into the owner records, the highlight over assignable controls, and sorting.
#include "mapping/MPEManager.h"

#include <algorithm>
#include <cmath>

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleControlOwner.h"
#include "controls/PanelEditorSide.h"

namespace
{
constexpr int resetDimension = 3;
constexpr int channelCount = 16;
constexpr int largestHighlightBox = 25;
} // namespace

//==================================================================================================================
// Expression

double MPEManager::ShapeValue (double value, float curve) noexcept
{
    // A curve of 0 would give an exponent of 1, so the value is passed through without a call to
    // std::pow.
    if (curve == 0.0f || value == 0.0)
        return value;

    const double c = curve;
    // A positive curve lifts small values and a negative one presses them down. Curve 1 gives the
    // exponent 1 / 2, so 0.25 becomes 0.5; curve -1 gives the exponent 2, so 0.5 becomes 0.25.
    const double exponent = c > 0.0 ? 1.0 / (c + 1.0) : 1.0 - c;
    // The power is taken of the magnitude and the sign put back afterwards, because std::pow of a
    // negative base with a fractional exponent is NaN.
    const double shaped = std::pow (std::abs (value), exponent);
    return value < 0.0 ? -shaped : shaped;
}

void MPEManager::ApplyExpression (int dimension, int channel, double value, double alternativeValue, bool force)
{
    if (channel < 0 || channel >= channelCount)
        return;

    const juce::ScopedLock scope (lock);

    for (const auto& entry : assignments)
    {
        // Entries leave the list (under this lock) before their control goes, so a bound control is alive here.
        auto* control = entry.control;
        if (control == nullptr)
            continue;

        // This test comes before the dimension filter, so a reset clears the channel on every
        // bound control, whatever paramType its entry has.
        if (dimension == resetDimension)
        {
            control->SetMpeChannelValue (channel, 0.0, false, true);
            continue;
        }

        if (entry.paramType != dimension)
            continue;

        // Entries with polarity 1 and relativeMode 0 take the caller's second value. With
        // relativeMode 1 the polarity is not considered and the first value is used.
        const bool bipolarRelative = entry.polarity == 1 && entry.relativeMode == 0;
        const double shaped = ShapeValue (bipolarRelative ? alternativeValue : value, entry.curve);

        // SetMpeChannelValue skips controls without an assignment copy or an owner record, records without their
        // value array, and values that are no finite number.
        control->SetMpeChannelValue (channel, shaped, force, false);
    }
}

//==================================================================================================================
// Highlight

void MPEManager::SetShowHighlights (bool show)
{
    if (show == showHighlights)
        return;

    // The flag is stored before the repaint because DrawControlHighlight reads it. Without an
    // editor the flag still changes.
    showHighlights = show;
    if (auto* gui = core.GetEditorSide())
        if (auto* panel = gui->GetModulePanel())
            panel->RepaintAll();
}

juce::String MPEManager::GetDimensionName (int dimension, bool longForm)
{
    return MPEAssignment::GetDimensionName (dimension, longForm);
}

void MPEManager::DrawControlHighlight (juce::Graphics& g, JYComponent& control) const
{
    auto* prefs = JYPrefs::GetInstance();
    auto* owner = control.GetOwner();
    auto* widget = control.GetWidget();
    if (! prefs->switches.mpe || ! prefs->values.bMPEMode || ! showHighlights || owner == nullptr
        || widget == nullptr || ! owner->mpeAssignable)
        return;

    bool assigned = false;
    juce::String letter;
    {
        // The lookup and the read share one lock, as the index is valid just while the list cannot
        // change. The letter is copied out, so the drawing below runs without the lock.
        const juce::ScopedLock scope (lock);
        if (const int index = IndexOf (&control); index >= 0)
        {
            assigned = true;
            letter = GetDimensionName (assignments[(size_t) index].paramType, false);
        }
    }

    const int width = widget->getWidth();
    const int height = widget->getHeight();

    g.setColour (juce::Colour (0xff33559du).withAlpha (0.5f));
    g.fillRect (0, 0, width, height);

    if (! assigned)
        return;

    // A square in the control's area, at most 25 pixels a side, centred.
    juce::Rectangle<int> box (1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2));
    // The longer side is trimmed at both ends. A 59 by 29 control starts with a 57 by 27 box at
    // (1, 1); d is 15, giving 27 by 27 at (16, 1), and the size step below reduces that to 25 by
    // 25 at (17, 2).
    if (box.getWidth() > box.getHeight())
    {
        const int d = (box.getWidth() - box.getHeight()) / 2;
        box = box.withX (box.getX() + d).withWidth (box.getWidth() - 2 * d);
    }
    else if (box.getHeight() > box.getWidth())
    {
        const int d = (box.getHeight() - box.getWidth()) / 2;
        box = box.withY (box.getY() + d).withHeight (box.getHeight() - 2 * d);
    }

    if (box.getWidth() > largestHighlightBox)
    {
        const int d = (box.getWidth() - largestHighlightBox) / 2;
        box = box.reduced (d);
    }

    g.setOpacity (1.0f);
    g.setColour (juce::Colour (0xffffe600u));
    g.fillRect (box);
    g.setColour (juce::Colours::black);
    g.drawRect (box, 1);
    g.drawFittedText (letter, box, juce::Justification::centred, 3, 0.0f);
}

//==================================================================================================================
// Sorting

void MPEManager::SortAssignments (int columnId, bool forwards)
{
    // A negative result puts a before b when sorting forwards.
    auto compare = [columnId] (const MPEAssignment& a, const MPEAssignment& b) -> int
    {
        // The result is a sign because the comparison returns int: a plain difference such as 0.8
        // - 0.2 would truncate to 0 and make the two look equal.
        auto byNumber = [] (double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); };
        const int modeA = a.relativeMode != 0 ? 1 : 0;
        const int modeB = b.relativeMode != 0 ? 1 : 0;

        switch (columnId)
        {
            case 1:
            {
                if (a.control == nullptr || b.control == nullptr)
                    return 0;
                // The operands are swapped, so sorting forwards runs the names from Z to A,
                // ignoring case.
                return b.control->GetDisplayName().compareIgnoreCase (a.control->GetDisplayName());
            }
            case 2:
                return GetDimensionName (b.paramType, false).compareIgnoreCase (GetDimensionName (a.paramType, false));
            case 3:
                return modeA - modeB;
            case 4:
                if (modeA != modeB)
                    return modeA - modeB;
                return (a.polarity == 1 ? 1 : 0) - (b.polarity == 1 ? 1 : 0);
            case 5:
                if (modeA != modeB)
                    return modeA - modeB;
                // The key depends on the mode, as the range cell shows min and max for one and
                // amount for the other. Larger numbers come first: amounts 0.2 and 0.8 compare as
                // 1, which puts 0.8 ahead.
                return modeA != 0 ? byNumber (b.min, a.min) : byNumber (b.amount, a.amount);
            case 6:
                return byNumber (a.curve, b.curve);
            default:
                return 0;
        }
    };

    {
        const juce::ScopedLock scope (lock);
        // Equal rows keep their current order, so an earlier sort by another column survives as
        // the tie-breaker. Sorting backwards swaps the arguments, which keeps the test strict for
        // equal rows.
        std::stable_sort (assignments.begin(), assignments.end(),
                          [&] (const MPEAssignment& a, const MPEAssignment& b)
                          { return (forwards ? compare (a, b) : compare (b, a)) < 0; });
    }

    RefreshTab();
}
