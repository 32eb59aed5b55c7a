// The module's popup menus: a flat list of texts with a small markup ("{sep}", "{skip}", "{ticked}", "{disabled}",
// "{{name}}" sub-menu paths) becomes a menu tree, shown synchronously next to a control or at the mouse; the answer
// is the chosen text's index in the list.

#include "controls/JYContainer.h"

#include "core/JYCore.h"
#include "graphics/UiHelpers.h"
#include "core/TSubMenuStuff.h"
#include "controls/PanelEditorSide.h"

namespace
{
const juce::String separatorText ("{sep}");
const juce::String skipText ("{skip}");
const juce::String tickedMarkup ("{ticked}");
const juce::String disabledMarkup ("{disabled}");
const juce::String pathStart ("{{");
const juce::String pathEnd ("}}");

TSubMenuStuff::Ptr MakeSubMenu (const juce::String& name, bool ticked)
{
    TSubMenuStuff::Ptr record (new TSubMenuStuff());
    record->text = name;
    record->menu = std::make_unique<juce::PopupMenu>();
    record->isSubMenu = true;
    record->subMenuTicked = ticked;
    return record;
}

TSubMenuStuff::Ptr MakeSeparator()
{
    TSubMenuStuff::Ptr record (new TSubMenuStuff());
    record->isSeparator = true;
    return record;
}

/** A separator, also as the first entry of a menu (which addSeparator would leave out). */
void AddSeparator (juce::PopupMenu& menu)
{
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    menu.addItem (std::move (separator));
}

int ShowMenu (const juce::PopupMenu& menu, juce::Point<int> anchor)
{
   #if JUCE_MODAL_LOOPS_PERMITTED
    juce::PopupMenu shown (menu);
    return shown.showMenu (juce::PopupMenu::Options().withTargetScreenArea ({ anchor.x, anchor.y, 0, 0 }));
   #else
    juce::ignoreUnused (menu, anchor);
    return 0;
   #endif
}
} // namespace

int JYContainer::ParsePopupMenuItems (const juce::StringArray& items, int tickedIndex, JYComponent* control)
{
    auto root = MakeSubMenu ({}, false);
    root->isSubMenu = false;

    for (int index = 0; index < items.size(); ++index)
    {
        auto text = items[index];

        if (text == separatorText)
        {
            root->children.add (MakeSeparator());
            continue;
        }

        if (text == skipText)
            continue;

        bool ticked = index == tickedIndex;
        if (text.contains (tickedMarkup))
        {
            text = text.replace (tickedMarkup, {});
            ticked = true;
        }

        bool enabled = true;
        if (text.contains (disabledMarkup))
        {
            text = text.replace (disabledMarkup, {});
            enabled = false;
        }

        auto* parent = root.get();
        if (text.contains (pathStart))
            parent = BuildSubMenuPath (text, *root, ticked);

        if (text == separatorText)
        {
            parent->children.add (MakeSeparator());
            continue;
        }

        TSubMenuStuff::Ptr item (new TSubMenuStuff());
        item->text = text;
        item->id = index + 1;
        item->enabled = enabled;
        item->ticked = ticked;
        parent->children.add (item);
    }

    BuildPopupMenu (*root);

    const auto anchor = GetPopupMenuAnchor (control);
    const int chosen = menuPresenter != nullptr ? menuPresenter (*root->menu, anchor) : ShowMenu (*root->menu, anchor);
    return chosen > 0 ? chosen - 1 : -1;
}

TSubMenuStuff* JYContainer::BuildSubMenuPath (juce::String& text, TSubMenuStuff& parent, bool ticked)
{
    auto* current = &parent;

    for (;;)
    {
        // Text before the path is dropped; a path without its end has an empty name and the text loses its first
        // character, so every round shortens the text.
        const int start = text.indexOf (pathStart);
        const int end = text.indexOf (pathEnd);
        const auto name = text.substring (start + pathStart.length(), end);
        text = text.substring (end + pathEnd.length());

        TSubMenuStuff* taken = nullptr;
        for (auto* child : current->children)
        {
            if (child->text == name)
            {
                // An item or separator of that text owns no menu: its sub-menu is made beside it.
                if (child->isSubMenu)
                    taken = child;
                break;
            }
        }

        if (taken == nullptr)
        {
            auto subMenu = MakeSubMenu (name, ticked);
            current->children.add (subMenu);
            taken = subMenu.get();
        }

        current = taken;

        if (! text.contains (pathStart))
            break;
    }

    if (ticked)
        current->subMenuTicked = true;
    return current;
}

void JYContainer::BuildPopupMenu (TSubMenuStuff& record)
{
    for (auto* child : record.children)
    {
        if (! child->children.isEmpty())
            BuildPopupMenu (*child);

        if (child->isSubMenu)
            record.menu->addSubMenu (child->text, *child->menu, true, nullptr, child->subMenuTicked);
        else if (child->isSeparator)
            AddSeparator (*record.menu);
        else
            record.menu->addItem (child->id, child->text, child->enabled, child->ticked);
    }
}

juce::Point<int> JYContainer::GetPopupMenuAnchor (JYComponent* control) const
{
    auto* controlWidget = control != nullptr ? control->GetWidget() : nullptr;
    if (controlWidget == nullptr)
        return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    // The top-left corner through every parent's position and transform, then the middle at the interface's scale.
    const auto topLeft = controlWidget->localPointToGlobal (juce::Point<int>());

    auto* gui = core.GetEditorSide();
    const double scale = gui != nullptr ? GetComponentScale (gui->GetEditorComponent()) : 1.0;

    return { topLeft.x + (int) (controlWidget->getWidth() * 0.5 * scale),
             topLeft.y + (int) (controlWidget->getHeight() * 0.5 * scale) };
}

void JYContainer::SetMenuPresenter (MenuPresenter presenter)
{
    menuPresenter = std::move (presenter);
}

int JYContainer::RunMenuAt (const juce::PopupMenu& menu, juce::Point<int> screenPoint)
{
    return menuPresenter != nullptr ? menuPresenter (menu, screenPoint) : ShowMenu (menu, screenPoint);
}
