/*
 * Compares the running version with the one in the product-information record found under
 * productKey, and keeps that record's installer path and build number in step with the file on
 * disk. CheckVersion and IsInstallerReady look the record up afresh on each call, and
 * IsInstallerReady uses CheckVersion to choose between keeping an installer and clearing it away.
 * Download state is asked of JYInternet under the same key. The page address is static and comes
 * from another record, found by the product page id.
 */
#include "services/SoftwareUpdater.h"

#include "core/JYPrefs.h"
#include "platform/TimeStampLogger.h"
#include "platform/LinkOpener.h"
#include "platform/ProductInfoSource.h"
#include "platform/SafeNumbers.h"
#include "services/JYInternet.h"

namespace
{
/** The text split at every "." (empty parts count as parts). */
juce::StringArray DottedParts (const juce::String& text)
{
    // The last part is added even when it is empty, so "2.1." gives three parts ("2", "1", "") and
    // an empty text gives one.
    juce::StringArray parts;
    int start = 0;
    for (;;)
    {
        const int dot = text.indexOfChar (start, '.');
        if (dot < 0)
        {
            parts.add (text.substring (start));
            return parts;
        }
        parts.add (text.substring (start, dot));
        start = dot + 1;
    }
}

/** Deletes an installer the record names, but only when it lies inside the product's cache folder. */
void DeleteInstaller (const juce::String& path, const juce::File& cacheFolder)
{
    // The absolute-path test comes before the juce::File is built, because JUCE asserts on a
    // relative path.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;
    const juce::File file (path);
    if (cacheFolder == juce::File() || ! file.isAChildOf (cacheFolder))
    {
        TimeStampLogger::Write ("Installer not deleted: it is not inside the product's cache folder: " + path);
        return;
    }
    // A folder at that path is left alone, since existsAsFile is true for files only.
    if (file.existsAsFile())
        file.deleteFile();
}

// Null while nobody uses the preferences, so callers have to test the result.
JYPrefs* Prefs()
{
    return JYPrefs::GetUserCount() > 0 ? JYPrefs::GetInstance() : nullptr;
}
} // namespace

SoftwareUpdater::SoftwareUpdater (GuiManager* owner) : guiManager (owner)
{
    // JUCE combines the system family with a version in one value, so the family is tested with a
    // mask, not with ==. Without preferences the key stays empty for the object's lifetime.
    if (auto* prefs = Prefs())
        productKey = (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) != 0
                         ? prefs->GetMacInstallerId()
                         : prefs->GetWindowsInstallerId();
}

SoftwareUpdater::~SoftwareUpdater() = default;

ProductInfoSource& SoftwareUpdater::Source()
{
    return JYInternet::GetInstance()->GetProductInfo();
}

bool SoftwareUpdater::IsNewerVersion (const juce::String& current, const juce::String& server)
{
    const auto mine = DottedParts (current), theirs = DottedParts (server);
    if (mine.size() != 3 || theirs.size() != 3)
        return false;

    // The first part that differs decides: from "1.9.3" to "1.10.0" the second parts give 10 > 9,
    // so the server is newer although "1.10.0" sorts first as text. Equal versions fall through to
    // false.
    for (int i = 0; i < 3; ++i)
    {
        const int a = SafeNumbers::IntFromText (mine[i]), b = SafeNumbers::IntFromText (theirs[i]);
        if (a != b)
            return b > a;
    }
    return false;
}

bool SoftwareUpdater::CheckVersion()
{
    auto* prefs = Prefs();
    UpdateInfo record;
    if (prefs == nullptr || ! Source().FindRecord (productKey, record) || record.serverVersion.isEmpty())
        return false;

    const auto current = prefs->GetVersion();
    TimeStampLogger::Write ("Current version = " + current + " Server version = " + record.serverVersion);
    return IsNewerVersion (current, record.serverVersion);
}

bool SoftwareUpdater::IsInstallerReady()
{
    auto& source = Source();
    UpdateInfo record;
    if (! source.FindRecord (productKey, record))
        return false;

    if (CheckVersion())
    {
        // The installer on disk belongs to another build. Only the path is cleared; installerBuild
        // keeps its old number, so with 41 against a server build of 42 the record goes on showing
        // that the new installer has not been fetched.
        if (record.installerBuild != record.serverBuild)
        {
            TimeStampLogger::Write ("Revision available...deleting old installer if there...");
            DeleteInstaller (record.installerFile, source.GetCacheFolder());
            record.installerFile = {};
            source.StoreRecord (record);
            return false;
        }
        if (record.installerFile.isNotEmpty() && juce::File::isAbsolutePath (record.installerFile)
            && juce::File (record.installerFile).exists())
        {
            TimeStampLogger::Write ("An update was found on the hard drive.");
            return true;
        }
        return false;
    }

    // No newer version, so nothing needs installing. Emptying the path and making both builds
    // equal turns this condition false, so the next call does not clean up and store again.
    if (record.installerFile.isNotEmpty() || record.installerBuild != record.serverBuild)
    {
        TimeStampLogger::Write ("Clearing filepath and deleting file (if there) for old installer");
        DeleteInstaller (record.installerFile, source.GetCacheFolder());
        record.installerFile = {};
        record.installerBuild = record.serverBuild;
        source.StoreRecord (record);
    }
    return false;
}

bool SoftwareUpdater::IsDownloading()
{
    return JYInternet::GetInstance()->IsDownloadActive (productKey);
}

int SoftwareUpdater::GetDownloadProgress()
{
    auto* client = JYInternet::GetInstance();
    return client->IsDownloadActive (productKey) ? client->GetDownloadProgress (productKey) : 0;
}

juce::String SoftwareUpdater::GetDownloadPageAddress()
{
    juce::String address;
    auto* prefs = Prefs();
    UpdateInfo record;
    if (prefs != nullptr && Source().FindRecord (prefs->GetProductPageId(), record))
        address = record.downloadPageURL;

    // Without a page record the address is made from the product name: "My Synth 2" becomes
    // "/products/my-synth-2/download" on the web site.
    if (address.isEmpty())
    {
        const auto name = (prefs != nullptr ? prefs->GetProductName() : juce::String()).replace (" ", "-").toLowerCase();
        address = JYInternet::GetWebSiteAddress() + "/products/" + name + "/download";
    }
    return address;
}

bool SoftwareUpdater::OpenDownloadPage (juce::String* why)
{
    return LinkOpener::OpenLink (GetDownloadPageAddress(), why);
}
