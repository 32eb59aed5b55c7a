// The host operations on controls by id, called by the probe module through their positions: ids, unknown ids,
// alpha, parents and children, order, thread-safe setters, values and host parameters, the thread rules and the
// teardown of controls the module left behind.

#include <gtest/gtest.h>

#include <thread>

#include "controls/JYEllipse.h"
#include "controls/JYLine.h"
#include "controls/AutoParameter.h"
#include "support/LogCapture.h"
#include "support/PanelFixture.h"
#include "support/ProbeControls.h"
#include "support/SoundFixture.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
// Joins the captured lines with newlines and looks for the text as a plain substring, so part of a
// line is enough and the line's place in the log does not matter.
bool LogHas (const LogCapture& log, const juce::String& text)
{
    return log.Lines().joinIntoString ("\n").contains (text);
}

// Applies the queued changes right here, without the message loop. A test can so check the state
// before and after the queue runs, with no timer in between.
void ApplyDeferred (ProbeControls& probe)
{
    probe.Gui().GetComponentManager().ApplyPending();
}

/** Runs a call on another thread while the message loop runs here, so that the call may wait for the message
    thread. */
template <typename Function>
void RunOnWorker (Function&& function)
{
    // Set as the worker's last act, so the pump below ends once the call has returned. Joining
    // without pumping would deadlock when the call waits for the message thread, which would then
    // be blocked in join().
    std::atomic<bool> done { false };
    std::thread worker ([&] { function(); done = true; });
    PumpMessagesUntil ([&] { return done.load(); }, 10000);
    worker.join();
}
} // namespace

TEST (ControlIds, StartAt100AndIncreaseAcrossInstances)
{
    // Read before the first instance exists, because building one already takes an id for its
    // panel. Ids are counted per process, so the exact numbers are checked only if no earlier test
    // in this process made a control.
    const bool freshProcess = JYComponent::PeekNextId() == 100;

    ProbeControls first;
    if (freshProcess)
        EXPECT_EQ (first.Panel().GetId(), 100) << "the first control of a process (here the panel) takes 100";

    const int a = first.Create (op::createEllipse, 0, "a");
    const int b = first.Create (op::createLine, 1, "b");
    EXPECT_GT (a, 100);
    if (freshProcess)
        EXPECT_EQ (a, 101) << "the module's first control follows the panel";
    // Two creations in a row take neighbouring ids, whatever number the process has reached.
    EXPECT_EQ (b, a + 1);

    ProbeControls second;
    const int c = second.Create (op::createRectangle, 0, "c");
    // Only greater, not b + 1: the second instance's panel takes an id of its own before c is
    // made.
    EXPECT_GT (c, b);
    EXPECT_NE (first.Find (a), nullptr);
    EXPECT_EQ (second.Find (a), nullptr) << "each instance finds only its own controls";
    EXPECT_NE (second.Find (c), nullptr);
}

TEST (ControlOperations, UnknownIdsAndControlsOfAnotherKindChangeNothing)
{
    ProbeControls probe;
    const int ellipseId = probe.Create (op::createEllipse, 0, "ellipse");
    auto* ellipse = probe.FindAs<JYEllipse> (ellipseId);
    ASSERT_NE (ellipse, nullptr);
    const auto bounds = ellipse->getBounds();

    // 0, -1 and 99 lie below the first id, 100, and the last one lies 50 past the next free id.
    // The loop makes no controls, so that id stays unused throughout.
    for (const int unknown : { 0, -1, 99, JYComponent::PeekNextId() + 50 })
    {
        SCOPED_TRACE (unknown);
        probe.SetControlValue (unknown, 0.5, 0);
        probe.CallIdDouble (op::setControlAlpha, unknown, 0.5);
        probe.CallIdText (op::setControlSkin, unknown, "skin");
        probe.CallIdInt (op::setControlEnabled, unknown, 0);
        probe.CallIdInt (op::setControlVisible, unknown, 0);
        probe.CallIdIntInt (op::setControlPosition, unknown, 1, 2);
        probe.CallIdIntInt (op::setControlSize, unknown, 3, 4);
        probe.CallIdInt (op::setControlInteractive, unknown, 1);
        probe.CallIdInt (op::setControlOrder, unknown, 0);
        probe.CallId (op::deleteControl, unknown);
        probe.CallIdInt (op::setControlAutomationIndex, unknown, 0);
        probe.CallId (op::clearControlFlag, unknown);
        probe.CallIdInt (op::setControlAlwaysForwardMouse, unknown, 1);
        // The unknown id is tried as the parent and then as the child; either one is enough for
        // the answer to be false.
        EXPECT_FALSE (probe.CallIdIdBool (op::setControlParent, unknown, ellipseId));
        EXPECT_FALSE (probe.CallIdIdBool (op::setControlParent, ellipseId, unknown));
        EXPECT_FALSE (probe.CallIdIdBool (op::removeChildControl, unknown, ellipseId));
    }

    // A line's and a rectangle's operations on an ellipse's id do nothing either.
    probe.CallIdFloat (op::setLineThickness, ellipseId, 4.0f);
    probe.CallIdIntInt (op::setLineStart, ellipseId, 100, 100);
    probe.CallIdFourInts (op::setRectangleFillColour, ellipseId, 1, 2, 3, 255);

    // Runs the queue before the checks, so that a change which had been queued instead of dropped
    // would show up here.
    ApplyDeferred (probe);
    EXPECT_EQ (ellipse->getBounds(), bounds);
    EXPECT_TRUE (ellipse->isVisible());
    EXPECT_TRUE (ellipse->isEnabled());
    EXPECT_EQ (ellipse->getAlpha(), 1.0f);
    EXPECT_EQ (probe.Find (ellipseId), ellipse);
}

TEST (ControlOperations, AlphaIsClampedToTheOpacityRange)
{
    ProbeControls probe;
    const int id = probe.Create (op::createRectangle, 0, "r");
    auto* rectangle = probe.Find (id)->GetWidget();

    probe.CallIdDouble (op::setControlAlpha, id, 1.7);
    EXPECT_EQ (rectangle->getAlpha(), 1.0f);
    probe.CallIdDouble (op::setControlAlpha, id, -0.2);
    EXPECT_EQ (rectangle->getAlpha(), 0.0f);
    probe.CallIdDouble (op::setControlAlpha, id, 0.5);
    // JUCE keeps a component's alpha in 8 bits, so 0.5 comes back as 127/255 or 128/255, about
    // 0.498 or 0.502. One step of 1/255 covers both.
    EXPECT_NEAR (rectangle->getAlpha(), 0.5f, 1.0f / 255.0f);
}

TEST (ControlOperations, ParentsChildrenAndTheCyclesThatAreRefused)
{
    ProbeControls probe;
    const int a = probe.Create (op::createRectangle, 0, "a");
    const int b = probe.Create (op::createRectangle, 1, "b");
    const int c = probe.Create (op::createEllipse, 2, "c");
    auto* widgetA = probe.Find (a)->GetWidget();
    auto* widgetB = probe.Find (b)->GetWidget();
    auto* widgetC = probe.Find (c)->GetWidget();

    // The first id is the parent and the second the child: this puts b into a.
    EXPECT_TRUE (probe.CallIdIdBool (op::setControlParent, a, b));
    EXPECT_EQ (widgetB->getParentComponent(), widgetA);
    // The new child goes to the end of the parent's list, which in JUCE means in front of its
    // siblings.
    EXPECT_EQ (widgetA->getIndexOfChildComponent (widgetB), widgetA->getNumChildComponents() - 1);
    // The chain is now a > b > c, which the refusals below rely on: c under a is two levels deep.
    EXPECT_TRUE (probe.CallIdIdBool (op::setControlParent, b, c));

    EXPECT_FALSE (probe.CallIdIdBool (op::setControlParent, a, a)) << "a control is not its own child";
    EXPECT_FALSE (probe.CallIdIdBool (op::setControlParent, c, a)) << "a is an ancestor of c";
    EXPECT_FALSE (probe.CallIdIdBool (op::setControlParent, b, a)) << "a is b's parent";
    // The refused calls left a where it was, directly on the panel.
    EXPECT_EQ (widgetA->getParentComponent(), &probe.Panel());

    // Removing takes B out again; removing what is not a child changes nothing and is still true.
    EXPECT_TRUE (probe.CallIdIdBool (op::removeChildControl, a, c));
    // c is a grandchild of a, not a direct child, so the call above answered true and yet left c
    // inside b.
    EXPECT_EQ (widgetC->getParentComponent(), widgetB);
    EXPECT_TRUE (probe.CallIdIdBool (op::removeChildControl, a, b));
    // A removed control has no parent at all; it does not go back to the panel.
    EXPECT_EQ (widgetB->getParentComponent(), nullptr);
    EXPECT_TRUE (probe.CallIdIdBool (op::removeChildControl, a, b));
}

TEST (ControlOperations, OrderKeepsTheBounds)
{
    ProbeControls probe;
    const int a = probe.Create (op::createRectangle, 0, "a");
    probe.Create (op::createRectangle, 1, "b");
    auto* widget = probe.Find (a)->GetWidget();
    // Bounds unlike any default, so that a reorder which took the widget out and added it again
    // with a new layout would be noticed.
    widget->setBounds (3, 4, 30, 40);

    probe.CallIdInt (op::setControlOrder, a, 0);
    // Index 0 is the back of the JUCE child order, behind b and whatever else the panel holds.
    EXPECT_EQ (probe.Panel().getIndexOfChildComponent (widget), 0);
    EXPECT_EQ (widget->getBounds(), juce::Rectangle<int> (3, 4, 30, 40));
    EXPECT_TRUE (widget->isVisible());
}

TEST (ControlOperations, FlagsSkinsAndDeletion)
{
    ProbeControls probe;
    const int id = probe.Create (op::createEllipse, 0, "e");
    auto* control = probe.Find (id);

    probe.CallIdInt (op::setControlInteractive, id, 1);
    EXPECT_TRUE (control->IsInteractive());
    // The flag has to reach the widget's own mouse handling, not just the control's record of it.
    EXPECT_TRUE (TakesClicks (*control->GetWidget()));

    probe.CallIdInt (op::setControlAlwaysForwardMouse, id, 1);
    EXPECT_TRUE (control->GetAlwaysForwardMouse());

    EXPECT_TRUE (control->GetUndoRecording());
    // The flag that this operation clears is undo recording, which is on for a new control, as the
    // line above checks.
    probe.CallId (op::clearControlFlag, id);
    EXPECT_FALSE (control->GetUndoRecording());

    probe.CallIdText (op::setControlSkin, id, nullptr);   // a null name reads as empty: nothing to take
    EXPECT_TRUE (control->GetCurrentSkinName().isEmpty());

    // From here on the pointer in control dangles, so the checks below go by id alone.
    probe.CallId (op::deleteControl, id);
    EXPECT_EQ (probe.Find (id), nullptr);
    // The lookup across instances must forget the control too, not only this panel's registry.
    EXPECT_EQ (JYComponent::FindLiveControl (id), nullptr);
    // By now the id is unknown, so a second deletion has to pass without effect.
    probe.CallId (op::deleteControl, id);
}

TEST (ControlOperations, ThreadSafeSettersActAtOnceHereAndOnTheNextTickFromOtherThreads)
{
    ProbeControls probe;
    const int id = probe.Create (op::createRectangle, 0, "r");
    auto* widget = probe.Find (id)->GetWidget();
    widget->setBounds (0, 0, 10, 10);

    // Called on the message thread, where the setters act directly: the checks follow with no
    // pumping.
    probe.CallIdInt (op::setControlVisible, id, 0);
    probe.CallIdInt (op::setControlEnabled, id, 0);
    probe.CallIdIntInt (op::setControlPosition, id, 5, 6);
    probe.CallIdIntInt (op::setControlSize, id, 20, 30);
    EXPECT_FALSE (widget->isVisible());
    EXPECT_FALSE (widget->isEnabled());
    EXPECT_EQ (widget->getBounds(), juce::Rectangle<int> (5, 6, 20, 30));

    std::thread worker ([&]
    {
        probe.CallIdInt (op::setControlVisible, id, 1);
        probe.CallIdInt (op::setControlEnabled, id, 1);
        probe.CallIdIntInt (op::setControlPosition, id, 7, 8);
        probe.CallIdIntInt (op::setControlSize, id, 40, 50);
    });
    // Nothing pumps messages during this join, so it returns only because the setters queue their
    // change and do not wait for the message thread.
    worker.join();

    // The queue has not run yet, so the widget still shows what the first round of calls set.
    EXPECT_FALSE (widget->isVisible());
    EXPECT_EQ (widget->getBounds(), juce::Rectangle<int> (5, 6, 20, 30));

    // Only the visibility is awaited. The two checks after it expect the other queued changes to
    // have landed by then, in the same tick.
    EXPECT_TRUE (PumpMessagesUntil ([&] { return widget->isVisible(); }));
    EXPECT_TRUE (widget->isEnabled());
    EXPECT_EQ (widget->getBounds(), juce::Rectangle<int> (7, 8, 40, 50));
}

TEST (ControlOperations, DeferredChangesReachOnlyControlsOfTheCallersPanel)
{
    // The probe calls the host of the instance made last: the first instance makes its control before the second
    // instance exists.
    ProbeControls first;
    const int id = first.Create (op::createRectangle, 0, "first's");
    auto* widget = first.Find (id)->GetWidget();
    widget->setBounds (0, 0, 10, 10);

    ProbeControls second;
    const int secondPanelId = second.Panel().GetId();

    // Ids that the second instance's panel does not hold: another instance's control, and the panel itself.
    std::thread worker ([&]
    {
        second.CallIdInt (op::setControlVisible, id, 0);
        second.CallIdInt (op::setControlEnabled, id, 0);
        second.CallIdIntInt (op::setControlPosition, id, 5, 6);
        second.CallIdIntInt (op::setControlSize, id, 20, 30);
        second.CallIdInt (op::setControlVisible, secondPanelId, 0);
    });
    worker.join();
    // Both queues are run, so a change that had ended up in either instance's queue would show in
    // the checks.
    ApplyDeferred (second);
    ApplyDeferred (first);

    EXPECT_TRUE (widget->isVisible());
    EXPECT_TRUE (widget->isEnabled());
    EXPECT_EQ (widget->getBounds(), juce::Rectangle<int> (0, 0, 10, 10));
    EXPECT_TRUE (second.Panel().isVisible());
}

TEST (ControlOperations, MessageThreadOperationsFromAWorkerAreLoggedAndRunOnTheMessageThread)
{
    LogCapture log;
    ProbeControls probe;
    const int a = probe.Create (op::createRectangle, 0, "a");

    // Written by the worker through references and read only after RunOnWorker has joined it, so
    // plain variables are enough.
    int created = 0;
    bool parented = false;
    RunOnWorker ([&]
    {
        // Creating and parenting return a result, so the worker waits while they run on the
        // message thread. Setting the alpha returns nothing and is merely queued, which is why the
        // two log texts below differ.
        created = probe.Create (op::createEllipse, 1, "made elsewhere");
        parented = probe.CallIdIdBool (op::setControlParent, a, created);
        probe.CallIdDouble (op::setControlAlpha, a, 0.25);
    });

    ASSERT_GT (created, a);
    auto* made = probe.Find (created);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->GetName(), "made elsewhere");
    EXPECT_TRUE (parented);
    EXPECT_EQ (made->GetWidget()->getParentComponent(), probe.Find (a)->GetWidget());

    // The alpha may still be queued when the worker ends, so it is pumped for. The limit of 0.3
    // leaves room for the rounding of 0.25 to 8 bits.
    EXPECT_TRUE (PumpMessagesUntil ([&] { return probe.Find (a)->GetWidget()->getAlpha() < 0.3f; }));
    EXPECT_TRUE (PumpMessagesUntil ([&]
    {
        return LogHas (log, "JYHost::CreateEllipse called off the message thread: run on the message thread")
               && LogHas (log, "JYHost::SetControlAlpha called off the message thread: deferred to the message thread");
    }));
}

TEST (ControlOperations, TheAudioThreadNeverWaitsForTheMessageThread)
{
    struct Case
    {
        const char* name;
        probe::AudioCall call;
        int position;
        // What the module gets when the call is turned down: 0 for no id or for false, and -1 from
        // the popup menu.
        int expectedResult;
    };

    const Case cases[] = {
        { "create", probe::audioCallCreate, op::createLine, 0 },
        { "popup menu", probe::audioCallPopupMenu, 0, -1 },
        { "parent", probe::audioCallSetParent, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        probe::Config config;
        ProbeControls probe (config);
        const int a = probe.Create (op::createRectangle, 1, "a");
        const int b = probe.Create (op::createRectangle, 2, "b");

        // The ids exist only once the controls have been made, so the audio call is filled in
        // afterwards and handed to the probe by Configure before the block runs.
        config.audioCallAtCall = 0;
        config.audioCall = c.call;
        config.audioCallPosition = c.position;
        config.audioCallId = a;
        config.audioCallOtherId = b;
        probe.Probe().Configure (config);
        const auto& record = probe.Record();

        // Counted before the block, so that an unchanged size afterwards proves that the create
        // case added no control.
        const auto registered = probe.Panel().GetRegistry().size();
        probe.RunBlock();
        EXPECT_EQ (record.audioCallMade, 1);
        EXPECT_EQ (record.audioCallResult, c.expectedResult);
        EXPECT_EQ (probe.Panel().GetRegistry().size(), registered);
        // b is still on the panel, so the parent case did not move it into a.
        EXPECT_EQ (probe.Find (b)->GetWidget()->getParentComponent(), &probe.Panel());
    }
}

TEST (ControlOperations, DeferredCallsFromTheAudioThreadAreAppliedOnTheMessageThread)
{
    for (const auto call : { probe::audioCallSetAlpha, probe::audioCallSetSize })
    {
        probe::Config config;
        ProbeControls probe (config);
        const int id = probe.Create (op::createRectangle, 1, "r");
        auto* widget = probe.Find (id)->GetWidget();
        widget->setSize (10, 10);

        config.audioCallAtCall = 0;
        config.audioCall = call;
        config.audioCallId = id;
        config.audioCallValue = 0.5;
        probe.Probe().Configure (config);

        probe.RunBlock();
        // Neither property has moved after the block, whichever call was made: the change is still
        // in the queue.
        EXPECT_EQ (widget->getAlpha(), 1.0f);
        EXPECT_EQ (widget->getWidth(), 10);

        ApplyDeferred (probe);
        // The config carries 0.5 for both calls. The width of 33 expected in the size case is not
        // set here; it comes with the probe's own call.
        if (call == probe::audioCallSetAlpha)
            EXPECT_NEAR (widget->getAlpha(), 0.5f, 1.0f / 255.0f);
        else
            EXPECT_EQ (widget->getBounds().getWidth(), 33);
    }
}

//======================================================================================================================
// Values and host parameters

namespace
{
// Collects the values that the host would be told of; an empty list means that a change was
// silent. Gestures are ignored.
struct HostListener final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool) override {}
    std::vector<float> values;
};
} // namespace

TEST (ControlValues, FlagZeroUpdatesTheHostParameterSilentlyAndNeverCallsTheModuleBack)
{
    ProbeControls probe;
    TestControl knob (probe.Core(), "knob");
    // The control is made by the test and not by the module, so it must be registered before the
    // operations can find it by its id, and unregistered before it goes out of scope.
    probe.Panel().RegisterComponent (&knob);
    probe.CallIdInt (op::setControlAutomationIndex, knob.GetId(), 0);
    auto* parameter = knob.GetHostParameter();
    ASSERT_NE (parameter, nullptr);
    HostListener host;
    parameter->addListener (&host);

    // Flag 0 moves the control and its host parameter together; the call with flag 1 further down
    // moves the control alone, so the two then differ: 0.2 against 0.6.
    probe.SetControlValue (knob.GetId(), 0.6, 0);
    EXPECT_EQ (knob.value, 0.6);
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.6f);
    EXPECT_TRUE (knob.GetTipSuppression());

    probe.SetControlValue (knob.GetId(), 0.2, 1);
    EXPECT_EQ (knob.value, 0.2);
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.6f) << "any other flag leaves the parameter alone";

    // From another thread the whole change waits for the message thread.
    std::thread worker ([&] { probe.SetControlValue (knob.GetId(), 0.9, 0); });
    worker.join();
    // Neither the control nor the parameter takes the 0.9 until the queue runs.
    EXPECT_EQ (knob.value, 0.2);
    ApplyDeferred (probe);
    EXPECT_EQ (knob.value, 0.9);
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.9f);

    // Covers all three calls above: the parameter went to 0.6 and then to 0.9 without its listener
    // hearing of it.
    EXPECT_TRUE (host.values.empty());
    EXPECT_EQ (probe.Record().valueChangedCalls, 0);

    // The listener is destroyed before the knob, so it has to be taken off the parameter first.
    parameter->removeListener (&host);
    probe.Panel().UnregisterComponent (&knob);
}

TEST (ControlValues, AutomationIndicesMakeOneParameterInPlugInsAndNoneStandalone)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (wrapper));
        ProbeControls probe ({}, wrapper);
        TestControl knob (probe.Core(), "Cutoff");
        probe.Panel().RegisterComponent (&knob);

        probe.CallIdInt (op::setControlAutomationIndex, knob.GetId(), 3);
        auto* parameter = knob.GetHostParameter();
        // A control that already has a parameter takes the new index, 5 in place of 3, and keeps
        // the parameter.
        probe.CallIdInt (op::setControlAutomationIndex, knob.GetId(), 5);
        EXPECT_EQ (knob.GetAutomationIndex(), 5);
        EXPECT_EQ (knob.GetHostParameter(), parameter) << "a second index makes no second parameter";

        if (wrapper == juce::AudioProcessor::wrapperType_Standalone)
        {
            // Standalone, the comparison above held because both sides were null: neither index
            // made a parameter.
            EXPECT_EQ (parameter, nullptr);
        }
        else
        {
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getName (100), "Cutoff");
        }
        probe.Panel().UnregisterComponent (&knob);
    }
}

//======================================================================================================================

TEST (ControlTeardown, ControlsTheModuleLeftAreDeletedBeforeItsLibraryReleasesIt)
{
    // Counts the destroyed controls, and separately those destroyed when the library has recorded
    // "Shutdown" but not yet "FreeModule".
    struct Watcher final : JYComponent::DestructionListener
    {
        explicit Watcher (ProbeLibrary& library) : probeLibrary (library) {}

        void ControlDestroyed (JYComponent&) override
        {
            ++destroyed;
            if (probeLibrary.GetEvents().contains ("Shutdown") && ! probeLibrary.GetEvents().contains ("FreeModule"))
                ++betweenShutdownAndFree;
        }

        ProbeLibrary& probeLibrary;
        int destroyed = 0;
        int betweenShutdownAndFree = 0;
    };

    // Held by pointer so that reset() starts the teardown at a chosen point, while the watcher is
    // still alive to count.
    auto probe = std::make_unique<ProbeControls>();
    Watcher watcher (probe->Probe());
    for (int i = 0; i < 3; ++i)
    {
        const int id = probe->Create (i == 0 ? op::createLine : op::createEllipse, i, "left behind");
        probe->Find (id)->AddDestructionListener (&watcher);
    }

    probe.reset();

    EXPECT_EQ (watcher.destroyed, 3);
    // Equal to the total, so no control went before the module's shutdown and none after its
    // release.
    EXPECT_EQ (watcher.betweenShutdownAndFree, 3);
}

TEST (ControlTeardown, ControlsMadeWhileNoModuleObjectIsHeldGoWithTheInstance)
{
    // A sound view's timer reads the instance: left alive, it would fire after the instance is gone.
    NotifiedOwner owner { "waveform" };
    // Declared before the instance, so that it is still alive when the control reports its
    // destruction.
    DestructionCounter counter;
    auto instance = std::make_unique<SoundInstance>();
    const int id = instance->Host().CreateSoundView (&owner, 1, 10);
    instance->Find<JYComponent> (id)->AddDestructionListener (&counter);

    instance.reset();   // the module object is dropped before the processor goes

    EXPECT_EQ (counter.destroyed, 1);
}

TEST (ControlValues, TheHostHearsTheControlsOwnChangesOnceInsideGestures)
{
    // Writes values and gestures into one list, so that their order can be compared as well as
    // their number.
    struct GestureListener final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { events.add ("value " + juce::String (value)); }
        void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
        juce::StringArray events;
    };

    ProbeControls probe;
    TestControl knob (probe.Core(), "knob");
    probe.Panel().RegisterComponent (&knob);
    knob.SetAutomationIndex (0);
    auto* parameter = knob.GetHostParameter();
    ASSERT_NE (parameter, nullptr);

    // A published parameter (one the processor holds) hears gestures.
    probe.instance.processor->addParameter (knob.PublishHostParameter());
    GestureListener host;
    parameter->addListener (&host);

    knob.BeginGesture();
    EXPECT_TRUE (knob.IsGestureOpen());
    // Setting the value tells the host nothing; the update that follows compares and reports it.
    knob.value = 0.5;
    knob.UpdateHostParameter (false);
    knob.UpdateHostParameter (false);   // unchanged: the host is not told again
    knob.EndGesture();
    knob.EndGesture();                  // no gesture open: nothing
    EXPECT_FALSE (knob.IsGestureOpen());

    knob.value = 0.25;
    knob.UpdateHostParameter (true);    // a gesture of its own around the change
    // The explicit gesture gives "begin,value 0.5,end": the repeated update and the second
    // EndGesture add nothing. The update with true then adds its own "begin,value 0.25,end". Both
    // values are exact in binary, so their text is exact too.
    EXPECT_EQ (host.events.joinIntoString (","), "begin,value 0.5,end,begin,value 0.25,end");

    // The processor keeps the parameter beyond the end of this listener, so the listener must be
    // removed here.
    parameter->removeListener (&host);
    probe.Panel().UnregisterComponent (&knob);
}
