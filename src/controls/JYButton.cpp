/*
 * Carries a panel push button through press, drag and release, and paints it from the same state.
 * mouseDown sets pressed, held and value and opens the host gesture; mouseUp passes the release to
 * ReleasePress, which undoes all of that. Between the two, clicked receives the auto-repeat steps
 * and uses the flags releasing and pressed to tell them from the end of a press. MIDI learn can
 * take a press before any of this starts, and IsSilent holds back the reports without stopping the
 * state changes.
 */
#include "controls/JYButton.h"

#include <cmath>

#include "controls/ControlClock.h"
#include "core/CableLayerHooks.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleControlOwner.h"
#include "core/ResourceManager.h"
#include "controls/PanelEditorSide.h"
#include "graphics/UiHelpers.h"
#include "controls/MidiLearnHooks.h"

JYButton::JYButton (JYCore& instanceCore)
    : juce::Button ({}),
      JYComponent (&instanceCore, this)
{
    faceImages.SetComponent (this);
    for (auto& overlay : overlays)
        overlay.SetComponent (this);

    // The painted button is cached as an image, so a change of looks shows only after repaint().
    setBufferedToImage (true);
    automatable = true;
}

JYButton::~JYButton()
{
    for (auto& overlay : overlays)
        overlay.Clear();
}

// The object deletes itself, so it must come from new, and the caller must not touch it
// afterwards.
void JYButton::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}

//==================================================================================================================
// Settings

void JYButton::SetGroupMode (bool shouldBeInGroupMode)
{
    groupMode = shouldBeInGroupMode;
}

// Counts all states again, because clearing one picture says nothing about the others.
void JYButton::UpdateHasOverlay()
{
    hasOverlay = false;
    for (const auto& overlay : overlays)
        hasOverlay = hasOverlay || overlay.HasImage();
}

bool JYButton::PlaceOverlay (std::array<JYImageSet, numStates>& sets, std::array<ResourceId, numStates>& ids,
                             const ResourceId& id, int state)
{
    auto& overlay = sets[(size_t) state];

    if (id.IsZero())
    {
        ids[(size_t) state] = {};
        overlay.Clear();
        // This recount is virtual and looks only at the member overlays; a derived class that
        // passes arrays of its own has to extend it.
        UpdateHasOverlay();
        return false;
    }

    if (ResourceManager::GetInstance()->FindResource (id, false) == nullptr)
        return false;

    hasOverlay = true;
    ids[(size_t) state] = id;
    overlay.SetNormalFromResourceId (id, true, 1.0f);
    return true;
}

void JYButton::SetOverlay (const ResourceId& id, int state)
{
    if (state < 0 || state >= numStates)
        return;

    PlaceOverlay (overlays, overlayIds, id, state);
    repaint();
}

void JYButton::SetShowLabel (bool shouldShow)
{
    if (showLabel == shouldShow)
        return;

    showLabel = shouldShow;
    repaint();
}

void JYButton::SetLabelArea (juce::Rectangle<int> area)
{
    if (area.getWidth() != 0)
    {
        labelArea = area;
        hasLabelArea = true;
    }
    else
    {
        // The old rectangle stays in labelArea, so readers have to check hasLabelArea first.
        hasLabelArea = false;
    }
}

void JYButton::SetLabelFont (const juce::String& typefaceName, int height, bool bold, bool italic)
{
    // Compared with the name and height last asked for; they start as an empty name and 0, so the
    // first call with a real height goes through.
    const bool changed = typefaceName != fontName || (float) height != fontHeight || bold != labelFont.isBold()
                         || italic != labelFont.isItalic();
    if (! changed)
        return;

    fontName = typefaceName;
    fontHeight = (float) height;
    labelFont = juce::Font (typefaceName, fontHeight,
                            (bold ? juce::Font::bold : 0) | (italic ? juce::Font::italic : 0));
    repaint();
}

void JYButton::SetLabelText (const juce::String& newText)
{
    if (labelText == newText)
        return;

    labelText = newText;
    repaint();
}

void JYButton::SetJustification (juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void JYButton::SetNormalColour (uint32_t argb)
{
    if (stateColours[0] == argb)
        return;

    stateColours[0] = argb;
    repaint();
}

void JYButton::SetStateColour (uint32_t argb, int state)
{
    // The cast turns a negative state into a very large number, so one comparison covers both ends
    // of the range.
    if ((uint32_t) state < (uint32_t) numStates)
        stateColours[(size_t) state] = argb;
}

uint32_t JYButton::GetStateColour (int state) const noexcept
{
    return (uint32_t) state < (uint32_t) numStates ? stateColours[(size_t) state] : 0u;
}

void JYButton::SetAutoRepeat (bool on)
{
    // The last argument of -1 keeps the repeats at a steady pace instead of letting them speed up
    // while the button is held.
    if (on)
        setRepeatSpeed (500, 150, -1);
    else
        setRepeatSpeed (0, 0, -1);
}

//==================================================================================================================
// JYComponent

void JYButton::CollectIds (const std::array<ResourceId, numStates>& ids, juce::Array<KolvResource*>& resources)
{
    auto* manager = ResourceManager::GetInstance();
    for (const auto& id : ids)
        if (! id.IsZero())
            if (auto* resource = manager->FindResource (id, false))
                resources.addIfNotAlreadyThere (resource);
}

void JYButton::CollectSkinImages (juce::Array<KolvResource*>& resources)
{
    CollectIds (overlayIds, resources);
    JYComponent::CollectSkinImages (resources);
}

void JYButton::ApplySkin (ComponentSkin& skinToApply)
{
    faceImages.LoadFromSkin (skinToApply, "button");
}

void JYButton::SetValue (double newValue, bool update, bool notifyOwner, bool)
{
    // A comparison with NaN is false, so NaN needs its own test to count as 1.0.
    const double state = (newValue >= 0.5 || std::isnan (newValue)) ? 1.0 : 0.0;

    // Off the message thread (a thread-safe setter telling the owner record at once) the button itself is left
    // alone: it takes the value from the deferred command that follows on the message thread.
    if (IsOnMessageThread())
    {
        value = state;

        if (update)
        {
            pressed = value == 1.0;
            setState (pressed ? buttonDown : buttonNormal);
        }
    }

    // The comparison is with the record's value, not the button's, so a value that came from the
    // record is not reported back to it. This part also runs off the message thread.
    auto* record = GetOwner();
    if (notifyOwner && record != nullptr && record->GetCurrentValue() != state)
        record->ValueChanged (state, 0, true, false);
}

//==================================================================================================================
// Enablement

void JYButton::enablementChanged()
{
    juce::Button::enablementChanged();
    RefreshEnabledCopy();
}

void JYButton::parentHierarchyChanged()
{
    juce::Button::parentHierarchyChanged();
    RefreshEnabledCopy();
}

//==================================================================================================================
// Mouse

bool JYButton::IsSilent() const
{
    // Without an editor side nothing can block the reports, so the button is not silent.
    auto* gui = GetEditorSide();
    return gui != nullptr && gui->AreModuleDialogsBlocked();
}

void JYButton::ReportValue (double v)
{
    if (auto* record = GetOwner())
        record->ValueChanged (v, 0, true, false);
}

MidiLearnHooks* JYButton::GetLearningMapping() const
{
    auto* mapping = GetCore() != nullptr ? GetCore()->GetMidiLearn() : nullptr;
    return mapping != nullptr && IsAutomatable() && mapping->IsLearning() ? mapping : nullptr;
}

bool JYButton::PressTakenByLearn (const juce::MouseEvent& e)
{
    auto* mapping = GetLearningMapping();
    // SetLearnTarget stands last because it changes the learn target: a right press, or a press
    // while learning is off, must not reach it.
    return e.mods.isLeftButtonDown() && mapping != nullptr && mapping->SetLearnTarget (this, false);
}

void JYButton::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled() && e.mods.isLeftButtonDown())
    {
        // Taken before the learn check; clicked measures its 500 ms from here.
        pressTime = ControlClock::NowMilliseconds();

        // Leaving here sets neither pressed nor held and opens no gesture, so this press leaves
        // nothing for ReleasePress to finish.
        if (PressTakenByLearn (e))
        {
            ForwardMouseDown (e);
            return;
        }

        juce::Button::mouseDown (e);
        pressed = true;
        held = true;
        value = 1.0;

        const bool silent = IsSilent();
        if (! silent)
        {
            if (IsAutomatable())
            {
                // The gesture has to be open before the host parameter changes. It stays open
                // until the release, which closes it even if reporting has been blocked in the
                // meantime.
                BeginGesture();
                UpdateHostParameter (false);
            }
            ReportValue (1.0);
        }

        if (groupMode)
        {
            // The pressed button enters its own group here without a message 14. The list is
            // emptied at the next press, not at the release, so the members can still be read
            // afterwards.
            groupMembers.clearQuick();
            groupMembers.add (this);

            if (auto* record = GetOwner(); record != nullptr && ! silent)
                record->Notify (13, 0.0, 0, 0, 0, nullptr);
        }
    }

    ForwardMouseDown (e);
}

// Needs a panel, which mouseDrag checks before calling. Compares the rectangle between the press
// point and the pointer with each group-mode button, and sends messages only where membership
// changes.
void JYButton::UpdateGroupMembers (const juce::MouseEvent& e)
{
    auto* panel = GetPanel();
    const auto start = e.getMouseDownPosition();
    const auto now = e.getPosition();
    // At least one pixel each way, since an empty rectangle intersects nothing. A press at (10,
    // 10) dragged to (4, 10) spans x 4 to 10 with a height of 1.
    const juce::Rectangle<int> spanned (juce::jmin (start.x, now.x), juce::jmin (start.y, now.y),
                                        juce::jmax (1, std::abs (now.x - start.x)),
                                        juce::jmax (1, std::abs (now.y - start.y)));
    const auto covered = panel->getLocalArea (this, spanned);

    auto* pressedOwner = GetOwner();
    // While the button is silent, membership and repaints still follow the drag; only the messages
    // 14 and 15 are left out.
    const bool tell = pressedOwner != nullptr && ! IsSilent();

    // The registry may change while the module handles a notification: walk a copy, and look every button up again.
    const auto controls = panel->GetRegistry();
    for (auto* control : controls)
    {
        auto* button = dynamic_cast<JYButton*> (control);
        if (button == nullptr || ! button->groupMode || panel->FindComponentById (button->GetId()).get() != button)
            continue;

        // Both rectangles are in panel coordinates, so buttons with different parents can be
        // compared.
        const auto bounds = panel->getLocalArea (button, button->getLocalBounds());
        const bool member = groupMembers.contains (button);

        if (bounds.intersects (covered) && ! member)
        {
            groupMembers.add (button);
            if (tell)
                if (auto* record = button->GetOwner())
                    record->Notify (14, 0.0, 0, 0, 0, pressedOwner);
            button->repaint();
        }
        else if (! bounds.intersects (covered) && member)
        {
            // Dragging back shrinks the rectangle, so a button that had joined can leave again
            // during the same drag.
            groupMembers.removeFirstMatchingValue (button);
            if (tell)
                if (auto* record = button->GetOwner())
                    record->Notify (15, 0.0, 0, 0, 0, pressedOwner);
            button->repaint();
        }
    }
}

void JYButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || GetPanel() == nullptr)
        return;

    // An auto-repeat step clears pressed, and from then on the framework gets no more drags from
    // this press.
    if (pressed)
        juce::Button::mouseDrag (e);

    // Does not ask for pressed, so the group keeps following the pointer after an auto-repeat
    // step.
    if (groupMode)
        UpdateGroupMembers (e);

    ForwardMouseDrag (e);
}

void JYButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
    {
        // A disabled button reports nothing, but a host gesture opened by the press does not stay open.
        pressed = false;
        held = false;
        EndGesture();
        ForwardMouseUp (e);
        return;
    }

    // Either flag is enough: after an auto-repeat step pressed is false, but held still marks the
    // press that has to be finished.
    if (pressed || held)
        ReleasePress (e);
    else if (IsAutomatable() && IsPopupMenuTrigger (e) && e.mouseWasClicked())
    {
        // The menu runs a modal loop, in which the module may delete the button.
        juce::Component::BailOutChecker checker (this);
        const auto screen = localPointToGlobal (e.getPosition());
        ShowPopupMenu (screen.x, screen.y, false);
        if (checker.shouldBailOut())
            return;

        // The pointer may have moved away while the menu was open, so the hover look is taken back
        // here.
        if (! isMouseOver())
            setState (buttonNormal);
        repaint();
    }

    ForwardMouseUp (e);
}

// Finishes a press in a fixed order: framework release, flags and value, host parameter, owner
// record, end of gesture, then message 16 for a group. The host parameter changes while the
// gesture is still open.
void JYButton::ReleasePress (const juce::MouseEvent& e)
{
    // The framework's release also ends its auto-repeat: the button leaves its down state, and the repeat timer
    // stops at its next step. Its click belongs to this release and reports nothing.
    releasing = true;
    juce::Button::mouseUp (e);
    releasing = false;

    pressed = false;
    held = false;
    value = 0.0;

    // Asked afresh at the release, so the press may have been reported and the release not, or the
    // other way round.
    const bool silent = IsSilent();
    if (! silent)
    {
        if (IsAutomatable())
            UpdateHostParameter (false);
        ReportValue (0.0);
    }

    // Whatever the flag says now, a gesture opened by the press is closed.
    EndGesture();

    if (groupMode && ! silent)
        if (auto* record = GetOwner())
            record->Notify (16, 0.0, 0, 0, 0, nullptr);

    repaint();
}

void JYButton::clicked()
{
    if (! isEnabled())
        return;

    // The click that the framework sends from within ReleasePress ends here, because ReleasePress
    // reports the 0.0 itself.
    if (releasing)
    {
        pressed = false;
        return;
    }

    // With auto-repeat, the step at 500 ms still finds pressed set and only clears it; the step at
    // 650 ms finds it clear and reports the pair. Before any press pressTime is 0, so a keyboard
    // click passes the time check at once.
    const auto elapsed = ControlClock::NowMilliseconds() - pressTime;
    if (! groupMode && ! pressed && elapsed >= clickDelayMs)
    {
        value = 1.0;
        // The 0.0 comes first so that the owner record sees a fresh change to 1.0 each time. The
        // host parameter is not updated on this path.
        ReportValue (0.0);
        ReportValue (1.0);
    }

    pressed = false;
}

void JYButton::mouseMove (const juce::MouseEvent& e)
{
    // Cables step aside from the mouse over buttons, not over toggles.
    if (auto* panel = GetPanel(); panel != nullptr && isEnabled() && GetTypeName() == "button")
        PassMouseMoveToCableLayer (panel->GetCableLayer(), e);
    ForwardMouseMove (e);
}

void JYButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    ForwardMouseExit (e);
}

void JYButton::mouseDoubleClick (const juce::MouseEvent& e)
{
    ForwardDoubleClick (e);
}

juce::String JYButton::getTooltip()
{
    // Asked for on each call, so the tip follows the current value.
    const auto valueText = GetValueText();
    return valueText.isNotEmpty() ? valueText : juce::Button::getTooltip();
}

//==================================================================================================================
// Painting

juce::Colour JYButton::PickColour (const std::array<uint32_t, numStates>& colours, int state)
{
    const juce::Colour chosen (colours[(size_t) state]);
    // With the initial colours, state 1 holds 0 and so takes the opaque black of state 0. If state
    // 0 is itself transparent, the text is drawn transparent.
    return chosen.getAlpha() != 0 ? chosen : juce::Colour (colours[0]);
}

void JYButton::DrawOverlay (juce::Graphics& g, JYImageSet& overlay, int state)
{
    if (! overlay.HasImage())
        return;

    if (hasLabelArea)
    {
        overlay.Draw (g, state, false, 0.0f, labelArea);
        return;
    }

    const auto natural = overlay.GetNaturalBounds (0);
    // Each half is cut to a whole number by itself: a picture 25 wide in a button 100 wide starts
    // at 50 - 12 = 38. A picture larger than the button starts at a negative position and stays
    // centred.
    overlay.Draw (g, state, false, 0.0f,
                  juce::Rectangle<int> (getWidth() / 2 - natural.getWidth() / 2,
                                        getHeight() / 2 - natural.getHeight() / 2, natural.getWidth(),
                                        natural.getHeight()));
}

void JYButton::DrawLabelText (juce::Graphics& g, juce::Colour colour)
{
    g.setFont (labelFont);
    g.setColour (colour);
    g.drawText (labelText, hasLabelArea ? labelArea : getLocalBounds(), justification, false);
}

void JYButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // Disabled wins over pressed, and pressed over hover. The button's own pressed flag decides
    // here, not the framework's down argument.
    const int state = ! isEnabled() ? 3 : pressed ? 2 : highlighted ? 1 : 0;

    faceImages.Draw (g, state);

    if (showLabel)
    {
        if (hasOverlay)
        {
            auto& own = overlays[(size_t) state];
            // A state without a picture of its own borrows the one of state 0, but is still drawn
            // with its own state number.
            DrawOverlay (g, state > 0 && own.HasImage() ? own : overlays[0], state);
        }

        if (labelText.isNotEmpty())
            DrawLabelText (g, PickColour (stateColours, state));
    }

    // Drawn last so that it lies over face, overlay and text, and outside the showLabel test so
    // that it appears without a label too.
    PaintLearnOverlay (g);
}

void JYButton::PaintLearnOverlay (juce::Graphics& g)
{
    if (auto* mapping = GetLearningMapping())
        mapping->PaintLearnOverlay (g, *this);
}
