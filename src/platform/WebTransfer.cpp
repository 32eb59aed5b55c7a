/*
 * Runs one web request as a libcurl easy handle inside a multi handle of its own, so that waiting
 * happens in a poll another thread can wake. Connect configures the handle once through SetUp and
 * then calls Drive until the headers are in; Read calls Drive again whenever its buffer runs
 * empty. Drive is where libcurl does its work: it calls the two callbacks on the owner's thread,
 * which fill the status, the headers and the received bytes without a lock. The atomic cancelled
 * flag is the state shared with Cancel, and the loops and callbacks test it.
 */
#include "platform/WebTransfer.h"

#include <dlfcn.h>
#include <mutex>

#include <curl/curl.h>

namespace
{
/** The longest single wait for network events; a cancel wakes it earlier. */
constexpr int pollLimitMs = 250;

/** Answers slower than this many bytes a second for the timeout count as stalled. */
constexpr long lowSpeedBytes = 100;

CURLM* Multi (void* handle) { return static_cast<CURLM*> (handle); }
CURL* Easy (void* handle) { return static_cast<CURL*> (handle); }

/** libcurl once per process: its global set-up, and the library kept loaded for good, because a name lookup that a
    transfer left behind goes on in a thread of libcurl's after the transfer (and maybe this library) is gone. */
void PrepareLibcurl()
{
    // Transfers may be constructed on several threads at once; the others wait here until the
    // first has finished the set-up.
    static std::once_flag once;
    std::call_once (once, []
    {
        curl_global_init (CURL_GLOBAL_DEFAULT);

        // Finds the loaded library by the address of one of its functions. RTLD_NOLOAD adds no
        // second copy and RTLD_NODELETE keeps the present one mapped, so the returned handle isn't
        // needed.
        Dl_info info {};
        if (dladdr (reinterpret_cast<void*> (&curl_multi_poll), &info) != 0 && info.dli_fname != nullptr)
            dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    });
}
} // namespace

// Touches no network. Either handle may come back null, which SetUp turns into a failed Connect.
WebTransfer::WebTransfer (const juce::URL& url, bool usePost)
    : address (url), post (usePost)
{
    PrepareLibcurl();
    multi = curl_multi_init();
    easy = curl_easy_init();
}

WebTransfer::~WebTransfer()
{
    // The order matters: the easy handle leaves the multi handle before either is cleaned up, and
    // the header list is freed only once the easy handle that points to it is gone.
    if (added)
        curl_multi_remove_handle (Multi (multi), Easy (easy));
    if (easy != nullptr)
        curl_easy_cleanup (Easy (easy));
    if (multi != nullptr)
        curl_multi_cleanup (Multi (multi));
    if (headerList != nullptr)
        curl_slist_free_all (static_cast<curl_slist*> (headerList));
}

void WebTransfer::SetExtraHeaders (const juce::String& headers)
{
    extraHeaders = headers;
}

void WebTransfer::SetTimeout (int milliseconds)
{
    // At least 1, because libcurl reads a zero as its own default connection timeout and as no
    // stall check.
    timeoutMs = juce::jmax (1, milliseconds);
}

bool WebTransfer::SetUp()
{
    if (multi == nullptr || easy == nullptr)
        return false;

    auto* handle = Easy (easy);
    // A GET carries its parameters in the address; a POST leaves them out here and sends them in
    // the body.
    auto target = address.toString (! post);

    if (post)
    {
        body = address.getPostDataAsMemoryBlock();
        // With parameters a=1 and b=2 and no POST data, the body becomes "a=1&b=2".
        if (body.isEmpty() && ! address.getParameterNames().isEmpty())
        {
            const auto parameters = address.toString (true).fromFirstOccurrenceOf ("?", false, false);
            body.append (parameters.toRawUTF8(), parameters.getNumBytesAsUTF8());
        }
    }

    curl_slist* list = nullptr;
    for (const auto& line : juce::StringArray::fromLines (extraHeaders))
    {
        if (line.trim().isEmpty())
            continue;
        auto* longer = curl_slist_append (list, line.trim().toRawUTF8());
        // A failed append leaves the old list untouched, so it still has to be freed here.
        if (longer == nullptr)
        {
            curl_slist_free_all (list);
            return false;
        }
        list = longer;
    }
    // libcurl keeps only the pointer, so the list must live as long as the easy handle.
    headerList = list;

    // Whole seconds, rounded up: 1500 ms gives 2 and 1 ms gives 1, never the 0 that would turn the
    // stall check off.
    const auto seconds = (long) (timeoutMs + 999) / 1000;
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

    bool ok = curl_easy_setopt (handle, CURLOPT_URL, target.toRawUTF8()) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
              // A lookup still running when the transfer ends is left to its thread instead of being waited for.
              && curl_easy_setopt (handle, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, (long) timeoutMs) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_LOW_SPEED_TIME, seconds) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, &WebTransfer::WriteCallback) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_WRITEDATA, this) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_HEADERFUNCTION, &WebTransfer::HeaderCallback) == CURLE_OK
              && curl_easy_setopt (handle, CURLOPT_HEADERDATA, this) == CURLE_OK
              && (list == nullptr || curl_easy_setopt (handle, CURLOPT_HTTPHEADER, list) == CURLE_OK);

    // libcurl doesn't copy the body, so the member must stay unchanged while the transfer runs.
    // The explicit size lets it contain zero bytes.
    if (ok && post)
        ok = curl_easy_setopt (handle, CURLOPT_POST, 1L) == CURLE_OK
             && curl_easy_setopt (handle, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) body.getSize()) == CURLE_OK
             && curl_easy_setopt (handle, CURLOPT_POSTFIELDS, body.isEmpty() ? "" : body.getData()) == CURLE_OK;

    if (! ok || curl_multi_add_handle (Multi (multi), handle) != CURLM_OK)
        return false;

    added = true;
    return true;
}

bool WebTransfer::Connect()
{
    // A transfer is good for one request: a second Connect after a successful set-up marks it
    // failed.
    if (cancelled.load() || added || ! SetUp())
    {
        failed = true;
        return false;
    }

    Drive (Until::headers);
    // An answer whose body broke off after its headers still counts as connected; IsError tells
    // the difference.
    return ! cancelled.load() && headersComplete && statusCode > 0;
}

int WebTransfer::Read (void* destination, int maxBytes)
{
    if (maxBytes <= 0 || ! added)
        return 0;

    auto* out = static_cast<char*> (destination);
    int count = 0;
    while (count < maxBytes && ! cancelled.load())
    {
        const auto available = received.getSize() - readPosition;
        if (available > 0)
        {
            // With 100 bytes wanted and 30 waiting, this takes the 30 and the loop goes on for the
            // other 70.
            const auto taken = juce::jmin ((size_t) (maxBytes - count), available);
            memcpy (out + count, static_cast<const char*> (received.getData()) + readPosition, taken);
            readPosition += taken;
            count += (int) taken;
            continue;
        }

        received.reset();
        readPosition = 0;
        // Tested only once the buffer is empty, so bytes that came with the end of the transfer
        // are still handed out.
        if (finished)
            break;
        Drive (Until::data);
    }
    return count;
}

bool WebTransfer::IsExhausted() const noexcept
{
    return (finished || failed || cancelled.load()) && readPosition >= received.getSize();
}

bool WebTransfer::IsError() const noexcept
{
    return failed || cancelled.load();
}

void WebTransfer::Cancel() noexcept
{
    // The flag is set before the wake-up, so the woken owner finds it. A wake-up sent between
    // polls makes the next poll return at once.
    cancelled = true;
    if (multi != nullptr)
        curl_multi_wakeup (Multi (multi));
}

bool WebTransfer::Holds (Until condition) const noexcept
{
    return condition == Until::headers ? headersComplete : readPosition < received.getSize();
}

void WebTransfer::Drive (Until condition)
{
    while (! cancelled.load() && ! finished && ! Holds (condition))
    {
        int running = 0;
        if (curl_multi_perform (Multi (multi), &running) != CURLM_OK)
        {
            finished = failed = true;
            break;
        }

        int queued = 0;
        while (auto* message = curl_multi_info_read (Multi (multi), &queued))
        {
            if (message->msg != CURLMSG_DONE || message->easy_handle != Easy (easy))
                continue;
            finished = true;
            failed = message->data.result != CURLE_OK;
        }

        // The perform above may already have brought what is wanted; polling now could wait the
        // full limit for nothing.
        if (finished || Holds (condition) || cancelled.load())
            break;

        if (curl_multi_poll (Multi (multi), nullptr, 0, pollLimitMs, nullptr) != CURLM_OK)
        {
            finished = failed = true;
            break;
        }
    }

    // An answer that ended before its headers were complete still has its status.
    if (finished && ! headersComplete && ! failed)
        headersComplete = statusCode > 0;
    // Cancelling wins even over a transfer that had just ended well.
    if (cancelled.load())
        failed = true;
}

size_t WebTransfer::WriteCallback (char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<WebTransfer*> (self);
    const auto bytes = size * count;
    // Accepting fewer bytes than offered makes libcurl abort the transfer with an error.
    if (transfer.cancelled.load())
        return 0;

    // The body begins: the headers before it are those of the final answer.
    transfer.headersComplete = true;
    transfer.received.append (data, bytes);
    return bytes;
}

size_t WebTransfer::HeaderCallback (char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<WebTransfer*> (self);
    const auto bytes = size * count;
    if (transfer.cancelled.load())
        return 0;

    transfer.TakeHeaderLine (juce::String::fromUTF8 (data, (int) bytes));
    return bytes;
}

void WebTransfer::TakeHeaderLine (const juce::String& line)
{
    if (line.startsWithIgnoreCase ("HTTP/"))
    {
        // A new answer (after an interim 1xx one): its headers replace what came before.
        responseHeaders.clear();
        totalLength = -1;
        // "HTTP/1.1 404 Not Found" gives 404: the number is read from the start of what follows
        // the first space.
        statusCode = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
        return;
    }

    if (line.trim().isEmpty())
    {
        // The end of the headers: an interim answer (1xx) is followed by another.
        if (statusCode >= 200)
            headersComplete = true;
        return;
    }

    const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
    const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();
    if (name.isEmpty())
        return;

    // A repeated header is joined to the earlier one, whatever the case of its name: "a" and then
    // "b" become "a,b".
    const auto previous = responseHeaders[name];
    responseHeaders.set (name, previous.isNotEmpty() ? previous + "," + value : value);

    // Judged by this line's own value, not the joined one; anything but plain digits, such as
    // "-5", leaves the length unknown.
    if (name.equalsIgnoreCase ("Content-Length"))
        totalLength = value.containsOnly ("0123456789") && value.isNotEmpty() ? value.getLargeIntValue() : -1;
}
