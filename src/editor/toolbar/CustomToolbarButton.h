#pragma once
#include "editor/toolbar/MyBorderToolbarItem.h"
#include "graphics/JYImageSet.h"

/** A picture button of the toolbar. Its pictures follow its item id (states 0 to 2; a disabled button draws its
    normal picture darkened), its width is theirs, and a click becomes a change message: a left-button release
    inside the button, unless ignoreNextRelease was set by a menu that closed over it. The toolbar sets what it
    shows (tooltip, quality picture); the button changes nothing by itself. Message thread. */
class CustomToolbarButton : public MyBorderToolbarItem,
                            public juce::ChangeBroadcaster
{
public:
    CustomToolbarButton (int itemId, const juce::String& label);

    /** Horizontal only: all three sizes are the pictures' width. */
    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferredSize, int& minSize,
                              int& maxSize) override;
    void paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown) override;
    void contentAreaChanged (const juce::Rectangle<int>&) override {}

    void mouseUp (const juce::MouseEvent& e) override;

    juce::String getTooltip() override { return tooltipText; }
    void SetTooltipText (const juce::String& newText) { tooltipText = newText; }

    /** The quality button's normal picture: the high-quality variant (factors above 1) or the standard one. */
    void ShowHighQualityPicture (bool high);
    bool ShowsHighQualityPicture() const noexcept { return highQualityShown; }

    JYImageSet& GetImageSet() noexcept { return imageSet; }

    /** Set by a toolbar menu that closed with the mouse over the button: the next release sends nothing. */
    bool ignoreNextRelease = false;

protected:
    JYImageSet imageSet;
    juce::String tooltipText;

private:
    bool highQualityShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToolbarButton)
};

/** The click rule of the toolbar's buttons and toggles: a left-button release inside the item's area. */
bool IsToolbarClickRelease (const juce::MouseEvent& e, const juce::Component& item);
