#pragma once
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogListener.h"

class JYCore;

/** The message box: an icon, a wrapped body text, up to three buttons, an optional toggle under the buttons and an
    optional one-line text field, in a modal SafeDialog frame centred over its parent.

    One box serves any number of questions in a row; each question replaces the one before (whose owner then gets
    no answer). Every question carries a dialog id and user data; the answer goes to the result listener as
    OnDialogResult (dialog id, result, user data) with 1 OK, 0 Cancel, 3 Yes, 2 No. Closing the frame (close button
    or Escape) asks the listener's OnDialogClosed and gives no result. Inside either call the owner may read the
    text, the toggle and the user data, and may ask the next question on the same box: that question stays open.

    Keys: each button has its shortcut (O for OK, Y, N, C; Return for the OK of a text question) while the keyboard
    focus is inside the box; Return also presses the focused button.

    Every box is logged as "MsgDlg: " title ". Body => " body. Message thread only.
*/
class SafeMsgDialog : public juce::Component,
                      public juce::Button::Listener,
                      public SafeDialogListener,
                      private juce::AsyncUpdater
{
public:
    enum Result
    {
        resultCancel = 0,
        resultOk = 1,
        resultNo = 2,
        resultYes = 3
    };

    enum IconKind
    {
        noIcon = 0,
        questionIcon = 1,
        warningIcon = 2,
        informationIcon = 3
    };

    static constexpr float maximumTextWidth = 500.0f;
    static constexpr int margin = 10;
    static constexpr int buttonWidth = 70;
    static constexpr int buttonHeight = 24;

    /** resultListener receives the answers (may be null: the buttons then do nothing); the box is centred over
        parent. */
    SafeMsgDialog (JYCore* core, SafeDialogListener* resultListener, juce::Component* parent);
    ~SafeMsgDialog() override;

    //==============================================================================================================
    // Questions. An empty button text means the default text.

    void ShowMessage (const juce::String& dialogId, int iconKind, const juce::String& title, const juce::String& body,
                      const juce::String& okText = {}, const juce::var& userData = {});

    void ShowMessageWithToggle (const juce::String& dialogId, int iconKind, const juce::String& title,
                                const juce::String& body, const juce::String& toggleText,
                                const juce::String& okText = {}, const juce::var& userData = {});

    void AskYesNo (const juce::String& dialogId, int iconKind, const juce::String& title, const juce::String& body,
                   const juce::String& yesText = {}, const juce::String& noText = {}, const juce::var& userData = {});

    void AskYesNoWithToggle (const juce::String& dialogId, int iconKind, const juce::String& title,
                             const juce::String& body, const juce::String& toggleText,
                             const juce::String& yesText = {}, const juce::String& noText = {},
                             const juce::var& userData = {});

    void AskYesNoCancel (const juce::String& dialogId, const juce::String& title, const juce::String& body,
                         const juce::String& yesText = {}, const juce::String& noText = {},
                         const juce::String& cancelText = {}, const juce::var& userData = {});

    void AskForText (const juce::String& dialogId, const juce::String& title, const juce::String& body,
                     const juce::String& defaultText, const juce::var& userData = {},
                     const juce::String& okText = {});

    //==============================================================================================================
    // What the owner reads while it handles an answer

    /** The text field's text; empty when there is none. */
    juce::String GetInputText() const;
    bool IsToggleOn() const { return toggle.getToggleState(); }
    const juce::var& GetUserData() const noexcept { return userData; }

    /** The frame exists and holds the box. */
    bool IsOpen() const;

    //==============================================================================================================
    // Parts, for the owner's prompts and for tests

    /** The toggle: ShowMsgDialog shows it for messages with a toggle. */
    juce::ToggleButton& GetToggle() noexcept { return toggle; }
    juce::TextButton& GetButton (int index) { return *buttons[(size_t) index]; }
    juce::Label& GetBody() noexcept { return body; }
    juce::ImageComponent& GetIcon() noexcept { return icon; }
    juce::TextEditor* GetTextField() const noexcept { return textField.get(); }
    SafeDialog* GetFrame() const noexcept { return frame.get(); }
    juce::Component* GetDefaultFocus() const noexcept { return defaultFocus.getComponent(); }
    int GetContentBottom() const noexcept { return contentBottom; }

    /** The button that answers with this result while it is shown, or null. */
    juce::TextButton* FindShownButton (int result);

    //==============================================================================================================
    void buttonClicked (juce::Button*) override;
    bool keyPressed (const juce::KeyPress&) override;

    // SafeDialogListener (the frame's owner is the box)
    bool OnDialogClosed (juce::String dialogId) override;

private:
    struct ButtonSpec
    {
        juce::String text;
        int result;
        juce::KeyPress shortcut;
    };

    void Ask (const juce::String& dialogId, const juce::String& title, const juce::String& bodyText, int iconKind,
              const juce::var& newUserData, bool withToggle, const juce::String& toggleText, bool withTextField,
              const juce::String& defaultText, const std::vector<ButtonSpec>& specs, bool centreSingleButton,
              int defaultFocusIndex);
    void SetIcon (int kind);
    void LayoutContent();
    void Show (const juce::String& title, const juce::String& dialogId);
    void CleanUpAfterClose();
    void RetireFrame();
    void handleAsyncUpdate() override;

    JYCore* core;
    SafeDialogListener* resultListener;
    juce::Component* parent;

    std::unique_ptr<juce::TextButton> buttons[3];
    juce::KeyPress shortcuts[3];
    std::unique_ptr<juce::TextEditor> textField;
    juce::Label body;
    juce::ToggleButton toggle;
    juce::ImageComponent icon;
    std::unique_ptr<SafeDialog> frame;
    std::vector<std::unique_ptr<SafeDialog>> retiredFrames;
    juce::var userData;
    juce::Component::SafePointer<juce::Component> defaultFocus;
    int contentBottom = 0;
    int questionCount = 0;  ///< tells an answer's handler whether the owner asked anew meanwhile
    bool focusTextFieldPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SafeMsgDialog)
};
