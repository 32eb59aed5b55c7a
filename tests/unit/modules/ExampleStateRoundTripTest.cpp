// The example module's plug-in state makes exact round trips: saved, restored into a new instance and saved again,
// it is the same bytes, whatever moved the values before the first save.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "controls/AutoParameter.h"
#include "controls/JYContainer.h"
#include "controls/JYKnob.h"
#include "core/JYCore.h"
#include "editor/GuiManager.h"
#include "instance/JypluginAudioProcessor.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/MPEManager.h"
#include "support/FileChoosers.h"
#include "support/StoredModuleLocations.h"
#include "support/SyntheticMouse.h"

namespace
{
/** One instance of the example module, made as the VST3 deliverable makes it, prepared to play. */
struct Instance
{
    // The wrapper type is set before construction because a JUCE processor reads it in its base
    // constructor; setting it back to undefined afterwards keeps processors made later on this
    // thread from taking it.
    Instance()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<JypluginAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        // The result is kept, not asserted, because a fatal gtest assertion cannot be used in a
        // constructor; the test checks it before it uses the instance.
        opened = processor->InitialiseInstance();
        processor->prepareToPlay (48000.0, 256);
    }

    JYCore& Core() { return *processor->GetCore(); }
    JYContainer& Panel() { return *Core().GetGuiManager()->GetModulePanel(); }
    // The name must belong to an existing JYKnob, since the result of the cast is dereferenced
    // unchecked.
    JYKnob& Knob (const juce::String& name) { return *dynamic_cast<JYKnob*> (Panel().FindComponentByName (name).get()); }

    /** Runs a block with the MIDI, then lets the message thread apply what the audio thread sent. */
    void Play (juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, 256);
        processor->processBlock (buffer, midi);
        Settle();
    }

    // Must run on the message thread, as it dispatches that thread's queue for 20 ms. The second
    // ApplyPending takes up whatever the dispatched messages left pending.
    void Settle()
    {
        Core().GetGuiManager()->GetComponentManager().ApplyPending();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        Core().GetGuiManager()->GetComponentManager().ApplyPending();
    }

    // Does not settle first, so a change still pending must be settled by the caller; Play and
    // Restore do so themselves.
    juce::MemoryBlock Save()
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state;
    }

    void Restore (const juce::MemoryBlock& state)
    {
        processor->setStateInformation (state.getData(), (int) state.getSize());
        Settle();
    }

    std::unique_ptr<JypluginAudioProcessor> processor;
    bool opened = false;
};

/** The value saved for a control, as text. */
juce::String SavedText (const juce::MemoryBlock& state, const juce::String& controlName)
{
    // The stream reads the block's own memory (false: no copy), so the block must outlive it.
    juce::MemoryInputStream in (state, false);
    const auto tree = juce::ValueTree::readFromStream (in);
    // A std::function held by reference, so that the lambda can call itself.
    std::function<juce::String (const juce::ValueTree&)> find = [&] (const juce::ValueTree& node) -> juce::String
    {
        // Depth first, the node before its children. An empty value counts as not found for the
        // parent, which goes on to the next child; a name found nowhere gives an empty text.
        if (node.hasProperty (juce::Identifier (controlName)))
            return node[juce::Identifier (controlName)].toString();
        for (const auto& child : node)
            if (auto text = find (child); text.isNotEmpty())
                return text;
        return {};
    };
    return find (tree);
}

// One way of changing the Cutoff before the first save. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits or underscores.
struct Mover
{
    const char* name;
    std::function<void (Instance&)> move;
};

// gtest finds this by argument-dependent lookup, so it must stay in Mover's namespace; failures
// then show the name instead of raw bytes.
void PrintTo (const Mover& mover, std::ostream* os) { *os << mover.name; }

class ExampleStateRoundTrip : public ::testing::TestWithParam<Mover>
{
protected:
    // Fixture members are built before the test body and destroyed after it, so both of these
    // outlast every Instance the body makes.
    const oxnel::test::StoredLocations locations { juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                   juce::File (OXNEL_EXAMPLE_RESOURCE_PATH) };
    const oxnel::test::ScriptedFileChoosers choosers;
};

/** CC 74 mapped onto the Cutoff, from 0.2 to 0.2: every controller value sets it to 0.2. */
MappingData CutoffAtPointTwo (Instance& instance)
{
    MappingData data;
    data.controlType = MappingData::midi;
    data.message = juce::MidiMessage::controllerEvent (1, 74, 0);
    data.controlName = "Cutoff";
    // The id is read from this instance's own knob, so the mapping is built anew for the instance
    // it is added to.
    data.controlId = instance.Knob ("Cutoff").GetId();
    data.controller_min = 0.2;
    data.controller_max = 0.2;
    data.isGlobal = false;
    return data;
}
} // namespace

TEST_P (ExampleStateRoundTrip, SavingRestoringAndSavingAgainGivesTheSameBytes)
{
    juce::MemoryBlock first;
    {
        // This instance is destroyed at the end of the block, before the second is made; only the
        // saved bytes pass between them.
        Instance instance;
        ASSERT_TRUE (instance.opened);
        // A fatal assertion inside a mover returns from the mover alone, and the test goes on to
        // save.
        GetParam().move (instance);
        first = instance.Save();
    }

    Instance second;
    ASSERT_TRUE (second.opened);
    second.Restore (first);
    const auto again = second.Save();
    // Compared as text first, so a failure shows the two Cutoff values and not just that some
    // bytes differ.
    EXPECT_EQ (SavedText (again, "Cutoff"), SavedText (first, "Cutoff"));
    EXPECT_TRUE (again == first) << "the second save differs from the first";

    // An empty block, then a settle: a restored value that processing shifts or sends back altered
    // shows up here.
    second.Play();
    EXPECT_TRUE (second.Save() == first) << "a block later";
}

INSTANTIATE_TEST_SUITE_P (
    Movers, ExampleStateRoundTrip,
    ::testing::Values (
        Mover { "Mapping",
                [] (Instance& instance)
                {
                    // The mapping has to be in place before the block that carries its controller
                    // event is played.
                    instance.Core().GetMappingManager()->AddMappingData (CutoffAtPointTwo (instance));
                    juce::MidiBuffer midi;
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 100), 0);
                    instance.Play (midi);
                    // Exact equality on purpose: it proves the mapping moved the knob, so the
                    // round trip is not just of an untouched value.
                    ASSERT_EQ (instance.Knob ("Cutoff").GetNormalizedValue(), 0.2);
                } },
        Mover { "Mouse",
                [] (Instance& instance)
                {
                    auto& cutoff = instance.Knob ("Cutoff");
                    // Drags 27 pixels down. The value reached is not checked; whatever it is has
                    // to survive the round trip.
                    oxnel::test::SyntheticMouse (cutoff).DragThrough ({ 30.0f, 30.0f }, { { 30.0f, 57.0f } });
                    instance.Settle();
                } },
        Mover { "HostFromItsThread",
                [] (Instance& instance)
                {
                    auto* parameter = instance.Knob ("Cutoff").GetHostParameter();
                    // Joined at once: the value is set off the message thread, yet is fully set
                    // before Settle runs. As a float, 0.2f is about 0.200000003, not the double
                    // 0.2, so the state must keep those further digits if the knob does.
                    std::thread ([parameter] { parameter->setValue (0.2f); }).join();
                    instance.Settle();
                } },
        Mover { "HostOnTheMessageThread",
                [] (Instance& instance)
                {
                    // Besides setting the value, this call tells the parameter's listeners, here
                    // on the message thread.
                    instance.Knob ("Cutoff").GetHostParameter()->setValueNotifyingHost (0.2f);
                    instance.Settle();
                } },
        Mover { "Code",
                [] (Instance& instance)
                {
                    // Passes the double 0.2 straight to the knob, without going through the host
                    // parameter's float interface.
                    instance.Knob ("Cutoff").SetNormalizedValueThreadSafe (0.2, true, true, true);
                    instance.Settle();
                } }),
    [] (const ::testing::TestParamInfo<Mover>& info) { return std::string (info.param.name); });
