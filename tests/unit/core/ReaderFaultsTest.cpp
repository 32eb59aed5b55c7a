// The smallest inputs of the reader faults that fuzzing found, one row each: every reader of outside bytes refuses
// them with a log line (or reads them within bounds), and a refused input changes nothing that was there before.
// This file is also built into the AddressSanitizer program; the fuzz targets (tests/fuzz) replay the same inputs
// under AddressSanitizer and UndefinedBehaviorSanitizer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "core/ComponentSkin.h"
#include "core/KolvResource.h"
#include "core/ModuleResourceTables.h"
#include "core/PluginPropertiesFile.h"
#include "core/ResourceManager.h"
#include "core/SafeValueTreeReader.h"
#include "platform/ProductInfoSource.h"
#include "services/WebStream.h"
#include "support/LogCapture.h"
#include "support/PresetDBFixture.h"

using namespace oxnel::test;

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes BytesOf (const juce::MemoryBlock& block)
{
    const auto* begin = static_cast<const uint8_t*> (block.getData());
    return Bytes (begin, begin + block.getSize());
}

Bytes BytesOf (const std::string& text)
{
    return Bytes (text.begin(), text.end());
}

Bytes TreeBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return BytesOf (out.getMemoryBlock());
}

/** A resource file whose one resource has the given type value, and whose API level is the given value. */
Bytes ResourceFile (const juce::var& type, const juce::var& apiLevel)
{
    juce::ValueTree root ("module"), resources ("resources"), resource ("resource");
    root.setProperty ("apiVersion", apiLevel, nullptr);
    resource.setProperty ("id", "0e7a3c51e8a0000000000000000fa017", nullptr);
    resource.setProperty ("type", type, nullptr);
    resource.setProperty ("data", juce::MemoryBlock ("x", 1), nullptr);
    resources.appendChild (resource, nullptr);
    root.appendChild (resources, nullptr);
    return TreeBytes (root);
}

/** A properties file holding one setting; the name's bytes as given. */
Bytes PropertiesFileWith (const Bytes& name, const Bytes& value)
{
    Bytes bytes;
    const std::string type ("plugin_properties");
    bytes.insert (bytes.end(), type.begin(), type.end());
    bytes.insert (bytes.end(), { 0, 1, 1 });
    bytes.insert (bytes.end(), name.begin(), name.end());
    bytes.push_back (0);
    bytes.insert (bytes.end(), value.begin(), value.end());
    bytes.push_back (0);
    return bytes;
}

/** A tree of the given type whose property "v" holds the number, next to "w" 7 and the list [1, number, 2]. */
Bytes TreeWithNumber (const char* type, double number)
{
    juce::ValueTree tree (type);
    tree.setProperty ("v", number, nullptr);
    tree.setProperty ("w", 7, nullptr);
    tree.setProperty ("list", juce::Array<juce::var> { 1, number, 2 }, nullptr);
    return TreeBytes (tree);
}

const Bytes nanValue { 1, 9, 4, 0, 0, 0, 0, 0, 0, 0xf8, 0x7f };
const Bytes infinityValue { 1, 9, 4, 0, 0, 0, 0, 0, 0, 0xf0, 0x7f };
const Bytes intValue { 1, 5, 1, 7, 0, 0, 0 };

/** A collection file whose one preset has the given type value. */
Bytes CollectionFile (const juce::var& presetType)
{
    juce::ValueTree root ("Collection"), tree (PresetNode::collectionTree), category ("Bass"), preset ("Deep");
    root.setProperty ("Collection_ID", "c1", nullptr);
    root.setProperty ("Collection_Name", "Mine", nullptr);
    preset.setProperty (PresetNode::id, "p1", nullptr);
    preset.setProperty (PresetNode::presetType, presetType, nullptr);
    category.appendChild (preset, nullptr);
    tree.appendChild (category, nullptr);
    root.appendChild (tree, nullptr);
    return TreeBytes (root);
}

/** A preset file whose type and file version are the given value. */
Bytes PresetFile (const juce::var& number)
{
    juce::ValueTree tree ("main");
    tree.setProperty ("preset_File_Version", number, nullptr);
    tree.setProperty ("presetType", number, nullptr);
    tree.appendChild (juce::ValueTree ("pd"), nullptr);
    return TreeBytes (tree);
}

/** A zip collection with a preset and a text file, the text file's name made invalid UTF-8 by one byte. */
Bytes ZipWithAnInvalidName()
{
    juce::ZipFile::Builder builder;
    for (const auto* name : { "Mine/Bass/Deep.oxnelpreset", "Mine/readme.txt" })
        builder.addEntry (new juce::MemoryInputStream ("preset data", 11, true), 0, name, juce::Time (2021, 4, 7, 12, 0));
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    auto bytes = BytesOf (out.getMemoryBlock());
    for (size_t i = 0; i + 11 <= bytes.size(); ++i)
        if (std::memcmp (bytes.data() + i, "Mine/readme", 11) == 0)
            bytes[i + 4] = 0xaf;
    return bytes;
}

//==================================================================================================================
class ReaderFaults;

/** One reader of outside bytes: it is given the input and answers with what it made of it (the log lines written
    meanwhile are added by the test). */
using Reader = std::function<juce::String (ReaderFaults&, const Bytes&)>;

struct FaultCase
{
    const char* name;
    std::function<Bytes()> input;
    Reader reader;
    const char* expected; ///< text that the answer or a log line holds
};

class ReaderFaults : public PresetDBTest, public ::testing::WithParamInterface<FaultCase>
{
public:
    // The readers of the preset database's files use the fixture's database.
    using PresetDBTest::db;
    using PresetDBTest::Node;
    using PresetDBTest::StartUp;

    juce::File Scratch() const { return UserPresetRoot().getParentDirectory().getChildFile ("ReaderFaults"); }

    /** Writes the bytes to a file (the folder made as needed). */
    static void Put (const juce::File& file, const Bytes& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    static bool Holds (const juce::File& file, const Bytes& bytes)
    {
        juce::MemoryBlock after;
        return file.loadFileAsData (after) && after.getSize() == bytes.size()
               && std::equal (bytes.begin(), bytes.end(), static_cast<const uint8_t*> (after.getData()));
    }
};

juce::String Describe (const juce::var& value)
{
    if (value.isVoid())
        return "void";
    if (value.isString())
        return "text \"" + value.toString() + "\"";
    if (value.isObject())
        return "object";
    return "value " + value.toString();
}

//==================================================================================================================
// The readers

juce::String ReadValue (ReaderFaults&, const Bytes& bytes)
{
    juce::String problem;
    const auto value = SafeValueTreeReader::ReadVar (bytes.data(), bytes.size(), &problem);
    return problem.isNotEmpty() ? "refused: " + problem : Describe (value);
}

juce::String ReadTree (ReaderFaults&, const Bytes& bytes)
{
    juce::String problem;
    const auto tree = SafeValueTreeReader::Read (bytes.data(), bytes.size(), &problem);
    return tree.isValid() ? juce::String ("tree") : "refused: " + problem;
}

/** The tree as the readers of the player's own data read it: its properties, or the reason it was refused. */
juce::String ReadPlayerTree (ReaderFaults&, const Bytes& bytes)
{
    juce::String problem;
    const auto tree = SafeValueTreeReader::ReadPlayerData (bytes.data(), bytes.size(), "The test data", &problem);
    if (! tree.isValid())
        return "refused: " + problem;

    const auto text = [] (const juce::var& v) { return v.isDouble() ? juce::String ((double) v, 1) : v.toString(); };
    juce::StringArray properties;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto& value = tree[tree.getPropertyName (i)];
        juce::StringArray elements;
        if (const auto* array = value.getArray())
            for (const auto& element : *array)
                elements.add (text (element));
        properties.add (tree.getPropertyName (i).toString() + " "
                        + (value.isArray() ? "[" + elements.joinIntoString (", ") + "]" : text (value)));
    }
    return "tree: " + properties.joinIntoString (", ");
}

juce::String ReadEmptyBlock (ReaderFaults&, const Bytes&)
{
    // An empty block: no data pointer at all.
    juce::String treeProblem, valueProblem;
    const auto tree = SafeValueTreeReader::Read (nullptr, 0, &treeProblem);
    const auto value = SafeValueTreeReader::ReadVar (nullptr, 0, &valueProblem);
    return tree.isValid() || ! value.isVoid() ? juce::String ("read")
                                              : "refused: " + treeProblem + "; refused: " + valueProblem;
}

juce::String ReadSkinResource (ReaderFaults&, const Bytes& bytes)
{
    const auto id = ResourceId::FromText ("0e7a3c51e8a0000000000000000fa018");
    juce::ValueTree resources ("resources"), child ("resource");
    child.setProperty ("id", id.ToText(), nullptr);
    child.setProperty ("type", (int) KolvResource::skinType, nullptr);
    child.setProperty ("data", juce::MemoryBlock (bytes.data(), bytes.size()), nullptr);
    resources.appendChild (child, nullptr);

    ModuleResourceTables tables;
    tables.LoadResources (resources);
    ComponentSkin skin;
    const bool loaded = skin.LoadFromResource (id);
    tables.ReleaseResources();
    return loaded ? "skin loaded" : "skin refused";
}

juce::String ReadResourceFile (ReaderFaults&, const Bytes& bytes)
{
    const auto root = SafeValueTreeReader::Read (bytes.data(), bytes.size());
    if (! root.isValid())
        return "refused";

    ModuleResourceTables tables;
    tables.LoadResources (root.getChildWithName ("resources"));
    const auto* resource = ResourceManager::GetInstance()->FindResource (
        ResourceId::FromText ("0e7a3c51e8a0000000000000000fa017"), false);
    const auto answer = "level " + juce::String (ModuleResourceTables::ReadApiLevel (root)) + ", type "
                        + (resource != nullptr ? juce::String (resource->GetType()) : juce::String ("missing"));
    tables.ReleaseResources();
    return answer;
}

/** The properties file holding the bytes, read by an instance that already holds a setting. */
juce::String ReadPropertiesFile (ReaderFaults& test, const Bytes& bytes)
{
    const auto file = test.Scratch().getChildFile ("plugin_properties");
    PluginPropertiesFile properties ([file] { return file; });
    properties.Set ("kept", "before");
    ReaderFaults::Put (file, bytes);

    const auto result = properties.Load();
    return juce::String (result == PluginPropertiesFile::LoadResult::loaded ? "loaded" : "refused") + ", kept "
           + properties.Get ("kept").toString()
           + (properties.Has ("w") ? ", w " + properties.Get ("w").toString() : juce::String())
           + (ReaderFaults::Holds (file, bytes) ? "" : ", file changed");
}

/** A setting named by the bytes, set by the module; the file must read afterwards. */
juce::String SetPropertyNamed (ReaderFaults& test, const Bytes& bytes)
{
    const auto file = test.Scratch().getChildFile ("plugin_properties");
    PluginPropertiesFile properties ([file] { return file; });
    properties.Set ("kept", "before");
    const std::string name (bytes.begin(), bytes.end());
    properties.Set (juce::String (juce::CharPointer_UTF8 (name.c_str()), juce::CharPointer_UTF8 (name.c_str() + name.size())),
                    1);

    PluginPropertiesFile reread ([file] { return file; });
    const bool reads = reread.Load() == PluginPropertiesFile::LoadResult::loaded;
    return juce::String (reads ? "file reads" : "file damaged") + ", settings "
           + juce::String (reread.GetTree().getNumProperties());
}

/** A setting given a number whose bytes (a little-endian double) are the input. */
juce::String SetPropertyNumber (ReaderFaults& test, const Bytes& bytes)
{
    double number = 0;
    std::memcpy (&number, bytes.data(), juce::jmin (bytes.size(), sizeof (number)));
    const auto file = test.Scratch().getChildFile ("plugin_properties");
    PluginPropertiesFile properties ([file] { return file; });
    properties.Set ("number", 1.5);
    properties.Set ("number", number);
    properties.Set ("list", juce::Array<juce::var> { 1, number });
    return "number " + properties.Get ("number").toString() + (properties.Has ("list") ? ", list set" : ", no list");
}

juce::String ParseWebAnswer (ReaderFaults&, const Bytes& bytes)
{
    juce::MemoryOutputStream out;
    out.write (bytes.data(), bytes.size());
    juce::String problem;
    const auto answer = WebSafety::ParseAnswer (out.toUTF8(), problem);
    return problem.isNotEmpty() ? "answer " + problem : Describe (answer);
}

juce::String LoadFavourites (ReaderFaults& test, const Bytes& bytes)
{
    const auto file = UserPresetRoot().getChildFile (PresetDB::favouritesFileName);
    ReaderFaults::Put (file, bytes);
    test.db->Load();
    return juce::String (test.db->GetNumFavorites()) + " favourites"
           + (ReaderFaults::Holds (file, bytes) ? "" : ", file changed");
}

juce::String ReadRecords (ReaderFaults& test, const Bytes& bytes)
{
    const auto folder = test.Scratch().getChildFile ("Cache");
    ReaderFaults::Put (folder.getChildFile (ProductInfoSource::fileName), bytes);
    ProductInfoSource source;
    source.SetCacheFolder (folder);
    UpdateInfo record;
    const bool found = source.FindRecord ("5056", record);
    return (found ? "record installed " + juce::String (record.installedBuild) + " server "
                        + juce::String (record.serverBuild)
                  : juce::String ("no record"))
           + (ReaderFaults::Holds (folder.getChildFile (ProductInfoSource::fileName), bytes) ? "" : ", file changed");
}

juce::String LoadCollectionFile (ReaderFaults& test, const Bytes& bytes)
{
    ReaderFaults::Put (UserPresetRoot().getChildFile (juce::String ("Mine") + PresetDB::collectionFileSuffix), bytes);
    test.db->Load();
    const int c = test.db->FindCollection ("Mine");
    PresetInfo info;
    if (c < 0 || ! test.db->GetPresetFields (c, 0, 0, info))
        return "no preset";
    return "presetType " + juce::String (info.presetType);
}

juce::String ImportZip (ReaderFaults& test, const Bytes& bytes)
{
    const auto file = test.Scratch().getChildFile ("collection.zip");
    ReaderFaults::Put (file, bytes);
    test.db->Load();
    juce::String error;
    int count = 0;
    if (! test.db->CheckZipLayout (file.getFullPathName(), error, count))
        return "refused: " + error;
    juce::ZipFile archive (file);
    const bool imported = test.db->ImportCollection (archive, "Mine");
    return juce::String (imported ? "imported " : "not imported ") + juce::String (count) + " presets";
}

juce::String ScanPresetFile (ReaderFaults& test, const Bytes& bytes)
{
    ReaderFaults::Put (UserPresetRoot().getChildFile ("Mine/Bass/Deep.oxnelpreset"), bytes);
    test.StartUp();
    const auto node = test.Node ("Mine", "Bass", "Deep");
    if (! node.isValid())
        return "no preset";
    return "presetType " + node[PresetNode::presetType].toString() + ", version "
           + node[PresetNode::fileVersion].toString();
}

//==================================================================================================================
const FaultCase faultCases[] = {
    // 1. An empty text at the very end of the data was read one byte past it.
    { "emptyTextAtTheEnd", [] { return Bytes { 0x01, 0x01, 0x05 }; }, ReadValue, "text \"\"" },
    { "emptyTextAtTheEndOfATree",
      [] { return Bytes { 't', 0, 1, 1, 'n', 0, 0x01, 0x01, 0x05 }; }, ReadTree, "refused: data ends early" },
    // A property named twice: JUCE compared the two empty binary values through memcmp on null pointers.
    { "propertyNamedTwice",
      [] { return Bytes { 't', 0, 1, 2, 'n', 0, 1, 1, 8, 'n', 0, 1, 1, 8, 0 }; }, ReadTree,
      "refused: a property named twice" },
    // 2. memchr on the null pointer of an empty block.
    { "emptyBlock", [] { return Bytes(); }, ReadEmptyBlock, "refused: unterminated string" },
    { "skinWithAnEmptyBlock", [] { return Bytes(); }, ReadSkinResource, "could not be read: unterminated string" },
    // 3. Names and texts that are not strictly valid UTF-8, written back corrupt by JUCE.
    { "overlongType", [] { return Bytes { 0xc0, 0xa1, 0, 0, 0 }; }, ReadTree, "refused: text that is not valid UTF-8" },
    { "overlongPropertyName",
      [] { return Bytes { 't', 0, 1, 1, 0xc0, 0xa1, 0, 1, 5, 1, 7, 0, 0, 0, 0 }; }, ReadTree,
      "refused: text that is not valid UTF-8" },
    { "surrogateInAText", [] { return Bytes { 1, 5, 5, 0xed, 0xa0, 0x80, 0 }; }, ReadValue,
      "refused: text that is not valid UTF-8" },
    { "propertiesFileWithAnOverlongName", [] { return PropertiesFileWith ({ 0xc0, 0xa1 }, intValue); },
      ReadPropertiesFile, "refused, kept before" },
    { "settingWithAnOverlongName", [] { return Bytes { 0xc0, 0xa1 }; }, SetPropertyNamed, "file reads, settings 1" },
    { "settingWithACutCharacter", [] { return Bytes { 'a', 0xe2, 0x82 }; }, SetPropertyNamed,
      "a setting whose name is empty or not valid UTF-8 was refused" },
    // 4. A cut multi-byte character in a web answer.
    { "answerOfOneCutCharacter", [] { return Bytes { 0xff }; }, ParseWebAnswer, "answer refused: not valid UTF-8" },
    // 5. A single-quoted string hid the nesting after it.
    { "answerWithASingleQuotedQuote", [] { return BytesOf ("['\"'," + std::string (20000, '[')); }, ParseWebAnswer,
      "answer refused: nested deeper than 64 levels" },
    // JSON numbers that overflow JUCE's parser or become infinite.
    { "answerWithALongInteger", [] { return BytesOf ("[99999999999999999999]"); }, ParseWebAnswer,
      "answer refused: a number that is malformed" },
    { "answerWithALongExponent", [] { return BytesOf ("[1e999999999999]"); }, ParseWebAnswer,
      "answer refused: a number that is malformed" },
    { "answerWithAMinusBeforeALetter", [] { return BytesOf ("[-x999999999999999]"); }, ParseWebAnswer,
      "answer refused: a number that is malformed" },
    { "answerWithinTheLimits", [] { return BytesOf ("{\"id\": -999999999999999999, \"f\": 1.5e99}"); },
      ParseWebAnswer, "object" },
    // 6. Favourites and 7. product records that are not valid UTF-8, or hold a document type declaration.
    { "favouritesWithACutCharacter", [] { return Bytes { '<', 'p', '>', 0xff }; }, LoadFavourites,
      "it is not valid UTF-8" },
    { "favouritesWithADocumentType",
      [] { return BytesOf ("<!DOCTYPE Stuff [<!ENTITY a \"aaaa\">]><Stuff><Favorites/></Stuff>"); }, LoadFavourites,
      "it holds a document type declaration" },
    // A byte-order mark at the start is read as XML reads it (a text editor adds one); text that is no XML is
    // refused with what stands where the document element should begin.
    { "recordsWithAByteOrderMark",
      [] { return BytesOf ("\xef\xbb\xbf<ProductRecords><Product key=\"5056\" installedBuild=\"4\"/></ProductRecords>"); },
      ReadRecords, "record installed 4 server 0" },
    { "favouritesOfPlainText", [] { return BytesOf ("Favourites: none"); }, LoadFavourites,
      "it is not XML: where the document element should begin, it holds \"Favourites: none\"" },
    { "recordsOfWhiteSpace", [] { return BytesOf ("\r\n"); }, ReadRecords, "it is not XML: it holds no element" },
    // JUCE's reader loops for ever on a processing instruction followed by text inside an element.
    { "favouritesWithAnInstructionInside", [] { return BytesOf ("<Stuff>x<?a?>y</Stuff>"); }, LoadFavourites,
      "it holds a processing instruction inside the document" },
    { "recordsWithAnInstructionInside", [] { return BytesOf ("<ProductRecords>x<?a?>y</ProductRecords>"); },
      ReadRecords, "it holds a processing instruction inside the document" },
    { "recordsWithAnInstructionInsideABrokenTag",
      [] { return BytesOf ("<ProductRecords a=\"1\">P <\nr k=\"5=\"1\" <?xml v=\"1\"?>\r\n<x/></ProductRecords>"); },
      ReadRecords, "it holds a \"<\" inside a tag" },
    // JUCE's reader steps past the end of text, or of an attribute value, that ends inside a hexadecimal character
    // reference; it makes a character that is not valid of a reference beyond U+10FFFF, and parses the name of an
    // unknown entity that starts with "<" as elements.
    { "favouritesEndingInsideAReference", [] { return BytesOf ("<a>&#x"); }, LoadFavourites,
      "it holds a reference that is cut off" },
    { "recordsEndingInsideAReference", [] { return BytesOf ("<a>&#x"); }, ReadRecords,
      "it holds a reference that is cut off" },
    { "recordsEndingInsideAReferenceInAnAttribute", [] { return BytesOf ("<ProductRecords HelpURL=\"&#x4"); },
      ReadRecords, "it holds a reference that is cut off" },
    { "recordsWithAReferenceBeyondTheLastCharacter",
      [] { return BytesOf ("<ProductRecords><Product key=\"5056\" installedBuild=\"&#4294967306;\"/></ProductRecords>"); },
      ReadRecords, "it holds a reference that is cut off, unknown or to no character" },
    { "recordsWithAnEntityNamedAsATag",
      [] { return BytesOf ("<ProductRecords>&<Product key=\"5056\" installedBuild=\"3\"/>;</ProductRecords>"); },
      ReadRecords, "it holds a reference that is cut off, unknown or to no character" },
    { "recordsWithCharacterReferences",
      [] { return BytesOf ("<ProductRecords><Product key=\"&#53;0&#x35;6\" installedBuild=\"&#x37;&amp;\"/></ProductRecords>"); },
      ReadRecords, "record installed 7 server 0" },
    // A document type declaration that declares nothing of its own is read; a reference to an entity it names is
    // not.
    { "recordsWithANamedDocumentType",
      [] { return BytesOf ("<!DOCTYPE ProductRecords SYSTEM \"records.dtd\"><ProductRecords><Product key=\"5056\" "
                           "installedBuild=\"4\"/></ProductRecords>"); },
      ReadRecords, "record installed 4 server 0" },
    { "recordsWithAnEntityOfAnExternalDocumentType",
      [] { return BytesOf ("<!DOCTYPE ProductRecords SYSTEM \"records.dtd\"><ProductRecords><Product key=\"5056\" "
                           "installedBuild=\"&build;\"/></ProductRecords>"); },
      ReadRecords, "it holds a reference that is cut off, unknown or to no character" },
    { "recordsWithACutCharacter", [] { return Bytes { '<', 'p', '>', 0xff }; }, ReadRecords,
      "it is not valid UTF-8" },
    { "recordsWithADocumentType",
      [] { return BytesOf ("<!DOCTYPE ProductRecords [<!ENTITY a \"&a;&a;\">]><ProductRecords HelpURL=\"&a;\"/>"); },
      ReadRecords, "it holds a document type declaration" },
    { "recordsNestedDeep",
      [] {
          std::string text ("<ProductRecords>");
          for (int i = 0; i < 100000; ++i)
              text += "<a>";
          return BytesOf (text);
      },
      ReadRecords, "its elements nest deeper than 64 levels" },
    { "recordsWithBuildsOutOfRange",
      [] { return BytesOf ("<ProductRecords><Product key=\"5056\" installedBuild=\"-2147483648\" "
                           "serverBuild=\"99999999999999999999\"/></ProductRecords>"); },
      ReadRecords, "record installed -2147483648 server 0" },
    // A zip entry's name that is not valid UTF-8 carried JUCE's text functions past its end.
    { "zipEntryNameNotValid", ZipWithAnInvalidName, ImportZip, "skipped entry 1 \"Mine\\xAFreadme.txt\": its name is not valid UTF-8" },
    // 8. (int) of a huge double.
    { "resourceTypeAndLevelOutOfRange", [] { return ResourceFile (1.0e300, -1.0e300); }, ReadResourceFile,
      "level 0, type 0" },
    { "resourceTypeAsAHugeText", [] { return ResourceFile ("-2147483649", "7"); }, ReadResourceFile,
      "level 7, type 0" },
    { "collectionWithAHugePresetType", [] { return CollectionFile (1.0e300); }, LoadCollectionFile, "presetType 2" },
    { "presetFileWithHugeNumbers", [] { return PresetFile (-1.0e300); }, ScanPresetFile, "presetType 0, version 0" },
    // 9. NaN and infinite numbers. The strict reader (module data: resource files, skins, fonts) refuses them; the
    // readers of the player's own data (plug-in state, presets, mappings, per-module properties, the preset
    // database's files) read such a number as its field's default and keep everything else, with a log line.
    { "treeWithANaN", [] { return TreeWithNumber ("t", std::nan ("")); }, ReadTree,
      "refused: a number that is NaN or infinite" },
    { "resourceFileWithAnInfinity", [] { return ResourceFile (7, HUGE_VAL); }, ReadResourceFile, "refused" },
    { "playerDataWithANaN", [] { return TreeWithNumber ("t", std::nan ("")); }, ReadPlayerTree,
      "tree: w 7, list [1, 0.0, 2]" },
    { "playerDataWithAnInfinityIsLogged", [] { return TreeWithNumber ("t", -HUGE_VAL); }, ReadPlayerTree,
      "The test data: the number of \"t/v\" is NaN or infinite; it reads as the field's default" },
    { "playerDataCutAfterANaN",
      [] { auto b = TreeWithNumber ("t", std::nan ("")); b.resize (b.size() - 3); return b; }, ReadPlayerTree,
      "refused: data ends early" },
    { "playerDataNamingANaNTwice",
      [] { return Bytes { 't', 0, 1, 2, 'n', 0, 1, 9, 4, 0, 0, 0, 0, 0, 0, 0xf8, 0x7f, 'n', 0, 1, 1, 2, 0 }; },
      ReadPlayerTree, "refused: a property named twice" },
    { "propertiesFileWithANaN", [] { return TreeWithNumber ("plugin_properties", std::nan ("")); },
      ReadPropertiesFile, "loaded, kept , w 7" },
    { "propertiesFileWithAnInfinity", [] { return PropertiesFileWith ({ 'v' }, infinityValue); }, ReadPropertiesFile,
      "number of \"plugin_properties/v\" is NaN or infinite" },
    { "collectionWithANaNPresetType", [] { return CollectionFile (std::nan ("")); }, LoadCollectionFile,
      "presetType 2" },
    { "presetFileWithNaNs", [] { return PresetFile (std::nan ("")); }, ScanPresetFile, "presetType 0, version" },
    { "settingANaN", [] { return Bytes { 0, 0, 0, 0, 0, 0, 0xf8, 0x7f }; }, SetPropertyNumber,
      "number 1.5, no list" },
    { "settingAnInfinity", [] { return Bytes { 0, 0, 0, 0, 0, 0, 0xf0, 0xff }; }, SetPropertyNumber,
      "was refused: a number that is NaN or infinite" },
};
} // namespace

TEST_P (ReaderFaults, AreRefusedWithALogLineOrReadWithinBounds)
{
    const auto& c = GetParam();
    Scratch().deleteRecursively();

    LogCapture log;
    const auto answer = c.reader (*this, c.input());
    const auto lines = log.Lines().joinIntoString ("\n");
    EXPECT_TRUE (answer.contains (c.expected) || lines.contains (c.expected))
        << "expected: " << c.expected << "\nanswer: " << answer << "\nlog:\n" << lines;
    EXPECT_FALSE (answer.contains ("file changed")) << answer;

    Scratch().deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (Inputs, ReaderFaults, ::testing::ValuesIn (faultCases),
                          [] (const auto& info) { return std::string (info.param.name); });
