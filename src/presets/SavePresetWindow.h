#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/SafeDialogListener.h"
#include "core/PresetInfo.h"

class JYCore;
class PresetEditorSide;
class PresetManager;
class SafeDialog;
class SafeMsgDialog;

/** A drop-down whose key handler uses no key: keys reach the window and its shortcut instead of opening the list. */
class ComboBox_IgnoreKeys : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;
    bool keyPressed (const juce::KeyPress&) override { return false; }
};

/** The window in which the player names and files the current sound as a user preset: collection, category, name,
    keywords and type. It opens in a modal dialog frame "Save Preset" over the editor, fills its fields from the
    current preset, finds the file to write and the preset id to keep (an existing file keeps the id the database
    knows it by), asks before overwriting, and saves through the preset manager. After a save it makes the saved
    preset current or goes on with the load that asked for the save; a save that fails keeps the window open with
    its entries and says so. Message thread only.
*/
class SavePresetWindow : public juce::Component,
                         public juce::AsyncUpdater,
                         public SafeDialogListener,
                         public juce::ComboBox::Listener,
                         public juce::Button::Listener
{
public:
    static constexpr int windowWidth = 425;
    static constexpr int windowHeight = 310;

    SavePresetWindow (JYCore& core, PresetEditorSide& gui, PresetManager& presets);
    ~SavePresetWindow() override;

    /** Fills the fields from the current preset and shows the window in its frame. */
    void Show();

    /** Validated entries become the preset to save (collection, category and name without the white space at
        their ends); it is saved, or the overwrite question is asked. */
    void Save();

    /** Saves through the preset manager and does what follows: the saved preset becomes current, or the waiting
        load goes on. False (the window stays open) when the file could not be written. */
    bool DoSave (PresetInfo preset);

    /** Refills the category box with the manager's categories (the pseudo groups left out). */
    void FillCategories (const juce::String& collection);

    const PresetInfo& GetPresetToSave() const noexcept { return presetToSave; }
    SafeDialog* GetFrame() const noexcept { return frame.get(); }
    SafeMsgDialog& GetQuestionBox() noexcept { return *questionBox; }
    bool IsOpen() const;

    juce::ComboBox& GetCategoryBox() noexcept { return categoryBox; }
    ComboBox_IgnoreKeys& GetCollectionBox() noexcept { return collectionBox; }
    juce::TextEditor& GetNameField() noexcept { return nameField; }
    juce::TextEditor& GetKeywordsField() noexcept { return keywordsField; }
    juce::TextButton& GetSaveButton() noexcept { return saveButton; }
    juce::TextButton& GetCancelButton() noexcept { return cancelButton; }
    juce::ToggleButton& GetEffectToggle() noexcept { return effectToggle; }
    juce::ToggleButton& GetInstrumentToggle() noexcept { return instrumentToggle; }

    // SafeDialogListener
    bool OnDialogClosed (juce::String dialogId) override;
    bool OnDialogResult (juce::String dialogId, int result, juce::var value) override;

    void handleAsyncUpdate() override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** The id the database knows the preset file at this location by ("" when none). */
    juce::String FindKnownPresetID (const juce::String& location) const;
    void Close();

    JYCore& core;
    PresetEditorSide& gui;
    PresetManager& presets;
    std::unique_ptr<SafeDialog> frame;
    std::unique_ptr<SafeMsgDialog> questionBox;
    PresetInfo presetToSave, presetAtOpening;

    juce::Label bands[4];
    juce::ComboBox categoryBox { "categoryDrop" };
    juce::Label categoryLabel { "categoryLabel" }, nameLabel { "presetName" };
    juce::TextEditor nameField { "new text editor" };
    juce::TextButton saveButton { "SaveButton" }, cancelButton { "Cancel Button" };
    juce::Label keywordsLabel { "keywordLabel" };
    juce::TextEditor keywordsField { "keywords" };
    juce::Label typeLabel { "typeLabel" };
    juce::ToggleButton effectToggle { "Effect" }, instrumentToggle { "Instrument" };
    ComboBox_IgnoreKeys collectionBox { "Collection Drop" };
    juce::Label collectionLabel { "Collection Label" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetWindow)
};
