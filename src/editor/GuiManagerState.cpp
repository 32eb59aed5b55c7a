// GuiManager: the plug-in state tree, the held state and the standalone application's session.
#include "editor/GuiManager.h"

#include <cmath>

#include "cables/CableMgr.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ProcessorSide.h"
#include "core/SharedStringConstants.h"
#include "platform/FileNames.h"
#include "platform/TimeStampLogger.h"
#include "editor/StandaloneAppSide.h"
#include "mapping/ControlMappingManager.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "presets/PresetPaths.h"
#include "services/JYInternet.h"

namespace
{
const juce::Identifier savedStateType { "savedState" };
const juce::Identifier heldStateType { "failedState" };
const juce::Identifier currentPresetChild { "curpreset" };
const juce::Identifier presetTreeChild { "pt" };

namespace Ids
{
const juce::Identifier showingTab { "showingTab" };
const juce::Identifier currentTab { "currentTab" };
const juce::Identifier dirty { "bDirty" };
const juce::Identifier usingMpe { "bUsingMPEInPreset" };
const juce::Identifier zoom { "zoom" };
const juce::Identifier showTab { "showtab" };
const juce::Identifier lastTab { "lasttab" };
const juce::Identifier quality { "quality" };

const juce::Identifier fileLocation { "file_location" };
const juce::Identifier presetId { "preset_ID" };
const juce::Identifier displayName { "displayName" };
const juce::Identifier name { "name" };
const juce::Identifier category { "category" };
const juce::Identifier collection { "collection" };
const juce::Identifier keywords { "keywords" };
const juce::Identifier location { "location" };
const juce::Identifier presetType { "presetType" };
const juce::Identifier deletedFactory { "bIsDeletedFactoryPreset" };
const juce::Identifier editedFactory { "bIsEditedFactoryPreset" };
} // namespace Ids

void WritePresetDescription (juce::ValueTree& tree, const PresetInfo& info)
{
    tree.setProperty (Ids::fileLocation, info.location, nullptr);
    tree.setProperty (Ids::presetId, info.presetID, nullptr);
    tree.setProperty (Ids::displayName, info.displayName, nullptr);
    tree.setProperty (Ids::name, info.name, nullptr);
    tree.setProperty (Ids::category, info.category, nullptr);
    tree.setProperty (Ids::collection, info.collection, nullptr);
    tree.setProperty (Ids::keywords, info.keywords, nullptr);
    tree.setProperty (Ids::location, info.location, nullptr);
    tree.setProperty (Ids::presetType, info.presetType, nullptr);
    tree.setProperty (Ids::deletedFactory, info.bIsDeletedFactoryPreset, nullptr);
    tree.setProperty (Ids::editedFactory, info.bIsEditedFactoryPreset, nullptr);
}

/** Every property the tree has replaces its field; the others stay. "location" is read after "file_location". */
void ReadPresetDescription (const juce::ValueTree& tree, PresetInfo& info)
{
    const auto readText = [&tree] (const juce::Identifier& id, juce::String& field)
    {
        if (tree.hasProperty (id))
            field = tree.getProperty (id).toString();
    };

    readText (Ids::fileLocation, info.location);
    readText (Ids::presetId, info.presetID);
    readText (Ids::displayName, info.displayName);
    readText (Ids::name, info.name);
    readText (Ids::category, info.category);
    readText (Ids::collection, info.collection);
    readText (Ids::keywords, info.keywords);
    readText (Ids::location, info.location);

    if (tree.hasProperty (Ids::presetType))
        info.presetType = tree.getProperty (Ids::presetType);
    if (tree.hasProperty (Ids::deletedFactory))
        info.bIsDeletedFactoryPreset = tree.getProperty (Ids::deletedFactory);
    if (tree.hasProperty (Ids::editedFactory))
        info.bIsEditedFactoryPreset = tree.getProperty (Ids::editedFactory);
}

/** The current preset's description from a plug-in state. The state comes from the host's project, which may come
    from anywhere: a file location that does not lie inside the preset folders is not taken (a save would write
    there), and the preset keeps no location, so that the next save asks where to put it. */
void ReadStateDescription (const juce::ValueTree& tree, PresetInfo& info)
{
    ReadPresetDescription (tree, info);
    if (info.location.isEmpty())
        return;

    const auto* database = PresetDB::GetInstance();
    const auto suffix = database != nullptr ? database->GetPresetFileSuffix() : juce::String();
    juce::StringArray roots { GetFactoryPresetFolder() };
    if (database != nullptr)
        roots.add (database->GetUserPresetFolder());
    roots.add (GetDefaultPresetFolder());

    if (! IsPresetPathInsideRoots (info.location, suffix, roots))
    {
        TimeStampLogger::Write ("GuiManager::LoadPluginStateFromValueTree() ignored the current preset's location "
                                + info.location.quoted() + ": it is not a preset file inside the preset folders");
        info.location = {};
    }
}

/** A tree this manager can apply: one it wrote ("savedState") or held ("failedState"), with something in it. */
bool IsPluginState (const juce::ValueTree& state)
{
    if (! state.isValid() || (! state.hasType (savedStateType) && ! state.hasType (heldStateType)))
        return false;

    return state.getNumProperties() > 0 || state.getNumChildren() > 0;
}
} // namespace

//==================================================================================================================
// Plug-in state

void GuiManager::SavePluginStateToValueTree (juce::ValueTree& state)
{
    TimeStampLogger::Write ("GuiManager::SavePluginStateToValueTree() Enter");

    if (! IsModuleLoaded())
    {
        state = heldPluginState.isValid() ? heldPluginState.createCopy() : juce::ValueTree();
        TimeStampLogger::Write ("GuiManager::SavePluginStateToValueTree -> Module was not loaded.");

        if (heldPluginState.isValid() && heldPluginState.getNumChildren() > 0)
            TimeStampLogger::Write ("GuiManager::SavePluginStateToValueTree -> Restored the previous plugin state data "
                                    "back to host.");

        TimeStampLogger::Write ("GuiManager::SavePluginStateToValueTree() Exit");
        return;
    }

    auto* prefs = JYPrefs::GetInstance();

    // Until an editor has laid this manager out it carries no scale of its own: the recorded zoom stands for it.
    const double scale = isTransformed() ? GetComponentScale (*this) : zoom;

    state.setProperty (Ids::showingTab, prefs->values.bShowingTab, nullptr);
    state.setProperty (Ids::currentTab, prefs->values.lastTabShowing, nullptr);
    state.setProperty (Ids::dirty, presetModified, nullptr);
    state.setProperty (Ids::usingMpe, mpeMode, nullptr);
    state.setProperty (Ids::zoom, scale, nullptr);
    TimeStampLogger::Write ("GuiManager::SavePluginStateToValueTree() Saving Zoom of " + juce::String (scale));
    state.setProperty (Ids::showTab, tabShown, nullptr);
    state.setProperty (Ids::lastTab, tabIndex, nullptr);

    if (prefs->switches.oversamplingQuality)
        state.setProperty (Ids::quality, core.quality, nullptr);

    if (auto* cableLayer = CableMgr::Of (&core))
        cableLayer->WriteSettings (state);

    if (presetManager != nullptr)
    {
        juce::ValueTree description (currentPresetChild);
        WritePresetDescription (description, presetManager->GetCurrentPreset());
        state.appendChild (description, nullptr);

        // Hosts save for autosave and change checks: the live modified mark stays as it is.
        juce::ValueTree presetTree (presetTreeChild);
        state.appendChild (presetTree, nullptr);
        presetManager->WritePresetTree (presetTree, presetManager->GetCurrentPreset(), false, true);
    }

    TimeStampLogger::Write ("GuiManager::SavePluginStateToValueTree() Exit");
}

void GuiManager::LoadPluginStateFromValueTree (const juce::ValueTree& state)
{
    if (! IsPluginState (state))
    {
        TimeStampLogger::Write ("GuiManager::LoadPluginStateFromValueTree() ignored data that holds no plugin state"
                                + (state.isValid() ? " (type '" + state.getType().toString() + "')" : juce::String())
                                + "; nothing was changed.");
        return;
    }

    // This instance never writes a preset without control values: such a state is damaged, and none of it is used.
    if (const auto presetTree = state.getChildWithName (presetTreeChild);
        presetTree.isValid() && ! PresetManager::IsUsablePresetTree (presetTree))
    {
        TimeStampLogger::Write ("GuiManager::LoadPluginStateFromValueTree() refused the state: its preset holds no "
                                "control values ('pd'); nothing was changed.");
        return;
    }

    // A plug-in state brings its own mappings: the global ones are not loaded after it.
    TakeJob (Job::controllerSettingsPlugin);
    TimeStampLogger::Write ("GuiManager::LoadPluginStateFromValueTree() Enter");

    if (! IsModuleLoaded())
    {
        heldPluginState = juce::ValueTree (heldStateType);
        heldPluginState.copyPropertiesAndChildrenFrom (state, nullptr);
        TimeStampLogger::Write ("GuiManager::LoadPluginStateFromValueTree: Failed to restore state as module is not "
                                "loaded.  Saving for later.");
    }
    else
    {
        ApplyPluginState (state);
    }

    TimeStampLogger::Write ("GuiManager::LoadPluginStateFromValueTree() Exit");
}

void GuiManager::ApplyPluginState (const juce::ValueTree& state)
{
    auto* prefs = JYPrefs::GetInstance();
    prefs->values.bShowingTab = state.getProperty (Ids::showingTab, prefs->values.bShowingTab);
    prefs->values.lastTabShowing = state.getProperty (Ids::currentTab, prefs->values.lastTabShowing);

    const bool modified = state.getProperty (Ids::dirty, false);
    double restoredZoom = state.getProperty (Ids::zoom, 1.0);
    const bool restoredTabShown = state.getProperty (Ids::showTab, false);
    const int restoredTab = state.getProperty (Ids::lastTab, 2);

    if (! (std::isfinite (restoredZoom) && restoredZoom > 0.0))
    {
        TimeStampLogger::Write ("GuiManager::LoadPluginStateFromValueTree() ignored an unusable zoom of "
                                + juce::String (restoredZoom));
        restoredZoom = 1.0;
    }

    if (prefs->switches.oversamplingQuality)
    {
        // Kept as the processor runs it: a factor above the maximum as the maximum, one below 1 not at all.
        const int quality = ProcessorSide::UsableQualityFactor (state.getProperty (Ids::quality, 1));
        if (quality > 0 && quality != core.quality)
        {
            core.quality = quality;
            if (auto* processor = core.GetProcessor())
                processor->SetQualityOversampling (quality);
        }
    }

    if (auto* cableLayer = CableMgr::Of (&core))
        cableLayer->ReadSettings (state);

    TimeStampLogger::Write ("GuiManager::LoadPluginStateFromValueTree() Loading Zoom of " + juce::String (restoredZoom));
    tabShown = restoredTabShown;
    tabIndex = restoredTab;
    zoom = restoredZoom;

    SetMPEMode (state.getProperty (Ids::usingMpe, false));

    // A state's preset always holds control values (LoadPluginStateFromValueTree refuses one without); a state
    // without a preset leaves the sound and the mappings alone.
    const auto presetTree = state.getChildWithName (presetTreeChild);
    if (PresetManager::IsUsablePresetTree (presetTree))
    {
        // The tree carries every mapping, global ones included: the old ones go only when it replaces them.
        if (auto* mapping = core.GetMappingManager())
            mapping->RemoveAllMappings();

        if (presetManager != nullptr)
            presetManager->LoadPreset (presetTree, false);
    }

    if (presetManager != nullptr)
        if (const auto description = state.getChildWithName (currentPresetChild); description.isValid())
            ReadStateDescription (description, presetManager->GetCurrentPreset());

    // The preset load leaves presetJustLoaded for the undo manager's change message; keep it that way.
    SetPresetModified (modified, presetJustLoaded);
    RefreshToolbar();

    auto* processor = core.GetProcessor();
    if (! isShowing() && processor != nullptr && processor->GetAudioProcessor().getActiveEditor() != nullptr)
        RaiseJob (Job::delayedZoom);
}

void GuiManager::LoadFailedPluginState()
{
    TimeStampLogger::Write ("Loading Failed Plugin State");

    // Taken first: without a module the load below holds it again rather than losing it.
    const auto held = std::exchange (heldPluginState, juce::ValueTree());
    LoadPluginStateFromValueTree (held);
}

void GuiManager::SetEditorState (double newZoom, bool newTabShown, int newTabIndex)
{
    if (newZoom > 0.0 && std::isfinite (newZoom))
        zoom = newZoom;
    tabShown = newTabShown;
    tabIndex = newTabIndex;
}

//==================================================================================================================
// The standalone application's session

juce::File GuiManager::GetSessionPresetFile()
{
    const auto folder = JYPrefs::GetInstance()->GetProductDataFolder ("Cache", false);
    return folder != juce::File() ? folder.getChildFile (SharedStringConstants::SessionPresetFileName) : juce::File();
}

void GuiManager::SaveSessionState()
{
    if (! IsRunningStandalone())
        return;

    auto& values = JYPrefs::GetInstance()->values;

    // The stored session (the last-preset settings and the session file) is replaced only by a session that took
    // it over: with the module loaded, once the last-session restore has run or a file the player opened has taken
    // its place. Without the module, or before the restore, the current preset is nothing the player chose.
    if (! IsModuleLoaded() || IsJobRaised (Job::lastPreset))
    {
        if (values.LoadLastPresetStandalone && values.LastPresetLoadedForStandalone.isNotEmpty())
            TimeStampLogger::Write ("The last preset " + values.LastPresetLoadedForStandalone.quoted()
                                    + " stays stored: "
                                    + (IsModuleLoaded() ? "it was not restored in this session"
                                                        : "no module was loaded in this session"));
    }
    else if (values.LoadLastPresetStandalone && presetManager != nullptr)
    {
        auto record = presetManager->GetCurrentPreset();
        const auto original = record;

        if (presetModified)
        {
            record.location = GetSessionPresetFile().getFullPathName();
            if (presetManager->SavePreset (record, false, false))
                values.LastPresetLoadedForStandalone = record.location;
            values.lastPreset = original;
        }
        else
        {
            values.LastPresetLoadedForStandalone = record.location;
            values.lastPreset = record;
        }
    }

    // The global mappings are written back only once they were read: a session that never read them (no module)
    // would write an empty list over the player's.
    if (IsModuleLoaded() && ! IsJobRaised (Job::controllerSettingsGlobal))
        if (auto* mapping = core.GetMappingManager())
            mapping->SaveControllerSettings (true);
}

void GuiManager::RestoreStandaloneSession()
{
    const auto& values = JYPrefs::GetInstance()->values;

    if (values.LoadLastPresetStandalone && values.LastPresetLoadedForStandalone.isNotEmpty())
        RaiseJob (Job::lastPreset);

    if (! IsJobRaised (Job::lastPreset))
    {
        presetJustLoaded = false;
        SetModifiedMark (false);
    }

    RaiseJob (Job::controllerSettingsGlobal);
}

void GuiManager::RunLastPresetJob()
{
    auto& values = JYPrefs::GetInstance()->values;
    const auto path = values.LastPresetLoadedForStandalone;

    if (path.isNotEmpty() && presetManager != nullptr)
    {
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

        if (file == juce::File() || ! file.existsAsFile() || ! presetManager->LoadPresetFile (path, false))
        {
            TimeStampLogger::Write ("The last preset " + path.quoted() + " could not be loaded; it is forgotten.");
            values.LastPresetLoadedForStandalone.clear();
        }
        else
        {
            if (file == GetSessionPresetFile())
            {
                // The unsaved changes of the previous run stay marked.
                keepModifiedOnce = true;
                presetJustLoaded = false;
                SetModifiedMark (true);
            }

            // The current preset changed: its change message (queued after the load's own) is the one that the
            // keep-once mark is meant for, so it does not linger and keep the next real load marked.
            presetManager->SetCurrentPreset (values.lastPreset);
            presetManager->sendChangeMessage();
            RefreshToolbar();
            return;
        }
    }

    presetJustLoaded = false;
    SetModifiedMark (false);
}

void GuiManager::RunCommandLineFileJob()
{
    auto* app = GetStandaloneApp();
    if (app == nullptr || presetManager == nullptr || app->GetCommandLineTokens().isEmpty())
        return;

    // A file that arrives while a load is being finished waits for its end.
    if (presetManager->IsLoading())
    {
        RaiseJob (Job::commandLineFile);
        return;
    }

    const auto& token = app->GetCommandLineTokens()[0];
    if (! IsUsableFileName (token, "GuiManager::RunCommandLineFileJob"))
    {
        presetManager->TellPresetNotLoaded (FileNames::StandIn (token), "its name is not UTF-8 text");
        return;
    }

    // A name without its folder is looked for where the application was started.
    const auto named = token.removeCharacters ("\"");
    const auto file = juce::File::isAbsolutePath (named) ? juce::File (named)
                                                         : juce::File::getCurrentWorkingDirectory().getChildFile (named);
    const auto path = file.getFullPathName();

    // A file that does not load leaves the sound as it was, and the last session's restore (waiting behind this
    // job at start-up) still runs: the player is told which file did not load.
    if (! file.existsAsFile())
    {
        presetManager->TellPresetNotLoaded (path, "its file is missing");
        return;
    }

    if (! presetManager->LoadPresetFile (path, true))
    {
        presetManager->TellPresetNotLoaded (path, "its file is damaged or is no preset of this instrument");
        return;
    }

    // The file the player started with replaces the last session's preset, whose restore (waiting behind this job
    // at start-up) would find this load still under way: it does not run, and the last preset stays remembered.
    if (IsJobRaised (Job::lastPreset))
    {
        TakeJob (Job::lastPreset);
        TimeStampLogger::Write ("The last preset " + JYPrefs::GetInstance()->values.LastPresetLoadedForStandalone.quoted()
                                + " is not restored: the preset file " + path.quoted() + " was opened.");
    }

    // A preset from outside the library is offered for saving into it.
    const auto userRoot = GetUserPresetRoot();
    if (userRoot.isNotEmpty() && ! path.contains (userRoot))
        ShowSaveWindow();
}

bool GuiManager::ConfirmQuitWithDownloads()
{
    if (! IsRunningStandalone())
        return true;

    auto* internet = JYInternet::GetInstance();
    if (internet == nullptr || ! internet->AreDownloadsInProgress())
        return true;

    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Downloads In Progress",
                                               "One or more downloads are in progress. If you exit now, the downloads "
                                               "will be incomplete. Are you sure you want to exit?",
                                               {}, {}, this);
}
