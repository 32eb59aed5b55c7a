// The global mapping files "controllers" and "controllers-new-plugins" under a temporary configuration folder:
// round trips, the remember preference, reading a file twice, damaged files and failed writes.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "core/JYPrefs.h"
#include "instance/JypluginAudioProcessor.h"
#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "editor/GuiManager.h"
#include "support/LogCapture.h"
#include "support/ScopedPref.h"
#include "unit/mapping/MappingFixture.h"

using namespace oxnel::test;

namespace
{
// A fixture that clears both settings files around each test. Without it a file left by one test
// would be loaded by the next and change the mapping counts checked there.
struct MappingFiles : ::testing::Test
{
    void SetUp() override
    {
        // Both files go, whichever one the test used, and TearDown runs the same loop again, so
        // nothing stays behind for later tests either.
        for (bool standalone : { true, false })
            ControlMappingManager::GetControllerSettingsFile (standalone).deleteFile();
    }

    void TearDown() override { SetUp(); }

    /** A global CC mapping on Cutoff and a preset one on Resonance. */
    void AddTwo (MappingInstance& instance)
    {
        // Added first, so tests find it as GetMappings()[0]. Range 0.1 to 0.9 and curve 0.5 differ
        // from the fixture's defaults, so a value lost on the way through a file shows up in the
        // comparison.
        instance.Mapping().AddMappingData (instance.MidiMapping ("Cutoff", CC (74, 0), 0.1, 0.9, 0.5, true));
        // Held in the list but not global, so a settings file must leave it out. A load that gives
        // one mapping instead of two depends on this.
        instance.Mapping().AddMappingData (instance.MidiMapping ("Resonance", CC (71, 0), 0.0, 1.0, 0.0, false));
    }
};
} // namespace

TEST_F (MappingFiles, GlobalMappingsMakeTheRoundTripOnce)
{
    for (bool standalone : { true, false })
    {
        SCOPED_TRACE (standalone ? "controllers" : "controllers-new-plugins");
        MappingInstance instance;
        AddTwo (instance);
        const auto global = instance.Mapping().GetMappings()[0];
        instance.Mapping().SaveControllerSettings (standalone);
        EXPECT_TRUE (ControlMappingManager::GetControllerSettingsFile (standalone).existsAsFile());

        // The list is emptied before loading, so what is found afterwards can come from the file
        // alone.
        instance.Mapping().RemoveAllMappings();
        instance.Mapping().LoadControllerSettings (standalone);
        // The second load meets a global mapping that is already held. It must be recognised as
        // the same one, or the list would grow to two.
        instance.Mapping().LoadControllerSettings (standalone);
        const auto loaded = instance.Mapping().GetMappings();
        ASSERT_EQ (loaded.size(), 1u) << "only the global mapping, and once";
        EXPECT_EQ (loaded[0], global);
    }
}

TEST_F (MappingFiles, LoadJobRaisedBeforeTheModuleRunsAfterIt)
{
    // Each case pairs a wrapper type with the job raised for it and the file that job has to read.
    struct Case
    {
        const char* what;
        juce::AudioProcessor::WrapperType wrapper;
        GuiManager::Job job;
        bool standaloneFile;
    };
    const Case cases[] = {
        { "standalone", juce::AudioProcessor::wrapperType_Standalone, GuiManager::Job::controllerSettingsGlobal, true },
        { "plug-in", juce::AudioProcessor::wrapperType_VST3, GuiManager::Job::controllerSettingsPlugin, false },
    };
    // The plug-in case needs the preference twice: with it off, neither the save nor the load of
    // that file does anything.
    ScopedPref<bool> remember (&JYPrefs::Values::bRememberLastPluginControllerInfo, true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Declared outside the inner scope because the comparison needs it after the writing
        // instance is gone.
        MappingData saved;
        {
            // The inner scope ends this instance before the next processor is made, so the mapping
            // can reach that one through the file and no other way.
            MappingInstance first;
            AddTwo (first);
            first.Settle();
            saved = first.Mapping().GetMappings()[0];
            first.Mapping().SaveControllerSettings (c.standaloneFile);
            ASSERT_TRUE (ControlMappingManager::GetControllerSettingsFile (c.standaloneFile).existsAsFile());
        }

        // The type has to be set before the constructor runs. It goes back to undefined straight
        // afterwards, so it covers this processor and not the ones later tests create.
        SetWrapperTypeOfNextProcessor (c.wrapper);
        auto processor = std::make_unique<JypluginAudioProcessor>();
        SetWrapperTypeOfNextProcessor (juce::AudioProcessor::wrapperType_Undefined);
        processor->InitialiseInstance();
        auto& core = *processor->GetCore();
        auto& gui = *core.GetGuiManager();
        gui.RaiseJob (c.job);
        // Turning the loop here gives the job the chance to run too early. The assertion after it
        // shows that the job is still raised with no module started.
        PumpMessages (30);
        ASSERT_TRUE (gui.IsJobRaised (c.job)) << "waits for the module";

        // The module builds its panel while it starts, before the message loop turns again.
        ProbeLibrary probe;
        StartProbe (*processor);
        using Prepare = void* (*) (int32_t, const char*);
        using CreateKnob = int32_t (*) (int32_t, double, double, double);
        for (int index : { 0, 1 })
        {
            // The create call takes no name, so the name is handed over for the same index
            // beforehand. The names equal those in AddTwo, which the loaded mapping is bound by.
            probe.Function<Prepare> ("ProbeOwnerPrepare") (index, index == 0 ? "Cutoff" : "Resonance");
            ASSERT_NE (probe.Function<CreateKnob> ("ProbeCallCreateKnob") (index, 0.0, 1.0, 0.5), 0);
        }
        // The job may run from here on, with both knobs in place. A load before the knobs existed
        // would find no control called Cutoff.
        gui.FinishStartup();
        EXPECT_TRUE (PumpMessagesUntil ([&] { return ! gui.IsJobRaised (c.job); }));
        PumpMessages (30);

        // Control ids are handed out afresh by every instance: the mapping binds its control by name and takes the
        // id of the control it finds.
        auto expected = saved;
        expected.controlId = core.GetGuiManager()->GetModulePanel()->FindComponentByName ("Cutoff")->GetId();
        // If both instances gave Cutoff the same id, a load that simply kept the stored id would
        // pass as well, and the test would prove nothing about binding by name.
        ASSERT_NE (expected.controlId, saved.controlId) << "the fixture must show ids that differ";
        const auto loaded = core.GetMappingManager()->GetMappings();
        ASSERT_EQ (loaded.size(), 1u);
        EXPECT_EQ (loaded[0], expected);
        EXPECT_EQ (loaded[0].message->getControllerNumber(), 74);
        // Locals are destroyed in reverse order, so the probe library, declared after the
        // processor, would go first. The reset ends the processor while the library is still
        // there.
        processor.reset();
    }
}

TEST_F (MappingFiles, PluginFileNeedsTheRememberPreference)
{
    MappingInstance instance;
    ScopedPref<bool> off (&JYPrefs::Values::bRememberLastPluginControllerInfo, false);
    // Deleted again after the instance has started and the preference is off, so a file found
    // below can only come from the save under test.
    ControlMappingManager::GetControllerSettingsFile (false).deleteFile();
    AddTwo (instance);
    instance.Settle();

    instance.Mapping().SaveControllerSettings (false);
    EXPECT_FALSE (ControlMappingManager::GetControllerSettingsFile (false).exists());

    {
        // The preference is on for this one save. It is off again at the closing brace, before the
        // load further down.
        ScopedPref<bool> on (&JYPrefs::Values::bRememberLastPluginControllerInfo, true);
        instance.Mapping().SaveControllerSettings (false);
    }
    // The file must really be there, otherwise an empty list after loading would say nothing about
    // the preference.
    ASSERT_TRUE (ControlMappingManager::GetControllerSettingsFile (false).existsAsFile());

    instance.Mapping().RemoveAllMappings();
    // Loading obeys the preference too: the file holds the global Cutoff mapping, yet the count
    // stays 0.
    instance.Mapping().LoadControllerSettings (false);
    EXPECT_EQ (instance.Mapping().GetNumMappings(), 0);
}

TEST_F (MappingFiles, DamagedFileLoadsNothingAndStays)
{
    MappingInstance instance;
    AddTwo (instance);
    instance.Mapping().SaveControllerSettings (true);
    const auto file = ControlMappingManager::GetControllerSettingsFile (true);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));

    // Cut off halfway, and a type name without its end.
    juce::MemoryBlock cut (bytes.getData(), bytes.getSize() / 2);
    // The length is given explicitly: two escaped bytes and the four letters make 6, which leaves
    // out the literal's closing zero.
    juce::MemoryBlock garbage ("\x01\x02junk", 6);

    for (const auto* damaged : { &cut, &garbage })
    {
        ASSERT_TRUE (file.replaceWithData (damaged->getData(), damaged->getSize()));
        instance.Mapping().RemoveAllMappings();
        // A new capture in each pass, so the line logged for the cut file cannot satisfy the check
        // for the garbage.
        LogCapture log;
        instance.Mapping().LoadControllerSettings (true);
        EXPECT_EQ (instance.Mapping().GetNumMappings(), 0);
        EXPECT_TRUE (log.ContainsText ("could not be read")) << "logged";

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after, *damaged) << "the file stays as it was";
    }
}

TEST_F (MappingFiles, ADamagedFileIsKeptAsideBeforeASaveWritesThere)
{
    ScopedPref<bool> remember (&JYPrefs::Values::bRememberLastPluginControllerInfo, true);
    for (bool standalone : { true, false })
    {
        SCOPED_TRACE (standalone ? "controllers" : "controllers-new-plugins");
        MappingInstance instance;
        const auto file = ControlMappingManager::GetControllerSettingsFile (standalone);
        // Stops the test on an empty path before a sibling name is derived from it and deleted.
        ASSERT_NE (file, juce::File());
        const auto kept = file.getSiblingFile (file.getFileName() + ".damaged");
        // A copy left by an earlier run would otherwise pass for the one this test expects.
        kept.deleteFile();
        AddTwo (instance);
        instance.Mapping().SaveControllerSettings (standalone);
        juce::MemoryBlock whole;
        ASSERT_TRUE (file.loadFileAsData (whole));
        // The second half is dropped, which leaves a file that begins correctly and ends too
        // early.
        const juce::MemoryBlock cut (whole.getData(), whole.getSize() / 2);
        ASSERT_TRUE (file.replaceWithData (cut.getData(), cut.getSize()));

        // The session that could not read it saves its own mappings: the damaged bytes are kept first.
        instance.Mapping().RemoveAllMappings();
        // One capture spans the load and the save, because the messages about reading and about
        // keeping are both looked up in it.
        LogCapture log;
        instance.Mapping().LoadControllerSettings (standalone);
        // Neither mapping from AddTwo is for Power, so this name tells the new file from the
        // damaged one.
        instance.Mapping().AddMappingData (instance.MidiMapping ("Power", CC (80, 0), 0.0, 1.0, 0.0, true));
        instance.Settle();
        instance.Mapping().SaveControllerSettings (standalone);

        juce::MemoryBlock keptBytes;
        ASSERT_TRUE (kept.loadFileAsData (keptBytes));
        EXPECT_EQ (keptBytes, cut) << "the damaged bytes are kept";
        // The expected text stops at the opening bracket, so the reason given inside the brackets
        // is left open.
        EXPECT_TRUE (log.ContainsText ("Controller mappings: " + file.getFullPathName().quoted() + " could not be read ("))
            << log.Lines().joinIntoString ("\n");
        EXPECT_TRUE (log.ContainsText ("it was kept as " + kept.getFullPathName().quoted()));

        instance.Mapping().RemoveAllMappings();
        instance.Mapping().LoadControllerSettings (standalone);
        ASSERT_EQ (instance.Mapping().GetNumMappings(), 1) << "the new file holds the session's global mapping";
        EXPECT_EQ (instance.Mapping().GetMappings()[0].controlName, "Power");
        // The fixture deletes the two settings files but not this sibling, so the test removes it
        // itself.
        kept.deleteFile();
    }
}

TEST_F (MappingFiles, FailedWriteKeepsTheOldFile)
{
    MappingInstance instance;
    AddTwo (instance);
    instance.Mapping().SaveControllerSettings (true);
    const auto file = ControlMappingManager::GetControllerSettingsFile (true);
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    // Files of this process may grow to 16 bytes only (the limit holds for every user): the new file is cut short.
    struct FileSizeLimit
    {
        FileSizeLimit()
        {
            // The current limits are remembered, and below only the soft limit of the copy is
            // lowered. With the hard limit unchanged, an ordinary user can raise the soft one
            // again.
            getrlimit (RLIMIT_FSIZE, &saved);
            // A write beyond the limit raises SIGXFSZ, which ends the process by default. Once it
            // is ignored, the write fails with an error that the code under test can handle.
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit = saved;
            limit.rlim_cur = 16;
            setrlimit (RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit()
        {
            // The limit is restored before the handler. The other way round, a write between the
            // two calls could still end the process.
            setrlimit (RLIMIT_FSIZE, &saved);
            std::signal (SIGXFSZ, previousHandler);
        }
        rlimit saved {};
        void (*previousHandler) (int) = nullptr;
    };

    // A third mapping makes the new content differ from the old, so equal bytes afterwards mean
    // that the old file was kept.
    instance.Mapping().AddMappingData (instance.MidiMapping ("Power", CC (80, 0)));
    instance.Settle();
    // Listed before the failing save, to be compared with the folder afterwards.
    const auto filesBefore = file.getParentDirectory().findChildFiles (juce::File::findFiles, false);
    {
        // The log file could not grow either: the line goes to the capture directly.
        TimeStampLogger::CloseProcessLog();
        LogCapture log;
        // Declared after the capture and so destroyed before it: the limit is lifted first.
        FileSizeLimit limit;
        instance.Mapping().SaveControllerSettings (true);
        EXPECT_TRUE (log.ContainsText ("the old file is kept"));
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false), filesBefore)
        << "no temporary file is left behind";

    // A settings folder that cannot be made.
    file.getParentDirectory().deleteRecursively();
    // A plain file now has the folder's path, so creating the folder must fail.
    ASSERT_TRUE (file.getParentDirectory().replaceWithText ("in the way"));
    LogCapture log;
    instance.Mapping().SaveControllerSettings (true);
    EXPECT_TRUE (log.ContainsText ("could not be created"));
    EXPECT_EQ (file.getParentDirectory().loadFileAsString(), "in the way");
    // Left in place, this file would keep later tests from creating their settings folder.
    file.getParentDirectory().deleteFile();
}
