#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/CNumberEditor.h"
#include "controls/JYComponent.h"
#include "lookandfeel/JYLookAndFeel.h"

/** The text control of the module's panel: a text, optionally editable (on a single or a double click), multi-line,
    hover-coloured, or an integer number field (CNumberEditor) changed by typing, vertical drags and the wheel.

    Text reports: every notifying change of the text is compared with the copy in the owner record's label-text
    field (what the module was told last); a different text is copied there (at most the field's capacity, cut at a
    UTF-8 character boundary, zero-terminated), then the owner record hears callback 52 with the copy and callback
    50 with id 17 and the copy. So the module hears of a text only when it differs from the last one it was told. A
    silent set (the initial text, a restored state) tells nothing.

    Saved state: an editable or number label keeps its text in the preset's panel state, as a string named like the
    control; a restored text is applied silently on the next message-loop turn.

    Threads: SetText may be called from any thread (elsewhere than on the message thread the text travels as a
    deferred command by control id); everything else runs on the message thread.
*/
class JYLabel : public juce::Label,
                public JYComponent,
                public juce::Label::Listener,
                public CNumberEditor,
                public JYLookAndFeel::LineSpacedLabel
{
public:
    explicit JYLabel (JYCore& core);
    ~JYLabel() override;

    /** Sets the text (silently, or telling the listeners and so the module synchronously) on the message thread,
        in number mode followed by SetFromText. Elsewhere the text is posted as a deferred command by control id,
        and the number is read when it arrives (ApplyDeferredText): no other thread touches the label. */
    void SetText (const juce::String& text, bool silent);

    /** A text that arrived as a deferred command, on the message thread. In number mode a text that is not a
        number inside the range is not shown: the previous number stays (as a later deferred text would replace
        it); any other text is set as SetText does. */
    void ApplyDeferredText (const juce::String& text, bool silent);

    /** A font resource of that name (without regard to case) at the height with bold and italic added, else the
        named typeface ("Trebuchet" asks for "Trebuchet MS") with the height and the style flags as passed; "Arial
        Black" becomes "Arial" in its "Black" style. Applied to the widget. */
    void SetFont (const juce::String& name, int height, bool bold, bool italic);
    const juce::Font& GetLabelFont() const noexcept { return labelFont; }

    /** Stores the flag and sets the component property "multiLine" ("on" or empty). */
    void SetMultiLine (bool shouldBeMultiLine);
    bool IsMultiLine() const noexcept { return multiLine; }

    void SetTextColour (uint32_t argb);
    void SetHoverColour (uint32_t argb) noexcept { hoverColour = argb; }
    void SetHoverHighlight (bool on);
    bool IsHovering() const noexcept { return hovering; }

    void SetFontHorizontalScale (double scale);
    void SetFontKerning (float kerning);
    void SetLineSpacing (float spacing) noexcept { lineSpacing = spacing; }
    void SetMaxLines (int32_t lines);

    /** setEditable with both flags (losing the focus keeps the edit); the label takes clicks when either is set or
        the control is interactive. */
    void SetEditableFlags (bool onSingleClick, bool onDoubleClick);

    /** Number mode on or off; switched on, the current text is read as the number. */
    void SwitchNumberMode (bool on);

    //==============================================================================================================
    // JYLookAndFeel::LineSpacedLabel
    float GetLineSpacing() const override { return lineSpacing; }

    // JYComponent
    void handleAsyncUpdate() override;
    void DeleteControl() override;
    bool HasSavedValue() const override;
    void RestoreValue (const juce::ValueTree& state) override;
    void StoreValue (juce::ValueTree& state) override;
    bool WantsMouseClicks() const override;

    // CNumberEditor
    void OnNumberChanged (int32_t newValue) override;
    void SetNumberMode (bool shouldBeNumber) override;

    // juce::Label::Listener
    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override {}

    // juce::Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The number of text bytes the owner record's copy takes, at most capacity - 1, cut at a UTF-8 character
        boundary. */
    static size_t CutLength (const char* utf8, size_t length, size_t capacity);

protected:
    using juce::Label::editorShown;

    // juce::Label
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;

private:
    juce::Font labelFont;
    bool multiLine = false;
    juce::String pendingText;
    bool pendingFlag = false;
    float lineSpacing = 0.0f;
    uint32_t hoverColour = 0xff000000;
    uint32_t normalTextColour = 0xff000000;
    bool hoverHighlight = false;
    bool hovering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYLabel)
};
