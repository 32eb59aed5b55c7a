// Module undo steps added through the host (positions 8 and 9) and undone and redone on the instance's undo
// manager.

#include <gtest/gtest.h>

#include "core/ModuleUndo.h"
#include "support/PanelFixture.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;

namespace
{
// Adds undo steps as the module would, through functions found by name in the probe module, and
// reads back the calls the module received when those steps were undone or redone.
struct UndoProbe : ProbeControls
{
    bool AddValueUndo (const char* name, const char* transaction, double before, double after)
    {
        using Function = bool (*) (const char*, const char*, double, double);
        // The function is looked up by name alone, so this signature has to agree with the probe
        // module's own definition.
        return Probe().Function<Function> ("ProbeCallAddValueUndo") (name, transaction, before, after);
    }

    bool AddDataUndo (const char* name, const char* transaction, const void* before, int beforeSize, const void* after,
                      int afterSize)
    {
        using Function = bool (*) (const char*, const char*, const void*, int32_t, const void*, int32_t);
        return Probe().Function<Function> ("ProbeCallAddDataUndo") (name, transaction, before, beforeSize, after,
                                                                     afterSize);
    }

    juce::UndoManager& Undo() { return Gui().GetUndoManager(); }
    int NumUndoCalls() { return Record().numUndoCalls; }
    // The index counts calls from 0 in order of arrival. Check NumUndoCalls first, as the tests
    // do, since an entry beyond the count describes no call.
    const probe::UndoCall& UndoCall (int index) { return Record().undoCalls[index]; }
};

int HostStatus (UndoProbe& probe, int code)
{
    return probe.Probe().Function<int32_t (*) (int32_t)> ("ProbeCallGetHostStatus") (code);
}
} // namespace

TEST (ModuleUndo, ValueStepsSendTheBeforeValueOnUndoAndTheAfterValueOnRedo)
{
    UndoProbe probe;
    ASSERT_TRUE (probe.AddValueUndo ("gain", "Change Gain", 0.25, 0.75));
    EXPECT_EQ (probe.NumUndoCalls(), 0) << "adding the step sends nothing";
    EXPECT_EQ (probe.Undo().getUndoDescription(), "Change Gain");

    ASSERT_TRUE (probe.Undo().undo());
    ASSERT_EQ (probe.NumUndoCalls(), 1);
    EXPECT_STREQ (probe.UndoCall (0).name, "gain");
    EXPECT_EQ (probe.UndoCall (0).value, 0.25);
    EXPECT_EQ (probe.UndoCall (0).blockWasNull, 1);
    // The probe module asks for the status from inside its undo callback and records the answer,
    // because by the time undo() has returned the status is back to 0.
    EXPECT_EQ (probe.UndoCall (0).hostStatusDuringCall, 1) << "host status 2 answers 1 during the undo";

    ASSERT_TRUE (probe.Undo().redo());
    ASSERT_EQ (probe.NumUndoCalls(), 2);
    EXPECT_EQ (probe.UndoCall (1).value, 0.75);
    EXPECT_EQ (probe.UndoCall (1).hostStatusDuringCall, 1);

    // The status must be cleared after the redo too, or the module would take later changes for
    // part of an undo.
    EXPECT_EQ (HostStatus (probe, 2), 0);
    EXPECT_EQ (HostStatus (probe, 1), 0);
}

TEST (ModuleUndo, DataStepsRoundTripTheirBlocks)
{
    UndoProbe probe;
    uint8_t before[probe::undoBlockBytes], after[probe::undoBlockBytes];
    for (int i = 0; i < probe::undoBlockBytes; ++i)
    {
        before[i] = (uint8_t) i;
        // The two patterns differ at every index, so a swapped block is noticed. The value 200 + i
        // fits in a byte only up to i = 55, so larger blocks would need another pattern for the
        // comparison below.
        after[i] = (uint8_t) (200 + i);
    }

    ASSERT_TRUE (probe.AddDataUndo ("pattern", "Edit Pattern", before, sizeof (before), after, sizeof (after)));
    // The module's own blocks may change afterwards: the step keeps copies.
    std::fill (std::begin (before), std::end (before), (uint8_t) 0xee);
    std::fill (std::begin (after), std::end (after), (uint8_t) 0xee);

    probe.Undo().undo();
    probe.Undo().redo();
    ASSERT_EQ (probe.NumUndoCalls(), 2);
    // A data step has no number to send, so the value arrives as 0.0 and the block carries the
    // content.
    EXPECT_EQ (probe.UndoCall (0).value, 0.0);
    EXPECT_EQ (probe.UndoCall (0).blockWasNull, 0);
    EXPECT_EQ (probe.UndoCall (1).blockWasNull, 0);
    for (int i = 0; i < probe::undoBlockBytes; ++i)
    {
        EXPECT_EQ (probe.UndoCall (0).block[i], i);
        EXPECT_EQ (probe.UndoCall (1).block[i], 200 + i);
    }

    // A null before block stays null; a null name reads as empty.
    ASSERT_TRUE (probe.AddDataUndo (nullptr, nullptr, nullptr, 0, after, 4));
    // Undo sends the before side, which is the null one here; the four bytes given as the after
    // block play no part in it.
    probe.Undo().undo();
    ASSERT_EQ (probe.NumUndoCalls(), 3);
    EXPECT_EQ (probe.UndoCall (2).blockWasNull, 1);
    EXPECT_EQ (probe.UndoCall (2).value, 0.0);
    EXPECT_STREQ (probe.UndoCall (2).name, "");
}

TEST (ModuleUndo, StepsAreNeverMergedAndCountFixedUnits)
{
    PanelInstance instance;
    ModuleUndo a (instance.Core(), "a", 0.0, 1.0);
    ModuleUndo b (instance.Core(), "b", nullptr, 0, nullptr, 0);
    // The size is the same for a value step and a data step, so it does not depend on the content.
    // JUCE's undo manager uses it to limit the length of the history.
    EXPECT_EQ (a.getSizeInUnits(), 416);
    EXPECT_EQ (b.getSizeInUnits(), 416);
    EXPECT_EQ (a.createCoalescedAction (&b), nullptr);
}

TEST (ModuleUndo, UndoWithoutAModuleSendsNothingButStillCounts)
{
    PanelInstance instance;
    auto& undo = instance.Core().GetGuiManager()->GetUndoManager();
    undo.beginNewTransaction ("step");
    // The undo manager takes ownership of the action, so it is not deleted here.
    ASSERT_TRUE (undo.perform (new ModuleUndo (instance.Core(), "gone", 1.0, 2.0)));
    ASSERT_EQ (instance.Core().module, nullptr);

    // JUCE clears the whole history when an action reports failure. The step must therefore report
    // success even with no module to tell, and canRedo shows that it survived.
    EXPECT_TRUE (undo.undo());
    EXPECT_TRUE (undo.canRedo());
    EXPECT_FALSE (undo.canUndo());
}
