#pragma once
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

#include "core/PrefsStorage.h"
#include "core/PresetInfo.h"

/** Which optional features this product has. Set once per instance by the product configuration. */
struct ProductSwitches
{
    bool cables = false;                   // cable layer, cable toolbar items, cables preferences page
    bool mpe = false;                      // MPE keys are loaded and saved; MPE features
    bool midiPanicAndKeyboardItems = true; // default toolbar items "MIDI Panic!" and "QWERTY Keyboard"
    bool openGL = false;                   // "UseOpenGL" is loaded and saved; OpenGL rendering may be used
    bool qwertyKeyboard = true;            // QWERTY keyboard toolbar item
    bool presetItems = true;               // preset toolbar items
    bool undoRedo = true;                  // undo and redo toolbar items and commands
    bool zoom = true;                      // zoom toolbar item
    bool tempoControl = true;              // tempo toolbar item (standalone application)
    bool midiLearn = true;                 // MIDI learn item of the default toolbar
    bool oversamplingQuality = true;       // quality toolbar item; quality saved with the plug-in state
};

/** How patch cables look and move. The cable layer reads the copy held by JYPrefs while any instance lives. */
struct CableSettings
{
    bool hoverHighlight = true;            // "TransButCurJack"
    bool onlyWhileHovering = false;        // cables and dots only while a jack is hovered (no key: stays off)
    bool animationRunning = true;          // on when the animation speed is at least 0.01
    double animationSpeed = 0.5;           // "Antensity", 0..1
    float dotSpeed = 200.0f;               // 0.8 x speed x 230 + 60
    int animationIntervalMs = 500;         // (1 - 0.8 x speed) x 2000 + 90
    bool cablesMoveAway = false;           // "CablesMoveAway"
    bool threeDCables = true;              // "3DCables"
    bool cableShadows = true;              // "CableShadows"
    double thickness = 1.0;                // "CableThickness"
    float transparency = 0.3f;             // "TransparencyLevel", 0..1
    bool animateCables = true;             // "AnimateCables"
    juce::uint32 colour = 0xFFF0EB26;      // "CableColor", ARGB
    bool randomColour = true;              // "RandomCableColor"
    bool jackPlatterAnimations = true;     // "bDoJackPlatterAnimations"
    bool showCables = true;                // "ShowingCables"
};

/** The process-wide preferences: every preference value in memory, the settings file they are loaded from
    and saved to, the product configuration, the product's data folders, the process log's switch, and the
    broadcaster on which "Prefs_Changed" is sent.

    Threads: message thread only (in the plug-ins: a thread holding the message manager lock), with one
    exception: values.bProgramChangesChangePresets may be read on the audio thread (it is atomic). The
    singleton and the live-instance count have no lock. Callers fetch the object through GetInstance() each
    time and keep no pointer, since the last instance's teardown deletes it.
*/
class JYPrefs : public juce::ActionBroadcaster
{
public:
    /** The preference values, one field per key of the settings file (the cable keys are in CableSettings). */
    struct Values
    {
        // Standalone application only.
        int WindowWidth = -1;
        int WindowHeight = -1;
        int WindowX = -1;
        int WindowY = -1;

        bool bShowingTab = false;
        int lastTabShowing = 0;
        float LastStandaloneTempo = 120.0f;    // 1..450; anything else loads as 120
        int LastStandaloneQuality = 1;
        bool AddUndoForControls = true;
        bool DoubleClickToEdit = true;
        bool LoggingOn = true;
        bool UseOpenGL = false;                // OpenGL switch only
        bool bShowTooltipsOnMouseDown = true;
        int tooltipDelayMils = 700;
        bool bMouseWheelingOverControlsAdjustsValue = false;
        bool UseTestServer = false;            // loaded, never saved
        bool bPinPresetDrop = false;
        std::atomic<bool> bProgramChangesChangePresets { true }; // read on the audio thread
        bool bShowTooltipsWhenAdjustingAControl = false;
        bool bAllowDraggingOfModulesFromAnySpot = false;
        bool LoadLastPresetStandalone = false; // a missing key loads as true
        juce::String LastPresetLoadedForStandalone;
        PresetInfo lastPreset;                 // the "last-preset-" record
        int UpdateMode = 0;                    // 0 automatic, 1 ask, 2 never
        bool bShouldShowUpdatesOnToolbar = true;
        int lastInstallerBuildWeAskedAbout = -1;
        int lastPluginBuildNumWeAskedAbout = -1;
        bool bLastStandaloneShowTab = false;

        // MPE switch only.
        bool bMPEMode = false;
        bool bShowMPEHighlitedControls = true;
        bool bDisplayMPEWarning = true;

        bool bAskToSave = false;
        bool bLocalWantsNotifications = true;
        bool bAwaitingMessageFromServer = false;
        juce::String lastPrefPage;
        double lastPluginZoom = 1.0;
        bool bRememberLastPluginControllerInfo = true;
        juce::String activeTheme;
        juce::Slider::SliderStyle KnobStyle = juce::Slider::RotaryVerticalDrag; // file: 0, 1 or 2
        bool bDoOpenGLCheck = true;
        std::unique_ptr<juce::XmlElement> audioDeviceSettings; // standalone audio device state, or none
        juce::String pluginFileLocation;
        juce::String pluginResourceFileLocation;
        bool bNewMappingsAreGlobal = true;
    };

    //==============================================================================
    /** The singleton, created with the defaults when there is none. Leaves the count alone. */
    static JYPrefs* GetInstance();

    /** Creates the singleton when absent, then adds one to the live-instance count. */
    static void AddUser();

    /** Subtracts one from the count; when it reaches 0 or less, deletes the singleton. */
    static void RemoveUser();

    /** The live-instance count. */
    static int GetUserCount();

    /** Writes pending settings, logs "~JYPrefs() Final exit" and closes the process log. */
    ~JYPrefs() override;

    //==============================================================================
    void SetProductInfo (const juce::String& productName, const juce::String& productFolderName,
                         const juce::String& version, const juce::String& pluginId,
                         const juce::String& macInstallerId, const juce::String& windowsInstallerId);
    void SetProductPageId (const juce::String& id) { productPageId = id; }
    void SetPresetExtension (const juce::String& extension) { presetExtension = extension; }

    /** Whether this process runs the standalone application (the window keys are used only then). */
    void SetRunsStandalone (bool runsStandaloneApplication) { runsStandalone = runsStandaloneApplication; }
    bool RunsStandalone() const noexcept { return runsStandalone; }

    const juce::String& GetProductName() const noexcept { return productName; }
    const juce::String& GetProductFolderName() const noexcept { return productFolderName; }
    const juce::String& GetVersion() const noexcept { return version; }
    const juce::String& GetPluginId() const noexcept { return pluginId; }
    const juce::String& GetMacInstallerId() const noexcept { return macInstallerId; }
    const juce::String& GetWindowsInstallerId() const noexcept { return windowsInstallerId; }
    const juce::String& GetProductPageId() const noexcept { return productPageId; }
    /** The preset file extension without its dot. */
    const juce::String& GetPresetExtension() const noexcept { return presetExtension; }

    //==============================================================================
    /** Points the settings store at "<product name>.settings" in "TamselAudio/<product folder>/Settings"
        below the user's application-data folder; every change is written at once. */
    void SetupPropertiesFile();

    /** Reads every key from the settings file; missing keys keep the in-memory values unless a key says
        otherwise. Brings the log in line with "LoggingOn". Does nothing without a settings file. */
    void Load();

    /** Writes every key (but "UseTestServer" and "UserPresetFolder") into the settings file, in one write. */
    void Save();

    /** The user property set of the settings file, or null when there is none. */
    juce::PropertiesFile* GetSettingsFile();

    /** Writes a preset record under the key prefix. */
    static void WritePresetRecord (juce::PropertySet& file, const juce::String& prefix, const PresetInfo& info);

    /** Reads a preset record under the key prefix; missing keys give the defaults. */
    static PresetInfo ReadPresetRecord (const juce::PropertySet& file, const juce::String& prefix);

    /** Reads "audioDeviceSettings" from the file; when present, keeps a copy as the held element and returns
        the element read. Returns none (and leaves the held element) when absent or without a file. */
    std::unique_ptr<juce::XmlElement> GetAudioDeviceSettings();

    /** False when the OpenGL switch is off. Otherwise, with reload, reads "UseOpenGL" (false when missing or
        without a file) into memory; returns the in-memory value. */
    bool ReloadUseOpenGL (bool reload);

    /** Reads "LoggingOn" from the file with the in-memory value as default, stores and returns it. */
    bool ReloadLoggingOn();

    /** "UserPresetFolder", straight from the file; empty when missing or without a file. */
    juce::String GetUserPresetFolder();

    /** Writes "UserPresetFolder" straight into the file. */
    void StoreUserPresetFolder (const juce::String& folder);

    //==============================================================================
    /** The per-user (or, with common, all-users documents) data folder of the product:
        <base>/TamselAudio/<product folder>[/<sub-folder>]. */
    juce::File GetProductDataFolder (const juce::String& subFolder, bool common);

    /** The maker's per-user data folder: <user application data>/TamselAudio. */
    juce::File GetMakerDataFolder();

    /** The product's folder in the all-users application data, where the engine library lies:
        <all-users application data>/TamselAudio/<product folder>. */
    juce::File GetCommonProductFolder();

    /** The folder of the log files: <maker data folder>/<product folder>/Logs. */
    juce::File GetLogFolder();

    //==============================================================================
    /** Opens or closes the process log. Opening prunes the log folder to the 19 newest ".txt" files, starts a
        new file and writes the system header; it does nothing while a log is open. With store, "LoggingOn"
        takes the value of on. Message thread only. */
    void StartLogging (bool on, bool store);

    /** Closes the log, deletes this product's log files from its log folder (nothing else), and reopens the
        log as "LoggingOn" was. Message thread only. */
    void ClearLogFiles();

    /** Sends "Prefs_Changed" to every listener registered on this object. */
    void BroadcastPrefsChanged();

    //==============================================================================
    Values values;
    CableSettings cableSettings;
    ProductSwitches switches;

private:
    JYPrefs();

    PrefsStorage storage;
    juce::String version, productName, productFolderName;
    juce::String pluginId, windowsInstallerId, macInstallerId, productPageId;
    juce::String presetExtension { "preset" };
    bool runsStandalone = false;

    void WriteLogHeader();

    JUCE_DECLARE_NON_COPYABLE (JYPrefs)
};
