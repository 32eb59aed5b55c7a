/*
 * Connects the host's processor calls to one instance made of the shared preferences, a core and
 * an optional module. createPluginFilter constructs the processor and then calls
 * InitialiseInstance, which joins JYPrefs, builds the core and looks for a module;
 * StartModuleLibrary can supply one afterwards. Program and state calls take the message manager
 * lock and go through the core's GuiManager, falling back to plain defaults when there is none.
 * Teardown saves first, then releases the module object, the core and the preferences, and unloads
 * the library last.
 */
#include "core/JypluginAudioProcessor.h"

#include "core/JYCore.h"
#include "core/JYHost.h"
#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"
#include "core/SafeValueTreeReader.h"
#include "core/TimeStampLogger.h"
#include "editor/GuiManager.h"
#include "editor/JypluginAudioProcessorEditor.h"
#include "platform/DynamicLibrary.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "services/JYInternet.h"

JypluginAudioProcessor::JypluginAudioProcessor()
    : JypluginAudioProcessor (BusesProperties().withOutput ("Output 1", juce::AudioChannelSet::stereo(), true))
{
}

JypluginAudioProcessor::JypluginAudioProcessor (const BusesProperties& buses)
    : AudioProcessor (buses)
{
    // Reserved once here, so that filling the buffers up to these byte counts later needs no new
    // allocation.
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
    jassert (juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager());

    // Joining comes before the count is read below, so the first live instance sees exactly 1. The
    // flag tells the destructor that there is a count to give back.
    JYPrefs::AddUser();
    joinedPreferences = true;
    auto* prefs = JYPrefs::GetInstance();
    ApplyProductConfiguration (*prefs, IsStandalone());

    const bool firstInstance = JYPrefs::GetUserCount() == 1;
    if (firstInstance)
    {
        // The log opens before the core is built so that start-up lines reach it. That is why
        // LoggingOn alone is read from the file here, ahead of the full Load further down, and why
        // the settings file must be set up first.
        prefs->SetupPropertiesFile();
        prefs->StartLogging (prefs->ReloadLoggingOn(), true);
    }

    TimeStampLogger::Write ("Instance type = " + juce::String (getWrapperTypeDescription (wrapperType)));
    const juce::PluginHostType hostType;
    TimeStampLogger::Write ("Host = " + juce::String (hostType.getHostDescription()));
    TimeStampLogger::Write ("Host Path =" + juce::String (juce::PluginHostType::getHostPath()));
    TimeStampLogger::Write ("Executable Path = "
                            + juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());

    core = std::make_unique<JYCore> (*this);
    auto* gui = core->GetGuiManager();

    // Settings, preset database and internet service are shared by the whole process, so only the
    // first instance starts them. Later instances use the values already in memory; loading again
    // would overwrite unsaved changes with the file's contents.
    if (firstInstance)
    {
        prefs->Load();
        ChangeUserPresetFolder (prefs->GetUserPresetFolder());
        PresetDB::GetInstance()->Load();
        PresetDB::GetInstance()->StartScanner();

        auto& internet = *JYInternet::GetInstance();
        internet.SetUseTestServer (prefs->values.UseTestServer);
        internet.Start (core.get(), gui);
    }

    if (auto* presets = gui->GetPresetManager())
        presets->ApplyProductBrowserLayout();

    const bool loaded = LoadModuleFromFiles();

    if (IsStandalone() && firstInstance)
    {
        gui->RestoreStandaloneSession();
        gui->RaiseJob (GuiManager::Job::standaloneStartup);
    }

    // The saved zoom is applied only in a plug-in whose module has loaded.
    if (! IsStandalone() && loaded)
        gui->SetEditorState (prefs->values.lastPluginZoom, false, 0);

    core->leftFilters = leftFilters;
    core->rightFilters = rightFilters;

    // A stored quality of 0 or less leaves the core's own setting untouched. This runs whether or
    // not a module was loaded.
    if (IsStandalone() && prefs->values.LastStandaloneQuality > 0)
    {
        SetQualityOversampling (prefs->values.LastStandaloneQuality);
        core->quality = prefs->values.LastStandaloneQuality;
        gui->RefreshToolbar();
    }

    return loaded;
}

// Takes ownership of the library. A null library leaves all three exports null, so StartModule
// reports the missing GetModule function. InitialiseInstance must have run before, because
// StartModule needs the core's host.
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

// Creates the module object, publishes it in the core and initialises it, then clears the host's
// busy flag. The failure text is set only when false is returned, and on those paths the core's
// module and freeModule are left as they were.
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

    // GetAPIVersion and FreeModule are optional. Without a version function the level is 0, so
    // SetHostCapability is not called; levels 3 and up get the call before Init.
    core->apiLevel = exports.getAPIVersion != nullptr ? exports.getAPIVersion() : 0;
    if (core->apiLevel >= 3)
        module->SetHostCapability (2);

    freeModule = exports.freeModule;
    // The core gets the pointer before Init runs, so code that Init reaches through the core
    // already finds the module.
    core->module = module;
    module->Init();

    const juce::ScopedLock hostLock (host->GetLock());
    host->busy = 0;
    return true;
}

bool JypluginAudioProcessor::LoadModuleFromFiles()
{
    if (auto* host = core->GetHost())
    {
        const juce::ScopedLock hostLock (host->GetLock());
        host->busy = 1;
    }

    if (! core->CreateHost (7))
        return false;

    // Locating and loading the module's files is not part of this build yet: the instance stays silent until a
    // module is started with StartModuleLibrary.
    auto* host = core->GetHost();
    {
        const juce::ScopedLock hostLock (host->GetLock());
        host->busy = 0;
    }

    if (core->module == nullptr)
        return false;

    core->GetGuiManager()->FinishStartup();
    return true;
}

//==================================================================================================================
// Teardown

void JypluginAudioProcessor::ReleaseModuleObject()
{
    if (core == nullptr || core->module == nullptr)
        return;

    // Shutdown runs while the core still points to the module. The pointer is then cleared under
    // the host lock, and the object is freed only after that lock has been released. A second call
    // finds a null module and returns at once.
    auto* module = core->module;
    module->Shutdown();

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

    // The object goes back through the FreeModule function of the library that made it, so the
    // library must still be loaded here.
    if (freeModule != nullptr)
        freeModule (module);
    freeModule = nullptr;
}

JypluginAudioProcessor::~JypluginAudioProcessor()
{
    const juce::MessageManagerLock messageLock;
    TimeStampLogger::Write ("~JypluginAudioProcessor Enter");

    if (core != nullptr)
        if (auto* gui = core->GetGuiManager())
            gui->SaveSessionState();

    // The flag matters here: GetInstance would otherwise create a fresh singleton, and Save would
    // write from it. Saving follows SaveSessionState so that preference values changed by that
    // call are included.
    if (joinedPreferences)
        JYPrefs::GetInstance()->Save();

    ReleaseModuleObject();

    core.reset();
    TimeStampLogger::Write ("~JypluginAudioProcessor EXIT");

    // Removing the last user deletes JYPrefs, which closes the log, so the EXIT line has to be
    // written before this.
    if (joinedPreferences)
        JYPrefs::RemoveUser();

    // Last of all, because controls destroyed along with the core may still use tables inside the
    // library.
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
    const juce::MessageManagerLock messageLock;
    auto* gui = core != nullptr ? core->GetGuiManager() : nullptr;
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    // Reports at least one program, since hosts may not cope with zero. With an empty list the
    // host sees one program, index 0, whose name is an empty string.
    return juce::jmax (1, presets != nullptr ? presets->GetNumPresetsInCurrentList() : 0);
}

int JypluginAudioProcessor::getCurrentProgram()
{
    const juce::MessageManagerLock messageLock;
    auto* gui = core != nullptr ? core->GetGuiManager() : nullptr;
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    return juce::jmax (0, presets != nullptr ? presets->GetCurrentPresetIndex() : 0);
}

const juce::String JypluginAudioProcessor::getProgramName (int index)
{
    const juce::MessageManagerLock messageLock;
    auto* gui = core != nullptr ? core->GetGuiManager() : nullptr;
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    if (presets == nullptr)
        return {};

    const auto& list = presets->GetCurrentList();
    return juce::isPositiveAndBelow (index, list.size()) ? list.getReference (index).displayName : juce::String();
}

void JypluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::MessageManagerLock messageLock;
    juce::ValueTree state ("savedState");
    if (core != nullptr)
        if (auto* gui = core->GetGuiManager())
            gui->SavePluginStateToValueTree (state);

    // False makes the stream replace the block's old contents instead of appending to them.
    // Without a core the host still receives a valid but empty savedState tree.
    juce::MemoryOutputStream out (destData, false);
    state.writeToStream (out);
}

void JypluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::MessageManagerLock messageLock;

    // Host data may be damaged: it is checked before it is parsed, and what is not a tree reaches GuiManager as
    // an invalid tree, which changes nothing.
    juce::String problem;
    // A negative size becomes 0 here; cast directly to size_t, -1 would turn into the largest
    // possible length.
    const auto state = SafeValueTreeReader::Read (data, sizeInBytes > 0 ? (size_t) sizeInBytes : 0, &problem);
    if (! state.isValid())
        TimeStampLogger::Write ("setStateInformation: the host's data holds no state tree (" + problem + ")");

    if (core != nullptr)
        if (auto* gui = core->GetGuiManager())
            gui->LoadPluginStateFromValueTree (state);
}

//==================================================================================================================

void ChangeUserPresetFolder (const juce::String& folder)
{
    PresetDB::GetInstance()->SetUserPresetFolder (folder);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Hosts may create the processor on their own thread before the message loop runs there: start-up builds
    // components and calls the module, so it holds the message manager's lock.
    const juce::MessageManagerLock messageLock;
    // Construction and start-up are separate steps, and InitialiseInstance asserts that the lock
    // taken above is held. Its result is not passed on: the host gets a processor even when no
    // module was loaded.
    auto* processor = new JypluginAudioProcessor();
    processor->InitialiseInstance();
    return processor;
}
