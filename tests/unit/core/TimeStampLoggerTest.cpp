// The process log: file names, line form, header, pruning of old files, clearing, the fallback to JUCE's
// logger, and lines written from other threads while the log opens and closes.
#include "support/PrefsFixture.h"

#include <atomic>
#include <regex>
#include <thread>
#include <vector>

using namespace oxnel::test;

namespace
{
// The stamp is twelve characters and a blank, which is why the tests below cut it off with
// substring (13).
const std::regex stampedLine (R"(^\d\d:\d\d:\d\d\.\d\d\d .*)");

class TimeStampLog : public PrefsTest
{
protected:
    /** Preferences for Oxnel with their settings file, without opening the log. */
    static JYPrefs& PrefsWithoutLog()
    {
        // The settings file has to be written before the instance starts and reads it. With
        // LoggingOn at 0 no log is open yet, and each test decides itself when StartLogging runs.
        WriteSettingsFile ({ { "LoggingOn", "0" } });
        return StartInstance();
    }

    static juce::Array<juce::File> LogFiles()
    {
        // The search stays in the log folder itself and takes any .txt file, not just logs. The
        // order of findChildFiles depends on the file system, hence the sort.
        auto files = LogFolderOnDisk().findChildFiles (juce::File::findFiles, false, "*.txt");
        files.sort();
        return files;
    }

    /** Creates old log files named 0..count-1 (as "Log2020-01-01_00-00-NN.txt"), the higher numbers newer. */
    static juce::Array<juce::File> MakeOldLogs (int count, bool sameTime)
    {
        juce::Array<juce::File> made;
        LogFolderOnDisk().createDirectory();
        const auto base = juce::Time (2020, 0, 1, 0, 0);
        for (int i = 0; i < count; ++i)
        {
            // The number is split into minutes and seconds, each padded to two digits, so that the
            // names sort in number order: 5 gives "00-00-05" and 61 gives "00-01-01".
            auto f = LogFolderOnDisk().getChildFile ("Log2020-01-01_00-" + juce::String (i / 60).paddedLeft ('0', 2)
                                                     + "-" + juce::String (i % 60).paddedLeft ('0', 2) + ".txt");
            f.replaceWithText ("old\r\n");
            // Writing the text sets the modification time to now, so the wanted time can only be
            // set afterwards. With equal times the names alone are left to tell the files' order.
            f.setLastModificationTime (sameTime ? base : base + juce::RelativeTime::minutes (i));
            made.add (f);
        }
        return made;
    }
};

TEST (TimeStampLogFormat, LineStartsWithTheLocalTimeOfDayAndMilliseconds)
{
    struct Case
    {
        int hours, minutes, seconds, millis;
        const char* expected;
    };
    const Case cases[] = {
        { 9, 5, 3, 7, "09:05:03.007 hello" },
        { 14, 3, 7, 45, "14:03:07.045 hello" },
        { 23, 59, 59, 999, "23:59:59.999 hello" },
        { 0, 0, 0, 0, "00:00:00.000 hello" },
    };
    for (const auto& c : cases)
    {
        // JUCE counts months from zero, so 2 is March. The final true makes the fields local time,
        // which keeps the expected text the same in every time zone.
        const juce::Time t (2024, 2, 9, c.hours, c.minutes, c.seconds, c.millis, true);
        EXPECT_EQ (TimeStampLogger::FormatLine (t, "hello"), c.expected);
    }
}

TEST (TimeStampLogFormat, LogFileNamesCarryTheLocalDateAndTime)
{
    // Month 0 is written as 01, and the 600 milliseconds are dropped because the name goes no
    // finer than seconds.
    EXPECT_EQ (TimeStampLogger::LogFileNameFor (juce::Time (2024, 0, 2, 3, 4, 5, 600, true)),
               "Log2024-01-02_03-04-05.txt");

    // A number in brackets is accepted only after a blank and with at least one digit inside. The
    // "Log" prefix is case-sensitive, each date and time place must be a digit, and nothing may
    // follow ".txt".
    const std::pair<const char*, bool> names[] = {
        { "Log2024-01-02_03-04-05.txt", true },  { "Log2024-01-02_03-04-05 (2).txt", true },
        { "Log2024-01-02_03-04-05 (12).txt", true }, { "Log2024-01-02_03-04-05(2).txt", false },
        { "Log2024-01-02_03-04-05 ().txt", false }, { "notes.txt", false }, { "Log.txt", false },
        { "LogBook.txt", false },                 { "log2024-01-02_03-04-05.txt", false },
        { "Log2024-01-02_03-04-05.txt.bak", false }, { "Log2024-01-02_03-04-0x.txt", false },
    };
    for (const auto& [name, isLog] : names)
        EXPECT_EQ (TimeStampLogger::IsLogFileName (name), isLog) << name;
}

TEST_F (TimeStampLog, OpensANamedFileWithBannerHeaderAndStampedLines)
{
    auto& prefs = PrefsWithoutLog();
    // Taken before the log opens, so the file's name cannot carry an earlier second. The name runs
    // from year down to second in padded digits, which lets a plain text comparison stand for a
    // comparison of times.
    const auto before = juce::Time::getCurrentTime();
    prefs.StartLogging (true, true);
    EXPECT_TRUE (prefs.values.LoggingOn);

    const auto logFile = TimeStampLogger::GetProcessLogFile();
    ASSERT_TRUE (logFile.existsAsFile());
    EXPECT_EQ (logFile.getParentDirectory(), LogFolderOnDisk());
    EXPECT_TRUE (TimeStampLogger::IsLogFileName (logFile.getFileName())) << logFile.getFileName();
    EXPECT_GE (logFile.getFileName(), TimeStampLogger::LogFileNameFor (before));

    TimeStampLogger::Write ("a line of mine");
    TimeStampLogger::WriteMessageBox ("Oops", "Something went wrong");

    const auto text = logFile.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n")) << "lines end with CR LF";

    auto lines = juce::StringArray::fromLines (text);
    lines.removeEmptyStrings();
    const int displays = juce::Desktop::getInstance().getDisplays().displays.size(); // none without a screen
    // Three banner lines, thirteen header lines, two for each display and the two written above:
    // 18 lines without a screen, 20 with one.
    ASSERT_EQ (lines.size(), 3 + 13 + 2 * displays + 2);
    EXPECT_EQ (lines[0], juce::String::repeatedString ("*", 58));
    EXPECT_EQ (lines[1], "Oxnel firing up - caution!");
    EXPECT_TRUE (lines[2].startsWith ("Log started: "));

    // The version, system and build values are fixed for a 64-bit Linux build. Entries that depend
    // on the machine are matched by their caption only.
    const juce::StringArray header { "Oxnel version = 1.4.0", "O/S = Linux (64 bits)", "Actual Computer Name = ",
                                     "Clean Computer Name = ", "Host Name = ", "Display Language = ",
                                     "Num CPUS = ", "CPU Speed = ", "RAM = ", "CPU Model = ", "CPU Vendor = ",
                                     "SSE: ", "Build = Linux" };
    for (int i = 0; i < header.size(); ++i)
    {
        const auto& line = lines[3 + i];
        EXPECT_TRUE (std::regex_match (line.toStdString(), stampedLine)) << line;
        EXPECT_TRUE (line.substring (13).startsWith (header[i])) << line;
    }
    // The first three lines are the banner, so header entry n is at lines[3 + n]: 6 is the CPU
    // count, 7 the speed, 8 the memory and 11 the instruction sets.
    EXPECT_TRUE (lines[3 + 6].contains (" # Physical CPUS = "));
    EXPECT_TRUE (lines[3 + 7].endsWith (" MegaHz"));
    EXPECT_TRUE (lines[3 + 8].endsWith (" MB"));
    EXPECT_TRUE (std::regex_search (lines[3 + 11].toStdString(),
                                    std::regex ("SSE: (true|false), SSE2: (true|false), SSE3: (true|false), "
                                                "SSE41: (true|false), SSE42: (true|false), MMX: (true|false)$")));

    // One pair of lines per display, the main one marked.
    int mainDisplays = 0;
    for (int i = 3 + header.size(); i < lines.size() - 2; i += 2)
    {
        const auto index = juce::String ((i - 3 - header.size()) / 2);
        EXPECT_TRUE (lines[i].substring (13).startsWith ("Display " + index + " DPI = ")) << lines[i];
        EXPECT_TRUE (lines[i + 1].substring (13).startsWith ("Display " + index + "  Size = ")) << lines[i + 1];
        mainDisplays += lines[i + 1].endsWith (" (MAIN)") ? 1 : 0;
    }
    EXPECT_EQ (mainDisplays, displays > 0 ? 1 : 0);

    EXPECT_EQ (lines[lines.size() - 2].substring (13), "a line of mine");
    EXPECT_EQ (lines[lines.size() - 1].substring (13), "MsgDlg: Oops. Body => Something went wrong");
}

TEST_F (TimeStampLog, OpeningPrunesToTheNineteenNewestFiles)
{
    struct Case
    {
        int oldFiles;
        bool sameTime;     // equal times: the greater names count as newer
        int expectDeleted; // the oldest ones
    };
    // Nineteen old files stay beside the new one, so 25 old files lose 25 - 19 = 6 and 19 lose
    // none.
    const Case cases[] = { { 25, false, 6 }, { 19, false, 0 }, { 20, false, 1 }, { 22, true, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.oldFiles);
        // Files left from the round before would count towards the nineteen and shift the expected
        // numbers.
        LogFolderOnDisk().deleteRecursively();
        auto& prefs = PrefsWithoutLog();
        // Pruning happens while the log opens, so the old files have to be there before
        // StartLogging.
        const auto old = MakeOldLogs (c.oldFiles, c.sameTime);

        prefs.StartLogging (true, true);
        const auto newLog = TimeStampLogger::GetProcessLogFile();

        // The files are in order from oldest to newest, so the deleted ones are those at the
        // front: with 22 files, numbers 0 to 2.
        for (int i = 0; i < old.size(); ++i)
            EXPECT_EQ (old[i].exists(), i >= c.expectDeleted) << old[i].getFileName();
        EXPECT_TRUE (newLog.existsAsFile());
        EXPECT_EQ (LogFiles().size(), c.oldFiles - c.expectDeleted + 1);

        ReleaseAll();
    }
}

TEST_F (TimeStampLog, SwitchingOnOrOffTwiceActsOnce)
{
    auto& prefs = PrefsWithoutLog();
    prefs.StartLogging (true, true);
    // A second opening would show as a second file in the folder, so the count of one proves that
    // this call did nothing.
    prefs.StartLogging (true, true);
    EXPECT_EQ (LogFiles().size(), 1);

    prefs.StartLogging (false, true);
    EXPECT_FALSE (TimeStampLogger::IsProcessLogOpen());
    EXPECT_FALSE (prefs.values.LoggingOn);
    prefs.StartLogging (false, false);
    EXPECT_FALSE (TimeStampLogger::IsProcessLogOpen());
    EXPECT_EQ (LogFiles().size(), 1) << "closing keeps the file";

    // The second argument decides whether the choice is stored in the preferences. Here the log
    // opens while LoggingOn keeps the false stored by the first switching off.
    prefs.StartLogging (true, false);
    EXPECT_FALSE (prefs.values.LoggingOn) << "not stored";
    EXPECT_TRUE (TimeStampLogger::IsProcessLogOpen());
}

TEST_F (TimeStampLog, ClearingRemovesOnlyThisProductsLogFiles)
{
    for (const bool loggingOn : { true, false })
    {
        SCOPED_TRACE (loggingOn);
        auto& prefs = PrefsWithoutLog();
        // Three files are far below the pruning limit, so if they are gone later, clearing removed
        // them and not the opening of the log.
        const auto old = MakeOldLogs (3, false);
        prefs.StartLogging (loggingOn, true);

        // Each file differs from a log to be cleared in one respect: a name that is no log name,
        // or a proper log name in a subfolder, beside the product folder or under another product.
        const juce::File keep[] = {
            LogFolderOnDisk().getChildFile ("notes.txt"),
            LogFolderOnDisk().getChildFile ("Log-export.txt"),
            LogFolderOnDisk().getChildFile ("crash/Log2020-01-01_00-00-00.txt"),
            MakerUserFolder().getChildFile ("Logs/Log2020-01-01_00-00-00.txt"), // beside the product folder
            MakerUserFolder().getChildFile ("Other/Logs/Log2020-01-01_00-00-00.txt"),
        };
        for (const auto& f : keep)
        {
            f.getParentDirectory().createDirectory();
            f.replaceWithText ("keep me");
        }

        prefs.ClearLogFiles();

        for (const auto& f : old)
            EXPECT_FALSE (f.exists()) << f.getFileName();
        for (const auto& f : keep)
            EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();

        // Clearing may close and reopen the log on its way, but the stored setting and the open
        // state must end as they began.
        EXPECT_EQ (prefs.values.LoggingOn, loggingOn);
        EXPECT_EQ (TimeStampLogger::IsProcessLogOpen(), loggingOn);
        // LogFiles also returns "notes.txt" and "Log-export.txt", which are meant to survive, so
        // only proper log names are counted.
        int ownLogs = 0;
        for (const auto& f : LogFiles())
            ownLogs += TimeStampLogger::IsLogFileName (f.getFileName()) ? 1 : 0;
        EXPECT_EQ (ownLogs, loggingOn ? 1 : 0) << "a fresh log when logging was on, none otherwise";

        ReleaseAll();
        // Some of the kept files are outside the product's log folder, so the whole maker folder
        // goes before the next round.
        MakerUserFolder().deleteRecursively();
    }
}

TEST_F (TimeStampLog, WithoutALogLinesGoToJucesLogger)
{
    struct Capture : juce::Logger
    {
        juce::StringArray lines;
        void logMessage (const juce::String& message) override { lines.add (message); }
    } capture;
    // JUCE keeps only the pointer and does not own the logger. The current logger therefore has to
    // be changed again before capture goes out of scope.
    juce::Logger::setCurrentLogger (&capture);

    auto& prefs = PrefsWithoutLog();
    TimeStampLogger::Write ("before");
    prefs.StartLogging (true, true);
    TimeStampLogger::Write ("while open");
    prefs.StartLogging (false, true);
    TimeStampLogger::Write ("after");

    juce::Logger::setCurrentLogger (&quiet);
    // The checks look for single lines and not for a total, so other messages that reach the
    // fallback meanwhile do no harm.
    EXPECT_TRUE (capture.lines.contains ("before"));
    EXPECT_FALSE (capture.lines.contains ("while open"));
    EXPECT_TRUE (capture.lines.contains ("after"));
    EXPECT_TRUE (LogFiles()[0].loadFileAsString().contains ("while open"));
}

TEST_F (TimeStampLog, LinesFromOtherThreadsSurviveTheLogOpeningAndClosing)
{
    // The writers can call logMessage at the same time, so the counter is atomic. It counts every
    // message whatever its text, and any message not from a writer would upset the sum at the end.
    struct Silence : juce::Logger
    {
        std::atomic<int> lines { 0 };
        void logMessage (const juce::String&) override { ++lines; }
    } fallback;
    juce::Logger::setCurrentLogger (&fallback);

    auto& prefs = PrefsWithoutLog();

    // The header asks the desktop for its displays. The desktop's first start-up, while writers on other threads
    // open and close the log file, was seen to lose one of their writes (it opens and closes descriptors of its
    // own). This test is about the log opening and closing, so the desktop is up before the writers start.
    juce::Desktop::getInstance().getDisplays();

    std::atomic<bool> stop { false };
    std::atomic<int> written { 0 };
    std::vector<std::thread> writers;
    // t is captured by value because the loop changes it while the threads run. Everything else is
    // captured by reference, so the threads must be joined before these locals go away.
    for (int t = 0; t < 4; ++t)
        writers.emplace_back ([&, t] {
            while (! stop)
            {
                TimeStampLogger::Write ("writer " + juce::String (t));
                // Counted once Write has returned. The total is read only after the joins, when
                // every started write has been counted.
                ++written;
            }
        });

    // Fewer rounds than the number of files that pruning keeps, so that every file stays to be counted.
    for (int round = 0; round < 15; ++round)
    {
        // Nothing is stored in the preferences here. The short sleep leaves the writers time to
        // reach the open file, and lines written between rounds go to the fallback.
        prefs.StartLogging (true, false);
        juce::Thread::sleep (2);
        prefs.StartLogging (false, false);
    }
    // The order matters: the writers are stopped and joined first, and only then is the fallback
    // replaced, since a running writer could still be calling it.
    stop = true;
    for (auto& w : writers)
        w.join();
    juce::Logger::setCurrentLogger (&quiet);

    // Every line that reached a file is whole.
    int inFiles = 0;
    for (const auto& file : LogFiles())
        for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
            if (line.contains ("writer "))
            {
                ++inFiles;
                // The whole line has to match, so two lines run together or one cut short would
                // fail. One digit is enough for writers 0 to 3.
                EXPECT_TRUE (std::regex_match (line.toStdString(), std::regex (R"(^\d\d:\d\d:\d\d\.\d\d\d writer \d$)")))
                    << line;
            }

    // Without this check the sum below would also hold if every line had gone to the fallback and
    // none to a file.
    EXPECT_GT (inFiles, 0);
    EXPECT_EQ (inFiles + fallback.lines.load(), written.load()) << "no line lost";
}
} // namespace
