#pragma once
#include <memory>

#include <juce_audio_utils/juce_audio_utils.h>

class JYCore;

/** The "Audio/MIDI" page of the settings window (standalone application only): the audio output and the MIDI
    inputs. Every change of the device setup is kept in "audioDeviceSettings", from which the next start opens its
    devices. Message thread. */
class AudioPrefs : public juce::Component,
                   public juce::ChangeListener
{
public:
    AudioPrefs (juce::AudioDeviceManager& deviceManager, JYCore& core);
    ~AudioPrefs() override;

    juce::AudioDeviceSelectorComponent& GetSelector() noexcept { return *selector; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::AudioDeviceManager& deviceManager;
    JYCore& core;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPrefs)
};
