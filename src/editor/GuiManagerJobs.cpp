// GuiManager: jobs, broadcast messages, change messages and timers.
#include "editor/GuiManager.h"

#include "cables/CableMgr.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleObject.h"
#include "core/SharedStringConstants.h"
#include "core/JYPrefs.h"
#include "platform/TimeStampLogger.h"
#include "mapping/ControlMappingManager.h"
#include "presets/PresetManager.h"
#include "services/UpdatePrompts.h"

namespace
{
namespace Ids = SharedStringConstants::NotificationIds;

/** The standalone application object announces a new command line with this message. */
const juce::String appNewCommandLine { "APP_NEW_COMMAND_LINE" };
// The string must match the sender's exactly. On this message actionListenerCallback goes on to
// AskToUpdate.
const juce::String userCatalogReceived { "user_catalog_received" };
const juce::String notificationsReceived { "notifications_received" };
} // namespace

//==================================================================================================================
// Jobs

void GuiManager::RaiseJob (Job job)
{
    // Each job is a bit of its own, so several can wait together and one raised twice still runs
    // once. The bit is set before the update is triggered, so the handler is sure to find it.
    jobs.fetch_or ((uint32_t) job);
    triggerAsyncUpdate();
}

// Sets the bit and no more. Triggering the update posts a message, which may lock or allocate and
// so does not belong on the audio thread; AudioJobWatcher does that from its timer.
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
    // fetch_and returns the bits as they were before, so clearing and testing are one atomic step.
    // With bits 101, taking 100 leaves 001 and returns true; taking it again returns false.
    return (jobs.fetch_and (~(uint32_t) job) & (uint32_t) job) != 0;
}

void GuiManager::FlashMidiLed() noexcept
{
    // Called for MIDI traffic, so it gives up early if the editor is hidden or a flash is already
    // waiting.
    if (! showing.load (std::memory_order_relaxed) || IsJobRaised (Job::midiLed))
        return;
    RaiseJobFromAudioThread (Job::midiLed);
}

void GuiManager::RequestProgramChange (int program) noexcept
{
    // The number must be stored before the bit is set, or the handler could see the job and read
    // the previous program.
    pendingProgram.store (program);
    RaiseJobFromAudioThread (Job::programChange);
}

void GuiManager::AudioJobWatcher::timerCallback()
{
    // Catches jobs raised on the audio thread. It also keeps triggering while a job waits for the
    // module, so such a job runs soon after the module is loaded.
    if (owner.jobs.load() != 0)
        owner.triggerAsyncUpdate();
}

// Goes through the table once, top to bottom, so the order of its rows is the order in which
// waiting jobs run. A job that has no row here would never run, and its bit would keep the watcher
// triggering.
void GuiManager::handleAsyncUpdate()
{
    enum class Wait
    {
        no,        // runs whenever raised
        forModule, // stays raised until the module is loaded
        drop       // taken, but does nothing without the module
    };

    struct JobOrder
    {
        Job job;
        Wait wait;
    };

    // The command line's file comes before the last session's preset, and both come before the
    // controller settings. Moving a row changes what a later job finds already done.
    static constexpr JobOrder order[] = {
        { Job::notification, Wait::no },
        { Job::delayedZoom, Wait::no },
        { Job::commandLineFile, Wait::drop },
        { Job::programChange, Wait::no },
        { Job::midiLed, Wait::no },
        { Job::lastPreset, Wait::forModule },
        { Job::heldState, Wait::no },
        { Job::controllerSettingsGlobal, Wait::forModule },
        { Job::controllerSettingsPlugin, Wait::forModule },
        { Job::standaloneStartup, Wait::no },
        { Job::tempoDisplay, Wait::no },
    };

    for (const auto& entry : order)
    {
        // Each job looks at the module afresh: an earlier job may have changed what is loaded.
        if (! IsJobRaised (entry.job) || (entry.wait == Wait::forModule && ! IsModuleLoaded()))
            continue;

        // The program-change job clears its flag after its work, so that a change arriving meanwhile is not lost.
        if (entry.job != Job::programChange)
            TakeJob (entry.job);

        // The bit has been taken by now, so the job is gone for good and does not run once a
        // module arrives.
        if (entry.wait == Wait::drop && ! IsModuleLoaded())
            continue;

        RunJob (entry.job);

        if (entry.job == Job::programChange)
            TakeJob (entry.job);
    }
}

void GuiManager::RunJob (Job job)
{
    switch (job)
    {
        case Job::notification:
            ShowNotification();
            if (isShowing())
                grabKeyboardFocus();
            break;

        case Job::delayedZoom:
            TimeStampLogger::Write ("Doing delayed zoom of " + juce::String (zoom));
            // The tab window is restored to its remembered state before the zoom is applied to the
            // whole.
            ShowTabWindow (tabShown, tabIndex, true);
            SetZoom (zoom, false);
            break;

        case Job::programChange:
            TimeStampLogger::Write ("Program change " + juce::String (pendingProgram.load()) + " received");
            // Passing false makes the change happen now; true would raise the same job again.
            AskSaveOnProgramChange (pendingProgram.load(), false);
            break;

        case Job::lastPreset:
            RunLastPresetJob();
            break;

        case Job::commandLineFile:
            RunCommandLineFileJob();
            break;

        case Job::heldState:
            LoadFailedPluginState();
            break;

        case Job::tempoDisplay:
            RefreshToolbar();
            break;

        case Job::controllerSettingsGlobal:
            // Global settings are loaded by this job and the plugin's own by the next one, in the
            // order of the table.
            if (auto* mapping = core.GetMappingManager())
                mapping->LoadControllerSettings (true);
            break;

        case Job::controllerSettingsPlugin:
            if (auto* mapping = core.GetMappingManager())
                mapping->LoadControllerSettings (false);
            break;

        case Job::midiLed:
            toolbar.FlashMidiLed();
            break;

        case Job::standaloneStartup:
            break;
    }
}

//==================================================================================================================
// Broadcast and change messages

void GuiManager::actionListenerCallback (const juce::String& message)
{
    // Passed on unchanged to whoever listens to this manager.
    if (message == Ids::ShowingModalDialog || message == Ids::ClosingModalDialog)
        sendActionMessage (message);
    else if (message == Ids::PrefsChanged)
    {
        SetTooltipDelay (JYPrefs::GetInstance()->values.tooltipDelayMils);
        if (modulePanel != nullptr)
            modulePanel->ApplyPreferences();
        // The cable layer is null in a product without cables, which then has nothing to update.
        if (auto* cableLayer = CableMgr::Of (&core))
            cableLayer->ApplyPrefs();
    }
    else if (message == appNewCommandLine)
        RaiseJob (Job::commandLineFile);
    else if (message == notificationsReceived)
    {
        // Nothing is shown while the editor is hidden.
        if (isShowing())
            ShowNotification();
    }
    else if (message == userCatalogReceived)
        AskToUpdate();
}

// Keeps the modified mark up to date from two sources: the undo manager reports edits, which set
// it, and the preset manager reports a changed preset, which clears it.
void GuiManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &undoManager)
    {
        // The first report after a blank preset was made comes from making it and not from the
        // user, so it uses up the flag and leaves the mark alone. The report after that sets the
        // mark.
        if (presetJustLoaded)
        {
            presetJustLoaded = false;
            return;
        }

        SetModifiedMark (true);
        RefreshToolbar();
    }
    else if (presetManager != nullptr && source == presetManager.get())
    {
        // When this flag is set, one report from the preset manager passes without clearing the
        // mark.
        if (! keepModifiedOnce)
        {
            presetJustLoaded = false;
            SetModifiedMark (false);
        }

        // Reset after every report from the preset manager, so the exception holds for a single
        // one.
        keepModifiedOnce = false;
        RefreshToolbar();
    }
}
