// The database files: ".presetdb" collection files and "Favorites-And-Recents.xml", loaded and saved.
#include <iterator>
#include <string>

#include "support/FailingWrites.h"
#include "support/LogCapture.h"
#include "support/PresetDBFixture.h"

using namespace oxnel::test;

namespace
{
// Checks how the preset database reads and writes its collection files and its favourites file,
// including files it refuses and writes that fail. The tests put good, odd or cut-off bytes on
// disk, reopen the database so that it has to load them, and then read the results back both
// through the database and straight from the files. Two rules run through them: loading leaves a
// refused file untouched, and a later save moves it aside before writing in its place. A failed
// write must leave the old file as it was and no temporary file behind.
class PresetDBFiles : public PresetDBTest
{
protected:
    juce::File FavouritesFile() const { return UserPresetRoot().getChildFile ("Favorites-And-Recents.xml"); }

    /** The favourites file's XML (without its terminating byte). */
    std::unique_ptr<juce::XmlElement> FavouritesXml() const
    {
        // The result is null when the text does not parse, so the tests assert on it before use.
        return juce::parseXML (FavouritesFile().loadFileAsString());
    }

    /** Where a refused favourites file is kept: number 1 is "Favorites-And-Recents.xml.damaged". */
    juce::File KeptFavourites (int number = 1) const
    {
        // The first copy has no number; number 2 gives "Favorites-And-Recents.xml (2).damaged".
        return FavouritesFile().getSiblingFile (number == 1 ? juce::String ("Favorites-And-Recents.xml.damaged")
                                                            : "Favorites-And-Recents.xml (" + juce::String (number)
                                                                  + ").damaged");
    }

    // True when the file can be read and has exactly these bytes, length included; a file that
    // does not exist gives false.
    static bool Holds (const juce::File& file, const std::string& bytes)
    {
        juce::MemoryBlock read;
        return file.loadFileAsData (read) && read == juce::MemoryBlock (bytes.data(), bytes.size());
    }

    // Writes a collection file directly, without the database, so that a test can leave parts out:
    // an empty name makes it nameless, and withTree false omits the preset tree.
    void WriteCollectionFile (const juce::String& fileName, const juce::String& name, bool withTree)
    {
        juce::ValueTree root ("Collection");
        root.setProperty ("Collection_ID", "0123456789abcdef0123456789abcdef", nullptr);
        root.setProperty ("Collection_Name", name, nullptr);
        if (withTree)
            root.appendChild (juce::ValueTree ("Collection_PresetTree"), nullptr);
        juce::MemoryOutputStream out;
        root.writeToStream (out);
        // A test may call this before the database has made its folders, and the write below needs
        // the folder to exist.
        UserPresetRoot().createDirectory();
        UserPresetRoot().getChildFile (fileName).replaceWithData (out.getData(), out.getDataSize());
    }
};

TEST_F (PresetDBFiles, FirstStart)
{
    // The result is false because there was nothing to load, yet the database is usable: it has
    // made the default collection and its folder.
    EXPECT_FALSE (db->Load());
    ASSERT_EQ (db->GetNumCollections(), 1);
    EXPECT_EQ (db->GetCollectionName (0), "User Presets");
    EXPECT_TRUE (UserPresetRoot().getChildFile ("User Presets").isDirectory());
    EXPECT_EQ (db->GetNumFavorites(), 0);
    EXPECT_EQ (db->GetNumRecents(), 0);

    EXPECT_TRUE (db->Save (true));
    EXPECT_TRUE (UserPresetRoot().getChildFile ("User Presets.presetdb").existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (FavouritesFile().loadFileAsData (bytes));
    // Guards the two reads from the end of the block that follow.
    ASSERT_GT (bytes.getSize(), 2u);
    EXPECT_EQ (bytes[bytes.getSize() - 1], 0) << "one terminating byte 0";
    EXPECT_NE (bytes[bytes.getSize() - 2], 0);
    // One less than the size leaves the terminating byte out of the text that is parsed.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize() - 1);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Stuff");
    // Without favourites or recents the root has no child elements, not even empty lists.
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (PresetDBFiles, SaveAndLoadGiveTheSameDatabase)
{
    WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Cello");
    // Gives one preset a display name, a type and keywords of its own, so the round trip covers
    // more than default values.
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep", { "Deep Bass", 1, "dark" });
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Round");
    StartUp();

    const auto cello = Info ("Strings", "Bowed", "Cello").presetID;
    const auto deep = Info ("Mine", "Bass", "Deep").presetID;
    const auto round = Info ("Mine", "Bass", "Round").presetID;
    db->SetFavorite (deep, true);
    db->SetFavorite (cello, true);
    db->AddRecent (round, false);
    // Recents are stored with times to the millisecond. The pause keeps the two times apart, so
    // that their order is certain.
    juce::Thread::sleep (3);
    db->AddRecent (cello, false);
    db->Save (true);

    struct Snapshot
    {
        juce::StringArray collections, favourites, recents;
    };
    const auto snapshot = [this]
    {
        Snapshot s;
        for (int c = 0; c < db->GetNumCollections(); ++c)
        {
            const auto record = db->GetCollection (c);
            // The XML text of the tree takes in the nodes below it with their properties, so a
            // loss anywhere in the collection shows in the comparison.
            s.collections.add (record.name + "|" + record.collectionId + "|" + record.tree.toXmlString());
        }
        // Collections may be loaded in another order than they were made, so they are sorted.
        // Favourites and recents are not, because their order is part of what must survive.
        s.collections.sort (false);
        s.favourites = db->GetFavorites();
        for (const auto& r : db->GetRecents())
            s.recents.add (r.presetID + "@" + juce::String (r.timeUsed));
        return s;
    };

    // Taken after the save and before the reopening, so the two snapshots compare what was in
    // memory with what came back from disk.
    const auto before = snapshot();
    ReopenDatabase();
    const auto after = snapshot();
    EXPECT_EQ (after.collections, before.collections);
    EXPECT_EQ (after.favourites, before.favourites);
    EXPECT_EQ (after.recents, before.recents) << "same order, times to the millisecond";
    // Makes sure that the lists compared above were not simply both empty.
    EXPECT_EQ (after.recents.size(), 2);
}

TEST_F (PresetDBFiles, FavouritesNotFoundAtSaveTimeLeaveGaps)
{
    for (const char* name : { "A", "B", "C" })
        WritePresetFile (UserPresetRoot(), "Mine", "Bass", name);
    StartUp();
    for (const char* name : { "A", "B", "C" })
        db->SetFavorite (Info ("Mine", "Bass", name).presetID, true);

    // Takes B out of the tree behind the database's back, so its ID stays in the favourites but no
    // longer leads to a preset.
    Node ("Mine", "Bass", "B").getParent().removeChild (Node ("Mine", "Bass", "B"), nullptr);
    db->Save (false);

    auto xml = FavouritesXml();
    ASSERT_NE (xml, nullptr);
    const auto* favourites = xml->getChildByName ("Favorites");
    ASSERT_NE (favourites, nullptr);
    juce::StringArray tags;
    for (auto* f : favourites->getChildIterator())
        tags.add (f->getTagName());
    // The number in a tag is the place in the favourites list. A is 0, B at 1 cannot be found and
    // is left out, and C keeps 2 instead of moving up.
    EXPECT_EQ (tags, juce::StringArray ({ "f0", "f2" }));
    EXPECT_EQ (favourites->getChildByName ("f2")->getStringAttribute ("name"), "C");
    EXPECT_EQ (favourites->getChildByName ("f2")->getStringAttribute ("collection"), "Mine");
    EXPECT_EQ (favourites->getChildByName ("f2")->getStringAttribute ("category"), "Bass");
    EXPECT_EQ (favourites->getChildByName ("f2")->getStringAttribute ("location"),
               UserPresetRoot().getChildFile ("Mine/Bass/C.oxnelpreset").getFullPathName());
}

TEST_F (PresetDBFiles, AFavouriteFoundByPlaceIsWrittenBackWithItsNewId)
{
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep");
    StartUp();
    const auto id = Info ("Mine", "Bass", "Deep").presetID;

    // The file is made by hand with three entries whose IDs are unknown. The first still names a
    // place that exists, the second names a collection that does not, and the recent has an ID and
    // nothing to fall back on.
    juce::XmlElement root ("Stuff");
    auto* list = root.createNewChildElement ("Favorites");
    auto* byPlace = list->createNewChildElement ("f0");
    byPlace->setAttribute ("id", "ffffffffffffffffffffffffffffffff");
    byPlace->setAttribute ("name", "Deep");
    byPlace->setAttribute ("category", "Bass");
    byPlace->setAttribute ("collection", "Mine");
    auto* nowhere = list->createNewChildElement ("f1");
    nowhere->setAttribute ("id", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee");
    nowhere->setAttribute ("name", "Deep");
    nowhere->setAttribute ("category", "Bass");
    nowhere->setAttribute ("collection", "Never Seen");
    auto* recent = root.createNewChildElement ("RecentPresets")->createNewChildElement ("r0");
    recent->setAttribute ("presetID", "dddddddddddddddddddddddddddddddd");
    recent->setAttribute ("timeUsed", "20240101T120000.000Z");
    // Saved before the file is replaced, since a save afterwards would write over the handmade
    // one.
    db->Save (true);
    ASSERT_TRUE (FavouritesFile().replaceWithText (root.toString())) << "a file without its byte 0 loads the same";

    ReopenDatabase();
    // One favourite remains: f0 is found by collection, category and name and takes the preset's
    // present ID, while f1 is dropped.
    EXPECT_EQ (db->GetFavorites(), juce::StringArray (id));
    EXPECT_EQ (db->GetNumRecents(), 0) << "a recent whose preset is unknown is dropped";
    EXPECT_EQ (db->FindCollection ("Never Seen"), -1) << "a lookup by place adds no collection";
    EXPECT_FALSE (UserPresetRoot().getChildFile ("Never Seen").exists());

    // Saving writes the ID that was found, so the next load no longer needs the place.
    db->Save (false);
    auto xml = FavouritesXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("Favorites")->getChildByName ("f0")->getStringAttribute ("id"), id);
}

TEST_F (PresetDBFiles, DamagedOrNamelessCollectionFilesAreSkippedAndKept)
{
    // Three files that must be skipped for three reasons, no name, no preset tree and no readable
    // tree at all, stand beside a good one. One bad file must not keep the others from loading.
    WriteCollectionFile ("Nameless.presetdb", "", true);
    WriteCollectionFile ("Treeless.presetdb", "Treeless", false);
    WriteCollectionFile ("Good.presetdb", "Good", true);
    UserPresetRoot().getChildFile ("Damaged.presetdb").replaceWithText ("not a tree at all");
    FavouritesFile().replaceWithText ("<Stuff><Favorites><f0 id=");

    LogCapture log;
    // Skipped files do not make the load fail as long as a collection was read.
    EXPECT_TRUE (db->Load());
    EXPECT_EQ (db->GetNumCollections(), 2) << "Good and User Presets";
    EXPECT_GE (db->FindCollection ("Good"), 0);
    EXPECT_EQ (db->GetNumFavorites(), 0);

    for (const char* name : { "Nameless.presetdb", "Treeless.presetdb", "Damaged.presetdb" })
    {
        EXPECT_TRUE (UserPresetRoot().getChildFile (name).existsAsFile()) << name;
        // The log must name each skipped file by its full path, as the file is the one trace of
        // the collection left.
        EXPECT_TRUE (log.ContainsText (UserPresetRoot().getChildFile (name).getFullPathName())) << name;
    }
    EXPECT_TRUE (log.ContainsText (FavouritesFile().getFullPathName()));

    // A pass over folders that do not hold these collections leaves the skipped files alone as well.
    db->StartScanner();
    // Waits for the pass to end, so that a removal by it would have happened before the check.
    Settle();
    EXPECT_TRUE (UserPresetRoot().getChildFile ("Nameless.presetdb").existsAsFile());
}

TEST_F (PresetDBFiles, ARefusedFavouritesFileIsKeptAsideBeforeASaveWritesThere)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        // A piece of the reason the log must give. For the plain text the log quotes just the
        // beginning: 24 of its 26 characters, followed by three dots.
        const char* reason;
    };
    const Case cases[] = {
        { "cut short", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Stuff>\r\n  <Favorites>\r\n    <f0 id=\"",
          "it is not XML: " },
        { "plain text", "my favourites: Deep, Round", "it holds \"my favourites: Deep, Rou\"..." },
        { "not UTF-8", "<Stuff><Favorites><f0 name=\"Caf\xe9\"/></Favorites></Stuff>", "it is not valid UTF-8" },
        { "entities of its own", "<!DOCTYPE Stuff [<!ENTITY a \"a\">]><Stuff/>", "it holds a document type declaration" },
        { "a second refused file beside the kept first", "<Stuff>", "it is not XML: " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The loop variable refers into the table, so comparing addresses tells whether this is
        // the last case. That case keeps the folder of the case before it, with its kept copy; the
        // others start from a deleted one.
        const bool second = &c == &cases[std::size (cases) - 1];
        if (! second)
            UserPresetRoot().deleteRecursively();
        ASSERT_TRUE (UserPresetRoot().createDirectory());
        // Read before the save, so that the last case can show that the earlier copy was not
        // overwritten.
        const auto earlier = KeptFavourites().loadFileAsString();
        ASSERT_TRUE (FavouritesFile().replaceWithData (c.bytes.data(), c.bytes.size()));

        LogCapture log;
        // Reopening makes the database load the file just written. The log is already in place, so
        // it catches the refusal.
        ReopenDatabase();
        EXPECT_TRUE (Holds (FavouritesFile(), c.bytes)) << "loading leaves it as it is";
        EXPECT_TRUE (log.ContainsText ("ignored " + FavouritesFile().getFullPathName().quoted() + ": "))
            << log.Lines().joinIntoString ("\n");

        // The save has to move the refused file away first and write its own afterwards; the other
        // way round the player's bytes would be lost.
        db->Save (false);
        // The name without a number is taken in the last case, so the copy goes to number 2.
        const auto kept = KeptFavourites (second ? 2 : 1);
        EXPECT_TRUE (Holds (kept, c.bytes)) << "the refused bytes are kept";
        EXPECT_TRUE (log.ContainsText (FavouritesFile().getFullPathName().quoted() + " could not be read ("))
            << log.Lines().joinIntoString ("\n");
        EXPECT_TRUE (log.ContainsText (c.reason)) << log.Lines().joinIntoString ("\n");
        EXPECT_TRUE (log.ContainsText ("it was kept as " + kept.getFullPathName().quoted()));
        if (second)
            EXPECT_EQ (KeptFavourites().loadFileAsString(), earlier) << "the earlier kept copy stays";

        auto xml = FavouritesXml();
        ASSERT_NE (xml, nullptr) << "a new file is written in its place";
        EXPECT_EQ (xml->getTagName(), "Stuff");

        // The new file is the database's own: the next save writes over it and keeps nothing more.
        db->Save (false);
        // Checks the next free number: 2 after a first copy, 3 in the last case.
        EXPECT_FALSE (KeptFavourites (second ? 3 : 2).exists());
    }
}

TEST_F (PresetDBFiles, AFavouritesFileWithAByteOrderMarkIsReadAndItsContentKept)
{
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep");
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Round");
    StartUp();
    const auto deep = Info ("Mine", "Bass", "Deep").presetID;
    const auto round = Info ("Mine", "Bass", "Round").presetID;
    db->SetFavorite (deep, true);
    db->AddRecent (round, false);
    db->Save (true);

    // A text editor saved the file again with a byte-order mark in front.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (FavouritesFile().loadFileAsData (bytes));
    // These three bytes are the UTF-8 byte-order mark, put in front of the XML at position 0.
    bytes.insert ("\xef\xbb\xbf", 3, 0);
    ASSERT_TRUE (FavouritesFile().replaceWithData (bytes.getData(), bytes.getSize()));

    LogCapture log;
    ReopenDatabase();
    EXPECT_EQ (db->GetFavorites(), juce::StringArray (deep));
    ASSERT_EQ (db->GetNumRecents(), 1);
    EXPECT_EQ (db->GetRecents()[0].presetID, round);
    // The mark alone must not count as damage, or a file that was only opened and saved in an
    // editor would be set aside.
    EXPECT_FALSE (log.ContainsText ("ignored")) << log.Lines().joinIntoString ("\n");

    db->Save (false);
    EXPECT_FALSE (KeptFavourites().exists()) << "nothing was refused";
    // A second reopening shows that the save wrote the entries back and not an empty list.
    ReopenDatabase();
    EXPECT_EQ (db->GetFavorites(), juce::StringArray (deep)) << "the save wrote the favourite back";
    EXPECT_EQ (db->GetNumRecents(), 1);
}

TEST_F (PresetDBFiles, ASkippedCollectionFileIsKeptAsideBeforeTheRebuiltCollectionReplacesIt)
{
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep");
    StartUp();
    const auto file = UserPresetRoot().getChildFile ("Mine.presetdb");
    juce::MemoryBlock whole;
    ASSERT_TRUE (file.loadFileAsData (whole));

    // Cut short, as a disk that failed mid-write leaves it.
    const std::string cut (static_cast<const char*> (whole.getData()), whole.getSize() / 2);
    // Half of the bytes are left, so the start of the file is still genuine and just its end is
    // missing.
    ASSERT_TRUE (file.replaceWithData (cut.data(), cut.size()));
    LogCapture log;
    ReopenDatabase();
    // A collection read in part is not offered at all, since saving it would make the loss
    // permanent.
    EXPECT_LT (db->FindCollection ("Mine"), 0);
    EXPECT_TRUE (Holds (file, cut)) << "loading leaves it as it is";

    // The pass rebuilds the collection from its folder and the save writes it: the cut file is kept aside first.
    db->StartScanner();
    // The pass finds Deep in its folder and rebuilds Mine, and the save that goes with it reaches
    // the cut file.
    Settle();
    const auto kept = UserPresetRoot().getChildFile ("Mine.presetdb.damaged");
    EXPECT_TRUE (Holds (kept, cut));
    EXPECT_TRUE (log.ContainsText ("it was kept as " + kept.getFullPathName().quoted()))
        << log.Lines().joinIntoString ("\n");
    EXPECT_TRUE (Node ("Mine", "Bass", "Deep").isValid());
    juce::FileInputStream in (file);
    // Read as a tree directly from the file, so the check does not rest on what the database holds
    // in memory.
    EXPECT_EQ (juce::ValueTree::readFromStream (in)["Collection_Name"].toString(), "Mine") << "the rebuilt file";

    db->Save (true);
    EXPECT_TRUE (Holds (kept, cut));
    // The file replaced this time was written by the database itself, so nothing more is set
    // aside.
    EXPECT_FALSE (UserPresetRoot().getChildFile ("Mine.presetdb (2).damaged").exists())
        << "the rebuilt file is the database's own";
}

/** Writes that fail for whoever runs the test: the device is full part-way, or no new file can be opened. */
class PresetDBFailedWrite : public PresetDBFiles, public ::testing::WithParamInterface<FailingWrites::Kind>
{
};

// Saves a good state, changes the database and saves again while writes fail. Both old files must
// come through byte for byte, and the log must name each of them.
TEST_P (PresetDBFailedWrite, KeepsTheOldFiles)
{
    db->Load();
    db->SetFavorite ("abc", true);
    ASSERT_TRUE (db->Save (true));
    const auto collectionFile = UserPresetRoot().getChildFile ("User Presets.presetdb");
    const auto bytesOf = [] (const juce::File& file)
    {
        // A file that cannot be read gives an empty block.
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    };
    const auto before = bytesOf (collectionFile);
    const auto favouritesBefore = bytesOf (FavouritesFile());

    // Adds a category in memory, so that the failing save has something new to write and an
    // unchanged file means something.
    db->FindCategory (0, "Changed", true);
    LogCapture log;
    {
        // Writes fail until the end of this block, so the checks after it read the files under
        // normal conditions.
        FailingWrites failing (GetParam());
        ASSERT_TRUE (failing.IsActive());
        EXPECT_FALSE (db->Save (true));
    }

    EXPECT_TRUE (bytesOf (collectionFile) == before);
    EXPECT_TRUE (bytesOf (FavouritesFile()) == favouritesBefore);
    EXPECT_TRUE (log.ContainsText ("could not write " + collectionFile.getFullPathName().quoted()));
    EXPECT_TRUE (log.ContainsText ("could not write " + FavouritesFile().getFullPathName().quoted()));
    // A write that stops part-way must clear up its temporary file too.
    EXPECT_EQ (UserPresetRoot().findChildFiles (juce::File::findFiles, false, "*temp*").size(), 0);

    // The failure must not stick: the same save goes through once writing is possible again.
    EXPECT_TRUE (db->Save (true)) << "the next write succeeds";
}

// Runs the test once for each kind of failure. The function gives the runs readable names, for
// which GoogleTest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Failures, PresetDBFailedWrite,
                          ::testing::Values (FailingWrites::Kind::deviceFull, FailingWrites::Kind::noNewFiles),
                          [] (const ::testing::TestParamInfo<FailingWrites::Kind>& info)
                          { return info.param == FailingWrites::Kind::deviceFull ? "DeviceFull" : "NoNewFiles"; });

TEST_F (PresetDBFiles, AWriteThatCannotReplaceItsTargetIsLoggedAndLeavesNoTemporaryFile)
{
    // Whoever runs the test: a folder in the target's place cannot be replaced by a file.
    db->Load();
    const auto blocked = UserPresetRoot().getChildFile ("User Presets.presetdb");
    // Creating the file also creates the folder above it, which has the very name of the
    // collection file. As it is not empty, a file cannot take its place.
    ASSERT_TRUE (blocked.getChildFile ("keep.txt").create());

    LogCapture log;
    // One file that cannot be written makes the whole result false, though the save still goes on
    // to the favourites.
    EXPECT_FALSE (db->Save (true));
    EXPECT_TRUE (blocked.getChildFile ("keep.txt").existsAsFile()) << "what was there stays";
    EXPECT_TRUE (log.ContainsText ("could not write " + blocked.getFullPathName().quoted()));
    EXPECT_TRUE (FavouritesFile().existsAsFile()) << "the other file is written all the same";
    // Folders are searched as well here, so a leftover of either kind would be counted.
    EXPECT_EQ (UserPresetRoot().findChildFiles (juce::File::findFiles | juce::File::findDirectories, false, "*temp*")
                   .size(),
               0);
}
} // namespace
