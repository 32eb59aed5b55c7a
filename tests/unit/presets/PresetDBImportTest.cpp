// Collection import from zip files built here: the layout checks with the name they propose, and the extraction
// against hostile archives (names leaving the collection folder, link entries, links on disk, entries that inflate
// past the limits, lying sizes). Every file below the product folder is listed after each import, so a file written
// anywhere it should not be is caught. This file also runs under AddressSanitizer.
#include <algorithm>
#include <map>
#include <set>

#include "support/LockedFolder.h"
#include "support/LogCapture.h"
#include "support/PresetDBFixture.h"

using namespace oxnel::test;

namespace
{
// The checks compare the error text as a whole, so a change of one character in the wording the
// product returns fails the layout cases that expect it.
const juce::String structureText ("Zip file has incorrect folder structure for presets! Ensure that the category "
                                  "folders are at the top level of the zip file. Presets should be in the category "
                                  "folders.");
const juce::String noPresetsText ("Could not find any presets in the imported zip file with file extension "
                                  "'oxnelpreset'.");

// Months count from 0 here, so 4 is May. The final false makes the time UTC, which keeps the
// fixture independent of the machine's time zone.
const juce::Time entryTime (2021, 4, 7, 12, 30, 10, 0, false);

/** One entry of a fixture zip. */
struct ZipEntry
{
    juce::String name;
    // Plain text is enough where only the place and the bytes of a file are checked.
    // TheScannerAddsTheImportedCollection needs presets that can be read and builds its own.
    juce::String body = "preset data";
    juce::int64 zeros = 0;          // when non-zero, the body is this many zero bytes (compressed well)
    bool link = false;              // marked as a symbolic link entry (the body is its target)
    // Any value from 0 up is written as 32 bits over the real size; -1 leaves the size the builder
    // wrote.
    juce::int64 declaredSize = -1;  // when set, the size the central directory declares
};

/** Offsets of the central directory headers of a zip, in entry order. */
std::vector<size_t> CentralHeaders (const juce::MemoryBlock& zip)
{
    // Headers are found by their signature alone, so a fixture body must not contain the bytes 50
    // 4b 01 02: a false hit would shift every later header against its entry.
    std::vector<size_t> found;
    const auto* bytes = static_cast<const juce::uint8*> (zip.getData());
    // 46 bytes is the fixed part of a central header. Adding it on the left avoids an unsigned
    // underflow for a short block and keeps the patches at offsets 24 and 38 inside the zip.
    for (size_t i = 0; i + 46 <= zip.getSize(); ++i)
        if (bytes[i] == 0x50 && bytes[i + 1] == 0x4b && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x02)
            found.push_back (i);
    return found;
}

// Overwrites four bytes in place, lowest byte first as zip fields are stored: 1024 (0x400) becomes
// 00 04 00 00. The block keeps its length, so header offsets found earlier stay valid.
void PutInt (juce::MemoryBlock& block, size_t at, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        block[at + (size_t) i] = (char) ((value >> (8 * i)) & 0xff);
}

// Builds a well-formed zip first and then patches its central directory, because the builder is
// given no link mark and no size that differs from the body.
juce::MemoryBlock MakeZipBytes (const std::vector<ZipEntry>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& entry : entries)
    {
        juce::MemoryBlock body;
        // A non-zero count of zeros wins over the text body, which is then ignored.
        if (entry.zeros > 0)
            body.setSize ((size_t) entry.zeros, true);
        else
            body.append (entry.body.toRawUTF8(), entry.body.getNumBytesAsUTF8());
        // The stream keeps its own copy of the body (true), since body ends with this pass of the
        // loop while the builder reads the stream in writeToStream. Zero bodies are compressed at
        // level 9 so that a body past the import limit still gives a small zip; the others are
        // stored as they are.
        builder.addEntry (new juce::MemoryInputStream (body, true), entry.zeros > 0 ? 9 : 0, entry.name, entryTime);
    }

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    auto zip = out.getMemoryBlock();

    const auto headers = CentralHeaders (zip);
    // Entry i belongs to header i because the builder writes the directory in the order the
    // entries were added.
    for (size_t i = 0; i < entries.size() && i < headers.size(); ++i)
    {
        // Offset 38 holds the external attributes, whose upper 16 bits are the Unix file mode.
        // 0xA1FF is octal 120777: a symbolic link with all permission bits set.
        if (entries[i].link)
            PutInt (zip, headers[i] + 38, 0xA1FFu << 16);
        // Offset 24 is the uncompressed size in the central directory. The entry's data and its
        // local header stay as built, so the two can be made to disagree.
        if (entries[i].declaredSize >= 0)
            PutInt (zip, headers[i] + 24, (juce::uint32) entries[i].declaredSize);
    }
    return zip;
}

// The file name matters to callers: a zip with the category folders at its top proposes its own
// name for the collection.
juce::File WriteZip (const juce::String& fileName, const std::vector<ZipEntry>& entries)
{
    const auto file = juce::File (ConfigHome()).getChildFile ("drops").getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    const auto bytes = MakeZipBytes (entries);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

/** Every file and link below the product folder that an import could have written, relative to it. */
std::set<juce::String> FilesOnDisk()
{
    // A set makes the comparison independent of the order in which the directory is walked.
    std::set<juce::String> files;
    for (const auto& entry : juce::RangedDirectoryIterator (ProductFolder(), true, "*",
                                                            juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        const auto name = file.getFileName();
        // The test is for the text anywhere in the name, so a backup such as
        // "Warm.oxnelpreset.bak" and a leftover temporary file with ".import" in its name show up
        // too, and links are listed whatever they are called.
        if (name.contains ("oxnelpreset") || name.contains (".import") || file.isSymbolicLink())
            files.insert (file.getRelativePathFrom (ProductFolder()));
    }
    return files;
}

// Import is the short form for tests that need only the result; those that check which presets
// were handed back call ImportCollection themselves with a list.
class CollectionImport : public PresetDBTest
{
protected:
    bool Import (const juce::File& zip, const juce::String& name)
    {
        juce::ZipFile archive (zip);
        return db->ImportCollection (archive, name);
    }
};

//======================================================================================================================
// The checks: result, text, count and proposed name.

enum class Damage
{
    none,
    textFile,
    cutOff
};

// One zip with the outcome of both calls on it: accepted, error and count come from
// CheckZipLayout, proposedName from ReadZipCollectionInfo.
struct LayoutCase
{
    const char* label;
    juce::String zipName;
    std::vector<ZipEntry> entries;
    Damage damage;
    bool accepted;
    juce::String error;
    // Preset entries found, also when the layout is refused: a refused zip with one misplaced and
    // one well-placed preset still counts 2.
    int count;
    juce::String proposedName;
};

TEST_F (CollectionImport, LayoutChecksAndProposedNames)
{
    // The first preset entry decides acceptance: it must sit in two or three levels, as
    // "Pads/Warm" or "Bundle/Pads/Warm" do. The name follows the last entry at such a depth. In
    // "Zipped.zip", "Bundle/Pads/Warm" proposes "Bundle", "Keys/Soft" then changes it to the zip's
    // name, and the top-level "Warm" changes nothing, so "Zipped" stays.
    const std::vector<LayoutCase> cases {
        { "category folders at the top", "Bundle.zip", { { "Pads/Warm.oxnelpreset" } }, Damage::none, true, "", 1,
          "Bundle" },
        { "a collection folder on top", "Other.zip",
          { { "Bundle/Pads/Warm.oxnelpreset" }, { "Bundle/Keys/Soft.oxnelpreset" } }, Damage::none, true, "", 2,
          "Bundle" },
        { "first preset at the top level", "Bundle.zip",
          { { "Warm.oxnelpreset" }, { "Pads/Soft.oxnelpreset" } }, Damage::none, false, structureText, 2, "Bundle" },
        { "first preset too deep", "Bundle.zip", { { "A/B/C/Warm.oxnelpreset" }, { "Pads/Soft.oxnelpreset" } },
          Damage::none, false, structureText, 2, "Bundle" },
        { "no preset entry", "Bundle.zip", { { "Pads/notes.txt" } }, Damage::none, false, noPresetsText, 0, "" },
        { "the extension is case-sensitive", "Bundle.zip", { { "Pads/Warm.OXNELPRESET" } }, Damage::none, false,
          noPresetsText, 0, "" },
        { "a text file named .zip", "Bundle.zip", { { "Pads/Warm.oxnelpreset" } }, Damage::textFile, false,
          noPresetsText, 0, "" },
        { "a cut-off zip", "Bundle.zip", { { "Pads/Warm.oxnelpreset" } }, Damage::cutOff, false, noPresetsText, 0,
          "" },
        { "other files and a backup counted", "Bundle.zip",
          { { "Pads/Warm.oxnelpreset" }, { "Pads/notes.txt" }, { "Pads/Warm.oxnelpreset.bak" } }, Damage::none, true,
          "", 2, "Bundle" },
        { "backslashes separate folders", "Bundle.zip", { { "Pads\\Warm.oxnelpreset" } }, Damage::none, true, "", 1,
          "Bundle" },
        { "backslashes below a collection folder", "Other.zip", { { "Bundle\\Pads\\Warm.oxnelpreset" } },
          Damage::none, true, "", 1, "Bundle" },
        { "the top folder's extension dropped", "Other.zip", { { "My.Bundle/Pads/Warm.oxnelpreset" } }, Damage::none,
          true, "", 1, "My" },
        { "the last placed entry names it", "Zipped.zip",
          { { "Bundle/Pads/Warm.oxnelpreset" }, { "Keys/Soft.oxnelpreset" }, { "Warm.oxnelpreset" } }, Damage::none,
          true, "", 3, "Zipped" },
        { "names that climb are no layout", "Bundle.zip", { { "../../Warm.oxnelpreset" } }, Damage::none, false,
          structureText, 1, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto file = WriteZip (c.zipName, c.entries);
        if (c.damage == Damage::textFile)
            file.replaceWithText ("Pads/Warm.oxnelpreset is not in here");
        if (c.damage == Damage::cutOff)
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            // The end record of a zip without a comment is 22 bytes, so cutting 30 removes it and
            // the last 8 bytes of the central directory. Without that record the entries cannot be
            // located.
            file.replaceWithData (bytes.getData(), bytes.getSize() - 30);
        }

        // Both outputs start with values no case expects, so a check that leaves one of them unset
        // fails, also on success, where the error must come back empty.
        juce::String error = "stale";
        int count = -1;
        EXPECT_EQ (db->CheckZipLayout (file.getFullPathName(), error, count), c.accepted);
        EXPECT_EQ (error, c.error);
        EXPECT_EQ (count, c.count);
        EXPECT_EQ (db->ReadZipCollectionInfo (file.getFullPathName()), c.proposedName);
    }
}

//======================================================================================================================
// The import: its result, the files on disk afterwards (relative to the product folder) and the skip reasons logged.

struct ImportCase
{
    const char* label;
    std::vector<ZipEntry> entries;
    // True as soon as one preset arrived, even when others in the same zip were skipped.
    bool result;
    // The complete set, so one file too many fails the case just as a missing one does.
    std::set<juce::String> files;
    // One text per skipped entry, repeated where several share a reason, because the number of
    // skip lines in the log must equal the size of this list.
    juce::StringArray skipReasons;
    // Can be smaller than the number of skip reasons: "notes.txt" and a ".bak" file are logged as
    // skipped but are not presets, so they are not handed back.
    int notImported = 0;  // preset entries handed back as not imported
};

TEST_F (CollectionImport, ExtractsOnlyPresetFilesInsideTheCollectionFolder)
{
    // Points into the product folder, so FilesOnDisk would list the file if the absolute name were
    // followed.
    const auto absolute = ProductFolder().getChildFile ("Absolute.oxnelpreset").getFullPathName();
    // Taken from PresetDB so the cases follow a changed limit; big + 1 is the smallest body that
    // exceeds it.
    const auto big = PresetDB::maxImportEntryBytes;

    // Most refused entries share a zip with a good one, which must still arrive. The size cases
    // show that the bytes really inflated count: declaring 1024 does not get big + 1 bytes
    // through, and "tiny" has 4 bytes against 4000 declared, so it is refused as damaged.
    const std::vector<ImportCase> cases {
        { "category folders at the top", { { "Pads/Warm.oxnelpreset" } }, true, { "Presets/Bundle/Pads/Warm.oxnelpreset" },
          {} },
        { "the collection folder dropped",
          { { "Bundle/Pads/Warm.oxnelpreset" }, { "Bundle/Keys/Soft.oxnelpreset" } }, true,
          { "Presets/Bundle/Pads/Warm.oxnelpreset", "Presets/Bundle/Keys/Soft.oxnelpreset" }, {} },
        { "only preset files", { { "Pads/Warm.oxnelpreset" }, { "Pads/notes.txt" }, { "Pads/Warm.oxnelpreset.bak" } },
          true, { "Presets/Bundle/Pads/Warm.oxnelpreset" }, { "not a preset file", "not a preset file" } },
        { "depth 3 first, then depth 2", { { "Bundle/Pads/Warm.oxnelpreset" }, { "Keys/Soft.oxnelpreset" } }, true,
          { "Presets/Bundle/Pads/Warm.oxnelpreset", "Presets/Bundle/Keys/Soft.oxnelpreset" }, {} },
        { "backslashes", { { "Pads\\Warm.oxnelpreset" } }, true, { "Presets/Bundle/Pads/Warm.oxnelpreset" }, {} },
        { "names that leave the folder",
          { { "../../x.oxnelpreset" }, { "Pads/../../x.oxnelpreset" }, { "Pads\\..\\..\\x.oxnelpreset" },
            { absolute }, { "Pads/Good.oxnelpreset" } },
          true, { "Presets/Bundle/Pads/Good.oxnelpreset" },
          { "\"..\"", "\"..\"", "\"..\"", "absolute name" }, 4 },
        { "a link entry pointing outside",
          { { "Pads/Link.oxnelpreset", "../../../../Outside.oxnelpreset", 0, true } }, false, {}, { "link entry" }, 1 },
        { "an entry inflating past the limit",
          { { "Pads/Big.oxnelpreset", "", big + 1 }, { "Pads/Small.oxnelpreset" } }, true,
          { "Presets/Bundle/Pads/Small.oxnelpreset" }, { "inflates past" }, 1 },
        { "an entry inflating past the limit that declares 1 KiB",
          { { "Pads/Big.oxnelpreset", "", big + 1, false, 1024 }, { "Pads/Small.oxnelpreset" } }, true,
          { "Presets/Bundle/Pads/Small.oxnelpreset" }, { "inflates past" }, 1 },
        { "an entry declaring more than it holds", { { "Pads/Short.oxnelpreset", "tiny", 0, false, 4000 } }, false,
          {}, { "damaged entry" }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The cases share one database and one collection folder, so files of the case before
        // would otherwise appear in this one's list.
        UserPresetRoot().deleteRecursively();
        // From "Presets/Bundle", the name "../../x.oxnelpreset" leads here, outside the folder
        // deleted above. Without this a single failure would repeat in the cases after it.
        ProductFolder().getChildFile ("x.oxnelpreset").deleteFile();

        const auto zip = WriteZip ("Bundle.zip", c.entries);
        // Created anew for each case and before the import, so the counts below cover this import
        // alone.
        LogCapture log;
        juce::ZipFile archive (zip);
        juce::StringArray notImported;
        EXPECT_EQ (db->ImportCollection (archive, "Bundle", &notImported), c.result);
        EXPECT_EQ (FilesOnDisk(), c.files);
        EXPECT_EQ (notImported.size(), c.notImported) << notImported.joinIntoString ("\n");
        // Lines have the form "entry name: reason", with the name exactly as in the zip,
        // backslashes included.
        for (const auto& line : notImported)
            EXPECT_TRUE (std::any_of (c.entries.begin(), c.entries.end(),
                                      [&] (const ZipEntry& e) { return line.startsWith (e.name + ": "); }))
                << "each line names its entry: " << line;

        EXPECT_EQ (log.CountLinesContaining ("PresetDB::ImportCollection - skipped"), c.skipReasons.size());
        for (const auto& reason : c.skipReasons)
            EXPECT_TRUE (log.ContainsText (reason)) << reason;
        EXPECT_TRUE (log.ContainsLineEndingWith ("PresetDB::ImportCollection - enter ( Bundle )"));
        EXPECT_TRUE (log.ContainsText ("PresetDB::ImportCollection - Extracted to folder : "
                                       + UserPresetRoot().getChildFile ("Bundle").getFullPathName()));
        // Compares the two lookups with each other and not with an index, so it also applies to
        // the cases in which nothing arrives.
        EXPECT_EQ (db->FindCollectionByFolder ("Bundle"), db->FindCollection ("Bundle"));
    }
}

TEST_F (CollectionImport, KeepsTheEntryTimeAndReplacesFilesWithoutASecondCollection)
{
    const auto folder = UserPresetRoot().getChildFile ("Bundle");
    folder.getChildFile ("Pads").createDirectory();
    folder.getChildFile ("Pads/Old.oxnelpreset").replaceWithText ("kept");
    folder.getChildFile ("Pads/Warm.oxnelpreset").replaceWithText ("replaced");

    const auto zip = WriteZip ("Bundle.zip", { { "Pads/Warm.oxnelpreset", "new contents" } });
    ASSERT_TRUE (Import (zip, "Bundle"));
    // Counted after the first import, so the collection it may have added is included and the
    // second import must add none.
    const int collections = db->GetNumCollections();
    ASSERT_TRUE (Import (zip, "Bundle"));

    EXPECT_EQ (db->GetNumCollections(), collections) << "the same zip twice makes no second collection";
    EXPECT_EQ (folder.getChildFile ("Pads/Warm.oxnelpreset").loadFileAsString(), "new contents");
    EXPECT_EQ (folder.getChildFile ("Pads/Old.oxnelpreset").loadFileAsString(), "kept");
    // The expected time is read back from the zip and not taken from entryTime, so rounding in the
    // zip's time field affects both sides. Dividing by 1000 compares whole seconds, since the disk
    // may keep finer or coarser fractions.
    EXPECT_EQ (folder.getChildFile ("Pads/Warm.oxnelpreset").getLastModificationTime().toMilliseconds() / 1000,
               juce::ZipFile (zip).getEntry (0)->fileTime.toMilliseconds() / 1000)
        << "the file keeps the time stored with its entry";
}

TEST_F (CollectionImport, WritesNothingThroughALinkInTheCollectionFolder)
{
    const auto outside = juce::File (ConfigHome()).getChildFile ("Elsewhere");
    outside.createDirectory();
    const auto folder = UserPresetRoot().getChildFile ("Bundle");
    folder.createDirectory();
    // The call is made on the target and the argument is where the link appears: "Bundle/Pads" now
    // leads to "Elsewhere".
    ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("Pads"), true));

    const auto zip = WriteZip ("Bundle.zip", { { "Pads/Warm.oxnelpreset" }, { "Keys/Soft.oxnelpreset" } });
    LogCapture log;
    // Still true, because "Keys/Soft" arrives although "Pads/Warm" is refused.
    EXPECT_TRUE (Import (zip, "Bundle"));

    // Folders are counted as well as files, and no name is filtered, so a temporary file left
    // behind the link would also fail this.
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
        << "a file was written through the link";
    EXPECT_TRUE (folder.getChildFile ("Keys/Soft.oxnelpreset").existsAsFile());
    EXPECT_TRUE (log.ContainsText ("symbolic link on the way"));
}

TEST_F (CollectionImport, PresetsThatCannotBeWrittenAreHandedBackAndTheOthersArrive)
{
    // A category folder of the collection that nothing can be written into, as on a read-only disk.
    const auto keys = UserPresetRoot().getChildFile ("Bundle/Keys");
    ASSERT_TRUE (keys.createDirectory().wasOk());
    // Written before the folder is locked. It shows that a failed replacement leaves the earlier
    // file whole.
    keys.getChildFile ("Soft.oxnelpreset").replaceWithText ("the player's own");
    const auto zip = WriteZip ("Bundle.zip", { { "Pads/Warm.oxnelpreset" }, { "Keys/Soft.oxnelpreset", "new" },
                                               { "Keys/Hard.oxnelpreset" } });

    // Declared outside the block because it is checked after the lock's scope has ended.
    juce::StringArray notImported;
    {
        LockedFolder lock (keys);
        // Where locking has no effect the writes would succeed and the expectations below would
        // not apply.
        if (! lock.IsActive())
            GTEST_SKIP() << "the folder cannot be locked here";
        juce::ZipFile archive (zip);
        EXPECT_TRUE (db->ImportCollection (archive, "Bundle", &notImported)) << "one preset arrived";
    }

    // An ASSERT, since the next two lines index into the list. They also rely on the refused
    // presets being listed in the order of the zip.
    ASSERT_EQ (notImported.size(), 2) << notImported.joinIntoString ("\n");
    EXPECT_TRUE (notImported[0].startsWith ("Keys/Soft.oxnelpreset: cannot write ")) << notImported[0];
    EXPECT_TRUE (notImported[1].startsWith ("Keys/Hard.oxnelpreset: cannot write ")) << notImported[1];
    EXPECT_EQ (FilesOnDisk(), (std::set<juce::String> { "Presets/Bundle/Pads/Warm.oxnelpreset",
                                                        "Presets/Bundle/Keys/Soft.oxnelpreset" }))
        << "no temporary file is left";
    EXPECT_EQ (keys.getChildFile ("Soft.oxnelpreset").loadFileAsString(), "the player's own");
}

TEST_F (CollectionImport, FailsWhenNothingCanArrive)
{
    const auto zip = WriteZip ("Bundle.zip", { { "Pads/Warm.oxnelpreset" } });
    // As folder names, ".." leads out of the preset folder and "." is the preset folder itself;
    // neither names a collection.
    for (const auto* name : { "..", ".", "" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (Import (zip, name));
    }
    EXPECT_EQ (FilesOnDisk(), std::set<juce::String>()) << "a refused name wrote into the preset folders";

    // A file where the collection folder should be: the folder cannot be made.
    UserPresetRoot().createDirectory();
    UserPresetRoot().getChildFile ("Blocked").replaceWithText ("in the way");
    EXPECT_FALSE (Import (zip, "Blocked"));
    // The import must not clear the way by deleting or overwriting the file.
    EXPECT_EQ (UserPresetRoot().getChildFile ("Blocked").loadFileAsString(), "in the way");
}

TEST_F (CollectionImport, TheScannerAddsTheImportedCollection)
{
    // A collection that is known beforehand, to show that the scan after the import keeps it.
    WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep");
    StartUp();
    ASSERT_GE (db->FindCollection ("Mine"), 0);

    MessageLog messages;
    db->addActionListener (&messages);
    // The scanner has to read these presets, so they are real trees in binary form. ZipEntry holds
    // its body as text and cannot carry them, which is why this test uses the builder directly.
    juce::MemoryOutputStream preset;
    {
        juce::ValueTree tree ("main");
        tree.setProperty ("preset_File_Version", 1, nullptr);
        tree.setProperty ("presetType", 2, nullptr);
        tree.appendChild (juce::ValueTree ("pd"), nullptr);
        tree.writeToStream (preset);
    }
    juce::ZipFile::Builder builder;
    // Both entries hold the same bytes; only their paths differ, giving one preset in each of two
    // categories and the count of 2 expected below.
    for (const auto* name : { "Bundle/Pads/Warm.oxnelpreset", "Bundle/Keys/Soft.oxnelpreset" })
        builder.addEntry (new juce::MemoryInputStream (preset.getMemoryBlock(), true), 0, name, entryTime);
    const auto zip = juce::File (ConfigHome()).getChildFile ("Bundle.zip");
    juce::MemoryOutputStream zipBytes;
    builder.writeToStream (zipBytes, nullptr);
    ASSERT_TRUE (zip.replaceWithData (zipBytes.getData(), zipBytes.getDataSize()));

    ASSERT_TRUE (Import (zip, "Bundle"));
    // The order matters: the scan has to finish before its messages can be delivered, and action
    // messages reach a listener only when the message loop runs.
    Settle();
    PumpMessages();
    // The listener is a local object and the database outlives it, so it has to be taken off
    // before the test ends.
    db->removeActionListener (&messages);

    EXPECT_TRUE (messages.messages.contains (PresetDB::updateEverythingMessage));
    const int c = db->FindCollection ("Bundle");
    ASSERT_GE (c, 0);
    EXPECT_EQ (db->GetNumPresetsInCollection (c), 2);
    EXPECT_GE (db->FindCollection ("Mine"), 0) << "the import's pass removed another collection";
    // Saving puts the collection's database file beside its folder, under the same name.
    db->Save (true);
    EXPECT_TRUE (UserPresetRoot().getChildFile ("Bundle.presetdb").existsAsFile());
}
} // namespace
