#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** What the owner of a dialog (SafeDialog) is asked and told: size limits while the frame's border
    is dragged, closing, the answer of a message box, resizing. Message thread.

    The order of the operations is fixed (owners override by name; the frame calls them in this order's
    meaning): size limits, resize permissions, content resize, close, result, shown. */
class SafeDialogListener
{
public:
    virtual ~SafeDialogListener() = default;

    /** The largest content size while the border is dragged; only the width and height are used. */
    virtual juce::Rectangle<int> GetMaximumSize() { return { 0, 0, 32767, 32767 }; }

    /** The smallest content size; only the width and height are used. */
    virtual juce::Rectangle<int> GetMinimumSize() { return { 0, 0, 32767, 32767 }; }

    virtual bool CanResizeVertically() { return true; }
    virtual bool CanResizeHorizontally() { return true; }

    /** The frame's content area changed (dialog coordinates); the owner resizes its content to it. */
    virtual void ContentResized (juce::Rectangle<int> /*newContentArea*/) {}

    /** The close button or Escape closed the dialog without an answer; false keeps it open. */
    virtual bool OnDialogClosed (juce::String /*dialogId*/) { return true; }

    /** A button of a message box was pressed (3 Yes, 2 No, 1 OK, 0 Cancel); true lets the box close.
        userData is what the question was asked with. */
    virtual bool OnDialogResult (juce::String /*dialogId*/, int /*result*/, juce::var /*userData*/) { return true; }

    /** The shown dialog has taken the keyboard focus. */
    virtual void OnDialogShown() {}
};
