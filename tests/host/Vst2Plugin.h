#pragma once
// A VST2 plug-in hosted through its entry function and dispatcher.

#include <atomic>
#include <memory>

#include "HostDesktop.h"
#include "PluginHost.h"

// The effect record of the free VST2 headers (pluginterfaces/vst2.x/aeffectx.h).
struct AEffect;

namespace oxnel::host
{
/** The VST2 library opened by the host, as hosts open plug-ins (dlopen). */
class Vst2Library
{
public:
    explicit Vst2Library (const juce::File& file);
    ~Vst2Library();

    using Callback = intptr_t (*) (AEffect*, int, int, intptr_t, void*, float);
    using Entry = AEffect* (*) (Callback);

    /** The exported VSTPluginMain, or null. */
    Entry GetEntry() const;

private:
    void* handle = nullptr;
};

/** The version the host reports when the plug-in asks (host opcode 1), and how often it was asked. */
extern std::atomic<intptr_t> reportedHostVersion;
extern std::atomic<int> hostVersionRequests;

/** The host callback handed to the entry: answers the version request with reportedHostVersion, 0 otherwise. */
intptr_t HostCallback (AEffect*, int opcode, int index, intptr_t value, void* ptr, float opt);

/** One effect made by the library's entry; closed (and so deleted by the plug-in) with the object. */
class Vst2Plugin : public HostedPlugin
{
public:
    /** Calls the entry with HostCallback reporting the given host version; null when it gives no effect. */
    static std::unique_ptr<Vst2Plugin> Open (const juce::File& library, intptr_t hostVersion, double sampleRate);

    ~Vst2Plugin() override;

    Identity GetIdentity() override;
    juce::MemoryBlock SaveState() override;
    void RestoreState (const juce::MemoryBlock& state) override;
    juce::AudioBuffer<float> Render (const juce::MidiBuffer& midi, int numSamples) override;
    int GetNumParameters() override;
    void SetParameter (int index, float value) override;
    float GetParameter (int index) override;
    juce::String GetParameterName (int index) override;
    juce::String GetProgramName (int index) override;
    bool OpenEditor() override;
    void CloseEditor() override;
    uintptr_t GetEditorWindow() override;
    void RunHostEvents (int milliseconds) override;
    juce::MemoryBlock SaveOwnState() override { return SaveState(); }
    void RestoreOwnState (const juce::MemoryBlock& state) override { RestoreState (state); }

    AEffect& GetEffect() { return *effect; }

private:
    Vst2Plugin (std::unique_ptr<Vst2Library> library, AEffect* effect, double sampleRate);

    intptr_t Dispatch (int opcode, int index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    juce::String GetText (int opcode, int index = 0);

    std::unique_ptr<Vst2Library> library;
    AEffect* effect;
    double sampleRate;
    int preparedBlockSize = 0;
    std::unique_ptr<ParentWindow> editorParent;
};
} // namespace oxnel::host
