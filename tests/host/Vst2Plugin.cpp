/*
 * Loads a VST2 library, has its entry make one effect and drives that effect through Dispatch,
 * while parameter values and audio use the effect's own function pointers. Open is the way in: it
 * resolves the entry, sets the version that HostCallback answers with, and hands library and
 * effect to the object that will close both. The reported version and the request count are shared
 * by the whole process, so opening a second plug-in changes the answer for the first too. Render
 * switches processing on when first needed, and the destructor undoes editor, processing and
 * effect in that order.
 */
#include "Vst2Plugin.h"

#include <dlfcn.h>

#include <pluginterfaces/vst2.x/aeffectx.h>

namespace oxnel::host
{
std::atomic<intptr_t> reportedHostVersion { 2400 };
std::atomic<int> hostVersionRequests { 0 };

intptr_t HostCallback (AEffect*, int opcode, int, intptr_t, void*, float)
{
    if (opcode == audioMasterVersion)
    {
        ++hostVersionRequests;
        return reportedHostVersion.load();
    }

    return 0;
}

// RTLD_NOW makes a library with unresolved symbols fail here, which leaves a null handle, rather
// than at some later call.
Vst2Library::Vst2Library (const juce::File& file)
    : handle (dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL))
{
}

Vst2Library::~Vst2Library()
{
    if (handle != nullptr)
        dlclose (handle);
}

Vst2Library::Entry Vst2Library::GetEntry() const
{
    // On Linux a null handle means the default search scope, so dlsym would look through the whole
    // program instead of failing.
    return reinterpret_cast<Entry> (handle != nullptr ? dlsym (handle, "VSTPluginMain") : nullptr);
}

//==================================================================================================================

std::unique_ptr<Vst2Plugin> Vst2Plugin::Open (const juce::File& libraryFile, intptr_t hostVersion, double sampleRate)
{
    auto library = std::make_unique<Vst2Library> (libraryFile);
    auto entry = library->GetEntry();
    if (entry == nullptr)
        return nullptr;

    // Set before the entry runs, because a plug-in may ask for the host version while it is still
    // being made.
    reportedHostVersion = hostVersion;
    auto* effect = entry (&HostCallback);
    if (effect == nullptr)
        return nullptr;

    return std::unique_ptr<Vst2Plugin> (new Vst2Plugin (std::move (library), effect, sampleRate));
}

Vst2Plugin::Vst2Plugin (std::unique_ptr<Vst2Library> lib, AEffect* e, double rate)
    : library (std::move (lib)), effect (e), sampleRate (rate)
{
    Dispatch (effOpen);
}

Vst2Plugin::~Vst2Plugin()
{
    CloseEditor();

    if (preparedBlockSize > 0)
        Dispatch (effMainsChanged, 0, 0);

    // The effect's code lives in the library, which is unloaded only after this body, when the
    // members are destroyed.
    Dispatch (effClose);
}

intptr_t Vst2Plugin::Dispatch (int opcode, int index, intptr_t value, void* ptr, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

juce::String Vst2Plugin::GetText (int opcode, int index)
{
    // Zeroed, so an opcode that writes nothing gives an empty string.
    char text[256] = {};
    Dispatch (opcode, index, 0, text);
    return juce::String::fromUTF8 (text);
}

Identity Vst2Plugin::GetIdentity()
{
    Identity identity;
    identity.name = GetText (effGetEffectName);
    identity.vendor = GetText (effGetVendorString);

    // One byte per part: 0x010203 becomes "1.2.3", and bits above the lowest 24 are ignored.
    const auto version = (int) Dispatch (effGetVendorVersion);
    identity.version = juce::String ((version >> 16) & 0xff) + "." + juce::String ((version >> 8) & 0xff) + "."
                       + juce::String (version & 0xff);

    identity.isInstrument = Dispatch (effGetPlugCategory) == kPlugCategSynth;
    identity.numInputs = effect->numInputs;
    identity.numOutputs = effect->numOutputs;
    identity.uniqueId = effect->uniqueID;
    return identity;
}

juce::MemoryBlock Vst2Plugin::SaveState()
{
    void* data = nullptr;
    // The plug-in points data at memory of its own; the MemoryBlock copies it, so nothing is freed
    // here. Index 0 asks for the whole bank, as RestoreState does.
    const auto size = Dispatch (effGetChunk, 0, 0, &data);
    return data != nullptr && size > 0 ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

void Vst2Plugin::RestoreState (const juce::MemoryBlock& state)
{
    Dispatch (effSetChunk, 0, (intptr_t) state.getSize(), const_cast<void*> (state.getData()));
}

int Vst2Plugin::GetNumParameters()
{
    return effect->numParams;
}

void Vst2Plugin::SetParameter (int index, float value)
{
    effect->setParameter (effect, index, value);
}

float Vst2Plugin::GetParameter (int index)
{
    return effect->getParameter (effect, index);
}

juce::String Vst2Plugin::GetParameterName (int index)
{
    return GetText (effGetParamName, index);
}

juce::String Vst2Plugin::GetProgramName (int index)
{
    return GetText (effGetProgramNameIndexed, index);
}

bool Vst2Plugin::OpenEditor()
{
    if ((effect->flags & effFlagsHasEditor) == 0)
        return false;

    editorParent = std::make_unique<ParentWindow>();
    // The window must exist first, since its id is the parent handed to the plug-in. A refusal
    // drops it again, so a non-null editorParent always means an open editor.
    if (editorParent->GetId() == 0 || Dispatch (effEditOpen, 0, 0, (void*) editorParent->GetId()) == 0)
    {
        editorParent.reset();
        return false;
    }

    RunHostEvents (300);
    return true;
}

void Vst2Plugin::CloseEditor()
{
    if (editorParent == nullptr)
        return;

    // The editor is closed while its parent window still exists.
    Dispatch (effEditClose);
    editorParent.reset();
}

uintptr_t Vst2Plugin::GetEditorWindow()
{
    return editorParent != nullptr ? editorParent->GetId() : 0;
}

void Vst2Plugin::RunHostEvents (int milliseconds)
{
    // A VST2 host drives an open editor through its idle calls, about every 20 ms.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // The body runs before the time is checked, so even 0 milliseconds gives an open editor one
    // idle call.
    do
    {
        if (editorParent != nullptr)
            Dispatch (effEditIdle);
        juce::Thread::sleep (20);
    } while (juce::Time::getMillisecondCounter() < end);
}

juce::AudioBuffer<float> Vst2Plugin::Render (const juce::MidiBuffer& midi, int numSamples)
{
    // The prepared size only grows: after 512 samples a block of 256 changes nothing, while 1024
    // switches processing off, sets the new size and switches it on again.
    if (preparedBlockSize < numSamples)
    {
        if (preparedBlockSize > 0)
            Dispatch (effMainsChanged, 0, 0);

        Dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
        Dispatch (effSetBlockSize, 0, numSamples);
        Dispatch (effMainsChanged, 0, 1);
        preparedBlockSize = numSamples;
    }

    // The event list: its header, then one pointer per event (the headers declare the pointers as an open array).
    std::vector<VstMidiEvent> events;
    for (const auto metadata : midi)
    {
        // A VST2 MIDI event holds four bytes, so longer messages such as most SysEx are left out.
        if (metadata.numBytes > 4)
            continue;

        VstMidiEvent event {};
        event.type = kVstMidiType;
        event.byteSize = sizeof (VstMidiEvent);
        event.deltaFrames = metadata.samplePosition;
        std::memcpy (event.midiData, metadata.data, (size_t) metadata.numBytes);
        events.push_back (event);
    }

    if (! events.empty())
    {
        juce::HeapBlock<char> list (offsetof (VstEvents, events) + events.size() * sizeof (VstEvent*), true);
        auto* header = reinterpret_cast<VstEvents*> (list.get());
        header->numEvents = (int) events.size();
        // Pointers are taken only once the vector is complete, because push_back may move the
        // events.
        for (size_t i = 0; i < events.size(); ++i)
            header->events[i] = reinterpret_cast<VstEvent*> (&events[i]);

        Dispatch (effProcessEvents, 0, 0, header);
    }

    // At least one channel each way, so an effect without inputs still gets a valid pointer to a
    // silent one.
    juce::AudioBuffer<float> outputs (juce::jmax (1, effect->numOutputs), numSamples);
    juce::AudioBuffer<float> inputs (juce::jmax (1, effect->numInputs), numSamples);
    outputs.clear();
    inputs.clear();
    effect->processReplacing (effect, const_cast<float**> (inputs.getArrayOfWritePointers()),
                              const_cast<float**> (outputs.getArrayOfWritePointers()), numSamples);
    return outputs;
}
} // namespace oxnel::host
