/*
 * Routes log lines from any thread to one process-wide logger, which adds the time of day and
 * writes them to its file. Write, InstallProcessLog and CloseProcessLog meet at a single slot
 * guarded by a lock, and lines go to JUCE's logger while the slot is empty. The file names are
 * made and recognised here as well, by two functions that have to agree on one pattern.
 */
#include "platform/TimeStampLogger.h"

namespace
{
/** The process log slot. The lock is held while a line is written and while the pointer changes, so the
    logger is never deleted under a writer. */
struct ProcessLog
{
    juce::CriticalSection lock;
    std::unique_ptr<TimeStampLogger> logger;
};

ProcessLog& GetProcessLog()
{
    // Built on first use, and by the language's rules only once even when several threads arrive
    // together, so a line written early in start-up finds a working lock.
    static ProcessLog processLog;
    return processLog;
}

bool IsDigitAt (const juce::String& text, int index)
{
    return juce::CharacterFunctions::isDigit (text[index]);
}
} // namespace

//==============================================================================
TimeStampLogger::TimeStampLogger (const juce::File& fileToWrite, const juce::String& welcomeMessage)
    : juce::FileLogger (fileToWrite, welcomeMessage)
{
}

TimeStampLogger::~TimeStampLogger() = default;

void TimeStampLogger::logMessage (const juce::String& message)
{
    juce::FileLogger::logMessage (FormatLine (juce::Time::getCurrentTime(), message));
}

//==============================================================================
void TimeStampLogger::Write (const juce::String& line)
{
    auto& processLog = GetProcessLog();

    {
        const juce::ScopedLock sl (processLog.lock);

        if (processLog.logger != nullptr)
        {
            processLog.logger->logMessage (line);
            return;
        }
    }

    // Reached only after the lock has been released, so a slow default logger does not hold up
    // installing or closing the process log.
    juce::Logger::writeToLog (line);
}

void TimeStampLogger::WriteMessageBox (const juce::String& title, const juce::String& body)
{
    Write ("MsgDlg: " + title + ". Body => " + body);
}

void TimeStampLogger::InstallProcessLog (std::unique_ptr<TimeStampLogger> logger)
{
    auto& processLog = GetProcessLog();
    // Declared outside the locked block so that a logger found in the slot is deleted after the
    // lock is released.
    std::unique_ptr<TimeStampLogger> replaced;

    {
        const juce::ScopedLock sl (processLog.lock);
        jassert (processLog.logger == nullptr);
        replaced = std::exchange (processLog.logger, std::move (logger));
    }
}

void TimeStampLogger::CloseProcessLog()
{
    auto& processLog = GetProcessLog();
    std::unique_ptr<TimeStampLogger> closing;

    {
        const juce::ScopedLock sl (processLog.lock);
        closing = std::move (processLog.logger);
    }

    // Deleted outside the lock: no writer can reach it any more.
    closing.reset();
}

bool TimeStampLogger::IsProcessLogOpen()
{
    auto& processLog = GetProcessLog();
    const juce::ScopedLock sl (processLog.lock);
    return processLog.logger != nullptr;
}

juce::File TimeStampLogger::GetProcessLogFile()
{
    auto& processLog = GetProcessLog();
    const juce::ScopedLock sl (processLog.lock);
    return processLog.logger != nullptr ? processLog.logger->getLogFile() : juce::File();
}

//==============================================================================
juce::String TimeStampLogger::FormatLine (const juce::Time& time, const juce::String& message)
{
    // The padding keeps the stamp at a fixed width: 7 ms is written as ".007".
    return time.formatted ("%H:%M:%S") + "." + juce::String (time.getMilliseconds()).paddedLeft ('0', 3) + " "
         + message;
}

juce::String TimeStampLogger::LogFileNameFor (const juce::Time& time)
{
    // IsLogFileName spells out this same pattern in its stampShape, so the two have to change
    // together.
    return "Log" + time.formatted ("%Y-%m-%d_%H-%M-%S") + ".txt";
}

bool TimeStampLogger::IsLogFileName (const juce::String& fileName)
{
    // "Log" + "YYYY-MM-DD_hh-mm-ss" + optional " (n)" + ".txt"
    static const juce::String prefix ("Log"), extension (".txt");
    static const juce::String stampShape ("dddd-dd-dd_dd-dd-dd");

    if (! fileName.startsWith (prefix) || ! fileName.endsWith (extension))
        return false;

    const auto stem = fileName.substring (prefix.length(), fileName.length() - extension.length());
    // Keeps the indexing below within the stem. "Log.txt" has an empty stem and is refused here.
    if (stem.length() < stampShape.length())
        return false;

    // A 'd' in the shape stands for one digit and other characters must match exactly. Ranges are
    // not tested, so a month of 99 passes.
    for (int i = 0; i < stampShape.length(); ++i)
        if (stampShape[i] == 'd' ? ! IsDigitAt (stem, i) : stem[i] != stampShape[i])
            return false;

    const auto rest = stem.substring (stampShape.length());
    if (rest.isEmpty())
        return true;

    // " (2)" yields "2" and is accepted. " ()" yields nothing, and " (2) (3)" yields "2) (3",
    // which is not all digits, so both are refused.
    const auto number = rest.fromFirstOccurrenceOf (" (", false, false).upToLastOccurrenceOf (")", false, false);
    return rest.startsWith (" (") && rest.endsWith (")") && number.isNotEmpty()
        && number.containsOnly ("0123456789") && rest == " (" + number + ")";
}
