#include "editor/GuiManager.h"

#include "cables/CableMgr.h"
#include "controls/JYToolTipManager.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ProcessorSide.h"
#include "core/ModuleUnloadCallbacks.h"
#include "platform/TimeStampLogger.h"
#include "editor/AboutBox.h"
#include "editor/GuiManagerViewport.h"
#include "editor/JypluginAudioProcessorEditor.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogManager.h"
#include "dialogs/SafeMsgDialog.h"
#include "editor/TabbedPanel.h"
#include "editor/StandaloneAppSide.h"
#include "keyboards/MTK.h"
#include "keyboards/MTKEditorSide.h"
#include "lookandfeel/JYLookAndFeel.h"
#include "mapping/MPEManager.h"
#include "presets/PresetManager.h"
#include "services/JYInternet.h"
#include "services/JYPreferencePanel.h"
#include "services/SoftwareUpdater.h"
#include "services/UpdatePrompts.h"

namespace
{
constexpr int audioJobPollMs = 15;
constexpr int setAsidePollMs = 250;
constexpr int initialPanelWidth = 700;
constexpr int initialPanelHeight = 450;
constexpr float dimOpacity = 0.6f;

/** Whether any GuiManager of the process has been painted. Message thread. */
bool anyGuiManagerPainted = false;
} // namespace

GuiManager::GuiManager (JYCore& c)
    : core (c),
      componentManager (TSApplyContext { this, &c, "" }),
      toolbar (c)
{
    // The shared message box answers to this manager and is centred over it; the dialog manager dims the manager
    // under modal dialogs and tells it when they open and close.
    // The command keys act while this manager or one of its children has the keyboard focus.
    setWantsKeyboardFocus (true);

    messageDialog = std::make_unique<SafeMsgDialog> (&core, this, this);
    dialogManager = std::make_unique<SafeDialogManager> (&core, true, dimOpacity);
    dialogManager->addActionListener (this);

    // Before a module shuts down (a reload, or the instance going), its dialogs and questions close while it still
    // runs: none stays open over the next module or answers into one that is gone.
    ModuleUnloadCallbacks::Register (core, [this]
    {
        if (dialogManager != nullptr)
            dialogManager->CloseAll();
        // The module's controls go with it: so do the toolbar items that hold them.
        toolbar.RemoveGenericItems();
    });

    if (auto* app = GetStandaloneApp())
        app->GetCommandLineBroadcaster().addActionListener (this);
}

GuiManager::~GuiManager()
{
    jassert (presetManager == nullptr);  // JYCore runs OnShutDown first

    removeKeyListener (&commandKeys);
    ModuleUnloadCallbacks::Unregister (core);
    dialogManager->removeActionListener (this);
    if (auto* app = GetStandaloneApp())
        app->GetCommandLineBroadcaster().removeActionListener (this);

    // The dialogs go before the manager that keeps their stacks (their frames unregister on the way).
    qwertyKeyboard.reset();
    qwertySide.reset();
    messageDialog.reset();
    aboutBox.reset();
    dialogManager.reset();

    audioJobWatcher.stopTimer();
    setAsideWatcher.stopTimer();
    stopTimer (1);
    stopTimer (2);
    cancelPendingUpdate();
    removeAllActionListeners();
    setLookAndFeel (nullptr);
}

//==================================================================================================================
// Start-up and teardown

/** The update prompts ask through this user interface's message boxes and show its toolbar's update item. */
struct GuiManager::UpdatePromptsHost final : UpdatePrompts::Host
{
    explicit UpdatePromptsHost (GuiManager& o) : owner (o) {}

    bool IsMessageBoxOpen() override { return owner.messageDialog != nullptr && owner.messageDialog->IsOpen(); }

    void AskYesNo (const juce::String& dialogId, int iconKind, const juce::String& title,
                   const juce::String& text) override
    {
        owner.ShowMsgDialog (dialogId, title, text, iconKind, true, {});
    }

    void ShowMessage (const juce::String& dialogId, int iconKind, const juce::String& title,
                      const juce::String& text) override
    {
        owner.ShowMsgDialog (dialogId, title, text, iconKind, false, {});
    }

    void ShowUpdateItem (bool show) override { owner.ShowUpdateItem (show); }
    juce::Component* GetNotificationParent() override { return &owner; }
    JYCore* GetDialogOwner() override { return &owner.core; }

    GuiManager& owner;
};

void GuiManager::ConnectUpdates()
{
    auto* client = JYInternet::GetInstance();
    client->addActionListener (this);
    client->GetProductInfo().addActionListener (this);

    updatePromptsHost = std::make_unique<UpdatePromptsHost> (*this);
    updatePrompts.reset();
    softwareUpdater = std::make_unique<SoftwareUpdater> (this);
    updatePrompts = std::make_unique<UpdatePrompts> (*updatePromptsHost, *softwareUpdater);
}

void GuiManager::DisconnectUpdates()
{
    updatePrompts.reset();
    softwareUpdater.reset();
    updatePromptsHost.reset();

    if (JYInternet::GetUserCount() > 0)
    {
        auto* client = JYInternet::GetInstance();
        client->removeActionListener (this);
        client->GetProductInfo().removeActionListener (this);
    }
}

void GuiManager::BuildGui()
{
    // Every widget of the editor draws with the process-wide look and feel.
    auto* sharedLookAndFeel = JYLookAndFeel::GetInstance();
    if (&getLookAndFeel() != sharedLookAndFeel)
    {
        setLookAndFeel (sharedLookAndFeel);
        sendLookAndFeelChange();
    }

    modulePanel = std::make_unique<JYContainer> (core);

    // The cable layer exists only in a product whose cables switch is on.
    if (JYPrefs::GetInstance()->switches.cables)
        modulePanel->SetCableLayer (std::make_unique<CableMgr> (core));

    modulePanel->setSize (initialPanelWidth, initialPanelHeight);
    addAndMakeVisible (*modulePanel);

    presetManager = std::make_unique<PresetManager> (core, *this);
    presetManager->addChangeListener (this);

    // The default keys act whenever this manager or one of its children has the keyboard focus.
    RegisterCommands();

    toolTipManager = std::make_unique<JYToolTipManager> (this);
    toolTipManager->SetHoverDelay (JYPrefs::GetInstance()->values.tooltipDelayMils);

    toolbar.FillItems();
    addChildComponent (toolbar);
    modulePanel->SetEditorExtras (false, true);

    ConnectUpdates();

    preferencePanel = std::make_unique<JYPreferencePanel> (core, *this);

    undoManager.addChangeListener (this);
    JYPrefs::GetInstance()->addActionListener (this);

    audioJobWatcher.startTimer (audioJobPollMs);
    setAsideWatcher.startTimer (setAsidePollMs);
}

void GuiManager::FinishStartup()
{
    toolbar.setVisible (true);
    SetMPEMode (JYPrefs::GetInstance()->values.bMPEMode);

    if (IsRunningStandalone())
        RaiseJob (Job::commandLineFile);

    if (heldPluginState.isValid())
        RaiseJob (Job::heldState);

    if (softwareUpdater != nullptr && softwareUpdater->CheckVersion())
    {
        JYInternet::GetInstance()->updateOfferPending = true;
        AskToUpdate();
    }

    if (! IsRunningStandalone())
        RaiseJob (Job::controllerSettingsPlugin);

    if (auto* mpe = core.GetMPEManager())
        mpe->SendSettingsToModule();

    const auto& activeTheme = JYPrefs::GetInstance()->values.activeTheme;
    if (modulePanel != nullptr && modulePanel->GetThemeNames().size() > 1 && activeTheme.isNotEmpty())
        modulePanel->SetTheme (activeTheme);

    if (auto* cableLayer = CableMgr::Of (&core))
        cableLayer->ApplyPrefs();

    resized();
}

void GuiManager::OnShutDown()
{
    TimeStampLogger::Write ("GuiManager::OnShutDown() ENTER");

    // From here on dialogs that close no longer restack or dim anything.
    dialogManager->SetDimming (false);

    audioJobWatcher.stopTimer();
    setAsideWatcher.stopTimer();
    undoManager.removeChangeListener (this);

    // The look and feel exists, so that resetting this component's own one below falls back on it.
    JYLookAndFeel::GetInstance();

    toolbar.ClearItems();

    // No question of the module's stays open for a module that is gone.
    dialogManager->CloseAll();

    // The assignments go with the module's controls, without undo steps.
    if (auto* mpe = core.GetMPEManager())
        mpe->ClearAll (false);

    // The settings window's pages reach the panel and the updater: it goes before them.
    preferencePanel.reset();

    if (modulePanel != nullptr)
        modulePanel->UnloadModule();

    // The keyboard tab lets go of what it plays and stops listening to the preset manager before that goes.
    if (qwertyKeyboard != nullptr)
    {
        qwertyKeyboard->Hide();
        qwertyKeyboard->SetMidiOutput (nullptr);
    }

    if (presetManager != nullptr)
    {
        // Program changes arriving on the audio thread from here on find no list to choose from.
        core.PublishPresetCount (0);
        presetManager->removeChangeListener (this);
        presetManager.reset();
    }

    // No value bubble is shown from here on; the open ones go.
    if (toolTipManager != nullptr)
    {
        toolTipManager->SetShutDown (true);
        toolTipManager->CloseAll();
    }

    // The tabbed panel ends learn mode, the MPE highlight and the mapping refresh while the panel still exists.
    tabbedPanel.reset();

    // The panel goes while the viewport that may show it still exists: both only let go of it.
    modulePanel.reset();
    toolTipManager.reset();
    DisconnectUpdates();

    // This component's own look and feel (the shared one, set by BuildGui) is let go of.
    setLookAndFeel (nullptr);
    sendLookAndFeelChange();

    // The last instance takes the shared look and feel with it; a later instance makes a new one.
    if (JYPrefs::GetUserCount() == 1)
        JYLookAndFeel::DeleteInstance();

    JYPrefs::GetInstance()->removeActionListener (this);

    TimeStampLogger::Write ("GuiManager::OnShutDown() EXIT");
}

//==================================================================================================================
// Editors

void GuiManager::AttachToEditor (JypluginAudioProcessorEditor& editor)
{
    setVisible (true);
    editor.addAndMakeVisible (this);
    addActionListener (&editor);

    if (modulePanel != nullptr)
        modulePanel->addActionListener (&editor);
}

void GuiManager::DetachFromEditor (JypluginAudioProcessorEditor& editor)
{
    // The keys held on the computer-keyboard tab go up with the editor: their releases would never reach the tab,
    // and the notes would sound on while the editor is closed. The tab itself stays for the editor's next opening.
    if (qwertyKeyboard != nullptr)
        qwertyKeyboard->ReleaseEverything();

    removeActionListener (&editor);

    if (modulePanel != nullptr)
        modulePanel->removeActionListener (&editor);

    editor.removeChildComponent (this);
}

//==================================================================================================================
// Preset-modified state

bool GuiManager::IsLoadingPreset() const
{
    return presetManager != nullptr && presetManager->IsLoading();
}

void GuiManager::SetPresetModified (bool modified, bool justLoaded)
{
    presetJustLoaded = justLoaded;
    SetModifiedMark (modified);
}

void GuiManager::SetModifiedMark (bool modified)
{
    if (presetModified == modified)
        return;

    presetModified = modified;
    RefreshToolbar();
}

void GuiManager::RefreshToolbar()
{
    toolbar.RefreshItems();
}

//==================================================================================================================
// Component

void GuiManager::paint (juce::Graphics&)
{
    if (anyGuiManagerPainted)
        return;

    anyGuiManagerPainted = true;
    RaiseJob (Job::notification);
}

void GuiManager::visibilityChanged()
{
    UpdateShowingFlag();
}

void GuiManager::focusGained (FocusChangeType)
{
    // While a modal dialog asks, the focus belongs to it (the window may have got the focus back only now).
    if (dialogManager != nullptr && ! dialogManager->GetModalDialogs().isEmpty())
        if (auto* newest = dialogManager->GetModalDialogs().getFirst(); newest != nullptr && newest->isShowing())
            newest->grabKeyboardFocus();
}

void GuiManager::parentHierarchyChanged()
{
    UpdateShowingFlag();
}

void GuiManager::UpdateShowingFlag()
{
    showing.store (isShowing(), std::memory_order_relaxed);
}

StandaloneAppSide* GuiManager::GetStandaloneApp()
{
    return StandaloneAppSide::GetRunning();
}

bool GuiManager::IsRunningStandalone() const
{
    const auto* processor = core.GetProcessor();
    return processor != nullptr && processor->IsStandalone();
}

bool GuiManager::IsModuleLoaded() const
{
    return core.module != nullptr;
}
