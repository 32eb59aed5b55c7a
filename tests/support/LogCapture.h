#pragma once
// Collects the lines written through TimeStampLogger while it exists: from the process log file when one is open,
// otherwise from JUCE's current logger, which it replaces meanwhile.
#include <juce_core/juce_core.h>

#include "platform/TimeStampLogger.h"

namespace oxnel::test
{
class LogCapture : private juce::Logger
{
public:
    LogCapture()
    {
        previous = juce::Logger::getCurrentLogger();
        juce::Logger::setCurrentLogger (this);
        logFile = TimeStampLogger::GetProcessLogFile();
        logStart = logFile.existsAsFile() ? logFile.getSize() : 0;
    }

    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }

    /** Every line written since construction (log-file lines keep their time stamps). */
    juce::StringArray Lines() const
    {
        juce::StringArray lines;
        {
            const juce::ScopedLock sl (lock);
            lines.addArray (direct);
        }

        const auto file = TimeStampLogger::GetProcessLogFile();
        if (file.existsAsFile())
        {
            juce::FileInputStream in (file);
            if (in.openedOk())
            {
                if (file == logFile)
                    in.setPosition (logStart);
                lines.addLines (in.readEntireStreamAsString());
            }
        }
        return lines;
    }

    /** Number of lines that end with the text (the whole line when it was written without a time stamp). */
    int CountLinesEndingWith (const juce::String& text) const
    {
        int count = 0;
        for (const auto& line : Lines())
            if (line.trimEnd().endsWith (text))
                ++count;
        return count;
    }

    bool ContainsLineEndingWith (const juce::String& text) const { return CountLinesEndingWith (text) > 0; }

    /** Number of lines that contain the text. */
    int CountLinesContaining (const juce::String& text) const
    {
        int count = 0;
        for (const auto& line : Lines())
            if (line.contains (text))
                ++count;
        return count;
    }

    bool ContainsText (const juce::String& text) const
    {
        for (const auto& line : Lines())
            if (line.contains (text))
                return true;
        return false;
    }

private:
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        direct.addLines (message);
    }

    juce::Logger* previous = nullptr;
    juce::File logFile;
    juce::int64 logStart = 0;
    juce::CriticalSection lock;
    juce::StringArray direct;
};
} // namespace oxnel::test
