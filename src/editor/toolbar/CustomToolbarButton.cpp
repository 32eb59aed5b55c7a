/*
 * A single class serves the plain picture buttons, with the item id choosing the pictures in the
 * constructor. The pictures then fix the button's width and are drawn by mouse state. A release
 * that passes the click rule goes out as a change message, and what the click means is left to the
 * listener.
 */
#include "editor/toolbar/CustomToolbarButton.h"

#include "editor/toolbar/ToolbarPictures.h"

namespace
{
/** The picture stem of each button id; empty for ids without pictures. */
juce::String PictureStem (int itemId)
{
    switch (itemId)
    {
        case 3: return "tb_new";
        case 5: return "tb_save";
        case 7: return "tb_previous";
        case 8: return "tb_next";
        case 9: return "tb_undo";
        case 10: return "tb_redo";
        case 11: return "tb_settings";
        case 12: return "tb_zoom";
        case 13: return "tb_quality";
        case 14: return "tb_midi";
        case 15: return "tb_mpe";
        case 17: return "tb_transparency";
        case 20: return "tb_keyboard";
        case 21: return "tb_panic";
        case 23: return "tb_help";
        case 24: return "tb_update";
        default: return {};
    }
}

constexpr int qualityItemId = 13;
} // namespace

bool IsToolbarClickRelease (const juce::MouseEvent& e, const juce::Component& item)
{
    // On a release JUCE still reports the button that was held, so isLeftButtonDown is true for a
    // left click. The far edges are outside: in an item 40 wide, x = 39 counts and x = 40 does
    // not.
    return e.mods.isLeftButtonDown() && e.x >= 0 && e.x < item.getWidth() && e.y >= 0 && e.y < item.getHeight();
}

CustomToolbarButton::CustomToolbarButton (int id, const juce::String& label)
    : MyBorderToolbarItem (id, label), tooltipText (label)
{
    imageSet.SetComponent (this);

    // These three ids share one picture, loaded for the normal state only.
    if (id == 4 || id == 25 || id == 26)
        ToolbarPictures::Load (imageSet, "tb_load.png", JYImageSet::normal);
    else if (const auto stem = PictureStem (id); stem.isNotEmpty())
        ToolbarPictures::LoadStates (imageSet, stem);
}

bool CustomToolbarButton::getToolbarItemSizes (int, bool isVertical, int& preferredSize, int& minSize, int& maxSize)
{
    if (isVertical)
        return false;

    preferredSize = minSize = maxSize = imageSet.GetNaturalBounds (0).getWidth();
    return true;
}

void CustomToolbarButton::paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver,
                                           bool isMouseDown)
{
    imageSet.Draw (g, StateIndex (isMouseOver, isMouseDown), false, 0.0f, juce::Rectangle<int> (width, height));
}

void CustomToolbarButton::mouseUp (const juce::MouseEvent& e)
{
    if (! ignoreNextRelease && IsToolbarClickRelease (e, *this))
        sendChangeMessage();

    // Cleared on every release, whether or not a message went out, so one setting of the flag
    // swallows at most one click.
    ignoreNextRelease = false;
    MyBorderToolbarItem::mouseUp (e);
}

void CustomToolbarButton::ShowHighQualityPicture (bool high)
{
    if (getItemId() != qualityItemId)
        return;

    highQualityShown = high;
    // Only the normal state's picture is exchanged here; the other states are not reloaded.
    ToolbarPictures::Load (imageSet, high ? "tb_quality_hq.svg" : "tb_quality_0.svg", JYImageSet::normal);
    repaint();
}
