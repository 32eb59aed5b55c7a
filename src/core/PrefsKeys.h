/*
 * Gives the code one shared set of constants for the texts under which preferences are stored, so
 * that readers and writers of a setting use the same key. Most constants are complete keys, but
 * LastPresetPrefix and the PresetRecord names are parts that are joined to form one. The inline
 * variables are single objects shared by all source files that include the header. They are built
 * during static initialisation, so a static object defined ahead of this include must not rely on
 * them in its constructor.
 */
#pragma once
#include <juce_core/juce_core.h>

/** The key names of the preferences file. Keys are case-sensitive. */
namespace PrefsKeys
{
// Standalone application only.
inline const juce::String WindowWidth { "WindowWidth" };
inline const juce::String WindowHeight { "WindowHeight" };
inline const juce::String WindowX { "WindowX" };
inline const juce::String WindowY { "WindowY" };

// Some keys start with a lower-case letter and others with a capital. As case counts, use the
// constant rather than retyping its text.
inline const juce::String bShowingTab { "bShowingTab" };
inline const juce::String lastTabShowing { "lastTabShowing" };

// Cable settings.
inline const juce::String TransparencyLevel { "TransparencyLevel" };
// The text has to stay letter for letter: with another spelling, a value already stored under this
// key would no longer be found.
inline const juce::String Antensity { "Antensity" };
// A C++ name cannot start with a digit, so here the constant and its key differ. Searching a
// preferences file for the constant's name finds nothing.
inline const juce::String ThreeDCables { "3DCables" };
inline const juce::String CableShadows { "CableShadows" };
inline const juce::String TransButCurJack { "TransButCurJack" };
inline const juce::String AnimateCables { "AnimateCables" };
inline const juce::String CablesMoveAway { "CablesMoveAway" };
inline const juce::String CableColor { "CableColor" };
inline const juce::String RandomCableColor { "RandomCableColor" };
inline const juce::String bDoJackPlatterAnimations { "bDoJackPlatterAnimations" };
inline const juce::String CableThickness { "CableThickness" };
inline const juce::String ShowingCables { "ShowingCables" };

inline const juce::String LastStandaloneTempo { "LastStandaloneTempo" };
inline const juce::String LastStandaloneQuality { "LastStandaloneQuality" };
inline const juce::String AddUndoForControls { "AddUndoForControls" };
inline const juce::String DoubleClickToEdit { "DoubleClickToEdit" };
inline const juce::String LoggingOn { "LoggingOn" };
inline const juce::String UseOpenGL { "UseOpenGL" };
inline const juce::String bShowTooltipsOnMouseDown { "bShowTooltipsOnMouseDown" };
inline const juce::String tooltipDelayMils { "tooltipDelayMils" };
inline const juce::String bMouseWheelingOverControlsAdjustsValue { "bMouseWheelingOverControlsAdjustsValue" };
inline const juce::String UseTestServer { "UseTestServer" };
inline const juce::String bPinPresetDrop { "bPinPresetDrop" };
inline const juce::String bProgramChangesChangePresets { "bProgramChangesChangePresets" };
inline const juce::String bShowTooltipsWhenAdjustingAControl { "bShowTooltipsWhenAdjustingAControl" };
inline const juce::String bAllowDraggingOfModulesFromAnySpot { "bAllowDraggingOfModulesFromAnySpot" };
inline const juce::String LoadLastPresetStandalone { "LoadLastPresetStandalone" };
// This is a complete key, unlike LastPresetPrefix below, which needs a field name after it.
inline const juce::String LastPresetLoadedForStandalone { "LastPresetLoadedForStandalone" };

/** Prefix of the standalone's last-preset record. */
inline const juce::String LastPresetPrefix { "last-preset-" };

inline const juce::String UpdateMode { "UpdateMode" };
inline const juce::String bShouldShowUpdatesOnToolbar { "bShouldShowUpdatesOnToolbar" };
inline const juce::String lastInstallerBuildWeAskedAbout { "lastInstallerBuildWeAskedAbout" };
// This key is separate from the installer one above, so writing either leaves the other as it was.
inline const juce::String lastPluginBuildNumWeAskedAbout { "lastPluginBuildNumWeAskedAbout" };
inline const juce::String bLastStandaloneShowTab { "bLastStandaloneShowTab" };

// MPE product switch only.
inline const juce::String bMPEMode { "bMPEMode" };
// No preprocessor condition surrounds this group, so the constants exist whatever the product;
// code that uses them has to keep to the restriction itself.
inline const juce::String bShowMPEHighlitedControls { "bShowMPEHighlitedControls" };
inline const juce::String bDisplayMPEWarning { "bDisplayMPEWarning" };

inline const juce::String bAskToSave { "bAskToSave" };
inline const juce::String bLocalWantsNotifications { "bLocalWantsNotifications" };
inline const juce::String bAwaitingMessageFromServer { "bAwaitingMessageFromServer" };
inline const juce::String lastPrefPage { "lastPrefPage" };
inline const juce::String lastPluginZoom { "lastPluginZoom" };
inline const juce::String bRememberLastPluginControllerInfo { "bRememberLastPluginControllerInfo" };
inline const juce::String activeTheme { "activeTheme" };
inline const juce::String KnobStyle { "KnobStyle" };
inline const juce::String bDoOpenGLCheck { "bDoOpenGLCheck" };
inline const juce::String audioDeviceSettings { "audioDeviceSettings" };
inline const juce::String pluginFileLocation { "pluginFileLocation" };
inline const juce::String pluginResourceFileLocation { "pluginResourceFileLocation" };
inline const juce::String bNewMappingsAreGlobal { "bNewMappingsAreGlobal" };

/** Not held in memory: read and written straight in the file. */
inline const juce::String UserPresetFolder { "UserPresetFolder" };

/** Field names of a preset record, appended to a record's prefix. */
namespace PresetRecord
{
// The field goes straight after the prefix, which brings its own closing hyphen: "last-preset-"
// and "collection" give "last-preset-collection".
inline const juce::String collection { "collection" };
inline const juce::String category { "category" };
// Keep the PresetRecord qualifier when using this constant, as a plain "name" is easily hidden by
// a local variable or parameter. Without a prefix the text would also be the same key for every
// record.
inline const juce::String name { "name" };
inline const juce::String displayName { "displayName" };
inline const juce::String location { "location" };
inline const juce::String keywords { "keywords" };
// The capitals carry over into the joined key, giving "last-preset-presetID".
inline const juce::String presetID { "presetID" };
inline const juce::String bIsEditedFactoryPreset { "bIsEditedFactoryPreset" };
inline const juce::String bIsDeletedFactoryPreset { "bIsDeletedFactoryPreset" };
// A field added here needs a text that differs from the others in this namespace, or two fields of
// one record would share a key.
inline const juce::String presetType { "presetType" };
} // namespace PresetRecord
} // namespace PrefsKeys
