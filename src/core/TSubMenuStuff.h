#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** One record of a module popup menu's tree: the root, a sub-menu, a separator or an item. Records are shared by
    the tree's owners; the root made for one call releases the whole tree when the call ends. Message thread. */
struct TSubMenuStuff : juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<TSubMenuStuff>;

    juce::String text;                          ///< the item's text, or the sub-menu's name
    std::unique_ptr<juce::PopupMenu> menu;      ///< the sub-menu's own menu (sub-menus and the root only)
    bool subMenuTicked = false;                 ///< the sub-menu's entry is shown ticked
    bool enabled = true;
    bool ticked = false;
    bool isSubMenu = false;
    bool isSeparator = false;
    int id = 0;                                 ///< the item's id: its index in the list plus one
    juce::ReferenceCountedArray<TSubMenuStuff> children;   ///< in order of creation
};
