// The queue of deferred control commands: one waiting command per control and kind, applied on the message thread
// in the order of last posting, by control id so that a control deleted meanwhile is simply skipped.

#include <gtest/gtest.h>

#include <thread>

#include "controls/ThreadSafeKolvaneComponentManager.h"
#include "support/LogCapture.h"
#include "support/PanelFixture.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;

namespace
{
/** A control that notes, in one shared list, what deferred commands did to it. */
class NotingControl final : public TestControl
{
public:
    // The list is held by reference, so it has to be declared before the control and outlive it.
    // Several controls can share one list, which is how the tests see the order in which commands
    // reach different controls.
    NotingControl (JYCore& core, const juce::String& name, juce::StringArray& notes)
        : TestControl (core, name), log (notes) {}

    // The base class runs first, so the call count and the stored value that some tests read stay
    // right, and the note follows. A value of 1.0 is noted as "1".
    void SetValue (double newValue, bool update, bool notifyOwner, bool sendChange) override
    {
        TestControl::SetValue (newValue, update, notifyOwner, sendChange);
        log.add (GetName() + " value " + juce::String (newValue));
    }

    // The base class is not called here: the note is the whole effect. The update flag is dropped,
    // while a true notify flag leaves the suffix " notify".
    void SetDoublePropertyValue (double v, const juce::String& property, bool, bool notify) override
    {
        log.add (GetName() + " " + property + " " + juce::String (v) + (notify ? " notify" : ""));
    }

    // JUCE calls this and the two hooks below when the component's state changes, so a note proves
    // that the widget itself was altered, not just that a command ran.
    void moved() override { log.add (GetName() + " moved " + getPosition().toString()); }
    void visibilityChanged() override { log.add (GetName() + (isVisible() ? " shown" : " hidden")); }
    void enablementChanged() override { log.add (GetName() + (isEnabled() ? " enabled" : " disabled")); }

    juce::StringArray& log;
};

/** A command that notes when it is applied, and counts how many copies of it exist. */
class CountedCommand final : public TSUpdaterOf<CountedCommand, 77>
{
public:
    // A null manager makes a command that is applied and nothing more; with a manager it posts a
    // successor while being applied.
    CountedCommand (int32_t id, juce::StringArray* notes, ThreadSafeKolvaneComponentManager* repostTo = nullptr)
        : TSUpdaterOf (id), log (notes), manager (repostTo) { ++alive; }
    // The copy has to be counted as well. The queue keeps its own copy of what is posted, and the
    // destructor counts down for copies too, so without this line the count would fall below zero.
    CountedCommand (const CountedCommand& other) : TSUpdaterOf (other), log (other.log), manager (other.manager) { ++alive; }
    ~CountedCommand() override { --alive; }

    // The successor gets the next id and no manager, so a chain ends after one step: a command for
    // 1 posts one for 2, and that one posts nothing.
    bool Apply (const TSApplyContext&) const override
    {
        log->add ("applied " + juce::String (GetTargetId()));
        if (manager != nullptr)
            manager->Post (CountedCommand (GetTargetId() + 1, log));
        return true;
    }

    // The count is shared by the tests in this program, so a test that left a command alive would
    // upset the expected numbers of a later one.
    static inline int alive = 0;
    juce::StringArray* log;
    ThreadSafeKolvaneComponentManager* manager;
};
} // namespace

TEST (DeferredCommands, TenValuesFromAnotherThreadLeaveOneCommandWithTheLast)
{
    PanelInstance instance;
    juce::StringArray notes;
    NotingControl knob (instance.Core(), "knob", notes);
    auto& queue = instance.Core().GetGuiManager()->GetComponentManager();
    // Starts from an empty queue, so that the count below covers just what the thread posts.
    queue.ApplyPending();

    // The ten posts, 0.1 to 1.0, have the same control and kind, so each later one takes the place
    // of the one before.
    std::thread audio ([&]
    {
        for (int i = 1; i <= 10; ++i)
            knob.SetValueThreadSafe (i / 10.0, true, false, false);
    });
    // Joining first means that the checks below cannot race with the posting thread.
    audio.join();

    EXPECT_EQ (queue.GetNumWaiting(), 1);
    EXPECT_EQ (knob.setValueCalls, 0) << "nothing reaches the widget off the message thread";

    queue.ApplyPending();
    // One note in total shows that the nine earlier values were replaced in the queue rather than
    // applied in turn.
    EXPECT_EQ (notes.joinIntoString (" | "), juce::String ("knob value 1"));
    EXPECT_EQ (queue.GetNumWaiting(), 0);
}

TEST (DeferredCommands, KindsOfOneControlApplyInTheOrderOfTheirLastPosting)
{
    PanelInstance instance;
    juce::StringArray notes;
    NotingControl a (instance.Core(), "a", notes), b (instance.Core(), "b", notes);
    instance.Panel().addAndMakeVisible (a);
    instance.Panel().addAndMakeVisible (b);
    auto& queue = instance.Core().GetGuiManager()->GetComponentManager();
    // Adding the controls to the panel makes them visible and so leaves notes. Applying what waits
    // and then clearing the list, in this order, leaves both the queue and the notes empty for the
    // real check.
    queue.ApplyPending();
    notes.clear();

    std::thread audio ([&]
    {
        a.SetVisibleThreadSafe (false);
        a.SetValueThreadSafe (0.25, true, false, false);
        a.SetPosition (40, 50);
        b.SetEnabledThreadSafe (false);
        a.SetValueThreadSafe (0.5, true, false, false);   // replaces the first value, now posted last
        b.SetDoublePropertyValueThreadSafe (2.5, "indicator", true, false);
    });
    audio.join();

    // Six posts leave five commands, because the second value for a replaced the first.
    EXPECT_EQ (queue.GetNumWaiting(), 5);
    queue.ApplyPending();
    // The value for a comes after b's disabling, where its second posting stood, and not between
    // hiding and moving, where the first one stood.
    EXPECT_EQ (notes.joinIntoString (" | "),
               juce::String ("a hidden | a moved 40, 50 | b disabled | a value 0.5 | b indicator 2.5 notify"));
    EXPECT_FALSE (a.isVisible());
    EXPECT_EQ (a.getPosition(), juce::Point<int> (40, 50));
}

TEST (DeferredCommands, RepaintsOfTwoControlsStayAndInterfaceRepaintsReplaceEachOther)
{
    // No panel is needed, since nothing is applied: the ids 501 and 502 serve only to tell the
    // targets apart. Four posts leave one command for each id and one for the whole interface.
    ThreadSafeKolvaneComponentManager queue;
    queue.Post (TSRepainter (501, {}));
    queue.Post (TSRepainter (502, { 1, 2, 3, 4 }));
    queue.Post (TSRepainter::ForWholeInterface ({}));
    queue.Post (TSRepainter::ForWholeInterface ({ 0, 0, 10, 10 }));
    EXPECT_EQ (queue.GetNumWaiting(), 3);
}

TEST (DeferredCommands, ACommandForADeletedControlDoesNothing)
{
    PanelInstance instance;
    juce::StringArray notes;
    auto knob = std::make_unique<NotingControl> (instance.Core(), "knob", notes);
    auto& queue = instance.Core().GetGuiManager()->GetComponentManager();

    std::thread audio ([&]
    {
        knob->SetValueThreadSafe (0.7, true, false, false);
        knob->SetPosition (3, 4);
        knob->SetSize (30, 40);
    });
    audio.join();

    // The thread has to be joined before this, as it calls the control directly. The three
    // commands of different kinds now wait for an id that no longer has a control.
    knob.reset();
    queue.ApplyPending();
    EXPECT_TRUE (notes.isEmpty());
    // Skipped commands still leave the queue; they are not kept for a later pass.
    EXPECT_EQ (queue.GetNumWaiting(), 0);
}

TEST (DeferredCommands, DestroyingTheQueueDeletesWaitingCommandsUnapplied)
{
    juce::StringArray notes;
    {
        ThreadSafeKolvaneComponentManager queue;
        queue.Post (CountedCommand (1, &notes));
        queue.Post (CountedCommand (2, &notes));
        // The posted temporaries are gone by the end of their statements, so the two left are the
        // queue's own copies.
        EXPECT_EQ (CountedCommand::alive, 2);
    }
    EXPECT_EQ (CountedCommand::alive, 0);
    EXPECT_TRUE (notes.isEmpty());
}

TEST (DeferredCommands, CommandsPostedWhileApplyingWaitForTheNextTick)
{
    juce::StringArray notes;
    ThreadSafeKolvaneComponentManager queue;
    queue.Post (CountedCommand (1, &notes, &queue));

    queue.ApplyPending();
    EXPECT_EQ (notes.joinIntoString (" | "), juce::String ("applied 1"));
    // A pass that ran until the queue was empty would have applied command 2 as well and left
    // nothing waiting.
    EXPECT_EQ (queue.GetNumWaiting(), 1);

    queue.ApplyPending();
    EXPECT_EQ (notes.joinIntoString (" | "), juce::String ("applied 1 | applied 2"));
    // The queue still exists here, so applied commands are deleted by the pass itself and not
    // first by the queue's destructor.
    EXPECT_EQ (CountedCommand::alive, 0);
}

TEST (DeferredCommands, AFullQueueDropsAndLogsWhatDoesNotFit)
{
    LogCapture log;
    juce::StringArray notes;
    {
        ThreadSafeKolvaneComponentManager queue;
        int posted = 0;
        // The ids differ, so no post can replace another and each one needs a place of its own.
        for (int id = 1; id <= ThreadSafeKolvaneComponentManager::slotCount + 50; ++id)
            posted += queue.Post (CountedCommand (id, &notes)) ? 1 : 0;

        // The count may fall short of the number of slots, so the test sets an upper bound and
        // then requires that accepted and dropped posts add up to the 50 too many that were tried.
        EXPECT_LE (posted, ThreadSafeKolvaneComponentManager::slotCount);
        EXPECT_EQ (queue.GetNumDropped(), ThreadSafeKolvaneComponentManager::slotCount + 50 - posted);

        queue.ApplyPending();
        EXPECT_EQ (notes.size(), posted);
    }
    // Checked after the queue is gone, so the line may be written at any time up to its
    // destruction.
    EXPECT_TRUE (log.Lines().joinIntoString ("\n").contains ("deferred control changes dropped (queue full)"));
    EXPECT_EQ (CountedCommand::alive, 0);
}

TEST (DeferredCommands, TextsTravelWithTheirCommands)
{
    PanelInstance instance;
    juce::StringArray notes;
    NotingControl knob (instance.Core(), "knob", notes);
    auto& queue = instance.Core().GetGuiManager()->GetComponentManager();

    juce::String longName;
    for (int i = 0; i < 100; ++i)
        longName << "\xc3\xa9tage";   // two bytes per letter, so the copy must not cut a character

    std::thread worker ([&]
    {
        knob.SetDoublePropertyValueThreadSafe (1.0, "first", true, false);
        // This replaces the command for "first": two properties of one control count as the same
        // kind, hence the single note below.
        knob.SetDoublePropertyValueThreadSafe (2.0, longName, true, false);
    });
    worker.join();

    queue.ApplyPending();
    ASSERT_EQ (notes.size(), 1);
    EXPECT_TRUE (notes[0].startsWith ("knob \xc3\xa9tage"));
    // The name is 600 bytes long and has to be cut to the text capacity. The 30 spare bytes leave
    // room for the control's name, the spaces and the number.
    EXPECT_LT (notes[0].getNumBytesAsUTF8(), (size_t) ThreadSafeKolvaneComponentManager::textCapacity + 30);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (notes[0].toRawUTF8(), 10000));
}

TEST (DeferredCommands, ValuesFromAWorkerReachTheOwnerAtOnceAndTheWidgetOnTheNextTick)
{
    PanelInstance instance;
    auto& module = instance.UseRecordingModule();
    TestControl knob (instance.Core(), "knob");

    std::thread worker ([&] { knob.SetValueThreadSafe (0.75, true, true, false); });
    worker.join();

    // The owner heard it on the worker's thread; the widget's update waits for the message thread.
    EXPECT_EQ (module.events, std::vector<juce::String> ({ "value 0.75" }));
    // The count is compared with this starting point instead of a fixed number, so calls made
    // during setup do not matter.
    const int callsBefore = knob.setValueCalls;

    // Messages are pumped rather than ApplyPending being called, so this also covers the queue
    // being emptied by its own tick.
    EXPECT_TRUE (PumpMessagesUntil ([&] { return knob.setValueCalls > callsBefore; }));
    EXPECT_EQ (knob.value, 0.75);
    EXPECT_EQ (module.events.size(), 1u) << "the deferred half does not tell the module again";
}
