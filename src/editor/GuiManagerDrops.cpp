// GuiManager: preset files opened from a drop, the command line or the last session, and program changes.
#include "editor/GuiManager.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "platform/FileNames.h"
#include "platform/TimeStampLogger.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "presets/PresetPaths.h"

namespace
{
namespace DialogIds
{
// Questions under this id and the next are answered along one path in OnPresetFileDialogResult.
// They differ in their user data: a file path here, a preset index for the program change.
const juce::String droppedPresetFile { "droppedPresetFile" };
const juce::String programChangeSwitchDirty { "programChangeSwitchDirty" };
const juce::String importPresetName { "importPresetName" };
} // namespace DialogIds

const juce::String saveChangesTitle { "Save Your Changes?" };
const juce::String saveChangesText { "Would you like to save your changes before proceeding?" };
const juce::String zipExtension { ".zip" };

// Empty if there is no preset database. A file without an extension also yields an empty string,
// so the drop handlers check for that before they compare the two.
juce::String PresetFileSuffix()
{
    const auto* database = PresetDB::GetInstance();
    return database != nullptr ? database->GetPresetFileSuffix() : juce::String();
}
} // namespace

juce::String GuiManager::DroppedFileExtension (const juce::String& path)
{
    // The dot counts only if it comes after the last slash: "/a.b/kick" has no extension, while
    // "/a/kick.zip" gives ".zip", dot included. With neither dot nor slash both searches return -1
    // and the result is empty.
    const int dot = path.lastIndexOfChar ('.');
    return dot > path.lastIndexOfChar ('/') ? path.substring (dot) : juce::String();
}

bool GuiManager::IsUsableFileName (const juce::String& path, const juce::String& caller)
{
    if (FileNames::IsUsable (path))
        return true;

    // The caller's name goes into the log line to show which way the unusable name came in.
    TimeStampLogger::Write (caller + ": " + FileNames::SkippedLine (path.toRawUTF8()));
    return false;
}

// Falls back to the default folder both without a database and when the database names no folder.
juce::String GuiManager::GetUserPresetRoot() const
{
    const auto* database = PresetDB::GetInstance();
    const auto root = database != nullptr ? database->GetUserPresetFolder() : juce::String();
    return root.isNotEmpty() ? root : GetDefaultPresetFolder();
}

//==================================================================================================================
// Opening a preset file

bool GuiManager::OnLoadFile (const juce::String& path)
{
    // Comes before the path is logged or used for anything else.
    if (! IsUsableFileName (path, "GuiManager::OnLoadFile"))
        return false;

    TimeStampLogger::Write ("GuiManager::OnLoadFile -> " + path);

    if (presetManager == nullptr)
        return false;

    // A current preset that has a factory original is asked about even if nothing was modified.
    if ((presetModified || presetManager->CurrentPresetHasFactoryOriginal())
        && JYPrefs::GetInstance()->values.bAskToSave)
    {
        // The path travels as the dialog's user data and comes back in OnPresetFileDialogResult,
        // which does the loading after a No. The true returned below means that the file has been
        // taken on, not that it is loaded.
        messageDialog->AskYesNoCancel (DialogIds::droppedPresetFile, saveChangesTitle, saveChangesText, {}, {}, {},
                                       path);
        return true;
    }

    // The comparison is exact, so upper and lower case must match the database's suffix.
    if (DroppedFileExtension (path) != PresetFileSuffix())
        return false;

    const auto userRoot = GetUserPresetRoot();
    const auto factoryRoot = GetFactoryPresetFolder();

    if (! LoadDroppedPresetFile (path))
        return false;

    // A preset from elsewhere is offered for saving into the library.
    if (userRoot.isNotEmpty() && ! path.contains (userRoot) && factoryRoot.isNotEmpty()
        && ! path.contains (factoryRoot))
        ShowSaveWindow();

    return true;
}

// Used for a direct open and after a No to the save question. It tells the user about a missing or
// unusable file itself, so callers need only the result.
bool GuiManager::LoadDroppedPresetFile (const juce::String& path)
{
    // A load still being finished refuses every other one: that says nothing about the file.
    if (presetManager == nullptr || presetManager->IsLoading())
        return false;

    const juce::File file (path);
    if (! file.existsAsFile())
    {
        presetManager->TellPresetNotLoaded (path, "its file is missing");
        return false;
    }

    // The file is read and checked before the sound is reset: one that gives no sound leaves it as it was.
    if (presetManager->LoadPresetFileOverBlank (path, true))
        return true;

    // The load has already failed here. The file is opened once more only to choose the message:
    // if it opens, its content was at fault, otherwise the access to it.
    const bool readable = juce::FileInputStream (file).openedOk();
    presetManager->TellPresetNotLoaded (path, readable ? "its file is damaged or is no preset of this instrument"
                                                       : "its file cannot be read");
    return false;
}

//==================================================================================================================
// Drops

bool GuiManager::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Runs while files are still being dragged and looks at names only. One suitable file is
    // enough to accept the whole group; filesDropped sorts out the rest.
    const auto presetSuffix = PresetFileSuffix();

    for (const auto& file : files)
    {
        // Calls FileNames directly and not IsUsableFileName, so that merely dragging over the
        // window writes nothing to the log.
        if (! FileNames::IsUsable (file))
            continue;
        const auto extension = DroppedFileExtension (file);
        // Without the test for an empty extension, a file with none would match when the preset
        // suffix is empty too.
        if ((extension.isNotEmpty() && extension == presetSuffix) || extension == zipExtension)
            return true;
    }

    return false;
}

void GuiManager::filesDropped (const juce::StringArray& files, int, int)
{
    const auto presetSuffix = PresetFileSuffix();

    for (const auto& file : files)
    {
        if (! IsUsableFileName (file, "GuiManager::filesDropped"))
            continue;

        const auto extension = DroppedFileExtension (file);

        if (extension.isNotEmpty() && extension == presetSuffix)
        {
            // The first preset that is taken on ends the drop, because a second one would replace
            // it or its pending question. A refused file lets the loop try the next.
            if (OnLoadFile (file))
                return;
        }
        else if (extension == zipExtension)
        {
            // The meaning of the result is reversed here compared with OnLoadFile: true goes on to
            // the next file, false ends the drop.
            if (! HandleDroppedZip (file))
                return;
        }
    }
}

//==================================================================================================================
// Program changes

void GuiManager::AskSaveOnProgramChange (int program, bool defer)
{
    if (presetManager == nullptr || ! JYPrefs::GetInstance()->values.bProgramChangesChangePresets)
        return;

    const int count = presetManager->GetNumPresetsInCurrentList();
    // An empty list has nothing to switch to, and the remainder taken below would divide by zero.
    if (count <= 0)
        return;

    // Stored before the job is raised, because the job reads the number from here and not from an
    // argument.
    pendingProgram.store (program);

    if (defer)
    {
        // The job later calls this method again with defer set to false, so the checks above are
        // repeated against the list as it is by then.
        RaiseJob (Job::programChange);
        return;
    }

    // Program numbers beyond the end of the list wrap around: with 10 presets, program 23 selects
    // index 3.
    const int index = program % count;

    if ((presetModified || presetManager->CurrentPresetHasFactoryOriginal())
        && JYPrefs::GetInstance()->values.bAskToSave)
    {
        // The index already wrapped is kept as user data, so a later program change does not alter
        // what this question is about.
        messageDialog->AskYesNoCancel (DialogIds::programChangeSwitchDirty, saveChangesTitle, saveChangesText, {}, {},
                                       {}, index);
    }
    else if (index >= 0 && index < count)
    {
        presetManager->LoadPresetAtIndex (index, true);
    }
}

//==================================================================================================================
// Answers

bool GuiManager::OnPresetFileDialogResult (const juce::String& dialogId, int result, const juce::var& userData)
{
    if (dialogId == DialogIds::importPresetName)
    {
        // Cancelling the name box imports nothing, but the answer still counts as handled.
        if (result == SafeMsgDialog::resultOk)
            ImportDroppedZip (messageDialog->GetInputText());
        return true;
    }

    const bool dropped = dialogId == DialogIds::droppedPresetFile;
    // Returning false passes the answer back to OnDialogResult, which compares it with its own
    // ids.
    if (! dropped && dialogId != DialogIds::programChangeSwitchDirty)
        return false;

    if (result == SafeMsgDialog::resultYes)
    {
        ShowSaveWindow();
    }
    else if (result == SafeMsgDialog::resultNo && presetManager != nullptr)
    {
        // The changes are given up, but only for a preset that loads: the file is checked before the sound is reset.
        const bool loaded = dropped ? LoadDroppedPresetFile (userData.toString())
                                    : presetManager->LoadPresetAtIndexOverBlank ((int) userData, true);
        // After a failed load the modified mark stays, since the old sound and its changes are
        // still there.
        if (loaded)
        {
            // Cleared so that the next report from the undo manager counts as a real edit and
            // marks the preset as modified.
            presetJustLoaded = false;
            SetModifiedMark (false);
        }
    }

    return true;
}
