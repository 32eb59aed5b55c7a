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

private:
    JYCore& core;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYToolbar)
};
