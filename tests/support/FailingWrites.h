#pragma once
// Writes that fail for every user, the super-user included (whom folder permissions do not bind), through limits of
// the process that bind every user alike. While a FailingWrites object exists:
// - deviceFull: no file of this process grows beyond a few bytes, as on a device that has run out of space. The
//   process's file-size limit is lowered and the signal a write past it raises is ignored, so such a write fails
//   or writes only what fits instead of ending the process. Files can still be made, renamed and read.
// - noNewFiles: no file can be opened or made: the process's descriptor limit is lowered to the descriptors it
//   holds. Files already open stay usable.
// The process log cannot take lines meanwhile: it is set aside, so that its lines go to JUCE's current logger (a
// LogCapture takes them there), and opened again on the same file afterwards.
// Test code only: the limits bind every thread of the process, so keep the scope to the write under test.
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/TimeStampLogger.h"

namespace oxnel::test
{
class FailingWrites
{
public:
    enum class Kind
    {
        deviceFull,
        noNewFiles
    };

    explicit FailingWrites (Kind kindToApply) : kind (kindToApply), processLogFile (TimeStampLogger::GetProcessLogFile())
    {
        if (processLogFile != juce::File())
            TimeStampLogger::CloseProcessLog();

        if (kind == Kind::deviceFull)
        {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction (SIGXFSZ, &ignore, &previousAction);
        }

        getrlimit (Resource(), &previousLimit);
        rlimit limited { NewLimit(), previousLimit.rlim_max };
        active = limited.rlim_cur > 0 && setrlimit (Resource(), &limited) == 0;
    }

    ~FailingWrites()
    {
        setrlimit (Resource(), &previousLimit);
        if (kind == Kind::deviceFull)
            sigaction (SIGXFSZ, &previousAction, nullptr);

        if (processLogFile != juce::File())
            TimeStampLogger::InstallProcessLog (std::make_unique<TimeStampLogger> (processLogFile, juce::String()));
    }

    /** False when the limit could not be set (the test cannot show anything then). */
    bool IsActive() const noexcept { return active; }

    FailingWrites (const FailingWrites&) = delete;
    FailingWrites& operator= (const FailingWrites&) = delete;

private:
    int Resource() const noexcept { return kind == Kind::deviceFull ? RLIMIT_FSIZE : RLIMIT_NOFILE; }

    /** A few bytes per file; or the lowest free descriptor, so that no new one can be had. */
    rlim_t NewLimit() const noexcept
    {
        if (kind == Kind::deviceFull)
            return 8;

        const int lowestFree = ::open ("/dev/null", O_RDONLY);
        if (lowestFree < 0)
            return 0;
        ::close (lowestFree);
        return (rlim_t) lowestFree;
    }

    const Kind kind;
    const juce::File processLogFile;
    struct sigaction previousAction {};
    rlimit previousLimit {};
    bool active = false;
};
} // namespace oxnel::test
