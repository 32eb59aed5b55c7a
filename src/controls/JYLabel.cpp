/*
 * Shows a text or an editable number and reports changed texts to the owner record. SetText is the
 * common way in: a call from another thread is posted and comes back through ApplyDeferredText,
 * and a restored text waits for handleAsyncUpdate. A notifying change reaches labelTextChanged,
 * which compares it with the record's copy before telling the module. In number mode the text also
 * goes to CNumberEditor through SetFromText, and OnNumberChanged writes a changed number back as
 * text. The mouse handlers serve the number field and the hover colour, then most of them forward
 * the event.
 */
#include "controls/JYLabel.h"

#include <cstring>

#include "controls/TSUpdaterBase.h"
#include "core/JYPrefs.h"
#include "core/ModuleControlOwner.h"
#include "core/ResourceManager.h"
#include "graphics/UiHelpers.h"

JYLabel::JYLabel (JYCore& instanceCore)
    : juce::Label ({}, {}),
      JYComponent (&instanceCore, this),
      CNumberEditor (this)
{
    setFont (labelFont);
    setMinimumHorizontalScale (0.0f);
    repaint();
    // The label listens to itself: this is how labelTextChanged and editorShown get called.
    addListener (this);
}

JYLabel::~JYLabel()
{
    removeListener (this);
}

void JYLabel::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}

//==================================================================================================================
// Text

void JYLabel::SetText (const juce::String& text, bool silent)
{
    if (! IsOnMessageThread())
    {
        // The number is read when the text arrives on the message thread (ApplyDeferredText).
        PostDeferred (TSSetLabelText (GetId(), text.toRawUTF8(), silent));
        return;
    }

    // The notification is synchronous, so labelTextChanged has run by the time this returns. JUCE
    // sends none when the text is the same as before.
    setText (text, silent ? juce::dontSendNotification : juce::sendNotificationSync);

    if (IsNumberMode())
        SetFromText (text);
}

void JYLabel::ApplyDeferredText (const juce::String& text, bool silent)
{
    if (IsNumberMode())
    {
        // The validity test comes first, so ParseNumber sees just texts that passed it. Both
        // limits are allowed: in a range of 0 to 127, "127" is accepted, while "200" goes to
        // SetFromText without being set as the label's text here.
        const bool accepted = IsValidNumberText (text) && ParseNumber (text) >= Low() && ParseNumber (text) <= High();
        if (! accepted)
        {
            SetFromText (text);
            return;
        }
    }

    SetText (text, silent);
}

size_t JYLabel::CutLength (const char* utf8, size_t length, size_t capacity)
{
    if (capacity == 0)
        return 0;

    if (length < capacity)
        return length;

    // Room for the terminating zero; never end inside a character (a continuation byte starts no character).
    size_t cut = capacity - 1;
    // The byte at cut is the first one dropped; if it continues a character, the whole character
    // must go. With capacity 8, six letters followed by a two-byte character make 8 bytes: cut
    // starts at 7, steps back to 6, and the six letters remain.
    while (cut > 0 && (static_cast<unsigned char> (utf8[cut]) & 0xc0) == 0x80)
        --cut;
    return cut;
}

void JYLabel::labelTextChanged (juce::Label*)
{
    auto* owner = GetOwner();
    if (owner == nullptr)
        return;

    constexpr size_t capacity = (size_t) ModuleControlOwner::labelTextCapacity;
    auto* field = owner->kindData.labelText;

    // The String must outlive utf8, which points into it.
    const auto text = getText();
    const char* utf8 = text.toRawUTF8();
    const size_t length = CutLength (utf8, std::strlen (utf8), capacity);

    // The module's field may hold anything: its text ends at the first zero or at the field's end.
    const auto* zero = static_cast<const char*> (std::memchr (field, 0, capacity));
    // A field without a zero gives held = capacity, which the cut length cannot equal, so such a
    // field is rewritten and terminated.
    const size_t held = zero != nullptr ? (size_t) (zero - field) : capacity;

    // The comparison uses the cut text, so a change beyond the field's capacity is not reported.
    if (held == length && std::memcmp (field, utf8, length) == 0)
        return;

    // The copy is complete before either call, since both hand the field itself to the receiver.
    // The cut length is at most capacity - 1, which leaves room for the zero.
    std::memcpy (field, utf8, length);
    field[length] = 0;

    owner->LabelTextChanging (field);
    owner->Notify (17, 0.0, 0, 0, 0, field);
}

void JYLabel::OnNumberChanged (int32_t newValue)
{
    // Set with notification, so a number changed by a drag or the wheel is reported like a typed
    // text.
    if (IsNumberMode())
        SetText (juce::String (newValue), false);
}

void JYLabel::SetNumberMode (bool shouldBeNumber)
{
    CNumberEditor::SetNumberMode (shouldBeNumber);
    // Number mode is one of the conditions in WantsMouseClicks, so the interception is refreshed
    // after the flag has changed.
    UpdateMouseInterception();
}

void JYLabel::SwitchNumberMode (bool on)
{
    SetNumberMode (on);
    if (on)
        SetFromText (getText());
}

//==================================================================================================================
// Looks

void JYLabel::SetFont (const juce::String& name, int height, bool bold, bool italic)
{
    auto newFont = labelFont;
    bool fromResource = false;

    if (auto typeface = ResourceManager::GetInstance()->FindFont (name))
    {
        // A font built from a typeface starts with normal width and kerning, so
        // SetFontHorizontalScale and SetFontKerning must be called after this. The other branch
        // starts from labelFont and keeps both.
        newFont = juce::Font (typeface).withHeight ((float) height);
        if (bold)
            newFont.setBold (true);
        if (italic)
            newFont.setItalic (true);
        fromResource = true;
    }
    else
    {
        newFont.setTypefaceName (FallbackFontName (name));
        newFont.setHeight ((float) height);
        newFont.setBold (bold);
        newFont.setItalic (italic);
    }

    if (name.equalsIgnoreCase ("Arial Black"))
    {
        newFont.setTypefaceName ("Arial");
        // A JUCE font holds one style name, so "Black" replaces the bold and italic set above.
        newFont.setTypefaceStyle ("Black");
    }
    else if (! fromResource)
    {
        // A resource font keeps its own face: only a named system face is reset to its plain style here.
        newFont.setTypefaceStyle ({});
        // Clearing the style dropped both flags, so they are set again. The clearing is needed
        // because newFont starts as labelFont: a "Black" left by an earlier "Arial Black" would
        // survive setBold (false).
        newFont.setBold (bold);
        newFont.setItalic (italic);
    }

    labelFont = newFont;
    setFont (labelFont);
}

void JYLabel::SetMultiLine (bool shouldBeMultiLine)
{
    multiLine = shouldBeMultiLine;
    getProperties().set ("multiLine", shouldBeMultiLine ? "on" : "");
}

void JYLabel::SetTextColour (uint32_t argb)
{
    // Remembered for mouseExit, which puts this colour back after the hover colour.
    normalTextColour = argb;
    setColour (juce::Label::textColourId, juce::Colour (argb));
}

void JYLabel::SetHoverHighlight (bool on)
{
    hoverHighlight = on;
    UpdateMouseInterception();
}

void JYLabel::SetFontHorizontalScale (double scale)
{
    labelFont.setHorizontalScale (scale > 0.0 ? (float) scale : 1.0f);
    setFont (labelFont);
    repaint();
}

void JYLabel::SetFontKerning (float kerning)
{
    labelFont.setExtraKerningFactor (kerning);
    setFont (labelFont);
    repaint();
}

void JYLabel::SetMaxLines (int32_t lines)
{
    getProperties().set ("maxLines", (int) lines);
    repaint();
}

void JYLabel::SetEditableFlags (bool onSingleClick, bool onDoubleClick)
{
    setEditable (onSingleClick, onDoubleClick, false);
    const bool takes = onSingleClick || onDoubleClick || IsInteractive();
    setInterceptsMouseClicks (takes, takes);
}

//==================================================================================================================
// JYComponent

bool JYLabel::WantsMouseClicks() const
{
    return IsInteractive() || isEditableOnSingleClick() || isEditableOnDoubleClick() || IsNumberMode()
           || hoverHighlight;
}

bool JYLabel::HasSavedValue() const
{
    return isEditableOnSingleClick() || isEditableOnDoubleClick() || IsNumberMode();
}

void JYLabel::StoreValue (juce::ValueTree& state)
{
    // An empty name cannot serve as a property identifier, so an unnamed label is not saved.
    if (! HasSavedValue() || GetName().isEmpty())
        return;

    const juce::Identifier name (GetName());
    const auto text = getText();
    // A missing property also reads as an empty string, so without hasProperty an empty text would
    // not be stored the first time.
    if (! state.hasProperty (name) || state[name].toString() != text)
        state.setProperty (name, text, nullptr);
}

void JYLabel::RestoreValue (const juce::ValueTree& state)
{
    if (! HasSavedValue())
        return;

    // A state without this name yields an empty string, which clears the label. A second restore
    // before the update runs replaces the first text.
    pendingText = GetName().isNotEmpty() ? state[juce::Identifier (GetName())].toString() : juce::String();
    pendingFlag = true;
    triggerAsyncUpdate();
}

void JYLabel::handleAsyncUpdate()
{
    if (pendingFlag)
    {
        pendingFlag = false;
        SetText (pendingText, true);
    }

    // The base class shares this one async update, so its part must run whether or not a text was
    // pending.
    JYComponent::handleAsyncUpdate();
}

//==================================================================================================================
// Editing

juce::TextEditor* JYLabel::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();

    // The filter checks single characters, not the number: "1-2" can still be typed in a range of
    // -10 to 10, and SetFromText gets it. A range of 0 to 127 allows no minus sign.
    if (IsNumberMode())
        textEditor->setInputRestrictions (12, GetMinimum() < 0 || GetMaximum() < 0 ? "0123456789-" : "0123456789");

    return textEditor;
}

void JYLabel::editorShown (juce::Label*, juce::TextEditor& textEditor)
{
    // The editor changes its layout only when the mode or the word wrap differs.
    if (multiLine)
    {
        textEditor.setMultiLine (true, true);
        textEditor.setReturnKeyStartsNewLine (true);
    }
    else
    {
        textEditor.setMultiLine (false, false);
    }

    if (textEditor.getJustificationType() != getJustificationType())
        textEditor.setJustification (getJustificationType());

    // Applies the font to the text already in the editor too; setFont alone would affect just what
    // is typed later.
    textEditor.applyFontToAllText (getFont());
}

void JYLabel::textWasEdited()
{
    // JUCE calls this after taking over the edited text and before telling the listeners, so the
    // number is read before labelTextChanged reports.
    if (IsNumberMode())
        SetFromText (getText());
}

//==================================================================================================================
// Mouse

void JYLabel::mouseMove (const juce::MouseEvent& e)
{
    if (IsNumberMode() && isEnabled())
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    // The hovering flag lets the colour change once per visit, not at each move.
    if (hoverHighlight && ! hovering)
    {
        hovering = true;
        setColour (juce::Label::textColourId, juce::Colour (hoverColour));
        repaint();
    }

    ForwardMouseMove (e);
}

void JYLabel::mouseExit (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (hoverHighlight && hovering)
    {
        hovering = false;
        setColour (juce::Label::textColourId, juce::Colour (normalTextColour));
        repaint();
    }

    ForwardMouseExit (e);
}

void JYLabel::mouseDown (const juce::MouseEvent& e)
{
    HandleMouseDown (e);
    ForwardMouseDown (e);
}

void JYLabel::mouseDrag (const juce::MouseEvent& e)
{
    HandleMouseDrag (e);
    ForwardMouseDrag (e);
}

void JYLabel::mouseUp (const juce::MouseEvent& e)
{
    HandleMouseUp();
    // The base class opens the single-click editor here, unless the mouse was dragged, so the
    // number field gets the release first.
    juce::Label::mouseUp (e);
    ForwardMouseUp (e);
}

void JYLabel::mouseDoubleClick (const juce::MouseEvent& e)
{
    juce::Label::mouseDoubleClick (e);
    ForwardDoubleClick (e);
}

void JYLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Never passed on to the parent.
    if (JYPrefs::GetInstance()->values.bMouseWheelingOverControlsAdjustsValue)
        HandleMouseWheel (wheel);
}
