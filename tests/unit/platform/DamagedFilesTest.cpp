// Keeping a refused file of the player's own before its place is written: the kept names, which never replace an
// earlier kept copy, the copy made when the file itself cannot be moved, the answer to "may this place be written
// now" for a missing, empty, accepted, refused, oversized or unreadable file and one that cannot be kept, and the
// notices of the files set aside, taken once from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/DamagedFiles.h"
#include "support/FailingWrites.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

using namespace oxnel::test;

namespace
{
class DamagedFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File (IsolatedRoot()).getChildFile ("DamagedFiles");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        DamagedFiles::TakeNotices(); // those of earlier tests
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        DamagedFiles::TakeNotices();
    }

    /** Writes the file in place (a name too long for a temporary sibling is written too). */
    juce::File Put (const juce::String& name, const juce::String& text) const
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && out.writeText (text, false, false, nullptr));
        return file;
    }

    /** The names in the folder, sorted. */
    juce::StringArray Names() const
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    /** Accepts only the text "good". */
    static juce::String AcceptsGood (const juce::MemoryBlock& bytes)
    {
        return bytes.toString() == "good" ? juce::String() : juce::String ("it says \"" + bytes.toString() + "\"");
    }

    juce::File folder;
};

/** Sets or clears the immutable flag of a file: the super-user cannot rename such a file either. False when the file
    system has no such flag. */
bool SetImmutable (const juce::File& file, bool on)
{
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done)
    {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl (descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close (descriptor);
    return done;
}
} // namespace

TEST_F (DamagedFilesTest, EveryKeptCopyStaysAndTakesTheNextFreeName)
{
    const auto file = Put ("Favorites-And-Recents.xml", "first");
    EXPECT_EQ (DamagedFiles::SetAside (file), folder.getChildFile ("Favorites-And-Recents.xml.damaged"));
    EXPECT_FALSE (file.exists()) << "moved, not copied";

    file.replaceWithText ("second");
    EXPECT_EQ (DamagedFiles::SetAside (file), folder.getChildFile ("Favorites-And-Recents.xml (2).damaged"));

    // A gap left by a kept copy the player removed is used again; the later copies stay.
    folder.getChildFile ("Favorites-And-Recents.xml.damaged").deleteFile();
    file.replaceWithText ("third");
    EXPECT_EQ (DamagedFiles::SetAside (file), folder.getChildFile ("Favorites-And-Recents.xml.damaged"));

    EXPECT_EQ (folder.getChildFile ("Favorites-And-Recents.xml.damaged").loadFileAsString(), "third");
    EXPECT_EQ (folder.getChildFile ("Favorites-And-Recents.xml (2).damaged").loadFileAsString(), "second");
    EXPECT_EQ (Names(), juce::StringArray ({ "Favorites-And-Recents.xml (2).damaged", "Favorites-And-Recents.xml.damaged" }));

    EXPECT_EQ (DamagedFiles::SetAside (folder.getChildFile ("missing")), juce::File());

    // A folder in a file's place (the settings file's reader meets one) is moved aside whole.
    const auto inTheWay = folder.getChildFile ("Oxnel.settings");
    ASSERT_TRUE (inTheWay.createDirectory());
    ASSERT_TRUE (inTheWay.getChildFile ("notes.txt").replaceWithText ("mine"));
    EXPECT_EQ (DamagedFiles::SetAside (inTheWay), folder.getChildFile ("Oxnel.settings.damaged"));
    EXPECT_EQ (folder.getChildFile ("Oxnel.settings.damaged/notes.txt").loadFileAsString(), "mine");
    EXPECT_FALSE (inTheWay.exists());
}

TEST_F (DamagedFilesTest, AFileThatCannotBeMovedIsCopied)
{
    const auto file = Put ("controllers", "immovable");
    if (! SetImmutable (file, true))
        GTEST_SKIP() << "the file system has no immutable flag";

    const auto kept = DamagedFiles::SetAside (file);
    SetImmutable (file, false);
    EXPECT_EQ (kept, folder.getChildFile ("controllers.damaged"));
    EXPECT_EQ (kept.loadFileAsString(), "immovable");
    EXPECT_EQ (file.loadFileAsString(), "immovable") << "the original stays where it is";
}

TEST_F (DamagedFilesTest, KeepBeforeWritingAnswersWhetherThePlaceMayBeWritten)
{
    struct Case
    {
        const char* what;
        const char* content; ///< null: no file
        bool mayWrite;
        const char* keptContent; ///< null: nothing kept
        const char* logged;
    };
    const Case cases[] = {
        { "no file", nullptr, true, nullptr, nullptr },
        { "an empty file (nothing to keep)", "", true, nullptr, nullptr },
        { "an accepted file", "good", true, nullptr, nullptr },
        { "a refused file", "bad", true, "bad", "could not be read (it says \"bad\"); it was kept as " },
        { "a file larger than the reader takes", "good, but far too long", true, "good, but far too long",
          "could not be read (it is larger than 16 bytes); it was kept as " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("plugin_properties");
        if (c.content != nullptr)
            Put (file.getFileName(), c.content);

        LogCapture log;
        EXPECT_EQ (DamagedFiles::KeepBeforeWriting (file, "Owner", 16, AcceptsGood), c.mayWrite);

        const auto kept = folder.getChildFile ("plugin_properties.damaged");
        if (c.keptContent != nullptr)
        {
            EXPECT_EQ (kept.loadFileAsString(), c.keptContent);
            EXPECT_FALSE (file.exists());
            EXPECT_TRUE (log.ContainsText ("Owner: " + file.getFullPathName().quoted() + " " + c.logged
                                           + kept.getFullPathName().quoted()))
                << log.Lines().joinIntoString ("\n");
        }
        else
        {
            EXPECT_EQ (Names(), c.content != nullptr ? juce::StringArray (file.getFileName()) : juce::StringArray());
            EXPECT_EQ (log.Lines().size(), 0) << log.Lines().joinIntoString ("\n");
        }
    }
}

TEST_F (DamagedFilesTest, AFileThatCannotBeKeptOrReadIsNotWrittenOver)
{
    // No kept name can be made beside a file whose name is nearly as long as a name may be.
    const auto longName = Put (juce::String::repeatedString ("n", 250), "bad");
    {
        LogCapture log;
        EXPECT_FALSE (DamagedFiles::KeepBeforeWriting (longName, "Owner", 1024, AcceptsGood));
        EXPECT_TRUE (log.ContainsText ("Owner: could not write " + longName.getFullPathName().quoted()
                                       + ": the file there could not be read (it says \"bad\") and could not be set"
                                         " aside, so it is left as it is"))
            << log.Lines().joinIntoString ("\n");
    }
    EXPECT_EQ (longName.loadFileAsString(), "bad");
    EXPECT_EQ (Names(), juce::StringArray (longName.getFileName()));

    // A file that cannot be read now (no file can be opened) is neither judged nor written over: it may be good.
    const auto good = Put ("controllers", "good");
    LogCapture log;
    {
        FailingWrites failing (FailingWrites::Kind::noNewFiles);
        ASSERT_TRUE (failing.IsActive());
        EXPECT_FALSE (DamagedFiles::KeepBeforeWriting (good, "Owner", 1024, AcceptsGood));
    }
    EXPECT_TRUE (log.ContainsText ("Owner: could not write " + good.getFullPathName().quoted()
                                   + ": the file there cannot be read now, so it is left as it is"));
    EXPECT_EQ (good.loadFileAsString(), "good");
    EXPECT_FALSE (folder.getChildFile ("controllers.damaged").exists());
}

namespace
{
/** "<file name> -> <kept name>" for each listed notice, in order. */
juce::StringArray Told (const DamagedFiles::Notices& notices)
{
    juce::StringArray told;
    for (const auto& notice : notices.listed)
        told.add (notice.file.getFileName() + " -> " + notice.keptAs.getFileName());
    return told;
}
} // namespace

TEST_F (DamagedFilesTest, EveryFileSetAsideIsNotedOnceInTheOrderItWasSetAside)
{
    EXPECT_FALSE (DamagedFiles::HasNotices());
    EXPECT_TRUE (DamagedFiles::TakeNotices().IsEmpty());

    // What each way of setting aside (or not) notes, in turn.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        const char* told; ///< null: nothing noted
    };
    const Case cases[] = {
        { "a file moved aside", [&] { DamagedFiles::SetAside (Put ("Oxnel.settings", "x")); },
          "Oxnel.settings -> Oxnel.settings.damaged" },
        { "a missing file", [&] { DamagedFiles::SetAside (folder.getChildFile ("missing")); }, nullptr },
        { "a refused file before a write",
          [&] { DamagedFiles::KeepBeforeWriting (Put ("controllers", "bad"), "Owner", 1024, AcceptsGood); },
          "controllers -> controllers.damaged" },
        { "an accepted file before a write",
          [&] { DamagedFiles::KeepBeforeWriting (Put ("plugin_properties", "good"), "Owner", 1024, AcceptsGood); },
          nullptr },
        { "a refused file that cannot be kept",
          [&] {
              DamagedFiles::KeepBeforeWriting (Put (juce::String::repeatedString ("n", 250), "bad"), "Owner", 1024,
                                               AcceptsGood);
          },
          nullptr },
        { "the same file set aside again",
          [&] { DamagedFiles::SetAside (Put ("Oxnel.settings", "y")); },
          "Oxnel.settings -> Oxnel.settings (2).damaged" },
    };

    juce::StringArray expected;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.act();
        if (c.told != nullptr)
            expected.add (c.told);
        EXPECT_EQ (DamagedFiles::HasNotices(), ! expected.isEmpty());
    }

    const auto taken = DamagedFiles::TakeNotices();
    EXPECT_EQ (Told (taken), expected);
    EXPECT_EQ (taken.unlisted, 0);
    EXPECT_EQ (taken.listed.front().file, folder.getChildFile ("Oxnel.settings")) << "full paths";
    EXPECT_EQ (taken.listed.front().keptAs, folder.getChildFile ("Oxnel.settings.damaged"));

    // Each is given out once.
    EXPECT_FALSE (DamagedFiles::HasNotices());
    EXPECT_TRUE (DamagedFiles::TakeNotices().IsEmpty());

    // More than the list holds: the first ones are listed, the others counted.
    const int extra = 3;
    juce::StringArray first;
    for (int i = 0; i < DamagedFiles::maxListedNotices + extra; ++i)
    {
        const auto name = "mapping " + juce::String (i);
        DamagedFiles::SetAside (Put (name, "x"));
        if (i < DamagedFiles::maxListedNotices)
            first.add (name + " -> " + name + ".damaged");
    }
    const auto many = DamagedFiles::TakeNotices();
    EXPECT_EQ (Told (many), first);
    EXPECT_EQ (many.unlisted, extra);
    EXPECT_TRUE (DamagedFiles::TakeNotices().IsEmpty());
}

TEST_F (DamagedFilesTest, NoticesOfSetAsidesOnManyThreadsAreEachTakenOnceWhileOtherThreadsTakeThem)
{
    constexpr int setters = 4, filesEach = 6;
    std::atomic<bool> settersDone { false };
    std::vector<DamagedFiles::Notices> taken;

    // One thread takes notices while the others set files aside; what is left is taken at the end.
    std::thread taker ([&]
    {
        while (! settersDone.load())
            if (DamagedFiles::HasNotices())
                taken.push_back (DamagedFiles::TakeNotices());
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < setters; ++t)
        threads.emplace_back ([this, t]
        {
            for (int i = 0; i < filesEach; ++i)
                EXPECT_NE (DamagedFiles::SetAside (Put ("file " + juce::String (t) + "-" + juce::String (i), "x")),
                           juce::File());
        });
    for (auto& thread : threads)
        thread.join();
    settersDone = true;
    taker.join();
    taken.push_back (DamagedFiles::TakeNotices());

    int count = 0;
    std::set<juce::String> told;
    for (const auto& notices : taken)
    {
        count += (int) notices.listed.size() + notices.unlisted;
        for (const auto& notice : notices.listed)
        {
            EXPECT_TRUE (told.insert (notice.file.getFileName()).second) << "told twice: " << notice.file.getFileName();
            EXPECT_EQ (notice.keptAs, notice.file.getSiblingFile (notice.file.getFileName() + ".damaged"));
        }
    }
    EXPECT_EQ (count, setters * filesEach) << "every set-aside is noted once";
    EXPECT_FALSE (DamagedFiles::HasNotices());
}
