#pragma once
// Loads the probe module library for a test and gives access to its record and raw host calls.

#include <memory>

#include "instance/JypluginAudioProcessor.h"
#include "probe/ProbeRecord.h"

namespace oxnel::test
{
/** The probe module library, opened a second time by the test so that it can configure the probe and read its
    record while a processor runs it. */
class ProbeLibrary
{
public:
    ProbeLibrary();
    ~ProbeLibrary();

    static juce::File GetFile();

    /** Clears the record and sets how the probe behaves. */
    void Reset (const probe::Config& config = {});

    /** Sets how the probe behaves, keeping its record. */
    void Configure (const probe::Config& config);

    const probe::Record& GetRecord() const;

    /** The record's event texts, in order. */
    juce::StringArray GetEvents() const;

    template <typename FunctionType>
    FunctionType Function (const char* name) const
    {
        return reinterpret_cast<FunctionType> (FindSymbol (name));
    }

private:
    void* FindSymbol (const char* name) const;
    void* handle = nullptr;
};

/** Starts the probe module in a processor whose host object already exists. Fails the test when it cannot. */
void StartProbe (JypluginAudioProcessor& processor);

/** A processor ready to run the probe: initialised with the given wrapper type, the probe started, prepared. */
struct ProbeProcessor
{
    explicit ProbeProcessor (const probe::Config& config = {},
                             juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3,
                             std::unique_ptr<JypluginAudioProcessor> processorToUse = nullptr);
    ~ProbeProcessor();

    /** Runs one block of silence with the given MIDI; returns the block's buffer. */
    juce::AudioBuffer<float> Run (int numSamples, juce::MidiBuffer& midi);
    juce::AudioBuffer<float> Run (int numSamples);

    ProbeLibrary probe;
    std::unique_ptr<JypluginAudioProcessor> processor;
};

/** Makes the next processors report the given wrapper type. */
void SetWrapperTypeOfNextProcessor (juce::AudioProcessor::WrapperType type);
} // namespace oxnel::test
