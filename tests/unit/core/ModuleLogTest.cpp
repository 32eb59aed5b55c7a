// The module's log line: written at once on the message thread; queued without allocating on other threads and
// written by the message thread, cut at a character boundary when too long.

#include <thread>

#include <gtest/gtest.h>

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/JYResources.h"
#include "support/ProbeModule.h"

namespace
{
struct CapturingLogger final : juce::Logger
{
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};
} // namespace

TEST (ModuleLog, LinesFromOtherThreadsArriveInOrder)
{
    oxnel::test::ProbeProcessor run;
    auto& moduleLog = *run.processor->GetCore()->GetModuleLog();
    JYPrefs::GetInstance()->StartLogging (false, false);  // lines then go to JUCE's current logger
    CapturingLogger logger;

    moduleLog.LogMessage ("on the message thread");
    EXPECT_TRUE (logger.lines.contains ("on the message thread"));

    const std::string tooLong = std::string (JYResources::maxQueuedLineBytes - 2, 'a') + "\xc3\xa9" + "tail";
    std::thread other ([&]
    {
        moduleLog.LogMessage ("first");
        moduleLog.LogMessage (nullptr);
        moduleLog.LogMessage (tooLong.c_str());
    });
    other.join();

    EXPECT_FALSE (logger.lines.contains ("first"));  // not written on the calling thread
    moduleLog.FlushQueuedLines();

    const int first = logger.lines.indexOf ("first");
    ASSERT_GE (first, 0);
    EXPECT_EQ (logger.lines[first + 1], "");
    // The two-byte character would not fit whole: the line ends before it.
    EXPECT_EQ (logger.lines[first + 2], juce::String (std::string (JYResources::maxQueuedLineBytes - 2, 'a')));
}
