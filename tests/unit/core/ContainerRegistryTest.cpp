// The panel's control registry: ids, order, lookups by id and name, and lookups from another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ModuleControlOwner.h"
#include "support/PanelFixture.h"

using namespace oxnel::test;

namespace
{
// Lists the ids in the registry's own order. They are deliberately not sorted here, since the
// tests use this to check that order.
std::vector<int> RegistryIds (const JYContainer& panel)
{
    std::vector<int> ids;
    for (auto* control : panel.GetRegistry())
        ids.push_back (control->GetId());
    return ids;
}
} // namespace

TEST (ControlIds, ComeFromOneCounterThatSetIdRaises)
{
    PanelInstance instance;
    TestControl first (instance.Core(), "first");
    TestControl second (instance.Core(), "second");
    // The counter is shared by all controls in the process, so its value depends on what ran
    // before. Exact checks are therefore made relative to an id just handed out.
    EXPECT_GE (first.GetId(), 100);
    EXPECT_EQ (second.GetId(), first.GetId() + 1);
    EXPECT_EQ (second.getComponentID(), juce::String (second.GetId()));

    // Lies above the counter, so SetId has to raise it. If the next id is 102, high is 502, the
    // third control gets 503 and the counter then stands at 504, which is high + 2.
    const int high = JYComponent::PeekNextId() + 400;
    first.SetId (high);
    EXPECT_EQ (first.getComponentID(), juce::String (high));
    TestControl third (instance.Core(), "third");
    EXPECT_EQ (third.GetId(), high + 1);

    // An id below the counter leaves the counter alone.
    second.SetId (5);
    EXPECT_EQ (JYComponent::PeekNextId(), high + 2);
}

TEST (ControlRegistry, StaysSortedAndFindsByIdAndName)
{
    PanelInstance instance;
    auto& panel = instance.Panel();

    // Ids 5, 3 and 9 are registered in that order, so a registry that merely appended would not
    // pass the order check. Two of the controls share the name "twin".
    TestControl five (instance.Core(), "five"), three (instance.Core(), "twin"), nine (instance.Core(), "twin");
    five.SetId (5);
    three.SetId (3);
    nine.SetId (9);

    for (auto* control : { &five, &three, &nine })
        panel.RegisterComponent (control);
    panel.RegisterComponent (nullptr);

    EXPECT_EQ (RegistryIds (panel), (std::vector<int> { 3, 5, 9 }));
    for (auto* control : { &nine, &three, &five })
        EXPECT_EQ (panel.FindComponentById (control->GetId()).get(), control);

    // Two controls with one name: the lower id wins; names compare exactly.
    EXPECT_EQ (panel.FindComponentByName ("twin").get(), &three);
    EXPECT_EQ (panel.FindComponentByName ("Twin").get(), nullptr);

    // A lookup of an id nobody carries changes nothing, not even the counter.
    const auto counter = JYComponent::PeekNextId();
    // Unlike SetId, a search with a high id must not push the counter up. Id 4 covers the other
    // kind of miss, a gap between the registered 3 and 5.
    EXPECT_EQ (panel.FindComponentById (counter + 1000).get(), nullptr);
    EXPECT_EQ (panel.FindComponentById (4).get(), nullptr);
    EXPECT_EQ (JYComponent::PeekNextId(), counter);

    panel.UnregisterComponent (&five);
    panel.UnregisterComponent (&five);  // not registered any more: nothing
    EXPECT_EQ (RegistryIds (panel), (std::vector<int> { 3, 9 }));
    EXPECT_EQ (panel.FindComponentById (5).get(), nullptr);

    // Registering again after removal puts the control back in its sorted place rather than at the
    // end.
    panel.RegisterComponent (&five);
    EXPECT_EQ (RegistryIds (panel), (std::vector<int> { 3, 5, 9 }));
}

TEST (ControlRegistry, DestroyedControlsLeaveTheRegistry)
{
    PanelInstance instance;
    auto& panel = instance.Panel();

    // Declared outside the block so that it outlives the control and can show whether it was
    // cleared.
    juce::WeakReference<JYComponent> reference;
    int id = 0;
    {
        TestControl control (instance.Core(), "short lived");
        panel.RegisterComponent (&control);
        id = control.GetId();
        reference = panel.FindComponentById (id);
        // Without this check, the null expected after the block could also come from a lookup that
        // never found the control.
        ASSERT_EQ (reference.get(), &control);
    }

    EXPECT_EQ (reference.get(), nullptr);
    EXPECT_EQ (panel.FindComponentById (id).get(), nullptr);
    EXPECT_TRUE (panel.GetRegistry().empty());

    // A control whose id changed after it registered still leaves on destruction.
    {
        TestControl moved (instance.Core(), "moved");
        panel.RegisterComponent (&moved);
        // The registry is ordered by id, and this id changes after the entry was made. Destruction
        // must still find the entry, or the registry would keep a pointer to a dead control.
        moved.SetId (JYComponent::PeekNextId() + 10);
    }
    EXPECT_TRUE (panel.GetRegistry().empty());
}

TEST (ControlRegistry, CreationTakesNamesFromTheOwnerRecordAndShowsTheWidget)
{
    struct Owner final : ModuleControlOwner
    {
    } owner;
    std::memset (owner.controlName, 'n', sizeof (owner.controlName));  // no terminator: read to the field's end
    std::strcpy (owner.displayText, u8"Cutoff \u00e9");

    PanelInstance instance;
    // Starts with an empty name, so the name checked below can only have come from the owner
    // record.
    TestControl control (instance.Core(), "");
    control.CompleteCreation (&owner);

    EXPECT_EQ (control.GetName(), juce::String::repeatedString ("n", ModuleControlOwner::nameCapacity));
    // Two different methods: getName belongs to the JUCE component and GetName to the control.
    // Creation has to set both.
    EXPECT_EQ (control.getName(), control.GetName());
    EXPECT_EQ (control.GetDisplayName(), juce::String::fromUTF8 (u8"Cutoff \u00e9"));
    EXPECT_EQ (control.GetOwner(), &owner);
    EXPECT_EQ (instance.Panel().FindComponentById (control.GetId()).get(), &control);
    EXPECT_EQ (control.getParentComponent(), &instance.Panel());
    EXPECT_TRUE (control.isVisible());
}

TEST (ControlRegistry, LookupsFromAnotherThreadSeeOnlyRegisteredControls)
{
    PanelInstance instance;
    auto& panel = instance.Panel();

    TestControl stable (instance.Core(), "stable");
    panel.RegisterComponent (&stable);
    const int stableId = stable.GetId();

    // The reader thread counts its misses in atomics, and the test thread judges them after the
    // join.
    std::atomic<bool> stop { false };
    std::atomic<int> wrong { 0 }, lookups { 0 };
    std::thread reader ([&]
    {
        while (! stop.load())
        {
            // The stable control stays registered throughout, so any other result means the lookup
            // saw the registry in the middle of a change.
            auto found = panel.FindComponentById (stableId);
            if (found.get() != &stable)
                ++wrong;
            ++lookups;
        }
    });

    // Makes 4000 registrations and removals in all, growing the registry by 20 controls in each
    // round and emptying it back to the stable one.
    for (int round = 0; round < 200; ++round)
    {
        std::vector<std::unique_ptr<TestControl>> controls;
        for (int i = 0; i < 20; ++i)
        {
            controls.push_back (std::make_unique<TestControl> (instance.Core(), "churn"));
            panel.RegisterComponent (controls.back().get());
        }
        controls.clear();
    }

    // Waits until the reader has really worked. On a busy machine the loop above could finish
    // before the thread has made many lookups.
    while (lookups.load() < 1000)
        std::this_thread::yield();
    stop = true;
    reader.join();

    EXPECT_EQ (wrong.load(), 0);
    EXPECT_EQ (RegistryIds (panel), (std::vector<int> { stableId }));
}
