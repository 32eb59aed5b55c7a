// The preferences singleton's life, its folders and broadcasts, and what becomes of a settings file that
// cannot be read.
#include "support/PrefsFixture.h"

#include "core/SharedStringConstants.h"

using namespace oxnel::test;

namespace
{
class JYPrefsLifecycle : public PrefsTest
{
};

juce::String ReadLog (const juce::File& logFile)
{
    return logFile.loadFileAsString();
}

/** What lies at a path: a file's bytes, or a folder's files with their bytes. */
juce::String WhatIsAt (const juce::File& path)
{
    // The bytes are encoded as Base64 so that binary content survives in a string; loading it as
    // text could alter bytes that are not valid text, and two different files might then look
    // alike.
    if (path.existsAsFile())
    {
        juce::MemoryBlock bytes;
        path.loadFileAsData (bytes);
        return "file " + bytes.toBase64Encoding();
    }

    if (! path.isDirectory())
        return "nothing";

    // The search goes into sub-folders but lists files only, so an empty sub-folder leaves no
    // trace in the result.
    auto children = path.findChildFiles (juce::File::findFiles, true);
    // The order of a directory search is not fixed, so without sorting two equal folders could
    // give different texts.
    children.sort();
    juce::String text ("folder");
    // Each child is a file, so the recursive call ends in the first branch. A folder holding one
    // file reads as "folder notes.txt=file " and the encoded bytes.
    for (const auto& child : children)
        text << " " << child.getRelativePathFrom (path) << "=" << WhatIsAt (child);
    return text;
}

// Two starts share one object and one log. The first RemoveUser may only lower the count, from 2
// to 1; the second brings it to 0, which deletes the object and closes the log.
TEST_F (JYPrefsLifecycle, CountsUsersAndTheLastOneDeletesTheObjectAndClosesTheLog)
{
    auto& first = StartInstance();
    first.values.activeTheme = "Night";
    ASSERT_TRUE (TimeStampLogger::IsProcessLogOpen());
    // The path is fetched while the log is open, because the log is read again after the last user
    // has gone.
    const auto logFile = TimeStampLogger::GetProcessLogFile();

    auto& second = StartInstance();
    EXPECT_EQ (&first, &second);
    EXPECT_EQ (JYPrefs::GetUserCount(), 2);
    EXPECT_EQ (LogFolderOnDisk().getNumberOfChildFiles (juce::File::findFiles), 1) << "one log per process";

    JYPrefs::RemoveUser();
    EXPECT_EQ (JYPrefs::GetUserCount(), 1);
    EXPECT_EQ (JYPrefs::GetInstance()->values.activeTheme, "Night") << "still the same object";
    EXPECT_TRUE (TimeStampLogger::IsProcessLogOpen());

    JYPrefs::RemoveUser();
    EXPECT_EQ (JYPrefs::GetUserCount(), 0);
    EXPECT_FALSE (TimeStampLogger::IsProcessLogOpen());
    // trimEnd drops the line ending, so this checks that the destructor's message is the last
    // thing written before the log closes.
    EXPECT_TRUE (ReadLog (logFile).trimEnd().endsWith ("~JYPrefs() Final exit"));

    // A new object starts again from the defaults.
    EXPECT_TRUE (JYPrefs::GetInstance()->values.activeTheme.isEmpty());
}

// The user count stays at 0 here because GetInstance alone registers nobody. The extension is
// still the plain "preset"; after StartInstance, the next test sees "oxnelpreset".
TEST_F (JYPrefsLifecycle, GetInstanceCreatesWithoutCounting)
{
    auto* prefs = JYPrefs::GetInstance();
    EXPECT_EQ (JYPrefs::GetInstance(), prefs);
    EXPECT_EQ (JYPrefs::GetUserCount(), 0);
    EXPECT_EQ (prefs->GetPresetExtension(), "preset");
    EXPECT_EQ (prefs->values.KnobStyle, juce::Slider::RotaryVerticalDrag);
}

TEST_F (JYPrefsLifecycle, ProductConfigurationOfOxnel)
{
    const auto& prefs = StartInstance();

    EXPECT_EQ (prefs.GetProductName(), "Oxnel");
    EXPECT_EQ (prefs.GetProductFolderName(), "Oxnel");
    EXPECT_EQ (prefs.GetVersion(), "1.4.0");
    EXPECT_EQ (prefs.GetPresetExtension(), "oxnelpreset");
    EXPECT_EQ (prefs.GetPluginId(), "5055");
    EXPECT_EQ (prefs.GetWindowsInstallerId(), "5056");
    EXPECT_EQ (prefs.GetMacInstallerId(), "5057");
    EXPECT_EQ (prefs.GetProductPageId(), "5058");

    const auto& s = prefs.switches;
    EXPECT_FALSE (s.cables);
    EXPECT_TRUE (s.mpe);
    EXPECT_FALSE (s.openGL);
    for (bool on : { s.midiPanicAndKeyboardItems, s.qwertyKeyboard, s.presetItems, s.undoRedo, s.zoom,
                     s.tempoControl, s.midiLearn, s.oversamplingQuality })
        EXPECT_TRUE (on);
}

TEST_F (JYPrefsLifecycle, ProductFoldersFollowTheUserAndSharedDataFolders)
{
    auto& prefs = StartInstance();
    const juce::File config (ConfigHome()), common (CommonDataHome());

    EXPECT_EQ (prefs.GetMakerDataFolder(), config.getChildFile ("TamselAudio"));
    // An empty sub-folder name yields the product folder itself. The second argument chooses the
    // root: false for the user's folder, true for the shared one.
    EXPECT_EQ (prefs.GetProductDataFolder ({}, false), config.getChildFile ("TamselAudio/Oxnel"));
    EXPECT_EQ (prefs.GetProductDataFolder ("Settings", false), config.getChildFile ("TamselAudio/Oxnel/Settings"));
    EXPECT_EQ (prefs.GetProductDataFolder ("Factory Presets", true),
               common.getChildFile ("TamselAudio/Oxnel/Factory Presets"));
    EXPECT_EQ (prefs.GetCommonProductFolder(), common.getChildFile ("TamselAudio/Oxnel"));
    EXPECT_EQ (prefs.GetLogFolder(), LogFolderOnDisk());
    EXPECT_EQ (prefs.GetSettingsFile()->getFile(), SettingsFileOnDisk());
}

TEST_F (JYPrefsLifecycle, BroadcastsPrefsChangedToItsListeners)
{
    struct Listener : juce::ActionListener
    {
        juce::StringArray received;
        void actionListenerCallback (const juce::String& message) override { received.add (message); }
    } listener;

    auto& prefs = StartInstance();
    prefs.addActionListener (&listener);
    prefs.BroadcastPrefsChanged();
    // JUCE's action broadcaster delivers its messages asynchronously, so nothing is received until
    // the message loop has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    // The listener is a local object and the preferences outlive it, so it must be taken off
    // before it is destroyed.
    prefs.removeActionListener (&listener);

    EXPECT_EQ (listener.received, juce::StringArray { SharedStringConstants::NotificationIds::PrefsChanged });
    // The literal pins the text itself; the line above would still pass if the constant's value
    // changed.
    EXPECT_EQ (listener.received[0], "Prefs_Changed");
}

//==============================================================================
// A settings file that cannot be read loads as the defaults, says so in the log, and is kept.
struct DamagedCase
{
    // The name becomes the suffix of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Receives the path of a sound settings file just written, and spoils what lies there.
    std::function<void (const juce::File&)> damage;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the parameter.
void PrintTo (const DamagedCase& c, std::ostream* os) { *os << c.name; }

class JYPrefsDamagedFile : public PrefsTest, public ::testing::WithParamInterface<DamagedCase>
{
};

TEST_P (JYPrefsDamagedFile, LoadsDefaultsLogsAndKeepsTheOldFile)
{
    const auto& c = GetParam();
    // Each value differs from the default expected below, so a setting taken over from the damaged
    // file would show.
    WriteSettingsFile ({ { "activeTheme", "Night" }, { "KnobStyle", "2" }, { "tooltipDelayMils", "1234" } });
    const auto file = SettingsFileOnDisk();
    c.damage (file);
    // The snapshot is taken before the start, because the damaged item is expected under another
    // name afterwards.
    const auto damaged = WhatIsAt (file);

    auto& prefs = StartInstance();
    EXPECT_TRUE (prefs.values.activeTheme.isEmpty());
    EXPECT_EQ (prefs.values.KnobStyle, juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (prefs.values.tooltipDelayMils, 700);

    const auto keptAs = file.getSiblingFile ("Oxnel.settings.damaged");
    const auto log = TimeStampLogger::GetProcessLogFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("could not be read")) << log;
    EXPECT_TRUE (log.contains (keptAs.getFullPathName())) << log;

    // A changed value followed by the end of the instance makes it save, which shows that the
    // original path is free for a sound file again, even where a folder lay.
    prefs.values.activeTheme = "Day";
    StopInstance();

    EXPECT_EQ (ReadSettingsFile()["activeTheme"], "Day") << "a sound file replaces the damaged one";
    EXPECT_EQ (WhatIsAt (keptAs), damaged) << "what was there is kept as it was";
}

INSTANTIATE_TEST_SUITE_P (
    Damage, JYPrefsDamagedFile,
    ::testing::Values (
        DamagedCase { "HalfWritten",
                      [] (const juce::File& f) {
                          // Keeps the first half of the characters, so the closing part of the
                          // document is lost while early settings may still be legible.
                          const auto text = f.loadFileAsString();
                          f.replaceWithText (text.substring (0, text.length() / 2));
                      } },
        DamagedCase { "Empty", [] (const juce::File& f) { f.replaceWithText ({}); } },
        DamagedCase { "NotXml", [] (const juce::File& f) { f.replaceWithText ("\x01\x02 binary junk \xff"); } },
        DamagedCase { "OtherXmlDocument", [] (const juce::File& f) { f.replaceWithText ("<html><body/></html>"); } },
        // Cannot be read by anyone, the super-user included.
        DamagedCase { "AFolderInItsPlace",
                      [] (const juce::File& f) {
                          // The file has to go first, since a folder cannot be created at a path
                          // that a file occupies.
                          f.deleteFile();
                          f.createDirectory();
                          // Content inside the folder lets WhatIsAt prove that the folder was kept
                          // with its files and not merely recreated.
                          f.getChildFile ("notes.txt").replaceWithText ("a folder of the user's");
                      } }),
    [] (const ::testing::TestParamInfo<DamagedCase>& info) { return std::string (info.param.name); });

TEST_F (JYPrefsLifecycle, AnEarlierDamagedCopyIsNotOverwritten)
{
    // The second pass meets the copy kept by the first, which is the situation under test.
    for (const char* junk : { "first junk", "second junk" })
    {
        WriteSettingsFile ({});
        SettingsFileOnDisk().replaceWithText (junk);
        StartInstance();
        StopInstance();
    }

    const auto folder = SettingsFileOnDisk().getParentDirectory();
    juce::StringArray kept;
    // Copies are found by exclusion, so the test does not depend on how the second one is named; a
    // stray extra file would also make it fail.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
        if (f.getFileName() != "Oxnel.settings")
            kept.add (f.loadFileAsString());
    // Search order says nothing about which copy came first, so the contents are sorted before
    // comparing.
    kept.sort (false);
    EXPECT_EQ (kept, (juce::StringArray { "first junk", "second junk" }));
}

TEST_F (JYPrefsLifecycle, SavingReplacesTheFileInsteadOfRewritingItInPlace)
{
    // One empty run leaves a settings file on disk, which the hard link below needs.
    StartInstance();
    StopInstance();

    // A second name for the old file: rewriting in place would change what it shows; replacing the file
    // (write a temporary file, then move it over the old name) leaves it as it was.
    const auto file = SettingsFileOnDisk();
    const auto oldName = file.getSiblingFile ("old-link");
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), oldName.getFullPathName().toRawUTF8()), 0);
    const auto before = oldName.loadFileAsString();

    auto& prefs = StartInstance();
    prefs.values.activeTheme = "Night";
    StopInstance();

    EXPECT_EQ (oldName.loadFileAsString(), before);
    EXPECT_EQ (ReadSettingsFile()["activeTheme"], "Night");
    // The two files are the settings file and "old-link".
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 2)
        << "no temporary file is left behind";
}
} // namespace
