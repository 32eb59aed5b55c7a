#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include "services/PrefPage.h"
#include "services/PrefPageControls.h"

class JYCore;
class SettingsEditorSide;

/** The "General" page of the settings window: undo for mouse edits, the log file and its folder, the cache files,
    the user preset folder (typed, chosen or the default) and loading the last preset in the standalone
    application. Message thread. */
class GeneralPrefs : public juce::Component,
                     public PrefPage,
                     public juce::Button::Listener,
                     public juce::Label::Listener
{
public:
    GeneralPrefs (JYCore& core, SettingsEditorSide& editor);
    ~GeneralPrefs() override;

    void RefreshFromPrefs() override;

    /** Opens the modal folder chooser "Choose Preset Folder..." at the folder in use; answers the chosen folder's
        path, or empty when nothing (or no existing folder) was chosen. Module dialogs are held off meanwhile. */
    juce::String ChoosePresetFolder();

    /** Makes a path the user preset folder (a switch of preset library); false when the preset database refuses
        it. The previous folder's files that could not be written are named to the player in one message. */
    bool ChangeUserPresetFolder (const juce::String& path);

    /** The user preset folder in use, or the default one when there is none. */
    static juce::String FolderInUse();

    juce::Component* FindControl (const juce::String& name) const;
    juce::Label& GetFolderLabel() noexcept { return *folderLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;

private:
    juce::ToggleButton& AddToggle (const juce::String& name, const juce::String& text, juce::Rectangle<int> bounds);
    juce::TextButton& AddButton (const juce::String& name, const juce::String& text, juce::Rectangle<int> bounds);
    void ShowInvalidFolder();
    void ShowPreviousFolderNotSaved (const juce::StringArray& files);
    void ShowLogFolder();
    void ClearCacheFiles();

    JYCore& core;
    SettingsEditorSide* editorSide;
    PrefPageControls controls;
    juce::ToggleButton *undoToggle = nullptr, *logToggle = nullptr, *loadLastPreset = nullptr;
    juce::TextButton *showLogFolder = nullptr, *chooseFolder = nullptr, *defaultFolder = nullptr, *clearCache = nullptr;
    juce::Label* folderLabel = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GeneralPrefs)
};
