/*
 * Turns one reusable component into a message box. Each question method packs texts, result codes
 * and shortcut keys into button specs for Ask, which resets the widgets, lays them out and shows
 * them in a new modal SafeDialog. Clicks and shortcut keys end in buttonClicked, which gives the
 * owner the result, while Escape and the close button arrive through OnDialogClosed. The owner may
 * ask the next question from inside either callback, so both compare questionCount before and
 * after and leave a newer question alone.
 */
#include "dialogs/SafeMsgDialog.h"

#include <algorithm>
#include <utility>

#include <OxnelBinaryData.h>

#include "platform/TimeStampLogger.h"

namespace
{
const juce::String defaultOk { "OK" };
const juce::String defaultCancel { "Cancel" };
const juce::String defaultYes { "Yes" };
const juce::String defaultNo { "No" };
constexpr int toggleWidth = 500;
constexpr int toggleHeight = 24;
constexpr int textFieldWidthAtLeast = 250;
constexpr int textFieldHeight = 24;
// Lower limits that LayoutContent applies once the text has been measured.
constexpr int boxWidthAtLeast = 120;
constexpr int boxHeightAtLeast = 80;
constexpr int bodyHeightAtLeast = 40;

// Returns a reference to one of its arguments, so both must outlive the use. Callers pass their
// own parameters and the constants above, never a temporary.
const juce::String& Or (const juce::String& custom, const juce::String& fallback)
{
    return custom.isNotEmpty() ? custom : fallback;
}

juce::KeyPress Letter (char c)
{
    // A key without modifiers. JUCE compares such letters regardless of case, but a held modifier
    // makes the press a different one.
    return juce::KeyPress (c);
}
} // namespace

SafeMsgDialog::SafeMsgDialog (JYCore* c, SafeDialogListener* listener, juce::Component* over)
    : core (c), resultListener (listener), parent (over)
{
    setName ("SafeMsgDialog");
    // The box takes no focus itself. Its buttons or text field do, and keys they leave unused
    // travel up to keyPressed.
    setWantsKeyboardFocus (false);

    // The three buttons are made once and reused by every question. They stay hidden until Ask
    // needs them.
    for (int i = 0; i < 3; ++i)
    {
        buttons[i] = std::make_unique<juce::TextButton>();
        buttons[i]->addListener (this);
        buttons[i]->setWantsKeyboardFocus (true);
        buttons[i]->setExplicitFocusOrder (i);
        addChildComponent (*buttons[i]);
    }

    body.setJustificationType (juce::Justification::topLeft);
    body.setWantsKeyboardFocus (false);
    body.getProperties().set ("multiLine", "on");
    addAndMakeVisible (body);

    toggle.setSize (toggleWidth, toggleHeight);
    addChildComponent (toggle);

    icon.setImagePlacement (juce::RectanglePlacement::centred);
    addAndMakeVisible (icon);
}

SafeMsgDialog::~SafeMsgDialog()
{
    // Comes first, so that no pending focus hand-over reaches a box that is being torn down.
    cancelPendingUpdate();

    // Deleting an open frame closes it without asking anybody.
    frame.reset();
    retiredFrames.clear();

    for (auto& button : buttons)
        button->removeListener (this);
}

//==================================================================================================================
// Questions

void SafeMsgDialog::ShowMessage (const juce::String& dialogId, int iconKind, const juce::String& title,
                                 const juce::String& bodyText, const juce::String& okText, const juce::var& data)
{
    // The closing true and 0 centre the only button and give it the keyboard focus.
    Ask (dialogId, title, bodyText, iconKind, data, false, {}, false, {}, { { Or (okText, defaultOk), resultOk, Letter ('o') } },
         true, 0);
}

void SafeMsgDialog::ShowMessageWithToggle (const juce::String& dialogId, int iconKind, const juce::String& title,
                                           const juce::String& bodyText, const juce::String& toggleText,
                                           const juce::String& okText, const juce::var& data)
{
    Ask (dialogId, title, bodyText, iconKind, data, true, toggleText, false,
         {}, { { Or (okText, defaultOk), resultOk, Letter ('o') } }, true, 0);
}

void SafeMsgDialog::AskYesNo (const juce::String& dialogId, int iconKind, const juce::String& title,
                              const juce::String& bodyText, const juce::String& yesText, const juce::String& noText,
                              const juce::var& data)
{
    // The closing 1 puts the focus on the second button, No, so pressing Return straight away
    // answers No.
    Ask (dialogId, title, bodyText, iconKind, data, false, {}, false, {},
         { { Or (yesText, defaultYes), resultYes, Letter ('y') }, { Or (noText, defaultNo), resultNo, Letter ('n') } },
         false, 1);
}

void SafeMsgDialog::AskYesNoWithToggle (const juce::String& dialogId, int iconKind, const juce::String& title,
                                        const juce::String& bodyText, const juce::String& toggleText,
                                        const juce::String& yesText, const juce::String& noText, const juce::var& data)
{
    // Here the closing 0 starts the focus on Yes, unlike AskYesNo.
    Ask (dialogId, title, bodyText, iconKind, data, true, toggleText, false,
         {}, { { Or (yesText, defaultYes), resultYes, Letter ('y') }, { Or (noText, defaultNo), resultNo, Letter ('n') } },
         false, 0);
}

void SafeMsgDialog::AskYesNoCancel (const juce::String& dialogId, const juce::String& title,
                                    const juce::String& bodyText, const juce::String& yesText,
                                    const juce::String& noText, const juce::String& cancelText,
                                    const juce::var& data)
{
    // Index 2 starts the focus on Cancel.
    Ask (dialogId, title, bodyText, questionIcon, data, false, {}, false, {},
         { { Or (yesText, defaultYes), resultYes, Letter ('y') },
           { Or (noText, defaultNo), resultNo, Letter ('n') },
           { Or (cancelText, defaultCancel), resultCancel, Letter ('c') } },
         false, 2);
}

void SafeMsgDialog::AskForText (const juce::String& dialogId, const juce::String& title, const juce::String& bodyText,
                                const juce::String& defaultText, const juce::var& data, const juce::String& okText)
{
    // Return is the shortcut of OK because the focus sits in the text field, not on a button,
    // hence the -1. Cancel gets an empty key press, which is not valid and so never matches in
    // keyPressed.
    Ask (dialogId, title, bodyText, questionIcon, data, false, {}, true, defaultText,
         { { Or (okText, defaultOk), resultOk, juce::KeyPress (juce::KeyPress::returnKey) },
           { defaultCancel, resultCancel, {} } },
         false, -1);
}

// The order of the steps matters. Toggle and text field must be settled before LayoutContent,
// which measures with them, the buttons need the width and contentBottom it computes, and the
// frame is shown last, around a box of final size.
void SafeMsgDialog::Ask (const juce::String& dialogId, const juce::String& title, const juce::String& bodyText,
                         int iconKind, const juce::var& newUserData, bool withToggle, const juce::String& toggleText,
                         bool withTextField, const juce::String& defaultText, const std::vector<ButtonSpec>& specs,
                         bool centreSingleButton, int defaultFocusIndex)
{
    userData = newUserData;
    SetIcon (iconKind);
    body.setText (bodyText, juce::dontSendNotification);

    // Clears all three, since a question with fewer buttons would otherwise keep an earlier button
    // and its shortcut alive.
    for (int i = 0; i < 3; ++i)
    {
        buttons[i]->setVisible (false);
        shortcuts[i] = {};
    }

    // A question that replaces an open one (also one asked while the owner handles that one's answer) takes over
    // only what it uses: the earlier question's toggle and text field go.
    toggle.setVisible (withToggle);
    if (withToggle)
    {
        // Each question starts unticked, whatever the previous answer was.
        toggle.setToggleState (false, juce::dontSendNotification);
        toggle.setButtonText (toggleText);
    }

    if (withTextField)
    {
        // An existing field is reused when one text question replaces another. It only gets the
        // new default text.
        if (textField == nullptr)
        {
            textField = std::make_unique<juce::TextEditor> ("Text Input");
            textField->setMultiLine (false);
            textField->setReturnKeyStartsNewLine (false);
            textField->setReadOnly (false);
            textField->setCaretVisible (true);
            textField->setPopupMenuEnabled (true);
            // Lets Return and Escape pass through the field, so that Return reaches keyPressed as
            // the shortcut of OK and Escape reaches the frame.
            textField->setEscapeAndReturnKeysConsumed (false);
        }
        textField->setVisible (true);
        addChildComponent (*textField);
        textField->setText (defaultText, true);
    }
    else
    {
        // A null field is what tells LayoutContent and GetInputText that the question has no
        // input.
        textField.reset();
    }

    LayoutContent();

    for (size_t i = 0; i < specs.size() && i < 3; ++i)
    {
        auto& button = *buttons[i];
        button.setButtonText (specs[i].text);
        shortcuts[i] = specs[i].shortcut;
        // The component ID carries the result code: buttonClicked turns it back into a number and
        // FindShownButton compares it.
        button.setComponentID (juce::String (specs[i].result));
        button.setVisible (true);
        addChildComponent (button);
    }

    const int count = (int) juce::jmin ((size_t) 3, specs.size());
    const int y = margin + contentBottom;
    if (count == 1 && centreSingleButton)
    {
        buttons[0]->setBounds (getWidth() / 2 - buttonWidth / 2, y, buttonWidth, buttonHeight);
    }
    else
    {
        // Fills a row that ends one margin from the right edge, in the order of the specs. With
        // three buttons the last has an offset of 0 and the first lies two button widths and two
        // margins further left.
        for (int i = 0; i < count; ++i)
            buttons[i]->setBounds (getWidth() - margin - buttonWidth - (count - 1 - i) * (buttonWidth + margin),
                                   y, buttonWidth, buttonHeight);
    }

    // Must be set before Show, which hands over the focus. An index outside the shown buttons,
    // such as -1, leaves no target.
    if (withTextField)
        defaultFocus = textField.get();
    else
        defaultFocus = defaultFocusIndex >= 0 && defaultFocusIndex < count ? buttons[defaultFocusIndex].get() : nullptr;

    Show (title, dialogId);

    if (withTextField)
    {
        // Focus and selection of the field wait for the message loop, when the frame has been
        // shown and the current event is over.
        focusTextFieldPending = true;
        triggerAsyncUpdate();
    }
}

//==================================================================================================================
// Layout

void SafeMsgDialog::SetIcon (int kind)
{
    using namespace OxnelBinaryData;
    juce::Image image;
    switch (kind)
    {
        case questionIcon:    image = juce::ImageCache::getFromMemory (questionicon_png, questionicon_pngSize); break;
        case warningIcon:     image = juce::ImageCache::getFromMemory (warningicon_png, warningicon_pngSize); break;
        case informationIcon: image = juce::ImageCache::getFromMemory (informationicon_png, informationicon_pngSize); break;
        default: break;
    }

    // Any other kind leaves a null image of size 0 by 0. The icon then takes no room and the text
    // starts at 2 * margin.
    icon.setImage (image);
    icon.setSize (image.getWidth(), image.getHeight());
    icon.repaint();
}

void SafeMsgDialog::LayoutContent()
{
    juce::AttributedString text;
    text.append (body.getText(), body.getFont());
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    // Wraps the text at maximumTextWidth, and the body then takes its size from the wrapped
    // result.
    layout.createLayout (text, maximumTextWidth);

    body.setSize ((int) layout.getWidth(), juce::jmax (bodyHeightAtLeast, 3 * margin + (int) layout.getHeight()));

    icon.setTopLeftPosition (margin, margin);
    const int iconRight = icon.getRight();
    body.setTopLeftPosition (iconRight + margin, margin);

    int y = body.getBottom() + margin;
    // The box is as wide as icon and text need, but never narrower than boxWidthAtLeast.
    int width = juce::jmax (boxWidthAtLeast, body.getRight() + margin);

    if (textField != nullptr)
    {
        width = juce::jmax (width, textFieldWidthAtLeast);
        // The field starts below the text at iconRight + margin, and this width makes it end at
        // width - margin, one margin from the right edge.
        textField->setBounds (iconRight + margin, y, width - 2 * margin - iconRight, textFieldHeight);
        y += textField->getHeight();
    }

    // The lower end of text and field. Ask places the buttons one margin below it.
    contentBottom = y;

    int height = 0;
    // isVisible reads the toggle's own flag, so it is right even while the box is not on screen
    // yet.
    if (toggle.isVisible())
    {
        // Buttons begin at contentBottom + margin, so this is exactly their lower edge: the toggle
        // follows without a gap.
        toggle.setTopLeftPosition (margin, contentBottom + margin + buttonHeight);
        height = juce::jmax (boxHeightAtLeast, contentBottom + buttonHeight + 2 * margin + toggle.getHeight());
    }
    else
    {
        // The two margins are the one above the buttons and the one below them.
        height = juce::jmax (boxHeightAtLeast, contentBottom + buttonHeight + 2 * margin);
    }

    setSize (width, height);
}

//==================================================================================================================
// Showing and answering

void SafeMsgDialog::RetireFrame()
{
    // Frames whose close handler has finished may go now.
    retiredFrames.erase (std::remove_if (retiredFrames.begin(), retiredFrames.end(),
                                         [] (const auto& f) { return ! f->IsHandlingClose(); }),
                         retiredFrames.end());

    if (frame == nullptr)
        return;

    // The replaced frame closes without asking anybody. It is not deleted while its own close handler runs (the
    // owner may ask anew from OnDialogClosed): it waits for the next question or the box's end.
    frame->SetListener (nullptr);
    frame->CloseDialog();
    if (frame->IsHandlingClose())
        retiredFrames.push_back (std::move (frame));
    // Deletes the frame at once unless it was parked above, in which case the pointer is already
    // null.
    frame.reset();
}

void SafeMsgDialog::Show (const juce::String& title, const juce::String& dialogId)
{
    TimeStampLogger::WriteMessageBox (title, body.getText());

    // The old frame has to let go of this box before a new one takes it as content.
    RetireFrame();
    // Marks the earlier question as replaced for a callback that is still running further up the
    // stack.
    ++questionCount;

    frame = std::make_unique<SafeDialog> (core, true, false, false);
    frame->SetListener (this);
    frame->ShowCentred (parent, this, title, dialogId);

    // JUCE expects a component to be on screen when it grabs the focus, so a box under a hidden
    // parent skips this.
    if (auto* focus = defaultFocus.getComponent(); focus != nullptr && isShowing())
        focus->grabKeyboardFocus();
}

void SafeMsgDialog::buttonClicked (juce::Button* button)
{
    // A shortcut's click arrives later than its key, so the box may have closed in between.
    // Without a listener a click has no effect and the box stays.
    if (resultListener == nullptr || frame == nullptr || ! IsOpen())
        return;

    const int result = button->getComponentID().getIntValue();
    // If this is 4 and the owner asks again inside OnDialogResult, questionCount becomes 5 and the
    // new question is not closed below.
    const auto answered = questionCount;
    auto data = userData;

    const bool close = resultListener->OnDialogResult (frame->GetDialogId(), result, data);

    // The owner may have asked the next question on this box meanwhile: that one stays.
    if (close && questionCount == answered && frame != nullptr)
    {
        // The frame is closed but not deleted. RetireFrame drops it at the next question.
        frame->CloseDialog();
        CleanUpAfterClose();
    }
}

bool SafeMsgDialog::OnDialogClosed (juce::String dialogId)
{
    const auto asked = questionCount;
    // Without a listener nobody can object, so the box closes.
    const bool close = resultListener == nullptr || frame == nullptr || resultListener->OnDialogClosed (dialogId);

    if (questionCount == asked)
    {
        // Only a real close deletes the field, so text typed so far survives when the owner
        // refuses.
        if (close)
            textField.reset();
        toggle.setVisible (false);
        contentBottom = 0;
    }

    return close;
}

void SafeMsgDialog::CleanUpAfterClose()
{
    // Runs only after OnDialogResult has returned, so the owner can still read the input text and
    // the toggle from inside it.
    textField.reset();
    toggle.setVisible (false);
    contentBottom = 0;
}

bool SafeMsgDialog::keyPressed (const juce::KeyPress& key)
{
    // The manager disables every modal frame except the newest, so a box under another modal
    // dialog ignores its shortcuts.
    if (! IsOpen() || ! frame->isEnabled())
        return false;

    for (int i = 0; i < 3; ++i)
    {
        if (buttons[i]->isVisible() && shortcuts[i].isValid() && key == shortcuts[i])
        {
            // JUCE delivers this click asynchronously, so the owner is called after the key event
            // has finished.
            buttons[i]->triggerClick();
            return true;
        }
    }

    // Unused keys go on to the frame, which handles Escape and Tab.
    return false;
}

void SafeMsgDialog::handleAsyncUpdate()
{
    // Clears the flag while testing it, so each request moves the focus once.
    if (! std::exchange (focusTextFieldPending, false))
        return;

    // The question may have been answered or replaced since the request, leaving no field or a
    // hidden one.
    if (textField != nullptr && textField->isShowing())
    {
        textField->grabKeyboardFocus();
        textField->moveCaretToEnd();
        // Must follow the caret move, which would drop the selection. With all text selected,
        // typing replaces the default.
        textField->selectAll();
    }
}

//==================================================================================================================
// Queries

juce::String SafeMsgDialog::GetInputText() const
{
    // The field is deleted when the box closes, so afterwards this returns an empty string.
    return textField != nullptr ? textField->getText() : juce::String();
}

bool SafeMsgDialog::IsOpen() const
{
    // The content test matters because the box can be handed to another frame while this one still
    // exists.
    return frame != nullptr && frame->IsOpen() && frame->GetContent() == this;
}

juce::TextButton* SafeMsgDialog::FindShownButton (int result)
{
    for (auto& button : buttons)
        if (button->isVisible() && button->getComponentID() == juce::String (result))
            return button.get();
    return nullptr;
}
