// The preset manager's lists inside a running instance: what the database's broadcasts build, the shown group and
// the current preset across rebuilds, the collection choice, and the count the audio thread reads.
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/SharedStringConstants.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "support/PresetDBFixture.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;
namespace names = SharedStringConstants::PresetBrowserNames;

namespace
{
class PresetManagerLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForgetPreferences();
        probe = std::make_unique<ProbeControls>();
    }

    void TearDown() override
    {
        probe.reset();
        ForgetPreferences();
    }

    static void ForgetPreferences()
    {
        ASSERT_EQ (JYPrefs::GetUserCount(), 0) << "a processor of another test is still alive";
        MakerUserFolder().deleteRecursively();
    }

    PresetManager& Presets() { return *probe->Gui().GetPresetManager(); }

    /** The database scans the folders again and the manager hears about it. */
    void Rescan()
    {
        auto* db = PresetDB::GetInstance();
        db->RequestRescan();
        ASSERT_TRUE (db->WaitForScanner (60000));
        PumpMessages (50);
    }

    juce::String Shown()
    {
        juce::StringArray shown;
        for (const auto& info : Presets().GetCurrentList())
            shown.add (info.displayName);
        return shown.joinIntoString (",");
    }

    static void Write (const char* collection, const char* category, const char* name, const char* keywords = "")
    {
        WritePresetFile (UserPresetRoot(), collection, category, name, { name, 2, keywords });
    }

    std::unique_ptr<ProbeControls> probe;
};

TEST_F (PresetManagerLists, TheDatabasesBroadcastBuildsTheListsAndTheShownGroupSurvivesRebuilds)
{
    Write ("Alpha", "Bass", "Sub", "dark");
    Write ("Alpha", "Keys", "Rhodes", "warm");
    Write ("Beta", "Keys", "Wurli", "warm");
    Rescan();

    auto& presets = Presets();
    EXPECT_EQ (presets.GetSelectedCategoryName(), names::AllPresets);
    EXPECT_EQ (Shown(), "Rhodes,Sub,Wurli");
    EXPECT_EQ (probe->Core().GetPresetCountForAudioThread(), 3);

    ASSERT_TRUE (presets.SelectCategory ("Keys"));
    EXPECT_EQ (Shown(), "Rhodes,Wurli");
    EXPECT_EQ (probe->Core().GetPresetCountForAudioThread(), 2) << "a new shown group publishes its size";

    // The current preset is found again in every rebuild, by its id.
    PresetInfo wurli;
    presets.GetPresetAt (1, wurli);
    presets.SetCurrentPreset (wurli);
    presets.SetSearchText ("warm");
    EXPECT_EQ (presets.GetSelectedCategoryName(), "Keys") << "a listed group stays shown";
    EXPECT_EQ (presets.GetCurrentPresetIndex(), 1);
    EXPECT_EQ (presets.GetGroupCount ("Keys"), 2);
    EXPECT_EQ (presets.GetGroupCount ("Bass"), 0);

    // A search that hides the shown group falls back to the first group by name.
    presets.SetSearchText ("dark");
    EXPECT_EQ (presets.GetSelectedCategoryName(), names::AllPresets);
    EXPECT_EQ (Shown(), "Sub");
    EXPECT_EQ (presets.GetCurrentPresetIndex(), -1);
    EXPECT_EQ (probe->Core().GetPresetCountForAudioThread(), 1);

    presets.SetSearchText ({});
    presets.SetTypeFilter (1);
    EXPECT_EQ (Shown(), "") << "no effects";
    EXPECT_EQ (probe->Core().GetPresetCountForAudioThread(), 0);
    presets.SetTypeFilter (0);
    EXPECT_EQ (probe->Core().GetPresetCountForAudioThread(), 3);
}

TEST_F (PresetManagerLists, RebuildsLeaveTheUnsavedChangesMarkAlone)
{
    Write ("Alpha", "Keys", "Rhodes");
    Rescan();
    auto& gui = probe->Gui();
    auto& presets = Presets();
    PresetInfo rhodes;
    presets.GetPresetAt (0, rhodes);
    presets.SetCurrentPreset (rhodes);

    gui.SetPresetModified (true, false);
    PresetDB::GetInstance()->SetFavorite (rhodes.presetID, true);  // the database broadcasts an update
    PumpMessages (50);
    Write ("Alpha", "Keys", "Wurli");
    Rescan();
    presets.SetSearchText ("wur");
    PumpMessages (50);

    EXPECT_EQ (presets.GetCurrentPreset().presetID, rhodes.presetID);
    EXPECT_TRUE (gui.IsPresetModified()) << "the player's edits still count as unsaved";
}

TEST_F (PresetManagerLists, CollectionsAndGroupsChosenByName)
{
    Write ("Alpha", "Keys", "Rhodes");
    Write ("Beta", "Keys", "Wurli");
    Rescan();
    auto& presets = Presets();

    presets.SelectCollection ("No Such Collection");
    EXPECT_EQ (Shown(), "Rhodes,Wurli") << "an unknown collection leaves the lists alone";
    EXPECT_EQ (presets.GetSelectedCollection(), "");

    presets.SelectCollection ("Beta");
    EXPECT_EQ (presets.GetSelectedCollection(), "Beta");
    EXPECT_EQ (Shown(), "Wurli");

    // Later broadcasts rebuild for the chosen collection.
    Write ("Beta", "Keys", "Clav");
    Rescan();
    EXPECT_EQ (Shown(), "Clav,Wurli");

    // A group that does not exist is made, empty, with its category name.
    EXPECT_TRUE (presets.SelectCategory ("Strings"));
    EXPECT_EQ (presets.GetSelectedCategoryName(), "Strings");
    EXPECT_TRUE (presets.GetCategoryNames().contains ("Strings"));
    EXPECT_EQ (presets.GetNumPresetsInCurrentList(), 0);
    EXPECT_FALSE (presets.SelectCategory ({}));
    EXPECT_EQ (presets.GetSelectedCategoryName(), "Strings");
}
} // namespace
