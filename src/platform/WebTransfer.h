#pragma once
#include <atomic>

#include <juce_core/juce_core.h>

/** One HTTP or HTTPS request and its answer, over libcurl, that another thread can end at once.

    Threads: one thread (the owner) sets the request up, connects, reads and deletes the transfer. Cancel may be
    called from any thread while the transfer exists, also while the owner is blocked inside Connect or Read: it
    never waits, and the owner's call returns within a few milliseconds. No call waits for a name lookup that is
    still running: libcurl's resolver thread finishes it on its own (libcurl stays loaded for it, also after the
    library that uses this class is unloaded).

    Redirects are not followed (a 3xx answer is an answer); only http and https are spoken; the process's proxy
    settings apply. A connection (its name lookup included) that takes longer than the timeout, or an answer that
    stalls for that long, fails the transfer.
*/
class WebTransfer
{
public:
    /** GET, or POST with the address's POST data as the body (its parameters when it has no POST data). */
    WebTransfer (const juce::URL& address, bool usePost);
    ~WebTransfer();

    /** Header lines ("Name: value", separated by line breaks) sent with the request. Before Connect. */
    void SetExtraHeaders (const juce::String& headers);

    /** The longest wait for the connection and for each stall of the answer (10 s unless set). Before Connect. */
    void SetTimeout (int milliseconds);

    /** Sends the request and waits until the status and the headers of the answer are in (or the transfer ended).
        False when no answer came: the connection failed, timed out or was cancelled. Owner only. */
    bool Connect();

    /** The status of the answer (0 before one came). Owner only. */
    int GetStatusCode() const noexcept { return statusCode; }

    /** The headers of the final answer (for a redirect, the redirect's). Owner only. */
    const juce::StringPairArray& GetResponseHeaders() const noexcept { return responseHeaders; }

    /** The declared length of the body, or -1. Owner only. */
    juce::int64 GetTotalLength() const noexcept { return totalLength; }

    /** Reads up to maxBytes of the body; waits until that many are in or the transfer ended, failed or was
        cancelled. Returns the number of bytes read. Owner only. */
    int Read (void* destination, int maxBytes);

    /** The transfer ended (or failed) and every received byte was read. Owner only. */
    bool IsExhausted() const noexcept;

    /** The transfer failed or was cancelled. Owner only. */
    bool IsError() const noexcept;

    /** Ends the transfer: a Connect or Read blocked in another thread returns at once, and every later one fails.
        Any thread; never waits. */
    void Cancel() noexcept;

private:
    enum class Until
    {
        headers,
        data
    };

    /** Drives the transfer until the condition holds, the transfer ended or it was cancelled. */
    void Drive (Until condition);
    bool Holds (Until condition) const noexcept;
    bool SetUp();

    static size_t WriteCallback (char* data, size_t size, size_t count, void* self);
    static size_t HeaderCallback (char* data, size_t size, size_t count, void* self);
    void TakeHeaderLine (const juce::String& line);

    juce::URL address;
    bool post = false;
    juce::String extraHeaders;
    int timeoutMs = 10000;

    void* multi = nullptr;      // CURLM*
    void* easy = nullptr;       // CURL*
    void* headerList = nullptr; // curl_slist*
    juce::MemoryBlock body;
    bool added = false;

    std::atomic<bool> cancelled { false };
    bool finished = false;
    bool failed = false;
    bool headersComplete = false;
    int statusCode = 0;
    juce::int64 totalLength = -1;
    juce::StringPairArray responseHeaders;
    juce::MemoryBlock received;
    size_t readPosition = 0;

    JUCE_DECLARE_NON_COPYABLE (WebTransfer)
};
