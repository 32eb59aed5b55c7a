#pragma once
#include <juce_core/juce_core.h>

#include <memory>

/** The process log: a file logger that puts the local time of day ("HH:MM:SS.mmm ") in front of every line.

    At most one log is open per process, shared by every instance; it is installed and closed only by JYPrefs
    (StartLogging and its destructor) on the message thread. Any thread may write lines through Write(): a line
    written while the log closes either reaches the file before it closes or goes to JUCE's default logger, and
    never touches a logger being deleted.
*/
class TimeStampLogger : public juce::FileLogger
{
public:
    /** Creates the log file (and its folder) and writes JUCE's banner with the welcome text. */
    TimeStampLogger (const juce::File& fileToWrite, const juce::String& welcomeMessage);
    ~TimeStampLogger() override;

    /** Writes one time-stamped line. Safe from any thread (the file logger serialises the writes). */
    void logMessage (const juce::String& message) override;

    //==============================================================================
    /** Writes one line through the process log when it is open, else through juce::Logger::writeToLog (JUCE's
        current logger or the debug output). Safe from any thread; blocks only while another line is written. */
    static void Write (const juce::String& line);

    /** Logs a message box the player is shown: "MsgDlg: " + title + ". Body => " + body. Safe from any
        thread. */
    static void WriteMessageBox (const juce::String& title, const juce::String& body);

    /** Makes this logger the process log. Message thread only; no log may be open. */
    static void InstallProcessLog (std::unique_ptr<TimeStampLogger> logger);

    /** Clears the process log and deletes the logger (its file stays). Waits for lines being written by other
        threads to finish. Message thread only; does nothing when no log is open. */
    static void CloseProcessLog();

    /** True while a process log is open. */
    static bool IsProcessLogOpen();

    /** The file of the open process log, or an invalid file when none is open. */
    static juce::File GetProcessLogFile();

    //==============================================================================
    /** The line written for a message at the given local time: "%H:%M:%S" + "." + three digits of
        milliseconds + " " + message. */
    static juce::String FormatLine (const juce::Time& time, const juce::String& message);

    /** The name of a log file opened at the given local time: "Log" + "%Y-%m-%d_%H-%M-%S" + ".txt". */
    static juce::String LogFileNameFor (const juce::Time& time);

    /** True for the names that LogFileNameFor gives, including the numbered variants that JUCE's
        non-existent-sibling rule makes of them. */
    static bool IsLogFileName (const juce::String& fileName);

private:
    JUCE_DECLARE_NON_COPYABLE (TimeStampLogger)
};
