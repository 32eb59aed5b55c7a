#pragma once
// A small plug-in host that loads the built deliverables as a DAW would, and drives one instance at a time through
// a common interface, whichever format hosts it:
// - the VST3 bundle through JUCE's own plug-in hosting (juce::VST3PluginFormat);
// - the VST2 library through its entry function and dispatcher, with the free VST2 headers. JUCE 7.0.5's VST2
//   hosting sizes speaker arrangements for a fixed array of eight speakers, which those headers declare as an
//   open array, so JUCE's host would write past its own allocation.
//
// Everything runs on the calling thread, which is the host's thread and never the plug-in's message thread.

#include <cstdint>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxnel::host
{
enum class Format
{
    vst3,
    vst2
};

/** "VST3" or "VST2". */
juce::String FormatName (Format format);

/** The built deliverable of a format: the VST3 bundle folder or the VST2 library. */
juce::File PluginFile (Format format);

/** The shared library of the deliverable (for the VST3 bundle, the library in its Contents folder). */
juce::File PluginLibrary (Format format);

/** What the host reads about the plug-in before it makes an instance. */
struct Identity
{
    juce::String name, vendor, version;
    bool isInstrument = false;
    int numInputs = -1, numOutputs = -1;
    int uniqueId = 0;
};

/** One instance of the deliverable's plug-in. */
class HostedPlugin
{
public:
    virtual ~HostedPlugin() = default;

    virtual Identity GetIdentity() = 0;

    /** The state as the host stores it in a project. */
    virtual juce::MemoryBlock SaveState() = 0;
    virtual void RestoreState (const juce::MemoryBlock& state) = 0;

    /** Runs one block with the MIDI (sample positions within the block) and returns its audio. The first call
        prepares the instance for the rate and block size. */
    virtual juce::AudioBuffer<float> Render (const juce::MidiBuffer& midi, int numSamples) = 0;

    /** The number of parameters the host sees. */
    virtual int GetNumParameters() = 0;

    /** The host writes a parameter's normalised value, as its automation does. */
    virtual void SetParameter (int index, float value) = 0;

    /** The parameter's normalised value as the host reads it. */
    virtual float GetParameter (int index) = 0;

    /** The parameter's name as the host lists it. */
    virtual juce::String GetParameterName (int index) = 0;

    /** The name of a program as the host lists it. */
    virtual juce::String GetProgramName (int index) = 0;

    /** Opens the plug-in's editor in a window of the host's; false when the plug-in gives none. */
    virtual bool OpenEditor() = 0;
    virtual void CloseEditor() = 0;

    /** The X window of the host's that holds the open editor (the plug-in's own window lies inside it); 0 while
        no editor is open. */
    virtual uintptr_t GetEditorWindow() = 0;

    /** What the host's GUI thread does while it is free, for a while: it lets the plug-in's events run there when
        the plug-in runs its events on that thread (an open VST2 editor gets the host's idle calls, a VST3 editor
        the host's run loop). Call on the thread that opened the editor. */
    virtual void RunHostEvents (int milliseconds) = 0;

    /** The plug-in's own state through the format's own calls, which a host may make on any thread, past the
        host's own locks: the VST2 chunk; the VST3 component's state (the plug-in's state with the wrapper's data
        after it). */
    virtual juce::MemoryBlock SaveOwnState() = 0;
    virtual void RestoreOwnState (const juce::MemoryBlock& state) = 0;
};

/** Stores a module library and its resource file as the plug-ins' module locations in the settings folder that
    $XDG_CONFIG_HOME names now (through the product's own tool), unless locations are stored there already.
    Fails the test when the tool fails. */
void StoreModuleLocations (const juce::File& library, const juce::File& resources);

/** The module the plug-ins find in a settings folder. */
enum class Module
{
    none,      ///< no settings at all (an instance made here would ask for its files)
    example,   ///< the example module
    failing    ///< locations of files that exist but hold no module library
};

/** Points the plug-ins' user folders at a new folder below the test's isolated root, with the module locations of
    the given kind stored there, and returns it. */
juce::File FreshConfigFolder (Module module = Module::example);

/** The example module's library and resource file. */
juce::File ExampleModuleLibrary();
juce::File ExampleModuleResources();

/** A new instance of the deliverable's one plug-in, or null (with a test failure). */
std::unique_ptr<HostedPlugin> OpenPlugin (Format format, double sampleRate = 48000.0);

/** JUCE's VST3 hosting: the descriptions it finds in the bundle. */
juce::OwnedArray<juce::PluginDescription> DescribeVst3Bundle();
} // namespace oxnel::host
