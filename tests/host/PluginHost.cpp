/*
 * Loads the built plug-ins and drives them as a host would, behind the HostedPlugin interface.
 * OpenPlugin is the way in: a VST3 is scanned, created through JUCE's hosting and wrapped in
 * JuceHostedPlugin, while a VST2 goes to Vst2Plugin. FreshConfigFolder chooses the settings folder
 * and the stored module through the process environment, so it is called before the plug-in is
 * opened. Failures to open are reported to GoogleTest and also show as a null pointer, which the
 * caller has to check.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

// Must come before the include: it limits the header to the VST3 SDK's declarations, whose sources
// JUCE's own module already compiles.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include "HostDesktop.h"
#include "support/TestEnvironment.h"
#include "Vst2Plugin.h"

namespace oxnel::host
{
// Also used in GoogleTest parameter labels, which allow only letters, digits and underscores.
juce::String FormatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "VST2";
}

juce::File PluginLibrary (Format format)
{
    return juce::File (format == Format::vst3 ? OXNEL_VST3_LIBRARY : OXNEL_VST2_LIBRARY);
}

juce::File PluginFile (Format format)
{
    // The bundle's library lies in <bundle>/Contents/<architecture>/.
    return format == Format::vst3 ? PluginLibrary (format).getParentDirectory().getParentDirectory().getParentDirectory()
                                  : PluginLibrary (format);
}

// The scan loads the bundle and reads its classes. The returned array owns the descriptions, so
// copy one that must outlive it.
juce::OwnedArray<juce::PluginDescription> DescribeVst3Bundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, PluginFile (Format::vst3).getFullPathName());
    return found;
}

namespace
{
/** An instance made by JUCE's plug-in hosting. */
class JuceHostedPlugin : public HostedPlugin
{
public:
    JuceHostedPlugin (std::unique_ptr<juce::AudioPluginInstance> hosted, juce::PluginDescription desc, double rate)
        : instance (std::move (hosted)), description (std::move (desc)), sampleRate (rate)
    {
    }

    // Answers from the description found by the scan, not from the running instance.
    Identity GetIdentity() override
    {
        Identity identity;
        identity.name = description.name;
        identity.vendor = description.manufacturerName;
        identity.version = description.version;
        identity.isInstrument = description.isInstrument;
        identity.numInputs = description.numInputChannels;
        identity.numOutputs = description.numOutputChannels;
        identity.uniqueId = description.uniqueId;
        return identity;
    }

    // The bytes are in the format of JUCE's hosting, which wraps the plug-in's own state. They fit
    // RestoreState, whereas SaveOwnState and RestoreOwnState exchange the component's bare data.
    juce::MemoryBlock SaveState() override
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        return state;
    }

    void RestoreState (const juce::MemoryBlock& state) override
    {
        instance->setStateInformation (state.getData(), (int) state.getSize());
    }

    juce::AudioBuffer<float> Render (const juce::MidiBuffer& midi, int numSamples) override
    {
        // The prepared size only grows: 64 samples and then 256 prepare twice, but 64 after 256
        // prepares nothing. It starts at 0, so the first block prepares the instance.
        if (preparedBlockSize < numSamples)
        {
            instance->setRateAndBufferSizeDetails (sampleRate, numSamples);
            instance->prepareToPlay (sampleRate, numSamples);
            preparedBlockSize = numSamples;
        }

        // processBlock works in place, so the buffer needs the larger of the input and output
        // counts. It is cleared because its content is the plug-in's input.
        juce::AudioBuffer<float> buffer (juce::jmax (1, instance->getTotalNumInputChannels(),
                                                     instance->getTotalNumOutputChannels()),
                                         numSamples);
        buffer.clear();
        // processBlock may change the events, so it gets a copy.
        juce::MidiBuffer events (midi);
        instance->processBlock (buffer, events);
        return buffer;
    }

    int GetNumParameters() override { return instance->getParameters().size(); }

    void SetParameter (int index, float value) override
    {
        // The array gives null for an index out of range, so such a write is ignored and
        // GetParameter reads 0. setValue takes a normalised value from 0 to 1.
        if (auto* parameter = instance->getParameters()[index])
            parameter->setValue (value);
    }

    float GetParameter (int index) override
    {
        auto* parameter = instance->getParameters()[index];
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    }

    juce::String GetParameterName (int index) override
    {
        auto* parameter = instance->getParameters()[index];
        return parameter != nullptr ? parameter->getName (128) : juce::String();
    }

    juce::String GetProgramName (int index) override
    {
        // JUCE's hosting lists programs only when there are several: the component's unit information is asked.
        auto* component = Component();
        Steinberg::Vst::IUnitInfo* units = nullptr;
        if (component == nullptr
            || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
            || units == nullptr)
            return instance->getProgramName (index);

        juce::String name;
        Steinberg::Vst::ProgramListInfo list {};
        Steinberg::Vst::String128 text {};
        if (units->getProgramListCount() > 0 && units->getProgramListInfo (0, list) == Steinberg::kResultOk
            && units->getProgramName (list.id, index, text) == Steinberg::kResultOk)
            name = juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) text));
        // queryInterface added a reference, which is given back here; the name has been copied by
        // then.
        units->release();
        return name;
    }

    // Calls the component directly on the caller's thread, without JUCE's hosting in between. The
    // background thread tests depend on this.
    juce::MemoryBlock SaveOwnState() override
    {
        auto* component = Component();
        if (component == nullptr)
            return {};

        Steinberg::MemoryStream stream;
        component->getState (&stream);
        // The memory block copies the bytes before the stream goes out of scope.
        return { stream.getData(), (size_t) stream.getSize() };
    }

    void RestoreOwnState (const juce::MemoryBlock& state) override
    {
        auto* component = Component();
        if (component == nullptr)
            return;

        // The stream reads the caller's memory in place and does not free it; its constructor
        // takes a non-const pointer, hence the cast.
        Steinberg::MemoryStream stream (const_cast<void*> (state.getData()), (Steinberg::TSize) state.getSize());
        component->setState (&stream);
    }

    bool OpenEditor() override
    {
        // The editor in a desktop window of the host's own: JUCE's hosting attaches the plug-in's view to it and
        // hands the plug-in the host's run loop.
        editor.reset (instance->createEditorIfNeeded());
        if (editor == nullptr)
            return false;

        editor->setVisible (true);
        editor->addToDesktop (0);
        // The view is attached and drawn by events, so the loop runs for a while before the window
        // is used.
        RunHostEvents (300);
        return true;
    }

    void CloseEditor() override
    {
        editor.reset();
        RunHostEvents (100);
    }

    uintptr_t GetEditorWindow() override
    {
        auto* peer = editor != nullptr ? editor->getPeer() : nullptr;
        return peer != nullptr ? (uintptr_t) peer->getNativeHandle() : 0;
    }

    // Blocks for the whole time given and must be called on the message thread.
    void RunHostEvents (int milliseconds) override
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    ~JuceHostedPlugin() override
    {
        // The editor goes before the instance.
        editor.reset();
    }


private:
    /** The plug-in's own component, as JUCE's VST3 hosting hands it out. */
    Steinberg::Vst::IComponent* Component() const
    {
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;
        instance->getExtensions (visitor);
        return visitor.component;
    }

    // Members are destroyed in reverse order, which would delete the instance before this editor;
    // the destructor therefore resets the editor by hand.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    double sampleRate;
    int preparedBlockSize = 0;
};

std::unique_ptr<HostedPlugin> OpenVst3 (double sampleRate)
{
    const auto found = DescribeVst3Bundle();
    if (found.size() != 1)
    {
        // ADD_FAILURE is used because the ASSERT macros cannot return from a function with a
        // result.
        ADD_FAILURE() << "expected one plug-in in " << PluginFile (Format::vst3).getFullPathName() << ", found "
                      << found.size();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, 512, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << "cannot create the VST3 plug-in: " << error;
        return nullptr;
    }

    return std::make_unique<JuceHostedPlugin> (std::move (instance), *found[0], sampleRate);
}
} // namespace

void StoreModuleLocations (const juce::File& library, const juce::File& resources)
{
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { OXNEL_MODULE_LOCATIONS_PATH, library.getFullPathName(),
                                                 resources.getFullPathName() }));
    // Reading to the end of the output comes first, so that the tool cannot block on a full pipe,
    // and the text is there for the failure message.
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (30000));
    ASSERT_EQ (tool.getExitCode(), 0u) << output;
}

juce::File FreshConfigFolder (Module module)
{
    // Each call gets a folder of its own, config-1, then config-2, so no settings carry over
    // between tests.
    static int counter = 0;
    auto folder = juce::File (oxnel::test::IsolatedRoot()).getChildFile ("config-" + juce::String (++counter));
    folder.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);

    // The tool inherits the environment, so XDG_CONFIG_HOME is set before it runs. For the failing
    // module the resources path stands in for the library; Module::none stores nothing.
    if (module == Module::example)
        StoreModuleLocations (ExampleModuleLibrary(), ExampleModuleResources());
    else if (module == Module::failing)
        StoreModuleLocations (ExampleModuleResources(), ExampleModuleResources());

    return folder;
}

juce::File ExampleModuleLibrary()
{
    return juce::File (OXNEL_EXAMPLE_MODULE_PATH);
}

juce::File ExampleModuleResources()
{
    return juce::File (OXNEL_EXAMPLE_RESOURCE_PATH);
}

std::unique_ptr<HostedPlugin> OpenPlugin (Format format, double sampleRate)
{
    if (format == Format::vst3)
        return OpenVst3 (sampleRate);

    auto plugin = Vst2Plugin::Open (PluginFile (Format::vst2), 2400, sampleRate);
    if (plugin == nullptr)
        ADD_FAILURE() << "the VST2 entry gave no effect";

    return plugin;
}
} // namespace oxnel::host
