// The example module: a small polyphonic synthesiser that plays the MIDI it is given. It reaches the host only
// through the module interface's positions and offsets.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include <juce_audio_basics/juce_audio_basics.h>

#include "ExampleSynth.h"
#include "HostAbi.h"
#include "ModuleBase.h"
#include "OwnerBase.h"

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

class ExampleModule;

/** The module's record of one panel control: its name for the host, and the mouse callbacks it passes on. */
class ControlOwner final : public ownerabi::OwnerBase
{
public:
    ControlOwner (ExampleModule& m, const char* name, bool bendsEnvelope = false)
        : module (m), shapesEnvelope (bendsEnvelope)
    {
        std::memset (controlName, 0, sizeof (controlName));
        std::memset (displayText, 0, sizeof (displayText));
        std::snprintf (controlName, sizeof (controlName), "%s", name);
        std::snprintf (displayText, sizeof (displayText), "%s", name);
    }

    void MouseMove (int32_t, int32_t, int32_t) override;
    void MouseUp (int32_t, int32_t, int32_t) override;
    void DoubleClick (int32_t, int32_t, int32_t) override;

private:
    ExampleModule& module;
    bool shapesEnvelope;
};

class ExampleModule final : public moduleabi::ModuleBase
{
public:
    explicit ExampleModule (void* hostObject) : host (hostObject) {}

    void Init() override
    {
        synth.SetSampleRate (hostabi::Read<double> (host, hostabi::offset::moduleSampleRate));
        ReadEnvelopeShape();
        hostabi::Call<void, int32_t, int32_t> (host, hostabi::op::startModuleTimer, activityTimer, 100);
    }

    void Shutdown() override { synth.AllNotesOff(); }

    void HandleMessage (void*, int32_t id, double, int32_t, int32_t, int32_t, void*) override
    {
        if (id == allNotesOffMessage)
            synth.AllNotesOff();
        else if (id == afterRestoreMessage)
            ReadEnvelopeShape();   // the curve's points came back with the preset
    }

    /** The activity picture moves while notes sound and rests on its first frame when they stop. Message thread. */
    void OnTimer (int32_t timerId) override
    {
        if (timerId != activityTimer || activityImage == 0)
            return;

        const bool sounding = activeVoices.load() > 0;
        if (sounding == animating)
            return;

        animating = sounding;
        if (sounding)
            hostabi::Call<void, int32_t, int32_t, int32_t, int32_t, int32_t> (host, hostabi::op::startImageAnimation,
                                                                              activityImage, 3, 1, 70, 0);
        else
            hostabi::Call<void, int32_t, int32_t, int32_t, int32_t, int32_t> (host, hostabi::op::startImageAnimation,
                                                                              activityImage, 1, 0, 70, 0);
    }

    /** Reads the envelope curve back from the panel into the synthesiser's shape table: the curve is a quadratic
        from level 0 to level 1, sampled along its parameter and resampled at the table's evenly spaced levels.
        Message thread. */
    void ReadEnvelopeShape()
    {
        if (envelopeCurve == 0)
            return;

        constexpr int steps = 256;
        float xs[steps + 1], ys[steps + 1];
        for (int i = 0; i <= steps; ++i)
        {
            const auto point = hostabi::Call<hostabi::PointF, int32_t, float> (host, hostabi::op::evaluateCurve,
                                                                             envelopeCurve, (float) i / steps);
            xs[i] = point.x;
            ys[i] = point.y;
        }

        example::EnvelopeShape::Table table {};
        int j = 0;
        for (int k = 0; k < example::EnvelopeShape::size; ++k)
        {
            const float x = (float) k / (float) (example::EnvelopeShape::size - 1);
            while (j < steps - 1 && xs[j + 1] < x)
                ++j;
            const float span = xs[j + 1] - xs[j];
            const float fraction = span > 1.0e-6f ? (x - xs[j]) / span : 0.0f;
            const float level = ys[j] + std::clamp (fraction, 0.0f, 1.0f) * (ys[j + 1] - ys[j]);
            table[(size_t) k] = std::clamp (level, 0.0f, 1.0f);
        }
        synth.shape.Set (table);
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

        BuildEnvelopeCurve();
        BuildActivityImage();
    }

    /** The envelope's shape, over the envelope section's picture: a curve from silence to full level that a
        vertical drag bends (single-parameter mode); it keeps its points in presets itself. */
    void BuildEnvelopeCurve()
    {
        using namespace hostabi;
        envelopeCurve = Call<int32_t, void*> (host, op::createCurve, static_cast<ownerabi::OwnerBase*> (&curveOwner));
        if (envelopeCurve == 0)
            return;

        Call<void, int32_t, int32_t, int32_t> (host, op::setControlPosition, envelopeCurve, 462, 104);
        Call<void, int32_t, int32_t, int32_t> (host, op::setControlSize, envelopeCurve, 160, 58);
        Call<void, int32_t, float> (host, op::setCurveStartLevel, envelopeCurve, 0.0f);
        Call<void, int32_t, float> (host, op::setCurveEndLevel, envelopeCurve, 1.0f);
        Call<void, int32_t, int32_t> (host, op::setCurveModeA, envelopeCurve, 1);
        Call<void, int32_t, int32_t> (host, op::setCurveModeB, envelopeCurve, 1);
        Call<void, int32_t, float> (host, op::setCurveThickness, envelopeCurve, 2.5f);
        Call<void, int32_t, float> (host, op::setCurveBorderThickness, envelopeCurve, 1.5f);

        constexpr int32_t allStates = 5;
        Call<void, int32_t, int32_t, int32_t> (host, op::setCurveColour1, envelopeCurve, (int32_t) 0xff16181c, allStates);
        Call<void, int32_t, int32_t, int32_t> (host, op::setCurveColour1, envelopeCurve, (int32_t) 0xff1f232a, 1);
        Call<void, int32_t, int32_t, int32_t> (host, op::setCurveColour2, envelopeCurve, (int32_t) 0xffe07a2f, allStates);
        Call<void, int32_t, int32_t, int32_t> (host, op::setCurveColour3, envelopeCurve, (int32_t) 0xff4b525c, allStates);
        Call<void, int32_t, int32_t, int32_t> (host, op::setCurveColour4, envelopeCurve, (int32_t) 0xff3a3f47, allStates);
    }

    /** A small activity picture in the header band: its frames come from the resource file. */
    void BuildActivityImage()
    {
        using namespace hostabi;
        auto* owner = static_cast<ownerabi::OwnerBase*> (&imageOwner);
        activityImage = Call<int32_t, void*, int32_t> (host, op::createImage, owner, 1);
        if (activityImage == 0)
            return;

        Call<void, int32_t, int32_t, int32_t> (host, op::setControlPosition, activityImage, 664, 12);
        Call<void, int32_t, int32_t, int32_t> (host, op::setControlSize, activityImage, 48, 32);
        for (const char* frame : { "Activity0", "Activity1", "Activity2", "Activity3", "Activity4", "Activity5" })
            Call<void, int32_t, const char*> (host, op::addImageByName, activityImage, frame);
        Call<void, int32_t, int32_t> (host, op::setImageFrame, activityImage, 0);
    }

    int32_t GetEnvelopeCurveId() const { return envelopeCurve; }
    int32_t GetActivityImageId() const { return activityImage; }

    static constexpr int32_t panelWidth = 760;
    static constexpr int32_t panelHeight = 420;

    void ProcessSample() override
    {
        if (++samplesSinceCount >= 64)
        {
            samplesSinceCount = 0;
            activeVoices.store (synth.ActiveVoiceCount(), std::memory_order_relaxed);
        }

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
    static constexpr int32_t afterRestoreMessage = 24;
    static constexpr int32_t activityTimer = 1;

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

    ControlOwner curveOwner { *this, "EnvelopeShape", true };
    ControlOwner imageOwner { *this, "Activity" };
    int32_t envelopeCurve = 0;
    int32_t activityImage = 0;
    std::atomic<int> activeVoices { 0 };
    int samplesSinceCount = 0;
    bool animating = false;
};

// The curve's edits reach the module through its mouse callbacks: the shape is read back while it is dragged, when
// it is let go and after a double click.
void ControlOwner::MouseMove (int32_t, int32_t, int32_t)
{
    if (shapesEnvelope)
        module.ReadEnvelopeShape();
}

void ControlOwner::MouseUp (int32_t, int32_t, int32_t)
{
    if (shapesEnvelope)
        module.ReadEnvelopeShape();
}

void ControlOwner::DoubleClick (int32_t, int32_t, int32_t)
{
    if (shapesEnvelope)
        module.ReadEnvelopeShape();
}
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
