// Rebuilding the browser's lists over a library of 10,000 presets with 50 favourites and 20 recents: after a
// keystroke in the search field, and with no search (every preset listed). Target: under 50 ms on one core.
#include <benchmark/benchmark.h>

#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"
#include "presets/PresetDB.h"
#include "presets/PresetLists.h"
#include "support/TestEnvironment.h"

namespace
{
// Writes a preset library to disk, scans it into a database and times PresetLists::Rebuild over
// it. TheLibrary builds everything on its first call and both benchmarks share the result, so the
// scan happens once and outside the timed loops. Main must have isolated the user folders and set
// up JYPrefs by then, since the files go to the product data folder that JYPrefs names.
constexpr int numCollections = 10, numCategories = 10, presetsPerCategory = 100;

// Category folders are named words[k] and other indexes wrap with % 10, so numCategories cannot
// exceed the ten entries, and a shorter list needs those moduli changed too.
const char* const words[] = { "Warm", "Bright", "Deep", "Soft", "Pad", "Lead", "Bass", "Pluck", "Keys", "Choir" };

void MakeLibrary()
{
    const auto product = JYPrefs::GetInstance()->GetProductDataFolder ({}, false);
    for (int c = 0; c < numCollections; ++c)
    {
        const auto root = product.getChildFile (c % 2 == 0 ? "Factory Presets" : "Presets");
        for (int k = 0; k < numCategories; ++k)
        {
            const auto folder = root.getChildFile ("Collection " + juce::String (c)).getChildFile (words[k]);
            folder.createDirectory();
            // For k = 3 and p = 45 the name is words[8], words[3] and 5: "Keys Soft 5". The
            // keywords for p = 4 are "Deep Keys".
            for (int p = 0; p < presetsPerCategory; ++p)
            {
                // Names repeat across collections (ties in the order) and carry numbers (natural order).
                const auto name = juce::String (words[(p + k) % 10]) + " " + words[p % 7] + " " + juce::String (p % 40);
                juce::ValueTree tree ("main");
                tree.setProperty ("preset_File_Version", 1, nullptr);
                tree.setProperty ("presetName", name, nullptr);
                tree.setProperty ("presetType", 1 + p % 2, nullptr);
                tree.setProperty ("optionalKeywords", juce::String (words[(p * 3) % 10]) + " " + words[(p * 7) % 10],
                                  nullptr);
                tree.appendChild (juce::ValueTree ("pd"), nullptr);
                juce::MemoryOutputStream bytes;
                tree.writeToStream (bytes);
                // The file name comes from p, which is unique within a folder, so presets that
                // share a displayed name do not overwrite each other.
                folder.getChildFile ("Preset " + juce::String (p) + ".oxnelpreset")
                    .replaceWithData (bytes.getData(), bytes.getDataSize());
            }
        }
    }
}

struct Library
{
    Library()
    {
        MakeLibrary();
        db.Load();
        db.StartScanner();
        db.WaitForScanner (600000);

        // Favourites and recents spread over the library.
        for (int c = 0, n = 0; c < db.GetNumCollections(); ++c)
            for (int k = 0; k < db.GetNumCategories (c); ++k)
                for (int p = 0; p < db.GetNumPresets (c, k); p += 37, ++n)
                {
                    // In a category of 100, p takes 0, 37 and 74, so n % 3 == 0 falls on the first
                    // preset; the others become recents until there are 20.
                    PresetInfo info;
                    db.GetPresetFields (c, k, p, info);
                    if (n % 3 == 0 && db.GetNumFavorites() < 50)
                        db.SetFavorite (info.presetID, true);
                    else if (db.GetNumRecents() < 20)
                        db.AddRecent (info.presetID, false);
                }
    }

    PresetDB db;
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

/** The player types "warm p" one key after another; each key rebuilds the lists. */
void RebuildAfterKeystroke (benchmark::State& state)
{
    auto& db = TheLibrary().db;
    PresetLists lists;
    const juce::String typed = "warm p";
    int length = 0;
    for (auto _ : state)
    {
        // Runs from 1 to 6 and back to 1: "w", "wa" and so on to "warm p", then "w" again. The
        // search text is never empty.
        length = length % typed.length() + 1;
        lists.SetSearchText (typed.substring (0, length));
        lists.Rebuild (db, "<All Collections>");
        benchmark::DoNotOptimize (lists.GetGroups().size());
    }
    // Reflects the last text only, so the figure depends on where in the cycle the run stopped.
    state.counters["listed"] = (double) lists.GetGroupCount ("<All Presets>");
}

/** No search: every one of the 10,000 presets is listed and sorted. */
void RebuildEverything (benchmark::State& state)
{
    auto& db = TheLibrary().db;
    PresetLists lists;
    for (auto _ : state)
    {
        lists.Rebuild (db, "<All Collections>");
        benchmark::DoNotOptimize (lists.GetGroups().size());
    }
    state.counters["listed"] = (double) lists.GetGroupCount ("<All Presets>");
}

BENCHMARK (RebuildAfterKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (RebuildEverything)->Unit (benchmark::kMillisecond);

struct QuietLogger final : juce::Logger
{
    void logMessage (const juce::String&) override {}
};
} // namespace

int main (int argc, char** argv)
{
    oxnel::test::IsolateUserFolders();
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        QuietLogger quiet;
        // JUCE keeps a plain pointer to the logger, so it is reset to nullptr below before quiet
        // goes out of scope.
        juce::Logger::setCurrentLogger (&quiet);
        JYPrefs::AddUser();
        ApplyProductConfiguration (*JYPrefs::GetInstance(), false);

        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();

        JYPrefs::RemoveUser();
        juce::Logger::setCurrentLogger (nullptr);
    }
    oxnel::test::RemoveIsolatedFolders();
    return 0;
}
