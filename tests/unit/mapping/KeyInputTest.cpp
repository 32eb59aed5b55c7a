// Computer keys mapped to controls: presses and releases through the manager's key-listener side (with the
// held-key query replaced, so no display is needed), held keys, toggles, and learning keys.

#include <gtest/gtest.h>

#include <set>

#include "unit/mapping/MappingFixture.h"

using namespace oxnel::test;

namespace
{
/** Keys "held down" for the manager's held-key query. */
struct Keyboard
{
    // The query captures this object's address, so a Keyboard must stay in place for as long as
    // the manager may ask about held keys.
    explicit Keyboard (ControlMappingManager& m) : mapping (m)
    {
        mapping.SetKeyDownQuery ([this] (int code) { return down.count (code) > 0; });
    }

    bool Press (int code)
    {
        // The key goes into the set before the manager is called, so a query made during the press
        // already sees it as held. Inserting a held key again changes nothing, which is how
        // repeats are imitated.
        down.insert (code);
        return mapping.keyPressed (juce::KeyPress (code), nullptr);
    }

    bool Release (int code)
    {
        // The state change carries no key code, so the manager can learn which key went up only by
        // asking the query. The key therefore has to leave the set before the call.
        down.erase (code);
        return mapping.keyStateChanged (false, nullptr);
    }

    ControlMappingManager& mapping;
    std::set<int> down;
};
} // namespace

TEST (MappingKeys, HeldKeysHoldTheirControlsAtTheMaximum)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();
    mapping.AddMappingData (instance.KeyMapping ("Cutoff", 'A'));
    auto resonanceKey = instance.KeyMapping ("Resonance", 'S');
    // A narrower range than the full one shows that a press goes to the mapping's own maximum,
    // 0.75, and a release to its minimum, 0.25, not to 1 and 0.
    resonanceKey.controller_min = 0.25;
    resonanceKey.controller_max = 0.75;
    mapping.AddMappingData (resonanceKey);
    Keyboard keys (mapping);

    EXPECT_TRUE (keys.Press ('A'));
    EXPECT_TRUE (keys.Press ('S'));
    EXPECT_NEAR (instance.Value (instance.cutoff), 1.0, 1e-6);
    EXPECT_NEAR (instance.Value (instance.resonance), 0.75, 1e-6);

    EXPECT_TRUE (keys.Release ('A'));
    EXPECT_NEAR (instance.Value (instance.cutoff), 0.0, 1e-6);
    EXPECT_NEAR (instance.Value (instance.resonance), 0.75, 1e-6) << "the other key is still held";

    EXPECT_TRUE (keys.Release ('S'));
    EXPECT_NEAR (instance.Value (instance.resonance), 0.25, 1e-6);

    // A result of false tells JUCE that the key was not used, so it is offered to other listeners.
    EXPECT_FALSE (keys.Press ('Z')) << "an unmapped key goes further";
    EXPECT_FALSE (keys.Release ('Z'));
}

TEST (MappingKeys, AHeldKeyFlipsAToggleOnce)
{
    MappingInstance instance;
    instance.Mapping().AddMappingData (instance.KeyMapping ("Power", 'P'));
    Keyboard keys (instance.Mapping());

    // The key repeats its press while held.
    for (int repeat = 0; repeat < 4; ++repeat)
        EXPECT_TRUE (keys.Press ('P'));
    // Four presses were sent. Had each one flipped the switch it would be off again, so a value of
    // 1 proves that the repeats were ignored.
    EXPECT_EQ (instance.Control (instance.power).GetValue(), 1.0);

    // The release changes no value, but it has to be reported so that the next press counts as a
    // new one and not as a repeat.
    keys.Release ('P');
    EXPECT_EQ (instance.Control (instance.power).GetValue(), 1.0) << "a release leaves a toggle alone";

    keys.Press ('P');
    EXPECT_EQ (instance.Control (instance.power).GetValue(), 0.0) << "the next press flips it back";
}

TEST (MappingKeys, LearningKeys)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();
    Keyboard keys (mapping);

    // Learning is switched on without a target, to check that a key pressed too early is neither
    // used up nor recorded as an undo step.
    mapping.SetLearnMode (true);
    EXPECT_FALSE (keys.Press ('K')) << "no target: the key goes further";
    keys.Release ('K');
    EXPECT_FALSE (instance.Undo().canUndo()) << "and no step is made when nothing was removed";

    // The test opens the transaction itself, so that the number of actions counted below starts
    // from zero.
    instance.Undo().beginNewTransaction ("MIDI Learn");
    // The second argument asks for a single capture, after which learning ends by itself.
    mapping.SetLearnTarget (&instance.Control (instance.cutoff), true);
    EXPECT_TRUE (keys.Press ('K'));
    EXPECT_FALSE (mapping.IsLearning()) << "single-shot";
    EXPECT_NEAR (instance.Value (instance.cutoff), 0.0, 1e-6) << "pressed and released once";
    EXPECT_EQ (instance.Undo().getNumActionsInCurrentTransaction(), 1);

    const auto learned = mapping.GetMappings();
    // Stops the test when nothing was learned, as the first element is read next.
    ASSERT_EQ (learned.size(), 1u);
    EXPECT_EQ (learned[0].controlType, MappingData::keyboard);
    EXPECT_EQ (learned[0].keycode, 'K');
    // K is let go here so that it no longer counts as held when L is learned.
    keys.Release ('K');

    // Another key for the same control replaces its mapping, in one transaction.
    instance.Undo().beginNewTransaction ("MIDI Learn");
    mapping.SetLearnTarget (&instance.Control (instance.cutoff), true);
    EXPECT_TRUE (keys.Press ('L'));
    // The two actions are the removal of the old mapping and the adding of the new one. Sharing
    // one transaction, they are taken back by a single undo, which has to bring K back and leave
    // one mapping.
    EXPECT_EQ (instance.Undo().getNumActionsInCurrentTransaction(), 2);
    ASSERT_EQ (mapping.GetNumMappings(), 1);
    EXPECT_EQ (mapping.GetMappings()[0].keycode, 'L');

    ASSERT_TRUE (instance.Undo().undo());
    ASSERT_EQ (mapping.GetNumMappings(), 1);
    EXPECT_EQ (mapping.GetMappings()[0].keycode, 'K');
}
