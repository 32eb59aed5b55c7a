/*
 * Turns presses and program sets into an on/off state, which lives in the framework button, and
 * mirrors it in value, the copy told to the owner record and the host parameter. A press runs
 * through mouseDown into the framework, which flips the state and calls clicked for the undo step;
 * ReleasePress then reports for a plain toggle and closes the gesture. Program sets reach
 * SetValue, which switches a plain toggle silently and a radio toggle with click handling.
 * Siblings learn from clicked that they went off, and the skip-next-undo flag carries a request
 * from SetValueThreadSafe to that handler.
 */
#include "controls/JYToggle.h"

#include "controls/JYComponentUndo.h"
#include "core/JYPrefs.h"
#include "core/ModuleControlOwner.h"
#include "controls/PanelEditorSide.h"

JYToggle::JYToggle (JYCore& instanceCore, int groupId)
    : JYButton (instanceCore)
{
    onFaceImages.SetComponent (this);
    for (auto& overlay : onOverlays)
        overlay.SetComponent (this);

    setClickingTogglesState (true);
    // The flip and the clicked calls thus happen inside the framework's mouseDown, so whatever
    // they depend on must be set up before that call.
    setTriggeredOnMouseDown (true);
    SetRadioGroup (groupId);
}

JYToggle::~JYToggle()
{
    for (auto& overlay : onOverlays)
        overlay.Clear();
    onFaceImages.Clear();
}

void JYToggle::SetRadioGroup (int groupId)
{
    // An id of 0 or below returns before radioGroup is touched, so a group joined earlier stays in
    // force.
    if (groupId <= 0)
        return;

    radioGroup = groupId;
    setRadioGroupId (groupId);
}

bool JYToggle::UndoForControls()
{
    return JYPrefs::GetInstance()->values.AddUndoForControls;
}

//==================================================================================================================
// Settings

void JYToggle::SetOnOverlay (const ResourceId& id, int state)
{
    if (state < 0 || state >= numStates)
        return;

    if (PlaceOverlay (onOverlays, onOverlayIds, id, state))
        showLabel = true;

    repaint();
}

void JYToggle::SetOnColour (uint32_t argb, int state)
{
    // The cast folds both range checks into one: a state of -1 becomes 4294967295 and fails the
    // comparison.
    if ((uint32_t) state < (uint32_t) numStates)
        onColours[(size_t) state] = argb;
}

uint32_t JYToggle::GetOnColour (int state) const noexcept
{
    // A state out of range gives 0, whose alpha of 0 also marks a colour as unset in PaintLabel.
    return (uint32_t) state < (uint32_t) numStates ? onColours[(size_t) state] : 0u;
}

void JYToggle::SetGroupMode (bool shouldBeInGroupMode)
{
    if (radioGroup == 0)
        JYButton::SetGroupMode (shouldBeInGroupMode);
}

void JYToggle::UpdateHasOverlay()
{
    // The loop can raise the flag but not lower it, so the base has to work it out first.
    JYButton::UpdateHasOverlay();
    for (const auto& overlay : onOverlays)
        hasOverlay = hasOverlay || overlay.HasImage();
}

//==================================================================================================================
// JYComponent

void JYToggle::StoreValue (juce::ValueTree& state)
{
    // An Identifier must not be built from an empty string, so a nameless toggle is not stored.
    if (GetName().isEmpty())
        return;

    const juce::Identifier name (GetName());
    const bool on = getToggleState();

    // The stored property is compared as a bool, so a 1 kept as a number counts as on and is left
    // as it is. The null undo manager keeps storing out of any undo history.
    if (! state.hasProperty (name) || (bool) state[name] != on)
        state.setProperty (name, on, nullptr);
}

void JYToggle::RestoreValue (const juce::ValueTree& state)
{
    if (GetName().isEmpty() || ! state.hasProperty (GetName()))
        return;

    const bool on = state[juce::Identifier (GetName())];
    // Without a notification clicked does not run, so loading a preset records no undo step.
    setToggleState (on, juce::dontSendNotification);

    const double restored = on ? 1.0 : 0.0;
    // The test looks at the value copy, not at the button, which has been set by now; an unchanged
    // copy sends no report.
    if (value == restored)
        return;

    value = restored;
    ReportValue (value);
    if (IsAutomatable())
        UpdateHostParameter (true);
}

void JYToggle::CollectSkinImages (juce::Array<KolvResource*>& resources)
{
    CollectIds (onOverlayIds, resources);
    JYButton::CollectSkinImages (resources);
}

void JYToggle::ApplySkin (ComponentSkin& skinToApply)
{
    JYButton::ApplySkin (skinToApply);
    onFaceImages.LoadFromSkin (skinToApply, "buttonDown");
}

void JYToggle::SetValue (double newValue, bool update, bool notifyOwner, bool)
{
    // 0.49 becomes 0.0 and 0.5 becomes 1.0; a NaN fails the comparison and becomes 0.0.
    const double state = newValue >= 0.5 ? 1.0 : 0.0;

    // Off the message thread (a thread-safe setter telling the owner record at once, as a controller mapping does on
    // the audio thread) only the owner record hears of the value: the toggle, its value copy and its host parameter
    // take it from the deferred command that follows on the message thread.
    if (! IsOnMessageThread())
    {
        if (auto* record = GetOwner(); notifyOwner && record != nullptr && record->GetCurrentValue() != state)
            record->ValueChanged (state, 0, true, false);
        return;
    }

    value = state;

    if (update)
    {
        if (radioGroup != 0)
        {
            // A radio toggle goes off through a sibling going on, so a 0.0 ends here, before the
            // owner record or the host is told.
            if (value == 0.0)
                return;

            // The notification makes the framework switch the siblings off and call clicked on
            // them, where they report their 0.0. It also runs clicked here, which may record an
            // undo step.
            if (! getToggleState())
                setToggleState (true, juce::sendNotification);
        }
        else
        {
            setToggleState (value == 1.0, juce::dontSendNotification);
        }
    }

    if (! notifyOwner)
    {
        RefreshValueCopy();   // no report follows to keep it
        return;
    }

    // An owner record that already holds the value is not told again, which stops a value it sent
    // itself from coming back; the host parameter is updated either way.
    if (auto* record = GetOwner(); record != nullptr && record->GetCurrentValue() != value)
        record->ValueChanged (value, 0, true, false);

    if (IsAutomatable())
        UpdateHostParameter (true);
}

void JYToggle::SetNormalizedValue (double newValue, bool update, bool notifyOwner, bool)
{
    if (! IsWidgetEnabled())
        return;
    // Turned away here, before SetValue stores anything, a request to switch a radio toggle off
    // leaves value as it was.
    if (radioGroup != 0 && newValue < 0.5)
        return;

    SetValue (newValue, update, notifyOwner, true);
}

void JYToggle::SetValueThreadSafe (double newValue, bool update, bool notifyOwner, bool sendChange)
{
    SetValueThreadSafe (newValue, update, notifyOwner, false, sendChange);
}

void JYToggle::SetValueThreadSafe (double newValue, bool update, bool notifyOwner, bool siblingFlag, bool sendChange)
{
    // The sibling search below walks the parent's children, which is allowed on the message thread
    // alone; other threads take the plain path.
    if (! siblingFlag || radioGroup == 0 || ! IsOnMessageThread())
    {
        JYComponent::SetValueThreadSafe (newValue, update, notifyOwner, sendChange);
        return;
    }

    // The siblings that this change switches off skip their steps; a flag that no switch used is taken back, so
    // that it cannot swallow a later step of the player's.
    juce::Array<juce::Component::SafePointer<JYToggle>> siblings;
    if (auto* parent = getParentComponent())
        for (auto* child : parent->getChildren())
            if (auto* sibling = dynamic_cast<JYToggle*> (child); sibling != nullptr && sibling != this
                                                                  && sibling->radioGroup == radioGroup)
                siblings.add (sibling);

    for (auto& sibling : siblings)
        sibling->SetSkipNextUndo (true);

    JYComponent::SetValueThreadSafe (newValue, update, notifyOwner, sendChange);

    // Handlers run by the set may delete a sibling, hence the safe pointers and the null test.
    for (auto& sibling : siblings)
        if (sibling != nullptr)
            sibling->SetSkipNextUndo (false);
}

//==================================================================================================================
// Mouse

void JYToggle::mouseDown (const juce::MouseEvent& e)
{
    // PressTakenByLearn is asked last, so it sees left presses on an enabled toggle and no others.
    // A press refused here does not set pressed, so it starts no framework drag.
    if (! isEnabled() || ! e.mods.isLeftButtonDown() || PressTakenByLearn (e))
    {
        ForwardMouseDown (e);
        return;
    }

    if (auto* gui = GetEditorSide())
    {
        // The name has to be pending before the framework call below, because clicked records the
        // step within it.
        if (UndoForControls())
            gui->SetPendingUndoName ("Push " + GetDisplayName());
        else
            gui->MarkPresetChangedByControl();
    }

    // A radio toggle reports 1.0 before the flip, so the owner record hears of it ahead of the
    // siblings' 0.0. Pressing one that is already on reports 1.0 again.
    if (radioGroup != 0 && ! IsSilent())
    {
        value = 1.0;
        ReportValue (1.0);
        if (IsAutomatable())
        {
            // This gesture stays open until ReleasePress ends it, so the parameter update is told
            // not to open its own.
            BeginGesture();
            UpdateHostParameter (false);
        }
    }

    // Acting on the press, the framework flips the toggle (a radio toggle switches on and its siblings off) and
    // calls clicked for this toggle and for every sibling it switched off.
    juce::Button::mouseDown (e);

    pressed = true;
    ForwardMouseDown (e);
}

void JYToggle::clicked()
{
    if (! isEnabled())
        return;

    auto* gui = GetEditorSide();
    const bool recordUndo = UndoForControls();
    if (! recordUndo && gui != nullptr)
        gui->MarkPresetChangedByControl();

    const bool on = getToggleState();
    const double v = on ? 1.0 : 0.0;

    // A toggle that its radio group switched off reports its new state, whatever the undo preference says.
    if (radioGroup != 0 && v == 0.0)
    {
        // A sibling's switch is the one way to get here, and no release will follow on this
        // toggle, so it reports at once with a complete gesture.
        value = 0.0;
        ReportValue (0.0);
        if (IsAutomatable())
            UpdateHostParameter (true);
    }

    if (! recordUndo || ! GetUndoRecording())
        return;

    // The flag is used up by one step, so the switch after it is recorded again.
    if (GetSkipNextUndo())
    {
        SetSkipNextUndo (false);
        return;
    }

    // The old value is derived as the opposite of the new state: a toggle just switched on records
    // 0.0 to 1.0. Changes made by an undo or redo must not add steps of their own.
    if (gui != nullptr && ! gui->IsPerformingUndoRedo())
        gui->PerformControlUndo (new JYComponentUndo (GetCore(), *this, on ? 0.0 : 1.0, v, true));
}

void JYToggle::ReleasePress (const juce::MouseEvent& e)
{
    // The switch was made on the press, so this does not flip again, even when the mouse has left
    // the button; the state read below is final.
    juce::Button::mouseUp (e);
    pressed = false;

    if (radioGroup == 0 && ! IsSilent())
    {
        value = getToggleState() ? 1.0 : 0.0;
        ReportValue (value);
        if (IsAutomatable())
            UpdateHostParameter (false);
    }

    // A gesture opened by a radio press closes here too.
    EndGesture();
    repaint();
}

void JYToggle::mouseDrag (const juce::MouseEvent& e)
{
    if (pressed)
        juce::Button::mouseDrag (e);

    ForwardMouseDrag (e);
}

//==================================================================================================================
// Painting

void JYToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The first match wins: a disabled toggle under the mouse draws state 3, and a held one draws
    // 2 although it is also highlighted.
    const int state = ! isEnabled() ? 3 : down ? 2 : highlighted ? 1 : 0;
    const bool on = getToggleState();

    (on ? onFaceImages : faceImages).Draw (g, state);

    if (showLabel)
        PaintLabel (g, state, on);

    PaintLearnOverlay (g);
}

void JYToggle::PaintLabel (juce::Graphics& g, int state, bool on)
{
    if (hasOverlay)
    {
        JYImageSet* chosen = nullptr;
        if (on)
        {
            // An on toggle tries the on overlay of its state, then on overlay 0, then the button's
            // overlay 0. Hovered (state 1) with no on overlays, it shows overlays[0], even if
            // overlays[1] has an image.
            if (onOverlays[(size_t) state].HasImage())
                chosen = &onOverlays[(size_t) state];
            else if (state > 0 && onOverlays[0].HasImage())
                chosen = &onOverlays[0];
            else
                chosen = &overlays[0];
        }
        else
        {
            chosen = state > 0 && overlays[(size_t) state].HasImage() ? &overlays[(size_t) state] : &overlays[0];
        }

        DrawOverlay (g, *chosen, state);
    }

    if (labelText.isEmpty())
        return;

    juce::Colour colour;
    if (on)
    {
        // With the default on colours, state 2 holds 0 (alpha 0) and falls back to the opaque
        // black of state 0.
        const juce::Colour ofState (onColours[(size_t) state]);
        const juce::Colour first (onColours[0]);
        colour = ofState.getAlpha() != 0 ? ofState : first.getAlpha() != 0 ? first : juce::Colour (stateColours[0]);
    }
    else
    {
        colour = PickColour (stateColours, state);
    }

    DrawLabelText (g, colour);
}
