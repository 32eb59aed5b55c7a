#pragma once
#include <atomic>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/GuiMidiQueue.h"
#include "core/JYMidiMessageListener.h"
#include "core/ModuleObject.h"
#include "core/OversamplingBiquad.h"
#include "core/ProcessorSide.h"
#include "instance/JYInstance.h"

class DynamicLibrary;
class JYCore;


/** The plug-in's audio processor, one per instance in every deliverable.

    It owns the instance's JYCore, starts the instance up, bridges each audio block from the host to the module one
    sample at a time through the host object, merges the MIDI played on the user interface into the block, hands the
    plug-in state to and from GuiManager, and tears the instance down.

    Threads and locks:
    - processBlock runs on the audio thread. It holds the host object's lock for the whole block and the processor
      lock around the per-sample loop, always in that order. It allocates nothing and waits for nothing else.
    - prepareToPlay and the oversampling setters change rates, factors and filters under the processor lock.
    - Start-up, teardown, the state functions and the program functions call the module's non-audio operations;
      the host may call them from any non-audio thread. Each holds a HostEntryLock: they run one at a time, on the
      message thread, with its lock, or standing in for a message thread that does not answer (never waiting on it
      for good).
*/
class JypluginAudioProcessor : public juce::AudioProcessor,
                               public JYMidiMessageListener,
                               public ProcessorSide
{
public:
    using juce::AudioProcessor::BusesProperties;

    /** One stereo output bus "Output 1", no input bus. */
    JypluginAudioProcessor();

    /** The same processor with other buses (tests use it to give the module inputs). */
    explicit JypluginAudioProcessor (const BusesProperties& buses);

    ~JypluginAudioProcessor() override;

    /** Per-instance start-up; every entry calls it right after the constructor. Returns whether the module was
        loaded. Message thread. */
    bool InitialiseInstance();

    /** Loads the module: creates the host object (the host stays busy meanwhile), finds the module library and
        its resource file through the preferences "pluginFileLocation" and "pluginResourceFileLocation" (asking
        the player with a modal chooser for one that is missing, and storing the pick), reads the resource file
        into the panel, loads the engine library from the product's all-users folder, loads the module library
        and starts it (StartModuleLibrary). A module object of an earlier load is shut down and released before
        its library goes. Every failure is logged; a failed load leaves the instance silent and not busy. On
        success the display texts are refreshed, the plug-ins publish their host parameters and GuiManager
        finishes start-up. Returns whether a module object was created and initialised. Message thread. */
    bool LoadModuleFromFiles();

    /** The engine library's file name for a module library path: "jyxdebug6-1-6.dll" when the path contains
        "debug" (case matters), otherwise "jyx6-1-6.dll". */
    static juce::String GetEngineLibraryName (const juce::String& modulePath);

    /** The exports of a module library. */
    struct ModuleExports
    {
        GetModuleFunction getModule = nullptr;
        GetAPIVersionFunction getAPIVersion = nullptr;  ///< optional: level 0 without it
        FreeModuleFunction freeModule = nullptr;        ///< optional: the object is only forgotten without it
    };

    /** Starts a module from a loaded library: asks GetModule for the module object (handing it the host object),
        reads GetAPIVersion, gives modules of level 3 or more SetHostCapability(2), keeps the object in JYCore,
        calls Init and clears the host's busy flag. The processor keeps the library until its destructor.
        Needs the host object (JYCore::CreateHost). Returns false and sets the failure text ("Failed to find
        GetModule() function", "Failed to create new module") when no module object came back. Message thread. */
    bool StartModuleLibrary (std::unique_ptr<DynamicLibrary> library, juce::String& failure);

    /** As StartModuleLibrary, for exports that do not come from a library of their own. */
    bool StartModule (const ModuleExports& exports, juce::String& failure);

    //==============================================================================================================
    // Oversampling: the module runs at quality factor times module factor (at most maxOversamplingFactor, 16) times
    // the host's rate; UsableQualityFactor limits the player's choice.

    /** The player's factor (toolbar, plug-in state, standalone preference), limited by UsableQualityFactor. Below
        1: ignored. Any thread. */
    void SetQualityOversampling (int factor) override;

    /** The module's own factor (host operation 231), from whatever thread the module uses. Below 1: ignored. */
    void SetModuleOversampling (int factor);

    double GetOversamplingFactor() const noexcept { return oversamplingFactor; }
    const OversamplingBiquad& GetLeftFilter (int port) const noexcept { return leftFilters[port]; }

    //==============================================================================================================
    JYCore* GetCore() const noexcept override { return core.get(); }
    juce::CriticalSection& GetProcessorLock() noexcept { return processorLock; }
    bool IsStandalone() const noexcept override { return wrapperType == wrapperType_Standalone; }
    juce::AudioProcessor& GetAudioProcessor() noexcept override { return *this; }
    JYMidiMessageListener& GetMidiInput() noexcept override { return *this; }

    /** Queues a message played on the user interface for sample 0 of the next block. */
    void OnMidiMessage (const juce::MidiMessage& message) override;

    /** Bytes of MIDI kept for the next block while blocks without samples arrive (a host flushing its events
        calls processBlock with no samples). Reserved by prepareToPlay; an event each takes its own length plus 6. */
    static constexpr int carriedMidiBytes = 4096;

    /** Events of blocks without samples that found no room to wait for the next block, since the start. */
    int GetDroppedCarriedMidiEvents() const noexcept { return droppedCarriedMidi.load(); }

    //==============================================================================================================
    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void numBusesChanged() override { RebuildBusTable(); }
    void numChannelsChanged() override { RebuildBusTable(); }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    void SetOversamplingFactors (double quality, double module);
    void RebuildBusTable();
    void UpdateTransport (int numSamples);
    void FilterMidi (juce::MidiBuffer& midi);
    /** Keeps the events of a block without samples for sample 0 of the next block. Audio thread, processor lock. */
    void CarryMidi (const juce::MidiBuffer& midi);
    void RunSampleLoop (int numChannels, int numSamples, juce::MidiBuffer& midi);

    /** Walks a block's MIDI for the per-sample loop: the sample of the next event still to hand over (the block's
        length when none is left), and whether events kept from blocks without samples wait for sample 0. */
    struct SampleMidiCursor
    {
        SampleMidiCursor (const juce::MidiBuffer& midi, int numSamples, bool hasCarried);
        int PositionOfNext() const;

        juce::MidiBufferIterator next, end;
        int numSamples;
        bool hasCarried;
        int nextSample = 0;
    };

    /** The calls of one host sample while the module runs oversampled. Audio thread, processor lock. */
    void RunOversampledCalls (ModuleObject& module, JYHost& host);

    /** Fills the sample MIDI with the events due at a sample and moves the cursor past them. Audio thread,
        processor lock. */
    void HandOverSampleMidi (SampleMidiCursor& cursor, int sample);
    /** Shuts the module object down, forgets it and releases it with the library's FreeModule (when exported). */
    void ReleaseModuleObject();

    /** The host object's busy flag, written under its lock (nothing without a host object). */
    void SetHostBusy (bool busy);

    std::unique_ptr<DynamicLibrary> moduleLibrary;
    FreeModuleFunction freeModule = nullptr;
    double sampleRate = 48000.0;
    int toldFactor = 1;
    GuiMidiQueue guiMidi;
    juce::MidiBuffer sampleMidi;
    juce::MidiBuffer filteredMidi;
    juce::MidiBuffer carriedMidi;        ///< for sample 0 of the next block with samples; processor lock
    int carriedMidiRoom = 0;             ///< bytes carriedMidi may hold: what prepareToPlay reserved
    std::atomic<int> droppedCarriedMidi { 0 };
    juce::AudioBuffer<float> inputCopy;
    double qualityFactor = 1.0;
    double moduleFactor = 1.0;
    double oversamplingFactor = 1.0;
    int callsPerSample = 1;              ///< module calls per host sample: the whole oversampling factor, at least 1
    int stretchEnd = 0;                  ///< the per-sample loop's end of the samples it runs at one factor
    OversamplingBiquad leftFilters[8] {};
    OversamplingBiquad rightFilters[8] {};
    juce::CriticalSection processorLock;
    std::unique_ptr<JYInstance> core;
    bool joinedPreferences = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JypluginAudioProcessor)
};

/** Passes a folder to the preset database as the user preset folder; returns whether it was taken. */
bool ChangeUserPresetFolder (const juce::String& folder);
