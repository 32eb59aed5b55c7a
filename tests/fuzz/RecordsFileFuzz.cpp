// The product records file in the product's cache folder, read as the update check reads it. A file that is
// refused gives no records and stays as it is.
#include "FuzzSupport.h"

#include "platform/ProductInfoSource.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto folder = FuzzSupport::ScratchFolder().getChildFile ("Cache");
    folder.createDirectory();
    const auto file = folder.getChildFile (ProductInfoSource::fileName);
    FuzzSupport::WriteFile (file, data, size);

    ProductInfoSource source;
    source.SetCacheFolder (folder);
    (void) source.CountAvailableUpdates (0);
    UpdateInfo record;
    (void) source.FindRecord ("5056", record);
    (void) source.GetHelpAddress();

    FuzzSupport::Check (FuzzSupport::FileHolds (file, data, size), "reading changed the file");
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    // A records file as the source writes it.
    const auto folder = FuzzSupport::ScratchFolder().getChildFile ("SeedCache");
    ProductInfoSource source;
    source.SetCacheFolder (folder);
    UpdateInfo record;
    record.key = "5056";
    record.installedBuild = 120;
    record.installerBuild = 121;
    record.serverBuild = 122;
    record.serverVersion = "1.2.3";
    record.dataUpdated = true;
    record.installerFile = "/tmp/Installer.run";
    record.downloadPageURL = "https://example.invalid/download";
    record.productPageURL = "https://example.invalid/product";
    source.StoreRecord (record);
    source.SetHelpAddress ("https://example.invalid/help");
    juce::MemoryBlock bytes;
    source.GetRecordsFile().loadFileAsData (bytes);
    seeds.Add ("records", bytes);

    // Faults found before: text that is not valid UTF-8; a processing instruction inside an element (JUCE's reader
    // loops for ever); a document type declaration; build numbers out of range.
    seeds.AddBytes ("fault-cut-character", { '<', 'p', '>', 0xff });
    seeds.AddText ("fault-instruction-inside", "<ProductRecords>x<?a?>y</ProductRecords>");
    seeds.AddText ("fault-instruction-in-a-broken-tag",
                   "<ProductRecords a=\"1\">P <\nr k=\"5=\"1\" <?xml v=\"1\"?>\r\n<x/></ProductRecords>");
    seeds.AddText ("fault-doctype", "<!DOCTYPE ProductRecords [<!ENTITY a \"&a;&a;\">]><ProductRecords HelpURL=\"&a;\"/>");
    seeds.AddText ("fault-build-overflow", "<ProductRecords><Product key=\"5056\" installedBuild=\"-2147483648\" "
                                           "serverBuild=\"99999999999999999999\"/></ProductRecords>");
    // Text and an attribute value that end inside a character reference (JUCE's reader steps past the end); a
    // reference beyond the last character; an unknown entity named as a tag.
    seeds.AddText ("fault-cut-reference", "<a>&#x");
    seeds.AddText ("fault-cut-reference-in-an-attribute", "<ProductRecords HelpURL=\"&#x4");
    seeds.AddText ("fault-reference-beyond-the-last-character",
                   "<ProductRecords><Product key=\"5056\" installedBuild=\"&#4294967306;\"/></ProductRecords>");
    seeds.AddText ("named-document-type", "<!DOCTYPE ProductRecords SYSTEM \"records.dtd\"><ProductRecords>"
                                          "<Product key=\"5056\" installedBuild=\"&#52;\"/></ProductRecords>");
    seeds.AddText ("fault-entity-named-as-a-tag",
                   "<ProductRecords>&<Product key=\"5056\" installedBuild=\"3\"/>;</ProductRecords>");
    // A byte-order mark before the records (read as XML reads it), and one before text that is not XML.
    juce::MemoryBlock marked ("\xef\xbb\xbf", 3);
    marked.append (bytes.getData(), bytes.getSize());
    seeds.Add ("byte-order-mark", marked);
    seeds.AddText ("byte-order-mark-before-text", "\xef\xbb\xbfProduct records\r\n");
}
