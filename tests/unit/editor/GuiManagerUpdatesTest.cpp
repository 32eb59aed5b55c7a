// GuiManager's update offer and notification window, through the instance as a host runs it: fresh product
// information brings the offer as a question of the instance's message box, and its answer is remembered.
#include "support/EditorFixture.h"

#include "dialogs/SafeMsgDialog.h"
#include "platform/ProductInfoSource.h"
#include "services/JYInternet.h"
#include "services/SoftwareUpdater.h"

namespace
{
using namespace oxnel::test;

class GuiManagerUpdates : public EditorTest
{
protected:
    static void StoreBuilds (const juce::String& key, int installed, int installer, int server)
    {
        UpdateInfo r;
        r.key = key;
        r.installedBuild = installed;
        r.installerBuild = installer;
        r.serverBuild = server;
        ASSERT_TRUE (JYInternet::GetInstance()->GetProductInfo().StoreRecord (r));
    }
};

TEST_F (GuiManagerUpdates, FreshProductInformationOffersTheUpdateAndTheAnswerIsRemembered)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    ASSERT_NE (gui.GetSoftwareUpdater(), nullptr);

    auto& box = gui.GetMessageDialog();
    auto& values = JYPrefs::GetInstance()->values;
    values.UpdateMode = 0;
    values.bShouldShowUpdatesOnToolbar = true;
    StoreBuilds (JYPrefs::GetInstance()->GetPluginId(), 1, 1, 2);
    StoreBuilds (gui.GetSoftwareUpdater()->GetProductKey(), 1, 1, 3);

    JYInternet::GetInstance()->GetProductInfo().Refresh();
    PumpMessages();

    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetBody().getText(),
               "A software update is available. Would you like to visit the Tamsel Audio website to download it?");
    EXPECT_TRUE (gui.IsUpdateItemShown());

    values.lastPluginBuildNumWeAskedAbout = -1;
    values.lastInstallerBuildWeAskedAbout = -1;
    auto* no = box.FindShownButton (SafeMsgDialog::resultNo);
    ASSERT_NE (no, nullptr);
    no->triggerClick();
    PumpMessages();
    EXPECT_EQ (values.lastPluginBuildNumWeAskedAbout, 2);
    EXPECT_EQ (values.lastInstallerBuildWeAskedAbout, 1);

    // Nothing available any more: the toolbar item goes, and nothing is asked.
    StoreBuilds (JYPrefs::GetInstance()->GetPluginId(), 2, 2, 2);
    StoreBuilds (gui.GetSoftwareUpdater()->GetProductKey(), 3, 3, 3);
    JYInternet::GetInstance()->GetProductInfo().Refresh();
    PumpMessages();
    EXPECT_FALSE (gui.IsUpdateItemShown());
    EXPECT_FALSE (box.IsOpen()) << "nothing is asked";

    JYInternet::GetInstance()->GetProductInfo().GetRecordsFile().deleteFile();
}

TEST_F (GuiManagerUpdates, AnInstanceWithoutItsUserInterfaceHearsNoMoreFromTheClient)
{
    auto survivor = std::make_unique<StartedProcessor>();
    {
        StartedProcessor gone;
    }
    // Broadcasts of the client and of the product-information source after the instance went reach nothing of it.
    JYInternet::GetInstance()->GetProductInfo().Refresh();
    JYInternet::GetInstance()->ParseNotifications (juce::JSON::parse (R"({"data": [{"id": 1, "image_id": 1}]})"));
    PumpMessages();
    survivor.reset();
}
} // namespace
