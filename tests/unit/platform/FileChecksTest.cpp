// The folder-listing answers to "is this a file / a folder" agree with the disk's, links and odd names included.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileChecks.h"
#include "platform/PathParts.h"

namespace
{
// The disk check is the reference: no expected answer is written down, so a path passes when the
// cache says the same as Disk() for both questions, whatever that answer is.
TEST (FileChecks, FolderListingsAnswerAsTheDiskDoes)
{
    const juce::TemporaryFile temp;
    const auto root = temp.getFile();
    ASSERT_TRUE (root.createDirectory());

    root.getChildFile ("preset.oxnelpreset").replaceWithText ("x");
    root.getChildFile ("with space & $(shell) 'quote'.oxnelpreset").replaceWithText ("x");
    root.getChildFile ("Category").createDirectory();
    root.getChildFile ("Category/inner.oxnelpreset").replaceWithText ("x");
    // The links hold absolute targets. The cache has to answer for what a link leads to wherever
    // the disk does, not for the link entry itself.
    ASSERT_EQ (symlink (root.getChildFile ("preset.oxnelpreset").getFullPathName().toRawUTF8(),
                        root.getChildFile ("link to file").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (root.getChildFile ("Category").getFullPathName().toRawUTF8(),
                        root.getChildFile ("link to folder").getFullPathName().toRawUTF8()), 0);
    // symlink does not look at its target, so this succeeds and leaves a name that is in the
    // folder while nothing stands behind it.
    ASSERT_EQ (symlink ("/nonexistent/target", root.getChildFile ("dangling").getFullPathName().toRawUTF8()), 0);
    // A named pipe is neither a regular file nor a folder. It must only be asked about, since
    // opening it for reading would wait for a writer.
    ASSERT_EQ (mkfifo (root.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0600), 0);

    const juce::String paths[] = {
        root.getChildFile ("preset.oxnelpreset").getFullPathName(),
        root.getChildFile ("with space & $(shell) 'quote'.oxnelpreset").getFullPathName(),
        root.getChildFile ("Category").getFullPathName(),
        root.getChildFile ("Category/inner.oxnelpreset").getFullPathName(),
        root.getChildFile ("Category/missing.oxnelpreset").getFullPathName(),
        root.getChildFile ("link to file").getFullPathName(),
        root.getChildFile ("link to folder").getFullPathName(),
        root.getChildFile ("dangling").getFullPathName(),
        root.getChildFile ("pipe").getFullPathName(),
        root.getChildFile ("No Such Folder/file").getFullPathName(),
        root.getFullPathName(),
        "relative/path",
        "",
        // Texts that juce::File reads into another path first.
        root.getFullPathName() + "//preset.oxnelpreset",
        root.getFullPathName() + "/./preset.oxnelpreset",
        root.getFullPathName() + "/Category/../preset.oxnelpreset",
        root.getFullPathName() + "/preset.oxnelpreset/",
        root.getFullPathName() + "/Category/",
        root.getFullPathName() + "/Category/.",
        "/",
    };

    // One cache serves the whole loop, so anything it keeps from one path can affect a later
    // answer. The tree must therefore be complete before this point and stay unchanged until the
    // loop ends.
    FolderListingCache cache;
    auto& disk = FileChecks::Disk();
    for (const auto& path : paths)
    {
        EXPECT_EQ (cache.IsFile (path), disk.IsFile (path)) << path;
        EXPECT_EQ (cache.IsDirectory (path), disk.IsDirectory (path)) << path;
    }

    // TemporaryFile deletes a single file or an empty folder when it goes out of scope, so the
    // filled folder has to be emptied here.
    root.deleteRecursively();
}

/** The folder and name of a path as text, and the factory counterpart and factory-folder rule built on them, give
    what juce::File gives, for paths in its own form and for texts it reads into another path. */
TEST (PathParts, AgreeWithJuceFile)
{
    // "Keys." and "~Keys" are ordinary names that only resemble special path parts.
    // "/Pad.oxnelpreset" has the folder "/", not an empty text, and "/" is its own parent.
    const char* const paths[] = {
        "/u/Presets/Keys/Soft/Pad.oxnelpreset",
        "/u/Presets/Keys/Soft/Pad 2.oxnelpreset",
        "/u/Presets/Kéys/Sóft/Ünïcode ß.oxnelpreset",
        "/u//Presets/Keys/Soft/Pad.oxnelpreset",
        "/u/Presets/./Keys/Soft/Pad.oxnelpreset",
        "/u/Presets/Keys/Other/../Soft/Pad.oxnelpreset",
        "/u/Presets/Keys/Soft/Pad.oxnelpreset/",
        "/u/Presets/Keys./Soft/Pad.oxnelpreset",
        "/u/Presets/Keys/Soft/..",
        "/u/Presets/Keys/Soft/.",
        "/u/Presets/~Keys/Soft/Pad.oxnelpreset",
        "/Soft/Pad.oxnelpreset",
        "/Pad.oxnelpreset",
        "/",
    };
    for (const auto* text : paths)
    {
        // The table holds UTF-8 bytes such as those of "Kéys", which juce::String's plain const
        // char* constructor does not decode.
        const auto path = juce::String::fromUTF8 (text);
        const juce::File file (path);
        EXPECT_EQ (PathParts::FolderOf (path), file.getParentDirectory().getFullPathName()) << path;
        EXPECT_EQ (PathParts::NameOf (path), file.getFileName()) << path;
    }
}
} // namespace
