// Entry point of the instance teardown tests under ThreadSanitizer. Every folder the product may write to is pointed
// at a fresh temporary directory before JUCE starts, and the X server shows the editors the atoms of a desktop
// session (without a window manager), as a host's desktop has them. The main thread is the message thread.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "host/HostDesktop.h"
#include "support/TestEnvironment.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    oxnel::test::IsolateUserFolders();
    oxnel::host::PrepareDesktopAtoms();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    oxnel::test::RemoveIsolatedFolders();
    return result;
}
