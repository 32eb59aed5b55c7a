#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/PanelEditorSide.h"
#include "controls/ThreadSafeKolvaneComponentManager.h"
#include "dialogs/DialogHub.h"
#include "editor/JYToolbar.h"
#include "dialogs/SafeDialogListener.h"
#include "presets/PresetEditorSide.h"
#include "services/SettingsEditorSide.h"

class AboutBox;
class GuiManagerViewport;
class JYComponent;
class JYPreferencePanel;
class JYContainer;
class JYCore;
class JYToolTipManager;
class JypluginAudioProcessorEditor;
class PresetManager;
class SafeDialogManager;
class SafeMsgDialog;
class SoftwareUpdater;
class UpdatePrompts;
class TabbedPanel;
class MTK;
class MTKEditorSide;
class ComputerKeyStates;
class StandaloneAppSide;

/** The per-instance hub of the user interface.

    JYInstance makes it while the processor starts (long before a host opens an editor), calls BuildGui right after,
    and calls OnShutDown before it deletes it. It is the component the editor shows (AttachToEditor /
    DetachFromEditor), and it owns what the player sees and edits around the module's panel, including the one
    undo manager through which every undoable edit of the instance goes. It never depends on an editor existing.
    The features below it see it only through the sides it implements (PanelEditorSide, PresetEditorSide,
    SettingsEditorSide), and their dialogs find it as the hub they sit in (DialogHub).

    Threads: everything runs on the message thread (or under the message manager lock), except FlashMidiLed,
    RequestProgramChange and RaiseJobFromAudioThread, which only set atomic flags. The audio thread never posts a
    message: a 15 ms message-thread timer notices its flags and triggers the asynchronous update.
*/
class GuiManager : public juce::Component,
                   public PanelEditorSide,
                   public PresetEditorSide,
                   public SettingsEditorSide,
                   public DialogHub,
                   public SafeDialogListener,
                   public juce::ActionListener,
                   public juce::ActionBroadcaster,
                   public juce::AsyncUpdater,
                   public juce::ChangeListener,
                   public juce::ApplicationCommandTarget,
                   public juce::MultiTimer,
                   public juce::FileDragAndDropTarget
{
public:
    /** Jobs run by handleAsyncUpdate, in this order. */
    enum class Job : uint32_t
    {
        notification = 1u << 0,
        delayedZoom = 1u << 1,
        commandLineFile = 1u << 2,        ///< dropped when no module is loaded
        programChange = 1u << 3,
        midiLed = 1u << 4,
        lastPreset = 1u << 5,             ///< waits for the module
        heldState = 1u << 6,
        controllerSettingsGlobal = 1u << 7,   ///< "controllers"; waits for the module
        controllerSettingsPlugin = 1u << 8,   ///< "controllers-new-plugins"; waits for the module
        standaloneStartup = 1u << 9,
        tempoDisplay = 1u << 10
    };

    /** The editor's commands. */
    enum CommandIds : juce::CommandID
    {
        newPresetCommand = 0x7000,          ///< asks to save a modified preset first
        newPresetWithoutAskingCommand = 0x7001,
        savePresetCommand = 0x7002,
        savePresetOverCommand = 0x7003,     ///< enabled only for a modified preset with a preset id
        undoCommand = 0x7004,
        redoCommand = 0x7005,
        midiMappingCommand = 0x7006,
        mpeMappingCommand = 0x7007,
        zoomDefaultCommand = 0x7008,
        zoomInCommand = 0x7009,
        zoomOutCommand = 0x700A,
        nextPresetCommand = 0x700B,
        previousPresetCommand = 0x700C,
        qwertyKeyboardCommand = 0x700D,
        cablesCommand = 0x700E,
        midiPanicCommand = 0x700F
    };

    /** Layout constants: the toolbar's height and the tabbed panel's width. */
    static constexpr int toolbarHeight = 37;
    static constexpr int tabPanelWidth = 390;  // CONTROLLER_WINDOW_WIDTH

    explicit GuiManager (JYCore& core);
    ~GuiManager() override;

    /** Builds the user interface: called once by JYCore right after construction. */
    void BuildGui();

    /** Completes start-up once the module is loaded and its panel built: shows the toolbar, applies the MPE
        mode, and raises the start-up jobs (held state, controller settings, command-line file). */
    void FinishStartup();

    /** Unhooks and deletes what BuildGui made; called by JYCore before it deletes the manager. */
    void OnShutDown();

    //==============================================================================================================
    // Editors

    /** The editor shows this manager: made visible, added as its child, the editor listens to this manager's
        broadcasts and to the module panel's. */
    void AttachToEditor (JypluginAudioProcessorEditor& editor);

    /** The editor stops listening and lets go of this manager without deleting it. */
    void DetachFromEditor (JypluginAudioProcessorEditor& editor);

    /** Set by the editor once it has applied its first size: from then on resized records the scale as the
        zoom (plug-ins). */
    void SetRecordZoomOnResize (bool record) noexcept { recordZoomOnResize = record; }
    bool GetRecordZoomOnResize() const noexcept { return recordZoomOnResize; }

    //==============================================================================================================
    // Jobs

    /** Raises a job and triggers the asynchronous update. Any thread but the audio thread. */
    void RaiseJob (Job job);

    /** Raises a job without posting anything: safe on the audio thread. */
    void RaiseJobFromAudioThread (Job job) noexcept;

    bool IsJobRaised (Job job) const noexcept;

    /** Lights the toolbar's MIDI LED soon. Safe from any thread; nothing while a flash is pending or the manager
        is not showing. */
    void FlashMidiLed() noexcept;

    /** Asks for the preset with this program number to be selected (from the processor's MIDI filter). Audio
        thread safe. */
    void RequestProgramChange (int program) noexcept;

    int GetPendingProgram() const noexcept { return pendingProgram.load(); }

    //==============================================================================================================
    // Zoom, viewport and tab window

    /** The zoom and tab state the next editor opens with (a plug-in's start-up: "lastPluginZoom", hidden, 0).
        A zoom that is not a positive number leaves the zoom as it is. */
    void SetEditorState (double newZoom, bool newTabShown, int newTabIndex);
    double GetZoom() const noexcept { return zoom; }

    /** Resizes the active editor (or the standalone window) for the scale, keeping the panel's aspect ratio;
        with store, a plug-in keeps the scale in "lastPluginZoom". In the standalone application the scale becomes
        the chosen zoom. */
    void SetZoom (double scale, bool store);

    /** The zoom the player chose. In the standalone application: the last zoom set (the zoom menu, the zoom keys),
        a size the player gave the window, or at start-up the stored window size; a size the window takes only for
        the moment (ScopedViewResize: fitted to the screen's work area, a page shown or hidden beside the panel)
        leaves it, so the zoom menu shows it and the window comes back to it. In a plug-in: the editor's scale. */
    double GetChosenZoom() const;

    /** Records the standalone application's chosen zoom; a scale that is not a positive number is ignored. */
    void SetChosenZoom (double scale) noexcept;

    /** While one lives, the sizes the editor and the window take are views of the moment, not a zoom the player
        chose (see GetChosenZoom). Message thread; nests. */
    class ScopedViewResize
    {
    public:
        explicit ScopedViewResize (GuiManager* manager) noexcept : gui (manager)
        {
            if (gui != nullptr)
                ++gui->viewResizes;
        }
        ~ScopedViewResize()
        {
            if (gui != nullptr)
                --gui->viewResizes;
        }

    private:
        GuiManager* gui;
        JUCE_DECLARE_NON_COPYABLE (ScopedViewResize)
    };

    /** True while a ScopedViewResize lives. */
    bool IsViewResizing() const noexcept { return viewResizes > 0; }

    /** The panel's default width, plus the tabbed panel's width while it exists; at least 1. */
    int GetDefaultWidth() const override;

    /** The panel's default height, plus the toolbar's height while the toolbar has a parent; at least 1. */
    int GetDefaultHeight() const override;

    /** GetDefaultWidth / GetDefaultHeight. */
    double GetContentAspectRatio() const;

    /** The panel's maximum area, widened by the tabbed panel's width and heightened by the toolbar's height. */
    juce::Rectangle<int> GetMaximumSize() override;

    /** The panel's minimum area. */
    juce::Rectangle<int> GetMinimumSize() override;

    /** Puts the module panel into a viewport (on) or back as a direct child (off), then lays out again. */
    void UseViewport (bool on);
    GuiManagerViewport* GetViewport() const noexcept { return viewport.get(); }

    /** Moves the viewport's view, at once or in ten 15 ms steps. Nothing without a viewport. */
    void ScrollViewTo (int x, int y, bool animate);

    /** Starts or stops scrolling the viewport while a drag nears its edges. Nothing without a viewport. */
    void SetAutoScroll (bool on) override;

    /** Shows, switches or hides the tabbed panel; with notify, showing or hiding broadcasts "TAB_PANEL_SHOWN" or
        "TAB_PANEL_HIDDEN". Does not lay out. */
    void ShowTabWindow (bool show, int tab, bool notify);

    /** 2 without the tabbed panel, else its selected page. */
    int GetCurrentTab() const;
    bool HasTabWindow() const noexcept { return tabbedPanel != nullptr; }
    TabbedPanel* GetTabbedPanel() const noexcept { return tabbedPanel.get(); }

    /** The tab state kept for the next editor: shown flag and page (2 none). */
    bool IsTabShown() const noexcept { return tabShown; }
    int GetTabIndex() const noexcept { return tabIndex; }

    /** Shows or hides the computer-keyboard tab (made on first use); showing attaches the processor as the
        listener of its MIDI, hiding detaches it. */
    void ShowQwertyKeyboard (bool show);
    bool IsQwertyKeyboardShowing() const;
    MTK* GetQwertyKeyboard() const noexcept { return qwertyKeyboard.get(); }

    /** Where the tab reads the computer keys (not owned; null: the windowing system). Before its first show. */
    void SetQwertyKeyStates (const ComputerKeyStates* states) noexcept { qwertyKeyStates = states; }

    /** Switches the MPE mode of the user interface and tells the module (messages 44 and 46). */
    void SetMPEMode (bool on) override;
    bool GetMPEMode() const noexcept { return mpeMode; }

    /** The mean of the absolute horizontal and vertical scale of the component's transform, 1.0 without one. */
    static double GetComponentScale (const juce::Component& component);

    //==============================================================================================================
    // Preset-modified state

    /** Sets presetJustLoaded; when the modified mark changes, stores it and refreshes the toolbar. */
    void SetPresetModified (bool modified, bool justLoaded) override;
    bool IsPresetModified() const noexcept override { return presetModified; }
    bool IsPresetJustLoaded() const noexcept override { return presetJustLoaded; }

    //==============================================================================================================
    // State

    /** Fills a "savedState" tree with the editor state, the current preset's description and its preset tree.
        Without a module the tree becomes the held state (or an invalid tree when nothing is held). Leaves the
        live modified mark and the user interface untouched. */
    void SavePluginStateToValueTree (juce::ValueTree& state);

    /** Applies a state tree read from the host's data, or holds a copy while no module is loaded. A tree that is
        not a plug-in state ("savedState", or a held "failedState") changes nothing and is logged. */
    void LoadPluginStateFromValueTree (const juce::ValueTree& state);

    /** Applies the held state now and drops it. */
    void LoadFailedPluginState();

    /** The state held while no module is loaded (invalid when none). */
    const juce::ValueTree& GetHeldPluginState() const noexcept { return heldPluginState; }

    /** In the standalone application, records the last preset and saves the session preset (when modified);
        saves the global controller mappings. Nothing in a plug-in. Called first by the processor's destructor.
        A session without the module, or whose last-session restore has not run (and was not replaced by a file
        the player opened), leaves the stored session as it is (settings and session file); the global mappings
        are saved only with the module loaded and once they were read. */
    void SaveSessionState();

    /** Start-up counterpart of SaveSessionState for the first standalone instance: raises the last-preset job
        when there is a last preset, and the controller-settings job. */
    void RestoreStandaloneSession();

    /** The file the standalone application keeps its unsaved session in. */
    static juce::File GetSessionPresetFile();

    /** Whether the standalone window may close: asks when downloads are running. True in a plug-in. */
    bool ConfirmQuitWithDownloads();

    /** The running standalone application's side, or null (plug-ins, tests without one). */
    static StandaloneAppSide* GetStandaloneApp();

    //==============================================================================================================
    juce::Component& GetEditorComponent() noexcept override { return *this; }
    juce::UndoManager& GetUndoManager() noexcept override { return undoManager; }

    /** The queue of deferred control commands, applied on the message thread every 50 ms. Any thread may post. */
    ThreadSafeKolvaneComponentManager& GetComponentManager() noexcept override { return componentManager; }
    bool IsPerformingUndoRedo() const override { return undoManager.isPerformingUndoRedo(); }
    PresetManager* GetPresetManager() const noexcept { return presetManager.get(); }
    JYToolbar& GetToolbar() noexcept { return toolbar; }

    /** The module's panel; null before BuildGui and once OnShutDown has run. */
    JYContainer* GetModulePanel() const noexcept override { return modulePanel.get(); }
    JYCore& GetCore() const noexcept { return core; }

    /** The modal-chooser flag: set while a chooser of the preferences window runs. While set, the module's
        questions and messages are ignored, and buttons and toggles report no presses to their owner records and
        push no values to their host parameters. */
    bool moduleDialogsBlocked = false;
    bool AreModuleDialogsBlocked() const override { return moduleDialogsBlocked; }
    void SetModuleDialogsBlocked (bool blocked) override { moduleDialogsBlocked = blocked; }

    //==============================================================================================================
    // Control edits

    /** The transaction name that the next control undo step opens ("Push" + " " + a toggle's display name, ...).
        A control sets it when the player's gesture starts and undo steps are recorded for controls. */
    void SetPendingUndoName (const juce::String& name) override;
    bool HasPendingUndoName() const noexcept { return undoNamePending; }
    const juce::String& GetPendingUndoName() const noexcept { return pendingUndoName; }

    /** Records one undo step of a control on the undo manager (which owns it from then on): a pending name first
        begins a new transaction with that name and is used up; without one the step joins the current
        transaction, so every step of one gesture undoes together. Returns the undo manager's answer. */
    bool PerformControlUndo (juce::UndoableAction* step) override;

    /** A control edit that is not recorded as an undo step: the preset counts as changed (the just-loaded mark is
        cleared; the toolbar refreshes when the mark changes). */
    void MarkPresetChangedByControl() override { SetPresetModified (true, false); }

    /** True while the preset manager loads a preset (until its deferred end has run). */
    bool IsLoadingPreset() const override;

    //==============================================================================================================
    // Dialogs

    /** Shows a message (OK) or a Yes/No question on the shared message box, inside the user interface, without
        waiting. The answer goes to OnDialogResult with the dialog id, 1 for OK, 3 for Yes, 2 for No, and the user
        data; closing the box gives no answer. withToggle adds a tick box labelled toggleText under the buttons,
        unticked, which the answer's handler reads (SafeMsgDialog::IsToggleOn). Message thread. */
    void ShowMsgDialog (const juce::String& dialogId, const juce::String& title, const juce::String& message,
                        int iconKind, bool question, const juce::var& userData, bool withToggle = false,
                        const juce::String& toggleText = {}) override;

    /** Tells the player on the message box, once the message loop runs, that no module is loaded and why (a
        failure text of the load, may be empty), when the manager is on the screen by then (the standalone
        application's window); nothing is shown when a module is loaded by then. Message thread (or a thread
        holding its lock). */
    void ShowNoModuleMessage (const juce::String& reason);

    /** Tells the player on the message box which of their files could not be read and were set aside, and where
        the copies lie (the notices of DamagedFiles, which the readers of any thread leave): one message for every
        notice waiting. A notice is told once in the process, by the first manager that is on the screen while its
        message box is free; a plug-in's manager is on the screen only while its editor is open, so the notices
        wait for one. A timer asks this while the manager lives (BuildGui to OnShutDown). Message thread. */
    void ShowFilesSetAside();

    /** Opens a web page in the player's browser. When it cannot be opened (no link opener, an address that is no
        web address) the player is told on the message box which page did not open and why. Message thread. */
    bool OpenWebPage (const juce::String& pageName, const juce::String& address);

    /** Closes the preset browser when it is open, keeping its search (a zoom to a control, the toolbar). */
    void ClosePresetBrowser();

    /** The shared message and question box (made with the manager). */
    SafeMsgDialog& GetMessageDialog() const noexcept { return *messageDialog; }

    /** The open dialogs of this instance and the dimming under modal ones; null only while the manager is being
        destroyed. */
    SafeDialogManager* GetDialogManager() const noexcept override { return dialogManager.get(); }

    //==============================================================================================================
    // Preset files, dropped files and program changes (GuiManagerDrops.cpp)

    /** Opens a preset file: with a modified preset (or one that has a factory original) and "bAskToSave" on it
        asks "droppedPresetFile" first and returns true; a file without the preset extension gives false;
        otherwise the file is loaded over a blank preset and, when it lies outside the preset folders, the save
        window opens. A file that is missing, cannot be read or gives no sound changes nothing and is named to the
        player ("Preset Not Loaded"), also after the question. True when loaded or asked. */
    bool OnLoadFile (const juce::String& path);

    /** Selects preset (program mod N) of the current list of N presets, asking "programChangeSwitchDirty" first
        for a modified preset when "bAskToSave" is on; with defer the program-change job does it. Nothing when
        "bProgramChangesChangePresets" is off or the list is empty. */
    void AskSaveOnProgramChange (int program, bool defer);

    /** The zip file whose import question is open. */
    const juce::String& GetZipToImport() const noexcept { return zipToImport; }

    /** The extension of a path as dropped files are judged: from its last '.' when that follows the last
        separator, else "". */
    static juce::String DroppedFileExtension (const juce::String& path);

    // juce::FileDragAndDropTarget: preset files (".oxnelpreset" exactly) and zipped collections (".zip").
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================================================
    // Commands

    /** Opens the save window for the current preset. */
    void ShowSaveWindow();

    /** The new-preset action: with a modified preset and "bAskToSave" (and without force) the "newDoc" question is
        asked and its answer decides; otherwise the blank preset is made at once. */
    void NewPreset (bool force);

    /** Holds the editor's commands and their keys (the toolbar appends the key texts to its tooltips). */
    juce::ApplicationCommandManager& GetCommandManager() noexcept { return commandManager; }

    // juce::ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    //==============================================================================================================
    // Updates and notifications

    /** True when the product-information source counts updates, a newer version exists, or the plug-in record's
        installed and server builds differ. */
    bool HasUpdateAvailable() override;

    /** The update offer: run at the end of start-up and when fresh product information arrives. */
    void AskToUpdate();

    /** The question of the toolbar's "Update Available!" item. */
    void AskToUpdateNow();

    /** After the update mode changed: clears the update marker when an update is available and the mode is not 0. */
    void HandleUpdateMode() override;

    /** Deletes the update marker; removes the toolbar's update item when "bShouldShowUpdatesOnToolbar" is off. */
    void ClearUpdateMarker();

    /** Shows or removes the toolbar's "Update Available!" item. */
    void ShowUpdateItem (bool show) override;
    bool IsUpdateItemShown() const noexcept { return updateItemShown; }

    /** Opens the notification window for the first unread notification of the web client. */
    void ShowNotification();

    SoftwareUpdater* GetSoftwareUpdater() const noexcept override { return softwareUpdater.get(); }
    UpdatePrompts* GetUpdatePrompts() const noexcept { return updatePrompts.get(); }

    /** The settings window, made with the user interface; null before BuildGui and once OnShutDown has run. */
    JYPreferencePanel* GetPreferencePanel() const noexcept { return preferencePanel.get(); }

    /** The about box, made on first use, shown over the user interface. */
    void ShowAboutBox();
    AboutBox* GetAboutBox() const noexcept { return aboutBox.get(); }

    //==============================================================================================================
    // Value tips

    /** The bubbles of the panel's controls; null before BuildGui and once OnShutDown has run. */
    JYToolTipManager* GetToolTipManager() const noexcept override { return toolTipManager.get(); }

    /** A control's value changed: its bubble shows (adjusting while the mouse is down; the double-click flag asks
        for a hover bubble) when the tooltip preferences allow it: with a live instance, only with
        "bShowTooltipsOnMouseDown" while the mouse is down, or with "bShowTooltipsWhenAdjustingAControl" while it
        is not. */
    void ShowTooltipFor (JYComponent* control, bool mouseDown, bool doubleClick) override;

    /** The bubble of a control, whatever the preferences. */
    void ShowValueTipFor (JYComponent* control, bool adjusting, bool hover) override;

    /** The mouse rests over a control: the hover timer is armed, unless (with a live instance) both tooltip
        preferences are off. */
    void ArmTooltipFor (JYComponent* control) override;

    /** The control's bubble becomes a text field for its value. */
    void EditControlValue (JYComponent* control) override;

    /** The hover delay of the bubbles, in milliseconds ("tooltipDelayMils"). */
    void SetTooltipDelay (int milliseconds) override;

    /** The notification-suppression flag: while set (around the preferences window's interface page), the switch
        does not report its value changes to its owner record. */
    bool suppressControlNotifications = false;
    bool AreControlNotificationsSuppressed() const override { return suppressControlNotifications; }

    /** When set, the layout gives the module panel the area left by the toolbar and the tabbed panel. */
    bool panelShown = true;

    /** Brings the toolbar's items up to date. */
    void RefreshToolbar() override;

    //==============================================================================================================
    // juce::Component
    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void focusGained (FocusChangeType cause) override;
    void parentHierarchyChanged() override;

    // SafeDialogListener
    bool OnDialogClosed (juce::String dialogId) override;
    bool OnDialogResult (juce::String dialogId, int result, juce::var userData) override;

    // juce::ActionListener
    void actionListenerCallback (const juce::String& message) override;

    // juce::AsyncUpdater
    void handleAsyncUpdate() override;

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // juce::MultiTimer: 1 scroll animation, 2 auto-scrolling
    void timerCallback (int timerId) override;

private:
    bool TakeJob (Job job) noexcept;
    void RunJob (Job job);
    void RunLastPresetJob();
    void RunCommandLineFileJob();
    void UpdateShowingFlag();
    bool IsRunningStandalone() const;
    bool IsModuleLoaded() const;
    void SetModifiedMark (bool modified);
    void ApplyPluginState (const juce::ValueTree& state);
    bool OnPresetFileDialogResult (const juce::String& dialogId, int result, const juce::var& userData);
    bool HandleDroppedZip (const juce::String& path);
    void ImportDroppedZip (const juce::String& name);
    juce::String GetUserPresetRoot() const;

    /** Loads a dropped preset file over a blank preset; one that is missing, cannot be read or gives no sound is
        named to the player ("Preset Not Loaded") and changes nothing. False when it did not load. */
    bool LoadDroppedPresetFile (const juce::String& path);

    /** True when a file named to the editor (dropped, on the command line) has a name that is text; otherwise
        logs that the caller skipped it, naming its folder. */
    static bool IsUsableFileName (const juce::String& path, const juce::String& caller);
    juce::Component* GetPanelComponent() const;
    juce::Rectangle<int> GetPanelDefaultArea() const;
    void AutoScrollStep();
    void MakeBlankPreset();

    void RegisterCommands();
    void StepZoom (int percent);

    /** Hands key presses to the command keys. X reports Ctrl with a letter as a control character (Ctrl+K as 0x0b),
        which the framework's key comparison does not take for the letter: such presses are compared by their key
        code alone. */
    struct CommandKeys final : juce::KeyListener
    {
        explicit CommandKeys (GuiManager& o) : owner (o) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
        bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;
        GuiManager& owner;
    };

    struct AudioJobWatcher final : juce::Timer
    {
        explicit AudioJobWatcher (GuiManager& o) : owner (o) {}
        void timerCallback() override;
        GuiManager& owner;
    };

    /** Asks ShowFilesSetAside every few hundred milliseconds. */
    struct SetAsideWatcher final : juce::Timer
    {
        explicit SetAsideWatcher (GuiManager& o) : owner (o) {}
        void timerCallback() override { owner.ShowFilesSetAside(); }
        GuiManager& owner;
    };

    JYCore& core;
    juce::UndoManager undoManager;
    ThreadSafeKolvaneComponentManager componentManager;
    std::unique_ptr<PresetManager> presetManager;
    JYToolbar toolbar;
    std::unique_ptr<JYContainer> modulePanel;
    std::unique_ptr<TabbedPanel> tabbedPanel;
    std::unique_ptr<AboutBox> aboutBox;
    std::unique_ptr<JYPreferencePanel> preferencePanel;
    std::unique_ptr<SafeMsgDialog> messageDialog;
    std::unique_ptr<SafeDialogManager> dialogManager;
    std::unique_ptr<JYToolTipManager> toolTipManager;

    /** What the computer-keyboard tab needs of this manager, and the tab. */
    struct QwertySide;
    std::unique_ptr<MTKEditorSide> qwertySide;
    std::unique_ptr<MTK> qwertyKeyboard;
    const ComputerKeyStates* qwertyKeyStates = nullptr;

    /** What the update prompts need of this user interface. */
    struct UpdatePromptsHost;
    std::unique_ptr<UpdatePromptsHost> updatePromptsHost;
    std::unique_ptr<SoftwareUpdater> softwareUpdater;
    std::unique_ptr<UpdatePrompts> updatePrompts;
    bool updateItemShown = false;
    void ConnectUpdates();
    void DisconnectUpdates();

    std::atomic<uint32_t> jobs { 0 };
    std::atomic<int> pendingProgram { 0 };
    std::atomic<bool> showing { false };

    bool presetModified = false;
    bool presetJustLoaded = false;
    bool keepModifiedOnce = false;
    bool tabShown = false;
    int tabIndex = 2;
    double zoom = 1.0;
    double chosenZoom = 1.0;
    int viewResizes = 0;
    bool recordZoomOnResize = false;
    bool mpeMode = false;
    juce::ValueTree heldPluginState;
    juce::String zipToImport;
    juce::String pendingUndoName;
    bool undoNamePending = false;

    std::unique_ptr<GuiManagerViewport> viewport;
    juce::Point<int> scrollStart, scrollTarget;
    double scrollProgress = 0.0;

    juce::ApplicationCommandManager commandManager;
    CommandKeys commandKeys { *this };
    AudioJobWatcher audioJobWatcher { *this };
    SetAsideWatcher setAsideWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiManager)
};
