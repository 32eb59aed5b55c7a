// The notification requests of the web client against a loopback server, the parser of the service's answer, and
// the notification setting of the account.
#include "core/JYPrefs.h"
#include "unit/services/WebClientFixture.h"

using namespace oxnel::test;

namespace
{
// The query is part of the target: the same text is given to Route and compared with the target of
// the request that arrives.
const juce::String notificationsTarget { "/api/notifications?has_read=false" };
const juce::String settingsTarget { "/api/me/settings" };

// The ids are JSON numbers here, while the parsed record holds them as text, so the tests compare
// with "5" and mark "12" as read.
const juce::String oneNotification {
    R"({"data": [{"id": 12, "title": "News", "image_id": 5, "image_url": "u", "link": "https://example.com/n",
                  "manufacturer_id": 3, "has_read": false}]})"
};

// Keeps the order of the list, so a comparison of the result checks the order of the records as
// well as their ids.
juce::StringArray Ids (const std::vector<NotificationRecord>& list)
{
    juce::StringArray ids;
    for (const auto& r : list)
        ids.add (r.id);
    return ids;
}

// JUCE returns a void value for text it cannot parse, so a typing error in a test's literal would
// reach the client as an empty answer and not fail here.
juce::var Json (const juce::String& text)
{
    return juce::JSON::parse (text);
}

void ExpectJsonHeaders (const LoopbackServer::Request& request)
{
    EXPECT_EQ (request.headers["Authorization"], juce::String ("Bearer ") + WebClientTest::token);
    EXPECT_EQ (request.headers["Content-Type"], "application/json");
    EXPECT_EQ (request.headers["Accept"], "application/json");
}
} // namespace

// Follows one record from the fetch through the broadcast and the list to the POST that marks it
// read. Marking takes the record off the list, and only an id that is on the list leads to a
// request.
TEST_F (WebClientTest, StartFetchesTheUnreadNotificationsWithTheTokenAndMarksOneReadOnce)
{
    server.Route (notificationsTarget, LoopbackServer::Response::Json (oneNotification));
    server.Route ("/api/notifications/12/read", LoopbackServer::Response::Json ("{}"));

    auto owner = std::make_unique<juce::Component>();
    client->Start (owner.get(), false);
    ASSERT_TRUE (WaitForBroadcast ("notifications_received"));

    const auto requests = server.Requests();
    // A fatal check, because the lines below index the first request.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].target, notificationsTarget);
    ExpectJsonHeaders (requests[0]);
    EXPECT_TRUE (log.ContainsText ("JYInternet::Start - enter"));
    EXPECT_TRUE (log.ContainsText ("Actions remaining => getNotifications"));
    EXPECT_TRUE (log.ContainsText ("Get Notifications API => " + server.BaseAddress() + notificationsTarget));
    EXPECT_TRUE (log.ContainsText ("Get Notifications API Result Code = 200"));

    const auto list = client->GetNotifications();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].imageId, "5");

    // The first call removes "12", so the second finds no such record, and "13" was never listed.
    // One POST is expected from the three calls.
    client->MarkNotificationRead ("12");
    client->MarkNotificationRead ("12");
    client->MarkNotificationRead ("13");
    ASSERT_TRUE (server.WaitForRequests ("POST", "/api/notifications/12/read", 1));
    // Gives a wrong second POST time to arrive. Without the wait, the count of one below could be
    // read too early and prove nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (server.CountRequests ("POST", "/api/notifications/12/read"), 1);
    EXPECT_EQ (server.CountRequests ("POST", "/api/notifications/13/read"), 0);
    EXPECT_TRUE (client->GetNotifications().empty());
    for (const auto& r : server.Requests())
        if (r.method == "POST")
            ExpectJsonHeaders (r);
    // The server counts the request before the client has handled its answer, so this line is
    // waited for and not just looked up.
    EXPECT_TRUE (WaitForLog ("RequestSeen Notification API Result Code = 200"));
}

TEST_F (WebClientTest, TheNotificationSettingIsSentAsItsExactBody)
{
    server.Route (settingsTarget, LoopbackServer::Response::Json ("{}"));
    // Sets the known service value to the opposite of the choice made next, because an equal
    // choice would not be sent.
    client->SetServiceNotificationSetting (false);

    client->UpdateShowNotifications (true);
    ASSERT_TRUE (server.WaitForRequests ("POST", settingsTarget, 1));
    EXPECT_TRUE (log.ContainsText ("Update Show Notifications to -> 1"));

    const auto requests = server.Requests();
    ASSERT_EQ (requests.size(), 1u);
    // Compared as text, so even the space after the colon is part of what is checked.
    EXPECT_EQ (requests[0].body, R"({"notifications": true})");
    ExpectJsonHeaders (requests[0]);

    // The same value the service has, with nothing awaited: nothing is sent.
    client->SetServiceNotificationSetting (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    client->UpdateShowNotifications (true);
    // The service value is true by now, so the call before this one sends nothing and this one
    // sends the second POST. If true had been sent too, the last body or the count would differ.
    client->UpdateShowNotifications (false);
    ASSERT_TRUE (PumpUntil ([&] { return server.CountRequests ("POST", settingsTarget) == 2; }));
    EXPECT_EQ (server.Requests().back().body, R"({"notifications": false})");
}

// Tries the three calls that would otherwise send something: the fetch, marking as read and the
// setting. Only the sending depends on the token; the list changes without it.
TEST_F (WebClientTest, WithoutATokenNoNotificationRequestIsSent)
{
    client->ParseNotifications (Json (oneNotification));
    // The token is removed after the list is filled, so that marking "12" still has a record to
    // take off.
    client->SetAccessToken ({}, false, false);

    client->RequestNotifications();
    client->MarkNotificationRead ("12");
    // Negated so that the choice surely differs from the service's. An equal choice would send
    // nothing anyway and say nothing about the token.
    client->UpdateShowNotifications (! client->GetServiceNotificationSetting());

    EXPECT_TRUE (client->GetNotifications().empty()) << "marking read still takes the record off the list";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_TRUE (server.Requests().empty());
}

// A token goes into the Authorization header as it is, so a line break in it would start a new
// header line. The three samples hold a line break, a space and the control character 0x7f.
TEST_F (WebClientTest, ATokenThatCouldAddHeaderLinesIsNeverUsed)
{
    for (const auto* bad : { "abc\r\nX-Other: 1", "abc def", "abc\x7f" })
    {
        // Both flags are true, so the signed-in state checked below can only be false because the
        // token was refused.
        client->SetAccessToken (bad, true, true);
        EXPECT_FALSE (client->HasAccessToken());
        EXPECT_FALSE (client->IsSignedIn());
    }
    client->RequestNotifications();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (server.Requests().empty());
}

// Checks the rule itself on a table of addresses, then its effect on a redirect and on the
// configured service address.
TEST_F (WebClientTest, TheTokenGoesOnlyToHttpsOrThisComputer)
{
    struct Case
    {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        { "https://api.example.com/x", true },     { "http://127.0.0.1:8080/x", true },
        { "http://localhost/x", true },            { "http://[::1]:9/x", true },
        { "http://api.example.com/x", false },     { "http://127.0.0.1.example.com/x", false },
        { "http://localhost@example.com/x", false }, { "ftp://127.0.0.1/x", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (WebSafety::MayCarryToken (juce::URL (c.address)), c.allowed) << c.address;

    // A redirect from this computer to a plain http address elsewhere is not followed.
    server.Route (notificationsTarget, LoopbackServer::Response::Redirect ("http://192.0.2.1/api/notifications"));
    // The first request goes to the loopback server and is allowed; only the target of the
    // redirect is refused, and the fetch then ends as a failed request.
    client->RequestNotifications();
    ASSERT_TRUE (WaitForLog ("Request to http://192.0.2.1 refused"));
    EXPECT_TRUE (WaitForLog ("Bad request for getNotificationsRequest"));

    // A plain http service address elsewhere gets no request at all.
    client->SetTestServerAddress ("http://192.0.2.1");
    client->RequestNotifications();
    // The redirect above already logged this text once, so the count must reach two. Waiting for
    // the text alone would succeed at once on the old line.
    EXPECT_TRUE (PumpUntil ([&] { return log.CountLinesContaining ("Request to http://192.0.2.1 refused") == 2; }));
}

//==================================================================================================================
namespace
{
// One answer given straight to the parser, with the list and the broadcast expected after it.
struct AnswerCase
{
    const char* name;
    const char* answer;
    std::vector<const char*> ids; // the list afterwards; the list starts with "1"
    bool broadcast;
};

// An answer without "data", or one that is no object, leaves "1" in place, while "data" of the
// wrong type empties the list without a broadcast. In skippedElements, 2 is already read, the next
// has no id, 3 has an empty link, and 7 and null are no objects, so 4 remains. A slash or a
// question mark in an id would alter the path or start a query; letters, digits, "-" and "_" pass.
const AnswerCase answerCases[] = {
    { "numbersAsText", R"({"data": [{"id": 12, "title": "T", "image_id": 5, "link": "https://l", "has_read": false}]})",
      { "12" }, true },
    { "skippedElements",
      R"({"data": [{"id": 2, "image_id": 1, "link": "https://l", "has_read": true},
                   {"image_id": 1, "link": "https://l"},
                   {"id": 3, "image_id": 1, "link": ""},
                   {"id": 4, "image_id": 1, "link": "https://l"}, 7, null]})",
      { "4" }, true },
    { "dataIsAnObject", R"({"data": {"id": 12}})", {}, false },
    { "noData", R"({"items": []})", { "1" }, false },
    { "notAnObject", R"([1, 2])", { "1" }, false },
    { "idsThatWouldChangeTheAddress",
      R"({"data": [{"id": "12/../x", "image_id": 1, "link": "https://l"},
                   {"id": 5, "image_id": "a?b", "link": "https://l"},
                   {"id": "ok-1_A", "image_id": "x", "link": "https://l"}]})",
      { "ok-1_A" }, true },
};

class NotificationAnswer : public WebClientTest, public ::testing::WithParamInterface<AnswerCase>
{
};
} // namespace

// Starts each case from a list holding "1", so that a list left alone can be told from one that
// was emptied.
TEST_P (NotificationAnswer, RebuildsTheList)
{
    const auto& c = GetParam();
    client->ParseNotifications (Json (R"({"data": [{"id": 1, "image_id": 1, "link": "https://l"}]})"));
    // Lets the broadcast of the starting list arrive before the record of broadcasts is cleared.
    // Otherwise it would be taken for one caused by the answer under test.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    broadcasts.received.clear();

    client->ParseNotifications (Json (c.answer));
    // The broadcast arrives through the message loop, so it must run before the absence of one
    // means anything.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    juce::StringArray expected;
    for (const auto* id : c.ids)
        expected.add (id);
    EXPECT_EQ (Ids (client->GetNotifications()), expected);
    EXPECT_EQ (broadcasts.received.contains ("notifications_received"), c.broadcast);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// within the suite, so a new case needs such a name.
INSTANTIATE_TEST_SUITE_P (WebClient, NotificationAnswer, ::testing::ValuesIn (answerCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// An element with only an id and a title is kept. A missing link gets the default address, unlike
// the empty link in the table above, which drops its element.
TEST_F (WebClientTest, ParsedRecordsTakeTheirDefaults)
{
    client->ParseNotifications (Json (R"({"data": [{"id": 7, "title": "Hello"}]})"));
    const auto list = client->GetNotifications();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].imageId, "0");
    EXPECT_EQ (list[0].link, "https://www.tamsel-audio.com");
    EXPECT_EQ (list[0].title, "Hello");
    EXPECT_EQ (list[0].text, "Hello");
    EXPECT_FALSE (list[0].hasRead);
}

//==================================================================================================================
namespace
{
// The bytes come from a function, so the large answers are built only when their case runs.
struct HostileAnswerCase
{
    const char* name;
    std::function<std::string()> bytes;
    // A part of the expected log line, which tells the reason for refusal and so keeps one check
    // from passing for another.
    const char* logText;
};

// Deep ("a", 2) gives "a[[]]". The caller adds whatever closes the start text, such as the final
// brace.
std::string Deep (const std::string& start, int levels)
{
    return start + std::string ((size_t) levels, '[') + std::string ((size_t) levels, ']');
}

// The padding alone has the permitted length, so the JSON around it takes the answer over the
// limit. The byte 0xff never occurs in UTF-8, and 0xc0 0xa1 is a two-byte form of "!", which must
// be written in one. Twenty nines exceed the 64-bit integer range, and 1e999 exceeds the range of
// a double. In the single-quoted case, a check that knew only double quotes would take the
// brackets after the quote for text.
const HostileAnswerCase hostileAnswers[] = {
    { "longerThanOneMegabyte",
      [] { return "{\"data\": [], \"pad\": \"" + std::string ((size_t) WebSafety::maxAnswerBytes, 'x') + "\"}"; },
      "bytes is more than 1048576" },
    { "nestedTooDeep", [] { return Deep ("{\"data\": ", 5000) + "}"; }, "answer refused: nested deeper than 64 levels" },
    { "notJson", [] { return std::string ("<html>busy</html>"); }, "answer is not JSON" },
    // A cut multi-byte character: the nesting check once stepped past the end of the text.
    { "cutMultiByteCharacter", [] { return std::string ("\xff"); }, "answer refused: not valid UTF-8" },
    { "overlongCharacter", [] { return std::string ("{\"data\": [], \"x\": \"\xc0\xa1\"}"); },
      "answer refused: not valid UTF-8" },
    // A single-quoted string (which JUCE's parser takes) once hid the nesting that follows it from the check.
    { "singleQuotedStringBeforeDeepNesting", [] { return Deep ("['\"',", 5000) + "]"; },
      "answer refused: nested deeper than 64 levels" },
    // Numbers that overflow JUCE's parser, or become infinite.
    { "integerOfTwentyDigits", [] { return std::string ("{\"data\": [{\"id\": 99999999999999999999}]}"); },
      "answer refused: a number that is malformed" },
    { "wholePartOfTwentyDigits", [] { return std::string ("{\"data\": [], \"x\": -99999999999999999999.5}"); },
      "answer refused: a number that is malformed" },
    { "exponentOfThreeDigits", [] { return std::string ("{\"data\": [{\"id\": 1e999}]}"); },
      "answer refused: a number that is malformed" },
    { "minusBeforeALetter", [] { return std::string ("{\"data\": [], \"x\": -x99999999999999}"); },
      "answer refused: a number that is malformed" },
};

class HostileAnswer : public WebClientTest, public ::testing::WithParamInterface<HostileAnswerCase>
{
};
} // namespace

// Sends the bytes through the server and not to ParseNotifications, because that takes a value
// already parsed and these answers must be stopped earlier.
TEST_P (HostileAnswer, IsRefusedWithALogLineAndKeepsTheList)
{
    const auto& c = GetParam();
    client->ParseNotifications (Json (R"({"data": [{"id": 1, "image_id": 1, "link": "https://l"}]})"));
    const auto bytes = c.bytes();
    // Passed as a block with its size, since some cases are not valid UTF-8 and must arrive byte
    // for byte.
    server.Route (notificationsTarget,
                  LoopbackServer::Response::Data (juce::MemoryBlock (bytes.data(), bytes.size()), "application/json"));

    client->RequestNotifications();
    // The log line shows that the answer has been handled; before that, an unchanged list would
    // prove nothing.
    ASSERT_TRUE (WaitForLog (c.logText));
    EXPECT_EQ (Ids (client->GetNotifications()), juce::StringArray ("1"));
}

INSTANTIATE_TEST_SUITE_P (WebClient, HostileAnswer, ::testing::ValuesIn (hostileAnswers),
                          [] (const auto& info) { return std::string (info.param.name); });

// Status 401 has two effects: the client drops its token and asks the provider for a new one once.
TEST_F (WebClientTest, AnUnauthorizedAnswerClearsTheToken)
{
    server.Route (notificationsTarget, LoopbackServer::Response::Status (401));
    auto owner = std::make_unique<juce::Component>();
    client->Start (owner.get(), false);
    ASSERT_TRUE (PumpUntil ([&] { return ! client->HasAccessToken(); }));
    EXPECT_TRUE (PumpUntil ([&] { return AccessTokenProvider::GetRequestCount() == 1; }));
    EXPECT_TRUE (log.ContainsText ("Get Notifications API Result Code = 401"));
}

//==================================================================================================================
namespace
{
// The wish stored in the preferences and the choice sent are set separately, so a case can make
// the service's answer disagree with the wish.
struct AccountCase
{
    const char* name;
    bool answerInData;         // the service echoes the setting at the top of its answer or in "data"
    bool localWish;            // "bLocalWantsNotifications" before
    bool wanted;               // the player's choice sent
    int settingRequests;       // requests the service sees in all
    const char* lastBody;
};

// In the last case the wish is false and the choice true. The first POST sends true, the echoed
// true differs from the wish, so a second POST sends false; its echo agrees and ends the wait.
const AccountCase accountCases[] = {
    { "agreeingAnswerEndsTheWait", false, true, true, 1, R"({"notifications": true})" },
    { "agreeingAnswerInData", true, true, true, 1, R"({"notifications": true})" },
    { "differingAnswerSendsTheWishAgain", true, false, true, 2, R"({"notifications": false})" },
};

// Holds a user of JYPrefs for the length of the test, so that the values the test refers to stay
// in existence. It is released before the base fixture is taken down, in reverse order of setup.
class AccountSetting : public WebClientTest, public ::testing::WithParamInterface<AccountCase>
{
protected:
    void SetUp() override
    {
        WebClientTest::SetUp();
        JYPrefs::AddUser();
    }
    void TearDown() override
    {
        JYPrefs::RemoveUser();
        WebClientTest::TearDown();
    }
};
} // namespace

TEST_P (AccountSetting, FollowsTheServiceAnswer)
{
    const auto& c = GetParam();
    auto& values = JYPrefs::GetInstance()->values;
    values.bLocalWantsNotifications = c.localWish;
    values.bAwaitingMessageFromServer = false;
    // The opposite of the choice, so that the call below has something to send.
    client->SetServiceNotificationSetting (! c.wanted);

    // The service takes the setting and answers with the account's record.
    server.Route (settingsTarget, [&c] (const LoopbackServer::Request& request)
                  {
                      // Echoes what each request asked for. A fixed answer would keep disagreeing
                      // with the wish in the last case, and the wait would not end.
                      const auto on = (bool) juce::JSON::parse (request.body)["notifications"];
                      const juce::String member = juce::String ("{\"notifications\": ") + (on ? "true" : "false") + "}";
                      return LoopbackServer::Response::Json (c.answerInData ? "{\"data\": " + member + "}" : member);
                  });

    client->UpdateShowNotifications (c.wanted);
    // Checked before the message loop is run here, so the flag has to be set within the call
    // itself.
    EXPECT_TRUE (values.bAwaitingMessageFromServer);
    ASSERT_TRUE (PumpUntil ([&] { return ! values.bAwaitingMessageFromServer; }));
    // Leaves time for a request too many to show up in the count.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    EXPECT_EQ (server.CountRequests ("POST", settingsTarget), c.settingRequests);
    EXPECT_EQ (server.Requests().back().body, c.lastBody);
    // Whatever was sent first, the service's value and the local one both end at the wish held
    // before the call.
    EXPECT_EQ (client->GetServiceNotificationSetting(), c.localWish);
    EXPECT_EQ (values.bLocalWantsNotifications, c.localWish);
}

INSTANTIATE_TEST_SUITE_P (WebClient, AccountSetting, ::testing::ValuesIn (accountCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// With no answer awaited, the service's value wins over the local wish. The reverse holds while
// one is awaited, as the AccountSetting cases show.
TEST_F (WebClientTest, AnAnswerWithNothingAwaitedCopiesTheServiceSettingIntoTheWish)
{
    JYPrefs::AddUser();
    auto& values = JYPrefs::GetInstance()->values;
    values.bLocalWantsNotifications = true;
    values.bAwaitingMessageFromServer = false;

    client->ApplyAccountNotificationSetting (false);
    EXPECT_FALSE (values.bLocalWantsNotifications);
    EXPECT_FALSE (client->GetServiceNotificationSetting());

    // The player's choice equal to the service's, with nothing awaited, is only stored.
    client->UpdateShowNotifications (false);
    EXPECT_FALSE (values.bAwaitingMessageFromServer);
    // Brings the service's value to true, so that the next choice equals it and is stored without
    // a request.
    client->SetServiceNotificationSetting (true);
    client->UpdateShowNotifications (true);
    EXPECT_TRUE (values.bLocalWantsNotifications);
    EXPECT_FALSE (values.bAwaitingMessageFromServer);
    JYPrefs::RemoveUser();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (server.Requests().empty());
}
