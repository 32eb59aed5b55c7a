// Links and folders handed to the opener program: started with the address as its one argument, or a log line that
// names the link or folder and why it was not opened when the opener is missing or cannot be run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/LinkOpener.h"
#include "support/LogCapture.h"

namespace
{
/** A folder of its own at the front of PATH (alone on it when asked), for the length of a test. */
class OpenerFolder
{
public:
    explicit OpenerFolder (bool alone)
    {
        folder = temp.getFile();
        folder.createDirectory();
        previous = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
        const auto path = alone ? folder.getFullPathName() : folder.getFullPathName() + ":" + previous;
        setenv ("PATH", path.toRawUTF8(), 1);
    }

    ~OpenerFolder() { setenv ("PATH", previous.toRawUTF8(), 1); }

    /** An "xdg-open" that writes its arguments, one per line, into the record file. */
    void AddRecordingOpener (bool executable) const
    {
        const auto record = Record().getFullPathName();
        const auto opener = folder.getChildFile ("xdg-open");
        opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + record + ".part\"\nmv \"" + record
                                    + ".part\" \"" + record + "\"\n",
                                false, false, "\n");
        opener.setExecutePermission (executable);
    }

    juce::File Record() const { return folder.getChildFile ("arguments"); }

    /** The opener's arguments, once it has written them (waits a few seconds at most). */
    juce::StringArray WaitForArguments() const
    {
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (! Record().existsAsFile() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (10);
        return juce::StringArray::fromLines (Record().loadFileAsString().trimEnd());
    }

private:
    juce::TemporaryFile temp;
    juce::File folder;
    juce::String previous;
};

enum class Opener
{
    missing,
    notExecutable,
    working
};
} // namespace

TEST (LinkOpener, AnOpenerThatCannotStartIsLoggedWithTheLinkOrFolderAndTheReason)
{
    const juce::TemporaryFile shown;
    ASSERT_TRUE (shown.getFile().createDirectory());
    const juce::String link ("https://127.0.0.1/help?page=1");
    const auto folder = shown.getFile().getFullPathName();

    struct Case
    {
        const char* name;
        Opener opener;
        const char* reason;  // empty: opened
    };
    const Case cases[] = {
        { "no xdg-open on the PATH", Opener::missing, "xdg-open was not found on the PATH" },
        { "an xdg-open that may not run", Opener::notExecutable, "Permission denied" },
        { "a working xdg-open", Opener::working, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const bool isLink : { true, false })
        {
            const OpenerFolder path (c.opener != Opener::working);
            if (c.opener != Opener::missing)
                path.AddRecordingOpener (c.opener == Opener::working);

            const oxnel::test::LogCapture log;
            const bool opened = isLink ? LinkOpener::OpenLink (link) : LinkOpener::OpenFolder (folder);
            const auto named = isLink ? "Could not open the link " + link + ": "
                                      : "Could not open the folder " + folder.quoted() + ": ";

            if (juce::String (c.reason).isEmpty())
            {
                EXPECT_TRUE (opened);
                EXPECT_EQ (path.WaitForArguments(), juce::StringArray (isLink ? link : folder));
                EXPECT_EQ (log.CountLinesContaining ("Could not open"), 0);
            }
            else
            {
                EXPECT_FALSE (opened);
                const auto lines = log.Lines();
                EXPECT_EQ (log.CountLinesContaining (named), 1) << lines.joinIntoString ("\n");
                EXPECT_EQ (log.CountLinesContaining (c.reason), 1) << lines.joinIntoString ("\n");
                EXPECT_FALSE (path.Record().exists());
            }
        }
    }
}
