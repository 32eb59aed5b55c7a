#pragma once
// What every fuzz target shares. A target defines two functions:
//
//   extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);   // one input, as libFuzzer calls it
//   void OxnelFuzzSeeds (FuzzSeeds& seeds);                                       // its seed inputs
//
// The seeds are made by the project's own writers (so they follow the formats as the product writes them) and
// include the inputs of faults found before, which every run replays first. A target program started with
// "--write-seeds=<folder>" writes them there and ends (run-fuzz-target.sh does this before fuzzing).
//
// Inputs run in a process whose per-user folders (XDG_*) point at a scratch folder of the run, with a logger
// that discards every line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include <juce_core/juce_core.h>

class FuzzSeeds
{
public:
    explicit FuzzSeeds (const juce::File& folder) : folder (folder) {}

    void Add (const juce::String& name, const void* data, size_t size);
    void Add (const juce::String& name, const juce::MemoryBlock& bytes) { Add (name, bytes.getData(), bytes.getSize()); }
    void AddText (const juce::String& name, const char* text) { Add (name, text, std::strlen (text)); }
    void AddBytes (const juce::String& name, std::initializer_list<uint8_t> bytes) { Add (name, bytes.begin(), bytes.size()); }

    bool Failed() const noexcept { return failed; }
    int Count() const noexcept { return count; }

private:
    juce::File folder;
    bool failed = false;
    int count = 0;
};

void OxnelFuzzSeeds (FuzzSeeds& seeds);

namespace FuzzSupport
{
/** A folder of this process for the files a target writes and reads; empty at the start of the process. */
juce::File ScratchFolder();

/** Replaces the file with exactly these bytes (an empty input makes an empty file, where JUCE's replaceWithData
    deletes it); ends the process with a report when it cannot. */
void WriteFile (const juce::File& file, const void* data, size_t size);

/** True when the file holds exactly these bytes. */
bool FileHolds (const juce::File& file, const void* data, size_t size);

/** Ends the process with a report when a property that must hold does not (the input is kept by libFuzzer). */
void Check (bool condition, const char* what);
} // namespace FuzzSupport
