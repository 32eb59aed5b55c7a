#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxnel::test
{
/** A popup menu as text: items "text#id", with "+" when ticked, "-" when disabled and "(right-hand text)";
    "---" for separators; sub-menus as "name>[...]", with the same "+" and "-" marks before the ">". */
inline juce::String DescribeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const juce::String marks = juce::String (item.isTicked ? "+" : "") + (item.isEnabled ? "" : "-");

        if (item.isSeparator)
            parts.add ("---");
        else if (item.subMenu != nullptr)
            parts.add (item.text + marks + ">[" + DescribeMenu (*item.subMenu) + "]");
        else
            parts.add (item.text + "#" + juce::String (item.itemID) + marks
                       + (item.shortcutKeyDescription.isEmpty() ? "" : "(" + item.shortcutKeyDescription.trim() + ")"));
    }
    return parts.joinIntoString (" ");
}

/** The id of the item (not a sub-menu) with this text, at any depth; 0 when there is none. */
inline int MenuItemId (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu == nullptr)
            return it.getItem().itemID;
    return 0;
}
} // namespace oxnel::test
