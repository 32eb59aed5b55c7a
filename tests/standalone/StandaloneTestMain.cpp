// Entry point of the standalone application's test program. It stands in for the application's process: JUCE
// treats a process with an application factory as an application (on X11 it then sets up threads and its own
// error handling before the first window), so the factory is registered before JUCE starts. The application
// objects themselves are created by the tests.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/DamagedFiles.h"
#include "support/TestEnvironment.h"

namespace
{
/** Every test starts as a process of its own would: no notice of a file that an earlier test set aside (a test's
    instances write the library's files as they end) waits for this test's window. */
struct ForgetFilesSetAside : ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo&) override { DamagedFiles::TakeNotices(); }
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new ForgetFilesSetAside);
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
