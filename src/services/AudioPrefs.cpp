#include "services/AudioPrefs.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"

AudioPrefs::AudioPrefs (juce::AudioDeviceManager& devices, JYCore& c) : deviceManager (devices), core (c)
{
    // No inputs, a stereo output, the MIDI inputs, no MIDI output; channels in pairs, the advanced options shown.
    selector = std::make_unique<juce::AudioDeviceSelectorComponent> (deviceManager, 0, 0, 2, 2, true, false, true,
                                                                     false);
    viewport = std::make_unique<juce::Viewport>();
    viewport->setViewedComponent (selector.get(), false);
    addAndMakeVisible (*viewport);
    deviceManager.addChangeListener (this);
}

AudioPrefs::~AudioPrefs()
{
    deviceManager.removeChangeListener (this);
    viewport->setViewedComponent (nullptr, false);
    viewport.reset();
    selector.reset();
}

void AudioPrefs::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

void AudioPrefs::resized()
{
    viewport->setBounds (getLocalBounds());
    selector->setBounds (getLocalBounds());
}

void AudioPrefs::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The setup the player chose last; without one (or without the instance's device manager) nothing changes.
    if (core.deviceManager == nullptr)
        return;

    if (auto state = core.deviceManager->createStateXml())
        JYPrefs::GetInstance()->values.audioDeviceSettings = std::move (state);
}
