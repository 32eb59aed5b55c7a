/*
 * Checks a link or a folder and hands it to xdg-open in a separate process. Both open calls take
 * the same path: a check that refuses with a log line, then the recorder if one is set, then
 * Launch, whose empty text means success and whose other texts become the log line and the
 * caller's reason. The recorder is the one state they share, and it is read and replaced without a
 * lock.
 */
#include "platform/LinkOpener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/TimeStampLogger.h"

namespace
{
// Returned by reference so that SetRecorder assigns the same object that the open calls test.
std::function<void (const juce::String&)>& Recorder()
{
    static std::function<void (const juce::String&)> recorder;
    return recorder;
}

/** Starts "xdg-open <link>" detached: the child starts the opener and leaves at once, so no zombie remains. Returns
    an empty text when the opener started, else why it did not. */
juce::String Launch (const juce::String& link)
{
    // Everything the children need is prepared before the fork: they only call async-signal-safe functions.
    std::string program ("xdg-open");
    std::string argument (link.toStdString());
    char* argv[] = { program.data(), argument.data(), nullptr };

    // The opener's process reports a failed start through this pipe; a start closes its end unwritten.
    int report[2];
    // O_CLOEXEC makes a successful exec close the opener's write end, which the parent sees as end
    // of file. Without it the read below would wait for as long as the opened program held the
    // pipe.
    if (pipe2 (report, O_CLOEXEC) != 0)
        return "no pipe (" + juce::String (std::strerror (errno)) + ")";

    const pid_t child = fork();
    if (child < 0)
    {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        close (report[0]);
        close (report[1]);
        return "no new process (" + juce::String (std::strerror (error)) + ")";
    }

    if (child == 0)
    {
        close (report[0]);
        const pid_t opener = fork();
        if (opener == 0)
        {
            // In a session of its own the opener no longer gets signals meant for this program's
            // terminal or process group.
            setsid();
            execvp (argv[0], argv);
            const int error = errno;
            [[maybe_unused]] const auto written = write (report[1], &error, sizeof (error));
            // _exit rather than exit: the exit handlers and buffered output copied from the parent
            // must not run a second time here.
            _exit (127);
        }
        if (opener < 0)
        {
            const int error = errno;
            [[maybe_unused]] const auto written = write (report[1], &error, sizeof (error));
        }
        // Leaving without waiting orphans the opener, so the system reaps it and not this program.
        _exit (0);
    }

    // The parent's own write end has to go too, or the read below would never reach end of file.
    close (report[1]);
    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }

    // Ends when the opener's program has started (the end closes at the exec) or the failure is written.
    int error = 0;
    ssize_t got = 0;
    do
        got = read (report[0], &error, sizeof (error));
    while (got < 0 && errno == EINTR);
    close (report[0]);

    // A started opener leaves got at 0; a failed exec or second fork leaves a whole int holding
    // its errno.
    if (got == (ssize_t) sizeof (error) && error == ENOENT)
        return "xdg-open was not found on the PATH (it comes with the xdg-utils package)";
    if (got == (ssize_t) sizeof (error))
        return "xdg-open could not be started (" + juce::String (std::strerror (error)) + ")";
    // An empty pipe alone does not prove a start: a first child killed before its fork closes the
    // pipe unwritten as well.
    if (! (WIFEXITED (status) && WEXITSTATUS (status) == 0))
        return "xdg-open could not be started";
    return {};
}
} // namespace

namespace LinkOpener
{
bool IsOpenableLink (const juce::String& link)
{
    for (auto p = link.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7f)
            return false;

    // The comparison is case-sensitive, so "HTTP" is refused.
    const auto scheme = link.upToFirstOccurrenceOf ("://", false, false);
    if (! link.contains ("://") || ! (scheme == "http" || scheme == "https"))
        return false;

    // The host ends at the first "/", "?" or "#": "host:80/a?b" gives "host:80", while "/a" gives
    // an empty host and is refused.
    const auto rest = link.fromFirstOccurrenceOf ("://", false, false);
    const auto host = rest.upToFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("?", false, false)
                          .upToFirstOccurrenceOf ("#", false, false);
    return host.isNotEmpty() && ! host.startsWithChar ('@') && ! host.startsWithChar (':');
}

bool OpenLink (const juce::String& link, juce::String* why)
{
    if (! IsOpenableLink (link))
    {
        TimeStampLogger::Write ("Refused to open a link that is not an http or https address");
        if (why != nullptr)
            *why = "it is not an http or https address";
        return false;
    }

    if (auto& recorder = Recorder())
    {
        recorder (link);
        return true;
    }

    if (const auto failure = Launch (link); failure.isNotEmpty())
    {
        TimeStampLogger::Write ("Could not open the link " + link + ": " + failure);
        if (why != nullptr)
            *why = failure;
        return false;
    }
    return true;
}

bool OpenFolder (const juce::String& folder, juce::String* why)
{
    // The path test comes first because juce::File expects a full path.
    if (! juce::File::isAbsolutePath (folder) || ! juce::File (folder).isDirectory())
    {
        TimeStampLogger::Write ("Refused to open " + folder.quoted() + ": not an existing folder");
        if (why != nullptr)
            *why = folder.quoted() + " is not an existing folder";
        return false;
    }

    if (auto& recorder = Recorder())
    {
        recorder (folder);
        return true;
    }

    if (const auto failure = Launch (folder); failure.isNotEmpty())
    {
        TimeStampLogger::Write ("Could not open the folder " + folder.quoted() + ": " + failure);
        if (why != nullptr)
            *why = failure;
        return false;
    }
    return true;
}

juce::String DescribePageNotOpened (const juce::String& pageName, const juce::String& link, const juce::String& why)
{
    return "The " + pageName + (link.isNotEmpty() ? " " + link : juce::String()) + " could not be opened: " + why + ".";
}

void SetRecorder (std::function<void (const juce::String&)> recorder)
{
    Recorder() = std::move (recorder);
}
} // namespace LinkOpener
