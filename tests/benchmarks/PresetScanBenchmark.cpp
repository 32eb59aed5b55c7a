// Scanner passes over a library of 10,000 presets in 20 collections: the first pass reads every file, a second
// pass over the unchanged library reads none (counted by the scanner) and costs a small part of the first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"
#include "presets/PresetDB.h"
#include "support/TestEnvironment.h"

namespace
{
constexpr int numCollections = 20, numCategories = 5, presetsPerCategory = 100;

void MakeLibrary()
{
    static bool made = false;
    if (made)
        return;
    made = true;

    const auto product = JYPrefs::GetInstance()->GetProductDataFolder ({}, false);
    juce::ValueTree tree ("main");
    tree.setProperty ("preset_File_Version", 1, nullptr);
    tree.setProperty ("presetType", 2, nullptr);
    tree.appendChild (juce::ValueTree ("pd"), nullptr);
    juce::MemoryOutputStream bytes;
    tree.writeToStream (bytes);

    for (int c = 0; c < numCollections; ++c)
    {
        const auto root = product.getChildFile (c % 2 == 0 ? "Factory Presets" : "Presets");
        for (int k = 0; k < numCategories; ++k)
        {
            const auto folder = root.getChildFile ("Collection " + juce::String (c)).getChildFile ("Cat " + juce::String (k));
            folder.createDirectory();
            for (int p = 0; p < presetsPerCategory; ++p)
                folder.getChildFile ("Preset " + juce::String (p) + ".oxnelpreset")
                    .replaceWithData (bytes.getData(), bytes.getDataSize());
        }
    }
}

/** Deletes the database files, so that the next database starts empty and reads every preset. */
void ForgetDatabaseFiles()
{
    const auto folder = JYPrefs::GetInstance()->GetProductDataFolder ("Presets", false);
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.presetdb"))
        f.deleteFile();
}

/** One run of the scanner: start it and wait until its findings are applied and saved. */
juce::int64 RunPass (PresetDB& db)
{
    const auto before = db.GetPresetFilesRead();
    db.RequestRescan();
    db.WaitForScanner (600000);
    return db.GetPresetFilesRead() - before;
}

void FirstPass (benchmark::State& state)
{
    MakeLibrary();
    juce::int64 read = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ForgetDatabaseFiles();
        auto db = std::make_unique<PresetDB>();
        db->Load();
        state.ResumeTiming();

        db->StartScanner();
        db->WaitForScanner (600000);
        read = db->GetPresetFilesRead();

        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["files_read"] = (double) read;
}

void SecondPass (benchmark::State& state)
{
    MakeLibrary();
    auto db = std::make_unique<PresetDB>();
    db->Load();
    db->StartScanner();
    db->WaitForScanner (600000);

    juce::int64 read = 0;
    for (auto _ : state)
        read = RunPass (*db);
    state.counters["files_read"] = (double) read;
}

BENCHMARK (FirstPass)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (SecondPass)->Unit (benchmark::kMillisecond)->Iterations (3);

/** The scanner's log lines are not part of the figures. */
struct QuietLogger final : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

class TimesReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
            if (const auto it = run.counters.find ("files_read"); it != run.counters.end())
                filesRead[run.benchmark_name()] = it->second.value;
        }
    }

    std::map<std::string, double> times, filesRead;
};
} // namespace

int main (int argc, char** argv)
{
    oxnel::test::IsolateUserFolders();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        QuietLogger quiet;
        juce::Logger::setCurrentLogger (&quiet);
        JYPrefs::AddUser();
        ApplyProductConfiguration (*JYPrefs::GetInstance(), false);

        benchmark::Initialize (&argc, argv);
        TimesReporter reporter;
        benchmark::RunSpecifiedBenchmarks (&reporter);
        benchmark::Shutdown();

        const double first = reporter.times["FirstPass/iterations:2"];
        const double second = reporter.times["SecondPass/iterations:3"];
        if (first > 0.0 && second > 0.0)
            std::printf ("second pass / first pass = %.3f\n", second / first);

        // An unchanged library is not read again: anything else is a fault, not a slow run.
        const auto& read = reporter.filesRead;
        const auto firstRead = read.find ("FirstPass/iterations:2");
        const auto secondRead = read.find ("SecondPass/iterations:3");
        if ((firstRead != read.end() && firstRead->second != numCollections * numCategories * presetsPerCategory)
            || (secondRead != read.end() && secondRead->second != 0.0))
        {
            std::printf ("unexpected preset file reads\n");
            result = 1;
        }

        JYPrefs::RemoveUser();
        juce::Logger::setCurrentLogger (nullptr);
    }
    oxnel::test::RemoveIsolatedFolders();
    return result;
}
