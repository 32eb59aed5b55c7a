// Loading the module from the files the preferences name: the choosers for missing files, the order in which the
// module is started and restored, the engine library's name, every failure with its log line (each leaving a silent
// instance that still works), and a reload that releases the old module object before its library.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <thread>

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "instance/host/JYHost.h"
#include "core/JYPrefs.h"
#include "editor/GuiManager.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogManager.h"
#include "dialogs/SafeMsgDialog.h"
#include "platform/ModalFileChooser.h"
#include "support/FileChoosers.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/ProbeModule.h"
#include "support/ResourceTrees.h"
#include "support/StoredModuleLocations.h"
#include "support/TestEnvironment.h"

using oxnel::test::LogCapture;
using oxnel::test::ProbeLibrary;
using oxnel::test::ScriptedFileChoosers;
using oxnel::test::StoredLocations;

namespace
{
// Runs whole processor instances against a probe library that records the calls it gets, then
// compares that record with the host's state and the captured log. A test normally stores the two
// file locations and resets the probe first, because the constructor of Instance already performs
// the load. Reload tests then call LoadModuleFromFiles on the same instance. The stored
// preferences and the probe's record are shared between tests, so the order of set-up and the
// scope of each helper object matter.
const juce::String moduleChooserTitle { "Locate the plugin *module* file" };
const juce::String resourceChooserTitle { "Locate the plugin *resource* file" };

/** A folder of its own below the test's temporary root. */
juce::File Scratch (const juce::String& name)
{
    // The number goes up with each call, so two calls with the same name get different folders,
    // such as "loading-1/resources" and "loading-2/resources", and no test reads a file that
    // another one wrote.
    static int counter = 0;
    auto folder = juce::File (oxnel::test::IsolatedRoot()).getChildFile ("loading-" + juce::String (++counter))
                      .getChildFile (name);
    folder.createDirectory();
    return folder;
}

/** A resource file of the given API level in a folder of its own. */
juce::File ResourceFile (int level = 7)
{
    // The tree holds a level and an empty "resources" child, enough for the host to accept it. The
    // default level 7 is the one the host accepts; a caller passes another level to have the file
    // refused.
    juce::ValueTree root ("module");
    root.setProperty ("apiVersion", level, nullptr);
    root.appendChild (juce::ValueTree ("resources"), nullptr);
    auto file = Scratch ("resources").getChildFile ("module.resource");
    const auto bytes = oxnel::test::TreeBytes (root);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// A real library that can be opened but has no GetModule, so a load that reaches it fails at the
// function lookup and not at opening the file.
juce::File NoEntryLibrary() { return juce::File (OXNEL_NO_ENTRY_MODULE_PATH); }

/** An instance started the way the entries start it. */
struct Instance
{
    explicit Instance (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
    {
        // The type applies to the next processor constructed, so it has to be set before
        // make_unique and put back afterwards; otherwise a processor made later by another test
        // would start with this type.
        oxnel::test::SetWrapperTypeOfNextProcessor (wrapper);
        processor = std::make_unique<JypluginAudioProcessor>();
        oxnel::test::SetWrapperTypeOfNextProcessor (juce::AudioProcessor::wrapperType_Undefined);
        // The result is kept and not asserted, since the failure tests need an instance whose load
        // was refused.
        loaded = processor->InitialiseInstance();
        // Runs after a failed load too, so every test that builds an Instance also covers
        // preparing a processor without a module. The block size of 64 is the one RunBlockOfOnes
        // uses.
        processor->prepareToPlay (48000.0, 64);
    }

    // The accessors follow pointers without a null check. They hold for a failed load as well,
    // because core, host and panel exist without a module; only Core().module is then null.
    JYCore& Core() const { return *processor->GetCore(); }
    JYHost& Host() const { return *Core().GetHost(); }
    JYContainer& Panel() const { return *Core().GetGuiManager()->GetModulePanel(); }

    /** The largest sample of a block that went in full of ones. */
    float RunBlockOfOnes() const
    {
        // The processor works in place on this buffer. Starting from ones rather than zeros tells
        // silence from untouched input: a block that is merely passed through gives 1, a cleared
        // one gives 0.
        juce::AudioBuffer<float> buffer (2, 64);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, 64);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        // Takes the largest absolute value over both channels, so a result of 0 means that each of
        // the 128 samples is zero.
        return buffer.getMagnitude (0, 64);
    }

    std::unique_ptr<JypluginAudioProcessor> processor;
    bool loaded = false;
};

/** What every failed load leaves: no module object, a host that is not busy, silence, state and rate calls that
    still work, and the host's 512 placeholder parameters. */
void ExpectSilentUsableInstance (const Instance& instance)
{
    // The checks go on to change the instance despite the const reference, since constness does
    // not reach through the processor pointer. Callers must expect the rate and block size to
    // differ afterwards.
    EXPECT_FALSE (instance.loaded);
    EXPECT_EQ (instance.Core().module, nullptr);
    EXPECT_EQ (instance.Host().busy, 0);
    EXPECT_EQ (instance.RunBlockOfOnes(), 0.0f);

    // A rate and block size other than the constructor's 48000 and 64, so the call carries a real
    // change while there is no module to tell.
    instance.processor->prepareToPlay (44100.0, 128);
    // The state is saved and handed straight back: what an instance writes without a module, it
    // must also be able to read without one.
    juce::MemoryBlock state;
    instance.processor->getStateInformation (state);
    instance.processor->setStateInformation (state.getData(), (int) state.getSize());
    // The placeholders stay only while no module is loaded; a successful load of the probe leaves
    // an empty parameter list instead.
    EXPECT_EQ (instance.processor->getParameters().size(), JYContainer::numPlaceholderParameters);
}

bool IsLoadedInProcess (const juce::File& library)
{
    // With RTLD_NOLOAD the call never maps the library; it gives a handle only if the library is
    // already resident. That handle counts as a reference of its own, so it must be closed again
    // or the check itself would keep the library in memory.
    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose (handle);
    return true;
}

// Builds the path the host is expected to try for an engine library, so the tests can compare the
// full log line or place a file there.
juce::String EngineFile (const juce::String& name)
{
    return juce::File (oxnel::test::CommonDataHome()).getChildFile ("TamselAudio/Oxnel").getChildFile (name)
        .getFullPathName();
}
} // namespace

//==================================================================================================================
// A module found through the preferences

TEST (ModuleLoading, AModuleFoundThroughThePreferencesStartsAndRestoresInOrder)
{
    struct Case
    {
        int apiLevel;
        juce::StringArray expected;
    };
    // The capability call separates the cases: modules of level 3 and 7 get it between
    // GetAPIVersion and Init, a module of level 2 does not. The 16 in "SetState 16" is the state
    // size configured below.
    const Case cases[] = {
        { 7, { "GetModule", "GetAPIVersion", "SetHostCapability 2", "Init", "GetState", "HandleMessage 23 0 0 0",
               "SetState 16", "HandleMessage 24 0 0 0" } },
        { 3, { "GetModule", "GetAPIVersion", "SetHostCapability 2", "Init", "GetState", "HandleMessage 23 0 0 0",
               "SetState 16", "HandleMessage 24 0 0 0" } },
        { 2, { "GetModule", "GetAPIVersion", "Init", "GetState", "HandleMessage 23 0 0 0", "SetState 16",
               "HandleMessage 24 0 0 0" } },
    };

    // The resource file stays at level 7 while the module's own level varies. The two are judged
    // separately: a level 2 module still loads with a level 7 resource file.
    const StoredLocations locations (ProbeLibrary::GetFile(), ResourceFile());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.apiLevel);
        // Declared before the instance and therefore destroyed after it, so the probe library is
        // still held while the instance shuts its module down.
        ProbeLibrary probe;
        probe::Config config;
        config.apiLevel = c.apiLevel;
        config.stateSize = 16;
        probe.Reset (config);

        // No answers are scripted and the list of titles must stay empty: with both stored files
        // present, no chooser may open.
        const ScriptedFileChoosers choosers;
        const Instance instance;
        EXPECT_TRUE (instance.loaded);
        EXPECT_TRUE (choosers.titles.isEmpty());
        // Then prepareToPlay tells the rate and silences the notes.
        auto events = probe.GetEvents();
        // The second argument is a count, which JUCE limits to what is left. With 8 expected
        // events and 12 recorded ones, removal starts at index 8 and drops the last 4, so only the
        // start of the list is compared.
        events.removeRange (c.expected.size(), events.size());
        EXPECT_EQ (events.joinIntoString (", "), c.expected.joinIntoString (", "));
        // The size in the event list does not show the content; this flag tells that the restored
        // bytes equal those the module handed out.
        EXPECT_EQ (probe.GetRecord().lastSetStateMatched, 1);
        EXPECT_EQ (instance.Core().module, probe.GetRecord().createdObject);
        EXPECT_EQ (instance.Core().apiLevel, c.apiLevel);
        EXPECT_EQ (instance.Host().busy, 0);

        // A loaded plug-in publishes the controls' parameters only: this module has none.
        EXPECT_TRUE (instance.processor->getParameters().isEmpty());
    }
}

TEST (ModuleLoading, FirstStartAsksForTheModuleThenTheResourceFileAndRemembersThePicks)
{
    const auto resources = ResourceFile();
    ProbeLibrary probe;
    probe.Reset();
    {
        // The block ends the first instance before the second start below, so that start can only
        // know the locations from the preferences.
        LogCapture log;
        ScriptedFileChoosers choosers ({ ProbeLibrary::GetFile(), resources });
        const Instance instance;

        EXPECT_TRUE (instance.loaded);
        // The list keeps the order of the requests, so this also proves that the module is asked
        // for before the resource file.
        EXPECT_EQ (choosers.titles, juce::StringArray (moduleChooserTitle, resourceChooserTitle));
        EXPECT_EQ (choosers.patterns, juce::StringArray ({ "*.dll;*.so", "*.module;*.resource" }));
        // With nothing stored, no path follows the colon. The test with cancelled choosers checks
        // the same lines with a path at the end.
        EXPECT_TRUE (log.ContainsLineEndingWith ("Library file not found:"));
        EXPECT_TRUE (log.ContainsLineEndingWith ("Resource file not found:"));
        EXPECT_TRUE (log.ContainsLineEndingWith (moduleChooserTitle));
        EXPECT_TRUE (log.ContainsLineEndingWith (resourceChooserTitle));
    }

    // The picks were saved with the preferences: the next start asks nothing.
    const auto stored = StoredLocations::Read();
    EXPECT_EQ (stored.first, ProbeLibrary::GetFile().getFullPathName());
    EXPECT_EQ (stored.second, resources.getFullPathName());
    {
        const ScriptedFileChoosers choosers;
        const Instance instance;
        EXPECT_TRUE (instance.loaded);
        EXPECT_TRUE (choosers.titles.isEmpty());
    }

    StoredLocations::Clear();  // for the other tests
}

TEST (ModuleLoading, CancelledChoosersKeepTheStoredLocations)
{
    // The resource location exists but is a folder. It must count as missing just like a path that
    // does not exist, so the check has to be for a file and not for mere existence.
    const auto folder = Scratch ("not-a-file");
    const StoredLocations locations ("/nonexistent/OxnelModule.so", folder.getFullPathName());
    {
        LogCapture log;
        const ScriptedFileChoosers choosers;
        const Instance instance;

        // Both titles appear although the first chooser was cancelled: giving up on the module
        // file does not skip the question for the resource file.
        EXPECT_EQ (choosers.titles, juce::StringArray (moduleChooserTitle, resourceChooserTitle));
        EXPECT_TRUE (log.ContainsLineEndingWith ("Library file not found: /nonexistent/OxnelModule.so"));
        EXPECT_TRUE (log.ContainsLineEndingWith ("Resource file not found: " + folder.getFullPathName()));
        // The load stops at the resource file, before the missing library is opened, so this is
        // the failure reported in the end.
        EXPECT_TRUE (log.ContainsLineEndingWith ("Failed to open plugin resource file"));
        ExpectSilentUsableInstance (instance);
    }

    const auto stored = StoredLocations::Read();
    EXPECT_EQ (stored.first, "/nonexistent/OxnelModule.so");
    EXPECT_EQ (stored.second, folder.getFullPathName());
}

//==================================================================================================================
// Failures

TEST (ModuleLoading, EveryFailureIsLoggedAndLeavesASilentUsableInstance)
{
    // The file exists, so no chooser opens for it, and the failure comes from opening it as a
    // library.
    const auto notALibrary = Scratch ("text").getChildFile ("module.so");
    notALibrary.replaceWithText ("no library here");
    const auto garbage = Scratch ("garbage").getChildFile ("module.resource");
    garbage.replaceWithText ("no value tree here");

    struct Case
    {
        const char* name;
        juce::File library, resources;
        bool getModuleReturnsNull;
        juce::StringArray expectedLines;
        bool libraryTried;
    };
    // The cases follow the stages of a load: resource file, library, function lookup, object. The
    // first two pair a bad resource file with a library that would fail as well, so the expected
    // line shows which of the two is checked first. A wrong level gives two lines, the reason and
    // then the general failure.
    const Case cases[] = {
        { "resource file of another level", NoEntryLibrary(), ResourceFile (6), false,
          { "Module API Level 6 does not match Host API Level 7", "Failed to open plugin resource file" }, false },
        { "unreadable resource file", NoEntryLibrary(), garbage, false, { "Failed to open plugin resource file" },
          false },
        { "module file that is no library", notALibrary, ResourceFile(), false, { "Failed to open module file" },
          true },
        { "no GetModule export", NoEntryLibrary(), ResourceFile(), false, { "Failed to find GetModule() function" },
          true },
        { "GetModule makes no object", ProbeLibrary::GetFile(), ResourceFile(), true,
          { "Failed to create new module" }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProbeLibrary probe;
        probe::Config config;
        config.getModuleReturnsNull = c.getModuleReturnsNull ? 1 : 0;
        probe.Reset (config);

        const StoredLocations locations (c.library, c.resources);
        LogCapture log;
        {
            const Instance instance;
            for (const auto& line : c.expectedLines)
                EXPECT_TRUE (log.ContainsLineEndingWith (line)) << line;

            // The engine library is looked for only once the resource file is accepted.
            EXPECT_EQ (log.ContainsText ("Error: could not open library file"), c.libraryTried);
            // A refused resource file must stop the load before the module library is mapped, not
            // merely before it is used.
            if (! c.libraryTried)
                EXPECT_FALSE (IsLoadedInProcess (c.library));

            // With no object there is nothing to ask for its version, initialise or free, so the
            // first call must also be the last.
            if (c.getModuleReturnsNull)
                EXPECT_EQ (probe.GetEvents().joinIntoString (", "), "GetModule");

            ExpectSilentUsableInstance (instance);

            // A module started afterwards runs in the same instance.
            probe.Reset();
            // The reset before this also drops the setting that makes GetModule return null. The
            // start then shows that the failed load left nothing behind that blocks a later one.
            oxnel::test::StartProbe (*instance.processor);
            EXPECT_NE (instance.Core().module, nullptr);
        }
    }
}

//==================================================================================================================
// Engine library

TEST (ModuleLoading, TheEngineLibraryNameFollowsTheWordDebugInTheModulePath)
{
    struct Case
    {
        const char* path;
        const char* engine;
    };
    // The search is for lower-case "debug" anywhere in the path. "mydebugbuild" contains it and
    // selects the debug engine, while "Debug" and "DEBUG" do not match and select the plain one.
    const Case cases[] = {
        { "/opt/modules/debug/Module.so", "jyxdebug6-1-6.dll" },
        { "/opt/modules/mydebugbuild/Module.so", "jyxdebug6-1-6.dll" },
        { "/opt/modules/Debug/Module.so", "jyx6-1-6.dll" },
        { "/opt/modules/DEBUG/Module.so", "jyx6-1-6.dll" },
        { "/opt/modules/release/Module.so", "jyx6-1-6.dll" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (JypluginAudioProcessor::GetEngineLibraryName (c.path), c.engine) << c.path;

    // Loading from such paths asks for that file in the product's all-users folder, goes on without it, and loads
    // the module all the same.
    const auto resources = ResourceFile();
    for (const auto& [folderName, engine] : { std::pair { "debug", "jyxdebug6-1-6.dll" },
                                              std::pair { "Debug", "jyx6-1-6.dll" } })
    {
        SCOPED_TRACE (folderName);
        // Both links lead to the same library, so only the folder in the stored path differs. The
        // engine name must follow that path and not the link's target. The temporary root itself
        // must not contain "debug" in lower case, or the second case would select the debug
        // engine.
        const auto link = Scratch (folderName).getChildFile ("OxnelProbe.so");
        ASSERT_TRUE (ProbeLibrary::GetFile().createSymbolicLink (link, true));

        ProbeLibrary probe;
        probe.Reset();
        const StoredLocations locations (link, resources);
        LogCapture log;
        const Instance instance;

        EXPECT_TRUE (instance.loaded);
        EXPECT_TRUE (log.ContainsLineEndingWith ("Error: could not open library file " + EngineFile (engine)));
        // Exactly one line: the host tries one engine file per load and does not fall back to the
        // other name.
        EXPECT_EQ (log.CountLinesContaining ("Error: could not open library file"), 1);
    }
}

TEST (ModuleLoading, AnEngineLibraryInTheProductFolderLoadsQuietlyAndIsLetGoAfterTheModule)
{
    const auto engine = juce::File (EngineFile ("jyx6-1-6.dll"));
    ASSERT_TRUE (engine.getParentDirectory().createDirectory());
    // A library without GetModule will do here, because the engine file only has to open; the host
    // asks it for no module.
    ASSERT_TRUE (NoEntryLibrary().copyFileTo (engine));

    ProbeLibrary probe;
    probe.Reset();
    {
        const StoredLocations locations (ProbeLibrary::GetFile(), ResourceFile());
        LogCapture log;
        const Instance instance;

        EXPECT_TRUE (instance.loaded);
        EXPECT_FALSE (log.ContainsText ("Error: could not open library file"));
        EXPECT_FALSE (log.ContainsText ("Cannot load library"));

        // Only the module library keeps it; here nothing does, so its hold ended with the load.
        EXPECT_FALSE (IsLoadedInProcess (engine));
    }
    // Other tests expect the log line about a missing engine library, so the copy must not outlive
    // this test. By now the instance that loaded it is gone.
    engine.deleteFile();
}

//==================================================================================================================
// Reloading

TEST (ModuleLoading, AReloadReleasesTheOldModuleObjectBeforeItsLibrary)
{
    // Holding the library here keeps it mapped through the reload, so both starts and the shutdown
    // between them appear in one event list.
    ProbeLibrary probe;
    probe.Reset();
    const StoredLocations locations (ProbeLibrary::GetFile(), ResourceFile());
    const Instance instance;
    ASSERT_TRUE (instance.loaded);
    // Must be read before the reload, which replaces createdObject with the new module's address.
    auto* first = probe.GetRecord().createdObject;

    ASSERT_TRUE (instance.processor->LoadModuleFromFiles());

    const auto events = probe.GetEvents();
    const int shutdown = events.indexOf ("Shutdown");
    const int freed = events.indexOf ("FreeModule");
    // The search begins at index 1 to skip the first load's GetModule at index 0, so it finds the
    // call made by the reload.
    const int second = events.indexOf ("GetModule", false, 1);
    // A missing event gives -1, which would let the next comparison pass for any FreeModule found.
    // Stopping here keeps the order checks meaningful.
    ASSERT_GE (shutdown, 0);
    EXPECT_GT (freed, shutdown);
    EXPECT_GT (second, freed);
    EXPECT_EQ (probe.GetRecord().freedObject, first);
    EXPECT_EQ (instance.Core().module, probe.GetRecord().createdObject);
    EXPECT_EQ (instance.Host().busy, 0);
}

TEST (ModuleLoading, AReloadWhenTheLibraryIsHeldByNobodyElseRunsTheNewModule)
{
    const StoredLocations locations (ProbeLibrary::GetFile(), ResourceFile());
    const Instance instance;  // the instance holds the only reference to the probe library
    ASSERT_TRUE (instance.loaded);
    instance.RunBlockOfOnes();

    // The old object's code must still be mapped while it is shut down and freed; the library is released after.
    ASSERT_TRUE (instance.processor->LoadModuleFromFiles());
    instance.RunBlockOfOnes();

    // Created only after the reload, since an earlier one would hold the library too. It is not
    // reset, because that would wipe the record this test reads.
    ProbeLibrary probe;
    const auto events = probe.GetEvents();
    // Searches from the end because the list may or may not still hold the first start. If it
    // begins anew with the library, FreeModule is absent and gives -1, and a GetModule at index 0
    // still counts as later.
    const auto last = [&events] (const juce::String& event)
    {
        for (int i = events.size(); --i >= 0;)
            if (events[i] == event)
                return i;
        return -1;
    };
    EXPECT_GT (last ("GetModule"), last ("FreeModule"));
    EXPECT_EQ (instance.Core().module, probe.GetRecord().createdObject);
    // 64 is the length of the block run after the reload, so the new module must have been called
    // at least that often.
    EXPECT_GE (probe.GetRecord().numCalls, 64);
}

TEST (ModuleLoading, AReloadClosesTheOpenDialogsBeforeTheOldModuleShutsDown)
{
    ProbeLibrary probe;
    const StoredLocations locations (ProbeLibrary::GetFile(), ResourceFile());
    const Instance instance;
    ASSERT_TRUE (instance.loaded);
    auto& gui = *instance.Core().GetGuiManager();
    auto& box = gui.GetMessageDialog();
    auto& manager = *gui.GetDialogManager();
    oxnel::test::OffscreenWindow window { gui, 600, 400 };
    // Gives queued messages 30 ms to run, so the window has settled before dialogs are placed in
    // it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    // A frame of our own notes whether the old module had been told to shut down when the frame left its host.
    struct ClosingWatch final : juce::ComponentListener
    {
        explicit ClosingWatch (const ProbeLibrary& p) : library (p) {}
        void componentParentHierarchyChanged (juce::Component& frame) override
        {
            // Only the first time the frame is without a parent counts. The flag keeps a later
            // hierarchy change, after the shutdown, from overwriting what was noted.
            if (frame.getParentComponent() == nullptr && ! closed)
            {
                closed = true;
                moduleShutDownFirst = library.GetEvents().contains ("Shutdown");
            }
        }
        const ProbeLibrary& library;
        bool closed = false, moduleShutDownFirst = false;
    } watch { probe };

    // Declared before the frame so that it is destroyed after it; the frame shows this component
    // without the test giving it away.
    juce::Component content;
    content.setSize (200, 100);
    SafeDialog frame (&instance.Core(), true, false, false);
    frame.ShowCentred (&gui, &content, "Settings", "settings");
    // Added after the frame is shown, so the listener sees only what happens to it from then on.
    frame.addComponentListener (&watch);

    // The module's own question on top of it.
    probe.Reset();
    gui.ShowMsgDialog ("ModuleQuestion", "Reset?", "Reset all?", 1, true, "tag-old");
    ASSERT_TRUE (box.IsOpen());
    // The frame and the message box. With two open, the reload has to close the whole stack and
    // not just the top dialog.
    ASSERT_EQ (manager.GetModalDialogs().size(), 2);

    ASSERT_TRUE (instance.processor->LoadModuleFromFiles());
    // Lets any closing work that was posted rather than done at once finish before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    frame.removeComponentListener (&watch);

    EXPECT_TRUE (watch.closed);
    EXPECT_FALSE (watch.moduleShutDownFirst) << "the dialogs close while the old module still runs";
    EXPECT_FALSE (frame.IsOpen());
    EXPECT_FALSE (box.IsOpen());
    EXPECT_TRUE (manager.GetModalDialogs().isEmpty());
    const auto* dimming = manager.GetBackground();
    EXPECT_TRUE (dimming == nullptr || dimming->getParentComponent() == nullptr) << "no dimming over the new panel";
    // Joining the events allows a search for the beginning "HandleMessage 48" whatever arguments
    // follow; a search in the list itself would need the full text of an event.
    EXPECT_FALSE (probe.GetEvents().joinIntoString ("|").contains ("HandleMessage 48")) << "closing answers nothing";

    // The new module asks and hears its answer through the same box.
    probe.Reset();
    gui.ShowMsgDialog ("ModuleQuestion", "Reset?", "Reset all?", 1, true, "tag-new");
    ASSERT_TRUE (box.IsOpen());
    auto* yes = box.FindShownButton (SafeMsgDialog::resultYes);
    ASSERT_NE (yes, nullptr);
    // Calls the button handler directly, so the answer does not depend on mouse events or on the
    // message loop.
    box.buttonClicked (yes);
    EXPECT_TRUE (probe.GetEvents().contains ("HandleMessage 48 1 0 0"));
    // The tag must be that of the new question, which shows that the box kept nothing of the one
    // closed by the reload.
    EXPECT_STREQ (probe.GetRecord().lastAnswerTag, "tag-new");
}

TEST (ModuleLoading, AFailedReloadLeavesTheInstanceSilentAndNotBusy)
{
    ProbeLibrary probe;
    probe::Config config;
    config.numOutputs = 1;
    // The module puts out a constant 1 on both sides, so the block before the reload is audible
    // and the silence afterwards can be put down to the missing module.
    config.outputLeft[0] = 1.0;
    config.outputRight[0] = 1.0;
    probe.Reset (config);

    const StoredLocations locations (ProbeLibrary::GetFile(), ResourceFile());
    const Instance instance;
    ASSERT_TRUE (instance.loaded);
    EXPECT_GT (instance.RunBlockOfOnes(), 0.0f);

    // Changes the stored path while the instance runs; LoadModuleFromFiles reads it anew. The new
    // library opens but has no GetModule, so the failure comes late in the load.
    JYPrefs::GetInstance()->values.pluginFileLocation = NoEntryLibrary().getFullPathName();
    EXPECT_FALSE (instance.processor->LoadModuleFromFiles());

    // No new object was made, so createdObject still names the old one. Equality means that the
    // old module was freed even though nothing could replace it.
    EXPECT_EQ (probe.GetRecord().freedObject, probe.GetRecord().createdObject);
    EXPECT_EQ (instance.Core().module, nullptr);
    EXPECT_EQ (instance.Host().busy, 0);
    EXPECT_EQ (instance.RunBlockOfOnes(), 0.0f);
}

TEST (ModuleLoading, AChooserOffTheMessageThreadCountsAsCancelledAtOnce)
{
    ModalFileChooser::SetChooser (nullptr);  // the real chooser
    // Starts as a path that is not empty, so the final comparison can tell a cancelled answer from
    // one that was never assigned.
    juce::File answer ("/placeholder");
    std::thread hostThread ([&] { answer = ModalFileChooser::BrowseForFileToOpen (moduleChooserTitle, "*.so"); });
    // This thread waits here and handles no messages. A chooser that passed its work to the
    // message thread and waited for it would never return.
    hostThread.join();
    // Puts automatic cancelling back, so that a later test cannot open the real chooser.
    oxnel::test::CancelEveryFileChooser();

    EXPECT_EQ (answer, juce::File());
}
