#include "controls/JYSliderControl.h"

#include <cmath>

#include "controls/JYComponentUndo.h"
#include "core/JYPrefs.h"
#include "core/ModuleControlOwner.h"
#include "editor/GuiManager.h"

JYSliderControl::JYSliderControl (JYCore& instanceCore, juce::Slider::SliderStyle style)
    : juce::Slider (style, juce::Slider::NoTextBox),
      JYComponent (&instanceCore, this)
{
    setBufferedToImage (true);
    setLookAndFeel (this);
    addListener (this);
    automatable = true;

    // Ctrl alone switches to the velocity drag (the framework's default also takes Alt and Command).
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::ctrlModifier);
}

JYSliderControl::~JYSliderControl()
{
    // The look and feel is a base of this object and goes before the slider part: the slider lets go of it first.
    removeListener (this);
    setLookAndFeel (nullptr);
}

void JYSliderControl::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}

//==================================================================================================================
// Panel state

void JYSliderControl::StoreValue (juce::ValueTree& state)
{
    if (GetName().isEmpty())
        return;

    const juce::Identifier property (GetName());
    const auto value = getValue();
    if (! state.hasProperty (property) || (double) state[property] != value)
        state.setProperty (property, value, nullptr);
}

void JYSliderControl::RestoreValue (const juce::ValueTree& state)
{
    if (GetName().isEmpty())
        return;

    const juce::Identifier property (GetName());
    if (state.hasProperty (property))
        SetValueThreadSafe ((double) state[property], true, true, false);
}

//==================================================================================================================
// Proportions and skew

double JYSliderControl::valueToProportionOfLength (double value)
{
    return ControlValueScale::OfSlider (ControlValueScale::Rule::none, *this).ProportionOfValue (value);
}

bool JYSliderControl::SetSkew (double factor, bool symmetric)
{
    if (! std::isfinite (factor) || factor <= 0.0)
        return false;

    setSkewFactor (factor, symmetric);
    RefreshHostParameter();
    return true;
}

bool JYSliderControl::SetSkewMidpoint (double midpoint)
{
    const auto minimum = getMinimum(), maximum = getMaximum();
    if (! (minimum < midpoint && midpoint < maximum))
        return false;

    return SetSkew (std::log (0.5) / std::log ((midpoint - minimum) / (maximum - minimum)), false);
}

//==================================================================================================================
// Gestures and reports

void JYSliderControl::startedDragging()
{
    gestureStartValue = getValue();

    if (auto* gui = GetGuiManager(); gui != nullptr && JYPrefs::GetInstance()->values.AddUndoForControls)
        gui->SetPendingUndoName ("Set " + GetDisplayName());

    BeginGesture();
    firstChangeOfGesture = true;
}

void JYSliderControl::stoppedDragging()
{
    const auto value = getValue();
    if (value != gestureStartValue)
    {
        if (auto* gui = GetGuiManager())
        {
            if (JYPrefs::GetInstance()->values.AddUndoForControls)
                gui->PerformControlUndo (new JYComponentUndo (GetCore(), *this, gestureStartValue, value, true));
            else
                gui->MarkPresetChangedByControl();
        }
    }

    EndGesture();
    firstChangeOfGesture = false;
}

void JYSliderControl::ReportToOwner (double value, bool dragStart)
{
    if (auto* ownerRecord = GetOwner())
        ownerRecord->ValueChanged (value, 0, true, dragStart);
}

void JYSliderControl::sliderValueChanged (juce::Slider*)
{
    if (GetOwner() != nullptr)
    {
        if (skipNextOwnerReport)
            skipNextOwnerReport = false;
        else
            ReportToOwner (getValue(), firstChangeOfGesture);
    }
    firstChangeOfGesture = false;

    UpdateHostParameter (false);

    if (GetCore() != nullptr && IsOnScreen() && (dragged || ! mouseIsDown))
    {
        if (! GetTipSuppression())
            if (auto* gui = GetGuiManager())
                gui->ShowTooltipFor (this, mouseIsDown, GetDoubleClickedForTip());

        SetTipSuppression (false);
    }
}

void JYSliderControl::ApplySetterValue (double value, double reportedValue, bool update, bool notify, bool synchronous)
{
    if (update && value != getValue())
    {
        if (synchronous)
        {
            // The report this change would make is the setter's own (below). The flag is cleared afterwards also
            // when the framework found nothing to change (a value it snaps to the current one), so that it never
            // swallows a later report of the player's.
            skipNextOwnerReport = true;
            setValue (value, juce::sendNotificationSync);
            skipNextOwnerReport = false;
        }
        else
        {
            setValue (value, juce::dontSendNotification);
        }
    }

    if (notify)
        ReportToOwner (reportedValue, false);
}

//==================================================================================================================
// Wheel

void JYSliderControl::HandleWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! JYPrefs::GetInstance()->values.bMouseWheelingOverControlsAdjustsValue || ! isEnabled())
        return;

    auto details = wheel;
    if (e.mods.isCtrlDown())
        details.deltaY /= (float) juce::jmax (1, getMouseDragSensitivity());

    juce::Slider::mouseWheelMove (e, details);
}
