/*
 * Answers whether paths name files or folders, either by asking the disk each time or from
 * remembered listings. The cached IsFile splits a path into folder and name, gets the folder's
 * listing from ListFolder and looks the name up there. IsDirectory keeps its own map of answers
 * and does not use the listings.
 */
#include "platform/FileChecks.h"

#include "platform/PathParts.h"

#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace
{
class DiskChecks final : public FileChecks
{
public:
    bool IsFile (const juce::String& path) override { return juce::File (path).existsAsFile(); }
    bool IsDirectory (const juce::String& path) override { return juce::File (path).isDirectory(); }
};
} // namespace

FileChecks& FileChecks::Disk()
{
    static DiskChecks disk;
    return disk;
}

bool FolderListingCache::IsFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    if (PathParts::IsKeptAsIs (path))
    {
        const auto text = PathParts::Bytes (path);
        return ListFolder (PathParts::FolderPart (text)).files.count (PathParts::NamePart (text)) != 0;
    }

    // juce::File tidies the path before it is split, so the folder and the name come from its full
    // form.
    const juce::File file (path);
    const auto folder = file.getParentDirectory().getFullPathName();
    const auto name = file.getFileName();
    return ListFolder (folder.toRawUTF8()).files.count (name.toRawUTF8()) != 0;
}

bool FolderListingCache::IsDirectory (const juce::String& path)
{
    const auto found = directories.find (path);
    if (found != directories.end())
        return found->second;

    // A "no" is remembered as well, so a folder created later in the batch stays unseen.
    const bool directory = juce::File::isAbsolutePath (path) && juce::File (path).isDirectory();
    directories.emplace (path, directory);
    return directory;
}

const FolderListingCache::Listing& FolderListingCache::ListFolder (std::string_view folder)
{
    // lastFolder and lastListing describe the same folder and must change together.
    if (lastListing != nullptr && folder == lastFolder)
        return *lastListing;

    lastFolder.assign (folder);
    const auto found = listings.find (lastFolder);
    if (found != listings.end())
        return *(lastListing = &found->second);

    // The entry is made before the folder is opened, so one that cannot be read leaves an empty
    // listing and is not tried again. References into an unordered_map survive later insertions,
    // which keeps lastListing valid.
    auto& listing = listings[lastFolder];
    lastListing = &listing;

    // End offsets are collected instead of views, because appending to bytes may move its storage.
    std::vector<size_t> ends;
    if (auto* dir = opendir (lastFolder.c_str()))
    {
        while (auto* entry = readdir (dir))
        {
            const std::string_view name (entry->d_name);
            if (name == "." || name == "..")
                continue;

            bool regular = entry->d_type != DT_DIR;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            {
                // Links and file systems without entry types: look at what the name leads to.
                struct stat info;
                const auto full = lastFolder + "/" + entry->d_name;
                // A link whose target is gone fails stat and is left out.
                regular = stat (full.c_str(), &info) == 0 && ! S_ISDIR (info.st_mode);
            }
            if (regular)
            {
                listing.bytes.append (name);
                ends.push_back (listing.bytes.size());
            }
        }
        closedir (dir);
    }

    // The views are taken once the names no longer move.
    listing.files.reserve (ends.size());
    // Names "a.txt" and "b" give the bytes "a.txtb" and the ends 5 and 6, so the views cover 0 to
    // 5 and 5 to 6.
    size_t start = 0;
    for (const size_t end : ends)
    {
        listing.files.emplace (listing.bytes.data() + start, end - start);
        start = end;
    }
    return listing;
}
