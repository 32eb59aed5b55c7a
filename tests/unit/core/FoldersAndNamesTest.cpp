// The XDG folder layer, the settings-file location, the clean computer name and the media kind names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/SharedStringConstants.h"
#include "core/PrefsStorage.h"
#include "platform/PlatformFolders.h"
#include "platform/ComputerName.h"
#include "support/TestEnvironment.h"

namespace
{
/** Sets or unsets an environment variable for the life of the object. */
class ScopedEnvironment
{
public:
    // Remembers the old value before applying the new one. The variable name is kept as a pointer,
    // so it must outlive the object, as the string literals used below do.
    ScopedEnvironment (const char* variableName, std::optional<std::string> value) : name (variableName)
    {
        // Copied into a string because the memory getenv returns may be changed or released by a
        // later setenv. A variable that was not set leaves this empty.
        if (const char* old = std::getenv (name))
            previous = old;
        Apply (value);
    }
    // Puts the old value back, or removes the variable again if it did not exist before.
    ~ScopedEnvironment() { Apply (previous); }

private:
    // Unset and empty are different states here: nullopt removes the variable, while an empty
    // string sets it to nothing.
    void Apply (const std::optional<std::string>& value)
    {
        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::optional<std::string> previous;
};

TEST (PlatformFolders, FollowTheXdgVariables)
{
    const auto root = oxnel::test::IsolatedRoot();
    // These first checks run under the variables of the test environment itself, before any row
    // replaces them.
    EXPECT_EQ (PlatformFolders::UserAppDataFolder(), juce::File (oxnel::test::ConfigHome()));
    EXPECT_EQ (PlatformFolders::CommonAppDataFolder(), juce::File (oxnel::test::CommonDataHome()));
    EXPECT_EQ (PlatformFolders::CommonDocumentsFolder(), PlatformFolders::CommonAppDataFolder());

    struct Case
    {
        std::optional<std::string> configHome, home, dataDirs;
        juce::String expectedUser, expectedCommon;
    };
    // A missing, empty or relative config path falls back to .config under the home folder. From
    // the list of data folders the first absolute entry counts, so ":/x/two" gives "/x/two", and a
    // list without one gives /usr/local/share. With neither config path nor home there is no user
    // folder.
    const Case cases[] = {
        { std::nullopt, root + "/h", std::nullopt, root + "/h/.config", "/usr/local/share" },
        { "relative/conf", root + "/h", "", root + "/h/.config", "/usr/local/share" },
        { "", root + "/h", "relative:" + root + "/one:" + root + "/two", root + "/h/.config", root + "/one" },
        { root + "/c", std::nullopt, ":" + root + "/two", root + "/c", root + "/two" },
        { std::nullopt, std::nullopt, std::nullopt, {}, "/usr/local/share" },
    };
    for (const auto& c : cases)
    {
        // The three objects need names: a temporary would restore its variable at the end of its
        // own statement. They put the values back at the end of each row, so rows do not affect
        // one another.
        const ScopedEnvironment configHome ("XDG_CONFIG_HOME", c.configHome);
        const ScopedEnvironment home ("HOME", c.home);
        const ScopedEnvironment dataDirs ("XDG_DATA_DIRS", c.dataDirs);

        EXPECT_EQ (PlatformFolders::UserAppDataFolder().getFullPathName(), c.expectedUser);
        EXPECT_EQ (PlatformFolders::CommonAppDataFolder().getFullPathName(), c.expectedCommon);
        // An empty parent has to stay empty. Appending the subfolder to it would otherwise give a
        // path that starts at the wrong place.
        EXPECT_EQ (GetAppDataFolder (false, true).getFullPathName(),
                   c.expectedUser.isEmpty() ? juce::String() : c.expectedUser + "/TamselAudio")
            << "an unknown folder gives an empty path";
    }
}

TEST (PrefsStorage, SettingsFileLocationFromTheOptions)
{
    const juce::File config (oxnel::test::ConfigHome());
    struct Case
    {
        const char* applicationName;
        const char* folderName;
        const char* suffix;
        juce::File expected;
    };
    // The rows cover a given folder, an empty folder name, which is replaced by the application
    // name, a suffix without its dot, which gets one, and an empty application name, which gives
    // no file at all.
    const Case cases[] = {
        { "Oxnel", "TamselAudio/Oxnel/Settings", ".settings", config.getChildFile ("TamselAudio/Oxnel/Settings/Oxnel.settings") },
        { "Oxnel", "", ".settings", config.getChildFile ("Oxnel/Oxnel.settings") },
        { "Oxnel", "F", "settings", config.getChildFile ("F/Oxnel.settings") },
        { "", "F", ".settings", juce::File() },
    };
    for (const auto& c : cases)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = c.applicationName;
        options.folderName = c.folderName;
        options.filenameSuffix = c.suffix;
        EXPECT_EQ (GetPrefsFileLocation (options), c.expected) << c.applicationName << " " << c.folderName;

        options.commonToAllUsers = true;
        EXPECT_EQ (GetPrefsFileLocation (options), c.expected) << "the common flag does not move the file";
    }
}

TEST (PrefsStorage, OpensUserAndCommonSetsOnOneFile)
{
    PrefsStorage store;
    EXPECT_EQ (store.GetUserSettings(), nullptr) << "no application name yet";

    juce::PropertiesFile::Options options;
    options.applicationName = "StoreTest";
    options.filenameSuffix = ".settings";
    // Zero makes a JUCE properties file save at each change instead of after a delay, so a missing
    // file during the batch can only be due to the batch.
    options.millisecondsBeforeSaving = 0;
    store.SetStorageParameters (options);

    auto* user = store.GetUserSettings();
    ASSERT_NE (user, nullptr);
    ASSERT_NE (store.GetCommonSettings(), nullptr);
    // Both sets lie on one file, and the user set falls back to the common one for keys it does
    // not hold.
    EXPECT_EQ (user->getFile(), store.GetCommonSettings()->getFile());
    EXPECT_EQ (user->getFallbackPropertySet(), store.GetCommonSettings());

    {
        // Saving is held back until this object goes out of scope, which is why the file is
        // checked once inside the block and once after it.
        const PrefsStorage::ScopedDeferredSave batch (store);
        user->setValue ("a", 1);
        EXPECT_FALSE (user->getFile().exists()) << "held back while the batch lasts";
    }
    EXPECT_TRUE (user->getFile().existsAsFile());
    // With no folder name given, the settings lie in a folder named after the application,
    // "StoreTest", so deleting the parent removes just what this test made.
    user->getFile().getParentDirectory().deleteRecursively();
}

TEST (ComputerName, CleanNameDropsTheUnresolvedMarkAndBlanks)
{
    // The mark is removed once, from the very end, and only when at least two characters precede
    // it: "AB(?)" becomes "AB" but "A(?)" stays. Blanks are trimmed afterwards, so in "Desk (?)  "
    // the trailing blanks shield the mark and it remains.
    const std::pair<const char*, const char*> cases[] = {
        { "Studio(?)", "Studio" },     { "My PC (?)", "My PC" },      { "A(?)", "A(?)" },
        { "AB(?)", "AB" },             { "  Desk  ", "Desk" },        { "Desk (?)  ", "Desk (?)" },
        { "(?)(?)", "(?)" },           { "", "" },
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_EQ (CleanComputerName (raw), clean) << raw;

    EXPECT_EQ (GetCleanComputerName(), CleanComputerName (juce::SystemStats::getComputerName()));
}

TEST (SharedStringConstants, MediaKindTextsParseToTheirNumbers)
{
    // Names compare without regard to case, and the digits 0 to 4 are accepted as well. Whatever
    // is not recognised, such as "colour", "5" or "-1", gives 0, the same as an empty text.
    const std::pair<const char*, int> cases[] = {
        { "", 0 },     { "image", 1 }, { "color", 2 }, { "COLOR", 2 }, { "colour", 0 }, { "data", 3 },
        { "Audio", 4 }, { "3", 3 },    { "4", 4 },     { "5", 0 },     { "-1", 0 },     { "none", 0 },
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ (ParseMediaKind (text), kind) << text;

    // The position of a name in the table is its number, so reordering the table would change what
    // the texts mean.
    for (size_t kind = 0; kind < SharedStringConstants::MediaKindNames.size(); ++kind)
        EXPECT_EQ (ParseMediaKind (SharedStringConstants::MediaKindNames[kind]), (int) kind);
}
} // namespace
