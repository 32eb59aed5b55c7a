/*
 * Lays out and paints one toolbar item according to the toolbar style. The layout step stores the
 * content rectangle, and painting then places the label and the clipped picture area from that
 * stored rectangle.
 */
#include "editor/toolbar/MyBorderToolbarItem.h"

MyBorderToolbarItem::MyBorderToolbarItem (int id, const juce::String& label)
    : juce::ToolbarItemComponent (id, label, false)
{
    // The keys belong to the editor's commands: a clicked item does not take them (a button with the focus would
    // take Return for another click of its own).
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void MyBorderToolbarItem::resized()
{
    const auto style = getStyle();
    if (style == juce::Toolbar::textOnly)
    {
        // The empty rectangle also makes paintButton skip the picture area and start the label at
        // 0.
        contentRect = {};
    }
    else
    {
        const int width = juce::jmax (0, getWidth() - 2 * border);
        const int height = style == juce::Toolbar::iconsWithText ? juce::roundToInt (getHeight() * 0.55)
                                                                  : juce::jmax (0, getHeight() - 2 * border);
        contentRect = { border, border, width, height };
    }

    contentAreaChanged (contentRect);
}

void MyBorderToolbarItem::paintButton (juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    if (paintsBackground)
        getLookAndFeel().paintToolbarButtonBackground (g, getWidth(), getHeight(), isMouseOver, isMouseDown, *this);

    const auto style = getStyle();
    if (style != juce::Toolbar::iconsOnly)
    {
        const int indent = contentRect.getX();
        int y = indent;
        int height = getHeight() - indent * 2;
        if (style == juce::Toolbar::iconsWithText)
        {
            // The label takes what the picture leaves. With border 4 and height 60 the content is
            // 33 high and ends at 37, so y is 39 and the label height 60 - 8 - 33 = 19.
            y = contentRect.getBottom() + indent / 2;
            height -= contentRect.getHeight();
        }

        getLookAndFeel().paintToolbarButtonLabel (g, indent, y, getWidth() - indent * 2, height, getButtonText(),
                                                  *this);
    }

    if (! contentRect.isEmpty())
    {
        juce::Graphics::ScopedSaveState state (g);
        // Clip first, then move the origin: contentRect is in the item's coordinates, which no
        // longer apply after setOrigin.
        g.reduceClipRegion (contentRect);
        g.setOrigin (contentRect.getPosition());
        paintButtonArea (g, contentRect.getWidth(), contentRect.getHeight(), isMouseOver, isMouseDown);
    }
}

int MyBorderToolbarItem::StateIndex (bool isMouseOver, bool isMouseDown) const
{
    // Component::isEnabled answers false for a child of a disabled component too.
    if (! isEnabled())
        return 3;
    // Pushed is tested before hover because a pressed item normally has the mouse over it too.
    if (isMouseDown)
        return 2;
    return isMouseOver ? 1 : 0;
}
