// The web client's teardown while the network holds a transfer: a silent server, a slow name lookup and a redirect
// to a silent server each leave the client's deletion (the worker joined) within about a second, far below the
// client's own timeout.
#include "support/NetworkStalls.h"
#include "unit/services/WebClientFixture.h"

using namespace oxnel::test;

namespace
{
class HeldTransfer : public WebClientTest, public ::testing::WithParamInterface<Stall>
{
protected:
    void TearDown() override
    {
        EndSlowLookups();
        WebClientTest::TearDown();
    }
};

double MillisecondsToRun (const std::function<void()>& work)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    work();
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

TEST_P (HeldTransfer, DeletingTheClientCancelsItAtOnce)
{
    const juce::String path = "/api/images/5";
    const auto lookupsBefore = SlowLookupsBegun();
    client->SetNetworkTimeout (60000);
    client->SetTestServerAddress (PrepareStall (server, GetParam(), path));

    client->QueueImageDownload ("5");
    ASSERT_TRUE (PumpUntil ([&] { return StallBegun (server, GetParam(), path, lookupsBefore); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the worker is now held

    EXPECT_EQ (client->GetCurrentImageId(), "5");
    EXPECT_LT (MillisecondsToRun ([this] { ReleaseClient(); }), teardownLimitMs);
}

TEST_P (HeldTransfer, CancellingTheDownloadsFreesTheWorkerForTheNextRequest)
{
    const juce::String path = "/api/images/5";
    const auto lookupsBefore = SlowLookupsBegun();
    client->SetNetworkTimeout (60000);
    const auto base = PrepareStall (server, GetParam(), path);
    client->SetTestServerAddress (base);

    client->QueueImageDownload ("5");
    ASSERT_TRUE (PumpUntil ([&] { return StallBegun (server, GetParam(), path, lookupsBefore); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    // The held image is dropped at once; the notifications go out on the worker's next cycle.
    server.Route ("/api/notifications?has_read=false", LoopbackServer::Response::Json ("{\"data\": []}"));
    client->CancelDownloads();
    client->SetTestServerAddress (server.BaseAddress());
    client->RequestNotifications();
    EXPECT_TRUE (server.WaitForRequests ("GET", "/api/notifications?has_read=false", 1, 8000));
    EXPECT_TRUE (client->GetCurrentImageId().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (WebClient, HeldTransfer, ::testing::ValuesIn (allStalls), StallName);
