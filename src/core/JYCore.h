#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include "core/OversamplingBiquad.h"

class ControlMappingManager;
class DialogHub;
class GuiManager;
class JYHost;
class JYResources;
class JYSoundManager;
class KolvaneGLManager;
class MPEManager;
class MidiLearnHooks;
class ModifiedTooltipWindow;
class ModuleObject;
class MpeHooks;
class PanelEditorSide;
class ProcessorSide;

/** The per-instance context: what every part of one plug-in instance reaches.

    It holds (but does not own) the instance's parts: the processor's side, the user-interface manager and the
    sides it implements, the controller-mapping and MPE managers and the hooks they implement, the sound and texture
    managers, the host object handed to the module and the module's log object; JYInstance, the composed instance
    above every feature, makes them, fills these slots as it makes each one and empties them as it deletes them. It
    holds the module object and the module timer, and carries the per-block data that the host object's audio
    operations read: the block's buffer, the MIDI of the current sample, the transport and the bus tables. Every
    panel control keeps a pointer to it.

    Threads: made and destroyed on the message thread. The block fields below are written by the audio thread under
    the host lock and read by the host object's audio operations on the same thread; the bus tables are rewritten by
    prepareToPlay and the bus-change callbacks, which hosts call while audio is stopped. The slots' getters take no
    lock and may be called from any thread while the instance lives.
*/
class JYCore
{
public:
    static constexpr int maxBuses = 8;

    virtual ~JYCore();

    //==============================================================================================================
    // What only the composed instance can do (JYInstance). Message thread.

    /** Creates the host object for a module API level when none exists (a negative level creates none and logs
        it), re-binds it (words A and B, the running file's path) and makes a new log object for it.
        Returns whether a host object exists. */
    virtual bool CreateHost (int apiLevel) = 0;

    /** The tempo used without a play head; in the standalone application it also refreshes the toolbar. */
    virtual void SetStandaloneTempo (double newTempo) = 0;

    /** With the product's OpenGL switch on and no texture manager yet: reads "UseOpenGL" from the preferences file
        into the preferences and makes the manager when it is on. Returns whether a manager exists. Construction
        calls it. */
    virtual bool SetUpOpenGL() = 0;

    /** Deletes the texture manager (the editor's OpenGL test failed). Its context must be detached. */
    virtual void DeleteGLManager() = 0;

    //==============================================================================================================
    /** The wrapper type's name, " ID:" and the instance number; empty without a processor. */
    juce::String GetInstanceIdText() const;

    ProcessorSide* GetProcessor() const noexcept { return processor; }
    GuiManager* GetGuiManager() const noexcept { return guiManager; }

    /** The editor hub's side for the panel and the features below the hub; null before the hub is made and once
        it is gone. */
    PanelEditorSide* GetEditorSide() const noexcept { return editorSide; }

    /** The component that the instance's dialogs sit in (the editor hub); null as GetEditorSide. */
    DialogHub* GetDialogHub() const noexcept { return dialogHub; }

    ControlMappingManager* GetMappingManager() const noexcept { return mappingManager; }

    /** MIDI learn as the panel controls see it (the controller-mapping manager); null as GetMappingManager. */
    MidiLearnHooks* GetMidiLearn() const noexcept { return midiLearn; }

    MPEManager* GetMPEManager() const noexcept { return mpeManager; }

    /** The MPE assignments as the panel controls see them (the MPE manager); null as GetMPEManager. */
    MpeHooks* GetMpeHooks() const noexcept { return mpeHooks; }

    JYHost* GetHost() const noexcept { return host; }
    JYResources* GetModuleLog() const noexcept { return moduleLog; }
    JYSoundManager* GetSoundManager() const noexcept { return soundManager; }

    /** The OpenGL texture manager: only when the product's OpenGL switch and the preference "UseOpenGL" are on. */
    KolvaneGLManager* GetGLManager() const noexcept { return glManager; }

    int GetInstanceNumber() const noexcept { return instanceNumber; }

    /** The tooltip window, made by the first live instance; null in the others. */
    ModifiedTooltipWindow* GetTooltipWindow() const noexcept { return tooltipWindow; }

    /** The module timer: the module starts, stops and queries its timers by id through the host object; each tick
        calls the module's OnTimer with the timer's id on the message thread (nothing once the module is gone). */
    struct ModuleTimer final : juce::MultiTimer
    {
        explicit ModuleTimer (JYCore& c) : core (c) {}
        void timerCallback (int timerId) override;
        JYCore& core;
    };

    ModuleTimer& GetModuleTimer() noexcept { return *moduleTimer; }

    /** Marks the calling thread as the instance's audio thread while processBlock runs the module. */
    struct AudioThreadScope
    {
        explicit AudioThreadScope (JYCore& c) noexcept : core (c) { core.audioThread.store (juce::Thread::getCurrentThreadId()); }
        ~AudioThreadScope() { core.audioThread.store (nullptr); }
        JYCore& core;
    };

    /** True on the thread that is inside processBlock: it must neither wait nor allocate. Any thread; takes no
        lock. */
    bool IsAudioThread() const noexcept { return audioThread.load() == juce::Thread::getCurrentThreadId(); }

    /** Whether the panel may be touched now: on the message thread (or a thread that holds the message manager's
        lock or stands in for it under the host entry lock), and not inside processBlock (a host that runs the audio
        on its message thread still must not run modal loops or wait there). Any thread; takes no lock. */
    bool CanActNow() const noexcept;

    /** True the first time a host operation position is reported here (one note per operation and instance).
        Any thread. */
    bool FirstOffThreadCall (int position) noexcept;

    /** The number of presets in the editor's shown list, which program changes choose from. The editor publishes it
        on the message thread whenever that list changes and zeroes it before its preset manager goes away; the
        processor's MIDI filter reads it on the audio thread, so that it never reaches into the preset manager.
        Any thread; takes no lock. */
    void PublishPresetCount (int count) noexcept { presetCount.store (count > 0 ? count : 0, std::memory_order_release); }
    int GetPresetCountForAudioThread() const noexcept { return presetCount.load (std::memory_order_acquire); }

    //==============================================================================================================
    // Instance data. The module object and the API level are set by module loading (message thread); the block
    // fields by the audio thread.

    juce::AudioDeviceManager* deviceManager = nullptr;  ///< the standalone holder's device manager; null in plug-ins
    ModuleObject* module = nullptr;                     ///< not owned; released with the library's FreeModule
    int apiLevel = 0;                                   ///< the module's GetAPIVersion result
    bool takingModuleState = false;                     ///< the module's SetState is running (message thread)

    juce::AudioBuffer<float>* audioBuffer = nullptr;    ///< the block being processed (outputs)
    const juce::AudioBuffer<float>* inputBuffer = nullptr;  ///< the block's inputs, as they arrived
    int channelCount = 0;                               ///< the larger of the block's two channel totals
    juce::MidiBuffer* currentMidi = nullptr;            ///< the current sample's events, or null

    /** The tempo without a play head: set on the message thread (the standalone's tempo control, presets) and by
        the audio thread from a host's play head; the audio thread reads it for every block. */
    std::atomic<double> freeRunningTempo { 120.0 };
    double runningQuarterNotes = 0.0;
    double runningMilliseconds = 0.0;

    double sampleRate = 48000.0;                        ///< the host's rate
    int quality = 1;                                    ///< the player's oversampling choice
    int oversampling = 1;                               ///< whole oversampling factor that the output reads
    OversamplingBiquad* leftFilters = nullptr;          ///< the processor's filter banks (8 sections each)
    OversamplingBiquad* rightFilters = nullptr;
    uint8_t outputHold = 0;                             ///< while set, the output operation filters but does not write

    std::array<int, maxBuses> inputChannelCounts {};
    std::array<int, maxBuses> inputFirstChannels {};
    std::array<int, maxBuses> outputChannelCounts {};
    std::array<int, maxBuses> outputFirstChannels {};
    int inputTotal = 0;
    int outputTotal = 0;

protected:
    JYCore() = default;

    // The slots that JYInstance fills as it makes each part and empties as it deletes it; none is owned here.
    ProcessorSide* processor = nullptr;
    GuiManager* guiManager = nullptr;
    PanelEditorSide* editorSide = nullptr;
    DialogHub* dialogHub = nullptr;
    ControlMappingManager* mappingManager = nullptr;
    MidiLearnHooks* midiLearn = nullptr;
    MPEManager* mpeManager = nullptr;
    MpeHooks* mpeHooks = nullptr;
    JYSoundManager* soundManager = nullptr;
    KolvaneGLManager* glManager = nullptr;
    JYHost* host = nullptr;
    JYResources* moduleLog = nullptr;
    ModifiedTooltipWindow* tooltipWindow = nullptr;
    int instanceNumber = 0;
    std::unique_ptr<ModuleTimer> moduleTimer = std::make_unique<ModuleTimer> (*this);

private:
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };
    std::atomic<int> presetCount { 0 };
    std::array<std::atomic<uint32_t>, 8> offThreadCallsNoted {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYCore)
};
