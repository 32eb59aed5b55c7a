// The example module: a small polyphonic synthesiser that plays the MIDI it is given, with a panel of knobs, faders,
// an octave switch and waveform toggles for its sound. It reaches the host only through the module interface's
// positions and offsets.

#include <algorithm>
#include <array>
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

/** The sound's parameters that the panel's knobs, faders and switch set, in automation order. */
enum Parameter
{
    octave,
    pulseWidth,
    tune,
    sub,
    cutoff,
    resonance,
    envelopeAmount,
    attack,
    decay,
    sustain,
    release,
    volume,
    numParameters
};

enum class Kind
{
    knob,
    fader,
    octaveSwitch
};

/** How a parameter appears on the panel: its control, range and place (the panel picture's dotted guides). */
struct ParameterSpec
{
    const char* name;
    const char* displayName;
    Kind kind;
    double minimum, maximum, defaultValue;
    int32_t steps;
    double midpoint;    ///< a value shown at half travel (0: no skew)
    int32_t x, y, width, height;
};

constexpr ParameterSpec specs[numParameters] = {
    { "Octave", "Octave", Kind::octaveSwitch, -1, 1, 0, 3, 0, 70, 200, 60, 60 },
    { "PulseWidth", "Pulse Width", Kind::knob, 0.05, 0.95, 0.5, 0, 0, 150, 200, 60, 60 },
    { "Tune", "Tune", Kind::knob, -12, 12, 0, 25, 0, 70, 290, 60, 60 },
    { "Sub", "Sub", Kind::knob, 0, 1, 0, 0, 0, 150, 290, 60, 60 },
    { "Cutoff", "Cutoff", Kind::knob, 0, 1, 0.55, 0, 0, 326, 200, 60, 60 },
    { "Resonance", "Resonance", Kind::knob, 0, 1, 0.25, 0, 0, 406, 200, 60, 60 },
    { "EnvAmount", "Envelope", Kind::knob, 0, 1, 0.35, 0, 0, 366, 290, 60, 60 },
    { "Attack", "Attack", Kind::fader, 0.001, 2, 0.01, 0, 0.25, 574, 190, 24, 170 },
    { "Decay", "Decay", Kind::fader, 0.01, 3, 0.3, 0, 0.4, 614, 190, 24, 170 },
    { "Sustain", "Sustain", Kind::fader, 0, 1, 0.7, 0, 0, 654, 190, 24, 170 },
    { "Release", "Release", Kind::fader, 0.01, 4, 0.35, 0, 0.5, 694, 190, 24, 170 },
    { "Volume", "Volume", Kind::knob, 0, 1, 0.7, 0, 0, 824, 240, 60, 60 },
};

/** The cutoff in Hz of a knob position (the synthesiser's own mapping). */
double CutoffHz (double position)
{
    return 30.0 * std::pow (16000.0 / 30.0, position);
}

/** The synthesiser's parameters as states of versions 1 and 2 keep them. */
struct LegacyParameters
{
    float cutoff = 0.55f;
    float resonance = 0.25f;
    float envelopeAmount = 0.35f;
    float attack = 0.01f;
    float decay = 0.3f;
    float sustain = 0.7f;
    float release = 0.35f;
    int32_t waveform = 0;
    float volume = 0.7f;
};

/** The module's saved state: a tag, a format version, the synthesiser's parameters and (from version 2 on) the
    patch name; from version 3 on every parameter of the panel. */
struct SavedStateV1
{
    char tag[4] = { 'O', 'X', 'E', 'X' };
    int32_t version = 1;
    LegacyParameters parameters;
};

struct SavedStateV2
{
    char tag[4] = { 'O', 'X', 'E', 'X' };
    int32_t version = 2;
    LegacyParameters parameters;
    char patchName[patchNameCapacity] = "Basic Saw";
};

struct SavedState
{
    char tag[4] = { 'O', 'X', 'E', 'X' };
    int32_t version = 3;
    float values[numParameters] {};
    int32_t waveform = 0;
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

/** The record of one knob, fader or the octave switch: its value changes go to the module's parameter, and its
    value text is the module's. */
struct ParameterRecord final : NamedRecord<ownerabi::OwnerBase>
{
    ParameterRecord (ExampleModule& m, int parameterIndex)
        : NamedRecord (specs[parameterIndex].name), module (m), parameter (parameterIndex)
    {
        std::snprintf (displayText, sizeof (displayText), "%s", specs[parameterIndex].displayName);
        mpeChannelValues = channelValues;
        mpeAssignable = parameterIndex == cutoff;
    }

    void ValueChanged (double value, int32_t, bool, bool) override;
    const char* GetValueText() override;

    /** The host stored or cleared an MPE assignment of this control. */
    void MpeAssignmentChanged (bool isAssigned) override { assigned.store (isAssigned); }

    /** The MPE modulation the control shows: the largest of its channels' values now. */
    double GetMpeModulation() override { return modulation.load (std::memory_order_relaxed); }

    /** How far a channel's MPE value moves the parameter: in absolute mode from min to max, otherwise by the amount
        (half the travel at most). 0 without an assignment. Audio thread. */
    float ChannelOffset (int channel, float base) const
    {
        if (! assigned.load (std::memory_order_relaxed))
            return 0.0f;

        const double value = channelValues[channel];
        if (mpeRelativeMode)
            return (float) (mpeMinimum + (mpeMaximum - mpeMinimum) * std::abs (value)) - base;
        return (float) (0.5 * mpeAmount * value);
    }

    std::atomic<bool> assigned { false };
    std::atomic<double> modulation { 0.0 };

    ExampleModule& module;
    int parameter;
    int32_t controlId = 0;
    char valueText[48] {};
    double channelValues[16] {};
};

/** The patch name: the player renames the patch by editing it. */
struct PatchNameRecord final : NamedRecord<ownerabi::LabelOwnerBase>
{
    explicit PatchNameRecord (ExampleModule& m) : NamedRecord ("PatchName"), module (m) {}
    void Notify (int32_t id, double, int32_t, int32_t, int32_t, void* p) override;

    ExampleModule& module;
};

/** A word on the panel: a section's title or a control's name. */
struct CaptionRecord final : NamedRecord<ownerabi::LabelOwnerBase>
{
    CaptionRecord() : NamedRecord ("Caption") {}
};

/** Where the patch points' platters stand: two rows of two in the output section right of the volume knob, each
    with room for its name under it, all inside the section's well (768, 80) to (1060, 380) of the panel picture. */
constexpr int32_t platterPositions[][2] = { { 928, 206 }, { 998, 206 }, { 928, 276 }, { 998, 276 } };

/** What a patch point of the panel carries: the slow LFO out (audio, sends), the cutoff in (audio, receives), the
    voices' envelopes out (poly, sends) and the voices' cutoffs in (poly, receives). */
enum class PatchRole
{
    lfoOut,
    cutoffIn,
    envelopesOut,
    voiceCutoffIn,
    count
};

constexpr int32_t KindOfRole (PatchRole role)
{
    switch (role)
    {
        case PatchRole::lfoOut: return 1;
        case PatchRole::cutoffIn: return 0;
        case PatchRole::envelopesOut: return 5;
        case PatchRole::voiceCutoffIn: return 4;
        case PatchRole::count: break;
    }
    return 0;
}

/** The record of one jack on a platter: the module knows by it which patch point a cable was plugged into. */
struct JackRecord final : NamedRecord<ownerabi::JackOwnerBase>
{
    JackRecord() : NamedRecord ("") {}

    PatchRole role = PatchRole::lfoOut;
    int32_t controlId = 0;
    bool inUse = false;
};

/** The record of one platter: it makes another jack when the host asks (position 51) and lets a free one go
    (position 52). */
struct PlatterRecord final : NamedRecord<ownerabi::PlatterOwnerBase>
{
    PlatterRecord (ExampleModule& m, const char* name, PatchRole patchRole)
        : NamedRecord (name), module (m), role (patchRole) {}

    int32_t Slot51 (bool recordUndo) override;
    bool Slot52 (int32_t jackId) override;

    ExampleModule& module;
    PatchRole role;
    int32_t controlId = 0;
};

/** The record of one audio or poly cable: the LFO's level (position 53) for audio cables; the voices' envelope
    levels for poly cables, through a voice record (selector byte clear: the bank at 1800 holds the values). */
struct CableRecord final : NamedRecord<ownerabi::OwnerBase>
{
    CableRecord() : NamedRecord ("Cable") {}

    double GetCableLevel() override;

    ExampleModule* module = nullptr;
    bool inUse = false;
    int32_t kind = 0;
    JackRecord* ends[2] {};
    uint8_t voiceRecord[128] {};
};

class ExampleModule final : public moduleabi::ModuleBase
{
public:
    explicit ExampleModule (void* hostObject) : host (hostObject)
    {
        std::snprintf (patchName, sizeof (patchName), "%s", saved.patchName);
        for (int i = 0; i < numParameters; ++i)
            values[(size_t) i].store ((float) specs[i].defaultValue);
    }

    void Init() override
    {
        synth.SetSampleRate (hostabi::Read<double> (host, hostabi::offset::moduleSampleRate));
        ReadEnvelopeShape();
        hostabi::Call<void, int32_t, int32_t> (host, hostabi::op::startModuleTimer, activityTimer, 100);
    }

    void Shutdown() override { synth.AllNotesOff(); }

    void HandleMessage (void* owner, int32_t id, double value, int32_t a, int32_t, int32_t, void*) override
    {
        // Keys of the panel keyboard play here; other keyboards (the editor's computer-keyboard tab) come as MIDI.
        if (id == keyboardPlayedMessage || id == keyboardReleasedMessage)
        {
            if (owner == static_cast<void*> (&keyboardRecord))
                QueueKeyboardNote (a, id == keyboardPlayedMessage);
        }
        else if (id == mpeModeMessage)
            mpeOn.store (value > 0.5);
        else if (id == allNotesOffMessage)
            synth.AllNotesOff();
        else if (id == afterRestoreMessage)
            ReadEnvelopeShape();   // the curve's points came back with the preset
    }

    const char* GetDisplayText (void* owner) override
    {
        auto* record = FindParameterRecord (owner);
        return record != nullptr ? record->GetValueText() : "";
    }

    /** A value typed in a control's bubble, in the units its text shows: the parameter takes it and the control
        follows. */
    void ControlValueChanged (void* owner, double value, const char*) override
    {
        auto* record = FindParameterRecord (owner);
        if (record == nullptr)
            return;

        const auto& spec = specs[record->parameter];
        double controlValue = value;
        switch (record->parameter)
        {
            case cutoff:
                controlValue = std::log (std::max (30.0, value) / 30.0) / std::log (16000.0 / 30.0);
                break;
            case pulseWidth: case sub: case resonance: case envelopeAmount: case sustain: case volume:
                controlValue = value / 100.0;
                break;
            default:
                break;
        }

        controlValue = juce::jlimit (spec.minimum, spec.maximum, controlValue);
        SetParameter (record->parameter, controlValue);

        // The octave switch's positions are the octaves plus one.
        const auto position = record->parameter == octave ? controlValue + 1.0 : controlValue;
        hostabi::Call<void, int32_t, double, int32_t> (host, hostabi::op::setControlValue, record->controlId, position,
                                                       1);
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
        for (int i = 0; i < numParameters; ++i)
            saved.values[i] = GetParameter (i);
        saved.waveform = waveform.load();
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
                ApplyLegacyParameters (incoming.parameters);
            return;
        }

        if (size == (int32_t) sizeof (SavedStateV2))
        {
            SavedStateV2 incoming;
            std::memcpy (&incoming, data, sizeof (incoming));
            if (std::memcmp (incoming.tag, saved.tag, sizeof (saved.tag)) != 0 || incoming.version != 2)
                return;
            ApplyLegacyParameters (incoming.parameters);
            ApplyPatchName (incoming.patchName);
            return;
        }

        SavedState incoming;
        if (size != (int32_t) sizeof (incoming))
            return;
        std::memcpy (&incoming, data, sizeof (incoming));
        if (std::memcmp (incoming.tag, saved.tag, sizeof (saved.tag)) != 0 || incoming.version != 3)
            return;

        for (int i = 0; i < numParameters; ++i)
            ApplyParameter (i, incoming.values[i]);
        waveform.store (juce::jlimit (0, numWaveforms - 1, (int) incoming.waveform));
        ApplyPatchName (incoming.patchName);
    }

    /** A saved patch name (cut to its capacity) becomes the name, and the label shows it. */
    void ApplyPatchName (char (&text)[patchNameCapacity])
    {
        text[patchNameCapacity - 1] = 0;
        std::snprintf (patchName, sizeof (patchName), "%s", text);
        if (patchNameLabel != 0)
            hostabi::Call<void, int32_t, const char*> (host, hostabi::op::setLabelText, patchNameLabel, patchName);
    }

    void SetSampleRate (double rate) override { synth.SetSampleRate (rate); }

    //==============================================================================================================
    // Patch cables. The host makes a record for every audio and poly cable, tells which jacks a cable joins, and
    // gives the record back when the cable goes. Message thread; the audio thread reads the routes.

    void* CreateCableOwner (int32_t kind) override
    {
        for (auto& record : cableRecords)
            if (! record.inUse)
            {
                record.inUse = true;
                record.module = this;
                record.kind = kind;
                record.ends[0] = record.ends[1] = nullptr;
                std::memset (record.voiceRecord, 0, sizeof (record.voiceRecord));
                auto* bytes = reinterpret_cast<uint8_t*> (static_cast<ownerabi::OwnerBase*> (&record));
                void* voices = kind == 2 ? static_cast<void*> (record.voiceRecord) : nullptr;
                std::memcpy (bytes + ownerabi::polycable::voiceRecord, &voices, sizeof (voices));
                const int32_t count = example::Synth::numVoices;
                std::memcpy (record.voiceRecord + ownerabi::polycable::countInVoiceRecord, &count, sizeof (count));
                return static_cast<ownerabi::OwnerBase*> (&record);
            }
        return nullptr;
    }

    void ReleaseCableOwner (void* owner, int32_t, int32_t) override
    {
        if (auto* record = FindCableRecord (owner))
        {
            record->inUse = false;
            record->ends[0] = record->ends[1] = nullptr;
            UpdateRoutes();
        }
    }

    void JackConnected (void* jack, void* cable) override
    {
        auto* jackRecord = FindJackRecord (jack);
        auto* cableRecord = FindCableRecord (cable);
        if (jackRecord == nullptr || cableRecord == nullptr)
            return;

        auto*& end = cableRecord->ends[0] == nullptr || cableRecord->ends[0] == jackRecord ? cableRecord->ends[0]
                                                                                           : cableRecord->ends[1];
        end = jackRecord;
        UpdateRoutes();
    }

    void JackDisconnected (void* jack, int32_t) override
    {
        auto* jackRecord = FindJackRecord (jack);
        for (auto& record : cableRecords)
            for (auto*& end : record.ends)
                if (end == jackRecord)
                    end = nullptr;
        UpdateRoutes();
    }

    /** Makes one more jack on a platter (host positions 198 and 199) and answers its id (0: none). */
    int32_t AddJackTo (PlatterRecord& platter)
    {
        using namespace hostabi;
        for (auto& jack : jackRecords)
            if (! jack.inUse)
            {
                jack.inUse = true;
                jack.role = platter.role;
                std::snprintf (jack.controlName, sizeof (jack.controlName), "%s", platter.controlName);
                std::snprintf (jack.displayText, sizeof (jack.displayText), "%s", platter.displayText);
                jack.controlId = Call<int32_t, void*, int32_t> (host, op::createJack,
                                                                static_cast<ownerabi::JackOwnerBase*> (&jack),
                                                                KindOfRole (platter.role));
                Call<void, int32_t, int32_t> (host, op::attachJackToMultiJack, jack.controlId, platter.controlId);
                if (jack.controlId <= 0)
                    jack.inUse = false;
                return jack.controlId;
            }
        return 0;
    }

    /** A platter took a free jack off: its record is free again. */
    bool JackTakenOff (int32_t jackId)
    {
        for (auto& jack : jackRecords)
            if (jack.inUse && jack.controlId == jackId)
            {
                jack.inUse = false;
                jack.controlId = 0;
                return true;
            }
        return false;
    }

    /** The LFO's current level, 0 to 1 (what an audio cable from it shows). */
    double GetLfoLevel() const { return std::abs (lfoValue.load (std::memory_order_relaxed)); }

    /** The panel, built while the host asks for the module object: its size and its skin (the picture behind it,
        from the resource file), then its controls. */
    void BuildPanel()
    {
        hostabi::Call<void, int32_t, int32_t> (host, hostabi::op::setInitialSize, panelWidth, panelHeight);
        hostabi::Call<void, const char*> (host, hostabi::op::setPanelSkin, "ExamplePanel");

        BuildSoundControls();
        BuildHeaderControls();
        BuildWaveformToggles();
        BuildOutputMeter();
        BuildEnvelopeCurve();
        BuildActivityImage();
        BuildJackPlatters();
        BuildKeyboard();
        BuildCaptions();
    }

    /** The words on the panel: each section's title beside its mark, each control's name under it, and each patch
        point's name under its platter. */
    void BuildCaptions()
    {
        size_t next = 0;
        auto caption = [this, &next] (const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t fontSize, int32_t justification)
        {
            using namespace hostabi;
            if (next >= captionRecords.size())
                return;
            auto& record = captionRecords[next++];
            std::snprintf (record.controlName, sizeof (record.controlName), "Caption%d", (int) next);
            const int32_t id = Call<int32_t, void*, const char*> (host, op::createLabel, &record, text);
            if (id == 0)
                return;
            Place (id, x, y, width, height);
            Call<void, int32_t, int32_t, int32_t, int32_t, int32_t> (host, op::setLabelTextColour, id, 0xc9, 0xce, 0xd6,
                                                                     0xff);
            Call<void, int32_t, const char*, int32_t, int32_t, int32_t> (host, op::setLabelFont, id, "Arial", fontSize,
                                                                         1, 0);
            Call<void, int32_t, int32_t> (host, op::setLabelJustification, id, justification);
        };

        constexpr int32_t centred = 36, centredLeft = 33;
        const struct
        {
            const char* title;
            int32_t x;
        } sections[] = { { "OSCILLATOR", 84 }, { "FILTER", 340 }, { "ENVELOPE", 596 }, { "OUTPUT", 832 } };
        for (const auto& section : sections)
            caption (section.title, section.x, 88, 120, 16, 12, centredLeft);

        for (const auto& spec : specs)
        {
            if (spec.kind == Kind::fader)
                caption (spec.displayName, spec.x - 8, spec.y + spec.height + 2, spec.width + 16, 14, 11, centred);
            else
                caption (spec.displayName, spec.x - 10, spec.y + spec.height, spec.width + 20, 14, 11, centred);
        }

        // Under each platter, centred.
        const char* patchNames[] = { "LFO Out", "Cutoff In", "Env Out", "Voice In" };
        for (size_t i = 0; i < platterRecords.size(); ++i)
            if (platterRecords[i].controlId != 0)
                caption (patchNames[i], platterPositions[i][0] - 20, platterPositions[i][1] + 27, 64, 12, 10, centred);
    }

    /** The patch points of the output section: a platter for each, with one free jack to begin with. */
    void BuildJackPlatters()
    {
        using namespace hostabi;
        const auto& positions = platterPositions;
        for (size_t i = 0; i < platterRecords.size(); ++i)
        {
            auto& platter = platterRecords[i];
            platter.controlId = Call<int32_t, void*, int32_t> (host, op::createMultiJack,
                                                               static_cast<ownerabi::PlatterOwnerBase*> (&platter),
                                                               KindOfRole (platter.role));
            if (platter.controlId == 0)
                continue;

            Place (platter.controlId, positions[i][0], positions[i][1], 24, 24);
            Call<void, int32_t, const char*> (host, op::setControlSkin, platter.controlId, "ExampleJack");
            if (const auto jackId = AddJackTo (platter); jackId > 0)
                Call<void, int32_t, int32_t, int32_t> (host, op::setControlSize, jackId, 24, 24);
        }
    }

    int32_t GetPlatterId (int index) const { return platterRecords[(size_t) index].controlId; }

    /** The keyboard along the bottom of the panel: five octaves from C2 to C7, its Cs labelled. Played keys start
        and stop voices; the notes the host plays are shown on it. */
    void BuildKeyboard()
    {
        using namespace hostabi;
        keyboard = Call<int32_t, void*, int32_t> (host, op::createKeyboard, &keyboardRecord, 0);
        if (keyboard == 0)
            return;

        Place (keyboard, keyboardX, keyboardY, keyboardWidth, keyboardHeight);
        Call<void, int32_t, int32_t, int32_t> (host, op::setKeyboardRange, keyboard, lowestKey, highestKey);
        Call<void, int32_t, float, float, float> (host, op::setKeyboardKeyShape, keyboard, 20.0f, 0.6f, 0.62f);
        Call<void, int32_t, bool> (host, op::setKeyboardScrollButtonsVisible, keyboard, false);
        Call<void, int32_t, float, bool> (host, op::setKeyboardVelocity, keyboard, keyboardVelocity, false);
        Call<void, int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
             uint32_t> (host, op::setKeyboardColors, keyboard, 0xfff4efe8u, 0xff1b1e23u, 0xff4b525cu, 0x40e07a2fu,
                        0xffe07a2fu, 0xff4b525cu, 0xffffffffu, 0xff2d3138u, 0xfff4e8dcu, 0x4c000000u);

        for (int note = lowestKey; note <= highestKey; note += 12)
        {
            char label[8];
            std::snprintf (label, sizeof (label), "C%d", note / 12 - 1);
            Call<void, int32_t, int32_t, const char*> (host, op::setKeyboardNoteLabel, keyboard, note, label);
        }
    }

    int32_t GetKeyboardId() const { return keyboard; }

    static constexpr int32_t keyboardX = 180, keyboardY = 386, keyboardWidth = 720, keyboardHeight = 30;
    static constexpr int32_t lowestKey = 36, highestKey = 96;
    static constexpr float keyboardVelocity = 0.8f;

    /** The knobs, faders and the octave switch of the sound, each on its dotted guide of the panel picture, with
        automation indices in parameter order. */
    void BuildSoundControls()
    {
        using namespace hostabi;
        for (int i = 0; i < numParameters; ++i)
        {
            const auto& spec = specs[i];
            auto& record = parameterRecords[(size_t) i];
            void* owner = static_cast<ownerabi::OwnerBase*> (&record);
            int32_t id = 0;

            switch (spec.kind)
            {
                case Kind::knob:
                    id = Call<int32_t, void*, double, double, double> (host, op::createKnob, owner, spec.minimum,
                                                                       spec.maximum, spec.defaultValue);
                    Call<void, int32_t, double, double, double, int32_t, int32_t> (
                        host, op::setKnobRange, id, spec.minimum, spec.maximum, spec.defaultValue, 0, spec.steps);
                    Call<void, int32_t, float, float> (host, op::setKnobArc, id, 225.0f, 135.0f);
                    Call<void, int32_t, double> (host, op::setKnobSensitivity, id, 1.25);
                    Call<void, int32_t, const char*> (host, op::setControlSkin, id, "ExampleKnob");
                    break;

                case Kind::fader:
                    id = Call<int32_t, void*, int32_t, double, double, double, int32_t> (
                        host, op::createSlider, owner, 1, spec.minimum, spec.maximum, spec.defaultValue, spec.steps);
                    if (spec.midpoint > 0.0)
                        Call<void, int32_t, double> (host, op::setSliderSkewMidpoint, id, spec.midpoint);
                    Call<void, int32_t, int32_t> (host, op::setSliderRelativeDrag, id, 1);
                    Call<void, int32_t, const char*> (host, op::setControlSkin, id, "ExampleFader");
                    break;

                case Kind::octaveSwitch:
                    // Positions 0, 1, 2 stand for one octave down, as played and one octave up.
                    id = Call<int32_t, void*, int32_t> (host, op::createSwitch, owner, 1);
                    Call<void, int32_t, const char*> (host, op::setControlSkin, id, "ExampleOctave");
                    Call<void, int32_t, int32_t> (host, op::setSwitchDefault, id, 1);
                    break;
            }

            record.controlId = id;
            Place (id, spec.x, spec.y, spec.width, spec.height);
            Call<void, int32_t, int32_t> (host, op::setControlAutomationIndex, id, i);

            // A fader's travel follows its height, so its sensitivity is set once it has its size.
            if (spec.kind == Kind::fader)
                Call<void, int32_t, double> (host, op::setSliderSensitivity, id, 1.0);
        }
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
        Place (panicButton, 836, 16, 112, 24);
        Call<void, int32_t, const char*> (host, op::setControlSkin, panicButton, "ExampleButton");
        Call<void, int32_t, const char*> (host, op::setButtonText, panicButton, "ALL NOTES OFF");
        Call<void, int32_t, const char*, int32_t, int32_t, int32_t> (host, op::setButtonFont, panicButton, "Arial", 12,
                                                                     1, 0);
        Call<void, int32_t, uint32_t> (host, op::setButtonNormalColour, panicButton, 0xfff4e8dcu);
        Call<void, int32_t, int32_t> (host, op::setButtonShowLabel, panicButton, 1);

        noteLight = Call<int32_t, void*> (host, op::createLed, &noteLightRecord);
        Place (noteLight, 960, 20, 16, 16);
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
            Place (id, 56 + 56 * i, 164, 52, 22);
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
        Place (outputMeter, 844, 162, 20, 70);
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

        Call<void, int32_t, int32_t, int32_t> (host, op::setControlPosition, envelopeCurve, 562, 104);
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

        Call<void, int32_t, int32_t, int32_t> (host, op::setControlPosition, activityImage, 984, 12);
        Call<void, int32_t, int32_t, int32_t> (host, op::setControlSize, activityImage, 48, 32);
        for (const char* frame : { "Activity0", "Activity1", "Activity2", "Activity3", "Activity4", "Activity5" })
            Call<void, int32_t, const char*> (host, op::addImageByName, activityImage, frame);
        Call<void, int32_t, int32_t> (host, op::setImageFrame, activityImage, 0);
    }

    int32_t GetEnvelopeCurveId() const { return envelopeCurve; }
    int32_t GetActivityImageId() const { return activityImage; }

    /** Wide enough for every item of the standalone application's toolbar, the cable items included. */
    static constexpr int32_t panelWidth = 1080;
    static constexpr int32_t panelHeight = 420;
    static constexpr int32_t numWaveforms = 3;
    static constexpr int32_t waveformGroup = 1;
    static constexpr int meterWindow = 1024;   // samples per meter value

    void ProcessSample() override
    {
        if (panicRequested.exchange (false))
            synth.AllNotesOff();
        TakeParameters();

        if (++samplesSinceCount >= 64)
        {
            samplesSinceCount = 0;
            activeVoices.store (synth.ActiveVoiceCount(), std::memory_order_relaxed);
        }

        TakeKeyboardNotes();

        if (const auto* midi = hostabi::Call<const juce::MidiBuffer*> (host, hostabi::op::getCurrentMidi))
        {
            bool hasNotes = false;
            for (const auto event : *midi)
            {
                const auto message = event.getMessage();
                hasNotes = hasNotes || message.isNoteOnOrOff();
                HandleMidi (message);
            }

            // The host's notes are shown on the panel keyboard (the host queues them for its message thread).
            if (hasNotes && keyboard != 0)
                hostabi::Call<void, int32_t, const juce::MidiBuffer*> (host, hostabi::op::showMidiOnKeyboard, keyboard,
                                                                      midi);
        }

        PatchSignals();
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

    /** A parameter's value from its control (message thread); the audio thread takes it with the next sample. */
    void SetParameter (int parameter, double value) { values[(size_t) parameter].store ((float) value); }
    float GetParameter (int parameter) const { return values[(size_t) parameter].load(); }

    /** The patch name label reported a new text. Message thread. */
    void SetPatchName (const char* text)
    {
        std::snprintf (patchName, sizeof (patchName), "%s", text != nullptr ? text : "");
    }

    example::Synth synth;

private:
    static constexpr int32_t keyboardPlayedMessage = 39;
    static constexpr int32_t keyboardReleasedMessage = 40;
    static constexpr int32_t allNotesOffMessage = 43;
    static constexpr int32_t mpeModeMessage = 44;
    static constexpr int32_t mpeDimensionZ = 2;
    static constexpr int32_t mpeResetDimension = 3;

    /** A key played or released on the panel keyboard, for the audio side: a single-writer, single-reader ring
        (message thread in, audio thread out) without locks. A full ring drops the key. */
    void QueueKeyboardNote (int32_t note, bool on)
    {
        if (note < 0 || note > 127)
            return;

        int start1, size1, start2, size2;
        keyboardFifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 + size2 < 1)
            return;
        keyboardNotes[(size_t) (size1 > 0 ? start1 : start2)] = on ? note : -1 - note;
        keyboardFifo.finishedWrite (1);
    }

    /** Audio thread: starts and stops the voices of the keys played since the last sample. */
    void TakeKeyboardNotes()
    {
        const auto ready = keyboardFifo.getNumReady();
        if (ready == 0)
            return;

        int start1, size1, start2, size2;
        keyboardFifo.prepareToRead (ready, start1, size1, start2, size2);
        const auto play = [this] (int32_t entry)
        {
            if (entry >= 0)
                synth.NoteOn (entry, keyboardVelocity);
            else
                synth.NoteOff (-1 - entry);
        };
        for (int i = 0; i < size1; ++i)
            play (keyboardNotes[(size_t) (start1 + i)]);
        for (int i = 0; i < size2; ++i)
            play (keyboardNotes[(size_t) (start2 + i)]);
        keyboardFifo.finishedRead (size1 + size2);
    }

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

    /** The patched signals: the slow LFO (0.5 Hz) moves every voice's cutoff while the LFO out is patched to the
        cutoff in; each voice's envelope opens its own cutoff while the envelopes out are patched to the voice
        cutoffs in. Poly cables show the voices' envelope levels. Audio thread. */
    void PatchSignals()
    {
        lfoPhase += 0.5 / std::max (1.0, hostabi::Read<double> (host, hostabi::offset::moduleSampleRate));
        if (lfoPhase >= 1.0)
            lfoPhase -= 1.0;
        const double lfo = std::sin (lfoPhase * 6.283185307179586);
        lfoValue.store (lfo, std::memory_order_relaxed);

        synth.parameters.cutoffModulation = lfoToCutoff.load (std::memory_order_relaxed) ? (float) (0.25 * lfo) : 0.0f;
        synth.parameters.envelopeToCutoff = envelopesToCutoffs.load (std::memory_order_relaxed);

        if (samplesSinceCount != 0)
            return;
        for (auto& record : cableRecords)
            if (record.inUse && record.kind == 2)
            {
                double levels[example::Synth::numVoices];
                for (int v = 0; v < example::Synth::numVoices; ++v)
                    levels[v] = synth.VoiceEnvelope (v);
                auto* bytes = reinterpret_cast<uint8_t*> (static_cast<ownerabi::OwnerBase*> (&record));
                std::memcpy (bytes + ownerabi::polycable::voiceBankB, levels, sizeof (levels));
            }
    }

    /** Which routes the cables make now. Message thread. */
    void UpdateRoutes()
    {
        bool audio = false, poly = false;
        for (const auto& record : cableRecords)
        {
            if (! record.inUse || record.ends[0] == nullptr || record.ends[1] == nullptr)
                continue;
            const auto joins = [&record] (PatchRole a, PatchRole b)
            {
                return (record.ends[0]->role == a && record.ends[1]->role == b)
                       || (record.ends[0]->role == b && record.ends[1]->role == a);
            };
            audio = audio || joins (PatchRole::lfoOut, PatchRole::cutoffIn);
            poly = poly || joins (PatchRole::envelopesOut, PatchRole::voiceCutoffIn);
        }
        lfoToCutoff.store (audio);
        envelopesToCutoffs.store (poly);
    }

    JackRecord* FindJackRecord (void* owner)
    {
        for (auto& record : jackRecords)
            if (owner == static_cast<void*> (static_cast<ownerabi::JackOwnerBase*> (&record)))
                return &record;
        return nullptr;
    }

    CableRecord* FindCableRecord (void* owner)
    {
        for (auto& record : cableRecords)
            if (owner == static_cast<void*> (static_cast<ownerabi::OwnerBase*> (&record)))
                return &record;
        return nullptr;
    }

    /** The audio thread's copy of what the controls set. */
    void TakeParameters()
    {
        auto& p = synth.parameters;
        p.waveform = waveform.load (std::memory_order_relaxed);
        p.pulseWidth = GetParameter (pulseWidth);
        p.tune = GetParameter (tune) + 12.0f * GetParameter (octave);
        p.subLevel = GetParameter (sub);
        p.cutoff = GetParameter (cutoff);

        // MPE: each channel's value of the Cutoff knob opens the cutoff of that channel's voices.
        auto& cutoffRecord = parameterRecords[(size_t) cutoff];
        const bool mpe = mpeOn.load (std::memory_order_relaxed);
        double strongest = 0.0;
        for (int channel = 0; channel < 16; ++channel)
        {
            const float offset = mpe ? cutoffRecord.ChannelOffset (channel, p.cutoff) : 0.0f;
            p.channelCutoff[(size_t) channel] = offset;
            if (mpe && cutoffRecord.assigned.load (std::memory_order_relaxed))
                strongest = std::max (strongest, std::abs (cutoffRecord.channelValues[channel]));
        }
        cutoffRecord.modulation.store (strongest, std::memory_order_relaxed);
        p.resonance = GetParameter (resonance);
        p.envelopeAmount = GetParameter (envelopeAmount);
        p.attack = GetParameter (attack);
        p.decay = GetParameter (decay);
        p.sustain = GetParameter (sustain);
        p.release = GetParameter (release);
        p.volume = GetParameter (volume);
    }

    /** A saved value (limited to its range) becomes the parameter's, and its control follows (its host parameter
        silently). */
    void ApplyParameter (int parameter, double value)
    {
        value = juce::jlimit (specs[parameter].minimum, specs[parameter].maximum, value);
        SetParameter (parameter, value);
        const auto controlValue = parameter == octave ? value + 1.0 : value;
        if (const auto id = parameterRecords[(size_t) parameter].controlId; id != 0)
            hostabi::Call<void, int32_t, double, int32_t> (host, hostabi::op::setControlValue, id, controlValue, 0);
    }

    void ApplyLegacyParameters (const LegacyParameters& parameters)
    {
        ApplyParameter (cutoff, parameters.cutoff);
        ApplyParameter (resonance, parameters.resonance);
        ApplyParameter (envelopeAmount, parameters.envelopeAmount);
        ApplyParameter (attack, parameters.attack);
        ApplyParameter (decay, parameters.decay);
        ApplyParameter (sustain, parameters.sustain);
        ApplyParameter (release, parameters.release);
        ApplyParameter (volume, parameters.volume);
        waveform.store (juce::jlimit (0, numWaveforms - 1, (int) parameters.waveform));
    }

    /** The parameter record an owner pointer names, or null (another control's record). */
    ParameterRecord* FindParameterRecord (void* owner)
    {
        for (auto& record : parameterRecords)
            if (owner == static_cast<void*> (static_cast<ownerabi::OwnerBase*> (&record)))
                return &record;
        return nullptr;
    }

    void Place (int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        hostabi::Call<void, int32_t, int32_t, int32_t> (host, hostabi::op::setControlPosition, id, x, y);
        hostabi::Call<void, int32_t, int32_t, int32_t> (host, hostabi::op::setControlSize, id, width, height);
    }

    void HandleMidi (const juce::MidiMessage& message)
    {
        const int channel = std::clamp (message.getChannel() - 1, 0, 15);
        if (message.isNoteOn())
        {
            // A new note starts from no pressure on its channel.
            if (mpeOn.load (std::memory_order_relaxed))
                hostabi::Call<void, int32_t, int32_t, double, double, int32_t> (host, hostabi::op::applyMpeValue,
                                                                               mpeResetDimension, channel, 0.0, 0.0, 0);
            synth.NoteOn (message.getNoteNumber(), message.getFloatVelocity(), channel);
        }
        else if (message.isChannelPressure())
        {
            // The channel's pressure is dimension Z; the host writes it, shaped, into the assigned controls.
            if (mpeOn.load (std::memory_order_relaxed))
            {
                const double pressure = message.getChannelPressureValue() / 127.0;
                hostabi::Call<void, int32_t, int32_t, double, double, int32_t> (host, hostabi::op::applyMpeValue,
                                                                               mpeDimensionZ, channel, pressure,
                                                                               pressure * 2.0 - 1.0, 0);
            }
        }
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
    std::array<std::atomic<float>, numParameters> values;
    std::array<ParameterRecord, numParameters> parameterRecords { {
        { *this, 0 }, { *this, 1 }, { *this, 2 }, { *this, 3 }, { *this, 4 }, { *this, 5 },
        { *this, 6 }, { *this, 7 }, { *this, 8 }, { *this, 9 }, { *this, 10 }, { *this, 11 } } };

    PatchNameRecord patchNameRecord { *this };
    PanicRecord panicRecord { *this };
    NamedRecord<ownerabi::OwnerBase> noteLightRecord { "NoteLight" };
    WaveformRecord waveformRecords[numWaveforms] { { *this, "WaveSaw", 0 }, { *this, "WavePulse", 1 },
                                                   { *this, "WaveBoth", 2 } };
    NamedRecord<ownerabi::OwnerBase> outputMeterRecord { "OutputLevel" };
    std::array<CaptionRecord, 20> captionRecords;
    int32_t patchNameLabel = 0, panicButton = 0, noteLight = 0, outputMeter = 0;

    std::array<PlatterRecord, (size_t) PatchRole::count> platterRecords { {
        { *this, "LfoOut", PatchRole::lfoOut }, { *this, "CutoffIn", PatchRole::cutoffIn },
        { *this, "EnvelopesOut", PatchRole::envelopesOut }, { *this, "VoiceCutoffsIn", PatchRole::voiceCutoffIn } } };
    std::array<JackRecord, 64> jackRecords;
    std::array<CableRecord, 32> cableRecords;
    std::atomic<bool> mpeOn { false };
    std::atomic<bool> lfoToCutoff { false };
    std::atomic<bool> envelopesToCutoffs { false };
    std::atomic<double> lfoValue { 0.0 };
    double lfoPhase = 0.0;   // audio thread

    NamedRecord<ownerabi::OwnerBase> keyboardRecord { "Keyboard" };
    int32_t keyboard = 0;
    static constexpr int keyboardFifoSize = 256;
    juce::AbstractFifo keyboardFifo { keyboardFifoSize };
    std::array<int32_t, keyboardFifoSize> keyboardNotes {};

    // Audio thread only.
    bool lightShown = false;
    double levelShown = 0.0;
    double windowPeak = 0.0;
    int windowSamples = 0;
};

void ParameterRecord::ValueChanged (double value, int32_t, bool, bool)
{
    // The octave switch's positions 0, 1, 2 are -1, 0 and +1 octaves.
    module.SetParameter (parameter, parameter == octave ? value - 1.0 : value);
}

const char* ParameterRecord::GetValueText()
{
    const double value = module.GetParameter (parameter);
    switch (parameter)
    {
        case octave:
            std::snprintf (valueText, sizeof (valueText), "%+d oct", (int) std::lround (value));
            break;
        case tune:
            std::snprintf (valueText, sizeof (valueText), "%+d st", (int) std::lround (value));
            break;
        case cutoff:
            std::snprintf (valueText, sizeof (valueText), "%.0f Hz", CutoffHz (value));
            break;
        case attack: case decay: case release:
            std::snprintf (valueText, sizeof (valueText), "%.3f s", value);
            break;
        default:
            std::snprintf (valueText, sizeof (valueText), "%.0f %%", value * 100.0);
            break;
    }
    return valueText;
}

int32_t PlatterRecord::Slot51 (bool)
{
    return module.AddJackTo (*this);
}

bool PlatterRecord::Slot52 (int32_t jackId)
{
    return module.JackTakenOff (jackId);
}

double CableRecord::GetCableLevel()
{
    return module != nullptr && kind == 0 ? module->GetLfoLevel() : 0.0;
}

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
