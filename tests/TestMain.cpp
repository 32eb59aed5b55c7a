// Entry point of the test program. Before JUCE starts, every folder the product
// may write to is pointed at a fresh temporary directory, so that no test ever
// reads or changes the real user's files.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TestEnvironment.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    oxnel::test::IsolateUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    oxnel::test::RemoveIsolatedFolders();
    return result;
}
