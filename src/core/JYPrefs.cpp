/*
 * Keeps the preferences that all plug-in instances in the process share, and runs the process log
 * that goes with them. Values travel from the settings file through Load into the values and
 * cableSettings members, and Save writes them back under the same keys. The product names must be
 * set before SetupPropertiesFile and before logging starts, because the settings path, the log
 * folder and the log's heading are built from them. The shared object is made on first use and
 * deleted when the last counted user leaves. A few settings bypass the members and go straight to
 * the file.
 */
#include "core/JYPrefs.h"

#include <cmath>

#include "core/PrefsKeys.h"
#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"
#include "platform/FileOrder.h"
#include "platform/PlatformFolders.h"
#include "platform/ComputerName.h"
#include "platform/XmlInput.h"

namespace
{
// The singleton and the live-instance count: message thread only, no lock.
JYPrefs* instance = nullptr;
int userCount = 0;

// Log files kept when a log opens: the newest 19 old ones plus the new one.
constexpr int maxOldLogFiles = 19;

// The numbers are the stored form of the knob style and must stay in step with KnobStyleToNumber.
// An unknown number, such as 7 in an edited file, leaves the current style in place.
juce::Slider::SliderStyle KnobStyleFromNumber (int number, juce::Slider::SliderStyle current)
{
    switch (number)
    {
        case 0: return juce::Slider::RotaryVerticalDrag;
        case 1: return juce::Slider::RotaryHorizontalDrag;
        case 2: return juce::Slider::Rotary;
        default: return current;
    }
}

int KnobStyleToNumber (juce::Slider::SliderStyle style)
{
    if (style == juce::Slider::RotaryHorizontalDrag)
        return 1;
    if (style == juce::Slider::Rotary)
        return 2;
    return 0; // the vertical-drag style and any style a knob cannot have
}

juce::String BoolText (bool value)
{
    return value ? "true" : "false";
}

// The device settings are XML in a text of the file, read through the checks of every XML from outside.
constexpr size_t maxDeviceSettingsBytes = 1024 * 1024;

// Null means either that nothing is stored or that the text was refused; only the second case is
// logged. The caller owns the returned element.
std::unique_ptr<juce::XmlElement> ReadAudioDeviceSettings (const juce::PropertiesFile& file)
{
    const auto text = file.getValue (PrefsKeys::audioDeviceSettings);
    if (text.isEmpty())
        return {};

    juce::String problem;
    // The pointer from toRawUTF8 belongs to the local text, which therefore has to stay alive
    // during the parse. The byte count leaves out the terminating zero.
    auto xml = XmlInput::Parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxDeviceSettingsBytes, problem);
    if (xml == nullptr)
        TimeStampLogger::Write ("Settings: the audio device settings were not read: " + problem);
    return xml;
}
} // namespace

//==============================================================================
JYPrefs* JYPrefs::GetInstance()
{
    // Makes the object on demand but does not count the caller as a user. Code that needs the
    // object to stay alive has to go through AddUser, since the last RemoveUser deletes it whoever
    // still holds the pointer.
    if (instance == nullptr)
        instance = new JYPrefs();

    return instance;
}

void JYPrefs::AddUser()
{
    // The object exists before the count rises, so a counted user can rely on it. Each call needs
    // one matching RemoveUser: with two users, the first removal takes the count from 2 to 1 and
    // keeps the object, the second deletes it.
    GetInstance();
    ++userCount;
}

void JYPrefs::RemoveUser()
{
    // The exchange clears the pointer before the destructor starts, so the static pointer does not
    // refer to a half-destroyed object while the files and the log are being closed.
    if (--userCount <= 0)
        delete std::exchange (instance, nullptr);
}

int JYPrefs::GetUserCount()
{
    return userCount;
}

JYPrefs::JYPrefs() = default;

JYPrefs::~JYPrefs()
{
    // The log is closed last because the farewell line still has to go through it.
    storage.CloseFiles();
    TimeStampLogger::Write ("~JYPrefs() Final exit");
    TimeStampLogger::CloseProcessLog();

    // After RemoveUser the pointer is already null and this does nothing; it matters when the
    // object is deleted by another route.
    if (instance == this)
        instance = nullptr;
}

//==============================================================================
void JYPrefs::SetProductInfo (const juce::String& newProductName, const juce::String& newProductFolderName,
                              const juce::String& newVersion, const juce::String& newPluginId,
                              const juce::String& newMacInstallerId, const juce::String& newWindowsInstallerId)
{
    // Only stores the texts. Nothing that was already built from the old ones, such as the storage
    // options or an open log, is updated.
    productName = newProductName;
    productFolderName = newProductFolderName;
    version = newVersion;
    pluginId = newPluginId;
    macInstallerId = newMacInstallerId;
    windowsInstallerId = newWindowsInstallerId;
}

//==============================================================================
void JYPrefs::SetupPropertiesFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = ".settings";
    // The parts are joined with the platform's separator into one relative path of maker, product
    // and "Settings". The product's folder name is separate from the product name, which names the
    // file itself.
    options.folderName = juce::StringArray { SharedStringConstants::MakerFolderName, productFolderName, "Settings" }
                             .joinIntoString (juce::File::getSeparatorString());
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // In JUCE a delay of zero means that a changed value is written at once instead of after a
    // timer. Save sets many keys in a row and so holds the writing back with a deferred save.
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    storage.SetStorageParameters (options);
}

juce::PropertiesFile* JYPrefs::GetSettingsFile()
{
    // The file belongs to the storage object and the result may be null, so callers must check it,
    // as the methods here do.
    return storage.GetUserSettings();
}

void JYPrefs::Load()
{
    // Without a settings file everything keeps its present value, and logging is not started or
    // stopped either.
    auto* file = storage.GetUserSettings();
    if (file == nullptr)
        return;

    if (const auto problem = storage.TakeOpenProblem(); problem.isNotEmpty())
        TimeStampLogger::Write (problem);

    auto& v = values;
    auto& c = cableSettings;
    // These readers pass the member's present value as the fallback, so a missing key leaves it
    // alone. Keys read with a fixed fallback further down behave differently: a missing UpdateMode
    // goes back to 0 and a missing LoadLastPresetStandalone to true, even on a second load.
    const auto readBool = [file] (const juce::String& key, bool& value) { value = file->getBoolValue (key, value); };
    const auto readInt = [file] (const juce::String& key, int& value) { value = file->getIntValue (key, value); };
    const auto readDouble = [file] (const juce::String& key, double& value) {
        value = file->getDoubleValue (key, value);
    };
    const auto readString = [file] (const juce::String& key, juce::String& value) {
        value = file->getValue (key, value);
    };

    // Window placement belongs to the standalone application alone. Save has the same condition,
    // so a plug-in run neither reads nor overwrites it; -1 marks a value that was not stored.
    if (runsStandalone)
    {
        v.WindowWidth = file->getIntValue (PrefsKeys::WindowWidth, -1);
        v.WindowHeight = file->getIntValue (PrefsKeys::WindowHeight, -1);
        v.WindowX = file->getIntValue (PrefsKeys::WindowX, -1);
        v.WindowY = file->getIntValue (PrefsKeys::WindowY, -1);
    }

    readBool (PrefsKeys::bShowingTab, v.bShowingTab);
    readInt (PrefsKeys::lastTabShowing, v.lastTabShowing);

    // Clamped into 0..1; a text that reads as no finite number ("nan", "inf") gives the key's default.
    const auto transparency = file->getDoubleValue (PrefsKeys::TransparencyLevel, c.transparency);
    // The finite test has to come before the limit: not-a-number compares false with both bounds,
    // so jlimit would hand it through unchanged.
    c.transparency = std::isfinite (transparency) ? juce::jlimit (0.0f, 1.0f, (float) transparency)
                                                  : CableSettings {}.transparency;
    readDouble (PrefsKeys::Antensity, c.animationSpeed);
    readBool (PrefsKeys::ThreeDCables, c.threeDCables);
    readBool (PrefsKeys::CableShadows, c.cableShadows);
    readBool (PrefsKeys::TransButCurJack, c.hoverHighlight);
    readBool (PrefsKeys::AnimateCables, c.animateCables);
    readBool (PrefsKeys::CablesMoveAway, c.cablesMoveAway);
    // The key is tested first because an absent one would read as empty text, which converts to 0
    // and would replace the default colour. The cast restores colours whose top bit is set:
    // "ff00ff00" comes back as a negative int and becomes 0xff00ff00 again.
    if (file->containsKey (PrefsKeys::CableColor))
        c.colour = (juce::uint32) file->getValue (PrefsKeys::CableColor).getHexValue32();
    readBool (PrefsKeys::RandomCableColor, c.randomColour);
    readBool (PrefsKeys::bDoJackPlatterAnimations, c.jackPlatterAnimations);
    readDouble (PrefsKeys::CableThickness, c.thickness);
    readBool (PrefsKeys::ShowingCables, c.showCables);

    // An out-of-range tempo is replaced, not clamped: 500 gives 120 rather than 450. Text without
    // a leading number reads as 0 and so gives 120 too.
    const auto tempo = file->getValue (PrefsKeys::LastStandaloneTempo, "120.0").getFloatValue();
    // Anything outside 1..450 becomes 120, also a text that reads as not-a-number ("nan").
    v.LastStandaloneTempo = (tempo >= 1.0f && tempo <= 450.0f) ? tempo : 120.0f;
    v.LastStandaloneQuality = file->getValue (PrefsKeys::LastStandaloneQuality, "1").getIntValue();

    readBool (PrefsKeys::AddUndoForControls, v.AddUndoForControls);
    readBool (PrefsKeys::DoubleClickToEdit, v.DoubleClickToEdit);
    readBool (PrefsKeys::LoggingOn, v.LoggingOn);
    // With the product's switch off the stored choice is ignored and the member keeps its value.
    if (switches.openGL)
        readBool (PrefsKeys::UseOpenGL, v.UseOpenGL);
    readBool (PrefsKeys::bShowTooltipsOnMouseDown, v.bShowTooltipsOnMouseDown);
    readInt (PrefsKeys::tooltipDelayMils, v.tooltipDelayMils);
    readBool (PrefsKeys::bMouseWheelingOverControlsAdjustsValue, v.bMouseWheelingOverControlsAdjustsValue);

    v.UseTestServer = file->getBoolValue (PrefsKeys::UseTestServer, false);
    v.bPinPresetDrop = file->getBoolValue (PrefsKeys::bPinPresetDrop, false);
    // This member is read through load(), so it cannot be bound to the plain bool reference that
    // readBool takes, and the fallback is fetched by hand.
    v.bProgramChangesChangePresets = file->getBoolValue (PrefsKeys::bProgramChangesChangePresets,
                                                         v.bProgramChangesChangePresets.load());
    readBool (PrefsKeys::bShowTooltipsWhenAdjustingAControl, v.bShowTooltipsWhenAdjustingAControl);
    readBool (PrefsKeys::bAllowDraggingOfModulesFromAnySpot, v.bAllowDraggingOfModulesFromAnySpot);
    v.LoadLastPresetStandalone = file->getBoolValue (PrefsKeys::LoadLastPresetStandalone, true);
    readString (PrefsKeys::LastPresetLoadedForStandalone, v.LastPresetLoadedForStandalone);

    v.lastPreset = ReadPresetRecord (*file, PrefsKeys::LastPresetPrefix);

    v.UpdateMode = file->getIntValue (PrefsKeys::UpdateMode, 0);
    readBool (PrefsKeys::bShouldShowUpdatesOnToolbar, v.bShouldShowUpdatesOnToolbar);
    readInt (PrefsKeys::lastInstallerBuildWeAskedAbout, v.lastInstallerBuildWeAskedAbout);
    readInt (PrefsKeys::lastPluginBuildNumWeAskedAbout, v.lastPluginBuildNumWeAskedAbout);
    readBool (PrefsKeys::bLastStandaloneShowTab, v.bLastStandaloneShowTab);

    if (switches.mpe)
    {
        readBool (PrefsKeys::bMPEMode, v.bMPEMode);
        readBool (PrefsKeys::bShowMPEHighlitedControls, v.bShowMPEHighlitedControls);
        readBool (PrefsKeys::bDisplayMPEWarning, v.bDisplayMPEWarning);
    }

    readBool (PrefsKeys::bAskToSave, v.bAskToSave);
    readBool (PrefsKeys::bLocalWantsNotifications, v.bLocalWantsNotifications);
    readBool (PrefsKeys::bAwaitingMessageFromServer, v.bAwaitingMessageFromServer);
    readString (PrefsKeys::lastPrefPage, v.lastPrefPage);
    readDouble (PrefsKeys::lastPluginZoom, v.lastPluginZoom);
    readBool (PrefsKeys::bRememberLastPluginControllerInfo, v.bRememberLastPluginControllerInfo);
    readString (PrefsKeys::activeTheme, v.activeTheme);

    v.KnobStyle = KnobStyleFromNumber (file->getIntValue (PrefsKeys::KnobStyle, 0), v.KnobStyle);

    readBool (PrefsKeys::bDoOpenGLCheck, v.bDoOpenGLCheck);

    // Unlike the values above, this one is replaced even when nothing could be read: it then
    // becomes null, which Save treats as a reason to leave the stored text alone.
    v.audioDeviceSettings = ReadAudioDeviceSettings (*file);

    readString (PrefsKeys::pluginFileLocation, v.pluginFileLocation);
    readString (PrefsKeys::pluginResourceFileLocation, v.pluginResourceFileLocation);

    // Must come after LoggingOn has been read. Passing false for store keeps the value just loaded
    // as it is and only opens or closes the log to match it.
    StartLogging (v.LoggingOn, false);

    readBool (PrefsKeys::bNewMappingsAreGlobal, v.bNewMappingsAreGlobal);
}

void JYPrefs::Save()
{
    // Counterpart of Load: a key added to one needs the same name and the same stored form in the
    // other. The user's preset folder is not handled here, because StoreUserPresetFolder writes it
    // directly.
    auto* file = storage.GetUserSettings();
    if (file == nullptr)
        return;

    // Every key below is collected first and the file is then written once, through a temporary file.
    const PrefsStorage::ScopedDeferredSave oneWrite (storage);

    const auto& v = values;
    const auto& c = cableSettings;

    if (runsStandalone)
    {
        file->setValue (PrefsKeys::WindowWidth, v.WindowWidth);
        file->setValue (PrefsKeys::WindowHeight, v.WindowHeight);
        file->setValue (PrefsKeys::WindowX, v.WindowX);
        file->setValue (PrefsKeys::WindowY, v.WindowY);
    }

    file->setValue (PrefsKeys::bShowingTab, v.bShowingTab);
    file->setValue (PrefsKeys::lastTabShowing, v.lastTabShowing);
    file->setValue (PrefsKeys::LastStandaloneTempo, (double) v.LastStandaloneTempo);
    file->setValue (PrefsKeys::LastStandaloneQuality, v.LastStandaloneQuality);

    file->setValue (PrefsKeys::TransparencyLevel, (double) c.transparency);
    file->setValue (PrefsKeys::Antensity, c.animationSpeed);
    file->setValue (PrefsKeys::ThreeDCables, c.threeDCables);
    file->setValue (PrefsKeys::CableShadows, c.cableShadows);
    file->setValue (PrefsKeys::TransButCurJack, c.hoverHighlight);
    file->setValue (PrefsKeys::AnimateCables, c.animateCables);
    file->setValue (PrefsKeys::CablesMoveAway, c.cablesMoveAway);
    // Written as hexadecimal text because Load reads it back with getHexValue32; a decimal number
    // here would come back as a different colour.
    file->setValue (PrefsKeys::CableColor, juce::String::toHexString (c.colour));
    file->setValue (PrefsKeys::RandomCableColor, c.randomColour);
    file->setValue (PrefsKeys::bDoJackPlatterAnimations, c.jackPlatterAnimations);
    file->setValue (PrefsKeys::CableThickness, c.thickness);
    file->setValue (PrefsKeys::ShowingCables, c.showCables);

    file->setValue (PrefsKeys::AddUndoForControls, v.AddUndoForControls);
    file->setValue (PrefsKeys::DoubleClickToEdit, v.DoubleClickToEdit);
    file->setValue (PrefsKeys::LoggingOn, v.LoggingOn);
    file->setValue (PrefsKeys::tooltipDelayMils, v.tooltipDelayMils);
    file->setValue (PrefsKeys::bMouseWheelingOverControlsAdjustsValue, v.bMouseWheelingOverControlsAdjustsValue);
    // When the product has OpenGL switched off the key is not touched, so a choice already in the
    // file survives the save. The MPE keys below follow the same rule.
    if (switches.openGL)
        file->setValue (PrefsKeys::UseOpenGL, v.UseOpenGL);
    file->setValue (PrefsKeys::bProgramChangesChangePresets, v.bProgramChangesChangePresets.load());
    file->setValue (PrefsKeys::LoadLastPresetStandalone, v.LoadLastPresetStandalone);
    file->setValue (PrefsKeys::LastPresetLoadedForStandalone, v.LastPresetLoadedForStandalone);

    WritePresetRecord (*file, PrefsKeys::LastPresetPrefix, v.lastPreset);

    file->setValue (PrefsKeys::bLastStandaloneShowTab, v.bLastStandaloneShowTab);
    file->setValue (PrefsKeys::UpdateMode, v.UpdateMode);
    file->setValue (PrefsKeys::bShouldShowUpdatesOnToolbar, v.bShouldShowUpdatesOnToolbar);
    file->setValue (PrefsKeys::lastInstallerBuildWeAskedAbout, v.lastInstallerBuildWeAskedAbout);
    file->setValue (PrefsKeys::lastPluginBuildNumWeAskedAbout, v.lastPluginBuildNumWeAskedAbout);
    file->setValue (PrefsKeys::lastPrefPage, v.lastPrefPage);
    file->setValue (PrefsKeys::lastPluginZoom, v.lastPluginZoom);
    file->setValue (PrefsKeys::bRememberLastPluginControllerInfo, v.bRememberLastPluginControllerInfo);
    file->setValue (PrefsKeys::activeTheme, v.activeTheme);

    if (switches.mpe)
    {
        file->setValue (PrefsKeys::bMPEMode, v.bMPEMode);
        file->setValue (PrefsKeys::bShowMPEHighlitedControls, v.bShowMPEHighlitedControls);
        file->setValue (PrefsKeys::bDisplayMPEWarning, v.bDisplayMPEWarning);
    }

    file->setValue (PrefsKeys::bAskToSave, v.bAskToSave);
    file->setValue (PrefsKeys::bLocalWantsNotifications, v.bLocalWantsNotifications);
    file->setValue (PrefsKeys::bAwaitingMessageFromServer, v.bAwaitingMessageFromServer);
    file->setValue (PrefsKeys::bShowTooltipsWhenAdjustingAControl, v.bShowTooltipsWhenAdjustingAControl);
    file->setValue (PrefsKeys::bAllowDraggingOfModulesFromAnySpot, v.bAllowDraggingOfModulesFromAnySpot);
    file->setValue (PrefsKeys::bShowTooltipsOnMouseDown, v.bShowTooltipsOnMouseDown);
    file->setValue (PrefsKeys::bPinPresetDrop, v.bPinPresetDrop);
    // Stored as 0, 1 or 2, not as JUCE's own enum value, so the file does not depend on how JUCE
    // orders its slider styles.
    file->setValue (PrefsKeys::KnobStyle, KnobStyleToNumber (v.KnobStyle));
    file->setValue (PrefsKeys::bDoOpenGLCheck, v.bDoOpenGLCheck);

    // A null element means that none was read, not that the user cleared the settings. Skipping
    // the key keeps whatever text the file holds, including one that Load could not parse.
    if (v.audioDeviceSettings != nullptr)
        file->setValue (PrefsKeys::audioDeviceSettings, v.audioDeviceSettings.get());

    file->setValue (PrefsKeys::pluginFileLocation, v.pluginFileLocation);
    file->setValue (PrefsKeys::pluginResourceFileLocation, v.pluginResourceFileLocation);
    file->setValue (PrefsKeys::bNewMappingsAreGlobal, v.bNewMappingsAreGlobal);
}

//==============================================================================
void JYPrefs::WritePresetRecord (juce::PropertySet& file, const juce::String& prefix, const PresetInfo& info)
{
    namespace K = PrefsKeys::PresetRecord;
    // The prefix goes in front of every field name, so several records can share one property set
    // as long as their prefixes differ. ReadPresetRecord must use the same field names.
    file.setValue (prefix + K::collection, info.collection);
    file.setValue (prefix + K::category, info.category);
    file.setValue (prefix + K::name, info.name);
    file.setValue (prefix + K::displayName, info.displayName);
    file.setValue (prefix + K::location, info.location);
    file.setValue (prefix + K::keywords, info.keywords);
    file.setValue (prefix + K::presetID, info.presetID);
    file.setValue (prefix + K::bIsEditedFactoryPreset, info.bIsEditedFactoryPreset);
    file.setValue (prefix + K::bIsDeletedFactoryPreset, info.bIsDeletedFactoryPreset);
    file.setValue (prefix + K::presetType, info.presetType);
}

PresetInfo JYPrefs::ReadPresetRecord (const juce::PropertySet& file, const juce::String& prefix)
{
    namespace K = PrefsKeys::PresetRecord;
    // A missing field reads as empty text, false or 0. A record that was never written therefore
    // comes back as a blank preset, and the caller gets no separate sign of failure.
    PresetInfo info;
    info.collection = file.getValue (prefix + K::collection);
    info.category = file.getValue (prefix + K::category);
    info.name = file.getValue (prefix + K::name);
    info.displayName = file.getValue (prefix + K::displayName);
    info.location = file.getValue (prefix + K::location);
    info.keywords = file.getValue (prefix + K::keywords);
    info.presetID = file.getValue (prefix + K::presetID);
    info.bIsEditedFactoryPreset = file.getBoolValue (prefix + K::bIsEditedFactoryPreset, false);
    info.bIsDeletedFactoryPreset = file.getBoolValue (prefix + K::bIsDeletedFactoryPreset, false);
    info.presetType = file.getIntValue (prefix + K::presetType, 0);
    return info;
}

std::unique_ptr<juce::XmlElement> JYPrefs::GetAudioDeviceSettings()
{
    auto* file = storage.GetUserSettings();
    if (file == nullptr)
        return {};

    // Reads the file afresh instead of returning the copy kept since Load.
    auto element = ReadAudioDeviceSettings (*file);
    // The caller owns the returned element, so a deep copy is kept for the next Save. If the read
    // failed, the copy from an earlier read stays.
    if (element != nullptr)
        values.audioDeviceSettings = std::make_unique<juce::XmlElement> (*element);

    return element;
}

bool JYPrefs::ReloadUseOpenGL (bool reload)
{
    // With the product's switch off the answer is false whatever the member holds, and the file is
    // not consulted.
    if (! switches.openGL)
        return false;

    if (reload)
    {
        auto* file = storage.GetUserSettings();
        // Here a missing file or key turns the option off, whereas Load would keep the present
        // value.
        values.UseOpenGL = file != nullptr && file->getBoolValue (PrefsKeys::UseOpenGL, false);
    }

    return values.UseOpenGL;
}

bool JYPrefs::ReloadLoggingOn()
{
    // Refreshes the flag only. The log is neither opened nor closed; that takes a call to
    // StartLogging with the result.
    if (auto* file = storage.GetUserSettings())
        values.LoggingOn = file->getBoolValue (PrefsKeys::LoggingOn, values.LoggingOn);

    return values.LoggingOn;
}

juce::String JYPrefs::GetUserPresetFolder()
{
    auto* file = storage.GetUserSettings();
    // Read from the file on each call, with no copy in values. Empty text stands for both no
    // settings file and no folder stored.
    return file != nullptr ? file->getValue (PrefsKeys::UserPresetFolder) : juce::String();
}

void JYPrefs::StoreUserPresetFolder (const juce::String& folder)
{
    // Without a settings file the folder is dropped silently, and a later GetUserPresetFolder
    // returns empty text.
    if (auto* file = storage.GetUserSettings())
        file->setValue (PrefsKeys::UserPresetFolder, folder);
}

//==============================================================================
juce::File JYPrefs::GetProductDataFolder (const juce::String& subFolder, bool common)
{
    // An empty File means that no base folder was found. It is passed on as it is, because a child
    // built from it would be a path without its base. The subfolder is optional: "Logs" gives the
    // product folder's Logs, empty text the product folder itself. Nothing is created on disk
    // here.
    const auto makerFolder = GetAppDataFolder (common, true);
    if (makerFolder == juce::File())
        return {};

    const auto productFolder = makerFolder.getChildFile (productFolderName);
    return subFolder.isNotEmpty() ? productFolder.getChildFile (subFolder) : productFolder;
}

juce::File JYPrefs::GetMakerDataFolder()
{
    return GetAppDataFolder (false, true);
}

juce::File JYPrefs::GetCommonProductFolder()
{
    // Starts from the platform's common folder and adds the maker's and the product's names
    // itself, without going through GetAppDataFolder.
    const auto base = PlatformFolders::CommonAppDataFolder();
    if (base == juce::File())
        return {};

    return base.getChildFile (SharedStringConstants::MakerFolderName).getChildFile (productFolderName);
}

juce::File JYPrefs::GetLogFolder()
{
    // StartLogging and ClearLogFiles both take the folder from here, so logs are cleared where
    // they were written.
    return GetProductDataFolder ("Logs", false);
}

//==============================================================================
void JYPrefs::StartLogging (bool on, bool store)
{
    // Turning logging on while the process log is open changes nothing, so repeated loads go on
    // writing to the same file. If no log folder can be found, no log is opened, yet the wish can
    // still be stored below.
    if (! on)
    {
        TimeStampLogger::CloseProcessLog();
    }
    else if (! TimeStampLogger::IsProcessLogOpen())
    {
        const auto logFolder = GetLogFolder();

        if (logFolder != juce::File())
        {
            auto oldLogs = logFolder.findChildFiles (juce::File::findFiles, false, "*.txt");
            if (oldLogs.size() > maxOldLogFiles)
            {
                // Newest first puts the files to delete at the end. With 25 old logs, indices 19
                // to 24 are deleted, which leaves 19, and the new log makes 20.
                SortFilesNewestFirst (oldLogs);
                for (int i = maxOldLogFiles; i < oldLogs.size(); ++i)
                    oldLogs.getReference (i).deleteFile();
            }

            const auto now = juce::Time::getCurrentTime();
            auto logFile = logFolder.getChildFile (TimeStampLogger::LogFileNameFor (now));
            // The name comes from the time, so a log reopened very soon after the last one could
            // get the same name. It then takes a free sibling name instead of continuing the older
            // file.
            if (logFile.exists())
                logFile = logFile.getNonexistentSibling();

            // The log has to be installed before the heading is written, since WriteLogHeader
            // sends its lines through the process log.
            TimeStampLogger::InstallProcessLog (
                std::make_unique<TimeStampLogger> (logFile, productName + " firing up - caution!"));
            WriteLogHeader();
        }
    }

    // Changes the value in memory only; it reaches the settings file with the next Save.
    if (store)
        values.LoggingOn = on;
}

void JYPrefs::WriteLogHeader()
{
    using juce::SystemStats;
    // Every line goes to the process log, so this is called once a new log has been installed.
    const auto write = [] (const juce::String& line) { TimeStampLogger::Write (line); };

    write (productName + " version = " + version);
    write ("O/S = " + SystemStats::getOperatingSystemName() + " (64 bits)");
    write ("Actual Computer Name = " + SystemStats::getComputerName());
    write ("Clean Computer Name = " + GetCleanComputerName());
    write ("Host Name = " + SystemStats::getComputerName());
    write ("Display Language = " + SystemStats::getDisplayLanguage());
    write ("Num CPUS = " + juce::String (SystemStats::getNumCpus()) + " # Physical CPUS = "
           + juce::String (SystemStats::getNumPhysicalCpus()));
    write ("CPU Speed = " + juce::String (SystemStats::getCpuSpeedInMegahertz()) + " MegaHz");
    write ("RAM = " + juce::String (SystemStats::getMemorySizeInMegabytes()) + " MB");
    write ("CPU Model = " + SystemStats::getCpuModel());
    write ("CPU Vendor = " + SystemStats::getCpuVendor());
    write ("SSE: " + BoolText (SystemStats::hasSSE()) + ", SSE2: " + BoolText (SystemStats::hasSSE2())
           + ", SSE3: " + BoolText (SystemStats::hasSSE3()) + ", SSE41: " + BoolText (SystemStats::hasSSE41())
           + ", SSE42: " + BoolText (SystemStats::hasSSE42()) + ", MMX: " + BoolText (SystemStats::hasMMX()));
    write ("Build = Linux");

    // The number in each line is the display's place in JUCE's list, and the main display may
    // stand at any place, hence the mark at the end.
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    for (int index = 0; index < displays.size(); ++index)
    {
        const auto& display = displays.getReference (index);
        const auto area = display.totalArea;
        write ("Display " + juce::String (index) + " DPI = " + juce::String (display.dpi) + " & scale = "
               + juce::String (display.scale));
        // The four numbers are the left and top position, then width and height: a main screen of
        // 1920 by 1080 at the origin gives "0 0 1920 1080 (MAIN)".
        write ("Display " + juce::String (index) + "  Size = " + juce::String (area.getX()) + " "
               + juce::String (area.getY()) + " " + juce::String (area.getWidth()) + " "
               + juce::String (area.getHeight()) + (display.isMain ? " (MAIN)" : ""));
    }
}

void JYPrefs::ClearLogFiles()
{
    // Has to be remembered first, because the next call closes the log and also sets LoggingOn to
    // false. Closing comes before deleting so that the current log's file is no longer open when
    // it is removed.
    const bool wasLogging = values.LoggingOn;
    StartLogging (false, true);

    // Only this product's own log files: the folder may hold other files, and the maker's folders are
    // shared with other products.
    const auto logFolder = GetLogFolder();
    if (logFolder != juce::File())
        for (const auto& file : logFolder.findChildFiles (juce::File::findFiles, false, "*.txt"))
            if (TimeStampLogger::IsLogFileName (file.getFileName()))
                file.deleteFile();

    // Runs even when there was no folder to clear, so the user's choice is always put back. If
    // logging was on, this opens a new log with a new heading; if it was off, the log stays
    // closed.
    StartLogging (wasLogging, true);
}

void JYPrefs::BroadcastPrefsChanged()
{
    // JUCE delivers action messages later through the message queue, so listeners have not yet
    // reacted when this returns. Change the values before calling it.
    sendActionMessage (SharedStringConstants::NotificationIds::PrefsChanged);
}
