/*
 * Decides when to ask the user about an update and acts on the answer. AskToUpdate and
 * AskToUpdateNow put their question through Host under askToUpdateId and return; the answer
 * arrives later in OnAnswer, which opens the download page and remembers the builds. What must
 * last between calls lives outside this class: the mode and the remembered builds in the
 * preferences, the pending offer in JYInternet. The notification window is separate from this and
 * is made on first use unless one was set before.
 */
#include "services/UpdatePrompts.h"

#include "core/JYPrefs.h"
#include "platform/LinkOpener.h"
#include "platform/ProductInfoSource.h"
#include "services/JYInternet.h"
#include "services/NotificationDialog.h"
#include "services/SoftwareUpdater.h"

namespace
{
constexpr int questionIcon = 1;
constexpr int warningIcon = 2;
const juce::String downloadPageNotOpenedId { "downloadPageNotOpened" };
// Any other result opens no page; OnAnswer then only remembers the builds.
constexpr int answerYes = 3;

const juce::String installTitle { "Install updates?" };
const juce::String installText { "Updates are available. Would you like to install them?" };
const juce::String downloadTitle { "Download software update?" };
const juce::String downloadText {
    "A software update is available. Would you like to visit the Tamsel Audio website to download it?"
};

// Returns a reference, so an assignment through it changes the shared preferences themselves.
JYPrefs::Values& Values()
{
    return JYPrefs::GetInstance()->values;
}

ProductInfoSource& Source()
{
    return JYInternet::GetInstance()->GetProductInfo();
}

/** The plug-in record (the plug-in id's) and the installer record (the installer's product key). */
struct Records
{
    UpdateInfo plugin, installer;
};

Records Fetch (const SoftwareUpdater& updater)
{
    Records r;
    Source().FindRecord (JYPrefs::GetInstance()->GetPluginId(), r.plugin);
    Source().FindRecord (updater.GetProductKey(), r.installer);
    return r;
}

void RememberAskedBuilds (const Records& r)
{
    Values().lastPluginBuildNumWeAskedAbout = r.plugin.serverBuild;
    Values().lastInstallerBuildWeAskedAbout = r.installer.installerBuild;
}
} // namespace

UpdatePrompts::UpdatePrompts (Host& h, SoftwareUpdater& u) : host (h), updater (u) {}

UpdatePrompts::~UpdatePrompts() = default;

bool UpdatePrompts::HasUpdateAvailable()
{
    if (Source().CountAvailableUpdates (0) > 0 || updater.CheckVersion())
        return true;
    UpdateInfo plugin;
    Source().FindRecord (JYPrefs::GetInstance()->GetPluginId(), plugin);
    // Any difference counts, not only a higher server build: installed 12 against server 11 is
    // also reported as an update.
    return plugin.installedBuild != plugin.serverBuild;
}

void UpdatePrompts::AskToUpdate()
{
    const int mode = Values().UpdateMode;
    // Mode 2 leaves before the toolbar item is touched, so the item stays as it was.
    if (mode == 2)
        return;

    const bool available = HasUpdateAvailable();
    const bool showItem = Values().bShouldShowUpdatesOnToolbar && available;
    // Runs before the early returns below, so an outdated item is removed when no update is left,
    // and the item is right even if no question follows.
    host.ShowUpdateItem (showItem);
    if (! available)
        return;

    const auto records = Fetch (updater);
    // Has to come before updateOfferPending is taken below: an offer that meets an open message
    // box stays pending for a later call.
    if (host.IsMessageBoxOpen())
        return;

    auto* client = JYInternet::GetInstance();
    if (mode == 1)
    {
        // exchange reads and clears the flag in one step, so one pending offer leads to at most
        // one question. It is used up even when the build comparison below then returns.
        if (! client->updateOfferPending.exchange (false))
            return;
        // Both remembered builds must match the server's to stay silent; a change in either one is
        // enough to ask.
        if (Values().lastPluginBuildNumWeAskedAbout == records.plugin.serverBuild
            && Values().lastInstallerBuildWeAskedAbout == records.installer.serverBuild)
            return;
        host.AskYesNo (askToUpdateId, questionIcon, installTitle, installText);
    }
    else if (mode == 0)
    {
        // This mode remembers the builds before asking, whatever the answer will be. The question
        // depends on the installer record alone: installer build 7 against server build 8 asks, 8
        // against 8 does not, even if the plug-in builds differ.
        RememberAskedBuilds (records);
        if (records.installer.serverBuild != records.installer.installerBuild)
            host.AskYesNo (askToUpdateId, questionIcon, downloadTitle, downloadText);
    }
}

// Neither the pending flag nor the remembered builds are consulted here, so the question can be
// repeated. Mode 2, which silences AskToUpdate, gets the install question.
void UpdatePrompts::AskToUpdateNow()
{
    if (Values().UpdateMode != 0)
        host.AskYesNo (askToUpdateId, questionIcon, installTitle, installText);
    else if (updater.CheckVersion() && ! host.IsMessageBoxOpen())
        host.AskYesNo (askToUpdateId, questionIcon, downloadTitle, downloadText);
}

void UpdatePrompts::OnAnswer (int result)
{
    const auto records = Fetch (updater);
    juce::String why;
    // The order of the conditions matters: the page is opened only on Yes with a newer version,
    // and the message appears only when opening it failed, by which time why holds the reason.
    if (result == answerYes && updater.CheckVersion() && ! SoftwareUpdater::OpenDownloadPage (&why))
        host.ShowMessage (downloadPageNotOpenedId, warningIcon, LinkOpener::pageNotOpenedTitle,
                          LinkOpener::DescribePageNotOpened ("download page", SoftwareUpdater::GetDownloadPageAddress(),
                                                             why));
    // Reached for every result, so a refused offer is remembered as well as an accepted one.
    RememberAskedBuilds (records);
}

void UpdatePrompts::HandleUpdateMode()
{
    if (HasUpdateAvailable() && Values().UpdateMode != 0)
        ClearUpdateMarker();
}

void UpdatePrompts::ClearUpdateMarker()
{
    const auto folder = Source().GetCacheFolder();
    if (folder != juce::File())
        folder.getChildFile (updateMarkerFileName).deleteFile();
    // Deleting the marker does not hide the toolbar item by itself; with the preference on, the
    // item stays.
    if (! Values().bShouldShowUpdatesOnToolbar)
        host.ShowUpdateItem (false);
}

void UpdatePrompts::SetNotificationDialog (std::unique_ptr<NotificationDialog> dialog)
{
    // The previous window is destroyed here at once, so pointers from GetNotificationDialog become
    // invalid. Passing null makes ShowNotification build a new one.
    notificationDialog = std::move (dialog);
}

void UpdatePrompts::ShowNotification()
{
    // The window is made before the list is looked at, so it exists after the first call even when
    // there was nothing to show.
    if (notificationDialog == nullptr)
        notificationDialog = std::make_unique<NotificationDialog> (host.GetDialogOwner());

    const auto list = JYInternet::GetInstance()->GetNotifications();
    if (list.empty())
        return;

    // SetNotification shows the window at once when the image is stored, else downloads it and listens.
    notificationDialog->SetNotification (host.GetNotificationParent(), list.front());
}
