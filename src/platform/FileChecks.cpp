#include "platform/FileChecks.h"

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

    const juce::File file (path);
    const auto& listing = ListFolder (file.getParentDirectory().getFullPathName());
    return listing.files.count (file.getFileName()) != 0;
}

bool FolderListingCache::IsDirectory (const juce::String& path)
{
    const auto found = directories.find (path);
    if (found != directories.end())
        return found->second;

    const bool directory = juce::File::isAbsolutePath (path) && juce::File (path).isDirectory();
    directories.emplace (path, directory);
    return directory;
}

const FolderListingCache::Listing& FolderListingCache::ListFolder (const juce::String& folder)
{
    const auto found = listings.find (folder);
    if (found != listings.end())
        return found->second;

    Listing listing;
    if (auto* dir = opendir (folder.toRawUTF8()))
    {
        while (auto* entry = readdir (dir))
        {
            const juce::String name (juce::CharPointer_UTF8 (entry->d_name));
            if (name == "." || name == "..")
                continue;

            bool regular = entry->d_type != DT_DIR;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            {
                // Links and file systems without entry types: look at what the name leads to.
                struct stat info;
                const auto full = folder + "/" + name;
                regular = stat (full.toRawUTF8(), &info) == 0 && ! S_ISDIR (info.st_mode);
            }
            if (regular)
                listing.files.insert (name);
        }
        closedir (dir);
    }

    return listings.emplace (folder, std::move (listing)).first->second;
}
