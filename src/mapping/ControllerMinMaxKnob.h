#pragma once
#include <memory>
#include <vector>

#include "controls/JYKnob.h"

/** The small percentage knob of the mapping table's Min and Max cells and of the MPE table's range and amount
    cells: a value shown as a percentage ("50.0%", or "Min: 50.0%" with its name shown). It is no module control and
    not automatable: nothing of it reaches the module and it records no control undo steps (the tables record their
    own). A typed value is a percentage. Message thread. */
class ControllerMinMaxKnob : public JYKnob
{
public:
    ControllerMinMaxKnob (JYCore& instanceCore, bool showName, double knobDefault);

    double GetDragStartValue() const noexcept { return dragStartValue; }
    double GetDefaultValue() const noexcept { return defaultKnobValue; }

    juce::String GetValueText() override;

    /** The typed number is a percentage; one that is not finite changes nothing. Marks the preset changed unless a
        preset is being loaded. */
    void NotifyModuleValue (double value, const juce::String& text) override;

    bool IsModuleControl() const override { return false; }

    /** "Edit Value" and "Return To Default Value" (greyed at the default). */
    juce::PopupMenu BuildMenu();

    void mouseUp (const juce::MouseEvent& e) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion, float startAngle,
                           float endAngle, juce::Slider& slider) override;

private:
    void MarkPresetChanged();

    double dragStartValue = 0.0;
    double defaultKnobValue;
    bool showName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerMinMaxKnob)
};

/** One ControllerMinMaxKnob in a table cell, centred, 9 pixels smaller than the cell's height. */
class ControlKnobContainer : public juce::Component
{
public:
    explicit ControlKnobContainer (JYCore& instanceCore);

    ControllerMinMaxKnob& GetKnob() noexcept { return knob; }

    void resized() override;

private:
    ControllerMinMaxKnob knob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlKnobContainer)
};

/** One or two named ControllerMinMaxKnobs side by side in a cell of the MPE table ("Min" and "Max", or "Amount"). */
class MPEKnobContainer : public juce::Component, public juce::ReferenceCountedObject
{
public:
    MPEKnobContainer (JYCore& instanceCore, int knobCount);

    int GetNumKnobs() const noexcept { return (int) knobs.size(); }
    ControllerMinMaxKnob& GetKnob (int index) noexcept { return *knobs[(size_t) index]; }

    void resized() override;

private:
    std::vector<std::unique_ptr<ControllerMinMaxKnob>> knobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPEKnobContainer)
};
