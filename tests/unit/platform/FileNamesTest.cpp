// File names turned into text: names that are not UTF-8 are left out of listings with a log line naming their
// folder, stand-ins show them in log lines, and containment is a comparison of the normalised paths.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/FileNames.h"
#include "support/LogCapture.h"
#include "support/RawFileNames.h"

using namespace oxnel::test;

namespace
{
// Bytes that form valid UTF-8 stay as they are, every other byte becomes \x and two upper-case hex
// digits, and a backslash is doubled. So the single byte e9 in "Caf\xe9" gives the four characters
// \xE9.
TEST (FileNames, StandInsKeepTextAndShowEveryOtherByteStably)
{
    // A hex escape in a literal runs on over every hex digit after it. "Pad\xe9s" works because s
    // is not one; a name going on with a to f or a digit would need the literal split.
    const struct
    {
        const char* bytes;
        const char* standIn;
    } cases[] = {
        { "Pads", "Pads" },
        { "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9" },
        { "Caf\xe9.oxnelpreset", "Caf\\xE9.oxnelpreset" },
        { "Pad\xe9s", "Pad\\xE9s" },
        { "\xc0\xaf", "\\xC0\\xAF" },         // an overlong "/"
        { "cut \xe2\x82", "cut \\xE2\\x82" }, // a sequence cut at the end
        { "\xed\xa0\x80", "\\xED\\xA0\\x80" }, // a surrogate
        { "a\\b", "a\\\\b" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        const auto standIn = FileNames::StandIn (c.bytes);
        // Comparing as std::string compares the bytes themselves, with no decoding in between.
        EXPECT_EQ (std::string (standIn.toRawUTF8()), std::string (c.standIn)) << c.standIn;
        EXPECT_TRUE (FileNames::IsUsable (standIn)) << c.standIn;
        EXPECT_EQ (FileNames::StandIn (c.bytes), standIn) << "the same every time";
    }
    // The first name is the four characters \xE9, whose backslash is doubled to give five
    // characters. The second is one raw byte, which gives four. Without the doubling both would
    // read the same in a log.
    EXPECT_NE (FileNames::StandIn ("\\xE9"), FileNames::StandIn ("\xe9")) << "a name that looks like a stand-in";
}

// Inside means strictly below, by whole path parts and with case respected: "/a/b" is not inside
// itself and "/a/bc/d" is not inside "/a/b". Relative or empty paths and bytes that are not UTF-8
// give false on either side.
TEST (FileNames, ContainmentComparesNormalisedPaths)
{
    // Dots are resolved before comparing: "/a/b/../c/d" becomes "/a/c/d" and is outside "/a/b"
    // although its text begins with it, while "/a/x/../b/c" becomes "/a/b/c" and is inside.
    const struct
    {
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {
        { "/a/b/c.oxnelpreset", "/a/b", true },
        { "/a/b/c/d/e.oxnelpreset", "/a/b/", true },
        { "/a/b", "/a/b", false },
        { "/a/b/", "/a/b", false },
        { "/a/bc/d", "/a/b", false },
        { "/a/B/c", "/a/b", false },
        { "/a/b/../c/d", "/a/b", false },
        { "/a/x/../b/c", "/a/b", true },
        { "/a/b/./c", "/a/b", true },
        { "/a//b/c", "/a/b", true },
        { "/x", "/", true },
        { "b/c", "b", false },
        { "", "/a", false },
        { "/a/b/c", "", false },
        { "/a/b/Pad\xe9s/x.oxnelpreset", "/a/b", false },
        { "/a/Pad\xe9s/b/../../../../../../../../../x", "/a", false },
        { "/a/b/c", "/a/\xc0\xaf", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FileNames::IsInside (juce::String::fromUTF8 (c.path), juce::String::fromUTF8 (c.folder)), c.inside)
            << FileNames::StandIn (c.path) << " in " << FileNames::StandIn (c.folder);
}

TEST (FileNames, ListingsLeaveOutNamesThatAreNotTextAndNameTheirFolder)
{
    const juce::TemporaryFile temp;
    const auto root = temp.getFile();
    ASSERT_TRUE (root.createDirectory());

    const auto good = root.getChildFile ("Good.oxnelpreset");
    ASSERT_TRUE (good.replaceWithText ("x"));
    ASSERT_TRUE (root.getChildFile ("LOUD.OXNELPRESET").replaceWithText ("x"));
    ASSERT_TRUE (root.getChildFile (".hidden.oxnelpreset").replaceWithText ("x"));
    ASSERT_TRUE (root.getChildFile ("notes.txt").replaceWithText ("x"));
    ASSERT_TRUE (root.getChildFile ("Pads").createDirectory());
    // A legal folder name, distinct from "." and "..", which the folder listing below is still
    // expected to leave out.
    ASSERT_TRUE (root.getChildFile ("...").createDirectory());
    // The last name puts a file into a folder whose own name is not UTF-8, which gives the folder
    // listing something to skip too.
    for (const char* raw : { "Caf\xe9.oxnelpreset", "\xc0\xaf.oxnelpreset", "Pad\xe9s/inner.oxnelpreset" })
        ASSERT_TRUE (CopyToRawName (good, root, raw)) << FileNames::StandIn (raw);
    // Set after the last write to this file, because another write would replace the time.
    ASSERT_TRUE (good.setLastModificationTime (juce::Time (1700000000123)));

    // A directory is read in no fixed order, so the names are sorted. The sort respects case: the
    // dot comes first, then capitals, then small letters.
    const auto names = [] (const std::vector<FileNames::Entry>& entries)
    {
        juce::StringArray list;
        for (const auto& e : entries)
            list.add (e.file.getFileName());
        list.sort (false);
        return list.joinIntoString ("|");
    };

    // Capturing starts before the first listing and runs to the end of the test, so the counts
    // below add up over all listings made so far.
    LogCapture log;
    // The extension is matched without regard to case, which brings in LOUD.OXNELPRESET, and
    // hidden files are kept unless the fourth argument is true.
    const auto presets = FileNames::List (root, FileNames::Kind::files, ".oxnelpreset");
    EXPECT_EQ (names (presets), ".hidden.oxnelpreset|Good.oxnelpreset|LOUD.OXNELPRESET");
    for (const auto& e : presets)
    {
        EXPECT_TRUE (e.file.existsAsFile()) << e.file.getFullPathName();
        if (e.file == good)
            EXPECT_EQ (e.modified, 1700000000000) << "whole seconds, as JUCE's listings give them";
    }

    const auto folderText = ("\"" + root.getFullPathName() + "\"").toStdString();
    const auto skipped = [&] (const char* standIn)
    {
        return log.CountLinesContaining ("skipped \"" + juce::String (standIn) + "\" in the folder " + folderText
                                         + ": the name is not UTF-8 text");
    };
    EXPECT_EQ (skipped ("Caf\\xE9.oxnelpreset"), 1) << log.Lines().joinIntoString ("\n");
    EXPECT_EQ (skipped ("\\xC0\\xAF.oxnelpreset"), 1);

    EXPECT_EQ (names (FileNames::List (root, FileNames::Kind::files, ".oxnelpreset", true)),
               "Good.oxnelpreset|LOUD.OXNELPRESET");
    EXPECT_EQ (names (FileNames::List (root, FileNames::Kind::files)),
               ".hidden.oxnelpreset|Good.oxnelpreset|LOUD.OXNELPRESET|notes.txt");
    EXPECT_EQ (names (FileNames::List (root, FileNames::Kind::folders)), "Pads");
    // Four listings have run by now, so a line for this folder from a file listing as well would
    // raise the count above 1.
    EXPECT_EQ (skipped ("Pad\\xE9s"), 1);

    // A folder that does not exist and an empty juce::File both give an empty list.
    EXPECT_TRUE (FileNames::List (root.getChildFile ("missing"), FileNames::Kind::files).empty());
    EXPECT_TRUE (FileNames::List (juce::File(), FileNames::Kind::folders).empty());
}
} // namespace
