// The preset folders: the user preset folder setting, the path rules that tell factory presets from user presets,
// and the names that collections and categories may have.
#include "support/LogCapture.h"
#include "support/PresetDBFixture.h"

using namespace oxnel::test;

namespace
{
class PresetFolders : public PresetDBTest
{
};

// The folder getters return text that ends in a separator, and the tests compare text, so expected
// paths need the same ending.
juce::String Folder (const juce::File& f) { return juce::File::addTrailingSeparator (f.getFullPathName()); }

TEST_F (PresetFolders, DefaultAndFactoryFoldersLieInTheProductDataFolder)
{
    EXPECT_EQ (db->GetUserPresetFolder(), Folder (UserPresetRoot()));
    EXPECT_EQ (GetDefaultPresetFolder(), Folder (UserPresetRoot()));
    EXPECT_EQ (GetFactoryPresetFolder(), Folder (FactoryPresetRoot()));
    EXPECT_EQ (db->GetPresetFileSuffix(), ".oxnelpreset");
}

TEST_F (PresetFolders, SetUserPresetFolder)
{
    const auto elsewhere = juce::File (IsolatedRoot()).getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto aFile = juce::File (IsolatedRoot()).getChildFile ("not-a-folder.txt");
    ASSERT_TRUE (aFile.replaceWithText ("x"));
    // The sub-folder has to exist for its row to test the rule about places inside the factory
    // folder; a missing folder is handled differently, as the last row shows.
    ASSERT_TRUE (FactoryPresetRoot().getChildFile ("Strings").createDirectory());

    struct Case
    {
        const char* what;
        juce::String path;
        bool result;
        juce::String folderAfter;  // the database's folder afterwards
        juce::String storedAfter;  // the preference afterwards ("" = untouched)
        juce::String logLine;      // a line that must be logged ("" = none expected)
    };
    const juce::String start = Folder (UserPresetRoot());
    // Refused paths return false and leave both the folder and the preference alone. A missing
    // folder is no refusal: the call returns true, the start folder is in use afterwards and is
    // also what gets stored. An accepted path without a separator is given one.
    const Case cases[] = {
        { "the factory folder", FactoryPresetRoot().getFullPathName(), false, start, "",
          "Error: Cannot set user preset path to the factory preset folder!" },
        { "the factory folder with separator", Folder (FactoryPresetRoot()), false, start, "",
          "Error: Cannot set user preset path to the factory preset folder!" },
        { "a factory sub-folder", FactoryPresetRoot().getChildFile ("Strings").getFullPathName(), false, start, "",
          "Error: Cannot set user preset folder to be inside of the factory preset folder!" },
        { "a file", aFile.getFullPathName(), false, start, "", "it is a file!" },
        { "empty", "", false, start, "", "" },
        { "a folder without separator", elsewhere.getFullPathName(), true, Folder (elsewhere), Folder (elsewhere),
          "" },
        { "a missing folder", juce::File (IsolatedRoot()).getChildFile ("Missing").getFullPathName(), true, start,
          start, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Undoes what the row before has set. It has to come before the next line, because a
        // successful call stores the folder and would overwrite the marker text.
        ASSERT_TRUE (PresetDB::SetUserPresetFolder (start));
        JYPrefs::GetInstance()->StoreUserPresetFolder ("untouched");

        // Begins after the preparation, so only lines from the call under test are captured.
        LogCapture log;
        EXPECT_EQ (PresetDB::SetUserPresetFolder (c.path), c.result);
        EXPECT_EQ (db->GetUserPresetFolder(), c.folderAfter);
        EXPECT_EQ (JYPrefs::GetInstance()->GetUserPresetFolder(),
                   c.storedAfter.isEmpty() ? juce::String ("untouched") : c.storedAfter);
        // For rows without a text the log is not examined, so such a row does not claim that
        // nothing was logged.
        if (c.logLine.isNotEmpty())
            EXPECT_TRUE (log.ContainsText (c.logLine)) << log.Lines().joinIntoString ("\n");
        EXPECT_FALSE (juce::File (IsolatedRoot()).getChildFile ("Missing").exists()) << "never created";
    }
}

TEST_F (PresetFolders, UserCopyPathAndFactoryRules)
{
    const auto cello = WritePresetFile (FactoryPresetRoot(), "Strings", "Bowed", "Cello");
    EXPECT_EQ (db->MakeUserCopyPath (cello.getFullPathName()),
               UserPresetRoot().getChildFile ("Strings/Bowed/Cello.oxnelpreset").getFullPathName());
    EXPECT_FALSE (UserPresetRoot().getChildFile ("Strings").exists()) << "nothing is made on disk";

    // The path is judged by its shape: the file must lie two folders below one named "Factory
    // Presets", wherever that is. The same file name directly in a collection folder, one level
    // short, does not count.
    const auto elsewhere = juce::File (IsolatedRoot()).getChildFile ("Disk/Factory Presets/Keys/Soft/Pad.oxnelpreset");
    const auto wrongCase = juce::File (IsolatedRoot()).getChildFile ("Disk/factory presets/Keys/Soft/Pad.oxnelpreset");
    elsewhere.getParentDirectory().createDirectory();
    wrongCase.getParentDirectory().createDirectory();

    struct Case
    {
        juce::String path;
        bool inFactoryFolder;
    };
    const Case cases[] = {
        { cello.getFullPathName(), true },
        { elsewhere.getFullPathName(), true },  // any folder of that name at that level
        { wrongCase.getFullPathName(), false }, // the letters' case counts
        { FactoryPresetRoot().getChildFile ("Strings/Cello.oxnelpreset").getFullPathName(), false },
        { UserPresetRoot().getChildFile ("Strings/Bowed/Cello.oxnelpreset").getFullPathName(), false },
        { "relative/Factory Presets/a/b/c.oxnelpreset", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (IsInFactoryPresetFolder (c.path), c.inFactoryFolder) << c.path;

    // Goes there and back: the user path made from the factory file must lead to that file again,
    // although no user copy exists. Viola has no factory file, so its path maps to an empty text.
    const auto userCopy = db->MakeUserCopyPath (cello.getFullPathName());
    EXPECT_TRUE (HasFactoryOriginal (userCopy));
    EXPECT_EQ (MapToFactoryPath (userCopy), cello.getFullPathName());
    EXPECT_EQ (MapToFactoryPath (UserPresetRoot().getChildFile ("Strings/Bowed/Viola.oxnelpreset").getFullPathName()),
               "");
}

/** The factory counterpart of a preset path: the factory folder with the path's collection folder, category and file
    name, as juce::File makes paths of such texts; none where the collection or category is no usable name. */
TEST (PresetFactoryCounterpart, OfPathsInEveryForm)
{
    struct Case
    {
        const char* factoryFolder;
        const char* path;
        const char* counterpart;
    };
    // Paths are resolved before the last three names are taken.
    // "/u/Presets/Keys/Soft/../Pad.oxnelpreset" becomes "/u/Presets/Keys/Pad.oxnelpreset", so the
    // collection is "Presets" and the category "Keys". "/Soft/Pad.oxnelpreset" has too few names,
    // and a relative path on either side gives an empty text. Dots at the end of a name are kept.
    const Case cases[] = {
        { "/f/Factory Presets/", "/u/Presets/Keys/Soft/Pad.oxnelpreset", "/f/Factory Presets/Keys/Soft/Pad.oxnelpreset" },
        { "/f/Factory Presets", "/u/Presets/Keys/Soft/Pad.oxnelpreset", "/f/Factory Presets/Keys/Soft/Pad.oxnelpreset" },
        { "/f/Factory Presets//", "/u//Presets/Keys//Soft/Pad.oxnelpreset", "/f/Factory Presets/Keys/Soft/Pad.oxnelpreset" },
        { "/f/./Factory Presets/", "/u/Presets/Keys/Soft/./Pad.oxnelpreset", "/f/Factory Presets/Keys/Soft/Pad.oxnelpreset" },
        { "/f/Factory Presets/", "/u/Presets/Keys/Soft/../Pad.oxnelpreset", "/f/Factory Presets/Presets/Keys/Pad.oxnelpreset" },
        { "/f/Factory Presets/", "/u/Presets/Kéys/Sóft/ß 2.oxnelpreset", "/f/Factory Presets/Kéys/Sóft/ß 2.oxnelpreset" },
        { "/f/Factory Presets/", "/u/Presets/Keys./Soft./Pad..oxnelpreset",
          "/f/Factory Presets/Keys./Soft./Pad..oxnelpreset" },
        { "/f/Factory Presets./", "/u/Presets/Keys/Soft/Pad.oxnelpreset", "/f/Factory Presets./Keys/Soft/Pad.oxnelpreset" },
        { "/", "/u/Presets/Keys/Soft/Pad.oxnelpreset", "/Keys/Soft/Pad.oxnelpreset" },
        { "/f/Factory Presets/", "/Soft/Pad.oxnelpreset", "" },
        { "/f/Factory Presets/", "/u/Presets/Keys/Soft/..", "/f/Factory Presets/Keys" },
        { "relative/", "/u/Presets/Keys/Soft/Pad.oxnelpreset", "" },
        { "/f/Factory Presets/", "relative/Keys/Soft/Pad.oxnelpreset", "" },
    };
    // The rows hold letters outside ASCII, which juce::String reads correctly from a char pointer
    // only through fromUTF8.
    for (const auto& c : cases)
        EXPECT_EQ (FactoryCounterpart (juce::String::fromUTF8 (c.factoryFolder), juce::String::fromUTF8 (c.path)),
                   juce::String::fromUTF8 (c.counterpart))
            << c.factoryFolder << " " << c.path;

    // The factory-folder rule reads the path as juce::File does too.
    const auto root = juce::File (IsolatedRoot()).getChildFile ("Disk/Factory Presets");
    root.getChildFile ("Keys/Soft").createDirectory();
    const auto base = root.getFullPathName();
    // Four spellings of one file: doubled separators, "." and ".." must not change the verdict.
    for (const auto& path : { base + "/Keys/Soft/Pad.oxnelpreset", base + "//Keys/Soft/Pad.oxnelpreset",
                              base + "/Keys/Other/../Soft/Pad.oxnelpreset", base + "/./Keys/Soft/Pad.oxnelpreset" })
        EXPECT_TRUE (IsInFactoryPresetFolder (path)) << path;
    // One level too few, one too many, and a path that looks deep enough but resolves to
    // "Soft/Pad.oxnelpreset" below the base, again one level short.
    for (const auto& path : { base + "/Keys/Pad.oxnelpreset", base + "/Keys/Soft/Deeper/Pad.oxnelpreset",
                              base + "/Keys/Soft/../../Soft/Pad.oxnelpreset" })
        EXPECT_FALSE (IsInFactoryPresetFolder (path)) << path;
}

TEST_F (PresetFolders, CollectionAndCategoryNames)
{
    // Names that differ only in characters a file name cannot hold share one folder and so one record.
    const int slashed = db->FindOrAddCollectionByFolder ("Pads/Warm");
    EXPECT_GE (slashed, 0);
    // "Pads/Warm" loses its slash and becomes "PadsWarm", so the second request finds the existing
    // record and returns the same index.
    EXPECT_EQ (db->FindOrAddCollectionByFolder ("PadsWarm"), slashed);
    EXPECT_EQ (db->GetNumCollections(), 1);
    EXPECT_TRUE (UserPresetRoot().getChildFile ("PadsWarm").isDirectory());

    const int before = db->GetNumCollections();
    // Taken one level above the user root, because a folder made for ".." would turn up there and
    // not among the collections.
    const auto parentListing = UserPresetRoot().getParentDirectory().findChildFiles (juce::File::findDirectories, false);
    // "/" and "..\\" look harmless until the characters a file name cannot hold are dropped; an
    // empty name and ".." are left. All five must give -1 and make neither a record nor a folder.
    for (const juce::String name : { "..", ".", "", "/", "..\\" })
    {
        LogCapture log;
        EXPECT_EQ (db->FindOrAddCollection (name), -1) << name;
        EXPECT_EQ (db->FindOrAddCollectionByFolder (name), -1) << name;
        EXPECT_EQ (db->FindCategory (slashed, name, true), -1) << name;
        // The empty name is refused too, but no log line is required for it.
        if (name.isNotEmpty())
            EXPECT_TRUE (log.ContainsText ("refused")) << name;
    }
    EXPECT_EQ (db->GetNumCollections(), before);
    EXPECT_EQ (db->GetNumCategories (slashed), 0);
    EXPECT_EQ (UserPresetRoot().getParentDirectory().findChildFiles (juce::File::findDirectories, false).size(),
               parentListing.size());

    // A category node whose type leads out of the collection folder gives no folder.
    db->GetCollection (slashed).tree.appendChild (juce::ValueTree (".."), nullptr);
    // The node was appended to the tree directly, past the name check in FindCategory, and is the
    // first category, so it has index 0. The folder lookup therefore has to check the name itself.
    EXPECT_EQ (db->GetCategoryFolder (slashed, 0), "");
    // Takes index 1 behind the ".." node, which leaves 2 as the first index without a category and
    // 7 as a collection that does not exist.
    ASSERT_GE (db->FindCategory (slashed, "Bass", true), 0);
    EXPECT_EQ (db->GetCategoryFolder (slashed, 1), UserPresetRoot().getChildFile ("PadsWarm/Bass").getFullPathName());
    EXPECT_EQ (db->GetCategoryFolder (slashed, 2), "");
    EXPECT_EQ (db->GetCategoryFolder (7, 0), "");
}

TEST_F (PresetFolders, GetPresetInfoFallsBack)
{
    const int c = db->FindOrAddCollection ("Keys");
    const int k = db->FindCategory (c, "Soft", true);
    // Refers to the database's own data, so the nodes the loop puts in are what GetPresetInfo
    // reads.
    auto category = db->GetCollection (c).tree.getChild (k);

    const auto userFile = WritePresetFile (UserPresetRoot(), "Keys", "Soft", "Found By Name");
    const auto factoryFile = WritePresetFile (FactoryPresetRoot(), "Keys", "Soft", "Factory One");
    // The path lies in the right folder, but no file is ever written there, which forces the
    // search for a replacement.
    const auto gone = UserPresetRoot().getChildFile ("Keys/Soft/Gone.oxnelpreset").getFullPathName();

    struct Case
    {
        const char* what;
        juce::String type, displayName, location;
        juce::var presetType;
        juce::String expectedName, expectedLocation;
        int expectedType;
    };
    // The display name falls back to the node's type, and a missing or zero preset type is read as
    // 2. For a lost file the search goes by the display name: "X" finds "Found By Name" in the
    // user folder, "Y" finds its file in the factory folder, and "Z" ends with an empty location
    // but is still a valid record.
    const Case cases[] = {
        { "no displayName", "Node Type", "", userFile.getFullPathName(), 1, "Node Type", userFile.getFullPathName(),
          1 },
        { "no presetType", "Typeless", "Shown", userFile.getFullPathName(), juce::var(), "Shown",
          userFile.getFullPathName(), 2 },
        { "presetType 0", "Zero", "Zero", userFile.getFullPathName(), 0, "Zero", userFile.getFullPathName(), 2 },
        { "file gone, found by its legal name", "X", "Found By Name", gone, 1, "Found By Name",
          userFile.getFullPathName(), 1 },
        { "file gone, the factory counterpart", "Y", "Factory One", gone, 1, "Factory One",
          factoryFile.getFullPathName(), 1 },
        { "file gone everywhere", "Z", "Nowhere", gone, 1, "Nowhere", "", 1 },
    };

    for (const auto& c2 : cases)
    {
        SCOPED_TRACE (c2.what);
        juce::ValueTree node (c2.type);
        node.setProperty ("id", "abc", nullptr);
        if (c2.displayName.isNotEmpty())
            node.setProperty ("displayName", c2.displayName, nullptr);
        if (! c2.presetType.isVoid())
            node.setProperty ("presetType", c2.presetType, nullptr);
        node.setProperty ("location", c2.location, nullptr);
        // Leaves one node per row, so preset index 0 is the row's own.
        category.removeAllChildren (nullptr);
        category.appendChild (node, nullptr);

        PresetInfo info;
        ASSERT_TRUE (db->GetPresetInfo (c, k, 0, info));
        EXPECT_EQ (info.name, c2.expectedName);
        EXPECT_EQ (info.displayName, c2.expectedName);
        EXPECT_EQ (info.location, c2.expectedLocation);
        EXPECT_EQ (info.presetType, c2.expectedType);
        EXPECT_EQ (info.collection, "Keys");
        EXPECT_EQ (info.category, "Soft");
        EXPECT_EQ (info.presetID, "abc");
    }

    PresetInfo info;
    // The last row's node is still there, so 1 is just past the end; the other two calls try a
    // category and a collection that do not exist.
    EXPECT_FALSE (db->GetPresetInfo (c, k, 1, info));
    EXPECT_FALSE (db->GetPresetInfo (c, 5, 0, info));
    EXPECT_FALSE (db->GetPresetInfo (-1, 0, 0, info));
}

TEST_F (PresetFolders, TheDatabaseLivesFromTheFirstManagerToTheLast)
{
    // The fixture's database has to go first, so that the Join below makes a new one whose
    // lifetime depends on the user count alone.
    db.reset();
    EXPECT_EQ (PresetDB::GetInstance(), nullptr);

    auto& first = PresetDB::Join();
    first.Load();
    EXPECT_EQ (PresetDB::GetInstance(), &first);

    MessageLog messages;
    // Added after the first Join and Load, before the second Join, to catch what the arrival of
    // another user sends.
    first.addActionListener (&messages);
    auto& second = PresetDB::Join();
    EXPECT_EQ (&second, &first);
    EXPECT_EQ (first.GetUserCount(), 2);
    // Action messages are delivered through the message loop, so nothing could have arrived before
    // this.
    PumpMessages (50);
    EXPECT_TRUE (messages.messages.contains (PresetDB::updateEverythingMessage)) << "a later user gets its lists";
    first.removeActionListener (&messages);

    // Lowers the count from 2 to 1: the database stays and nothing is saved yet, as the missing
    // file shows.
    PresetDB::Leave();
    EXPECT_EQ (PresetDB::GetInstance(), &first);
    EXPECT_FALSE (UserPresetRoot().getChildFile ("User Presets.presetdb").exists());

    // The count reaches 0 and the database is deleted. The references first and second are
    // dangling from here on, so the checks below use only GetInstance and the files.
    PresetDB::Leave();
    EXPECT_EQ (PresetDB::GetInstance(), nullptr);
    EXPECT_TRUE (UserPresetRoot().getChildFile ("User Presets.presetdb").existsAsFile()) << "the last one saves";
    EXPECT_TRUE (UserPresetRoot().getChildFile ("Favorites-And-Recents.xml").existsAsFile());
}
} // namespace
