// The edits of the preset database: presets added, deleted and restored, categories deleted, favourites and
// recents, and what each leaves on disk.
#include <functional>

#include "support/LockedFolder.h"
#include "support/LogCapture.h"
#include "support/PresetDBFixture.h"

using namespace oxnel::test;

namespace
{
// Checks each edit of the preset database against three records: the info the caller passed in,
// the node in the tree and the files on disk. Two tables of cases drive the tests, and each case
// gets a rebuilt fixture with the same small library, so no case depends on the one before. The
// first table covers edits that succeed or are refused, the second the same edits when a folder
// will not let files go. The fixture makes the base members it needs public, because the case
// lambdas reach them through a reference to it.
class PresetDBEdits : public PresetDBTest
{
public:
    using PresetDBTest::db;
    using PresetDBTest::Info;
    using PresetDBTest::Node;
    using PresetDBTest::Rescan;
    using PresetDBTest::Settle;

    /** A small library: a factory preset, an edited factory preset (user copy over a factory file) and a user
        preset, all in Strings/Bowed. */
    void MakeLibrary()
    {
        WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Cello");
        WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Viola");
        // The same collection, category and name under both roots is what makes Viola an edited
        // factory preset. Its display name differs from the file name, so a test can tell whether
        // the user copy is still the one in use.
        WritePresetFile (UserPresetRoot(), "Strings", "Bowed", "Viola", { "My Viola" });
        WritePresetFile (UserPresetRoot(), "Strings", "Bowed", "Fiddle");
        // Comes after the files are written, so the database finds them when it starts.
        StartUp();
    }

    // The path is root, collection, category and name, the layout in which WritePresetFile puts
    // its files. FactoryFile gives the same path under the factory root, so the two name the two
    // versions of Viola.
    static juce::File UserFile (const char* name)
    {
        return UserPresetRoot().getChildFile ("Strings/Bowed").getChildFile (juce::String (name) + ".oxnelpreset");
    }
    static juce::File FactoryFile (const char* name)
    {
        return FactoryPresetRoot().getChildFile ("Strings/Bowed").getChildFile (juce::String (name) + ".oxnelpreset");
    }

    // The loops below clear and attach this log after the library is built, so it holds what the
    // edit itself sends. It is a member so that the checks can read it through the fixture.
    MessageLog messages;
};

TEST_F (PresetDBEdits, EdgeCases)
{
    struct Case
    {
        const char* what;
        // act makes the edit and tests what the call returns and does to the caller's info; check
        // then looks at what is left in the tree and on disk. Both take the fixture because each
        // case runs on a newly built one.
        std::function<void (PresetDBEdits&)> act, check;
    };

    const Case cases[] = {
        { "AddPreset creates an unknown collection and category, then updates the same node",
          [] (auto& t)
          {
              // The file is written first, since the info must point at a real preset file.
              const auto file = WritePresetFile (UserPresetRoot(), "New Set", "Leads", "Saw");
              PresetInfo info;
              info.collection = "New Set";
              info.category = "Leads";
              info.name = "Saw";
              info.displayName = "Saw";
              info.location = file.getFullPathName();
              info.presetID = "11111111111111111111111111111111";
              info.presetType = 2;
              t.db->AddPreset (info);
              info.displayName = "Saw Two";
              info.keywords = "bright";
              // Collection, category, name and ID are the same as in the first call, so this must
              // find the existing node and change it.
              t.db->AddPreset (info);
          },
          [] (auto& t)
          {
              const auto node = t.Node ("New Set", "Leads", "Saw");
              // A second node for the same preset would make this 2.
              EXPECT_EQ (node.getParent().getNumChildren(), 1);
              EXPECT_EQ (node["displayName"].toString(), "Saw Two");
              EXPECT_EQ (node["optionalKeywords"].toString(), "bright");
              // The info never set a file version or date, so AddPreset has to supply both itself.
              EXPECT_EQ ((int) node["preset_File_Version"], 1);
              EXPECT_TRUE (node["file_date"].toString().isNotEmpty());
              EXPECT_TRUE (UserPresetRoot().getChildFile ("New Set").isDirectory());
          } },

        { "AddPreset over a deleted factory preset clears its flag",
          [] (auto& t)
          {
              auto info = t.Info ("Strings", "Bowed", "Cello");
              // DeletePreset sets the flag in the info it is given. That same info, still flagged,
              // then goes to AddPreset, which must clear the flag there and in the node.
              ASSERT_TRUE (t.db->DeletePreset (info, false));
              ASSERT_TRUE (info.bIsDeletedFactoryPreset);
              t.db->AddPreset (info);
              EXPECT_FALSE (info.bIsDeletedFactoryPreset);
          },
          [] (auto& t)
          {
              // The property has to be gone, not merely set to false.
              EXPECT_FALSE (t.Node ("Strings", "Bowed", "Cello").hasProperty ("bFakeDeleted"));
              EXPECT_FALSE (t.Info ("Strings", "Bowed", "Cello").bIsDeletedFactoryPreset);
          } },

        { "DeletePreset on a factory preset keeps its file and flags it",
          [] (auto& t)
          {
              auto info = t.Info ("Strings", "Bowed", "Cello");
              // Unlike a user preset, a factory preset keeps its file; deletion is recorded in the
              // flag alone.
              EXPECT_TRUE (t.db->DeletePreset (info, true));
              EXPECT_TRUE (info.bIsDeletedFactoryPreset);
          },
          [] (auto& t)
          {
              EXPECT_TRUE (FactoryFile ("Cello").existsAsFile());
              EXPECT_TRUE ((bool) t.Node ("Strings", "Bowed", "Cello")["bFakeDeleted"]);
              // The factory file is still on disk, so a pass finds it again. The flag has to
              // survive that, or the deleted preset would come back.
              t.Rescan();
              EXPECT_TRUE (t.Info ("Strings", "Bowed", "Cello").bIsDeletedFactoryPreset) << "after a pass too";
          } },

        { "DeletePreset on an edited factory preset deletes the user copy and points at the factory file",
          [] (auto& t)
          {
              auto info = t.Info ("Strings", "Bowed", "Viola");
              // Makes sure that the case really starts from a user copy lying over a factory file.
              ASSERT_TRUE (info.bIsEditedFactoryPreset);
              EXPECT_TRUE (t.db->DeletePreset (info, true));
              // The info is changed in place: its location moves from the user copy, now gone, to
              // the factory file.
              EXPECT_EQ (info.location, FactoryFile ("Viola").getFullPathName());
          },
          [] (auto& t)
          {
              EXPECT_FALSE (UserFile ("Viola").exists());
              EXPECT_TRUE (FactoryFile ("Viola").existsAsFile());
              const auto node = t.Node ("Strings", "Bowed", "Viola");
              EXPECT_TRUE ((bool) node["bFakeDeleted"]);
              EXPECT_EQ (node["location"].toString(), FactoryFile ("Viola").getFullPathName());
              // The pass now finds the factory file alone and must not take it for a preset that
              // was never deleted.
              t.Rescan();
              EXPECT_TRUE (t.Info ("Strings", "Bowed", "Viola").bIsDeletedFactoryPreset) << "after a pass too";
          } },

        { "DeletePreset on a user preset deletes its file and node",
          [] (auto& t)
          {
              auto info = t.Info ("Strings", "Bowed", "Fiddle");
              EXPECT_TRUE (t.db->DeletePreset (info, true));
          },
          [] (auto& t)
          {
              EXPECT_FALSE (UserFile ("Fiddle").exists());
              EXPECT_FALSE (t.Node ("Strings", "Bowed", "Fiddle").isValid());
          } },

        { "DeletePreset of an unknown preset is false and changes nothing",
          [] (auto& t)
          {
              // Collection and category exist, so the lookup fails at the preset itself.
              PresetInfo info;
              info.collection = "Strings";
              info.category = "Bowed";
              info.presetID = "unknown";
              // Created just before the call, so the line looked for below comes from this
              // deletion.
              LogCapture log;
              EXPECT_FALSE (t.db->DeletePreset (info, true));
              EXPECT_TRUE (log.ContainsLineEndingWith ("PresetDB::DeletePreset finished result=false"));
          },
          [] (auto& t) { EXPECT_EQ (t.db->GetNumPresetsInCollection (t.db->FindCollection ("Strings")), 3); } },

        { "DeletePreset never deletes a file outside the user preset folder",
          [] (auto& t)
          {
              // This path is inside the test's isolated root but outside the user preset folder.
              // The next line creates a real file there, which a deletion without a limit would
              // remove.
              const auto outside = juce::File (IsolatedRoot()).getChildFile ("Keep/Me/Safe.oxnelpreset");
              WritePresetFile (juce::File (IsolatedRoot()), "Keep", "Me", "Safe");
              // Points the entry at the outside file by hand; the assertion below confirms that
              // the info takes its location from the node.
              t.Node ("Strings", "Bowed", "Fiddle").setProperty ("location", outside.getFullPathName(), nullptr);
              auto info = t.Info ("Strings", "Bowed", "Fiddle");
              ASSERT_EQ (info.location, outside.getFullPathName());
              LogCapture log;
              // The result is still true: the entry is deleted, and just the file is left where it
              // is.
              EXPECT_TRUE (t.db->DeletePreset (info, true));
              EXPECT_TRUE (log.ContainsText ("left " + outside.getFullPathName().quoted() + " alone"));
          },
          [] (auto&) { EXPECT_TRUE (juce::File (IsolatedRoot()).getChildFile ("Keep/Me/Safe.oxnelpreset").existsAsFile()); } },

        { "DeleteCategory deletes the user files and keeps factory presets flagged",
          [] (auto& t)
          {
              // The category is addressed by indexes, so the collection is looked up by name first
              // and the category within it.
              const int c = t.db->FindCollection ("Strings");
              t.db->DeleteCategory (c, t.db->FindCategory (c, "Bowed", false));
          },
          [] (auto& t)
          {
              // The three kinds end differently. Fiddle loses file and node, Viola loses its user
              // copy and becomes a flagged factory preset, and Cello keeps its file and gains the
              // flag.
              EXPECT_FALSE (UserFile ("Fiddle").exists());
              EXPECT_FALSE (UserFile ("Viola").exists());
              EXPECT_TRUE (FactoryFile ("Viola").existsAsFile());
              EXPECT_TRUE (FactoryFile ("Cello").existsAsFile());
              EXPECT_FALSE (t.Node ("Strings", "Bowed", "Fiddle").isValid());
              EXPECT_TRUE ((bool) t.Node ("Strings", "Bowed", "Viola")["bFakeDeleted"]);
              EXPECT_EQ (t.Node ("Strings", "Bowed", "Viola")["location"].toString(),
                         FactoryFile ("Viola").getFullPathName());
              EXPECT_TRUE ((bool) t.Node ("Strings", "Bowed", "Cello")["bFakeDeleted"]);
              EXPECT_TRUE (UserPresetRoot().getChildFile ("Strings/Bowed").isDirectory()) << "the folder stays";
          } },

        { "the 21st recent drops the oldest; a known one moves to the front without a save",
          [] (auto& t)
          {
              // Adds id0 to id20, which is 21 entries for a list that holds 20, so id0 falls out
              // and id20 is at the front.
              for (int i = 0; i < 21; ++i)
                  t.db->AddRecent ("id" + juce::String (i), true);
              const auto favourites = UserPresetRoot().getChildFile ("Favorites-And-Recents.xml");
              // With the file removed, a save by the next call would show, because it would create
              // the file again.
              favourites.deleteFile();
              t.db->AddRecent ("id5", true);
              EXPECT_FALSE (favourites.exists()) << "no save for a known entry";
          },
          [] (auto& t)
          {
              const auto& recents = t.db->GetRecents();
              // The size is asserted first because the lines below index into the list. Moving id5
              // to the front gives id5, id20, id19 and so on down to id1, still 20 entries.
              ASSERT_EQ (recents.size(), 20);
              EXPECT_EQ (recents.getFirst().presetID, "id5");
              EXPECT_EQ (recents[1].presetID, "id20");
              EXPECT_EQ (recents.getLast().presetID, "id1");
              // The log is filled through the message queue, so the update cannot be seen before
              // this.
              PumpMessages();
              EXPECT_TRUE (t.messages.messages.contains (PresetDB::updateRecentMessage));
          } },

        { "SetFavorite twice keeps one entry, off removes it",
          [] (auto& t)
          {
              t.db->SetFavorite ("a", true);
              // Switching on a favourite that is already on must not add it again: a and b make 2,
              // and taking a out leaves b alone.
              t.db->SetFavorite ("a", true);
              t.db->SetFavorite ("b", true);
              EXPECT_EQ (t.db->GetNumFavorites(), 2);
              t.db->SetFavorite ("a", false);
          },
          [] (auto& t)
          {
              EXPECT_EQ (t.db->GetFavorites(), juce::StringArray ("b"));
              EXPECT_TRUE (UserPresetRoot().getChildFile ("Favorites-And-Recents.xml").existsAsFile());
          } },

        { "restoring an unknown collection logs, stops the scanner, changes nothing and rescans",
          [] (auto& t)
          {
              // The whole tree is kept as text, so a change to a single property would show in the
              // comparison at the end.
              const auto before = t.db->GetCollection (t.db->FindCollection ("Strings")).tree.toXmlString();
              // Starts a pass so that the restore meets a running scanner and has to stop it,
              // which the second log line confirms.
              t.db->RequestRescan();
              LogCapture log;
              t.db->RestoreCollectionFromFactory ("Unknown", true);
              EXPECT_TRUE (log.ContainsLineEndingWith ("PresetDB::RestoreCollectionFromFactory(Unknown)"));
              EXPECT_TRUE (log.ContainsLineEndingWith (
                  "PresetDB::ImportCollection thread was running - stopping stopped result:true"));
              // Read before Settle, while the pass asked for by the restore is still under way.
              EXPECT_TRUE (t.db->IsScanning()) << "asked to rescan";
              t.Settle();
              EXPECT_EQ (t.db->GetCollection (t.db->FindCollection ("Strings")).tree.toXmlString(), before);
          },
          [] (auto& t) { EXPECT_TRUE (UserFile ("Viola").existsAsFile()); } },

        { "restoring a collection from the factory set",
          [] (auto& t) { t.db->RestoreAllFromFactory(); t.Settle(); },
          [] (auto& t)
          {
              // The restore removes the user copies that hide a factory file. Viola has one;
              // Fiddle exists in the user folder alone, so deleting it would lose the preset.
              EXPECT_FALSE (UserFile ("Viola").exists());
              EXPECT_TRUE (UserFile ("Fiddle").existsAsFile()) << "no factory counterpart: left alone";
              EXPECT_FALSE (t.Info ("Strings", "Bowed", "Viola").bIsEditedFactoryPreset);
              EXPECT_EQ (t.Info ("Strings", "Bowed", "Viola").location, FactoryFile ("Viola").getFullPathName());
          } },

        { "restoring one edited factory preset",
          [] (auto& t)
          {
              auto info = t.Info ("Strings", "Bowed", "Viola");
              // No pass follows here, unlike the restore of a collection, so the call itself must
              // correct both the info and the node.
              t.db->RestoreFactoryPreset (info);
              EXPECT_EQ (info.location, FactoryFile ("Viola").getFullPathName());
              EXPECT_EQ (info.name, "Viola");
              EXPECT_FALSE (info.bIsEditedFactoryPreset);
          },
          [] (auto& t)
          {
              EXPECT_FALSE (UserFile ("Viola").exists());
              EXPECT_EQ (t.Node ("Strings", "Bowed", "Viola")["location"].toString(),
                         FactoryFile ("Viola").getFullPathName());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // GoogleTest has already called SetUp once before the body runs, so each round first takes
        // that state down and then builds its own. The last round's state is left for GoogleTest's
        // closing TearDown.
        TearDown();
        SetUp();
        MakeLibrary();
        // Building the library may have left messages in the log, so it is emptied before it is
        // attached for this case.
        messages.messages.clear();
        db->addActionListener (&messages);
        c.act (*this);
        c.check (*this);
        // Detached while this round's database is still there; the next round begins by tearing
        // the fixture down.
        db->removeActionListener (&messages);
    }
}

// A folder of the library in which nothing can be deleted (as on a read-only disk): every edit that must remove a
// file that stays leaves that preset's entry as it was, says so, and names the file; a pass over the folders finds
// the same entries.
TEST_F (PresetDBEdits, AFileThatCannotBeDeletedKeepsItsEntry)
{
    // The folders are functions and not values, so each path is worked out when its case runs,
    // after the fixture has been rebuilt.
    const auto bowed = [] { return UserPresetRoot().getChildFile ("Strings/Bowed"); };
    const auto root = [] { return UserPresetRoot(); };
    const auto userPath = [] (const char* name) { return UserFile (name).getFullPathName(); };

    // Fiddle a user preset, Viola an edited factory preset (its user copy over the factory file), Cello a factory
    // preset: the state every case must leave.
    const auto unchanged = [&] (PresetDBEdits& t)
    {
        // Cello is left out of these checks on purpose: DeleteCategory has no user file to remove
        // for it and so does flag it as deleted.
        EXPECT_TRUE (UserFile ("Fiddle").existsAsFile());
        EXPECT_TRUE (UserFile ("Viola").existsAsFile());
        EXPECT_EQ (t.Info ("Strings", "Bowed", "Fiddle").location, userPath ("Fiddle"));
        const auto viola = t.Info ("Strings", "Bowed", "Viola");
        EXPECT_EQ (viola.location, userPath ("Viola"));
        // A deletion stopped half-way would show here as an entry that lost its edited mark,
        // gained the deleted one, or took the factory file's display name.
        EXPECT_TRUE (viola.bIsEditedFactoryPreset);
        EXPECT_FALSE (viola.bIsDeletedFactoryPreset);
        EXPECT_EQ (viola.displayName, "My Viola");
    };

    struct Case
    {
        const char* what;
        // The folder to lock: the category folder to hold on to the preset files, or the user root
        // to hold on to the favourites file.
        std::function<juce::File()> locked;
        std::function<void (PresetDBEdits&)> act;
    };

    const Case cases[] = {
        { "DeletePreset of a user preset", bowed,
          [&] (auto& t)
          {
              auto info = t.Info ("Strings", "Bowed", "Fiddle");
              juce::StringArray kept;
              LogCapture log;
              // The last argument collects the full path of each file that could not be deleted,
              // so that the caller can name it to the player.
              EXPECT_FALSE (t.db->DeletePreset (info, true, &kept));
              EXPECT_EQ (kept, juce::StringArray (userPath ("Fiddle")));
              EXPECT_TRUE (log.ContainsLineEndingWith ("PresetDB::DeletePreset finished result=false"));
              EXPECT_TRUE (log.ContainsText ("could not delete " + userPath ("Fiddle").quoted()));
          } },

        { "DeletePreset of an edited factory preset", bowed,
          [&] (auto& t)
          {
              auto info = t.Info ("Strings", "Bowed", "Viola");
              juce::StringArray kept;
              EXPECT_FALSE (t.db->DeletePreset (info, true, &kept));
              EXPECT_EQ (kept, juce::StringArray (userPath ("Viola")));
              // The flag has to wait until the file is gone; otherwise a preset whose user copy is
              // still on disk would count as deleted.
              EXPECT_FALSE (t.Node ("Strings", "Bowed", "Viola").hasProperty ("bFakeDeleted"));
          } },

        { "DeleteCategory", bowed,
          [&] (auto& t)
          {
              const int c = t.db->FindCollection ("Strings");
              auto kept = t.db->DeleteCategory (c, t.db->FindCategory (c, "Bowed", false));
              // Sorted so that the comparison does not depend on the order in which the category
              // was walked.
              kept.sort (false);
              EXPECT_EQ (kept, juce::StringArray (userPath ("Fiddle"), userPath ("Viola")));
              EXPECT_TRUE ((bool) t.Node ("Strings", "Bowed", "Cello")["bFakeDeleted"])
                  << "a factory preset without a user file is deleted as ever";
          } },

        { "RestoreFactoryPreset", bowed,
          [&] (auto& t)
          {
              auto info = t.Info ("Strings", "Bowed", "Viola");
              // A copy from before the call, because RestoreFactoryPreset writes into the info it
              // gets. After a failure the caller must still hold the old location and name.
              const auto before = info;
              juce::StringArray kept;
              LogCapture log;
              EXPECT_FALSE (t.db->RestoreFactoryPreset (info, &kept));
              EXPECT_EQ (kept, juce::StringArray (userPath ("Viola")));
              EXPECT_EQ (info.location, before.location);
              EXPECT_EQ (info.displayName, before.displayName);
              EXPECT_TRUE (info.bIsEditedFactoryPreset);
              EXPECT_TRUE (log.ContainsText ("Failed to restore factory preset by deleting file " + userPath ("Viola")));
          } },

        { "RestoreCollectionFromFactory", bowed,
          [&] (auto& t)
          {
              // Viola alone is named. Fiddle's file is in the same locked folder, but it has no
              // factory counterpart, so the restore does not try to delete it.
              EXPECT_EQ (t.db->RestoreCollectionFromFactory ("Strings", true), juce::StringArray (userPath ("Viola")));
              // Lets the pass started by the restore finish before the loop compares the entries.
              t.Settle();
          } },

        { "RestoreAllFromFactory", bowed,
          [&] (auto& t)
          {
              EXPECT_EQ (t.db->RestoreAllFromFactory(), juce::StringArray (userPath ("Viola")));
              t.Settle();
          } },

        { "SetFavorite and AddRecent", root,
          [&] (auto& t)
          {
              const auto file = UserPresetRoot().getChildFile ("Favorites-And-Recents.xml");
              juce::MemoryBlock before;
              // The file exists because the loop saved Cello as a favourite before it locked the
              // folder.
              ASSERT_TRUE (file.loadFileAsData (before));
              const auto fiddle = t.Info ("Strings", "Bowed", "Fiddle").presetID;
              const auto cello = t.Info ("Strings", "Bowed", "Cello").presetID;

              // The change is undone: what the player sees stays what the file holds.
              EXPECT_FALSE (t.db->SetFavorite (fiddle, true));
              EXPECT_EQ (t.db->GetFavorites(), juce::StringArray (cello));
              EXPECT_FALSE (t.db->SetFavorite (cello, false));
              EXPECT_EQ (t.db->GetFavorites(), juce::StringArray (cello));

              // A recent entry stays in memory for the session; only a new one needs the file.
              EXPECT_EQ (t.db->AddRecent (fiddle, true), PresetDB::FavouritesWrite::failed);
              EXPECT_EQ (t.db->GetRecents().getFirst().presetID, fiddle);
              EXPECT_EQ (t.db->AddRecent (fiddle, true), PresetDB::FavouritesWrite::notNeeded);

              juce::MemoryBlock after;
              ASSERT_TRUE (file.loadFileAsData (after));
              EXPECT_EQ (after, before) << "the favourites file is untouched";
              PumpMessages();
              EXPECT_FALSE (t.messages.messages.contains (PresetDB::updateEverythingMessage));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        SetUp();
        MakeLibrary();
        // Done before the folder is locked, so that a favourites file with one known entry exists
        // for the last case to compare with.
        db->SetFavorite (Info ("Strings", "Bowed", "Cello").presetID, true);
        PumpMessages();
        {
            // The lock lasts until the end of this block, so the edit and the first pass both run
            // under it.
            LockedFolder lock (c.locked());
            // The skip returns from the test body, so the remaining cases are not run either.
            if (! lock.IsActive())
                GTEST_SKIP() << "the folder cannot be locked here";

            messages.messages.clear();
            db->addActionListener (&messages);
            c.act (*this);
            PumpMessages();
            db->removeActionListener (&messages);
            // Limited to the single deletions, where nothing at all may change. DeleteCategory
            // still flags Cello and the restores start a pass, so an update message would be no
            // mistake there.
            if (juce::String (c.what).startsWith ("DeletePreset"))
                EXPECT_FALSE (messages.messages.contains (PresetDB::updateEverythingMessage)) << "nothing changed";
            unchanged (*this);

            // A pass rebuilds its picture from the folders. If an edit had altered just the entry,
            // or just the file, the two would differ now.
            Rescan();
            unchanged (*this);
        }
        // The same again with the folder unlocked, to show that the entries did not depend on the
        // lock.
        Rescan();
        unchanged (*this);
        // Cello, Viola and Fiddle: the user copy and the factory file of Viola must share one node
        // and not make a fourth.
        EXPECT_EQ (db->GetCollection (db->FindCollection ("Strings")).tree.getChildWithName ("Bowed").getNumChildren(),
                   3);
    }
}
} // namespace
