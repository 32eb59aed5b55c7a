// The "Cables" page (with the cables switch forced on), the "Account" page and the "Audio/MIDI" page of the settings
// window in a running instance.
#include "unit/services/PrefsWindowFixture.h"

#include "cables/CableMgr.h"
#include "core/ProductConfiguration.h"
#include "platform/ProductInfoSource.h"
#include "services/AccountPrefs.h"
#include "services/AudioPrefs.h"
#include "services/CablePrefPage.h"
#include "services/JYInternet.h"
#include "services/SoftwareUpdater.h"
#include "support/LoopbackServer.h"

namespace
{
using namespace oxnel::test;

// Looks among the direct children of the page for a control with this component name and type;
// both must match, so a label does not pass for a slider. If there is none, the test is marked as
// failed and a shared default control is returned, which lets the caller go on without a null
// reference.
template <typename Control>
Control& Find (juce::Component& page, const juce::String& name)
{
    for (auto* child : page.getChildren())
        if (child->getName() == name)
            if (auto* control = dynamic_cast<Control*> (child))
                return *control;
    ADD_FAILURE() << "no control " << name;
    static Control none;
    return none;
}

// The click is posted to the message loop, so the button's handler has run only once the messages
// are pumped.
void Click (juce::Button& button)
{
    button.triggerClick();
    PumpMessages();
}

//==================================================================================================================
// Cables

class CablesPage : public PrefsWindowTest
{
protected:
    // The switch is set after the base fixture is up and before the test body starts its instance,
    // so the instance is built with cables on. TearDown undoes the two in reverse.
    void SetUp() override
    {
        PrefsWindowTest::SetUp();
        UseCablesTestConfiguration (true);
    }

    void TearDown() override
    {
        UseCablesTestConfiguration (false);
        PrefsWindowTest::TearDown();
    }
};

TEST_F (CablesPage, TheSignalAnimationToggleAndSlidersStoreTheirSettings)
{
    StartedProcessor run;
    // Confirms that the forced switch took effect: the panel's cable layer is the real CableMgr.
    ASSERT_NE (dynamic_cast<CableMgr*> (run.Panel().GetCableLayer()), nullptr);
    auto& settings = JYPrefs::GetInstance()->cableSettings;
    // Set before the page opens, so that its controls have to pick up the stored state: animation
    // off and speed 0.
    settings.animationSpeed = 0.0;
    settings.animationRunning = false;

    auto* page = OpenPage<CablePrefPage> (run, "Cables");
    ASSERT_NE (page, nullptr);
    auto& toggle = Find<juce::ToggleButton> (*page, "Show Signal Animation");
    auto& speed = Find<juce::Slider> (*page, "Signal Animation");
    EXPECT_FALSE (toggle.getToggleState());
    // The stored speed is 0.0, but the slider does not go below 0.1 and shows that. Being
    // disabled, it does not write the 0.1 back yet.
    EXPECT_EQ (speed.getValue(), 0.1);
    EXPECT_FALSE (speed.isEnabled());
    EXPECT_FALSE (Find<juce::Label> (*page, "Speed Label").isEnabled());

    Click (toggle);
    // Switching on takes the speed from the slider, so the stored 0.0 becomes 0.1.
    EXPECT_DOUBLE_EQ (settings.animationSpeed, 0.1);
    EXPECT_TRUE (settings.animationRunning);
    EXPECT_TRUE (speed.isEnabled());
    speed.setValue (0.7, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (settings.animationSpeed, 0.7);
    Click (toggle);
    // Off is stored as speed 0.0 together with the cleared flag, so the 0.7 is no longer in the
    // settings.
    EXPECT_EQ (settings.animationSpeed, 0.0);
    EXPECT_FALSE (settings.animationRunning);

    auto& thickness = Find<juce::Slider> (*page, "Cable Thickness");
    // 0.0 lies below the slider's range and is raised to 0.1, and the raised value is the one that
    // gets stored.
    thickness.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (thickness.getValue(), 0.1);
    EXPECT_NEAR (settings.thickness, 0.1, 1e-6);
    thickness.setValue (0.6, juce::sendNotificationSync);
    EXPECT_NEAR (settings.thickness, 0.6, 1e-6);

    Click (Find<juce::ToggleButton> (*page, "All Cables"));
    EXPECT_FALSE (settings.hoverHighlight);
    // The lookup goes by component name, "All But Hover Jack", which differs from the text on the
    // button.
    auto& allButCurrent = Find<juce::ToggleButton> (*page, "All But Hover Jack");
    EXPECT_EQ (allButCurrent.getButtonText(), "All But Current Jack");
    Click (allButCurrent);
    EXPECT_TRUE (settings.hoverHighlight);

    Click (Find<juce::ToggleButton> (*page, "3DCables"));
    EXPECT_FALSE (settings.threeDCables);
    Close (*run.Gui().GetPreferencePanel());
}

//==================================================================================================================
// Account

class AccountPage : public PrefsWindowTest
{
protected:
    // StoreUpdate() writes a record to this file, and a leftover would announce an update to the
    // next test.
    void TearDown() override
    {
        JYInternet::GetInstance()->GetProductInfo().GetRecordsFile().deleteFile();
        PrefsWindowTest::TearDown();
    }

    /** A newer build of the plug-in on the service (no prompt: nothing is refreshed). */
    static void StoreUpdate()
    {
        UpdateInfo r;
        // The record is stored under this plug-in's own id, so the instance finds it as its own.
        // Installed build 1 against server build 2 makes an update available.
        r.key = JYPrefs::GetInstance()->GetPluginId();
        r.installedBuild = r.installerBuild = 1;
        r.serverBuild = 2;
        ASSERT_TRUE (JYInternet::GetInstance()->GetProductInfo().StoreRecord (r));
    }
};

TEST_F (AccountPage, TheUpdateModeAndTheToolbarItemFollowTheButtons)
{
    StartedProcessor run;
    auto& v = JYPrefs::GetInstance()->values;
    // The buttons map to UpdateMode as 0 for automatic, 1 for asking first and 2 for never.
    // Starting at 2 with the toolbar off means each later value comes from a click.
    v.UpdateMode = 2;
    v.bShouldShowUpdatesOnToolbar = false;
    auto* page = OpenPage<AccountPrefs> (run, "Account");
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (Find<juce::ToggleButton> (*page, "Do Not Install Updates").getToggleState());
    EXPECT_EQ (Find<juce::ToggleButton> (*page, "Do Not Install Updates").getButtonText(), "Never Install Updates");

    StoreUpdate();
    ASSERT_TRUE (run.Gui().HasUpdateAvailable());
    auto& automatic = Find<juce::ToggleButton> (*page, "Auto Install Updates");
    Click (automatic);
    EXPECT_EQ (v.UpdateMode, 0);
    EXPECT_FALSE (run.Gui().IsUpdateItemShown()) << "not wanted on the toolbar";

    // Mode 0: the toolbar toggle alone does not show the item; asking first does.
    run.Gui().ShowUpdateItem (true);
    Click (Find<juce::ToggleButton> (*page, "Show Updates On Toolbar"));
    EXPECT_TRUE (v.bShouldShowUpdatesOnToolbar);
    EXPECT_FALSE (run.Gui().IsUpdateItemShown());
    Click (Find<juce::ToggleButton> (*page, "Ask Before Updating"));
    EXPECT_EQ (v.UpdateMode, 1);
    // The item now meets both conditions: the mode asks first and the toolbar setting is on.
    EXPECT_TRUE (run.Gui().IsUpdateItemShown());
    Close (*run.Gui().GetPreferencePanel());
}

TEST_F (AccountPage, TheStatusFollowsADownloadAndACheck)
{
    StartedProcessor run;
    auto* updater = run.Gui().GetSoftwareUpdater();
    ASSERT_NE (updater, nullptr);
    auto* page = OpenPage<AccountPrefs> (run, "Account");
    ASSERT_NE (page, nullptr);
    auto& status = page->GetStatus();
    auto& check = page->GetCheckButton();
    EXPECT_EQ (status.getText(), "") << "nothing to report before a check";

    auto* client = JYInternet::GetInstance();
    // Puts a download at 37 percent into the client's slot under this product's key, so the page
    // has a progress to report without a real transfer.
    ASSERT_TRUE (client->OccupyDownloadSlot (updater->GetProductKey(), UpdateInfo(), 37));
    page->RefreshStatus();
    EXPECT_EQ (status.getText(), "Downloading...(37%)");
    EXPECT_FALSE (check.isEnabled());
    EXPECT_TRUE (page->isTimerRunning());
    // While a download runs the page looks again every 250 ms; for a check it is every 500 ms.
    EXPECT_EQ (page->getTimerInterval(), 250);

    client->CancelDownloads();
    // The callback is called by hand, so the test does not wait for the timer. Finding no download
    // left, it stops the timer and enables the button again.
    page->timerCallback();
    EXPECT_TRUE (check.isEnabled());
    EXPECT_FALSE (page->isTimerRunning());
    EXPECT_EQ (status.getText(), "");

    // Without an access token the check cannot run, and says so.
    client->SetAccessToken ({}, false, false);
    Click (check);
    EXPECT_EQ (status.getText(), "Could not check for updates: not signed in");
    EXPECT_FALSE (page->isTimerRunning());
    // The refused check also opened a message, which is closed before the next attempt.
    CloseMessage (run);

    client->SetAccessToken ("tok-check", true, true);
    Click (check);
    EXPECT_EQ (page->getTimerInterval(), 500);
    // One tick after the check is enough to see its outcome and turn it into the status text.
    page->timerCallback();
    EXPECT_EQ (status.getText(), "No Update Found.");
    EXPECT_FALSE (status.isEnabled());

    // Closing stops the page's timer.
    Click (check);
    ASSERT_TRUE (page->isTimerRunning());
    Close (*run.Gui().GetPreferencePanel());
    EXPECT_FALSE (page->isTimerRunning());
    // The client is shared by the whole process, so the token is taken away again before other
    // tests use it.
    client->SetAccessToken ({}, false, false);
}

TEST_F (AccountPage, ShowNotificationsStoresBothPreferencesAndTellsTheService)
{
    LoopbackServer server;
    // The route is in place before the client is pointed at the server, so the settings request
    // gets an answer.
    server.Route ("/api/me/settings", LoopbackServer::Response::Json ("{}"));
    StartedProcessor run;
    auto* client = JYInternet::GetInstance();
    client->SetNetworkTimeout (1000);
    client->SetTestServerAddress (server.BaseAddress());
    client->SetUseTestServer (true);
    client->SetAccessToken ("tok-prefs", true, true);
    client->SetServiceNotificationSetting (true);

    auto& v = JYPrefs::GetInstance()->values;
    v.bLocalWantsNotifications = true;
    // Cleared first, so that a true value after the click can only come from the click.
    v.bAwaitingMessageFromServer = false;
    auto* page = OpenPage<AccountPrefs> (run, "Account");
    ASSERT_NE (page, nullptr);
    auto& toggle = Find<juce::ToggleButton> (*page, "Show Notifications");
    EXPECT_EQ (toggle.getButtonText(), "Show Notifications From Tamsel Audio");
    EXPECT_TRUE (toggle.getToggleState());

    Click (toggle);
    EXPECT_FALSE (v.bLocalWantsNotifications);
    EXPECT_TRUE (v.bAwaitingMessageFromServer);
    // The local preferences change at once, while the request goes out on its own time, so the
    // test waits until one POST has arrived.
    EXPECT_TRUE (server.WaitForRequests ("POST", "/api/me/settings", 1));
    Close (*run.Gui().GetPreferencePanel());
    client->SetAccessToken ({}, false, false);
}

//==================================================================================================================
// Audio/MIDI

/** A device type of the test's own with one silent output device. */
struct FakeDevice : juce::AudioIODevice
{
    explicit FakeDevice (const juce::String& name) : juce::AudioIODevice (name, "Fake") {}
    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }
    // Takes the requested rate and block size, or 44100 and 512 where the request is zero or less:
    // 48000 and 256 are taken as they are, 0 and 0 give the defaults. An empty string means
    // success to the device manager.
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double rate, int size) override
    {
        sampleRate = rate > 0 ? rate : 44100.0;
        bufferSize = size > 0 ? size : 512;
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    // The callback is not kept, so the device never asks for audio and only notes that it is
    // playing.
    void start (juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    // A bit mask: 3 is binary 11, so channels 0 and 1 are active, matching the names "L" and "R".
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    bool opened = false, playing = false;
    double sampleRate = 44100.0;
    int bufferSize = 512;
};

// Offers one output, "Fake Out", and no inputs. The list is fixed, so a scan has nothing to do and
// the test does not depend on the sound hardware of the machine.
struct FakeDeviceType : juce::AudioIODeviceType
{
    FakeDeviceType() : juce::AudioIODeviceType ("Fake") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool input) const override { return input ? juce::StringArray() : juce::StringArray ("Fake Out"); }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    // With a single output, any device given is number 0 on the output side; -1 says that it is
    // not in the list.
    int getIndexOfDevice (juce::AudioIODevice* d, bool input) const override { return d != nullptr && ! input ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    // The caller takes ownership of the new device. An empty output name means no device is wanted
    // and gives null.
    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String&) override
    {
        return output.isNotEmpty() ? new FakeDevice (output) : nullptr;
    }
};

TEST_F (PrefsWindowTest, TheAudioPageStoresEveryChangeOfTheDeviceSetup)
{
    StartedProcessor run;
    juce::AudioDeviceManager devices;
    devices.addAudioDeviceType (std::make_unique<FakeDeviceType>());
    devices.setCurrentAudioDeviceType ("Fake", true);
    // The core gets a plain pointer to a local object. The manager is declared after the instance
    // and is destroyed before it, so the pointer has to be taken back at the end of the test.
    run.Core().deviceManager = &devices;
    // Emptied so that settings found later must have been stored by the page.
    JYPrefs::GetInstance()->values.audioDeviceSettings.reset();

    {
        // The page lives in a block of its own, so it is gone before the device manager it refers
        // to is closed.
        AudioPrefs page (devices, run.Core());
        page.setSize (500, 300);
        auto setup = devices.getAudioDeviceSetup();
        setup.outputDeviceName = "Fake Out";
        setup.bufferSize = 256;
        // The second argument marks the setup as chosen by the user. JUCE puts only such a setup
        // into its state XML, which is where the two attributes read below come from.
        ASSERT_EQ (devices.setAudioDeviceSetup (setup, true), "");
        // The device manager announces changes through a posted message, so the page stores
        // nothing until the loop has run.
        PumpMessages();

        auto& stored = JYPrefs::GetInstance()->values.audioDeviceSettings;
        ASSERT_NE (stored, nullptr);
        EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "Fake Out");
        EXPECT_EQ (stored->getIntAttribute ("audioDeviceBufferSize"), 256);
    }

    run.Core().deviceManager = nullptr;
    devices.closeAudioDevice();
}
} // namespace
