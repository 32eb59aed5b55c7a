#pragma once
#include <juce_core/juce_core.h>

class GuiManager;
class JYCore;

/** The process-wide client of the maker's web service. Counted: each core is a user; the last user deletes it.
    Message thread. */
class JYInternet
{
public:
    /** Adds a user (creating the client when missing); returns the new count. */
    static int AddUser();

    /** Drops a user; the last one deletes the client. */
    static void RemoveUser();

    /** The client, created when missing. */
    static JYInternet* GetInstance();

    static int GetUserCount() noexcept { return userCount; }

    /** Chooses the test deployment of the service instead of the production one. */
    void SetUseTestServer (bool useTest) noexcept { useTestServer = useTest; }
    bool GetUseTestServer() const noexcept { return useTestServer; }

    /** The base address requests go to (scheme and host, no trailing slash). */
    juce::String GetBaseAddress() const { return useTestServer ? testBaseAddress : productionBaseAddress; }

    /** Queues the start-up requests of the first live instance. */
    void Start (JYCore* core, GuiManager* gui);

    bool IsStarted() const noexcept { return started; }

    /** Whether a download runs or finished downloads wait to be handed over. This build downloads nothing. */
    bool AreDownloadsInProgress() const noexcept { return false; }

private:
    JYInternet();

    juce::String productionBaseAddress;
    juce::String testBaseAddress;
    bool useTestServer = false;
    bool started = false;

    static JYInternet* instance;
    static int userCount;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYInternet)
};
