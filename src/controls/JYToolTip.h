#pragma once
#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>

class JYComponent;
class JYToolTipManager;
class JYTooltipLabel;

/** One control's value bubble: the control's display name and the module's text for its value, placed at the
    control's widget, made and kept by the JYToolTipManager.

    Modes: a hover bubble (the mouse rests on the control) closes once the mouse moves 2 pixels; an adjusting bubble
    (the player holds the control) stays while the mouse button is down; any other bubble lingers 250 ms after the
    last change, then fades for 250 ms and closes. An update timer (100 ms) fetches the text while the bubble is
    shown.

    Editing: the bubble hosts a JYTooltipLabel in which the player types a value; a confirmed text (',' read as
    '.') goes to the module with its number (ControlValueChanged) and becomes one undo step of the control's value.

    Message thread only. The control is held through a weak reference; the bubble listens to the mouse of the
    control's widget while it is shown.
*/
class JYToolTip : public juce::BubbleMessageComponent,
                  public juce::MultiTimer,
                  public juce::Label::Listener
{
public:
    static constexpr int updateTimerId = 1;
    static constexpr int closeTimerId = 2;
    static constexpr int lingerTimerId = 4;
    static constexpr int updateIntervalMs = 100;
    static constexpr int lingerMs = 250;
    static constexpr int fadeMs = 250;

    /** A bubble for a control, shown at once in the given modes. */
    JYToolTip (JYToolTipManager& manager, JYComponent& control, juce::Component& parent, bool adjusting, bool hover);
    ~JYToolTip() override;

    /** Shows the bubble (nothing when it is shown): last child of its parent, listening to the control's widget,
        update timer running. */
    void Show (bool adjusting, bool hover);

    /** Hides the bubble (nothing when it is hidden): out of its parent, timers stopped; the text is emptied unless
        kept. */
    void Hide (bool keepText = false);

    /** Fades the bubble out (when it is showing) and closes it after the fade. */
    void FadeOut();

    /** Opens the bubble as a text field for the control's value. */
    void StartEditing();

    /** Lays the text out, places the bubble at the control's widget and repaints it. */
    void UpdateBubble();

    /** The control's value text: the module's display text for its owner record, else its own value text. */
    juce::String FetchText() const;

    bool IsShown() const noexcept { return shown; }
    bool IsAdjusting() const noexcept { return adjusting; }
    bool IsHover() const noexcept { return hover; }
    bool IsEditing() const noexcept { return editing; }
    const juce::String& GetText() const noexcept { return text; }
    JYComponent* GetControl() const;
    juce::Component* GetControlWidget() const { return widget.getComponent(); }
    JYTooltipLabel* GetEditorLabel() const noexcept { return editorLabel.get(); }
    const juce::TextLayout& GetLayout() const noexcept { return layout; }

    //==============================================================================================================
    // juce::MultiTimer: update, close, linger
    void timerCallback (int timerId) override;
    using juce::BubbleMessageComponent::timerCallback;

    // juce::Label::Listener: the editor's text confirmed, and the editor gone
    void labelTextChanged (juce::Label* label) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    // The control widget's mouse (the bubble listens to it)
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    // juce::BubbleComponent
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

private:
    void Tick();
    void CommitEdit();
    void EndEditing();
    void StopAllTimers();
    void StopFading();
    void Listen (bool shouldListen);

    JYToolTipManager& manager;
    juce::WeakReference<JYComponent> control;
    juce::Component::SafePointer<juce::Component> widget;
    double lastValue = -1.0;
    juce::String text;
    juce::AttributedString attributedText;
    juce::TextLayout layout;
    std::unique_ptr<JYTooltipLabel> editorLabel;
    juce::Component::SafePointer<juce::Component> parent;
    bool shown = false;
    bool adjusting = false;
    bool editing = false;
    bool hover = false;
    bool mouseSeen = false;
    juce::Point<int> firstMousePosition;
    bool listening = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (JYToolTip)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYToolTip)
};
