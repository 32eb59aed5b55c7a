// MPE assignments: the values the module reports reaching the owner records, the pitch-bend state, edits and their
// undo steps, the preset's "mpe" child, sorting, and the messages the module hears.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/JYPrefs.h"
#include "mapping/MPEManager.h"
#include "unit/mapping/MappingFixture.h"

using namespace oxnel::test;

namespace
{
/** Forgets the probe's event texts, keeping the rest of its record (the host object among it). */
void ClearProbeEvents (ProbeControls& probe)
{
    // Setting the count to 0 is enough to make the texts disappear. The cast is there because the
    // record is handed out for reading only.
    const_cast<probe::Record&> (probe.Record()).numEvents = 0;
}

/** The mapping instance with MPE value arrays in the owner records of Cutoff (0) and Resonance (1). */
struct MpeInstance : MappingInstance
{
    // Starts each test without assignments or undo steps and connects the value arrays. The events
    // are cleared last, so that messages caused by this setup do not turn up in the first call of
    // Messages().
    MpeInstance()
    {
        Mpe().ClearAll (false);
        Undo().clearUndoHistory();
        for (int i = 0; i < 2; ++i)
        {
            auto& owner = Owner (i);
            // The owner record keeps a bare pointer into this object, which the destructor has to
            // take back.
            owner.mpeChannelValues = values[i];
            owner.mpeAssignable = true;
        }
        ClearProbeEvents (probe);
    }

    // The values array dies before the MappingInstance base does. Assignments and pointers are
    // therefore removed here, while the probe is still alive, so that nothing can write into the
    // dead array.
    ~MpeInstance()
    {
        Mpe().ClearAll (false);
        for (int i = 0; i < 2; ++i)
            Owner (i).mpeChannelValues = nullptr;
    }

    MPEManager& Mpe() { return *probe.Core().GetMPEManager(); }
    // The probe hands the records out as const, while the tests play the module's part and write
    // to them.
    ownerabi::OwnerBase& Owner (int index) { return const_cast<ownerabi::OwnerBase&> (probe.OwnerAsIs (index)); }

    // A mark stays until somebody resets it. Tests call this after their setup, so that a mark
    // found later comes from the call under test.
    void ClearMarks()
    {
        for (int i = 0; i < 2; ++i)
            std::fill (std::begin (Owner (i).mpeChannelMarks), std::end (Owner (i).mpeChannelMarks), (uint16_t) 0);
    }

    // Builds settings without a control, which is passed separately to AddOrChangeAssignment.
    // Dimension 0 is X, 1 is Y and 2 is Z; 3 is used only as a reset in ApplyExpression. The range
    // and the amount keep their defaults.
    MPEAssignment Record (int dimension, int polarity = 0, int relativeMode = 0, float curve = 0.0f)
    {
        MPEAssignment record;
        record.paramType = dimension;
        record.polarity = polarity;
        record.relativeMode = relativeMode;
        record.curve = curve;
        return record;
    }

    /** The module messages 44 to 46 heard since the probe's record was last cleared, as "id value" texts. */
    juce::StringArray Messages()
    {
        juce::StringArray result;
        for (const auto& event : probe.Probe().GetEvents())
        {
            // An event text such as "HandleMessage 45 2" becomes "45 2". Further tokens are
            // dropped, and other events are skipped.
            auto tokens = juce::StringArray::fromTokens (event, " ", "");
            if (tokens.size() >= 3 && tokens[0] == "HandleMessage" && tokens[1].getIntValue() >= 44
                && tokens[1].getIntValue() <= 46)
                result.add (tokens[1] + " " + tokens[2]);
        }
        // Reading empties the whole record, not just messages 44 to 46. Each call thus reports
        // what happened since the last one, and a bare call serves to discard messages.
        ClearProbeEvents (probe);
        return result;
    }

    /** The control names of the list, in order. */
    juce::String Order()
    {
        juce::StringArray names;
        MPEAssignment entry;
        // The loop has no count: it ends at the first index for which GetAssignmentAt returns
        // false.
        for (int i = 0; Mpe().GetAssignmentAt (i, entry); ++i)
            names.add (entry.controlName);
        return names.joinIntoString (",");
    }

    // One row for each of the two controls and one column for each channel 0 to 15, all starting
    // at 0.
    double values[2][16] {};
};
} // namespace

//==================================================================================================================
// Expression

TEST (MpeExpression, ValuesAreChosenShapedAndStoredByTheAssignment)
{
    // Each case runs one value through choice, curve and clamping. The alternative value is used
    // only when the assignment is bipolar and relative, that is with polarity 1 and relativeMode
    // 0.
    struct Case
    {
        const char* what;
        int polarity, relativeMode;
        float curve;
        double value, alternative, expected;
    };
    // A positive curve c raises the magnitude to 1 / (1 + c), so 0.25 with 0.5 gives about 0.397.
    // A negative one raises it to 1 + |c|, so -0.25 with -0.5 gives -(0.25 ^ 1.5) = -0.125.
    const Case cases[] = {
        { "unipolar takes the value", 0, 0, 0.0f, 0.3, 0.9, 0.3 },
        { "bipolar relative takes the alternative value", 1, 0, 0.0f, 0.3, -0.4, -0.4 },
        { "bipolar absolute takes the value", 1, 1, 0.0f, 0.3, -0.4, 0.3 },
        { "a logarithmic curve bends upwards", 0, 0, 0.5f, 0.25, 0.0, std::pow (0.25, 1.0 / 1.5) },
        { "an exponential curve keeps the sign", 1, 0, -0.5f, 0.0, -0.25, -0.125 },
        { "an input of 0 is never shaped", 0, 0, 0.7f, 0.0, 0.0, 0.0 },
        { "a value above 1 is stored as 1", 0, 0, 0.0f, 1.2, 0.0, 1.0 },
        { "a value below -1 is stored as -1", 1, 0, 0.0f, 0.0, -3.0, -1.0 },
    };

    for (const auto& c : cases)
    {
        MpeInstance instance;
        instance.Mpe().AddOrChangeAssignment (instance.Control (instance.cutoff),
                                              instance.Record (2, c.polarity, c.relativeMode, c.curve), false);
        // A start value that no case expects makes every result a change. Without it the case that
        // yields 0.0 would find 0.0 already stored and set no mark.
        instance.values[0][4] = 0.123;
        instance.ClearMarks();

        // The arguments are the dimension, the channel, the value, the alternative value and
        // whether to force the write. An unforced change is marked with 1.
        instance.Mpe().ApplyExpression (2, 4, c.value, c.alternative, false);
        EXPECT_NEAR (instance.values[0][4], c.expected, 1e-9) << c.what;
        EXPECT_EQ (instance.Owner (0).mpeChannelMarks[4], 1) << c.what;
    }
}

// An assignment listens to its own dimension, and a write needs a changed value or force. The mark
// tells them apart: 1 for a change, 2 for a forced write, untouched for no write.
TEST (MpeExpression, OnlyTheAssignedDimensionAndChangedOrForcedValuesAreWritten)
{
    MpeInstance instance;
    instance.Mpe().AddOrChangeAssignment (instance.Control (instance.cutoff), instance.Record (2), false);
    instance.Mpe().AddOrChangeAssignment (instance.Control (instance.resonance), instance.Record (0), false);
    instance.ClearMarks();

    instance.Mpe().ApplyExpression (2, 3, 0.5, 0.0, false);
    EXPECT_EQ (instance.values[0][3], 0.5);
    EXPECT_EQ (instance.values[1][3], 0.0) << "X does not hear Z";

    // The same value again marks nothing; forced, it is written again and marked 2.
    instance.Owner (0).mpeChannelMarks[3] = 0;
    instance.Mpe().ApplyExpression (2, 3, 0.5, 0.0, false);
    EXPECT_EQ (instance.Owner (0).mpeChannelMarks[3], 0);
    instance.Mpe().ApplyExpression (2, 3, 0.5, 0.0, true);
    EXPECT_EQ (instance.Owner (0).mpeChannelMarks[3], 2);

    // Dimension 3 resets the channel of every assigned control, whatever its dimension, without a mark.
    instance.values[1][5] = 0.7;
    instance.values[0][5] = 0.6;
    instance.ClearMarks();
    // The 0.9 and the force flag have no effect with dimension 3: the channel goes to 0 in both
    // records, and the marks stay 0.
    instance.Mpe().ApplyExpression (3, 5, 0.9, 0.9, true);
    EXPECT_EQ (instance.values[0][5], 0.0);
    EXPECT_EQ (instance.values[1][5], 0.0);
    EXPECT_EQ (instance.Owner (0).mpeChannelMarks[5], 0);
    EXPECT_EQ (instance.Owner (1).mpeChannelMarks[5], 0);

    // Channels outside 0..15 are no channels.
    instance.Mpe().ApplyExpression (2, 16, 0.9, 0.9, true);
    // Channel 16 would be one past the end of the arrays and -1 one before them. All marks were 0
    // before these calls, so any mark found below would come from them.
    instance.Mpe().ApplyExpression (3, -1, 0.9, 0.9, true);
    instance.Mpe().ApplyExpression (2, 16, 0.9, 0.9, true);
    for (int i = 0; i < 2; ++i)
        for (auto mark : instance.Owner (i).mpeChannelMarks)
            EXPECT_EQ (mark, 0);
}

// Goes through the inputs and states in which ApplyExpression has to skip a control, even when
// forced, and checks that skipping one does not stop the others.
TEST (MpeExpression, NoValueArrayNoFiniteValueAndDeletedControlsWriteNothing)
{
    MpeInstance instance;
    instance.Mpe().AddOrChangeAssignment (instance.Control (instance.cutoff), instance.Record (2), false);
    // Resonance gets a curve so that the values that are not finite also meet an assignment with
    // shaping.
    instance.Mpe().AddOrChangeAssignment (instance.Control (instance.resonance), instance.Record (2, 0, 0, 0.5f),
                                          false);
    instance.values[0][1] = 0.25;
    instance.values[1][1] = 0.25;
    instance.ClearMarks();

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    instance.Mpe().ApplyExpression (2, 1, nan, nan, true);
    // Infinity is refused, not clamped: a finite 1.2 is stored as 1, but here the old 0.25 has to
    // stay.
    instance.Mpe().ApplyExpression (2, 1, infinity, infinity, true);
    instance.Mpe().ApplyExpression (2, 1, -infinity, -infinity, false);
    EXPECT_EQ (instance.values[0][1], 0.25);
    EXPECT_EQ (instance.values[1][1], 0.25);
    EXPECT_EQ (instance.Owner (0).mpeChannelMarks[1], 0);
    EXPECT_EQ (instance.Owner (1).mpeChannelMarks[1], 0);

    // A record without its value array gets nothing, the others still do.
    instance.Owner (0).mpeChannelValues = nullptr;
    instance.Mpe().ApplyExpression (2, 1, 0.5, 0.5, false);
    EXPECT_EQ (instance.values[0][1], 0.25);
    // The curve of 0.5 lifts 0.5 to 0.5 ^ (1 / 1.5), about 0.63, so the value must lie above the
    // input.
    EXPECT_GT (instance.values[1][1], 0.5);
    // The pointer goes back before the deletion test. Otherwise the missing array alone would keep
    // Cutoff's values unchanged.
    instance.Owner (0).mpeChannelValues = instance.values[0];

    // The module deletes Cutoff: its entry goes with it, and the values reach only Resonance.
    instance.probe.CallId (hostabi::op::deleteControl, instance.cutoff);
    EXPECT_EQ (instance.Mpe().GetNumAssignments(), 1);
    EXPECT_EQ (instance.Order(), "Resonance");
    instance.Mpe().ApplyExpression (2, 2, 0.5, 0.5, true);
    // Channel 2 was not used before, so its 0.0 and its empty mark show that even a forced value
    // no longer reaches the record of the deleted control.
    EXPECT_EQ (instance.values[0][2], 0.0);
    EXPECT_EQ (instance.Owner (0).mpeChannelMarks[2], 0);
    EXPECT_GT (instance.values[1][2], 0.5);
}

//==================================================================================================================
// Pitch bend

TEST (MpePitchBend, RangeIsClampedSentAndUndoable)
{
    // The fixture's ClearAll leaves pitch bend on with a range of 48, which is the state this test
    // starts from.
    MpeInstance instance;
    auto& mpe = instance.Mpe();

    mpe.SetPitchBendRange (48, true, true);
    EXPECT_FALSE (instance.Undo().canUndo()) << "48 while in use with 48 records nothing";
    EXPECT_TRUE (instance.Messages().isEmpty());

    // The range is held within 2 to 96. The stored value, the message to the module and the undo
    // step all work with the clamped number, so 1 is sent as 2.
    mpe.SetPitchBendRange (1, true, true);
    EXPECT_EQ (mpe.GetPitchBendRange(), 2);
    EXPECT_EQ (instance.Messages().joinIntoString (","), "45 2");
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Set MPE Pitch Range");

    mpe.SetPitchBendRange (200, true, true);
    EXPECT_EQ (mpe.GetPitchBendRange(), 96);
    // The test opens no transaction of its own, yet each change takes one undo: from 96 to 2, then
    // from 2 to 48. Each edit has to start its own step.
    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_EQ (mpe.GetPitchBendRange(), 2);
    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_EQ (mpe.GetPitchBendRange(), 48);
    // Discards the messages of the second change and of both undos, so that the next check sees
    // just its own.
    instance.Messages();

    // Off keeps the range and sends 0; undo turns it on with the same range.
    mpe.SetUsePitchBendRange (false, true, true);
    // Switching off and the range are separate state. Message 45 combines them: it carries the
    // range while pitch bend is on and 0 while it is off.
    EXPECT_FALSE (mpe.GetUsesPitchBend());
    EXPECT_EQ (mpe.GetPitchBendRange(), 48);
    EXPECT_EQ (instance.Messages().joinIntoString (","), "45 0");
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Use MPE Pitch Range");
    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_TRUE (mpe.GetUsesPitchBend());
    EXPECT_EQ (mpe.GetPitchBendRange(), 48);
    EXPECT_EQ (instance.Messages().joinIntoString (","), "45 48");
    // Redo has to tell the module as the first edit did, or the module would keep the range of 48
    // that the undo sent.
    ASSERT_TRUE (instance.Undo().redo());
    EXPECT_FALSE (mpe.GetUsesPitchBend());
    EXPECT_EQ (instance.Messages().joinIntoString (","), "45 0");
}

// Clearing removes several entries and resets the pitch bend, but the user gets one undo step,
// which also has to restore the order of the list.
TEST (MpePitchBend, ClearAllIsOneStepWhoseUndoBringsEverythingBackInOrder)
{
    MpeInstance instance;
    auto& mpe = instance.Mpe();
    // The entries are added neither by name nor in the order the fixture uses elsewhere, so the
    // order after the undo cannot come about by sorting.
    mpe.AddOrChangeAssignment (instance.Control (instance.resonance), instance.Record (1), false);
    mpe.AddOrChangeAssignment (instance.Control (instance.cutoff), instance.Record (2), false);
    mpe.AddOrChangeAssignment (instance.Control (instance.power), instance.Record (0), false);
    // Off differs from the cleared state, so the clear has a pitch change to record and to undo.
    mpe.SetUsePitchBendRange (false, false, false);
    instance.Messages();

    mpe.ClearAll (true);
    EXPECT_EQ (mpe.GetNumAssignments(), 0);
    EXPECT_EQ (instance.Control (instance.cutoff).GetMpeAssignment(), nullptr);
    EXPECT_TRUE (mpe.GetUsesPitchBend());
    EXPECT_EQ (mpe.GetPitchBendRange(), 48);
    // Each of the three removals sends its own 46, and the pitch bend follows last with the
    // default range of 48.
    EXPECT_EQ (instance.Messages().joinIntoString (","), "46 0,46 0,46 0,45 48");
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Clear MPE");
    EXPECT_EQ (instance.Undo().getNumActionsInCurrentTransaction(), 4) << "three entries and one pitch step";

    ASSERT_TRUE (instance.Undo().undo());
    // Undo runs the four actions backwards within one call. The entries return in their old order,
    // unlike the undo of a single removal, which appends.
    EXPECT_EQ (instance.Order(), "Resonance,Cutoff,Power");
    EXPECT_FALSE (mpe.GetUsesPitchBend());
    EXPECT_EQ (mpe.GetPitchBendRange(), 48);
    ASSERT_NE (instance.Control (instance.cutoff).GetMpeAssignment(), nullptr);
    EXPECT_EQ (instance.Control (instance.cutoff).GetMpeAssignment()->paramType, 2);

    // Cleared without undo: nothing is recorded.
    mpe.ClearAll (false);
    // The setup was done without undo and the recorded clear has been undone, so no step is left
    // to undo. The clear without undo must neither add one nor drop the redo step.
    EXPECT_FALSE (instance.Undo().canUndo());
    EXPECT_TRUE (instance.Undo().canRedo()) << "the undone clear stays to be redone";
}

//==================================================================================================================
// Edits

TEST (MpeEdits, ReassigningResetsTheSettingsAndUndoRestoresThem)
{
    // Two edits of one control, an addition with its own settings and a reassignment, are followed
    // back and forth. The list entry, the control's assignment and the owner record must agree
    // after each step.
    MpeInstance instance;
    auto& mpe = instance.Mpe();
    auto& cutoff = instance.Control (instance.cutoff);

    auto record = instance.Record (1, 1, 1, -0.4f);
    record.min = 0.2;
    record.max = 0.7;
    record.amount = -0.5;
    mpe.AddOrChangeAssignment (cutoff, record, true);
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Add MPE");
    EXPECT_EQ (instance.Messages().joinIntoString (","), "46 0");
    // The settings also reach the owner record.
    EXPECT_EQ (instance.Owner (0).mpeMinimum, 0.2);
    EXPECT_TRUE (instance.Owner (0).mpeRelativeMode);

    // AssignControl keeps nothing of the earlier settings: range, amount and curve return to 0 to
    // 1, 1 and 0. The control stays in the list, so this counts as a change and sends no 46.
    mpe.AssignControl (cutoff, 2, 0, 0);
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Change MPE");
    EXPECT_TRUE (instance.Messages().isEmpty()) << "a change is no new entry";
    MPEAssignment now;
    ASSERT_TRUE (mpe.FindAssignment (cutoff, now));
    EXPECT_EQ (now.paramType, 2);
    EXPECT_EQ (now.min, 0.0);
    EXPECT_EQ (now.max, 1.0);
    EXPECT_EQ (now.amount, 1.0);
    EXPECT_EQ (now.curve, 0.0f);
    EXPECT_EQ (now.controlName, "Cutoff");
    EXPECT_EQ (now.controlID, instance.cutoff);
    // The entry is bound to its control in three ways, by name, by id and by pointer, and a
    // reassignment has to leave all three intact.
    EXPECT_EQ (now.control, &cutoff);

    ASSERT_TRUE (instance.Undo().undo());
    ASSERT_TRUE (mpe.FindAssignment (cutoff, now));
    EXPECT_TRUE (now.SameSettings (record));
    // The control has an assignment of its own to check beside the list entry, and the undo must
    // bring back both.
    EXPECT_TRUE (cutoff.GetMpeAssignment()->SameSettings (record));
    EXPECT_EQ (instance.Owner (0).mpeAmount, -0.5);

    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_EQ (mpe.GetNumAssignments(), 0);
    EXPECT_EQ (cutoff.GetMpeAssignment(), nullptr);
    // This redoes the addition alone, so the settings of the first record return and not those of
    // the reassignment.
    ASSERT_TRUE (instance.Undo().redo());
    ASSERT_TRUE (mpe.FindAssignment (cutoff, now));
    EXPECT_TRUE (now.SameSettings (record));
}

// Undoing a single removal adds the entry anew. It lands at the end of the list and the module is
// told again with message 46.
TEST (MpeEdits, UndoingARemovalAppendsTheEntryAtTheEnd)
{
    MpeInstance instance;
    auto& mpe = instance.Mpe();
    mpe.AddOrChangeAssignment (instance.Control (instance.cutoff), instance.Record (2), false);
    mpe.AddOrChangeAssignment (instance.Control (instance.resonance), instance.Record (1), false);
    mpe.AddOrChangeAssignment (instance.Control (instance.power), instance.Record (0), false);
    instance.Messages();

    mpe.RemoveAssignment (instance.Control (instance.cutoff), true);
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Remove MPE");
    EXPECT_EQ (instance.Order(), "Resonance,Power");
    EXPECT_EQ (instance.Messages().joinIntoString (","), "46 0");
    EXPECT_TRUE (instance.probe.Reports (0).contains ("46 0 0"));

    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_EQ (instance.Order(), "Resonance,Power,Cutoff");
    EXPECT_EQ (instance.Messages().joinIntoString (","), "46 0") << "the entry is new again";

    // Removing what is not there changes nothing but still tells the module.
    mpe.RemoveAssignment (instance.Control (instance.mode), true);
    // The list has three entries, so index 7 lies outside it, just as Mode has no assignment. Each
    // of the two calls sends its 46.
    mpe.RemoveAssignmentAt (7, true);
    EXPECT_EQ (instance.Order(), "Resonance,Power,Cutoff");
    EXPECT_EQ (instance.Messages().joinIntoString (","), "46 0,46 0");
}

TEST (MpeEdits, ResolveControlsRebindsByNameAndDropsWhatIsGone)
{
    MpeInstance instance;
    auto& mpe = instance.Mpe();
    mpe.AddOrChangeAssignment (instance.Control (instance.cutoff), instance.Record (2), false);
    mpe.AddOrChangeAssignment (instance.Control (instance.resonance), instance.Record (1), false);

    // Resonance loses its name on the panel: no control answers to "Resonance" any more.
    instance.Control (instance.resonance).SetName ("Other");
    // The entry still carries the name it was made with. No control has the name Resonance now, so
    // that entry is dropped, while Cutoff is found and keeps its pointer.
    mpe.ResolveControls();
    EXPECT_EQ (instance.Order(), "Cutoff");
    MPEAssignment entry;
    ASSERT_TRUE (mpe.GetAssignmentAt (0, entry));
    EXPECT_EQ (entry.control, &instance.Control (instance.cutoff));
}

//==================================================================================================================
// The preset's "mpe" child

TEST (MpeState, RoundTripAndHowStoredTreesRead)
{
    // First a written state is read back, then a hand-made tree shows how reading treats odd
    // children, missing properties and numbers out of range.
    MpeInstance instance;
    auto& mpe = instance.Mpe();
    auto record = instance.Record (1, 1, 1, 0.25f);
    record.min = 0.1;
    record.max = 0.9;
    record.amount = -0.3;
    mpe.AddOrChangeAssignment (instance.Control (instance.resonance), record, false);
    mpe.AddOrChangeAssignment (instance.Control (instance.cutoff), instance.Record (2), false);
    // A range other than the default of 48 proves that the 24 read later comes from the tree and
    // not from the clear in between.
    mpe.SetPitchBendRange (24, false, false);

    juce::ValueTree stored ("mpe");
    mpe.WriteState (stored);
    // Children are named c followed by their index in the list, so the order of the entries is
    // stored too.
    EXPECT_EQ (stored.getChildWithName ("controls").getChild (0).getType().toString(), "c0");
    EXPECT_EQ (stored.getChildWithName ("controls").getChild (1).getType().toString(), "c1");

    mpe.ClearAll (false);
    instance.Messages();
    mpe.ReadState (stored);
    EXPECT_EQ (instance.Order(), "Resonance,Cutoff");
    EXPECT_EQ (mpe.GetPitchBendRange(), 24);
    EXPECT_TRUE (mpe.GetUsesPitchBend());
    MPEAssignment read;
    ASSERT_TRUE (mpe.GetAssignmentAt (0, read));
    EXPECT_TRUE (read.SameSettings (record));
    EXPECT_TRUE (instance.Control (instance.resonance).GetMpeAssignment()->SameSettings (record));
    // Two entries were read, but the module hears one 46 for all of them, after the pitch bend
    // range.
    EXPECT_EQ (instance.Messages().joinIntoString (","), "45 24,46 0");

    // A hand-made tree: other child names, an entry without a name or id, no "usesPitchBend", numbers out of range
    // or no numbers at all.
    juce::ValueTree hand ("mpe");
    hand.setProperty ("pitchBendRange", 200, nullptr);
    juce::ValueTree controls ("controls");
    juce::ValueTree first ("x");
    first.setProperty ("mpeControlName", "Power", nullptr);
    // The finite numbers are clamped: this 5.0 reads as 1.0, and the amount of -7.0 below as -1.0.
    // Numbers that are not finite fall back to the default, so the curve becomes 0 and the maximum
    // 1.
    first.setProperty ("min", 5.0, nullptr);
    first.setProperty ("curve", std::numeric_limits<double>::quiet_NaN(), nullptr);
    first.setProperty ("amount", -7.0, nullptr);
    first.setProperty ("max", std::numeric_limits<double>::infinity(), nullptr);
    juce::ValueTree nameless ("c1");
    nameless.setProperty ("mpeControlName", "", nullptr);
    nameless.setProperty ("mpeControlID", 0, nullptr);
    juce::ValueTree byId ("whatever");
    // Without a name the id has to be enough to find the control. The entry read from it is listed
    // under the control's name, Mode.
    byId.setProperty ("mpeControlID", instance.mode, nullptr);
    byId.setProperty ("paramType", 2, nullptr);
    juce::ValueTree missing ("c3");
    missing.setProperty ("mpeControlName", "NoSuchControl", nullptr);
    // A ValueTree is a reference to shared data, so the copies in this list still append the very
    // trees that were filled above.
    for (auto child : { first, nameless, byId, missing })
        controls.appendChild (child, nullptr);
    hand.appendChild (controls, nullptr);

    // Reading replaces the list: Resonance and Cutoff from the first tree are gone, and of the
    // four children only the two with a control to be found remain.
    mpe.ReadState (hand);
    EXPECT_EQ (instance.Order(), "Power,Mode");
    // Pitch bend was on after the first read. A tree without "usesPitchBend" turns it off, while
    // its range is still taken over and clamped from 200 to 96.
    EXPECT_FALSE (mpe.GetUsesPitchBend());
    EXPECT_EQ (mpe.GetPitchBendRange(), 96);
    ASSERT_TRUE (mpe.GetAssignmentAt (0, read));
    EXPECT_EQ (read.min, 1.0);
    EXPECT_EQ (read.max, 1.0) << "no finite number: the default";
    EXPECT_EQ (read.amount, -1.0);
    EXPECT_EQ (read.curve, 0.0f);
    ASSERT_TRUE (mpe.GetAssignmentAt (1, read));
    EXPECT_EQ (read.paramType, 2);
    EXPECT_EQ (read.controlID, instance.mode);
}

//==================================================================================================================
// Sorting

TEST (MpeSort, ColumnsSortStablyAndBackwardsReverses)
{
    // All cases run on one instance, each sorting the order that the previous case left. That is
    // what makes the stability of the sort visible.
    MpeInstance instance;
    auto& mpe = instance.Mpe();
    // The display names differ from the control names, so column 1 must follow the former while
    // Order() lists the latter: "bass" appears as Resonance.
    instance.Control (instance.resonance).SetDisplayName ("bass");
    instance.Control (instance.cutoff).SetDisplayName ("Cutoff");
    instance.Control (instance.power).SetDisplayName ("Power");
    mpe.AddOrChangeAssignment (instance.Control (instance.resonance), instance.Record (1), false);
    mpe.AddOrChangeAssignment (instance.Control (instance.cutoff), instance.Record (1), false);
    mpe.AddOrChangeAssignment (instance.Control (instance.power), instance.Record (0, 0, 1), false);

    struct Case
    {
        int column;
        bool forwards;
        const char* order;
    };
    // Backwards turns the comparison round, not the list. In the last row Power, the one absolute
    // entry, moves to the front, but Resonance and Cutoff are equal and keep their order; a
    // reversed list would read Power, Cutoff, Resonance.
    const Case cases[] = {
        { 1, true, "Power,Cutoff,Resonance" },   // Z to A, without regard to case: Power, Cutoff, bass
        { 1, false, "Resonance,Cutoff,Power" },
        { 2, true, "Resonance,Cutoff,Power" },   // Y before X; the two Y rows keep their order
        { 2, true, "Resonance,Cutoff,Power" },
        { 3, true, "Resonance,Cutoff,Power" },   // relative before absolute
        { 3, false, "Power,Resonance,Cutoff" },
    };
    for (const auto& c : cases)
    {
        mpe.SortAssignments (c.column, c.forwards);
        EXPECT_EQ (instance.Order(), c.order) << c.column << (c.forwards ? " forwards" : " backwards");
    }
}

//==================================================================================================================
// Messages

TEST (MpeMessages, SettingsGoInOrderAndANewEntryDoesNotHangAModuleThatWaitsForItsAudioThread)
{
    // The first half checks the order of the settings, the second that message 46 is sent while
    // other threads can still get through to ApplyExpression.
    MpeInstance instance;
    auto& mpe = instance.Mpe();
    mpe.SetPitchBendRange (12, false, false);
    instance.Messages();

    mpe.SendSettingsToModule();
    auto* prefs = JYPrefs::GetInstance();
    // Message 44 carries 1 only if both preferences are on. The expected text is built from them,
    // so the test holds whatever the current settings are.
    const bool on = prefs->switches.mpe && prefs->values.bMPEMode;
    EXPECT_EQ (instance.Messages().joinIntoString (","), juce::String (on ? "44 1" : "44 0") + ",45 12,46 0");

    // The module hands message 46 to another thread, which reports an expression value, and waits for it.
    probe::Config config;
    // If the manager held a lock that the other thread needs while it sends 46, both would wait
    // for each other and the test would never return.
    config.mpeValueFromThreadOn46 = 1;
    instance.probe.Probe().Configure (config);
    mpe.AddOrChangeAssignment (instance.Control (instance.cutoff), instance.Record (2), true);
    // The value can arrive only if the entry is already in place when message 46 goes out, so the
    // entry has to be stored before the module is told.
    EXPECT_EQ (instance.values[0][0], 0.5) << "the other thread's value arrived";
    // Back to the default configuration before the instance is torn down, so that no later message
    // 46 starts the other thread again.
    instance.probe.Probe().Configure ({});
}
