#pragma once
#include <functional>
#include <memory>
#include <thread>

#include <juce_core/juce_core.h>

/** Keeps one running copy of an application per user and hands the command line of a later start to it.

    The running copy holds an exclusive lock on "<name>.lock" in the channel's folder for as long as the object
    lives, and listens on the local stream socket "<name>.socket" beside it. A later start finds the lock taken,
    connects to the socket and sends its text; the running copy acknowledges each complete text. A copy that
    crashed leaves its socket file behind but not its lock (the system releases locks of ended processes), so the
    next start takes the lock and replaces the old socket.

    Only processes of the same user are accepted on either side: the socket and lock are private to the user, the
    running copy drops connections whose peer runs as another user, and a later start refuses a socket that
    another user owns. A text is at most maxMessageBytes of UTF-8; a longer or incomplete one is dropped.

    Threads: construct, claim, listen, send and destroy on one thread (the message thread in the application).
    Received texts are handed to the listener on the JUCE message thread; none is delivered after the object is
    gone. The listening thread is stopped and joined by the destructor.
*/
class SingleInstanceChannel
{
public:
    static constexpr size_t maxMessageBytes = 64 * 1024;

    /** A channel named after the product, for the current user, in the given folder (created, private to the
        user, when missing). */
    SingleInstanceChannel (const juce::String& name, const juce::File& folder);

    /** Stops listening, removes the socket this copy made and releases the claim. */
    ~SingleInstanceChannel();

    /** $XDG_RUNTIME_DIR when it is an absolute path to an existing folder, else the given sub-folder of the
        user's application-data folder. */
    static juce::File GetDefaultFolder (const juce::String& fallbackSubFolder);

    enum class Claim
    {
        running,          ///< this copy is the running one and listens for later starts
        anotherCopyRuns,  ///< another copy of this user holds the claim
        unavailable       ///< the folder, lock or socket cannot be used: run without the channel
    };

    /** Tries to become the running copy. Logs why the channel is unavailable. */
    Claim ClaimRunningCopy();

    /** In the running copy: starts handing every received text to the listener (on the message thread). */
    void StartListening (std::function<void (const juce::String&)> listener);

    /** In a later start: delivers the text to the running copy, waiting at most timeoutMs for it to accept and
        acknowledge. Returns whether the running copy acknowledged it. */
    bool SendToRunningCopy (const juce::String& text, int timeoutMs = 5000);

    juce::File GetSocketFile() const { return socketFile; }
    juce::File GetLockFile() const { return lockFile; }

private:
    void Listen();
    void ServeConnection (int connection);

    juce::File folder, socketFile, lockFile;
    int lockFd = -1;
    int listenFd = -1;
    int wakePipe[2] { -1, -1 };
    std::thread listenerThread;

    // Shared with the texts posted to the message thread, so that none runs after the channel is gone.
    std::shared_ptr<std::function<void (const juce::String&)>> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceChannel)
};
