// The module state of presets ("pd"): control values and the module's state block, saved and restored, with the
// defaults for controls that a preset does not mention.

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/PanelFixture.h"
#include "support/ProbeModule.h"

using namespace oxnel::test;

namespace
{
// Takes preset trees through a save and a restore and checks both the values that come back and
// the order in which the module hears about them. Controls contribute one property each and the
// module adds one binary block to the same tree. The first test drives a whole processor with a
// probe module and reads its record and event list; the others use a bare panel, most with a
// recording module whose events vector can be compared entry by entry. Since those recordings
// accumulate, exact comparisons depend on clearing them just before the restore.
JYContainer& PanelOf (ProbeProcessor& run)
{
    return *run.processor->GetCore()->GetGuiManager()->GetModulePanel();
}

juce::StringArray PropertyNames (const juce::ValueTree& tree)
{
    // A ValueTree keeps properties in the order they were first set, so comparing this array
    // checks the order of saving as well as the names.
    juce::StringArray names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());
    return names;
}
} // namespace

TEST (ModuleState, RoundTripOfValuesAndAMegabyteOfModuleState)
{
    probe::Config config;
    // 1 << 20 is 1048576 bytes, the number that reappears in the "SetState 1048576" event.
    config.stateSize = 1 << 20;
    ProbeProcessor run (config);
    auto& panel = PanelOf (run);
    auto& core = *run.processor->GetCore();

    TestControl cutoff (core, "cutoff"), resonance (core, "resonance"), label (core, "label");
    label.savesValue = false;
    // Registration runs resonance, label, cutoff, but the names expected below start with cutoff,
    // so saving in registration order would fail. The label must be absent because its savesValue
    // is false.
    for (auto* control : { &resonance, &label, &cutoff })
        panel.RegisterComponent (control);
    cutoff.value = 0.25;
    resonance.value = 0.75;

    juce::ValueTree pd ("pd");
    panel.StoreValue (pd);  // the panel's saved value is its module state

    // Controls in registry order, then the module's block.
    EXPECT_EQ (PropertyNames (pd), juce::StringArray ("cutoff", "resonance", "ModuleStateData"));
    const auto* block = pd["ModuleStateData"].getBinaryData();
    ASSERT_NE (block, nullptr);
    ASSERT_EQ (block->getSize(), (size_t) config.stateSize);
    EXPECT_EQ ((*block)[12345], (char) probe::StateByte (12345));

    // With both values at zero, the 0.25 and 0.75 checked later can only come from the tree.
    cutoff.value = 0.0;
    resonance.value = 0.0;
    run.probe.Reset (config);

    panel.RestoreValue (pd);

    EXPECT_EQ (cutoff.value, 0.25);
    EXPECT_EQ (resonance.value, 0.75);
    const auto& record = run.probe.GetRecord();
    EXPECT_EQ (record.setStateCalls, 1);
    EXPECT_EQ (record.lastSetStateSize, config.stateSize);
    EXPECT_EQ (record.lastSetStateMatched, 1);

    const auto events = run.probe.GetEvents();
    const int begins = events.indexOf ("HandleMessage 23 0 0 0");
    const int state = events.indexOf ("SetState 1048576");
    const int ends = events.indexOf ("HandleMessage 24 0 0 0");
    // indexOf gives -1 for a missing event. Without this check, a lost message 23 would still let
    // the next comparison pass, as any found index is greater than -1.
    EXPECT_GE (begins, 0);
    EXPECT_GT (state, begins);
    EXPECT_GT (ends, state);
}

TEST (ModuleState, ValuesArriveBetweenTheMessagesAndBeforeTheStateBlock)
{
    PanelInstance instance;
    auto& module = instance.UseRecordingModule();
    // The 12 counts the characters without the terminating zero and shows up again as "state 12".
    module.state = juce::MemoryBlock ("module state", 12);
    TestControl cutoff (instance.Core(), "cutoff");
    instance.Panel().RegisterComponent (&cutoff);
    cutoff.value = 0.5;

    juce::ValueTree pd ("pd");
    instance.Panel().SaveModuleState (pd);
    module.events.clear();
    instance.Panel().RestoreModuleState (pd);

    EXPECT_EQ (module.events, (std::vector<juce::String> { "message 23", "value 0.5", "state 12", "message 24" }));
    EXPECT_EQ (module.lastSetState, juce::MemoryBlock ("module state", 12));
}

TEST (ModuleState, MissingControlsTakeTheirDefaultsWithALogLine)
{
    PanelInstance instance;
    auto& module = instance.UseRecordingModule();
    auto& panel = instance.Panel();
    TestControl first (instance.Core(), "first"), second (instance.Core(), "second");
    panel.RegisterComponent (&first);
    panel.RegisterComponent (&second);
    first.value = 0.1;
    second.value = 0.2;

    {
        LogCapture log;
        panel.RefreshDisplayTexts();  // the values now become the defaults
        EXPECT_FALSE (log.ContainsText ("missing in preset"));
    }
    // The refresh sends its own pair of messages. The events are not cleared afterwards, so the
    // restore further down brings the count of end messages to 2.
    EXPECT_EQ (module.CountMessages (ModuleMessage::restoreBegins), 1);

    // 0.9 is neither a default nor a preset value: first must move to the preset's 0.6 rather than
    // its default 0.1, and second must fall back to 0.2.
    first.value = 0.9;
    second.value = 0.9;
    juce::ValueTree preset ("pd");
    preset.setProperty ("first", 0.6, nullptr);

    LogCapture log;
    panel.RestoreModuleState (preset);
    EXPECT_EQ (first.value, 0.6);
    EXPECT_EQ (second.value, 0.2);
    EXPECT_EQ (log.CountLinesEndingWith ("Loading default state for control 'second' missing in preset."), 1);
    EXPECT_EQ (log.CountLinesEndingWith ("Loading default state for control 'first' missing in preset."), 0);

    // No module state in the preset: no SetState, but both messages.
    EXPECT_EQ (std::count (module.events.begin(), module.events.end(), "state 0"), 0);
    EXPECT_EQ (module.CountMessages (ModuleMessage::restoreEnded), 2);
}

TEST (ModuleState, EmptyOrAbsentModuleState)
{
    PanelInstance instance;
    auto& panel = instance.Panel();

    // No module: values only, no messages.
    TestControl control (instance.Core(), "control");
    panel.RegisterComponent (&control);
    control.value = 0.3;
    juce::ValueTree pd ("pd");
    panel.SaveModuleState (pd);
    EXPECT_FALSE (pd.hasProperty ("ModuleStateData"));

    auto& module = instance.UseRecordingModule();

    // A module with no state, or one that reports a size without bytes, writes no block.
    for (bool sizeWithoutBytes : { false, true })
    {
        module.state = sizeWithoutBytes ? juce::MemoryBlock (8, true) : juce::MemoryBlock();
        module.reportSizeWithoutBytes = sizeWithoutBytes;
        // A fresh tree for each pass keeps a block written in one from showing up in the other.
        juce::ValueTree saved ("pd");
        panel.SaveModuleState (saved);
        EXPECT_FALSE (saved.hasProperty ("ModuleStateData"));

        module.events.clear();
        panel.RestoreModuleState (saved);
        EXPECT_EQ (module.events, (std::vector<juce::String> { "message 23", "value 0.3", "message 24" }));
    }

    // An empty block in a preset is still handed over.
    juce::ValueTree withEmpty ("pd");
    withEmpty.setProperty ("control", 0.3, nullptr);
    // What counts is that the property exists, not its size: a zero-byte block yields "state 0",
    // while the trees above without the property yield no state event.
    withEmpty.setProperty ("ModuleStateData", juce::MemoryBlock(), nullptr);
    module.events.clear();
    panel.RestoreModuleState (withEmpty);
    EXPECT_EQ (module.events, (std::vector<juce::String> { "message 23", "value 0.3", "state 0", "message 24" }));
}

TEST (ModuleState, DefaultValueTextsComeFromTheModule)
{
    PanelInstance instance;
    TestControl withDefault (instance.Core(), "with"), without (instance.Core(), "without");
    withDefault.SetDefaultValue (0.5);
    instance.Panel().RegisterComponent (&withDefault);
    instance.Panel().RegisterComponent (&without);

    instance.Panel().FetchDefaultValueTexts();  // no module: nothing
    EXPECT_EQ (withDefault.GetDefaultValueText(), "");

    auto& module = instance.UseRecordingModule();
    // The degree sign takes two bytes in UTF-8, so the text must go through fromUTF8; the plain
    // char pointer constructor of juce::String expects ASCII.
    module.displayText = juce::String::fromUTF8 (u8"50 \u00b0");
    instance.Panel().FetchDefaultValueTexts();
    EXPECT_EQ (withDefault.GetDefaultValueText(), juce::String::fromUTF8 (u8"50 \u00b0"));
    // The module offers the same text for any request, so an empty result here shows that a
    // control without a default value is passed over.
    EXPECT_EQ (without.GetDefaultValueText(), "");
}
