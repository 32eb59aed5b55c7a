// The update offer, the toolbar's update question and its answer, and the notification window's opening.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"
#include "platform/LinkOpener.h"
#include "platform/ProductInfoSource.h"
#include "services/JYInternet.h"
#include "services/NotificationDialog.h"
#include "services/SoftwareUpdater.h"
#include "services/UpdatePrompts.h"

namespace
{
// Drives UpdatePrompts with a host that writes down what it is asked to show, so no message box or
// toolbar is needed. A test stores the builds of the plug-in and the installer, sets the mode and
// the builds already asked about in the preferences, and calls a prompt method. It then compares
// the host's lists, the toolbar item, the opened links and the preferences. AskYesNo gives no
// answer of its own: a test that wants one calls OnAnswer, where 3 is Yes and 2 is not.
struct FakeHost : UpdatePrompts::Host
{
    bool IsMessageBoxOpen() override { return boxOpen; }
    void AskYesNo (const juce::String& id, int icon, const juce::String& title, const juce::String&) override
    {
        // The question's text is left out of the entry, so the tests depend on its id, icon and
        // title but not on its wording.
        asked.add (id + "|" + juce::String (icon) + "|" + title);
    }
    void ShowMessage (const juce::String& id, int icon, const juce::String& title, const juce::String& text) override
    {
        shown.add (id + "|" + juce::String (icon) + "|" + title + "|" + text);
    }
    // A later call overwrites an earlier one, so a test sees the final state of the item and not
    // how it came about.
    void ShowUpdateItem (bool show) override { item = show ? 1 : 0; }
    juce::Component* GetNotificationParent() override { return &parent; }

    bool boxOpen = false;
    juce::StringArray asked;
    juce::StringArray shown;
    int item = -1; // -1: not touched
    juce::Component parent;
};

// The two questions share their id and icon and differ in the title: mode 1 asks to install, mode
// 0 asks to download. The layout must match what AskYesNo writes.
const juce::String installQuestion { "askToUpdate|1|Install updates?" };
const juce::String downloadQuestion { "askToUpdate|1|Download software update?" };

class UpdatePromptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JYPrefs::AddUser();
        ApplyProductConfiguration (prefs(), false);
        JYInternet::AddUser();
        source().GetCacheFolder().deleteRecursively();
        source().SetCacheFolder (source().GetCacheFolder());
        updater = std::make_unique<SoftwareUpdater> (nullptr);
        // The prompts work on the host and the updater of the fixture, so the updater has to exist
        // first and is released after them in TearDown.
        prompts = std::make_unique<UpdatePrompts> (host, *updater);
        LinkOpener::SetRecorder ([this] (const juce::String& link) { opened.add (link); });
    }

    void TearDown() override
    {
        // The recorder holds a pointer to this fixture, so it is removed before the fixture goes
        // away.
        LinkOpener::SetRecorder (nullptr);
        prompts.reset();
        updater.reset();
        source().GetCacheFolder().deleteRecursively();
        JYInternet::RemoveUser();
        JYPrefs::RemoveUser();
    }

    static JYPrefs& prefs() { return *JYPrefs::GetInstance(); }
    static JYPrefs::Values& values() { return prefs().values; }
    static ProductInfoSource& source() { return JYInternet::GetInstance()->GetProductInfo(); }

    /** The plug-in record and the installer record with their three builds, and the server's version. */
    void StoreRecords (std::array<int, 3> plugin, std::array<int, 3> installer, const juce::String& serverVersion = {})
    {
        // The arrays are in the order installed build, installer build, server build, so { 1, 1, 2
        // } has a newer build on the server.
        UpdateInfo p;
        p.key = prefs().GetPluginId();
        p.installedBuild = plugin[0];
        p.installerBuild = plugin[1];
        p.serverBuild = plugin[2];
        ASSERT_TRUE (source().StoreRecord (p));

        UpdateInfo i;
        i.key = updater->GetProductKey();
        i.installedBuild = installer[0];
        i.installerBuild = installer[1];
        i.serverBuild = installer[2];
        i.serverVersion = serverVersion;
        ASSERT_TRUE (source().StoreRecord (i));
    }

    FakeHost host;
    juce::StringArray opened;
    std::unique_ptr<SoftwareUpdater> updater;
    std::unique_ptr<UpdatePrompts> prompts;
};
} // namespace

TEST_F (UpdatePromptsTest, TheOfferFollowsTheModeAndTheBuilds)
{
    // The first group of fields is the state before the call, the fields from question on are what
    // is expected after it. A last-asked build of -1 means that none has been asked about.
    struct Case
    {
        const char* name;
        int mode;
        bool offerFlag;
        bool showOnToolbar;
        bool boxOpen;
        std::array<int, 3> plugin, installer;
        int lastPluginAsked, lastInstallerAsked;
        juce::String question;  // empty: none
        int item;               // toolbar item: -1 untouched, 0 removed, 1 shown
        int storedPluginAsked, storedInstallerAsked;
    };
    // Mode 2 touches nothing. Mode 0 asks to download even without the offer flag and remembers
    // builds itself: { 1, 1, 2 } and { 1, 1, 3 } leave 2 and 1, the plug-in's server build and the
    // installer's second one. With { 1, 3, 3 } the latest installer is already there, so 2 and 3
    // are remembered without a question. Mode 1 needs the flag and builds not yet asked about, and
    // remembers nothing until the answer. An open box stops the question but not the toolbar item.
    const Case cases[] = {
        { "neverOffers", 2, true, true, false, { 1, 1, 2 }, { 1, 1, 2 }, -1, -1, {}, -1, -1, -1 },
        { "nothingAvailable", 0, true, true, false, { 2, 2, 2 }, { 1, 1, 1 }, -1, -1, {}, 0, -1, -1 },
        { "automaticAsksToDownload", 0, false, true, false, { 1, 1, 2 }, { 1, 1, 3 }, -1, -1, downloadQuestion, 1, 2, 1 },
        { "automaticWithTheInstallerOfTheLatestBuild", 0, false, false, false, { 1, 1, 2 }, { 1, 3, 3 }, -1, -1, {}, 0, 2, 3 },
        { "askAsksOnceForTheBuilds", 1, true, true, false, { 1, 1, 2 }, { 1, 1, 3 }, -1, -1, installQuestion, 1, -1, -1 },
        { "askSkipsBuildsAskedAbout", 1, true, true, false, { 1, 1, 2 }, { 1, 1, 3 }, 2, 3, {}, 1, 2, 3 },
        { "askWithoutTheStartUpFlag", 1, false, true, false, { 1, 1, 2 }, { 1, 1, 3 }, -1, -1, {}, 1, -1, -1 },
        { "anotherBoxIsOpen", 0, true, true, true, { 1, 1, 2 }, { 1, 1, 3 }, -1, -1, {}, 1, -1, -1 },
    };

    for (const auto& c : cases)
    {
        // The rows share one fixture, so the host and the preferences are set anew in each round.
        // Otherwise the builds remembered by one row would silence the next.
        host.asked.clear();
        host.item = -1;
        host.boxOpen = c.boxOpen;
        values().UpdateMode = c.mode;
        values().bShouldShowUpdatesOnToolbar = c.showOnToolbar;
        values().lastPluginBuildNumWeAskedAbout = c.lastPluginAsked;
        values().lastInstallerBuildWeAskedAbout = c.lastInstallerAsked;
        JYInternet::GetInstance()->updateOfferPending = c.offerFlag;
        StoreRecords (c.plugin, c.installer);

        prompts->AskToUpdate();

        EXPECT_EQ (host.asked, c.question.isEmpty() ? juce::StringArray() : juce::StringArray (c.question)) << c.name;
        EXPECT_EQ (host.item, c.item) << c.name;
        EXPECT_EQ (values().lastPluginBuildNumWeAskedAbout, c.storedPluginAsked) << c.name;
        EXPECT_EQ (values().lastInstallerBuildWeAskedAbout, c.storedInstallerAsked) << c.name;
        // In mode 1 the flag has to be down afterwards even when no question was asked, so the
        // offer is not made again later.
        if (c.mode == 1)
            EXPECT_FALSE (JYInternet::GetInstance()->updateOfferPending.load()) << c.name << ": the flag is used up";
    }
}

TEST_F (UpdatePromptsTest, TheToolbarQuestionAndItsAnswer)
{
    // The installer's builds are all different, so the 4 found after the answer can only be its
    // second build.
    StoreRecords ({ 1, 1, 2 }, { 1, 4, 5 }, "9.0.0");

    values().UpdateMode = 1;
    host.boxOpen = true;
    prompts->AskToUpdateNow();
    EXPECT_EQ (host.asked, juce::StringArray (installQuestion)) << "asked at once in modes 1 and 2";

    // In mode 0 the same call respects an open box, and asks once the box is closed.
    values().UpdateMode = 0;
    host.asked.clear();
    prompts->AskToUpdateNow();
    EXPECT_TRUE (host.asked.isEmpty()) << "not over another box";
    host.boxOpen = false;
    prompts->AskToUpdateNow();
    EXPECT_EQ (host.asked, juce::StringArray (downloadQuestion));

    // Any answer remembers the plug-in record's third build and the installer record's second; Yes opens the page.
    prompts->OnAnswer (2);
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_EQ (values().lastPluginBuildNumWeAskedAbout, 2);
    EXPECT_EQ (values().lastInstallerBuildWeAskedAbout, 4);
    // The list holds one link after this, which also shows that answer 2 opened none.
    prompts->OnAnswer (3);
    EXPECT_EQ (opened, juce::StringArray ("https://www.tamsel-audio.com/products/oxnel/download"));
    EXPECT_TRUE (host.shown.isEmpty());

    // A page that does not open (no link opener on the PATH) is told on the message box with the reason.
    LinkOpener::SetRecorder (nullptr);
    // The temporary path becomes an empty directory. As the sole entry of PATH it makes xdg-open
    // impossible to find.
    const juce::TemporaryFile empty;
    ASSERT_TRUE (empty.getFile().createDirectory());
    // The value is copied because the pointer from getenv may no longer hold after setenv.
    const juce::String oldPath (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "");
    setenv ("PATH", empty.getFile().getFullPathName().toRawUTF8(), 1);
    prompts->OnAnswer (3);
    // PATH is put back before the result is checked, so later tests can find programs again.
    setenv ("PATH", oldPath.toRawUTF8(), 1);
    EXPECT_EQ (host.shown, juce::StringArray ("downloadPageNotOpened|2|Unable To Open Web Page!|The download page "
                                              "https://www.tamsel-audio.com/products/oxnel/download could not be "
                                              "opened: xdg-open was not found on the PATH (it comes with the "
                                              "xdg-utils package)."));
}

TEST_F (UpdatePromptsTest, ClearingTheUpdateMarker)
{
    const auto marker = source().GetCacheFolder().getChildFile ("plugindatafile_update");
    // The plug-in has an update, build 2 against 1, so the item removed in the last row follows
    // from the settings and not from a lack of updates.
    StoreRecords ({ 1, 1, 2 }, { 1, 1, 1 });

    struct Case
    {
        int mode;
        bool showOnToolbar;
        bool markerDeleted;
        int item;
    };
    // Mode 0 keeps the marker. Modes 1 and 2 delete it, and the item is taken off the toolbar in
    // the row where it is switched off.
    const Case cases[] = { { 0, true, false, -1 }, { 1, true, true, -1 }, { 2, false, true, 0 } };
    for (const auto& c : cases)
    {
        // The marker is written again in each round, since the round before may have deleted it.
        ASSERT_TRUE (marker.replaceWithText ("x"));
        host.item = -1;
        values().UpdateMode = c.mode;
        values().bShouldShowUpdatesOnToolbar = c.showOnToolbar;
        prompts->HandleUpdateMode();
        EXPECT_EQ (! marker.existsAsFile(), c.markerDeleted) << "mode " << c.mode;
        EXPECT_EQ (host.item, c.item) << "mode " << c.mode;
    }
}

TEST_F (UpdatePromptsTest, TheNotificationWindowOpensForTheFirstUnreadNotification)
{
    host.parent.setSize (600, 400);
    prompts->SetNotificationDialog (std::make_unique<NotificationDialog> (nullptr));
    // The title is empty unless the frame exists, is open and sits in the fake host's parent, so
    // one comparison covers all of these.
    const auto shownTitle = [&]
    {
        auto* frame = prompts->GetNotificationDialog()->GetFrame();
        return frame != nullptr && frame->IsOpen() && frame->GetHost() == &host.parent ? frame->GetTitle() : juce::String();
    };

    prompts->ShowNotification();
    EXPECT_EQ (prompts->GetNotificationDialog()->GetFrame(), nullptr) << "an empty list opens nothing";

    auto* client = JYInternet::GetInstance();
    client->ParseNotifications (juce::JSON::parse (
        R"({"data": [{"id": 3, "title": "First", "image_id": 8, "link": "https://l"},
                     {"id": 4, "title": "Second", "image_id": 8, "link": "https://l"}]})"));
    // Both notifications name image 8, so a valid picture is encoded and stored under that id
    // before the window is asked for.
    const auto png = [] {
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }();
    ASSERT_TRUE (client->GetImageStore().StoreImage ("8", png.getData(), png.getSize()));

    prompts->ShowNotification();
    EXPECT_EQ (shownTitle(), "First");
    // Showing a notification takes it off the list: two become one, and "Second" is next in line.
    ASSERT_EQ (client->GetNotifications().size(), 1u) << "shown means marked read";
    EXPECT_EQ (client->GetNotifications()[0].title, "Second");
}
