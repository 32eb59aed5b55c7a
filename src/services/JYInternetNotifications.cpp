// JYInternet: the notification requests, the parser of the service's answer, marking read, and the notification
// setting of the account.
#include "services/JYInternet.h"

#include "core/JYPrefs.h"
#include "platform/TimeStampLogger.h"

namespace
{
/** A key of an answer element as text (numbers as their decimal text); the fallback when it is missing. */
juce::String TextOf (const juce::var& element, const char* key, const juce::String& fallback)
{
    // The fallback covers a missing key only. A key present with a JSON null gives empty text, so
    // a null "link" does not become the default address.
    if (! element.isObject() || ! element.hasProperty (key))
        return fallback;
    return element[key].toString();
}

/** The account's "notifications" value, at the top of the answer or in its "data"; false when there is none. */
bool FindNotificationSetting (const juce::var& answer, bool& setting)
{
    // The top of the answer is tried first and wins if both places hold a value. When neither
    // does, the caller's variable is left unchanged.
    for (const auto& holder : { answer, answer["data"] })
    {
        if (holder.isObject() && holder.hasProperty ("notifications"))
        {
            setting = (bool) holder["notifications"];
            return true;
        }
    }
    return false;
}
} // namespace

void JYInternet::RequestNotifications()
{
    const juce::ScopedLock sl (*this);
    // Queueing needs the lock held by the caller. It also raises the slot's generation, so the
    // answer to an earlier request still open is dropped.
    QueueRequest (getNotificationsRequest, juce::URL (GetBaseAddress() + "/api/notifications?has_read=false"), false);
}

void JYInternet::ParseNotifications (const juce::var& answer)
{
    // An answer without "data" keeps the present list, whereas "data" that is no array, or an
    // empty one, clears it without a broadcast.
    if (! answer.isObject() || ! answer.hasProperty ("data"))
        return;

    std::vector<NotificationRecord> list;
    if (const auto* elements = answer["data"].getArray())
    {
        for (const auto& element : *elements)
        {
            // A missing "has_read" counts as unread. Elements that are no objects pass this test
            // but get an empty id and are skipped below.
            if (element.isObject() && (bool) element["has_read"])
                continue;

            NotificationRecord record;
            record.id = TextOf (element, "id", {});
            record.title = TextOf (element, "title", {});
            record.text = record.title;
            // The default "0" keeps a notification without an image from being skipped by the
            // check for empty fields.
            record.imageId = TextOf (element, "image_id", "0");
            record.imageURL = TextOf (element, "image_url", {});
            record.link = TextOf (element, "link", GetWebSiteAddress());
            record.manufacturerId = TextOf (element, "manufacturer_id", {});

            if (record.id.isEmpty() || record.imageId.isEmpty() || record.link.isEmpty())
                continue;

            // Ids go into addresses: anything but letters, digits, "-" and "_" could change the request.
            if (! WebSafety::IsSafeId (record.id) || ! WebSafety::IsSafeId (record.imageId))
            {
                TimeStampLogger::Write ("Notification skipped: its id or image id is not made of letters, digits, - "
                                        "and _");
                continue;
            }
            list.push_back (std::move (record));
        }
    }

    // Noted before the list is moved away, since its contents cannot be relied on afterwards.
    const bool received = ! list.empty();
    {
        const juce::ScopedLock sl (*this);
        notifications = std::move (list);
    }
    // The new list is in place and the lock released before listeners are told, so they read the
    // new entries.
    if (received)
        sendActionMessage (notificationsReceived);
}

void JYInternet::MarkNotificationRead (const juce::String& id)
{
    const juce::ScopedLock sl (*this);
    const auto found = std::find_if (notifications.begin(), notifications.end(),
                                     [&id] (const NotificationRecord& r) { return r.id == id; });
    // An id no longer listed ends here, so marking the same notification twice sends no second
    // request.
    if (found == notifications.end() || found->hasRead)
        return;

    found->hasRead = true;
    // The entry goes at once, without waiting for the service and even when there is no token to
    // tell it with.
    notifications.erase (found);

    if (accessToken.isNotEmpty() && WebSafety::IsSafeId (id))
        QueueRequest (markReadRequest, juce::URL (GetBaseAddress() + "/api/notifications/" + id + "/read"), true);
}

void JYInternet::UpdateShowNotifications (bool wanted)
{
    const bool live = JYPrefs::GetUserCount() > 0;
    const bool awaited = live && JYPrefs::GetInstance()->values.bAwaitingMessageFromServer;

    // While a change awaits confirmation it is sent again even if the service's last known setting
    // already equals the wish.
    if (wanted != GetServiceNotificationSetting() || awaited)
    {
        // Set even if no request can be queued below, so the wish stays open until the account's
        // record confirms it.
        if (live)
            JYPrefs::GetInstance()->values.bAwaitingMessageFromServer = true;

        TimeStampLogger::Write ("Update Show Notifications to -> " + juce::String (wanted ? 1 : 0));

        const juce::ScopedLock sl (*this);
        // A change still under way is not replaced; ApplyAccountNotificationSetting calls here
        // again if the account's record then differs from the local wish.
        if (accessToken.isNotEmpty() && notificationSettingRequest.state == 0)
        {
            const juce::String body = juce::String ("{\"notifications\": ") + (wanted ? "true" : "false") + "}";
            QueueRequest (notificationSettingRequest, juce::URL (GetBaseAddress() + "/api/me/settings").withPOSTData (body),
                          true);
        }
    }
    else if (live)
    {
        JYPrefs::GetInstance()->values.bLocalWantsNotifications = wanted;
    }
}

std::vector<NotificationRecord> JYInternet::GetNotifications() const
{
    const juce::ScopedLock sl (*this);
    return notifications;
}

bool JYInternet::GetServiceNotificationSetting() const
{
    const juce::ScopedLock sl (*this);
    return serviceNotificationSetting;
}

void JYInternet::SetServiceNotificationSetting (bool on)
{
    const juce::ScopedLock sl (*this);
    serviceNotificationSetting = on;
}

// Runs on the worker, while preferences belong to the message thread, so the value is only parked
// here for the asynchronous update. Triggers arriving before that update runs are merged, and the
// latest setting is the one applied.
void JYInternet::HandleNotificationSettingAnswer (const juce::var& answer)
{
    bool setting = false;
    if (! FindNotificationSetting (answer, setting))
        return;

    {
        const juce::ScopedLock sl (*this);
        accountAnswerPending = true;
        accountNotificationSetting = setting;
    }
    triggerAsyncUpdate();
}

void JYInternet::ApplyAccountNotificationSetting (bool serviceSetting)
{
    // Stored first because UpdateShowNotifications compares the wish with this value.
    SetServiceNotificationSetting (serviceSetting);
    if (JYPrefs::GetUserCount() <= 0)
        return;

    auto& values = JYPrefs::GetInstance()->values;
    // While a local change is awaited, the local wish wins: with local on and service off, "on" is
    // requested again, and the flag clears once both agree. Otherwise the service's value
    // overwrites the local one.
    if (values.bAwaitingMessageFromServer)
    {
        if (values.bLocalWantsNotifications == serviceSetting)
            values.bAwaitingMessageFromServer = false;
        else
            UpdateShowNotifications (values.bLocalWantsNotifications);
    }
    else
    {
        values.bLocalWantsNotifications = serviceSetting;
    }
}
