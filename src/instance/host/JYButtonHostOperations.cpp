// Host operations of the button (46 to 57) and the control (190 to 192). The button operations work on toggles too.
// Message thread; called on another thread, creation runs on the message thread while the caller waits and the
// setters are deferred (see JYHostThreading).

#include "controls/JYToggle.h"
#include "instance/host/ModuleControls.h"
#include "graphics/UiHelpers.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

namespace
{
/** A name resolved as an "overlay" resource, else as an "image" one. */
ResourceId ResolveOverlayOrImage (JYHost& host, const char* name)
{
    // The names are looked up through the panel, so without one the result is an empty id, which
    // the callers treat like a name that was not found.
    auto* panel = PanelOf (host);
    if (panel == nullptr)
        return {};

    const auto text = TextFromModule (name);
    // The order decides when both kinds hold the name: "overlay" wins, and "image" is asked only
    // if the first lookup gives a zero id. The result is still zero when neither knows the name.
    auto id = panel->ResolveResourceName (text, "overlay");
    if (id.IsZero())
        id = panel->ResolveResourceName (text, "image");
    return id;
}

// Only the lowest eight bits of a flag count. 1 and -1 are true, but 256 (0x100) is false because
// its low byte is zero, so a plain test against zero would answer differently.
bool LowByte (int32_t flag) noexcept
{
    return (flag & 0xff) != 0;
}
} // namespace

//==================================================================================================================
// Button

int32_t JYHost::CreateButton (ModuleControlOwner* owner)
{
    return Create<JYButton> (*this, 46, "CreateButton", owner);
}

// Sets the picture of state 0 only; SetButtonImage reaches the other states.
void JYHost::SetButtonOverlayImage (int32_t id, const char* name)
{
    // Off the message thread this posts the call and returns. The posted lambda enters the same
    // method again with the id and the text, this time on the message thread, where it passes this
    // test and does the work below. The other setters follow the same pattern.
    if (DeferredOffMessageThread (*this, 47, "SetButtonOverlayImage", id,
                                  [] (JYHost& h, const TSHostCall& c, const char* text)
                                  { h.SetButtonOverlayImage (c.GetTargetId(), text); },
                                  {}, {}, name, true))
        return;

    // An unknown id or a name that resolves to nothing leaves the button's present overlay in
    // place.
    if (auto* button = Find<JYButton> (*this, id))
        if (const auto resource = ResolveOverlayOrImage (*this, name); ! resource.IsZero())
            button->SetOverlay (resource, 0);
}

// The state selects one of four pictures, 0 to 3; any other number is ignored.
void JYHost::SetButtonImage (int32_t id, const char* name, int32_t state)
{
    // The state travels as ints[0] and the name as the text, so the lambda has to read them back
    // from those same places.
    if (DeferredOffMessageThread (*this, 48, "SetButtonImage", id,
                                  [] (JYHost& h, const TSHostCall& c, const char* text)
                                  { h.SetButtonImage (c.GetTargetId(), text, c.ints[0]); },
                                  { state }, {}, name, true))
        return;

    auto* button = Find<JYButton> (*this, id);
    // The range is tested after the deferral, so a deferred call with state 4 is still posted and
    // then dropped here.
    if (button == nullptr || state < 0 || state > 3)
        return;

    const auto resource = ResolveOverlayOrImage (*this, name);
    // An empty resource is refused for state 0 alone. With an unknown name, state 0 keeps its
    // picture, while state 2 has the zero id handed to SetOverlay.
    if (state != 0 || ! resource.IsZero())
        button->SetOverlay (resource, state);
}

void JYHost::SetButtonAutoRepeat (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 49, "SetButtonAutoRepeat", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetButtonAutoRepeat (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    // The flag is posted whole and reduced to its low byte only here, so direct and deferred calls
    // give the same answer.
    if (auto* button = Find<JYButton> (*this, id))
        button->SetAutoRepeat (LowByte (flag));
}

void JYHost::SetButtonShowLabel (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 50, "SetButtonShowLabel", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetButtonShowLabel (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    if (auto* button = Find<JYButton> (*this, id))
        button->SetShowLabel (LowByte (flag));
}

void JYHost::SetButtonLabelArea (int32_t id, const int32_t* rect)
{
    // The four values are read at once (the module's array need not outlive the call), and a null array is
    // ignored.
    if (rect == nullptr)
        return;

    // This comes after the null test because building the list already reads the array. The lambda
    // passes c.ints itself as the rectangle, so the four values must stay first and in this order.
    if (DeferredOffMessageThread (*this, 51, "SetButtonLabelArea", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetButtonLabelArea (c.GetTargetId(), c.ints); },
                                  { rect[0], rect[1], rect[2], rect[3] }))
        return;

    if (auto* button = Find<JYButton> (*this, id))
        button->SetLabelArea ({ rect[0], rect[1], rect[2], rect[3] });
}

// Sets typeface, height and style together; there is no way here to change one and keep the
// others.
void JYHost::SetButtonFont (int32_t id, const char* typeface, int32_t height, int32_t bold, int32_t italic)
{
    // The list order is the contract with the lambda: ints[0] is the height, ints[1] bold and
    // ints[2] italic.
    if (DeferredOffMessageThread (*this, 52, "SetButtonFont", id,
                                  [] (JYHost& h, const TSHostCall& c, const char* text)
                                  { h.SetButtonFont (c.GetTargetId(), text, c.ints[0], c.ints[1], c.ints[2]); },
                                  { height, bold, italic }, {}, typeface, true))
        return;

    // The height is passed on as given, while the two style flags go through the low byte rule: a
    // bold value of 256 gives a regular face.
    if (auto* button = Find<JYButton> (*this, id))
        button->SetLabelFont (TextFromModule (typeface), height, LowByte (bold), LowByte (italic));
}

void JYHost::SetButtonText (int32_t id, const char* text)
{
    if (DeferredOffMessageThread (*this, 53, "SetButtonText", id,
                                  [] (JYHost& h, const TSHostCall& c, const char* posted)
                                  { h.SetButtonText (c.GetTargetId(), posted); },
                                  {}, {}, text, true))
        return;

    if (auto* button = Find<JYButton> (*this, id))
        button->SetLabelText (TextFromModule (text));
}

void JYHost::SetButtonJustification (int32_t id, int32_t alignmentIndex)
{
    if (DeferredOffMessageThread (*this, 54, "SetButtonJustification", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetButtonJustification (c.GetTargetId(), c.ints[0]); },
                                  { alignmentIndex }))
        return;

    if (auto* button = Find<JYButton> (*this, id))
    {
        // JustificationFromIndex writes its result into this variable, so it starts from a defined
        // value: left is what the button gets if the index leaves it untouched.
        juce::Justification justification (juce::Justification::left);
        JustificationFromIndex (justification, alignmentIndex);
        button->SetJustification (justification);
    }
}

void JYHost::SetButtonGroupMode (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 55, "SetButtonGroupMode", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetButtonGroupMode (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    if (auto* button = Find<JYButton> (*this, id))
        button->SetGroupMode (LowByte (flag));
}

void JYHost::SetButtonNormalColour (int32_t id, uint32_t argb)
{
    // The posted values are signed, so the colour is cast on the way in and back on the way out.
    // The bits survive: 0xFF000000 travels as -16777216 and arrives as 0xFF000000.
    if (DeferredOffMessageThread (*this, 56, "SetButtonNormalColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetButtonNormalColour (c.GetTargetId(), (uint32_t) c.ints[0]); },
                                  { (int32_t) argb }))
        return;

    if (auto* button = Find<JYButton> (*this, id))
        button->SetNormalColour (argb);
}

// The state is handed to the button as given; unlike SetButtonImage, no range is tested here.
void JYHost::SetButtonStateColour (int32_t id, uint32_t argb, int32_t state)
{
    // Colour first, state second: the list and the lambda's two indices must change together.
    if (DeferredOffMessageThread (*this, 57, "SetButtonStateColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetButtonStateColour (c.GetTargetId(), (uint32_t) c.ints[0], c.ints[1]); },
                                  { (int32_t) argb, state }))
        return;

    if (auto* button = Find<JYButton> (*this, id))
        button->SetStateColour (argb, state);
}

//==================================================================================================================
// Toggle

int32_t JYHost::CreateToggle (ModuleControlOwner* owner, int32_t initialState, int32_t radioGroupId)
{
    // The setup captures the arguments by reference. That holds when creation runs on another
    // thread because the caller waits for it, so its arguments outlive the setup.
    return Create<JYToggle> (*this, 190, "CreateToggle", owner, [&] (JYToggle& control)
    {
        // The group is set before the state, so the toggle already belongs to it when its initial
        // state is applied.
        control.SetRadioGroup (radioGroupId);
        const bool on = LowByte (initialState);
        // The default follows the initial state: a toggle created on has the default 1.0, one
        // created off 0.0.
        control.SetDefaultValue (on ? 1.0 : 0.0);
        // Listeners are not told of the initial state, since nothing has been switched by the user
        // or the module yet.
        control.setToggleState (on, juce::dontSendNotification);
    });
}

void JYHost::SetToggleOverlayImage (int32_t id, const char* name, int32_t state)
{
    if (DeferredOffMessageThread (*this, 191, "SetToggleOverlayImage", id,
                                  [] (JYHost& h, const TSHostCall& c, const char* text)
                                  { h.SetToggleOverlayImage (c.GetTargetId(), text, c.ints[0]); },
                                  { state }, {}, name, true))
        return;

    // The panel is tested here as well as the control because the name is looked up on it
    // directly, without ResolveOverlayOrImage.
    auto* control = Find<JYToggle> (*this, id);
    auto* panel = PanelOf (*this);
    if (control == nullptr || panel == nullptr || state < 0 || state > 3)
        return;

    // Only "overlay" resources are tried; a name that exists solely as an "image" one gives a zero
    // id, unlike for the button operations.
    const auto resource = panel->ResolveResourceName (TextFromModule (name), "overlay");
    // As for the button, an empty resource is ignored for state 0 and passed on for 1 to 3. It
    // goes to the on overlay, separate from the one SetButtonImage sets.
    if (state != 0 || ! resource.IsZero())
        control->SetOnOverlay (resource, state);
}

void JYHost::SetToggleStateColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a, int32_t state)
{
    // The components are posted separately as ints[0] to ints[3], with the state last in ints[4];
    // they are packed into one colour only on the message thread.
    if (DeferredOffMessageThread (*this, 192, "SetToggleStateColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetToggleStateColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2],
                                                            c.ints[3], c.ints[4]); },
                                  { r, g, b, a, state }))
        return;

    // Alpha is the fourth argument here, whereas the button colours arrive already packed.
    if (auto* control = Find<JYToggle> (*this, id))
        control->SetOnColour (PackColour (r, g, b, a), state);
}
