#include "editor/GuiManager.h"

#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/TimeStampLogger.h"
#include "presets/PresetManager.h"

namespace
{
constexpr int defaultPanelWidth = 700;
constexpr int defaultPanelHeight = 450;
constexpr int audioJobPollMs = 15;
} // namespace

GuiManager::GuiManager (JYCore& c) : core (c)
{
    setOpaque (true);
}

GuiManager::~GuiManager()
{
    audioJobWatcher.stopTimer();
    cancelPendingUpdate();
}

void GuiManager::BuildGui()
{
    modulePanel = std::make_unique<JYContainer> (core);
    modulePanel->setSize (defaultPanelWidth, defaultPanelHeight);
    addAndMakeVisible (*modulePanel);

    presetManager = std::make_unique<PresetManager> (core);
    setSize (defaultPanelWidth, defaultPanelHeight);
    audioJobWatcher.startTimer (audioJobPollMs);
}

void GuiManager::OnShutDown()
{
    audioJobWatcher.stopTimer();
    cancelPendingUpdate();
    presetManager.reset();

    if (modulePanel != nullptr)
    {
        modulePanel->UnloadModule();
        modulePanel.reset();
    }
}

//==================================================================================================================
// Jobs

void GuiManager::RaiseJob (Job job)
{
    jobs.fetch_or ((uint32_t) job);
    triggerAsyncUpdate();
}

void GuiManager::RaiseJobFromAudioThread (Job job) noexcept
{
    jobs.fetch_or ((uint32_t) job);
}

bool GuiManager::IsJobRaised (Job job) const noexcept
{
    return (jobs.load() & (uint32_t) job) != 0;
}

bool GuiManager::TakeJob (Job job) noexcept
{
    return (jobs.fetch_and (~(uint32_t) job) & (uint32_t) job) != 0;
}

void GuiManager::FlashMidiLed() noexcept
{
    if (! showing.load (std::memory_order_relaxed) || IsJobRaised (Job::midiLed))
        return;
    RaiseJobFromAudioThread (Job::midiLed);
}

void GuiManager::RequestProgramChange (int program) noexcept
{
    pendingProgram.store (program);
    RaiseJobFromAudioThread (Job::programChange);
}

void GuiManager::AudioJobWatcher::timerCallback()
{
    if (owner.jobs.load() != 0)
        owner.triggerAsyncUpdate();
}

void GuiManager::handleAsyncUpdate()
{
    struct JobOrder
    {
        Job job;
        bool waitsForModule;
    };

    static constexpr JobOrder order[] = {
        { Job::notification, false },       { Job::delayedZoom, false },
        { Job::commandLineFile, false },    { Job::programChange, false },
        { Job::midiLed, false },            { Job::lastPreset, true },
        { Job::heldState, false },          { Job::controllerSettingsGlobal, true },
        { Job::controllerSettingsPlugin, true }, { Job::standaloneStartup, false },
        { Job::tempoDisplay, false },
    };

    const bool moduleLoaded = core.module != nullptr;

    for (const auto& entry : order)
    {
        if (! IsJobRaised (entry.job) || (entry.waitsForModule && ! moduleLoaded))
            continue;

        TakeJob (entry.job);
        RunJob (entry.job);
    }
}

void GuiManager::RunJob (Job job)
{
    switch (job)
    {
        case Job::programChange:
            TimeStampLogger::Write ("Program change " + juce::String (pendingProgram.load()) + " received");
            break;

        case Job::tempoDisplay:
            RefreshToolbar();
            break;

        case Job::notification:
        case Job::delayedZoom:
        case Job::commandLineFile:
        case Job::midiLed:
        case Job::lastPreset:
        case Job::heldState:
        case Job::controllerSettingsGlobal:
        case Job::controllerSettingsPlugin:
        case Job::standaloneStartup:
            break;
    }
}

void GuiManager::ClearStandaloneRestoreFlags()
{
    TakeJob (Job::lastPreset);
}

void GuiManager::SetPendingZoom (double newZoom)
{
    if (newZoom > 0.0)
        zoom = newZoom;
}

int GuiManager::GetPresetCountForAudioThread() const noexcept
{
    return presetManager != nullptr ? presetManager->GetPresetCountForAudioThread() : 0;
}

void GuiManager::RefreshToolbar() {}

//==================================================================================================================
// State

void GuiManager::SaveSessionState() {}

void GuiManager::SavePluginStateToValueTree (juce::ValueTree&) {}

void GuiManager::LoadPluginStateFromValueTree (const juce::ValueTree& state)
{
    if (! state.isValid())
        return;
}

//==================================================================================================================
// Component

void GuiManager::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void GuiManager::resized() {}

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

void GuiManager::actionListenerCallback (const juce::String&) {}
