#pragma once
#include <unordered_set>

#include "presets/PresetDB.h"

/** One scanner pass: a copy of the collections taken on the message thread when the pass starts, the folders
    and names it needs, and what it found. Between the start and the hand-over only the scanner thread touches it;
    afterwards only the message thread. */
struct PresetDB::ScanPass
{
    juce::Array<PresetCollection> collections; // deep copies of the trees; the pass's findings
    juce::StringArray importedFolders;         // the queue taken by this pass; what is left when it stopped
    juce::StringArray seenNames;               // collections whose folder the pass found
    juce::StringArray removedNames;            // collections whose folders are gone from both roots
    juce::StringArray excludedFolderNames;
    struct PathHash
    {
        size_t operator() (const juce::String& path) const noexcept { return (size_t) path.hashCode64(); }
    };
    std::unordered_set<juce::String, PathHash> listedFiles; // preset files the pass has listed (they exist)
    juce::String userFolder, factoryFolder, suffix;
    juce::int64 filesRead = 0;
    bool completed = false;                    // ran to its end without a stop request
};
