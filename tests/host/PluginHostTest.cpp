// The built VST3 bundle and VST2 library, loaded by the test's plug-in host: the identity the host sees, state that
// moves from one instance to another, the VST3 factory's raw records and the VST2 entry's host-version check.
// The host's threads are never the plug-in's message thread, as in a real host; creation, state calls and
// destruction are also driven from a second thread of the host's own.

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <functional>
#include <limits>
#include <vector>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst2.x/aeffectx.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include "PluginHost.h"
#include "Vst2Plugin.h"
#include "support/RawFileNames.h"
#include "support/TestEnvironment.h"

using oxnel::host::Format;

namespace
{
constexpr int32_t FourCharacters (const char (&code)[5])
{
    return (int32_t) (((uint32_t) (unsigned char) code[0] << 24) | ((uint32_t) (unsigned char) code[1] << 16)
                      | ((uint32_t) (unsigned char) code[2] << 8) | (uint32_t) (unsigned char) code[3]);
}

std::string FormatLabel (const testing::TestParamInfo<Format>& info)
{
    return oxnel::host::FormatName (info.param).toStdString();
}

/** A library opened by the test itself, the way a host opens a plug-in. */
struct Library
{
    explicit Library (const juce::File& file) : handle (dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    template <typename Function>
    Function Find (const char* name) const
    {
        return reinterpret_cast<Function> (handle != nullptr ? dlsym (handle, name) : nullptr);
    }

    void* handle;
};

using oxnel::host::FreshConfigFolder;
using oxnel::host::Module;

/** Runs some blocks (the MIDI goes into the first) and returns the largest sample of both channels, over all
    blocks or only over the last one. */
float Peak (oxnel::host::HostedPlugin& plugin, juce::MidiBuffer midi, int blocks, bool lastBlockOnly = false)
{
    constexpr int blockSize = 256;
    float peak = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        const auto audio = plugin.Render (midi, blockSize);
        if (lastBlockOnly)
            peak = 0.0f;
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            peak = juce::jmax (peak, audio.getMagnitude (channel, 0, blockSize));
        midi.clear();
    }
    return peak;
}

/** Each test starts from a settings folder of its own with the example module stored, whatever an earlier test in
    the same process pointed the plug-ins at. */
class HostedDeliverable : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override { FreshConfigFolder (Module::example); }
};

/** The example module's automatable controls, and the automation index of its filter cutoff. */
constexpr int exampleParameters = 12;
constexpr int cutoffParameter = 4;

/** How bright a note sounds: the energy of the change from one sample to the next over some blocks, relative to the
    energy of the samples (a sine of the note's pitch gives about 3e-4, a saw wave 3e-2). */
double Brightness (oxnel::host::HostedPlugin& plugin, int note)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
    double change = 0.0, size = 0.0;
    float previous = 0.0f;
    for (int block = 0; block < 24; ++block)
    {
        const auto audio = plugin.Render (midi, 256);
        midi.clear();
        for (int i = 0; i < 256; ++i)
        {
            const auto sample = audio.getSample (0, i);
            change += (double) (sample - previous) * (sample - previous);
            size += (double) sample * sample;
            previous = sample;
        }
    }

    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    plugin.Render (midi, 256);
    return size > 0.0 ? change / size : 0.0;
}

/** Lets the plug-in's message thread apply what the host's parameter writes posted. */
void WaitForThePluginsMessageThread()
{
    juce::Thread::sleep (500);
}
} // namespace

//==================================================================================================================
// Hosting the deliverables

TEST_P (HostedDeliverable, TheHostSeesTheProductIdentity)
{
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    const auto identity = plugin->GetIdentity();

    EXPECT_EQ (identity.name, "Oxnel");
    EXPECT_EQ (identity.vendor, "Tamsel Audio");
    EXPECT_EQ (identity.version, "1.4.0");
    EXPECT_TRUE (identity.isInstrument);
    EXPECT_EQ (identity.numInputs, 0);
    EXPECT_EQ (identity.numOutputs, 2);

    if (GetParam() == Format::vst2)
        EXPECT_EQ (identity.uniqueId, FourCharacters ("Oxnl"));
}

TEST_P (HostedDeliverable, AStateSavedFromOneInstanceRestoresIntoASecond)
{
    auto first = oxnel::host::OpenPlugin (GetParam());
    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto saved = first->SaveState();
    ASSERT_GT (saved.getSize(), 0u);

    second->RestoreState (saved);
    EXPECT_EQ (second->SaveState(), saved);
}

TEST_P (HostedDeliverable, TheLastInstanceToCloseWritesThePresetDatabase)
{
    const auto presets = juce::File (std::getenv ("XDG_CONFIG_HOME")).getChildFile ("TamselAudio/Oxnel/Presets");
    {
        juce::ValueTree preset ("main");
        preset.setProperty ("presetName", "Deep Bass", nullptr);
        preset.appendChild (juce::ValueTree ("pd"), nullptr);
        juce::MemoryOutputStream bytes;
        preset.writeToStream (bytes);
        const auto file = presets.getChildFile ("Mine/Bass/Deep.oxnelpreset");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getDataSize()));
    }
    const auto collectionFile = presets.getChildFile ("Mine.presetdb");
    const auto favouritesFile = presets.getChildFile ("Favorites-And-Recents.xml");

    auto first = oxnel::host::OpenPlugin (GetParam());
    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // The first instance's scanner finds the preset and saves the database at the end of its run.
    for (int i = 0; i < 600 && ! (collectionFile.existsAsFile() && favouritesFile.existsAsFile()); ++i)
        juce::Thread::sleep (100);
    ASSERT_TRUE (collectionFile.existsAsFile());
    ASSERT_TRUE (favouritesFile.existsAsFile());
    WaitForThePluginsMessageThread();
    for (const auto& f : presets.findChildFiles (juce::File::findFiles, false, "*.presetdb"))
        f.deleteFile();
    favouritesFile.deleteFile();

    second.reset();
    EXPECT_FALSE (collectionFile.exists()) << "an instance that is not the last writes nothing";

    first.reset();
    ASSERT_TRUE (collectionFile.existsAsFile()) << "the last instance writes the database";
    EXPECT_TRUE (favouritesFile.existsAsFile());
    juce::FileInputStream in (collectionFile);
    const auto root = juce::ValueTree::readFromStream (in);
    EXPECT_EQ (root["Collection_Name"].toString(), "Mine");
    const auto node = root.getChildWithName ("Collection_PresetTree").getChildWithName ("Bass").getChildWithName ("Deep");
    EXPECT_EQ (node["displayName"].toString(), "Deep Bass");
}

TEST_P (HostedDeliverable, AMidiNotePlaysTheExampleModule)
{
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);

    juce::MidiBuffer midi;
    EXPECT_EQ (Peak (*plugin, midi, 4), 0.0f);

    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 17);
    const auto audio = plugin->Render (midi, 256);
    ASSERT_EQ (audio.getNumChannels(), 2);
    EXPECT_EQ (audio.getMagnitude (0, 0, 17), 0.0f);   // nothing before the note
    midi.clear();
    const float sounding = Peak (*plugin, midi, 20);
    EXPECT_GT (sounding, 0.01f);
    EXPECT_LT (sounding, 1.0f);

    const auto later = plugin->Render (midi, 256);
    EXPECT_EQ (later.getMagnitude (0, 0, 256), later.getMagnitude (1, 0, 256));  // both channels alike

    midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
    EXPECT_LT (Peak (*plugin, midi, 400, true), 1.0e-4f);
}

TEST_P (HostedDeliverable, AnInstanceWithoutItsModuleShows512PlaceholdersAndRendersSilence)
{
    // A loaded instance publishes one parameter per automatable control of the example module (the VST3 wrapper
    // adds parameters of its own to every instance).
    int wrapperParameters = 0;
    {
        FreshConfigFolder (Module::example);
        auto plugin = oxnel::host::OpenPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        wrapperParameters = plugin->GetNumParameters() - exampleParameters;
        if (GetParam() == Format::vst2)
            EXPECT_EQ (wrapperParameters, 0);
    }

    FreshConfigFolder (Module::failing);
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->GetNumParameters() - wrapperParameters, 512);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int block = 0; block < 4; ++block)
    {
        const auto audio = plugin->Render (midi, 256);
        EXPECT_EQ (audio.getNumChannels(), 2);
        EXPECT_EQ (audio.getMagnitude (0, 256), 0.0f);
        midi.clear();
    }
}

TEST_P (HostedDeliverable, AutomatingTheExampleModulesCutoffChangesItsSound)
{
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_GE (plugin->GetNumParameters(), exampleParameters);
    EXPECT_NEAR (plugin->GetParameter (cutoffParameter), 0.55f, 1e-6f) << "the knob's default, normalised";

    plugin->SetParameter (cutoffParameter, 0.1f);
    WaitForThePluginsMessageThread();
    const auto dark = Brightness (*plugin, 48);

    plugin->SetParameter (cutoffParameter, 0.95f);
    WaitForThePluginsMessageThread();
    const auto bright = Brightness (*plugin, 48);

    EXPECT_GT (dark, 0.0);
    EXPECT_GT (bright, 10.0 * dark) << "dark " << dark << ", bright " << bright;

    // The state keeps the host's value: a second instance restored from it sounds as bright.
    const auto state = plugin->SaveState();
    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (second, nullptr);
    second->RestoreState (state);
    WaitForThePluginsMessageThread();
    EXPECT_NEAR (second->GetParameter (cutoffParameter), 0.95f, 1e-6f);
    EXPECT_NEAR (Brightness (*second, 48), bright, 0.05 * bright);
}

/** The remembered controller mappings of new plug-in instances in the current settings folder. */
static juce::File RememberedMappingsFile()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
        .getChildFile ("TamselAudio/Oxnel/Settings/controllers-new-plugins");
}

/** Renders one block that carries a controller message. */
static void SendController (oxnel::host::HostedPlugin& plugin, int controller, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
    plugin.Render (midi, 256);
    WaitForThePluginsMessageThread();
}

/** Writes the remembered controller mappings of new instances: CC 74 on the example module's Cutoff. */
static void RememberCutoffOnController74()
{
    juce::ValueTree mappings ("mappings"), mapping ("c_0");
    const uint8_t learned[] = { 0xb0, 74, 0 };
    mapping.setProperty ("controlName", "Cutoff", nullptr);
    mapping.setProperty ("controlType", 1, nullptr);
    mapping.setProperty ("controller_min", 0.0, nullptr);
    mapping.setProperty ("controller_max", 1.0, nullptr);
    mapping.setProperty ("curve", 0.0, nullptr);
    mapping.setProperty ("isGlobal", true, nullptr);
    mapping.setProperty ("data", juce::var (learned, sizeof (learned)), nullptr);
    mappings.appendChild (mapping, nullptr);
    ASSERT_TRUE (RememberedMappingsFile().getParentDirectory().createDirectory());
    juce::FileOutputStream out (RememberedMappingsFile());
    ASSERT_TRUE (out.openedOk());
    mappings.writeToStream (out);
}

TEST_P (HostedDeliverable, ControllerMappingsFromTheRememberedFileAndFromAStateMoveTheCutoff)
{
    // CC 74 on the example module's Cutoff, as an earlier instance would have remembered it.
    ASSERT_NO_FATAL_FAILURE (RememberCutoffOnController74());

    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    WaitForThePluginsMessageThread();

    // The mapped controller moves the control (the sound follows) and its host parameter. A VST2 host reads the
    // parameter from the plug-in; a VST3 host keeps a copy of its own, which the plug-in sets from its message
    // thread as soon as that has moved the control.
    const bool readsParameterAtOnce = true;
    SendController (*plugin, 74, 0);
    if (readsParameterAtOnce)
        EXPECT_NEAR (plugin->GetParameter (cutoffParameter), 0.0f, 1e-4f);
    const auto dark = Brightness (*plugin, 48);
    SendController (*plugin, 74, 100);
    if (readsParameterAtOnce)
        EXPECT_NEAR (plugin->GetParameter (cutoffParameter), 100.0f / 127.0f, 1e-3f);
    const auto bright = Brightness (*plugin, 48);
    EXPECT_GT (bright, 3.0 * dark) << "dark " << dark << ", bright " << bright;

    // The state carries the mapping into a second instance that has no remembered file.
    const auto state = plugin->SaveState();
    FreshConfigFolder (Module::example);
    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (second, nullptr);
    second->RestoreState (state);
    WaitForThePluginsMessageThread();

    SendController (*second, 74, 0);
    if (readsParameterAtOnce)
        EXPECT_NEAR (second->GetParameter (cutoffParameter), 0.0f, 1e-4f);
    const auto secondDark = Brightness (*second, 48);
    SendController (*second, 74, 100);
    if (readsParameterAtOnce)
        EXPECT_NEAR (second->GetParameter (cutoffParameter), 100.0f / 127.0f, 1e-3f);
    EXPECT_NEAR (Brightness (*second, 48), bright, 0.05 * bright);
    EXPECT_NEAR (secondDark, dark, 0.05 * dark + 1e-9);

    // The second instance remembers what it holds: one copy of the mapping.
    ASSERT_TRUE (RememberedMappingsFile().existsAsFile());
    juce::FileInputStream in (RememberedMappingsFile());
    const auto remembered = juce::ValueTree::readFromStream (in);
    EXPECT_EQ (remembered.getNumChildren(), 1);
}

TEST_P (HostedDeliverable, AMappedControllerReachesTheHostsParameterWithTheMove)
{
    ASSERT_NO_FATAL_FAILURE (RememberCutoffOnController74());
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    WaitForThePluginsMessageThread();

    for (const int controllerValue : { 20, 110, 64 })
    {
        const float expected = (float) controllerValue / 127.0f;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, controllerValue), 0);
        plugin->Render (midi, 256);

        // A VST3 host's own copy follows once the plug-in's message thread has moved the control (one tick of its
        // deferred-command queue, 50 ms); before, it kept the old value for good. The wait is bounded generously
        // for a loaded machine.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        while (std::abs (plugin->GetParameter (cutoffParameter) - expected) > 1e-4f
               && juce::Time::getMillisecondCounterHiRes() - start < 5000.0)
            juce::Thread::sleep (2);
        EXPECT_NEAR (plugin->GetParameter (cutoffParameter), expected, 1e-4f) << controllerValue;
    }
}

/** The instance's own state tree inside a state the host saved, and the way back into such a state: a VST3 host
    keeps the instance's state base64 in the "IComponent" element of its own record (with the wrapper's data after
    it), a VST2 host keeps it as it is. */
struct HostState
{
    explicit HostState (const juce::MemoryBlock& saved)
    {
        xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        juce::MemoryBlock chunk = saved;
        if (xml != nullptr)
            if (auto* component = xml->getChildByName ("IComponent"))
                chunk.fromBase64Encoding (component->getAllSubText());

        juce::MemoryInputStream in (chunk, false);
        tree = juce::ValueTree::readFromStream (in);
        const auto used = (size_t) in.getPosition();
        trailer = juce::MemoryBlock (static_cast<const char*> (chunk.getData()) + used, chunk.getSize() - used);
    }

    juce::MemoryBlock With (const juce::ValueTree& edited) const
    {
        juce::MemoryOutputStream out;
        edited.writeToStream (out);
        out.write (trailer.getData(), trailer.getSize());
        return WithChunk (out.getMemoryBlock());
    }

    /** The host's state with these bytes in place of the instance's own. */
    juce::MemoryBlock WithChunk (const juce::MemoryBlock& chunk) const
    {
        if (xml == nullptr)
            return chunk;

        juce::XmlElement copy (*xml);
        auto* component = copy.getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (chunk.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (copy, result);
        return result;
    }

    juce::MemoryBlock WithChunk (const void* data, size_t size) const { return WithChunk (juce::MemoryBlock (data, size)); }

    /** The instance's own bytes as the host keeps them. */
    juce::MemoryBlock Chunk() const
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        out.write (trailer.getData(), trailer.getSize());
        return out.getMemoryBlock();
    }

    std::unique_ptr<juce::XmlElement> xml;
    juce::ValueTree tree;
    juce::MemoryBlock trailer;
};

TEST_P (HostedDeliverable, MpeAssignmentsInAStateRestoreIntoASecondInstance)
{
    auto first = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (first, nullptr);
    WaitForThePluginsMessageThread();

    // The first instance's state, given an MPE assignment of the Cutoff knob to pressure and a range of 24.
    const HostState saved (first->SaveState());
    auto state = saved.tree.createCopy();
    auto presetTree = state.getChildWithName ("pt");
    ASSERT_TRUE (presetTree.isValid());
    auto mpe = presetTree.getChildWithName ("mpe");
    ASSERT_TRUE (mpe.isValid());
    mpe.setProperty ("pitchBendRange", 24, nullptr);
    mpe.setProperty ("usesPitchBend", true, nullptr);
    auto controls = mpe.getOrCreateChildWithName ("controls", nullptr);
    juce::ValueTree entry ("c0");
    entry.setProperty ("mpeControlName", "Cutoff", nullptr);
    entry.setProperty ("paramType", 2, nullptr);
    entry.setProperty ("polarity", 0, nullptr);
    entry.setProperty ("relativeMode", 1, nullptr);
    entry.setProperty ("min", 0.25, nullptr);
    entry.setProperty ("max", 0.75, nullptr);
    entry.setProperty ("amount", 1.0, nullptr);
    entry.setProperty ("curve", 0.5, nullptr);
    controls.appendChild (entry, nullptr);
    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (second, nullptr);
    second->RestoreState (saved.With (state));
    WaitForThePluginsMessageThread();

    // The second instance holds the assignment: its own state carries it back.
    const HostState again (second->SaveState());
    const auto restored = again.tree.getChildWithName ("pt").getChildWithName ("mpe");
    EXPECT_EQ ((int) restored.getProperty ("pitchBendRange"), 24);
    const auto restoredControls = restored.getChildWithName ("controls");
    ASSERT_EQ (restoredControls.getNumChildren(), 1);
    const auto restoredEntry = restoredControls.getChild (0);
    EXPECT_EQ (restoredEntry.getType().toString(), "c0");
    for (const char* key : { "mpeControlName", "paramType", "polarity", "relativeMode", "min", "max", "amount", "curve" })
        EXPECT_EQ (restoredEntry.getProperty (key), entry.getProperty (key)) << key;
}

TEST_P (HostedDeliverable, AStateRestoredIntoASecondInstanceSavesTheSameBytesAgain)
{
    ASSERT_NO_FATAL_FAILURE (RememberCutoffOnController74());
    auto first = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (first, nullptr);
    WaitForThePluginsMessageThread();

    // The mapped controller sets the Cutoff to 100/127, a value no float holds exactly.
    SendController (*first, 74, 100);
    const HostState saved (first->SaveState());
    ASSERT_TRUE (saved.tree.isValid());

    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (second, nullptr);
    second->RestoreState (first->SaveState());
    WaitForThePluginsMessageThread();
    second->Render ({}, 256);
    WaitForThePluginsMessageThread();

    const HostState again (second->SaveState());
    EXPECT_TRUE (again.Chunk() == saved.Chunk()) << "the instance's own state differs after the round trip";
    const auto cutoff = [] (const juce::ValueTree& tree)
    { return tree.getChildWithName ("pt").getChildWithName ("pd")["Cutoff"].toString(); };
    EXPECT_EQ (cutoff (again.tree), cutoff (saved.tree));
    EXPECT_TRUE (cutoff (saved.tree).isNotEmpty());
}

//==================================================================================================================
// Program changes

/** The name of the instance's current preset, as its own state records it. */
static juce::String CurrentPresetName (oxnel::host::HostedPlugin& plugin)
{
    const auto state = plugin.SaveOwnState();
    return juce::ValueTree::readFromData (state.getData(), state.getSize())
        .getChildWithName ("curpreset")["name"]
        .toString();
}

/** Renders one block that carries a program change and lets the plug-in's message thread act on it. */
static void SendProgramChange (oxnel::host::HostedPlugin& plugin, int program)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
    plugin.Render (midi, 256);
    WaitForThePluginsMessageThread();
}

/** Sets a key of the settings file that the next first instance reads. */
static void StoreSetting (const juce::String& key, const juce::String& value)
{
    const auto file = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
                          .getChildFile ("TamselAudio/Oxnel/Settings/Oxnel.settings");
    auto root = juce::parseXMLIfTagMatches (file, "PROPERTIES");
    ASSERT_NE (root, nullptr);
    auto* entry = [&]() -> juce::XmlElement*
    {
        for (auto* e : root->getChildWithTagNameIterator ("VALUE"))
            if (e->getStringAttribute ("name") == key)
                return e;
        auto* e = root->createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        return e;
    }();
    entry->setAttribute ("val", value);
    ASSERT_TRUE (root->writeTo (file));
}

/** The user preset folder's "Mine/Pads" in the current settings folder. */
static juce::File PadsFolder()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
        .getChildFile ("TamselAudio/Oxnel/Presets/Mine/Pads");
}

/** Presets P0, P1, ... of cutoffs 0.1, 0.3, ..., made from an instance's own preset tree, in PadsFolder. */
static void WritePresetsOfCutoffs (Format format, int count)
{
    ASSERT_TRUE (PadsFolder().createDirectory());
    auto maker = oxnel::host::OpenPlugin (format);
    ASSERT_NE (maker, nullptr);
    for (int i = 0; i < count; ++i)
    {
        maker->SetParameter (cutoffParameter, 0.1f + 0.2f * (float) i);
        WaitForThePluginsMessageThread();
        const auto state = maker->SaveOwnState();
        const auto pt = juce::ValueTree::readFromData (state.getData(), state.getSize()).getChildWithName ("pt");
        ASSERT_TRUE (pt.getChildWithName ("pd").isValid());
        juce::ValueTree preset ("main");
        preset.copyPropertiesAndChildrenFrom (pt, nullptr);
        preset.setProperty ("presetName", "P" + juce::String (i), nullptr);
        juce::FileOutputStream out (PadsFolder().getChildFile ("P" + juce::String (i) + ".oxnelpreset"));
        ASSERT_TRUE (out.openedOk());
        preset.writeToStream (out);
    }
}

/** Waits until the instance's list holds preset P<index> at that program number. */
static bool Listed (oxnel::host::HostedPlugin& plugin, int index)
{
    const auto name = "P" + juce::String (index);
    for (int i = 0; i < 300 && plugin.GetProgramName (index) != name; ++i)
        juce::Thread::sleep (100);
    return plugin.GetProgramName (index) == name;
}

TEST_P (HostedDeliverable, ProgramChangesSelectThePresetOfTheirNumberInTheList)
{
    // Four presets of different cutoffs.
    WritePresetsOfCutoffs (GetParam(), 4);
    if (HasFatalFailure())
        return;

    const auto listed = [] (oxnel::host::HostedPlugin& plugin) { return Listed (plugin, 3); };

    {
        auto plugin = oxnel::host::OpenPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (listed (*plugin));

        SendProgramChange (*plugin, 2);
        EXPECT_EQ (CurrentPresetName (*plugin), "P2");
        const auto p2 = Brightness (*plugin, 48);

        SendProgramChange (*plugin, 5);
        EXPECT_EQ (CurrentPresetName (*plugin), "P1") << "program 5 of 4 presets";
        EXPECT_LT (Brightness (*plugin, 48), p2) << "the darker preset plays";
    }

    // With the preference off, program changes leave the preset alone.
    StoreSetting ("bProgramChangesChangePresets", "0");
    {
        auto plugin = oxnel::host::OpenPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (listed (*plugin));
        const auto before = CurrentPresetName (*plugin);
        SendProgramChange (*plugin, 2);
        EXPECT_EQ (CurrentPresetName (*plugin), before);
    }

    // Without presets nothing changes either.
    FreshConfigFolder (Module::example);
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    const auto bright = (plugin->SetParameter (cutoffParameter, 0.9f), WaitForThePluginsMessageThread(),
                         Brightness (*plugin, 48));
    SendProgramChange (*plugin, 1);
    EXPECT_EQ (CurrentPresetName (*plugin), "");
    EXPECT_NEAR (Brightness (*plugin, 48), bright, 0.05 * bright);
}

/** Everything the plug-ins have logged in the current settings folder. */
static juce::String PluginLogs()
{
    juce::String text;
    const auto folder = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
                            .getChildFile ("TamselAudio/Oxnel/Logs");
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "Log*.txt"))
        text << file.loadFileAsString();
    return text;
}

/** Waits a little for a text to reach the plug-ins' logs. */
static bool Logged (const juce::String& text)
{
    for (int i = 0; i < 50 && ! PluginLogs().contains (text); ++i)
        juce::Thread::sleep (100);
    return PluginLogs().contains (text);
}

TEST_P (HostedDeliverable, DamagedOrHostilePresetsLeaveTheHostsParametersAsTheyWere)
{
    WritePresetsOfCutoffs (GetParam(), 4);
    if (HasFatalFailure())
        return;

    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (Listed (*plugin, 3));
    plugin->SetParameter (cutoffParameter, 0.9f);
    WaitForThePluginsMessageThread();
    ASSERT_NEAR (plugin->GetParameter (cutoffParameter), 0.9f, 1e-6f);
    const auto presetName = CurrentPresetName (*plugin);

    // Listed files that were spoiled after the scan: cut short, not a tree, a tree without control values.
    const auto fileOf = [] (int index) { return PadsFolder().getChildFile ("P" + juce::String (index) + ".oxnelpreset"); };
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (fileOf (1).loadFileAsData (bytes));
        ASSERT_TRUE (fileOf (1).replaceWithData (bytes.getData(), bytes.getSize() / 2));
        ASSERT_TRUE (fileOf (2).replaceWithText ("<preset>not a tree</preset>"));
        auto tree = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
        tree.removeChild (tree.getChildWithName ("pd"), nullptr);
        juce::FileOutputStream out (fileOf (3));
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.truncate();
        tree.writeToStream (out);
    }

    struct FileCase
    {
        int program;
        const char* logged;
    };
    for (const auto& c : { FileCase { 1, "is damaged" }, FileCase { 2, "is damaged" },
                           FileCase { 3, "holds no control values" } })
    {
        SendProgramChange (*plugin, c.program);
        EXPECT_NEAR (plugin->GetParameter (cutoffParameter), 0.9f, 1e-6f) << "program " << c.program;
        EXPECT_EQ (CurrentPresetName (*plugin), presetName) << "program " << c.program;
        EXPECT_TRUE (Logged ("The preset file " + fileOf (c.program).getFullPathName().quoted() + " " + c.logged))
            << "program " << c.program;
    }

    // States from a host's project: damaged bytes and a preset without control values change nothing.
    const HostState saved (plugin->SaveState());
    ASSERT_TRUE (saved.tree.getChildWithName ("pt").getChildWithName ("pd").isValid());
    auto withoutValues = saved.tree.createCopy();
    {
        auto pt = withoutValues.getChildWithName ("pt");
        pt.removeChild (pt.getChildWithName ("pd"), nullptr);
    }
    juce::MemoryBlock noise (2048);
    for (size_t i = 0; i < noise.getSize(); ++i)
        static_cast<uint8_t*> (noise.getData())[i] = (uint8_t) (i * 7919 % 251);

    struct StateCase
    {
        const char* what;
        juce::MemoryBlock state;
        const char* logged;
    };
    const StateCase states[] = {
        { "noise", saved.WithChunk (noise), "holds no state tree" },
        { "half a state", saved.WithChunk (saved.Chunk().getData(), saved.Chunk().getSize() / 2),
          "holds no state tree" },
        { "a preset without control values", saved.With (withoutValues), "its preset holds no control values" },
    };
    for (const auto& c : states)
    {
        plugin->SetParameter (cutoffParameter, 0.2f);
        WaitForThePluginsMessageThread();
        plugin->RestoreState (c.state);
        WaitForThePluginsMessageThread();
        EXPECT_NEAR (plugin->GetParameter (cutoffParameter), 0.2f, 1e-6f) << c.what;
        EXPECT_TRUE (Logged (c.logged)) << c.what;
    }

    // A good state whose preset location climbs out of the preset folders: the sound comes, the location does not.
    auto climbing = saved.tree.createCopy();
    const auto outside = PadsFolder().getChildFile ("../../../Elsewhere/Evil.oxnelpreset");
    climbing.getChildWithName ("curpreset").setProperty ("location", PadsFolder().getFullPathName()
                                                                         + "/../../../Elsewhere/Evil.oxnelpreset",
                                                         nullptr);
    plugin->RestoreState (saved.With (climbing));
    WaitForThePluginsMessageThread();
    EXPECT_NEAR (plugin->GetParameter (cutoffParameter), 0.9f, 1e-6f) << "the state's own sound";
    const auto own = plugin->SaveOwnState();
    const auto description = juce::ValueTree::readFromData (own.getData(), own.getSize()).getChildWithName ("curpreset");
    EXPECT_EQ (description["location"].toString(), "");
    EXPECT_TRUE (Logged ("ignored the current preset's location"));
    EXPECT_FALSE (outside.exists());
}

/** The preset nodes of a collection file, as sorted "category/name = id" lines; "" when it does not read. */
static juce::String PresetNodes (const juce::File& collectionFile)
{
    juce::FileInputStream in (collectionFile);
    if (! in.openedOk())
        return {};
    juce::StringArray lines;
    for (const auto& category : juce::ValueTree::readFromStream (in).getChildWithName ("Collection_PresetTree"))
        for (const auto& preset : category)
            lines.add (category.getType().toString() + "/" + preset.getType().toString() + " = "
                       + preset["id"].toString());
    lines.sort (false);
    return lines.joinIntoString ("\n");
}

/** The ids a favourites file lists, in order: its favourites, "|", its recents. */
static juce::String FavouritesAndRecents (const juce::File& favouritesFile)
{
    const auto xml = juce::parseXML (favouritesFile.loadFileAsString());
    if (xml == nullptr)
        return "does not read";
    juce::StringArray ids;
    if (const auto* list = xml->getChildByName ("Favorites"))
        for (const auto* entry : list->getChildIterator())
            ids.add (entry->getStringAttribute ("id"));
    ids.add ("|");
    if (const auto* list = xml->getChildByName ("RecentPresets"))
        for (const auto* entry : list->getChildIterator())
            ids.add (entry->getStringAttribute ("presetID"));
    return ids.joinIntoString (" ");
}

TEST_P (HostedDeliverable, PresetNamesThatAreNotTextAreSkippedAndEveryPresetKeepsItsIdFromOneSessionToTheNext)
{
    WritePresetsOfCutoffs (GetParam(), 3);
    if (HasFatalFailure())
        return;

    // A category folder and a preset file whose names are Latin-1 bytes, beside the well-named presets.
    const auto presets = PadsFolder().getParentDirectory().getParentDirectory();
    const auto source = PadsFolder().getChildFile ("P0.oxnelpreset");
    ASSERT_TRUE (oxnel::test::CopyToRawName (source, presets, "User Presets/Pad\xe9s/Warm.oxnelpreset"));
    ASSERT_TRUE (oxnel::test::CopyToRawName (source, presets, "Mine/Pads/Caf\xe9.oxnelpreset"));
    const auto mine = presets.getChildFile ("Mine.presetdb");
    const auto user = presets.getChildFile ("User Presets.presetdb");
    const auto favourites = presets.getChildFile ("Favorites-And-Recents.xml");

    // Session 1: the three presets are listed, a program change makes P1 the recent preset, and the instance's
    // closing writes the database.
    juce::MemoryBlock state;
    {
        auto plugin = oxnel::host::OpenPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (Listed (*plugin, 2));
        SendProgramChange (*plugin, 1);
        ASSERT_EQ (CurrentPresetName (*plugin), "P1");
        state = plugin->SaveState();
    }
    const auto nodes = PresetNodes (mine);
    const auto lines = juce::StringArray::fromLines (nodes);
    ASSERT_EQ (lines.size(), 3) << nodes;
    juce::StringArray ids;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (lines[i].startsWith ("Pads/P" + juce::String (i) + " = ")) << nodes;
        ids.add (lines[i].fromFirstOccurrenceOf (" = ", false, false));
    }
    EXPECT_EQ (PresetNodes (user), "") << "the category that is not text is left out";
    EXPECT_TRUE (PluginLogs().contains ("skipped \"Pad\\xE9s\" in the folder "
                                        + presets.getChildFile ("User Presets").getFullPathName().quoted()));
    EXPECT_TRUE (PluginLogs().contains ("skipped \"Caf\\xE9.oxnelpreset\" in the folder "
                                        + PadsFolder().getFullPathName().quoted()));
    ASSERT_EQ (FavouritesAndRecents (favourites), "| " + ids[1]);

    // The player's favourite, as the favourites file keeps it.
    {
        auto xml = juce::parseXML (favourites.loadFileAsString());
        ASSERT_NE (xml, nullptr);
        auto* list = new juce::XmlElement ("Favorites");
        list->createNewChildElement ("f0")->setAttribute ("id", ids[2]);
        xml->insertChildElement (list, 0);
        ASSERT_TRUE (xml->writeTo (favourites));
    }
    ASSERT_EQ (FavouritesAndRecents (favourites), ids[2] + " | " + ids[1]);

    // Session 2 reads the database back whole: every preset keeps its id, the favourite and the recent stay, and
    // the host's state finds its preset again.
    {
        auto plugin = oxnel::host::OpenPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (Listed (*plugin, 2));
        plugin->RestoreState (state);
        WaitForThePluginsMessageThread();
        EXPECT_EQ (CurrentPresetName (*plugin), "P1");
        SendProgramChange (*plugin, 0);
        EXPECT_EQ (CurrentPresetName (*plugin), "P0");
    }
    EXPECT_FALSE (PluginLogs().contains ("skipped the collection file")) << PluginLogs();
    EXPECT_EQ (PresetNodes (mine), nodes);
    EXPECT_EQ (PresetNodes (user), "");
    EXPECT_EQ (FavouritesAndRecents (favourites), ids[2] + " | " + ids[0] + " " + ids[1]);
    EXPECT_TRUE (oxnel::test::RawExists (presets, "Mine/Pads/Caf\xe9.oxnelpreset")) << "left on disk";
}

//==================================================================================================================
// Files of the player's own that the reader refuses

static juce::MemoryBlock BytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** The first half of a file's bytes, as a disk that failed in the middle of a write leaves it. */
static juce::MemoryBlock CutInHalf (const juce::File& file)
{
    const auto bytes = BytesOf (file);
    return juce::MemoryBlock (bytes.getData(), bytes.getSize() / 2);
}

TEST_P (HostedDeliverable, AFavouritesFileWithAByteOrderMarkIsReadAndADamagedOneIsKeptAside)
{
    WritePresetsOfCutoffs (GetParam(), 2);
    if (HasFatalFailure())
        return;
    const auto presets = PadsFolder().getParentDirectory().getParentDirectory();
    const auto favourites = presets.getChildFile ("Favorites-And-Recents.xml");
    const auto kept = presets.getChildFile ("Favorites-And-Recents.xml.damaged");

    // One session: the instance lists the presets (its scanner's pass has saved the database), then closes (and,
    // being the last, saves it again).
    const auto session = [this] (bool playP1)
    {
        auto plugin = oxnel::host::OpenPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (Listed (*plugin, 1));
        if (playP1)
        {
            SendProgramChange (*plugin, 1);
            ASSERT_EQ (CurrentPresetName (*plugin), "P1");
        }
    };

    // Session 1 makes P1 a recent preset.
    session (true);
    if (HasFatalFailure())
        return;
    const auto recent = FavouritesAndRecents (favourites);
    ASSERT_TRUE (recent.startsWith ("| ") && recent.length() > 2) << recent;

    // A text editor saved the file again with a byte-order mark: session 2 reads it and keeps what it holds.
    {
        auto bytes = BytesOf (favourites);
        bytes.insert ("\xef\xbb\xbf", 3, 0);
        ASSERT_TRUE (favourites.replaceWithData (bytes.getData(), bytes.getSize()));
    }
    session (false);
    if (HasFatalFailure())
        return;
    EXPECT_EQ (FavouritesAndRecents (favourites), recent);
    EXPECT_FALSE (kept.exists()) << "nothing was refused";

    // A damaged file: session 3 cannot read it, and its bytes are kept aside before the database writes there.
    const auto damaged = CutInHalf (favourites);
    ASSERT_TRUE (favourites.replaceWithData (damaged.getData(), damaged.getSize()));
    session (false);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE (BytesOf (kept) == damaged) << "the damaged bytes are still on disk";
    EXPECT_EQ (FavouritesAndRecents (favourites), "|") << "the session's own (empty) lists were written";
    EXPECT_TRUE (Logged ("it was kept as " + kept.getFullPathName().quoted()));
}

TEST_P (HostedDeliverable, ADamagedRememberedMappingFileIsKeptAside)
{
    ASSERT_NO_FATAL_FAILURE (RememberCutoffOnController74());
    const auto damaged = CutInHalf (RememberedMappingsFile());
    ASSERT_TRUE (RememberedMappingsFile().replaceWithData (damaged.getData(), damaged.getSize()));
    const auto kept = RememberedMappingsFile().getSiblingFile ("controllers-new-plugins.damaged");

    // A session that cannot read the file: its controller moves nothing. When the host restores the project's
    // state, the instance remembers the mappings it then holds (none): that write does not destroy the file.
    {
        auto plugin = oxnel::host::OpenPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        WaitForThePluginsMessageThread();
        SendController (*plugin, 74, 0);
        EXPECT_NEAR (plugin->GetParameter (cutoffParameter), 0.55f, 1e-6f) << "no mapping was read";
        EXPECT_TRUE (Logged ("could not be read"));

        plugin->RestoreState (plugin->SaveState());
        WaitForThePluginsMessageThread();
    }

    EXPECT_TRUE (BytesOf (kept) == damaged) << "the damaged bytes are still on disk";
    EXPECT_TRUE (Logged ("it was kept as " + kept.getFullPathName().quoted()));
    juce::FileInputStream in (RememberedMappingsFile());
    const auto written = juce::ValueTree::readFromStream (in);
    EXPECT_EQ (written.getType().toString(), "mappings") << "the session's own (empty) list was written";
    EXPECT_EQ (written.getNumChildren(), 0);
}

/** How many lines of the plug-ins' logs contain the text. */
static int CountLoggedLines (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (PluginLogs());
    int count = 0;
    for (const auto& line : lines)
        count += line.contains (text) ? 1 : 0;
    return count;
}

TEST_P (HostedDeliverable, AFileSetAsideWhileNoEditorIsOpenIsNamedOnceWhenAnEditorOpens)
{
    // A favourites file cut short: the instance cannot read it and keeps it aside before its database writes there,
    // while the host has no editor of it open.
    const auto presets = PadsFolder().getParentDirectory().getParentDirectory();
    ASSERT_TRUE (presets.createDirectory().wasOk());
    const auto favourites = presets.getChildFile ("Favorites-And-Recents.xml");
    const auto kept = presets.getChildFile ("Favorites-And-Recents.xml.damaged");
    ASSERT_TRUE (favourites.replaceWithText ("<Stuff><Favorites><f0 id=\"12"));

    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    for (int i = 0; i < 300 && ! kept.existsAsFile(); ++i)
        juce::Thread::sleep (100);
    ASSERT_TRUE (kept.existsAsFile());
    WaitForThePluginsMessageThread();
    const juce::String told = "MsgDlg: Damaged File Set Aside. Body => The file " + favourites.getFullPathName().quoted()
                              + " could not be read, so what it held is not used. It was kept as "
                              + kept.getFullPathName().quoted() + ".";
    EXPECT_EQ (CountLoggedLines ("MsgDlg: Damaged File"), 0) << "nothing is shown without an editor";

    // The editor the host opens tells the player at once.
    const auto runUntilTold = [&] (oxnel::host::HostedPlugin& instance, int milliseconds)
    {
        for (int waited = 0; waited < milliseconds && CountLoggedLines (told) == 0; waited += 50)
            instance.RunHostEvents (50);
    };
    ASSERT_TRUE (plugin->OpenEditor());
    runUntilTold (*plugin, 10000);
    EXPECT_EQ (CountLoggedLines (told), 1) << PluginLogs();

    // Once: neither the editor opened again nor a second instance's tells it again.
    plugin->CloseEditor();
    ASSERT_TRUE (plugin->OpenEditor());
    plugin->RunHostEvents (1000);
    plugin->CloseEditor();
    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (second, nullptr);
    ASSERT_TRUE (second->OpenEditor());
    second->RunHostEvents (1000);
    second->CloseEditor();
    EXPECT_EQ (CountLoggedLines ("MsgDlg: Damaged File"), 1) << PluginLogs();
}

//==================================================================================================================
// Numbers that are NaN or infinite

/** The example module's volume knob's automation index. */
constexpr int volumeParameter = 11;

/** The places in a tree (its type path and property) of numbers that are NaN or infinite, in arrays too. */
static juce::StringArray NonFiniteNumbers (const juce::ValueTree& tree, const juce::String& path = {})
{
    const auto here = path + "/" + tree.getType().toString();
    juce::StringArray found;
    const std::function<bool (const juce::var&)> finite = [&] (const juce::var& value)
    {
        if (value.isDouble())
            return std::isfinite ((double) value);
        if (const auto* elements = value.getArray())
            for (const auto& element : *elements)
                if (! finite (element))
                    return false;
        return true;
    };
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (! finite (tree[tree.getPropertyName (i)]))
            found.add (here + "/" + tree.getPropertyName (i).toString());
    for (const auto& child : tree)
        found.addArray (NonFiniteNumbers (child, here));
    return found;
}

/** Waits until the host reads the parameter as the value (a VST3 host's own copy follows the plug-in's message
    thread); true when it does. */
static bool HostReads (oxnel::host::HostedPlugin& plugin, int index, float expected)
{
    for (int i = 0; i < 100 && ! (std::abs (plugin.GetParameter (index) - expected) <= 1e-6f); ++i)
        juce::Thread::sleep (50);
    return std::abs (plugin.GetParameter (index) - expected) <= 1e-6f;
}

TEST_P (HostedDeliverable, AHostParameterSetToNaNOrInfinityIsIgnoredAndTheStateRestoresWhole)
{
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->SetParameter (volumeParameter, 0.3f);
    plugin->SetParameter (cutoffParameter, 0.2f);
    plugin->Render ({}, 256);
    WaitForThePluginsMessageThread();

    // A damaged automation lane: the host writes NaN, and to a VST2 instance infinities too, then renders. (JUCE's
    // VST3 wrapper takes an infinite normalised value as 0 or 1 before the plug-in sees it.)
    std::vector<float> written { std::numeric_limits<float>::quiet_NaN() };
    if (GetParam() == Format::vst2)
        written.insert (written.end(), { std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN() });
    for (const float bad : written)
    {
        plugin->SetParameter (cutoffParameter, bad);
        plugin->Render ({}, 256);
        plugin->Render ({}, 256);
    }
    WaitForThePluginsMessageThread();

    // The host reads back the value that plays, and the state holds no number that is not finite.
    EXPECT_TRUE (HostReads (*plugin, cutoffParameter, 0.2f)) << plugin->GetParameter (cutoffParameter);
    const HostState saved (plugin->SaveState());
    ASSERT_TRUE (saved.tree.isValid());
    EXPECT_EQ (NonFiniteNumbers (saved.tree).joinIntoString (", "), "");
    const auto values = saved.tree.getChildWithName ("pt").getChildWithName ("pd");
    EXPECT_NEAR ((double) values["Cutoff"], 0.2, 1e-6);
    EXPECT_NEAR ((double) values["Volume"], 0.3, 1e-6);
    EXPECT_TRUE (Logged ("Control 'Cutoff': a number from the host parameter that is NaN or infinite was ignored"));

    // A second instance restores every value.
    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (second, nullptr);
    second->RestoreState (plugin->SaveState());
    WaitForThePluginsMessageThread();
    EXPECT_TRUE (HostReads (*second, cutoffParameter, 0.2f)) << second->GetParameter (cutoffParameter);
    EXPECT_TRUE (HostReads (*second, volumeParameter, 0.3f)) << second->GetParameter (volumeParameter);
}

TEST_P (HostedDeliverable, AStateHoldingANaNCutoffRestoresEveryOtherValue)
{
    auto first = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (first, nullptr);
    first->SetParameter (volumeParameter, 0.3f);
    first->Render ({}, 256);
    WaitForThePluginsMessageThread();

    // A state written by a version that let the NaN through: Cutoff NaN, Volume 0.3, and an MPE assignment.
    const HostState saved (first->SaveState());
    auto state = saved.tree.createCopy();
    auto values = state.getChildWithName ("pt").getChildWithName ("pd");
    ASSERT_TRUE (values.isValid());
    values.setProperty ("Cutoff", std::numeric_limits<double>::quiet_NaN(), nullptr);
    ASSERT_NEAR ((double) values["Volume"], 0.3, 1e-6);
    auto controls = state.getChildWithName ("pt").getChildWithName ("mpe").getOrCreateChildWithName ("controls",
                                                                                                      nullptr);
    juce::ValueTree entry ("c0");
    entry.setProperty ("mpeControlName", "Resonance", nullptr);
    entry.setProperty ("paramType", 2, nullptr);
    controls.appendChild (entry, nullptr);

    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (second, nullptr);
    second->SetParameter (cutoffParameter, 0.8f);
    second->Render ({}, 256);
    WaitForThePluginsMessageThread();
    second->RestoreState (saved.With (state));
    WaitForThePluginsMessageThread();

    EXPECT_TRUE (HostReads (*second, volumeParameter, 0.3f)) << second->GetParameter (volumeParameter);
    const HostState again (second->SaveState());
    const auto restored = again.tree.getChildWithName ("pt");
    EXPECT_NEAR ((double) restored.getChildWithName ("pd")["Volume"], 0.3, 1e-6);
    EXPECT_TRUE (std::isfinite ((double) restored.getChildWithName ("pd")["Cutoff"]));
    EXPECT_TRUE (std::isfinite (second->GetParameter (cutoffParameter)));
    EXPECT_EQ (restored.getChildWithName ("mpe").getChildWithName ("controls").getNumChildren(), 1);
    EXPECT_EQ (NonFiniteNumbers (again.tree).joinIntoString (", "), "");
    EXPECT_TRUE (Logged ("The plug-in state: the number of \"savedState/pt/pd/Cutoff\" is NaN or infinite"));
}

TEST_P (HostedDeliverable, AnMpeEntryWithNaNFieldsReadsEachWithItsDefault)
{
    auto first = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (first, nullptr);
    WaitForThePluginsMessageThread();

    const HostState saved (first->SaveState());
    auto state = saved.tree.createCopy();
    auto mpe = state.getChildWithName ("pt").getChildWithName ("mpe");
    ASSERT_TRUE (mpe.isValid());
    mpe.setProperty ("usesPitchBend", true, nullptr);
    mpe.setProperty ("pitchBendRange", std::numeric_limits<double>::quiet_NaN(), nullptr);
    juce::ValueTree entry ("c0");
    entry.setProperty ("mpeControlName", "Cutoff", nullptr);
    entry.setProperty ("paramType", 1, nullptr);
    entry.setProperty ("polarity", std::numeric_limits<double>::infinity(), nullptr);
    entry.setProperty ("relativeMode", 1, nullptr);
    entry.setProperty ("min", std::numeric_limits<double>::quiet_NaN(), nullptr);
    entry.setProperty ("max", std::numeric_limits<double>::quiet_NaN(), nullptr);
    entry.setProperty ("amount", -std::numeric_limits<double>::infinity(), nullptr);
    entry.setProperty ("curve", std::numeric_limits<double>::quiet_NaN(), nullptr);
    mpe.getOrCreateChildWithName ("controls", nullptr).appendChild (entry, nullptr);

    auto second = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (second, nullptr);
    second->RestoreState (saved.With (state));
    WaitForThePluginsMessageThread();

    // Each field reads as the default of a new assignment (the range as 48); the rest as stored.
    const HostState again (second->SaveState());
    const auto restored = again.tree.getChildWithName ("pt").getChildWithName ("mpe");
    EXPECT_EQ ((int) restored["pitchBendRange"], 48);
    EXPECT_TRUE ((bool) restored["usesPitchBend"]);
    const auto controls = restored.getChildWithName ("controls");
    ASSERT_EQ (controls.getNumChildren(), 1);
    const auto read = controls.getChild (0);
    EXPECT_EQ (read["mpeControlName"].toString(), "Cutoff");
    EXPECT_EQ ((int) read["paramType"], 1);
    EXPECT_EQ ((int) read["polarity"], 0);
    EXPECT_EQ ((int) read["relativeMode"], 1);
    EXPECT_EQ ((double) read["min"], 0.0);
    EXPECT_EQ ((double) read["max"], 1.0);
    EXPECT_EQ ((double) read["amount"], 1.0);
    EXPECT_EQ ((double) read["curve"], 0.0);
}

TEST_P (HostedDeliverable, AMappingFileWithANaNMinimumMapsController0To0)
{
    // The remembered mapping of CC 74 on the Cutoff, with a "controller_min" that is NaN.
    ASSERT_NO_FATAL_FAILURE (RememberCutoffOnController74());
    {
        juce::FileInputStream in (RememberedMappingsFile());
        auto mappings = juce::ValueTree::readFromStream (in);
        mappings.getChild (0).setProperty ("controller_min", std::numeric_limits<double>::quiet_NaN(), nullptr);
        ASSERT_TRUE (RememberedMappingsFile().deleteFile());
        juce::FileOutputStream out (RememberedMappingsFile());
        ASSERT_TRUE (out.openedOk());
        mappings.writeToStream (out);
    }

    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    WaitForThePluginsMessageThread();
    EXPECT_NEAR (plugin->GetParameter (cutoffParameter), 0.55f, 1e-6f);

    SendController (*plugin, 74, 0);
    EXPECT_TRUE (HostReads (*plugin, cutoffParameter, 0.0f)) << plugin->GetParameter (cutoffParameter);
    SendController (*plugin, 74, 127);
    EXPECT_TRUE (HostReads (*plugin, cutoffParameter, 1.0f)) << plugin->GetParameter (cutoffParameter);
    EXPECT_TRUE (Logged ("/c_0/controller_min\" is NaN or infinite"));
}

INSTANTIATE_TEST_SUITE_P (Deliverables, HostedDeliverable, testing::Values (Format::vst3, Format::vst2), FormatLabel);

TEST (Vst3Hosting, JuceFindsOneInstrumentInTheBundle)
{
    const auto found = oxnel::host::DescribeVst3Bundle();
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->pluginFormatName, "VST3");
    EXPECT_EQ (found[0]->category, "Instrument");
    EXPECT_EQ (found[0]->name, "Oxnel");
}

//==================================================================================================================
// The VST3 factory, read directly

namespace
{
using namespace Steinberg;

/** The bundle's library with its module entry called, as VST3 hosts on this system load it. */
struct Vst3Module
{
    Vst3Module() : library (oxnel::host::PluginLibrary (Format::vst3))
    {
        if (auto entry = library.Find<bool (*) (void*)> ("ModuleEntry"))
            entered = entry (library.handle);
    }

    ~Vst3Module()
    {
        if (entered)
            if (auto exit = library.Find<bool (*)()> ("ModuleExit"))
                exit();
    }

    IPluginFactory* GetFactory() const
    {
        auto getFactory = library.Find<IPluginFactory* (PLUGIN_API*)()> ("GetPluginFactory");
        return getFactory != nullptr ? getFactory() : nullptr;
    }

    Library library;
    bool entered = false;
};

template <typename Interface>
Interface* Query (FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    return object->queryInterface (iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

std::vector<uint8_t> Bytes (const TUID id)
{
    return { reinterpret_cast<const uint8_t*> (id), reinterpret_cast<const uint8_t*> (id) + sizeof (TUID) };
}

std::vector<uint8_t> IdBytes (uint32_t word1, uint32_t word2)
{
    // On this system the SDK lays a class id out as four big-endian words.
    std::vector<uint8_t> bytes;
    for (const uint32_t word : { word1, word2, (uint32_t) FourCharacters ("Tmsl"), (uint32_t) FourCharacters ("Oxnl") })
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back ((uint8_t) (word >> shift));
    return bytes;
}
} // namespace

TEST (Vst3Factory, ListsTheComponentAndTheControllerWithTheProductIdentity)
{
    Vst3Module module;
    ASSERT_TRUE (module.entered);

    auto* factory = module.GetFactory();
    ASSERT_NE (factory, nullptr);

    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Tamsel Audio");
    EXPECT_STREQ (info.url, "https://www.tamsel-audio.com");
    EXPECT_STREQ (info.email, "support@tamsel-audio.com");
    EXPECT_EQ (info.flags, 16);

    ASSERT_EQ (factory->countClasses(), 2);
    auto* factory2 = Query<IPluginFactory2> (factory, IPluginFactory2_iid);
    ASSERT_NE (factory2, nullptr);

    struct Expected
    {
        const char* category;
        uint32_t word2;
    };
    const Expected expected[] = { { "Audio Module Class", 0x9182FAEB }, { "Component Controller Class", 0x1234ABCD } };

    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (index);
        PClassInfo2 classInfo {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &classInfo), kResultOk);

        EXPECT_EQ (Bytes (classInfo.cid), IdBytes (0xABCDEF01, expected[index].word2));
        uint32 words[4] {};
        FUID::fromTUID (classInfo.cid).to4Int (words[0], words[1], words[2], words[3]);
        EXPECT_EQ (words[0], 0xABCDEF01u);
        EXPECT_EQ (words[1], expected[index].word2);
        EXPECT_EQ (words[2], (uint32) FourCharacters ("Tmsl"));
        EXPECT_EQ (words[3], (uint32) FourCharacters ("Oxnl"));

        EXPECT_EQ (classInfo.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ (classInfo.category, expected[index].category);
        EXPECT_STREQ (classInfo.name, "Oxnel");
        EXPECT_EQ (classInfo.classFlags, 2u);
        EXPECT_STREQ (classInfo.subCategories, "Instrument");
        EXPECT_STREQ (classInfo.vendor, "Tamsel Audio");
        EXPECT_STREQ (classInfo.version, "1.4.0");
        EXPECT_STREQ (classInfo.sdkVersion, "VST 3.7.2");
    }

    factory2->release();
    factory->release();
}

TEST (Vst3Factory, EveryCallReturnsTheSameFactoryWithOneMoreReference)
{
    Vst3Module module;
    auto* first = module.GetFactory();
    ASSERT_NE (first, nullptr);
    const auto countAfterFirst = first->addRef() - 1;
    first->release();

    auto* second = module.GetFactory();
    EXPECT_EQ (second, first);
    EXPECT_EQ (second->addRef() - 1, countAfterFirst + 1);
    second->release();

    second->release();
    first->release();
}

//==================================================================================================================
// The VST2 entry, called directly

TEST (Vst2Entry, AHostThatReportsVersion0GetsNoEffectAndNoProcessorIsMade)
{
    using oxnel::host::Vst2Plugin;
    const auto library = oxnel::host::PluginFile (Format::vst2);

    const auto quietFolder = FreshConfigFolder (Module::none);
    oxnel::host::hostVersionRequests = 0;
    EXPECT_EQ (Vst2Plugin::Open (library, 0, 48000.0), nullptr);
    EXPECT_EQ (oxnel::host::hostVersionRequests.load(), 1);
    EXPECT_FALSE (quietFolder.getChildFile ("TamselAudio").exists()) << "a processor was started";

    // The same call with a version makes a processor, which writes its settings and log there.
    const auto busyFolder = FreshConfigFolder();
    auto plugin = Vst2Plugin::Open (library, 2400, 48000.0);
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (busyFolder.getChildFile ("TamselAudio/Oxnel/Logs").isDirectory());
}

TEST (Vst2Entry, TheEffectRecordCarriesTheProductIdentity)
{
    auto plugin = oxnel::host::Vst2Plugin::Open (oxnel::host::PluginFile (Format::vst2), 2400, 48000.0);
    ASSERT_NE (plugin, nullptr);
    const auto& effect = plugin->GetEffect();

    EXPECT_EQ (effect.magic, FourCharacters ("VstP"));
    EXPECT_EQ (effect.uniqueID, FourCharacters ("Oxnl"));
    EXPECT_EQ (effect.version, 0x10400);
    EXPECT_EQ (effect.flags, 0x131);
    EXPECT_EQ (effect.numInputs, 0);
    EXPECT_EQ (effect.numOutputs, 2);
    EXPECT_GE (effect.numPrograms, 1);
}

//==================================================================================================================
// Host threads that are not the plug-in's message thread

TEST (PluginThreads, Vst2CreationStateAndCloseRunOnAHostThread)
{
    juce::MemoryBlock saved, restored;
    bool created = false;

    std::thread hostThread ([&]
    {
        const auto library = oxnel::host::PluginFile (Format::vst2);
        auto first = oxnel::host::Vst2Plugin::Open (library, 2400, 48000.0);
        auto second = oxnel::host::Vst2Plugin::Open (library, 2400, 48000.0);
        created = first != nullptr && second != nullptr;
        if (! created)
            return;

        saved = first->SaveState();
        second->RestoreState (saved);
        restored = second->SaveState();
    });
    hostThread.join();

    ASSERT_TRUE (created);
    ASSERT_GT (saved.getSize(), 0u);
    EXPECT_EQ (restored, saved);
    // The instances run the example module: the state is the plug-in's saved-state tree.
    EXPECT_EQ (juce::ValueTree::readFromData (saved.getData(), saved.getSize()).getType().toString(), "savedState");
}

TEST (PluginThreads, Vst3CreationStateAndReleaseRunOnAHostThread)
{
    Vst3Module module;
    auto* factory = module.GetFactory();
    ASSERT_NE (factory, nullptr);

    PClassInfo componentClass {};
    ASSERT_EQ (factory->getClassInfo (0, &componentClass), kResultOk);

    std::vector<char> saved, restored;
    bool created = false;

    std::thread hostThread ([&]
    {
        auto make = [&] () -> Vst::IComponent*
        {
            void* object = nullptr;
            if (factory->createInstance (componentClass.cid, Vst::IComponent_iid, &object) != kResultOk)
                return nullptr;

            auto* component = static_cast<Vst::IComponent*> (object);
            component->initialize (nullptr);
            return component;
        };

        auto read = [] (Vst::IComponent& component)
        {
            MemoryStream stream;
            component.getState (&stream);
            return std::vector<char> (stream.getData(), stream.getData() + stream.getSize());
        };

        auto* first = make();
        auto* second = make();
        created = first != nullptr && second != nullptr;

        if (created)
        {
            saved = read (*first);
            MemoryStream stream (saved.data(), (TSize) saved.size());
            second->setState (&stream);
            restored = read (*second);
        }

        for (auto* component : { first, second })
        {
            if (component != nullptr)
            {
                component->terminate();
                component->release();
            }
        }
    });
    hostThread.join();
    factory->release();

    ASSERT_TRUE (created);
    ASSERT_FALSE (saved.empty());
    EXPECT_EQ (restored, saved);
    // The instances run the example module: the state begins with the plug-in's saved-state tree (the wrapper
    // follows it with data of its own).
    EXPECT_EQ (juce::ValueTree::readFromData (saved.data(), saved.size()).getType().toString(), "savedState");
}
