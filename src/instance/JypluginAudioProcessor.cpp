#include "instance/JypluginAudioProcessor.h"

#include "core/HostEntryLock.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "instance/JYInstance.h"
#include "instance/host/JYHost.h"
#include "mapping/MPEStoredFields.h"
#include "core/JYPrefs.h"
#include "core/ModuleUnloadCallbacks.h"
#include "core/ProductConfiguration.h"
#include "core/SafeValueTreeReader.h"
#include "platform/TimeStampLogger.h"
#include "editor/GuiManager.h"
#include "editor/JypluginAudioProcessorEditor.h"
#include "platform/DynamicLibrary.h"
#include "platform/ModalFileChooser.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "services/JYInternet.h"

namespace
{
constexpr int hostApiLevel = 7;
const char* const moduleChooserTitle = "Locate the plugin *module* file";
const char* const moduleNotLoadedTitle = "Module Not Loaded";
const char* const locateModuleRequest = "Locate the plugin module file.";
const char* const resourceChooserTitle = "Locate the plugin *resource* file";
const char* const moduleFilePatterns = "*.dll;*.so";
const char* const resourceFilePatterns = "*.module;*.resource";

/** Whether a stored location names something on disk (with fileOnly: a file, not a folder). Only full paths
    count. */
bool ExistsOnDisk (const juce::String& path, bool fileOnly)
{
    if (! juce::File::isAbsolutePath (path))
        return false;
    const juce::File file (path);
    return fileOnly ? file.existsAsFile() : file.exists();
}

/** The name of the one program of an empty preset list when no preset is current. */
const char* const defaultProgramName = "Default";

/** Applies the control changes waiting in the instance's deferred-command queue (host parameter writes from other
    threads among them). Message thread or a HostEntryLock holder. */
void ApplyDeferredControlChanges (JYCore* core)
{
    if (auto* gui = core != nullptr ? core->GetGuiManager() : nullptr)
    {
        // The queue applies the table that takes posts, and first one retired earlier if there is one.
        gui->GetComponentManager().ApplyPending();
        gui->GetComponentManager().ApplyPending();
    }
}
} // namespace

JypluginAudioProcessor::JypluginAudioProcessor()
    : JypluginAudioProcessor (BusesProperties().withOutput ("Output 1", juce::AudioChannelSet::stereo(), true))
{
}

JypluginAudioProcessor::JypluginAudioProcessor (const BusesProperties& buses)
    : AudioProcessor (buses)
{
    sampleMidi.ensureSize (2048);
    filteredMidi.ensureSize (65536);
}

const juce::String JypluginAudioProcessor::getName() const
{
    return OXNEL_PRODUCT_NAME;
}

//==================================================================================================================
// Start-up

bool JypluginAudioProcessor::InitialiseInstance()
{
    jassert (juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager()
             || HostEntryLock::IsStandingIn());

    JYPrefs::AddUser();
    joinedPreferences = true;
    auto* prefs = JYPrefs::GetInstance();
    ApplyProductConfiguration (*prefs, IsStandalone());

    const bool firstInstance = JYPrefs::GetUserCount() == 1;
    if (firstInstance)
    {
        prefs->SetupPropertiesFile();
        prefs->StartLogging (prefs->ReloadLoggingOn(), true);
    }

    TimeStampLogger::Write ("Instance type = " + juce::String (getWrapperTypeDescription (wrapperType)));
    const juce::PluginHostType hostType;
    TimeStampLogger::Write ("Host = " + juce::String (hostType.getHostDescription()));
    TimeStampLogger::Write ("Host Path =" + juce::String (juce::PluginHostType::getHostPath()));
    TimeStampLogger::Write ("Executable Path = "
                            + juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());

    core = std::make_unique<JYInstance> (*this);
    auto* gui = core->GetGuiManager();

    if (firstInstance)
    {
        prefs->Load();
        ChangeUserPresetFolder (prefs->GetUserPresetFolder());
        if (auto* presetDB = PresetDB::GetInstance())
        {
            presetDB->Load();
            presetDB->StartScanner();
        }

        auto& internet = *JYInternet::GetInstance();
        internet.ApplyServerPreferences (*prefs);
        internet.Start (gui, true);
    }

    if (auto* presets = gui->GetPresetManager())
        presets->ApplyProductBrowserLayout();

    const bool loaded = LoadModuleFromFiles();

    // A host sees a fixed number of parameters from the start, also while the module is missing.
    if (! IsStandalone() && core->module == nullptr)
        if (auto* panel = gui->GetModulePanel())
            panel->CreatePlaceholderParameters (*this);

    if (IsStandalone() && firstInstance)
    {
        gui->RestoreStandaloneSession();
        gui->RaiseJob (GuiManager::Job::standaloneStartup);
    }

    if (! IsStandalone() && loaded)
        gui->SetEditorState (prefs->values.lastPluginZoom, false, 0);

    core->leftFilters = leftFilters;
    core->rightFilters = rightFilters;

    if (const int quality = UsableQualityFactor (prefs->values.LastStandaloneQuality); IsStandalone() && quality > 0)
    {
        SetQualityOversampling (quality);
        core->quality = quality;
        gui->RefreshToolbar();
    }

    return loaded;
}

bool JypluginAudioProcessor::StartModuleLibrary (std::unique_ptr<DynamicLibrary> library, juce::String& failure)
{
    ModuleExports exports;
    if (library != nullptr)
    {
        exports.getModule = library->FindFunction<GetModuleFunction> ("GetModule");
        exports.getAPIVersion = library->FindFunction<GetAPIVersionFunction> ("GetAPIVersion");
        exports.freeModule = library->FindFunction<FreeModuleFunction> ("FreeModule");
    }

    // The library stays loaded until the destructor even when it yields no module object: the module's code may
    // already have registered controls whose tables live in it.
    moduleLibrary = std::move (library);
    return StartModule (exports, failure);
}

bool JypluginAudioProcessor::StartModule (const ModuleExports& exports, juce::String& failure)
{
    auto* host = core != nullptr ? core->GetHost() : nullptr;
    jassert (host != nullptr);

    if (exports.getModule == nullptr || host == nullptr)
    {
        failure = "Failed to find GetModule() function";
        return false;
    }

    auto* module = exports.getModule (host);
    if (module == nullptr)
    {
        failure = "Failed to create new module";
        return false;
    }

    // The module has built its panel inside GetModule: its controls take their theme skins now.
    if (auto* panel = core->GetGuiManager()->GetModulePanel())
        panel->ApplyControlThemes();

    core->apiLevel = exports.getAPIVersion != nullptr ? exports.getAPIVersion() : 0;
    if (core->apiLevel >= 3)
        module->SetHostCapability (2);

    freeModule = exports.freeModule;
    core->module = module;
    module->Init();

    SetHostBusy (false);
    return true;
}

void JypluginAudioProcessor::SetHostBusy (bool busy)
{
    if (auto* host = core != nullptr ? core->GetHost() : nullptr)
    {
        const juce::ScopedLock hostLock (host->GetLock());
        host->busy = busy ? 1 : 0;
    }
}

juce::String JypluginAudioProcessor::GetEngineLibraryName (const juce::String& modulePath)
{
    return modulePath.contains ("debug") ? "jyxdebug6-1-6.dll" : "jyx6-1-6.dll";
}

bool JypluginAudioProcessor::LoadModuleFromFiles()
{
    SetHostBusy (true);

    if (! core->CreateHost (hostApiLevel))
        return false;

    auto* prefs = JYPrefs::GetInstance();
    auto& values = prefs->values;
    auto* gui = core->GetGuiManager();
    auto* panel = gui->GetModulePanel();

    // Where the module library and its resource file are: the stored locations, or the player's picks. A pick is
    // stored only once the module has loaded from it: a file that is no module must not keep later starts from
    // asking again.
    auto libraryPath = values.pluginFileLocation;
    auto resourcePath = values.pluginResourceFileLocation;
    juce::File pickedLibrary;
    bool libraryChooserCancelled = false;

    if (! ExistsOnDisk (libraryPath, false))
    {
        TimeStampLogger::Write ("Library file not found: " + libraryPath);
        if (libraryPath.isNotEmpty())
            ModalFileChooser::ShowNotice (moduleNotLoadedTitle, "The module file " + libraryPath.quoted()
                                                                    + " was not found.\n\n" + locateModuleRequest);
        TimeStampLogger::Write (moduleChooserTitle);
        pickedLibrary = ModalFileChooser::BrowseForFileToOpen (moduleChooserTitle, moduleFilePatterns);
        if (pickedLibrary != juce::File())
            libraryPath = pickedLibrary.getFullPathName();
        else
            libraryChooserCancelled = true;
    }

    if (! ExistsOnDisk (resourcePath, true))
    {
        TimeStampLogger::Write ("Resource file not found: " + resourcePath);
        TimeStampLogger::Write (resourceChooserTitle);
        // The resource file usually lies beside the module library just picked.
        const auto start = pickedLibrary != juce::File() ? pickedLibrary.getParentDirectory() : juce::File();
        const auto picked = ModalFileChooser::BrowseForFileToOpen (resourceChooserTitle, resourceFilePatterns, start);
        if (picked != juce::File())
            resourcePath = picked.getFullPathName();
    }

    juce::String failure;
    bool loaded = false;

    for (;;)
    {
        bool libraryFailed = false;
        failure.clear();

        if (panel == nullptr || ! panel->LoadModuleFromFile (resourcePath))
        {
            failure = "Failed to open plugin resource file";
        }
        else
        {
            // The engine library is held only while the module library loads; the module library keeps it loaded.
            const auto engineName = GetEngineLibraryName (libraryPath);
            const auto productFolder = prefs->GetCommonProductFolder();
            const auto engineFile = productFolder != juce::File() ? productFolder.getChildFile (engineName) : juce::File();
            const auto engine = engineFile != juce::File() ? DynamicLibrary::Open (engineFile) : nullptr;
            if (engine == nullptr)
                TimeStampLogger::Write ("Error: could not open library file "
                                        + (engineFile != juce::File() ? engineFile.getFullPathName() : engineName));

            // A module object of the library about to go is shut down and released while its code is still mapped.
            ReleaseModuleObject();
            moduleLibrary.reset();

            auto library = ExistsOnDisk (libraryPath, true) ? DynamicLibrary::Open (juce::File (libraryPath))
                                                            : nullptr;
            if (library == nullptr)
                failure = "Failed to open module file";
            else
                loaded = StartModuleLibrary (std::move (library), failure);
            libraryFailed = ! loaded;
        }

        if (failure.isNotEmpty())
            TimeStampLogger::Write (failure);

        // A player who cancelled the chooser is not asked again.
        if (! libraryFailed || libraryChooserCancelled)
            break;

        // The library is no module (or none that starts): the player is told so and asked for another one.
        ModalFileChooser::ShowNotice (moduleNotLoadedTitle,
                                      libraryPath.quoted() + " could not be loaded as a module (" + failure + ").\n\n"
                                          + locateModuleRequest);
        TimeStampLogger::Write (moduleChooserTitle);
        pickedLibrary = ModalFileChooser::BrowseForFileToOpen (moduleChooserTitle, moduleFilePatterns);
        if (pickedLibrary == juce::File())
            break;
        libraryPath = pickedLibrary.getFullPathName();
    }

    if (! loaded)
    {
        // A failed load leaves the instance silent (no module object), never busy, and the player is told.
        SetHostBusy (false);
        gui->ShowNoModuleMessage (failure);
        return false;
    }

    values.pluginFileLocation = libraryPath;
    values.pluginResourceFileLocation = resourcePath;

    panel->RefreshDisplayTexts();
    if (! IsStandalone())
        panel->PublishHostParameters (*this);
    gui->FinishStartup();
    return true;
}

//==================================================================================================================
// Teardown

void JypluginAudioProcessor::ReleaseModuleObject()
{
    if (core == nullptr)
    {
        freeModule = nullptr;
        return;
    }

    if (core->module == nullptr)
    {
        // Controls made before the module object was taken (or after it was dropped) must not outlive the
        // instance either: their timers would read it.
        if (auto* gui = core->GetGuiManager())
            if (auto* panel = gui->GetModulePanel())
                panel->DeleteModuleControls();

        freeModule = nullptr;
        return;
    }

    // No block may call the module once it is shutting down.
    SetHostBusy (true);

    // Dialogs and questions that belong to the module close while it can still take their answers' clean-up.
    ModuleUnloadCallbacks::Call (*core);

    auto* module = core->module;
    module->Shutdown();

    // Controls the module left behind would outlive its records (and their timers would call into the released
    // library): they go now, before the library releases the module.
    if (auto* gui = core->GetGuiManager())
        if (auto* panel = gui->GetModulePanel())
            panel->DeleteModuleControls();

    {
        // The audio thread must not find the object once it is being released.
        if (auto* host = core->GetHost())
        {
            const juce::ScopedLock hostLock (host->GetLock());
            core->module = nullptr;
        }
        else
        {
            core->module = nullptr;
        }
    }

    if (freeModule != nullptr)
        freeModule (module);
    freeModule = nullptr;
}

JypluginAudioProcessor::~JypluginAudioProcessor()
{
    const HostEntryLock entry;
    TimeStampLogger::Write ("~JypluginAudioProcessor Enter");

    if (core != nullptr)
        if (auto* gui = core->GetGuiManager())
            gui->SaveSessionState();

    if (joinedPreferences)
        JYPrefs::GetInstance()->Save();

    ReleaseModuleObject();

    core.reset();
    TimeStampLogger::Write ("~JypluginAudioProcessor EXIT");

    if (joinedPreferences)
        JYPrefs::RemoveUser();

    moduleLibrary.reset();
}

//==================================================================================================================
// Editor, programs and state

juce::AudioProcessorEditor* JypluginAudioProcessor::createEditor()
{
    return new JypluginAudioProcessorEditor (*this);
}

int JypluginAudioProcessor::getNumPrograms()
{
    const HostEntryLock entry;
    auto* gui = core != nullptr ? core->GetGuiManager() : nullptr;
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    return juce::jmax (1, presets != nullptr ? presets->GetNumPresetsInCurrentList() : 0);
}

int JypluginAudioProcessor::getCurrentProgram()
{
    const HostEntryLock entry;
    auto* gui = core != nullptr ? core->GetGuiManager() : nullptr;
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    return juce::jmax (0, presets != nullptr ? presets->GetCurrentPresetIndex() : 0);
}

// The display name of preset i of the current list (its file name when that is empty); for the one program of an
// empty list the current preset's name, or "Default". Any non-audio thread (HostEntryLock).
const juce::String JypluginAudioProcessor::getProgramName (int index)
{
    const HostEntryLock entry;
    auto* gui = core != nullptr ? core->GetGuiManager() : nullptr;
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    if (presets == nullptr)
        return index == 0 ? juce::String (defaultProgramName) : juce::String();

    const auto& list = presets->GetCurrentList();
    if (juce::isPositiveAndBelow (index, list.size()))
    {
        const auto& preset = list.getReference (index);
        return preset.displayName.isNotEmpty() ? preset.displayName : preset.name;
    }

    // Hosts list programs by name: the one program of an empty list is the sound that plays.
    if (index == 0 && list.isEmpty())
    {
        const auto& current = presets->GetCurrentPreset();
        if (current.displayName.isNotEmpty())
            return current.displayName;
        return current.name.isNotEmpty() ? current.name : juce::String (defaultProgramName);
    }

    return {};
}

// Any non-audio thread (HostEntryLock): never waits for good on the message thread.
void JypluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const HostEntryLock entry;

    // Values the host wrote from its other threads are in the state it asks for now.
    ApplyDeferredControlChanges (core.get());

    juce::ValueTree state ("savedState");
    if (core != nullptr)
        if (auto* gui = core->GetGuiManager())
            gui->SavePluginStateToValueTree (state);

    juce::MemoryOutputStream out (destData, false);
    state.writeToStream (out);
}

// Any non-audio thread (HostEntryLock). When it returns, host parameters, controls and module agree: no control
// change the host made before is still waiting.
void JypluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const HostEntryLock entry;

    // What the host wrote before the state came is older than the state: it is applied first, so that nothing
    // of it moves a control after the state has set it.
    ApplyDeferredControlChanges (core.get());

    // Host data may be damaged: it is checked before it is parsed, and what is not a tree reaches GuiManager as
    // an invalid tree, which changes nothing. A number in it that is NaN or infinite costs only its own field,
    // which reads as its default.
    juce::String problem;
    const auto state = SafeValueTreeReader::ReadPlayerData (data, sizeInBytes > 0 ? (size_t) sizeInBytes : 0,
                                                           "The plug-in state", &problem,
                                                           &MPEStoredFieldDefault);
    if (! state.isValid())
        TimeStampLogger::Write ("setStateInformation: the host's data holds no state tree (" + problem + ")");

    if (core != nullptr)
        if (auto* gui = core->GetGuiManager())
            gui->LoadPluginStateFromValueTree (state);

    // When this returns, the host's parameters, the controls and the module hold the state's values.
    ApplyDeferredControlChanges (core.get());
}

//==================================================================================================================

bool ChangeUserPresetFolder (const juce::String& folder)
{
    return PresetDB::SetUserPresetFolder (folder);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Hosts may create the processor on their own thread before the message loop runs there: start-up builds
    // components and calls the module, so it holds the message manager's lock, or stands in for the message thread
    // when that does not answer.
    const HostEntryLock entry;
    auto* processor = new JypluginAudioProcessor();
    processor->InitialiseInstance();
    return processor;
}
