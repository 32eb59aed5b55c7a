#pragma once
#include "controls/JYCurveControl.h"

/** The curve knob of the mapping and MPE tables: a one-point curve whose value v (0..1, 0.5 linear) stands for a
    curve setting c = 2v - 1, shown as a percentage of exponential (c < 0) or logarithmic (c > 0) bend. It is no
    module control: nothing of it reaches the module. Listeners hear edits as change messages. Message thread. */
class MyCurveControl : public JYCurveControl
{
public:
    explicit MyCurveControl (JYCore& instanceCore);

    /** The value at the start of the last mouse press, or before the last typed or restored value. */
    double GetPressStartValue() const noexcept { return pressStartValue; }

    /** Whether a drag is under way. */
    bool IsDragging() const noexcept { return GetMouseState() == 2; }

    /** The curve setting of a value: 2v - 1. */
    static double CurveOf (double value) noexcept { return value * 2.0 - 1.0; }

    /** "Linear", "+50.0% (Exp)" or "-50.0% (Log)". */
    juce::String GetValueText() override;

    /** A typed value: text with "lin" or the number 0 is linear; "exp" and "log" choose the bend, a plain number
        bends exponentially when positive. A number that is not finite changes nothing. */
    void NotifyModuleValue (double value, const juce::String& text) override;

    bool IsModuleControl() const override { return false; }

    /** Sets the value, repaints and tells the listeners. */
    void SetValueAndNotify (double value);

    /** The right-click menu: "Edit Value" and "Return To Default Value" (greyed while linear). */
    juce::PopupMenu BuildMenu();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    double pressStartValue = 0.5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyCurveControl)
};
