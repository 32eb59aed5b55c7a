// The floors of src/: every folder has one, and no #include "folder/..." reaches a folder on a higher floor than the
// including file's own (a lower folder reaches a higher one only through an interface that the lower folder owns).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{
/** The floors, lowest first; a folder may include its own floor and the ones below. */
const std::vector<std::vector<std::string>> floors {
    { "platform" }, { "core" },      { "graphics", "sound" }, { "lookandfeel" }, { "dialogs" }, { "controls" },
    { "cables", "keyboards" },       { "mapping" },           { "presets" },     { "services" }, { "editor" },
    { "instance" },                  { "entry" }
};

// Inverts the table into a lookup from folder to row index. Folders sharing a row get the same
// number: platform is 0, core is 1, and both graphics and sound are 2.
std::map<std::string, int> FloorOfFolder()
{
    std::map<std::string, int> floorOf;
    for (size_t i = 0; i < floors.size(); ++i)
        for (const auto& folder : floors[i])
            floorOf[folder] = (int) i;
    return floorOf;
}

// The root comes from a macro set at build time, so the tests read the source tree itself,
// whatever directory they run in.
const std::filesystem::path sourceRoot { OXNEL_SOURCE_DIR };
} // namespace

TEST (SourceLayers, EveryFolderOfTheSourcesHasAFloor)
{
    const auto floorOf = FloorOfFolder();
    std::vector<std::string> unplaced;
    // The iterator does not descend, so a folder needs its own row in the table only when it lies
    // directly under the root.
    for (const auto& entry : std::filesystem::directory_iterator (sourceRoot))
        if (entry.is_directory() && floorOf.count (entry.path().filename().string()) == 0)
            unplaced.push_back (entry.path().filename().string());

    EXPECT_TRUE (unplaced.empty()) << "folders without a floor: " << ::testing::PrintToString (unplaced);
}

TEST (SourceLayers, NoIncludeReachesAHigherFloor)
{
    const auto floorOf = FloorOfFolder();
    // Captures the first path component of a quoted include. Includes in angle brackets, quoted
    // names without a slash and lines that begin with a comment mark do not match.
    const std::regex include (R"(^\s*#\s*include\s*"([^"/]+)/)");

    int filesRead = 0;
    std::string offences;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (sourceRoot))
    {
        if (! entry.is_regular_file())
            continue;

        const auto relative = std::filesystem::relative (entry.path(), sourceRoot);
        const auto here = floorOf.find (relative.begin()->string());
        // For a file directly under the root the first component is the file name itself, so at
        // least two components are required before that component counts as a folder.
        if (here == floorOf.end() || std::distance (relative.begin(), relative.end()) < 2)
            continue;

        ++filesRead;
        std::ifstream in (entry.path());
        std::string line;
        for (int number = 1; std::getline (in, line); ++number)
        {
            std::smatch match;
            if (! std::regex_search (line, match, include))
                continue;

            // Only folders in the table are judged, and a folder's includes of itself pass. For
            // example, core (1) including controls (5) is reported, while controls including core
            // is not.
            const auto target = floorOf.find (match[1].str());
            if (target != floorOf.end() && target->first != here->first && target->second >= here->second)
                offences += relative.string() + ":" + std::to_string (number) + ": " + line + "\n";
        }
    }

    // Keeps the test from passing on nothing: with a wrong or nearly empty root there would be no
    // offences to find either.
    EXPECT_GT (filesRead, 300) << "the sources were found at " << sourceRoot;
    EXPECT_TRUE (offences.empty()) << "includes against the floors of src/ (lowest first: platform, core, graphics "
                                      "and sound, lookandfeel, dialogs, controls, cables and keyboards, mapping, "
                                      "presets, services, editor, instance, entry):\n"
                                   << offences;
}
