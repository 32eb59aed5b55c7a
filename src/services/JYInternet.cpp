// JYInternet: the singleton, the worker loop, addresses, the access token, start and actions, cancelling, and the
// status queries. Requests: JYInternetRequests.cpp; images: JYInternetImages.cpp; notifications:
// JYInternetNotifications.cpp.
#include "services/JYInternet.h"

#include "core/JYPrefs.h"
#include "core/PrefsKeys.h"
#include "platform/TimeStampLogger.h"
#include "platform/AccessTokenProvider.h"
#include "services/ServiceEndpoints.h"

// Neither static is guarded by a lock, so AddUser, RemoveUser and the GetInstance call that
// creates the object have to be made from one thread.
JYInternet* JYInternet::instance = nullptr;
int JYInternet::userCount = 0;

namespace
{
// The pause between worker cycles, and so roughly the longest an idle worker takes to see new work
// unless it is notified.
constexpr int cycleSleepMs = 50;
constexpr int stopWaitMs = 5000;
const juce::String getNotificationsAction { "getNotifications" };

bool IsLive (const juce::WeakReference<juce::Component>& reference)
{
    return reference.get() != nullptr;
}
} // namespace

//==================================================================================================================
// Singleton and lifetime

JYInternet::JYInternet()
    : juce::Thread ("Internet Monitor"),
      productionBaseAddress (ServiceEndpoints::productionBaseAddress),
      testBaseAddress (ServiceEndpoints::testBaseAddress)
{
    // The worker connects through libcurl, which keeps no per-process connection limit to raise.
    startThread();
}

// The order matters: stop the worker, wait until it has ended, and only then drop the state and
// streams it uses.
JYInternet::~JYInternet()
{
    signalThreadShouldExit();
    // Wakes the worker if it is sleeping in wait, so that it sees the exit flag without finishing
    // the pause.
    notify();

    // Open transfers end at once; the worker is joined (never killed), also when it overruns the wait.
    for (auto* holder : { &notificationSettingStream, &markReadStream, &getNotificationsStream, &imageStream })
        holder->Close();

    if (! waitForThreadToExit (stopWaitMs))
    {
        TimeStampLogger::Write ("Internet Monitor did not stop within " + juce::String (stopWaitMs)
                                + " ms; waiting for it");
        // A wait of -1 has no time limit, so destruction can block for as long as the worker needs
        // to finish.
        waitForThreadToExit (-1);
    }

    // With the worker gone it can trigger no further update, and one still queued must not reach
    // an object that is being destroyed.
    cancelPendingUpdate();
    CancelDownloads();

    // Released only after the join, because until then the worker may still be using a stream.
    for (auto* holder : { &notificationSettingStream, &markReadStream, &getNotificationsStream, &imageStream })
        holder->Release();
}

// Creates the instance on first use. Calls are to be paired with RemoveUser, which deletes it when
// the last user leaves.
int JYInternet::AddUser()
{
    GetInstance();
    return ++userCount;
}

void JYInternet::RemoveUser()
{
    // A surplus call is absorbed: the count is set back to 0 and deleting a null instance does
    // nothing. GetInstance does not count as a user, so an instance obtained that way alone is
    // deleted by the next RemoveUser that brings the count to 0 or below.
    if (--userCount <= 0)
    {
        userCount = 0;
        delete instance;
        instance = nullptr;
    }
}

JYInternet* JYInternet::GetInstance()
{
    if (instance == nullptr)
        instance = new JYInternet();
    return instance;
}

//==================================================================================================================
// Addresses and settings

void JYInternet::ApplyServerPreferences (JYPrefs& prefs)
{
    // Both keys are read from the settings file itself (and never written): the first instance's start-up asks
    // before the preferences' values have been loaded from that file.
    auto* settings = prefs.GetSettingsFile();
    // An empty address makes SetTestServerAddress return to the built-in one.
    SetTestServerAddress (settings != nullptr ? settings->getValue (testServerAddressKey) : juce::String());
    const bool useTest = prefs.values.UseTestServer;
    // The file's entry wins; the loaded preference serves when the file has no such key or there
    // is no file.
    SetUseTestServer (settings != nullptr ? settings->getBoolValue (PrefsKeys::UseTestServer, useTest) : useTest);
}

void JYInternet::SetUseTestServer (bool useTest)
{
    // The object itself is the lock for state shared between the worker and its callers. It is
    // re-entrant, so a method holding it may call another that takes it.
    const juce::ScopedLock sl (*this);
    useTestServer = useTest;
}

bool JYInternet::GetUseTestServer() const
{
    const juce::ScopedLock sl (*this);
    return useTestServer;
}

void JYInternet::SetTestServerAddress (const juce::String& address)
{
    const juce::ScopedLock sl (*this);
    auto trimmed = address.trim();
    // Trailing slashes go one by one: "host//" becomes "host", and "//" becomes empty, which
    // selects the built-in address.
    while (trimmed.endsWithChar ('/'))
        trimmed = trimmed.dropLastCharacters (1);
    testBaseAddress = trimmed.isNotEmpty() ? trimmed : juce::String (ServiceEndpoints::testBaseAddress);
}

juce::String JYInternet::GetBaseAddress() const
{
    const juce::ScopedLock sl (*this);
    return useTestServer ? testBaseAddress : productionBaseAddress;
}

void JYInternet::SetNetworkTimeout (int milliseconds)
{
    // Zero and negative values become 1.
    networkTimeoutMs = juce::jmax (1, milliseconds);
}

void JYInternet::SetImageSizeLimit (juce::int64 bytes)
{
    imageSizeLimit = juce::jmax<juce::int64> (1, bytes);
}

juce::String JYInternet::MakeExtraHeaders (const juce::String& token)
{
    return juce::String (headerTemplate).replace (tokenPlaceholder, token);
}

juce::String JYInternet::GetWebSiteAddress()
{
    return ServiceEndpoints::webSiteAddress;
}

//==================================================================================================================
// Access token

void JYInternet::SetAccessToken (const juce::String& token, bool isSignedIn, bool verified)
{
    const juce::ScopedLock sl (*this);
    // An unusable token is stored as an empty one, and the signed-in and verified flags are then
    // false whatever the caller passed, so neither is set without a token.
    const bool usable = AccessTokenProvider::IsUsableToken (token);
    accessToken = usable ? token : juce::String();
    signedIn = usable && isSignedIn;
    tokenVerified = usable && verified;
    // Cleared even when no usable token came, so that a later Start or refusal can ask again.
    tokenRequestPending = false;
}

bool JYInternet::HasAccessToken() const
{
    const juce::ScopedLock sl (*this);
    return accessToken.isNotEmpty();
}

bool JYInternet::IsSignedIn() const
{
    const juce::ScopedLock sl (*this);
    return signedIn;
}

bool JYInternet::IsTokenRequestPending() const
{
    const juce::ScopedLock sl (*this);
    return tokenRequestPending;
}

// Drops the current token and leaves the rest to handleAsyncUpdate on the message thread.
// RunNextAction also comes here when there is no token, so this is the way to a new one as well as
// the answer to a refusal.
void JYInternet::HandleUnauthorized (juce::WeakReference<juce::Component> reference)
{
    {
        const juce::ScopedLock sl (*this);
        // With the token already dropped, a further refusal keeps the one remembered before rather
        // than replacing it with an empty string.
        if (accessToken.isNotEmpty())
            refusedToken = accessToken;
        accessToken = {};
        signedIn = false;
        tokenVerified = false;

        // The reference is looked at on the message thread only: a component may be going away on it right now.
        if (tokenRequestPending)
            return;
        refusalPending = true;
        refusalReference = reference;
    }
    triggerAsyncUpdate();
}

// Takes the pending flags in one step under the lock and acts on them after releasing it, so calls
// to the token provider do not hold up the worker. Several triggers may merge into one update,
// which is why the work is described by flags and not by the number of calls.
void JYInternet::handleAsyncUpdate()
{
    juce::String refused;
    bool askProvider = false, verify = false, applyAccount = false, accountSetting = false;
    {
        const juce::ScopedLock sl (*this);
        refused = std::exchange (refusedToken, {});

        if (std::exchange (refusalPending, false))
        {
            // Falls back to the owner when the component that reported the refusal has gone. If
            // neither is alive, no token is requested.
            auto reference = IsLive (refusalReference) ? refusalReference : ownerReference;
            refusalReference = nullptr;
            if (IsLive (reference) && ! tokenRequestPending)
            {
                tokenRequestPending = true;
                providerReference = reference;
            }
        }
        // Also true when Start set the flag itself, without a refusal.
        askProvider = tokenRequestPending;
        verify = std::exchange (verifyPending, false);
        applyAccount = std::exchange (accountAnswerPending, false);
        accountSetting = accountNotificationSetting;
    }

    // The old token is reported as refused before a new one is requested below.
    if (refused.isNotEmpty())
        AccessTokenProvider::RefuseToken (refused);

    if (applyAccount)
        ApplyAccountNotificationSetting (accountSetting);

    // Asking takes precedence over verifying. A verification pending at the same time is dropped,
    // since a token obtained here is stored as verified already.
    if (askProvider)
    {
        const auto token = AccessTokenProvider::RequestToken();
        // An empty answer clears the pending request and leaves the action list alone, so its
        // actions wait for a later attempt.
        SetAccessToken (token, token.isNotEmpty(), token.isNotEmpty());
        if (token.isNotEmpty())
            RunNextAction();
    }
    else if (verify)
    {
        juce::String token;
        {
            const juce::ScopedLock sl (*this);
            token = accessToken;
        }
        // Works on a copy of the token, so the lock is not held while the provider checks it.
        if (AccessTokenProvider::VerifyToken (token))
        {
            {
                const juce::ScopedLock sl (*this);
                tokenVerified = true;
                signedIn = true;
            }
            RunNextAction();
        }
        else
        {
            // A failed check is handled like a refusal by the server: the token is dropped and
            // another update asks for a new one.
            HandleUnauthorized (ownerReference);
        }
    }
}

//==================================================================================================================
// Start and actions

void JYInternet::Start (juce::Component* owner, bool verifyToken)
{
    TimeStampLogger::Write ("JYInternet::Start - enter");

    bool askForToken = false;
    bool verifyNow = false;
    bool runNow = false;
    {
        const juce::ScopedLock sl (*this);
        // Restart passes null, which keeps the earlier owner.
        if (owner != nullptr)
            ownerReference = owner;
        providerReference = ownerReference;
        // Replaces the list, so actions left from an earlier start are dropped.
        actionList = juce::StringArray (getNotificationsAction);

        if (accessToken.isNotEmpty())
        {
            // A token verified before is not checked again: even with verifyToken set, the action
            // then runs at once.
            if (verifyToken && ! tokenVerified)
                verifyPending = verifyNow = true;
            else
                runNow = true;
        }
        else if (IsLive (ownerReference) && ! tokenRequestPending)
        {
            tokenRequestPending = true;
            askForToken = true;
        }
    }

    // Carried out after the lock is released. With a token ready the first action starts on the
    // calling thread; otherwise handleAsyncUpdate starts it once a token has been obtained or
    // verified.
    if (runNow)
        RunNextAction();
    else if (askForToken || verifyNow)
        triggerAsyncUpdate();

    TimeStampLogger::Write ("JYInternet::Start - exit");
}

void JYInternet::RunNextAction()
{
    // Checked before the list is touched, so the action is still there when a new token leads back
    // here.
    if (! HasAccessToken())
    {
        HandleUnauthorized (ownerReference);
        return;
    }
    if (actionList.isEmpty())
        return;

    TimeStampLogger::Write ("Actions remaining => " + actionList.joinIntoString (","));
    const auto action = actionList[0];
    // Taken off the list before it runs, so each call handles one action. A name other than
    // getNotificationsAction would be removed without effect.
    actionList.remove (0);

    if (action == getNotificationsAction)
        RequestNotifications();
}

void JYInternet::Restart()
{
    // The pictures are dropped even when nobody is signed in; the downloads and the start sequence
    // are left alone in that case.
    imageStore.Clear();
    if (IsSignedIn())
    {
        CancelDownloads();
        Start (nullptr, true);
    }
}

//==================================================================================================================
// Worker loop

void JYInternet::run()
{
    // Each pass advances the image download and the three requests by one step, then hands out
    // finished downloads and queued messages. The exit flag is tested again before the pause, so a
    // stop signalled during the pass does not cost another wait.
    while (! threadShouldExit())
    {
        HandleImageDownload();
        StepRequest (Request::notificationSetting);
        StepRequest (Request::markRead);
        StepRequest (Request::getNotifications);
        DispatchFinishedDownloads();

        for (const auto& text : queuedBroadcasts)
            sendActionMessage (text);
        queuedBroadcasts.clear();

        if (threadShouldExit())
            break;
        wait (cycleSleepMs);
    }
}

//==================================================================================================================
// Cancelling

void JYInternet::ClearDownloadSlots()
{
    // The caller must hold the lock, as CancelDownloads does. State 0 marks a free slot, and the
    // raised generation tells the cancelled use of a slot from the next one. The id and product
    // stay until the slot is occupied again.
    for (auto& slot : downloadSlots)
    {
        if (slot.request.state == 0)
            continue;
        ++slot.request.generation;
        slot.request.state = 0;
        slot.request.result = juce::var();
        slot.request.errorText = {};
        slot.data.reset();
        slot.progress = 0;
    }
    pendingProductDownloads.clear();
}

void JYInternet::CancelDownloads()
{
    // Read once, so the entry and exit messages are either both written or both left out.
    const bool logging = TimeStampLogger::IsProcessLogOpen();
    if (logging)
        TimeStampLogger::Write ("JYInternet::CancelDownloads(false)");

    {
        // The lock is released before the stream is cancelled. Finished download records are not
        // cleared here and still await the worker.
        const juce::ScopedLock sl (*this);
        ClearDownloadSlots();
        imageQueue.clear();
        imageRequest.state = 0;
        ++imageRequest.generation;
    }
    // The worker deletes the stream; a transfer it is blocked in ends now.
    imageStream.Cancel();

    if (logging)
        TimeStampLogger::Write ("JYInternet::CancelDownloads exit");
}

//==================================================================================================================
// Product downloads and status queries

bool JYInternet::OccupyDownloadSlot (const juce::String& productKey, const UpdateInfo& product, int progress)
{
    // Takes the first free slot and returns false when none is left. Searching and marking under
    // one lock keeps two callers from getting the same slot.
    const juce::ScopedLock sl (*this);
    for (auto& slot : downloadSlots)
    {
        if (slot.request.state != 0)
            continue;
        slot.request.state = 2;
        slot.id = productKey;
        slot.product = product;
        // Kept within 0 to 100, so 130 is stored as 100.
        slot.progress = juce::jlimit (0, 100, progress);
        return true;
    }
    return false;
}

void JYInternet::SetDownloadProgress (const juce::String& productKey, int progress)
{
    // Updates busy slots with this key; an unknown key changes nothing.
    const juce::ScopedLock sl (*this);
    for (auto& slot : downloadSlots)
        if (slot.request.state != 0 && slot.id == productKey)
            slot.progress = juce::jlimit (0, 100, progress);
}

void JYInternet::AddPendingProductDownload (const UpdateInfo& product)
{
    const juce::ScopedLock sl (*this);
    pendingProductDownloads.push_back (product);
}

void JYInternet::AddFinishedDownload (const DownloadRecord& record)
{
    const juce::ScopedLock sl (*this);
    finishedDownloads.push_back (record);
}

juce::String JYInternet::GetActiveDownloadName() const
{
    const juce::ScopedLock sl (*this);
    // With several busy slots, the first in slot order is named.
    for (const auto& slot : downloadSlots)
        if (slot.request.state != 0)
            return slot.id;
    return {};
}

bool JYInternet::IsDownloadActive (const juce::String& id) const
{
    const juce::ScopedLock sl (*this);
    for (const auto& slot : downloadSlots)
        if (slot.request.state != 0 && slot.id == id)
            return true;
    return false;
}

int JYInternet::GetDownloadProgress (const juce::String& id) const
{
    const juce::ScopedLock sl (*this);
    // Matches by id alone, without the busy test of IsDownloadActive. An id that no slot carries
    // gives 100.
    for (const auto& slot : downloadSlots)
        if (slot.id == id)
            return slot.progress;
    return 100;
}

bool JYInternet::HasPendingDownloads() const
{
    const juce::ScopedLock sl (*this);
    // Counts waiting, finished and busy product downloads but not the image queue.
    // AreDownloadsInProgress counts the image queue but not the slots, so one busy slot with empty
    // queues gives true here and false there.
    if (! pendingProductDownloads.empty() || ! finishedDownloads.empty())
        return true;
    for (const auto& slot : downloadSlots)
        if (slot.request.state != 0)
            return true;
    return false;
}

bool JYInternet::AreDownloadsInProgress() const
{
    const juce::ScopedLock sl (*this);
    return ! imageQueue.isEmpty() || ! pendingProductDownloads.empty() || ! finishedDownloads.empty();
}

juce::StringArray JYInternet::GetImageQueue() const
{
    const juce::ScopedLock sl (*this);
    // Returns a copy made under the lock, which the worker's later changes do not affect.
    return imageQueue;
}

juce::String JYInternet::GetCurrentImageId() const
{
    const juce::ScopedLock sl (*this);
    // The id of the last image can remain after its request, so the state decides whether it
    // counts as current.
    return imageRequest.state != 0 ? currentImage.id : juce::String();
}

//==================================================================================================================
// Update check queries

ProductInfoSource& JYInternet::GetProductInfo()
{
    // The source keeps its records in the product's cache folder, known once an instance has set up the preferences.
    if (productInfo.GetCacheFolder() == juce::File() && JYPrefs::GetUserCount() > 0)
        productInfo.SetCacheFolder (JYPrefs::GetInstance()->GetProductDataFolder ("Cache", false));
    // Returned even while no cache folder is set; a later call sets it once the preferences have a
    // user.
    return productInfo;
}

juce::String JYInternet::GetProductPageURL()
{
    auto& source = GetProductInfo();
    UpdateInfo record;
    // The user count is tested first, so the preferences are not touched before an instance has
    // set them up. Without a matching record the base address is returned.
    if (JYPrefs::GetUserCount() > 0 && source.FindRecord (JYPrefs::GetInstance()->GetProductPageId(), record))
        return record.productPageURL;
    return GetBaseAddress();
}

bool JYInternet::IsPluginDataUpdated()
{
    UpdateInfo record;
    // The order counts: FindRecord has to succeed and fill the record before its dataUpdated is
    // read.
    return JYPrefs::GetUserCount() > 0 && GetProductInfo().FindRecord (JYPrefs::GetInstance()->GetPluginId(), record)
           && record.dataUpdated;
}
