#pragma once
#include <map>

#include <juce_events/juce_events.h>

/** What the maker's side knows about one product, copied by value. */
struct UpdateInfo
{
    juce::String key;             // the product key the record belongs to
    juce::String productPageURL;  // web page of the product
    int installedBuild = 0;       // build number of the installed product (the record's first build)
    int installerBuild = 0;       // build number of the installer file on disk (second build)
    int serverBuild = 0;          // build number of the latest release on the service (third build)
    juce::String serverVersion;   // latest version, "major.minor.patch"; empty when not given
    bool dataUpdated = false;     // a newer data file of the product has been installed
    juce::String installerFile;   // full path of the downloaded installer; empty when there is none
    juce::String downloadPageURL; // web page from which the player downloads the product
};

/** Our product-information source: the records of the maker's products that the update check and the toolbar
    read, kept in "ProductRecords.xml" in the product's cache folder (root "ProductRecords", one "Product" element
    per key). The file is read when the folder is set and on every Refresh, and written through a temporary file
    and a rename. A damaged file is logged and gives no records (and is left as it is).

    Broadcasts "user_catalog_received" after every Refresh. Message thread only.
*/
class ProductInfoSource : public juce::ActionBroadcaster
{
public:
    static constexpr const char* fileName = "ProductRecords.xml";
    static constexpr const char* catalogReceivedMessage = "user_catalog_received";

    /** The cache folder the records file lives in; the records are read from it at once. */
    void SetCacheFolder (const juce::File& folder);
    const juce::File& GetCacheFolder() const noexcept { return cacheFolder; }
    juce::File GetRecordsFile() const;

    /** The record of a product key; false (and out untouched) when there is none. */
    bool FindRecord (const juce::String& key, UpdateInfo& out) const;

    /** Stores the record under its key and writes the file; false when the file could not be written. */
    bool StoreRecord (const UpdateInfo& record);

    /** Reads the file afresh and broadcasts "user_catalog_received". */
    void Refresh();

    /** The product's help address (the records file's "HelpURL"); empty when the maker gives none. */
    const juce::String& GetHelpAddress() const noexcept { return helpAddress; }

    /** Sets the help address and writes the file; false when the file could not be written. */
    bool SetHelpAddress (const juce::String& address);

    /** The number of products with an update: records whose installed build differs from the server's. The kind
        is kept for callers that count by kind; every kind counts all records. */
    int CountAvailableUpdates (int kind) const;

private:
    void ReadFile();
    bool WriteFile() const;

    juce::File cacheFolder;
    std::map<juce::String, UpdateInfo> records;
    juce::String helpAddress;
};
