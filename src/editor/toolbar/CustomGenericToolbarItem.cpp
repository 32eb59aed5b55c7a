/*
 * A toolbar item shows a control that is owned elsewhere, holding it through a SafePointer so that
 * sizing, centring and destruction each look first whether it still exists.
 */
#include "editor/toolbar/CustomGenericToolbarItem.h"

namespace
{
constexpr int emptyWidth = 250;
constexpr int smallestWidth = 5;
} // namespace

CustomGenericToolbarItem::CustomGenericToolbarItem (int id) : MyBorderToolbarItem (id, {}) {}

CustomGenericToolbarItem::~CustomGenericToolbarItem()
{
    // The control belongs to the module's panel: it is only detached.
    if (auto* control = content.getComponent(); control != nullptr && control->getParentComponent() == this)
        removeChildComponent (control);
}

void CustomGenericToolbarItem::SetContent (juce::Component* control)
{
    content = control;
    if (control == nullptr)
        return;

    // A component has one parent at a time, so this takes the control out of the one that held it
    // before.
    addAndMakeVisible (*control);
    setSize (control->getWidth(), control->getHeight());
}

bool CustomGenericToolbarItem::getToolbarItemSizes (int, bool, int& preferredSize, int& minSize, int& maxSize)
{
    const auto* control = content.getComponent();
    // A control 120 wide gives 120, 5 and 120: the toolbar may squeeze the item but not stretch
    // it.
    preferredSize = maxSize = control != nullptr ? control->getWidth() : emptyWidth;
    minSize = smallestWidth;
    return true;
}

void CustomGenericToolbarItem::contentAreaChanged (const juce::Rectangle<int>& newArea)
{
    if (auto* control = content.getComponent())
        control->setCentrePosition (newArea.getCentre());
}
