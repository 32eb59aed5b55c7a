#pragma once
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The text field of a value bubble, named "Edit Value".

    Clicks inside its editor reach a label as return keys: while a mouse button is down over the editor the caret
    moves to the mouse and editing goes on; otherwise the edit is confirmed as by the return key.

    While its editor is open the editor keeps the keyboard focus: a focus taken from it in any way that ends an
    edit (a click elsewhere, Tab, another window) closes the editor first, so a focus found elsewhere while it is
    still open was moved behind its back (a window that regains the focus gives it back to the component that had
    it when the window lost it, such as after a popup menu), and the editor takes it back. Message thread.
*/
class JYTooltipLabel : public juce::Label,
                       private juce::FocusChangeListener
{
public:
    /** Whether a mouse button is down, and where the mouse is (screen coordinates): the bubble's mouse seam. */
    using MouseQuery = std::function<bool (juce::Point<int>& screenPosition)>;

    explicit JYTooltipLabel (MouseQuery mouseButtonDown);
    ~JYTooltipLabel() override;

    void textEditorReturnKeyPressed (juce::TextEditor& textEditor) override;

protected:
    void editorShown (juce::TextEditor* shownEditor) override;
    void editorAboutToBeHidden (juce::TextEditor* hiddenEditor) override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;

    MouseQuery mouseButtonDown;
    bool watchingFocus = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYTooltipLabel)
};
