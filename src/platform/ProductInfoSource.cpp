/*
 * Keeps product records in memory by key and mirrors them, together with a help address, in one
 * XML file in the cache folder. Setting the folder or refreshing replaces the memory with what the
 * file holds; storing a record or the help address changes the memory and rewrites the whole file.
 * The folder has to be set before anything is stored, since setting it drops the records held so
 * far.
 */
#include "platform/ProductInfoSource.h"

#include "platform/TimeStampLogger.h"
#include "platform/SafeNumbers.h"
#include "platform/XmlInput.h"

namespace
{
const juce::Identifier rootTag { "ProductRecords" };
const juce::Identifier productTag { "Product" };
const juce::Identifier helpAttribute { "HelpURL" };

/** The records file holds a few records; anything far larger is not ours. */
constexpr size_t maxFileBytes = 1024 * 1024;

// The attribute names are the file format and have to match RecordToXml: a name changed on one
// side alone loses that field at the next read. An absent text attribute reads as empty, an absent
// flag as false.
UpdateInfo RecordFromXml (const juce::XmlElement& e)
{
    UpdateInfo r;
    r.key = e.getStringAttribute ("key");
    r.installedBuild = SafeNumbers::IntFromText (e.getStringAttribute ("installedBuild"));
    r.installerBuild = SafeNumbers::IntFromText (e.getStringAttribute ("installerBuild"));
    r.serverBuild = SafeNumbers::IntFromText (e.getStringAttribute ("serverBuild"));
    r.serverVersion = e.getStringAttribute ("serverVersion");
    r.installerFile = e.getStringAttribute ("installerFile");
    r.downloadPageURL = e.getStringAttribute ("downloadPage");
    r.productPageURL = e.getStringAttribute ("productPage");
    r.dataUpdated = e.getBoolAttribute ("dataUpdated");
    return r;
}

void RecordToXml (const UpdateInfo& r, juce::XmlElement& e)
{
    e.setAttribute ("key", r.key);
    e.setAttribute ("installedBuild", r.installedBuild);
    e.setAttribute ("installerBuild", r.installerBuild);
    e.setAttribute ("serverBuild", r.serverBuild);
    e.setAttribute ("serverVersion", r.serverVersion);
    e.setAttribute ("installerFile", r.installerFile);
    e.setAttribute ("downloadPage", r.downloadPageURL);
    e.setAttribute ("productPage", r.productPageURL);
    e.setAttribute ("dataUpdated", r.dataUpdated ? 1 : 0);
}
} // namespace

void ProductInfoSource::SetCacheFolder (const juce::File& folder)
{
    cacheFolder = folder;
    ReadFile();
}

juce::File ProductInfoSource::GetRecordsFile() const
{
    // The empty file stands for "no folder set": ReadFile then finds nothing to read and WriteFile
    // gives up.
    return cacheFolder == juce::File() ? juce::File() : cacheFolder.getChildFile (fileName);
}

// On a miss, out keeps what the caller had in it.
bool ProductInfoSource::FindRecord (const juce::String& key, UpdateInfo& out) const
{
    const auto found = records.find (key);
    if (found == records.end())
        return false;
    out = found->second;
    return true;
}

// Replaces a record with the same key. False means only that the file was not written; the record
// is in memory either way. The key must not be empty, as ReadFile skips records without one.
bool ProductInfoSource::StoreRecord (const UpdateInfo& record)
{
    records[record.key] = record;
    return WriteFile();
}

void ProductInfoSource::Refresh()
{
    // Read before the message goes out, so that listeners who look up records find the new ones.
    // The message is sent even when the file is missing or damaged.
    ReadFile();
    sendActionMessage (catalogReceivedMessage);
}

int ProductInfoSource::CountAvailableUpdates (int) const
{
    int count = 0;
    for (const auto& entry : records)
        if (entry.second.installedBuild != entry.second.serverBuild)
            ++count;
    return count;
}

void ProductInfoSource::ReadFile()
{
    // Cleared before the file is looked at, so a missing or damaged file leaves no records from an
    // earlier read.
    records.clear();
    helpAddress.clear();
    const auto file = GetRecordsFile();
    if (! file.existsAsFile())
        return;

    juce::String problem;
    const auto root = XmlInput::ParseFile (file, maxFileBytes, problem);
    if (root == nullptr || ! root->hasTagName (rootTag.toString()))
    {
        TimeStampLogger::Write ("Product records file is damaged, no product records read: "
                                + file.getFullPathName() + " (" + (root == nullptr ? problem : "not product records")
                                + ")");
        return;
    }

    helpAddress = root->getStringAttribute (helpAttribute);

    for (auto* element : root->getChildWithTagNameIterator (productTag.toString()))
    {
        // When two elements have the same key, the later one wins.
        auto record = RecordFromXml (*element);
        if (record.key.isNotEmpty())
            records[record.key] = std::move (record);
    }
}

// An empty address is left out of the file and so reads back as empty.
bool ProductInfoSource::SetHelpAddress (const juce::String& address)
{
    helpAddress = address;
    return WriteFile();
}

bool ProductInfoSource::WriteFile() const
{
    const auto file = GetRecordsFile();
    // createDirectory also succeeds for a folder that already exists, so the first write creates
    // the cache folder and later ones pass through.
    if (file == juce::File() || ! cacheFolder.createDirectory())
        return false;

    juce::XmlElement root (rootTag);
    if (helpAddress.isNotEmpty())
        root.setAttribute (helpAttribute, helpAddress);
    for (const auto& entry : records)
        RecordToXml (entry.second, *root.createNewChildElement (productTag));

    // The old file stays whole until the new one is complete.
    juce::TemporaryFile temporary (file);
    if (! root.writeTo (temporary.getFile()) || ! temporary.overwriteTargetFileWithTemporary())
    {
        TimeStampLogger::Write ("Could not write the product records file " + file.getFullPathName());
        return false;
    }
    return true;
}
