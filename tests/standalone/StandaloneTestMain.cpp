// Entry point of the standalone application's test program. It stands in for the application's process: JUCE
// treats a process with an application factory as an application (on X11 it then sets up threads and its own
// error handling before the first window), so the factory is registered before JUCE starts. The application
// objects themselves are created by the tests.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/TestEnvironment.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    oxnel::test::IsolateUserFolders();
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    oxnel::test::RemoveIsolatedFolders();
    return result;
}
