// A plug-in instance deleted while the web client's request is held by the network (a silent server, a slow name
// lookup, a redirect to a silent server): the host's call that deletes it returns within about a second, through
// the VST3 and the VST2 in the test's plug-in host. The instance's client asks a loopback server (or the slow host
// name, which is never looked up outside this machine) with a token from the environment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PluginHost.h"
#include "support/NetworkStalls.h"

using oxnel::host::Format;
using namespace oxnel::test;

namespace
{
constexpr const char* notificationsPath = "/api/notifications?has_read=false";
constexpr const char* tokenVariable = "OXNEL_ACCESS_TOKEN";

using Case = std::tuple<Format, Stall>;

std::string CaseLabel (const testing::TestParamInfo<Case>& info)
{
    return oxnel::host::FormatName (std::get<0> (info.param)).toStdString() + "_"
           + StallName ({ std::get<1> (info.param), 0 });
}

/** Puts the test server's address into the settings file of the current settings folder, as the preferences store
    keeps it. */
void StoreTestServer (const juce::File& configFolder, const juce::String& address)
{
    const auto file = configFolder.getChildFile ("TamselAudio/Oxnel/Settings/Oxnel.settings");
    auto settings = juce::parseXML (file);
    if (settings == nullptr)
        settings = std::make_unique<juce::XmlElement> ("PROPERTIES");

    for (const auto& [key, value] : { std::pair<const char*, juce::String> { "UseTestServer", "1" },
                                      { "TestServerAddress", address } })
    {
        for (auto* entry = settings->getChildByAttribute ("name", key); entry != nullptr;
             entry = settings->getChildByAttribute ("name", key))
            settings->removeChildElement (entry, true);

        auto* entry = settings->createNewChildElement ("VALUE");
        entry->setAttribute ("name", key);
        entry->setAttribute ("val", value);
    }
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings->writeTo (file));
}

class HeldNetwork : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ClearProxyVariables();
        ASSERT_TRUE (server.IsListening());
        const auto folder = oxnel::host::FreshConfigFolder (oxnel::host::Module::example);
        StoreTestServer (folder, PrepareStall (server, std::get<1> (GetParam()), notificationsPath));
        setenv (tokenVariable, "host-token-3", 1);
    }

    void TearDown() override
    {
        unsetenv (tokenVariable);
        EndSlowLookups();
    }

    LoopbackServer server;
};
} // namespace

TEST_P (HeldNetwork, DeletingTheInstanceReturnsAtOnce)
{
    const auto [format, stall] = GetParam();
    const auto lookupsBefore = SlowLookupsBegun();

    auto plugin = oxnel::host::OpenPlugin (format);
    ASSERT_NE (plugin, nullptr);

    // The first instance asks for the notifications as it starts.
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (! StallBegun (server, stall, notificationsPath, lookupsBefore) && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (20);
    ASSERT_TRUE (StallBegun (server, stall, notificationsPath, lookupsBefore));
    juce::Thread::sleep (200); // the client's worker is now held

    const auto start = juce::Time::getMillisecondCounterHiRes();
    plugin.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, teardownLimitMs);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, HeldNetwork,
                          testing::Combine (testing::Values (Format::vst3, Format::vst2), testing::ValuesIn (allStalls)),
                          CaseLabel);
