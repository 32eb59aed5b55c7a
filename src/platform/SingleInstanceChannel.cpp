/*
 * Settles which process is the running copy with a file lock, then carries one text per connection
 * over a local socket. ClaimRunningCopy takes the lock before it touches the socket file, and
 * StartListening, which needs that claim, starts a thread that polls the socket and a wake pipe.
 * Each accepted connection is checked, read and acknowledged on that thread, and its text is
 * posted to the message thread. SendToRunningCopy is the other end, and both ends share the
 * deadline-bound helpers for reading and writing. The destructor undoes the steps in an order that
 * later starts depend on.
 */
#include "platform/SingleInstanceChannel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

#include "platform/TimeStampLogger.h"
#include "platform/PlatformFolders.h"

namespace
{
// A text travels as its byte count (4 bytes, host order: both ends run on this machine) followed by its UTF-8
// bytes; the running copy answers one acknowledgement byte once the whole text has arrived.
constexpr uint8_t acknowledgement = 0x06;
// One budget for the whole exchange on a connection. Connections are served one after another, so
// a silent sender delays the next by about this long at most.
constexpr int receiveTimeoutMs = 2000;

void Log (const juce::String& line)
{
    TimeStampLogger::Write ("Single instance: " + line);
}

// Reads errno, so it has to be called before another system call can overwrite it.
juce::String ErrorText()
{
    return juce::String::fromUTF8 (std::strerror (errno));
}

// Takes the descriptor by reference and leaves -1 in it, so a repeated call does nothing and tests
// such as listenFd >= 0 stay true to the state.
void CloseDescriptor (int& fd)
{
    if (fd >= 0)
        ::close (fd);
    fd = -1;
}

bool FillAddress (const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;

    // The path needs room for its closing zero as well: a path exactly as long as sun_path is
    // refused, not cut short.
    if (path.size() >= sizeof (address.sun_path))
        return false;

    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The user comes from the kernel, not from anything the peer sends. A failed query gives (uid_t)
// -1, which does not match the caller's geteuid(), so the connection is refused.
uid_t PeerUser (int fd)
{
    ucred credentials {};
    socklen_t length = sizeof (credentials);

    if (::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof (credentials))
        return (uid_t) -1;

    return credentials.uid;
}

/** Waits until fd is ready for the events or the deadline passes. */
bool WaitFor (int fd, short events, juce::uint32 deadline)
{
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return false;

        pollfd entry { fd, events, 0 };
        // The remaining time is worked out afresh on each pass, so a signal that interrupts the
        // poll does not extend the wait.
        const int result = ::poll (&entry, 1, (int) (deadline - now));

        // A hang-up or error counts as ready: the recv or send that follows then reports it at
        // once, instead of the caller waiting out the deadline.
        if (result > 0)
            return (entry.revents & (events | POLLHUP | POLLERR)) != 0;

        if (result < 0 && errno != EINTR)
            return false;
    }
}

// Collects exactly size bytes, since a stream may deliver them in pieces. The deadline is a point
// in time shared by several calls, not a new allowance for each. A peer that closes early gives
// false; a size of 0 gives true without waiting.
bool ReadAll (int fd, void* data, size_t size, juce::uint32 deadline)
{
    auto* bytes = static_cast<char*> (data);

    while (size > 0)
    {
        if (! WaitFor (fd, POLLIN, deadline))
            return false;

        const auto received = ::recv (fd, bytes, size, 0);
        if (received == 0 || (received < 0 && errno != EINTR && errno != EAGAIN))
            return false;

        if (received > 0)
        {
            bytes += received;
            size -= (size_t) received;
        }
    }

    return true;
}

bool WriteAll (int fd, const void* data, size_t size, juce::uint32 deadline)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        if (! WaitFor (fd, POLLOUT, deadline))
            return false;

        // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by
        // default ends the process.
        const auto sent = ::send (fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR && errno != EAGAIN)
            return false;

        if (sent > 0)
        {
            bytes += sent;
            size -= (size_t) sent;
        }
    }

    return true;
}
} // namespace

//==================================================================================================================

SingleInstanceChannel::SingleInstanceChannel (const juce::String& name, const juce::File& channelFolder)
    : folder (channelFolder),
      socketFile (channelFolder.getChildFile (name + ".socket")),
      lockFile (channelFolder.getChildFile (name + ".lock"))
{
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    if (listenerThread.joinable())
    {
        // Any byte will do: Listen returns as soon as the pipe has an event. The join has to come
        // before the descriptors are closed, because the thread still polls them.
        const char stop = 0;
        [[maybe_unused]] const auto written = ::write (wakePipe[1], &stop, 1);
        listenerThread.join();
    }

    // Texts already posted find the listener gone (they run on this thread, after the destructor).
    listener.reset();

    CloseDescriptor (wakePipe[0]);
    CloseDescriptor (wakePipe[1]);

    // Only a copy that owns a listening socket removes the file, so a later start that merely sent
    // its text leaves the running copy's socket alone. This happens while the lock is still held;
    // after its release the file could already be a new copy's.
    if (listenFd >= 0)
    {
        CloseDescriptor (listenFd);
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }

    // Closing the descriptor releases the lock. The lock file stays: removing it could let two later starts
    // lock two different files.
    CloseDescriptor (lockFd);
}

juce::File SingleInstanceChannel::GetDefaultFolder (const juce::String& fallbackSubFolder)
{
    if (const char* runtime = std::getenv ("XDG_RUNTIME_DIR"))
    {
        const auto path = juce::String::fromUTF8 (runtime);
        if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
            return juce::File (path);
    }

    const auto userFolder = PlatformFolders::UserAppDataFolder();
    return userFolder != juce::File() ? userFolder.getChildFile (fallbackSubFolder) : juce::File();
}

// The lock alone decides who runs; the socket is made only by its holder. Failures after the lock
// is opened close what was taken, so both descriptors are -1 again unless the result is running.
SingleInstanceChannel::Claim SingleInstanceChannel::ClaimRunningCopy()
{
    jassert (lockFd < 0 && listenFd < 0);

    if (! folder.isDirectory())
    {
        if (! folder.createDirectory())
        {
            Log ("cannot create " + folder.getFullPathName());
            return Claim::unavailable;
        }

        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    }

    sockaddr_un address;
    if (! FillAddress (socketFile, address))
    {
        Log ("socket path too long: " + socketFile.getFullPathName());
        return Claim::unavailable;
    }

    // O_CLOEXEC matters for the claim: a flock belongs to the open file, so a program started from
    // here that inherited the descriptor could keep the lock after this copy ended. O_NOFOLLOW
    // makes the open fail when the name is a symbolic link.
    lockFd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
    {
        Log ("cannot open " + lockFile.getFullPathName() + ": " + ErrorText());
        return Claim::unavailable;
    }

    if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        // errno is saved first because logging and closing may change it. EWOULDBLOCK means that
        // someone else holds the lock; other errors mean that locking itself failed.
        const bool held = errno == EWOULDBLOCK;
        if (! held)
            Log ("cannot lock " + lockFile.getFullPathName() + ": " + ErrorText());

        CloseDescriptor (lockFd);
        return held ? Claim::anotherCopyRuns : Claim::unavailable;
    }

    // Holding the lock, any socket file left here belongs to a copy that has ended.
    ::unlink (address.sun_path);

    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind creates the socket file with permissions cut by the umask, so it is private from its
    // first moment. The umask belongs to the whole process and is put back right after.
    const auto previousMask = ::umask (0077);
    const bool bound = listenFd >= 0 && ::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::umask (previousMask);

    if (! bound || ::listen (listenFd, 4) != 0)
    {
        Log ("cannot listen on " + socketFile.getFullPathName() + ": " + ErrorText());
        if (bound)
            ::unlink (address.sun_path);

        CloseDescriptor (listenFd);
        CloseDescriptor (lockFd);
        return Claim::unavailable;
    }

    // From here the system queues connections, but their senders get no acknowledgement until
    // StartListening has run.
    return Claim::running;
}

void SingleInstanceChannel::StartListening (std::function<void (const juce::String&)> newListener)
{
    jassert (listenFd >= 0 && ! listenerThread.joinable());
    if (listenFd < 0 || listenerThread.joinable())
        return;

    if (::pipe2 (wakePipe, O_CLOEXEC) != 0)
    {
        Log ("cannot create the wake pipe: " + ErrorText());
        return;
    }

    // The pipe and the listener are in place before the thread starts, and the listener stays
    // unchanged until the thread is joined, so the thread reads it without a lock.
    listener = std::make_shared<std::function<void (const juce::String&)>> (std::move (newListener));
    listenerThread = std::thread ([this] { Listen(); });
}

void SingleInstanceChannel::Listen()
{
    juce::Thread::setCurrentThreadName ("Instance Channel");

    for (;;)
    {
        pollfd entries[2] { { listenFd, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

        if (::poll (entries, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;

            return;
        }

        // The wake pipe is looked at before the socket, so connections still waiting at shutdown
        // are not served.
        if (entries[1].revents != 0)
            return;

        if ((entries[0].revents & POLLIN) == 0)
            continue;

        int connection = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;

        ServeConnection (connection);
        CloseDescriptor (connection);
    }
}

void SingleInstanceChannel::ServeConnection (int connection)
{
    if (PeerUser (connection) != ::geteuid())
    {
        Log ("refused a connection from another user");
        return;
    }

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) receiveTimeoutMs;
    uint32_t size = 0;

    if (! ReadAll (connection, &size, sizeof (size), deadline))
        return;

    // Tested before the buffer is allocated, so the announced size cannot make this copy reserve
    // more than the limit: 65536 bytes pass, 65537 are dropped.
    if (size > maxMessageBytes)
    {
        Log ("dropped a command line of " + juce::String (size) + " bytes");
        return;
    }

    juce::MemoryBlock bytes (size);
    if (! ReadAll (connection, bytes.getData(), size, deadline))
    {
        Log ("dropped an incomplete command line");
        return;
    }

    // The acknowledgement says that the text has arrived, not that the listener has handled it.
    // Its result is not used: the text is posted even if the sender has gone.
    WriteAll (connection, &acknowledgement, 1, deadline);

    auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) size);
    std::weak_ptr<std::function<void (const juce::String&)>> target = listener;

    // The lambda holds the text and a weak pointer but not this, so it may outlive the channel.
    // Locking the pointer keeps the function alive during the call.
    juce::MessageManager::callAsync ([target, text]
    {
        if (auto callback = target.lock())
            (*callback) (text);
    });
}

bool SingleInstanceChannel::SendToRunningCopy (const juce::String& text, int timeoutMs)
{
    sockaddr_un address;
    if (! FillAddress (socketFile, address))
        return false;

    const juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (bytes.getSize() > maxMessageBytes)
    {
        Log ("command line too long to hand over (" + juce::String ((int) bytes.getSize()) + " bytes)");
        return false;
    }

    // A negative timeout counts as 0. The socket file is still looked at once, as the time is
    // tested at the end of a pass.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    // The running copy may hold the lock before its socket listens: retry until the deadline.
    for (;;)
    {
        // lstat looks at the name itself, so a symbolic link to a socket is not taken for one.
        struct stat info {};
        const bool socketIsOurs = ::lstat (address.sun_path, &info) == 0 && S_ISSOCK (info.st_mode)
                                  && info.st_uid == ::geteuid();

        if (socketIsOurs)
        {
            int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

            // A socket file left by a crashed copy refuses the connection; the loop then tries
            // again, as a new running copy may be about to replace it.
            if (fd >= 0 && ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
            {
                bool delivered = false;

                // The file's owner was checked above; this checks the process that answers behind
                // it, before any of the text is sent.
                if (PeerUser (fd) != ::geteuid())
                {
                    Log ("the socket " + socketFile.getFullPathName() + " is served by another user");
                }
                else
                {
                    const auto size = (uint32_t) bytes.getSize();
                    uint8_t answer = 0;
                    delivered = WriteAll (fd, &size, sizeof (size), deadline)
                                && WriteAll (fd, bytes.getData(), bytes.getSize(), deadline)
                                && ReadAll (fd, &answer, 1, deadline) && answer == acknowledgement;
                }

                CloseDescriptor (fd);
                // Once connected there is no second try, even after a failure, so the same text is
                // not handed over twice.
                return delivered;
            }

            CloseDescriptor (fd);
        }
        else if (::lstat (address.sun_path, &info) == 0 && (! S_ISSOCK (info.st_mode) || info.st_uid != ::geteuid()))
        {
            Log ("refused " + socketFile.getFullPathName() + ": not a socket of this user");
            return false;
        }

        // Gives up when the next try would start at or after the deadline: with 5000 ms, no new
        // pause begins from 4950 ms on.
        if (juce::Time::getMillisecondCounter() + 50 >= deadline)
            return false;

        juce::Thread::sleep (50);
    }
}
