// The preset database while scanner passes run: edits made meanwhile win over the pass's findings, and a database
// deleted mid-pass waits for the pass and leaves whole files.
#include "core/SafeValueTreeReader.h"
#include "support/PresetDBFixture.h"

using namespace oxnel::test;

namespace
{
class PresetDBThreads : public PresetDBTest
{
protected:
    // Even-numbered sets go below the factory root, odd ones below the user root. With (6, 2, 10),
    // sets 0, 2 and 4 are factory and 1, 3 and 5 user, each with 2 x 10 files, 120 in all.
    static void MakeLibrary (int collections, int categories, int presets)
    {
        for (int c = 0; c < collections; ++c)
            for (int k = 0; k < categories; ++k)
                for (int p = 0; p < presets; ++p)
                    WritePresetFile (c % 2 == 0 ? FactoryPresetRoot() : UserPresetRoot(), "Set " + juce::String (c),
                                     "Cat " + juce::String (k), "P" + juce::String (p));
    }

    static void TouchAll (const juce::File& root, int seconds)
    {
        // The suffix filter leaves the times of the database's own files in that folder alone.
        for (const auto& f : root.findChildFiles (juce::File::findFiles, true, "*.oxnelpreset"))
            ShiftFileTime (f, seconds);
    }
};

TEST_F (PresetDBThreads, EditsMadeWhilePassesRunWin)
{
    MakeLibrary (6, 2, 10);
    StartUp();

    juce::StringArray added, addedIds, deleted, fakeDeleted, favourites;
    // 2 * round % 6 runs 0, 2, 4, 0, 2, 4: that is the factory set, and the user set is one above
    // it. Each set comes up twice, but with another round number, so no added or deleted name
    // repeats within a set.
    for (int round = 0; round < 6; ++round)
    {
        // Every file newer: the pass reads them all again while the edits below run on this thread.
        TouchAll (UserPresetRoot(), 5);
        db->RequestRescan();
        // Without a running pass the edits below would compete with nothing and the test would
        // prove nothing.
        ASSERT_TRUE (db->IsScanning());

        const auto set = "Set " + juce::String (2 * round % 6 + 1);
        const auto name = "Added " + juce::String (round);
        // The file is on disk before AddPreset, so the pass may come across it too; the id made
        // below tells afterwards whose record was kept.
        const auto file = WritePresetFile (UserPresetRoot(), set, "Cat 0", name);
        PresetInfo info;
        info.collection = set;
        info.category = "Cat 0";
        info.name = info.displayName = name;
        info.location = file.getFullPathName();
        info.presetID = juce::Uuid().toString();
        db->AddPreset (info);
        added.add (set + "/" + name);
        addedIds.add (info.presetID);

        // A factory preset deleted meanwhile keeps its file: only the edit knows of it.
        const auto factorySet = "Set " + juce::String (2 * round % 6);
        auto factoryVictim = Info (factorySet, "Cat 1", "P" + juce::String (round));
        ASSERT_TRUE (db->DeletePreset (factoryVictim, true));
        ASSERT_TRUE (factoryVictim.bIsDeletedFactoryPreset);
        fakeDeleted.add (factorySet + "/P" + juce::String (round));

        auto victim = Info (set, "Cat 1", "P" + juce::String (round));
        ASSERT_TRUE (victim.location.isNotEmpty());
        ASSERT_TRUE (db->DeletePreset (victim, true));
        deleted.add (set + "/P" + juce::String (round));

        // P9 outlives the deletions, which take P0 to P5. Rounds 0 and 3 mark the same preset, so
        // three ids are expected in the end and a repeated SetFavorite must not add a second
        // entry.
        auto favourite = Info (set, "Cat 1", "P9");
        db->SetFavorite (favourite.presetID, true);
        favourites.addIfNotAlreadyThere (favourite.presetID);
        db->AddRecent (info.presetID, true);

        // A further request while the pass runs makes one more pass.
        if (round % 2 == 0)
            db->RequestRescan();
        PumpMessages (round * 3);
    }
    Settle();

    for (int i = 0; i < added.size(); ++i)
        EXPECT_EQ (Node (added[i].upToFirstOccurrenceOf ("/", false, false), "Cat 0",
                         added[i].fromFirstOccurrenceOf ("/", false, false))["id"]
                       .toString(),
                   addedIds[i])
            << added[i] << ": the added node keeps the id it was given";
    // A deleted factory preset keeps its node and carries a flag, whereas the node of a deleted
    // user preset is gone, as the next loop checks.
    for (const auto& entry : fakeDeleted)
        EXPECT_TRUE ((bool) Node (entry.upToFirstOccurrenceOf ("/", false, false), "Cat 1",
                                  entry.fromFirstOccurrenceOf ("/", false, false))["bFakeDeleted"])
            << entry;
    for (const auto& entry : deleted)
        EXPECT_FALSE (Node (entry.upToFirstOccurrenceOf ("/", false, false), "Cat 1",
                            entry.fromFirstOccurrenceOf ("/", false, false))
                          .isValid())
            << entry;
    // The arrays are compared whole, so the order in which the favourites were first marked counts
    // too.
    EXPECT_EQ (db->GetFavorites(), favourites);
    EXPECT_EQ (db->GetNumRecents(), 6);

    // What was saved reads back as the same database.
    db->Save (true);
    const auto collectionsBefore = db->GetNumCollections();
    ReopenDatabase();
    EXPECT_EQ (db->GetNumCollections(), collectionsBefore);
    EXPECT_EQ (db->GetFavorites(), favourites);
    for (const auto& entry : added)
        EXPECT_TRUE (Node (entry.upToFirstOccurrenceOf ("/", false, false), "Cat 0",
                           entry.fromFirstOccurrenceOf ("/", false, false))
                         .isValid())
            << entry;
}

TEST_F (PresetDBThreads, ADatabaseDeletedMidPassWaitsAndLeavesWholeFiles)
{
    MakeLibrary (4, 3, 40);
    db->Load();
    db->SetFavorite ("abc", true);
    db->StartScanner();
    // If the 4 x 3 x 40 = 480 files were already read, the reset below would not meet a running
    // pass.
    ASSERT_TRUE (db->IsScanning());
    db.reset();

    const auto files = UserPresetRoot().findChildFiles (juce::File::findFiles, false, "*.presetdb");
    // An empty list would let the loop below succeed without having looked at a single file.
    EXPECT_FALSE (files.isEmpty());
    for (const auto& f : files)
    {
        juce::String problem;
        const auto root = SafeValueTreeReader::ReadFile (f, &problem);
        EXPECT_TRUE (root.isValid()) << f.getFullPathName() << ": " << problem;
        EXPECT_TRUE (root.getChildWithName ("Collection_PresetTree").isValid()) << f.getFullPathName();
    }
    EXPECT_NE (juce::parseXML (UserPresetRoot().getChildFile ("Favorites-And-Recents.xml").loadFileAsString()),
               nullptr);
    EXPECT_EQ (UserPresetRoot().findChildFiles (juce::File::findFiles | juce::File::findDirectories, false, "*temp*")
                   .size(),
               0);

    db = std::make_unique<PresetDB>();
    db->Load();
    // Only a lower bound: the point is that the files left behind can be loaded again, not how
    // many collections they list.
    EXPECT_GE (db->GetNumCollections(), 1);
}
} // namespace
