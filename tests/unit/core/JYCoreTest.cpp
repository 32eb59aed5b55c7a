// The per-instance hub: its start and end log lines, the first instance's extras, the process-wide objects it
// counts, and the host object it makes.

#include <array>

#include <gtest/gtest.h>

#include "core/JYCore.h"
#include "instance/JYInstance.h"
#include "instance/host/JYHost.h"
#include "core/JYPrefs.h"
#include "core/JYResources.h"
#include "core/ResourceManager.h"
#include "graphics/SharedImageCache.h"
#include "services/JYInternet.h"
#include "support/EditorFixture.h"
#include "support/LogCapture.h"

using namespace oxnel::test;

TEST (JYCore, TwoInstancesShareTheCountedObjectsAndOnlyTheFirstMakesTheExtras)
{
    // The image cache also counts the process-wide look and feel, which start-up may create: it is only checked
    // to outlive the first core.
    const auto userCounts = []
    { return std::array<int, 2> { ResourceManager::GetUserCount(), JYInternet::GetUserCount() }; };
    // The counted objects are process-wide and may already have users, so the checks compare with
    // this baseline and not with zero.
    const auto before = userCounts();
    const auto plus = [&before] (int cores) { return std::array<int, 2> { before[0] + cores, before[1] + cores }; };

    // The capture must exist before the first processor, because the start-up lines are logged
    // while the cores are made.
    LogCapture log;
    auto first = MakeProcessorWithoutModule();
    auto second = MakeProcessorWithoutModule();
    const auto& firstCore = *first->GetCore();
    const auto& secondCore = *second->GetCore();

    EXPECT_NE (firstCore.GetTooltipWindow(), nullptr);
    EXPECT_EQ (secondCore.GetTooltipWindow(), nullptr);
    EXPECT_EQ (log.CountLinesContaining ("Tamsel Audio Server -> "), 1);
    // These texts are fixed, so the test needs the numbering to begin at 1 when its first core is
    // made.
    EXPECT_EQ (firstCore.GetInstanceIdText(), "VST3 ID:1");
    EXPECT_EQ (secondCore.GetInstanceIdText(), "VST3 ID:2");
    EXPECT_TRUE (log.ContainsLineEndingWith ("Instance ID = (2) STARTING UP Oxnel: wrapper type = VST3"));
    EXPECT_EQ (userCounts(), plus (2));

    // The first core made the extras, so it goes first while the second still needs the shared
    // objects. Both counts drop by one, from baseline + 2 to baseline + 1. firstCore dangles from
    // here on.
    first.reset();
    EXPECT_TRUE (log.ContainsLineEndingWith ("Instance ID = (1) SHUTTING DOWN Oxnel: wrapper type = VST3"));
    EXPECT_EQ (userCounts(), plus (1));
    // A getter that creates on demand would make this check pass by itself.
    EXPECT_NE (ResourceManager::GetInstanceWithoutCreating(), nullptr);
    EXPECT_TRUE (SharedImageCache::Exists());

    second.reset();
    EXPECT_EQ (userCounts(), before);
}

TEST (JYCore, CreateHostAgainKeepsTheHostRebindsItAndRenewsOnlyTheLogObject)
{
    auto processor = MakeProcessorWithoutModule();  // start-up made the host object
    auto& core = *processor->GetCore();
    auto* host = core.GetHost();
    ASSERT_NE (host, nullptr);
    const auto* firstLog = core.GetModuleLog();
    // Marker values that the second CreateHost must overwrite: 5 becomes 0, 9 becomes 1, and the
    // path becomes that of the running executable.
    host->hostWordA = 5;
    host->hostWordB = 9;
    host->pluginPath = "elsewhere";

    EXPECT_TRUE (core.CreateHost (7));
    EXPECT_EQ (core.GetHost(), host);
    ASSERT_NE (core.GetModuleLog(), nullptr);
    // firstLog is only compared, never dereferenced, since the renewal may have freed the object
    // it points to.
    EXPECT_NE (core.GetModuleLog(), firstLog);
    EXPECT_EQ (core.GetModuleLog()->GetHost(), host);
    EXPECT_EQ (host->hostWordA, 0);
    EXPECT_EQ (host->hostWordB, 1);
    EXPECT_EQ (host->pluginPath, juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
}

TEST (JYCore, ANegativeApiLevelMakesNoHostAndSaysSo)
{
    LogCapture log;
    JypluginAudioProcessor processor;
    JYPrefs::AddUser();
    {
        // The inner scope destroys the core before the preferences user added above is removed.
        JYInstance core (processor);
        EXPECT_FALSE (core.CreateHost (-1));
        EXPECT_EQ (core.GetHost(), nullptr);
        EXPECT_EQ (core.GetModuleLog(), nullptr);
    }
    JYPrefs::RemoveUser();

    // The rejected level follows the arrow without a space, so -1 ends the line as "=>-1".
    EXPECT_TRUE (log.ContainsLineEndingWith ("Unable to create host with apiLevel =>-1"));
}
