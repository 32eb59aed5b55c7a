#pragma once
#include "editor/toolbar/MyBorderToolbarItem.h"
#include "graphics/JYImageSet.h"

/** The standalone application's tempo item (id 16, "TempoControl"): the free-running tempo, 1 to 450, changed by
    dragging up or down (one step per pixel) or by clicking the value and typing a number. Every change is a change
    message (coalesced per message-loop turn); the toolbar hands the value to the core and writes the core's tempo
    back with SetTempo. Message thread. */
class ToolbarTempoControl : public MyBorderToolbarItem,
                            public juce::Label::Listener,
                            public juce::ChangeBroadcaster
{
public:
    static constexpr float minimumTempo = 1.0f;
    static constexpr float maximumTempo = 450.0f;

    ToolbarTempoControl (int itemId, const juce::String& name);
    ~ToolbarTempoControl() override;

    /** Stores and shows a tempo with two decimals, without a change message; values outside 1 to 450 are
        ignored. */
    void SetTempo (float newTempo);
    float GetTempo() const noexcept { return tempo; }

    juce::Label& GetValueLabel() noexcept { return valueLabel; }

    /** Refuses a vertical toolbar; otherwise the picture's width + 5. */
    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferredSize, int& minSize,
                              int& maxSize) override;
    void paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown) override;
    void contentAreaChanged (const juce::Rectangle<int>&) override {}

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;

private:
    /** The label shows the value; the item hears its mouse events. */
    struct ValueLabel : juce::Label
    {
        // A click opens the editor only through the item, which decides whether the press was a drag.
        void mouseUp (const juce::MouseEvent&) override {}
        void mouseDoubleClick (const juce::MouseEvent&) override {}
    };

    void ShowTempo();

    JYImageSet background;
    float tempo = 120.0f;
    float dragStartTempo = 120.0f;
    bool labelHover = false;
    bool dragged = false;
    ValueLabel valueLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarTempoControl)
};
