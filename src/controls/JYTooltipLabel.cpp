#include "controls/JYTooltipLabel.h"

JYTooltipLabel::JYTooltipLabel (MouseQuery query)
    : juce::Label ("Edit Value"),
      mouseButtonDown (std::move (query))
{
}

void JYTooltipLabel::textEditorReturnKeyPressed (juce::TextEditor& textEditor)
{
    juce::Point<int> screenPosition;
    if (mouseButtonDown != nullptr && mouseButtonDown (screenPosition)
        && textEditor.getScreenBounds().contains (screenPosition))
    {
        textEditor.setCaretPosition (textEditor.getTextIndexAt (textEditor.getLocalPoint (nullptr, screenPosition)));
        return;
    }

    juce::Label::textEditorReturnKeyPressed (textEditor);
}
