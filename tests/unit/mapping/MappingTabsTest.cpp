// The "MIDI" and "MPE" pages of the tab area with their tables: cell editors by kind and mode, edits and their
// undo steps, the pitch-bend controls, the highlight button, row menus and the activity bars.

#include <limits>

#include <gtest/gtest.h>

#include "editor/TabbedPanel.h"
#include "mapping/CellContainer.h"
#include "mapping/ControllerMapTab.h"
#include "mapping/ControllerMinMaxKnob.h"
#include "mapping/MPEManager.h"
#include "mapping/MPETab.h"
#include "mapping/MyComboBox.h"
#include "mapping/MyCurveControl.h"
#include "support/MenuText.h"
#include "support/ScopedPref.h"
#include "unit/mapping/MappingFixture.h"

using namespace oxnel::test;

namespace
{
/** Lets the panel's deferred page selection and its change messages arrive. */
void Pump()
{
    // Runs the loop for 30 ms, which is time for work that is posted to a later turn.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

/** Forgets the probe's event texts, keeping the rest of its record (the host object among it). */
void ClearProbeEvents (ProbeControls& probe)
{
    // The record is handed out as const, hence the cast. Setting the count to zero is enough and
    // leaves its other fields alone.
    const_cast<probe::Record&> (probe.Record()).numEvents = 0;
}

/** The mapping instance with the tab area open, MPE mode on. */
struct TabsInstance : MappingInstance
{
    // Assignments are cleared before the window opens. The undo history and the events are cleared
    // after the loop has turned, so nothing that opening the tab area caused is counted in a test.
    TabsInstance()
    {
        probe.Core().GetMPEManager()->ClearAll (false);
        probe.Gui().ShowTabWindow (true, 1, false);
        Pump();
        Undo().clearUndoHistory();
        ClearProbeEvents (probe);
    }

    ~TabsInstance()
    {
        // Tests install presenters that hold references to their own locals, and those locals are
        // gone when this runs. The presenter is therefore removed before the window closes.
        probe.Panel().SetMenuPresenter (nullptr);
        probe.Gui().ShowTabWindow (false, 0, false);
        probe.Core().GetMPEManager()->ClearAll (false);
    }

    TabbedPanel& Panel() { return *probe.Gui().GetTabbedPanel(); }
    MPETab& MpeTab() { return *Panel().GetMPEPage(); }
    ControllerMapTab& MidiTab() { return *Panel().GetControllerMapTab(); }
    MPEManager& Mpe() { return *probe.Core().GetMPEManager(); }

    juce::Component* MpeCell (int column, int row) { return MpeTab().GetTable().getCellComponent (column, row); }
    juce::Component* MidiCell (int column, int row) { return MidiTab().GetTable().getCellComponent (column, row); }

    template <typename Type>
    Type* MidiEditor (int column, int row)
    {
        // The cast of a null pointer gives null, so a cell that is missing and a cell with another
        // kind of component both end in a null result. Tests use that to check that a cell has no
        // editor of a type.
        auto* container = dynamic_cast<CellContainer*> (MidiCell (column, row));
        return container != nullptr ? container->GetChildAs<Type>() : nullptr;
    }

    template <typename Type>
    Type* MpeEditor (int column, int row)
    {
        auto* container = dynamic_cast<CellContainer*> (MpeCell (column, row));
        return container != nullptr ? container->GetChildAs<Type>() : nullptr;
    }

    ControllerMinMaxKnob& MidiKnob (int column, int row)
    {
        auto* container = dynamic_cast<ControlKnobContainer*> (MidiCell (column, row));
        EXPECT_NE (container, nullptr);
        return container->GetKnob();
    }

    MPEAssignment Entry (int row)
    {
        MPEAssignment entry;
        EXPECT_TRUE (Mpe().GetAssignmentAt (row, entry));
        return entry;
    }

    /** Selects a page as GuiManager does while the panel is not on screen: the stored page is taken on the next
        message-loop turn. */
    void Select (int page)
    {
        // The stored page is set along with the direct call, because the deferred selection reads
        // it. An old value there would bring the previous page back while Pump runs.
        JYPrefs::GetInstance()->values.lastTabShowing = page;
        Panel().ShowTab (page);
        Pump();
    }

    void RefreshMidi()
    {
        // Brings the rows up to date at once. Tests that add mappings directly call this before
        // they ask for cells.
        MidiTab().GetTable().updateContent();
    }

    // A member is set up before the constructor's body and destroyed after the destructor's, so
    // MPE mode is on while the window opens and still on while it closes.
    ScopedPref<bool> mpeMode { &JYPrefs::Values::bMPEMode, true };
};
} // namespace

//==================================================================================================================
// The MPE page

TEST (MpeTab, PitchBendToggleAndRangeSlider)
{
    TabsInstance instance;
    auto& tab = instance.MpeTab();
    EXPECT_EQ (tab.GetTable().getName(), "mpeTable");
    EXPECT_EQ (tab.GetBendRangeSlider().getName(), "bendRange");
    EXPECT_TRUE (tab.GetUseToggle().getToggleState());
    EXPECT_EQ (tab.GetBendRangeSlider().getValue(), 48.0);

    // Synchronous notification runs the listeners before the call returns, so the results can be
    // checked without turning the loop.
    tab.GetUseToggle().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (instance.Mpe().GetUsesPitchBend());
    EXPECT_FALSE (tab.GetBendRangeSlider().isEnabled());
    EXPECT_EQ (tab.GetBendRangeSlider().getValue(), 48.0) << "the slider keeps its value";
    // The module is told of the change too. Earlier events were cleared by the constructor, so
    // this text belongs to the toggle.
    EXPECT_TRUE (instance.probe.Probe().GetEvents().contains ("HandleMessage 45 0 0 0"));
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Use MPE Pitch Range");

    // Undo brings the toggle and the slider back through the manager's refresh.
    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_TRUE (tab.GetUseToggle().getToggleState());
    EXPECT_TRUE (tab.GetBendRangeSlider().isEnabled());

    tab.GetBendRangeSlider().setValue (120.0, juce::sendNotificationSync);
    // The slider was asked for 120, which is too high; the manager ends up with 96.
    EXPECT_EQ (instance.Mpe().GetPitchBendRange(), 96);
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Set MPE Pitch Range");
}

TEST (MpeTab, HighlightFollowsThePageAndTheButton)
{
    TabsInstance instance;
    ScopedPref<bool> choice { &JYPrefs::Values::bShowMPEHighlitedControls, true };
    // The constructor has opened the MPE page already. Closing and opening on page 0 makes the
    // next selection a real change of page.
    instance.probe.Gui().ShowTabWindow (false, 0, false);
    instance.probe.Gui().ShowTabWindow (true, 0, false);
    Pump();

    instance.Select (1);
    EXPECT_TRUE (instance.Mpe().GetShowHighlights());
    EXPECT_EQ (instance.MpeTab().GetShowHideButton().getButtonText(), "Hide");

    // The handler is called directly, since a click triggered on a JUCE button arrives later
    // through the message loop.
    instance.MpeTab().buttonClicked (&instance.MpeTab().GetShowHideButton());
    EXPECT_FALSE (instance.Mpe().GetShowHighlights());
    // The button stores the choice in the preferences. Its text names what the next click will do,
    // so it reads Show while the highlights are off.
    EXPECT_FALSE (JYPrefs::GetInstance()->values.bShowMPEHighlitedControls);
    EXPECT_EQ (instance.MpeTab().GetShowHideButton().getButtonText(), "Show");

    instance.MpeTab().buttonClicked (&instance.MpeTab().GetShowHideButton());
    EXPECT_TRUE (instance.Mpe().GetShowHighlights());
    instance.Select (0);
    EXPECT_FALSE (instance.Mpe().GetShowHighlights()) << "only while the page is the current one";
    instance.Select (1);
    // Leaving the page switched the highlights off but kept the stored choice, so they return with
    // the page and without another click.
    EXPECT_TRUE (instance.Mpe().GetShowHighlights());
    instance.probe.Gui().ShowTabWindow (false, 0, false);
    EXPECT_FALSE (instance.Mpe().GetShowHighlights());
}

TEST (MpeTab, AbsoluteSwapsTheKnobsAndDropsTheBipolarToggle)
{
    TabsInstance instance;
    MPEAssignment record;
    // Minimum, maximum and amount are all given at the start. The knobs that appear after the
    // switch to absolute can then be checked against values stored before it.
    record.paramType = 2;
    record.min = 0.2;
    record.max = 0.8;
    record.amount = -0.4;
    instance.Mpe().AddOrChangeAssignment (instance.Control (instance.cutoff), record, false);

    auto* knobs = dynamic_cast<MPEKnobContainer*> (instance.MpeCell (5, 0));
    ASSERT_NE (knobs, nullptr);
    // A relative assignment has the Amount knob alone; Min and Max belong to the absolute mode.
    ASSERT_EQ (knobs->GetNumKnobs(), 1);
    EXPECT_EQ (knobs->GetKnob (0).getName(), "Amount");
    EXPECT_DOUBLE_EQ (knobs->GetKnob (0).getValue(), -0.4);
    ASSERT_NE (instance.MpeEditor<juce::ToggleButton> (4, 0), nullptr);
    ASSERT_NE (instance.MpeEditor<MyComboBox> (2, 0), nullptr);
    // Item ids are the dimension plus one, because JUCE keeps id 0 for no selection. Dimension 2
    // is therefore shown as 3.
    EXPECT_EQ (instance.MpeEditor<MyComboBox> (2, 0)->getSelectedId(), 3);

    auto* absolute = instance.MpeEditor<juce::ToggleButton> (3, 0);
    ASSERT_NE (absolute, nullptr);
    absolute->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (instance.Entry (0).relativeMode, 1);
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Change MPE");

    // Fetched again, because the change of mode may have replaced the component in the cell.
    knobs = dynamic_cast<MPEKnobContainer*> (instance.MpeCell (5, 0));
    ASSERT_NE (knobs, nullptr);
    ASSERT_EQ (knobs->GetNumKnobs(), 2);
    EXPECT_EQ (knobs->GetKnob (0).getName(), "Min");
    EXPECT_EQ (knobs->GetKnob (1).getName(), "Max");
    EXPECT_DOUBLE_EQ (knobs->GetKnob (0).getValue(), 0.2);
    EXPECT_DOUBLE_EQ (knobs->GetKnob (1).getValue(), 0.8);
    // The bipolar toggle in column 4 was there for the relative assignment and must be gone now.
    EXPECT_EQ (instance.MpeEditor<juce::ToggleButton> (4, 0), nullptr);
    EXPECT_EQ (instance.Undo().getNumActionsInCurrentTransaction(), 1) << "refilling the knobs made no step";

    // The dimension box edits the dimension.
    auto* box = instance.MpeEditor<MyComboBox> (2, 0);
    ASSERT_NE (box, nullptr);
    // The way back from id to dimension: id 1 is stored as dimension 0.
    box->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (instance.Entry (0).paramType, 0);
}

TEST (MpeTab, AKnobDragLeavesOneStepAndAReturnedDragNone)
{
    TabsInstance instance;
    MPEAssignment record;
    // Absolute mode, so knob 0 of the cell is Min.
    record.relativeMode = 1;
    record.min = 0.2;
    // The false at the end keeps this set-up out of the undo history. The check for an empty
    // history after the first drag relies on it.
    instance.Mpe().AddOrChangeAssignment (instance.Control (instance.cutoff), record, false);
    auto& model = instance.MpeTab().GetModel();

    // Looks the knob up at each use, because an update of the table may put another component into
    // the cell.
    auto knob = [&] () -> ControllerMinMaxKnob& {
        return dynamic_cast<MPEKnobContainer*> (instance.MpeCell (5, 0))->GetKnob (0);
    };

    // Dragged and returned: live updates, no step.
    model.sliderDragStarted (&knob());
    // The start of the drag fixes the value to compare with. The minimum goes from 0.2 to 0.5 and
    // back to 0.2, so at the end nothing has changed and no step is made.
    knob().setValue (0.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (instance.Entry (0).min, 0.5) << "moves live";
    knob().setValue (0.2, juce::sendNotificationSync);
    model.sliderDragEnded (&knob());
    EXPECT_FALSE (instance.Undo().canUndo());

    model.sliderDragStarted (&knob());
    knob().setValue (0.4, juce::sendNotificationSync);
    // Two live changes within one drag become one step from 0.2 to 0.6. Undo goes straight back to
    // 0.2 and does not stop at 0.4.
    knob().setValue (0.6, juce::sendNotificationSync);
    model.sliderDragEnded (&knob());
    EXPECT_DOUBLE_EQ (instance.Entry (0).min, 0.6);
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Change MPE");
    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_DOUBLE_EQ (instance.Entry (0).min, 0.2);
    EXPECT_FALSE (instance.Undo().canUndo()) << "one step";
    EXPECT_DOUBLE_EQ (knob().getValue(), 0.2) << "the cell follows";

    // The cell's own refill is ignored, and the player's next change is not.
    knob().setValue (0.7, juce::sendNotificationSync);
    // This change came without the start or end of a drag and is stored all the same. An ignore
    // flag left set by the refill would swallow it.
    EXPECT_DOUBLE_EQ (instance.Entry (0).min, 0.7);
}

TEST (MpeTab, ActivityBarsAndTheirLengths)
{
    // The input modulation, the polarity and the expected signed length of the bar.
    struct Case
    {
        double modulation;
        int polarity, expected;
    };
    // With polarity 0 a full bar is 35 long; 0.5 gives 17.5, and the fraction is dropped. With
    // polarity 1 the sign is kept and a full swing is 17, so -0.5 gives -8. Values beyond full
    // swing are limited: 3.0 also gives 35. NaN and infinity give 0 instead of being limited.
    const Case cases[] = {
        { -0.5, 1, -8 },
        { 1.0, 0, 35 },
        { 0.5, 0, 17 },
        { 3.0, 0, 35 },
        { -3.0, 1, -17 },
        { std::numeric_limits<double>::quiet_NaN(), 0, 0 },
        { std::numeric_limits<double>::infinity(), 1, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MPETableModel::BarLength (c.modulation, c.polarity), c.expected) << c.modulation;
}

TEST (MpeTab, RemoveAllFromTheRowMenuAndUndo)
{
    TabsInstance instance;
    MPEAssignment record;
    instance.Mpe().AddOrChangeAssignment (instance.Control (instance.cutoff), record, false);
    instance.Mpe().AddOrChangeAssignment (instance.Control (instance.resonance), record, false);
    // Differs from the initial 48, so the check after the undo can tell a kept or restored range
    // from a default one.
    instance.Mpe().SetPitchBendRange (12, false, false);
    EXPECT_EQ (instance.MpeTab().GetTable().getNumRows(), 2);

    juce::String shown;
    int answer = 3;
    // Takes the place of the real menu, records what would be shown and answers with an item id.
    // Both locals are captured by reference, so changing answer later steers the next menu without
    // a new presenter.
    instance.probe.Panel().SetMenuPresenter ([&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        shown = DescribeMenu (menu);
        return answer;
    });

    instance.MpeTab().GetModel().ShowRowMenu ({}, instance.Entry (0));
    // The number after each # is the item's id. The answer 3 therefore picks Remove All, and 1
    // further down picks Remove.
    EXPECT_EQ (shown, "Remove#1 --- Remove All#3");
    EXPECT_EQ (instance.Mpe().GetNumAssignments(), 0);
    EXPECT_EQ (instance.MpeTab().GetTable().getNumRows(), 0);
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Clear MPE");

    ASSERT_TRUE (instance.Undo().undo());
    // One undo brings back both assignments, in their old order.
    EXPECT_EQ (instance.Mpe().GetNumAssignments(), 2);
    EXPECT_EQ (instance.Entry (0).controlName, "Cutoff");
    EXPECT_EQ (instance.Mpe().GetPitchBendRange(), 12);

    answer = 1;
    // Row 1 is Resonance, so Cutoff has to be the one that stays.
    instance.MpeTab().GetModel().ShowRowMenu ({}, instance.Entry (1));
    EXPECT_EQ (instance.Mpe().GetNumAssignments(), 1);
    EXPECT_EQ (instance.Entry (0).controlName, "Cutoff");
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Remove MPE");
}

//==================================================================================================================
// The MIDI page

TEST (MidiTab, TypeKeyMakesAKeyMappingForAWithTheKeysAndNoCurve)
{
    TabsInstance instance;
    instance.Mapping().AddMappingData (instance.MidiMapping ("Cutoff", CC (7, 0)));
    instance.RefreshMidi();
    // The controller row has a curve editor at first. This makes its absence after the change of
    // type meaningful.
    ASSERT_NE (instance.MidiEditor<MyCurveControl> (7, 0), nullptr);

    auto* type = instance.MidiEditor<MyComboBox> (2, 0);
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->getSelectedId(), MappingKinds::cc);
    // Choosing the key type replaces the message by the key code 'A', the first entry of the key
    // list.
    type->setSelectedId (MappingKinds::key, juce::sendNotificationSync);
    // The table follows through the pending update, which must run before the new cells are looked
    // up.
    instance.Settle();

    const auto mappings = instance.Mapping().GetMappings();
    ASSERT_EQ (mappings.size(), 1u);
    EXPECT_EQ (mappings[0].controlType, MappingData::keyboard);
    EXPECT_EQ (mappings[0].keycode, 'A');
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Mapped MIDI Control Type Changed");

    auto* value = instance.MidiEditor<MyComboBox> (3, 0);
    ASSERT_NE (value, nullptr);
    // 26 letters followed by 10 digits, so the item at index 26 is "0".
    ASSERT_EQ (value->getNumItems(), 36);
    EXPECT_EQ (value->getItemText (0), "A");
    // Ids are the key code plus one, as 0 cannot be used as an item id.
    EXPECT_EQ (value->getItemId (0), 'A' + 1);
    EXPECT_EQ (value->getItemText (26), "0");
    EXPECT_EQ (value->getSelectedId(), 'A' + 1);
    EXPECT_EQ (instance.MidiEditor<MyCurveControl> (7, 0), nullptr) << "no curve for a key";

    ASSERT_TRUE (instance.Undo().undo());
    instance.Settle();
    // The undo must bring back the controller message along with the type, otherwise the kind
    // would be unset and not cc.
    EXPECT_EQ (ControlMappingManager::GetMappingKind (instance.Mapping().GetMappings()[0]), MappingKinds::cc);
}

TEST (MidiTab, ValueListsByKind)
{
    TabsInstance instance;
    const uint8_t play[] = { 0xf0, 0x7f, 0x00, 0x06, 0x02, 0xf7 };
    instance.Mapping().AddMappingData (instance.MidiMapping ("Cutoff", juce::MidiMessage (play, 6)));
    // Note 60 must show as C4 and have item id 61, again one more than the stored number.
    instance.Mapping().AddMappingData (instance.MidiMapping ("Resonance", juce::MidiMessage (0x90, 60, 100)));
    instance.Mapping().AddMappingData (instance.MidiMapping ("Power", juce::MidiMessage (0xd0, 10)));
    instance.RefreshMidi();

    auto* mmc = instance.MidiEditor<MyComboBox> (3, 0);
    ASSERT_NE (mmc, nullptr);
    juce::StringArray ids;
    for (int i = 0; i < mmc->getNumItems(); ++i)
        ids.add (juce::String (mmc->getItemId (i)));
    // Ids are the command number plus one. Commands 1 to 7 and 9 have names, which gives 2 to 8
    // and 10; command 8 has none and is left out, hence the gap at 9.
    EXPECT_EQ (ids.joinIntoString (","), "2,3,4,5,6,7,8,10");
    EXPECT_EQ (mmc->getSelectedId(), 3);
    EXPECT_EQ (mmc->GetMinimumColumns(), 1);

    auto* notes = instance.MidiEditor<MyComboBox> (3, 1);
    ASSERT_NE (notes, nullptr);
    EXPECT_EQ (notes->getNumItems(), 128);
    EXPECT_EQ (notes->getSelectedId(), 61);
    EXPECT_EQ (notes->getText(), "C4");
    // With at least eleven columns the 128 notes take no more than twelve rows. The short
    // transport list stays at one column.
    EXPECT_EQ (notes->GetMinimumColumns(), 11);

    EXPECT_EQ (instance.MidiEditor<MyComboBox> (3, 2), nullptr) << "pressure has no value";
    EXPECT_NE (instance.MidiEditor<MyCurveControl> (7, 2), nullptr);
    // The curve depends on the kind: pressure has one like controllers do, a note has none.
    EXPECT_EQ (instance.MidiEditor<MyCurveControl> (7, 1), nullptr) << "notes have no curve";
}

TEST (MidiTab, KnobReleasesRecordOnlyRealChangesAndTwoMappingsOfOneControlEditApart)
{
    TabsInstance instance;
    instance.Mapping().AddMappingData (instance.MidiMapping ("Cutoff", CC (7, 0), 0.1));
    // Both mappings are for Cutoff and differ in controller and minimum. An edit that looked its
    // mapping up by control name would hit the wrong one for one of the two rows.
    instance.Mapping().AddMappingData (instance.MidiMapping ("Cutoff", CC (8, 0), 0.3));
    instance.RefreshMidi();

    auto& first = instance.MidiKnob (5, 0);
    EXPECT_DOUBLE_EQ (first.getValue(), 0.1);

    // Released where it started: nothing recorded.
    first.startedDragging();
    // The minimum moves from 0.1 to 0.5 and back before the release. The release compares the end
    // with the start, so the way between leaves no step.
    first.setValue (0.5, juce::sendNotificationSync);
    first.setValue (0.1, juce::sendNotificationSync);
    instance.Mapping().sliderDragEnded (&first);
    EXPECT_FALSE (instance.Undo().canUndo());

    first.startedDragging();
    first.setValue (0.6, juce::sendNotificationSync);
    instance.Mapping().sliderDragEnded (&first);
    // The list is held by value, so it is fetched again after each edit or undo; the old copy
    // would not show the change.
    auto mappings = instance.Mapping().GetMappings();
    EXPECT_DOUBLE_EQ (mappings[0].controller_min, 0.6);
    EXPECT_DOUBLE_EQ (mappings[1].controller_min, 0.3) << "the other mapping of the control is left alone";
    EXPECT_EQ (instance.Undo().getUndoDescription(), "Mapped MIDI Control Changed");

    ASSERT_TRUE (instance.Undo().undo());
    mappings = instance.Mapping().GetMappings();
    EXPECT_DOUBLE_EQ (mappings[0].controller_min, 0.1);
    EXPECT_DOUBLE_EQ (mappings[1].controller_min, 0.3);

    // The second row's Max knob edits the second mapping; a typed 50 is 50 %.
    auto& secondMax = instance.MidiKnob (6, 1);
    // Takes the path of a value typed into the knob. It arrives in percent, so 50 is stored as
    // 0.5.
    secondMax.NotifyModuleValue (50.0, "50");
    mappings = instance.Mapping().GetMappings();
    EXPECT_DOUBLE_EQ (mappings[1].controller_max, 0.5);
    EXPECT_DOUBLE_EQ (mappings[0].controller_max, 1.0);

    // An editor whose mapping is gone does nothing.
    instance.Mapping().RemoveAllMappings();
    // The knob still exists here although its mapping does not. Its change must not bring a
    // mapping into the empty list.
    secondMax.setValue (0.9, juce::sendNotificationSync);
    EXPECT_EQ (instance.Mapping().GetNumMappings(), 0);
}

TEST (MidiTab, PresetToggleCurveAndSorting)
{
    TabsInstance instance;
    instance.Control (instance.cutoff).SetDisplayName ("Volume");
    instance.Control (instance.resonance).SetDisplayName ("Attack");
    // Minimum and curve differ between the two mappings and both are global, so sorting by each
    // column has a clear result and the Preset boxes start unticked.
    instance.Mapping().AddMappingData (instance.MidiMapping ("Resonance", CC (7, 0), 0.1, 1.0, 0.5));
    instance.Mapping().AddMappingData (instance.MidiMapping ("Cutoff", CC (8, 0), 0.9, 1.0, -0.5));
    instance.RefreshMidi();

    struct Case
    {
        int column;
        bool forwards;
        const char* first;
    };
    // Forwards in column 5 puts the minimum 0.9 before 0.1, and backwards turns that round.
    // Forwards in column 7 puts the curve -0.5 before 0.5. The order of the cases matters, because
    // the steps after the loop work on the row order that the last one leaves.
    for (const auto& c : { Case { 5, true, "Cutoff" }, Case { 5, false, "Resonance" }, Case { 7, true, "Cutoff" },
                           Case { 1, true, "Cutoff" }, Case { 1, false, "Resonance" } })
    {
        // Sorting reorders the manager's own list and not just the view, so row numbers and list
        // positions stay the same.
        instance.Mapping().sortOrderChanged (c.column, c.forwards);
        EXPECT_EQ (instance.Mapping().GetMappings()[0].controlName, c.first) << c.column << " " << c.forwards;
    }

    // Row 0 is now Resonance's: ticking its Preset box makes it a preset mapping.
    auto* preset = instance.MidiEditor<juce::ToggleButton> (4, 0);
    ASSERT_NE (preset, nullptr);
    preset->setToggleState (true, juce::sendNotificationSync);
    // The box shows the opposite of the stored flag: ticked means that isGlobal is false.
    EXPECT_FALSE (instance.Mapping().GetMappings()[0].isGlobal);
    EXPECT_TRUE (instance.Mapping().GetMappings()[1].isGlobal);

    // A typed curve value is one step that restores the old curve and nothing else.
    instance.Undo().clearUndoHistory();
    auto* curve = instance.MidiEditor<MyCurveControl> (7, 0);
    ASSERT_NE (curve, nullptr);
    // A typed curve arrives in percent as well: 25 becomes 0.25.
    curve->NotifyModuleValue (25.0, "25 log");
    // Gives the loop 50 ms, so that updates still pending are handled before the value is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_NEAR (instance.Mapping().GetMappings()[0].curve, 0.25, 1e-6);
    ASSERT_TRUE (instance.Undo().undo());
    EXPECT_NEAR (instance.Mapping().GetMappings()[0].curve, 0.5, 1e-6);
    // The tick made before must survive the undo. A step that restored the whole earlier record
    // from before the tick would make the mapping global again.
    EXPECT_FALSE (instance.Mapping().GetMappings()[0].isGlobal);
}

TEST (MidiTab, LearnButtonAndNewMappingType)
{
    TabsInstance instance;
    // Starts as true, so that the choice made below is a real change.
    ScopedPref<bool> global { &JYPrefs::Values::bNewMappingsAreGlobal, true };
    // The constructor opened the MPE page. Learning has to begin with the MIDI page in front,
    // because leaving that page ends it.
    instance.Select (0);
    auto& tab = instance.MidiTab();
    EXPECT_EQ (tab.GetLearnButton().getButtonText(), "MIDI Learn");

    tab.buttonClicked (&tab.GetLearnButton());
    EXPECT_TRUE (instance.Mapping().IsLearning());
    EXPECT_EQ (tab.GetLearnButton().getButtonText(), "Stop Learning");

    // Id 2 stands for preset mappings, and the choice goes straight into the preference for new
    // mappings.
    tab.GetNewMappingType().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FALSE (JYPrefs::GetInstance()->values.bNewMappingsAreGlobal);

    instance.Select (1);
    EXPECT_FALSE (instance.Mapping().IsLearning()) << "hiding the page ends learning";
}
