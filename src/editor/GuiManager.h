#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class JYContainer;
class JYCore;
class PresetManager;

/** The per-instance hub of the user interface.

    JYCore makes it while the processor starts (long before a host opens an editor) and deletes it when the
    instance goes. It is the component the editor shows, and it owns what the player sees and edits around the
    module's panel, including the one undo manager through which every undoable edit of the instance goes.

    Requests that arrive from other threads become job flags that handleAsyncUpdate runs on the message thread.
    The audio thread only sets flags (RaiseJobFromAudioThread); a short message-thread timer notices them, so the
    audio thread never posts a message or takes a lock here.
*/
class GuiManager : public juce::Component,
                   public juce::ActionListener,
                   public juce::ActionBroadcaster,
                   public juce::AsyncUpdater
{
public:
    /** Jobs run by handleAsyncUpdate, in this order. */
    enum class Job : uint32_t
    {
        notification = 1u << 0,
        delayedZoom = 1u << 1,
        commandLineFile = 1u << 2,
        programChange = 1u << 3,
        midiLed = 1u << 4,
        lastPreset = 1u << 5,
        heldState = 1u << 6,
        controllerSettingsGlobal = 1u << 7,
        controllerSettingsPlugin = 1u << 8,
        standaloneStartup = 1u << 9,
        tempoDisplay = 1u << 10
    };

    explicit GuiManager (JYCore& core);
    ~GuiManager() override;

    /** Builds the user interface: called once by JYCore right after construction. */
    void BuildGui();

    /** Unhooks and deletes what BuildGui made; called by JYCore before it deletes the manager. */
    void OnShutDown();

    //==============================================================================================================
    // Jobs

    /** Raises a job and triggers the asynchronous update. Message thread (or any thread but the audio thread). */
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

    /** Clears the standalone session's restore flags (start-up without a last preset to load). */
    void ClearStandaloneRestoreFlags();

    /** The zoom that start-up hands over in the plug-ins; applied as the panel's zoom. */
    void SetPendingZoom (double newZoom);
    double GetZoom() const noexcept { return zoom; }

    //==============================================================================================================
    // State

    /** In the standalone application, records the last preset and saves the session preset. Called first by the
        processor's destructor. */
    void SaveSessionState();

    /** Fills a "savedState" tree with the editor state and the current preset tree. */
    void SavePluginStateToValueTree (juce::ValueTree& state);

    /** Restores from a tree read from the host's data; an invalid tree changes nothing. */
    void LoadPluginStateFromValueTree (const juce::ValueTree& state);

    //==============================================================================================================
    juce::UndoManager& GetUndoManager() noexcept { return undoManager; }
    PresetManager* GetPresetManager() const noexcept { return presetManager.get(); }

    /** The module's panel; null before BuildGui and once OnShutDown has run. */
    JYContainer* GetModulePanel() const noexcept { return modulePanel.get(); }
    JYCore& GetCore() const noexcept { return core; }

    /** Number of presets in the current list, readable from the audio thread. */
    int GetPresetCountForAudioThread() const noexcept;

    /** Brings the toolbar's items up to date. */
    void RefreshToolbar();

    // juce::Component
    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // juce::ActionListener
    void actionListenerCallback (const juce::String& message) override;

    // juce::AsyncUpdater
    void handleAsyncUpdate() override;

private:
    bool TakeJob (Job job) noexcept;
    void RunJob (Job job);
    void UpdateShowingFlag();

    struct AudioJobWatcher final : juce::Timer
    {
        explicit AudioJobWatcher (GuiManager& o) : owner (o) {}
        void timerCallback() override;
        GuiManager& owner;
    };

    JYCore& core;
    juce::UndoManager undoManager;
    std::unique_ptr<PresetManager> presetManager;
    std::unique_ptr<JYContainer> modulePanel;
    std::atomic<uint32_t> jobs { 0 };
    std::atomic<int> pendingProgram { 0 };
    std::atomic<bool> showing { false };
    double zoom = 1.0;
    AudioJobWatcher audioJobWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiManager)
};
