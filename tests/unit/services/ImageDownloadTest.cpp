// Notification image downloads of the web client against a loopback server: stored pictures, refused answers, the
// queue, cancelling, and an unauthorized answer.
#include "unit/services/WebClientFixture.h"

using namespace oxnel::test;
using Mode = LoopbackServer::Response::Mode;

namespace
{
// Tests route answers with this path and also look up recorded requests by it, so it has to match
// the address the client builds: "5" gives "/api/images/5".
juce::String ImagePath (const juce::String& id)
{
    return "/api/images/" + id;
}

// One answer that the client has to accept. The first four rows vary the picture format and type,
// the others the header's spelling or the way the body is delivered.
struct StoredCase
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores, as GoogleTest demands.
    const char* name;
    // What the bytes really are, kept apart from the announced type: the "jpg" row sends JPEG data
    // as "image/jpg".
    const char* format;
    const char* contentType;
    // The spelling sent on the wire. The lower-case row checks that the client finds the type
    // whatever the case of the header's name.
    const char* headerName;
    Mode mode;
};

const StoredCase storedCases[] = {
    { "png", "png", "image/png", "Content-Type", Mode::normal },
    { "jpeg", "jpeg", "image/jpeg", "Content-Type", Mode::normal },
    { "jpg", "jpeg", "image/jpg", "Content-Type", Mode::normal },
    { "gif", "gif", "image/gif", "Content-Type", Mode::normal },
    { "lowerCaseHeaderName", "png", "image/png", "content-type", Mode::normal },
    { "chunked", "png", "image/png", "Content-Type", Mode::chunked },
    { "withoutLength", "png", "image/png", "Content-Type", Mode::noLength },
};

class StoredImage : public WebClientTest, public ::testing::WithParamInterface<StoredCase>
{
};
} // namespace

TEST_P (StoredImage, IsStoredUnderItsIdAndAnnounced)
{
    const auto& c = GetParam();
    // The route has to exist before the id is queued, because the request may leave as soon as
    // QueueImageDownload is called.
    auto response = LoopbackServer::Response::Data (EncodedPicture (c.format), c.contentType, c.headerName);
    response.mode = c.mode;
    server.Route (ImagePath ("5"), response);

    client->QueueImageDownload ("5");
    // An ASSERT, because the store is only worth asking once the image has been announced; the
    // announcement therefore has to come after the storing.
    ASSERT_TRUE (WaitForBroadcast ("downloaded_image_5"));

    juce::Image image;
    ASSERT_TRUE (client->GetImageStore().FindImage ("5", image));
    EXPECT_TRUE (image.isValid());
    EXPECT_TRUE (broadcasts.received.contains ("downloading_image"));
    // This one is waited for rather than looked up, since it may arrive after the image's own
    // broadcast.
    EXPECT_TRUE (WaitForBroadcast ("done"));
    EXPECT_TRUE (log.ContainsText ("Start Download for image 5"));
    EXPECT_TRUE (log.ContainsText ("Finished Download for image 5"));

    const auto requests = server.Requests();
    // Exactly one request proves that the picture was fetched without a retry, and it guards the
    // index 0 used below.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].headers["Authorization"], juce::String ("Bearer ") + token);
    EXPECT_EQ (requests[0].headers["Accept"], "application/json");
}

INSTANTIATE_TEST_SUITE_P (WebClient, StoredImage, ::testing::ValuesIn (storedCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==================================================================================================================
namespace
{
// One answer for id 5 that must not end in a stored picture, with the log text that tells why.
struct RefusedCase
{
    const char* name;
    // A function rather than a finished response: the table is initialised before main runs, while
    // the picture is encoded only when the server has to answer.
    std::function<LoopbackServer::Response()> answer;
    // Only a part of the log line is needed. The "cut" and "stalled" rows stop at "ended after",
    // so they do not depend on how many bytes got through.
    const char* logText;
    // Has to stay well below the 15000 ms the test waits for id 6, because the stalled answer is
    // given up only after this time.
    int networkTimeoutMs;
};

// Works on its own copy and returns it, so that a table row can set the mode inside a single
// expression.
LoopbackServer::Response WithMode (LoopbackServer::Response response, Mode mode)
{
    response.mode = mode;
    return response;
}

// A small cap set through SetImageSizeLimit, so that the rows need little data: limit + 1 gives
// the 100001 bytes named in the log, limit * 3 sends 300000 without announcing a length.
constexpr size_t testImageLimit = 100000;

// Zero bytes, which are no picture. The rows using them still expect "Too large", so the size has
// to be judged before the data is decoded.
juce::MemoryBlock Filler (size_t size)
{
    juce::MemoryBlock block (size, true);
    return block;
}

/** The picture with bytes replaced from the offset on. */
juce::MemoryBlock Damaged (juce::MemoryBlock picture, size_t offset, std::initializer_list<int> bytes)
{
    // The offset moves on with each byte and the block keeps its size, so offset plus count must
    // stay inside the picture; MemoryBlock's index operator does not check it.
    for (auto b : bytes)
        picture[offset++] = (char) b;
    return picture;
}

// In each row the log text names ID 5, the id that the test routes to the row's answer. The first
// row shows that the type is compared as a whole: a valid PNG is refused because of the parameter
// after "image/png".
const RefusedCase refusedCases[] = {
    { "typeWithParameter",
      [] { return LoopbackServer::Response::Data (EncodedPicture ("png"), "image/png; charset=binary"); },
      "Download image failed. ID 5 . Type wrong. Type = image/png; charset=binary", 1000 },
    { "notFound", [] { return LoopbackServer::Response::Status (404); },
      "Download image failed. ID 5 . Error code: 404. ", 1000 },
    { "cut", [] { return WithMode (LoopbackServer::Response::Data (EncodedPicture ("png", 64, 64), "image/png"), Mode::cut); },
      "Download image failed. ID 5 . The answer ended after", 1000 },
    { "stalled",
      [] { return WithMode (LoopbackServer::Response::Data (EncodedPicture ("png", 64, 64), "image/png"), Mode::stall); },
      "Download image failed. ID 5 . The answer ended after", 1000 },
    { "longerThanTheCap", [] { return LoopbackServer::Response::Data (Filler (testImageLimit + 1), "image/png"); },
      "Download image failed. ID 5 . Too large: 100001 bytes. ", 1000 },
    { "endlessWithoutLength",
      [] { return WithMode (LoopbackServer::Response::Data (Filler (testImageLimit * 3), "image/png"), Mode::chunked); },
      "Download image failed. ID 5 . Too large: more than 100000 bytes. ", 1000 },
    { "endlessRedirects", [] { return LoopbackServer::Response::Redirect (ImagePath ("5")); },
      "Download image failed. ID 5 . The answer was refused. ", 1000 },
    { "pictureTooWide",
      [] { return LoopbackServer::Response::Data (EncodedPicture ("png", ImageStore::maxSide + 1, 1), "image/png"); },
      "Download image failed. ID 5 . The data is no PNG, JPEG or GIF picture", 1000 },
    { "noPicture",
      [] { return LoopbackServer::Response::Data (juce::MemoryBlock ("<html></html>", 13), "image/png"); },
      "Download image failed. ID 5 . The data is no PNG, JPEG or GIF picture", 1000 },
    // A GIF whose logical screen is 1 x 1 but whose frame is 65535 x 65535 (its image descriptor's size at 32).
    { "gifFrameBeyondItsScreen",
      [] {
          // Bytes 32 to 35 hold width and height, two bytes each, so four times 0xff makes both
          // 65535. The offset fits the GIF that EncodedPicture writes and has to be adapted if
          // that encoding changes.
          return LoopbackServer::Response::Data (Damaged (EncodedPicture ("gif"), 32, { 0xff, 0xff, 0xff, 0xff }),
                                                 "image/gif");
      },
      "Download image failed. ID 5 . The data is no PNG, JPEG or GIF picture", 1000 },
    // Pixel data (from 53, after the header and the significant-bits chunk) that no longer matches its checksum:
    // JUCE's own PNG reader ends the process on it.
    { "damagedPng",
      [] {
          // Overwrites bytes 60 to 62, which lie behind the start given above, and leaves the
          // stored checksum as it was, so the two disagree.
          return LoopbackServer::Response::Data (Damaged (EncodedPicture ("png", 64, 64), 60, { 0, 0, 0 }), "image/png");
      },
      "Download image failed. ID 5 . The data is no PNG, JPEG or GIF picture", 1000 },
};

class RefusedImage : public WebClientTest, public ::testing::WithParamInterface<RefusedCase>
{
};
} // namespace

// Id 5 gets the row's answer and id 6 a good picture. Images are fetched one after the other, so
// the arrival of 6 proves that 5 is finished and that the checks for its absence are final.
TEST_P (RefusedImage, IsLoggedAndTheNextIdIsServed)
{
    const auto& c = GetParam();
    // Timeout and size limit are set before anything is queued, so that they already hold for the
    // first transfer.
    client->SetNetworkTimeout (c.networkTimeoutMs);
    client->SetImageSizeLimit ((juce::int64) testImageLimit);
    // The answer is built anew for each request. The redirect row relies on the route answering
    // repeatedly, since its target is the very same path.
    server.Route (ImagePath ("5"), [&c] (const LoopbackServer::Request&) { return c.answer(); });
    server.Route (ImagePath ("6"), LoopbackServer::Response::Data (EncodedPicture ("png"), "image/png"));

    client->QueueImageDownload ("5");
    client->QueueImageDownload ("6");

    ASSERT_TRUE (WaitForBroadcast ("downloaded_image_6", 15000));
    EXPECT_TRUE (log.ContainsText (c.logText));
    EXPECT_FALSE (broadcasts.received.contains ("downloaded_image_5"));
    juce::Image image;
    EXPECT_FALSE (client->GetImageStore().FindImage ("5", image));
}

INSTANTIATE_TEST_SUITE_P (WebClient, RefusedImage, ::testing::ValuesIn (refusedCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==================================================================================================================
TEST_F (WebClientTest, AFailedImageOpensTheNextIdWithinTheSameCycle)
{
    // Both requests reach the server before the first answer could be read one cycle later, unless the next id were
    // left for a later cycle: the 404 arrives with the opening, so the next id starts in the same step.
    server.Route (ImagePath ("5"), LoopbackServer::Response::Status (404));
    // A second failure in a row shows that the step from 5 to 6 is not a special case of the first
    // id.
    server.Route (ImagePath ("6"), LoopbackServer::Response::Status (404));
    server.Route (ImagePath ("7"), LoopbackServer::Response::Data (EncodedPicture ("png"), "image/png"));

    client->QueueImageDownload ("5");
    client->QueueImageDownload ("6");
    client->QueueImageDownload ("7");
    ASSERT_TRUE (WaitForBroadcast ("downloaded_image_7"));

    EXPECT_TRUE (log.ContainsText ("Download image failed. ID 5 . Error code: 404. "));
    EXPECT_TRUE (log.ContainsText ("Download image failed. ID 6 . Error code: 404. "));
    // Each failure is followed directly by the opening of the next id, without a cycle's pause between them.
    const auto lines = log.Lines();
    int failed5 = -1;
    for (int i = 0; i < lines.size() && failed5 < 0; ++i)
        if (lines[i].contains ("ID 5 . Error code: 404"))
            failed5 = i;
    ASSERT_GE (failed5, 0);
    // Keeps the index failed5 + 1 inside the log when the failure is its last line.
    ASSERT_LT (failed5 + 1, lines.size());
    EXPECT_TRUE (lines[failed5 + 1].contains ("Start Download for image 6"));
}

TEST_F (WebClientTest, QueueOrderFollowsTheWantedImage)
{
    // The first image stalls, so the ids queued after it wait.
    client->SetNetworkTimeout (30000);
    // The stall together with the long timeout keeps id 1 current during all the steps below; if
    // it ended early, the next id would leave the queue and the expected lists would no longer
    // fit.
    auto stalled = LoopbackServer::Response::Data (EncodedPicture ("png", 64, 64), "image/png");
    stalled.mode = Mode::stall;
    server.Route (ImagePath ("1"), stalled);

    client->QueueImageDownload ("1");
    // The first id becomes the current one within the call itself and does not show up in the
    // queue, which is why the first expected list is just "2".
    EXPECT_EQ (client->GetCurrentImageId(), "1");

    struct Step
    {
        const char* queued;
        juce::StringArray expected;
    };
    // The steps build on each other: each expected list is the queue after all calls so far, so
    // rows cannot be reordered or removed alone.
    const Step steps[] = {
        { "2", { "2" } },
        { "3", { "2", "3" } },
        { "4", { "2", "3", "4" } },
        { "4", { "2", "4", "3" } },  // third moves up behind the first
        { "2", { "2", "4", "3" } },  // first stays
        { "4", { "2", "4", "3" } },  // second stays
        { "1", { "2", "4", "3", "1" } }, // the image being downloaded is queued again
    };
    for (const auto& step : steps)
    {
        client->QueueImageDownload (step.queued);
        EXPECT_EQ (client->GetImageQueue(), step.expected) << "after queueing " << step.queued;
    }
    EXPECT_TRUE (client->AreDownloadsInProgress());

    // Ids that would change the address are refused.
    for (const auto* bad : { "../5", "5?x=1", "", "5 6", "5/read" })
        client->QueueImageDownload (bad);
    // Index 6 is the last step; it has to follow when steps are added. An unchanged queue shows
    // that none of the refused ids got in.
    EXPECT_EQ (client->GetImageQueue(), steps[6].expected);
    EXPECT_TRUE (log.ContainsText ("Image download refused"));

    // Cancelling empties the queue at once, also while the answer is held open.
    ASSERT_TRUE (server.WaitForRequests ("GET", ImagePath ("1"), 1));
    // The wait before this call makes sure that request 1 has reached the server, so an open
    // transfer is cancelled and not merely a planned one.
    client->CancelDownloads();
    EXPECT_TRUE (client->GetImageQueue().isEmpty());
    EXPECT_FALSE (client->AreDownloadsInProgress());
    EXPECT_EQ (client->GetCurrentImageId(), "");
}

TEST_F (WebClientTest, WithoutATokenNothingIsQueuedOrSent)
{
    // The empty token replaces the one from the fixture. The route below exists all the same, so a
    // missing answer cannot be the reason for the silence.
    client->SetAccessToken ({}, false, false);
    server.Route (ImagePath ("5"), LoopbackServer::Response::Data (EncodedPicture ("png"), "image/png"));

    client->QueueImageDownload ("5");
    client->RequestNotifications();
    EXPECT_TRUE (client->GetImageQueue().isEmpty());
    EXPECT_EQ (client->GetCurrentImageId(), "");

    // That nothing is sent can only be seen after some time has passed, hence the 300 ms before
    // looking at the server's requests.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_TRUE (server.Requests().empty());
}

TEST_F (WebClientTest, CancellingKeepsFinishedDownloads)
{
    // A finished download is put in by hand, so the test needs neither a route nor a request.
    DownloadRecord record;
    record.type = "image";
    record.id = "9";
    record.data = EncodedPicture ("png");
    {
        // The worker cannot dispatch while the test holds the client's lock.
        const juce::ScopedLock sl (*client);
        client->AddFinishedDownload (record);
        client->CancelDownloads();
        // Cancelling drops what is waiting or running, while a finished record still counts as in
        // progress until it has been dispatched.
        EXPECT_TRUE (client->AreDownloadsInProgress());
    }
    EXPECT_TRUE (WaitForBroadcast ("downloaded_image_9"));
    EXPECT_FALSE (client->AreDownloadsInProgress());
}

TEST_F (WebClientTest, ProductDownloadSlotsAnswerTheStatusQueries)
{
    // An id without a slot reports 100, not 0. The end of the test shows the contrast: after
    // cancelling, 5056 still has its slot and reports 0.
    EXPECT_EQ (client->GetDownloadProgress ("5056"), 100);
    EXPECT_EQ (client->GetActiveDownloadName(), "");
    EXPECT_FALSE (client->HasPendingDownloads());

    UpdateInfo product;
    product.key = "5056";
    ASSERT_TRUE (client->OccupyDownloadSlot ("5056", product, 40));
    EXPECT_TRUE (client->IsDownloadActive ("5056"));
    EXPECT_FALSE (client->IsDownloadActive ("5055"));
    EXPECT_EQ (client->GetActiveDownloadName(), "5056");
    EXPECT_EQ (client->GetDownloadProgress ("5056"), 40);
    EXPECT_TRUE (client->HasPendingDownloads());
    EXPECT_FALSE (client->AreDownloadsInProgress()) << "a busy slot alone is no download in progress";

    // With 5056 these two fill the three slots, so the fourth id is turned down.
    ASSERT_TRUE (client->OccupyDownloadSlot ("a", product, 0));
    ASSERT_TRUE (client->OccupyDownloadSlot ("b", product, 0));
    EXPECT_FALSE (client->OccupyDownloadSlot ("c", product, 0)) << "three slots";

    // A waiting product makes the client busy, unlike the occupied slots alone, which were checked
    // above.
    client->AddPendingProductDownload (product);
    EXPECT_TRUE (client->AreDownloadsInProgress());

    client->CancelDownloads();
    EXPECT_FALSE (client->IsDownloadActive ("5056"));
    EXPECT_EQ (client->GetDownloadProgress ("5056"), 0) << "the slot keeps its id with progress 0";
    EXPECT_FALSE (client->HasPendingDownloads());
    EXPECT_FALSE (client->AreDownloadsInProgress());
}

TEST_F (WebClientTest, AnUnauthorizedImageClearsTheTokenAndAsksTheProviderOnce)
{
    // The provider would hand out the very token that was refused: it must not.
    setenv (AccessTokenProvider::environmentVariable, token, 1);
    auto owner = std::make_unique<juce::Component>();
    client->Start (owner.get(), false);
    ASSERT_TRUE (PumpUntil ([&] { return server.Requests().size() >= 1; }));

    server.Route (ImagePath ("5"), LoopbackServer::Response::Status (401));
    server.Route (ImagePath ("6"), LoopbackServer::Response::Data (EncodedPicture ("png"), "image/png"));
    // The counter is static and may already have been raised, for example by the start above, so
    // only the difference to this value counts.
    const int asked = AccessTokenProvider::GetRequestCount();

    client->QueueImageDownload ("5");
    client->QueueImageDownload ("6");
    ASSERT_TRUE (WaitForBroadcast ("downloaded_image_6"));
    ASSERT_TRUE (PumpUntil ([&] { return AccessTokenProvider::GetRequestCount() > asked; }));
    // A second, unwanted request to the provider would need a moment to show up; without this
    // pause the exact count below could pass too early.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    EXPECT_EQ (AccessTokenProvider::GetRequestCount(), asked + 1);
    // The provider offers the same token again, and it stays rejected: the client ends up without
    // a token and with no request pending. Image 6 had still been delivered.
    EXPECT_FALSE (client->HasAccessToken());
    EXPECT_FALSE (client->IsSignedIn());
    EXPECT_FALSE (client->IsTokenRequestPending());
    EXPECT_FALSE (AccessTokenProvider::VerifyToken (token));
}

TEST_F (WebClientTest, StatusQueriesAndTeardownReturnWhileTheServerHoldsAnAnswer)
{
    // Long enough that neither held answer runs into the timeout during the test, so a quick
    // return cannot be explained by one.
    client->SetNetworkTimeout (60000);
    auto held = LoopbackServer::Response::Json ("{\"data\": [] }");
    held.mode = Mode::stall;
    server.Route ("/api/notifications?has_read=false", held);
    auto heldImage = LoopbackServer::Response::Data (EncodedPicture ("png", 64, 64), "image/png");
    heldImage.mode = Mode::stall;
    server.Route (ImagePath ("5"), heldImage);

    client->RequestNotifications();
    client->QueueImageDownload ("5");
    ASSERT_TRUE (server.WaitForRequests ("GET", "/api/notifications?has_read=false", 1));
    ASSERT_TRUE (server.WaitForRequests ("GET", ImagePath ("5"), 1));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the worker is now reading the held answers

    // These calls have to return while the worker is inside a transfer, so they must not wait for
    // it. The held image does not count as a pending download, and "x" has no slot, which gives
    // 100.
    EXPECT_TRUE (client->GetNotifications().empty());
    EXPECT_FALSE (client->HasPendingDownloads());
    EXPECT_EQ (client->GetDownloadProgress ("x"), 100);
    client->MarkNotificationRead ("12");

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Destroys the client inside the measured time, while both transfers are still open.
    ReleaseClient();
    // Far below the server's hold and the client's own timeout: the open transfers were cancelled.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 15000.0);
}
