/*
 * Two toolbar items edit the look of cables, each through a popup it owns: a colour picker or a
 * slider. In both, the press notes whether the popup is already open, and the click or release
 * that follows opens it only if it was not. A choice travels as change messages, from the popup's
 * control to the item and from the item to its own listeners, so the code here never writes to the
 * cable layer.
 */
#include "editor/toolbar/CableToolbarItems.h"

#include "cables/CableMgr.h"
#include "editor/toolbar/ToolbarPictures.h"

//==================================================================================================================
// CustomToolbarColorPicker

CustomToolbarColorPicker::CustomToolbarColorPicker (int id, const juce::String& label)
    : MyBorderToolbarItem (id, label)
{
    stateImages.SetComponent (this);
    ToolbarPictures::LoadStates (stateImages, "cable_color_item");

    circle.borderWidth = 0;
    // The circle lets the mouse through, so a click on it lands on the item beneath and still
    // arrives as buttonClicked.
    circle.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (circle);
    circle.addChangeListener (this);
    addListener (this);
}

CustomToolbarColorPicker::~CustomToolbarColorPicker()
{
    removeListener (this);
    circle.removeChangeListener (this);
}

bool CustomToolbarColorPicker::getToolbarItemSizes (int, bool isVertical, int& preferredSize, int& minSize,
                                                    int& maxSize)
{
    // False tells the toolbar to leave the item out while it is vertical; the sizes are then not
    // set.
    if (isVertical)
        return false;

    preferredSize = minSize = maxSize = itemSize;
    return true;
}

void CustomToolbarColorPicker::paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver,
                                                bool isMouseDown)
{
    stateImages.Draw (g, StateIndex (isMouseOver, isMouseDown), false, 0.0f, juce::Rectangle<int> (width, height));
}

void CustomToolbarColorPicker::contentAreaChanged (const juce::Rectangle<int>&)
{
    // The centre comes from the item's whole local area, not from the area passed in. In a 40 x 40
    // item the centre is (20, 20), which puts the circle at (12, 12), and the shift moves it to
    // (11, 12).
    circle.setBounds (juce::Rectangle<int> (circleSize, circleSize).withCentre (getLocalBounds().getCentre()).translated (-1, 0));
}

void CustomToolbarColorPicker::mouseDown (const juce::MouseEvent& e)
{
    // The press that closes the open picker (the picker hears it from the desktop) opens nothing.
    if (circle.GetPicker().getParentComponent() != nullptr)
        suppressNextClick = true;

    MyBorderToolbarItem::mouseDown (e);
}

void CustomToolbarColorPicker::buttonClicked (juce::Button*)
{
    if (! suppressNextClick)
    {
        auto& picker = circle.GetPicker();
        // The picker takes over the circle's present choice before it shows, so it opens on what
        // the item displays.
        picker.colour = circle.colour;
        picker.isRandom = circle.isRandom;
        // The item's bottom left corner is converted to the circle's coordinates, since the circle
        // is the component handed over: with the circle at (11, 12) in an item 40 high, (0, 40)
        // becomes (-11, 28).
        ShowColorPicker (picker, circle, circle.getLocalPoint (this, juce::Point<int> (0, getHeight())));
    }

    suppressNextClick = false;
}

void CustomToolbarColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    sendChangeMessage();
}

//==================================================================================================================
// CustomTransparencyButton

CustomTransparencyButton::CustomTransparencyButton (JYCore& core, int id, const juce::String& label)
    : CustomToolbarButton (id, label),
      popupSlider (core, 0.0, 1.0)
{
    popupSlider.addChangeListener (this);
    if (auto* layer = CableMgr::Of (&core))
        popupSlider.SetValue (layer->GetTransparencyLevel());
}

CustomTransparencyButton::~CustomTransparencyButton()
{
    popupSlider.removeChangeListener (this);
}

void CustomTransparencyButton::mouseDown (const juce::MouseEvent&)
{
    // The press that closes the open slider (the slider hears it from the desktop) opens nothing. The button's own
    // press handling is left out: it is never drawn pressed and reports no click.
    if (popupSlider.IsListeningToDesktop() && popupSlider.isVisible())
        suppressNextClick = true;
}

void CustomTransparencyButton::mouseUp (const juce::MouseEvent&)
{
    // The base class's mouseUp is not called, because it would send the change message that
    // listeners here take as a move of the slider.
    if (! suppressNextClick)
        ShowPopupAt (popupSlider, *this, { 0, getHeight() });

    suppressNextClick = false;
}

void CustomTransparencyButton::changeListenerCallback (juce::ChangeBroadcaster*)
{
    sendChangeMessage();
}

juce::String CustomTransparencyButton::getTooltip()
{
    // The cast drops the fraction instead of rounding: 0.756 shows as 75%.
    return getButtonText() + " (" + juce::String ((int) (popupSlider.GetValue() * 100.0)) + "%)";
}
