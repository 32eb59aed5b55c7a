// The local channel that keeps one running copy per user and hands it a later start's command line.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

#include "platform/SingleInstanceChannel.h"
#include "support/TestEnvironment.h"

namespace
{
using Claim = SingleInstanceChannel::Claim;

// The counter lasts for the whole test program, so each call gives another folder (channel-1,
// channel-2 and so on) and no test meets a claim or socket of an earlier one.
juce::File FreshFolder()
{
    static int counter = 0;
    auto folder = juce::File (oxnel::test::IsolatedRoot()).getChildFile ("channel-" + juce::String (++counter));
    folder.createDirectory();
    return folder;
}

/** Runs the message loop until the condition holds or the time is up. */
template <typename Condition>
bool PumpUntil (Condition condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // Runs the loop in slices of 10 ms, so the condition is looked at again soon after a message
    // was handled. The last check after the loop still counts a condition that came true in the
    // final slice.
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

// Claims the channel on construction and listens only if it won the claim, so tests check claim
// before expecting texts. The listener keeps this object's address, so the object must stay where
// it was made.
struct RunningCopy
{
    explicit RunningCopy (const juce::File& folder) : channel ("Product", folder)
    {
        claim = channel.ClaimRunningCopy();
        if (claim == Claim::running)
            channel.StartListening ([this] (const juce::String& text) { received.add (text); });
    }

    SingleInstanceChannel channel;
    Claim claim;
    juce::StringArray received;
};

/** Connects to a socket file and writes raw bytes, as a misbehaving client would. */
void WriteRaw (const juce::File& socketFile, const void* data, size_t size)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and one byte is left uncopied, so the path always ends with a
    // zero.
    std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);

    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
    // With MSG_NOSIGNAL a connection closed by the other side gives a failed send; otherwise
    // SIGPIPE could end the whole test program.
    ASSERT_EQ (::send (fd, data, size, MSG_NOSIGNAL), (ssize_t) size);
    ::close (fd);
}
} // namespace

TEST (SingleInstanceChannel, ALaterStartHandsItsTextToTheRunningCopy)
{
    const auto folder = FreshFolder();
    RunningCopy first (folder);
    ASSERT_EQ (first.claim, Claim::running);

    // Blanks inside quotes, a character of two bytes in UTF-8, and a text of exactly the largest
    // size allowed.
    const juce::String texts[] = { "\"/tmp/a preset with blanks.oxnelpreset\"", juce::String::fromUTF8 ("caf\xc3\xa9"),
                                   juce::String::repeatedString ("x", (int) SingleInstanceChannel::maxMessageBytes) };

    // The test does not run the message loop between the sends, so each must succeed before the
    // listener has seen anything.
    for (const auto& text : texts)
    {
        SingleInstanceChannel later ("Product", folder);
        EXPECT_EQ (later.ClaimRunningCopy(), Claim::anotherCopyRuns);
        EXPECT_TRUE (later.SendToRunningCopy (text));
    }

    ASSERT_TRUE (PumpUntil ([&] { return first.received.size() == 3; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (first.received[i], texts[i]);
}

TEST (SingleInstanceChannel, TheClaimEndsWithTheRunningCopy)
{
    const auto folder = FreshFolder();
    {
        RunningCopy first (folder);
        ASSERT_EQ (first.claim, Claim::running);
    }

    // Ending the running copy has to remove its socket file as well as give up the claim.
    EXPECT_FALSE (folder.getChildFile ("Product.socket").exists());

    RunningCopy next (folder);
    EXPECT_EQ (next.claim, Claim::running);
}

TEST (SingleInstanceChannel, ASocketLeftByACrashedCopyDoesNotBlockTheNextStart)
{
    const auto folder = FreshFolder();
    const auto socketFile = folder.getChildFile ("Product.socket");

    // A copy that ended without cleaning up: its socket file stays bound to nobody.
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        // bind creates the socket file and close does not remove it, which leaves what a crash
        // would leave.
        ASSERT_EQ (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        ::close (fd);
    }
    ASSERT_TRUE (socketFile.exists());

    RunningCopy first (folder);
    ASSERT_EQ (first.claim, Claim::running);

    SingleInstanceChannel later ("Product", folder);
    ASSERT_EQ (later.ClaimRunningCopy(), Claim::anotherCopyRuns);
    EXPECT_TRUE (later.SendToRunningCopy ("file.oxnelpreset"));
    EXPECT_TRUE (PumpUntil ([&] { return first.received == juce::StringArray { "file.oxnelpreset" }; }));
}

TEST (SingleInstanceChannel, OversizedOrBrokenTextsAreDroppedAndTheChannelKeepsWorking)
{
    const auto folder = FreshFolder();
    RunningCopy first (folder);
    ASSERT_EQ (first.claim, Claim::running);
    const auto socketFile = first.channel.GetSocketFile();

    // A message starts with its length as four bytes. This one announces one byte more than
    // allowed and sends no text.
    const uint32_t tooLong = (uint32_t) SingleInstanceChannel::maxMessageBytes + 1;
    WriteRaw (socketFile, &tooLong, sizeof (tooLong));

    // Announces 100 bytes but sends only 3 before the connection closes: 7 bytes in all with the
    // length.
    const uint32_t promised = 100;
    char frame[sizeof (promised) + 3];
    std::memcpy (frame, &promised, sizeof (promised));
    std::memcpy (frame + sizeof (promised), "abc", 3);
    WriteRaw (socketFile, frame, sizeof (frame));

    SingleInstanceChannel later ("Product", folder);
    ASSERT_EQ (later.ClaimRunningCopy(), Claim::anotherCopyRuns);
    // The sender must refuse the oversized text too; each "y" is one byte, so it is one byte over
    // the limit.
    EXPECT_FALSE (later.SendToRunningCopy (juce::String::repeatedString ("y", (int) tooLong)));
    EXPECT_TRUE (later.SendToRunningCopy ("after"));

    ASSERT_TRUE (PumpUntil ([&] { return first.received.size() >= 1; }));
    // Runs the loop a little longer, so that a broken text delivered late would still show up in
    // the comparison.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (first.received, juce::StringArray { "after" });
}

TEST (SingleInstanceChannel, NothingIsDeliveredWhenNoCopyListensOrTheSocketIsNotOne)
{
    const auto folder = FreshFolder();
    SingleInstanceChannel nobodyThere ("Product", folder);
    EXPECT_FALSE (nobodyThere.SendToRunningCopy ("text", 200));

    // A running copy holds the claim, but something else lies where its socket should be.
    SingleInstanceChannel holder ("Other", folder);
    ASSERT_EQ (holder.ClaimRunningCopy(), Claim::running);
    // The unlink must succeed, so the claim alone has to create the socket file, before any
    // listening starts.
    ASSERT_EQ (::unlink (holder.GetSocketFile().getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (holder.GetSocketFile().replaceWithText ("not a socket"));

    SingleInstanceChannel later ("Other", folder);
    // The claim does not rest on the socket file: it still holds after that file was replaced.
    ASSERT_EQ (later.ClaimRunningCopy(), Claim::anotherCopyRuns);
    EXPECT_FALSE (later.SendToRunningCopy ("text", 200));
}

TEST (SingleInstanceChannel, TextsStillQueuedWhenTheChannelGoesAreNotDelivered)
{
    const auto folder = FreshFolder();
    // Declared outside the block because the listener refers to it and it is read after the
    // channel is gone.
    juce::StringArray received;
    {
        SingleInstanceChannel first ("Product", folder);
        ASSERT_EQ (first.ClaimRunningCopy(), Claim::running);
        first.StartListening ([&] (const juce::String& text) { received.add (text); });

        SingleInstanceChannel later ("Product", folder);
        // The message loop does not run between this send and the end of the block, so the text
        // cannot have reached the listener when the channel is destroyed.
        ASSERT_TRUE (later.SendToRunningCopy ("late"));
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (received.isEmpty());
}

TEST (SingleInstanceChannel, AnUnusableFolderLeavesTheApplicationWithoutTheChannel)
{
    const auto blocker = FreshFolder().getChildFile ("file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // No folder can be made below a regular file.
    SingleInstanceChannel underAFile ("Product", blocker.getChildFile ("sub"));
    EXPECT_EQ (underAFile.ClaimRunningCopy(), Claim::unavailable);

    // A name of 120 characters is allowed for a folder, but a socket address on Linux holds only
    // 108 bytes of path, so the socket's path cannot fit.
    const auto deep = FreshFolder().getChildFile (juce::String::repeatedString ("d", 120));
    SingleInstanceChannel tooLong ("Product", deep);
    EXPECT_EQ (tooLong.ClaimRunningCopy(), Claim::unavailable);
}
