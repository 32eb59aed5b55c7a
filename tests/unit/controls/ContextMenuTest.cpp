// The control context menu, answered through the panel's menu seam: the module's items (messages 50 and 51), the
// fixed items and when they are enabled, the MPE sub-menu, MIDI learn, and "Return To Default Value" as one undo
// step.

#include <gtest/gtest.h>

#include "controls/JYKnob.h"
#include "controls/JYToolTip.h"
#include "controls/JYToolTipManager.h"
#include "core/JYPrefs.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "mapping/ControlMappingManager.h"
#include "controls/MPEAssignment.h"
#include "mapping/MPEManager.h"
#include "support/LogCapture.h"
#include "support/MenuText.h"
#include "support/ProbeControls.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
// A count of -1 makes the module answer with a null array and 0 with an empty one. The menu treats
// these differently: an empty array still adds a separator.
probe::Config WithMenuItems (int count, bool displayText = false)
{
    probe::Config config;
    config.menuItemCount = count;
    config.displayValueText = displayText ? 1 : 0;
    return config;
}

/** A knob (owner 0, "Cutoff", 0 to 1, default 0.5 from operation 37, automation index 0) whose menus are answered
    by choosing an item's text. */
struct MenuInstance
{
    // By default the module adds no items, so a test sees the fixed items alone.
    explicit MenuInstance (const probe::Config& config = WithMenuItems (-1))
        : probe (config)
    {
        id = probe.CreateKnob (0, "Cutoff", 0.0, 1.0, 0.5);
        probe.SetKnobRange (id, 0.0, 1.0, 0.5, 0, 0);
        knob = probe.FindAs<JYKnob> (id);
        knob->setBounds (0, 0, 60, 60);
        // The control needs an automation index of 0 or more, since with -1 no menu is shown at
        // all.
        probe.CallIdInt (op::setControlAutomationIndex, id, 0);

        // Stands in for the real pop-up: it notes the menu and its place and answers at once with
        // the chosen item's id, or 0, which is what JUCE returns for a dismissed menu. It captures
        // this, so the instance must stay where it was built.
        probe.Panel().SetMenuPresenter ([this] (const juce::PopupMenu& menu, juce::Point<int> point)
        {
            shown = DescribeMenu (menu);
            shownAt = point;
            ++shows;
            return choice.isEmpty() ? 0 : MenuItemId (menu, choice);
        });
    }

    /** Opens the menu and chooses an item (empty: dismisses it); returns the menu as text. */
    juce::String Open (const juce::String& itemToChoose = {}, bool learnOnly = false)
    {
        // Both are set before the menu opens: the presenter reads the choice, and clearing the
        // text makes a menu that never appears return an empty string and not the previous menu.
        choice = itemToChoose;
        shown.clear();
        knob->ShowPopupMenu (123, 456, learnOnly);
        return shown;
    }

    ProbeControls probe;
    int id = 0;
    JYKnob* knob = nullptr;
    juce::String shown, choice;
    juce::Point<int> shownAt;
    int shows = 0;
};

// In this notation # is followed by the item's id, a trailing - means disabled, a trailing + means
// ticked, --- is a separator, double brackets hold the right-hand text and >[ ] holds a sub-menu.
// The return to the default is disabled here because the knob stands at its default of 0.5.
const juce::String fixedItems = "Edit Value#1 Return To Default Value#2- --- MIDI Learn#5 Unlearn#6 --- Unlearn All#8";
} // namespace

// The module's items get ids from 10000 upwards. Choosing Item 3 yields 10003, and message 51
// carries the index 3, not the id.
TEST (ContextMenu, TheModulesItemsComeFirstAndItsChoiceGoesBackAsMessage51)
{
    MenuInstance instance (WithMenuItems (5));
    LogCapture log;

    const auto menu = instance.Open ("Item 3");
    EXPECT_EQ (menu, "Item 0#10000 Item 1#10001 Item 2#10002 Item 3#10003 Item 4#10004 --- " + fixedItems);
    EXPECT_EQ (instance.shownAt, juce::Point<int> (123, 456));

    const auto events = instance.probe.Probe().GetEvents();
    EXPECT_TRUE (events.contains ("HandleMessage 50 0 0 0"));
    // Taken from the end of the list, so the choice must also be the last thing the module was
    // told.
    EXPECT_EQ (events[events.size() - 1], "HandleMessage 51 0 0 3") << "0.0, the integers 0, the index, 0";

    const auto lines = log.Lines().joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("Before popup"));
    EXPECT_TRUE (lines.contains ("Exit popup"));
    EXPECT_LT (lines.indexOf ("Before popup"), lines.indexOf ("Exit popup"));
}

TEST (ContextMenu, ItemsAreEnabledAsTheStateSays)
{
    // The set-up function runs after the knob exists and before the menu opens; an empty one is
    // skipped.
    struct Case
    {
        const char* name;
        probe::Config config;
        std::function<void (MenuInstance&)> setUp;
        bool learnOnly;
        juce::String expected;
    };

    // A fresh instance is made for each row, so no state carries over. A value of 0.5009 is 0.0009
    // from the default and counts as equal to it, while 0.8 enables the return. Without a module
    // its two items vanish and everything that needs it is disabled. While learning, just the item
    // that stops it stays enabled.
    const Case cases[] = {
        { "a null array: no module items and no separator", WithMenuItems (-1), {}, false, fixedItems },
        { "an empty array: only the separator", WithMenuItems (0), {}, false, "--- " + fixedItems },
        { "the module's display text makes Edit Value's right-hand text", WithMenuItems (-1, true), {}, false,
          "Edit Value#1((v=0)) Return To Default Value#2- --- MIDI Learn#5 Unlearn#6 --- Unlearn All#8" },
        { "a value away from the default, with its text", WithMenuItems (-1),
          [] (MenuInstance& m)
          {
              // Set silently, so the row tests the menu against the knob's value without the
              // module having heard of it.
              m.knob->setValue (0.8, juce::dontSendNotification);
              m.knob->SetDefaultValueText ("50 %");
          },
          false, "Edit Value#1 Return To Default Value#2((50 %)) --- MIDI Learn#5 Unlearn#6 --- Unlearn All#8" },
        { "within 0.001 of the default", WithMenuItems (-1),
          [] (MenuInstance& m) { m.knob->setValue (0.5009, juce::dontSendNotification); }, false, fixedItems },
        { "no module: only the return to the default", WithMenuItems (2),
          [] (MenuInstance& m)
          {
              m.knob->setValue (0.8, juce::dontSendNotification);
              m.probe.Core().module = nullptr;
          },
          false, "Edit Value#1- Return To Default Value#2 --- MIDI Learn#5- Unlearn#6- --- Unlearn All#8-" },
        { "while learning", WithMenuItems (-1),
          [] (MenuInstance& m) { m.probe.Core().GetMappingManager()->SetLearnMode (true); }, false,
          "Edit Value#1- Return To Default Value#2- --- Stop Learning#5 Unlearn#6- --- Unlearn All#8-" },
        { "learn only", WithMenuItems (1), {}, true, "Item 0#10000 --- MIDI Learn#5 Unlearn#6 Unlearn All#8" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MenuInstance instance (c.config);
        // One row sets the module pointer to null. The pointer is kept here and put back after the
        // check, so that the instance is torn down with its module in place.
        auto* module = instance.probe.Core().module;
        if (c.setUp)
            c.setUp (instance);
        // The empty choice dismisses the menu, so building it is tested without carrying out an
        // item.
        EXPECT_EQ (instance.Open ({}, c.learnOnly), c.expected);
        instance.probe.Core().module = module;
    }
}

// The index is changed on a living control, which shows that it is looked at each time the menu
// opens.
TEST (ContextMenu, OnlyAnAutomatableControlWithAnAutomationIndexHasOne)
{
    MenuInstance instance;
    instance.probe.CallIdInt (op::setControlAutomationIndex, instance.id, -1);
    instance.Open();
    EXPECT_EQ (instance.shows, 0);

    instance.probe.CallIdInt (op::setControlAutomationIndex, instance.id, 3);
    instance.Open();
    EXPECT_EQ (instance.shows, 1);
}

TEST (ContextMenu, ReturnToDefaultIsOneUndoStepThatTellsTheModule)
{
    MenuInstance instance;
    auto& knob = *instance.knob;
    // The knob is moved without a notification, so the reports read below come from the menu item
    // and not from this set-up.
    knob.setValue (0.8, juce::dontSendNotification);

    instance.Open ("Return To Default Value");
    EXPECT_EQ (knob.getValue(), 0.5);
    const auto reports = instance.probe.ValueReports (0);
    ASSERT_FALSE (reports.empty());
    // The last report counts, because the number of reports for one change is not part of the
    // rule.
    EXPECT_EQ (reports.back().first, 0.5);

    auto& undo = instance.probe.Gui().GetUndoManager();
    EXPECT_EQ (undo.getUndoDescription(), "Edit Cutoff");
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (knob.getValue(), 0.8);
    // Undo has to tell the module as well as move the knob, or the two would hold different
    // values.
    EXPECT_EQ (instance.probe.ValueReports (0).back().first, 0.8);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (knob.getValue(), 0.5);

    // The step finds its control by name: once the control is gone, undo does nothing and succeeds.
    instance.probe.CallId (op::deleteControl, instance.id);
    ASSERT_EQ (instance.probe.Find (instance.id), nullptr);
    EXPECT_TRUE (undo.undo());
}

TEST (ContextMenu, EditValueOpensTheValueEditor)
{
    MenuInstance instance (WithMenuItems (-1, true));
    instance.Open ("Edit Value");

    // The editor is the control's own tooltip switched to editing, so it is found through the knob
    // it belongs to.
    auto* tip = instance.probe.Gui().GetToolTipManager()->FindTip (instance.knob);
    ASSERT_NE (tip, nullptr);
    EXPECT_TRUE (tip->IsEditing());
}

// Starting and stopping share the id 5; just the text changes with the learning state. The second
// choice therefore has to name Stop Learning, and afterwards the target id is 0, meaning none.
TEST (ContextMenu, MidiLearnStartsAndStopsLearningWithTheControlAsTarget)
{
    MenuInstance instance;
    auto& mapping = *instance.probe.Core().GetMappingManager();

    instance.Open ("MIDI Learn");
    EXPECT_TRUE (mapping.IsLearning());
    EXPECT_EQ (mapping.GetLearnTargetId(), instance.id);

    instance.Open ("Stop Learning");
    EXPECT_FALSE (mapping.IsLearning());
    EXPECT_EQ (mapping.GetLearnTargetId(), 0);
}

TEST (ContextMenu, UnlearnAllAsksFirst)
{
    MenuInstance instance;
    instance.Open ("Unlearn All");
    // Choosing the item gets no further than this question. The box stays open and unanswered
    // here.
    auto& box = instance.probe.Gui().GetMessageDialog();
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "unlearnall");
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Are You Sure?");
    EXPECT_EQ (box.GetBody().getText(), "All controls will be unlearned. Click undo if you change your mind.");
}

TEST (ContextMenu, TheMpeSubMenuAssignsAndRemovesAsUndoableSteps)
{
    MenuInstance instance;
    auto* prefs = JYPrefs::GetInstance();
    // The preferences are one object shared by the whole test process, so the old values are kept
    // and put back at the end.
    const auto mpeSwitch = prefs->switches.mpe;
    const auto mpeMode = prefs->values.bMPEMode;
    prefs->switches.mpe = true;
    prefs->values.bMPEMode = true;
    // The probe hands the record out as const. The flag is set through a cast, in the place where
    // a module would set it, before the menu is opened.
    const_cast<ownerabi::OwnerBase&> (instance.probe.OwnerAsIs (0)).mpeAssignable = true;

    // With no assignment yet, None is ticked and neither Absolute nor Bipolar is.
    EXPECT_TRUE (instance.Open().contains (
        "MPE Assign>[None#1000+ --- X (Pitch)#1002 Y (Timbre)#1003 Z (Pressure)#1004 --- Absolute#1006 Bipolar#1007]"));

    instance.Open ("Y (Timbre)");
    ASSERT_NE (instance.knob->GetMpeAssignment(), nullptr);
    EXPECT_EQ (instance.knob->GetMpeAssignment()->paramType, 1);
    // Position 46 for owner 0 with the flag 1: the module learns that an assignment now exists.
    EXPECT_TRUE (instance.probe.OwnerCalls().contains ("46 0 1 0 0"));

    // Changes the polarity of the existing entry and keeps its source, so paramType stays 1. Both
    // Y and Bipolar are ticked the next time.
    instance.Open ("Bipolar");
    EXPECT_EQ (instance.knob->GetMpeAssignment()->paramType, 1);
    EXPECT_EQ (instance.knob->GetMpeAssignment()->polarity, 1);
    EXPECT_TRUE (instance.Open().contains ("None#1000 --- X (Pitch)#1002 Y (Timbre)#1003+ Z (Pressure)#1004 --- "
                                           "Absolute#1006 Bipolar#1007+"));

    auto& undo = instance.probe.Gui().GetUndoManager();
    EXPECT_EQ (undo.getUndoDescription(), "Change MPE");
    // Takes back the polarity step alone. The entry itself came from the step before and stays.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (instance.knob->GetMpeAssignment()->polarity, 0);

    instance.Open ("None");
    EXPECT_EQ (instance.knob->GetMpeAssignment(), nullptr);
    EXPECT_EQ (undo.getUndoDescription(), "Remove MPE");
    // The removed entry comes back, so the step must have kept what it removed.
    ASSERT_TRUE (undo.undo());
    EXPECT_NE (instance.knob->GetMpeAssignment(), nullptr);

    prefs->switches.mpe = mpeSwitch;
    prefs->values.bMPEMode = mpeMode;
}

TEST (ContextMenu, AStillRightClickOpensItAtTheMousesScreenPosition)
{
    MenuInstance instance;
    // Moved away from the origin so that the knob's own coordinates 10, 20 cannot pass for the
    // screen position.
    instance.knob->setTopLeftPosition (100, 50);
    SyntheticMouse mouse (*instance.knob);
    mouse.Click ({ 10.0f, 20.0f }, SyntheticMouse::Right());

    EXPECT_EQ (instance.shows, 1);
    EXPECT_EQ (instance.shownAt, instance.knob->localPointToGlobal (juce::Point<int> (10, 20)));
}

TEST (ContextMenu, AbsoluteOrBipolarOnAnUnassignedControlMakesAnXEntry)
{
    // The two fields run in opposite directions: Absolute gives polarity 0 with relativeMode 1,
    // and Bipolar gives polarity 1 with relativeMode 0.
    struct Case
    {
        const char* item;
        int polarity, relativeMode;
    };
    for (const auto& c : { Case { "Absolute", 0, 1 }, Case { "Bipolar", 1, 0 } })
    {
        MenuInstance instance;
        auto* prefs = JYPrefs::GetInstance();
        const auto mpeSwitch = prefs->switches.mpe;
        const auto mpeMode = prefs->values.bMPEMode;
        prefs->switches.mpe = true;
        prefs->values.bMPEMode = true;
        const_cast<ownerabi::OwnerBase&> (instance.probe.OwnerAsIs (0)).mpeAssignable = true;

        instance.Open (c.item);
        // FindAssignment fills this entry when it returns true, so the fields are read after that
        // has been asserted.
        MPEAssignment entry;
        ASSERT_TRUE (instance.probe.Core().GetMPEManager()->FindAssignment (*instance.knob, entry)) << c.item;
        // With nothing assigned there is no source to keep, so the entry starts with paramType 0,
        // the X item of the sub-menu.
        EXPECT_EQ (entry.paramType, 0) << c.item;
        EXPECT_EQ (entry.polarity, c.polarity) << c.item;
        EXPECT_EQ (entry.relativeMode, c.relativeMode) << c.item;
        EXPECT_EQ (instance.probe.Gui().GetUndoManager().getUndoDescription(), "Add MPE") << c.item;

        // The entry is cleared while MPE is still switched on and the instance alive; the shared
        // preferences go back to their old values after that.
        instance.probe.Core().GetMPEManager()->ClearAll (false);
        prefs->switches.mpe = mpeSwitch;
        prefs->values.bMPEMode = mpeMode;
    }
}
