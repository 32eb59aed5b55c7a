// GuiManager: the editor's commands, their keys and the new-preset action.
#include "editor/GuiManager.h"

#include "cables/CableMgr.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleObject.h"
#include "platform/TimeStampLogger.h"
#include "dialogs/SafeDialogManager.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetManager.h"

namespace
{
// A zoom command moves the zoom by 10 points and never past 50 or 150. StepZoom works in whole
// percents and divides by 100 only when it calls SetZoom.
constexpr int zoomStepPercent = 10;
constexpr int smallestZoomPercent = 50;
constexpr int largestZoomPercent = 150;

// CommandRow keeps references to these two strings, not copies, so they have to live as long as
// the table does. That is why they stand at namespace scope.
const juce::String presetsCategory { "Presets" };
const juce::String applicationCategory { "Application" };

/** One row of the command table. */
struct CommandRow
{
    // Takes part in no lookup: RowFor finds a row by its position, so this field only shows which
    // command the row belongs to.
    juce::CommandID id;
    const char* name;
    const char* description;
    const juce::String& category;
    // A text character of 0 matches a key press with any text. A row that sets one needs the
    // special handling in getCommandInfo and in CommandKeys::keyPressed.
    juce::KeyPress key;
};

// JUCE's commandModifier is the Command key on macOS and the Ctrl key on Windows and Linux, so one
// table serves all platforms.
const juce::ModifierKeys ctrl { juce::ModifierKeys::commandModifier };
const juce::ModifierKeys ctrlShift { juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier };

// Finds the row by subtraction: newPresetCommand gives row 0, the id after it row 1, and so on.
// The id must have passed IsCommand first, because nothing here checks the range.
const CommandRow& RowFor (juce::CommandID id)
{
    using namespace juce;
    // The rows must stand in the same order as the command ids, with no gaps. A row added, removed
    // or moved without the matching change to the ids gives every later command its neighbour's
    // name and key. The table is built on the first call, once the strings and modifiers it uses
    // exist.
    static const CommandRow rows[] = {
        { GuiManager::newPresetCommand, "New Preset", "Create a blank preset", presetsCategory, KeyPress ('n', ctrl, 0) },
        { GuiManager::newPresetWithoutAskingCommand, "New Preset", "Create a blank preset", presetsCategory,
          KeyPress ('n', ctrlShift, 0) },
        { GuiManager::savePresetCommand, "Save Preset", "Save the current preset", presetsCategory,
          KeyPress ('s', ctrl, 0) },
        { GuiManager::savePresetOverCommand, "Save Preset", "Save the current preset", presetsCategory,
          KeyPress ('s', ctrlShift, 0) },
        { GuiManager::undoCommand, "Undo", "Undo the last operation", applicationCategory, KeyPress ('z', ctrl, 0) },
        { GuiManager::redoCommand, "Redo", "Redo the last undone operation", applicationCategory,
          KeyPress ('y', ctrl, 0) },
        { GuiManager::midiMappingCommand, "Show/Hide MIDI Mapping", "Show/Hide MIDI Mapping.", applicationCategory,
          KeyPress ('2', ctrl, 0) },
        { GuiManager::mpeMappingCommand, "Show/Hide MPE Mapping", "Show/Hide MPE Mapping", applicationCategory,
          KeyPress ('1', ctrl, 0) },
        { GuiManager::zoomDefaultCommand, "Zoom to 100%", "Zoom To default of 100%.", applicationCategory,
          KeyPress ('0', ModifierKeys(), 0) },
        { GuiManager::zoomInCommand, "Zoom In", "Zoom in.", applicationCategory, KeyPress ('=', ctrl, 0) },
        { GuiManager::zoomOutCommand, "Zoom Out", "Zoom out.", applicationCategory, KeyPress ('-', ctrl, 0) },
        { GuiManager::nextPresetCommand, "Next Preset", "Move to next preset.", presetsCategory,
          KeyPress (KeyPress::rightKey, ctrl, 0) },
        { GuiManager::previousPresetCommand, "Previous Preset", "Move to the previous preset.", presetsCategory,
          KeyPress (KeyPress::leftKey, ctrl, 0) },
        { GuiManager::qwertyKeyboardCommand, "Show/Hide QWERTY Keyboard", "Show/Hide QWERTY Keyboard.",
          applicationCategory, KeyPress ('k', ctrl, 'k') },
        { GuiManager::cablesCommand, "Show/Hide Cables", "Show/Hide all cables.", applicationCategory,
          KeyPress ('D', ctrl, 0) },
        { GuiManager::midiPanicCommand, "MIDI Panic!", "MIDI Panic!", applicationCategory, KeyPress ('m', ctrl, 'm') },
    };
    return rows[id - GuiManager::newPresetCommand];
}

// Accepts the closed range from the first to the last command id. A command added outside these
// two ends would be neither listed by getAllCommands nor described by getCommandInfo.
bool IsCommand (juce::CommandID id)
{
    return id >= GuiManager::newPresetCommand && id <= GuiManager::midiPanicCommand;
}
} // namespace

//==================================================================================================================
// Registration and keys

void GuiManager::RegisterCommands()
{
    // Commands are offered to this object before any other target. Registration then calls
    // getAllCommands and getCommandInfo on it, which is where the default keys come from.
    commandManager.setFirstCommandTarget (this);
    commandManager.registerAllCommandsForTarget (this);

    // The listener is commandKeys and not the mapping set itself, so that each key passes its
    // checks before it can start a command.
    if (commandManager.getKeyMappings() != nullptr)
        addKeyListener (&commandKeys);
}

// Returns false for a key it does not use, which leaves that key to other listeners and
// components. The mapping set looks up the command and invokes it, which ends in perform.
bool GuiManager::CommandKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    auto* mappings = owner.commandManager.getKeyMappings();
    if (mappings == nullptr)
        return false;

    // A modal dialog holds the keys: nothing underneath it changes while it asks.
    if (owner.dialogManager != nullptr && ! owner.dialogManager->GetModalDialogs().isEmpty())
        return false;

    // With Ctrl held, a letter can arrive with a control character as its text: Ctrl+K comes as
    // 0x0B. That differs from the 'k' in the QWERTY keyboard row and the key would not match.
    // Passing 0 as the text makes the comparison rest on key code and modifiers alone.
    const auto text = key.getTextCharacter();
    if (text > 0 && text < 0x20 && key.getModifiers().isCtrlDown())
        return mappings->keyPressed (juce::KeyPress (key.getKeyCode(), key.getModifiers(), 0), origin);

    return mappings->keyPressed (key, origin);
}

bool GuiManager::CommandKeys::keyStateChanged (bool isKeyDown, juce::Component* origin)
{
    auto* mappings = owner.commandManager.getKeyMappings();
    return mappings != nullptr && mappings->keyStateChanged (isKeyDown, origin);
}

//==================================================================================================================
// The command table

void GuiManager::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Relies on the ids being consecutive, as RowFor does.
    for (juce::CommandID id = newPresetCommand; id <= midiPanicCommand; ++id)
        commands.add (id);
}

// JUCE asks for this at registration and again whenever it needs a command's current state, so the
// enabled flag is worked out afresh on each call. An early return leaves the result as the caller
// passed it in.
void GuiManager::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (! IsCommand (commandID))
        return;

    // With undo switched off in the preferences, undo and redo get no name and no default key. The
    // perform method tests the same switch again before it touches the undo manager.
    const bool undoItems = JYPrefs::GetInstance()->switches.undoRedo;
    if ((commandID == undoCommand || commandID == redoCommand) && ! undoItems)
        return;

    const auto& row = RowFor (commandID);
    result.setInfo (row.name, row.description, row.category, 0);
    result.addDefaultKeypress (row.key.getKeyCode(), row.key.getModifiers());
    // addDefaultKeypress builds its key with a text character of 0. For a row that has one, such
    // as 'k' or 'm', the entry just added is replaced by the row's complete key.
    if (row.key.getTextCharacter() != 0)
        result.defaultKeypresses.getReference (result.defaultKeypresses.size() - 1) = row.key;

    bool enabled = true;
    switch (commandID)
    {
        case savePresetCommand:
            enabled = presetModified;
            break;
        // Needs unsaved changes and also a current preset with an id, so a preset that has none
        // can only be saved with the plain save command.
        case savePresetOverCommand:
            enabled = presetModified && presetManager != nullptr
                      && presetManager->GetCurrentPreset().presetID.isNotEmpty();
            break;
        case undoCommand:
            enabled = undoManager.canUndo();
            break;
        case redoCommand:
            enabled = undoManager.canRedo();
            break;
        default:
            break;
    }
    // JUCE does not invoke a command that is inactive, so the state set here also decides whether
    // its key does anything.
    result.setActive (enabled);
}

// True means the command was dealt with, even if there was nothing to do, for example without a
// preset manager. False lets JUCE offer the command to the next target.
bool GuiManager::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case newPresetCommand:
            NewPreset (false);
            return true;

        case newPresetWithoutAskingCommand:
            NewPreset (true);
            return true;

        case savePresetCommand:
        case savePresetOverCommand:
            // Both save commands take this path. A preset that already has a location is saved
            // straight away; one without a location needs a name and place first, so the save
            // window opens.
            if (presetManager != nullptr && presetManager->GetCurrentPreset().location.isNotEmpty())
            {
                auto preset = presetManager->GetCurrentPreset();
                presetManager->SavePreset (preset, true, true);
            }
            else
                ShowSaveWindow();
            return true;

        case undoCommand:
            if (JYPrefs::GetInstance()->switches.undoRedo)
                undoManager.undo();
            return true;

        case redoCommand:
            if (JYPrefs::GetInstance()->switches.undoRedo)
                undoManager.redo();
            return true;

        case midiMappingCommand:
        case mpeMappingCommand:
        {
            // Tab 0 is the MIDI mapping and tab 1 the MPE mapping. The window closes only if the
            // wanted tab is already in front: with tab 1 open, the MIDI command switches to tab 0,
            // and a second press closes the window.
            const int tab = info.commandID == midiMappingCommand ? 0 : 1;
            ShowTabWindow (! HasTabWindow() || GetCurrentTab() != tab, tab, true);
            resized();
            return true;
        }

        case zoomDefaultCommand:
            SetZoom (1.0, true);
            return true;

        case zoomInCommand:
            StepZoom (zoomStepPercent);
            return true;

        case zoomOutCommand:
            StepZoom (-zoomStepPercent);
            return true;

        case nextPresetCommand:
        case previousPresetCommand:
            if (presetManager != nullptr)
                presetManager->StepPreset (info.commandID == nextPresetCommand ? 1 : -1);
            return true;

        case qwertyKeyboardCommand:
            ShowQwertyKeyboard (! IsQwertyKeyboardShowing());
            return true;

        case cablesCommand:
        {
            // Only a product with cables has a cable layer.
            auto* layer = CableMgr::Of (&core);
            if (layer == nullptr)
                return false;
            layer->SetShowCables (! layer->IsShowingCables());
            RefreshToolbar();
            return true;
        }

        case midiPanicCommand:
            if (auto* module = core.module)
                module->HandleMessage (nullptr, ModuleMessage::allNotesOff, 0.0, 0, 0, 0, nullptr);
            return true;

        default:
            return false;
    }
}

void GuiManager::StepZoom (int percent)
{
    // The chosen zoom is rounded to a whole percent first, so 1.234 zooms in to 1.33 and out to 1.13.
    const int current = (int) (GetChosenZoom() * 100.0 + 0.5);
    // Steps stop at the limits: from 145 percent, zooming in asks for 155 and gets 150. The 0.5
    // above matters because 1.15 * 100.0 comes out just under 115 and would be cut to 114.
    const int target = juce::jlimit (smallestZoomPercent, largestZoomPercent, current + percent);
    SetZoom (target / 100.0, true);
}

//==================================================================================================================
// New preset

void GuiManager::NewPreset (bool force)
{
    // The question is put only if there are changes, the preference asks for it and the caller
    // does not force the new preset.
    if (presetModified && JYPrefs::GetInstance()->values.bAskToSave && ! force)
    {
        // The call returns before the user has answered. OnDialogResult picks the answer up by the
        // id "newDoc", so the two spellings must stay the same: No makes the blank preset there,
        // Yes opens the save window, and Cancel leaves everything as it is.
        messageDialog->AskYesNoCancel ("newDoc", "Save Your Changes?",
                                       "Would you like to save your changes before proceeding?");
        return;
    }

    MakeBlankPreset();
}
