// The preset scanner against small folder fixtures: each case lays out files, starts the instance (load, first
// pass), changes the folders, runs a second pass and checks the database, the disk and what was read.
#include <functional>

#include "core/SafeValueTreeReader.h"
#include "platform/FileNames.h"
#include "support/LogCapture.h"
#include "support/PresetDBFixture.h"
#include "support/RawFileNames.h"

using namespace oxnel::test;

namespace
{
// Compares what two scanner passes make of a small preset library, with a step between them that
// changes files or settings. RunCase drives the passes; it counts the files read in the second one
// and keeps the broadcasts in messages, so the checks can tell a skipped file from one read again.
// The base members are made public because the case lambdas reach them through a PresetScanner
// reference. Values noted between the passes travel to the check in remembered.
class PresetScanner : public PresetDBTest
{
public:
    using PresetDBTest::db;
    using PresetDBTest::Info;
    using PresetDBTest::Node;
    using PresetDBTest::Rescan;

    juce::int64 ReadsOfLastPass() const { return readsOfLastPass; }

    // The first two steps may be empty functions, but check is called without a test and must be
    // given. If the first pass sends no broadcast, the case ends there and check does not run.
    void RunCase (const std::function<void()>& before, const std::function<void()>& between,
                  const std::function<void()>& check)
    {
        if (before)
            before();
        // Added before the start so that the broadcast of the first pass is caught. Action
        // messages are delivered through the message queue, hence the pumping before the log is
        // read.
        db->addActionListener (&messages);
        StartUp();
        PumpMessages();
        ASSERT_TRUE (messages.messages.contains (PresetDB::updateEverythingMessage)) << "the first pass broadcasts";

        if (between)
            between();
        // Lets messages and work left from the first pass or from between finish before the log is
        // cleared. What check finds in it then comes from the second pass.
        PumpMessages();
        Settle();
        messages.messages.clear();
        const auto readsBefore = db->GetPresetFilesRead();
        Rescan();
        // The database counts reads as a running total, so the difference belongs to this pass: 2
        // before and 3 after gives 1. A later direct Rescan() leaves this value as it is.
        readsOfLastPass = db->GetPresetFilesRead() - readsBefore;
        PumpMessages();
        check();
        db->removeActionListener (&messages);
    }

    // Gives an empty string when there is no such node, as an invalid tree has no properties.
    juce::String IdOf (const juce::String& collection, const juce::String& category, const juce::String& name)
    {
        return Node (collection, category, name)["id"].toString();
    }

    MessageLog messages;
    juce::int64 readsOfLastPass = 0;
    // The case lambdas capture nothing, so an id noted in between is kept here for check. It is
    // cleared before each edge case.
    juce::StringPairArray remembered;
};

TEST_F (PresetScanner, UnchangedLibraryReadsNothingButBroadcastsAndSaves)
{
    juce::String treesBefore;
    RunCase (
        []
        {
            WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Cello");
            WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Viola");
            WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep");
        },
        [&]
        {
            // The full XML of the collections, ids and order included, so any change by the second
            // pass would show.
            for (int c = 0; c < db->GetNumCollections(); ++c)
                treesBefore << db->GetCollection (c).tree.toXmlString();
            // With the collection files gone, finding them afterwards proves that a pass saves
            // even when it has read nothing.
            for (const auto& f : UserPresetRoot().findChildFiles (juce::File::findFiles, false, "*.presetdb"))
                f.deleteFile();
        },
        [&]
        {
            // Files that have not changed are recognised without being opened.
            EXPECT_EQ (ReadsOfLastPass(), 0);
            juce::String treesAfter;
            for (int c = 0; c < db->GetNumCollections(); ++c)
                treesAfter << db->GetCollection (c).tree.toXmlString();
            EXPECT_EQ (treesAfter, treesBefore);
            EXPECT_TRUE (messages.messages.contains (PresetDB::updateEverythingMessage));
            // No preset was put into "User Presets", yet its collection file has to be written as
            // well.
            for (const char* name : { "Strings.presetdb", "Mine.presetdb", "User Presets.presetdb" })
                EXPECT_TRUE (UserPresetRoot().getChildFile (name).existsAsFile()) << name;
        });
}

TEST_F (PresetScanner, EdgeCases)
{
    struct Case
    {
        const char* what;
        // Each step gets the fixture as its argument. An empty {} leaves the step out, which the
        // loop at the end tests for.
        std::function<void (PresetScanner&)> before, between, check;
    };

    const Case cases[] = {
        { "a touched file is read again, keeps its id and moves last",
          [] (auto&)
          {
              WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep");
              WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Round");
          },
          [] (auto& t)
          {
              t.remembered.set ("id", t.IdOf ("Mine", "Bass", "Deep"));
              const auto file = WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep", { "Deeper" });
              // Two writes close together could bear the same file time, so the time is moved on
              // to make the file clearly newer.
              ShiftFileTime (file, 10);
          },
          [] (auto& t)
          {
              // Round is unchanged and not opened, so one read is expected, not two.
              EXPECT_EQ (t.ReadsOfLastPass(), 1);
              const auto bass = t.Node ("Mine", "Bass", "Deep").getParent();
              ASSERT_EQ (bass.getNumChildren(), 2);
              // The order changes from Deep, Round to Round, Deep, because the node read again
              // goes to the end. The node type is still the file name; the new text "Deeper" shows
              // up in displayName.
              EXPECT_EQ (bass.getChild (1).getType().toString(), "Deep");
              EXPECT_EQ (bass.getChild (1)["id"].toString(), t.remembered["id"]);
              EXPECT_EQ (bass.getChild (1)["displayName"].toString(), "Deeper");
          } },

        { "a user file over a factory preset keeps the factory id",
          [] (auto&) { WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Cello"); },
          [] (auto& t)
          {
              t.remembered.set ("id", t.IdOf ("Strings", "Bowed", "Cello"));
              EXPECT_TRUE ((bool) t.Node ("Strings", "Bowed", "Cello")["isfactorypreset"]);
              // Has the same collection, category and name as the factory file, so both stand for
              // one preset.
              WritePresetFile (UserPresetRoot(), "Strings", "Bowed", "Cello", { "My Cello" });
          },
          [] (auto& t)
          {
              const auto node = t.Node ("Strings", "Bowed", "Cello");
              // One node stands for both files: it keeps the factory id, so whatever refers to
              // that id still finds the preset, but its location is now the user file.
              EXPECT_EQ (node.getParent().getNumChildren(), 1);
              EXPECT_EQ (node["id"].toString(), t.remembered["id"]);
              EXPECT_FALSE ((bool) node["isfactorypreset"]);
              EXPECT_EQ (node["location"].toString(),
                         UserPresetRoot().getChildFile ("Strings/Bowed/Cello.oxnelpreset").getFullPathName());
              EXPECT_TRUE (t.Info ("Strings", "Bowed", "Cello").bIsEditedFactoryPreset);
          } },

        { "a deleted factory preset stays deleted, even when its file is newer",
          [] (auto&) { WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Cello"); },
          [] (auto& t)
          {
              auto info = t.Info ("Strings", "Bowed", "Cello");
              ASSERT_TRUE (t.db->DeletePreset (info, true));
              // A newer time would normally cause a read, so this shows that the deletion mark
              // comes first.
              ShiftFileTime (FactoryPresetRoot().getChildFile ("Strings/Bowed/Cello.oxnelpreset"), 10);
          },
          [] (auto& t)
          {
              EXPECT_EQ (t.ReadsOfLastPass(), 0);
              EXPECT_TRUE ((bool) t.Node ("Strings", "Bowed", "Cello")["bFakeDeleted"]);
              // Deleting a factory preset marks its node and leaves the file, which is what makes
              // restoring possible.
              EXPECT_TRUE (FactoryPresetRoot().getChildFile ("Strings/Bowed/Cello.oxnelpreset").existsAsFile());
          } },

        { "the module presets folder is never a collection",
          [] (auto&)
          {
              WritePresetFile (FactoryPresetRoot(), "__Module_Presets__", "Cat", "A");
              // The name is tried in both roots, since each is scanned for collections.
              WritePresetFile (UserPresetRoot(), "__Module_Presets__", "Cat", "B");
          },
          {},
          [] (auto& t)
          {
              EXPECT_EQ (t.db->FindCollection ("__Module_Presets__"), -1);
              // This is the running total, not the count of the last pass, so neither pass opened
              // a file in there.
              EXPECT_EQ (t.db->GetPresetFilesRead(), 0);
          } },

        { "an empty category leaves no node",
          [] (auto&)
          {
              WritePresetFile (UserPresetRoot(), "Keys", "Soft", "A");
              UserPresetRoot().getChildFile ("Keys/Empty").createDirectory();
          },
          {},
          [] (auto& t)
          {
              const int c = t.db->FindCollection ("Keys");
              EXPECT_EQ (t.db->FindCategory (c, "Empty", false), -1);
              // The sibling category shows that Empty is missing for lack of presets, not because
              // the collection was passed over.
              EXPECT_GE (t.db->FindCategory (c, "Soft", false), 0);
          } },

        { "a vanished collection goes with its collection file",
          [] (auto&) { WritePresetFile (UserPresetRoot(), "Gone", "Cat", "A"); },
          [] (auto& t)
          {
              // Confirms that the first pass made both the collection and its file; otherwise
              // their absence later would prove nothing.
              EXPECT_GE (t.db->FindCollection ("Gone"), 0);
              EXPECT_TRUE (UserPresetRoot().getChildFile ("Gone.presetdb").existsAsFile());
              UserPresetRoot().getChildFile ("Gone").deleteRecursively();
          },
          [] (auto& t)
          {
              EXPECT_EQ (t.db->FindCollection ("Gone"), -1);
              EXPECT_FALSE (UserPresetRoot().getChildFile ("Gone.presetdb").exists());
          } },

        { "a folder change swaps the old user presets for the new ones",
          [] (auto&) { WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Old"); },
          [] (auto&)
          {
              const auto other = juce::File (IsolatedRoot()).getChildFile ("Other Presets");
              // Collection and category have the same names as in the old folder, so the old
              // preset has to go although its collection and category live on.
              WritePresetFile (other, "Mine", "Bass", "New");
              EXPECT_TRUE (PresetDB::SetUserPresetFolder (other.getFullPathName()));
          },
          [] (auto& t)
          {
              EXPECT_FALSE (t.Node ("Mine", "Bass", "Old").isValid());
              EXPECT_TRUE (t.Node ("Mine", "Bass", "New").isValid());
              // UserPresetRoot() still means the old folder here: changing the setting does not
              // touch the files there.
              EXPECT_TRUE (UserPresetRoot().getChildFile ("Mine/Bass/Old.oxnelpreset").existsAsFile());
          } },

        { "queued imported folders alone are scanned",
          [] (auto&) { WritePresetFile (UserPresetRoot(), "Kept", "Cat", "A"); },
          [] (auto& t)
          {
              WritePresetFile (UserPresetRoot(), "Kept", "Cat", "Unseen");
              WritePresetFile (UserPresetRoot(), "Imported", "Pads", "Warm");
              // A queued folder limits the next pass to itself. Kept is changed and then deleted
              // on disk, and that pass must notice neither.
              t.db->QueueImportedFolder (UserPresetRoot().getChildFile ("Imported").getFullPathName());
              UserPresetRoot().getChildFile ("Kept").deleteRecursively();
          },
          [] (auto& t)
          {
              // The one read is Warm from the queued folder.
              EXPECT_EQ (t.ReadsOfLastPass(), 1);
              EXPECT_TRUE (t.Node ("Imported", "Pads", "Warm").isValid());
              EXPECT_GE (t.db->FindCollection ("Kept"), 0) << "an import pass removes no collection";
              EXPECT_FALSE (t.Node ("Kept", "Cat", "Unseen").isValid());
              t.Rescan();
              EXPECT_EQ (t.db->FindCollection ("Kept"), -1) << "the queue is empty: the next pass is a full one";
          } },

        { "a file that is not a value tree has no node and stays on disk",
          [] (auto&)
          {
              WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Good");
              // Has the right extension but no readable content, so it is found as a preset file
              // and fails when it is read.
              UserPresetRoot().getChildFile ("Mine/Bass/Junk.oxnelpreset").replaceWithText ("not a tree");
          },
          {},
          [] (auto& t)
          {
              EXPECT_FALSE (t.Node ("Mine", "Bass", "Junk").isValid());
              EXPECT_TRUE (t.Node ("Mine", "Bass", "Good").isValid());
              EXPECT_TRUE (UserPresetRoot().getChildFile ("Mine/Bass/Junk.oxnelpreset").existsAsFile());
          } },

        { "a newer file that no longer reads loses its node until it reads again",
          [] (auto&) { WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep", { "Deep One" }); },
          [] (auto& t)
          {
              // The node has to exist first, or its absence after the damage would say nothing.
              ASSERT_TRUE (t.Node ("Mine", "Bass", "Deep").isValid());
              const auto file = UserPresetRoot().getChildFile ("Mine/Bass/Deep.oxnelpreset");
              file.replaceWithText ("damaged");
              ShiftFileTime (file, 10);
          },
          [] (auto& t)
          {
              // A read that fails is counted too, so the damaged file shows up as 1.
              EXPECT_EQ (t.ReadsOfLastPass(), 1);
              EXPECT_FALSE (t.Node ("Mine", "Bass", "Deep").isValid()) << "a preset the scan skips is not listed";
              EXPECT_TRUE (UserPresetRoot().getChildFile ("Mine/Bass/Deep.oxnelpreset").existsAsFile());

              WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep", { "Deep Two" });
              // Moved further on than the damaged version, whose shift was 10, so the repaired
              // file is surely the newer one.
              ShiftFileTime (UserPresetRoot().getChildFile ("Mine/Bass/Deep.oxnelpreset"), 20);
              t.Rescan();
              EXPECT_EQ (t.Node ("Mine", "Bass", "Deep")["displayName"].toString(), "Deep Two");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The framework has already called SetUp once. Doing both again gives each case its own
        // folders and database, so no case sees the presets of the one before.
        TearDown();
        SetUp();
        remembered.clear();
        LogCapture log;
        // The wrappers are never empty themselves, so the test for a missing step has to be made
        // inside them.
        RunCase ([&] { if (c.before) c.before (*this); }, [&] { if (c.between) c.between (*this); },
                 [&] { c.check (*this); });
    }
}

TEST_F (PresetScanner, DamagedPresetFilesAreNamedInTheLog)
{
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Good");
    const auto junk = UserPresetRoot().getChildFile ("Mine/Bass/Junk.oxnelpreset");
    junk.replaceWithText ("not a tree");

    // The capture has to begin before StartUp, because the messages come from the first pass.
    LogCapture log;
    StartUp();
    EXPECT_TRUE (log.ContainsText (junk.getFullPathName())) << log.Lines().joinIntoString ("\n");
    EXPECT_TRUE (log.ContainsText ("Scanning presets from folder : " + db->GetUserPresetFolder()));
    // The count is of files found, not of presets listed: Good and Junk make 2, although Junk gets
    // no node.
    EXPECT_TRUE (log.ContainsText ("Scan folder Bass 2 preset(s) found"));
}

/** Every preset node of the database as "collection/category/name" = id, sorted. */
juce::String AllIds (const PresetDB& database)
{
    juce::StringArray lines;
    for (int c = 0; c < database.GetNumCollections(); ++c)
    {
        // The tree has two levels: its children are the categories and their children the presets,
        // with the names held as node types.
        const auto record = database.GetCollection (c);
        for (const auto& category : record.tree)
            for (const auto& preset : category)
                lines.add (record.name + "/" + category.getType().toString() + "/" + preset.getType().toString()
                           + " = " + preset["id"].toString());
    }
    // Sorted because a preset that is read again moves to the end of its category, and order is
    // not what is compared here.
    lines.sort (false);
    return lines.joinIntoString ("\n");
}

TEST_F (PresetScanner, NamesThatAreNotTextAreSkippedAndEveryOtherPresetKeepsItsIdFavouriteAndRecent)
{
    const auto deep = WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep");
    // A tab is unusual but valid text, so this preset must be kept, unlike the names below. It
    // also tests that such a name survives saving and loading.
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Tab\tName");
    WritePresetFile (UserPresetRoot(), PresetDB::userCollectionName, "Keys", "Soft");
    WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Cello");

    // Names from an old disk: Latin-1 folders and files, and an overlong "/".
    const struct
    {
        juce::File root;
        // The raw bytes of the path. In UTF-8, E9 opens a three-byte sequence, so the "s" or "."
        // after it makes the name invalid. C0 AF would decode to 2F, the "/", in a longer form
        // than UTF-8 allows. A C++ hex escape takes in every hex digit that follows, so a name
        // with a letter from a to f next would need a split literal.
        const char* path;
        // The folder that holds the bad name, relative to root; empty means root itself.
        const char* folder;
        // The name as the log shows it, with each bad byte written out, so E9 becomes \xE9. When a
        // folder has the bad name, the folder is named and not the preset inside it.
        const char* standIn;
    } skipped[] = {
        { UserPresetRoot(), "User Presets/Pad\xe9s/Warm.oxnelpreset", "User Presets", "Pad\\xE9s" },
        { UserPresetRoot(), "Mine/Bass/Caf\xe9.oxnelpreset", "Mine/Bass", "Caf\\xE9.oxnelpreset" },
        { UserPresetRoot(), "Mine/Bass/\xc0\xaf.oxnelpreset", "Mine/Bass", "\\xC0\\xAF.oxnelpreset" },
        { UserPresetRoot(), "Caf\xe9s/Keys/Soft.oxnelpreset", "", "Caf\\xE9s" },
        { FactoryPresetRoot(), "Strings/Vi\xf6la/Solo.oxnelpreset", "Strings", "Vi\\xF6la" },
    };
    for (const auto& s : skipped)
        ASSERT_TRUE (CopyToRawName (deep, s.root, s.path)) << s.standIn;

    LogCapture log;
    StartUp();
    for (const auto& s : skipped)
    {
        const auto folder = juce::String (s.folder).isEmpty() ? s.root : s.root.getChildFile (s.folder);
        EXPECT_TRUE (log.ContainsText ("skipped \"" + juce::String (s.standIn) + "\" in the folder "
                                       + folder.getFullPathName().quoted() + ": the name is not UTF-8 text"))
            << s.standIn << "\n" << log.Lines().joinIntoString ("\n");
    }

    // The ids after the first session, against which the later sessions are compared.
    const auto ids = AllIds (*db);
    juce::StringArray names;
    // The ids are cut off because they are not known beforehand, while the names can be compared
    // with a fixed text.
    for (const auto& line : juce::StringArray::fromLines (ids))
        names.add (line.upToFirstOccurrenceOf (" = ", false, false));
    EXPECT_EQ (names.joinIntoString ("|"), "Mine/Bass/Deep|Mine/Bass/Tab\tName|Strings/Bowed/Cello|User Presets/Keys/Soft");

    const auto deepId = Info ("Mine", "Bass", "Deep").presetID;
    const auto softId = Info (PresetDB::userCollectionName, "Keys", "Soft").presetID;
    const auto tabId = Info ("Mine", "Bass", "Tab\tName").presetID;
    // Empty ids would equal one another and let the comparisons below pass without meaning.
    ASSERT_TRUE (deepId.isNotEmpty() && softId.isNotEmpty() && tabId.isNotEmpty());
    db->SetFavorite (deepId, true);
    db->SetFavorite (tabId, true);
    db->AddRecent (softId, false);
    // Added last, so it has to come first in the recents: Soft, then Tab is read back as Tab,
    // Soft.
    db->AddRecent (tabId, false);

    // Two more sessions: each reads back every file the one before wrote, and rescans.
    for (int session = 2; session <= 3; ++session)
    {
        LogCapture again;
        ReopenDatabase();
        EXPECT_FALSE (again.ContainsText ("skipped the collection file")) << again.Lines().joinIntoString ("\n");
        EXPECT_FALSE (again.ContainsText ("PresetDB::Load() ignored"));
        for (const auto& file : UserPresetRoot().findChildFiles (juce::File::findFiles, false, "*.presetdb"))
        {
            // Reads the file directly as well, so that a damaged one is reported with its reason.
            juce::String problem;
            EXPECT_TRUE (SafeValueTreeReader::ReadFile (file, &problem).isValid()) << file.getFileName() << problem;
        }
        // Compared before the scanner starts, so these ids come from the saved files and not from
        // a new scan.
        EXPECT_EQ (AllIds (*db), ids) << "session " << session << ", as loaded";

        db->StartScanner();
        Settle();
        // The pass must match the files on disk to the loaded nodes and not give out new ids.
        EXPECT_EQ (AllIds (*db), ids) << "session " << session << ", after its pass";
        // Favourites keep the order in which they were added, here Deep and then Tab.
        EXPECT_EQ (db->GetFavorites(), juce::StringArray (deepId, tabId)) << "session " << session;
        ASSERT_EQ (db->GetNumRecents(), 2) << "session " << session;
        EXPECT_EQ (db->GetRecents()[0].presetID, tabId);
        EXPECT_EQ (db->GetRecents()[1].presetID, softId);
        EXPECT_TRUE (Info ("Mine", "Bass", "Tab\tName").location.endsWith ("/Mine/Bass/Tab\tName.oxnelpreset"));
    }

    // Looked up by raw bytes, as these names are no valid text. Being skipped in three sessions
    // must not have deleted or renamed the files.
    for (const auto& s : skipped)
        EXPECT_TRUE (RawExists (s.root, s.path)) << s.standIn << " stays on disk";
}
} // namespace
