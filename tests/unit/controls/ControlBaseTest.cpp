// The control base: mouse forwarding to the owner record, MPE fields written into it, the widget's transform,
// opacity, order and children, and destruction listeners.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <thread>

#include "controls/JYEllipse.h"
#include "core/KolvResource.h"
#include "core/ResourceManager.h"
#include "controls/MPEAssignment.h"
#include "support/PanelFixture.h"
#include "support/ResourceTrees.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;

namespace
{
/** An owner record that notes the host's calls as "position x y". */
struct NotingOwner final : ModuleControlOwner
{
    // Gives the fields that the tests compare a known start. The channel values point into this
    // object's own array, so a copy of the record would still write to the first one.
    NotingOwner()
    {
        std::memset (controlName, 0, sizeof (controlName));
        std::memset (displayText, 0, sizeof (displayText));
        std::memset (mpeChannelMarks, 0, sizeof (mpeChannelMarks));
        mpeActive = mpeRelativeMode = mpeAssignable = false;
        mpeMinimum = mpeMaximum = mpeAmount = 0.0;
        mpeChannelValues = values;
    }

    // The modifiers are left out of the notes here. The probe test further down checks them.
    void MouseMove (int32_t x, int32_t y, int32_t) override { calls.add ("35 " + juce::String (x) + " " + juce::String (y)); }
    void MouseExit (int32_t) override { calls.add ("36"); }
    void MouseDown (int32_t x, int32_t y, int32_t) override { calls.add ("37 " + juce::String (x) + " " + juce::String (y)); }
    void MouseUp (int32_t x, int32_t y, int32_t) override { calls.add ("38 " + juce::String (x) + " " + juce::String (y)); }
    void PopupDown (int32_t x, int32_t y, int32_t) override { calls.add ("39 " + juce::String (x) + " " + juce::String (y)); }
    void PopupUp (int32_t x, int32_t y, int32_t) override { calls.add ("40 " + juce::String (x) + " " + juce::String (y)); }
    void DoubleClick (int32_t x, int32_t y, int32_t) override { calls.add ("41 " + juce::String (x) + " " + juce::String (y)); }
    void MpeAssignmentChanged (bool assigned) override { calls.add ("46 " + juce::String ((int) assigned)); }

    juce::StringArray calls;
    double values[16] {};
};

enum class Event { move, drag, exit, down, up, doubleClick };

// Builds the event by hand with the target as both event component and originator, so the point
// needs no conversion and the default 7, 9 arrives at the owner as "7 9".
juce::MouseEvent MakeEvent (juce::Component& target, juce::ModifierKeys mods, juce::Point<float> where = { 7.0f, 9.0f })
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &target, &target, now, where, now, 1, false);
}

// Calls the handler directly and so skips JUCE's hit testing. What reaches the owner is then
// decided by the control's own rules.
void Send (juce::Component& target, Event event, juce::ModifierKeys mods)
{
    const auto e = MakeEvent (target, mods);
    switch (event)
    {
        case Event::move: target.mouseMove (e); break;
        case Event::drag: target.mouseDrag (e); break;
        case Event::exit: target.mouseExit (e); break;
        case Event::down: target.mouseDown (e); break;
        case Event::up: target.mouseUp (e); break;
        case Event::doubleClick: target.mouseDoubleClick (e); break;
    }
}

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
// A release while the other button is still held: the right button decides, so the owner gets the
// pop-up release 40 and not 38.
const juce::ModifierKeys both (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys none;

struct EllipseOnPanel
{
    EllipseOnPanel()
    {
        ellipse = new JYEllipse (instance.Core());
        ellipse->CompleteCreation (&owner);
        ellipse->setBounds (10, 10, 50, 50);
        id = ellipse->GetId();
    }

    // Looks the ellipse up by id, since a test may have deleted it already and the plain pointer
    // would then dangle. This body runs before the members are destroyed, so the control goes
    // before its owner record and its panel do.
    ~EllipseOnPanel()
    {
        if (auto* live = instance.Panel().FindComponentById (id).get())
            live->DeleteControl();
    }

    PanelInstance instance;
    NotingOwner owner;
    JYEllipse* ellipse = nullptr;
    int id = 0;
};
} // namespace

TEST (MouseForwarding, ReachesTheOwnerOnlyUnderTheRules)
{
    // The four switches are the control's interaction, its own enabled state, its parent's, and
    // the always-forward setting.
    struct Case
    {
        const char* name;
        bool interactive, enabled, parentEnabled, alwaysForward;
        Event event;
        juce::ModifierKeys mods;
        const char* expected;   // empty: nothing reaches the owner
    };

    // Interaction comes first: without it even always-forward lets nothing through. Always-forward
    // then overrides a disabled control or parent for presses of either button, but not for moves,
    // releases or double clicks. A right press is 39 where a left one is 37, and a right double
    // click has no call at all.
    const Case cases[] = {
        { "move", true, true, true, false, Event::move, none, "35 7 9" },
        { "drag", true, true, true, false, Event::drag, left, "35 7 9" },
        { "exit", true, true, true, false, Event::exit, none, "36" },
        { "left down", true, true, true, false, Event::down, left, "37 7 9" },
        { "right down", true, true, true, false, Event::down, right, "39 7 9" },
        { "left up", true, true, true, false, Event::up, left, "38 7 9" },
        { "right up with left held", true, true, true, false, Event::up, both, "40 7 9" },
        { "double click", true, true, true, false, Event::doubleClick, left, "41 7 9" },
        { "right double click", true, true, true, false, Event::doubleClick, right, "" },
        { "not interactive", false, true, true, true, Event::down, left, "" },
        { "not interactive move", false, true, true, false, Event::move, none, "" },
        { "disabled down", true, false, true, false, Event::down, left, "" },
        { "disabled down, always forward", true, false, true, true, Event::down, left, "37 7 9" },
        { "disabled parent, always forward", true, true, false, true, Event::down, right, "39 7 9" },
        { "disabled up, always forward", true, false, true, true, Event::up, left, "" },
        { "disabled move, always forward", true, false, true, true, Event::move, none, "" },
        { "disabled double click, always forward", true, false, true, true, Event::doubleClick, left, "" },
        { "disabled parent move", true, true, false, false, Event::move, none, "" },
    };

    // One ellipse serves all the rows. This works because each row sets all four switches and
    // empties the notes before it sends its event.
    EllipseOnPanel setup;
    auto& ellipse = *setup.ellipse;
    auto& panel = setup.instance.Panel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setup.owner.calls.clear();
        ellipse.SetInteractive (c.interactive);
        ellipse.setEnabled (c.enabled);
        panel.setEnabled (c.parentEnabled);
        ellipse.SetAlwaysForwardMouse (c.alwaysForward);

        Send (ellipse, c.event, c.mods);
        EXPECT_EQ (setup.owner.calls.joinIntoString (","), juce::String (c.expected));
    }
    // The panel is enabled again before the ellipse is deleted by the fixture.
    panel.setEnabled (true);
}

TEST (MouseForwarding, NothingReachesAControlWithoutAnOwnerRecord)
{
    PanelInstance instance;
    auto* ellipse = new JYEllipse (instance.Core());
    // A control may be completed without a record. It has no name then, since the name is read
    // from the record.
    ellipse->CompleteCreation (nullptr);
    ellipse->SetInteractive (true);
    Send (*ellipse, Event::down, left);   // must not call through a null record
    EXPECT_EQ (ellipse->GetName(), juce::String());
    ellipse->DeleteControl();
}

TEST (MouseForwarding, InteractionDecidesWhetherClicksAreIntercepted)
{
    EllipseOnPanel setup;
    // Both start as true, the opposite of what is expected first, so a call that left them
    // untouched would fail the test.
    bool children = true, self = true;
    setup.ellipse->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    // Interaction switches clicks on for the control and for its children together.
    setup.ellipse->SetInteractive (true);
    setup.ellipse->getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_TRUE (children);
}

TEST (MpeFields, AssignmentsAndChannelValuesGoIntoTheOwnerRecord)
{
    PanelInstance instance;
    NotingOwner owner;
    TestControl control (instance.Core(), "knob");
    // Replaces the control's own record with the noting one, which is declared earlier and so
    // outlives the control.
    control.AttachOwner (&owner);

    control.SetMpeAssignment (nullptr);
    EXPECT_EQ (owner.calls.joinIntoString (","), "46 0") << "removing an assignment nobody had still tells the owner";

    // Values do nothing without an assignment.
    control.SetMpeChannelValue (3, 0.5, false, false);
    EXPECT_EQ (owner.values[3], 0.0);

    MPEAssignment assignment;
    assignment.relativeMode = 1;
    assignment.min = -0.5;
    assignment.max = 0.5;
    assignment.amount = 1.0;
    owner.mpeAmount = 1.0;   // already the module's copy: changes nothing
    // The relative mode and both bounds are new to the record. That is enough to mark all channels
    // with 1, although the amount is unchanged.
    control.SetMpeAssignment (&assignment);
    EXPECT_EQ (owner.calls[1], "46 1");
    EXPECT_TRUE (owner.mpeRelativeMode);
    EXPECT_EQ (owner.mpeMinimum, -0.5);
    EXPECT_EQ (owner.mpeMaximum, 0.5);
    for (auto mark : owner.mpeChannelMarks)
        EXPECT_EQ (mark, 1);

    // Clears the marks left by the assignment, so that the ones found below come from the channel
    // calls.
    std::fill (std::begin (owner.mpeChannelMarks), std::end (owner.mpeChannelMarks), (uint16_t) 0);
    // The value 3.0 is limited to 1.0 and marks its channel with 1. The flagged call on channel 5
    // marks with 2 instead. Channels 16 and -1 lie outside 0 to 15 and are ignored, so nothing is
    // written past the array.
    control.SetMpeChannelValue (2, 3.0, false, false);
    control.SetMpeChannelValue (5, -0.25, true, false);
    control.SetMpeChannelValue (16, 0.5, false, false);
    control.SetMpeChannelValue (-1, 0.5, false, false);
    EXPECT_EQ (owner.values[2], 1.0);
    EXPECT_EQ (owner.mpeChannelMarks[2], 1);
    EXPECT_EQ (owner.values[5], -0.25);
    EXPECT_EQ (owner.mpeChannelMarks[5], 2);

    // An unchanged value marks nothing unless flagged; clearing leaves the mark alone.
    owner.mpeChannelMarks[2] = 0;
    // Channel 2 already holds 1.0 after the limiting above, so this counts as unchanged.
    control.SetMpeChannelValue (2, 1.0, false, false);
    EXPECT_EQ (owner.mpeChannelMarks[2], 0);
    control.SetMpeChannelValue (2, 0.0, false, true);
    EXPECT_EQ (owner.values[2], 0.0);
    EXPECT_EQ (owner.mpeChannelMarks[2], 0);

    // The assignment is still active at this point, so it is the null pointer alone that has to
    // stop the write.
    owner.mpeChannelValues = nullptr;   // a record without values takes none
    control.SetMpeChannelValue (4, 0.5, false, false);
}

TEST (MpeFields, ATestControlsRecordIsDefinedWhateverItsMemoryHeldBefore)
{
    // Made where other bytes were (as a control made where another one was): none of them shows through.
    alignas (TestOwnerRecord) unsigned char memory[sizeof (TestOwnerRecord)];
    // Filled with a byte that is neither zero nor text, so a field that the constructor forgets
    // shows up as a wrong value and not as a lucky 0.
    std::memset (memory, 0xbe, sizeof (memory));
    auto* record = new (memory) TestOwnerRecord ("knob");

    EXPECT_STREQ (record->controlName, "knob");
    EXPECT_STREQ (record->displayText, "knob");
    EXPECT_FALSE (record->mpeActive);
    EXPECT_FALSE (record->mpeRelativeMode);
    EXPECT_FALSE (record->mpeAssignable);
    EXPECT_EQ (record->mpeMinimum, 0.0);
    EXPECT_EQ (record->mpeMaximum, 0.0);
    EXPECT_EQ (record->mpeAmount, 0.0);
    EXPECT_EQ (record->mpeChannelValues, nullptr);
    EXPECT_EQ (record->polyVoiceRecord, nullptr);
    // The arrays are checked entry by entry, since setting just the first one would leave the old
    // bytes in the rest.
    for (auto mark : record->mpeChannelMarks)
        EXPECT_EQ (mark, 0);
    for (auto bound : record->lineBounds)
        EXPECT_EQ (bound, 0);
    EXPECT_EQ (record->kindData.labelText[0], '\0');

    // An assignment that brings nothing new to an inactive record marks no channel.
    {
        PanelInstance instance;
        TestControl control (instance.Core(), "knob");
        control.AttachOwner (record);
        MPEAssignment assignment;
        // All three values equal what the record already holds. In the test before, differing
        // bounds marked every channel; here nothing differs, so the marks stay 0.
        assignment.min = assignment.max = assignment.amount = 0.0;
        control.SetMpeAssignment (&assignment);
        for (auto mark : record->mpeChannelMarks)
            EXPECT_EQ (mark, 0);
        control.SetMpeAssignment (nullptr);
        // The control gets its own record back before it is destroyed, so it no longer refers to
        // the one in the local memory.
        control.AttachOwner (&control.ownerRecord);
    }
    // Placement new needs an explicit destructor call. The memory itself is a local array and is
    // not freed.
    record->~TestOwnerRecord();
}

TEST (ControlWidget, TransformAlphaOrderAndChildren)
{
    EllipseOnPanel setup;
    auto& a = *setup.ellipse;
    auto* b = new JYEllipse (setup.instance.Core());
    b->CompleteCreation (nullptr);
    auto* c = new JYEllipse (setup.instance.Core());
    c->CompleteCreation (nullptr);

    EXPECT_EQ (a.GetTransformScale(), 1.0);
    a.SetTransformScale (1.5);
    EXPECT_DOUBLE_EQ (a.GetTransformScale(), 1.5);

    // Values are limited to 0 to 1, and NaN, which fails every comparison, has to end as 0. The
    // tolerance is one step of 1/255 because JUCE keeps a component's alpha in 8 bits.
    for (auto [alpha, expected] : { std::pair { 1.7, 1.0f }, { -0.2, 0.0f }, { 0.4, 0.4f },
                                    { std::numeric_limits<double>::quiet_NaN(), 0.0f } })
    {
        a.SetAlpha (alpha);
        EXPECT_NEAR (a.getAlpha(), expected, 1.0f / 255.0f) << alpha;
    }

    // Order: a goes to the bottom of the panel's children, keeping its bounds.
    auto& panel = setup.instance.Panel();
    // Index 0 is the back of the z-order in JUCE, so the siblings are drawn over it.
    a.SetChildIndex (0);
    EXPECT_EQ (panel.getIndexOfChildComponent (&a), 0);
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (10, 10, 50, 50));

    // Children, and the cycles that are refused.
    EXPECT_TRUE (a.AddChildControl (*b));
    EXPECT_EQ (b->getParentComponent(), &a);
    // Builds the chain a, b, c. Making a a child of c would close it into a loop, so the refusal
    // has to look at all ancestors and not just the direct parent.
    EXPECT_TRUE (b->AddChildControl (*c));
    EXPECT_FALSE (c->AddChildControl (a)) << "a is an ancestor of c";
    EXPECT_FALSE (a.AddChildControl (a));
    // The refused calls changed nothing: a still belongs to the panel.
    EXPECT_EQ (a.getParentComponent(), &panel);

    EXPECT_TRUE (a.RemoveChildControl (*c)) << "not a child: nothing changes, still true";
    EXPECT_EQ (c->getParentComponent(), b);
    EXPECT_TRUE (b->RemoveChildControl (*c));
    // A removed control is left without a parent and does not go back to the panel.
    EXPECT_EQ (c->getParentComponent(), nullptr);

    // Both are deleted here because the fixture looks after a alone. The child c was detached
    // above, so no parent would delete it.
    c->DeleteControl();
    b->DeleteControl();
}

TEST (ControlWidget, DestructionListenersAreToldOnceAndSkippedWhenGone)
{
    struct Listener final : JYComponent::DestructionListener
    {
        void ControlDestroyed (JYComponent& control) override { destroyed.push_back (control.GetId()); }
        std::vector<int> destroyed;
    };

    PanelInstance instance;
    Listener staying;
    auto leaving = std::make_unique<Listener>();
    auto* ellipse = new JYEllipse (instance.Core());
    ellipse->CompleteCreation (nullptr);
    const int id = ellipse->GetId();
    // This listener is added twice, below as well, and must still be told once.
    ellipse->AddDestructionListener (&staying);
    ellipse->AddDestructionListener (leaving.get());
    ellipse->AddDestructionListener (&staying);
    // Destroyed without being removed from the control, which must notice that it has gone and not
    // call it.
    leaving.reset();

    instance.Panel().DestroyControl (*ellipse);
    // The id is compared with the one read before the destruction, since the ellipse can no longer
    // be asked.
    EXPECT_EQ (staying.destroyed, std::vector<int> ({ id }));
    EXPECT_EQ (instance.Panel().FindComponentById (id).get(), nullptr);
    EXPECT_EQ (JYComponent::FindLiveControl (id), nullptr);
}

TEST (ControlWidget, SizeAndPositionFromAnotherThreadWaitForTheMessageThread)
{
    EllipseOnPanel setup;
    auto& ellipse = *setup.ellipse;
    // All three calls come from a foreign thread, where JUCE components must not be changed, so
    // they can do no more than leave a request behind.
    std::thread worker ([&]
    {
        ellipse.SetSize (31, 32);
        ellipse.SetPosition (5, 6);
        ellipse.RepaintThreadSafe ({}, false);
    });
    worker.join();

    // The worker has finished, yet the bounds are the old ones: the requests are waiting.
    EXPECT_EQ (ellipse.getBounds(), juce::Rectangle<int> (10, 10, 50, 50));
    // Applies the waiting requests on this thread, without a message loop. Size and position were
    // stored separately, and both arrive: 31 by 32 at 5, 6.
    setup.instance.Core().GetGuiManager()->GetComponentManager().ApplyPending();
    EXPECT_EQ (ellipse.getBounds(), juce::Rectangle<int> (5, 6, 31, 32));
}

TEST (OwnerRecord, MouseAndMpeReachTheModulesRecordAtItsPositionsAndOffsets)
{
    ProbeControls probe;
    const int id = probe.Create (hostabi::op::createEllipse, 3, "canvas-like");
    // An ellipse starts without interaction, so no mouse event would reach the module without this
    // call.
    probe.CallIdInt (hostabi::op::setControlInteractive, id, 1);
    auto* ellipse = probe.FindAs<JYEllipse> (id);
    ASSERT_NE (ellipse, nullptr);

    // Covers the same events as the noting owner above, but through a real module record, so that
    // a call landing at the wrong position would show.
    for (const auto& [event, mods] : { std::pair { Event::move, none }, { Event::drag, left }, { Event::exit, none },
                                       { Event::down, left }, { Event::up, left }, { Event::down, right },
                                       { Event::up, right }, { Event::doubleClick, left } })
        Send (*ellipse, event, mods);

    const int leftFlag = juce::ModifierKeys::leftButtonModifier;
    const int rightFlag = juce::ModifierKeys::rightButtonModifier;
    // The text reads position, owner, x, y and modifiers. Leaving carries no point, so its two
    // coordinates are 0.
    EXPECT_EQ (probe.OwnerCalls().joinIntoString (","),
               "35 3 7 9 0,35 3 7 9 " + juce::String (leftFlag) + ",36 3 0 0 0,37 3 7 9 " + juce::String (leftFlag)
                   + ",38 3 7 9 " + juce::String (leftFlag) + ",39 3 7 9 " + juce::String (rightFlag) + ",40 3 7 9 "
                   + juce::String (rightFlag) + ",41 3 7 9 " + juce::String (leftFlag));

    MPEAssignment assignment;
    assignment.relativeMode = 1;
    assignment.min = 0.25;
    assignment.max = 0.75;
    assignment.amount = 0.5;
    ellipse->SetMpeAssignment (&assignment);
    // The assignment has marked all channels with 1. The flagged value then raises channel 7 to 2,
    // while channel 0 keeps its 1.
    ellipse->SetMpeChannelValue (7, -0.5, true, false);

    const auto& owner = probe.OwnerAsIs (3);
    EXPECT_TRUE (probe.OwnerCalls().contains ("46 3 1 0 0"));
    EXPECT_TRUE (owner.mpeRelativeMode);
    EXPECT_EQ (owner.mpeMinimum, 0.25);
    EXPECT_EQ (owner.mpeMaximum, 0.75);
    EXPECT_EQ (owner.mpeAmount, 0.5);
    EXPECT_EQ (owner.mpeChannelMarks[0], 1);
    EXPECT_EQ (owner.mpeChannelMarks[7], 2);
    EXPECT_EQ (owner.mpeChannelValues[7], -0.5);
}

TEST (ControlSkins, CollectingImagesTakesTheCurrentSkinAndEveryThemeSkinTheManagerHolds)
{
    PanelInstance instance;
    auto& panel = instance.Panel();
    auto& manager = *ResourceManager::GetInstance();

    // The resource manager is shared by the whole process, so new ids keep these resources apart
    // from those of other tests.
    const auto face = UniqueId(), darkFace = UniqueId(), lightSkin = UniqueId(), darkSkin = UniqueId(),
               goneSkin = UniqueId();
    const auto png = PngBytes (2, 2, juce::Colours::red);
    // Two skins are added, each referring to its own face image. The third skin id is left out on
    // purpose.
    manager.AddResourcesFromTree (ResourcesOf ({
        ResourceChild (face, 0, png),
        ResourceChild (darkFace, 0, png),
        ResourceChild (lightSkin, KolvResource::skinType, TreeBytes (SkinTree (lightSkin, "light", { { "face", "normal", face } }))),
        ResourceChild (darkSkin, KolvResource::skinType, TreeBytes (SkinTree (darkSkin, "dark", { { "face", "normal", darkFace } }))),
    }));
    // These entries let the knob find a skin by name. "Gone" can be looked up as well, but its id
    // leads to no resource.
    panel.AddLookupEntry (lightSkin.ToText(), "Light", "knob");
    panel.AddLookupEntry (darkSkin.ToText(), "Dark", "knob");
    panel.AddLookupEntry (goneSkin.ToText(), "Gone", "knob");

    TestControl knob (instance.Core(), "knob");
    knob.SetSkin ("Light");
    knob.SetSkinForTheme ("Dark", "Dark");
    knob.SetSkinForTheme ("Old", "Gone");   // not held by the manager: skipped

    juce::Array<KolvResource*> resources;
    // Expected are the two skins themselves and the image of each, four resources in all.
    knob.CollectSkinImages (resources);

    juce::StringArray ids;
    for (auto* resource : resources)
        ids.add (resource->GetId().ToText());
    // Both lists are sorted the same way, because the order of collection is not part of the rule.
    // A resource collected twice would still make them differ.
    ids.sort (false);
    juce::StringArray expected { lightSkin.ToText(), face.ToText(), darkSkin.ToText(), darkFace.ToText() };
    expected.sort (false);
    EXPECT_EQ (ids.joinIntoString (","), expected.joinIntoString (","));

    // The knob lets go of its skin before the resources behind it are removed. They have to be
    // removed by hand, since the shared manager lives on after this test.
    knob.GetSkin().Clear();
    for (const auto& id : { face, darkFace, lightSkin, darkSkin })
        manager.RemoveResource (id);
}
