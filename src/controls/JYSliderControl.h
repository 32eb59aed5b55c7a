#pragma once
#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"

class MidiLearnHooks;

/** What the knob (JYKnob), the linear slider (JYSlider) and the switch (JYSwitch) share: a JUCE slider that is its
    own listener and its own look and feel, the bookkeeping of the player's gestures (one undo step per gesture, the
    host parameter's change gesture), the reports of value changes to the owner record, the host parameter and the
    value tip, the value setters' guard against values that arrive while the player holds the control, the mouse
    (press, drag, release with the context menu, hover, MIDI learn), the wheel, and storing the value in the panel
    state.

    A gesture: the framework slider calls startedDragging when a press starts a drag, when a wheel step or a reset
    to the default is applied, and stoppedDragging when it ends. Between the two every value change is reported to
    the owner record (callback 8, the first with the drag-start flag set); at the end a value that differs from the
    one at the start becomes one JYComponentUndo step (or, with undo steps for controls switched off, the preset
    counts as changed).

    The mouse (double clicks are each control's own): a disabled control ignores it. A left press while MIDI learn
    runs makes the control the learn target instead of moving it. An Alt-click returns the control to its default
    within the press; its release does nothing more. A release of a popup trigger that did not drag opens the
    context menu. Each event reaches the module after the control has handled it. What differs between
    the controls (which presses and drags move it, what a click without a drag does) is asked of the virtual
    functions below.

    Message thread, like every component; the module's values from other threads arrive through JYComponent's
    thread-safe setters, which defer them.
*/
class JYSliderControl : public juce::Slider,
                        public JYComponent,
                        public juce::Slider::Listener,
                        public juce::LookAndFeel_V4
{
public:
    JYSliderControl (JYCore& core, juce::Slider::SliderStyle style);
    ~JYSliderControl() override;

    //==============================================================================================================
    // JYComponent
    void DeleteControl() override;
    bool HasSavedValue() const override { return true; }

    /** The value as a double property named like the control (unchanged values are left alone). Nothing while the
        control has no name. */
    void StoreValue (juce::ValueTree& state) override;

    /** The property named like the control, when present, through SetValueThreadSafe (update and owner
        notification on). */
    void RestoreValue (const juce::ValueTree& state) override;

    bool ShowsValueTip() const override { return true; }
    double GetNormalizedValue() const override { return ValueToNormalized (getValue()); }
    double GetValue() const override { return getValue(); }
    bool IsValueEditable() const override { return true; }

    /** The player turns the control whether or not the module hears its mouse. */
    bool WantsMouseClicks() const override { return true; }

    //==============================================================================================================
    // juce::Slider
    void startedDragging() override;
    void stoppedDragging() override;

    // juce::Component
    /** Both keep the enablement copy (JYComponent::RefreshEnabledCopy) as they tell the framework slider. */
    void enablementChanged() override;
    void parentHierarchyChanged() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Only with "bMouseWheelingOverControlsAdjustsValue" on and the control enabled (otherwise dropped, not passed
        on); Ctrl divides the vertical delta by the pixels for the full travel. */
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The value text that the owner record supplies. */
    juce::String getTooltip() override { return GetValueText(); }

    /** The framework's proportion of a value, except that an empty range (maximum equal to minimum) answers 0
        instead of dividing by zero. Everything that draws, drags or converts goes through it. */
    double valueToProportionOfLength (double value) override;

    // juce::Slider::Listener
    void sliderValueChanged (juce::Slider* slider) override;

    //==============================================================================================================
    /** The range's skew: a factor of 0 or below, or one that is not a finite number, is ignored (it would break the
        mapping between values and proportions). Returns whether it was taken; the host parameter hears of a taken
        one. */
    bool SetSkew (double factor, bool symmetric);

    /** Skew that puts the midpoint at half travel: only when minimum < midpoint < maximum; symmetric off. Returns
        whether it was taken. */
    bool SetSkewMidpoint (double midpoint);

    /** The framework range's top: max (maximum, minimum). */
    double GetTop() const { return juce::jmax (getMaximum(), getMinimum()); }

    bool IsMouseDownOnControl() const noexcept { return mouseIsDown; }
    bool WasDragged() const noexcept { return dragged; }
    double GetGestureStartValue() const noexcept { return gestureStartValue; }

    /** The mouse is over the enabled control (set on entering, cleared on leaving and after the context menu). */
    bool IsHovered() const noexcept { return hover; }

    /** The last thing the player did was a double click (cleared by the next press and by a release); it goes with
        the value tip. */
    bool WasDoubleClicked() const noexcept { return doubleClicked; }

protected:
    /** Whether a press moves the control (reaches the framework slider): every press but a popup trigger. */
    virtual bool PressMovesControl (const juce::MouseEvent& e) const;

    /** Whether a drag moves the control: every drag. */
    virtual bool DragMovesControl (const juce::MouseEvent& e) const;

    /** A release that is no popup trigger, did not drag and follows a press that did not return the control to its
        default (Alt-click), before the framework slider hears of it; the press is still held. Nothing by
        default. */
    virtual void ClickReleased() {}

    /** Whether value changes are kept from the owner record for now (they still reach the host parameter and the
        value tip). Never by default. */
    virtual bool OwnerReportsSuppressed() const { return false; }

    /** The mapping manager while MIDI learn runs and the control can be mapped, else nullptr. */
    MidiLearnHooks* GetLearningMapping() const;

    /** The learn overlay over the control while MIDI learn runs. */
    void PaintLearnOverlay (juce::Graphics& g);

    /** The MPE highlight, when the owner record says the control can be assigned to an MPE dimension. */
    void PaintMpeHighlight (juce::Graphics& g);

    /** A value for the slider from a setter: with update and a value that differs from the slider's, the next
        report to the owner record is swallowed and the slider takes the value, running sliderValueChanged at once;
        with notify, owner callback 8 with the reported value. */
    void ApplySetterValue (double value, double reportedValue, bool update, bool notify, bool synchronous);

    /** Owner callback 8 with (value, 0, true, drag start). */
    void ReportToOwner (double value, bool dragStart);

    double gestureStartValue = 0.0;

    /** The player holds the control: the value setters drop values meanwhile. Written on the message thread; read
        also by the setters that tell the owner record at once on another thread (the audio thread's controller
        mappings). */
    std::atomic<bool> mouseIsDown { false };
    bool dragged = false;
    bool skipNextOwnerReport = false;
    bool firstChangeOfGesture = false;
    bool hover = false;
    bool doubleClicked = false;

    /** The framework slider is handling a press (inside mouseDown). */
    bool inFrameworkPress = false;

    /** The current press returned the control to its default: its gesture began and ended within the press. */
    bool pressReturnedToDefault = false;

private:
    JUCE_DECLARE_NON_COPYABLE (JYSliderControl)
};
