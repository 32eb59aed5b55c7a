// PresetManager: the context menus of the browser's category and preset lists, their questions and the answers.
#include "presets/PresetManager.h"

#include "controls/JYContainer.h"
#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"
#include "presets/PresetEditorSide.h"
#include "dialogs/SafeMsgDialog.h"
#include "platform/LinkOpener.h"
#include "presets/PresetDB.h"
#include "presets/PresetPaths.h"

namespace names = SharedStringConstants::PresetBrowserNames;

namespace
{
namespace CategoryMenu
{
// Item IDs start at 1 because RunMenu returns 0 when nothing was chosen.
enum : int
{
    deleteCategory = 1,
    restoreAll = 3
};
}

namespace PresetMenu
{
// The numbers overlap with those of the category menu, where 1 means deleting, so a result may be
// compared only with the IDs of the menu that was shown.
enum : int
{
    showFile = 1,
    showInOriginalCategory = 2,
    favorite = 3,
    deletePreset = 5,
    restoreFactoryPreset = 7,
    restoreCollection = 8,
    restoreAll = 9
};
}

namespace QuestionIds
{
// LoadPresetAtIndex asks its question with a constant of its own, loadQuestionId. Both texts must
// stay the same, or the answer would match no branch in OnDialogResult.
const juce::String load { "load" };
const juce::String deleteCategory { "del_category" };
const juce::String deletePreset { "del_preset" };
const juce::String restoreFactory { "restore_factory" };
// From here on the IDs belong to plain notices; OnDialogResult has no branch for them.
const juce::String showFileFailed { "show_file_failed" };
const juce::String presetNotDeleted { "preset_not_deleted" };
const juce::String categoryNotDeleted { "category_not_deleted" };
const juce::String presetNotRestored { "preset_not_restored" };
const juce::String presetsNotRestored { "presets_not_restored" };
} // namespace QuestionIds

const juce::String checkTheFolder { "Please check that the folder can be written to." };

// For these names Delete Category is greyed out, DeleteCategory does nothing, and the preset menu
// offers the way to the original category.
bool IsPseudoGroup (const juce::String& name)
{
    return name == names::Recent || name == names::AllPresets || name == names::Favorites;
}

juce::String Quoted (const juce::String& text) { return "\"" + text + "\""; }
} // namespace

//==================================================================================================================
// Menus

SafeMsgDialog& PresetManager::GetMessageBox()
{
    // The dialog is made when first needed and then kept, so that OnDialogClosed can still read
    // the user data of the last question.
    if (messageBox == nullptr)
        messageBox = std::make_unique<SafeMsgDialog> (&core, this, &gui.GetEditorComponent());
    return *messageBox;
}

int PresetManager::RunMenu (const juce::PopupMenu& menu, juce::Point<int> screenPosition)
{
    // The flag is true just as long as the menu is up; the setter puts the former value back on
    // each way out of this method.
    const juce::ScopedValueSetter<bool> showing (menuShowing, true);

    // A presenter, when set, replaces the real menu and supplies the chosen item ID itself.
    if (menuPresenter != nullptr)
        return menuPresenter (menu, screenPosition);

   #if JUCE_MODAL_LOOPS_PERMITTED
    // showMenu is not a const method, so it runs on a copy of the menu.
    juce::PopupMenu shown (menu);
    return shown.showMenu (juce::PopupMenu::Options()
                               .withTargetComponent (&gui.GetEditorComponent())
                               .withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 }));
   #else
    // Without modal loops there is no result to wait for; 0 matches no item, so the callers do
    // nothing.
    return 0;
   #endif
}

juce::PopupMenu PresetManager::BuildCategoryMenu (const juce::String& category) const
{
    juce::PopupMenu menu;
    menu.addItem (CategoryMenu::deleteCategory, "Delete Category", ! IsPseudoGroup (category));
    menu.addSeparator();
    menu.addItem (CategoryMenu::restoreAll, "Restore All Factory Presets");
    return menu;
}

// Only asks: the deleting and restoring happen in OnDialogResult after a Yes. The category travels
// with the question as its value and comes back with the answer, so the deletion does not depend
// on which group is selected by then.
void PresetManager::ShowCategoryMenu (const juce::String& category, juce::Point<int> screenPosition)
{
    const int chosen = RunMenu (BuildCategoryMenu (category), screenPosition);

    if (chosen == CategoryMenu::deleteCategory)
    {
        GetMessageBox().AskYesNo (
            QuestionIds::deleteCategory, SafeMsgDialog::warningIcon, "Delete " + Quoted (category) + " category?",
            "The " + Quoted (category)
                + " category will be deleted, including all presets.  This cannot be undone unless the presets are "
                  "factory presets!  Are you sure you want to delete this category and its containing presets?",
            {}, {}, category);
    }
    else if (chosen == CategoryMenu::restoreAll)
    {
        // No value is passed here, and that is how OnDialogResult tells restoring everything from
        // restoring one collection.
        GetMessageBox().AskYesNo (QuestionIds::restoreFactory, SafeMsgDialog::questionIcon, "Restore factory presets?",
                                  "All factory presets will be restored. Are you sure you want to proceed?");
    }
}

// Not const, because building the menu may add the pseudo groups to the lists.
juce::PopupMenu PresetManager::BuildPresetMenu (const PresetInfo& preset)
{
    // The pseudo groups exist from here on, also before the first build of the lists.
    lists.FindOrAddGroup (names::AllPresets, true, true);
    lists.FindOrAddGroup (names::Recent, true, true);
    lists.FindOrAddGroup (names::Favorites, true, true);

    const auto* db = PresetDB::GetInstance();
    const bool favourite = db != nullptr && db->IsFavorite (preset.presetID);

    juce::PopupMenu menu;
    menu.addItem (PresetMenu::showFile, "Show File");
    // In an ordinary category the preset is already shown where it belongs, so the item appears
    // only in the pseudo groups.
    if (IsPseudoGroup (lists.GetSelectedGroupName()))
        menu.addItem (PresetMenu::showInOriginalCategory, "Show In Original Category");
    menu.addItem (PresetMenu::favorite, "Favorite", true, favourite);
    menu.addSeparator();
    menu.addItem (PresetMenu::deletePreset, "Delete");
    menu.addSeparator();
    // This item stays visible but can be chosen only for an edited factory preset.
    menu.addItem (PresetMenu::restoreFactoryPreset, "Restore Factory Preset", preset.bIsEditedFactoryPreset);
    menu.addItem (PresetMenu::restoreCollection,
                  "Restore All Factory Presets From Collection '" + preset.collection + "'");
    menu.addItem (PresetMenu::restoreAll, "Restore All From Factory");
    return menu;
}

// Runs the menu and acts on the choice. Showing the file, moving to its category, the favourite
// mark and restoring one preset happen at once; deleting and the wider restores first ask a
// question that OnDialogResult answers.
void PresetManager::ShowPresetMenu (const PresetInfo& preset, juce::Point<int> screenPosition)
{
    const int chosen = RunMenu (BuildPresetMenu (preset), screenPosition);
    auto* db = PresetDB::GetInstance();

    switch (chosen)
    {
        case PresetMenu::showFile:
            // The folder opens in the file manager; the path is one argument of the opener, never shell text.
        {
            juce::String why;
            if (! LinkOpener::OpenFolder (juce::File (preset.location).getParentDirectory().getFullPathName(), &why))
                GetMessageBox().ShowMessage (QuestionIds::showFileFailed, SafeMsgDialog::warningIcon,
                                             "Unable To Show File!",
                                             "The folder of " + Quoted (preset.displayName.isNotEmpty()
                                                                            ? preset.displayName : preset.name)
                                                 + " could not be opened: " + why + ".");
            break;
        }

        case PresetMenu::showInOriginalCategory:
            SelectCategory (preset.category);
            // SelectCategory has just set the index to the preset in use, while the one wanted
            // here is the one the menu was opened on. It is marked in the browser but not loaded:
            // currentPreset stays as it was.
            currentPresetIndex = lists.FindPresetByName (preset.name);
            ShowCurrentRowInBrowser();
            break;

        case PresetMenu::favorite:
            SetBrowserKeepScroll();
            // The new state is the opposite of what the database says now, not of what the list
            // entry held.
            if (db != nullptr)
                SetFavorite (preset, ! db->IsFavorite (preset.presetID));
            break;

        case PresetMenu::deletePreset:
        {
            // A preset counts as factory if its file lies in the factory folder or has an original
            // there. The result only picks the wording of the question, not how the preset is
            // deleted.
            const bool factory = IsInFactoryPresetFolder (preset.location) || HasFactoryOriginal (preset.location);
            const auto title = "Delete " + Quoted (preset.displayName) + " ?";
            const auto text = factory
                                  ? "The " + Quoted (preset.displayName)
                                        + " preset will be deleted.  Since this is a factory preset, you can restore it "
                                          "in the future by right clicking and choosing 'Restore All Factory Presets "
                                          "From Collection "
                                        + preset.collection + "'.  Are you sure you want to proceed?"
                                  : "The " + Quoted (preset.displayName)
                                        + " preset will be deleted and cannot be undone. Are you sure you want to "
                                          "delete it?";
            // Only the ID goes with the question; OnDialogResult fetches the entry from the
            // database again once the answer is in.
            GetMessageBox().AskYesNo (QuestionIds::deletePreset, SafeMsgDialog::questionIcon, title, text, {}, {},
                                      preset.presetID);
            break;
        }

        case PresetMenu::restoreFactoryPreset:
        {
            SetBrowserKeepScroll();
            auto restored = preset;
            // Without a database this stays empty, and ShowFilesKept then shows nothing.
            juce::StringArray kept;
            if (db != nullptr)
                db->RestoreFactoryPreset (restored, &kept);
            RebuildLists (GetSelectedCollection());
            ShowFilesKept (QuestionIds::presetNotRestored, "Preset Not Restored",
                           "The preset " + Quoted (preset.displayName)
                               + " was not restored from the factory set: its edited copy could not be deleted:",
                           kept);
            break;
        }

        case PresetMenu::restoreCollection:
            // The collection's name is the question's value, which limits the restore to that
            // collection.
            GetMessageBox().AskYesNo (QuestionIds::restoreFactory, SafeMsgDialog::questionIcon,
                                      "Restore " + Quoted (preset.collection) + " presets?",
                                      Quoted (preset.collection)
                                          + " factory presets will be restored. Are you sure you want to proceed?",
                                      {}, {}, preset.collection);
            break;

        case PresetMenu::restoreAll:
            GetMessageBox().AskYesNo (QuestionIds::restoreFactory, SafeMsgDialog::questionIcon,
                                      "Restore all factory presets?",
                                      "All presets will be factory restored. Are you sure you want to proceed?");
            break;

        default:
            break;
    }
}

// Deletes the category's presets through the database and returns those whose files could not be
// deleted. The lists are not touched here, so the caller rebuilds them afterwards. A missing
// database, a category without a group and a pseudo group all give an empty result.
juce::StringArray PresetManager::DeleteCategory (const juce::String& category)
{
    juce::StringArray kept;
    auto* db = PresetDB::GetInstance();
    if (db == nullptr || lists.FindOrAddGroup (category, false, false) < 0 || IsPseudoGroup (category))
        return kept;

    // A negative result means that no single collection is selected, and the category goes from
    // all of them. With three collections, chosen = 1 handles only c = 1, while chosen = -1
    // handles 0, 1 and 2.
    const int chosen = db->FindCollection (GetSelectedCollection());
    for (int c = 0; c < db->GetNumCollections(); ++c)
    {
        if (chosen >= 0 && c != chosen)
            continue;
        const int k = db->FindCategory (c, category, false);
        // A collection without this category is passed over.
        if (k >= 0)
            kept.addArray (db->DeleteCategory (c, k));
    }
    return kept;
}

// Callers hand over their result without checking it: an empty list means nothing was left behind
// and shows no message. Otherwise the log gets every file on one line, and the dialog gets the
// list as ListForMessage makes it.
void PresetManager::ShowFilesKept (const juce::String& dialogId, const juce::String& title, const juce::String& text,
                                   const juce::StringArray& files)
{
    if (files.isEmpty())
        return;

    TimeStampLogger::Write (title + ": " + text + " " + files.joinIntoString (", "));
    GetMessageBox().ShowMessage (dialogId, SafeMsgDialog::warningIcon, title,
                                 text + "\n" + ListForMessage (files) + "\n" + checkTheFolder);
}

void PresetManager::RequestRescan()
{
    if (auto* db = PresetDB::GetInstance())
        db->RequestRescan();
}

//==================================================================================================================
// Answers

bool PresetManager::OnDialogClosed (juce::String dialogId)
{
    // Closing the load question without an answer counts as Cancel, so that the browser's row goes
    // back to the preset in use. The other questions act only on Yes and need nothing here.
    if (dialogId == QuestionIds::load)
        OnDialogResult (dialogId, SafeMsgDialog::resultCancel,
                        messageBox != nullptr ? messageBox->GetUserData() : juce::var());
    return true;
}

// Carries out the answer to a question, chosen by its ID. Apart from the load question, only Yes
// has an effect. The delete and restore branches share one order: change the library, rebuild the
// lists, then report the files that were kept.
bool PresetManager::OnDialogResult (juce::String dialogId, int result, juce::var value)
{
    auto* db = PresetDB::GetInstance();
    const bool yes = result == SafeMsgDialog::resultYes;

    if (dialogId == QuestionIds::load)
    {
        // The value is the row that LoadPresetAtIndex was asked to load when it put the question.
        const int index = (int) value;
        if (yes)
        {
            // The wanted row is stored before the save window opens, since this answer is the only
            // place it is known.
            pendingLoadIndex = index;
            ShowSavePresetWindow();
        }
        else if (result == SafeMsgDialog::resultNo)
        {
            // The modified mark must be cleared first; otherwise LoadPresetAtIndex would find it
            // still set and ask the same question again instead of loading.
            gui.SetPresetModified (false, false);
            LoadPresetAtIndex (index);
        }
        else
        {
            // On Cancel the wanted preset is not loaded, so the index and the marked row return to
            // the one in use.
            currentPresetIndex = lists.FindPresetByID (currentPreset.presetID);
            ShowCurrentRowInBrowser();
            RequestRescan();
        }
    }
    else if (dialogId == QuestionIds::deleteCategory && yes)
    {
        // The deletion comes before the rebuild, so that the new lists no longer hold the deleted
        // presets.
        const auto kept = DeleteCategory (value.toString());
        SetBrowserKeepScroll();
        RebuildLists (GetSelectedCollection());
        ShowFilesKept (QuestionIds::categoryNotDeleted, "Presets Not Deleted",
                       "These presets of the " + Quoted (value.toString())
                           + " category stay in the library: their files could not be deleted:",
                       kept);
    }
    else if (dialogId == QuestionIds::deletePreset && yes)
    {
        SetBrowserKeepScroll();
        PresetInfo info;
        juce::StringArray kept;
        // The preset may have left the database since the question was put; then nothing is
        // deleted and no message follows.
        if (db != nullptr && db->FindPresetByID (value.toString(), info))
            db->DeletePreset (info, true, &kept);
        RebuildLists (GetSelectedCollection());
        ShowFilesKept (QuestionIds::presetNotDeleted, "Preset Not Deleted",
                       "The preset " + Quoted (info.displayName.isNotEmpty() ? info.displayName : info.name)
                           + " stays in the library: its file could not be deleted:",
                       kept);
    }
    else if (dialogId == QuestionIds::restoreFactory && yes)
    {
        SetBrowserKeepScroll();
        juce::StringArray kept;
        if (db != nullptr)
        {
            // A collection's name restores just that collection; an empty or missing value
            // restores all of them.
            if (value.isString() && value.toString().isNotEmpty())
                kept = db->RestoreCollectionFromFactory (value.toString(), true);
            else
                kept = db->RestoreAllFromFactory();
        }
        RebuildLists (GetSelectedCollection());
        ShowFilesKept (QuestionIds::presetsNotRestored, "Factory Presets Not Restored",
                       "These presets were not restored from the factory set: their edited copies could not be "
                       "deleted:",
                       kept);
    }

    return true;
}
