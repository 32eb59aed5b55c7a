// The plug-in's editor open in the test host and played from the computer keyboard: keys typed through the X
// server's test extension into the plug-in's own window, as a player types them. Each test of this program runs on
// an X display of its own, so the keys reach only this test's windows.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostDesktop.h"
#include "PluginHost.h"
#include "support/TestEnvironment.h"

using oxnel::host::Format;
using oxnel::host::HostedPlugin;

namespace
{
/** Gives the window the input focus and then types keys into it ("key" presses and releases them, "keydown" and
    "keyup" only press or release), while the host's GUI thread runs the plug-in's events. */
bool TypeKeys (HostedPlugin& plugin, uintptr_t window, const juce::String& action, const juce::String& keys)
{
    const auto run = [&plugin] (const juce::StringArray& command)
    {
        juce::ChildProcess xdotool;
        if (! xdotool.start (command))
            return false;

        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (xdotool.isRunning() && juce::Time::getMillisecondCounter() < end)
            plugin.RunHostEvents (20);
        return ! xdotool.isRunning() && xdotool.getExitCode() == 0;
    };

    // The plug-in handles the focus change before the keys come.
    if (! run ({ "xdotool", "windowfocus", "--sync", juce::String ((juce::uint64) window) }))
        return false;
    plugin.RunHostEvents (300);

    const bool typed = run ({ "xdotool", action, keys });
    for (int i = 0; i < 4; ++i)
    {
        oxnel::host::WakeWindow (window);
        plugin.RunHostEvents (50);
    }
    return typed;
}

/** Lets the host's GUI thread run until the condition holds (or some seconds pass). */
bool RunUntil (HostedPlugin& plugin, const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        plugin.RunHostEvents (20);
    return condition();
}

/** How many lines of the plug-ins' logs (in the test's folders) contain the text. */
int CountLogLines (const juce::String& text)
{
    int count = 0;
    for (const auto& file : juce::File (oxnel::test::IsolatedRoot()).findChildFiles (juce::File::findFiles, true, "Log*.txt"))
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        for (const auto& line : lines)
            if (line.contains (text))
                ++count;
    }
    return count;
}

/** The largest sample of both channels over some blocks without MIDI. */
float Peak (HostedPlugin& plugin, int blocks)
{
    constexpr int blockSize = 256;
    float peak = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        const auto audio = plugin.Render ({}, blockSize);
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            peak = juce::jmax (peak, audio.getMagnitude (channel, 0, blockSize));
    }
    return peak;
}

/** Renders blocks, letting the host's GUI thread run the plug-in's events between them, until the loudness of the
    latest blocks meets the condition (or some seconds pass). */
bool RenderUntil (HostedPlugin& plugin, const std::function<bool (float)>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    for (;;)
    {
        if (condition (Peak (plugin, 4)))
            return true;
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        plugin.RunHostEvents (10);
    }
}

/** A sounding note's peak is far above this; a released note's tail ends far below. */
constexpr float soundingLevel = 0.01f, quietLevel = 1.0e-4f;

const auto sounds = [] (float peak) { return peak > soundingLevel; };
const auto quiet = [] (float peak) { return peak < quietLevel; };

/** The colour of the band above the keys that the computer keys play, on the keyboard tab's ruler. */
constexpr uint32_t mappedKeysBand = 0x896AA8;
} // namespace

class PluginEditorKeys : public testing::TestWithParam<Format>
{
};

TEST_P (PluginEditorKeys, CtrlKShowsTheComputerKeyboardItsKeysPlayAndClosingTheEditorEndsTheNote)
{
    oxnel::host::FreshConfigFolder (oxnel::host::Module::example);
    auto plugin = oxnel::host::OpenPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (Peak (*plugin, 8), 0.0f) << "silent before any key";

    ASSERT_TRUE (plugin->OpenEditor());
    const auto pluginWindow = oxnel::host::FindInnermostWindow (plugin->GetEditorWindow());
    ASSERT_NE (pluginWindow, 0u);
    const auto bandBefore = oxnel::host::CountPixelsOfColour (pluginWindow, mappedKeysBand);
    ASSERT_GE (bandBefore, 0);
    const auto shownBefore = CountLogLines ("Showing MTK"), hiddenBefore = CountLogLines ("Hiding MTK");

    // Ctrl+K: the "QWERTY Keyboard" shows inside the editor, its ruler marking the keys the computer keys play.
    ASSERT_TRUE (TypeKeys (*plugin, pluginWindow, "key", "ctrl+k"));
    EXPECT_TRUE (RunUntil (*plugin, [&] { return CountLogLines ("Showing MTK") == shownBefore + 1; }));
    EXPECT_TRUE (RunUntil (*plugin, [&]
    {
        return oxnel::host::CountPixelsOfColour (pluginWindow, mappedKeysBand) > bandBefore + 200;
    })) << bandBefore << " band pixels before";

    // "a" held: the module sounds; released, it goes quiet.
    ASSERT_TRUE (TypeKeys (*plugin, pluginWindow, "keydown", "a"));
    EXPECT_TRUE (RenderUntil (*plugin, sounds));
    ASSERT_TRUE (TypeKeys (*plugin, pluginWindow, "keyup", "a"));
    EXPECT_TRUE (RenderUntil (*plugin, quiet)) << "released";

    // Held again, then the host closes the editor with the tab open: the key's release never comes, and yet the note
    // ends and nothing is left sounding.
    ASSERT_TRUE (TypeKeys (*plugin, pluginWindow, "keydown", "a"));
    EXPECT_TRUE (RenderUntil (*plugin, sounds));
    plugin->CloseEditor();
    EXPECT_TRUE (RenderUntil (*plugin, quiet)) << "the note ended with the editor";
    plugin->RunHostEvents (100);

    // Opened again, the tab is where it was; Ctrl+K hides it.
    ASSERT_TRUE (plugin->OpenEditor());
    const auto reopened = oxnel::host::FindInnermostWindow (plugin->GetEditorWindow());
    ASSERT_NE (reopened, 0u);
    TypeKeys (*plugin, reopened, "keyup", "a");
    EXPECT_GT (oxnel::host::CountPixelsOfColour (reopened, mappedKeysBand), bandBefore + 200);
    ASSERT_TRUE (TypeKeys (*plugin, reopened, "key", "ctrl+k"));
    EXPECT_TRUE (RunUntil (*plugin, [&] { return CountLogLines ("Hiding MTK") == hiddenBefore + 1; }));
    EXPECT_TRUE (RunUntil (*plugin, [&]
    {
        return oxnel::host::CountPixelsOfColour (reopened, mappedKeysBand) == bandBefore;
    }));
    EXPECT_LT (Peak (*plugin, 400), quietLevel) << "nothing was played again";

    plugin->CloseEditor();
    plugin.reset();
}

INSTANTIATE_TEST_SUITE_P (Deliverables, PluginEditorKeys, testing::Values (Format::vst3, Format::vst2),
                          [] (const testing::TestParamInfo<Format>& info)
                          { return oxnel::host::FormatName (info.param).toStdString(); });
