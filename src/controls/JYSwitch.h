#pragma once
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"
#include "graphics/JYImageSet.h"

/** The module's multi-position switch (host operations 71 to 74): one picture per position (skin sections "state0",
    "state1", ... up to the first missing one), stepped through by clicks (up to the last position and back down
    again: 0, 1, 2, 1, 0, ...), moved by relative drags of 40 pixels for the whole range, and by the wheel when the
    preference allows it. Alt-click returns to the default position.

    A click is one undo step (always); a drag that moves the switch is one too while "AddUndoForControls" is on
    (otherwise the preset counts as changed). Values from the module are dropped while the player holds the mouse
    down on the switch.

    Built on a JUCE linear slider with an integer range, which draws itself (it is its own look and feel) and
    listens to itself. Message thread; other threads reach the value through JYComponent's thread-safe setters.
*/
class JYSwitch : public juce::Slider,
                 public JYComponent,
                 public juce::Slider::Listener,
                 public juce::LookAndFeel_V4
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
    bool IsHeld() const noexcept { return mouseIsDown; }
    bool IsHovered() const noexcept { return hover; }

    //==============================================================================================================
    // JYComponent
    void DeleteControl() override;
    bool HasSavedValue() const override { return true; }
    void StoreValue (juce::ValueTree& state) override;
    void RestoreValue (const juce::ValueTree& state) override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return "switch"; }
    bool ShowsValueTip() const override { return true; }
    void SetValue (double value, bool update, bool notifyOwner, bool sendChange) override;
    void SetNormalizedValue (double value, bool update, bool notifyOwner, bool sendChange) override;
    ControlValueScale GetValueScale() const override;
    double GetNormalizedValue() const override { return ValueToNormalized (getValue()); }
    double GetValue() const override { return getValue(); }
    bool IsDiscrete() const override { return true; }
    int32_t GetNumSteps() const override { return positionCount; }
    bool WantsMouseClicks() const override { return true; }

    //==============================================================================================================
    // juce::Slider
    void startedDragging() override;
    void stoppedDragging() override;

    // juce::Slider::Listener
    void sliderValueChanged (juce::Slider* slider) override;

    // juce::Component
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // juce::LookAndFeel_V4
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

private:
    /** The slider takes a value telling its listeners at once, as a change that the switch's own code made (its
        report to the owner record is made by the caller). */
    void SetByCode (double value);

    std::vector<std::unique_ptr<JYImageSet>> positionImages;
    bool hover = false;
    int positionCount = 0;
    double valueAtDragStart = 0.0;
    bool mouseIsDown = false;
    bool dragged = false;
    bool setByCode = false;
    int stepDirection = 1;
    bool dragStart = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYSwitch)
};
