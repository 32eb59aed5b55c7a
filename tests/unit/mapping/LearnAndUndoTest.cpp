// MIDI learn through HandleIncomingMidi and the undo steps of mapping edits: single-shot learns, learn mode without
// a target, replacing a target's mapping, and undo steps that find their own mapping among several of one control.

#include <gtest/gtest.h>

#include "support/ScopedPref.h"
#include "mapping/ControllerMappingUndo.h"
#include "unit/mapping/MappingFixture.h"

using namespace oxnel::test;

namespace
{
int CountOf (const std::vector<MappingData>& mappings, const juce::String& controlName)
{
    int count = 0;
    for (const auto& data : mappings)
        count += data.controlName == controlName ? 1 : 0;
    return count;
}
} // namespace

// With learn mode on but no target set, HandleIncomingMidi must return false so the message stays
// free for other use, and nothing may enter the list or the undo history.
TEST (MappingLearn, NoTargetConsumesNothingAndMakesNothing)
{
    MappingInstance instance;
    instance.Mapping().SetLearnMode (true);

    EXPECT_FALSE (instance.Mapping().HandleIncomingMidi (CC (7, 100)));
    instance.Settle();
    EXPECT_EQ (instance.Mapping().GetNumMappings(), 0);
    // The control still holds its starting value of 0.5. Had CC value 100 been applied, it would
    // read about 0.787.
    EXPECT_NEAR (instance.Value (instance.cutoff), 0.5, 1e-6);
    EXPECT_FALSE (instance.Undo().canUndo());
}

// Follows one single-shot learn through its effects: the first message becomes the mapping, sets
// the control and switches learning off. The caller opens the transaction, and the learn puts its
// action into it.
TEST (MappingLearn, SingleShotLearnMakesTheMappingEndsLearningAndAppliesTheValue)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();

    // As the control's context menu does it.
    instance.Undo().beginNewTransaction ("MIDI Learn");
    mapping.SetLearnMode (true);
    // The second argument makes the learn single-shot. The call is asserted because everything
    // below depends on an accepted target.
    ASSERT_TRUE (mapping.SetLearnTarget (&instance.Control (instance.cutoff), true));

    EXPECT_TRUE (mapping.HandleIncomingMidi (CC (7, 100, 3)));
    EXPECT_FALSE (mapping.IsLearning());
    EXPECT_EQ (mapping.GetLearnTargetId(), 0);
    // The message that is learned also moves the control: 100 / 127 is about 0.787, within a
    // tolerance of 1e-4.
    EXPECT_NEAR (instance.Value (instance.cutoff), 100.0 / 127.0, 1e-4);

    instance.Settle();
    const auto learned = mapping.GetMappings();
    ASSERT_EQ (learned.size(), 1u);
    EXPECT_EQ (learned[0].controlName, "Cutoff");
    EXPECT_EQ (learned[0].controlId, instance.cutoff);
    EXPECT_EQ (ControlMappingManager::GetMappingKind (learned[0]), MappingKinds::cc);

    // One action in the caller's transaction is what lets a single undo take the whole learn back.
    // The description is the name given to beginNewTransaction.
    EXPECT_EQ (instance.Undo().getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (instance.Undo().getUndoDescription(), "MIDI Learn");
    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_EQ (mapping.GetNumMappings(), 0);
    // Redo must bring the mapping back without a new message. It was the sole step, so nothing is
    // left to redo.
    ASSERT_TRUE (instance.Undo().redo());
    EXPECT_EQ (mapping.GetNumMappings(), 1);
    EXPECT_FALSE (instance.Undo().canRedo());
}

// A target that already has a mapping gets a new input. The old mapping is replaced, not joined by
// a second one, and one undo restores it at its old index.
TEST (MappingLearn, LearningAnotherInputReplacesTheTargetsMappingAndUndoesAsOneStep)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();
    // Resonance goes first so that Cutoff sits at index 1. A replacement or an undo that moved the
    // mapping to another place would then show.
    mapping.AddMappingData (instance.MidiMapping ("Resonance", CC (1, 0)));
    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (7, 0)));

    instance.Undo().beginNewTransaction ("MIDI Learn");
    mapping.SetLearnMode (true);
    // Passing false keeps the learn open after a message, so both messages below reach the same
    // target.
    mapping.SetLearnTarget (&instance.Control (instance.cutoff), false);

    EXPECT_TRUE (mapping.HandleIncomingMidi (CC (7, 5))) << "the target's own input is confirmed";
    // A MIDI start is no controller message, yet the learn consumes it and puts it in the place of
    // CC 7.
    EXPECT_TRUE (mapping.HandleIncomingMidi (juce::MidiMessage::midiStart()));
    EXPECT_TRUE (mapping.IsLearning()) << "not single-shot";
    instance.Settle();

    auto mappings = mapping.GetMappings();
    ASSERT_EQ (mappings.size(), 2u);
    EXPECT_EQ (mappings[1].controlName, "Cutoff");
    // The mapping exists but its kind is unset, which is why the same start message is refused
    // once learning is over.
    EXPECT_EQ (ControlMappingManager::GetMappingKind (mappings[1]), MappingKinds::unset);

    mapping.SetLearnMode (false);
    EXPECT_FALSE (mapping.HandleIncomingMidi (juce::MidiMessage::midiStart())) << "a learned start never fires";
    EXPECT_FALSE (mapping.HandleIncomingMidi (CC (7, 127))) << "the old input is gone";
    // Neither message on CC 7 moved the control. The 5 heard while learning would have left about
    // 0.04, and the 127 heard afterwards 1.0.
    EXPECT_NEAR (instance.Value (instance.cutoff), 0.5, 1e-6);

    ASSERT_TRUE (instance.Undo().undo());
    mappings = mapping.GetMappings();
    ASSERT_EQ (mappings.size(), 2u);
    EXPECT_EQ (mappings[0].controlName, "Resonance");
    EXPECT_EQ (mappings[1].controlName, "Cutoff") << "back in its place";
    // The restored mapping must work again, not just be listed: CC 7, refused a moment ago, is
    // consumed once more.
    EXPECT_TRUE (mapping.HandleIncomingMidi (CC (7, 127)));
}

// An undo step must pick its mapping by more than the control name or the controller number. The
// first half repeats the control, the second half repeats the input.
TEST (MappingUndo, StepsFindTheirOwnMappingAmongSeveralOfOneControlOrInput)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();
    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (7, 0), 0.0, 1.0));
    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (8, 0), 0.0, 1.0));
    // This is a copy of the list, so before[0] keeps the old controller_max of 1.0 for the undo
    // step after the list has changed.
    const auto before = mapping.GetMappings();

    // A change of the first of the two mappings of Cutoff.
    auto after = before[0];
    after.controller_max = 0.5;
    // The list is changed before the action exists. UndoManager::perform runs an action at once,
    // so its first run meets a list that already holds the change and must leave it as it is.
    mapping.ReplaceMappingData (after);
    instance.Undo().beginNewTransaction ("Mapped MIDI Control Changed");
    instance.Undo().perform (new ControllerMappingUndo (instance.probe.Core(), ControllerMappingUndo::change,
                                                        before[0], &after));

    EXPECT_EQ (mapping.GetMappings()[0].controller_max, 0.5);
    EXPECT_EQ (mapping.GetMappings()[1].controller_max, 1.0);
    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_EQ (mapping.GetMappings()[0].controller_max, 1.0);
    ASSERT_TRUE (instance.Undo().redo());
    EXPECT_EQ (mapping.GetMappings()[0].controller_max, 0.5);
    EXPECT_EQ (mapping.GetMappings()[1].controller_max, 1.0) << "the second mapping of the control is untouched";

    // Two controls on CC 20: undoing the first one's addition removes that one, not the last CC-20 mapping.
    instance.Undo().clearUndoHistory();
    // Emptying the history and the list first means that the undo below can reach nothing but the
    // addition recorded next.
    mapping.RemoveAllMappings();
    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (20, 0)));
    const auto first = mapping.GetMappings()[0];
    instance.Undo().beginNewTransaction ("MIDI Learn");
    // The mapping is already in the list when the action performs. A second copy added here would
    // survive the undo and make the final count 2 instead of 1.
    instance.Undo().perform (new ControllerMappingUndo (instance.probe.Core(), ControllerMappingUndo::add, first));
    // Added without an undo step and after the first, so Resonance is the last mapping on CC 20
    // and must survive the undo.
    mapping.AddMappingData (instance.MidiMapping ("Resonance", CC (20, 0)));

    ASSERT_TRUE (instance.Undo().undo());
    const auto left = mapping.GetMappings();
    ASSERT_EQ (left.size(), 1u);
    EXPECT_EQ (left[0].controlName, "Resonance");
}

// Covers both ways of unlearning. Each works inside the transaction that the caller has just
// opened, and each undo must give back the list in its original order.
TEST (MappingUndo, UnlearnRemovesAsUndoableSteps)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();
    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (7, 0)));
    mapping.AddMappingData (instance.MidiMapping ("Resonance", CC (8, 0)));
    // The second Cutoff mapping stands behind Resonance, so removing too many mappings, or the
    // wrong one, shows in the size and at index 1.
    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (9, 0)));
    const auto original = mapping.GetMappings();

    instance.Undo().beginNewTransaction ("Unlearn MIDI");
    mapping.UnlearnControl (instance.Control (instance.cutoff));
    auto left = mapping.GetMappings();
    ASSERT_EQ (left.size(), 2u) << "only the control's first mapping goes";
    // Removing CC 7 from 7, 8, 9 leaves 8, 9, so index 1 must hold CC 9.
    EXPECT_EQ (left[1].message->getControllerNumber(), 9);

    mapping.UnlearnControl (instance.Control (instance.power));
    EXPECT_EQ (mapping.GetNumMappings(), 2) << "a control without a mapping changes nothing";

    ASSERT_TRUE (instance.Undo().undo());
    // Comparing whole vectors checks the order as well as the contents, so the mapping has to
    // return to index 0 and not to the end.
    EXPECT_EQ (mapping.GetMappings(), original);

    instance.Undo().beginNewTransaction ("Unlearn MIDI");
    mapping.UnlearnAll();
    EXPECT_EQ (mapping.GetNumMappings(), 0);
    EXPECT_FALSE (mapping.HandleIncomingMidi (CC (7, 1)));

    ASSERT_TRUE (instance.Undo().undo()) << "Unlearn All undoes in one step";
    EXPECT_EQ (mapping.GetMappings(), original) << "in the order it had";
    // Recording a new step after an undo discards the undone one. The earlier unlearn is therefore
    // gone, and nothing lies below this step.
    EXPECT_FALSE (instance.Undo().canUndo());
    ASSERT_TRUE (instance.Undo().redo());
    EXPECT_EQ (mapping.GetNumMappings(), 0);
}

// SetLearnTarget reports by its return value whether it took the control. A refused call must
// leave neither a target nor a single-shot flag behind.
TEST (MappingLearn, TargetsMustBeLearnable)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();
    mapping.SetLearnMode (true);

    EXPECT_FALSE (mapping.SetLearnTarget (&instance.Control (instance.hidden), false));
    EXPECT_FALSE (mapping.SetLearnTarget (nullptr, true));
    EXPECT_EQ (mapping.GetLearnTargetId(), 0);
    // The refused call with nullptr asked for single-shot, so a flag stored before the target was
    // checked would be seen here.
    EXPECT_FALSE (mapping.IsSingleShot());

    EXPECT_TRUE (mapping.SetLearnTarget (&instance.Control (instance.power), false));
    EXPECT_EQ (mapping.GetLearnTargetId(), instance.power);

    // Setting the target must therefore come after SetLearnMode, as the other learn tests do it.
    mapping.SetLearnMode (false);
    EXPECT_EQ (mapping.GetLearnTargetId(), 0) << "a change of learn mode forgets the target";
}
