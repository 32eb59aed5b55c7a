// The README's run command over build folders in every state, with stand-ins for CMake, the package query and the
// built programs on the PATH: CMake's configure step runs only when the folder needs it, the build's own output stays
// in its log (a failure prints its end), and the application starts after a build that worked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include <juce_core/juce_core.h>

namespace
{
/** Sets environment variables for the length of a scope. */
class ScopedEnvironment
{
public:
    // Remembers each variable's old value before overwriting it, so the destructor can put the
    // environment back whatever the scope did in between.
    explicit ScopedEnvironment (const std::map<std::string, juce::String>& values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv (name.c_str());
            // The text is copied at once because setenv may change or move the storage getenv's
            // pointer refers to. A variable that was not set is kept as nullopt, which differs
            // from one set to an empty text.
            saved.emplace (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);
            setenv (name.c_str(), value.toRawUTF8(), 1);
        }
    }

    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved)
        {
            // A variable that did not exist before the scope is removed, not left behind empty.
            if (value.has_value())
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

// Puts the shell line in front, so the text is only the script's body. The line ending is passed
// because JUCE would otherwise write CR LF, and the shell would take the CR as part of a command.
// The function returns void because the ASSERT macros need that.
void WriteProgram (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("#!/bin/sh\n" + text, false, false, "\n"));
    ASSERT_TRUE (file.setExecutePermission (true));
}

/** A build folder as a configure step of the given kind leaves it. */
void WriteConfiguredFolder (const juce::File& folder, const juce::String& buildType, bool cables, bool withBuildFile)
{
    ASSERT_TRUE (folder.createDirectory());
    juce::String cache;
    cache << "CMAKE_GENERATOR:INTERNAL=Ninja\n"
          << "CMAKE_BUILD_TYPE:STRING=" << buildType << "\n"
          << "OXNEL_CABLES_TEST_BUILD:BOOL=" << (cables ? "ON" : "OFF") << "\n";
    ASSERT_TRUE (folder.getChildFile ("CMakeCache.txt").replaceWithText (cache, false, false, "\n"));
    if (withBuildFile)
        ASSERT_TRUE (folder.getChildFile ("build.ninja").replaceWithText ("# rules\n", false, false, "\n"));
}

// The states a build folder can be in before the run; the switch in the test turns each into
// files.
enum class Folder
{
    empty,
    configured,
    configuredWithoutCables,
    configuredForDebug,
    cacheWithoutBuildFile
};
} // namespace

TEST (RunScript, ConfiguresOnlyAFolderThatNeedsItKeepsTheBuildsOutputInItsLogAndStartsTheApplication)
{
    const juce::TemporaryFile temp;
    const auto root = temp.getFile();
    // TemporaryFile only picks an unused path, so the folder has to be made here.
    ASSERT_TRUE (root.createDirectory());
    const auto tools = root.getChildFile ("tools");
    const auto calls = root.getChildFile ("cmake-calls");
    const auto started = root.getChildFile ("started");

    // CMake: a configure step writes the cache and the build file it was asked for and talks a lot; a build says
    // one very long line (or fails when asked to).
    WriteProgram (tools.getChildFile ("cmake"),
                  "echo \"$*\" >> '" + calls.getFullPathName() + "'\n"
                  "if [ \"$1\" = \"--build\" ]; then\n"
                  "  if [ -n \"${FAKE_BUILD_FAILS:-}\" ]; then echo 'src/Broken.cpp:3:1: error: broken here'; exit 1; fi\n"
                  "  printf '[1/1] %09000d\\n' 0\n"
                  "  echo 'ninja: no work to do.'\n"
                  "  exit 0\n"
                  "fi\n"
                  "folder=; type=; generator=; cables=OFF\n"
                  "while [ $# -gt 0 ]; do\n"
                  "  case \"$1\" in\n"
                  "    -B) folder=\"$2\"; shift ;;\n"
                  "    -G) generator=\"$2\"; shift ;;\n"
                  "    -DCMAKE_BUILD_TYPE=*) type=\"${1#*=}\" ;;\n"
                  "    -DOXNEL_CABLES_TEST_BUILD=ON) cables=ON ;;\n"
                  "  esac\n"
                  "  shift\n"
                  "done\n"
                  "mkdir -p \"$folder\"\n"
                  "printf 'CMAKE_GENERATOR:INTERNAL=%s\\nCMAKE_BUILD_TYPE:STRING=%s\\nOXNEL_CABLES_TEST_BUILD:BOOL=%s\\n' "
                  "\"$generator\" \"$type\" \"$cables\" > \"$folder/CMakeCache.txt\"\n"
                  "echo '# rules' > \"$folder/build.ninja\"\n"
                  "for i in $(seq 1 40); do echo \"-- Looking for something $i\"; done\n");
    // Every package asked for counts as installed: "name ii" for each name (the options start with '-').
    WriteProgram (tools.getChildFile ("dpkg-query"),
                  "for a in \"$@\"; do case \"$a\" in -*) ;; *) echo \"$a ii \" ;; esac; done\n");

    // One run of the script: the folder's state, whether --cables is given, whether the build
    // fails, and whether a configure step is expected.
    struct Case
    {
        const char* name;
        Folder folder;
        bool cables;
        bool buildFails;
        bool configures;
    };
    // A folder needs configuring when its cache disagrees with the request. In the fourth case the
    // cache says cables OFF while --cables asks for ON, so one configure call is expected; in the
    // third both say ON, so none is.
    const Case cases[] = {
        { "an empty folder", Folder::empty, false, false, true },
        { "a configured folder", Folder::configured, false, false, false },
        { "a configured folder, cables build", Folder::configured, true, false, false },
        { "a folder configured without the cables switch, cables build", Folder::configuredWithoutCables, true, false,
          true },
        { "a folder configured for another build type", Folder::configuredForDebug, false, false, true },
        { "a cache without a build file", Folder::cacheWithoutBuildFile, false, false, true },
        { "a configured folder whose build fails", Folder::configured, false, true, false },
    };

    int number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto build = root.getChildFile ("build-" + juce::String (++number));
        calls.deleteFile();
        started.deleteFile();

        switch (c.folder)
        {
            // Empty only as far as configuring goes: the programs written below still create the
            // folder, but it has no cache and no build file.
            case Folder::empty: break;
            // The cache takes the case's own cables value, so it matches the request with and
            // without --cables.
            case Folder::configured: WriteConfiguredFolder (build, "RelWithDebInfo", c.cables, true); break;
            case Folder::configuredWithoutCables: WriteConfiguredFolder (build, "RelWithDebInfo", false, true); break;
            case Folder::configuredForDebug: WriteConfiguredFolder (build, "Debug", false, true); break;
            case Folder::cacheWithoutBuildFile: WriteConfiguredFolder (build, "RelWithDebInfo", false, false); break;
        }

        // The programs the build makes.
        WriteProgram (build.getChildFile ("tools/oxnel-module-locations"), "exit 0\n");
        WriteProgram (build.getChildFile ("src/Oxnel_artefacts/RelWithDebInfo/Standalone/Oxnel"),
                      "echo \"$*\" > '" + started.getFullPathName() + "'\n");

        juce::String output;
        int exitCode = -1;
        {
            const char* path = std::getenv ("PATH");
            const ScopedEnvironment environment ({ { "PATH", tools.getFullPathName() + ":" + juce::String (path != nullptr ? path : "") },
                                                   { "OXNEL_BUILD_DIR", build.getFullPathName() },
                                                   { "OXNEL_BUILD_TYPE", "RelWithDebInfo" },
                                                   { "OXNEL_RUN_SKIP_BUILD", "0" },
                                                   { "FAKE_BUILD_FAILS", c.buildFails ? "1" : "" } });
            juce::StringArray command { OXNEL_RUN_SCRIPT_PATH };
            if (c.cables)
                command.add ("--cables");
            command.add ("preset.oxnelpreset");

            juce::ChildProcess script;
            ASSERT_TRUE (script.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
            // Reads until the script closes its output, and so comes before the wait: a script
            // blocked on a full pipe would never end.
            output = script.readAllProcessOutput();
            ASSERT_TRUE (script.waitForProcessToFinish (60000));
            exitCode = (int) script.getExitCode();
        }

        // Without trimEnd the last newline would give an extra empty line, which the loop below
        // would count as a configure call.
        const auto cmakeCalls = juce::StringArray::fromLines (calls.loadFileAsString().trimEnd());
        juce::StringArray configureCalls, buildCalls;
        for (const auto& call : cmakeCalls)
            (call.startsWith ("--build") ? buildCalls : configureCalls).add (call);

        // Anything not starting with --build counts as configuring, so an additional cmake call of
        // another kind fails here too.
        EXPECT_EQ (configureCalls.size(), c.configures ? 1 : 0) << cmakeCalls.joinIntoString ("\n");
        if (c.configures)
        {
            EXPECT_TRUE (configureCalls[0].contains ("-G Ninja")) << configureCalls[0];
            EXPECT_TRUE (configureCalls[0].contains ("-DCMAKE_BUILD_TYPE=RelWithDebInfo")) << configureCalls[0];
            EXPECT_EQ (configureCalls[0].contains ("-DOXNEL_CABLES_TEST_BUILD=ON"), c.cables) << configureCalls[0];
        }
        ASSERT_EQ (buildCalls.size(), 1) << cmakeCalls.joinIntoString ("\n");
        EXPECT_TRUE (buildCalls[0].contains ("--target Oxnel_Standalone oxnel_example_module oxnel_module_locations"))
            << buildCalls[0];

        // A few short lines; the build's own output is in its log.
        const auto lines = juce::StringArray::fromLines (output.trimEnd());
        for (const auto& line : lines)
            EXPECT_LE (line.length(), 200) << line.substring (0, 200);
        // A failing build exits before it prints this line, so the log is not checked for it then.
        EXPECT_TRUE (build.getChildFile ("run-build.log").loadFileAsString().contains ("[1/1] 000")
                     || c.buildFails);

        if (c.buildFails)
        {
            EXPECT_NE (exitCode, 0);
            EXPECT_TRUE (output.contains ("src/Broken.cpp:3:1: error: broken here")) << output;
            EXPECT_TRUE (output.contains (build.getChildFile ("run-build.log").getFullPathName())) << output;
            EXPECT_FALSE (started.exists()) << "no application after a failed build";
        }
        else
        {
            EXPECT_EQ (exitCode, 0) << output;
            EXPECT_LE (lines.size(), 6) << output;
            // The application gets the preset's name alone, also in the cables cases: --cables is
            // meant for the script and is not passed on.
            EXPECT_EQ (started.loadFileAsString().trim(), "preset.oxnelpreset") << output;
        }
    }
}
