#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/SafeDialogListener.h"
#include "core/PresetInfo.h"
#include "presets/PresetEditorSide.h"
#include "presets/PresetLists.h"

class JYCore;
class PresetDropList;
class SafeMsgDialog;
class SavePresetWindow;

/** The instance's presets: the preset in use, the browser's current list, and the preset tree that preset files
    and the plug-in state carry.

    The preset tree (root "main" in a file, "pt" in the plug-in state) holds the properties "preset_File_Version",
    "presetName", "presetType", "optionalKeywords" and "standaloneTempo", then the children "pd" (control values
    and the module's state), "mpe", "cables" (only with a cable layer) and "mappings". A preset file holds exactly
    one such tree as a binary value-tree stream.

    It sends a change message whenever the current preset changes (loaded, saved, made) and after it has taken in
    the preset database's "pdb_update_everything". It hears the database ("pdb_update_everything",
    "pdb_update_recent") and the browser ("preset-drop-showing", "preset-drop-hiding", which it passes on), and
    broadcasts "preset_loaded" after a preset of the list was loaded.

    Every instance's manager is a user of the one preset database of the process: the first creates it, the last
    saves and deletes it.

    Message thread. Every change of the shown list publishes its size to the instance's core, where the processor's
    MIDI filter reads it on the audio thread.
*/
class PresetManager : public juce::ChangeBroadcaster,
                      public juce::ActionListener,
                      public SafeDialogListener,
                      private juce::AsyncUpdater,
                      public juce::ActionBroadcaster
{
public:
    static constexpr const char* presetLoadedMessage = "preset_loaded";
    static constexpr const char* dropShowingMessage = "preset-drop-showing";
    static constexpr const char* dropHidingMessage = "preset-drop-hiding";

    PresetManager (JYCore& core, PresetEditorSide& gui);
    ~PresetManager() override;

    //==============================================================================================================
    // The preset in use

    const PresetInfo& GetCurrentPreset() const noexcept { return currentPreset; }
    PresetInfo& GetCurrentPreset() noexcept { return currentPreset; }
    void SetCurrentPreset (const PresetInfo& info) { currentPreset = info; }

    //==============================================================================================================
    // Preset files and trees

    /** Writes the current sound as one preset tree of type "main" (preset mappings only) and flushes. True. */
    bool WritePresetFile (juce::OutputStream& stream, const PresetInfo& info);

    /** Fills a tree with the current sound. With clearDirty the preset-modified mark is cleared afterwards; with
        forPluginState the mappings are written for preset and global use instead of preset use only. */
    void WritePresetTree (juce::ValueTree& tree, const PresetInfo& info, bool clearDirty, bool forPluginState);

    /** Reads one tree from the stream (damaged data is refused without touching anything) and loads it.
        Refused while a load is being applied or finished. */
    bool LoadPresetFromStream (juce::InputStream& stream, bool deferFinish);

    /** Whether a tree can give a sound: a valid tree (of any type) holding the child "pd". */
    static bool IsUsablePresetTree (const juce::ValueTree& tree);

    /** Loads the sound from a preset tree: clears the old state and the undo history, applies "pd" and the
        other children, takes the tree's name, type and keywords into the current preset. A tree that is not
        usable (IsUsablePresetTree) is refused with a log line and changes nothing. With deferFinish the end of
        the load runs after the queued messages, and further loads are refused until then. */
    bool LoadPreset (const juce::ValueTree& tree, bool deferFinish);

    /** Loads a preset file and makes it the current preset (location and name from the file; the list's entry
        when the list holds the file). Refused while a load is under way. */
    bool LoadPresetFile (const juce::String& path, bool deferFinish);

    /** Like LoadPresetFile, but the file's tree is applied over a blank preset (NewPreset). The file is read and
        checked first: one that does not give a sound changes nothing (false, with a log line naming it). */
    bool LoadPresetFileOverBlank (const juce::String& path, bool deferFinish);

    /** Writes the current sound as a preset file at the record's location (creating its folder). A location in
        the factory folder becomes its user copy: factory files are never written. The new file is complete
        before it replaces an old one, and the database learns of it only then; a failed save leaves file, entry,
        current preset and lists as they were. With updateLists the record (its location and edited-factory mark
        brought up to date) becomes the current preset and the first of the recents, and the lists are rebuilt;
        with selectSaved as well its collection and category are selected. */
    bool SavePreset (PresetInfo& info, bool updateLists, bool selectSaved);

    /** True when the current preset has a location and a factory preset exists at the same collection, category
        and name. */
    bool CurrentPresetHasFactoryOriginal() const;

    bool IsLoading() const noexcept { return loading; }

    /** The path of a preset file: user preset folder/collection/category/name.oxnelpreset, each part made legal
        as a file name first. With preferFactoryWhenMissing, when no file exists at that path but one exists at
        the same place under the factory preset folder, that one. False (and an empty path, with a log line) when
        a part made legal is "", "." or ".."; every path given lies inside its root. */
    bool BuildPresetPath (juce::String& path, const juce::String& collection, const juce::String& category,
                          const juce::String& name, bool preferFactoryWhenMissing) const;

    /** Resets to a blank preset: the panel's controls take the values they had when the module loaded, MPE
        assignments go (without undo steps), the undo history is cleared, no preset is current (an empty record,
        index -1) and the tempo is 120. Sends a change message. */
    void NewPreset();

    /** Loads entry n of the current list and makes it the current preset. With a modified preset and
        "bAskToSave" on it asks "Save Changes?" first (id "load", carrying n) and returns false: the answer goes
        on. A missing user file is replaced by its factory original. False while a load runs, for an entry without
        a location (no preset is current then) and when the file does not load. An entry that does not load is
        named to the player ("Preset Not Loaded") and the library is scanned again, so that it leaves the list;
        for a MIDI program change (byProgramChange) it is only logged: the list, whose entries the program numbers
        name, stays as it is. */
    bool LoadPresetAtIndex (int index, bool byProgramChange = false);

    /** Loads entry n over a blank preset, without the question: the file is read and checked before anything
        changes. A failure is told as by LoadPresetAtIndex. */
    bool LoadPresetAtIndexOverBlank (int index, bool byProgramChange = false);

    /** Loads the next (+1) or previous (-1) entry of the current list, wrapping at both ends; entry 0 when none is
        current. False with an empty list. */
    bool StepPreset (int step);

    //==============================================================================================================
    // Favourites, recents and the database

    /** The preset id is one of the database's favourites. */
    bool IsFavorite (const juce::String& presetID) const;

    /** Adds the preset to the favourites or removes it; the database saves its favourites file and announces it.
        When the file cannot be written the favourites stay as they were and the player is told ("Favorite Not
        Saved", naming the file); false then. */
    bool SetFavorite (const PresetInfo& info, bool add);

    /** Records the preset as the most recently used; with broadcast a preset new to the recents is announced. When
        the recents cannot be written the player is told ("Recent Presets Not Saved", naming the file), once until
        a write of the favourites file succeeds again. */
    void AddRecent (const juce::String& presetID, bool broadcast);

    /** Tells the player on the message box ("Preset Not Loaded", and the log) that the preset of this name (or
        path) could not be loaded, and why. Message thread. */
    void TellPresetNotLoaded (const juce::String& name, const juce::String& why);

    /** Up to eight lines of the list, one per line, then how many more there are: for a message to the player. */
    static juce::String ListForMessage (const juce::StringArray& lines);

    /** What the last tree written or read said. */
    const juce::String& GetLastKeywords() const noexcept { return lastKeywords; }
    const juce::String& GetLastCategory() const noexcept { return lastCategory; }
    int GetLastPresetType() const noexcept { return lastPresetType; }

    //==============================================================================================================
    // The browser's list

    /** The number of presets in the browser's current list. */
    int GetNumPresetsInCurrentList() const noexcept { return currentList.size(); }

    /** The browser's current list: the presets of the shown group as last published. */
    const juce::Array<PresetInfo>& GetCurrentList() const noexcept { return currentList; }

    /** Replaces the presets of the shown group; the current preset index is kept when it still lies in the list. */
    void SetCurrentList (juce::Array<PresetInfo> newList);

    /** Index of the preset in use within the current list, -1 when none. */
    int GetCurrentPresetIndex() const noexcept { return currentPresetIndex; }

    /** Switches the browser to this product's layout (run once by each instance's start-up). */
    void ApplyProductBrowserLayout();

    /** Entry n of the current list: its name, display name or a copy (empty when n lies outside the list). */
    juce::String GetPresetNameAt (int index) const;
    juce::String GetPresetDisplayNameAt (int index) const;
    void GetPresetAt (int index, PresetInfo& info) const;

    //==============================================================================================================
    // Groups, search and selection (PresetManagerLists.cpp)

    /** Rebuilds the groups for a collection ("<All Collections>" or an unknown name: all of them), keeps the shown
        group when its name is still listed (else shows the first group), finds the current preset in the new list
        and refreshes the toolbar (without a change message, which would clear the unsaved-changes mark). */
    void RebuildLists (const juce::String& collectionName);

    /** Shows the group of that name, making it (and its category name) when there is none. Nothing for "". */
    bool SelectCategory (const juce::String& name);

    /** Shows the group at that index of the groups (nothing for an index outside them). */
    void SelectCategoryIndex (int index);

    /** Chooses a collection in the browser's header and rebuilds for it; nothing for "<All Collections>", the
        collection already chosen, or a name the database does not know. */
    void SelectCollection (const juce::String& name);

    /** A new search text (split at spaces); rebuilds when it differs from the one in use. */
    void SetSearchText (const juce::String& text);

    /** 0 every type, 1 effects, 2 instruments; rebuilds when it changes. */
    void SetTypeFilter (int filter);

    int FindOrAddGroup (const juce::String& name, bool add, bool addToCategoryNames);

    /** Refill "<Recent>" or "<Favorites>" from the database. */
    void BuildRecentGroup();
    void BuildFavoritesGroup();

    bool MatchesSearch (const PresetInfo& info) const { return lists.MatchesSearch (info); }

    /** The collections offered for choosing and saving: every collection of the database in its order, except a
        factory collection whose categories hold no preset. */
    juce::StringArray GetCollectionNames() const;

    /** Rows of the current list: first with the preset id, first with the location (ignoring case), first with the
        display name, last with the name; -1 when none. */
    int FindPresetByID (const juce::String& presetID) const { return lists.FindPresetByID (presetID); }
    int FindPresetByLocation (const juce::String& path) const { return lists.FindPresetByLocation (path); }
    int FindPresetByDisplayName (const juce::String& text) const { return lists.FindPresetByDisplayName (text); }
    int FindPresetByName (const juce::String& name) const { return lists.FindPresetByName (name); }

    /** The collection chosen in the browser's header (empty: every collection). */
    juce::String GetSelectedCollection() const;

    const juce::StringArray& GetCategoryNames() const noexcept { return lists.GetCategoryNames(); }
    int GetSelectedCategoryIndex() const noexcept { return lists.GetSelectedGroup(); }

    /** The name of the shown group, or the current preset's category while there is none. */
    juce::String GetSelectedCategoryName() const;

    /** Presets of a group listed at the last rebuild (0 for a name without count). */
    int GetGroupCount (const juce::String& groupName) const { return lists.GetGroupCount (groupName); }
    const juce::String& GetSearchText() const noexcept { return lists.GetSearchText(); }
    int GetTypeFilter() const noexcept { return lists.GetTypeFilter(); }
    const PresetLists& GetLists() const noexcept { return lists; }

    /** The database's "pdb_update_everything" rebuilds the lists, "pdb_update_recent" only "<Recent>"; either
        finds the current preset again. The browser's "preset-drop-showing" and "preset-drop-hiding" are passed on
        (the second also ends the search). Message thread. */
    void actionListenerCallback (const juce::String& message) override;

    //==============================================================================================================
    // Context menus of the browser's lists and their questions (PresetManagerMenus.cpp)

    /** Shows a menu and answers the chosen item's id (0: nothing chosen). */
    using MenuPresenter = std::function<int (const juce::PopupMenu& menu, juce::Point<int> screenPosition)>;

    /** The menu of a category row: "Delete Category" (greyed for the pseudo groups) and "Restore All Factory
        Presets", each asked first. Synchronous, at the screen position. */
    void ShowCategoryMenu (const juce::String& category, juce::Point<int> screenPosition);

    /** The menu of a preset row: "Show File", "Show In Original Category" (only in the pseudo groups), "Favorite",
        "Delete", and the factory restores. Synchronous, at the screen position. */
    void ShowPresetMenu (const PresetInfo& preset, juce::Point<int> screenPosition);

    /** The two menus as they are shown. */
    juce::PopupMenu BuildCategoryMenu (const juce::String& category) const;
    juce::PopupMenu BuildPresetMenu (const PresetInfo& preset);

    /** Deletes the category from the collection chosen in the browser's header, or from every collection when
        none is chosen. Nothing for a name without group and for the pseudo groups. Returns the preset files that
        could not be deleted (their presets stay listed). */
    juce::StringArray DeleteCategory (const juce::String& category);

    /** True while one of the two menus is open. */
    bool IsMenuShowing() const noexcept { return menuShowing; }

    /** The entry the save window loads once the player has saved (-1 none). */
    int GetPendingLoadIndex() const noexcept { return pendingLoadIndex; }
    void SetPendingLoadIndex (int index) noexcept { pendingLoadIndex = index; }

    /** Asks the database for a new scan of the preset folders. */
    void RequestRescan();

    /** Replaces the synchronous menu (tests); null restores the real one. */
    void SetMenuPresenter (MenuPresenter presenter) { menuPresenter = std::move (presenter); }

    /** The manager's own message box, which asks its questions. */
    SafeMsgDialog& GetMessageBox();

    // SafeDialogListener: the answers of the message box.
    bool OnDialogClosed (juce::String dialogId) override;
    bool OnDialogResult (juce::String dialogId, int result, juce::var value) override;

    //==============================================================================================================
    // The browser and the save window (PresetManagerBrowser.cpp)

    /** Opens the browser in the anchor at x, y (the anchor's coordinates); nothing while it is open. */
    void ShowPresetDropList (juce::Component* anchor, int x, int y);

    /** True while the browser is on screen. */
    bool IsPresetDropListShowing() const;

    /** Closes the browser; with clearSearch the search ends too. */
    void DismissPresetDropList (bool clearSearch);

    /** Gives the browser's preset list the keyboard focus when the browser is on screen. */
    void FocusPresetDropList();

    /** The instance's browser and save window (made on first use). */
    PresetDropList& GetDropList();
    SavePresetWindow& GetSaveWindow();

    /** Fills the save window from the current preset and shows it over the editor. */
    void ShowSavePresetWindow();

    /** Makes the preset current and finds its row by id; the browser shows it; a change message follows. */
    void MakePresetCurrent (const PresetInfo& info);

    /** A load asked for by the player in the browser's list (a click, Return or an arrow key). */
    void LoadPresetAtIndexFromBrowser (int index);

private:
    void handleAsyncUpdate() override;
    void SaveModuleState (juce::ValueTree& pd);
    void RestoreModuleState (const juce::ValueTree& pd);

    /** The lists or the current preset's row changed (the toolbar shows the current preset's entry again). */
    void ListsChanged();

    int RunMenu (const juce::PopupMenu& menu, juce::Point<int> screenPosition);
    void SetBrowserKeepScroll();

    /** Copies the shown group into the current list and publishes its size to the audio thread. */
    void PublishShownList();

    /** The browser follows the lists: its rows, the current row, the category row in view. */
    void RefreshBrowserRows();
    void ShowCurrentRowInBrowser();
    void ScrollCategoryListTo (int row);

    /** Reads a preset file into a tree that can give a sound; an invalid tree (with a log line) otherwise. */
    static juce::ValueTree ReadPresetFile (const juce::String& path);

    /** The rest of a file load once its tree is read: applies it and makes the file the current preset. */
    bool ApplyPresetFile (const juce::ValueTree& tree, const juce::String& path, bool deferFinish);

    /** The common path of the two list loads. */
    bool LoadEntry (int index, bool overBlank, bool byProgramChange);

    /** Tells the player on the message box (and the log) that an entry of the list could not be loaded, and why;
        the library is scanned again. */
    void ShowPresetNotLoaded (const PresetInfo& entry, const juce::String& why);

    /** Tells the player on the message box (and the log) that preset files stayed on disk, so that the presets
        they hold were not deleted or restored. */
    void ShowFilesKept (const juce::String& dialogId, const juce::String& title, const juce::String& text,
                        const juce::StringArray& files);

    /** Tells the player that "Favorites-And-Recents.xml" could not be written, and what that left undone. */
    void ShowFavouritesNotWritten (const juce::String& dialogId, const juce::String& title, const juce::String& what);

    JYCore& core;
    PresetEditorSide& gui;
    PresetInfo currentPreset;
    PresetLists lists;
    std::unique_ptr<PresetDropList> dropList;
    std::unique_ptr<SavePresetWindow> saveWindow;
    std::unique_ptr<SafeMsgDialog> messageBox;
    MenuPresenter menuPresenter;
    bool menuShowing = false;
    int pendingLoadIndex = -1;
    juce::Array<PresetInfo> currentList;
    juce::String selectedCollection;
    int currentPresetIndex = -1;
    bool productLayoutApplied = false;
    bool recentsFailureTold = false;

    bool loading = false;
    bool finishPending = false;
    juce::String lastKeywords, lastCategory;
    int lastPresetType = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
