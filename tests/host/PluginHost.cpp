#include "PluginHost.h"

#include <gtest/gtest.h>

#include "Vst2Plugin.h"

namespace oxnel::host
{
juce::String FormatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "VST2";
}

juce::File PluginLibrary (Format format)
{
    return juce::File (format == Format::vst3 ? OXNEL_VST3_LIBRARY : OXNEL_VST2_LIBRARY);
}

juce::File PluginFile (Format format)
{
    // The bundle's library lies in <bundle>/Contents/<architecture>/.
    return format == Format::vst3 ? PluginLibrary (format).getParentDirectory().getParentDirectory().getParentDirectory()
                                  : PluginLibrary (format);
}

juce::OwnedArray<juce::PluginDescription> DescribeVst3Bundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, PluginFile (Format::vst3).getFullPathName());
    return found;
}

namespace
{
/** An instance made by JUCE's plug-in hosting. */
class JuceHostedPlugin : public HostedPlugin
{
public:
    JuceHostedPlugin (std::unique_ptr<juce::AudioPluginInstance> hosted, juce::PluginDescription desc, double rate)
        : instance (std::move (hosted)), description (std::move (desc)), sampleRate (rate)
    {
    }

    Identity GetIdentity() override
    {
        Identity identity;
        identity.name = description.name;
        identity.vendor = description.manufacturerName;
        identity.version = description.version;
        identity.isInstrument = description.isInstrument;
        identity.numInputs = description.numInputChannels;
        identity.numOutputs = description.numOutputChannels;
        identity.uniqueId = description.uniqueId;
        return identity;
    }

    juce::MemoryBlock SaveState() override
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        return state;
    }

    void RestoreState (const juce::MemoryBlock& state) override
    {
        instance->setStateInformation (state.getData(), (int) state.getSize());
    }

    juce::AudioBuffer<float> Render (const juce::MidiBuffer& midi, int numSamples) override
    {
        if (preparedBlockSize < numSamples)
        {
            instance->setRateAndBufferSizeDetails (sampleRate, numSamples);
            instance->prepareToPlay (sampleRate, numSamples);
            preparedBlockSize = numSamples;
        }

        juce::AudioBuffer<float> buffer (juce::jmax (1, instance->getTotalNumInputChannels(),
                                                     instance->getTotalNumOutputChannels()),
                                         numSamples);
        buffer.clear();
        juce::MidiBuffer events (midi);
        instance->processBlock (buffer, events);
        return buffer;
    }

    int GetNumParameters() override { return instance->getParameters().size(); }

    void SetParameter (int index, float value) override
    {
        if (auto* parameter = instance->getParameters()[index])
            parameter->setValue (value);
    }

    float GetParameter (int index) override
    {
        auto* parameter = instance->getParameters()[index];
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    }

    juce::AudioPluginInstance& GetInstance() { return *instance; }

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    double sampleRate;
    int preparedBlockSize = 0;
};

std::unique_ptr<HostedPlugin> OpenVst3 (double sampleRate)
{
    const auto found = DescribeVst3Bundle();
    if (found.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in " << PluginFile (Format::vst3).getFullPathName() << ", found "
                      << found.size();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, 512, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << "cannot create the VST3 plug-in: " << error;
        return nullptr;
    }

    return std::make_unique<JuceHostedPlugin> (std::move (instance), *found[0], sampleRate);
}
} // namespace

void StoreModuleLocations (const juce::File& library, const juce::File& resources)
{
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { OXNEL_MODULE_LOCATIONS_PATH, library.getFullPathName(),
                                                 resources.getFullPathName() }));
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (30000));
    ASSERT_EQ (tool.getExitCode(), 0u) << output;
}

juce::File ExampleModuleLibrary()
{
    return juce::File (OXNEL_EXAMPLE_MODULE_PATH);
}

juce::File ExampleModuleResources()
{
    return juce::File (OXNEL_EXAMPLE_RESOURCE_PATH);
}

std::unique_ptr<HostedPlugin> OpenPlugin (Format format, double sampleRate)
{
    if (format == Format::vst3)
        return OpenVst3 (sampleRate);

    auto plugin = Vst2Plugin::Open (PluginFile (Format::vst2), 2400, sampleRate);
    if (plugin == nullptr)
        ADD_FAILURE() << "the VST2 entry gave no effect";

    return plugin;
}
} // namespace oxnel::host
