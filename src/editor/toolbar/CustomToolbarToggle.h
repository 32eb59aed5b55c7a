#pragma once
#include "editor/toolbar/MyBorderToolbarItem.h"
#include "graphics/JYImageSet.h"

/** A two-picture toggle of the toolbar (item 19 has pictures; other ids have none). It shows its on or off pictures
    as the toolbar sets them, and reports clicks as change messages by the buttons' rule. Message thread. */
class CustomToolbarToggle : public MyBorderToolbarItem,
                            public juce::ChangeBroadcaster
{
public:
    CustomToolbarToggle (int itemId, const juce::String& label);

    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferredSize, int& minSize,
                              int& maxSize) override;
    void paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown) override;
    void contentAreaChanged (const juce::Rectangle<int>&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    juce::String getTooltip() override { return tooltipText; }
    void SetTooltipText (const juce::String& newText) { tooltipText = newText; }

    /** Shows the on or off pictures; repaints in any case. */
    void SetOn (bool on);
    bool IsOn() const noexcept { return isOn; }

    const JYImageSet& GetOffImages() const noexcept { return offImages; }
    const JYImageSet& GetOnImages() const noexcept { return onImages; }

    bool ignoreNextRelease = false;

private:
    juce::String tooltipText;
    JYImageSet offImages, onImages;
    bool isOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToolbarToggle)
};
