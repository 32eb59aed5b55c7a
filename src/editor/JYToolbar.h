#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYCore;

/** The strip of buttons across the top of the editor; a member of GuiManager, which fills it once when it builds
    the user interface and clears it when it shuts down. Message thread.

    This build holds the frame only: the item set, the item actions and the refreshes of what the items show
    arrive with the toolbar's items. The calls below are the ones the rest of the instance makes. */
class JYToolbar : public juce::Toolbar
{
public:
    explicit JYToolbar (JYCore& core);
    ~JYToolbar() override;

    /** Puts the product's items on the toolbar. */
    void FillItems();

    /** Removes every item. */
    void ClearItems();

    /** Brings every item's text, image and tooltip in line with the instance (preset, modified mark, undo
        history, zoom, quality, tempo). */
    void RefreshItems();

    /** Adds or removes the MPE item. */
    void ShowMPEItem (bool show);

    /** The item before which the module's controls are placed: they go after it. */
    static constexpr int moduleControlsAfterItem = 23;

    /** Hosts a module control's component as a custom item: after item 23 and the custom items added before (at
        the end while the toolbar has no item 23), with the next id of the toolbar's item counter. The component is
        made visible, becomes the item's only child and gives the item its size; the toolbar is laid out again.
        Returns the item's id. */
    int AddControlItem (juce::Component& controlComponent);

    /** The number of custom items holding module controls. */
    int GetNumControlItems() const noexcept { return numControlItems; }

private:
    class ControlItem;
    class ControlItemFactory;

    JYCore& core;
    int nextItemId = 1000;
    int numControlItems = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYToolbar)
};
