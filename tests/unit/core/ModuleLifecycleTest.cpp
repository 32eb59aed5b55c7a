// Starting, driving and tearing down a module: the call order the module sees, its timers, and a module object
// built by hand as a bare table of function pointers (the host must call it by position only).

#include <gtest/gtest.h>

#include "core/JYCore.h"
#include "instance/host/JYHost.h"
#include "core/JYPrefs.h"
#include "editor/GuiManager.h"
#include "presets/PresetManager.h"
#include "support/ProbeModule.h"

using oxnel::test::ProbeProcessor;

TEST (ModuleLifecycle, StartCallsTheExportsInOrder)
{
    struct Case
    {
        int apiLevel;
        juce::StringArray expected;
    };
    // Levels 2 and 3 lie on either side of the boundary: from 3 on, the module is told a host
    // capability before Init, and below that the call is left out. Level 7 shows that higher
    // levels behave like 3.
    const Case cases[] = {
        { 3, { "GetModule", "GetAPIVersion", "SetHostCapability 2", "Init" } },
        { 7, { "GetModule", "GetAPIVersion", "SetHostCapability 2", "Init" } },
        { 2, { "GetModule", "GetAPIVersion", "Init" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.apiLevel);
        probe::Config config;
        config.apiLevel = c.apiLevel;
        ProbeProcessor run (config);

        auto events = run.probe.GetEvents();
        // Cuts off whatever the module was sent after starting, so only the opening calls are
        // compared. If fewer events arrived than expected, nothing is cut and the comparison
        // fails.
        events.removeRange (c.expected.size(), events.size());
        EXPECT_EQ (events, c.expected);
        EXPECT_EQ (run.processor->GetCore()->apiLevel, c.apiLevel);
    }
}

TEST (ModuleLifecycle, TeardownShutsDownThenFreesTheSameObject)
{
    // Declared outside the block so that the record can still be read once the processor is gone.
    oxnel::test::ProbeLibrary probe;
    {
        ProbeProcessor run;
        run.Run (16);
    }

    const auto& record = probe.GetRecord();
    const auto events = probe.GetEvents();
    const int shutdown = events.indexOf ("Shutdown");
    const int freed = events.indexOf ("FreeModule");
    // indexOf gives -1 for a missing event. Without this check, a missing "Shutdown" would let the
    // next comparison pass for any "FreeModule"; a missing "FreeModule" fails there by itself.
    ASSERT_GE (shutdown, 0);
    EXPECT_GT (freed, shutdown);
    EXPECT_EQ (record.freedObject, record.createdObject);
    EXPECT_EQ (record.busyAtShutdown, 1);  // no block reaches a module that is shutting down
}

TEST (ModuleLifecycle, PrepareToPlayTellsTheRateAndSilencesNotes)
{
    ProbeProcessor run;
    run.processor->prepareToPlay (44100.0, 256);

    const auto events = run.probe.GetEvents();
    EXPECT_TRUE (events.contains ("SetSampleRate 44100"));
    EXPECT_TRUE (events.contains ("HandleMessage 43 0 0 0"));
    EXPECT_EQ (run.processor->GetCore()->GetHost()->moduleSampleRate, 44100.0);
}

TEST (ModuleLifecycle, ModuleTimersAnswerByPosition)
{
    ProbeProcessor run;
    auto start = run.probe.Function<void (*) (int32_t, int32_t)> ("ProbeCallStartModuleTimer");
    auto stop = run.probe.Function<void (*) (int32_t)> ("ProbeCallStopModuleTimer");
    auto running = run.probe.Function<bool (*) (int32_t)> ("ProbeCallIsModuleTimerRunning");

    start (7, 5);
    EXPECT_TRUE (running (7));
    // An identifier that was never started shows that the answer depends on the timer asked for.
    EXPECT_FALSE (running (8));

    // Five seconds is only the upper limit for a slow machine; the loop ends at the first tick.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    // The message loop has to be run here, because JUCE delivers timer callbacks through it.
    while (run.probe.GetRecord().timerTicks == 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_GT (run.probe.GetRecord().timerTicks, 0);
    EXPECT_EQ (run.probe.GetRecord().lastTimerId, 7);

    stop (7);
    EXPECT_FALSE (running (7));
}

TEST (ModuleLifecycle, HostStatusAndNoOperationByPosition)
{
    ProbeProcessor run;
    auto status = run.probe.Function<int32_t (*) (int32_t)> ("ProbeCallGetHostStatus");
    EXPECT_EQ (status (2), 0);
    EXPECT_EQ (status (5), 0);
    // There is no result to compare; the call passes by returning.
    run.probe.Function<void (*)()> ("ProbeCallNoOperation")();
}

TEST (ModuleLifecycle, ProgramsFollowThePresetList)
{
    ProbeProcessor run;
    auto& processor = *run.processor;
    auto* presets = processor.GetCore()->GetGuiManager()->GetPresetManager();

    // An empty preset list still reports one program, so index 0 is valid and index 1 is already
    // past the end.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // The one program of an empty list is named after the current preset, or "Default" without one.
    struct NameCase
    {
        const char* displayName;
        const char* fileName;
        const char* expected;
    };
    // The display name wins over the file name, and "Default" is used only when both are empty.
    for (const auto& c : { NameCase { "", "", "Default" }, NameCase { "Init Lead", "init-lead", "Init Lead" },
                           NameCase { "", "init-lead", "init-lead" } })
    {
        presets->GetCurrentPreset().displayName = c.displayName;
        presets->GetCurrentPreset().name = c.fileName;
        EXPECT_EQ (processor.getProgramName (0), c.expected);
    }
    EXPECT_EQ (processor.getProgramName (1), "");

    juce::Array<PresetInfo> list;
    for (auto name : { "Warm", "Bright", "Dark" })
    {
        PresetInfo info;
        info.displayName = name;
        list.add (info);
    }
    presets->SetCurrentList (list);

    EXPECT_EQ (processor.getNumPrograms(), 3);
    EXPECT_EQ (processor.getProgramName (1), "Bright");
    EXPECT_EQ (processor.getProgramName (5), "");
}

TEST (ModuleLifecycle, ProgramChangeAsksForThePresetOnTheMessageThread)
{
    ProbeProcessor run;
    auto* gui = run.processor->GetCore()->GetGuiManager();
    PresetInfo info;
    // Two entries are needed so that program 1 exists in the list.
    gui->GetPresetManager()->SetCurrentList ({ info, info });

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 1), 2);
    run.Run (4, midi);

    // Processing the block only raises a job and notes the number; the preset itself is not loaded
    // there.
    EXPECT_TRUE (gui->IsJobRaised (GuiManager::Job::programChange));
    EXPECT_EQ (gui->GetPendingProgram(), 1);
    // The event was placed at sample 2, and the module is called once per sample, so the third
    // call carries it.
    EXPECT_EQ (run.probe.GetRecord().calls[2].midiCount, 1);  // the module still receives it
}

namespace
{
// A module object that is nothing but a table of function pointers, as a module built elsewhere would be.
struct HandBuiltModule
{
    // Must stay the first member: a caller finds the vtable pointer at the start of the object,
    // and the counters may only follow it.
    void* const* table;
    int initCalls = 0;
    int processCalls = 0;
    int strayCalls = 0;
};

// These plain functions take the object as their first parameter, which is where a member function
// receives its hidden object pointer.
void Stray (HandBuiltModule* self) { ++self->strayCalls; }
void Init (HandBuiltModule* self) { ++self->initCalls; }
void Process (HandBuiltModule* self) { ++self->processCalls; }

// The index in this array is the position the host calls. Init is at 1 and Process at 7; all other
// entries lead to Stray, so a call to a wrong position is counted.
void* const handBuiltTable[20] = {
    (void*) &Stray, (void*) &Init, (void*) &Stray, (void*) &Stray, (void*) &Stray,
    (void*) &Stray, (void*) &Stray, (void*) &Process, (void*) &Stray, (void*) &Stray,
    (void*) &Stray, (void*) &Stray, (void*) &Stray, (void*) &Stray, (void*) &Stray,
    (void*) &Stray, (void*) &Stray, (void*) &Stray, (void*) &Stray, (void*) &Stray,
};

// Global because the export below is a plain function that receives only the host and must still
// find the object.
HandBuiltModule handBuilt { handBuiltTable };

ModuleObject* GetHandBuiltModule (JYHost*)
{
    return reinterpret_cast<ModuleObject*> (&handBuilt);
}

// A level below 3 also keeps SetHostCapability from being called, so starting the module adds no
// stray call.
int32_t HandBuiltApiLevel() { return 0; }
} // namespace

TEST (ModuleLifecycle, HostCallsInitAndProcessSampleByPosition)
{
    // Resets the counters, which would otherwise carry over when the test is repeated in one
    // process.
    handBuilt = HandBuiltModule { handBuiltTable };
    // JUCE's processor constructor reads this setting, so it is made just before the object and
    // undone right after, to keep it from reaching later processors.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    JypluginAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.InitialiseInstance();

    JypluginAudioProcessor::ModuleExports exports;
    exports.getModule = &GetHandBuiltModule;
    exports.getAPIVersion = &HandBuiltApiLevel;
    juce::String failure;
    ASSERT_TRUE (processor.StartModule (exports, failure));
    EXPECT_EQ (handBuilt.initCalls, 1);

    processor.prepareToPlay (48000.0, 64);  // level 0: no SetSampleRate; message 43 goes to position 3
    const int strayAfterPrepare = handBuilt.strayCalls;
    EXPECT_EQ (strayAfterPrepare, 1);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // One call per sample: a block of 64 samples gives 64 calls.
    EXPECT_EQ (handBuilt.processCalls, 64);
    EXPECT_EQ (handBuilt.strayCalls, strayAfterPrepare);
}
