/*
 * Turns played notes into one mono sample per call. Synth::NoteOn picks a voice and starts it with
 * the current parameters; Synth::Render then sums the voices, each of which mixes its oscillators,
 * filters them and scales the result by the shaped amplitude envelope. Envelope times are read
 * only when a note starts, while cutoff, pulse width, waveform and tune are read on each sample.
 * The sample rate belongs before the notes, because a voice derives its envelope steps from it at
 * the start.
 */
#include "ExampleSynth.h"

#include <algorithm>
#include <cmath>

namespace example
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// The length is raised to at least one sample, so a time of 0 gives exp (-6.9), about 0.001, and
// not a division by zero. 0.3 s at 48000 Hz is 14400 samples and a factor of about 0.99952.
float TimeToFactor (double sampleRate, float seconds)
{
    // Exponential segment that falls to about 1/1000 in the given time.
    const double samples = std::max (1.0, (double) seconds * sampleRate);
    return (float) std::exp (-6.9 / samples);
}

/** Band-limiting correction of a step in a naive oscillator (polynomial band-limited step). */
double PolyBlep (double t, double dt)
{
    // The correction runs from -1 right after the step to 0 at t = dt, and in the second branch
    // from 0 up to +1 right before the step. It fits a jump of height 2: callers add it for a
    // rising edge and subtract it for a falling one.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

EnvelopeShape::EnvelopeShape()
{
    tables[0] = tables[1] = Straight();
}

EnvelopeShape::Table EnvelopeShape::Straight()
{
    Table table {};
    for (int i = 0; i < size; ++i)
        table[(size_t) i] = (float) i / (float) (size - 1);
    return table;
}

float EnvelopeShape::Apply (float level) const
{
    const auto& table = tables[(size_t) current.load (std::memory_order_acquire)];
    const float position = std::clamp (level, 0.0f, 1.0f) * (float) (size - 1);
    // Level 1 gives position 64, but the index is held at 63 so that index + 1 stays inside the
    // table; the fraction is then 1 and the last point is returned.
    const int index = std::min ((int) position, size - 2);
    const float fraction = position - (float) index;
    return table[(size_t) index] + fraction * (table[(size_t) index + 1] - table[(size_t) index]);
}

void EnvelopeShape::Set (const Table& table)
{
    const int next = 1 - current.load();
    // The table must be filled before the index is stored: the release store pairs with the
    // acquire load in Apply, so a reader that sees the new index also sees the new points.
    tables[(size_t) next] = table;
    current.store (next, std::memory_order_release);
}

void Envelope::SetTimes (double sampleRate, float attack, float decay, float sustain, float release)
{
    attackStep = (float) (1.0 / std::max (1.0, (double) attack * sampleRate));
    decayFactor = TimeToFactor (sampleRate, decay);
    sustainLevel = std::clamp (sustain, 0.0f, 1.0f);
    releaseFactor = TimeToFactor (sampleRate, release);
}

// The level is kept, so a retriggered note climbs from where it stood instead of dropping to 0
// first.
void Envelope::NoteOn() { stage = Stage::attack; }
void Envelope::NoteOff() { if (stage != Stage::idle) stage = Stage::release; }
void Envelope::Reset() { stage = Stage::idle; level = 0.0f; }

float Envelope::Next()
{
    switch (stage)
    {
        case Stage::idle: return 0.0f;
        case Stage::attack:
            level += attackStep;
            if (level >= 1.0f) { level = 1.0f; stage = Stage::decay; }
            break;
        case Stage::decay:
            level = sustainLevel + (level - sustainLevel) * decayFactor;
            if (level - sustainLevel < 1.0e-4f) { level = sustainLevel; stage = Stage::sustain; }
            break;
        case Stage::sustain:
            level = sustainLevel;
            break;
        case Stage::release:
            level *= releaseFactor;
            // An exponential fall never arrives at 0, so the stage is ended at 0.0001, which frees
            // the voice. From full level this takes about 1.33 times the release time.
            if (level < 1.0e-4f) { level = 0.0f; stage = Stage::idle; }
            break;
    }
    return level;
}

static double Increment (int note, float tune, double sampleRate)
{
    return 440.0 * std::pow (2.0, (note - 69 + (double) tune) / 12.0) / sampleRate;
}

void Voice::Start (int newNote, float newVelocity, double sampleRate, const SynthParameters& p, int newChannel)
{
    note = newNote;
    channel = std::clamp (newChannel, 0, 15);
    velocity = newVelocity;
    tuneOfIncrement = p.tune;
    increment = Increment (newNote, p.tune, sampleRate);
    amplitude.SetTimes (sampleRate, p.attack, p.decay, p.sustain, p.release);
    // Half the attack and a sustain of 0: the filter opens faster than the amplitude and closes
    // again while the note is held.
    filterEnvelope.SetTimes (sampleRate, p.attack * 0.5f, p.decay, 0.0f, p.release);
    amplitude.NoteOn();
    filterEnvelope.NoteOn();
    age = 0;
}

void Voice::Release()
{
    amplitude.NoteOff();
    filterEnvelope.NoteOff();
}

void Voice::Kill()
{
    amplitude.Reset();
    filterEnvelope.Reset();
    low = band = 0.0f;
    phase = subPhase = 0.0;
    note = -1;
}

float Voice::Render (double sampleRate, const SynthParameters& p, const EnvelopeShape& shape)
{
    if (! amplitude.IsActive())
        return 0.0f;
    ++age;

    if (p.tune != tuneOfIncrement)
    {
        tuneOfIncrement = p.tune;
        increment = Increment (note, p.tune, sampleRate);
    }

    const double width = std::clamp ((double) p.pulseWidth, 0.05, 0.95);
    double saw = 2.0 * phase - 1.0 - PolyBlep (phase, increment);
    // The falling edge sits at phase = width. The shift makes pulsePhase wrap to 0 right there:
    // with width 0.25, phase 0.25 becomes 1.0 and then 0.
    double pulsePhase = phase + (1.0 - width);
    if (pulsePhase >= 1.0)
        pulsePhase -= 1.0;
    const double pulse = (phase < width ? 1.0 : -1.0) + PolyBlep (phase, increment)
                         - PolyBlep (pulsePhase, increment);
    phase += increment;
    if (phase >= 1.0)
        phase -= 1.0;

    const double subIncrement = increment * 0.5;
    double subFall = subPhase + 0.5;
    if (subFall >= 1.0)
        subFall -= 1.0;
    const double sub = (subPhase < 0.5 ? 1.0 : -1.0) + PolyBlep (subPhase, subIncrement) - PolyBlep (subFall, subIncrement);
    subPhase += subIncrement;
    if (subPhase >= 1.0)
        subPhase -= 1.0;

    const double main = p.waveform == 0 ? saw : p.waveform == 1 ? pulse : 0.5 * (saw + pulse);
    const double oscillator = main + std::clamp ((double) p.subLevel, 0.0, 1.0) * sub;

    // Cutoff: exponential over 30 Hz .. 16 kHz, opened by the filter envelope.
    const float envelope = filterEnvelope.Next();
    // envelopeLevel is still that of the previous sample, as amplitude.Next runs after the filter.
    const float patched = p.cutoffModulation + (p.envelopeToCutoff ? 0.4f * envelopeLevel : 0.0f)
                          + p.channelCutoff[(size_t) channel];
    const float position = std::clamp (p.cutoff + p.envelopeAmount * envelope + patched, 0.0f, 1.0f);
    const double cutoffHz = 30.0 * std::pow (16000.0 / 30.0, (double) position);
    const double f = 2.0 * std::sin (std::min (0.45, cutoffHz / sampleRate) * twoPi * 0.5);
    const double damping = 2.0 * (1.0 - 0.95 * std::clamp ((double) p.resonance, 0.0, 1.0));

    // State-variable low-pass, run twice per sample for stability at high cutoffs.
    for (int pass = 0; pass < 2; ++pass)
    {
        low += (float) (f * 0.5 * band);
        const double high = oscillator - low - damping * band;
        band += (float) (f * 0.5 * high);
    }

    envelopeLevel = amplitude.Next();
    return low * shape.Apply (envelopeLevel) * velocity;
}

void Synth::SetSampleRate (double rate)
{
    if (rate > 0.0)
        sampleRate = rate;
}

void Synth::NoteOn (int note, float velocity, int channel)
{
    if (note < 0 || note > 127)
        return;
    // A replayed note loses its pedal mark, so lifting the pedal does not release the new press.
    heldBySustain[(size_t) note] = false;

    // Same note again, else a free voice, else the oldest.
    Voice* chosen = nullptr;
    for (auto& v : voices)
        if (v.IsActive() && v.GetNote() == note) { chosen = &v; break; }
    if (chosen == nullptr)
        for (auto& v : voices)
            if (! v.IsActive()) { chosen = &v; break; }
    if (chosen == nullptr)
    {
        chosen = &voices[0];
        for (auto& v : voices)
            if (v.GetAge() > chosen->GetAge())
                chosen = &v;
    }
    chosen->Start (note, velocity, sampleRate, parameters, channel);
}

void Synth::NoteOff (int note)
{
    if (note < 0 || note > 127)
        return;
    if (sustainDown)
    {
        heldBySustain[(size_t) note] = true;
        return;
    }
    for (auto& v : voices)
        if (v.IsActive() && v.GetNote() == note)
            v.Release();
}

void Synth::SetSustain (bool down)
{
    sustainDown = down;
    if (down)
        return;
    // sustainDown is already false here; otherwise NoteOff would only mark the notes again.
    for (int note = 0; note < 128; ++note)
        if (heldBySustain[(size_t) note])
        {
            heldBySustain[(size_t) note] = false;
            NoteOff (note);
        }
}

void Synth::AllNotesOff()
{
    for (auto& v : voices)
        v.Kill();
    heldBySustain.fill (false);
}

float Synth::Render()
{
    float sum = 0.0f;
    for (auto& v : voices)
        sum += v.Render (sampleRate, parameters, shape);
    return sum * 0.3f * parameters.volume;
}

int Synth::ActiveVoiceCount() const
{
    return (int) std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return v.IsActive(); });
}
} // namespace example
