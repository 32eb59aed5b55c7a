// GuiManager's message box front end, the answers to its dialogs and its about box.

#include "editor/GuiManager.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleObject.h"
#include "platform/DamagedFiles.h"
#include "platform/LinkOpener.h"
#include "platform/TimeStampLogger.h"
#include "editor/AboutBox.h"
#include "dialogs/SafeMsgDialog.h"
#include "mapping/ControlMappingManager.h"
#include "presets/PresetManager.h"
#include "services/UpdatePrompts.h"

namespace
{
namespace DialogIds
{
// A dialog's answer comes back later with nothing but its id to tell where it belongs, so
// OnDialogResult compares against these strings. This one must equal the literal that NewPreset
// passes.
const juce::String newDoc { "newDoc" };
const juce::String mpeWarning { "mpeWarning" };
const juce::String unlearnAll { "unlearnall" };
const juce::String moduleQuestion { "ModuleQuestion" };
// This id and the two after it belong to plain messages. OnDialogResult has no branch for them, so
// closing such a box has no further effect.
const juce::String noModule { "noModule" };
const juce::String webPageNotOpened { "webPageNotOpened" };
const juce::String filesSetAside { "filesSetAside" };
} // namespace DialogIds
} // namespace

// Picks one of four box kinds from the question and toggle flags. The user data goes along with
// the box, as the module's question needs: its tag is read back from there in OnDialogResult. The
// message dialog must exist before this is called, since it is used without a test.
void GuiManager::ShowMsgDialog (const juce::String& dialogId, const juce::String& title, const juce::String& message,
                                int iconKind, bool question, const juce::var& userData, bool withToggle,
                                const juce::String& toggleText)
{
    auto& box = *messageDialog;

    // The combined case has to come first, because a test for a question alone would also catch it
    // and drop the toggle.
    if (question && withToggle)
        box.AskYesNoWithToggle (dialogId, iconKind, title, message, toggleText, {}, {}, userData);
    else if (question)
        box.AskYesNo (dialogId, iconKind, title, message, {}, {}, userData);
    else if (withToggle)
        box.ShowMessageWithToggle (dialogId, iconKind, title, message, toggleText, {}, userData);
    else
        box.ShowMessage (dialogId, iconKind, title, message, {}, userData);
}

bool GuiManager::OpenWebPage (const juce::String& pageName, const juce::String& address)
{
    // Filled in by OpenLink when it fails, and passed on so that the message can give the reason.
    juce::String why;
    if (LinkOpener::OpenLink (address, &why))
        return true;

    ShowMsgDialog (DialogIds::webPageNotOpened, LinkOpener::pageNotOpenedTitle,
                   LinkOpener::DescribePageNotOpened (pageName, address, why), SafeMsgDialog::warningIcon, false, {});
    return false;
}

void GuiManager::ShowNoModuleMessage (const juce::String& reason)
{
    auto text = juce::String ("No module is loaded, so the instrument makes no sound.");
    // The full stop is added here, so a reason has to come without one. An empty reason leaves out
    // its whole paragraph.
    if (reason.isNotEmpty())
        text << "\n\n" << reason << ".";
    text << "\n\nStart it again to locate the plugin module file.";

    // Shown once the window that holds the manager is up (start-up is still under way now): the standalone
    // application's window is; a plug-in's editor is opened later by its host, if ever, and shows the empty panel.
    juce::Component::SafePointer<GuiManager> self (this);
    juce::MessageManager::callAsync ([self, text]
                                     {
                                         // By the time this runs the manager may have been
                                         // deleted, which turns the safe pointer null, or a module
                                         // may have been loaded after all, which makes the message
                                         // untrue.
                                         if (self != nullptr && self->isShowing() && ! self->IsModuleLoaded())
                                             self->ShowMsgDialog (DialogIds::noModule, "No Module Loaded", text,
                                                                  SafeMsgDialog::warningIcon, false, {});
                                     });
}

void GuiManager::ShowFilesSetAside()
{
    // A question the box holds is never replaced by this message: the notices wait until the box is free.
    if (! DamagedFiles::HasNotices() || messageDialog == nullptr || messageDialog->IsOpen() || ! isShowing())
        return;

    // Taken only after the checks above have passed, so a call made while the box is busy leaves
    // the notices for a later one.
    const auto notices = DamagedFiles::TakeNotices();
    if (notices.listed.empty())
        return;

    juce::String title, text;
    // The wording for one file is used only if nothing was left off the list. One listed file plus
    // two unlisted ones takes the other branch.
    if (notices.listed.size() == 1 && notices.unlisted == 0)
    {
        const auto& notice = notices.listed.front();
        title = "Damaged File Set Aside";
        text = "The file " + notice.file.getFullPathName().quoted()
               + " could not be read, so what it held is not used. It was kept as "
               + notice.keptAs.getFullPathName().quoted() + ".";
    }
    else
    {
        juce::StringArray lines;
        for (const auto& notice : notices.listed)
            lines.add (notice.file.getFullPathName().quoted() + " was kept as "
                       + notice.keptAs.getFullPathName().quoted());
        // Three listed files and two unlisted ones give four lines, the last reading "and 2 more
        // (see the log)".
        if (notices.unlisted > 0)
            lines.add ("and " + juce::String (notices.unlisted) + " more (see the log)");

        title = "Damaged Files Set Aside";
        text = "These files could not be read, so what they held is not used. Each was kept under another name:\n"
               + lines.joinIntoString ("\n");
    }

    ShowMsgDialog (DialogIds::filesSetAside, title, text, SafeMsgDialog::warningIcon, false, {});
}

bool GuiManager::OnDialogClosed (juce::String)
{
    // A box closed with its close button or Escape simply closes, with no answer.
    return true;
}

// Every answer arrives here and is sorted by dialog id. It returns true even for an id that no
// branch knows.
bool GuiManager::OnDialogResult (juce::String dialogId, int result, juce::var userData)
{
    // The ids for dropped files, program changes and imports are private to GuiManagerDrops.cpp,
    // so that code gets the first look and returns false for ids that are not its own.
    if (OnPresetFileDialogResult (dialogId, result, userData))
        return true;

    if (dialogId == DialogIds::newDoc)
    {
        // Cancel matches neither test, so the current preset and its changes stay as they are.
        if (result == SafeMsgDialog::resultYes)
            ShowSaveWindow();
        else if (result == SafeMsgDialog::resultNo)
            MakeBlankPreset();
    }
    else if (dialogId == DialogIds::mpeWarning)
    {
        // The toggle is stored inverted: switched on, it turns the warning off from now on.
        JYPrefs::GetInstance()->values.bDisplayMPEWarning = ! messageDialog->IsToggleOn();
    }
    else if (dialogId == DialogIds::unlearnAll)
    {
        if (result == SafeMsgDialog::resultYes)
        {
            // A new transaction keeps any undo steps made by UnlearnAll apart from the user's
            // previous edit, so that one undo does not take back both.
            undoManager.beginNewTransaction ("Unlearn MIDI");
            if (auto* mapping = core.GetMappingManager())
                mapping->UnlearnAll();
        }
    }
    else if (dialogId == UpdatePrompts::askToUpdateId)
    {
        if (updatePrompts != nullptr)
            updatePrompts->OnAnswer (result);
    }
    else if (dialogId == DialogIds::moduleQuestion)
    {
        if (auto* module = core.module)
        {
            // The module reads the tag during the call only.
            const auto tag = userData.toString();
            // Yes is sent as 1.0 and any other result as 0.0. The pointer refers to the text
            // inside the local tag string, which lives until the call has returned.
            module->HandleMessage (nullptr, ModuleMessage::questionAnswered,
                                   result == SafeMsgDialog::resultYes ? 1.0 : 0.0, 0, 0, 0,
                                   const_cast<char*> (tag.toRawUTF8()));
        }
    }

    return true;
}

// Shared by the save commands, by a Yes to the questions about unsaved changes and by presets
// opened from outside the library. Without a preset manager it only writes the log line.
void GuiManager::ShowSaveWindow()
{
    TimeStampLogger::Write ("GuiManager::ShowSaveWindow()");
    if (presetManager != nullptr)
        presetManager->ShowSavePresetWindow();
}

void GuiManager::ClosePresetBrowser()
{
    if (presetManager != nullptr)
        presetManager->DismissPresetDropList (false);
}

// Asks nothing, so the current changes are lost. NewPreset and the "newDoc" answer decide
// beforehand whether that is allowed.
void GuiManager::MakeBlankPreset()
{
    if (presetManager != nullptr)
        presetManager->NewPreset();

    // The undo manager reports its changes later, through the message queue. With this flag set,
    // changeListenerCallback swallows the next such report instead of marking the blank preset as
    // modified. The flag must therefore be set before control returns to the message loop.
    presetJustLoaded = true;
    SetModifiedMark (false);
}

void GuiManager::ShowAboutBox()
{
    // Built on first use and kept, so later calls show the same box again.
    if (aboutBox == nullptr)
        aboutBox = std::make_unique<AboutBox> (core);

    aboutBox->Show();
}
