/*
 * Builds the general settings page and ties its controls to the shared preference values, the
 * process log, the preset library and the cached files. Plain toggles write straight into the
 * preference values. A preset folder can be typed, browsed for or reset to the default; these
 * routes meet in ChangeUserPresetFolder, and the field is then filled from FolderInUse, so it
 * shows what the preset database reports and not what was asked for. Problems are told to the
 * player through the editor side's message dialog, when there is an editor side.
 */
#include "services/GeneralPrefs.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "platform/TimeStampLogger.h"
#include "services/SettingsEditorSide.h"
#include "platform/LinkOpener.h"
#include "platform/ModalFileChooser.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "presets/PresetPaths.h"
#include "services/JYInternet.h"
#include "sound/JYSoundManager.h"

namespace
{
JYPrefs& Prefs()
{
    return *JYPrefs::GetInstance();
}

// Either sign is enough: a JUCE application object in this process, which a plug-in inside a host
// normally lacks, or the preferences' own answer. It decides whether the "Load Last Preset" toggle
// is visible.
bool RunsStandalone()
{
    return juce::JUCEApplicationBase::getInstance() != nullptr || Prefs().RunsStandalone();
}

constexpr juce::uint32 folderOutlineColour = 0xff948a8a;
} // namespace

GeneralPrefs::GeneralPrefs (JYCore& c, SettingsEditorSide& e) : core (c), editorSide (&e)
{
    setSize (600, 400);

    undoToggle = &AddToggle ("Add Undo On Mouse Edits Of Controls", "Add Undo For Control Changes With the Mouse",
                             { 16, 8, 400, 24 });
    logToggle = &AddToggle ("Log File", "Create A Log File For Usage", { 16, 41, 216, 24 });
    showLogFolder = &AddButton ("Show Log Folder", "-", { 239, 41, 120, 24 });
    loadLastPreset = &AddToggle ("Load Last Preset", "Load Last Preset On Startup (Standalone Only)", { 16, 74, 400, 24 });

    auto* group = controls.Keep (new juce::GroupComponent ("Preset Group", TRANS ("Preset Folder:")));
    group->setBounds (16, 120, 432, 120);
    addAndMakeVisible (group);

    folderLabel = controls.Keep (new juce::Label ("Preset Folder Edit"));
    folderLabel->setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", 15.0f));
    folderLabel->setJustificationType (juce::Justification::centredLeft);
    // One click or a double click starts editing. The last false means that losing focus keeps the
    // typed text, so clicking elsewhere commits it and leads to labelTextChanged just as Return
    // does.
    folderLabel->setEditable (true, true, false);
    folderLabel->setColour (juce::Label::outlineColourId, juce::Colour (folderOutlineColour));
    // Dark text on a white field while a folder is typed.
    folderLabel->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    folderLabel->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    folderLabel->setBounds (32, 144, 400, 24);
    folderLabel->addListener (this);
    addAndMakeVisible (folderLabel);

    chooseFolder = &AddButton ("Choose Folder", "Browse...", { 40, 192, 136, 24 });
    defaultFolder = &AddButton ("Set Default Preset Folder", "Set Default", { 184, 192, 136, 24 });
    clearCache = &AddButton ("Clear Cache", "Clear Cache Files", { 23, 263, 136, 24 });

    // Comes after the controls are made, since it uses them unchecked.
    RefreshFromPrefs();
}

GeneralPrefs::~GeneralPrefs()
{
    // The destructor body runs before the members are destroyed, so the controls member still
    // exists while the label is being reached.
    folderLabel->removeListener (this);
}

juce::ToggleButton& GeneralPrefs::AddToggle (const juce::String& name, const juce::String& text,
                                             juce::Rectangle<int> bounds)
{
    return controls.AddButton<juce::ToggleButton> (*this, *this, name, text, bounds);
}

juce::TextButton& GeneralPrefs::AddButton (const juce::String& name, const juce::String& text,
                                           juce::Rectangle<int> bounds)
{
    return controls.AddButton<juce::TextButton> (*this, *this, name, text, bounds);
}

juce::Component* GeneralPrefs::FindControl (const juce::String& name) const
{
    return controls.Find (name);
}

// Falls back to the default folder both when there is no preset database and when the database
// answers an empty path, so callers can show or open the result without testing for either case.
juce::String GeneralPrefs::FolderInUse()
{
    auto* db = PresetDB::GetInstance();
    const auto folder = db != nullptr ? db->GetUserPresetFolder() : juce::String();
    return folder.isNotEmpty() ? folder : GetDefaultPresetFolder();
}

bool GeneralPrefs::ChangeUserPresetFolder (const juce::String& path)
{
    juce::StringArray notSaved;
    // False means the switch was refused, and the list is then not looked at. Files of the old
    // folder that could not be written don't undo a switch: the player gets a warning and the
    // answer is still true.
    if (! PresetDB::SetUserPresetFolder (path, &notSaved))
        return false;

    if (! notSaved.isEmpty())
        ShowPreviousFolderNotSaved (notSaved);
    return true;
}

void GeneralPrefs::RefreshFromPrefs()
{
    const auto& v = Prefs().values;
    // Without this, setting the toggles and the label would call the handlers below, which would
    // start logging or switch folders just because the page was refreshed.
    const auto quiet = juce::dontSendNotification;

    logToggle->setToggleState (v.LoggingOn, quiet);
    showLogFolder->setEnabled (v.LoggingOn);
    folderLabel->setText (FolderInUse(), quiet);
    loadLastPreset->setToggleState (v.LoadLastPresetStandalone, quiet);
    undoToggle->setToggleState (v.AddUndoForControls, quiet);
    loadLastPreset->setVisible (RunsStandalone());
}

void GeneralPrefs::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

void GeneralPrefs::buttonClicked (juce::Button* button)
{
    // A reference to the shared values, so the assignments below change the preferences
    // themselves.
    auto& v = Prefs().values;

    if (button == undoToggle)
    {
        v.AddUndoForControls = undoToggle->getToggleState();
    }
    else if (button == logToggle)
    {
        v.LoggingOn = logToggle->getToggleState();
        Prefs().StartLogging (v.LoggingOn, true);
        // Keeps the folder button in step with the toggle, by the same rule RefreshFromPrefs uses.
        showLogFolder->setEnabled (v.LoggingOn);
    }
    else if (button == showLogFolder)
    {
        ShowLogFolder();
    }
    else if (button == chooseFolder)
    {
        const auto folder = ChoosePresetFolder();
        // Empty covers both a cancelled chooser and a choice that isn't an existing folder.
        // Neither is treated as an error, so the folder and the field stay as they were and no
        // message appears.
        if (folder.isEmpty())
            return;

        if (ChangeUserPresetFolder (folder))
            folderLabel->setText (FolderInUse(), juce::dontSendNotification);
        else
            ShowInvalidFolder();
    }
    else if (button == defaultFolder)
    {
        // Takes the same route as a browsed folder, so a refusal or unsaved files of the old
        // folder are reported here too.
        if (ChangeUserPresetFolder (GetDefaultPresetFolder()))
            folderLabel->setText (FolderInUse(), juce::dontSendNotification);
        else
            ShowInvalidFolder();
    }
    else if (button == loadLastPreset)
    {
        v.LoadLastPresetStandalone = loadLastPreset->getToggleState();
    }
    else if (button == clearCache)
    {
        ClearCacheFiles();
    }
}

void GeneralPrefs::labelTextChanged (juce::Label* label)
{
    if (label != folderLabel)
        return;

    // Spaces around a pasted path are dropped first. Text made up of spaces alone becomes empty,
    // is no absolute path and is refused; so is a bare name such as "Presets".
    const auto typed = folderLabel->getText().trim();

    // Only a full path names a folder: anything else would land below the process's working folder.
    // A folder that is not there once it was to be made (no permission, a system folder) is refused: it would
    // leave the presets where they were while the field named it.
    bool accepted = false;
    if (juce::File::isAbsolutePath (typed))
    {
        const juce::File folder (typed);
        // createDirectory also makes missing parent folders and succeeds if the folder is already
        // there, so existing and new folders share this path. A failure is just logged here; the
        // test below decides.
        if (const auto made = folder.createDirectory(); ! made.wasOk())
            TimeStampLogger::Write ("The preset folder " + typed.quoted() + " could not be made: "
                                    + made.getErrorMessage());
        // The order matters: the preset database is asked to switch only once the folder is known
        // to exist. If a plain file has that name, isDirectory is false and ChangeUserPresetFolder
        // isn't called.
        accepted = folder.isDirectory() && ChangeUserPresetFolder (typed);
    }

    // The field shows the folder in use, whatever was typed.
    folderLabel->setText (FolderInUse(), juce::dontSendNotification);
    if (! accepted)
        ShowInvalidFolder();
}

void GeneralPrefs::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    // In a JUCE text editor the text colour applies to text inserted later. The path is already in
    // the editor when this runs, so it has to be recoloured separately.
    editor.applyColourToAllText (juce::Colours::black);
}

juce::String GeneralPrefs::ChoosePresetFolder()
{
    // The same pointer is used to block and to unblock. An early return added between the two
    // calls would leave the module dialogs blocked.
    auto* gui = editorSide;
    if (gui != nullptr)
        gui->SetModuleDialogsBlocked (true);

    const auto chosen = ModalFileChooser::BrowseForFolder (TRANS ("Choose Preset Folder..."), juce::File (FolderInUse()));

    if (gui != nullptr)
        gui->SetModuleDialogsBlocked (false);

    return chosen.isDirectory() ? chosen.getFullPathName() : juce::String();
}

// Reports only. The typed route has already put the field back, and the browse and default routes
// don't touch it on a refusal, so it shows the folder in use either way.
void GeneralPrefs::ShowInvalidFolder()
{
    if (auto* gui = editorSide)
        gui->ShowMsgDialog ("invalid_folder", "Unable To Set Folder!",
                            "Selected folder was not allowed. Reverting to previous folder.", 3, false, {});
}

// Called after the switch has succeeded, so FolderInUse() names the new folder while the listed
// files belong to the old one.
void GeneralPrefs::ShowPreviousFolderNotSaved (const juce::StringArray& files)
{
    if (auto* gui = editorSide)
        gui->ShowMsgDialog ("previous_folder_not_saved", "Previous Preset Folder Not Saved",
                            "The preset folder is now " + FolderInUse()
                                + ". These files of the previous preset folder could not be written:\n"
                                + PresetManager::ListForMessage (files)
                                + "\nThe favorites, recent presets and preset lists they hold are as they were "
                                  "when last saved. Please check that the folder can be written to.",
                            SafeMsgDialog::warningIcon, false, {});
}

void GeneralPrefs::ShowLogFolder()
{
    // Filled by whichever step fails: the check for an open log, or OpenFolder through its second
    // argument. Success returns early, so the dialog below is reached only with a failure. The
    // reason is put in mid-sentence and the full stop is added there, which is why the text set
    // here has none.
    juce::String why;
    if (! TimeStampLogger::IsProcessLogOpen())
        why = "No log file is being written";
    else if (LinkOpener::OpenFolder (TimeStampLogger::GetProcessLogFile().getParentDirectory().getFullPathName(), &why))
        return;

    if (auto* gui = editorSide)
        gui->ShowMsgDialog ("showLogFolderFailed", "Unable To Show Log Folder!",
                            "The log folder could not be opened: " + why + ".", 2, false, {});
}

void GeneralPrefs::ClearCacheFiles()
{
    // Only this product's log files go: the maker's folder may hold other products' logs.
    Prefs().ClearLogFiles();

    JYInternet::GetInstance()->Restart();

    // There may be no sound manager, in which case this step is passed over. Otherwise the
    // thumbnails it holds are cleared first and their cache file is deleted after that.
    if (auto* sounds = core.GetSoundManager())
    {
        sounds->ClearThumbnailCache();
        JYSoundManager::GetThumbnailCacheFile().deleteFile();
    }

    if (auto* gui = editorSide)
        gui->ShowMsgDialog ("delCacheFiles", "Cleared Cache!", "Your cached files have been cleared.", 3, false, {});
}
