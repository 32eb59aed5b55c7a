// The per-module properties file: shared by every instance, written atomically, polled for other instances'
// changes, and reached by the module through host operations 233 to 239.

#include <gtest/gtest.h>

#include "core/JYPrefs.h"
#include "core/SafeValueTreeReader.h"
#include "support/FailingWrites.h"
#include "support/LogCapture.h"
#include "support/PanelFixture.h"
#include "support/ProbeModule.h"
#include "support/TestEnvironment.h"

using namespace oxnel::test;

namespace
{
/** Where every instance keeps the per-module properties: the product's per-user settings folder. */
juce::File PropertiesFile()
{
    return juce::File (ConfigHome()).getChildFile ("TamselAudio/Oxnel/Settings/plugin_properties");
}

juce::ValueTree FileContents()
{
    return SafeValueTreeReader::ReadFile (PropertiesFile());
}

class PluginProperties : public ::testing::Test
{
protected:
    void SetUp() override { RemoveFiles(); }
    void TearDown() override { RemoveFiles(); }

    /** The file and the kept copies of refused ones. */
    static void RemoveFiles()
    {
        PropertiesFile().deleteFile();
        for (const auto& kept : PropertiesFile().getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                                       "plugin_properties*.damaged"))
            kept.deleteFile();
    }
};
} // namespace

TEST_F (PluginProperties, AChangeReachesTheOtherInstanceOnly)
{
    PanelInstance writer, reader;
    ASSERT_EQ (JYContainer::GetPluginPropertiesLocation(), PropertiesFile());
    auto& writerModule = writer.UseRecordingModule();
    auto& readerModule = reader.UseRecordingModule();

    writer.Panel().SetPluginProperty ("lastFolder", "/home/someone/sounds");
    reader.Panel().CheckPluginPropertiesFile();
    writer.Panel().CheckPluginPropertiesFile();

    EXPECT_EQ (readerModule.CountMessages (ModuleMessage::propertiesFileChanged), 1);
    EXPECT_EQ (writerModule.CountMessages (ModuleMessage::propertiesFileChanged), 0);
    EXPECT_EQ (reader.Panel().GetPluginProperty ("lastFolder").toString(), "/home/someone/sounds");

    // A second change within the same second, of the same size, is seen as well.
    writer.Panel().SetPluginProperty ("lastFolder", "/home/someone/sounde");
    reader.Panel().CheckPluginPropertiesFile();
    EXPECT_EQ (readerModule.CountMessages (ModuleMessage::propertiesFileChanged), 2);
    EXPECT_EQ (reader.Panel().GetPluginProperty ("lastFolder").toString(), "/home/someone/sounde");

    // Nothing changed: no message.
    reader.Panel().CheckPluginPropertiesFile();
    EXPECT_EQ (readerModule.CountMessages (ModuleMessage::propertiesFileChanged), 2);
}

TEST_F (PluginProperties, ThePollRunsOnItsOwnWithinTheInterval)
{
    PanelInstance writer, reader;
    auto& writerModule = writer.UseRecordingModule();
    auto& readerModule = reader.UseRecordingModule();

    writer.Panel().SetPluginPropertyBlob ("block", "abc", 3);

    const auto deadline = juce::Time::getMillisecondCounter() + 2 * JYContainer::propertiesPollIntervalMs;
    while (readerModule.CountMessages (ModuleMessage::propertiesFileChanged) == 0
           && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (readerModule.CountMessages (ModuleMessage::propertiesFileChanged), 1);
    EXPECT_EQ (reader.Panel().GetPluginPropertySize ("block"), 3);
    EXPECT_EQ (writerModule.CountMessages (ModuleMessage::propertiesFileChanged), 0);
}

TEST_F (PluginProperties, AnUnreadableFileKeepsWhatWasRead)
{
    PanelInstance writer, reader;
    auto& readerModule = reader.UseRecordingModule();

    writer.Panel().SetPluginProperty ("a", 1);
    writer.Panel().SetPluginProperty ("b", 2);
    reader.Panel().CheckPluginPropertiesFile();
    ASSERT_TRUE (reader.Panel().HasPluginProperty ("b"));

    // Another writer leaves a damaged file behind (half of a valid one).
    juce::MemoryBlock bytes;
    ASSERT_TRUE (PropertiesFile().loadFileAsData (bytes));
    ASSERT_TRUE (PropertiesFile().replaceWithData (bytes.getData(), bytes.getSize() / 2));

    {
        LogCapture log;
        reader.Panel().CheckPluginPropertiesFile();
        EXPECT_TRUE (log.ContainsText ("Invalid plugin_properties file.  Keeping the properties read before"));
        reader.Panel().CheckPluginPropertiesFile();  // the same damaged version is not read again
        EXPECT_EQ (log.CountLinesContaining ("Invalid plugin_properties file"), 1);
    }
    EXPECT_EQ (readerModule.CountMessages (ModuleMessage::propertiesFileChanged), 1);
    EXPECT_EQ ((int) reader.Panel().GetPluginProperty ("a"), 1);

    // The reader's next write puts back everything it knows, not an empty tree.
    reader.Panel().SetPluginProperty ("c", 3);
    const auto contents = FileContents();
    ASSERT_TRUE (contents.isValid());
    EXPECT_EQ (contents.getType().toString(), "plugin_properties");
    EXPECT_EQ (contents.getNumProperties(), 3);
}

TEST_F (PluginProperties, CorruptAtStartResetsOnceAndTheFirstWriteRepairs)
{
    ASSERT_TRUE (PropertiesFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (PropertiesFile().replaceWithText ("this is not a value tree"));

    LogCapture log;
    PanelInstance instance;
    EXPECT_EQ (log.CountLinesEndingWith ("Invalid plugin_properties file.  Resetting."), 1);
    EXPECT_FALSE (instance.Panel().HasPluginProperty ("anything"));
    EXPECT_TRUE (instance.Panel().GetPluginProperty ("anything").isVoid());

    instance.Panel().SetPluginProperty ("repaired", true);
    EXPECT_TRUE ((bool) FileContents()["repaired"]);
}

TEST_F (PluginProperties, ADamagedFileIsKeptAsideBeforeTheNextWriteReplacesIt)
{
    PanelInstance instance;
    instance.Panel().SetPluginProperty ("a", 1);
    juce::MemoryBlock whole;
    ASSERT_TRUE (PropertiesFile().loadFileAsData (whole));
    const juce::MemoryBlock cut (whole.getData(), whole.getSize() / 2);
    ASSERT_TRUE (PropertiesFile().replaceWithData (cut.getData(), cut.getSize()));

    // Read (and refused) by a new instance, then written by it: the damaged bytes are kept first.
    LogCapture log;
    PanelInstance later;
    juce::MemoryBlock after;
    ASSERT_TRUE (PropertiesFile().loadFileAsData (after));
    EXPECT_EQ (after, cut) << "reading leaves it as it is";

    later.Panel().SetPluginProperty ("b", 2);
    const auto kept = PropertiesFile().getSiblingFile ("plugin_properties.damaged");
    juce::MemoryBlock keptBytes;
    ASSERT_TRUE (kept.loadFileAsData (keptBytes));
    EXPECT_EQ (keptBytes, cut);
    EXPECT_TRUE (log.ContainsText ("plugin_properties: " + PropertiesFile().getFullPathName().quoted()
                                   + " could not be read ("))
        << log.Lines().joinIntoString ("\n");
    EXPECT_TRUE (log.ContainsText ("it was kept as " + kept.getFullPathName().quoted()));
    EXPECT_EQ ((int) FileContents()["b"], 2) << "the new file holds the instance's settings";

    // The instance that read the file before it was damaged writes too: it finds the new file, which it may replace.
    instance.Panel().SetPluginProperty ("c", 3);
    EXPECT_FALSE (PropertiesFile().getSiblingFile ("plugin_properties (2).damaged").exists());
}

TEST (PluginPropertiesFileWrites, ADamagedFileThatCannotBeKeptIsNotWrittenOver)
{
    // No kept name can be made beside a file whose name is nearly as long as a name may be.
    const auto folder = juce::File (IsolatedRoot()).getChildFile ("long-names");
    const auto file = folder.getChildFile (juce::String::repeatedString ("p", 250));
    ASSERT_TRUE (folder.createDirectory());
    {
        juce::FileOutputStream out (file); // in place: a temporary sibling's name would be too long
        ASSERT_TRUE (out.openedOk() && out.writeText ("not a value tree", false, false, nullptr));
    }

    PluginPropertiesFile properties ([file] { return file; });
    EXPECT_EQ (properties.Load(), PluginPropertiesFile::LoadResult::unreadable);
    {
        LogCapture log;
        properties.Set ("kept", 1);
        EXPECT_TRUE (log.ContainsText ("could not be set aside, so it is left as it is"))
            << log.Lines().joinIntoString ("\n");
        EXPECT_TRUE (log.ContainsText ("Could not write plugin_properties file"));
    }
    EXPECT_EQ (file.loadFileAsString(), "not a value tree");
    EXPECT_EQ ((int) properties.Get ("kept"), 1) << "the change stays in memory";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing else was made";
    folder.deleteRecursively();
}

TEST_F (PluginProperties, RemovingAndLosingTheFile)
{
    PanelInstance instance;
    auto& panel = instance.Panel();

    EXPECT_FALSE (panel.RemovePluginProperty ("missing"));
    EXPECT_FALSE (PropertiesFile().exists());  // no write for a missing name

    panel.SetPluginProperty ("keep", 1);
    panel.SetPluginProperty ("drop", 2);
    const auto before = FileStamp::Of (PropertiesFile());
    EXPECT_FALSE (panel.RemovePluginProperty ("missing"));
    EXPECT_TRUE (FileStamp::Of (PropertiesFile()) == before);

    EXPECT_TRUE (panel.RemovePluginProperty ("drop"));
    EXPECT_FALSE (FileContents().hasProperty ("drop"));
    EXPECT_TRUE (FileContents().hasProperty ("keep"));

    // The file deleted while the instance runs: the poll does nothing, the next write recreates it.
    ASSERT_TRUE (PropertiesFile().deleteFile());
    panel.CheckPluginPropertiesFile();
    EXPECT_TRUE (panel.HasPluginProperty ("keep"));
    panel.SetPluginProperty ("new", "x");
    EXPECT_EQ (FileContents().getNumProperties(), 2);

    // A setting without a name is not stored (the file would become unreadable).
    panel.SetPluginProperty ("", 5);
    panel.SetPluginPropertyBlob ("", "abc", 3);
    EXPECT_EQ (FileContents().getNumProperties(), 2);

    // No temporary files are left beside it.
    EXPECT_EQ (PropertiesFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*plugin_properties*"), 1);
    EXPECT_EQ (PropertiesFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*plugin_properties*_temp*"), 0);
}

TEST_F (PluginProperties, HostOperationsAsTheModuleSeesThem)
{
    ProbeProcessor run;
    const auto has = run.probe.Function<bool (*) (const char*)> ("ProbeCallHasPluginProperty");
    const auto remove = run.probe.Function<bool (*) (const char*)> ("ProbeCallRemovePluginProperty");
    const auto size = run.probe.Function<int32_t (*) (const char*)> ("ProbeCallGetPluginPropertySize");
    const auto blob = run.probe.Function<bool (*) (const char*, uint8_t*)> ("ProbeCallGetPluginPropertyBlob");
    const auto setBlob = run.probe.Function<void (*) (const char*, const void*, int32_t)> ("ProbeCallSetPluginPropertyBlob");
    const auto setInt = run.probe.Function<void (*) (const char*, int32_t)> ("ProbeCallSetPluginPropertyInt");
    const auto setText = run.probe.Function<void (*) (const char*, const char*)> ("ProbeCallSetPluginPropertyText");
    const auto describeRaw = run.probe.Function<int32_t (*) (const char*, char*, int32_t)> ("ProbeCallDescribePluginProperty");
    ASSERT_NE (describeRaw, nullptr);

    auto describe = [describeRaw] (const char* name)
    {
        char text[128] {};
        describeRaw (name, text, (int32_t) sizeof (text));
        return std::string (text);
    };

    const uint8_t ten[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    setBlob ("ten", ten, 10);
    EXPECT_TRUE (has ("ten"));
    EXPECT_EQ (size ("ten"), 10);
    uint8_t buffer[16];
    std::memset (buffer, 0xcc, sizeof (buffer));
    EXPECT_TRUE (blob ("ten", buffer));
    EXPECT_EQ (std::memcmp (buffer, ten, 10), 0);
    EXPECT_EQ (buffer[10], 0xcc);
    EXPECT_EQ (describe ("ten"), "binary 10");

    setInt ("five", 5);
    EXPECT_EQ (size ("five"), 0);
    std::memset (buffer, 0xcc, sizeof (buffer));
    EXPECT_FALSE (blob ("five", buffer));
    EXPECT_EQ (buffer[0], 0xcc);
    EXPECT_EQ (describe ("five"), "int 5");

    setText ("text", u8"caf\u00e9");
    EXPECT_EQ (describe ("text"), u8"string caf\u00e9");
    setText ("empty", "");
    EXPECT_EQ (describe ("empty"), "string ");

    // Sizes of 0 or less store an empty block; a null pointer with a size stores zeros.
    setBlob ("nothing", ten, -4);
    EXPECT_EQ (size ("nothing"), 0);
    EXPECT_TRUE (blob ("nothing", buffer));
    setBlob ("zeros", nullptr, 4);
    EXPECT_EQ (size ("zeros"), 4);
    EXPECT_TRUE (blob ("zeros", buffer));
    EXPECT_EQ (buffer[3], 0);

    EXPECT_EQ (describe ("absent"), "void");
    EXPECT_FALSE (has ("absent"));
    EXPECT_FALSE (remove ("absent"));
    EXPECT_TRUE (remove ("five"));
    EXPECT_FALSE (has ("five"));
    EXPECT_FALSE (has (nullptr));

    // What the module stored is in the file, as values of this side.
    const auto contents = FileContents();
    EXPECT_EQ (contents["text"].toString(), juce::String::fromUTF8 (u8"caf\u00e9"));
    EXPECT_EQ (contents["ten"].getBinaryData()->getSize(), 10u);
}

TEST (PluginPropertiesFileWrites, AFailedWriteIsLoggedAndTheChangeStaysInMemory)
{
    // A folder in the file's place: the new version cannot be renamed over it.
    const auto folder = juce::File (IsolatedRoot()).getChildFile ("blocked-settings");
    const auto file = folder.getChildFile ("plugin_properties");
    ASSERT_TRUE (file.getChildFile ("occupied").create().wasOk());

    PluginPropertiesFile properties ([file] { return file; });
    {
        LogCapture log;
        properties.Set ("kept", 1);
        EXPECT_TRUE (log.ContainsText ("Could not write plugin_properties file"));
    }
    EXPECT_EQ ((int) properties.Get ("kept"), 1);
    EXPECT_TRUE (file.getChildFile ("occupied").existsAsFile());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);  // no temporary file left behind
    folder.deleteRecursively();
}

/** Writes that fail for whoever runs the test: the device is full part-way, or no new file can be opened. */
class PluginPropertiesFailedWrite : public ::testing::TestWithParam<FailingWrites::Kind>
{
};

TEST_P (PluginPropertiesFailedWrite, KeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    const auto folder = juce::File (IsolatedRoot()).getChildFile ("failing-settings");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("plugin_properties");
    PluginPropertiesFile properties ([file] { return file; });
    properties.Set ("first", 1);
    const auto written = FileStamp::Of (file);
    ASSERT_TRUE (written.exists);

    {
        LogCapture log;
        {
            FailingWrites failing (GetParam());
            ASSERT_TRUE (failing.IsActive());
            properties.Set ("second", 2);
        }
        EXPECT_TRUE (log.ContainsText ("Could not write plugin_properties file"));
    }

    EXPECT_TRUE (FileStamp::Of (file) == written);
    EXPECT_FALSE (SafeValueTreeReader::ReadFile (file).hasProperty ("second"));
    EXPECT_EQ ((int) properties.Get ("second"), 2);  // the change stays in memory
    EXPECT_FALSE (properties.HasChangedOnDisk());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left behind";

    properties.Set ("third", 3);
    EXPECT_EQ (SafeValueTreeReader::ReadFile (file).getNumProperties(), 3);
    folder.deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (Failures, PluginPropertiesFailedWrite,
                          ::testing::Values (FailingWrites::Kind::deviceFull, FailingWrites::Kind::noNewFiles),
                          [] (const ::testing::TestParamInfo<FailingWrites::Kind>& info)
                          { return info.param == FailingWrites::Kind::deviceFull ? "DeviceFull" : "NoNewFiles"; });
