// The settings file through JUCE's properties reader: XML that JUCE's XML reader mishandles is set aside before that
// reader sees it, and a sound file replaces it. This file is also built into the AddressSanitizer program.
#include <gtest/gtest.h>

#include "core/PrefsStorage.h"

namespace
{
juce::PropertiesFile::Options SettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "HostileSettings";
    options.filenameSuffix = ".settings";
    options.folderName = "PrefsStorageHostileInput";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 0;
    return options;
}
} // namespace

TEST (PrefsStorageHostileInput, SettingsThatJucesXmlReaderMishandlesAreSetAsideUnread)
{
    // JUCE's reader loops for ever on an instruction inside an element, and reads past the end of text that ends
    // inside a character reference.
    const char* const texts[] = { "<PROPERTIES><VALUE name=\"a\" val=\"1\"/><?a?>x</PROPERTIES>",
                                  "<PROPERTIES><VALUE name=\"a\" val=\"1\"/>&#x" };

    for (const auto* text : texts)
    {
        const auto options = SettingsOptions();
        const auto file = GetPrefsFileLocation (options);
        ASSERT_NE (file, juce::File());
        file.getParentDirectory().deleteRecursively();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));

        {
            PrefsStorage storage;
            storage.SetStorageParameters (options);
            auto* settings = storage.GetUserSettings();
            ASSERT_NE (settings, nullptr);
            EXPECT_FALSE (settings->containsKey ("a")) << text;
            const auto problem = storage.TakeOpenProblem();
            EXPECT_TRUE (problem.contains ("could not be read (it holds")) << problem;
            settings->setValue ("b", 2);
        }

        EXPECT_EQ (file.getSiblingFile (file.getFileName() + ".damaged").loadFileAsString(), juce::String (text))
            << "what was there is kept as it was";
        EXPECT_TRUE (file.loadFileAsString().contains ("name=\"b\"")) << "a sound file replaces it";
        file.getParentDirectory().deleteRecursively();
    }
}
