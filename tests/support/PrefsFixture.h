#pragma once
// Shared set-up for the tests of the preferences store and the process log: every test starts with no
// preferences object, no process log and no product folders below the temporary user folders.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"
#include "platform/TimeStampLogger.h"
#include "support/TestEnvironment.h"

namespace oxnel::test
{
inline juce::File MakerUserFolder() { return juce::File (ConfigHome()).getChildFile ("TamselAudio"); }
inline juce::File SettingsFileOnDisk() { return MakerUserFolder().getChildFile ("Oxnel/Settings/Oxnel.settings"); }
inline juce::File LogFolderOnDisk() { return MakerUserFolder().getChildFile ("Oxnel/Logs"); }

using KeyValues = std::map<juce::String, juce::String>;

/** Writes a settings file in the properties-file XML form with the given keys. */
inline void WriteSettingsFile (const KeyValues& keys)
{
    juce::XmlElement root ("PROPERTIES");
    for (const auto& [key, value] : keys)
    {
        auto* entry = root.createNewChildElement ("VALUE");
        entry->setAttribute ("name", key);
        entry->setAttribute ("val", value);
    }
    ASSERT_TRUE (SettingsFileOnDisk().getParentDirectory().createDirectory());
    ASSERT_TRUE (root.writeTo (SettingsFileOnDisk()));
}

/** The keys of the settings file on disk (empty when it is missing or unreadable). */
inline KeyValues ReadSettingsFile()
{
    KeyValues keys;
    if (auto root = juce::parseXMLIfTagMatches (SettingsFileOnDisk(), "PROPERTIES"))
        for (auto* entry : root->getChildWithTagNameIterator ("VALUE"))
            keys[entry->getStringAttribute ("name")] = entry->getFirstChildElement() != nullptr
                                                           ? entry->getFirstChildElement()->toString()
                                                           : entry->getStringAttribute ("val");
    return keys;
}

class PrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::Logger::setCurrentLogger (&quiet);
        ReleaseAll();
        MakerUserFolder().deleteRecursively();
    }

    void TearDown() override
    {
        ReleaseAll();
        MakerUserFolder().deleteRecursively();
        juce::Logger::setCurrentLogger (nullptr);
    }

    /** Lines written while no log is open land here instead of the test output. */
    struct QuietLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } quiet;

    /** What an instance's start-up does with the preferences: count the instance, hand over the product
        configuration, and for the first instance set up the file, the log and load the values.
        beforeLoad runs on the object just before the first instance's Load. */
    static JYPrefs& StartInstance (bool standalone = false, const std::function<void (JYPrefs&)>& beforeLoad = {})
    {
        JYPrefs::AddUser();
        auto& prefs = *JYPrefs::GetInstance();
        ApplyProductConfiguration (prefs, standalone);

        if (JYPrefs::GetUserCount() == 1)
        {
            prefs.SetupPropertiesFile();
            prefs.StartLogging (prefs.ReloadLoggingOn(), true);
            if (beforeLoad)
                beforeLoad (prefs);
            prefs.Load();
        }
        return prefs;
    }

    /** What an instance's teardown does: save, then stop counting it. */
    static void StopInstance()
    {
        JYPrefs::GetInstance()->Save();
        JYPrefs::RemoveUser();
    }

    /** Deletes the preferences object (if any) and leaves the count at 0. */
    static void ReleaseAll()
    {
        while (JYPrefs::GetUserCount() > 0)
            JYPrefs::RemoveUser();
        JYPrefs::AddUser();
        JYPrefs::RemoveUser();
    }
};
} // namespace oxnel::test
