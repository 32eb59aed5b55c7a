#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The base of the toolbar's items: a framework toolbar item laid out and painted without the framework's indent
    and button background, so that each item's pictures fill its whole area. Items only size themselves, paint and
    report clicks; keys never trigger them. Message thread. */
class MyBorderToolbarItem : public juce::ToolbarItemComponent
{
public:
    MyBorderToolbarItem (int itemId, const juce::String& label);

    /** Keys never trigger an item. */
    bool keyPressed (const juce::KeyPress&) override { return false; }

    /** The content area: empty for the text-only style, else the item less its border (55 % of the height for the
        icons-with-text style); then contentAreaChanged. */
    void resized() override;

    /** The background (when the item paints one), the label (every style but icons only), then paintButtonArea
        clipped to the content area with the origin at its corner. */
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;

    juce::Rectangle<int> GetContentRect() const noexcept { return contentRect; }

protected:
    /** The picture state of an item: 3 disabled (the item or a parent), 2 pushed, 1 hover, 0 normal. */
    int StateIndex (bool isMouseOver, bool isMouseDown) const;

    int border = 0;
    juce::Rectangle<int> contentRect;
    bool paintsBackground = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyBorderToolbarItem)
};
