// The built standalone application, started as separate processes under the virtual display through the README's
// run command (without its build step): the first start runs with the example module, a second start hands its
// command line (its file names as full paths) to the running copy and ends without a window of its own, and a copy
// that crashed does not keep the next one from starting.

#include <gtest/gtest.h>

#include <chrono>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

#include "support/LoopbackServer.h"
#include "support/NetworkStalls.h"
#include "support/TestEnvironment.h"

#include <X11/Xlib.h>

extern char** environ;

namespace
{
/** A fresh set of user folders for the processes of one test. */
struct ProcessFolders
{
    ProcessFolders()
    {
        static int counter = 0;
        root = juce::File (oxnel::test::IsolatedRoot()).getChildFile ("processes-" + juce::String (++counter));

        for (const auto* name : { "home", "config", "data", "cache", "common", "runtime" })
            root.getChildFile (name).createDirectory();

        juce::File (root.getChildFile ("runtime")).setExecutePermission (true);
    }

    std::map<std::string, std::string> Variables() const
    {
        auto path = [this] (const char* name) { return root.getChildFile (name).getFullPathName().toStdString(); };
        return { { "HOME", path ("home") },           { "XDG_CONFIG_HOME", path ("config") },
                 { "XDG_DATA_HOME", path ("data") },  { "XDG_CACHE_HOME", path ("cache") },
                 { "XDG_DATA_DIRS", path ("common") }, { "XDG_RUNTIME_DIR", path ("runtime") } };
    }

    juce::File LogFolder() const { return root.getChildFile ("config/TamselAudio/Oxnel/Logs"); }

    juce::Array<juce::File> LogFiles() const
    {
        return LogFolder().findChildFiles (juce::File::findFiles, false, "*.txt");
    }

    /** The whole text of every log file. */
    juce::String AllLogs() const
    {
        juce::String text;
        for (const auto& file : LogFiles())
            text << file.loadFileAsString();
        return text;
    }

    juce::File root;
};

/** One run of the standalone application, started by the run command over the existing build. */
class AppProcess
{
public:
    /** Started in the test's working folder, or in startFolder when one is given. */
    AppProcess (const ProcessFolders& folders, const juce::StringArray& arguments, const juce::File& startFolder = {})
    {
        std::vector<std::string> args { OXNEL_RUN_SCRIPT_PATH };
        for (const auto& a : arguments)
            args.push_back (a.toStdString());

        auto variables = folders.Variables();
        variables["OXNEL_RUN_SKIP_BUILD"] = "1";
        variables["OXNEL_BUILD_DIR"] = OXNEL_BUILD_DIR;
        variables["OXNEL_BUILD_TYPE"] = OXNEL_BUILD_TYPE;
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry (*e);
            if (variables.count (entry.substr (0, entry.find ('='))) == 0)
                environment.push_back (entry);
        }
        for (const auto& [name, value] : variables)
            environment.push_back (name + "=" + value);

        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        for (auto& e : environment)
            envp.push_back (e.data());
        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const auto folder = startFolder.getFullPathName().toStdString();
        if (startFolder != juce::File())
            posix_spawn_file_actions_addchdir_np (&actions, folder.c_str());
        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }

    ~AppProcess() { Kill (SIGKILL); }

    bool Started() const { return pid > 0; }
    pid_t Pid() const { return pid; }

    /** Waits for the process to end; returns its exit code, or -1 when it still runs after the timeout. */
    int WaitForExit (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (pid > 0)
        {
            int status = 0;
            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            }

            if (juce::Time::getMillisecondCounter() > end)
                return -1;

            juce::Thread::sleep (20);
        }
        return -1;
    }

    void Kill (int signal)
    {
        if (pid > 0)
        {
            ::kill (pid, signal);
            int status = 0;
            ::waitpid (pid, &status, 0);
            pid = -1;
        }
    }

private:
    pid_t pid = -1;
};

template <typename Condition>
bool WaitUntil (Condition condition, int timeoutMs = 30000)
{
    // The answer is the one seen when the wait ends: the files it reads are still being written.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        juce::Thread::sleep (50);
    }
}

bool HasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}
} // namespace

TEST (StandaloneProcess, ASecondStartHandsOverItsCommandLineAndEnds)
{
    if (! HasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    ProcessFolders folders;
    AppProcess first (folders, {});
    ASSERT_TRUE (first.Started());
    ASSERT_TRUE (WaitUntil ([&] { return folders.AllLogs().contains ("Standalone audio init"); }));

    // The run command gave it the example module, which loaded without asking for files.
    const auto firstLog = folders.AllLogs();
    EXPECT_TRUE (firstLog.contains ("Loading module from file: " OXNEL_EXAMPLE_RESOURCE_PATH));
    EXPECT_TRUE (firstLog.contains ("Setting plugin content size to 1080 x 420"));
    EXPECT_FALSE (firstLog.contains ("Locate the plugin"));
    EXPECT_FALSE (firstLog.contains ("Failed to"));

    AppProcess second (folders, { "/tmp/My Presets/warm pad.oxnelpreset" });
    ASSERT_TRUE (second.Started());
    EXPECT_EQ (second.WaitForExit (20000), 0);

    ASSERT_TRUE (WaitUntil ([&] { return folders.AllLogs().contains ("Command line token: "); }));
    juce::StringArray tokenLines;
    for (const auto& line : juce::StringArray::fromLines (folders.AllLogs()))
        if (line.contains ("Command line token: "))
            tokenLines.add (line);
    ASSERT_EQ (tokenLines.size(), 1);
    EXPECT_TRUE (tokenLines[0].endsWith ("Command line token: \"/tmp/My Presets/warm pad.oxnelpreset\""));

    // The second start made no processor (and so no window): the running copy wrote the only log.
    EXPECT_EQ (folders.LogFiles().size(), 1);
    EXPECT_EQ (folders.AllLogs().indexOf ("Instance type = Standalone"),
               folders.AllLogs().lastIndexOf ("Instance type = Standalone"));

    // The file is not there: the running copy says so, naming it.
    EXPECT_TRUE (WaitUntil ([&] { return folders.AllLogs().contains (
                                      "The preset \"/tmp/My Presets/warm pad.oxnelpreset\" was not loaded: its file is "
                                      "missing"); }))
        << folders.AllLogs();

    // A name without its folder is the later start's folder's: the running copy was started elsewhere.
    const auto elsewhere = folders.root.getChildFile ("home");
    AppProcess third (folders, { "bright.oxnelpreset" }, elsewhere);
    ASSERT_TRUE (third.Started());
    EXPECT_EQ (third.WaitForExit (20000), 0);
    const auto named = elsewhere.getChildFile ("bright.oxnelpreset").getFullPathName();
    EXPECT_TRUE (WaitUntil ([&] { return folders.AllLogs().contains ("The preset " + named.quoted()
                                                                     + " was not loaded: its file is missing"); }))
        << folders.AllLogs();
}

TEST (StandaloneProcess, ACrashedCopyDoesNotBlockTheNextStart)
{
    if (! HasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    ProcessFolders folders;
    {
        AppProcess crashed (folders, {});
        ASSERT_TRUE (WaitUntil ([&] { return folders.AllLogs().contains ("Standalone audio init"); }));
        crashed.Kill (SIGKILL);
    }

    AppProcess next (folders, {});
    ASSERT_TRUE (WaitUntil ([&] { return folders.LogFiles().size() == 2
                                         && folders.AllLogs().indexOf ("Standalone audio init")
                                                != folders.AllLogs().lastIndexOf ("Standalone audio init"); }));
    EXPECT_EQ (next.WaitForExit (200), -1) << "the next start must keep running";
}

namespace
{
/** The names and sizes of the top-level windows on the display, as "name|width|height" lines. */
juce::StringArray WindowsOnDisplay()
{
    juce::ChildProcess lister;
    juce::StringArray windows;
    if (! lister.start (juce::StringArray { "xwininfo", "-root", "-tree" }))
        return windows;
    const auto text = lister.readAllProcessOutput();
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // e.g.   0x400007 "News of the day": ("Oxnel" "Oxnel")  130x80+595+460  +595+460
        if (! line.contains ("\""))
            continue;
        const auto name = line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        const auto size = line.fromLastOccurrenceOf (")", false, false).trim().upToFirstOccurrenceOf ("+", false, false);
        windows.add (name + "|" + size.upToFirstOccurrenceOf ("x", false, false) + "|"
                     + size.fromFirstOccurrenceOf ("x", false, false));
    }
    return windows;
}
} // namespace

TEST (StandaloneProcess, TheMakersNotificationShowsOverItsImageAndIsMarkedRead)
{
    if (! HasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    oxnel::test::ClearProxyVariables();
    oxnel::test::LoopbackServer server;
    ASSERT_TRUE (server.IsListening());
    server.Route ("/api/notifications?has_read=false",
                  oxnel::test::LoopbackServer::Response::Json (
                      R"({"data": [{"id": 12, "title": "News of the day", "image_id": 5, "link": "https://example.com/n",
                                    "has_read": false}]})"));
    server.Route ("/api/images/5",
                  oxnel::test::LoopbackServer::Response::Data (oxnel::test::EncodedPicture ("png", 120, 80), "image/png"));
    server.Route ("/api/notifications/12/read", oxnel::test::LoopbackServer::Response::Json ("{}"));

    // The service's settings: the test server at the loopback address, and an access token in the environment.
    ProcessFolders folders;
    juce::XmlElement settings ("PROPERTIES");
    for (const auto& [key, value] : { std::pair<const char*, juce::String> { "UseTestServer", "1" },
                                      { "TestServerAddress", server.BaseAddress() } })
    {
        auto* entry = settings.createNewChildElement ("VALUE");
        entry->setAttribute ("name", key);
        entry->setAttribute ("val", value);
    }
    const auto settingsFile = folders.root.getChildFile ("config/TamselAudio/Oxnel/Settings/Oxnel.settings");
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.writeTo (settingsFile));

    setenv ("OXNEL_ACCESS_TOKEN", "standalone-token-1", 1);
    AppProcess app (folders, {});
    unsetenv ("OXNEL_ACCESS_TOKEN");
    ASSERT_TRUE (app.Started());

    EXPECT_TRUE (server.WaitForRequests ("GET", "/api/notifications?has_read=false", 1, 60000));
    EXPECT_TRUE (server.WaitForRequests ("GET", "/api/images/5", 1, 30000));
    EXPECT_TRUE (server.WaitForRequests ("POST", "/api/notifications/12/read", 1, 30000));

    // The notification is marked read right after its dialog opened. The dialog is framed inside the editor, so the
    // display shows no window of its own, and the application goes on running with it open.
    EXPECT_EQ (app.WaitForExit (1500), -1) << "the application ended while showing the notification";
    const auto windows = WindowsOnDisplay();
    EXPECT_FALSE (windows.isEmpty()) << "xwininfo lists the display's windows";
    for (const auto& w : windows)
        EXPECT_FALSE (w.startsWith ("News of the day|")) << "the notification opened a window of its own";

    for (const auto& r : server.Requests())
        EXPECT_EQ (r.headers["Authorization"], "Bearer standalone-token-1") << r.target;
    const auto logs = folders.AllLogs();
    EXPECT_FALSE (logs.contains ("standalone-token-1"));

    // The start-up's log names the address the requests went to.
    const auto serverLines = juce::StringArray::fromLines (logs);
    juce::StringArray named;
    for (const auto& line : serverLines)
        if (line.contains ("Tamsel Audio Server -> "))
            named.add (line.fromFirstOccurrenceOf ("Tamsel Audio Server -> ", false, false).trimEnd());
    EXPECT_EQ (named, juce::StringArray (server.BaseAddress()));
}

namespace
{
/** The application window of a process (its title begins with the product's name), or 0. */
Window FindAppWindow (pid_t pid)
{
    juce::ChildProcess search;
    if (! search.start (juce::StringArray { "xdotool", "search", "--all", "--pid", juce::String (pid), "--name",
                                            "^Oxnel" }))
        return 0;
    const auto ids = juce::StringArray::fromLines (search.readAllProcessOutput().trim());
    return ids.isEmpty() ? 0 : (Window) ids[0].getLargeIntValue();
}

/** Makes the atoms of a window manager's close request known to the X server. An application looks them up only
    if they exist when it starts, and no window manager runs here to have made them. */
bool PrepareCloseRequestAtoms()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const bool made = XInternAtom (display, "WM_PROTOCOLS", False) != 0
                      && XInternAtom (display, "WM_DELETE_WINDOW", False) != 0;
    XCloseDisplay (display);
    return made;
}

/** Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW). */
bool SendCloseRequest (Window window)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent (display, window, False, NoEventMask, &event) != 0;
    XFlush (display);
    XCloseDisplay (display);
    return sent;
}

class StandaloneHeldNetwork : public ::testing::TestWithParam<oxnel::test::Stall>
{
};
} // namespace

// The standalone application closed by its window's close request while the web client's first request (the
// notifications) is held by the network: the application ends within about a second.
TEST_P (StandaloneHeldNetwork, TheCloseRequestEndsTheApplicationAtOnce)
{
    using namespace oxnel::test;
    if (! HasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const auto stall = GetParam();
    const juce::String notificationsPath = "/api/notifications?has_read=false";
    ClearProxyVariables();
    LoopbackServer server;
    ASSERT_TRUE (server.IsListening());

    // The slow lookups are preloaded into the application (below).
    ASSERT_TRUE (juce::File (OXNEL_SLOW_LOOKUP_LIBRARY).existsAsFile());
    const auto base = PrepareStall (server, stall, notificationsPath, false);

    ProcessFolders folders;
    juce::XmlElement settings ("PROPERTIES");
    for (const auto& [key, value] : { std::pair<const char*, juce::String> { "UseTestServer", "1" },
                                      { "TestServerAddress", base } })
    {
        auto* entry = settings.createNewChildElement ("VALUE");
        entry->setAttribute ("name", key);
        entry->setAttribute ("val", value);
    }
    const auto settingsFile = folders.root.getChildFile ("config/TamselAudio/Oxnel/Settings/Oxnel.settings");
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.writeTo (settingsFile));

    ASSERT_TRUE (PrepareCloseRequestAtoms());

    // A lookup of the slow host in the application's process marks a file (its counter is out of reach here).
    const auto marker = folders.root.getChildFile ("slow-lookup-began");
    setenv ("OXNEL_ACCESS_TOKEN", "standalone-token-2", 1);
    setenv ("LD_PRELOAD", OXNEL_SLOW_LOOKUP_LIBRARY, 1);
    setenv (slowLookupMarkerVariable, marker.getFullPathName().toRawUTF8(), 1);
    AppProcess app (folders, {});
    unsetenv (slowLookupMarkerVariable);
    unsetenv ("LD_PRELOAD");
    unsetenv ("OXNEL_ACCESS_TOKEN");
    ASSERT_TRUE (app.Started());

    ASSERT_TRUE (WaitUntil ([&]
    {
        return stall == Stall::slowNameLookup ? marker.existsAsFile() : StallBegun (server, stall, notificationsPath, 0);
    }, 60000));

    Window window = 0;
    ASSERT_TRUE (WaitUntil ([&] { return (window = FindAppWindow (app.Pid())) != 0; }));
    juce::Thread::sleep (500); // the client's worker is now held

    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (SendCloseRequest (window));
    const auto exitCode = app.WaitForExit (30000);
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_EQ (exitCode, 0);
    EXPECT_LT (took, teardownLimitMs) << "the application's log ends:\n" << folders.AllLogs().getLastCharacters (3000);
}

INSTANTIATE_TEST_SUITE_P (StandaloneProcess, StandaloneHeldNetwork, ::testing::ValuesIn (oxnel::test::allStalls),
                          oxnel::test::StallName);
