// Entry point of the plug-in host tests. Every folder the plug-ins may write to is pointed at a fresh temporary
// directory before anything loads, and the plug-ins find the example module there as their module; the main thread
// is the host's message thread. The X server shows the plug-ins the atoms of a desktop session, without a window
// manager.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "host/HostDesktop.h"
#include "host/PluginHost.h"
#include "support/TestEnvironment.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    oxnel::test::IsolateUserFolders();
    oxnel::host::PrepareDesktopAtoms();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        oxnel::host::StoreModuleLocations (oxnel::host::ExampleModuleLibrary(), oxnel::host::ExampleModuleResources());
        result = RUN_ALL_TESTS();
    }

    oxnel::test::RemoveIsolatedFolders();
    return result;
}
