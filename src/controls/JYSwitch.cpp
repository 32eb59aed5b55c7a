#include "controls/JYSwitch.h"

#include <cmath>

#include "controls/JYComponentUndo.h"
#include "core/ComponentSkin.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleControlOwner.h"
#include "editor/GuiManager.h"
#include "editor/UiHelpers.h"
#include "mapping/ControlMappingManager.h"

JYSwitch::JYSwitch (JYCore& instanceCore)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox),
      JYComponent (&instanceCore, this)
{
    addListener (this);
    setLookAndFeel (this);
    setBufferedToImage (true);
    automatable = true;

    // Clicks do not jump to the mouse; drags are relative, 40 pixels for the whole range.
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (40);
}

JYSwitch::~JYSwitch()
{
    removeListener (this);
    setLookAndFeel (nullptr);
    positionImages.clear();
}

void JYSwitch::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}

//==================================================================================================================
// Operations

int JYSwitch::SetSensitivity (double sensitivity)
{
    // Computed in double and limited before it becomes an integer; 0, negative and non-finite sensitivities give
    // the shortest drag.
    int pixels = 5;
    if (std::isfinite (sensitivity) && sensitivity > 0.0)
    {
        const auto exact = std::trunc (40.0 / sensitivity);
        pixels = exact <= 4.0 ? 5 : (exact > 1000.0 ? 1000 : (int) exact);
    }

    setMouseDragSensitivity (pixels);
    return pixels;
}

void JYSwitch::SetDefaultPosition (int32_t position)
{
    SetDefaultValue ((double) position);
    setDoubleClickReturnValue (true, (double) position);
}

int JYSwitch::NextClickPosition (int position, int count, int& direction)
{
    int next = position + direction;

    if (next >= count)
    {
        direction = -1;
        next = juce::jmax (0, count - 2);
    }
    else if (next < 0)
    {
        direction = 1;
        next = count > 1 ? 1 : 0;
    }

    return next;
}

//==================================================================================================================
// Panel state

void JYSwitch::StoreValue (juce::ValueTree& state)
{
    if (GetName().isEmpty())
        return;

    const juce::Identifier property (GetName());
    const auto value = getValue();
    if (! state.hasProperty (property) || (double) state[property] != value)
        state.setProperty (property, value, nullptr);
}

void JYSwitch::RestoreValue (const juce::ValueTree& state)
{
    if (GetName().isEmpty())
        return;

    const juce::Identifier property (GetName());
    if (state.hasProperty (property))
        SetValueThreadSafe ((double) state[property], true, true, false);
}

//==================================================================================================================
// Skin

void JYSwitch::ApplySkin (ComponentSkin& skinToApply)
{
    positionImages.clear();

    for (int i = 0;; ++i)
    {
        const auto section = "state" + juce::String (i);
        if (skinToApply.FindSectionIndex (section) < 0)
            break;

        auto images = std::make_unique<JYImageSet>();
        if (images->LoadFromSkin (skinToApply, section))
            positionImages.push_back (std::move (images));
    }

    setSliderStyle (skinToApply.GetSharedProperty ("direction").toString() == "vertical" ? juce::Slider::LinearVertical
                                                                                   : juce::Slider::LinearHorizontal);

    positionCount = (int) positionImages.size();
    if (positionCount >= 2)
        setRange (0.0, (double) (positionCount - 1), 1.0);

    if (positionCount <= getValue())
    {
        setValue (0.0, juce::dontSendNotification);
        setDoubleClickReturnValue (true, 0.0);
        SetDefaultValue (0.0);
    }

    RefreshHostParameter();
}

//==================================================================================================================
// Values

void JYSwitch::SetByCode (double value)
{
    // The flag is cleared afterwards also when the slider found nothing to change, so that it never swallows a
    // later report of the player's.
    setByCode = true;
    setValue (value, juce::sendNotificationSync);
    setByCode = false;
}

void JYSwitch::SetValue (double value, bool update, bool notifyOwner, bool)
{
    if (mouseIsDown)
        return;

    value = (double) juce::roundToInt (value);   // halves to the even neighbour

    if (update && value != getValue())
        SetByCode (value);

    if (notifyOwner)
        if (auto* ownerRecord = GetOwner())
            ownerRecord->ValueChanged (value, 0, true, false);
}

void JYSwitch::SetNormalizedValue (double normalized, bool update, bool notifyOwner, bool sendChange)
{
    if (! isEnabled() || mouseIsDown)
        return;

    const auto value = (double) juce::roundToInt (getMinimum() + (getMaximum() - getMinimum()) * normalized);

    if (update && value != getValue())
    {
        if (sendChange)
            SetByCode (value);
        else
            setValue (value, juce::dontSendNotification);
    }

    if (notifyOwner)
        if (auto* ownerRecord = GetOwner())
            ownerRecord->ValueChanged (value, 0, true, false);
}

ControlValueScale JYSwitch::GetValueScale() const
{
    return ControlValueScale::OfSlider (ControlValueScale::Rule::positions, *this);
}

//==================================================================================================================
// Reports and gestures

void JYSwitch::sliderValueChanged (juce::Slider*)
{
    auto* gui = GetGuiManager();

    if (gui == nullptr || ! gui->suppressControlNotifications)
    {
        if (setByCode)
            setByCode = false;
        else if (auto* ownerRecord = GetOwner())
            ownerRecord->ValueChanged (getValue(), 0, true, dragStart);
    }

    dragStart = false;

    UpdateHostParameter (false);

    if (IsOnScreen() && (dragged || ! mouseIsDown))
    {
        if (! GetTipSuppression() && gui != nullptr)
            gui->ShowTooltipFor (this, mouseIsDown, false);

        SetTipSuppression (false);
    }
}

void JYSwitch::startedDragging()
{
    valueAtDragStart = getValue();

    if (auto* gui = GetGuiManager(); gui != nullptr && JYPrefs::GetInstance()->values.AddUndoForControls)
        gui->SetPendingUndoName ("Set " + GetDisplayName());

    BeginGesture();
    dragStart = true;
}

void JYSwitch::stoppedDragging()
{
    const auto value = getValue();
    if (value != valueAtDragStart)
    {
        if (auto* gui = GetGuiManager())
        {
            if (JYPrefs::GetInstance()->values.AddUndoForControls)
                gui->PerformControlUndo (new JYComponentUndo (GetCore(), *this, valueAtDragStart, value, true));
            else
                gui->MarkPresetChangedByControl();
        }
    }

    EndGesture();
    dragStart = false;
}

//==================================================================================================================
// Mouse

void JYSwitch::mouseEnter (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    hover = true;
    juce::Slider::mouseEnter (e);
    repaint();
}

void JYSwitch::mouseExit (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    hover = false;
    juce::Slider::mouseExit (e);
    repaint();
    ForwardMouseExit (e);
}

void JYSwitch::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    juce::Slider::mouseMove (e);
    ForwardMouseMove (e);
}

void JYSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    mouseIsDown = true;

    auto* mapping = GetCore() != nullptr ? GetCore()->GetMappingManager() : nullptr;
    const bool takenByLearn = e.mods.isLeftButtonDown() && mapping != nullptr && mapping->IsLearning()
                              && mapping->SetLearnTarget (this, false);

    if (! takenByLearn && ! IsPopupMenuTrigger (e))
        juce::Slider::mouseDown (e);

    ForwardMouseDown (e);
}

void JYSwitch::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    dragged = true;
    juce::Slider::mouseDrag (e);
    ForwardMouseDrag (e);
}

void JYSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // While MIDI learn runs a release neither steps the switch nor reaches the module; the press is over all the
    // same, so that values from the module are taken again and a gesture the slider opened is closed.
    if (auto* mapping = GetCore() != nullptr ? GetCore()->GetMappingManager() : nullptr;
        mapping != nullptr && mapping->IsLearning() && IsAutomatable())
    {
        dragged = false;
        juce::Slider::mouseUp (e);
        mouseIsDown = false;
        return;
    }

    dragged = false;
    const bool moved = e.mouseWasDraggedSinceMouseDown();

    if (IsPopupMenuTrigger (e))
    {
        if (! moved)
        {
            mouseIsDown = false;

            juce::Component::BailOutChecker checker (this);
            const auto screen = e.getScreenPosition();
            ShowPopupMenu (screen.x, screen.y, false);
            if (checker.shouldBailOut())
                return;

            hover = isMouseOver (true);
            repaint();
        }
    }
    else if (! moved && positionCount > 0 && isEnabled())
    {
        const auto previous = (int) getValue();
        const auto next = NextClickPosition (previous, positionCount, stepDirection);
        setValue ((double) next, juce::sendNotificationSync);

        if (auto* gui = GetGuiManager())
        {
            gui->SetPendingUndoName ("Set " + GetDisplayName());
            gui->PerformControlUndo (new JYComponentUndo (GetCore(), *this, (double) previous, (double) next, true));
        }
    }

    juce::Slider::mouseUp (e);
    mouseIsDown = false;
    ForwardMouseUp (e);
}

void JYSwitch::mouseDoubleClick (const juce::MouseEvent& e)
{
    ForwardDoubleClick (e);
}

void JYSwitch::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || ! JYPrefs::GetInstance()->values.bMouseWheelingOverControlsAdjustsValue)
        return;

    auto details = wheel;
    if (e.mods.isCtrlDown())
        details.deltaY /= (float) juce::jmax (1, getMouseDragSensitivity());

    juce::Slider::mouseWheelMove (e, details);
}

//==================================================================================================================
// Drawing

void JYSwitch::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                 juce::Slider::SliderStyle, juce::Slider&)
{
    const auto position = (int) getValue();
    if (position >= 0 && position < (int) positionImages.size())
    {
        int state = JYImageSet::normal;
        if (! isEnabled())
            state = JYImageSet::disabled;
        else if (hover)
            state = JYImageSet::hover;

        positionImages[(size_t) position]->Draw (g, state, false, 0.0f, getLocalBounds());
    }

    if (auto* instanceCore = GetCore())
        if (auto* mapping = instanceCore->GetMappingManager(); mapping != nullptr && mapping->IsLearning())
            mapping->PaintLearnOverlay (g, *this);
}
