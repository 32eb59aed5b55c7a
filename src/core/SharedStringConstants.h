#pragma once
#include <juce_core/juce_core.h>

#include <array>

#include "platform/SafeNumbers.h"

/** Texts that several subsystems must spell the same way. Senders and receivers of broadcast messages take
    their text from here: listeners compare whole texts, case-sensitively (except the one prefix, marked).

    Every constant is built during static initialisation and never changes afterwards, so reading them is
    safe from any thread once main() runs.
*/
namespace SharedStringConstants
{
//==============================================================================
/** Names of the resource media kinds, indexed by the media kind number (0 none, 1 image, 2 colour, 3 data
    block, 4 audio). */
inline const std::array<juce::String, 5> MediaKindNames { "", "image", "color", "data", "audio" };

//==============================================================================
/** Texts of the action messages by which parts of the user interface talk. */
namespace NotificationIds
{
/** Sent on the JYPrefs singleton when the preferences changed (window closed, theme picked). */
inline const juce::String PrefsChanged { "Prefs_Changed" };
inline const juce::String TabPanelShown { "TAB_PANEL_SHOWN" };
inline const juce::String TabPanelHidden { "TAB_PANEL_HIDDEN" };
inline const juce::String PluginInitialResize { "Plugin_Initial_Resize" };
inline const juce::String OpenGLUnsupported { "OPENGL_UNSUPPORTED" };
/** Underscores here, blanks in ClosingModalDialog: the two are not spelled alike. */
inline const juce::String ShowingModalDialog { "Showing_Modal_Dialog" };
inline const juce::String ClosingModalDialog { "Closing Modal Dialog" };
inline const juce::String NotificationsReceived { "notifications_received" };
/** A prefix: the web client appends the image id when that image's download has finished. */
inline const juce::String DownloadedImagePrefix { "downloaded_image_" };
inline const juce::String DownloadingImage { "downloading_image" };
inline const juce::String Done { "done" };
inline const juce::String SavedPreset { "saved_preset" };
inline const juce::String PdbUpdateEverything { "pdb_update_everything" };
inline const juce::String PdbUpdateRecent { "pdb_update_recent" };
inline const juce::String PresetDropShowing { "preset-drop-showing" };
inline const juce::String PresetDropHiding { "preset-drop-hiding" };
inline const juce::String PluginUpdated { "plugin_updated" };
inline const juce::String InstallerDownloaded { "installer_downloaded" };
inline const juce::String DownloadingItem { "downloading_item" };
/** Sent by the standalone application object when it was handed a command line (tokens on the object). */
inline const juce::String AppNewCommandLine { "APP_NEW_COMMAND_LINE" };

/** The message that announces the end of the download of one image. */
inline juce::String DownloadedImage (const juce::String& imageId) { return DownloadedImagePrefix + imageId; }
} // namespace NotificationIds

//==============================================================================
/** Names of the preset browser's special lists and folders. */
namespace PresetBrowserNames
{
inline const juce::String UserPresets { "User Presets" };
inline const juce::String FactoryPresets { "Factory Presets" };
inline const juce::String ModulePresets { "__Module_Presets__" };
inline const juce::String AllPresets { "<All Presets>" };
inline const juce::String Recent { "<Recent>" };
inline const juce::String Favorites { "<Favorites>" };
inline const juce::String AllCollections { "<All Collections>" };
} // namespace PresetBrowserNames

//==============================================================================
/** The maker's folder below the per-user and all-users data folders. */
inline const juce::String MakerFolderName { "TamselAudio" };

/** The preset that the standalone application saves at teardown and may reload at start-up. */
inline const juce::String SessionPresetFileName { "LastSession.preset" };

/** Column headers of the controller-mapping table, translated when built. */
inline const std::array<juce::String, 7> ControllerMapColumns {
    TRANS ("Name"), TRANS ("Type"), TRANS ("Value"), TRANS ("Preset"), TRANS ("Min"), TRANS ("Max"), TRANS ("Curve")
};

/** Column headers of the MPE assignment table (not translated). */
inline const std::array<juce::String, 6> MpeTableColumns { "Name", "Param", "Abs.", "Bipolar", "Amt/Range", "Curve" };

/** The home row of the computer keyboard, from which the keyboard tab maps computer keys to notes. */
inline const juce::String ComputerKeyboardRow { "asdfghjkl;" };
} // namespace SharedStringConstants

/** The media kind number of a resource entry's "Type" text: the text is lower-cased and compared with the
    media kind names; any other text is read as an integer, kept when it lies from 0 to 4 and 0 otherwise. */
inline int ParseMediaKind (const juce::String& typeText)
{
    const auto lower = typeText.toLowerCase();
    const auto& names = SharedStringConstants::MediaKindNames;

    for (size_t kind = 0; kind < names.size(); ++kind)
        if (lower == names[kind])
            return (int) kind;

    const auto number = SafeNumbers::IntFromText (typeText, -1);
    return number >= 0 && number < (int) names.size() ? number : 0;
}
