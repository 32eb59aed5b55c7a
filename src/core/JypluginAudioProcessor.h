/*
 * A silent processor that accepts MIDI but ignores it, has no editor, and keeps no state between
 * blocks or sessions.
 */
#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

class JypluginAudioProcessor : public juce::AudioProcessor
{
public:
    JypluginAudioProcessor();
    const juce::String getName() const override { return "Oxnel"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    /* The buffer carries input in and output out, so clearing it discards the input and yields
       silence at any block size. */
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer&) override { b.clear(); }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    /* Null agrees with hasEditor() returning false; change both together. */
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    /* Some hosts handle a count of 0 badly, so one unnamed program is reported. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
