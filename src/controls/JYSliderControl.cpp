/*
 * Turns mouse presses, drags, wheel steps and setter calls on a slider into one stream of value
 * changes. The mouse handlers update the press state first and then call the framework slider,
 * which calls back into startedDragging, sliderValueChanged and stoppedDragging. Those three share
 * gestureStartValue and firstChangeOfGesture to mark the first report of a gesture and to build
 * one undo step at its end. ApplySetterValue enters the same sliderValueChanged path, with a flag
 * that keeps the owner from hearing one change twice.
 */
#include "controls/JYSliderControl.h"

#include <cmath>

#include "controls/NonFiniteNumbers.h"
#include "controls/JYComponentUndo.h"
#include "core/CableLayerHooks.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleControlOwner.h"
#include "controls/PanelEditorSide.h"
#include "graphics/UiHelpers.h"
#include "controls/MidiLearnHooks.h"
#include "controls/MpeHooks.h"

JYSliderControl::JYSliderControl (JYCore& instanceCore, juce::Slider::SliderStyle style)
    : juce::Slider (style, juce::Slider::NoTextBox),
      JYComponent (&instanceCore, this)
{
    // The painted image is cached, so a change of drawn state such as hover shows only after a
    // repaint().
    setBufferedToImage (true);
    setLookAndFeel (this);
    // The control listens to itself: this is how framework moves and synchronous setValue calls
    // reach sliderValueChanged.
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

// The control must have been created with new, and the caller may not touch it afterwards.
void JYSliderControl::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}

//==================================================================================================================
// Panel state

void JYSliderControl::StoreValue (juce::ValueTree& state)
{
    // A juce::Identifier cannot be made from an empty string, so the name is tested before one is
    // built.
    if (GetName().isEmpty())
        return;

    const juce::Identifier property (GetName());
    const auto value = getValue();
    // A missing property reads as 0.0. Without the hasProperty test, a control standing at 0 would
    // compare equal and never be written.
    if (! state.hasProperty (property) || (double) state[property] != value)
        state.setProperty (property, value, nullptr);
}

void JYSliderControl::RestoreValue (const juce::ValueTree& state)
{
    if (GetName().isEmpty())
        return;

    const juce::Identifier property (GetName());
    if (! state.hasProperty (property))
        return;

    // A value that is NaN or infinite (a hand-made "nan", say) is ignored: the control keeps its value.
    if (const double value = state[property]; NonFiniteNumbers::ControlTakes (*this, { value }, NonFiniteNumbers::Source::preset))
        SetValueThreadSafe (value, true, true, false);
}

//==================================================================================================================
// Proportions and skew

double JYSliderControl::valueToProportionOfLength (double value)
{
    return ControlValueScale::OfSlider (ControlValueScale::Rule::none, *this).ProportionOfValue (value);
}

bool JYSliderControl::SetSkew (double factor, bool symmetric)
{
    // NaN fails every comparison, so the test for 0 and below would let it through; isfinite stops
    // it.
    if (! std::isfinite (factor) || factor <= 0.0)
        return false;

    setSkewFactor (factor, symmetric);
    RefreshHostParameter();
    return true;
}

bool JYSliderControl::SetSkewMidpoint (double midpoint)
{
    const auto minimum = getMinimum(), maximum = getMaximum();
    // Written as a negated condition so that a NaN midpoint is refused too. An empty range has no
    // midpoint that passes, which keeps the division below from dividing by zero.
    if (! (minimum < midpoint && midpoint < maximum))
        return false;

    // The skew is the exponent that maps the midpoint's linear proportion to 0.5. For a range of 0
    // to 100 and a midpoint of 25, log 0.5 / log 0.25 = 0.5, and 0.25 to the power 0.5 is 0.5.
    return SetSkew (std::log (0.5) / std::log ((midpoint - minimum) / (maximum - minimum)), false);
}

//==================================================================================================================
// Gestures and reports

void JYSliderControl::startedDragging()
{
    // Taken here as well as in mouseDown, because a wheel step starts a gesture without a press.
    gestureStartValue = getValue();

    if (auto* gui = GetEditorSide(); gui != nullptr && JYPrefs::GetInstance()->values.AddUndoForControls)
        gui->SetPendingUndoName ("Set " + GetDisplayName());

    BeginGesture();
    firstChangeOfGesture = true;
}

void JYSliderControl::stoppedDragging()
{
    const auto value = getValue();
    // A gesture that goes from 0.3 to 0.7 and back to 0.3 leaves no undo step and does not mark
    // the preset.
    if (value != gestureStartValue)
    {
        if (auto* gui = GetEditorSide())
        {
            if (JYPrefs::GetInstance()->values.AddUndoForControls)
                gui->PerformControlUndo (new JYComponentUndo (GetCore(), *this, gestureStartValue, value, true));
            else
                gui->MarkPresetChangedByControl();
        }
    }

    // Runs whether or not the value changed, to pair with the unconditional BeginGesture in
    // startedDragging.
    EndGesture();
    // After a gesture without any change the flag is still set; left so, it would mark a later,
    // unrelated change as a drag start.
    firstChangeOfGesture = false;

    if (inFrameworkPress)
        pressReturnedToDefault = true;
}

void JYSliderControl::ReportToOwner (double value, bool dragStart)
{
    if (auto* ownerRecord = GetOwner())
        ownerRecord->ValueChanged (value, 0, true, dragStart);
}

void JYSliderControl::sliderValueChanged (juce::Slider*)
{
    // The flag covers exactly one report and is used up here, before suppression is asked about.
    if (skipNextOwnerReport)
        skipNextOwnerReport = false;
    else if (! OwnerReportsSuppressed())
        ReportToOwner (getValue(), firstChangeOfGesture);

    // The first change spends the flag even when its report was skipped or suppressed.
    firstChangeOfGesture = false;

    UpdateHostParameter (false);

    // While the button is held, only a real drag shows the tip; with the button up, wheel steps
    // and synchronous setter changes show it too.
    if (IsOnScreen() && (dragged || ! mouseIsDown))
    {
        if (! GetTipSuppression())
            if (auto* gui = GetEditorSide())
                gui->ShowTooltipFor (this, mouseIsDown, doubleClicked);

        SetTipSuppression (false);
    }
}

void JYSliderControl::ApplySetterValue (double value, double reportedValue, bool update, bool notify, bool synchronous)
{
    // The owner report below does not depend on this test: with notify on, it goes out even when
    // the slider already has the value.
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
            // Without a notification sliderValueChanged does not run, so its host parameter update
            // and value tip are passed over.
            setValue (value, juce::dontSendNotification);
            RefreshValueCopy();   // no change report follows to keep it
        }
    }

    if (notify)
        ReportToOwner (reportedValue, false);
}

//==================================================================================================================
// Enablement

void JYSliderControl::enablementChanged()
{
    juce::Slider::enablementChanged();
    RefreshEnabledCopy();
}

// isEnabled() also depends on the parents, so moving the control under another parent can change
// it while its own flag stays the same.
void JYSliderControl::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();
    RefreshEnabledCopy();
}

//==================================================================================================================
// Mouse

bool JYSliderControl::PressMovesControl (const juce::MouseEvent& e) const
{
    return ! IsPopupMenuTrigger (e);
}

bool JYSliderControl::DragMovesControl (const juce::MouseEvent&) const
{
    return true;
}

MidiLearnHooks* JYSliderControl::GetLearningMapping() const
{
    auto* mapping = GetCore() != nullptr ? GetCore()->GetMidiLearn() : nullptr;
    return mapping != nullptr && IsAutomatable() && mapping->IsLearning() ? mapping : nullptr;
}

void JYSliderControl::mouseEnter (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    hover = true;
    juce::Slider::mouseEnter (e);
    repaint();
}

void JYSliderControl::mouseExit (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    hover = false;
    juce::Slider::mouseExit (e);
    repaint();
    ForwardMouseExit (e);
}

void JYSliderControl::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    juce::Slider::mouseMove (e);
    if (auto* panel = GetPanel())
        PassMouseMoveToCableLayer (panel->GetCableLayer(), e);
    ForwardMouseMove (e);
}

void JYSliderControl::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Set before the framework sees the press, since that press may already change the value and
    // sliderValueChanged reads this flag.
    mouseIsDown = true;
    doubleClicked = false;
    pressReturnedToDefault = false;
    gestureStartValue = getValue();

    auto* mapping = GetLearningMapping();
    // When learn takes the press, the framework slider is not told and the value stays, but the
    // module still receives the event below.
    const bool takenByLearn = e.mods.isLeftButtonDown() && mapping != nullptr && mapping->SetLearnTarget (this, false);

    if (! takenByLearn && PressMovesControl (e))
    {
        // A press that starts a drag leaves its gesture open until the release; a press that returns the control
        // to its default (Alt-click) opens and closes one within the framework's press.
        inFrameworkPress = true;
        juce::Slider::mouseDown (e);
        inFrameworkPress = false;
    }

    ForwardMouseDown (e);
}

void JYSliderControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    if (DragMovesControl (e))
    {
        // Set first, so that the value change made inside the framework call already counts as a
        // drag for the tip.
        dragged = true;
        juce::Slider::mouseDrag (e);
    }

    ForwardMouseDrag (e);
}

void JYSliderControl::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    dragged = false;
    const bool moved = e.mouseWasDraggedSinceMouseDown();

    if (IsPopupMenuTrigger (e))
    {
        if (! moved && IsModuleControl())
        {
            // Cleared before the menu opens, or the setters would drop values for as long as it
            // stays open.
            mouseIsDown = false;

            // The menu runs a modal loop, in which the module may delete the control.
            juce::Component::BailOutChecker checker (this);
            const auto screen = e.getScreenPosition();
            ShowPopupMenu (screen.x, screen.y, false);
            // The object is gone here, so no member may be touched and nothing is forwarded.
            if (checker.shouldBailOut())
                return;

            // The pointer may have moved off the control while the menu was open, so hover is read
            // afresh.
            hover = isMouseOver (true);
            repaint();
        }
    }
    else if (! moved && ! pressReturnedToDefault)
    {
        ClickReleased();
    }

    // The framework ends the gesture in this call, so the press flags are cleared only after it.
    juce::Slider::mouseUp (e);
    mouseIsDown = false;
    doubleClicked = false;
    pressReturnedToDefault = false;
    ForwardMouseUp (e);
}

void JYSliderControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! JYPrefs::GetInstance()->values.bMouseWheelingOverControlsAdjustsValue || ! isEnabled())
        return;

    auto details = wheel;
    // At a sensitivity of 250 a delta of 0.5 becomes 0.002. The lower bound of 1 prevents a
    // division by zero.
    if (e.mods.isCtrlDown())
        details.deltaY /= (float) juce::jmax (1, getMouseDragSensitivity());

    juce::Slider::mouseWheelMove (e, details);
}

//==================================================================================================================
// Drawing

void JYSliderControl::PaintLearnOverlay (juce::Graphics& g)
{
    if (auto* mapping = GetLearningMapping())
        mapping->PaintLearnOverlay (g, *this);
}

void JYSliderControl::PaintMpeHighlight (juce::Graphics& g)
{
    if (auto* ownerRecord = GetOwner(); ownerRecord != nullptr && ownerRecord->mpeAssignable)
        if (auto* mpe = GetCore() != nullptr ? GetCore()->GetMpeHooks() : nullptr)
            mpe->DrawControlHighlight (g, *this);
}
