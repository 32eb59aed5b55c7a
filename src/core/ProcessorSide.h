#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

class JYCore;
class JYMidiMessageListener;

/** What the foundation and the features need of the instance's audio processor, which implements it: whether it
    runs as the standalone application, the player's oversampling choice, the instance's core, the listener that
    plays messages from the user interface, and the processor itself for what JUCE asks of it (its editor). Reached
    through JYCore::GetProcessor. */
class ProcessorSide
{
public:
    virtual ~ProcessorSide() = default;

    /** The highest factor the module runs at, whatever the quality and module factors ask for. */
    static constexpr int maxOversamplingFactor = 16;

    /** The quality factor that a requested one stands for: at most maxOversamplingFactor; 0 for a factor below 1,
        which is ignored. Whatever keeps the player's choice (JYCore::quality, the saved states) keeps this. */
    static constexpr int UsableQualityFactor (int factor) noexcept
    {
        return factor < 1 ? 0 : (factor < maxOversamplingFactor ? factor : maxOversamplingFactor);
    }

    /** True in the standalone application. Any thread; takes no lock. */
    virtual bool IsStandalone() const noexcept = 0;

    /** The player's oversampling factor (toolbar, plug-in state, standalone preference). Below 1: ignored. Any
        thread. */
    virtual void SetQualityOversampling (int factor) = 0;

    /** The processor as JUCE knows it. Any thread. */
    virtual juce::AudioProcessor& GetAudioProcessor() noexcept = 0;

    /** The instance's core; null before the instance has started and once it is gone. Any thread. */
    virtual JYCore* GetCore() const noexcept = 0;

    /** Takes MIDI messages played on the user interface (the computer keyboard) for the next block. Message
        thread. */
    virtual JYMidiMessageListener& GetMidiInput() noexcept = 0;
};
