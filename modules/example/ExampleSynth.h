#pragma once
// The sound engine of the example module: a small polyphonic subtractive synthesiser (band-limited saw and pulse
// oscillators with a sub-oscillator an octave below, a resonant low-pass filter with its own envelope, an amplitude
// envelope). Plain C++, one sample at a time, no allocation after construction.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace example
{
struct SynthParameters
{
    float cutoff = 0.55f;        ///< 0..1, mapped to 30 Hz .. 16 kHz
    float resonance = 0.25f;     ///< 0..1
    float envelopeAmount = 0.35f;///< 0..1: how far the filter envelope opens the cutoff
    float attack = 0.01f;        ///< seconds
    float decay = 0.3f;          ///< seconds
    float sustain = 0.7f;        ///< 0..1
    float release = 0.35f;       ///< seconds
    int32_t waveform = 0;        ///< 0 saw, 1 pulse, 2 both
    float volume = 0.7f;         ///< 0..1
    float pulseWidth = 0.5f;     ///< 0.05..0.95: the part of a period the pulse is high
    float tune = 0.0f;           ///< semitones, -12..12
    float subLevel = 0.0f;       ///< 0..1: a square an octave below
    float cutoffModulation = 0.0f;   ///< added to the cutoff position of every voice (a patched LFO)
    bool envelopeToCutoff = false;   ///< each voice's amplitude envelope also opens its own cutoff (patched)
    std::array<float, 16> channelCutoff {}; ///< added to the cutoff position of the voices of each MIDI channel (MPE)
};

/** The curve that the amplitude envelope's level is bent through: levels at 65 evenly spaced points of the linear
    level 0..1 (straight by default), drawn on the panel by the player. The message thread writes a new table into
    the one not in use and then makes it current; the audio thread reads whole tables. */
class EnvelopeShape
{
public:
    static constexpr int size = 65;
    using Table = std::array<float, size>;

    EnvelopeShape();

    /** The shaped level of a linear level (clamped to 0..1), interpolated between the table's points. */
    float Apply (float level) const;

    /** Message thread. */
    void Set (const Table& table);
    const Table& Get() const { return tables[(std::size_t) current.load()]; }

    static Table Straight();

private:
    std::array<Table, 2> tables;
    std::atomic<int> current { 0 };
};

class Envelope
{
public:
    void SetTimes (double sampleRate, float attack, float decay, float sustain, float release);
    void NoteOn();
    void NoteOff();
    void Reset();
    float Next();
    bool IsActive() const { return stage != Stage::idle; }

private:
    enum class Stage { idle, attack, decay, sustain, release };
    Stage stage = Stage::idle;
    float level = 0.0f;
    float attackStep = 1.0f, decayFactor = 0.0f, sustainLevel = 1.0f, releaseFactor = 0.0f;
};

class Voice
{
public:
    void Start (int note, float velocity, double sampleRate, const SynthParameters& p, int channel = 0);
    void Release();
    void Kill();
    float Render (double sampleRate, const SynthParameters& p, const EnvelopeShape& shape);
    bool IsActive() const { return amplitude.IsActive(); }
    int GetNote() const { return note; }
    int GetChannel() const { return channel; }
    int64_t GetAge() const { return age; }

    /** The amplitude envelope's level at the last sample (0 while silent). */
    float GetEnvelopeLevel() const { return IsActive() ? envelopeLevel : 0.0f; }

private:
    int note = -1;
    int channel = 0;   ///< the MIDI channel that played the note, 0..15
    float velocity = 0.0f;
    double phase = 0.0, increment = 0.0, subPhase = 0.0;
    float tuneOfIncrement = 0.0f;
    float low = 0.0f, band = 0.0f;
    Envelope amplitude, filterEnvelope;
    float envelopeLevel = 0.0f;
    int64_t age = 0;
};

class Synth
{
public:
    static constexpr int numVoices = 8;

    void SetSampleRate (double rate);
    /** A note on a MIDI channel (0..15; its channel's MPE value opens the voice's cutoff). */
    void NoteOn (int note, float velocity, int channel = 0);
    void NoteOff (int note);
    void AllNotesOff();
    void SetSustain (bool down);

    /** One output sample (mono; the module spreads it to both channels). */
    float Render();

    SynthParameters parameters;
    EnvelopeShape shape;
    int ActiveVoiceCount() const;

    /** The amplitude envelope level of voice i (0 .. numVoices - 1). */
    float VoiceEnvelope (int i) const { return voices[(std::size_t) i].GetEnvelopeLevel(); }

private:
    double sampleRate = 48000.0;
    std::array<Voice, numVoices> voices;
    std::array<bool, 128> heldBySustain {};
    bool sustainDown = false;
    int64_t startCounter = 0;
};
} // namespace example
