// The example module: a small polyphonic synthesiser that plays the MIDI it is given. It reaches the host only
// through the module interface's positions and offsets.

#include <algorithm>
#include <atomic>
#include <cmath>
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

constexpr int patchNameCapacity = 64;

/** The module's saved state: a tag, a format version, the synthesiser's parameters and (from version 2 on) the
    patch name. */
struct SavedStateV1
{
    char tag[4] = { 'O', 'X', 'E', 'X' };
    int32_t version = 1;
    example::SynthParameters parameters;
};

struct SavedState
{
    char tag[4] = { 'O', 'X', 'E', 'X' };
    int32_t version = 2;
    example::SynthParameters parameters;
    char patchName[patchNameCapacity] = "Basic Saw";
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

/** A control record named for the host, of one shape of position 52 (Base). */
template <typename Base>
struct NamedRecord : Base
{
    explicit NamedRecord (const char* name)
    {
        std::memset (this->controlName, 0, sizeof (this->controlName));
        std::memset (this->displayText, 0, sizeof (this->displayText));
        std::memset (this->kindData, 0, sizeof (this->kindData));
        std::snprintf (this->controlName, sizeof (this->controlName), "%s", name);
        std::snprintf (this->displayText, sizeof (this->displayText), "%s", name);
        this->mpeChannelValues = nullptr;
    }
};

/** The "ALL NOTES OFF" button: a press silences every voice (on the audio thread, at its next sample). */
struct PanicRecord final : NamedRecord<ownerabi::OwnerBase>
{
    explicit PanicRecord (ExampleModule& m) : NamedRecord ("AllNotesOff"), module (m) {}
    double GetCurrentValue() override { return held; }
    void ValueChanged (double value, int32_t, bool, bool) override;

    ExampleModule& module;
    double held = 0.0;
};

/** One of the waveform toggles (a radio group): switched on, it chooses its waveform. */
struct WaveformRecord final : NamedRecord<ownerabi::OwnerBase>
{
    WaveformRecord (ExampleModule& m, const char* name, int32_t waveformOfToggle)
        : NamedRecord (name), module (m), waveform (waveformOfToggle) {}
    double GetCurrentValue() override;
    void ValueChanged (double value, int32_t, bool, bool) override;

    ExampleModule& module;
    int32_t waveform;
};

/** The patch name: the player renames the patch by editing it. */
struct PatchNameRecord final : NamedRecord<ownerabi::LabelOwnerBase>
{
    explicit PatchNameRecord (ExampleModule& m) : NamedRecord ("PatchName"), module (m) {}
    void Notify (int32_t id, double, int32_t, int32_t, int32_t, void* p) override;

    ExampleModule& module;
};

class ExampleModule final : public moduleabi::ModuleBase
{
public:
    explicit ExampleModule (void* hostObject) : host (hostObject)
    {
        std::snprintf (patchName, sizeof (patchName), "%s", saved.patchName);
    }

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
        saved.parameters.waveform = waveform.load();
        std::snprintf (saved.patchName, sizeof (saved.patchName), "%s", patchName);
        if (sizeOut != nullptr)
            *sizeOut = (int32_t) sizeof (saved);
        return reinterpret_cast<uint8_t*> (&saved);
    }

    void SetState (const void* data, int32_t size) override
    {
        if (data == nullptr)
            return;

        if (size == (int32_t) sizeof (SavedStateV1))
        {
            SavedStateV1 incoming;
            std::memcpy (&incoming, data, sizeof (incoming));
            if (std::memcmp (incoming.tag, saved.tag, sizeof (saved.tag)) == 0 && incoming.version == 1)
                ApplyParameters (incoming.parameters);
            return;
        }

        SavedState incoming;
        if (size != (int32_t) sizeof (incoming))
            return;
        std::memcpy (&incoming, data, sizeof (incoming));
        if (std::memcmp (incoming.tag, saved.tag, sizeof (saved.tag)) != 0 || incoming.version != 2)
            return;

        ApplyParameters (incoming.parameters);
        incoming.patchName[patchNameCapacity - 1] = 0;
        std::snprintf (patchName, sizeof (patchName), "%s", incoming.patchName);
        if (patchNameLabel != 0)
            hostabi::Call<void, int32_t, const char*> (host, hostabi::op::setLabelText, patchNameLabel, patchName);
    }

    void SetSampleRate (double rate) override { synth.SetSampleRate (rate); }

    /** The panel, built while the host asks for the module object: its size and its skin (the picture behind it,
        from the resource file), then its controls. */
    void BuildPanel()
    {
        hostabi::Call<void, int32_t, int32_t> (host, hostabi::op::setInitialSize, panelWidth, panelHeight);
        hostabi::Call<void, const char*> (host, hostabi::op::setPanelSkin, "ExamplePanel");

        // The sound's knobs and sliders go here as the host offers their kinds, each inside its section of the
        // panel picture: filter (cutoff, resonance, envelope amount), envelope (attack, decay, sustain, release) and
        // output (volume). Each control writes its value into synth.parameters and is saved with GetState.

        BuildHeaderControls();
        BuildWaveformToggles();
        BuildOutputMeter();
        BuildEnvelopeCurve();
        BuildActivityImage();
    }

    /** The header band: the patch name (renamed with a double click), the "ALL NOTES OFF" button and the light
        that shows while notes sound. */
    void BuildHeaderControls()
    {
        using namespace hostabi;
        patchNameLabel = Call<int32_t, void*, const char*> (host, op::createLabel, &patchNameRecord, patchName);
        Place (patchNameLabel, 280, 14, 224, 28);
        Call<void, int32_t, int32_t, int32_t, int32_t, int32_t> (host, op::setLabelTextColour, patchNameLabel, 0xff,
                                                                 0xf4, 0xe8, 0xff);
        Call<void, int32_t, const char*, int32_t, int32_t, int32_t> (host, op::setLabelFont, patchNameLabel, "Arial",
                                                                     18, 1, 0);
        Call<void, int32_t, int32_t, int32_t> (host, op::setLabelEditable, patchNameLabel, 0, 1);

        panicButton = Call<int32_t, void*> (host, op::createButton, &panicRecord);
        Place (panicButton, 516, 16, 112, 24);
        Call<void, int32_t, const char*> (host, op::setControlSkin, panicButton, "ExampleButton");
        Call<void, int32_t, const char*> (host, op::setButtonText, panicButton, "ALL NOTES OFF");
        Call<void, int32_t, const char*, int32_t, int32_t, int32_t> (host, op::setButtonFont, panicButton, "Arial", 12,
                                                                     1, 0);
        Call<void, int32_t, uint32_t> (host, op::setButtonNormalColour, panicButton, 0xfff4e8dcu);
        Call<void, int32_t, int32_t> (host, op::setButtonShowLabel, panicButton, 1);

        noteLight = Call<int32_t, void*> (host, op::createLed, &noteLightRecord);
        Place (noteLight, 640, 20, 16, 16);
    }

    /** The oscillator's waveform: three toggles of one radio group. */
    void BuildWaveformToggles()
    {
        using namespace hostabi;
        const char* waveNames[] = { "SAW", "PULSE", "BOTH" };
        for (int32_t i = 0; i < numWaveforms; ++i)
        {
            const int32_t id = Call<int32_t, void*, int32_t, int32_t> (host, op::createToggle, &waveformRecords[i],
                                                                        waveform.load() == i ? 1 : 0, waveformGroup);
            Place (id, 36 + 56 * i, 164, 52, 22);
            Call<void, int32_t, const char*> (host, op::setControlSkin, id, "ExampleToggle");
            Call<void, int32_t, const char*> (host, op::setButtonText, id, waveNames[i]);
            Call<void, int32_t, const char*, int32_t, int32_t, int32_t> (host, op::setButtonFont, id, "Arial", 11, 1, 0);
            Call<void, int32_t, uint32_t> (host, op::setButtonNormalColour, id, 0xffc9ced6u);
            Call<void, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> (host, op::setToggleStateColour, id, 0xff,
                                                                              0xff, 0xff, 0xff, 0);
            Call<void, int32_t, int32_t> (host, op::setButtonShowLabel, id, 1);
        }
    }

    /** The output section's level meter. */
    void BuildOutputMeter()
    {
        outputMeter = hostabi::Call<int32_t, void*> (host, hostabi::op::createVuMeter, &outputMeterRecord);
        Place (outputMeter, 684, 162, 20, 70);
        hostabi::Call<void, int32_t, const char*> (host, hostabi::op::setControlSkin, outputMeter, "ExampleMeter");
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
    static constexpr int32_t numWaveforms = 3;
    static constexpr int32_t waveformGroup = 1;
    static constexpr int meterWindow = 1024;   // samples per meter value

    void ProcessSample() override
    {
        if (panicRequested.exchange (false))
            synth.AllNotesOff();
        synth.parameters.waveform = waveform.load (std::memory_order_relaxed);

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

        ShowActivity (sample);
    }

    /** The panel's button asks for silence; the audio thread acts on it. Any thread. */
    void RequestPanic() noexcept { panicRequested.store (true); }

    /** A waveform toggle switched on. Any thread. */
    void SetWaveform (int32_t newWaveform) noexcept { waveform.store (newWaveform); }
    int32_t GetWaveform() const noexcept { return waveform.load(); }

    /** The patch name label reported a new text. Message thread. */
    void SetPatchName (const char* text)
    {
        std::snprintf (patchName, sizeof (patchName), "%s", text != nullptr ? text : "");
    }

    example::Synth synth;

private:
    static constexpr int32_t allNotesOffMessage = 43;
    static constexpr int32_t afterRestoreMessage = 24;
    static constexpr int32_t activityTimer = 1;

    /** The note light follows whether any voice sounds, the meter the output's peak over a window of samples; both
        are told only when what they show changes (the host applies such values on its message thread). */
    void ShowActivity (double sample)
    {
        const bool active = activeVoices.load (std::memory_order_relaxed) > 0;
        if (noteLight != 0 && active != lightShown)
        {
            lightShown = active;
            hostabi::Call<void, int32_t, double, int32_t> (host, hostabi::op::setControlValue, noteLight,
                                                           active ? 1.0 : 0.0, 1);
        }

        windowPeak = std::max (windowPeak, std::min (1.0, std::abs (sample)));
        if (++windowSamples < meterWindow)
            return;

        if (outputMeter != 0 && windowPeak != levelShown)
        {
            levelShown = windowPeak;
            hostabi::Call<void, int32_t, double, int32_t> (host, hostabi::op::setControlValue, outputMeter, windowPeak,
                                                           1);
        }
        windowSamples = 0;
        windowPeak = 0.0;
    }

    void ApplyParameters (const example::SynthParameters& parameters)
    {
        synth.parameters = parameters;
        waveform.store (parameters.waveform);
    }

    void Place (int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        hostabi::Call<void, int32_t, int32_t, int32_t> (host, hostabi::op::setControlPosition, id, x, y);
        hostabi::Call<void, int32_t, int32_t, int32_t> (host, hostabi::op::setControlSize, id, width, height);
    }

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

    char patchName[patchNameCapacity] {};
    std::atomic<bool> panicRequested { false };
    std::atomic<int32_t> waveform { 0 };

    PatchNameRecord patchNameRecord { *this };
    PanicRecord panicRecord { *this };
    NamedRecord<ownerabi::OwnerBase> noteLightRecord { "NoteLight" };
    WaveformRecord waveformRecords[numWaveforms] { { *this, "WaveSaw", 0 }, { *this, "WavePulse", 1 },
                                                   { *this, "WaveBoth", 2 } };
    NamedRecord<ownerabi::OwnerBase> outputMeterRecord { "OutputLevel" };
    int32_t patchNameLabel = 0, panicButton = 0, noteLight = 0, outputMeter = 0;

    // Audio thread only.
    bool lightShown = false;
    double levelShown = 0.0;
    double windowPeak = 0.0;
    int windowSamples = 0;
};

void PanicRecord::ValueChanged (double value, int32_t, bool, bool)
{
    held = value;
    if (value >= 0.5)
        module.RequestPanic();
}

double WaveformRecord::GetCurrentValue()
{
    return module.GetWaveform() == waveform ? 1.0 : 0.0;
}

void WaveformRecord::ValueChanged (double value, int32_t, bool, bool)
{
    if (value >= 0.5)
        module.SetWaveform (waveform);
}

void PatchNameRecord::Notify (int32_t id, double, int32_t, int32_t, int32_t, void* p)
{
    constexpr int32_t labelTextNotification = 17;
    if (id != labelTextNotification || p == nullptr)
        return;

    // The host's copy ends within the interface's capacity.
    char text[ownerabi::offset::labelTextCapacity];
    std::memcpy (text, p, sizeof (text));
    text[sizeof (text) - 1] = 0;
    module.SetPatchName (text);
}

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
