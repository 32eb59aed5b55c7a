/*
 * Runs a processor without a host, by opening the computer's audio and MIDI devices and passing
 * their data through it. Audio goes from the device manager to the block splitter, then to the
 * holder's own callback, which may swap the input for silence, and on to the player, which runs
 * the processor; MIDI input goes straight to the player. The mute setting is a juce::Value on the
 * message thread, mirrored in an atomic flag for the audio thread. The processor must exist before
 * the devices open, since its channel counts decide how they open, and the callbacks must be
 * detached before it is deleted.
 */
#include "entry/standalone/JYStandalonePluginHolder.h"

#include <algorithm>

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "instance/JypluginAudioProcessor.h"
#include "platform/TimeStampLogger.h"

JYStandalonePluginHolder::JYStandalonePluginHolder (juce::PropertySet* settingsToUse,
                                                    const juce::Array<PluginInOuts>& channels)
    : settings (settingsToUse), channelConfiguration (channels)
{
    // juce::Value tells its listeners asynchronously, so valueChanged copies this setting into
    // muteInput only later. The flag itself starts as true, so the input is muted from the first
    // audio block on.
    shouldMuteInput.addListener (this);
    shouldMuteInput = true;

    createPlugin();
    OpenAudioDevices();
}

// The audio callback goes first: once it is removed the audio thread no longer enters the holder,
// and the rest can be taken down. Both removals have to name the same objects that
// OpenAudioDevices registered.
JYStandalonePluginHolder::~JYStandalonePluginHolder()
{
    deviceManager.removeAudioCallback (&maxSizeEnforcer);
    deviceManager.removeMidiInputDeviceCallback ({}, &player);

    for (const auto& device : juce::MidiInput::getAvailableDevices())
        deviceManager.setMidiInputDeviceEnabled (device.identifier, false);

    deletePlugin();
}

//==================================================================================================================

void JYStandalonePluginHolder::createPlugin()
{
    // The wrapper type has to be set before createPluginFilter, because the juce::AudioProcessor
    // constructor reads it. It goes back to undefined afterwards, so that a processor created
    // later by other means does not inherit the standalone type.
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());

    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor.reset (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // The buses are enabled before the channel counts are read below, since a disabled bus counts
    // no channels. The rate and block size only fill the time until the player prepares the
    // processor with the device's real values.
    processor->enableAllBuses();
    processor->setRateAndBufferSizeDetails (44100, 512);

    // Both getters return 0 without a processor, so this has to come after its creation. With 2
    // inputs and 2 outputs the result is true; an instrument with 0 inputs and 2 outputs gives
    // false, and the settings dialog then leaves out the mute switch.
    processorHasPotentialFeedbackLoop = getNumInputChannels() > 0 && getNumOutputChannels() > 0;
}

// The player does not own the processor, so it has to let go of it before the deletion. The core's
// pointer to the device manager, set in OpenAudioDevices, is cleared while the core can still be
// reached through the processor. Calling this without a processor does no harm: the cast then
// yields null.
void JYStandalonePluginHolder::deletePlugin()
{
    stopPlaying();

    if (auto* ours = dynamic_cast<JypluginAudioProcessor*> (processor.get()))
        if (auto* core = ours->GetCore())
            core->deviceManager = nullptr;

    processor = nullptr;
}

int JYStandalonePluginHolder::getNumInputChannels() const
{
    if (processor == nullptr)
        return 0;

    // Only the first entry of the configuration counts, and it wins over the processor's main bus.
    // The same holds for the outputs.
    return channelConfiguration.size() > 0 ? channelConfiguration[0].numIns
                                           : processor->getMainBusNumInputChannels();
}

int JYStandalonePluginHolder::getNumOutputChannels() const
{
    if (processor == nullptr)
        return 0;

    return channelConfiguration.size() > 0 ? channelConfiguration[0].numOuts
                                           : processor->getMainBusNumOutputChannels();
}

//==================================================================================================================

juce::StringArray JYStandalonePluginHolder::MidiInputsToOpen (const juce::XmlElement* storedState,
                                                             const juce::Array<juce::MidiDeviceInfo>& available)
{
    juce::StringArray identifiers;

    if (storedState == nullptr)
        for (const auto& device : available)
            identifiers.add (device.identifier);

    return identifiers;
}

void JYStandalonePluginHolder::OpenAudioDevices()
{
    // Callbacks registered before a device is open are started by the device manager when it opens
    // one, so the buffers are sized before the first block arrives. Until startPlaying the player
    // has no processor.
    deviceManager.addAudioCallback (&maxSizeEnforcer);
    deviceManager.addMidiInputDeviceCallback ({}, &player);

    // The processor's start-up has created the preferences and read the settings file.
    auto storedState = JYPrefs::GetInstance()->GetAudioDeviceSettings();

    // The last argument lets the device manager fall back to a default device when the stored one
    // cannot be opened. An error is only logged; the start-up goes on, so the application also
    // runs without a working device.
    const auto error = deviceManager.initialise (getNumInputChannels(), getNumOutputChannels(),
                                                 storedState.get(), true);

    for (const auto& identifier : MidiInputsToOpen (storedState.get(), juce::MidiInput::getAvailableDevices()))
        deviceManager.setMidiInputDeviceEnabled (identifier, true);

    TimeStampLogger::Write ("Audio/MIDI init result: " + error);

    startPlaying();

    if (auto* ours = dynamic_cast<JypluginAudioProcessor*> (processor.get()))
        if (auto* core = ours->GetCore())
            core->deviceManager = &deviceManager;

    // No device may be open here, for example after a failed initialise. The log then shows the
    // buffer size and rate of the setup instead of those in use.
    const auto setup = deviceManager.getAudioDeviceSetup();
    auto* device = deviceManager.getCurrentAudioDevice();
    const int bufferSize = device != nullptr ? device->getCurrentBufferSizeSamples() : setup.bufferSize;
    const double sampleRate = device != nullptr ? device->getCurrentSampleRate() : setup.sampleRate;

    TimeStampLogger::Write ("Standalone audio init");
    TimeStampLogger::Write ("Output device = " + setup.outputDeviceName + " buffer size = " + juce::String (bufferSize)
                            + " sample rate = " + juce::String (sampleRate));
    TimeStampLogger::Write ("Input device = " + setup.inputDeviceName);
}

// The player prepares the processor here if a device is already running, otherwise when one
// starts.
void JYStandalonePluginHolder::startPlaying()
{
    player.setProcessor (processor.get());
}

void JYStandalonePluginHolder::stopPlaying()
{
    player.setProcessor (nullptr);
}

void JYStandalonePluginHolder::savePluginState()
{
    if (settings != nullptr && processor != nullptr)
    {
        // The state is binary and a property set stores text, hence the Base64 form.
        juce::MemoryBlock data;
        processor->getStateInformation (data);
        settings->setValue ("filterState", data.toBase64Encoding());
    }
}

//==================================================================================================================
// Audio settings dialog

void JYStandalonePluginHolder::showAudioSettingsDialog()
{
    // The counts from the configuration last only for a direction in which the processor has no
    // bus: where a first bus exists, the size of its default layout replaces them, so a stereo bus
    // gives 2. The processor must exist when the dialog is opened.
    int maxNumInputs = 0, maxNumOutputs = 0;

    if (channelConfiguration.size() > 0)
    {
        const auto& defaultConfig = channelConfiguration.getReference (0);
        maxNumInputs = juce::jmax (0, (int) defaultConfig.numIns);
        maxNumOutputs = juce::jmax (0, (int) defaultConfig.numOuts);
    }

    if (auto* bus = processor->getBus (true, 0))
        maxNumInputs = juce::jmax (0, bus->getDefaultLayout().size());

    if (auto* bus = processor->getBus (false, 0))
        maxNumOutputs = juce::jmax (0, bus->getDefaultLayout().size());

    auto content = std::make_unique<SettingsComponent> (*this, deviceManager, maxNumInputs, maxNumOutputs);
    // The first call sets the width and lays out the device selector, which works out its own
    // height; the second keeps that width and fits the height to the selector.
    content->setSize (500, 550);
    content->setToRecommendedSize();

    juce::DialogWindow::LaunchOptions options;
    // The dialog takes over the content, so the local pointer is empty from here on and the colour
    // below is read through options. The content keeps a reference to this holder, which therefore
    // has to outlive the dialog.
    options.content.setOwned (content.release());
    options.dialogTitle = TRANS ("Audio/MIDI Settings");
    options.dialogBackgroundColour =
        options.content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

JYStandalonePluginHolder::SettingsComponent::SettingsComponent (JYStandalonePluginHolder& holder,
                                                                juce::AudioDeviceManager& deviceManagerToUse,
                                                                int maxAudioInputChannels,
                                                                int maxAudioOutputChannels)
    : owner (holder),
      deviceSelector (deviceManagerToUse, 0, maxAudioInputChannels, 0, maxAudioOutputChannels, true,
                      holder.processor != nullptr && holder.processor->producesMidi(), true, false),
      shouldMuteLabel ("Feedback Loop:", "Feedback Loop:"),
      shouldMuteButton ("Mute audio input")
{
    setOpaque (true);

    shouldMuteButton.setClickingTogglesState (true);
    // The button shares the holder's value instead of copying it: a click changes shouldMuteInput,
    // whose listener then updates the flag the audio thread reads.
    shouldMuteButton.getToggleStateValue().referTo (owner.shouldMuteInput);

    addAndMakeVisible (deviceSelector);

    if (owner.getProcessorHasPotentialFeedbackLoop())
    {
        addAndMakeVisible (shouldMuteButton);
        addAndMakeVisible (shouldMuteLabel);
        shouldMuteLabel.attachToComponent (&shouldMuteButton, true);
    }
}

void JYStandalonePluginHolder::SettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void JYStandalonePluginHolder::SettingsComponent::resized()
{
    // Placing the selector below reports back through childBoundsChanged. The flag keeps that call
    // from resizing this component again in the middle of its own layout.
    const juce::ScopedValueSetter<bool> scope (isResizing, true);
    auto r = getLocalBounds();

    if (owner.getProcessorHasPotentialFeedbackLoop())
    {
        // With an item height of 24 and a width of 500, the button stands at x 175, y 12 and is
        // 300 wide and 24 high, which leaves room on its left for the attached label. The selector
        // starts at 24 + 12 = 36, and setToRecommendedSize has to add the same 36.
        const auto itemHeight = deviceSelector.getItemHeight();
        const auto extra = r.removeFromTop (itemHeight);
        const auto separatorHeight = itemHeight >> 1;

        shouldMuteButton.setBounds (juce::Rectangle<int> (extra.proportionOfWidth (0.35f), separatorHeight,
                                                          extra.proportionOfWidth (0.60f), itemHeight));
        r.removeFromTop (separatorHeight);
    }

    deviceSelector.setBounds (r);
}

void JYStandalonePluginHolder::SettingsComponent::childBoundsChanged (juce::Component* child)
{
    // The selector changes its own height when it shows other controls, and the dialog's content
    // then follows it.
    if (! isResizing && child == &deviceSelector)
        setToRecommendedSize();
}

void JYStandalonePluginHolder::SettingsComponent::setToRecommendedSize()
{
    int extraHeight = 0;

    if (owner.getProcessorHasPotentialFeedbackLoop())
    {
        const auto itemHeight = deviceSelector.getItemHeight();
        extraHeight = itemHeight + (itemHeight >> 1);
    }

    setSize (getWidth(), deviceSelector.getHeight() + extraHeight);
}

//==================================================================================================================
// Audio device callbacks (audio thread)

void JYStandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                 int numInputChannels,
                                                                 float* const* outputChannelData,
                                                                 int numOutputChannels, int numSamples,
                                                                 const juce::AudioIODeviceCallbackContext& context)
{
    // The silent buffer has the channel count and block size announced at the device start. It is
    // long enough for each block because the size enforcer, not this callback, is registered with
    // the device manager and cuts longer blocks.
    if (muteInput)
    {
        emptyBuffer.clear();
        inputChannelData = emptyBuffer.getArrayOfReadPointers();
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                             numOutputChannels, numSamples, context);
}

void JYStandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // The silent buffer is allocated here, before blocks arrive, so that the audio callback need
    // not allocate.
    emptyBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(),
                         device->getCurrentBufferSizeSamples());
    emptyBuffer.clear();

    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
}

void JYStandalonePluginHolder::audioDeviceStopped()
{
    // The MIDI output belongs to the device manager, so the player gives it up at each stop and
    // fetches the current one at the next start.
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    emptyBuffer.setSize (0, 0);
}

void JYStandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // Sizing the pointer lists here keeps allocation out of the audio callback, which only
    // overwrites their entries.
    maximumSize = device->getCurrentBufferSizeSamples();
    storedInputChannels.resize ((size_t) device->getActiveInputChannels().countNumberOfSetBits());
    storedOutputChannels.resize ((size_t) device->getActiveOutputChannels().countNumberOfSetBits());

    inner.audioDeviceAboutToStart (device);
}

void JYStandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceIOCallbackWithContext (
    const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData,
    int numOutputChannels, int numSamples, const juce::AudioIODeviceCallbackContext& context)
{
    jassertquiet ((int) storedInputChannels.size() == numInputChannels);
    jassertquiet ((int) storedOutputChannels.size() == numOutputChannels);

    // With a maximum of 512, a block of 1200 samples is passed on as 512, 512 and 176, each with
    // the channel pointers moved on by the samples already done. Without a known maximum the block
    // goes through whole, and an empty block does not reach the inner callback. The parts share
    // one context, so a host time in it is that of the whole block.
    const int limit = maximumSize > 0 ? maximumSize : numSamples;

    for (int position = 0; position < numSamples;)
    {
        const auto blockLength = juce::jmin (limit, numSamples - position);

        std::transform (inputChannelData, inputChannelData + storedInputChannels.size(), storedInputChannels.begin(),
                        [position] (const float* channel) { return channel + position; });
        std::transform (outputChannelData, outputChannelData + storedOutputChannels.size(),
                        storedOutputChannels.begin(), [position] (float* channel) { return channel + position; });

        inner.audioDeviceIOCallbackWithContext (storedInputChannels.data(), (int) storedInputChannels.size(),
                                                storedOutputChannels.data(), (int) storedOutputChannels.size(),
                                                blockLength, context);
        position += blockLength;
    }
}
