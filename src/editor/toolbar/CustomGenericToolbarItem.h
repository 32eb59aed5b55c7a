#pragma once
#include "editor/toolbar/MyBorderToolbarItem.h"

/** A toolbar item that holds a module control (ids 10000 to 10500). The control belongs to the module's panel:
    the item only shows it, centred, and may outlive it; once the control is gone the item sizes as an empty
    one. Message thread. */
class CustomGenericToolbarItem : public MyBorderToolbarItem
{
public:
    explicit CustomGenericToolbarItem (int itemId);
    ~CustomGenericToolbarItem() override;

    /** Shows the control as this item's child and takes its size. */
    void SetContent (juce::Component* control);
    juce::Component* GetContent() const noexcept { return content.getComponent(); }

    /** Preferred and maximum: the control's width, or 250 without one; minimum 5. */
    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferredSize, int& minSize,
                              int& maxSize) override;
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}

    /** Centres the control in the item, keeping its size. */
    void contentAreaChanged (const juce::Rectangle<int>& newArea) override;

private:
    juce::Component::SafePointer<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomGenericToolbarItem)
};
