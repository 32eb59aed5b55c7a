// Host operations of the label (75 to 97). SetLabelText may come from any thread: elsewhere than on the message
// thread the text is posted by control id and applied on the message thread. The other operations run on the
// message thread; called on another thread, creation runs there while the caller waits and the setters are
// deferred (see JYHostThreading).

#include "controls/JYLabel.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

namespace
{
/** The shape of the colour operations: four integers packed into a colour of the widget. */
template <typename Action>
void ColourOperation (JYHost& host, int position, const char* name, int32_t id, int32_t r, int32_t g, int32_t b,
                      int32_t a, TSHostCall::Replay replay, Action&& action)
{
    // When the call is deferred, `replay` later calls the same public operation with the four
    // integers in the order r, g, b, a. That second pass runs on the message thread, so it gets
    // past this check and reaches the lookup below. The replay lambdas must therefore read
    // `ints[0]` to `ints[3]` in this same order.
    if (DeferredOffMessageThread (host, position, name, id, replay, { r, g, b, a }))
        return;

    // The label is looked up at the moment the colour is applied, not when the module made the
    // call. If the id names no label by then, the colour is dropped silently. The packing happens
    // here once, so the actions deal with a single 32-bit value and not with four components.
    if (auto* label = Find<JYLabel> (host, id))
        action (*label, PackColour (r, g, b, a));
}

// For colours that JUCE keeps under its own colour ids. Text and hover colours don't come through
// here but go to JYLabel's own methods. `juce::Colour` reads the top byte as alpha: 0xff102030 is
// opaque with red 0x10, green 0x20 and blue 0x30.
void SetWidgetColour (JYLabel& label, int colourId, uint32_t argb)
{
    label.setColour (colourId, juce::Colour (argb));
}
} // namespace

// The text is set while the label is being created, so the module gets the id of a label that
// already shows it.
int32_t JYHost::CreateLabel (ModuleControlOwner* owner, const char* initialText)
{
    // The lambda captures `initialText` by reference. That holds because the caller waits until
    // creation is done, even when it runs on the message thread for another thread; a deferred
    // creation could not capture this way.
    return Create<JYLabel> (*this, 75, "CreateLabel", owner, [&] (JYLabel& label)
    {
        // `dontSendNotification` keeps the initial text from reaching label listeners as a change.
        // This is the widget's own `setText`, not the `SetText` that later changes go through.
        label.setText (TextFromModule (initialText), juce::dontSendNotification);
    });
}

// Text has its own route off the message thread: a TSSetLabelText object is posted in place of a
// recorded host call with a replay lambda.
void JYHost::SetLabelText (int32_t id, const char* text)
{
    // Asks only whether this thread may touch the control now; unlike the other setters, the
    // posting is done by hand in the branch.
    if (! JYHostThreading::CanActNow (*core))
    {
        // The id travels, not a label pointer, so nothing here depends on the label still existing
        // when the text is applied. A null text is posted as an empty string. The closing `false`
        // is the same flag value that the direct path hands to `SetText`.
        JYComponent::PostDeferred (core, TSSetLabelText (id, text != nullptr ? text : "", false));
        return;
    }

    // An id that names no label leaves the call without effect.
    if (auto* label = Find<JYLabel> (*this, id))
        label->SetText (TextFromModule (text), false);
}

// Goes through the label's `SetTextColour` and not through a JUCE colour id, so the label's own
// code decides how the new colour takes effect.
void JYHost::SetLabelTextColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    // The first lambda is the replay and captures nothing: whatever it needs must travel in the
    // call. For (255, 128, 0, 255), `ints[0]` is 255, `ints[1]` 128, `ints[2]` 0 and `ints[3]`
    // 255.
    ColourOperation (*this, 77, "SetLabelTextColour", id, r, g, b, a,
                     [] (JYHost& h, const TSHostCall& c, const char*)
                     { h.SetLabelTextColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                     [] (JYLabel& label, uint32_t argb) { label.SetTextColour (argb); });
}

// Sets the background under JUCE's general label id; the one used during editing has an id of its
// own, set by SetLabelEditBackgroundColour.
void JYHost::SetLabelBackgroundColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    ColourOperation (*this, 78, "SetLabelBackgroundColour", id, r, g, b, a,
                     [] (JYHost& h, const TSHostCall& c, const char*)
                     { h.SetLabelBackgroundColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                     [] (JYLabel& label, uint32_t argb) { SetWidgetColour (label, juce::Label::backgroundColourId, argb); });
}

// Sets the outline under JUCE's general label id; SetLabelEditOutlineColour sets the one for
// editing.
void JYHost::SetLabelOutlineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    ColourOperation (*this, 79, "SetLabelOutlineColour", id, r, g, b, a,
                     [] (JYHost& h, const TSHostCall& c, const char*)
                     { h.SetLabelOutlineColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                     [] (JYLabel& label, uint32_t argb) { SetWidgetColour (label, juce::Label::outlineColourId, argb); });
}

// Leaves the normal background alone: the two are stored under separate colour ids, so a module
// that wants the same look in both states has to set both.
void JYHost::SetLabelEditBackgroundColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    ColourOperation (*this, 80, "SetLabelEditBackgroundColour", id, r, g, b, a,
                     [] (JYHost& h, const TSHostCall& c, const char*)
                     { h.SetLabelEditBackgroundColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                     [] (JYLabel& label, uint32_t argb)
                     { SetWidgetColour (label, juce::Label::backgroundWhenEditingColourId, argb); });
}

// The one setter here whose replay uses its third parameter: the font name comes back as `text`,
// while height, bold and italic come back as `ints[0]` to `ints[2]`.
void JYHost::SetLabelFont (int32_t id, const char* fontName, int32_t height, int32_t bold, int32_t italic)
{
    // The empty braces fill the place of the doubles, so that the font name lands in the text
    // argument after them.
    if (DeferredOffMessageThread (*this, 81, "SetLabelFont", id,
                                  [] (JYHost& h, const TSHostCall& c, const char* text)
                                  { h.SetLabelFont (c.GetTargetId(), text, c.ints[0], c.ints[1], c.ints[2]); },
                                  { height, bold, italic }, {}, fontName, true))
        return;

    // Only the low byte of bold and italic counts: 0x101 is on, 0x100 is off. The integers are
    // deferred whole and masked here, so both paths read them alike.
    if (auto* label = Find<JYLabel> (*this, id))
        label->SetFont (TextFromModule (fontName), height, (bold & 0xff) != 0, (italic & 0xff) != 0);
}

// The flags are JUCE's own justification bits, passed through without translation. Centred both
// ways, for instance, is 4 + 32 = 36.
void JYHost::SetLabelJustification (int32_t id, int32_t justificationFlags)
{
    if (DeferredOffMessageThread (*this, 82, "SetLabelJustification", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelJustification (c.GetTargetId(), c.ints[0]); },
                                  { justificationFlags }))
        return;

    // Setting the flags the label already has does nothing, so a module may repeat the call
    // freely.
    if (auto* label = Find<JYLabel> (*this, id))
        if (label->getJustificationType().getFlags() != justificationFlags)
            label->setJustificationType (juce::Justification (justificationFlags));
}

// The hover colour is kept by JYLabel itself, hence its own method and no JUCE colour id.
void JYHost::SetLabelHoverColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    ColourOperation (*this, 83, "SetLabelHoverColour", id, r, g, b, a,
                     [] (JYHost& h, const TSHostCall& c, const char*)
                     { h.SetLabelHoverColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                     [] (JYLabel& label, uint32_t argb) { label.SetHoverColour (argb); });
}

void JYHost::SetLabelHoverHighlight (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 84, "SetLabelHoverHighlight", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelHoverHighlight (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    // The whole integer is tested, so 0x100 counts as on here, unlike the low-byte test in
    // SetLabelFont.
    if (auto* label = Find<JYLabel> (*this, id))
        label->SetHoverHighlight (flag != 0);
}

void JYHost::SetLabelNumberMode (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 85, "SetLabelNumberMode", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelNumberMode (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    // Any non-zero flag switches number mode on and zero switches it off.
    if (auto* label = Find<JYLabel> (*this, id))
        label->SwitchNumberMode (flag != 0);
}

void JYHost::SetLabelNumberRange (int32_t id, int32_t minimum, int32_t maximum)
{
    if (DeferredOffMessageThread (*this, 86, "SetLabelNumberRange", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelNumberRange (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { minimum, maximum }))
        return;

    // The limits are handed over in the order given, without a check or swap here; how a reversed
    // pair is treated is up to `SetRange`.
    if (auto* label = Find<JYLabel> (*this, id))
        label->SetRange (minimum, maximum);
}

void JYHost::SetLabelNumberStep (int32_t id, int32_t step)
{
    if (DeferredOffMessageThread (*this, 87, "SetLabelNumberStep", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelNumberStep (c.GetTargetId(), c.ints[0]); },
                                  { step }))
        return;

    // The step is passed on as it is, zero and negative values included.
    if (auto* label = Find<JYLabel> (*this, id))
        label->SetStep (step);
}

void JYHost::SetLabelNumberWheel (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 88, "SetLabelNumberWheel", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelNumberWheel (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    if (auto* label = Find<JYLabel> (*this, id))
        label->SetWheelEnabled (flag != 0);
}

// Colours the text during editing and is stored apart from the colour that SetLabelTextColour
// sets.
void JYHost::SetLabelEditTextColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    ColourOperation (*this, 89, "SetLabelEditTextColour", id, r, g, b, a,
                     [] (JYHost& h, const TSHostCall& c, const char*)
                     { h.SetLabelEditTextColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                     [] (JYLabel& label, uint32_t argb) { SetWidgetColour (label, juce::Label::textWhenEditingColourId, argb); });
}

// Counterpart of SetLabelOutlineColour for the time of editing; setting one leaves the other as it
// was.
void JYHost::SetLabelEditOutlineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    ColourOperation (*this, 90, "SetLabelEditOutlineColour", id, r, g, b, a,
                     [] (JYHost& h, const TSHostCall& c, const char*)
                     { h.SetLabelEditOutlineColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                     [] (JYLabel& label, uint32_t argb)
                     { SetWidgetColour (label, juce::Label::outlineWhenEditingColourId, argb); });
}

void JYHost::SetLabelBorder (int32_t id, int32_t pixels)
{
    if (DeferredOffMessageThread (*this, 91, "SetLabelBorder", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelBorder (c.GetTargetId(), c.ints[0]); },
                                  { pixels }))
        return;

    // One number gives all four sides the same border: with 4 pixels, the area inside is 8
    // narrower and 8 lower than the label.
    if (auto* label = Find<JYLabel> (*this, id))
        label->setBorderSize (juce::BorderSize<int> (pixels));   // repaints only when it changes
}

void JYHost::SetLabelEditable (int32_t id, int32_t editOnSingleClick, int32_t editOnDoubleClick)
{
    if (DeferredOffMessageThread (*this, 92, "SetLabelEditable", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelEditable (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { editOnSingleClick, editOnDoubleClick }))
        return;

    // The two flags are independent and keep their order through the deferral: single click in
    // `ints[0]`, double click in `ints[1]`.
    if (auto* label = Find<JYLabel> (*this, id))
        label->SetEditableFlags (editOnSingleClick != 0, editOnDoubleClick != 0);
}

void JYHost::SetLabelMultiLine (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 93, "SetLabelMultiLine", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelMultiLine (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    if (auto* label = Find<JYLabel> (*this, id))
        label->SetMultiLine (flag != 0);
}

void JYHost::SetLabelFontHorizontalScale (int32_t id, double scale)
{
    // The first braces are the integers and stay empty; the scale goes into the second list, so
    // the replay finds it in `doubles[0]`.
    if (DeferredOffMessageThread (*this, 94, "SetLabelFontHorizontalScale", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelFontHorizontalScale (c.GetTargetId(), c.doubles[0]); },
                                  {}, { scale }))
        return;

    if (auto* label = Find<JYLabel> (*this, id))
        label->SetFontHorizontalScale (scale);
}

void JYHost::SetLabelFontKerning (int32_t id, float kerning)
{
    // The call carries doubles, so the float is widened for the journey and narrowed again in the
    // replay. Every float fits exactly into a double, so the label gets the same value on both
    // paths.
    if (DeferredOffMessageThread (*this, 95, "SetLabelFontKerning", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelFontKerning (c.GetTargetId(), (float) c.doubles[0]); },
                                  {}, { (double) kerning }))
        return;

    if (auto* label = Find<JYLabel> (*this, id))
        label->SetFontKerning (kerning);
}

void JYHost::SetLabelLineSpacing (int32_t id, float lineSpacing)
{
    // Travels as a double and is narrowed back, as in SetLabelFontKerning.
    if (DeferredOffMessageThread (*this, 96, "SetLabelLineSpacing", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelLineSpacing (c.GetTargetId(), (float) c.doubles[0]); },
                                  {}, { (double) lineSpacing }))
        return;

    if (auto* label = Find<JYLabel> (*this, id))
        label->SetLineSpacing (lineSpacing);
}

void JYHost::SetLabelMaxLines (int32_t id, int32_t maxLines)
{
    if (DeferredOffMessageThread (*this, 97, "SetLabelMaxLines", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetLabelMaxLines (c.GetTargetId(), c.ints[0]); },
                                  { maxLines }))
        return;

    // The limit is passed on unchecked, so the meaning of zero or a negative number is decided by
    // `SetMaxLines`.
    if (auto* label = Find<JYLabel> (*this, id))
        label->SetMaxLines (maxLines);
}
