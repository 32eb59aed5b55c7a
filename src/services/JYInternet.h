#pragma once
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/SafeDialogListener.h"
#include "platform/ProductInfoSource.h"
#include "services/ImageStore.h"
#include "services/NotificationRecord.h"
#include "services/WebStream.h"

class JYPrefs;

/** One request that the worker drives: idle (0), requested (1: opened on the worker's next cycle), open (2: the
    answer is read on the cycle after). Guarded by the client's lock. */
struct RequestSlot
{
    int state = 0;
    int statusCode = 0;
    juce::URL address;
    juce::String extraHeaders;
    juce::StringPairArray responseHeaders;
    juce::String errorText;
    juce::var result;
    bool usePost = false;
    juce::WeakReference<juce::Component> owner;

    /** Raised by every queueing and cancelling: a stream opened for an older generation is dropped by the worker,
        which alone deletes streams. */
    juce::uint32 generation = 0;
};

/** One download, copied by value. */
struct DownloadRecord
{
    juce::String type;        // "image" for notification images
    juce::String id;
    juce::String fileName;
    juce::String contentType;
    juce::int64 expectedLength = 0;
    juce::int64 bytesRead = 0;
    juce::MemoryBlock data;
    UpdateInfo product;       // empty for images
};

/** One product-file download, run by the product-information source. Busy while its request's state is not 0. */
struct DownloadSlot
{
    RequestSlot request;
    juce::String id;          // the product key of the file
    int progress = 0;         // percent
    juce::MemoryBlock data;
    UpdateInfo product;
};

/** The process-wide client of the maker's web service: REST requests that exchange JSON, notification image
    downloads, the notification list, and the status of product downloads.

    Every network transfer runs on its worker thread "Internet Monitor" (one cycle, then 50 ms of sleep). The worker
    holds the client's lock only to look at and change its records: it connects, reads and parses with the lock
    released, so that a slow server never holds up a thread that asks for status. Results reach the user interface as
    broadcast texts ("notifications_received", "downloading_image", "done", "downloaded_image_" + id), received on
    the message thread.

    Threads: the singleton, the use count, Start, RunNextAction, Restart and UpdateShowNotifications are message
    thread only; the queueing operations, CancelDownloads, MarkNotificationRead and the status queries may be called
    on any thread.
*/
class JYInternet : public juce::ActionBroadcaster,
                   public juce::Thread,
                   public juce::CriticalSection,
                   public SafeDialogListener,
                   private juce::AsyncUpdater
{
public:
    //==============================================================================================================
    // Singleton and lifetime (message thread)

    /** Adds a user (creating the client when missing); returns the new count. */
    static int AddUser();

    /** Drops a user; when the count is then 0 or below, the client is deleted. */
    static void RemoveUser();

    /** The client, created when missing; never null. */
    static JYInternet* GetInstance();

    static int GetUserCount() noexcept { return userCount; }

    /** Stops the worker and cancels the downloads: open transfers end at once (a connection, a name lookup, a
        read from a silent server), so the worker is joined within milliseconds whatever the network does. */
    ~JYInternet() override;

    //==============================================================================================================
    // Addresses and settings

    /** Reads "UseTestServer" and "TestServerAddress" from the preferences' settings file, so that the answer holds
        before the preferences' values are loaded (without a settings file: the loaded "UseTestServer" value and the
        default test address). Message thread. */
    void ApplyServerPreferences (JYPrefs& prefs);
    static constexpr const char* testServerAddressKey = "TestServerAddress";

    /** Chooses the test deployment of the service instead of the production one. */
    void SetUseTestServer (bool useTest);
    bool GetUseTestServer() const;

    /** Replaces the test deployment's address (scheme and host, no trailing slash); empty keeps the default. */
    void SetTestServerAddress (const juce::String& address);

    /** The base address requests go to (scheme and host, no trailing slash). */
    juce::String GetBaseAddress() const;

    /** How long a connection may take to open (its name lookup included) and an answer may stall before the
        transfer is given up. */
    void SetNetworkTimeout (int milliseconds);

    /** The largest image accepted, in bytes (8 MB unless changed). */
    void SetImageSizeLimit (juce::int64 bytes);

    /** The extra headers of every request: the template with the token in place. */
    static juce::String MakeExtraHeaders (const juce::String& token);

    static constexpr const char* tokenPlaceholder = "{ACCESS TOKEN}";
    static constexpr const char* headerTemplate =
        "Authorization: Bearer {ACCESS TOKEN}\r\nContent-Type: application/json\r\nAccept: application/json\r\n";

    //==============================================================================================================
    // Access token (set by the access-token provider, message thread)

    /** Sets the token and the signed-in and verified flags, and clears the pending token request. A token that
        could add header lines (control characters, blanks) is not taken. */
    void SetAccessToken (const juce::String& token, bool signedIn, bool verified);
    bool HasAccessToken() const;
    bool IsSignedIn() const;
    bool IsTokenRequestPending() const;

    /** The service refused the token (or a request ran without one): the token and its flags are cleared, and the
        asynchronous update asks the access-token provider for a new one, once while a request is pending. The
        reference is only looked at on the message thread. Worker thread or message thread. */
    void HandleUnauthorized (juce::WeakReference<juce::Component> reference);

    //==============================================================================================================
    // Start and actions (message thread)

    /** Fetches the notifications of the account: queues the first action, asking for (or verifying) the token
        first. */
    void Start (juce::Component* owner, bool verifyToken);

    /** Runs the first action still to run; asks for a token when there is none. */
    void RunNextAction();

    /** After the cached files were cleared: the image store is emptied; when signed in, the downloads are cancelled
        and the client started again. */
    void Restart();

    //==============================================================================================================
    // Requests and downloads (any thread)

    /** Queues a notification image; an id that is not made of letters, digits, "-" and "_" is refused. */
    void QueueImageDownload (const juce::String& imageId);

    /** Stops the image downloads and the product downloads; keeps the finished downloads. */
    void CancelDownloads();

    const ImageStore& GetImageStore() const noexcept { return imageStore; }
    ImageStore& GetImageStore() noexcept { return imageStore; }

    /** The product-information source, reading the product's cache folder once the preferences exist (message
        thread). */
    ProductInfoSource& GetProductInfo();

    //==============================================================================================================
    // Product downloads, as the product-information source runs them (any thread)

    /** Puts a product download into a free slot (busy, with the product key as id); false when all are busy. */
    bool OccupyDownloadSlot (const juce::String& productKey, const UpdateInfo& product, int progress);

    /** Sets the progress of the busy slot with this id. */
    void SetDownloadProgress (const juce::String& productKey, int progress);

    /** Queues a product download waiting for a free slot. */
    void AddPendingProductDownload (const UpdateInfo& product);

    /** Hands a completed download to the next dispatch (which stores images and announces them). */
    void AddFinishedDownload (const DownloadRecord& record);

    //==============================================================================================================
    // Status queries (any thread, under the lock)

    juce::String GetActiveDownloadName() const;
    bool IsDownloadActive (const juce::String& id) const;
    int GetDownloadProgress (const juce::String& id) const;
    bool HasPendingDownloads() const;
    bool AreDownloadsInProgress() const;

    /** The queued image ids, first = next (copy). */
    juce::StringArray GetImageQueue() const;

    /** The id of the image being downloaded, or empty. */
    juce::String GetCurrentImageId() const;

    //==============================================================================================================
    // Notifications

    /** Queues the get-notifications request (when there is a token). Any thread. */
    void RequestNotifications();

    /** Rebuilds the notification list from a parsed answer. Takes the lock. */
    void ParseNotifications (const juce::var& answer);

    /** Marks a listed notification read, removes it and tells the service. Any thread. */
    void MarkNotificationRead (const juce::String& id);

    /** The player's on/off choice for notifications at the service. Message thread. */
    void UpdateShowNotifications (bool wanted);

    /** A copy of the unread notifications. Any thread. */
    std::vector<NotificationRecord> GetNotifications() const;

    /** Whether the account has notifications switched on at the service, as the account side last saw it. */
    bool GetServiceNotificationSetting() const;
    void SetServiceNotificationSetting (bool on);

    /** Applies what the account's record says about notifications (the account side's rule; message thread). */
    void ApplyAccountNotificationSetting (bool serviceSetting);

    /** The address notification links default to. */
    static juce::String GetWebSiteAddress();

    //==============================================================================================================
    // Update check queries (message thread)

    /** The address of the product page: the product record's when the source has one for the page id, else the
        base address of the service. */
    juce::String GetProductPageURL();

    /** The data-updated flag of the running product's record. */
    bool IsPluginDataUpdated();

    /** Set by the start-up when a newer version exists; read and cleared by the update offer. */
    std::atomic<bool> updateOfferPending { false };

    //==============================================================================================================
    // SafeDialogListener
    bool OnDialogClosed (juce::String) override { return true; }
    bool OnDialogResult (juce::String, int, juce::var) override { return true; }

    /** Broadcast texts. */
    static constexpr const char* notificationsReceived = "notifications_received";
    static constexpr const char* downloadingImage = "downloading_image";
    static constexpr const char* downloadsDone = "done";
    static constexpr const char* downloadedImagePrefix = "downloaded_image_";

private:
    JYInternet();

    void run() override;
    void handleAsyncUpdate() override;

    //==============================================================================================================
    // Worker steps (worker thread)

    /** The request kinds the worker steps through the slot protocol. */
    enum class Request
    {
        notificationSetting,
        markRead,
        getNotifications
    };

    static constexpr int refusedAnswer = -1;

    void StepRequest (Request kind);
    bool FinishImage (juce::uint32 generation, int statusCode, const juce::WeakReference<juce::Component>& owner,
                      const juce::String& errorText);
    void HandleImageDownload();
    void DispatchFinishedDownloads();
    void HandleNotificationSettingAnswer (const juce::var& answer);

    /** Opens the address as a web stream in the holder: follows at most 10 redirects itself, sends the token only
        where WebSafety allows it, and fills the status code and the response headers. Null (with a log line) when
        the connection failed or was refused; then the status code is refusedAnswer when the server answered with
        redirects that were not followed, else 0. Worker thread, lock not held. */
    WebTransfer* CreateRequestStream (WebStreamHolder& holder, const juce::URL& address, bool usePost,
                                      const juce::String& extraHeaders, juce::StringPairArray& headers,
                                      int& statusCode);

    /** Reads the whole answer text, at most WebSafety::maxAnswerBytes; false (with a log line) when it is longer,
        cut or stalled. Worker thread, lock not held. */
    bool ReadAnswerText (WebTransfer& stream, const juce::String& label, juce::String& text);

    /** Parses answer text as JSON within the nesting limit; void (with a log line) when it is not JSON. */
    static juce::var ParseAnswer (const juce::String& text, const juce::String& label);

    /** Under the lock: sets the slot up for the worker (owner, state 1, headers with the token). */
    void QueueRequest (RequestSlot& slot, const juce::URL& address, bool usePost);

    /** Under the lock: the next id of the image queue becomes the current image. */
    void PrepareNextImage();

    /** Under the lock: the busy download slots are stopped and the pending product downloads dropped. */
    void ClearDownloadSlots();

    RequestSlot& SlotFor (Request kind);
    WebStreamHolder& HolderFor (Request kind);

    //==============================================================================================================
    juce::String productionBaseAddress;
    juce::String testBaseAddress;
    bool signedIn = false;
    bool tokenVerified = false;
    bool tokenRequestPending = false;
    bool useTestServer = false;
    ImageStore imageStore;
    juce::String accessToken;
    bool serviceNotificationSetting = false;
    juce::StringArray queuedBroadcasts;   // worker thread only
    juce::StringArray actionList;         // message thread only
    juce::WeakReference<juce::Component> providerReference;
    RequestSlot notificationSettingRequest;
    RequestSlot imageRequest;
    juce::StringArray imageQueue;
    DownloadRecord currentImage;
    std::vector<UpdateInfo> pendingProductDownloads;
    std::array<DownloadSlot, 3> downloadSlots;
    juce::WeakReference<juce::Component> ownerReference;
    std::vector<DownloadRecord> finishedDownloads;
    std::vector<NotificationRecord> notifications;
    RequestSlot markReadRequest;
    RequestSlot getNotificationsRequest;

    // Hand-over to the message thread (under the lock): a refusal waiting for the provider, a token to verify, the
    // account's notification setting read from an answer.
    bool refusalPending = false;
    juce::String refusedToken;
    juce::WeakReference<juce::Component> refusalReference;
    bool verifyPending = false;
    bool accountAnswerPending = false;
    bool accountNotificationSetting = false;

    // The worker's own: the streams of the slots, and the bytes of the image being read.
    WebStreamHolder notificationSettingStream, markReadStream, getNotificationsStream, imageStream;
    struct ImageTransfer
    {
        juce::uint32 generation = 0;
        juce::String id;
        juce::MemoryBlock data;
        juce::int64 bytesRead = 0;
        juce::int64 total = -1;
    } imageTransfer;

    std::atomic<int> networkTimeoutMs { 10000 };
    std::atomic<juce::int64> imageSizeLimit { WebSafety::maxImageBytes };
    ProductInfoSource productInfo;

    static JYInternet* instance;
    static int userCount;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYInternet)
};
