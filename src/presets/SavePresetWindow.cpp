/*
 * Builds the save form, turns its fields into a PresetInfo and hands that to the preset manager.
 * Show() fills the fields from the current preset; the Save button or Return then leads through
 * buttonClicked() to Save(), which settles the target path and the preset id. DoSave() follows at
 * once, or after a Yes that arrives in OnDialogResult(), so presetToSave must keep its contents
 * while the overwrite question is open. The manager's pending load index is shared state: a
 * successful save takes it, cancelling or closing the frame drops it, and a failed save leaves it
 * waiting.
 */
#include "presets/SavePresetWindow.h"

#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"
#include "presets/PresetEditorSide.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "presets/PresetPaths.h"

namespace names = SharedStringConstants::PresetBrowserNames;

namespace
{
// The dialogs report back under these ids. OnDialogClosed() tells the frame from the message boxes
// by them, and OnDialogResult() picks out the overwrite question, so the three must stay distinct.
const juce::String frameId { "SavePreset" };
const juce::String overwriteId { "saveOverExisting" };
const juce::String saveFailedId { "savePresetFailed" };

// The comparison is exact, case included. FillCategories() applies it both to the preselected
// category and to the offered names; filtering only one of them would still let a pseudo group
// into the box.
bool IsPseudoGroup (const juce::String& name)
{
    return name == names::AllPresets || name == names::Recent || name == names::Favorites;
}

/** 32 lower-case hexadecimal digits of a new random version-4 UUID. */
juce::String RandomHex() { return juce::Uuid().toString(); }

void StyleLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
}

// The one flag covers Escape as well as Return: with false both keys travel on to the parent
// components, with true they end in the field.
void StyleField (juce::TextEditor& field, bool consumesReturn)
{
    field.setMultiLine (false);
    field.setReturnKeyStartsNewLine (false);
    field.setEscapeAndReturnKeysConsumed (consumesReturn);
    field.setReadOnly (false);
    field.setCaretVisible (true);
    field.setScrollbarsShown (true);
    field.setPopupMenuEnabled (true);
}

// Editable text lets the player enter a collection or category that is not in the list, so code
// that reads a box must take its text and not rely on a selected item.
void StyleDrop (juce::ComboBox& box)
{
    box.setEditableText (true);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setTextWhenNothingSelected ({});
    box.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
}
} // namespace

SavePresetWindow::SavePresetWindow (JYCore& c, PresetEditorSide& g, PresetManager& p) : core (c), gui (g), presets (p)
{
    questionBox = std::make_unique<SafeMsgDialog> (&core, this, &gui.GetEditorComponent());
    // 1 means Effect and 2 Instrument, matching how Save() reads the toggles. Show() replaces this
    // value only when a preset is selected in the list; otherwise the type used last remains.
    presetToSave.presetType = 2;

    // Added before the other controls so that the bands lie behind them: JUCE draws child
    // components in the order they were added. Their bounds come from resized().
    for (auto& band : bands)
    {
        band.setName ("new label");
        band.setColour (juce::Label::backgroundColourId, juce::Colour (0xFF000000));
        addAndMakeVisible (band);
    }

    StyleDrop (categoryBox);
    categoryBox.setBounds (48, 88, 336, 24);
    categoryBox.addListener (this);
    addAndMakeVisible (categoryBox);

    StyleLabel (categoryLabel, TRANS ("Category:"));
    categoryLabel.setBounds (48, 64, 88, 24);
    addAndMakeVisible (categoryLabel);

    StyleLabel (nameLabel, TRANS ("Name:"));
    nameLabel.setBounds (48, 112, 88, 24);
    addAndMakeVisible (nameLabel);

    StyleField (nameField, false);
    nameField.setBounds (48, 136, 336, 24);
    addAndMakeVisible (nameField);

    saveButton.setButtonText (TRANS ("Save"));
    saveButton.setWantsKeyboardFocus (true);
    saveButton.setBounds (208, 264, 86, 24);
    saveButton.addListener (this);
    addAndMakeVisible (saveButton);

    cancelButton.setButtonText (TRANS ("Cancel"));
    cancelButton.setWantsKeyboardFocus (true);
    cancelButton.setBounds (304, 264, 80, 24);
    cancelButton.addListener (this);
    addAndMakeVisible (cancelButton);

    StyleLabel (keywordsLabel, TRANS ("Keywords:"));
    keywordsLabel.setBounds (48, 168, 88, 24);
    addAndMakeVisible (keywordsLabel);

    StyleField (keywordsField, true);
    keywordsField.setBounds (48, 192, 336, 24);
    addAndMakeVisible (keywordsField);

    StyleLabel (typeLabel, TRANS ("Type:"));
    typeLabel.setBounds (48, 224, 64, 24);
    addAndMakeVisible (typeLabel);

    effectToggle.setButtonText ("Effect");
    // The shared radio group makes the two toggles exclude each other, which is why Save() needs
    // to read only effectToggle.
    effectToggle.setRadioGroupId (1);
    effectToggle.setBounds (96, 223, 88, 24);
    effectToggle.addListener (this);
    addAndMakeVisible (effectToggle);

    instrumentToggle.setButtonText ("Instrument");
    instrumentToggle.setRadioGroupId (1);
    instrumentToggle.setBounds (184, 224, 120, 24);
    instrumentToggle.addListener (this);
    addAndMakeVisible (instrumentToggle);

    StyleDrop (collectionBox);
    collectionBox.setBounds (48, 32, 336, 24);
    collectionBox.addListener (this);
    addAndMakeVisible (collectionBox);

    StyleLabel (collectionLabel, TRANS ("Collection:"));
    collectionLabel.setBounds (48, 8, 88, 24);
    addAndMakeVisible (collectionLabel);

    // The size change calls resized(), which places the bands, and Show() later derives the
    // frame's bounds from this size.
    setSize (windowWidth, windowHeight);
}

SavePresetWindow::~SavePresetWindow()
{
    // The focus step queued by Show() may still be waiting if the window goes soon after opening.
    // JUCE expects a pending update to be cancelled before its AsyncUpdater is destroyed.
    cancelPendingUpdate();
    if (frame != nullptr)
    {
        // The listener is detached first so that closing the frame does not call OnDialogClosed()
        // on a window that is being destroyed.
        frame->SetListener (nullptr);
        frame->CloseDialog();
    }
    // Both dialogs were handed a pointer to this window, so they are released while it and its
    // controls are still whole.
    frame.reset();
    questionBox.reset();
}

bool SavePresetWindow::IsOpen() const
{
    return frame != nullptr && frame->IsOpen();
}

//==================================================================================================================
// Opening

void SavePresetWindow::Show()
{
    // These two are the defaults for when no list row is selected. With an index of 0 or more, the
    // list entry replaces both and also supplies the type.
    auto keywords = presets.GetLastKeywords();
    auto name = presets.GetCurrentPreset().displayName;

    // The window is reused, so a collection or category left from an earlier opening has to be
    // cleared before the fallbacks below are tried.
    presetAtOpening = {};
    if (presets.GetCurrentPresetIndex() >= 0)
    {
        presets.GetPresetAt (presets.GetCurrentPresetIndex(), presetAtOpening);
        name = presetAtOpening.displayName;
        keywords = presetAtOpening.keywords;
        presetToSave.presetType = presetAtOpening.presetType;
    }

    keywordsField.setText (keywords, false);
    // A type other than 1 selects Instrument, and Save() will then write it as 2.
    if (presetToSave.presetType == 1)
        effectToggle.setToggleState (true, juce::dontSendNotification);
    else
        instrumentToggle.setToggleState (true, juce::dontSendNotification);

    nameField.setText (name, false);
    nameField.setSelectAllWhenFocused (true);

    collectionBox.clear (juce::dontSendNotification);
    const auto collections = presets.GetCollectionNames();
    // Item ids start at 1 because a JUCE combo box reserves 0 for "nothing selected".
    for (int i = 0; i < collections.size(); ++i)
        collectionBox.addItem (collections[i], i + 1);

    if (presetAtOpening.collection.isEmpty())
        presetAtOpening.collection = names::UserPresets;
    collectionBox.setText (presetAtOpening.collection, juce::dontSendNotification);

    // The collection was set without a notification, so comboBoxChanged() does not run and the
    // categories must be filled here. presetAtOpening has to be complete by now, since
    // FillCategories() reads its category.
    FillCategories (collectionBox.getText());

    if (frame == nullptr)
    {
        frame = std::make_unique<SafeDialog> (&core, true, false, false);
        frame->SetListener (this);
    }
    frame->fitToParent = true;
    frame->ShowDialog (&gui.GetEditorComponent(), this, TRANS ("Save Preset"),
                       { 115, 40, getWidth(), getHeight() + 31 }, frameId);

    // Focus waits until the message loop runs again, because JUCE can give the keyboard focus only
    // to a component that is showing.
    triggerAsyncUpdate();
}

void SavePresetWindow::handleAsyncUpdate()
{
    // Focus goes to the category when it is still empty, because buttonClicked() refuses to save
    // without one; otherwise it goes to the name.
    if (categoryBox.getText().isNotEmpty())
    {
        nameField.grabKeyboardFocus();
    }
    else
    {
        categoryBox.grabKeyboardFocus();
        categoryBox.showEditor();
    }
}

// The preselected category is the first non-empty one of three: the category at opening, the last
// one used, the current preset's. The pseudo group test comes after that choice, so a last
// category of names::Recent leaves the box empty even if the current preset has a real category.
// Each run replaces what the box holds, typed text included.
void SavePresetWindow::FillCategories (const juce::String&)
{
    auto category = presetAtOpening.category;
    if (category.isEmpty())
        category = presets.GetLastCategory();
    if (category.isEmpty())
        category = presets.GetCurrentPreset().category;
    if (IsPseudoGroup (category))
        category = {};

    categoryBox.clear (juce::dontSendNotification);
    // The id advances only for names that are offered, so the ids stay consecutive when a pseudo
    // group is skipped.
    int id = 1;
    for (const auto& offered : presets.GetCategoryNames())
        if (! IsPseudoGroup (offered))
            categoryBox.addItem (offered, id++);
    // Set after the items are in, so that a listed category becomes the selected item; other text
    // is simply shown.
    categoryBox.setText (category, juce::dontSendNotification);
}

//==================================================================================================================
// Saving

juce::String SavePresetWindow::FindKnownPresetID (const juce::String& location) const
{
    // The shown list first; the database knows every other preset (another category, hidden by the search or the
    // type filter) by the folders its file lies in.
    const int row = presets.FindPresetByLocation (location);
    // A row found here ends the search even if its id is empty. Callers therefore test the result
    // and keep the id they already have when nothing comes back.
    if (row >= 0)
    {
        PresetInfo entry;
        presets.GetPresetAt (row, entry);
        return entry.presetID;
    }

    // juce::File must be given an absolute path, so a relative or empty location is turned away
    // before the file object is made.
    const auto* db = PresetDB::GetInstance();
    if (db == nullptr || ! juce::File::isAbsolutePath (location))
        return {};

    const juce::File file (location);
    // The path is read from its end as collection, category, file: "Mine/Bass/Deep" plus an
    // extension gives the collection folder "Mine", the category "Bass" and the preset "Deep".
    const int c = db->FindCollectionByFolder (file.getParentDirectory().getParentDirectory().getFileName());
    if (c < 0)
        return {};
    const auto categoryName = file.getParentDirectory().getFileName();
    // A category that matches by name but lacks the preset does not end the loop, so a later one
    // of the same name is still tried.
    for (int k = 0; k < db->GetNumCategories (c); ++k)
    {
        if (db->GetCategoryName (c, k) != categoryName)
            continue;
        const int p = db->FindPresetIndex (c, k, file.getFileNameWithoutExtension());
        PresetInfo fields;
        if (p >= 0 && db->GetPresetFields (c, k, p, fields))
            return fields.presetID;
    }
    return {};
}

void SavePresetWindow::Save()
{
    // White space at either end of a typed or chosen name is no part of it: " Lead One " names the preset
    // "Lead One", so saving it finds that preset's file and asks before writing over it.
    const auto collection = collectionBox.getText().trim();
    // The category is a folder of the collection and the name it is listed under: it is saved as the folder is
    // named, so that the browser lists it under that name at once and after every scan.
    const auto category = juce::File::createLegalFileName (categoryBox.getText().trim()).trim();
    const auto name = nameField.getText().trim();
    const auto keywords = keywordsField.getText();
    const int type = effectToggle.getToggleState() ? 1 : 2;

    auto fileName = juce::File::createLegalFileName (name).trim();
    if (fileName.isEmpty())
        fileName = RandomHex();

    presetToSave.collection = collection;
    presetToSave.category = category;
    presetToSave.name = name;
    presetToSave.displayName = name;
    presetToSave.keywords = keywords;
    presetToSave.presetType = type;
    // This fresh id is provisional. It gives way below to the known id of the file being
    // overwritten or of the factory original.
    presetToSave.presetID = RandomHex();
    presetToSave.bIsEditedFactoryPreset = false;
    presetToSave.bIsDeletedFactoryPreset = false;

    juce::String location;
    presets.BuildPresetPath (location, collection, category, fileName, true);
    presetToSave.location = location;

    // Saving over the preset in use: its own file (or the user copy of a factory preset).
    const auto& current = presets.GetCurrentPreset();
    auto* db = PresetDB::GetInstance();
    // Changing the name, category or collection breaks this match, and the path built from the
    // fields stands.
    if (current.location.isNotEmpty() && current.name == name && current.category == category
        && current.collection == collection && db != nullptr)
    {
        // A current preset in the factory folder is redirected to its user copy. One in the user
        // folder keeps its own file even if that differs from the built path, unless the built
        // path has a factory original.
        if (IsInFactoryPresetFolder (current.location))
            presetToSave.location = db->MakeUserCopyPath (current.location);
        else if (! HasFactoryOriginal (presetToSave.location) && db->IsInUserPresetFolder (current.location))
            presetToSave.location = current.location;
    }

    // Tested only now because the branch above may have replaced an empty path, and before the
    // path is used for a juce::File.
    if (presetToSave.location.isEmpty())
    {
        questionBox->ShowMessage (saveFailedId, SafeMsgDialog::warningIcon, TRANS ("Preset Not Saved"),
                                  TRANS ("These names cannot name a preset file. Please choose another collection, "
                                         "category or name."));
        return;
    }

    if (juce::File (presetToSave.location).exists())
    {
        // The id has to be settled before the question is asked: a Yes saves presetToSave exactly
        // as it stands here.
        const auto known = FindKnownPresetID (presetToSave.location);
        if (known.isNotEmpty())
            presetToSave.presetID = known;

        questionBox->AskYesNoCancel (overwriteId, TRANS ("Overwrite existing preset?"),
                                     TRANS ("Would you like to overwrite this preset?"));
        return;
    }

    // An edited copy of a factory preset keeps the factory preset's id.
    const auto factory = MapToFactoryPath (presetToSave.location);
    // Reached only while no file exists at the target, so this serves the first copy; later saves
    // take the id from the existing file above.
    if (factory.isNotEmpty())
    {
        const auto known = FindKnownPresetID (factory);
        if (known.isNotEmpty())
            presetToSave.presetID = known;
    }

    if (DoSave (presetToSave))
        Close();
}

bool SavePresetWindow::DoSave (PresetInfo preset)
{
    const int pending = presets.GetPendingLoadIndex();
    // The save rebuilds the lists with the new preset in them: the waiting load is found again by its preset's id.
    const auto& shown = presets.GetLists().GetShownList();
    // The range test is false for -1 and for a row past the end, so getReference() only sees a
    // valid row. In both cases pendingID stays empty.
    const juce::String pendingID = juce::isPositiveAndBelow (pending, shown.size()) ? shown.getReference (pending).presetID
                                                                                    : juce::String();

    if (! presets.SavePreset (preset, true, pending < 0))
    {
        // Nothing is lost: the window keeps its entries and the waiting load still waits for a save or Cancel.
        TimeStampLogger::Write ("The preset could not be saved at " + preset.location.quoted());
        questionBox->ShowMessage (saveFailedId, SafeMsgDialog::warningIcon, TRANS ("Preset Not Saved"),
                                  TRANS ("The preset could not be written to") + " " + preset.location
                                      + ". " + TRANS ("Please check that the folder can be written to."));
        return false;
    }

    // Both resets follow the successful write and precede the load, so the load below starts with
    // no index pending.
    gui.SetPresetModified (false, false);
    presets.SetPendingLoadIndex (-1);

    // If the waiting preset stood at row 5 and the new one is listed ahead of it, it is now at row
    // 6, where its id finds it. The old row is used only when no id was captured.
    if (pending >= 0)
        presets.LoadPresetAtIndex (pendingID.isNotEmpty() ? presets.FindPresetByID (pendingID) : pending);
    else
        presets.MakePresetCurrent (preset);
    return true;
}

void SavePresetWindow::Close()
{
    if (frame != nullptr && frame->IsOpen())
        frame->CloseDialog();
}

//==================================================================================================================
// Answers and controls

bool SavePresetWindow::OnDialogClosed (juce::String dialogId)
{
    if (dialogId == frameId)
    {
        // After a successful save this reset loses nothing, because DoSave() has already read the
        // index.
        presets.SetPendingLoadIndex (-1);
        return true;
    }

    // A message box closed without an answer counts as Cancel, and OnDialogResult() writes nothing
    // for that.
    OnDialogResult (dialogId, SafeMsgDialog::resultCancel, {});
    return true;
}

bool SavePresetWindow::OnDialogResult (juce::String dialogId, int result, juce::var)
{
    // Saves what Save() prepared rather than reading the fields again. Other answers, and those to
    // the failure messages, change nothing and leave the window open.
    if (dialogId == overwriteId && result == SafeMsgDialog::resultYes)
        if (DoSave (presetToSave))
            Close();
    return true;
}

void SavePresetWindow::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &collectionBox)
        FillCategories (collectionBox.getText());
}

void SavePresetWindow::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        // A name or category of white space alone would be listed as an empty row: it is none.
        const bool named = nameField.getText().trim().isNotEmpty();
        // When both entries are blank, the message speaks of the name first; the category is
        // reported on the next attempt.
        if (categoryBox.getText().trim().isNotEmpty() && named)
            Save();
        else
            questionBox->ShowMessage (saveFailedId, SafeMsgDialog::warningIcon, TRANS ("Preset Not Saved"),
                                      ! named
                                          ? TRANS ("The preset has no name. Please enter a name and save again.")
                                          : TRANS ("The preset has no category. Please choose or enter a category "
                                                   "and save again."));
    }
    else if (button == &cancelButton)
    {
        // The index is reset here too, so the waiting load is dropped whether or not closing the
        // frame reports back.
        Close();
        presets.SetPendingLoadIndex (-1);
    }
}

bool SavePresetWindow::keyPressed (const juce::KeyPress& key)
{
    // Return reaches the window when the focused control leaves it unused (the name field does, the keywords
    // field does not): it presses Save.
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        // Going through the button gives Return the same checks as a mouse click. JUCE delivers
        // the click asynchronously, after this handler has returned.
        saveButton.triggerClick();
        return true;
    }
    return false;
}

void SavePresetWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF282828));
}

void SavePresetWindow::resized()
{
    // The rows follow the keywords, name, category and collection fields placed in the
    // constructor, so a field moved there needs its band moved here.
    const int rows[] = { 192, 136, 88, 33 };
    for (int i = 0; i < 4; ++i)
        bands[i].setBounds (0, rows[i], getWidth(), 24);
}
