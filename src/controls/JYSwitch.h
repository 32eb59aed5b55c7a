#pragma once
#include <memory>
#include <vector>

#include "controls/JYSliderControl.h"
#include "graphics/JYImageSet.h"

/** The module's multi-position switch (host operations 71 to 74): one picture per position (skin sections "state0",
    "state1", ... up to the first missing one), stepped through by clicks (up to the last position and back down
    again: 0, 1, 2, 1, 0, ...), moved by relative drags of 40 pixels for the whole range, and by the wheel when the
    preference allows it. Alt-click returns to the default position.

    A click is one undo step (always); a drag that moves the switch is one too while "AddUndoForControls" is on
    (otherwise the preset counts as changed). Values from the module are dropped while the player holds the mouse
    down on the switch.

    Built on JYSliderControl with a linear framework slider of an integer range, whose gesture and mouse rules it
    keeps, with these differences: clicks do not jump to the mouse, any of Ctrl, Alt and Command swaps to the
    velocity drag, its value is not edited in place, the framework's tooltip stands, and while the user-interface
    manager's notification-suppression flag is set its changes do not reach the owner record. Message thread;
    other threads reach the value through JYComponent's thread-safe setters.
*/
class JYSwitch : public JYSliderControl
{
public:
    explicit JYSwitch (JYCore& core);
    ~JYSwitch() override;

    /** The number of positions (image sets of the skin). */
    int GetPositionCount() const noexcept { return positionCount; }

    /** Pixels for a full drag = trunc (40 / sensitivity); 4 or fewer become 5, more than 1000 become 1000. A
        sensitivity of 0 or below, or one that is not a finite number, gives 5. Returns the pixels. */
    int SetSensitivity (double sensitivity);

    /** The default position: the control's default value and the Alt-click return value. */
    void SetDefaultPosition (int32_t position);

    /** One click step (Algorithms of the class comment): returns the new position. */
    static int NextClickPosition (int position, int count, int& direction);

    int GetStepDirection() const noexcept { return stepDirection; }

    /** Whether a mouse button went down on the switch and has not come up. */
    bool IsHeld() const noexcept { return IsMouseDownOnControl(); }

    //==============================================================================================================
    // JYComponent
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return "switch"; }
    void SetValue (double value, bool update, bool notifyOwner, bool sendChange) override;
    void SetNormalizedValue (double value, bool update, bool notifyOwner, bool sendChange) override;
    ControlValueScale GetValueScale() const override;
    bool IsValueEditable() const override { return false; }
    bool IsDiscrete() const override { return true; }
    int32_t GetNumSteps() const override { return positionCount; }

    //==============================================================================================================
    // juce::Slider
    juce::String getTooltip() override { return juce::Slider::getTooltip(); }

    // juce::Component
    /** While MIDI learn runs a release neither steps the switch nor reaches the module. */
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // juce::LookAndFeel_V4
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

protected:
    /** A click steps to the next position (one undo step, whatever "AddUndoForControls" says). */
    void ClickReleased() override;

    /** While the user-interface manager's notification-suppression flag is set. */
    bool OwnerReportsSuppressed() const override;

private:
    std::vector<std::unique_ptr<JYImageSet>> positionImages;
    int positionCount = 0;
    int stepDirection = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYSwitch)
};
