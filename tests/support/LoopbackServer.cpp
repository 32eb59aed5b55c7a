/*
 * Answers HTTP requests with one thread that accepts connections and a further thread for each
 * accepted connection. A connection carries a single exchange: its thread parses the request,
 * records it, finds the handler by exact target, writes the response in the way its mode asks and
 * closes the socket. The mutex guards the routes, the recorded requests and the list of connection
 * threads, while the loops that wait on sockets poll the atomic stopping flag. Two helpers at the
 * end set the proxy variables and encode small pictures.
 */
#include "support/LoopbackServer.h"

#include <cstdlib>

#include <juce_graphics/juce_graphics.h>


namespace oxnel::test
{
namespace
{
constexpr int pollMs = 20;
constexpr int requestReadLimitMs = 5000;
constexpr int stallLimitMs = 20000;

// Loops because a socket may accept fewer bytes than offered. The 65536 cap keeps the cast to int
// in range: 100000 bytes go out as 65536 and then 34464 if each write is taken whole. A size of 0
// succeeds without touching the data pointer, which may then be null.
bool WriteAll (juce::StreamingSocket& socket, const void* data, size_t size)
{
    const auto* p = static_cast<const char*> (data);
    while (size > 0)
    {
        const int written = socket.write (p, (int) juce::jmin<size_t> (size, 65536));
        if (written <= 0)
            return false;
        p += written;
        size -= (size_t) written;
    }
    return true;
}

bool WriteText (juce::StreamingSocket& socket, const juce::String& text)
{
    return WriteAll (socket, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String ReasonFor (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        default: return "Status";
    }
}
} // namespace

//==================================================================================================================
LoopbackServer::Response LoopbackServer::Response::Json (const juce::String& text, int status)
{
    Response r;
    r.status = status;
    r.headers.push_back ({ "Content-Type", "application/json" });
    r.body.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return r;
}

// The header name is a parameter so that a test can vary its spelling; the status stays at the
// default 200.
LoopbackServer::Response LoopbackServer::Response::Data (const juce::MemoryBlock& data, const juce::String& contentType,
                                                         const juce::String& contentTypeHeaderName)
{
    Response r;
    r.headers.push_back ({ contentTypeHeaderName, contentType });
    r.body = data;
    return r;
}

LoopbackServer::Response LoopbackServer::Response::Status (int status)
{
    Response r;
    r.status = status;
    r.headers.push_back ({ "Content-Type", "text/plain" });
    r.body.append ("no", 2);
    return r;
}

LoopbackServer::Response LoopbackServer::Response::Redirect (const juce::String& location, int status)
{
    Response r;
    r.status = status;
    r.headers.push_back ({ "Location", location });
    return r;
}

LoopbackServer::Response LoopbackServer::Response::Silent()
{
    Response r;
    r.mode = Mode::silent;
    return r;
}

//==================================================================================================================
LoopbackServer::LoopbackServer()
{
    // Port 0 lets the system pick a free port, which BaseAddress reads back. If listening fails,
    // the null listener marks it: no thread starts, IsListening is false and the address ends in
    // port 0.
    listener = std::make_unique<juce::StreamingSocket>();
    if (! listener->createListener (0, "127.0.0.1"))
    {
        listener.reset();
        return;
    }
    // Started in the body, when every member exists: the mutex and the containers that the thread
    // uses are declared after acceptThread.
    acceptThread = std::thread ([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    // The order matters: once the accept thread is joined, nothing can add to connectionThreads,
    // so the swap below takes the complete list.
    Stop();
    if (listener != nullptr)
        listener->close();
    if (acceptThread.joinable())
        acceptThread.join();

    // The threads are joined outside the lock, because Serve takes the same mutex to record its
    // request; joining while holding it could deadlock.
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock (mutex);
        threads.swap (connectionThreads);
    }
    for (auto& t : threads)
        t.join();
}

void LoopbackServer::Stop()
{
    // Only raises the flag and returns at once. Waiting loops see it after their current poll, up
    // to 20 ms for a connection and 50 ms for the accept loop, which then takes no more
    // connections.
    stopping = true;
}

juce::String LoopbackServer::BaseAddress() const
{
    return "http://127.0.0.1:" + juce::String (listener != nullptr ? listener->getBoundPort() : 0);
}

void LoopbackServer::Route (const juce::String& target, Handler handler)
{
    std::lock_guard<std::mutex> lock (mutex);
    routes[target] = std::move (handler);
}

void LoopbackServer::Route (const juce::String& target, const Response& response)
{
    // The lambda keeps its own copy of the response, so the caller's may go away, and each request
    // gets a fresh copy.
    Route (target, [response] (const Request&) { return response; });
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return requests;
}

int LoopbackServer::CountRequests (const juce::String& method, const juce::String& target) const
{
    std::lock_guard<std::mutex> lock (mutex);
    int count = 0;
    for (const auto& r : requests)
        if (r.method == method && r.target == target)
            ++count;
    return count;
}

bool LoopbackServer::WaitForRequests (const juce::String& method, const juce::String& target, int count,
                                      int limitMs) const
{
    // With a limit of 5000 it checks at 0, 20 and so on up to 5000, sleeping after each miss.
    // CountRequests holds the mutex only while counting, so connection threads can record between
    // checks.
    for (int waited = 0; waited <= limitMs; waited += pollMs)
    {
        if (CountRequests (method, target) >= count)
            return true;
        juce::Thread::sleep (pollMs);
    }
    // Catches a request that arrived during the last sleep.
    return CountRequests (method, target) >= count;
}

//==================================================================================================================
void LoopbackServer::AcceptLoop()
{
    while (! stopping && listener != nullptr && listener->isConnected())
    {
        if (listener->waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> socket (listener->waitForNextConnection());
        if (socket == nullptr)
            continue;

        std::lock_guard<std::mutex> lock (mutex);
        auto* raw = socket.release();
        // Ownership passes through the raw pointer to the new thread, where Serve's unique_ptr
        // deletes the socket on every return path.
        connectionThreads.emplace_back ([this, raw] { Serve (std::unique_ptr<juce::StreamingSocket> (raw)); });
    }
}

bool LoopbackServer::ReadRequest (juce::StreamingSocket& socket, Request& request)
{
    juce::MemoryBlock received;
    char buffer[4096];
    int headerEnd = -1;
    int waited = 0;

    // Scans from the start after each read, so a blank line split between two reads is still
    // found. Writing i + 3 < size avoids the unsigned wrap that size - 3 would give for fewer than
    // three bytes.
    const auto findHeaderEnd = [&received]
    {
        const auto* data = static_cast<const char*> (received.getData());
        for (size_t i = 0; i + 3 < received.getSize(); ++i)
            if (data[i] == '\r' && data[i + 1] == '\n' && data[i + 2] == '\r' && data[i + 3] == '\n')
                return (int) i;
        return -1;
    };

    juce::int64 contentLength = 0;
    for (;;)
    {
        // Runs its body once, when the blank line first appears. From "GET /a?b=1 HTTP/1.1" the
        // method is "GET" and the target "/a?b=1". A repeated header keeps its last value, and a
        // missing Content-Length counts as 0, so the request is complete without a body.
        if (headerEnd < 0 && (headerEnd = findHeaderEnd()) >= 0)
        {
            const auto head = juce::String::fromUTF8 (static_cast<const char*> (received.getData()), headerEnd);
            auto lines = juce::StringArray::fromLines (head);
            const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", "");
            request.method = requestLine[0];
            request.target = requestLine[1];
            request.headers = juce::StringPairArray (true);
            for (int i = 1; i < lines.size(); ++i)
                request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                     lines[i].fromFirstOccurrenceOf (":", false, false).trim());
            contentLength = request.headers["Content-Length"].getLargeIntValue();
        }

        // The 4 is the length of the blank line's "\r\n\r\n". With headerEnd 100 and a
        // Content-Length of 20, the request is complete at 124 bytes and the body starts at offset
        // 104.
        if (headerEnd >= 0 && (juce::int64) received.getSize() >= headerEnd + 4 + contentLength)
        {
            request.body = juce::String::fromUTF8 (static_cast<const char*> (received.getData()) + headerEnd + 4,
                                                   (int) contentLength);
            return true;
        }

        // Only polls that find no data add to waited, so the limit is on idle time: after 251
        // empty polls it is 5020 and the read gives up.
        if (stopping || waited > requestReadLimitMs)
            return false;

        const int ready = socket.waitUntilReady (true, pollMs);
        if (ready < 0)
            return false;
        if (ready == 0)
        {
            waited += pollMs;
            continue;
        }
        const int count = socket.read (buffer, (int) sizeof (buffer), false);
        if (count <= 0)
            return false;
        received.append (buffer, (size_t) count);
    }
}

void LoopbackServer::Serve (std::unique_ptr<juce::StreamingSocket> socket)
{
    Request request;
    if (! ReadRequest (*socket, request))
        return;

    // The handler is copied out and called without the lock, so it may itself call Route or
    // CountRequests. Recording comes before answering, so a request counts as seen even while its
    // answer is held back.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock (mutex);
        requests.push_back (request);
        const auto found = routes.find (request.target);
        if (found != routes.end())
            handler = found->second;
    }

    Answer (*socket, handler != nullptr ? handler (request) : Response::Status (404));
}

void LoopbackServer::Hold (juce::StreamingSocket& socket)
{
    // Until the client gives up or the server stops (bounded).
    char scratch[256];
    // Incoming bytes are read and dropped; a read of 0 or less means that the client has closed or
    // failed. At 20 ms a step, the limit allows 1000 rounds.
    for (int waited = 0; ! stopping && waited < stallLimitMs; waited += pollMs)
    {
        const int ready = socket.waitUntilReady (true, pollMs);
        if (ready < 0 || (ready > 0 && socket.read (scratch, (int) sizeof (scratch), false) <= 0))
            break;
    }
}

void LoopbackServer::Answer (juce::StreamingSocket& socket, const Response& response)
{
    using Mode = Response::Mode;
    // Handled before the head is built, because this mode must send no bytes at all.
    if (response.mode == Mode::silent)
    {
        Hold (socket);
        socket.close();
        return;
    }

    juce::String head;
    head << "HTTP/1.1 " << response.status << " " << ReasonFor (response.status) << "\r\n";
    // Real servers' answers begin with a header of their own ("Server" or "Date"); the answer's headers follow it.
    head << "Server: oxnel-loopback\r\n";
    for (const auto& [name, value] : response.headers)
        head << name << ": " << value << "\r\n";
    head << "Connection: close\r\n";

    const auto size = response.body.getSize();
    // The cut and stall modes also declare the full size here, which is what makes their half
    // bodies incomplete for the client.
    if (response.mode == Mode::chunked)
        head << "Transfer-Encoding: chunked\r\n";
    else if (response.mode != Mode::noLength)
        head << "Content-Length: " << (juce::int64) size << "\r\n";
    head << "\r\n";

    if (! WriteText (socket, head))
        return;

    const auto* body = static_cast<const char*> (response.body.getData());
    switch (response.mode)
    {
        case Mode::normal:
        case Mode::noLength:
            WriteAll (socket, body, size);
            break;

        case Mode::chunked:
        {
            // Five bytes go out as chunks of 2 and 3, each after its length in hexadecimal.
            const auto half = size / 2;
            for (const auto& [start, length] : { std::pair<size_t, size_t> { 0, half }, std::pair<size_t, size_t> { half, size - half } })
            {
                // A chunk of length 0 would end the body early. A one-byte body has an empty first
                // half, so only the second is sent; an empty body sends just the terminator.
                if (length == 0)
                    continue;
                WriteText (socket, juce::String::toHexString ((juce::int64) length) + "\r\n");
                WriteAll (socket, body + start, length);
                WriteText (socket, "\r\n");
            }
            WriteText (socket, "0\r\n\r\n");
            break;
        }

        case Mode::cut:
            WriteAll (socket, body, size / 2);
            break;

        case Mode::stall:
        {
            WriteAll (socket, body, size / 2);
            Hold (socket);
            break;
        }

        case Mode::silent:
            break;
    }
    socket.close();
}

//==================================================================================================================
void ClearProxyVariables()
{
    // Changes the environment of the whole process, so call it before starting threads that read
    // the environment.
    for (const char* name : { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv (name);
    setenv ("no_proxy", "*", 1);
    setenv ("NO_PROXY", "*", 1);
}

juce::MemoryBlock EncodedPicture (const juce::String& format, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::orange);

    juce::MemoryOutputStream out;
    if (format == "png")
        juce::PNGImageFormat().writeImageToStream (image, out);
    else if (format == "jpeg")
        juce::JPEGImageFormat().writeImageToStream (image, out);
    else if (format == "gif")
    {
        // A complete 1 x 1 GIF89a picture (the size arguments do not apply).
        static const unsigned char gif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                             0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00,
                                             0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                             0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b };
        return juce::MemoryBlock (gif, sizeof (gif));
    }
    // An unknown format writes nothing to the stream and so gives an empty block.
    return out.getMemoryBlock();
}
} // namespace oxnel::test
