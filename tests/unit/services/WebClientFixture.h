/*
 * Starts a client whose requests stay on this machine, and offers waits that keep the message loop
 * running. A test calls the client, then waits for a broadcast or a log line, since answers arrive
 * later. SetUp must finish the settings before requests go out, and TearDown releases the client
 * before it searches the log for the token.
 */
#pragma once
// The web client, pointed at a loopback server of the test's own through the test-server settings, with a token.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>

#include "platform/AccessTokenProvider.h"
#include "services/JYInternet.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"

namespace oxnel::test
{
/** The broadcast texts a listener of the client received. Message thread. */
struct BroadcastRecorder : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { received.add (message); }
    juce::StringArray received;
};

/** Runs the message loop until the condition holds or limitMs have passed; the condition's last answer. */
inline bool PumpUntil (const std::function<bool()>& condition, int limitMs = 8000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;
    while (! condition())
    {
        // The condition is asked once more after the limit, so a result from the last 10 ms still
        // counts.
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

class WebClientTest : public ::testing::Test
{
public:
    static constexpr const char* token = "tok-7f3a9c";

protected:
    void SetUp() override
    {
        // A proxy from the environment could catch the requests meant for the loopback server.
        ClearProxyVariables();
        unsetenv (AccessTokenProvider::environmentVariable);
        AccessTokenProvider::Reset();
        ASSERT_TRUE (server.IsListening());

        JYInternet::AddUser();
        client = JYInternet::GetInstance();
        client->SetNetworkTimeout (1000);
        client->SetTestServerAddress (server.BaseAddress());
        client->SetUseTestServer (true);
        client->SetAccessToken (token, true, true);
        client->addActionListener (&broadcasts);
    }

    void TearDown() override
    {
        // The client is null when SetUp stopped early or the test has released it already.
        if (client != nullptr)
            client->removeActionListener (&broadcasts);
        ReleaseClient();
        unsetenv (AccessTokenProvider::environmentVariable);
        AccessTokenProvider::Reset();
        // Checked after the release, so lines logged while the client shuts down are covered too.
        EXPECT_FALSE (log.ContainsText (token)) << "a log line holds the access token";
        if (HasFailure())
            std::cout << "The client's log:\n" << log.Lines().joinIntoString ("\n") << std::endl;
    }

    void ReleaseClient()
    {
        if (client == nullptr)
            return;
        client->removeActionListener (&broadcasts);
        client = nullptr;
        // Removing one user may not be enough: the client goes with its last user, so the count is
        // brought to zero.
        while (JYInternet::GetUserCount() > 0)
            JYInternet::RemoveUser();
    }

    bool WaitForBroadcast (const juce::String& text, int limitMs = 8000)
    {
        return PumpUntil ([&] { return broadcasts.received.contains (text); }, limitMs);
    }

    bool WaitForLog (const juce::String& text, int limitMs = 8000)
    {
        return PumpUntil ([&] { return log.ContainsText (text); }, limitMs);
    }

    LogCapture log;
    LoopbackServer server;
    BroadcastRecorder broadcasts;
    JYInternet* client = nullptr;
};
} // namespace oxnel::test
