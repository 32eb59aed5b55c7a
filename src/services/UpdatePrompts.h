#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class JYCore;
class NotificationDialog;
class SoftwareUpdater;

/** The update offer, the toolbar's update question, the answer to them, and the notification window of one user
    interface. The user interface it serves provides the message box and the toolbar item through Host.

    The update offer compares the build numbers of two records of the product-information source: the plug-in record
    (the plug-in id's) and the installer record (the installer's product key); each record's first, second and third
    build are its installed, installer and server builds. It remembers the builds it asked about in the preferences
    "lastPluginBuildNumWeAskedAbout" and "lastInstallerBuildWeAskedAbout". Message thread only.
*/
class UpdatePrompts
{
public:
    static constexpr const char* askToUpdateId = "askToUpdate";
    static constexpr const char* updateMarkerFileName = "plugindatafile_update";

    /** What the user interface provides. */
    class Host
    {
    public:
        virtual ~Host() = default;

        /** True while the user interface's message box shows a box. */
        virtual bool IsMessageBoxOpen() = 0;

        /** Asks a Yes/No question; the answer comes back through UpdatePrompts::OnAnswer for askToUpdateId. */
        virtual void AskYesNo (const juce::String& dialogId, int iconKind, const juce::String& title,
                               const juce::String& text) = 0;

        /** Shows a message (OK) on the user interface's message box. */
        virtual void ShowMessage (const juce::String& dialogId, int iconKind, const juce::String& title,
                                  const juce::String& text) = 0;

        /** Shows or removes the toolbar's "Update Available!" item. */
        virtual void ShowUpdateItem (bool show) = 0;

        /** The component the notification window opens over. */
        virtual juce::Component* GetNotificationParent() = 0;

        /** The instance whose dialog manager takes the notification window's frame (null: none). */
        virtual JYCore* GetDialogOwner() { return nullptr; }
    };

    UpdatePrompts (Host& host, SoftwareUpdater& updater);
    ~UpdatePrompts();

    /** True when the source counts updates, a newer version exists, or the plug-in record's first and third builds
        differ. */
    bool HasUpdateAvailable();

    /** The update offer ("UpdateMode" 0: download page question, 1: install question once per builds, 2: never). */
    void AskToUpdate();

    /** The question of the toolbar's "Update Available!" item. */
    void AskToUpdateNow();

    /** The answer to "askToUpdate" (3 Yes): opens the download page on Yes (a page that does not open is told on
        the message box, with the reason); remembers the builds asked about. */
    void OnAnswer (int result);

    /** After the preferences changed the update mode: clears the update marker when an update is available and the
        mode is not 0. */
    void HandleUpdateMode();

    /** Deletes "plugindatafile_update" in the product-information source's folder; removes the toolbar item when
        "bShouldShowUpdatesOnToolbar" is off. */
    void ClearUpdateMarker();

    /** Opens the notification window for the first unread notification, downloading its image first when needed. */
    void ShowNotification();

    NotificationDialog* GetNotificationDialog() const noexcept { return notificationDialog.get(); }

    /** Replaces the notification window (tests give their own). */
    void SetNotificationDialog (std::unique_ptr<NotificationDialog> dialog);

private:
    Host& host;
    SoftwareUpdater& updater;
    std::unique_ptr<NotificationDialog> notificationDialog;

    JUCE_DECLARE_NON_COPYABLE (UpdatePrompts)
};
