// The database files: ".presetdb" collection files and "Favorites-And-Recents.xml", loaded and saved.
#include "support/FailingWrites.h"
#include "support/LogCapture.h"
#include "support/PresetDBFixture.h"

using namespace oxnel::test;

namespace
{
class PresetDBFiles : public PresetDBTest
{
protected:
    juce::File FavouritesFile() const { return UserPresetRoot().getChildFile ("Favorites-And-Recents.xml"); }

    /** The favourites file's XML (without its terminating byte). */
    std::unique_ptr<juce::XmlElement> FavouritesXml() const
    {
        return juce::parseXML (FavouritesFile().loadFileAsString());
    }

    void WriteCollectionFile (const juce::String& fileName, const juce::String& name, bool withTree)
    {
        juce::ValueTree root ("Collection");
        root.setProperty ("Collection_ID", "0123456789abcdef0123456789abcdef", nullptr);
        root.setProperty ("Collection_Name", name, nullptr);
        if (withTree)
            root.appendChild (juce::ValueTree ("Collection_PresetTree"), nullptr);
        juce::MemoryOutputStream out;
        root.writeToStream (out);
        UserPresetRoot().createDirectory();
        UserPresetRoot().getChildFile (fileName).replaceWithData (out.getData(), out.getDataSize());
    }
};

TEST_F (PresetDBFiles, FirstStart)
{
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
    ASSERT_GT (bytes.getSize(), 2u);
    EXPECT_EQ (bytes[bytes.getSize() - 1], 0) << "one terminating byte 0";
    EXPECT_NE (bytes[bytes.getSize() - 2], 0);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize() - 1);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Stuff");
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (PresetDBFiles, SaveAndLoadGiveTheSameDatabase)
{
    WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Cello");
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep", { "Deep Bass", 1, "dark" });
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Round");
    StartUp();

    const auto cello = Info ("Strings", "Bowed", "Cello").presetID;
    const auto deep = Info ("Mine", "Bass", "Deep").presetID;
    const auto round = Info ("Mine", "Bass", "Round").presetID;
    db->SetFavorite (deep, true);
    db->SetFavorite (cello, true);
    db->AddRecent (round, false);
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
            s.collections.add (record.name + "|" + record.collectionId + "|" + record.tree.toXmlString());
        }
        s.collections.sort (false);
        s.favourites = db->GetFavorites();
        for (const auto& r : db->GetRecents())
            s.recents.add (r.presetID + "@" + juce::String (r.timeUsed));
        return s;
    };

    const auto before = snapshot();
    ReopenDatabase();
    const auto after = snapshot();
    EXPECT_EQ (after.collections, before.collections);
    EXPECT_EQ (after.favourites, before.favourites);
    EXPECT_EQ (after.recents, before.recents) << "same order, times to the millisecond";
    EXPECT_EQ (after.recents.size(), 2);
}

TEST_F (PresetDBFiles, FavouritesNotFoundAtSaveTimeLeaveGaps)
{
    for (const char* name : { "A", "B", "C" })
        WritePresetFile (UserPresetRoot(), "Mine", "Bass", name);
    StartUp();
    for (const char* name : { "A", "B", "C" })
        db->SetFavorite (Info ("Mine", "Bass", name).presetID, true);

    Node ("Mine", "Bass", "B").getParent().removeChild (Node ("Mine", "Bass", "B"), nullptr);
    db->Save (false);

    auto xml = FavouritesXml();
    ASSERT_NE (xml, nullptr);
    const auto* favourites = xml->getChildByName ("Favorites");
    ASSERT_NE (favourites, nullptr);
    juce::StringArray tags;
    for (auto* f : favourites->getChildIterator())
        tags.add (f->getTagName());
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
    db->Save (true);
    ASSERT_TRUE (FavouritesFile().replaceWithText (root.toString())) << "a file without its byte 0 loads the same";

    ReopenDatabase();
    EXPECT_EQ (db->GetFavorites(), juce::StringArray (id));
    EXPECT_EQ (db->GetNumRecents(), 0) << "a recent whose preset is unknown is dropped";
    EXPECT_EQ (db->FindCollection ("Never Seen"), -1) << "a lookup by place adds no collection";
    EXPECT_FALSE (UserPresetRoot().getChildFile ("Never Seen").exists());

    db->Save (false);
    auto xml = FavouritesXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("Favorites")->getChildByName ("f0")->getStringAttribute ("id"), id);
}

TEST_F (PresetDBFiles, DamagedOrNamelessCollectionFilesAreSkippedAndKept)
{
    WriteCollectionFile ("Nameless.presetdb", "", true);
    WriteCollectionFile ("Treeless.presetdb", "Treeless", false);
    WriteCollectionFile ("Good.presetdb", "Good", true);
    UserPresetRoot().getChildFile ("Damaged.presetdb").replaceWithText ("not a tree at all");
    FavouritesFile().replaceWithText ("<Stuff><Favorites><f0 id=");

    LogCapture log;
    EXPECT_TRUE (db->Load());
    EXPECT_EQ (db->GetNumCollections(), 2) << "Good and User Presets";
    EXPECT_GE (db->FindCollection ("Good"), 0);
    EXPECT_EQ (db->GetNumFavorites(), 0);

    for (const char* name : { "Nameless.presetdb", "Treeless.presetdb", "Damaged.presetdb" })
    {
        EXPECT_TRUE (UserPresetRoot().getChildFile (name).existsAsFile()) << name;
        EXPECT_TRUE (log.ContainsText (UserPresetRoot().getChildFile (name).getFullPathName())) << name;
    }
    EXPECT_TRUE (log.ContainsText (FavouritesFile().getFullPathName()));

    // A pass over folders that do not hold these collections leaves the skipped files alone as well.
    db->StartScanner();
    Settle();
    EXPECT_TRUE (UserPresetRoot().getChildFile ("Nameless.presetdb").existsAsFile());
}

/** Writes that fail for whoever runs the test: the device is full part-way, or no new file can be opened. */
class PresetDBFailedWrite : public PresetDBFiles, public ::testing::WithParamInterface<FailingWrites::Kind>
{
};

TEST_P (PresetDBFailedWrite, KeepsTheOldFiles)
{
    db->Load();
    db->SetFavorite ("abc", true);
    ASSERT_TRUE (db->Save (true));
    const auto collectionFile = UserPresetRoot().getChildFile ("User Presets.presetdb");
    const auto bytesOf = [] (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    };
    const auto before = bytesOf (collectionFile);
    const auto favouritesBefore = bytesOf (FavouritesFile());

    db->FindCategory (0, "Changed", true);
    LogCapture log;
    {
        FailingWrites failing (GetParam());
        ASSERT_TRUE (failing.IsActive());
        EXPECT_FALSE (db->Save (true));
    }

    EXPECT_TRUE (bytesOf (collectionFile) == before);
    EXPECT_TRUE (bytesOf (FavouritesFile()) == favouritesBefore);
    EXPECT_TRUE (log.ContainsText ("could not write " + collectionFile.getFullPathName().quoted()));
    EXPECT_TRUE (log.ContainsText ("could not write " + FavouritesFile().getFullPathName().quoted()));
    EXPECT_EQ (UserPresetRoot().findChildFiles (juce::File::findFiles, false, "*temp*").size(), 0);

    EXPECT_TRUE (db->Save (true)) << "the next write succeeds";
}

INSTANTIATE_TEST_SUITE_P (Failures, PresetDBFailedWrite,
                          ::testing::Values (FailingWrites::Kind::deviceFull, FailingWrites::Kind::noNewFiles),
                          [] (const ::testing::TestParamInfo<FailingWrites::Kind>& info)
                          { return info.param == FailingWrites::Kind::deviceFull ? "DeviceFull" : "NoNewFiles"; });

TEST_F (PresetDBFiles, AWriteThatCannotReplaceItsTargetIsLoggedAndLeavesNoTemporaryFile)
{
    // Whoever runs the test: a folder in the target's place cannot be replaced by a file.
    db->Load();
    const auto blocked = UserPresetRoot().getChildFile ("User Presets.presetdb");
    ASSERT_TRUE (blocked.getChildFile ("keep.txt").create());

    LogCapture log;
    EXPECT_FALSE (db->Save (true));
    EXPECT_TRUE (blocked.getChildFile ("keep.txt").existsAsFile()) << "what was there stays";
    EXPECT_TRUE (log.ContainsText ("could not write " + blocked.getFullPathName().quoted()));
    EXPECT_TRUE (FavouritesFile().existsAsFile()) << "the other file is written all the same";
    EXPECT_EQ (UserPresetRoot().findChildFiles (juce::File::findFiles | juce::File::findDirectories, false, "*temp*")
                   .size(),
               0);
}
} // namespace
