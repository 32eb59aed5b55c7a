/*
 * Keeps a value bubble's text editor open and focused until the edit really ends. The focus
 * listener is registered from editorShown to editorAboutToBeHidden, and watchingFocus records this
 * so that the two stay paired.
 */
#include "controls/JYTooltipLabel.h"

JYTooltipLabel::JYTooltipLabel (MouseQuery query)
    : juce::Label ("Edit Value"),
      mouseButtonDown (std::move (query))
{
}

JYTooltipLabel::~JYTooltipLabel()
{
    // Still registered if the label dies with its editor open; the desktop would then call a
    // destroyed listener.
    if (watchingFocus)
        juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void JYTooltipLabel::textEditorReturnKeyPressed (juce::TextEditor& textEditor)
{
    juce::Point<int> screenPosition;
    if (mouseButtonDown != nullptr && mouseButtonDown (screenPosition)
        && textEditor.getScreenBounds().contains (screenPosition))
    {
        // A null source component means screen coordinates, which become the editor's own here.
        // Returning without the base call keeps the editor open.
        textEditor.setCaretPosition (textEditor.getTextIndexAt (textEditor.getLocalPoint (nullptr, screenPosition)));
        return;
    }

    juce::Label::textEditorReturnKeyPressed (textEditor);
}

void JYTooltipLabel::editorShown (juce::TextEditor* shownEditor)
{
    juce::Label::editorShown (shownEditor);
    if (! watchingFocus)
        juce::Desktop::getInstance().addFocusChangeListener (this);
    watchingFocus = true;
}

void JYTooltipLabel::editorAboutToBeHidden (juce::TextEditor* hiddenEditor)
{
    // Stops listening before the editor closes, so the focus change caused by closing is not
    // answered by taking the focus back.
    if (watchingFocus)
        juce::Desktop::getInstance().removeFocusChangeListener (this);
    watchingFocus = false;
    juce::Label::editorAboutToBeHidden (hiddenEditor);
}

void JYTooltipLabel::globalFocusChanged (juce::Component*)
{
    // Reported after the change: what holds now counts.
    if (auto* field = getCurrentTextEditor(); field != nullptr && field->isShowing() && ! field->hasKeyboardFocus (false))
        field->grabKeyboardFocus();
}
