// JYToolbar: filling, item lookups, inserting and removing items, and the refreshes of what the items show.
#include "editor/JYToolbar.h"

#include "cables/CableMgr.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "editor/GuiManager.h"
#include "graphics/UiHelpers.h"
#include "editor/toolbar/CableToolbarItems.h"
#include "editor/toolbar/CustomGenericToolbarItem.h"
#include "editor/toolbar/CustomToolbarButton.h"
#include "editor/toolbar/CustomToolbarToggle.h"
#include "editor/toolbar/JYToolbarItemFactory.h"
#include "editor/toolbar/MIDIButton.h"
#include "editor/toolbar/ToolbarPresetDisplay.h"
#include "editor/toolbar/ToolbarTempoControl.h"
#include "presets/PresetManager.h"

namespace
{
using Ids = JYToolbarItemFactory::ItemIds;

constexpr int midiLedFlashMs = 30;

/** The tooltip of an item that has one the toolbar sets. */
void SetItemTooltip (juce::ToolbarItemComponent* item, const juce::String& text)
{
    // The two classes are tried in turn, and an item of another kind is left unchanged.
    if (auto* button = dynamic_cast<CustomToolbarButton*> (item))
        button->SetTooltipText (text);
    else if (auto* toggle = dynamic_cast<CustomToolbarToggle*> (item))
        toggle->SetTooltipText (text);
}
} // namespace

// The toolbar starts empty: items appear only with FillItems, which asks this factory for them.
JYToolbar::JYToolbar (JYCore& c) : core (c), factory (std::make_unique<JYToolbarItemFactory> (&c))
{
    setVertical (false);
    setStyle (juce::Toolbar::iconsOnly);
}

JYToolbar::~JYToolbar()
{
    // Takes back the listener registrations while the toolbar is still whole, so that the preset
    // manager keeps no pointer to a deleted listener.
    ClearItems();
    favoriteButton.reset();
}

//==================================================================================================================
// Filling and clearing

void JYToolbar::FillItems()
{
    setStyle (juce::Toolbar::iconsOnly);
    // The framework clears the toolbar before it adds the defaults, so a second fill starts from
    // new items with their original tooltips.
    addDefaultItems (*factory);

    // The flag records that the registration was made, so ClearItems knows whether there is one to
    // take back.
    if (auto* gui = core.GetGuiManager())
        if (auto* presets = gui->GetPresetManager(); presets != nullptr && ! listeningToPresets)
        {
            presets->addChangeListener (this);
            listeningToPresets = true;
        }

    for (int i = 0; i < getNumItems(); ++i)
        ListenToItem (getItemComponent (i));

    // This must run once per fill, on new items, because it adds to the tooltip already there; a
    // second run would append the key text twice. RefreshItems can be repeated freely, since it
    // builds its tooltips from scratch.
    AppendShortcutTexts();
    RefreshItems();
}

void JYToolbar::ClearItems()
{
    if (listeningToPresets)
    {
        if (auto* gui = core.GetGuiManager())
            if (auto* presets = gui->GetPresetManager())
                presets->removeChangeListener (this);
        listeningToPresets = false;
    }

    // Items are deleted by clear() below, so their registrations have to be undone while they
    // still exist.
    for (int i = 0; i < getNumItems(); ++i)
        StopListeningToItem (getItemComponent (i));

    // The star is a child of the preset display: it goes first.
    favoriteButton.reset();
    clear();
}

void JYToolbar::ListenToItem (juce::ToolbarItemComponent* item)
{
    // ChangeBroadcaster keeps each listener once.
    if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (item))
        broadcaster->addChangeListener (this);
}

void JYToolbar::StopListeningToItem (juce::ToolbarItemComponent* item)
{
    if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (item))
        broadcaster->removeChangeListener (this);
}

// Gives the display text of the first key assigned to a command. The text is empty without a
// GuiManager, for an unregistered command and for a command with no key, and callers then leave
// out the brackets.
juce::String JYToolbar::KeyTextOf (int commandId) const
{
    auto* gui = core.GetGuiManager();
    if (gui == nullptr)
        return {};

    auto& commands = gui->GetCommandManager();
    if (commands.getCommandForID (commandId) == nullptr)
        return {};

    const auto keys = commands.getKeyMappings()->getKeyPressesAssignedToCommand (commandId);
    return keys.isEmpty() ? juce::String() : ShortcutTextForDisplay (keys.getReference (0).getTextDescription());
}

void JYToolbar::AppendShortcutTexts()
{
    // Undo and redo are not in this table: RefreshItems rewrites their whole tooltip, key
    // included, because it changes with the history.
    static constexpr std::pair<int, int> pairs[] = {
        { GuiManager::newPresetCommand, Ids::newPreset },
        { GuiManager::savePresetCommand, Ids::savePreset },
        { GuiManager::midiMappingCommand, Ids::midiLearn },
        { GuiManager::mpeMappingCommand, Ids::mpe },
        { GuiManager::nextPresetCommand, Ids::nextPreset },
        { GuiManager::previousPresetCommand, Ids::previousPreset },
        { GuiManager::qwertyKeyboardCommand, Ids::qwertyKeyboard },
        { GuiManager::cablesCommand, Ids::showCables },
        { GuiManager::midiPanicCommand, Ids::midiPanic },
    };

    for (const auto& [command, itemId] : pairs)
    {
        auto* item = FindItem (itemId);
        const auto keyText = KeyTextOf (command);
        // The item set depends on the product and keys can be unassigned, so either half of a pair
        // may be absent.
        if (item == nullptr || keyText.isEmpty())
            continue;

        juce::String tooltip;
        if (auto* button = dynamic_cast<CustomToolbarButton*> (item))
            tooltip = button->getTooltip();
        else if (auto* toggle = dynamic_cast<CustomToolbarToggle*> (item))
            tooltip = toggle->getTooltip();
        else
            continue;

        // A tooltip "Save" with the key text "K" becomes "Save (K)".
        SetItemTooltip (item, tooltip + " (" + keyText + ")");
    }
}

//==================================================================================================================
// Items

juce::ToolbarItemComponent* JYToolbar::FindItem (int itemId) const
{
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemId (i) == itemId)
            return getItemComponent (i);
    return nullptr;
}

int JYToolbar::IndexOfItem (int itemId) const
{
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemId (i) == itemId)
            return i;
    return -1;
}

bool JYToolbar::RemoveItem (int itemId)
{
    const int index = IndexOfItem (itemId);
    if (index < 0)
        return false;

    // removeToolbarItem deletes the item, so the listener has to be taken off first.
    StopListeningToItem (getItemComponent (index));
    // The toolbar owns the star, not the display. RefreshPresetDisplay makes a new one when it
    // next finds a display.
    if (itemId == Ids::presetDisplay)
        favoriteButton.reset();
    removeToolbarItem (index);
    return true;
}

// Adds one item after the initial fill and connects its clicks; a negative index appends. FindItem
// returns the first item with the id, so callers make sure that none is present beforehand.
void JYToolbar::InsertItem (int itemId, int index)
{
    addItem (*factory, itemId, index);
    if (auto* item = FindItem (itemId))
        ListenToItem (item);
    resized();
}

void JYToolbar::ShowMPEItem (bool show)
{
    if (! show)
    {
        RemoveItem (Ids::mpe);
        return;
    }

    // An item already present stays where it is, so repeated calls with true do not add a second
    // one.
    if (FindItem (Ids::mpe) != nullptr)
        return;

    const int midiLearnIndex = IndexOfItem (Ids::midiLearn);
    InsertItem (Ids::mpe, midiLearnIndex < 0 ? 0 : midiLearnIndex + 1);
}

void JYToolbar::ShowUpdateItem (bool show)
{
    if (! show)
        RemoveItem (Ids::updateAvailable);
    else if (FindItem (Ids::updateAvailable) == nullptr)
        InsertItem (Ids::updateAvailable, -1);
}

int JYToolbar::AddGenericItem (juce::Component* control)
{
    // Ids are handed out in rising order from the factory's counter. Once the last generic id is
    // used, no further control is accepted until RemoveGenericItems resets the counter.
    const int itemId = factory->nextGenericItemId;
    if (itemId > JYToolbarItemFactory::lastGenericItem)
        return 0;
    ++factory->nextGenericItemId;

    // The id's offset keeps the controls in the order they were added. With Help at index 12, the
    // third control goes to 12 + 1 + 2 = 15; without Help the index is -1 + 1 + 2 = 2. The cap
    // below keeps it within the toolbar.
    const int index = IndexOfItem (Ids::help) + 1 + (itemId - JYToolbarItemFactory::firstGenericItem);
    addItem (*factory, itemId, juce::jmin (index, getNumItems()));

    auto* item = dynamic_cast<CustomGenericToolbarItem*> (FindItem (itemId));
    if (item != nullptr && control != nullptr)
    {
        item->SetContent (control);
        // The item was first laid out while empty, so positions are worked out again now that it
        // has content.
        resized();
    }
    return item != nullptr ? itemId : 0;
}

void JYToolbar::RemoveGenericItems()
{
    // The counter bounds the loop, so it is reset only afterwards. Ids whose item is already gone
    // are harmless, as RemoveItem just answers false.
    for (int id = JYToolbarItemFactory::firstGenericItem; id < factory->nextGenericItemId; ++id)
        RemoveItem (id);
    factory->nextGenericItemId = JYToolbarItemFactory::firstGenericItem;
}

void JYToolbar::FlashMidiLed()
{
    if (auto* button = dynamic_cast<MIDIButton*> (FindItem (Ids::midiLearn)))
        button->FlashLed (midiLedFlashMs);
}

void JYToolbar::resized()
{
    // False places the items at once, without animation.
    updateAllItemPositions (false);
}

//==================================================================================================================
// Refreshing

void JYToolbar::RefreshItems()
{
    auto* gui = core.GetGuiManager();

    if (auto* tempo = dynamic_cast<ToolbarTempoControl*> (FindItem (Ids::tempo)))
        tempo->SetTempo ((float) core.freeRunningTempo);

    if (gui != nullptr)
    {
        auto& undoManager = gui->GetUndoManager();

        // Builds the complete tooltip from word, description and key each time, so repeated
        // refreshes never pile up key texts. The button is enabled only while there is a step to
        // take.
        auto refreshHistoryItem = [this] (int itemId, const juce::String& word, const juce::String& description,
                                          int command, bool enabled)
        {
            if (auto* button = dynamic_cast<CustomToolbarButton*> (FindItem (itemId)))
            {
                const auto keyText = KeyTextOf (command);
                button->SetTooltipText (TRANS (word) + " " + description
                                        + (keyText.isNotEmpty() ? " (" + keyText + ")" : juce::String()));
                button->setEnabled (enabled);
            }
        };
        refreshHistoryItem (Ids::undo, "Undo", undoManager.getUndoDescription(), GuiManager::undoCommand,
                            undoManager.canUndo());
        refreshHistoryItem (Ids::redo, "Redo", undoManager.getRedoDescription(), GuiManager::redoCommand,
                            undoManager.canRedo());

        if (auto* button = dynamic_cast<CustomToolbarButton*> (FindItem (Ids::zoom)))
        {
            // Adding 0.5 rounds to the nearest whole percent. A zoom of 1.15 times 100 gives
            // slightly less than 115 in floating point, which a bare cast would show as 114.
            const int percent = (int) (gui->GetChosenZoom() * 100.0 + 0.5);
            button->SetTooltipText (TRANS ("Zoom") + " (" + juce::String (percent) + "%)");
        }
    }

    if (auto* button = dynamic_cast<CustomToolbarButton*> (FindItem (Ids::quality)))
    {
        button->SetTooltipText (TRANS ("Oversampling Quality") + " (" + juce::String (core.quality) + "x)");
        // A quality of 1 means the ordinary picture; from 2 upwards the high-quality one is shown.
        button->ShowHighQualityPicture (core.quality > 1);
    }

    // Without a cable layer the cable items keep what they last showed.
    if (auto* layer = CableMgr::Of (&core))
    {
        if (auto* toggle = dynamic_cast<CustomToolbarToggle*> (FindItem (Ids::showCables)))
            toggle->SetOn (layer->IsShowingCables());

        // While random colours are on, the circle shows a fresh one at every refresh.
        if (auto* colourItem = dynamic_cast<CustomToolbarColorPicker*> (FindItem (Ids::cableColour)))
        {
            // The circle's fields are plain data, so writing them draws nothing by itself and the
            // repaints are needed. A click on this item reads the same two fields back into the
            // layer.
            auto& circle = colourItem->GetCircle();
            circle.colour = layer->GetNewCableColor();
            circle.isRandom = layer->IsRandomCableColor();
            circle.repaint();
            colourItem->repaint();
        }

        if (auto* transparencyItem = dynamic_cast<CustomTransparencyButton*> (FindItem (Ids::transparency)))
            transparencyItem->GetPopupSlider().SetValue (layer->GetTransparencyLevel());
    }

    RefreshPresetDisplay();
}
