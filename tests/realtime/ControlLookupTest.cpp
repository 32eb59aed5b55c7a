// Looking a control up by id, as the module's by-id host operations do from the audio thread: one lock (the
// container's), no allocation, also when the reference is dropped again.

#include <gtest/gtest.h>

#include <thread>

#include "AudioThreadWatch.h"
#include "support/PanelFixture.h"

using namespace oxnel::test;

TEST (AudioThread, ControlLookupTakesOnlyTheContainerLock)
{
    PanelInstance instance;
    auto& panel = instance.Panel();
    std::vector<std::unique_ptr<TestControl>> controls;
    for (int i = 0; i < 50; ++i)
    {
        controls.push_back (std::make_unique<TestControl> (instance.Core(), "control " + juce::String (i)));
        panel.RegisterComponent (controls.back().get());
    }

    const int present = controls[17]->GetId();
    const int absent = JYComponent::PeekNextId() + 5;

    AudioThreadCounts foundCounts, missingCounts;
    bool foundRight = false, missingRight = false;

    std::thread audio ([&]
    {
        {
            AudioThreadWatch watch;
            {
                const auto found = panel.FindComponentById (present);
                foundRight = found.get() == controls[17].get();
            }
            foundCounts = watch.GetCounts();
        }
        {
            AudioThreadWatch watch;
            missingRight = panel.FindComponentById (absent).get() == nullptr;
            missingCounts = watch.GetCounts();
        }
    });
    audio.join();

    EXPECT_TRUE (foundRight);
    EXPECT_TRUE (missingRight);
    EXPECT_EQ (foundCounts.allocations, 0);
    EXPECT_EQ (foundCounts.mutexLocks, 1);
    EXPECT_EQ (missingCounts.allocations, 0);
    EXPECT_EQ (missingCounts.mutexLocks, 1);
}
