#include "platform/LinkOpener.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include "core/TimeStampLogger.h"

namespace
{
std::function<void (const juce::String&)>& Recorder()
{
    static std::function<void (const juce::String&)> recorder;
    return recorder;
}

/** Starts "xdg-open <link>" detached: the child starts the opener and leaves at once, so no zombie remains. */
bool Launch (const juce::String& link)
{
    // Everything the child needs is prepared before the fork: it only calls async-signal-safe functions.
    std::string program ("xdg-open");
    std::string argument (link.toStdString());
    char* argv[] = { program.data(), argument.data(), nullptr };

    const pid_t child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        if (fork() == 0)
        {
            setsid();
            execvp (argv[0], argv);
            _exit (127);
        }
        _exit (0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace

namespace LinkOpener
{
bool IsOpenableLink (const juce::String& link)
{
    for (auto p = link.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7f)
            return false;

    const auto scheme = link.upToFirstOccurrenceOf ("://", false, false);
    if (! link.contains ("://") || ! (scheme == "http" || scheme == "https"))
        return false;

    const auto rest = link.fromFirstOccurrenceOf ("://", false, false);
    const auto host = rest.upToFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("?", false, false)
                          .upToFirstOccurrenceOf ("#", false, false);
    return host.isNotEmpty() && ! host.startsWithChar ('@') && ! host.startsWithChar (':');
}

bool OpenLink (const juce::String& link)
{
    if (! IsOpenableLink (link))
    {
        TimeStampLogger::Write ("Refused to open a link that is not an http or https address");
        return false;
    }

    if (auto& recorder = Recorder())
    {
        recorder (link);
        return true;
    }

    if (! Launch (link))
    {
        TimeStampLogger::Write ("Could not start xdg-open for " + link);
        return false;
    }
    return true;
}

bool OpenFolder (const juce::String& folder)
{
    if (! juce::File::isAbsolutePath (folder) || ! juce::File (folder).isDirectory())
    {
        TimeStampLogger::Write ("Refused to open " + folder.quoted() + ": not an existing folder");
        return false;
    }

    if (auto& recorder = Recorder())
    {
        recorder (folder);
        return true;
    }

    if (! Launch (folder))
    {
        TimeStampLogger::Write ("Could not start xdg-open for " + folder.quoted());
        return false;
    }
    return true;
}

void SetRecorder (std::function<void (const juce::String&)> recorder)
{
    Recorder() = std::move (recorder);
}
} // namespace LinkOpener
