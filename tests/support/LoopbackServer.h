#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for the web client's tests. Each test starts its own,
// says how each path answers, and reads back what the client sent. Every wait in it is bounded, and the destructor
// closes every connection and joins every thread.
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace oxnel::test
{
class LoopbackServer
{
public:
    struct Request
    {
        juce::String method;
        juce::String target;   // path with its query, as sent
        juce::StringPairArray headers; // names compared ignoring case
        juce::String body;
    };

    struct Response
    {
        enum class Mode
        {
            normal,   // Content-Length and the whole body
            chunked,  // Transfer-Encoding: chunked, in two chunks
            noLength, // no length: the body, then the connection closes
            cut,      // declares the whole length, sends half of the body, closes
            stall,    // declares the whole length, sends half of the body, then holds the connection open
            silent    // takes the request and answers nothing, holding the connection open
        };

        int status = 200;
        std::vector<std::pair<juce::String, juce::String>> headers;
        juce::MemoryBlock body;
        Mode mode = Mode::normal;

        static Response Json (const juce::String& text, int status = 200);
        static Response Data (const juce::MemoryBlock& data, const juce::String& contentType,
                              const juce::String& contentTypeHeaderName = "Content-Type");
        static Response Status (int status);
        static Response Redirect (const juce::String& location, int status = 302);
        static Response Silent();
    };

    using Handler = std::function<Response (const Request&)>;

    LoopbackServer();
    ~LoopbackServer();

    /** "http://127.0.0.1:<port>". */
    juce::String BaseAddress() const;
    bool IsListening() const noexcept { return listener != nullptr && listener->isConnected(); }

    /** How a target (path and query, exactly as sent) answers; unrouted targets answer 404. */
    void Route (const juce::String& target, Handler handler);
    void Route (const juce::String& target, const Response& response);

    std::vector<Request> Requests() const;
    int CountRequests (const juce::String& method, const juce::String& target) const;

    /** Waits (at most limitMs, pumping nothing) until the server has seen count requests for the target. */
    bool WaitForRequests (const juce::String& method, const juce::String& target, int count, int limitMs = 5000) const;

    /** Ends every held connection (stalled answers end too). */
    void Stop();

private:
    void AcceptLoop();
    void Hold (juce::StreamingSocket& socket);
    void Serve (std::unique_ptr<juce::StreamingSocket> socket);
    bool ReadRequest (juce::StreamingSocket& socket, Request& request);
    void Answer (juce::StreamingSocket& socket, const Response& response);

    std::unique_ptr<juce::StreamingSocket> listener;
    std::atomic<bool> stopping { false };
    std::thread acceptThread;
    mutable std::mutex mutex;
    std::vector<std::thread> connectionThreads;
    std::map<juce::String, Handler> routes;
    std::vector<Request> requests;
};

/** Clears the proxy variables of the process, so that the transfers go straight to the loopback server. */
void ClearProxyVariables();

/** A small picture made in memory as "png", "jpeg" or "gif" data (the GIF is always 1 x 1). */
juce::MemoryBlock EncodedPicture (const juce::String& format, int width = 4, int height = 3);
} // namespace oxnel::test
