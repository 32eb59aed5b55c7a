#pragma once
#include "cables/ColorPicker.h"
#include "editor/toolbar/CustomToolbarButton.h"
#include "editor/toolbar/MyBorderToolbarItem.h"
#include "editor/toolbar/PopupSlider.h"
#include "graphics/JYImageSet.h"

class JYCore;

/** The toolbar's cable colour item: a small circle showing the colour of new cables, which opens the colour picker
    below the item when clicked. A pick (or the random choice) changes the circle and sends the item's change
    message; the toolbar then hands the choice to the cable layer. A click while the picker is open only closes it.

    Message thread only. */
class CustomToolbarColorPicker : public MyBorderToolbarItem,
                                 public juce::ChangeListener,
                                 public juce::ChangeBroadcaster,
                                 public juce::Button::Listener
{
public:
    static constexpr int itemSize = 40;
    static constexpr int circleSize = 16;

    CustomToolbarColorPicker (int itemId, const juce::String& label);
    ~CustomToolbarColorPicker() override;

    /** The circle: its colour and random choice are what the item shows and what a pick set. */
    ColorCircle& GetCircle() noexcept { return circle; }

    /** Horizontal toolbars only: 40 pixels. */
    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferredSize, int& minSize,
                              int& maxSize) override;
    void paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown) override;

    /** The circle, 16 x 16, centred in the item and one pixel to the left. */
    void contentAreaChanged (const juce::Rectangle<int>& area) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    juce::String getTooltip() override { return getButtonText(); }

private:
    JYImageSet stateImages;
    ColorCircle circle;
    bool suppressNextClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToolbarColorPicker)
};

/** The toolbar's cable transparency button: it opens a slider from 0 to 1 below itself; every move of the slider
    sends the button's change message, and the toolbar hands the value to the cable layer. A click while the slider
    is open only closes it. The button is never drawn pressed and reports no click of its own.

    Message thread only. */
class CustomTransparencyButton : public CustomToolbarButton, public juce::ChangeListener
{
public:
    /** The slider starts at the instance's cable transparency. */
    CustomTransparencyButton (JYCore& core, int itemId, const juce::String& label);
    ~CustomTransparencyButton() override;

    PopupSlider& GetPopupSlider() noexcept { return popupSlider; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The label and the slider's value in whole percent: "Transparency (80%)". */
    juce::String getTooltip() override;

private:
    PopupSlider popupSlider;
    bool suppressNextClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomTransparencyButton)
};
