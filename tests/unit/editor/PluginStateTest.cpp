// The plug-in state that hosts keep in their projects: what travels between two instances, the state held while no
// module is loaded, damaged data, and the standalone application's session preset.
#include "support/EditorFixture.h"

#include <cmath>
#include <random>

#include "instance/JypluginAudioProcessor.h"
#include "editor/JypluginAudioProcessorEditor.h"
#include "support/LogCapture.h"
#include "presets/SavePresetWindow.h"
#include "support/PresetFiles.h"

namespace
{
using namespace oxnel::test;

// Saves the state of one instance as a host would and loads it into another, then compares what
// arrived. SomePreset and ChangeEverything give an instance recognisable values, SaveState and
// LoadState pass the bytes through the processor, and ParseState turns them into a tree for
// comparison. With a module running, a state is applied at once; without one, the manager holds
// it, hands it back on a save and applies it when the module starts. The standalone tests go
// through teardown and a new start instead, with the preferences and a session file carrying the
// values across. Change messages arrive only when pumped, and several checks depend on that order.
PresetInfo SomePreset()
{
    PresetInfo info;
    info.collection = "Factory Presets";
    info.category = "Basses";
    info.name = "Deep One";
    info.displayName = "Deep One (edited)";
    info.location = FactoryPresetRoot().getChildFile ("Bass Pack/Basses/Deep One.oxnelpreset").getFullPathName();
    info.keywords = "dark warm";
    info.presetID = "P-42";
    info.presetType = 2;
    info.bIsEditedFactoryPreset = true;
    return info;
}

/** Puts an instance into a state that differs from a fresh one in everything the plug-in state carries. */
void ChangeEverything (StartedProcessor& run)
{
    auto& gui = run.Gui();

    // Zoom as the player leaves it: an editor resized to one and a half times the content.
    {
        // The editor lives only in this block. Resizing it sets the zoom, and the zoom has to
        // outlast the editor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (run.processor->createEditorIfNeeded());
        // The casts cut off fractions, so the resulting zoom can miss 1.5 slightly; readers of it
        // compare with a tolerance.
        editor->setSize ((int) (gui.GetDefaultWidth() * 1.5), (int) (gui.GetDefaultHeight() * 1.5));
    }

    gui.ShowTabWindow (true, 1, false);
    run.processor->SetQualityOversampling (3);
    // The core's number and the processor's oversampling are separate values, and the state has to
    // bring back both.
    run.Core().quality = 3;
    gui.SetMPEMode (true);
    run.Presets().SetCurrentPreset (SomePreset());
    gui.SetPresetModified (true, false);
}

class PluginState : public EditorTest
{
};

TEST_F (PluginState, TravelsToASecondInstance)
{
    constexpr int32_t stateBytes = 300000;
    juce::MemoryBlock saved;
    {
        // The inner scope ends the first instance before the second one starts, so the module
        // state can reach the second only through the saved bytes.
        StartedProcessor first (juce::AudioProcessor::wrapperType_VST3, WithModuleState (stateBytes));
        ChangeEverything (first);
        saved = SaveState (*first.processor);

        // Hosts save for autosave and change checks: the player's modified mark stays.
        EXPECT_TRUE (first.Gui().IsPresetModified());
    }

    const auto tree = ParseState (saved);
    EXPECT_TRUE (tree.hasType ("savedState"));
    // The "pt" child holds the preset part of the state.
    EXPECT_TRUE (tree.getChildWithName ("pt").isValid());

    StartedProcessor second;
    LoadState (*second.processor, saved);
    PumpMessages();  // the preset load's change messages must not clear the restored mark

    // The module gets its own state back, byte for byte, between the restore messages.
    const auto& record = second.probe.GetRecord();
    // The module's state must be set once: a second call would make it load the same sound twice.
    EXPECT_EQ (record.setStateCalls, 1);
    EXPECT_EQ (record.lastSetStateSize, stateBytes);
    EXPECT_EQ (record.lastSetStateMatched, 1);
    const auto events = second.probe.GetEvents();
    // Message 23 has to come before the state and message 24 after it, so the module knows when a
    // restore begins and ends.
    EXPECT_LT (events.indexOf ("HandleMessage 23 0 0 0"), events.indexOf ("SetState " + juce::String (stateBytes)));
    EXPECT_LT (events.indexOf ("SetState " + juce::String (stateBytes)), events.indexOf ("HandleMessage 24 0 0 0"));

    auto& gui = second.Gui();
    // The zoom was derived from a size in whole pixels, hence the tolerance.
    EXPECT_NEAR (gui.GetZoom(), 1.5, 0.002);
    EXPECT_TRUE (gui.IsTabShown());
    EXPECT_EQ (gui.GetTabIndex(), 1);
    EXPECT_EQ (second.Core().quality, 3);
    // The processor must run at the restored quality, not merely have it stored in the core.
    EXPECT_EQ (second.processor->GetOversamplingFactor(), 3.0);
    EXPECT_TRUE (gui.GetMPEMode());
    EXPECT_TRUE (gui.IsPresetModified());

    const auto& current = second.Presets().GetCurrentPreset();
    EXPECT_EQ (current, SomePreset());

    // A state that says "not modified" clears the mark again.
    {
        StartedProcessor clean;
        // An instance fresh from start-up has no modified mark, and its state says so. Loading it
        // must clear the mark that the first load restored.
        LoadState (*second.processor, SaveState (*clean.processor));
    }
    PumpMessages();
    EXPECT_FALSE (gui.IsPresetModified());
}

TEST_F (PluginState, SavingTwiceGivesTheSameTree)
{
    StartedProcessor run;
    ChangeEverything (run);
    const auto first = ParseState (SaveState (*run.processor));
    const auto second = ParseState (SaveState (*run.processor));
    // isEquivalentTo compares types, properties and children in depth, so this also shows that a
    // save does not change what the next one writes.
    EXPECT_TRUE (first.isEquivalentTo (second));
}

TEST_F (PluginState, DescriptionFieldsMissingFromTheStateStay)
{
    StartedProcessor run;
    run.Presets().SetCurrentPreset (SomePreset());

    // Built by hand with only a mark and a description; without a "pt" child there is no preset to
    // load that could replace the record.
    juce::ValueTree state ("savedState");
    state.setProperty ("bDirty", false, nullptr);
    juce::ValueTree description ("curpreset");
    description.setProperty ("name", "Other", nullptr);
    // Both paths lie under the user's preset folder and end in the preset extension, because any
    // other location would be dropped.
    const auto first = UserPresetRoot().getChildFile ("Mine/Pads/First.oxnelpreset").getFullPathName();
    const auto second = UserPresetRoot().getChildFile ("Mine/Pads/Second.oxnelpreset").getFullPathName();
    description.setProperty ("file_location", first, nullptr);
    description.setProperty ("location", second, nullptr);
    state.appendChild (description, nullptr);
    run.Gui().LoadPluginStateFromValueTree (state);

    // Starts from the full record and changes just the two fields that the state names. Fields it
    // does not name keep their old values instead of being emptied.
    auto expected = SomePreset();
    expected.name = "Other";
    expected.location = second;  // "location" is read after "file_location"
    EXPECT_EQ (run.Presets().GetCurrentPreset(), expected);
}

TEST_F (PluginState, APresetLocationOutsideThePresetFoldersIsNotTakenAndASaveAsksWhereToPutIt)
{
    StartedProcessor run;
    const auto user = UserPresetRoot().getFullPathName();
    const auto elsewhere = juce::File (ConfigHome()).getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());

    struct Case
    {
        juce::String location;
        bool taken;
    };
    // Two paths inside the preset folders are taken. The rest are refused: paths that climb out
    // with "..", one with a "." step although it stays inside, an absolute path elsewhere, a
    // sibling folder whose name merely begins like the preset folder's, a wrong extension, a
    // relative path and a home shortcut. The sibling, the user folder's path plus "Evil", is the
    // case that a plain comparison of leading text would let through.
    const Case cases[] = {
        { user + "/Mine/Pads/Warm.oxnelpreset", true },
        { FactoryPresetRoot().getChildFile ("Pack/Keys/Soft.oxnelpreset").getFullPathName(), true },
        { user + "/../../Elsewhere/Warm.oxnelpreset", false },
        { user + "/Mine/Pads/../../../../Elsewhere/Warm.oxnelpreset", false },
        { user + "/Mine/./Pads/Warm.oxnelpreset", false },
        { elsewhere.getChildFile ("Warm.oxnelpreset").getFullPathName(), false },
        { user + "Evil/Mine/Pads/Warm.oxnelpreset", false },
        { user + "/Mine/Pads/notes.txt", false },
        { "Mine/Pads/Warm.oxnelpreset", false },
        { "~/Warm.oxnelpreset", false },
    };

    for (const auto& c : cases)
    {
        // Emptied for each case, because a refused location must end up empty and not be left over
        // from the case before.
        run.Presets().SetCurrentPreset ({});
        juce::ValueTree state ("savedState");
        juce::ValueTree description ("curpreset");
        description.setProperty ("name", "Warm", nullptr);
        description.setProperty ("location", c.location, nullptr);
        state.appendChild (description, nullptr);

        // A new capture per case keeps the log lines of earlier cases out of the checks and the
        // count.
        LogCapture log;
        run.Gui().LoadPluginStateFromValueTree (state);
        const auto& current = run.Presets().GetCurrentPreset();
        // Only the location is refused; the name still comes from the state.
        EXPECT_EQ (current.name, "Warm") << c.location;
        EXPECT_EQ (current.location, c.taken ? c.location : juce::String()) << c.location;
        EXPECT_EQ (log.ContainsText ("ignored the current preset's location"), ! c.taken) << c.location;

        // A save of the current preset writes only where a preset file belongs; otherwise it asks.
        if (! c.taken)
        {
            // Runs the same command as the player's save. With no location it must open the save
            // window instead of writing a file.
            run.Gui().perform (juce::ApplicationCommandTarget::InvocationInfo (GuiManager::savePresetCommand));
            EXPECT_EQ (log.CountLinesContaining ("GuiManager::ShowSaveWindow()"), 1) << c.location;
            auto& window = run.Presets().GetSaveWindow();
            EXPECT_TRUE (window.IsOpen()) << c.location;
            // Handled directly, so the window is closed before the next case checks that it opens.
            window.buttonClicked (&window.GetCancelButton());
        }
    }
    // Proves on disk that the refused locations did not lead to a file outside the preset folders.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (UserPresetRoot().getSiblingFile ("PresetsEvil").exists());
}

TEST_F (PluginState, QualityOfZeroOrLessIsIgnored)
{
    StartedProcessor run;
    // Starts from 2, a value that neither a fallback to 1 nor a stored 0 or -3 could be mistaken
    // for.
    run.processor->SetQualityOversampling (2);
    run.Core().quality = 2;

    for (int quality : { 0, -3 })
    {
        juce::ValueTree state ("savedState");
        state.setProperty ("quality", quality, nullptr);
        run.Gui().LoadPluginStateFromValueTree (state);
        EXPECT_EQ (run.Core().quality, 2) << quality;
        EXPECT_EQ (run.processor->GetOversamplingFactor(), 2.0) << quality;
    }
}

TEST_F (PluginState, QualityAboveTheMaximumIsKeptAsTheMaximumItRunsAt)
{
    StartedProcessor run;

    // The first value lies just above the maximum of 16, the second far above it; both must end at
    // 16.
    for (int quality : { 17, 64 })
    {
        // Back to 2 on each pass; otherwise the 16 from the first pass would make the second one
        // succeed without doing anything.
        run.processor->SetQualityOversampling (2);
        run.Core().quality = 2;

        juce::ValueTree state ("savedState");
        state.setProperty ("quality", quality, nullptr);
        run.Gui().LoadPluginStateFromValueTree (state);
        EXPECT_EQ (run.Core().quality, 16) << quality;
        EXPECT_EQ (run.processor->GetOversamplingFactor(), 16.0) << quality;
        // The next save must write 16 as well, so that the number kept in the project is the one
        // in use.
        EXPECT_EQ ((int) ParseState (SaveState (*run.processor)).getProperty ("quality"), 16) << quality;
    }
}

TEST_F (PluginState, UnusableZoomBecomesOne)
{
    StartedProcessor run;
    // Zero, a negative number, not-a-number and infinity. Not-a-number compares false with
    // everything, so a test for zero or less does not catch it, and infinity passes a test for
    // greater than zero.
    for (double zoom : { 0.0, -2.0, std::nan (""), HUGE_VAL })
    {
        juce::ValueTree state ("savedState");
        state.setProperty ("zoom", zoom, nullptr);
        run.Gui().LoadPluginStateFromValueTree (state);
        EXPECT_EQ (run.Gui().GetZoom(), 1.0) << zoom;
    }
}

//==================================================================================================================
// Before the module is up

TEST_F (PluginState, ArrivingBeforeTheModuleIsHeldReturnedUnchangedAndAppliedLater)
{
    juce::MemoryBlock first, second;
    {
        StartedProcessor source (juce::AudioProcessor::wrapperType_VST3, WithModuleState (5000));
        ChangeEverything (source);
        first = SaveState (*source.processor);
        // Makes the two states differ in the tab page, 1 in the first and 0 in the second, so the
        // page applied later tells which state was kept.
        source.Gui().ShowTabWindow (true, 0, false);
        second = SaveState (*source.processor);
    }

    auto processor = MakeProcessorWithoutModule();
    auto& gui = *processor->GetCore()->GetGuiManager();

    LoadState (*processor, first);
    LoadState (*processor, second);  // only the later state is kept
    // The held tree gets a type of its own, "failedState", which sets it apart from the
    // "savedState" that a running instance writes.
    EXPECT_TRUE (gui.GetHeldPluginState().hasType ("failedState"));
    EXPECT_FALSE (gui.IsTabShown());  // nothing is applied without a module

    // A save in the meantime hands the host back what it gave, under the held tree's type.
    const auto handedBack = ParseState (SaveState (*processor));
    EXPECT_TRUE (handedBack.hasType ("failedState"));
    // Equivalence includes the tree's type, so the contents are copied under the usual type before
    // being compared with the second state.
    juce::ValueTree asSaved ("savedState");
    asSaved.copyPropertiesAndChildrenFrom (handedBack, nullptr);
    EXPECT_TRUE (asSaved.isEquivalentTo (ParseState (second)));

    // The handed-back tree is itself a state that can be held and applied.
    LoadState (*processor, SaveState (*processor));
    EXPECT_TRUE (gui.GetHeldPluginState().isValid());

    ProbeLibrary probe;
    // The module has not been given any state yet; the one call counted further down therefore
    // comes from its start.
    EXPECT_EQ (probe.GetRecord().setStateCalls, 0);
    StartModuleLater (*processor);
    // Once applied, the held state is dropped, so later saves describe the running instance
    // instead of returning the old tree.
    EXPECT_FALSE (gui.GetHeldPluginState().isValid());
    EXPECT_EQ (probe.GetRecord().setStateCalls, 1);
    EXPECT_EQ (probe.GetRecord().lastSetStateSize, 5000);
    EXPECT_EQ (probe.GetRecord().lastSetStateMatched, 1);
    EXPECT_TRUE (gui.IsTabShown());
    // Page 0 comes from the second state; the first would have brought page 1.
    EXPECT_EQ (gui.GetTabIndex(), 0);
    EXPECT_TRUE (gui.GetMPEMode());
    EXPECT_EQ (processor->GetCore()->quality, 3);
    EXPECT_TRUE (gui.IsPresetModified());
    EXPECT_EQ (gui.GetPresetManager()->GetCurrentPreset(), SomePreset());

    processor.reset();
}

TEST_F (PluginState, NothingHeldSavesAnEmptyTreeThatChangesNothing)
{
    juce::MemoryBlock empty;
    {
        auto processor = MakeProcessorWithoutModule();
        empty = SaveState (*processor);
    }
    // With neither a module nor a held state there is nothing to describe, so the bytes parse to
    // an invalid tree.
    EXPECT_FALSE (ParseState (empty).isValid());

    StartedProcessor run;
    ChangeEverything (run);
    const auto before = ParseState (SaveState (*run.processor));
    LoadState (*run.processor, empty);
    PumpMessages();
    // Loading such a save must not reset anything. The instance was given unusual values first, so
    // a fall back to defaults would show.
    EXPECT_TRUE (ParseState (SaveState (*run.processor)).isEquivalentTo (before));
}

//==================================================================================================================
// Damaged data

TEST_F (PluginState, DamagedDataChangesNothing)
{
    StartedProcessor source;
    ChangeEverything (source);
    const auto good = SaveState (*source.processor);

    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random (99);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        static_cast<uint8_t*> (noise.getData())[i] = (uint8_t) random();

    juce::MemoryBlock otherTree;
    {
        juce::MemoryOutputStream out (otherTree, false);
        juce::ValueTree ("main").writeToStream (out);
    }

    // The source's own state with a preset that holds no control values.
    juce::MemoryBlock withoutValues;
    {
        auto tree = ParseState (good);
        auto presetTree = tree.getChildWithName ("pt");
        // The tree was parsed afresh from the bytes, so taking out "pd" leaves the good state
        // itself intact.
        presetTree.removeChild (presetTree.getChildWithName ("pd"), nullptr);
        juce::MemoryOutputStream out (withoutValues, false);
        tree.writeToStream (out);
    }

    juce::MemoryBlock emptySavedState;
    {
        juce::MemoryOutputStream out (emptySavedState, false);
        juce::ValueTree ("savedState").writeToStream (out);
    }

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    // From plain noise to trees that parse well but lack what a state needs. Half a state begins
    // correctly and breaks off, so a reader that applied values while reading would show up. The
    // 29 for the text is its length without the closing zero: 21 for the declaration and 8 for the
    // element.
    const Case cases[] = {
        { "random bytes", noise },
        { "no bytes", {} },
        { "half a state", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "a tree of another kind", otherTree },
        { "an empty state", emptySavedState },
        { "a preset without control values", withoutValues },
        { "text", juce::MemoryBlock ("<?xml version=\"1.0\"?><state/>", 29) },
    };

    StartedProcessor run;
    // Gives the instance values other than the defaults, so that both a partial load and a reset
    // would change the tree compared below.
    run.Presets().SetCurrentPreset (SomePreset());
    run.Gui().SetPresetModified (true, false);
    const auto before = ParseState (SaveState (*run.processor));

    for (const auto& c : cases)
    {
        // Raised by start-up in a plug-in; only a real state may cancel it.
        run.Gui().RaiseJob (GuiManager::Job::controllerSettingsPlugin);
        // Called directly, as a host does, with whatever bytes and size the case holds, including
        // none.
        run.processor->setStateInformation (c.bytes.getData(), (int) c.bytes.getSize());
        // Checked before messages are pumped, because the loop could run the job and lower the
        // flag for another reason.
        EXPECT_TRUE (run.Gui().IsJobRaised (GuiManager::Job::controllerSettingsPlugin)) << c.what;
        PumpMessages (5);
        // Compares everything that the instance would save, so a value changed by half-read data
        // cannot go unnoticed.
        EXPECT_TRUE (ParseState (SaveState (*run.processor)).isEquivalentTo (before)) << c.what;
    }

    // A real state arriving before the job ran cancels the load of the global mappings.
    run.Gui().RaiseJob (GuiManager::Job::controllerSettingsPlugin);
    LoadState (*run.processor, good);
    // Again no pump in between: the flag can only have been lowered by the load itself. Otherwise
    // the global mappings would later replace those of the project.
    EXPECT_FALSE (run.Gui().IsJobRaised (GuiManager::Job::controllerSettingsPlugin));
}

//==================================================================================================================
// The standalone application's session

class StandaloneSession : public EditorTest
{
};

TEST_F (StandaloneSession, UnsavedChangesComeBackMarked)
{
    const auto sessionFile = juce::File (ConfigHome()).getChildFile ("TamselAudio/Oxnel/Cache/LastSession.preset");
    {
        StartedProcessor first (juce::AudioProcessor::wrapperType_Standalone, WithModuleState (777));
        // Without this preference there would be no last preset to restore. It has to be set
        // before the first instance goes, since that is when the session is written.
        JYPrefs::GetInstance()->values.LoadLastPresetStandalone = true;
        first.Presets().SetCurrentPreset (SomePreset());
        // The mark decides the way taken: a changed preset is written to the session file, an
        // unchanged one is only remembered by its location.
        first.Gui().SetPresetModified (true, false);
    }
    ASSERT_TRUE (sessionFile.existsAsFile());
    ProbeLibrary probe;
    // Clears what the first instance's module recorded, so the size and match checked below belong
    // to the second start.
    probe.Reset();

    // The next start finds the session preset, loads it once the module is up and keeps the mark.
    auto processor = MakeProcessorWithoutModule (juce::AudioProcessor::wrapperType_Standalone);
    auto& gui = *processor->GetCore()->GetGuiManager();
    // With unsaved changes the remembered path is the session file, not the location of the preset
    // that was edited.
    EXPECT_EQ (JYPrefs::GetInstance()->values.LastPresetLoadedForStandalone, sessionFile.getFullPathName());
    EXPECT_TRUE (gui.IsJobRaised (GuiManager::Job::lastPreset));
    EXPECT_TRUE (gui.IsJobRaised (GuiManager::Job::controllerSettingsGlobal));
    PumpMessages();
    // Pumped without a module, the job must stay raised. Running it now would lose the session, as
    // there is nothing to load it into.
    EXPECT_TRUE (gui.IsJobRaised (GuiManager::Job::lastPreset));  // waits for the module

    StartModuleLater (*processor);
    PumpMessages();
    EXPECT_FALSE (gui.IsJobRaised (GuiManager::Job::lastPreset));
    EXPECT_FALSE (gui.IsJobRaised (GuiManager::Job::controllerSettingsGlobal));
    EXPECT_TRUE (gui.IsPresetModified());
    // The session file is only the carrier: name, location and the rest are those of the original
    // preset, so a later save does not aim at the cache.
    EXPECT_EQ (gui.GetPresetManager()->GetCurrentPreset(), SomePreset());  // the record of the preset the player had
    EXPECT_EQ (probe.GetRecord().lastSetStateSize, 777);                  // and the sound it had
    EXPECT_EQ (probe.GetRecord().lastSetStateMatched, 1);

    // The mark survived the load's own change messages; the next load or save clears it.
    gui.GetPresetManager()->sendSynchronousChangeMessage();
    EXPECT_FALSE (gui.IsPresetModified());

    processor.reset();
}

TEST_F (StandaloneSession, SavedPresetIsRememberedWithoutASessionFile)
{
    const auto sessionFile = juce::File (ConfigHome()).getChildFile ("TamselAudio/Oxnel/Cache/LastSession.preset");
    {
        StartedProcessor first (juce::AudioProcessor::wrapperType_Standalone);
        JYPrefs::GetInstance()->values.LoadLastPresetStandalone = true;
        // No modified mark is set here, so the end of the scope stores the preset's own location
        // and record and writes no session file.
        first.Presets().SetCurrentPreset (SomePreset());
    }
    EXPECT_FALSE (sessionFile.exists());

    auto processor = MakeProcessorWithoutModule (juce::AudioProcessor::wrapperType_Standalone);
    auto& gui = *processor->GetCore()->GetGuiManager();
    EXPECT_EQ (JYPrefs::GetInstance()->values.LastPresetLoadedForStandalone, SomePreset().location);
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastPreset, SomePreset());

    // That file does not exist here: the job forgets it and the preset stays unmodified.
    StartModuleLater (*processor);
    PumpMessages();
    EXPECT_FALSE (gui.IsPresetModified());
    // The path is emptied after the failed load, so the next start does not look for the same
    // absent file again.
    EXPECT_TRUE (JYPrefs::GetInstance()->values.LastPresetLoadedForStandalone.isEmpty());
    processor.reset();
}

TEST_F (StandaloneSession, StoredQualityIsKeptAsTheProcessorRunsIt)
{
    struct Case
    {
        int stored, expectedQuality;
        double expectedFactor;
    };
    // A stored 64 is cut to the maximum of 16 and 4 stays 4. Zero and -2 become 1, unlike in a
    // plug-in state, where such values are ignored and the current quality stays.
    for (const auto& c : { Case { 64, 16, 16.0 }, Case { 4, 4, 4.0 }, Case { 0, 1, 1.0 }, Case { -2, 1, 1.0 } })
    {
        {
            StartedProcessor first (juce::AudioProcessor::wrapperType_Standalone);
            JYPrefs::GetInstance()->values.LastStandaloneQuality = c.stored;
        }

        // The stored quality is read when the processor is built, so the checks need neither a
        // module nor a pump.
        auto processor = MakeProcessorWithoutModule (juce::AudioProcessor::wrapperType_Standalone);
        EXPECT_EQ (processor->GetCore()->quality, c.expectedQuality) << c.stored;
        EXPECT_EQ (processor->GetOversamplingFactor(), c.expectedFactor) << c.stored;
        processor.reset();
    }
}

TEST_F (StandaloneSession, PluginsLeaveThePreferencesAlone)
{
    {
        StartedProcessor plugin;
        JYPrefs::GetInstance()->values.LoadLastPresetStandalone = true;
        plugin.Presets().SetCurrentPreset (SomePreset());
        // The preset is marked and the preference is on, just as in the standalone case that does
        // write a session. Only the kind of instance differs.
        plugin.Gui().SetPresetModified (true, false);
        // Called directly as well as left to teardown, so both ways of saving a session are
        // covered for a plug-in.
        plugin.Gui().SaveSessionState();
        EXPECT_TRUE (JYPrefs::GetInstance()->values.LastPresetLoadedForStandalone.isEmpty());
        EXPECT_EQ (JYPrefs::GetInstance()->values.lastPreset, PresetInfo());
        // A plug-in without downloads must agree at once; a question would hold up the host.
        EXPECT_TRUE (plugin.Gui().ConfirmQuitWithDownloads());
    }
    // Checked after the scope, once the plug-in's teardown has also had its chance to write the
    // file.
    EXPECT_FALSE (juce::File (ConfigHome()).getChildFile ("TamselAudio/Oxnel/Cache/LastSession.preset").exists());
}
} // namespace
