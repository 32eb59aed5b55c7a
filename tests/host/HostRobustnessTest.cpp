// What outside hosts and validators do to the built plug-ins, through the test's plug-in host: a new user's first
// instance without a stored module, state calls from a background thread while the editor is open and the host's
// GUI thread waits for that thread, stepped parameters written between their steps, state restores right after
// parameter writes, and the names a host lists.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostDesktop.h"
#include "PluginHost.h"
#include "Vst2Plugin.h"

using oxnel::host::Format;
using oxnel::host::HostedPlugin;
using oxnel::host::Module;

namespace
{
std::string FormatLabel (const testing::TestParamInfo<Format>& info)
{
    return oxnel::host::FormatName (info.param).toStdString();
}

/** Runs a call that must return; when it has not returned after a long while (a chooser waiting for a player, a
    lock that is never granted) the test program ends with a message instead of waiting for ever. */
template <typename Function>
auto ReturnsOrEnds (const char* what, Function&& function)
{
    std::atomic<bool> returned { false };
    std::thread watchdog ([&returned, what]
    {
        for (int tenths = 0; tenths < 600 && ! returned.load(); ++tenths)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        if (! returned.load())
        {
            std::fprintf (stderr, "%s did not return within a minute\n", what);
            std::abort();
        }
    });

    auto result = function();
    returned = true;
    watchdog.join();
    return result;
}

/** The example module's host parameters used here. */
constexpr int exampleParameters = 12;
constexpr int octaveParameter = 0;   // a switch of three positions
constexpr int tuneParameter = 2;     // a knob from -12 to 12 in 25 steps
constexpr int cutoffParameter = 4;   // a continuous knob

float Loudness (HostedPlugin& plugin)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    float peak = 0.0f;
    for (int block = 0; block < 4; ++block)
    {
        const auto audio = plugin.Render (midi, 256);
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            peak = juce::jmax (peak, audio.getMagnitude (channel, 0, 256));
        midi.clear();
    }
    return peak;
}
} // namespace

//==================================================================================================================
// A new user's first instance: no module stored, nobody to answer a chooser

class NewUserHost : public testing::TestWithParam<Format>
{
};

TEST_P (NewUserHost, CreationWithoutAStoredModuleShowsNoWindowAndGivesNamedPlaceholdersAndSilence)
{
    oxnel::host::FreshConfigFolder (Module::none);
    const int windowsBefore = oxnel::host::CountOwnTopLevelWindows();

    // The host makes the instance on its GUI thread (for VST2 that thread is the plug-in's message thread while
    // the instance is made) and never shows the editor.
    auto plugin = ReturnsOrEnds ("Creating the plug-in without a stored module",
                                 [&] { return oxnel::host::OpenPlugin (GetParam()); });
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (oxnel::host::CountOwnTopLevelWindows(), windowsBefore) << "a window was made during creation";

    ASSERT_GE (plugin->GetNumParameters(), 512);
    for (int index : { 0, 1, 99, 511 })
        EXPECT_EQ (plugin->GetParameterName (index), "Parameter " + juce::String (index + 1));

    EXPECT_EQ (Loudness (*plugin), 0.0f);
    EXPECT_EQ (plugin->GetProgramName (0), "Default");
}

INSTANTIATE_TEST_SUITE_P (Deliverables, NewUserHost, testing::Values (Format::vst3, Format::vst2), FormatLabel);

//==================================================================================================================
// Names the host lists with the example module

class HostedExample : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override { oxnel::host::FreshConfigFolder (Module::example); }
};

TEST_P (HostedExample, ParametersAndTheOneProgramHaveNames)
{
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_GE (plugin->GetNumParameters(), exampleParameters);

    EXPECT_EQ (plugin->GetParameterName (octaveParameter), "Octave");
    EXPECT_EQ (plugin->GetParameterName (cutoffParameter), "Cutoff");
    for (int index = 0; index < plugin->GetNumParameters(); ++index)
        EXPECT_TRUE (plugin->GetParameterName (index).isNotEmpty()) << index;

    // No preset list here: the one program is named after the sound that plays, or "Default".
    EXPECT_TRUE (plugin->GetProgramName (0).isNotEmpty());
}

//==================================================================================================================
// Stepped parameters

namespace
{
/** A property of that name anywhere in the tree, or void. */
juce::var FindProperty (const juce::ValueTree& tree, const juce::Identifier& name)
{
    if (tree.hasProperty (name))
        return tree.getProperty (name);

    for (const auto& child : tree)
        if (const auto found = FindProperty (child, name); ! found.isVoid())
            return found;

    return {};
}

/** The example module's own saved values in a plug-in state: the module's blob ("OXEX", version, then one float
    per parameter). */
bool ReadModuleValue (const juce::ValueTree& tree, int parameter, float& value)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        if (const auto* blob = tree.getProperty (tree.getPropertyName (i)).getBinaryData())
        {
            const auto offset = 8 + (size_t) parameter * sizeof (float);
            if (blob->getSize() >= offset + sizeof (float) && std::memcmp (blob->getData(), "OXEX", 4) == 0)
            {
                std::memcpy (&value, static_cast<const char*> (blob->getData()) + offset, sizeof (float));
                return true;
            }
        }
    }

    for (const auto& child : tree)
        if (ReadModuleValue (child, parameter, value))
            return true;

    return false;
}

/** The plug-in's own state tree (the VST3 wrapper appends data of its own to it). */
juce::ValueTree StateTree (const juce::MemoryBlock& state)
{
    return juce::ValueTree::readFromData (state.getData(), state.getSize());
}

/** The plug-in's own state tree, with what the host wrote before delivered to the plug-in first. */
juce::ValueTree StateTree (HostedPlugin& plugin)
{
    plugin.SaveState();
    return StateTree (plugin.SaveOwnState());
}

struct SteppedControl
{
    int parameter;
    const char* controlName;
    double minimum, maximum;
    double moduleOffset;    ///< the module's value is the control's value plus this
};

struct StepCase
{
    float written;
    double octavePosition;  ///< the switch's position 0, 1 or 2
    double tune;            ///< the knob's value, -12 to 12
};

/** Between two steps a normalised value takes the nearer one; exactly halfway, the even one. */
constexpr StepCase stepCases[] = {
    { 0.0f, 0, -12 }, { 0.2f, 0, -7 }, { 0.25f, 0, -6 }, { 0.5f, 1, 0 }, { 0.74f, 1, 6 }, { 0.75f, 2, 6 }, { 1.0f, 2, 12 },
};

const SteppedControl octaveSwitch { octaveParameter, "Octave", 0, 2, -1.0 };
const SteppedControl tuneKnob { tuneParameter, "Tune", -12, 12, 0.0 };

/** What host, control and module hold for one stepped parameter agree with one step. */
void ExpectOneStep (HostedPlugin& plugin, const SteppedControl& control, double step, const char* when)
{
    SCOPED_TRACE (juce::String (control.controlName) + ", " + when);
    const auto normalised = (float) ((step - control.minimum) / (control.maximum - control.minimum));
    const auto tree = StateTree (plugin);

    // A host that keeps values of its own (VST3) hears of the step with the next blocks it runs.
    for (int tries = 0; tries < 100 && plugin.GetParameter (control.parameter) != normalised; ++tries)
    {
        plugin.Render ({}, 64);
        plugin.RunHostEvents (20);
    }
    EXPECT_EQ (plugin.GetParameter (control.parameter), normalised) << "the host reads";

    EXPECT_EQ ((double) FindProperty (tree, control.controlName), step) << "the control holds";

    float moduleValue = -100.0f;
    ASSERT_TRUE (ReadModuleValue (tree, control.parameter, moduleValue));
    EXPECT_EQ ((double) moduleValue, step + control.moduleOffset) << "the module holds";
}
} // namespace

TEST_P (HostedExample, ASteppedParameterWrittenBetweenStepsHoldsOneStepEverywhereAlsoAfterAStateRoundTrip)
{
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : stepCases)
    {
        SCOPED_TRACE (c.written);
        // Start from another step, so that every write moves the control.
        plugin->SetParameter (octaveParameter, c.octavePosition > 0 ? 0.0f : 1.0f);
        plugin->SetParameter (tuneParameter, c.tune > 0 ? 0.0f : 1.0f);
        plugin->SaveState();

        plugin->SetParameter (octaveParameter, c.written);
        plugin->SetParameter (tuneParameter, c.written);
        ExpectOneStep (*plugin, octaveSwitch, c.octavePosition, "written by the host");
        ExpectOneStep (*plugin, tuneKnob, c.tune, "written by the host");

        auto second = oxnel::host::OpenPlugin (GetParam());
        ASSERT_NE (second, nullptr);
        plugin->SaveState();
        second->RestoreState (plugin->SaveState());
        ExpectOneStep (*second, octaveSwitch, c.octavePosition, "restored from the state");
        ExpectOneStep (*second, tuneKnob, c.tune, "restored from the state");
    }
}

TEST_P (HostedExample, ParametersReadRightAfterAStateRestoreAreTheStoredOnes)
{
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);

    plugin->SetParameter (octaveParameter, 0.5f);
    plugin->SetParameter (cutoffParameter, 0.3f);
    const auto stored = plugin->SaveState();

    juce::Random random (15);
    for (int round = 0; round < 300; ++round)
    {
        // The host's writes from its own thread, then at once the state: the state wins.
        plugin->SetParameter (octaveParameter, random.nextBool() ? 0.0f : 1.0f);
        plugin->SetParameter (cutoffParameter, random.nextFloat());
        plugin->RestoreState (stored);

        const auto octave = plugin->GetParameter (octaveParameter);
        const auto cutoff = plugin->GetParameter (cutoffParameter);
        ASSERT_EQ (octave, 0.5f) << "round " << round;
        ASSERT_EQ (cutoff, 0.3f) << "round " << round;
    }

    EXPECT_EQ (plugin->SaveState(), stored);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, HostedExample, testing::Values (Format::vst3, Format::vst2), FormatLabel);

//==================================================================================================================
// State from a background thread while the editor is open and the host's GUI thread waits for that thread

namespace
{
/** Runs a state call on a thread of the host's while its GUI thread (this one) waits for that thread and runs no
    events. Returns the milliseconds the call took; when it has not returned after ten seconds, the test fails and
    the GUI thread lets events run until it returns. */
double RunWhileTheGuiThreadWaits (HostedPlugin& plugin, const std::function<void()>& call)
{
    juce::WaitableEvent finished;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::atomic<double> took { 0.0 };
    std::thread background ([&]
    {
        call();
        took = juce::Time::getMillisecondCounterHiRes() - start;
        finished.signal();
    });

    if (! finished.wait (10000))
    {
        ADD_FAILURE() << "the call waited for the host's GUI thread";
        while (! finished.wait (0))
            plugin.RunHostEvents (50);
    }

    background.join();
    return took.load();
}

} // namespace

TEST_P (HostedExample, StateCallsFromABackgroundThreadReturnWhileTheEditorIsOpenAndTheGuiThreadWaits)
{
    const auto format = GetParam();
    auto plugin = oxnel::host::OpenPlugin (format);
    auto other = oxnel::host::OpenPlugin (format);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (other, nullptr);

    other->SetParameter (cutoffParameter, 0.9f);
    other->SetParameter (octaveParameter, 1.0f);
    const auto otherState = other->SaveOwnState();
    ASSERT_GT (otherState.getSize(), 0u);

    ASSERT_TRUE (plugin->OpenEditor());

    juce::MemoryBlock saved;
    const auto getTook = RunWhileTheGuiThreadWaits (*plugin, [&] { saved = plugin->SaveOwnState(); });
    EXPECT_LT (getTook, 1000.0);
    EXPECT_EQ (saved, plugin->SaveOwnState()) << "the same bytes as from the GUI thread";
    EXPECT_EQ (StateTree (saved).getType().toString(), "savedState");

    const auto setTook = RunWhileTheGuiThreadWaits (*plugin, [&] { plugin->RestoreOwnState (otherState); });
    EXPECT_LT (setTook, 1000.0);
    plugin->RunHostEvents (100);
    EXPECT_EQ (plugin->SaveOwnState(), otherState);

    // Both again with the GUI thread free: nothing was left waiting on it.
    const auto again = RunWhileTheGuiThreadWaits (*plugin, [&] { saved = plugin->SaveOwnState(); });
    EXPECT_LT (again, 1000.0);
    EXPECT_EQ (saved, otherState);

    plugin->CloseEditor();
}
