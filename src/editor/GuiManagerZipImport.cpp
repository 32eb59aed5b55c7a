// GuiManager: importing a zipped preset collection dropped on the editor.
#include "editor/GuiManager.h"

#include "platform/TimeStampLogger.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"

namespace
{
namespace DialogIds
{
const juce::String wrongZipFile { "wrongZipFile" };
const juce::String importPresetName { "importPresetName" };
const juce::String errorImporting { "errorImporting" };
} // namespace DialogIds
} // namespace

bool GuiManager::HandleDroppedZip (const juce::String& path)
{
    auto* database = PresetDB::GetInstance();
    if (database == nullptr)
        return true;

    juce::String error;
    int count = 0;
    if (! database->CheckZipLayout (path, error, count))
    {
        TimeStampLogger::Write ("The dropped zip file " + path.quoted() + " holds no preset collection: " + error);
        messageDialog->ShowMessage (DialogIds::wrongZipFile, SafeMsgDialog::warningIcon, "Unable to import presets!",
                                    error);
        return false;
    }

    // One message box shows one question at a time: a later zip's question replaces this one, and the answer
    // applies to the zip asked about last.
    zipToImport = path;
    messageDialog->AskForText (DialogIds::importPresetName, "Import Preset Collection?",
                               "Import this collection of " + juce::String (count) + " presets?",
                               database->ReadZipCollectionInfo (path), {}, "Import");
    return true;
}

void GuiManager::ImportDroppedZip (const juce::String& enteredName)
{
    const auto name = juce::File::createLegalFileName (enteredName);
    const auto zipFile = juce::File::isAbsolutePath (zipToImport) ? juce::File (zipToImport) : juce::File();
    auto* database = PresetDB::GetInstance();

    bool imported = false;
    if (database != nullptr && zipFile.existsAsFile())
    {
        juce::ZipFile archive (zipFile);
        imported = database->ImportCollection (archive, name);
    }

    if (imported)
    {
        if (presetManager != nullptr)
            presetManager->SelectCollection (name);
        return;
    }

    messageDialog->ShowMessage (DialogIds::errorImporting, SafeMsgDialog::warningIcon,
                                "Presets Were Not Imported From Zip File!",
                                "There was a problem importing the presets from the zip file. Ensure they are in the "
                                "correct folder structure!");
}
