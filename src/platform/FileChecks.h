#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <juce_core/juce_core.h>

#include "platform/Utf8Keys.h"

/** Whether paths name existing files or folders (symbolic links followed, as juce::File answers). */
class FileChecks
{
public:
    virtual ~FileChecks() = default;

    /** As juce::File::existsAsFile. */
    virtual bool IsFile (const juce::String& path) = 0;

    /** As juce::File::isDirectory. */
    virtual bool IsDirectory (const juce::String& path) = 0;

    /** Asks the disk every time. Any thread. */
    static FileChecks& Disk();
};

/** Answers from one listing of each folder (read once, on the first question about a path inside it), and one
    look at each folder asked about: for a batch of questions over a few folders, such as building lists of many
    preset files, where asking the disk once per file would dominate. It does not see changes made after a folder
    was read: keep one only for the batch. One thread at a time. */
class FolderListingCache final : public FileChecks
{
public:
    bool IsFile (const juce::String& path) override;
    bool IsDirectory (const juce::String& path) override;

private:
    /** The names of the files in one folder, as UTF-8 bytes: looked up without making a string per question. */
    struct Listing
    {
        std::string bytes;                          // the names one after another
        std::unordered_set<std::string_view> files; // views into bytes
    };

    const Listing& ListFolder (std::string_view folder);

    std::unordered_map<std::string, Listing> listings; // a listing stays where it is while others are added
    std::unordered_map<juce::String, bool, Utf8BytesHash, Utf8BytesEqual> directories;

    // The folder asked about last: files of one folder tend to be asked about one after another.
    std::string lastFolder;
    const Listing* lastListing = nullptr;
};
