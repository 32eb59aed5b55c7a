/*
 * Connects one plug-in instance to the preset database shared by the process. Construction
 * registers the manager as listener and user, and destruction undoes both after the instance's
 * windows are gone. Favourite and recent changes ask for the database afresh on each call and do
 * nothing when there is none. A failed write from either path ends in one shared report, which
 * goes to the log and to the message box.
 */
#include "presets/PresetManager.h"

#include "platform/TimeStampLogger.h"
#include "presets/PresetEditorSide.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetDropList.h"
#include "presets/SavePresetWindow.h"
#include "presets/PresetDB.h"

PresetManager::PresetManager (JYCore& c, PresetEditorSide& g) : core (c), gui (g)
{
    // The first manager of the process creates the database; the last one saves and deletes it. The manager
    // listens before it counts itself, so that it hears the "pdb_update_everything" that a database already in use
    // sends to a new user.
    if (auto* database = PresetDB::GetInstance())
    {
        database->addActionListener (this);
        database->AddUser();
    }
    else
    {
        PresetDB::Join().addActionListener (this);
    }
}

PresetManager::~PresetManager()
{
    // Drops a queued handleAsyncUpdate() first, so that none is delivered once the members start
    // to go.
    cancelPendingUpdate();
    if (dropList != nullptr)
    {
        // Undoes both links made in GetDropList() while the browser still exists, as the
        // broadcasters hold plain pointers.
        dropList->removeActionListener (this);
        removeActionListener (dropList.get());
    }
    // Reset here rather than by the member destructors, which run after this body: by then Leave()
    // may have deleted the database.
    dropList.reset();
    saveWindow.reset();
    messageBox.reset();
    // Must come before Leave(), which deletes the database when this is its last user.
    if (auto* db = PresetDB::GetInstance())
        db->removeActionListener (this);
    PresetDB::Leave();
}

void PresetManager::SetCurrentList (juce::Array<PresetInfo> newList)
{
    // The getters read currentList, not lists, so the new presets become visible only through
    // PublishShownList().
    lists.SetShownList (std::move (newList));
    PublishShownList();
}

void PresetManager::ApplyProductBrowserLayout()
{
    productLayoutApplied = true;
}

//==================================================================================================================
// Favourites, recents and the database

bool PresetManager::IsFavorite (const juce::String& presetID) const
{
    const auto* database = PresetDB::GetInstance();
    return database != nullptr && database->IsFavorite (presetID);
}

bool PresetManager::SetFavorite (const PresetInfo& info, bool add)
{
    auto* database = PresetDB::GetInstance();
    if (database == nullptr)
        return false;

    if (database->SetFavorite (info.presetID, add))
    {
        // Favourites and recents share one file, so a success here also lets the next recents
        // failure be told again.
        recentsFailureTold = false;
        return true;
    }

    // The name serves the message only; the database works with the preset id.
    const auto name = (info.displayName.isNotEmpty() ? info.displayName : info.name).quoted();
    ShowFavouritesNotWritten ("favorite_not_saved", "Favorite Not Saved",
                              add ? name + " was not added to them" : name + " was not removed from them");
    return false;
}

void PresetManager::AddRecent (const juce::String& presetID, bool broadcast)
{
    if (presetID.isEmpty())
        return;

    auto* database = PresetDB::GetInstance();
    if (database == nullptr)
        return;

    // An outcome other than written or failed leaves the flag as it is.
    const auto outcome = database->AddRecent (presetID, broadcast);
    if (outcome == PresetDB::FavouritesWrite::written)
    {
        recentsFailureTold = false;
    }
    else if (outcome == PresetDB::FavouritesWrite::failed && ! recentsFailureTold)
    {
        // Every preset new to the recents would fail alike: the player hears of it once, until a write succeeds.
        recentsFailureTold = true;
        ShowFavouritesNotWritten ("recents_not_saved", "Recent Presets Not Saved",
                                  "the presets used lately will not be remembered");
    }
}

void PresetManager::ShowFavouritesNotWritten (const juce::String& dialogId, const juce::String& title,
                                              const juce::String& what)
{
    const auto* database = PresetDB::GetInstance();
    const auto folder = database != nullptr ? database->GetUserPresetFolder() : juce::String();
    // juce::File expects an absolute path, so without a known folder the message gives the bare
    // file name.
    const auto file = juce::File::isAbsolutePath (folder)
                          ? juce::File (folder).getChildFile (PresetDB::favouritesFileName).getFullPathName()
                          : juce::String (PresetDB::favouritesFileName);

    // The text in what follows "; " here and ", so " in the dialog, so callers pass a lower-case
    // clause without a full stop.
    TimeStampLogger::Write (title + ": " + file.quoted() + " could not be written; " + what);
    GetMessageBox().ShowMessage (dialogId, SafeMsgDialog::warningIcon, title,
                                 "The favorites and recent presets could not be written to " + file + ", so " + what
                                     + ". Please check that the folder can be written to.");
}

juce::String PresetManager::ListForMessage (const juce::StringArray& lines)
{
    constexpr int shown = 8;
    juce::StringArray listed;
    for (int i = 0; i < lines.size() && i < shown; ++i)
        listed.add (lines[i]);
    // Eight lines are listed whole; ten give the first eight and "and 2 more (see the log)".
    // Nothing is logged here, so the caller has to write the full list.
    if (lines.size() > shown)
        listed.add ("and " + juce::String (lines.size() - shown) + " more (see the log)");
    return listed.joinIntoString ("\n");
}

