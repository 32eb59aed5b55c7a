#pragma once
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The text field of a value bubble, named "Edit Value".

    Clicks inside its editor reach a label as return keys: while a mouse button is down over the editor the caret
    moves to the mouse and editing goes on; otherwise the edit is confirmed as by the return key. Message thread.
*/
class JYTooltipLabel : public juce::Label
{
public:
    /** Whether a mouse button is down, and where the mouse is (screen coordinates): the bubble's mouse seam. */
    using MouseQuery = std::function<bool (juce::Point<int>& screenPosition)>;

    explicit JYTooltipLabel (MouseQuery mouseButtonDown);

    void textEditorReturnKeyPressed (juce::TextEditor& textEditor) override;

private:
    MouseQuery mouseButtonDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYTooltipLabel)
};
