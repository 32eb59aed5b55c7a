#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYCore;

/** Makes the toolbar's items from their ids and names the default item set and the complete list, as the product
    switches (JYPrefs) decide. Message thread. */
class JYToolbarItemFactory : public juce::ToolbarItemFactory
{
public:
    /** The item ids. Ids 10000 to 10500 are generic items that hold module controls. */
    enum ItemIds
    {
        newPreset = 3,
        loadPreset = 4,
        savePreset = 5,
        presetDisplay = 6,
        previousPreset = 7,
        nextPreset = 8,
        undo = 9,
        redo = 10,
        settings = 11,
        zoom = 12,
        quality = 13,
        midiLearn = 14,
        mpe = 15,
        tempo = 16,
        transparency = 17,
        cableColour = 18,
        showCables = 19,
        qwertyKeyboard = 20,
        midiPanic = 21,
        help = 23,
        updateAvailable = 24,
        convertPresets = 25,
        test = 26,
        firstGenericItem = 10000,
        lastGenericItem = 10500
    };

    explicit JYToolbarItemFactory (JYCore* core);
    ~JYToolbarItemFactory() override;

    void getAllToolbarItemIds (juce::Array<int>& ids) override;
    void getDefaultItemSet (juce::Array<int>& ids) override;

    /** A new item (the caller owns it), or null for an id the factory does not make. */
    juce::ToolbarItemComponent* createItem (int itemId) override;

    /** The label of an item id (its name and first tooltip), untranslated; empty for unknown ids. */
    static juce::String LabelOf (int itemId);

    /** The id the next generic item gets. */
    int nextGenericItemId = firstGenericItem;

private:
    JYCore* core;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYToolbarItemFactory)
};
