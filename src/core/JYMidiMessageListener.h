#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** Receives the MIDI that the user interface plays (the on-screen and computer keyboards). */
class JYMidiMessageListener
{
public:
    virtual ~JYMidiMessageListener() = default;

    /** Called on the message thread for every message played. */
    virtual void OnMidiMessage (const juce::MidiMessage& message) = 0;
};
