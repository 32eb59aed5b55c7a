// The built VST3 and VST2 plug-ins in a real host: Debian's Ardour 7, driven headless by ardour7-lua with its dummy
// audio backend (ardour/RenderSession.lua). A MIDI track plays a region of four notes through the instrument with a
// continuous knob and the three-position switch set; the session is rendered, saved, closed, reloaded and rendered
// again. Both renders carry sound, the second equals the first sample for sample, the parameters read back as set
// and Ardour exits normally.
//
// Ardour 7.3's AVX-512 mixing routines write past its export buffers on CPUs that have them (mended in later
// Ardour releases); the run keeps Ardour to the routines it detects apart from those (ARDOUR_FPU_FLAGS).
// Ardour's own start-up now and then fails or stalls on a loaded machine before the instrument is even made
// (a port registered twice while the session is being set up): such a run is repeated, up to three runs. Any
// failure once the instrument is on its track fails the test.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <map>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PluginHost.h"
#include "support/TestEnvironment.h"

using oxnel::host::Format;

namespace
{
constexpr const char* ardourLua = "/usr/bin/ardour7-lua";
constexpr const char* ardourLibraries = "/usr/lib/ardour7";
constexpr int runTimeLimitMs = 100000;
constexpr int startUpTimeLimitMs = 45000;   ///< until the instrument is on its track

/** Ardour's FPU flags for this CPU as Ardour 7.3 detects them, without the AVX-512 bit: flush-to-zero, denormals
    are zero, SSE, SSE2, AVX and FMA (the values of Ardour's FPU flags). */
juce::String ArdourFpuFlagsWithoutAvx512()
{
    const auto cpuInfo = juce::File ("/proc/cpuinfo").loadFileAsString();
    const auto flagsLine = cpuInfo.fromFirstOccurrenceOf ("\nflags", false, false).upToFirstOccurrenceOf ("\n", false, false);
    juce::StringArray flags;
    flags.addTokens (flagsLine.fromFirstOccurrenceOf (":", false, false), " ", "");

    int value = 0;
    if (flags.contains ("sse"))
        value |= 0x1 | 0x4;
    if (flags.contains ("sse2"))
        value |= 0x2 | 0x8;
    if (flags.contains ("avx"))
        value |= 0x10;
    if (flags.contains ("fma"))
        value |= 0x40;
    return juce::String (value);
}

/** The samples of a mono WAV file as Ardour writes its renders (32-bit float, or 16/24/32-bit integer). Empty
    when the file cannot be read. */
std::vector<float> ReadMonoWav (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() < 12)
        return {};

    const auto* bytes = static_cast<const uint8_t*> (data.getData());
    auto word = [&] (size_t at) { return juce::ByteOrder::littleEndianInt (bytes + at); };
    auto half = [&] (size_t at) { return juce::ByteOrder::littleEndianShort (bytes + at); };
    if (std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return {};

    int format = 0, bits = 0, channels = 0;
    for (size_t at = 12; at + 8 <= data.getSize();)
    {
        const auto size = (size_t) word (at + 4);
        const auto body = at + 8;
        if (body + size > data.getSize())
            break;

        if (std::memcmp (bytes + at, "fmt ", 4) == 0 && size >= 16)
        {
            format = half (body);
            channels = half (body + 2);
            bits = half (body + 14);
            if (format == 0xfffe && size >= 26)
                format = half (body + 24);   // the sub-format of an extensible header
        }
        else if (std::memcmp (bytes + at, "data", 4) == 0 && channels == 1)
        {
            std::vector<float> samples;
            const int width = bits / 8;
            for (size_t i = body; width > 0 && i + (size_t) width <= body + size; i += (size_t) width)
            {
                if (format == 3 && bits == 32)
                {
                    float sample;
                    const auto raw = word (i);
                    std::memcpy (&sample, &raw, sizeof (sample));
                    samples.push_back (sample);
                }
                else if (format == 1 && bits == 16)
                    samples.push_back ((float) (int16_t) half (i) / 32768.0f);
                else if (format == 1 && bits == 24)
                    samples.push_back ((float) (juce::ByteOrder::littleEndian24Bit (bytes + i)) / 8388608.0f);
                else if (format == 1 && bits == 32)
                    samples.push_back ((float) ((double) (int32_t) word (i) / 2147483648.0));
                else
                    return {};
            }
            return samples;
        }

        at = body + size + (size & 1);
    }

    return {};
}

/** One run of Ardour: its exit code, its output and the "key value" lines the script reported. */
struct ArdourRun
{
    bool finished = false;
    uint32_t exitCode = 0;
    juce::String output;
    std::map<juce::String, juce::String> reported;

    bool Reported (const juce::String& key) const { return reported.count (key) > 0; }
    juce::String Value (const juce::String& key) const
    {
        const auto found = reported.find (key);
        return found != reported.end() ? found->second : juce::String();
    }
};

/** Ardour finds plug-ins through the index its scanner keeps in the cache folder: the deliverable is indexed
    first, as Ardour's own plug-in manager does. Returns the scanner's output, or an empty text when it failed. */
juce::String IndexForArdour (Format format, const juce::File& plugin)
{
    const auto scanner = juce::File (ardourLibraries)
                             .getChildFile (format == Format::vst3 ? "ardour-vst3-scanner" : "ardour-vst-scanner");

    // The scanner finds Ardour's libraries through the library path, which only it gets.
    ::setenv ("LD_LIBRARY_PATH", ardourLibraries, 1);
    juce::ChildProcess scan;
    const bool started = scan.start (juce::StringArray { scanner.getFullPathName(), "-f", plugin.getFullPathName() });
    ::unsetenv ("LD_LIBRARY_PATH");

    const auto output = started ? scan.readAllProcessOutput() : juce::String();
    return started && scan.waitForProcessToFinish (60000) && scan.getExitCode() == 0 ? output : juce::String();
}

/** Runs the script in ardour7-lua, its output going to a file in the work folder, and stops it when it runs too
    long or stalls while it starts. */
ArdourRun RunArdour (const juce::File& script, const juce::File& log)
{
    ArdourRun run;
    log.deleteFile();

    // Everything the child needs is ready before it exists: between fork and exec it only calls the system.
    const std::string scriptPath = script.getFullPathName().toStdString();
    const std::string logPath = log.getFullPathName().toStdString();
    const pid_t child = fork();
    if (child < 0)
        return run;

    if (child == 0)
    {
        setpgid (0, 0);
        const int fd = open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
        {
            dup2 (fd, STDOUT_FILENO);
            dup2 (fd, STDERR_FILENO);
            close (fd);
        }
        execl (ardourLua, ardourLua, scriptPath.c_str(), (char*) nullptr);
        _exit (127);
    }

    const auto start = juce::Time::getMillisecondCounter();
    int status = 0;
    juce::String stopped;
    for (;;)
    {
        if (waitpid (child, &status, WNOHANG) == child)
        {
            run.finished = WIFEXITED (status);
            run.exitCode = run.finished ? (uint32_t) WEXITSTATUS (status) : 128u + (uint32_t) WTERMSIG (status);
            break;
        }

        const auto elapsed = juce::Time::getMillisecondCounter() - start;
        const bool stalledStarting = elapsed > (juce::uint32) startUpTimeLimitMs
                                     && ! ("\n" + log.loadFileAsString()).contains ("\ninstrument ");
        if (elapsed > (juce::uint32) runTimeLimitMs || stalledStarting)
        {
            kill (-child, SIGKILL);
            waitpid (child, &status, 0);
            stopped = "\n(ardour7-lua stopped after " + juce::String (elapsed / 1000) + " s)";
            break;
        }

        juce::Thread::sleep (100);
    }

    run.output = log.loadFileAsString() + stopped;
    for (const auto& line : juce::StringArray::fromLines (run.output))
        if (line.containsChar (' ') && ! line.startsWithChar ('['))
            run.reported[line.upToFirstOccurrenceOf (" ", false, false)] = line.fromFirstOccurrenceOf (" ", false, false);
    return run;
}

class ArdourSession : public testing::TestWithParam<Format>
{
};
} // namespace

TEST_P (ArdourSession, RendersTheExampleModuleAlikeBeforeAndAfterTheSessionIsReloaded)
{
    ASSERT_TRUE (juce::File (ardourLua).existsAsFile()) << "Ardour 7 is missing: scripts/setup.sh installs it";

    const auto format = GetParam();
    static int counter = 0;
    const auto work = juce::File (oxnel::test::IsolatedRoot())
                          .getChildFile ("ardour-" + oxnel::host::FormatName (format) + "-" + juce::String (++counter));
    ASSERT_TRUE (work.createDirectory());

    // The plug-ins find the example module; Ardour keeps its configuration and caches in the test's folders and
    // looks for the plug-in only where the test put it.
    oxnel::host::FreshConfigFolder (oxnel::host::Module::example);
    const auto home = work.getChildFile ("home");
    home.createDirectory();
    const auto plugins = work.getChildFile ("plugins");
    plugins.createDirectory();
    const auto plugin = oxnel::host::PluginFile (format);
    ASSERT_TRUE (plugin.createSymbolicLink (plugins.getChildFile (plugin.getFileName()), true));

    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    ::setenv (format == Format::vst3 ? "VST3_PATH" : "LXVST_PATH", plugins.getFullPathName().toRawUTF8(), 1);
    ::setenv ("ARDOUR_FPU_FLAGS", ArdourFpuFlagsWithoutAvx512().toRawUTF8(), 1);
    ::setenv ("OXNEL_PLUGIN_TYPE", format == Format::vst3 ? "VST3" : "LXVST", 1);
    ::setenv ("OXNEL_PLUGIN_NAME", "Oxnel", 1);

    const auto index = IndexForArdour (format, plugins.getChildFile (plugin.getFileName()));
    ASSERT_TRUE (index.contains ("Oxnel")) << index;

    // The knob is the example module's cutoff (parameter 4); the switch its octave (parameter 0), written between
    // its first two positions: Ardour then reads and keeps the step the instrument plays.
    struct Written
    {
        int index;
        const char* value;
        double readBack;
    };
    const Written written[] = { { 4, "0.3", 0.3 }, { 0, "0.25", 0.0 } };
    juce::StringArray assignments;
    for (const auto& w : written)
        assignments.add (juce::String (w.index) + "=" + w.value);
    ::setenv ("OXNEL_PARAMETERS", assignments.joinIntoString (",").toRawUTF8(), 1);

    ArdourRun run;
    juce::File session;
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        session = work.getChildFile ("session-" + juce::String (attempt));
        ::setenv ("OXNEL_SESSION_DIR", session.getFullPathName().toRawUTF8(), 1);
        run = RunArdour (juce::File (OXNEL_ARDOUR_SCRIPT), work.getChildFile ("ardour-" + juce::String (attempt) + ".log"));
        if (run.Reported ("instrument") || (run.finished && run.exitCode == 0))
            break;
        std::cerr << "Ardour failed before the instrument was made (run " << attempt << "):\n" << run.output << "\n";
    }

    SCOPED_TRACE (run.output.toStdString());
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0u);
    ASSERT_TRUE (run.Reported ("done"));
    EXPECT_EQ (run.Value ("notes"), "4");

    EXPECT_GT (run.Value ("peak_first").getFloatValue(), 0.01f);
    EXPECT_GT (run.Value ("peak_second").getFloatValue(), 0.01f);

    for (const auto& w : written)
    {
        SCOPED_TRACE (w.index);
        const auto set = run.Value ("parameter_set_" + juce::String (w.index));
        EXPECT_NEAR (set.getDoubleValue(), w.readBack, 1e-6);
        EXPECT_EQ (run.Value ("parameter_reloaded_" + juce::String (w.index)), set);
    }

    // The renders, as Ardour wrote them: one file per channel.
    const auto audio = session.getChildFile ("interchange").getChildFile (session.getFileName()).getChildFile ("audiofiles");
    for (const auto* channel : { "L", "R" })
    {
        SCOPED_TRACE (channel);
        const auto first = ReadMonoWav (audio.getChildFile (juce::String ("first%") + channel + ".wav"));
        const auto second = ReadMonoWav (audio.getChildFile (juce::String ("second%") + channel + ".wav"));
        ASSERT_FALSE (first.empty());
        ASSERT_EQ (first.size(), second.size());
        size_t differing = 0;
        for (size_t i = 0; i < first.size(); ++i)
            differing += first[i] != second[i] ? 1 : 0;
        EXPECT_EQ (differing, 0u) << "of " << first.size() << " samples";
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, ArdourSession, testing::Values (Format::vst3, Format::vst2),
                          [] (const testing::TestParamInfo<Format>& info)
                          { return oxnel::host::FormatName (info.param).toStdString(); });
