// A change of the user preset folder is a switch of library: each folder keeps its own collection files, favourites
// and recents, whatever the database held in memory when the folder changed.
#include "core/JYPrefs.h"
#include "platform/FileNames.h"
#include "support/LockedFolder.h"
#include "support/LogCapture.h"
#include "support/PresetDBFixture.h"

using namespace oxnel::test;

namespace
{
class PresetLibrarySwitch : public PresetDBTest
{
protected:
    static juce::File LibraryA() { return UserPresetRoot(); }
    static juce::File LibraryB() { return juce::File (IsolatedRoot()).getChildFile ("Library B"); }

    /** A library as a session of its own leaves it: the presets Mine/Bass/<names>, its collection files, and a
        favourites file with the first preset as favourite and every preset as recent (the last one newest).
        Answers the presets' ids in the order given. */
    juce::StringArray MakeLibrary (const juce::File& root, const juce::StringArray& names)
    {
        for (const auto& name : names)
            WritePresetFile (root, "Mine", "Bass", name);

        db.reset();
        db = std::make_unique<PresetDB>();
        EXPECT_TRUE (PresetDB::SetUserPresetFolder (root.getFullPathName()));
        StartUp();

        juce::StringArray ids;
        for (const auto& name : names)
            ids.add (Node ("Mine", "Bass", name)["id"].toString());
        EXPECT_TRUE (db->SetFavorite (ids[0], true));
        for (const auto& id : ids)
            db->AddRecent (id, false);

        db.reset(); // the last user saves
        db = std::make_unique<PresetDB>();
        return ids;
    }

    /** Starts a session on the folder, as the first instance's start-up does. */
    void StartOn (const juce::File& root)
    {
        db.reset();
        db = std::make_unique<PresetDB>();
        EXPECT_TRUE (PresetDB::SetUserPresetFolder (root.getFullPathName()));
        StartUp();
    }

    juce::StringArray RecentIDs() const
    {
        juce::StringArray ids;
        for (const auto& entry : db->GetRecents())
            ids.add (entry.presetID);
        return ids;
    }

    /** The names of the entries lying directly in the folder, sorted. */
    static juce::StringArray Entries (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (entry.getFileName());
        names.sort (false);
        return names;
    }

    static juce::String Favourites (const juce::File& root)
    {
        return root.getChildFile (PresetDB::favouritesFileName).loadFileAsString();
    }
};

TEST_F (PresetLibrarySwitch, EachFolderKeepsItsOwnFilesAndIdsBothWaysAndOverRestarts)
{
    const auto idsA = MakeLibrary (LibraryA(), { "Alpha", "Alpha Two", "Gone" });
    const auto idsB = MakeLibrary (LibraryB(), { "Beta" });
    const auto filesOfB = Entries (LibraryB());
    const auto favouritesOfB = Favourites (LibraryB());

    StartOn (LibraryA());
    ASSERT_EQ (Node ("Mine", "Bass", "Alpha")["id"].toString(), idsA[0]);

    // What this session changed and has not written yet: a recent moved to the front, a preset deleted.
    EXPECT_EQ (db->AddRecent (idsA[0], false), PresetDB::FavouritesWrite::notNeeded);
    auto gone = Info ("Mine", "Bass", "Gone");
    ASSERT_TRUE (db->DeletePreset (gone, false));

    MessageLog messages;
    db->addActionListener (&messages);
    juce::StringArray notSaved;
    ASSERT_TRUE (PresetDB::SetUserPresetFolder (LibraryB().getFullPathName(), &notSaved));
    EXPECT_TRUE (notSaved.isEmpty()) << notSaved.joinIntoString ("\n");

    // B is read as a start reads it; none of A is in memory, and nothing of A reached B's folder.
    EXPECT_EQ (db->GetUserPresetFolder(), juce::File::addTrailingSeparator (LibraryB().getFullPathName()));
    EXPECT_EQ (JYPrefs::GetInstance()->GetUserPresetFolder(), db->GetUserPresetFolder());
    EXPECT_EQ (Node ("Mine", "Bass", "Beta")["id"].toString(), idsB[0]);
    EXPECT_FALSE (Node ("Mine", "Bass", "Alpha").isValid());
    EXPECT_EQ (db->GetFavorites(), juce::StringArray (idsB[0]));
    EXPECT_EQ (RecentIDs(), juce::StringArray (idsB[0]));
    EXPECT_EQ (Entries (LibraryB()), filesOfB);
    EXPECT_EQ (Favourites (LibraryB()), favouritesOfB) << "the switch itself writes nothing into the new folder";
    PumpMessages (50);
    EXPECT_TRUE (messages.messages.contains (PresetDB::updateEverythingMessage)) << "every manager rebuilds";

    Settle(); // the pass over B ends with a save of B's library
    EXPECT_EQ (Node ("Mine", "Bass", "Beta")["id"].toString(), idsB[0]);
    EXPECT_EQ (db->GetFavorites(), juce::StringArray (idsB[0]));
    EXPECT_FALSE (Favourites (LibraryB()).contains ("Alpha"));

    // Back to A: A's files were written when it was left, with what the session had changed.
    ASSERT_TRUE (PresetDB::SetUserPresetFolder (LibraryA().getFullPathName()));
    EXPECT_EQ (Node ("Mine", "Bass", "Alpha")["id"].toString(), idsA[0]);
    EXPECT_EQ (Node ("Mine", "Bass", "Alpha Two")["id"].toString(), idsA[1]);
    EXPECT_FALSE (Node ("Mine", "Bass", "Gone").isValid());
    EXPECT_FALSE (Node ("Mine", "Bass", "Beta").isValid());
    EXPECT_EQ (db->GetFavorites(), juce::StringArray (idsA[0]));
    EXPECT_EQ (RecentIDs(), juce::StringArray (idsA[0], idsA[1]));
    Settle();
    EXPECT_FALSE (Favourites (LibraryA()).contains ("Beta"));
    db->removeActionListener (&messages);

    // A start on either folder finds that folder's library.
    StartOn (LibraryB());
    EXPECT_EQ (Node ("Mine", "Bass", "Beta")["id"].toString(), idsB[0]);
    EXPECT_EQ (db->GetFavorites(), juce::StringArray (idsB[0]));
    EXPECT_EQ (RecentIDs(), juce::StringArray (idsB[0]));

    StartOn (LibraryA());
    EXPECT_EQ (Node ("Mine", "Bass", "Alpha")["id"].toString(), idsA[0]);
    EXPECT_EQ (db->GetFavorites(), juce::StringArray (idsA[0]));
    EXPECT_EQ (RecentIDs(), juce::StringArray (idsA[0], idsA[1]));
}

TEST_F (PresetLibrarySwitch, TheFolderInUseChangesNothingAndTheStartUpsFolderIsOnlySet)
{
    MakeLibrary (LibraryB(), { "Beta" });
    MakeLibrary (LibraryA(), { "Alpha" });

    // The start-up names the stored folder before the load: nothing is read or written for the default one.
    const auto favouritesOfA = Favourites (LibraryA());
    LibraryA().getChildFile (PresetDB::favouritesFileName).setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    db.reset();
    db = std::make_unique<PresetDB>();
    ASSERT_TRUE (PresetDB::SetUserPresetFolder (LibraryB().getFullPathName()));
    EXPECT_EQ (db->GetNumCollections(), 0);
    EXPECT_FALSE (db->IsScanning());
    StartUp();
    EXPECT_TRUE (Node ("Mine", "Bass", "Beta").isValid());
    EXPECT_FALSE (Node ("Mine", "Bass", "Alpha").isValid());
    EXPECT_EQ (Favourites (LibraryA()), favouritesOfA);
    EXPECT_EQ (LibraryA().getChildFile (PresetDB::favouritesFileName).getLastModificationTime().getYear(), 2001);

    // The folder in use, in any spelling of it: no save, no load, no pass, no message.
    const auto favouritesFile = LibraryB().getChildFile (PresetDB::favouritesFileName);
    favouritesFile.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    MessageLog messages;
    db->addActionListener (&messages);
    for (const auto& spelling : { LibraryB().getFullPathName(), juce::File::addTrailingSeparator (LibraryB().getFullPathName()) })
    {
        ASSERT_TRUE (PresetDB::SetUserPresetFolder (spelling));
        EXPECT_FALSE (db->IsScanning());
    }
    PumpMessages (50);
    EXPECT_TRUE (messages.messages.isEmpty()) << messages.messages.joinIntoString (", ");
    EXPECT_EQ (favouritesFile.getLastModificationTime().getYear(), 2001);
    EXPECT_TRUE (Node ("Mine", "Bass", "Beta").isValid());
    db->removeActionListener (&messages);
}

TEST_F (PresetLibrarySwitch, APassOverTheOldFolderEndsThereAndNothingItFindsLandsInTheNewLibrary)
{
    MakeLibrary (LibraryB(), { "Beta" });
    for (int i = 0; i < 200; ++i)
        WritePresetFile (LibraryA(), "Big", "Cat " + juce::String (i % 4), "P" + juce::String (i));
    StartOn (LibraryA());
    ASSERT_GE (db->FindCollection ("Big"), 0);
    const auto filesOfB = Entries (LibraryB());

    // A pass is out over A (new files to read) when the folder changes.
    for (int i = 0; i < 200; ++i)
        WritePresetFile (LibraryA(), "Later", "Cat", "Q" + juce::String (i));
    db->RequestRescan();
    ASSERT_TRUE (db->IsScanning());
    ASSERT_TRUE (PresetDB::SetUserPresetFolder (LibraryB().getFullPathName()));

    Settle();
    EXPECT_EQ (db->FindCollection ("Big"), -1);
    EXPECT_EQ (db->FindCollection ("Later"), -1);
    EXPECT_TRUE (Node ("Mine", "Bass", "Beta").isValid());
    EXPECT_EQ (Entries (LibraryB()), filesOfB);
    EXPECT_TRUE (LibraryA().getChildFile ("Big.presetdb").existsAsFile());

    // A's library, with what the pass found before it ended, is A's again at the next switch.
    ASSERT_TRUE (PresetDB::SetUserPresetFolder (LibraryA().getFullPathName()));
    Settle();
    EXPECT_EQ (db->GetNumPresetsInCollection (db->FindCollection ("Big")), 200);
    EXPECT_EQ (db->GetNumPresetsInCollection (db->FindCollection ("Later")), 200);
    EXPECT_FALSE (Node ("Mine", "Bass", "Beta").isValid());
}

TEST_F (PresetLibrarySwitch, OldFilesThatCannotBeWrittenAreNamedAndTheSwitchHappens)
{
    struct Case
    {
        const char* what;
        bool removeFolder; // else the folder is locked
    };

    // The folder that is gone first: a file system that cannot lock a folder skips the rest.
    for (const auto& c : { Case { "a folder that is gone", true }, Case { "a read-only folder", false } })
    {
        SCOPED_TRACE (c.what);
        db.reset();
        LibraryA().deleteRecursively();
        LibraryB().deleteRecursively();
        const auto idsB = MakeLibrary (LibraryB(), { "Beta" });
        const auto idsA = MakeLibrary (LibraryA(), { "Alpha", "Alpha Two" });
        StartOn (LibraryA());
        const auto favouritesOfA = Favourites (LibraryA());
        const auto filesOfB = Entries (LibraryB());
        const auto favouritesOfB = Favourites (LibraryB());

        // A change that only the switch would write.
        EXPECT_EQ (db->AddRecent (idsA[0], false), PresetDB::FavouritesWrite::notNeeded);

        std::unique_ptr<LockedFolder> lock;
        if (c.removeFolder)
        {
            ASSERT_TRUE (LibraryA().deleteRecursively());
        }
        else
        {
            lock = std::make_unique<LockedFolder> (LibraryA());
            if (! lock->IsActive())
                GTEST_SKIP() << "this file system cannot lock a folder";
        }

        juce::StringArray notSaved;
        ASSERT_TRUE (PresetDB::SetUserPresetFolder (LibraryB().getFullPathName(), &notSaved));
        EXPECT_TRUE (notSaved.contains (LibraryA().getChildFile (PresetDB::favouritesFileName).getFullPathName()))
            << notSaved.joinIntoString ("\n");
        EXPECT_TRUE (notSaved.contains (LibraryA().getChildFile ("Mine.presetdb").getFullPathName()));
        for (const auto& path : notSaved)
            EXPECT_TRUE (FileNames::IsInside (path, LibraryA().getFullPathName())) << path;

        // The new library is in use and its folder untouched; the old one is as it was, or still gone.
        EXPECT_EQ (Node ("Mine", "Bass", "Beta")["id"].toString(), idsB[0]);
        EXPECT_EQ (db->GetFavorites(), juce::StringArray (idsB[0]));
        EXPECT_FALSE (Node ("Mine", "Bass", "Alpha").isValid());
        EXPECT_EQ (Entries (LibraryB()), filesOfB);
        EXPECT_EQ (Favourites (LibraryB()), favouritesOfB);
        if (c.removeFolder)
            EXPECT_FALSE (LibraryA().exists()) << "a folder that is gone is not made again";
        else
            EXPECT_EQ (Favourites (LibraryA()), favouritesOfA);

        Settle();
        EXPECT_FALSE (Favourites (LibraryB()).contains ("Alpha"));
        if (c.removeFolder)
            EXPECT_FALSE (LibraryA().exists());
    }
}

TEST_F (PresetLibrarySwitch, APresetSavedIntoThePreviousFolderStaysOutOfTheNewLibrary)
{
    MakeLibrary (LibraryB(), { "Beta" });
    StartOn (LibraryA());
    ASSERT_TRUE (PresetDB::SetUserPresetFolder (LibraryB().getFullPathName()));

    // A save that was under way writes where it was asked to, into A; B's library does not list it.
    PresetInfo info;
    info.collection = "Mine";
    info.category = "Late";
    info.name = info.displayName = "Late Save";
    info.location = WritePresetFile (LibraryA(), "Mine", "Late", "Late Save").getFullPathName();
    info.presetID = juce::Uuid().toString();
    LogCapture log;
    db->AddPreset (info);
    EXPECT_TRUE (log.ContainsText ("lies outside the user preset folder")) << log.Lines().joinIntoString ("\n");
    EXPECT_EQ (db->FindCategory (db->FindCollection ("Mine"), "Late", false), -1);
    EXPECT_FALSE (LibraryB().getChildFile ("Mine/Late").exists());

    Settle();
    ASSERT_TRUE (PresetDB::SetUserPresetFolder (LibraryA().getFullPathName()));
    Settle();
    EXPECT_TRUE (Node ("Mine", "Late", "Late Save").isValid()) << "A's own pass lists it";
}
} // namespace
