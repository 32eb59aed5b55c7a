#pragma once
#include "editor/toolbar/MyBorderToolbarItem.h"
#include "graphics/JYImageSet.h"

class JYCore;

/** The toolbar's preset name field (item 6, "Preset"): the current preset's name on a frame, with a marker while
    the preset is modified, and "<Select Preset>" when there is no name. A click asks for the preset drop list
    (a change message), except the click that closes an open drop list. The toolbar sets the text and the modified
    mark. Message thread. */
class ToolbarPresetDisplay : public MyBorderToolbarItem,
                             public juce::Button::Listener,
                             public juce::ChangeBroadcaster
{
public:
    static constexpr int itemId = 6;

    explicit ToolbarPresetDisplay (JYCore& core);
    ~ToolbarPresetDisplay() override;

    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferredSize, int& minSize,
                              int& maxSize) override;
    void paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown) override;
    void contentAreaChanged (const juce::Rectangle<int>&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button*) override;

    juce::String getTooltip() override { return displayText; }

    /** The text painted when there is no preset name. */
    static juce::String PlaceholderText();

    /** Where the name is painted. */
    static juce::Rectangle<int> TextArea() { return { 20, 9, 204, 20 }; }

    juce::String displayText;
    bool showsModified = false;

private:
    JYCore& core;
    JYImageSet normalImages, modifiedImages;
    bool dropListWasShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarPresetDisplay)
};
