#include "editor/GuiManager.h"

#include "controls/JYToolTipManager.h"
#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/JypluginAudioProcessor.h"
#include "core/TimeStampLogger.h"
#include "editor/AboutBox.h"
#include "editor/GuiManagerViewport.h"
#include "editor/JypluginAudioProcessorEditor.h"
#include "editor/TabbedPanel.h"
#include "entry/standalone/JYStandaloneFilterApp.h"
#include "lookandfeel/JYLookAndFeel.h"
#include "presets/PresetManager.h"

namespace
{
constexpr int audioJobPollMs = 15;
constexpr int initialPanelWidth = 700;
constexpr int initialPanelHeight = 450;

/** Whether any GuiManager of the process has been painted. Message thread. */
bool anyGuiManagerPainted = false;
} // namespace

GuiManager::GuiManager (JYCore& c)
    : core (c),
      componentManager (TSApplyContext { this, &c, "" }),
      toolbar (c)
{
    if (auto* app = GetStandaloneApp())
        app->addActionListener (this);
}

GuiManager::~GuiManager()
{
    jassert (presetManager == nullptr);  // JYCore runs OnShutDown first

    if (auto* app = GetStandaloneApp())
        app->removeActionListener (this);

    audioJobWatcher.stopTimer();
    stopTimer (1);
    stopTimer (2);
    cancelPendingUpdate();
    removeAllActionListeners();
    setLookAndFeel (nullptr);
}

//==================================================================================================================
// Start-up and teardown

void GuiManager::BuildGui()
{
    // Every widget of the editor draws with the process-wide look and feel.
    auto* lookAndFeel = JYLookAndFeel::GetInstance();
    if (&getLookAndFeel() != lookAndFeel)
    {
        setLookAndFeel (lookAndFeel);
        sendLookAndFeelChange();
    }

    modulePanel = std::make_unique<JYContainer> (core);
    modulePanel->setSize (initialPanelWidth, initialPanelHeight);
    addAndMakeVisible (*modulePanel);

    presetManager = std::make_unique<PresetManager> (core, *this);
    presetManager->addChangeListener (this);

    toolTipManager = std::make_unique<JYToolTipManager> (this);
    toolTipManager->SetHoverDelay (JYPrefs::GetInstance()->values.tooltipDelayMils);

    toolbar.FillItems();
    addChildComponent (toolbar);
    modulePanel->SetEditorExtras (false, true);

    undoManager.addChangeListener (this);
    JYPrefs::GetInstance()->addActionListener (this);

    audioJobWatcher.startTimer (audioJobPollMs);
}

void GuiManager::FinishStartup()
{
    toolbar.setVisible (true);
    SetMPEMode (JYPrefs::GetInstance()->values.bMPEMode);

    if (IsRunningStandalone())
        RaiseJob (Job::commandLineFile);

    if (heldPluginState.isValid())
        RaiseJob (Job::heldState);

    if (! IsRunningStandalone())
        RaiseJob (Job::controllerSettingsPlugin);

    const auto& activeTheme = JYPrefs::GetInstance()->values.activeTheme;
    if (modulePanel != nullptr && modulePanel->GetThemeNames().size() > 1 && activeTheme.isNotEmpty())
        modulePanel->SetTheme (activeTheme);

    resized();
}

void GuiManager::OnShutDown()
{
    TimeStampLogger::Write ("GuiManager::OnShutDown() ENTER");

    audioJobWatcher.stopTimer();
    undoManager.removeChangeListener (this);

    // The look and feel exists, so that resetting this component's own one below falls back on it.
    JYLookAndFeel::GetInstance();

    toolbar.ClearItems();

    if (modulePanel != nullptr)
        modulePanel->UnloadModule();

    if (presetManager != nullptr)
    {
        presetManager->removeChangeListener (this);
        presetManager.reset();
    }

    // No value bubble is shown from here on; the open ones go.
    if (toolTipManager != nullptr)
    {
        toolTipManager->SetShutDown (true);
        toolTipManager->CloseAll();
    }

    // The panel goes while the viewport that may show it still exists: both only let go of it.
    modulePanel.reset();
    toolTipManager.reset();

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
    removeActionListener (&editor);

    if (modulePanel != nullptr)
        modulePanel->removeActionListener (&editor);

    editor.removeChildComponent (this);
}

//==================================================================================================================
// Preset-modified state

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

int GuiManager::GetPresetCountForAudioThread() const noexcept
{
    return presetManager != nullptr ? presetManager->GetPresetCountForAudioThread() : 0;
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

void GuiManager::parentHierarchyChanged()
{
    UpdateShowingFlag();
}

void GuiManager::UpdateShowingFlag()
{
    showing.store (isShowing(), std::memory_order_relaxed);
}

JYStandaloneFilterApp* GuiManager::GetStandaloneApp()
{
    return JYStandaloneFilterApp::GetInstance();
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
