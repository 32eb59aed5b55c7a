// Damaged and hostile input: resource files, skin trees, font data and the per-module properties file. Every case
// ends in a refusal (and a log line where the system logs), never in a crash, a huge allocation or a long loop.
// This file is also built into a test program of its own with AddressSanitizer.

#include <gtest/gtest.h>

#include "core/ComponentSkin.h"
#include "core/ModuleResourceTables.h"
#include "core/PluginPropertiesFile.h"
#include "core/ResourceManager.h"
#include "core/SafeValueTreeReader.h"
#include "support/LogCapture.h"
#include "support/ResourceTrees.h"
#include "support/TestEnvironment.h"

using namespace oxnel::test;

namespace
{
using Bytes = std::vector<uint8_t>;

// Strings in JUCE's tree format end with a zero byte, so the terminator is copied too. An empty
// text therefore still writes one byte, which is how the cases below make a missing name or type.
void Append (Bytes& bytes, const char* text)
{
    bytes.insert (bytes.end(), text, text + std::strlen (text) + 1);
}

// JUCE's own writer does the encoding: one byte with the number of bytes that follow, then the
// value in little-endian order. 0 becomes the single byte 0, 1 becomes 1, 1 and 300 becomes 2,
// 0x2c, 0x01. The value is narrowed to int, so counts that are damaged on purpose go through
// AppendRaw.
void AppendCompressed (Bytes& bytes, int64_t value)
{
    juce::MemoryOutputStream out;
    out.writeCompressedInt ((int) value);
    bytes.insert (bytes.end(), static_cast<const uint8_t*> (out.getData()),
                  static_cast<const uint8_t*> (out.getData()) + out.getDataSize());
}

// Takes ints so that hex bytes and characters can share one list; only the low eight bits of each
// are kept.
void AppendRaw (Bytes& bytes, std::initializer_list<int> raw)
{
    for (int b : raw)
        bytes.push_back ((uint8_t) b);
}

// Callers that pass no problem look only at whether the tree is valid.
juce::ValueTree Read (const Bytes& bytes, juce::String* problem = nullptr)
{
    return SafeValueTreeReader::Read (bytes.data(), bytes.size(), problem);
}

// Copies the block, so that a test can cut, extend or overwrite the bytes freely.
Bytes ToBytes (const juce::MemoryBlock& block)
{
    const auto* begin = static_cast<const uint8_t*> (block.getData());
    return Bytes (begin, begin + block.getSize());
}

/** A tree with every kind of value, nested children and arrays. */
juce::ValueTree RichTree()
{
    juce::ValueTree root ("module");
    root.setProperty ("apiVersion", 7, nullptr);
    // 2^40 does not fit an int, so this one has to be written as a 64-bit value.
    root.setProperty ("big", (juce::int64) 1 << 40, nullptr);
    root.setProperty ("ratio", 0.125, nullptr);
    root.setProperty ("on", true, nullptr);
    root.setProperty ("off", false, nullptr);
    // The accented letter takes two bytes in UTF-8, so the byte length differs from the number of
    // characters.
    root.setProperty ("text", juce::String::fromUTF8 (u8"caf\u00e9"), nullptr);
    // The size is given because the block starts with a zero byte, where a length taken from the
    // text would stop.
    root.setProperty ("block", juce::MemoryBlock ("\x00\x01\x02", 3), nullptr);
    juce::Array<juce::var> inner { 1, "two" };
    // An array inside an array and a block inside an array make the reader recurse within a single
    // property.
    root.setProperty ("list", juce::Array<juce::var> { 3, juce::var (inner), juce::MemoryBlock (4, true) }, nullptr);

    juce::ValueTree resources ("resources");
    // Blocks of 0, 7 and 14 bytes: the first covers a value with no payload.
    for (int i = 0; i < 3; ++i)
        resources.appendChild (ResourceChild (UniqueId(), i, juce::MemoryBlock ((size_t) i * 7, true)), nullptr);
    root.appendChild (resources, nullptr);
    root.appendChild (juce::ValueTree ("info"), nullptr);
    return root;
}

/** A tree of the given depth, one child per level. */
Bytes DeepTree (int depth)
{
    // Writes depth + 1 trees, as the leaf comes on top of the levels. DeepTree
    // (SafeValueTreeReader::maxDepth - 1) therefore nests exactly maxDepth trees. Each level takes
    // five bytes, so even 100000 levels are only about 500 KB of input, while a reader that
    // recursed without a limit would run out of stack.
    Bytes bytes;
    for (int i = 0; i < depth; ++i)
    {
        Append (bytes, "n");
        AppendCompressed (bytes, 0);  // properties
        AppendCompressed (bytes, 1);  // children
    }
    Append (bytes, "leaf");
    AppendCompressed (bytes, 0);
    AppendCompressed (bytes, 0);
    return bytes;
}

/** A property value written by hand: size, marker, payload. */
Bytes TreeWithRawValue (std::initializer_list<int> value)
{
    // The root has one property, p, and no children. The size at the start of the list is itself a
    // compressed integer and counts the marker as well as the payload: { 1, 3, 0x42, 'a', 'b' } is
    // a one-byte size of 3, the marker 0x42 and two payload bytes.
    Bytes bytes;
    Append (bytes, "root");
    AppendCompressed (bytes, 1);
    Append (bytes, "p");
    AppendRaw (bytes, value);
    AppendCompressed (bytes, 0);
    return bytes;
}

// The text is not copied, so it has to be a literal. The tests hand it to SCOPED_TRACE, which
// makes a failure inside a loop name its case.
struct DamagedCase
{
    const char* what;
    Bytes bytes;
};

/** Damaged streams that JUCE's own reader would trust. */
std::vector<DamagedCase> DamagedStreams()
{
    std::vector<DamagedCase> cases;

    {
        Bytes b;
        Append (b, "root");
        // The leading 4 announces four little-endian bytes. Nothing follows the count, so a reader
        // that reserved memory or looped by it would do so for data that is not there.
        AppendRaw (b, { 4, 0xff, 0xff, 0xff, 0x7f });  // 2^31 - 1 properties
        cases.push_back ({ "huge property count", b });
    }
    {
        Bytes b;
        Append (b, "root");
        AppendCompressed (b, 0);
        AppendRaw (b, { 4, 0xff, 0xff, 0xff, 0x7f });  // 2^31 - 1 children
        cases.push_back ({ "huge child count", b });
    }
    {
        Bytes b;
        Append (b, "root");
        // The top bit of the length byte is the sign: 0x81 is a negative number of one byte.
        AppendRaw (b, { 0x81, 0x01 });  // -1 properties
        cases.push_back ({ "negative property count", b });
    }
    {
        Bytes b;
        Append (b, "root");
        AppendCompressed (b, 0);
        AppendRaw (b, { 0x84, 0xff, 0xff, 0xff, 0x7f });  // -(2^31 - 1) children
        cases.push_back ({ "negative child count", b });
    }
    {
        Bytes b;
        Append (b, "root");
        // An int needs four bytes at most, so the length byte is already wrong, although all nine
        // bytes it asks for are present.
        AppendRaw (b, { 9, 1, 2, 3, 4, 5, 6, 7, 8, 9 });  // a compressed integer of nine bytes
        cases.push_back ({ "malformed compressed integer", b });
    }
    // The size claims 2^31 - 1 bytes, but after the marker 8 for binary data only two payload
    // bytes and the child count follow.
    cases.push_back ({ "huge binary value", TreeWithRawValue ({ 4, 0xff, 0xff, 0xff, 0x7f, 8, 1, 2 }) });
    // The same with a string: 2^30 bytes claimed, two present.
    cases.push_back ({ "huge string value", TreeWithRawValue ({ 4, 0x00, 0x00, 0x00, 0x40, 5, 'a', 0 }) });
    // Two claims are false here: the value says 16 bytes where 8 are left in the stream, and the
    // array says it has 2^31 - 1 elements.
    cases.push_back ({ "huge array", TreeWithRawValue ({ 1, 0x10, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 }) });
    // Size 5 is right for an int, one marker and four bytes, but only two of the four are there.
    // The reader must not take the child count that follows as part of the number.
    cases.push_back ({ "int value cut short", TreeWithRawValue ({ 1, 5, 1, 0x01, 0x02 }) });
    {
        Bytes b;
        Append (b, "root");
        AppendCompressed (b, 1);
        Append (b, "");  // a property without a name
        // A well-formed value, size 1 and the marker for true, so that the missing name is the
        // only reason to refuse the stream.
        AppendRaw (b, { 1, 2 });
        AppendCompressed (b, 0);
        cases.push_back ({ "empty property name", b });
    }
    {
        Bytes b;
        Append (b, "root");
        AppendCompressed (b, 0);
        // The first child is complete and only the second lacks its type: one bad child has to
        // refuse the whole tree, not just be left out.
        AppendCompressed (b, 2);
        Append (b, "child");
        AppendCompressed (b, 0);
        AppendCompressed (b, 0);
        Append (b, "");  // a child without a type
        AppendCompressed (b, 0);
        AppendCompressed (b, 0);
        cases.push_back ({ "child without a type", b });
    }
    {
        // Spelled out by hand because Append would add the terminating zero.
        Bytes b = { 'r', 'o', 'o', 't' };
        cases.push_back ({ "unterminated type", b });
    }
    cases.push_back ({ "very deep nesting", DeepTree (100000) });
    {
        // Arrays nested far deeper than any tree should be.
        Bytes b;
        // Each round of the loop opens an array with one element, and that element is the next
        // array. Five bytes buy one level, so the depth limit has to hold for values as well as
        // for child trees.
        Append (b, "root");
        AppendCompressed (b, 1);
        Append (b, "p");
        for (int i = 0; i < 50000; ++i)
            AppendRaw (b, { 1, 0x10, 7, 1, 1 });
        cases.push_back ({ "very deep arrays", b });
    }
    return cases;
}

// Gives a test a folder of its own under the isolated root and deletes it with its contents at the
// end of the scope. Declare it before anything that uses its files, so that it is destroyed last.
// The random name keeps runs apart.
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File (IsolatedRoot()).getChildFile ("hostile-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }
    const juce::File folder;
};
} // namespace

// The counterpart of the refusals below: a reader that was too strict would pass those tests and
// fail here. The comparison covers types, properties and children at all levels.
TEST (HostileInput, ReaderAcceptsWhatJuceWrites)
{
    const auto tree = RichTree();
    const auto bytes = ToBytes (TreeBytes (tree));

    juce::String problem;
    const auto read = Read (bytes, &problem);
    ASSERT_TRUE (read.isValid()) << problem;
    EXPECT_TRUE (read.isEquivalentTo (tree));

    // Bytes after the root are ignored, as JUCE ignores them.
    auto withTail = bytes;
    withTail.insert (withTail.end(), { 1, 2, 3 });
    EXPECT_TRUE (Read (withTail).isEquivalentTo (tree));

    // A value of an unknown kind is skipped by its size and reads as void.
    const auto unknown = Read (TreeWithRawValue ({ 1, 3, 0x42, 'a', 'b' }));
    ASSERT_TRUE (unknown.isValid());
    // The property has to stay, with a void value. The tree being valid also shows that the skip
    // ended exactly on the child count after the value.
    EXPECT_TRUE (unknown.hasProperty ("p"));
    EXPECT_TRUE (unknown["p"].isVoid());

    // Nesting up to the limit is fine.
    EXPECT_TRUE (Read (DeepTree (SafeValueTreeReader::maxDepth - 1)).isValid());
}

// Cuts the stream at each length from 0 to one byte short of the whole, so the cut falls inside
// each name, count and value of the rich tree once.
TEST (HostileInput, EveryTruncationIsRefused)
{
    const auto bytes = ToBytes (TreeBytes (RichTree()));
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        const Bytes prefix (bytes.begin(), bytes.begin() + (std::ptrdiff_t) length);
        juce::String problem;
        const auto read = Read (prefix, &problem);
        EXPECT_FALSE (read.isValid()) << "accepted " << length << " of " << bytes.size() << " bytes";
        // Empty input has to be refused too, but no message is asked for there.
        if (length > 0)
            EXPECT_TRUE (problem.isNotEmpty());
    }
}

TEST (HostileInput, CountsAndSizesBeyondTheDataAreRefused)
{
    for (const auto& c : DamagedStreams())
    {
        SCOPED_TRACE (c.what);
        juce::String problem;
        EXPECT_FALSE (Read (c.bytes, &problem).isValid());
        EXPECT_TRUE (problem.isNotEmpty());
    }

    // Single values are read with the same care.
    const Bytes hugeBinary = { 4, 0xff, 0xff, 0xff, 0x7f, 8, 0 };
    // ReadVar reports a refusal as a void value.
    EXPECT_TRUE (SafeValueTreeReader::ReadVar (hugeBinary.data(), hugeBinary.size()).isVoid());
    // A sound value must still come through: size 5, the int marker, then 7 in little-endian
    // order. The length is passed because the literal contains zero bytes.
    EXPECT_EQ ((int) SafeValueTreeReader::ReadVar ("\x01\x05\x01\x07\x00\x00\x00", 7), 7);
}

TEST (HostileInput, RandomAndMutatedStreamsNeverCrash)
{
    // Whatever the bytes, the reader returns (valid or not) without touching memory outside the data.
    juce::Random random (20240611);
    // The seed above is fixed, so a failing round comes back on the next run.
    const auto valid = ToBytes (TreeBytes (RichTree()));

    for (int round = 0; round < 3000; ++round)
    {
        Bytes bytes;
        // Even rounds are pure noise of 0 to 511 bytes, odd rounds a valid stream with slight
        // damage, which gets the reader much deeper before it meets something wrong.
        if (round % 2 == 0)
        {
            bytes.resize ((size_t) random.nextInt (512));
            for (auto& byte : bytes)
                byte = (uint8_t) random.nextInt (256);
            // A first byte other than zero keeps the root's type from being empty, which would end
            // the reading at once.
            if (! bytes.empty())
                bytes[0] = 'x';
        }
        else
        {
            bytes = valid;
            // Overwrites one to four bytes; the count is tested before each pass.
            for (int flips = 1 + random.nextInt (4); --flips >= 0;)
                bytes[(size_t) random.nextInt ((int) bytes.size())] = (uint8_t) random.nextInt (256);
            if (random.nextBool())
                bytes.resize ((size_t) random.nextInt ((int) bytes.size()));
        }

        const auto tree = Read (bytes);
        // Either outcome is fine; only a tree that was accepted has to be a usable one.
        if (tree.isValid())
            EXPECT_TRUE (tree.getType().isValid());
        SafeValueTreeReader::ReadVar (bytes.data(), bytes.size());
    }
}

TEST (HostileInput, ResourceFilesWithWrongTypes)
{
    // Every property of the format holding a value of another kind: accepted without a crash, read by the
    // conversion rules of JUCE's values.
    auto& manager = *ResourceManager::GetInstance();
    const auto goodId = UniqueId();

    juce::ValueTree resources ("resources");
    juce::ValueTree arrayId ("resource"), binaryId ("resource"), wrongType ("resource"), good ("resource");
    arrayId.setProperty ("id", juce::Array<juce::var> { 1, 2 }, nullptr);
    binaryId.setProperty ("id", juce::MemoryBlock (64, true), nullptr);
    binaryId.setProperty ("type", "skin", nullptr);
    wrongType.setProperty ("id", UniqueId().ToText(), nullptr);
    wrongType.setProperty ("type", juce::Array<juce::var> { 4 }, nullptr);
    wrongType.setProperty ("data", "text instead of a block", nullptr);
    good.setProperty ("id", goodId.ToText(), nullptr);
    good.setProperty ("type", (juce::int64) KolvResource::fontType, nullptr);
    good.setProperty ("data", juce::MemoryBlock ("not a tree", 10), nullptr);
    for (auto& child : { arrayId, binaryId, wrongType, good })
        resources.appendChild (child, nullptr);
    // Properties and children of a tree are looked up separately, so this name must not get in the
    // way of the children.
    resources.setProperty ("resources", "a property named like a child", nullptr);

    ModuleResourceTables tables;
    tables.LoadResources (resources);
    EXPECT_EQ (manager.FindResource (goodId, false), nullptr);  // a font that is no font still leaves the table
    // Four children went in and three are held: an odd id or type does not keep a resource out,
    // while the font is gone from the table.
    EXPECT_EQ (tables.GetHeldResources().size(), 3);

    juce::ValueTree lookup ("resourceLookup"), kind ("knob");
    kind.setProperty ("array", juce::Array<juce::var> { "00" }, nullptr);
    kind.setProperty ("block", juce::MemoryBlock (3, true), nullptr);
    kind.setProperty ("number", 12345, nullptr);
    lookup.appendChild (kind, nullptr);
    lookup.appendChild (juce::ValueTree ("empty"), nullptr);
    EXPECT_TRUE (tables.LoadResourceLookup (lookup));
    // The number is read through its text, and that text still gives an id.
    EXPECT_FALSE (tables.ResolveResourceName ("number", "knob").IsZero());
    EXPECT_TRUE (tables.ResolveResourceName ("missing", "").IsZero());

    juce::ValueTree info ("info"), names ("themeNames"), controlThemes ("controlThemes"), panel ("_MODULE_");
    names.setProperty ("name0", juce::MemoryBlock (2, true), nullptr);
    names.setProperty ("name1", juce::Array<juce::var> { "x" }, nullptr);
    names.setProperty ("name2", "Real", nullptr);
    names.setProperty ("default_theme", 3.5, nullptr);
    panel.setProperty ("Real", juce::Array<juce::var>(), nullptr);
    controlThemes.appendChild (panel, nullptr);
    info.appendChild (names, nullptr);
    info.appendChild (controlThemes, nullptr);

    ModuleResourceTables::ThemeSkins panelSkins;
    EXPECT_TRUE (tables.LoadModuleInfo (info, panelSkins));
    EXPECT_TRUE (tables.GetThemeNames().contains ("Real"));
    // A number serves as a theme name through its text.
    EXPECT_EQ (tables.GetDefaultTheme(), "3.5");

    EXPECT_EQ (ModuleResourceTables::ReadApiLevel (juce::ValueTree ("module")), 0);
    juce::ValueTree wrongLevel ("module");
    wrongLevel.setProperty ("apiVersion", juce::MemoryBlock (8, true), nullptr);
    EXPECT_NE (ModuleResourceTables::ReadApiLevel (wrongLevel), 7);

    // The manager is shared by the whole test program, so the entries made here have to be taken
    // out again.
    tables.ReleaseResources();
}

TEST (HostileInput, DamagedSkinsAreRefused)
{
    auto& manager = *ResourceManager::GetInstance();

    const auto skinBytes = ToBytes (TreeBytes (SkinTree (UniqueId(), "victim", { { "knob", "normal", UniqueId() } })));
    std::vector<DamagedCase> cases = DamagedStreams();
    // Half of a well-formed skin, so the stream starts correctly and breaks off later.
    cases.push_back ({ "truncated skin", Bytes (skinBytes.begin(), skinBytes.begin() + (std::ptrdiff_t) skinBytes.size() / 2) });
    cases.push_back ({ "empty data", {} });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new id for each case, so that no result can come from an earlier one.
        const auto id = UniqueId();
        manager.AddResourcesFromTree (ResourcesOf ({ ResourceChild (id, KolvResource::skinType,
                                                                    juce::MemoryBlock (c.bytes.data(), c.bytes.size())) }));
        ComponentSkin skin;
        EXPECT_FALSE (skin.LoadFromResource (id));
        // A refused load must leave nothing half read behind: no id and no entries.
        EXPECT_TRUE (skin.GetId().IsZero());
        EXPECT_EQ (skin.GetEntryType ("knob", "normal"), 0);
        manager.RemoveResource (id);
    }

    // A readable skin whose items hold values of other kinds.
    juce::ValueTree odd ("skin");
    odd.setProperty ("ID", juce::Array<juce::var> { 1 }, nullptr);
    odd.setProperty ("defaultSize", juce::MemoryBlock (5, true), nullptr);
    // A property and a child share this name; the sections have to come from the child.
    odd.setProperty ("Sections", "a property, not a child", nullptr);
    juce::ValueTree sections ("Sections"), section ("knob"), entry ("normal");
    // An id text of 100000 characters, to show that its length does no harm.
    entry.setProperty ("ID", juce::String::repeatedString ("f", 100000), nullptr);
    entry.setProperty ("Type", juce::Array<juce::var> { "image" }, nullptr);
    section.appendChild (entry, nullptr);
    sections.appendChild (section, nullptr);
    odd.appendChild (sections, nullptr);

    ComponentSkin skin;
    skin.LoadFromTree (odd);
    EXPECT_EQ (skin.GetEntryType ("knob", "normal"), 0);
    EXPECT_EQ (skin.GetDefaultWidth(), 0);
    skin.Clear();
}

TEST (HostileInput, DamagedFontsRegisterNothing)
{
    auto& manager = *ResourceManager::GetInstance();
    // Other tests may have registered fonts in the shared manager, so the count is compared with
    // this one and not with zero.
    const int fontsBefore = manager.GetNumFonts();

    // Wraps the bytes in a well-formed font resource, so that only the font itself is damaged. The
    // loop over DamagedStreams further down does the reverse and breaks the wrapping.
    auto enterFont = [&manager] (const juce::MemoryBlock& fontFile, const juce::String& name)
    {
        const auto id = UniqueId();
        manager.AddResourcesFromTree (ResourcesOf ({ ResourceChild (id, KolvResource::fontType, FontData (fontFile, name)) }));
        EXPECT_EQ (manager.FindResource (id, false), nullptr);  // fonts never stay in the table
    };

    // Bytes that are no font at all.
    juce::Random random (7);
    // The block starts uninitialised; the loop sets each byte of it.
    juce::MemoryBlock noise (8192);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    for (const auto& garbage : { juce::MemoryBlock ("\x00\x01\x00\x00", 4), juce::MemoryBlock ("OTTO", 4),
                                 juce::MemoryBlock (1024, true), noise })
        enterFont (garbage, "Garbage");

    for (const auto& c : DamagedStreams())
        manager.AddResourcesFromTree (ResourcesOf ({ ResourceChild (UniqueId(), KolvResource::fontType,
                                                                    juce::MemoryBlock (c.bytes.data(), c.bytes.size())) }));

    EXPECT_EQ (manager.GetNumFonts(), fontsBefore);
    EXPECT_EQ (manager.FindFont ("Garbage"), nullptr);

    // A real font cut short or with a scrambled table directory: whatever FreeType makes of it, using it is safe.
    juce::MemoryBlock realFont;
    if (const auto file = AnySystemFontFile(); file != juce::File())
        file.loadFileAsData (realFont);
    // Without a system font the test ends here and passes, so checks that need no real font belong
    // above this line.
    if (realFont.isEmpty())
        return;

    std::vector<juce::MemoryBlock> damaged;
    // The block copies this many bytes from the font, so the font must have at least 200.
    for (size_t length : { (size_t) 12, (size_t) 200, realFont.getSize() / 3 })
        damaged.push_back (juce::MemoryBlock (realFont.getData(), length));
    auto scrambled = realFont;
    // The first 12 bytes, the header in front of the table directory, stay intact so that the file
    // is still taken for a font.
    for (size_t i = 12; i < juce::jmin ((size_t) 400, scrambled.getSize()); ++i)
        scrambled[i] = (char) random.nextInt (256);
    damaged.push_back (scrambled);

    for (size_t i = 0; i < damaged.size(); ++i)
    {
        const auto name = "Damaged " + juce::String ((int) i) + " " + juce::String (random.nextInt());
        enterFont (damaged[i], name);
        // FreeType may refuse the font or accept it, and both are fine. If it is accepted, laying
        // out text and fetching outlines makes it read the damaged tables.
        if (auto typeface = manager.FindFont (name))
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            typeface->getGlyphPositions ("Abc", glyphs, offsets);
            for (int glyph : glyphs)
            {
                juce::Path outline;
                typeface->getOutlineForGlyph (glyph, outline);
            }
        }
    }
}

TEST (HostileInput, DamagedPropertiesFilesKeepTheProperties)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("plugin_properties");
    PluginPropertiesFile properties ([file] { return file; });

    // Set writes the file at once, which the next line relies on.
    properties.Set ("kept", "value");
    ASSERT_TRUE (file.existsAsFile());

    const auto good = ToBytes (TreeBytes (properties.GetTree()));
    auto cases = DamagedStreams();
    cases.push_back ({ "truncated", Bytes (good.begin(), good.end() - 1) });
    cases.push_back ({ "empty file", {} });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        {
            // A JUCE file stream opens an existing file at its end, so without the deletion the
            // cases would pile up in one file. The enclosing braces close the stream before the
            // file is loaded.
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            out.write (c.bytes.data(), c.bytes.size());
        }

        LogCapture log;
        EXPECT_EQ (properties.Load(), PluginPropertiesFile::LoadResult::unreadable);
        EXPECT_TRUE (log.ContainsText ("Invalid plugin_properties file."));
        // A failed load leaves the tree in memory as it was, in each round of the loop.
        EXPECT_EQ (properties.Get ("kept").toString(), "value");
        // The refused file counts as seen, so it is not reported as a change again.
        EXPECT_FALSE (properties.HasChangedOnDisk());
    }

    // A fresh instance starts from an empty tree, and its first write repairs the file.
    PluginPropertiesFile fresh ([file] { return file; });
    {
        LogCapture log;
        // The file still holds the last case of the loop, the empty one. This object has no
        // earlier properties to keep, hence the different log line.
        EXPECT_EQ (fresh.Load(), PluginPropertiesFile::LoadResult::unreadable);
        EXPECT_EQ (log.CountLinesEndingWith ("Invalid plugin_properties file.  Resetting."), 1);
    }
    EXPECT_TRUE (fresh.GetTree().isValid());
    EXPECT_EQ (fresh.GetTree().getNumProperties(), 0);
    // Without source data the blob still gets its size of three bytes.
    fresh.SetBlob ("block", nullptr, 3);
    // The older object reads what the fresh one wrote, which shows that the file itself is whole
    // again and not just the tree in memory.
    EXPECT_EQ (properties.Load(), PluginPropertiesFile::LoadResult::loaded);
    EXPECT_EQ (properties.GetBlobSize ("block"), 3);
}
