// The example module: a small polyphonic synthesiser that plays the MIDI it is given. It reaches the host only
// through the module interface's positions and offsets.

#include <cstring>

#include <juce_audio_basics/juce_audio_basics.h>

#include "ExampleSynth.h"
#include "HostAbi.h"
#include "ModuleBase.h"

namespace
{
constexpr int32_t apiLevel = 3;

/** The module's saved state: a tag, a format version and the synthesiser's parameters. */
struct SavedState
{
    char tag[4] = { 'O', 'X', 'E', 'X' };
    int32_t version = 1;
    example::SynthParameters parameters;
};

class ExampleModule final : public moduleabi::ModuleBase
{
public:
    explicit ExampleModule (void* hostObject) : host (hostObject) {}

    void Init() override
    {
        synth.SetSampleRate (hostabi::Read<double> (host, hostabi::offset::moduleSampleRate));
    }

    void Shutdown() override { synth.AllNotesOff(); }

    void HandleMessage (void*, int32_t id, double, int32_t, int32_t, int32_t, void*) override
    {
        if (id == allNotesOffMessage)
            synth.AllNotesOff();
    }

    uint8_t* GetState (int32_t* sizeOut) override
    {
        saved.parameters = synth.parameters;
        if (sizeOut != nullptr)
            *sizeOut = (int32_t) sizeof (saved);
        return reinterpret_cast<uint8_t*> (&saved);
    }

    void SetState (const void* data, int32_t size) override
    {
        SavedState incoming;
        if (data == nullptr || size != (int32_t) sizeof (incoming))
            return;
        std::memcpy (&incoming, data, sizeof (incoming));
        if (std::memcmp (incoming.tag, saved.tag, sizeof (saved.tag)) != 0 || incoming.version != 1)
            return;
        synth.parameters = incoming.parameters;
    }

    void SetSampleRate (double rate) override { synth.SetSampleRate (rate); }

    /** The panel, built while the host asks for the module object: its size and its skin (the picture behind it,
        from the resource file). */
    void BuildPanel()
    {
        hostabi::Call<void, int32_t, int32_t> (host, hostabi::op::setInitialSize, panelWidth, panelHeight);
        hostabi::Call<void, const char*> (host, hostabi::op::setPanelSkin, "ExamplePanel");

        // The controls of the sound go here as the host offers their kinds, each inside its section of the panel
        // picture: oscillator (waveform, volume of each wave), filter (cutoff, resonance, envelope amount),
        // envelope (attack, decay, sustain, release sliders) and output (volume). Each control writes its value
        // into synth.parameters and is saved with GetState.
    }

    static constexpr int32_t panelWidth = 760;
    static constexpr int32_t panelHeight = 420;

    void ProcessSample() override
    {
        if (const auto* midi = hostabi::Call<const juce::MidiBuffer*> (host, hostabi::op::getCurrentMidi))
            for (const auto event : *midi)
                HandleMidi (event.getMessage());

        const double sample = synth.Render();
        // The host scales what the module writes by 0.2.
        hostabi::Call<void, int32_t, double, double> (host, hostabi::op::setAudioOutput, 0, 5.0 * sample, 5.0 * sample);
    }

    example::Synth synth;

private:
    static constexpr int32_t allNotesOffMessage = 43;

    void HandleMidi (const juce::MidiMessage& message)
    {
        if (message.isNoteOn())
            synth.NoteOn (message.getNoteNumber(), message.getFloatVelocity());
        else if (message.isNoteOff())
            synth.NoteOff (message.getNoteNumber());
        else if (message.isSustainPedalOn())
            synth.SetSustain (true);
        else if (message.isSustainPedalOff())
            synth.SetSustain (false);
        else if (message.isAllNotesOff() || message.isAllSoundOff())
            synth.AllNotesOff();
    }

    void* host;
    SavedState saved;
};
} // namespace

OXNEL_MODULE_EXPORT moduleabi::ModuleBase* GetModule (void* host)
{
    if (host == nullptr)
        return nullptr;

    auto* module = new ExampleModule (host);
    module->BuildPanel();
    return module;
}

OXNEL_MODULE_EXPORT int32_t GetAPIVersion()
{
    return apiLevel;
}

OXNEL_MODULE_EXPORT void FreeModule (moduleabi::ModuleBase* module)
{
    delete static_cast<ExampleModule*> (module);
}
