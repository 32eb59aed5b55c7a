// The learn overlay: the tint over every learnable control while MIDI learn runs, and the mapped controls' labels.
#include "controls/JYComponent.h"
#include "mapping/ControlMappingManager.h"

namespace
{
const juce::Colour targetTint { 0xff0000ffu };
const juce::Colour otherTint { 0xff800080u };
const juce::Colour targetLabel { 0xffffff00u };
const juce::Colour otherLabel { 0xffffffe0u };
constexpr float tintOpacity = 0.3f;
constexpr int wideLabelWidth = 25;
} // namespace

// Draws in three layers: tint, white outline for the learn target, then the label of the control's
// first mapping. The target is recognised by name, not by id. In single-shot learning only the
// target is painted, and a control with a negative automation index gets nothing.
void ControlMappingManager::PaintLearnOverlay (juce::Graphics& g, JYComponent& control) const
{
    auto* widget = control.GetWidget();
    if (widget == nullptr)
        return;

    // Copies, so that the audio thread, which may change the list while learning, waits only for the copy.
    bool isSingleShot = false;
    juce::String targetName;
    std::unique_ptr<KolvaneMapping> label;
    {
        const juce::ScopedLock scope (lock);
        isSingleShot = singleShot;
        targetName = learnTarget.controlName;
        if (auto* first = FindFirstMappingOf (control.GetName()))
            label = std::make_unique<KolvaneMapping> (*first);
    }

    const bool isTarget = control.GetName() == targetName;
    if ((isSingleShot && ! isTarget) || control.GetAutomationIndex() < 0)
        return;

    const int width = widget->getWidth();
    const int height = widget->getHeight();
    const juce::Rectangle<int> area (0, 0, width, height);

    g.setColour ((isTarget ? targetTint : otherTint).withMultipliedAlpha (tintOpacity));
    g.fillRect (area);

    if (isTarget)
    {
        g.setColour (juce::Colours::white);
        g.drawRect (area.toFloat(), 1.0f);
    }

    // One pixel is left free on each side so that the label does not cover the outline; the limits
    // keep tiny widgets from giving a negative size.
    const juce::Rectangle<int> inner (1, 1, juce::jmax (width - 2, 0), juce::jmax (height - 2, 0));
    if (label != nullptr)
        label->DrawMappingLabel (g, inner, isTarget);
}

// Centres the label in a long area. A 20 x 31 area is cut by d = 5 at both ends to 20 x 21; a 60 x
// 20 area is cut by 17 to a width of 26, because the halved difference is rounded down. Other
// areas are used whole.
juce::Rectangle<int> KolvaneMapping::GetLabelBox (juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (h > w)
    {
        const int d = (h - w) / 2;
        return { x, y + d, w, juce::jmax (h - 2 * d, 0) };
    }

    if (w > wideLabelWidth)
    {
        const int d = (w - wideLabelWidth) / 2;
        return { x + d, y, juce::jmax (w - 2 * d, 0), h };
    }

    return area;
}

void KolvaneMapping::DrawMappingLabel (juce::Graphics& g, juce::Rectangle<int> area, bool isTarget) const
{
    const auto box = GetLabelBox (area);

    g.setColour (isTarget ? targetLabel : otherLabel);
    g.fillRect (box);

    g.setColour (juce::Colours::black);
    g.drawRect (box.toFloat(), 1.0f);
    g.drawFittedText (GetValueText (true), box, juce::Justification::centred, 3);
}
