#include "editor/JYToolbar.h"

/** A toolbar item whose only content is a module control's component, sized by it. */
class JYToolbar::ControlItem final : public juce::ToolbarItemComponent
{
public:
    ControlItem (int id, juce::Component& content) : juce::ToolbarItemComponent (id, {}, false), control (&content)
    {
        addAndMakeVisible (content);
    }

    bool getToolbarItemSizes (int, bool isVertical, int& preferredSize, int& minSize, int& maxSize) override
    {
        const int size = control == nullptr ? 0 : (isVertical ? control->getHeight() : control->getWidth());
        preferredSize = minSize = maxSize = size;
        return true;
    }

    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}

    void contentAreaChanged (const juce::Rectangle<int>& area) override
    {
        if (control != nullptr)
            control->setTopLeftPosition (area.getPosition());
    }

private:
    juce::Component::SafePointer<juce::Component> control;
};

/** Hands the toolbar the one item it is adding. */
class JYToolbar::ControlItemFactory final : public juce::ToolbarItemFactory
{
public:
    ControlItemFactory (int id, juce::Component& content) : itemId (id), control (content) {}

    void getAllToolbarItemIds (juce::Array<int>& ids) override { ids.add (itemId); }
    void getDefaultItemSet (juce::Array<int>& ids) override { ids.add (itemId); }

    juce::ToolbarItemComponent* createItem (int id) override
    {
        return id == itemId ? new ControlItem (itemId, control) : nullptr;
    }

private:
    int itemId;
    juce::Component& control;
};

JYToolbar::JYToolbar (JYCore& c) : core (c)
{
    setVertical (false);
    setStyle (juce::Toolbar::iconsOnly);
}

JYToolbar::~JYToolbar() = default;

void JYToolbar::FillItems() {}

void JYToolbar::ClearItems()
{
    clear();
}

void JYToolbar::RefreshItems() {}

void JYToolbar::ShowMPEItem (bool) {}

int JYToolbar::AddControlItem (juce::Component& controlComponent)
{
    int insertIndex = -1;
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemId (i) == moduleControlsAfterItem)
            insertIndex = i + 1 + numControlItems;

    const int itemId = nextItemId++;
    controlComponent.setVisible (true);

    ControlItemFactory factory (itemId, controlComponent);
    addItem (factory, itemId, insertIndex);
    ++numControlItems;

    resized();
    return itemId;
}
