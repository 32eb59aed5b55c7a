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
const juce::String partlyImported { "partlyImported" };
} // namespace DialogIds
} // namespace

// First of two steps: checks the archive, remembers its path and asks for a collection name.
// Nothing is imported until ImportDroppedZip receives that name. False means the layout check
// failed; without a database the answer is true and no message appears.
bool GuiManager::HandleDroppedZip (const juce::String& path)
{
    auto* database = PresetDB::GetInstance();
    if (database == nullptr)
        return true;

    juce::String error;
    int count = 0;
    // The check fills both variables: the error goes to the log and the warning box, the count
    // into the question below.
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
    // Characters that a file name may not hold are dropped, so "Lead/Bass" becomes "LeadBass". The
    // import, the selection and the messages below use this cleaned name.
    const auto name = juce::File::createLegalFileName (enteredName);
    // juce::File expects an absolute path. Anything else, such as an empty path, becomes an empty
    // File, which fails existsAsFile and ends in the error box.
    const auto zipFile = juce::File::isAbsolutePath (zipToImport) ? juce::File (zipToImport) : juce::File();
    auto* database = PresetDB::GetInstance();

    bool imported = false;
    juce::StringArray notImported;
    if (database != nullptr && zipFile.existsAsFile())
    {
        juce::ZipFile archive (zipFile);
        // A true result can still come with names in notImported, so success and completeness are
        // checked separately below.
        imported = database->ImportCollection (archive, name, &notImported);
    }

    // Presets of the archive that did not reach the library are named: an import is only shown as done when all did.
    const auto notImportedText = notImported.isEmpty()
                                     ? juce::String()
                                     : "\nThese presets were not imported:\n"
                                           + PresetManager::ListForMessage (notImported);

    if (imported)
    {
        // The collection is selected even after a partial import. A complete one then ends without
        // a message.
        if (presetManager != nullptr)
            presetManager->SelectCollection (name);
        if (notImported.isEmpty())
            return;

        TimeStampLogger::Write ("The collection " + name.quoted() + " was imported without "
                                + juce::String (notImported.size()) + " of its presets");
        messageDialog->ShowMessage (DialogIds::partlyImported, SafeMsgDialog::warningIcon,
                                    "Some Presets Were Not Imported!",
                                    "The collection " + name.quoted() + " was imported in part." + notImportedText);
        return;
    }

    // Reached without a database, when the zip no longer exists at its path, or when the import
    // itself failed. The list of names is added only if there are any.
    messageDialog->ShowMessage (DialogIds::errorImporting, SafeMsgDialog::warningIcon,
                                "Presets Were Not Imported From Zip File!",
                                "There was a problem importing the presets from the zip file. Ensure they are in the "
                                "correct folder structure!"
                                    + notImportedText);
}
