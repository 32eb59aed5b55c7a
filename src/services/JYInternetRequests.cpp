// JYInternet: queueing requests, opening streams, reading and parsing answers, and the worker's step on a request
// slot.
#include "services/JYInternet.h"

#include "platform/TimeStampLogger.h"

namespace
{
constexpr int maxRedirects = 10;

/** The log texts of one request kind. */
struct RequestTexts
{
    const char* label;
    const char* resultLabel;
    const char* failure;
};

// Only these five codes send CreateRequestStream on to another address. Other 3xx codes, such as
// 304, are handed back as ordinary answers.
bool IsRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
} // namespace

/** The value of a response header, its name compared ignoring case. */
static juce::String HeaderValue (const juce::StringPairArray& headers, const juce::String& name)
{
    // Keys and values are parallel arrays, so the index of a matching key also finds its value.
    // The first match wins, and a missing header gives the same empty string as an empty one.
    const auto& keys = headers.getAllKeys();
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].trim().equalsIgnoreCase (name))
            return headers.getAllValues()[i].trim();
    return {};
}

// Returns a reference to the shared slot without locking, so the caller takes the lock before
// touching its fields. SlotFor and HolderFor must keep pairing the same kinds, because StepRequest
// uses both results together.
RequestSlot& JYInternet::SlotFor (Request kind)
{
    switch (kind)
    {
        case Request::notificationSetting: return notificationSettingRequest;
        case Request::markRead: return markReadRequest;
        case Request::getNotifications: break;
    }
    return getNotificationsRequest;
}

WebStreamHolder& JYInternet::HolderFor (Request kind)
{
    switch (kind)
    {
        case Request::notificationSetting: return notificationSettingStream;
        case Request::markRead: return markReadStream;
        case Request::getNotifications: break;
    }
    return getNotificationsStream;
}

static RequestTexts TextsFor (int kind)
{
    // The row is picked by the numeric value of the Request kind, so the rows must stay in the
    // order of the enum, and a new kind needs a row at its own index.
    static const RequestTexts texts[] = {
        { "Notification Setting API => ", "Notification Setting API Result Code = ",
          "Bad request for notificationSettingRequest Thread_Handle_Notifications -> Possibly bad access token or no "
          "internet" },
        { "Seen Notification API => ", "RequestSeen Notification API Result Code = ",
          "Bad request for seenNotificationRequest Thread_Handle_Notifications -> Possibly bad access token or no "
          "internet" },
        { "Get Notifications API => ", "Get Notifications API Result Code = ",
          "Bad request for getNotificationsRequest Thread_Handle_Notifications -> Possibly bad access token or no "
          "internet" },
    };
    return texts[kind];
}

//==================================================================================================================
// Queueing

void JYInternet::QueueRequest (RequestSlot& slot, const juce::URL& address, bool usePost)
{
    // The token check and the whole refill happen under one lock, so the worker never copies a
    // half-filled slot. Without a token the slot is left as it was, including a request already
    // queued in it.
    const juce::ScopedLock sl (*this);
    if (accessToken.isEmpty())
        return;

    slot.owner = ownerReference;
    ++slot.generation; // a stream still held for the slot is dropped by the worker
    // State 1 means queued, 2 means a stream is open and its answer waits to be read, and 0 means
    // nothing to do.
    slot.state = 1;
    slot.statusCode = 0;
    slot.address = address;
    slot.responseHeaders.clear();
    slot.errorText = {};
    slot.result = juce::var();
    slot.usePost = usePost;
    // The headers are built from the token held now, so a later change of the token does not alter
    // a request already queued.
    slot.extraHeaders = MakeExtraHeaders (accessToken);
}

//==================================================================================================================
// Streams

WebTransfer* JYInternet::CreateRequestStream (WebStreamHolder& holder, const juce::URL& address, bool usePost,
                                              const juce::String& extraHeaders, juce::StringPairArray& headers,
                                              int& statusCode)
{
    statusCode = 0;
    headers.clear();
    auto current = address;
    bool post = usePost;

    // Redirects are followed here rather than inside the transfer, so that every address the request goes to is
    // checked before the token is sent there.
    for (int hop = 0;; ++hop)
    {
        if (threadShouldExit())
            return nullptr;

        if (! WebSafety::MayCarryToken (current))
        {
            TimeStampLogger::Write ("Request to " + WebSafety::Origin (current)
                                    + " refused: the access token goes only to https addresses or to this computer");
            // After a redirect this replaces the redirect's own code, so the caller does not take
            // it for the final answer. On the first hop nothing was sent, and the status stays 0.
            statusCode = hop > 0 ? refusedAnswer : 0;
            return nullptr;
        }

        auto created = std::make_unique<WebTransfer> (current, post);
        created->SetExtraHeaders (extraHeaders);
        created->SetTimeout (networkTimeoutMs.load());
        // Ownership moves to the holder on the next line. This pointer, also when returned to the
        // caller, is good only until the holder releases the transfer.
        auto* stream = created.get();
        holder.Hold (std::move (created));

        // A transfer that broke after the server answered still counts as an answer: reading it finds the break.
        const bool connected = stream->Connect();
        if (! connected || stream->GetStatusCode() == 0)
        {
            holder.Release();
            return nullptr;
        }

        statusCode = stream->GetStatusCode();
        headers = stream->GetResponseHeaders();

        // A redirect code without a Location names no next address, so it is returned as the final
        // answer with its stream still open.
        const auto location = HeaderValue (headers, "Location");
        if (! IsRedirect (statusCode) || location.isEmpty())
            return stream;

        holder.Release();
        // The hop count starts at 0, so the redirects answered at hops 0 to 9 are followed, and an
        // eleventh one, at hop 10, ends the request.
        if (hop >= maxRedirects)
        {
            TimeStampLogger::Write ("Request to " + WebSafety::Origin (address) + " failed: more than "
                                    + juce::String (maxRedirects) + " redirects");
            statusCode = refusedAnswer;
            headers.clear();
            return nullptr;
        }

        auto next = WebSafety::ResolveLocation (current, location);
        // A 303 always continues as GET, and a 301 or 302 turns a POST into a GET. A 307 or 308
        // keeps the POST and copies its body to the next address. Once post is false it stays
        // false: a POST answered by 302 and then 307 ends as a GET without a body.
        if (statusCode == 303 || ((statusCode == 301 || statusCode == 302) && post))
            post = false;
        else if (post)
            next = next.withPOSTData (current.getPostDataAsMemoryBlock());
        current = next;
    }
}

bool JYInternet::ReadAnswerText (WebTransfer& stream, const juce::String& label, juce::String& text)
{
    // A negative total means the length was not announced. Then only the running count in the loop
    // limits the size, and the final length comparison is skipped.
    const auto total = stream.GetTotalLength();
    if (total > WebSafety::maxAnswerBytes)
    {
        TimeStampLogger::Write (label + "answer refused: " + juce::String (total) + " bytes is more than "
                                + juce::String (WebSafety::maxAnswerBytes));
        return false;
    }

    juce::MemoryOutputStream out;
    char buffer[8192];
    while (! stream.IsExhausted() && ! threadShouldExit())
    {
        const int count = stream.Read (buffer, (int) sizeof (buffer));
        if (count <= 0)
            break;
        // The size is tested before the block is written, so the buffer never grows past the limit
        // even when the announced length was missing or too small.
        if ((juce::int64) out.getDataSize() + count > WebSafety::maxAnswerBytes)
        {
            TimeStampLogger::Write (label + "answer refused: longer than " + juce::String (WebSafety::maxAnswerBytes)
                                    + " bytes");
            return false;
        }
        out.write (buffer, (size_t) count);
    }

    // A read that simply stops is not proof of a full answer. With 5000 bytes announced and 4096
    // received, the answer is rejected instead of being parsed as cut-off text.
    if (stream.IsError() || threadShouldExit() || (total >= 0 && (juce::int64) out.getDataSize() != total))
    {
        TimeStampLogger::Write (label + "answer ended early after " + juce::String ((juce::int64) out.getDataSize())
                                + " bytes");
        return false;
    }

    // The caller's text is set only here, so it stays untouched on every failure.
    text = out.toUTF8();
    return true;
}

juce::var JYInternet::ParseAnswer (const juce::String& text, const juce::String& label)
{
    juce::String problem;
    auto parsed = WebSafety::ParseAnswer (text, problem);
    // A problem is only logged. The value goes back either way, and StepRequest stops at a void
    // one.
    if (problem.isNotEmpty())
        TimeStampLogger::Write (label + "answer " + problem);
    return parsed;
}

//==================================================================================================================
// The worker's step on a request slot

void JYInternet::StepRequest (Request kind)
{
    // One call moves the slot by at most one stage: 1 to 2 or 0, or 2 to 0. A request that gets an
    // answer therefore needs two calls, and the stream waits in the holder between them.
    const auto texts = TextsFor ((int) kind);
    auto& slot = SlotFor (kind);
    auto& holder = HolderFor (kind);

    int state = 0, statusCode = 0;
    juce::uint32 generation = 0;
    juce::URL address;
    juce::String headers;
    bool usePost = false;
    juce::WeakReference<juce::Component> owner;
    {
        // The slot is copied under the lock and the slow network work uses the copies, so threads
        // that queue requests do not wait for the network.
        const juce::ScopedLock sl (*this);
        state = slot.state;
        generation = slot.generation;
        statusCode = slot.statusCode;
        address = slot.address;
        headers = slot.extraHeaders;
        usePost = slot.usePost;
        owner = slot.owner;
    }

    if (state == 0)
    {
        holder.Release(); // what a cancelled or re-queued request left
        return;
    }

    if (state == 1)
    {
        holder.Release();
        TimeStampLogger::Write (texts.label + address.toString (! usePost));

        juce::StringPairArray responseHeaders;
        int status = 0;
        auto* stream = CreateRequestStream (holder, address, usePost, headers, responseHeaders, status);

        const juce::ScopedLock sl (*this);
        // If this step copied generation 4 and QueueRequest made it 5 while connecting, this
        // outcome belongs to the older request. The slot keeps state 1, and the next step releases
        // the stream just opened.
        if (slot.generation != generation)
            return; // queued again meanwhile: the next step starts over

        slot.statusCode = status;
        slot.responseHeaders = responseHeaders;
        if (stream != nullptr)
        {
            // Any answer with a stream gets here, whatever its status code; the next step decides
            // what the code means.
            slot.state = 2;
        }
        else
        {
            slot.state = 0;
            TimeStampLogger::Write (texts.failure);
        }
        return;
    }

    // State 2: the answer is read and parsed without the lock; only the outcome is put back under it.
    auto* stream = holder.Get();
    TimeStampLogger::Write (texts.resultLabel + juce::String (statusCode));

    if (statusCode == 401)
        HandleUnauthorized (owner);

    juce::var parsed;
    // The answer to a mark-read request is never read. Its parsed value stays void, so the step
    // ends after clearing the slot.
    const bool hasParser = kind != Request::markRead;
    if (stream != nullptr && statusCode == 200 && hasParser)
    {
        juce::String text;
        if (ReadAnswerText (*stream, texts.resultLabel, text))
            parsed = ParseAnswer (text, texts.resultLabel);
    }
    holder.Release();

    {
        const juce::ScopedLock sl (*this);
        // A request queued during the read has already set state 1, and writing 0 here would lose
        // it. The old answer is dropped, and its handler does not run.
        if (slot.generation != generation)
            return;
        slot.state = 0;
        slot.result = parsed;
    }

    // Void covers a status other than 200, a failed read and a mark-read request. The handlers
    // below run after the lock taken above has been let go.
    if (parsed.isVoid())
        return;
    if (kind == Request::getNotifications)
        ParseNotifications (parsed);
    else if (kind == Request::notificationSetting)
        HandleNotificationSettingAnswer (parsed);
}
