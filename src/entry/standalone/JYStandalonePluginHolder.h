#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

/** Owns and plays the processor of the standalone application: the processor, the audio device manager that
    drives it from the computer's audio and MIDI devices, and the processor player between them.

    The device state comes from the preferences ("audioDeviceSettings"); when none is stored every MIDI input is
    opened. The holder keeps no processor state of its own (the last session comes back through the session
    preset), so it saves the processor state only when it is given a settings store.

    Threads: constructed, used and destroyed on the message thread; the audio device calls the callbacks on its
    own thread.
*/
class JYStandalonePluginHolder : private juce::AudioIODeviceCallback,
                                 private juce::Value::Listener
{
public:
    struct PluginInOuts
    {
        short numIns, numOuts;
    };

    /** Creates the processor and opens the audio devices. settings may be null (the application passes none);
        channels, when not empty, fixes the channel counts by its first entry. */
    explicit JYStandalonePluginHolder (juce::PropertySet* settings = nullptr,
                                       const juce::Array<PluginInOuts>& channels = {});

    /** Detaches the player from the devices, closes the MIDI inputs and deletes the processor. */
    ~JYStandalonePluginHolder() override;

    /** Creates the processor through the same road as the plug-ins, with the standalone wrapper type, and sets
        its buses and its rate and block size until the devices run. */
    void createPlugin();

    /** Stops playing and deletes the processor. */
    void deletePlugin();

    /** Opens the devices from the stored state (or the defaults with every MIDI input on), starts playing and
        hands the device manager to the processor's core. Logs the result and the devices in use. */
    void OpenAudioDevices();

    void startPlaying();
    void stopPlaying();

    int getNumInputChannels() const;
    int getNumOutputChannels() const;

    juce::Value& getMuteInputValue() { return shouldMuteInput; }
    bool getProcessorHasPotentialFeedbackLoop() const { return processorHasPotentialFeedbackLoop; }

    /** Shows the "Audio/MIDI Settings" dialog (modal, 500 by 550 pixels) with the device selector for the
        processor's channel ranges. */
    void showAudioSettingsDialog();

    /** Stores the processor state as "filterState" in the settings store, when there is one. */
    void savePluginState();

    /** The identifiers of the MIDI inputs to open at start: all available ones when no device state was stored,
        else none (the stored state names its own). */
    static juce::StringArray MidiInputsToOpen (const juce::XmlElement* storedState,
                                               const juce::Array<juce::MidiDeviceInfo>& available);

    /** The settings component of the audio settings dialog. */
    class SettingsComponent : public juce::Component
    {
    public:
        SettingsComponent (JYStandalonePluginHolder& holder, juce::AudioDeviceManager& deviceManager,
                           int maxAudioInputChannels, int maxAudioOutputChannels);

        void paint (juce::Graphics&) override;
        void resized() override;
        void childBoundsChanged (juce::Component*) override;
        void setToRecommendedSize();

    private:
        JYStandalonePluginHolder& owner;
        juce::AudioDeviceSelectorComponent deviceSelector;
        juce::Label shouldMuteLabel;
        juce::ToggleButton shouldMuteButton;
        bool isResizing = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
    };

    //==============================================================================================================
    juce::PropertySet* settings = nullptr;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    juce::Array<PluginInOuts> channelConfiguration;

    // A processor with inputs and outputs may feed its output back into its input: the input is muted then.
    bool processorHasPotentialFeedbackLoop = true;
    std::atomic<bool> muteInput { true };
    juce::Value shouldMuteInput;
    juce::AudioBuffer<float> emptyBuffer;

private:
    // Splits device blocks that are longer than the size announced when the device started, so that the player
    // never sees a block longer than the one it was prepared for.
    class CallbackMaxSizeEnforcer : public juce::AudioIODeviceCallback
    {
    public:
        explicit CallbackMaxSizeEnforcer (juce::AudioIODeviceCallback& innerCallback) : inner (innerCallback) {}

        void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
        void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                               float* const* outputChannelData, int numOutputChannels,
                                               int numSamples,
                                               const juce::AudioIODeviceCallbackContext& context) override;
        void audioDeviceStopped() override { inner.audioDeviceStopped(); }

    private:
        juce::AudioIODeviceCallback& inner;
        int maximumSize = 0;
        std::vector<const float*> storedInputChannels;
        std::vector<float*> storedOutputChannels;
    };

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void valueChanged (juce::Value& value) override { muteInput = (bool) value.getValue(); }

    CallbackMaxSizeEnforcer maxSizeEnforcer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYStandalonePluginHolder)
};
