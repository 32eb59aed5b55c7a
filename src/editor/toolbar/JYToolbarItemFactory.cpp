/*
 * Toolbar items are described by id in three steps that must agree: one list names the ids a
 * toolbar may contain, one names those it starts with, and createItem turns an id into a
 * component. The preference switches shape only the two lists; createItem does not consult them
 * and makes any id it knows. A new item needs an id, a label, a case in createItem and a place in
 * the lists.
 */
#include "editor/toolbar/JYToolbarItemFactory.h"

#include "core/JYPrefs.h"
#include "editor/toolbar/CableToolbarItems.h"
#include "editor/toolbar/CustomGenericToolbarItem.h"
#include "editor/toolbar/CustomToolbarButton.h"
#include "editor/toolbar/CustomToolbarToggle.h"
#include "editor/toolbar/MIDIButton.h"
#include "editor/toolbar/ToolbarPresetDisplay.h"
#include "editor/toolbar/ToolbarTempoControl.h"

JYToolbarItemFactory::JYToolbarItemFactory (JYCore* c) : core (c) {}

JYToolbarItemFactory::~JYToolbarItemFactory() = default;

// The texts are also the keys that createItem passes to TRANS, so changing one here detaches it
// from its existing translation.
juce::String JYToolbarItemFactory::LabelOf (int itemId)
{
    switch (itemId)
    {
        case newPreset: return "New Preset";
        case loadPreset: return "Load Preset";
        case savePreset: return "Save Preset";
        case presetDisplay: return "Preset";
        case previousPreset: return "Previous Preset";
        case nextPreset: return "Next Preset";
        case undo: return "Undo";
        case redo: return "Redo";
        case settings: return "Settings";
        case zoom: return "Zoom";
        case quality: return "Oversampling Quality";
        case midiLearn: return "MIDI Learn";
        case mpe: return "MPE";
        case tempo: return "TempoControl";
        case transparency: return "Transparency";
        case cableColour: return "Cable Color";
        case showCables: return "Show/Hide Cables";
        case qwertyKeyboard: return "QWERTY Keyboard";
        case midiPanic: return "MIDI Panic!";
        case help: return "Help";
        case updateAvailable: return "Update Available!";
        case convertPresets: return "Convert From Kolvane Presets";
        case test: return "Test";
        default: return {};
    }
}

// The order of the additions is the order of the items in the toolbar. The ids mpe and
// updateAvailable are left out here, though the complete list offers them.
void JYToolbarItemFactory::getDefaultItemSet (juce::Array<int>& ids)
{
    const auto* prefs = JYPrefs::GetInstance();
    const auto& switches = prefs->switches;

    if (switches.presetItems)
        ids.addArray ({ newPreset, savePreset, presetDisplay, previousPreset, nextPreset });
    if (switches.undoRedo)
        ids.addArray ({ undo, redo });
    ids.add (settings);
    if (switches.zoom)
        ids.add (zoom);
    if (switches.midiLearn)
        ids.add (midiLearn);
    if (switches.midiPanicAndKeyboardItems)
        ids.add (midiPanic);
    // The tempo item needs both conditions: its switch has no effect unless the program runs
    // standalone.
    if (prefs->RunsStandalone() && switches.tempoControl)
        ids.add (tempo);
    if (switches.cables)
        ids.addArray ({ transparency, cableColour, showCables });
    // Two switches must be on here, while the complete list asks only for qwertyKeyboard.
    if (switches.midiPanicAndKeyboardItems && switches.qwertyKeyboard)
        ids.add (qwertyKeyboard);
    if (switches.oversamplingQuality)
        ids.add (quality);
    ids.add (help);
    // The flexible spacer takes up the width left over, which keeps the items before it together
    // at the start.
    ids.add (flexibleSpacerId);
}

// Whatever the default set can contain must appear here under the same or looser conditions, as
// JUCE expects this list to cover every usable id. That is why midiLearn, midiPanic and the cable
// items are added without a switch. The ids loadPreset, convertPresets and test are in neither
// list, yet createItem makes them.
void JYToolbarItemFactory::getAllToolbarItemIds (juce::Array<int>& ids)
{
    const auto* prefs = JYPrefs::GetInstance();
    const auto& switches = prefs->switches;

    if (switches.presetItems)
        ids.addArray ({ newPreset, savePreset, presetDisplay, previousPreset, nextPreset });
    if (switches.undoRedo)
        ids.addArray ({ undo, redo });
    ids.add (settings);
    if (switches.zoom)
        ids.add (zoom);
    ids.addArray ({ midiLearn, midiPanic, mpe });
    if (prefs->RunsStandalone() && switches.tempoControl)
        ids.add (tempo);
    ids.addArray ({ transparency, cableColour, showCables });
    if (switches.qwertyKeyboard)
        ids.add (qwertyKeyboard);
    if (switches.oversamplingQuality)
        ids.add (quality);
    // The casts give the list one element type, since the ids come from two different enums: this
    // class's own and that of juce::ToolbarItemFactory.
    ids.addArray ({ (int) help, (int) updateAvailable, (int) separatorBarId, (int) spacerId, (int) flexibleSpacerId });
    // Both ends are included, which adds 501 ids.
    for (int id = firstGenericItem; id <= lastGenericItem; ++id)
        ids.add (id);
}

juce::ToolbarItemComponent* JYToolbarItemFactory::createItem (int itemId)
{
    // The generic range is handled first because its ids have neither a label nor a case below.
    if (itemId >= firstGenericItem && itemId <= lastGenericItem)
        return new CustomGenericToolbarItem (itemId);

    const auto label = TRANS (LabelOf (itemId));

    switch (itemId)
    {
        case presetDisplay:
            // The item takes the core by reference, so a factory made without a core returns null
            // for it; midiLearn and transparency follow the same rule.
            return core != nullptr ? new ToolbarPresetDisplay (*core) : nullptr;

        case midiLearn:
            return core != nullptr ? new MIDIButton (itemId, *core, label) : nullptr;

        case tempo:
            return new ToolbarTempoControl (itemId, label);

        case showCables:
            return new CustomToolbarToggle (itemId, label);

        case transparency:
            return core != nullptr ? new CustomTransparencyButton (*core, itemId, label) : nullptr;

        case cableColour:
            return new CustomToolbarColorPicker (itemId, label);

        case newPreset:
        case loadPreset:
        case savePreset:
        case previousPreset:
        case nextPreset:
        case undo:
        case redo:
        case settings:
        case zoom:
        case quality:
        case mpe:
        case qwertyKeyboard:
        case midiPanic:
        case help:
        case updateAvailable:
        case convertPresets:
        case test:
            // These ids differ only in label and pictures, which the button derives from the id.
            return new CustomToolbarButton (itemId, label);

        default:
            // Separators and spacers do not come through here: juce::Toolbar makes them itself
            // from their special ids.
            return nullptr;
    }
}
