/*
 * The toggle keeps two picture sets and draws the one its flag selects. A click does not flip the
 * flag: it only sends a change message, and the pictures change when SetOn is called. A listener
 * must therefore call SetOn for the click to become visible.
 */
#include "editor/toolbar/CustomToolbarToggle.h"

#include "editor/toolbar/CustomToolbarButton.h"
#include "editor/toolbar/ToolbarPictures.h"

namespace
{
constexpr int cablesToggleId = 19;
}

CustomToolbarToggle::CustomToolbarToggle (int id, const juce::String& label)
    : MyBorderToolbarItem (id, label), tooltipText (label)
{
    offImages.SetComponent (this);
    onImages.SetComponent (this);

    if (id == cablesToggleId)
    {
        ToolbarPictures::LoadStates (offImages, "tb_cables_off");
        ToolbarPictures::LoadStates (onImages, "tb_cables_on");
    }
}

bool CustomToolbarToggle::getToolbarItemSizes (int, bool isVertical, int& preferredSize, int& minSize, int& maxSize)
{
    if (isVertical)
        return false;

    // The off pictures alone give the width, so switching between on and off does not change the
    // item's size.
    preferredSize = minSize = maxSize = offImages.GetNaturalBounds (0).getWidth();
    return true;
}

void CustomToolbarToggle::paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver,
                                           bool isMouseDown)
{
    (isOn ? onImages : offImages)
        .Draw (g, StateIndex (isMouseOver, isMouseDown), false, 0.0f, juce::Rectangle<int> (width, height));
}

void CustomToolbarToggle::mouseUp (const juce::MouseEvent& e)
{
    if (! ignoreNextRelease && IsToolbarClickRelease (e, *this))
        sendChangeMessage();

    // The flag holds for one release only; the next click is reported again.
    ignoreNextRelease = false;
    MyBorderToolbarItem::mouseUp (e);
}

void CustomToolbarToggle::SetOn (bool on)
{
    isOn = on;
    repaint();
}
