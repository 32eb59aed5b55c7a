// The update check: version comparison, installers on disk, the download page, and the product records it reads.
#include <gtest/gtest.h>

#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"
#include "platform/LinkOpener.h"
#include "platform/ProductInfoSource.h"
#include "services/JYInternet.h"
#include "services/SoftwareUpdater.h"
#include "support/LogCapture.h"

using namespace oxnel::test;

namespace
{
// Runs the update check against real record files in a cache folder that is deleted before and
// after each test. A test typically sets the running version in the preferences, stores an
// UpdateInfo in the client's ProductInfoSource, then asks SoftwareUpdater or the client what
// follows from it. Results are read from return values, from the files left on disk and from the
// captured log. The preferences and the client are process-wide instances, so SetUp adds a user of
// both and TearDown gives them back in reverse order.
class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The product configuration fills the preferences before the client is created, because
        // the record keys used below are read from them.
        JYPrefs::AddUser();
        ApplyProductConfiguration (*JYPrefs::GetInstance(), false);
        JYInternet::AddUser();
        source().GetCacheFolder().deleteRecursively();
        // Setting a cache folder is enough for a source to find the records in it, as the
        // round-trip test shows with no Refresh. Setting the same path again after the deletion
        // therefore starts the test with no records.
        source().SetCacheFolder (source().GetCacheFolder());
    }

    void TearDown() override
    {
        // The recorder of the download page test refers to a local list of that test, which is
        // gone by now, so it must not stay installed.
        LinkOpener::SetRecorder (nullptr);
        // The folder is reached through the client, so it has to be deleted before the client's
        // user is removed.
        source().GetCacheFolder().deleteRecursively();
        JYInternet::RemoveUser();
        JYPrefs::RemoveUser();
    }

    static ProductInfoSource& source() { return JYInternet::GetInstance()->GetProductInfo(); }
    static JYPrefs& prefs() { return *JYPrefs::GetInstance(); }

    static void SetRunningVersion (const juce::String& version, const juce::String& name = "Oxnel")
    {
        auto& p = prefs();
        // SetProductInfo takes six values at once. The four that should stay are read back and
        // passed again, so the record keys do not change with the version.
        p.SetProductInfo (name, p.GetProductFolderName(), version, p.GetPluginId(), p.GetMacInstallerId(),
                          p.GetWindowsInstallerId());
    }

    static UpdateInfo Record (const juce::String& key)
    {
        // Fields other than the key keep the defaults of UpdateInfo, which the tests use as a
        // record that says nothing yet.
        UpdateInfo r;
        r.key = key;
        return r;
    }

    juce::File InstallerFile (const juce::String& name)
    {
        // SetUp deleted the folder, so it is created here. The checks are EXPECT ones because an
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE (source().GetCacheFolder().createDirectory());
        auto file = source().GetCacheFolder().getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("installer"));
        return file;
    }

    LogCapture log;
};
} // namespace

TEST_F (UpdateCheckTest, VersionsCompareAsThreeNumbers)
{
    struct Case
    {
        const char* current;
        const char* server;
        bool newer;
    };
    const Case cases[] = {
        { "1.4.0", "1.4.1", true },  { "1.4.0", "1.5.0", true },   { "1.4.0", "2.0.0", true },
        { "1.4.0", "1.4.0", false }, { "1.4.0", "1.3.9", false },  { "1.4.0", "0.9.9", false },
        { "1.9.9", "1.10.0", true }, { "1.4.0", "1.5", false },    { "1.4.0", "1.5.0.1", false },
        { "1.4", "1.5.0", false },   { "1.4.0", "1.4.1b", true },  { "1.4.0", "1..1", false },
        { "1.4.0", "x.y.z", false },
    };

    const auto key = prefs().GetWindowsInstallerId();
    for (const auto& c : cases)
    {
        SetRunningVersion (c.current);
        auto record = Record (key);
        record.serverVersion = c.server;
        // The key is the same in each round, so this record has to take the place of the previous
        // one.
        ASSERT_TRUE (source().StoreRecord (record));

        SoftwareUpdater updater (nullptr);
        EXPECT_EQ (updater.CheckVersion(), c.newer) << c.current << " against " << c.server;
        // The line is expected for the rows that give false as well, so the log shows which
        // versions were compared when no update is offered.
        EXPECT_TRUE (log.ContainsText (juce::String ("Current version = ") + c.current + " Server version = " + c.server));
    }
}

TEST_F (UpdateCheckTest, NoRecordOrNoServerVersionReportsNothingAndLogsNothing)
{
    SoftwareUpdater updater (nullptr);
    EXPECT_EQ (updater.GetProductKey(), prefs().GetWindowsInstallerId());
    EXPECT_FALSE (updater.CheckVersion());
    EXPECT_FALSE (updater.IsInstallerReady());

    // A record without a server version is treated like no record at all: no update, and no
    // comparison line in the log.
    ASSERT_TRUE (source().StoreRecord (Record (updater.GetProductKey())));
    EXPECT_FALSE (updater.CheckVersion());
    EXPECT_FALSE (log.ContainsText ("Current version = "));
    EXPECT_EQ (updater.GetDownloadProgress(), 0);
    EXPECT_FALSE (updater.IsDownloading());
}

TEST_F (UpdateCheckTest, InstallersOnDisk)
{
    struct Case
    {
        const char* name;
        const char* serverVersion;
        int installerBuild, serverBuild;
        bool withFile;
        bool ready;
        bool fileKept;
        int storedInstallerBuild;
        bool storedFileCleared;
        const char* logText;
    };
    // Row one is ready because 1.5.0 is newer and the file's build 7 equals the server's. In row
    // two the file is build 6 against 7, so it is deleted and its path cleared, while the stored
    // build stays 6. Row three has matching builds but no path, and nothing changes. In row four
    // the version is not newer, so the file goes and the stored build moves from 6 to 7.
    const Case cases[] = {
        { "newerWithItsInstaller", "1.5.0", 7, 7, true, true, true, 7, false, "An update was found on the hard drive." },
        { "newerWithAnotherBuild", "1.5.0", 6, 7, true, false, false, 6, true,
          "Revision available...deleting old installer if there..." },
        { "newerWithoutFile", "1.5.0", 7, 7, false, false, true, 7, false, "" },
        { "notNewerWithAnInstaller", "1.4.0", 6, 7, true, false, false, 7, true,
          "Clearing filepath and deleting file (if there) for old installer" },
    };

    SetRunningVersion ("1.4.0");
    for (const auto& c : cases)
    {
        SoftwareUpdater updater (nullptr);
        const auto file = InstallerFile (juce::String (c.name) + ".run");
        auto record = Record (updater.GetProductKey());
        record.serverVersion = c.serverVersion;
        record.installerBuild = c.installerBuild;
        record.serverBuild = c.serverBuild;
        record.installerFile = c.withFile ? file.getFullPathName() : juce::String();
        if (! c.withFile)
            file.deleteFile();
        ASSERT_TRUE (source().StoreRecord (record));

        EXPECT_EQ (updater.IsInstallerReady(), c.ready) << c.name;
        // A row without a file has nothing to keep or delete, so its fileKept value is not looked
        // at.
        if (c.withFile)
            EXPECT_EQ (file.existsAsFile(), c.fileKept) << c.name;

        // What was stored, read back from the file.
        source().Refresh();
        UpdateInfo stored;
        ASSERT_TRUE (source().FindRecord (updater.GetProductKey(), stored));
        EXPECT_EQ (stored.installerBuild, c.storedInstallerBuild) << c.name;
        // The stored path is empty for two reasons: the updater cleared it, or the row had none to
        // begin with.
        EXPECT_EQ (stored.installerFile.isEmpty(), c.storedFileCleared || ! c.withFile) << c.name;
        if (juce::String (c.logText).isNotEmpty())
            EXPECT_TRUE (log.ContainsText (c.logText)) << c.name;
    }
}

TEST_F (UpdateCheckTest, AnInstallerOutsideTheCacheFolderIsNeverDeleted)
{
    // Equal versions lead to the deletion of an old installer, as in the last row of the table
    // above. Here the path lies outside the cache folder, and that alone must save the file.
    SetRunningVersion ("1.4.0");
    const auto outside = juce::File::createTempFile (".keep");
    ASSERT_TRUE (outside.replaceWithText ("not an installer"));

    SoftwareUpdater updater (nullptr);
    auto record = Record (updater.GetProductKey());
    record.serverVersion = "1.4.0";
    record.installerFile = outside.getFullPathName();
    ASSERT_TRUE (source().StoreRecord (record));

    EXPECT_FALSE (updater.IsInstallerReady());
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (log.ContainsText ("Installer not deleted"));
    outside.deleteFile();
}

TEST_F (UpdateCheckTest, TheDownloadPage)
{
    juce::StringArray opened;
    LinkOpener::SetRecorder ([&opened] (const juce::String& link) { opened.add (link); });

    SetRunningVersion ("1.4.0", "Sound Box");
    SoftwareUpdater::OpenDownloadPage();
    ASSERT_EQ (opened.size(), 1);
    // With no page record the address is built from the product name, in lower case and with the
    // space turned into a hyphen: "Sound Box" becomes sound-box.
    EXPECT_EQ (opened[0], "https://www.tamsel-audio.com/products/sound-box/download");

    // The page address is read from the record under the product page id, not from the installer's
    // record, and it wins over the built address.
    auto page = Record (prefs().GetProductPageId());
    page.downloadPageURL = "https://example.com/get";
    ASSERT_TRUE (source().StoreRecord (page));
    SoftwareUpdater::OpenDownloadPage();
    EXPECT_EQ (opened[1], "https://example.com/get");

    page.downloadPageURL = "javascript:alert(1)";
    ASSERT_TRUE (source().StoreRecord (page));
    SoftwareUpdater::OpenDownloadPage();
    EXPECT_EQ (opened.size(), 2) << "only http and https links are opened";
}

TEST_F (UpdateCheckTest, ProgressFollowsTheInstallerDownloadSlot)
{
    SoftwareUpdater updater (nullptr);
    auto* client = JYInternet::GetInstance();
    // The slot is filled directly with a progress of 35, so the test needs no transfer.
    ASSERT_TRUE (client->OccupyDownloadSlot (updater.GetProductKey(), Record (updater.GetProductKey()), 35));
    EXPECT_TRUE (updater.IsDownloading());
    EXPECT_EQ (updater.GetDownloadProgress(), 35);
    client->CancelDownloads();
    EXPECT_EQ (updater.GetDownloadProgress(), 0);
}

TEST_F (UpdateCheckTest, ClientQueriesReadTheRecords)
{
    auto* client = JYInternet::GetInstance();
    // The base address is the answer only while there is no product page record.
    EXPECT_EQ (client->GetProductPageURL(), client->GetBaseAddress());
    EXPECT_FALSE (client->IsPluginDataUpdated());

    auto page = Record (prefs().GetProductPageId());
    ASSERT_TRUE (source().StoreRecord (page));
    EXPECT_EQ (client->GetProductPageURL(), "") << "the record's address, even when empty";

    auto plugin = Record (prefs().GetPluginId());
    plugin.dataUpdated = true;
    ASSERT_TRUE (source().StoreRecord (plugin));
    EXPECT_TRUE (client->IsPluginDataUpdated());
}

//==================================================================================================================
TEST_F (UpdateCheckTest, TheRecordsFileRoundTripsAndADamagedOneGivesNoRecords)
{
    // The three builds and the three addresses or paths all differ, so two fields swapped in
    // writing or reading would show.
    UpdateInfo r;
    r.key = "5056";
    r.productPageURL = "https://example.com/p";
    r.installedBuild = 3;
    r.installerBuild = 4;
    r.serverBuild = 5;
    r.serverVersion = "1.2.3";
    r.dataUpdated = true;
    r.installerFile = "/tmp/x.run";
    r.downloadPageURL = "https://example.com/d";
    ASSERT_TRUE (source().StoreRecord (r));

    // A second source on the same folder shares no memory with the first, so what it finds must
    // come from the file.
    ProductInfoSource fresh;
    fresh.SetCacheFolder (source().GetCacheFolder());
    UpdateInfo back;
    ASSERT_TRUE (fresh.FindRecord ("5056", back));
    EXPECT_EQ (back.productPageURL, r.productPageURL);
    EXPECT_EQ (back.installedBuild, 3);
    EXPECT_EQ (back.installerBuild, 4);
    EXPECT_EQ (back.serverBuild, 5);
    EXPECT_EQ (back.serverVersion, "1.2.3");
    EXPECT_TRUE (back.dataUpdated);
    EXPECT_EQ (back.installerFile, r.installerFile);
    EXPECT_EQ (back.downloadPageURL, r.downloadPageURL);
    EXPECT_EQ (fresh.CountAvailableUpdates (0), 1);

    const auto file = fresh.GetRecordsFile();
    // The text stops inside a tag and cannot be parsed. After the refresh the record found a
    // moment ago must be gone too.
    ASSERT_TRUE (file.replaceWithText ("<ProductRecords><Product key=\"5056\""));
    fresh.Refresh();
    EXPECT_FALSE (fresh.FindRecord ("5056", back));
    EXPECT_EQ (fresh.CountAvailableUpdates (0), 0);
    EXPECT_TRUE (log.ContainsText ("Product records file is damaged"));
    EXPECT_EQ (file.loadFileAsString(), "<ProductRecords><Product key=\"5056\"") << "the damaged file is left as it is";
}

TEST_F (UpdateCheckTest, RefreshAnnouncesTheCatalog)
{
    struct Recorder : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& m) override { messages.add (m); }
        juce::StringArray messages;
    } recorder;

    source().addActionListener (&recorder);
    source().Refresh();
    // Action messages are delivered through the message queue, so nothing arrives until the loop
    // runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The listener is a local object and must be taken off before it goes out of scope.
    source().removeActionListener (&recorder);
    EXPECT_EQ (recorder.messages, juce::StringArray ("user_catalog_received"));
}
