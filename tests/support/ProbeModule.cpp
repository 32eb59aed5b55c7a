/*
 * Lets a test steer the probe module and read its record while a processor runs it. ProbeLibrary
 * opens the module file and reaches its exported functions by name. ProbeProcessor resets the
 * probe, starts it in a processor and prepares playback, after which Run sends silent blocks
 * through.
 */
#include "support/ProbeModule.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "core/JYCore.h"
#include "platform/DynamicLibrary.h"

namespace oxnel::test
{
ProbeLibrary::ProbeLibrary()
{
    handle = dlopen (GetFile().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    // ADD_FAILURE does not stop the constructor: the handle stays null, FindSymbol then gives
    // null, and Reset and Configure do nothing.
    if (handle == nullptr)
        ADD_FAILURE() << "cannot open the probe module: " << dlerror();
}

ProbeLibrary::~ProbeLibrary()
{
    if (handle != nullptr)
        dlclose (handle);
}

juce::File ProbeLibrary::GetFile()
{
    return juce::File (OXNEL_PROBE_MODULE_PATH);
}

void* ProbeLibrary::FindSymbol (const char* name) const
{
    return handle != nullptr ? dlsym (handle, name) : nullptr;
}

void ProbeLibrary::Reset (const probe::Config& config)
{
    if (auto reset = Function<ProbeResetFunction> ("ProbeReset"))
        reset (&config);
}

void ProbeLibrary::Configure (const probe::Config& config)
{
    if (auto configure = Function<ProbeResetFunction> ("ProbeSetConfig"))
        configure (&config);
}

const probe::Record& ProbeLibrary::GetRecord() const
{
    return *Function<ProbeGetRecordFunction> ("ProbeGetRecord")();
}

juce::StringArray ProbeLibrary::GetEvents() const
{
    // The texts are copied, so the list keeps its content when the probe is reset.
    juce::StringArray events;
    const auto& record = GetRecord();
    for (int i = 0; i < record.numEvents; ++i)
        events.add (record.events[i]);
    return events;
}

void StartProbe (JypluginAudioProcessor& processor)
{
    juce::String failure;
    const bool started = processor.StartModuleLibrary (DynamicLibrary::Open (ProbeLibrary::GetFile()), failure);
    // ASSERT_TRUE returns from this function only, so ProbeProcessor's constructor still goes on
    // to prepareToPlay after a failed start.
    ASSERT_TRUE (started) << failure;
}

void SetWrapperTypeOfNextProcessor (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
}

ProbeProcessor::ProbeProcessor (const probe::Config& config, juce::AudioProcessor::WrapperType wrapper,
                                std::unique_ptr<JypluginAudioProcessor> processorToUse)
{
    probe.Reset (config);
    // JUCE's AudioProcessor constructor reads this type, so it is set before make_unique; a
    // processorToUse passed in already has its own.
    SetWrapperTypeOfNextProcessor (wrapper);
    processor = processorToUse != nullptr ? std::move (processorToUse) : std::make_unique<JypluginAudioProcessor>();
    processor->InitialiseInstance();
    StartProbe (*processor);
    processor->prepareToPlay (48000.0, 512);
}

ProbeProcessor::~ProbeProcessor()
{
    processor.reset();
    // The type outlives this object, so it is put back for the next test.
    SetWrapperTypeOfNextProcessor (juce::AudioProcessor::wrapperType_Undefined);
}

juce::AudioBuffer<float> ProbeProcessor::Run (int numSamples, juce::MidiBuffer& midi)
{
    // processBlock takes input and output in one buffer, so the larger count is needed: 2 in and 6
    // out make 6 channels.
    juce::AudioBuffer<float> buffer (juce::jmax (processor->getTotalNumInputChannels(),
                                                 processor->getTotalNumOutputChannels()),
                                     numSamples);
    buffer.clear();
    processor->processBlock (buffer, midi);
    return buffer;
}

juce::AudioBuffer<float> ProbeProcessor::Run (int numSamples)
{
    juce::MidiBuffer midi;
    return Run (numSamples, midi);
}
} // namespace oxnel::test
