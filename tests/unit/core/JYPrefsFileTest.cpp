// The preferences store against its settings file: where the file lies, what a first start writes, how each
// key is read back and written.
#include "support/LogCapture.h"
#include "support/PrefsFixture.h"

using namespace oxnel::test;

namespace
{
// Adds nothing to PrefsTest, whose helpers start and stop an instance and read and write its
// settings file. The subclass gives these tests a suite name of their own.
class JYPrefsFile : public PrefsTest
{
};

TEST_F (JYPrefsFile, FirstStartWritesTheDefaultsWhereTheUserSettingsLive)
{
    // Without this precondition a file left behind by something else could supply the keys checked
    // below.
    ASSERT_FALSE (SettingsFileOnDisk().exists());

    // Nothing is changed between start and stop, so what the file holds afterwards is the defaults
    // alone. The file is read after the stop because stopping an instance writes it.
    StartInstance();
    StopInstance();

    ASSERT_TRUE (SettingsFileOnDisk().existsAsFile());
    auto keys = ReadSettingsFile();

    // These keys are compared as exact text: booleans are stored as 1 or 0, the colour as
    // lower-case hex digits without a prefix, and an unset text as an empty string that is still
    // written.
    const KeyValues expectedTexts {
        { "bShowingTab", "0" },         { "lastTabShowing", "0" },
        { "3DCables", "1" },            { "CableShadows", "1" },
        { "TransButCurJack", "1" },     { "AnimateCables", "1" },
        { "CablesMoveAway", "0" },      { "CableColor", "fff0eb26" },
        { "RandomCableColor", "1" },    { "bDoJackPlatterAnimations", "1" },
        { "ShowingCables", "1" },       { "LastStandaloneQuality", "1" },
        { "AddUndoForControls", "1" },  { "DoubleClickToEdit", "1" },
        { "LoggingOn", "1" },           { "bShowTooltipsOnMouseDown", "1" },
        { "tooltipDelayMils", "700" },  { "bMouseWheelingOverControlsAdjustsValue", "0" },
        { "bPinPresetDrop", "0" },      { "bProgramChangesChangePresets", "1" },
        { "bShowTooltipsWhenAdjustingAControl", "0" }, { "bAllowDraggingOfModulesFromAnySpot", "0" },
        { "LoadLastPresetStandalone", "1" }, { "LastPresetLoadedForStandalone", "" },
        { "last-preset-collection", "" }, { "last-preset-presetID", "" },
        { "last-preset-bIsEditedFactoryPreset", "0" }, { "last-preset-bIsDeletedFactoryPreset", "0" },
        { "last-preset-presetType", "0" },
        { "UpdateMode", "0" },          { "bShouldShowUpdatesOnToolbar", "1" },
        { "lastInstallerBuildWeAskedAbout", "-1" }, { "lastPluginBuildNumWeAskedAbout", "-1" },
        { "bLastStandaloneShowTab", "0" },
        { "bMPEMode", "0" },            { "bShowMPEHighlitedControls", "1" }, { "bDisplayMPEWarning", "1" },
        { "bAskToSave", "0" },          { "bLocalWantsNotifications", "1" },
        { "bAwaitingMessageFromServer", "0" }, { "lastPrefPage", "" },
        { "bRememberLastPluginControllerInfo", "1" }, { "activeTheme", "" },
        { "KnobStyle", "0" },           { "bDoOpenGLCheck", "1" },
        { "pluginFileLocation", "" },   { "pluginResourceFileLocation", "" },
        { "bNewMappingsAreGlobal", "1" },
    };
    for (const auto& [key, text] : expectedTexts)
    {
        // The count comes first because operator[] inserts an empty text for a missing key.
        // Without it, a key such as activeTheme, whose expected text is empty, would pass although
        // it was never written.
        ASSERT_TRUE (keys.count (key) == 1) << key;
        EXPECT_EQ (keys[key], text) << key;
    }

    // Fractional values are compared as numbers with a small tolerance, so the test does not
    // depend on how many digits the file holds for a value such as 0.3. A missing key reads as 0
    // and fails, since no expected number is 0.
    const std::map<juce::String, double> expectedNumbers {
        { "TransparencyLevel", 0.3 }, { "Antensity", 0.5 }, { "CableThickness", 1.0 },
        { "LastStandaloneTempo", 120.0 }, { "lastPluginZoom", 1.0 },
    };
    for (const auto& [key, number] : expectedNumbers)
        EXPECT_NEAR (keys[key].getDoubleValue(), number, 1.0e-6) << key;

    // Never written: the test-server switch, the keys of switched-off features and of the standalone
    // application, an absent audio device state, the preset folder that the preset code owns.
    for (const auto* key : { "UseTestServer", "UseOpenGL", "WindowWidth", "WindowHeight", "WindowX", "WindowY",
                             "audioDeviceSettings", "UserPresetFolder" })
        EXPECT_EQ (keys.count (key), 0u) << key;
}

TEST_F (JYPrefsFile, StandaloneApplicationAlsoWritesTheWindowKeys)
{
    // The argument starts the instance as the standalone application; the plain call in the test
    // above starts the plug-in, which leaves these keys out.
    StartInstance (true);
    StopInstance();

    auto keys = ReadSettingsFile();
    // No count is needed here: a missing key would give an empty text, which differs from "-1".
    for (const auto* key : { "WindowWidth", "WindowHeight", "WindowX", "WindowY" })
        EXPECT_EQ (keys[key], "-1") << key;
}

//==============================================================================
struct LoadCase
{
    // Also becomes the test's name in GoogleTest, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    // Left empty, no file is written and the case runs as a first start. Cases about a missing key
    // store an unrelated one, LoggingOn, so that a file exists but lacks the key under test.
    KeyValues file;
    // Needed to tell the two rules for a missing key apart. bAskToSave and CableColor keep what is
    // set here, while tempo, quality, KnobStyle, bPinPresetDrop, UpdateMode and UseTestServer go
    // back to a fixed default. A tempo of 90 set here, for example, is 120 after the load.
    std::function<void (JYPrefs&)> before; // in-memory values before Load
    std::function<void (const JYPrefs&)> check;
    // Comes last and has a default, so a case for the plug-in can leave it out of its initialiser.
    bool standalone = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoadCase. Without it a failure would print the raw bytes of the struct.
void PrintTo (const LoadCase& c, std::ostream* os) { *os << c.name; }

class JYPrefsLoad : public PrefsTest, public ::testing::WithParamInterface<LoadCase>
{
};

// The order matters: the file is written first, then the start applies the case's in-memory values
// and loads over them, and the check sees the result. What the check finds is therefore the file's
// value, a default, or the value that was in memory.
TEST_P (JYPrefsLoad, ReadsTheKeyAsItsRuleSays)
{
    const auto& c = GetParam();
    // An empty case must leave no file at all, because a file without keys would not be a first
    // start.
    if (! c.file.empty())
        WriteSettingsFile (c.file);

    const auto& prefs = StartInstance (c.standalone, c.before);
    c.check (prefs);
}

// A real callable that does nothing, since invoking an empty std::function throws.
const auto noChange = [] (JYPrefs&) {};

// Bad numbers are handled in two ways. A tempo outside 1 to 450, or one that is not a number, is
// replaced by 120: 0.5 and 451 both give 120, while 450 stays. A finite transparency is clamped to
// 0 to 1, so 1.7 gives 1 and -2 gives 0, but nan and -inf give the default 0.3. A KnobStyle of 0,
// 1 or 2 selects a style, and 3 leaves the current one.
INSTANTIATE_TEST_SUITE_P (
    KeyRules, JYPrefsLoad,
    ::testing::Values (
        LoadCase { "FirstStartDefaults", {}, noChange,
                   [] (const JYPrefs& p) {
                       // The same colour that a first start writes as "fff0eb26": alpha ff, then
                       // red, green and blue.
                       EXPECT_EQ (p.cableSettings.colour, 0xFFF0EB26u);
                       EXPECT_TRUE (p.values.LoadLastPresetStandalone);
                       // This default shows in memory only, as a first start does not write the
                       // key.
                       EXPECT_FALSE (p.values.UseTestServer);
                       EXPECT_EQ (p.values.KnobStyle, juce::Slider::RotaryVerticalDrag);
                       EXPECT_FLOAT_EQ (p.values.LastStandaloneTempo, 120.0f);
                   } },
        LoadCase { "MissingBoolKeepsTheValueInMemory", { { "LoggingOn", "1" } },
                   [] (JYPrefs& p) { p.values.bAskToSave = true; },
                   [] (const JYPrefs& p) { EXPECT_TRUE (p.values.bAskToSave); } },
        LoadCase { "TempoBelowOneBecomes120", { { "LastStandaloneTempo", "0.5" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_FLOAT_EQ (p.values.LastStandaloneTempo, 120.0f); } },
        LoadCase { "TempoAbove450Becomes120", { { "LastStandaloneTempo", "451" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_FLOAT_EQ (p.values.LastStandaloneTempo, 120.0f); } },
        LoadCase { "TempoThatIsNotANumberBecomes120", { { "LastStandaloneTempo", "nan" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_FLOAT_EQ (p.values.LastStandaloneTempo, 120.0f); } },
        LoadCase { "Tempo450Stays", { { "LastStandaloneTempo", "450" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_FLOAT_EQ (p.values.LastStandaloneTempo, 450.0f); } },
        LoadCase { "MissingTempoIs120WhateverIsInMemory", { { "LoggingOn", "1" } },
                   [] (JYPrefs& p) { p.values.LastStandaloneTempo = 90.0f; },
                   [] (const JYPrefs& p) { EXPECT_FLOAT_EQ (p.values.LastStandaloneTempo, 120.0f); } },
        LoadCase { "MissingQualityIsOneWhateverIsInMemory", { { "LoggingOn", "1" } },
                   [] (JYPrefs& p) { p.values.LastStandaloneQuality = 4; },
                   [] (const JYPrefs& p) { EXPECT_EQ (p.values.LastStandaloneQuality, 1); } },
        LoadCase { "TransparencyAboveOneIsClamped", { { "TransparencyLevel", "1.7" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_FLOAT_EQ (p.cableSettings.transparency, 1.0f); } },
        LoadCase { "TransparencyBelowZeroIsClamped", { { "TransparencyLevel", "-2" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_FLOAT_EQ (p.cableSettings.transparency, 0.0f); } },
        LoadCase { "TransparencyThatIsNotANumberIsTheDefault", { { "TransparencyLevel", "nan" } },
                   [] (JYPrefs& p) { p.cableSettings.transparency = 0.8f; },
                   [] (const JYPrefs& p) { EXPECT_FLOAT_EQ (p.cableSettings.transparency, 0.3f); } },
        LoadCase { "InfiniteTransparencyIsTheDefault", { { "TransparencyLevel", "-inf" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_FLOAT_EQ (p.cableSettings.transparency, 0.3f); } },
        LoadCase { "KnobStyleOneIsHorizontalDrag", { { "KnobStyle", "1" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_EQ (p.values.KnobStyle, juce::Slider::RotaryHorizontalDrag); } },
        LoadCase { "KnobStyleTwoIsPlainRotary", { { "KnobStyle", "2" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_EQ (p.values.KnobStyle, juce::Slider::Rotary); } },
        LoadCase { "KnobStyleThreeKeepsTheCurrentStyle", { { "KnobStyle", "3" } },
                   [] (JYPrefs& p) { p.values.KnobStyle = juce::Slider::Rotary; },
                   [] (const JYPrefs& p) { EXPECT_EQ (p.values.KnobStyle, juce::Slider::Rotary); } },
        LoadCase { "MissingKnobStyleIsVerticalDrag", { { "LoggingOn", "1" } },
                   [] (JYPrefs& p) { p.values.KnobStyle = juce::Slider::Rotary; },
                   [] (const JYPrefs& p) { EXPECT_EQ (p.values.KnobStyle, juce::Slider::RotaryVerticalDrag); } },
        LoadCase { "ColourWithAlphaReadsBack", { { "CableColor", "80ff0000" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_EQ (p.cableSettings.colour, 0x80FF0000u); } },
        LoadCase { "ColourOfOneDigit", { { "CableColor", "e" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_EQ (p.cableSettings.colour, 0x0000000Eu); } },
        LoadCase { "ColourTextKeepsOnlyItsHexDigits", { { "CableColor", "#zz12" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_EQ (p.cableSettings.colour, 0x12u); } },
        LoadCase { "EmptyColourIsZero", { { "CableColor", "" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_EQ (p.cableSettings.colour, 0u); } },
        LoadCase { "MissingColourKeepsTheColour", { { "LoggingOn", "1" } },
                   [] (JYPrefs& p) { p.cableSettings.colour = 0x12345678; },
                   [] (const JYPrefs& p) { EXPECT_EQ (p.cableSettings.colour, 0x12345678u); } },
        LoadCase { "TestServerSetByHandIsHonoured", { { "UseTestServer", "1" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_TRUE (p.values.UseTestServer); } },
        LoadCase { "MissingTestServerIsFalseWhateverIsInMemory", { { "LoggingOn", "1" } },
                   [] (JYPrefs& p) { p.values.UseTestServer = true; },
                   [] (const JYPrefs& p) { EXPECT_FALSE (p.values.UseTestServer); } },
        LoadCase { "MissingPinPresetDropIsFalse", { { "LoggingOn", "1" } },
                   [] (JYPrefs& p) { p.values.bPinPresetDrop = true; },
                   [] (const JYPrefs& p) { EXPECT_FALSE (p.values.bPinPresetDrop); } },
        LoadCase { "MissingUpdateModeIsZero", { { "LoggingOn", "1" } },
                   [] (JYPrefs& p) { p.values.UpdateMode = 2; },
                   [] (const JYPrefs& p) { EXPECT_EQ (p.values.UpdateMode, 0); } },
        LoadCase { "StoredLoadLastPresetOffStaysOff", { { "LoadLastPresetStandalone", "0" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_FALSE (p.values.LoadLastPresetStandalone); } },
        LoadCase { "WindowKeysIgnoredInThePlugIn", { { "WindowWidth", "800" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_EQ (p.values.WindowWidth, -1); } },
        LoadCase { "WindowKeysReadInTheStandaloneApplication", { { "WindowWidth", "800" }, { "WindowY", "20" } },
                   noChange,
                   [] (const JYPrefs& p) {
                       EXPECT_EQ (p.values.WindowWidth, 800);
                       EXPECT_EQ (p.values.WindowY, 20);
                       // The file of this case has no height. The missing key leaves -1 and does
                       // not stop the other window keys from being read.
                       EXPECT_EQ (p.values.WindowHeight, -1);
                   },
                   true },
        LoadCase { "MpeKeysReadWithTheMpeSwitch", { { "bMPEMode", "1" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_TRUE (p.values.bMPEMode); } },
        LoadCase { "MpeKeysIgnoredWithoutTheMpeSwitch", { { "bMPEMode", "1" } },
                   [] (JYPrefs& p) { p.switches.mpe = false; },
                   [] (const JYPrefs& p) { EXPECT_FALSE (p.values.bMPEMode); } },
        LoadCase { "OpenGLIgnoredWithoutTheOpenGLSwitch", { { "UseOpenGL", "1" } }, noChange,
                   [] (const JYPrefs& p) { EXPECT_FALSE (p.values.UseOpenGL); } },
        LoadCase { "OpenGLReadWithTheOpenGLSwitch", { { "UseOpenGL", "1" } },
                   [] (JYPrefs& p) { p.switches.openGL = true; },
                   [] (const JYPrefs& p) { EXPECT_TRUE (p.values.UseOpenGL); } },
        LoadCase { "LastPresetRecord",
                   { { "last-preset-name", "Warm Pad" }, { "last-preset-location", "/p/Warm Pad.oxnelpreset" },
                     { "last-preset-presetType", "2" }, { "last-preset-bIsEditedFactoryPreset", "1" } },
                   noChange,
                   [] (const JYPrefs& p) {
                       EXPECT_EQ (p.values.lastPreset.name, "Warm Pad");
                       EXPECT_EQ (p.values.lastPreset.location, "/p/Warm Pad.oxnelpreset");
                       EXPECT_EQ (p.values.lastPreset.presetType, 2);
                       EXPECT_TRUE (p.values.lastPreset.bIsEditedFactoryPreset);
                       // The file has neither this flag nor the collection. An incomplete record
                       // still loads, and the fields without a key stay false or empty.
                       EXPECT_FALSE (p.values.lastPreset.bIsDeletedFactoryPreset);
                       EXPECT_TRUE (p.values.lastPreset.collection.isEmpty());
                   } },
        LoadCase { "LoggingOffInTheFileKeepsTheLogClosed", { { "LoggingOn", "0" } }, noChange,
                   [] (const JYPrefs& p) {
                       EXPECT_FALSE (p.values.LoggingOn);
                       // The setting has to act during the start itself: by the time the check
                       // runs, no process log may have been opened.
                       EXPECT_FALSE (TimeStampLogger::IsProcessLogOpen());
                   } }),
    [] (const ::testing::TestParamInfo<LoadCase>& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (JYPrefsFile, SaveWritesColourAndKnobStyleInTheirFileForms)
{
    // Pairs what is set in memory with the text expected in the file. Leading zeros are dropped
    // from the colour, so 0x00000005 becomes "5" and 0x00ABCDEF becomes "abcdef". Loading accepts
    // such short texts, as the one-digit colour case above shows.
    struct Case
    {
        juce::uint32 colour;
        juce::Slider::SliderStyle style;
        const char* colourText;
        const char* styleText;
    };
    const Case cases[] = {
        { 0xFFF0EB26, juce::Slider::RotaryVerticalDrag, "fff0eb26", "0" },
        { 0x00000005, juce::Slider::RotaryHorizontalDrag, "5", "1" },
        { 0x80FF0000, juce::Slider::Rotary, "80ff0000", "2" },
        { 0x00ABCDEF, juce::Slider::LinearBar, "abcdef", "0" }, // a style a knob cannot have
    };

    // One instance serves all the cases, so every save after the first must also replace the texts
    // of the case before it.
    auto& prefs = StartInstance();
    for (const auto& c : cases)
    {
        prefs.cableSettings.colour = c.colour;
        prefs.values.KnobStyle = c.style;
        prefs.Save();

        // Read from disk while the instance is still running, so the texts come from this Save and
        // not from the stop.
        auto keys = ReadSettingsFile();
        EXPECT_EQ (keys["CableColor"], c.colourText);
        EXPECT_EQ (keys["KnobStyle"], c.styleText);
    }
}

// The key is for the user to set by hand: loading honours it, and saving must leave it exactly as
// found, whether absent or present.
TEST_F (JYPrefsFile, TestServerSwitchIsNeverWrittenNorRemoved)
{
    {
        auto& prefs = StartInstance();
        // First half: the switch is on in memory and the file has no such key, so a save that
        // wrote it would add the key.
        prefs.values.UseTestServer = true;
        StopInstance();
        EXPECT_EQ (ReadSettingsFile().count ("UseTestServer"), 0u);
    }

    // Second half: the key is added to the contents the program has just written, so every other
    // key keeps its stored text.
    auto keys = ReadSettingsFile();
    keys["UseTestServer"] = "1";
    WriteSettingsFile (keys);

    auto& prefs = StartInstance();
    EXPECT_TRUE (prefs.values.UseTestServer);
    // Memory now disagrees with the file. A save that wrote the switch would turn the stored "1"
    // into "0", and one that rebuilt the file from its own keys would lose it; the check for "1"
    // catches both.
    prefs.values.UseTestServer = false;
    prefs.values.bAskToSave = true; // something to write
    StopInstance();

    keys = ReadSettingsFile();
    EXPECT_EQ (keys["UseTestServer"], "1");
    // Shows that the stop did write the file, without which the check above would prove nothing.
    EXPECT_EQ (keys["bAskToSave"], "1");
}

TEST_F (JYPrefsFile, SwitchedOffFeaturesAreNeitherReadNorWritten)
{
    WriteSettingsFile ({ { "bMPEMode", "1" }, { "UseOpenGL", "1" } });

    // The MPE switch has to be off before the load, which is when it decides whether the MPE keys
    // are read. The OpenGL switch needs no such step because it is off by default.
    auto& prefs = StartInstance (false, [] (JYPrefs& p) { p.switches.mpe = false; });
    // These values differ from the "1" texts in the file, so a key written in spite of its switch
    // would show up as "0".
    prefs.values.bMPEMode = false;
    prefs.values.bDisplayMPEWarning = false;
    prefs.values.UseOpenGL = false;
    prefs.switches.mpe = false;
    StopInstance();

    auto keys = ReadSettingsFile();
    EXPECT_EQ (keys["bMPEMode"], "1") << "the stored value is left as it was";
    EXPECT_EQ (keys["UseOpenGL"], "1");
    // This key was not in the file to begin with, so it must not appear. With the switch on, a
    // first start would have written it as "1".
    EXPECT_EQ (keys.count ("bDisplayMPEWarning"), 0u);
}

TEST_F (JYPrefsFile, ValuesSurviveSaveAndLoad)
{
    // The texts, the type and one flag are set away from their empty or zero defaults, so a field
    // lost on the way makes the comparison of the whole record fail.
    PresetInfo preset;
    preset.collection = "User Presets";
    preset.category = "Pads";
    preset.name = "Glass";
    preset.displayName = "Glass";
    preset.location = "/presets/Pads/Glass.oxnelpreset";
    preset.keywords = "bright soft";
    preset.presetID = "a1b2";
    preset.presetType = 2;
    preset.bIsDeletedFactoryPreset = true;

    {
        // Started as the standalone application because the plug-in neither writes nor reads the
        // window keys set below.
        auto& prefs = StartInstance (true);
        auto& v = prefs.values;
        v.WindowX = 40;
        v.WindowHeight = 600;
        v.bShowingTab = true;
        v.lastTabShowing = 3;
        // Inside the accepted range of 1 to 450, since a tempo outside it would come back as 120
        // and not as stored.
        v.LastStandaloneTempo = 133.5f;
        v.LastStandaloneQuality = 4;
        v.tooltipDelayMils = 1500;
        v.bProgramChangesChangePresets = false;
        v.LoadLastPresetStandalone = false;
        v.LastPresetLoadedForStandalone = "/presets/Pads/Glass.oxnelpreset";
        v.lastPreset = preset;
        v.UpdateMode = 1;
        v.lastPluginBuildNumWeAskedAbout = 77;
        v.bMPEMode = true;
        v.lastPrefPage = "Interface";
        v.lastPluginZoom = 1.25;
        v.activeTheme = "Night";
        v.KnobStyle = juce::Slider::RotaryHorizontalDrag;
        v.pluginFileLocation = "/opt/oxnel/module.so";
        v.bNewMappingsAreGlobal = false;
        // The device settings are an XML element of their own, stored as text under one key, so
        // the quotes and angle brackets in it must survive being put into the file.
        v.audioDeviceSettings = juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceRate=\"44100\"/>");
        prefs.cableSettings.animationSpeed = 0.75;
        prefs.cableSettings.thickness = 2.5;
        prefs.cableSettings.cablesMoveAway = true;
        // The stop writes the file without an explicit Save. The block ends with it, so no
        // reference into this instance's store is carried over to the next one.
        StopInstance();
    }

    // A second start with no values set beforehand, so what is checked from here on comes from the
    // file. Every value differs from its default, which rules out a pass by default.
    const auto& prefs = StartInstance (true);
    const auto& v = prefs.values;
    EXPECT_EQ (v.WindowX, 40);
    EXPECT_EQ (v.WindowHeight, 600);
    EXPECT_TRUE (v.bShowingTab);
    EXPECT_EQ (v.lastTabShowing, 3);
    EXPECT_FLOAT_EQ (v.LastStandaloneTempo, 133.5f);
    EXPECT_EQ (v.LastStandaloneQuality, 4);
    EXPECT_EQ (v.tooltipDelayMils, 1500);
    EXPECT_FALSE (v.bProgramChangesChangePresets);
    EXPECT_FALSE (v.LoadLastPresetStandalone);
    EXPECT_EQ (v.LastPresetLoadedForStandalone, "/presets/Pads/Glass.oxnelpreset");
    // Compares the preset record as a whole through its equality operator.
    EXPECT_EQ (v.lastPreset, preset);
    EXPECT_EQ (v.UpdateMode, 1);
    EXPECT_EQ (v.lastPluginBuildNumWeAskedAbout, 77);
    EXPECT_TRUE (v.bMPEMode);
    EXPECT_EQ (v.lastPrefPage, "Interface");
    EXPECT_DOUBLE_EQ (v.lastPluginZoom, 1.25);
    EXPECT_EQ (v.activeTheme, "Night");
    EXPECT_EQ (v.KnobStyle, juce::Slider::RotaryHorizontalDrag);
    EXPECT_EQ (v.pluginFileLocation, "/opt/oxnel/module.so");
    EXPECT_FALSE (v.bNewMappingsAreGlobal);
    // Stops the test on null, because the next line dereferences the pointer.
    ASSERT_NE (v.audioDeviceSettings, nullptr);
    EXPECT_EQ (v.audioDeviceSettings->getStringAttribute ("deviceType"), "ALSA");
    EXPECT_DOUBLE_EQ (prefs.cableSettings.animationSpeed, 0.75);
    EXPECT_DOUBLE_EQ (prefs.cableSettings.thickness, 2.5);
    EXPECT_TRUE (prefs.cableSettings.cablesMoveAway);
}

TEST_F (JYPrefsFile, AudioDeviceStateIsReadStraightFromTheFile)
{
    auto& prefs = StartInstance (true);
    // Nothing has been stored yet, and the answer to that is null, not an empty element.
    EXPECT_EQ (prefs.GetAudioDeviceSettings(), nullptr);

    prefs.values.audioDeviceSettings = juce::parseXML ("<DEVICESETUP deviceType=\"JACK\"/>");
    prefs.Save();
    // Drops the copy in memory, so the call below can get the state only from the file.
    prefs.values.audioDeviceSettings.reset();

    const auto read = prefs.GetAudioDeviceSettings();
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("deviceType"), "JACK");
    ASSERT_NE (prefs.values.audioDeviceSettings, nullptr) << "a copy is held";
    // The caller receives an object separate from the one the store holds, so changing or
    // destroying one leaves the other intact.
    EXPECT_NE (prefs.values.audioDeviceSettings.get(), read.get());
}

// The device settings are XML of their own inside a text of the file: a processing instruction inside an element
// there hung JUCE's reader, which read the text unchecked.
TEST_F (JYPrefsFile, DeviceSettingsThatJucesXmlReaderMishandlesAreNotRead)
{
    WriteSettingsFile ({ { "audioDeviceSettings", "<DEVICESETUP deviceType=\"JACK\"><?a?>x</DEVICESETUP>" },
                         { "activeTheme", "Night" } });

    // In place before the start, because the refusal is logged while the settings load.
    LogCapture capture;
    auto& prefs = StartInstance (true);
    EXPECT_EQ (prefs.values.audioDeviceSettings, nullptr);
    // The second way to the same text: this call reads the file directly, so it needs the same
    // check as the load.
    EXPECT_EQ (prefs.GetAudioDeviceSettings(), nullptr);
    EXPECT_EQ (prefs.values.activeTheme, "Night") << "the rest of the file is read";

    // The lines are joined so that the message is found wherever it stands in the log, and a
    // failure prints the whole log.
    const auto log = capture.Lines().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("the audio device settings were not read: it holds a processing instruction")) << log;
}

TEST_F (JYPrefsFile, UserPresetFolderLivesOnlyInTheFile)
{
    {
        auto& prefs = StartInstance();
        EXPECT_TRUE (prefs.GetUserPresetFolder().isEmpty());
        prefs.StoreUserPresetFolder ("/music/My Presets");
        // Checked before the stop, so a folder kept in memory until the instance ends would fail
        // here.
        EXPECT_EQ (ReadSettingsFile()["UserPresetFolder"], "/music/My Presets") << "written at once";
        StopInstance();
    }

    // A new instance has to find the folder again from the file alone.
    auto& prefs = StartInstance();
    EXPECT_EQ (prefs.GetUserPresetFolder(), "/music/My Presets");
}

TEST_F (JYPrefsFile, OpenGLSwitchDecidesWhatReloadUseOpenGLReads)
{
    WriteSettingsFile ({ { "UseOpenGL", "1" } });
    // The file says 1, but the switch is off by default, so the start leaves UseOpenGL false in
    // memory. The three calls below depend on their order: a reload with the switch off gives
    // false, the switch alone changes nothing in memory, and only a reload with the switch on
    // picks up the stored 1.
    auto& prefs = StartInstance();

    EXPECT_FALSE (prefs.ReloadUseOpenGL (true)) << "switch off";
    prefs.switches.openGL = true;
    EXPECT_FALSE (prefs.ReloadUseOpenGL (false)) << "without reload, the value in memory";
    EXPECT_TRUE (prefs.ReloadUseOpenGL (true));
}

TEST_F (JYPrefsFile, WithoutASettingsFileTheOperationsDoNothing)
{
    // The store has no file until SetupPropertiesFile names one.
    JYPrefs::AddUser();
    // The store is reached directly and not through StartInstance, so no settings file has been
    // named for it.
    auto& prefs = *JYPrefs::GetInstance();
    // Set to true, against its default of false, so that a load which reset the values would be
    // noticed.
    prefs.values.bAskToSave = true;
    prefs.Load();
    prefs.Save();
    prefs.StoreUserPresetFolder ("/x");

    EXPECT_TRUE (prefs.values.bAskToSave);
    EXPECT_EQ (prefs.GetSettingsFile(), nullptr);
    EXPECT_TRUE (prefs.GetUserPresetFolder().isEmpty());
    // Neither the save nor the stored preset folder may create the settings folder as a side
    // effect.
    EXPECT_FALSE (MakerUserFolder().getChildFile ("Oxnel").getChildFile ("Settings").exists());
}
} // namespace
