#pragma once
#include <atomic>
#include <memory>
#include <set>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "presets/PresetCollection.h"
#include "core/PresetInfo.h"
#include "presets/PresetPaths.h"

/** The one process-wide store of every preset the instrument knows: the factory and user presets, grouped into
    collections and inside each collection into categories, the player's favourites and the recently used presets.

    Its files (one ".presetdb" per collection, "Favorites-And-Recents.xml") and the preset folders are described in
    PresetDBFiles.cpp and PresetPaths.h. Its thread, the "Preset Scanner", brings the collections into line with the
    preset folders on disk (PresetDBScanner.cpp).

    Threads: every operation runs on the message thread (in the plug-ins: a thread that holds the message manager
    lock), unless its comment says otherwise. The collection trees, the lists and the flags are touched only there.
    A scanner pass works on a copy of the collections taken on the message thread when the pass starts and hands
    its findings back; the message thread applies them (an edit made meanwhile wins), broadcasts and saves. So the
    trees need no lock. The scanner is stopped cooperatively (it checks before every folder and file) and joined,
    never killed.

    Listeners hear "pdb_update_everything" (collections, favourites or presets changed) and "pdb_update_recent"
    (only the recents changed) on the message thread.

    Lifetime: the first preset manager of the process creates it (Join), every manager counts itself as a user, and
    the manager whose leaving brings the count to zero saves the database and deletes it (Leave).
*/
class PresetDB : public juce::Thread,
                 public juce::ActionBroadcaster,
                 private juce::AsyncUpdater
{
public:
    static constexpr const char* updateEverythingMessage = "pdb_update_everything";
    static constexpr const char* updateRecentMessage = "pdb_update_recent";
    static constexpr const char* moduleFolderName = "__Module_Presets__";
    static constexpr const char* userCollectionName = "User Presets";
    static constexpr const char* favouritesFileName = "Favorites-And-Recents.xml";
    static constexpr const char* collectionFileSuffix = ".presetdb";
    static constexpr int maxRecents = 20;

    /** Builds an empty database: nothing is read from disk and the scanner is not started. Reads the preset
        extension and the product's data folder from the preferences (creating them when needed). */
    PresetDB();

    /** Stops the scanner (cooperatively, joined), applies and saves what a pass found, and clears the instance. */
    ~PresetDB() override;

    /** The database of the process, null when there is none. */
    static PresetDB* GetInstance() noexcept;

    /** Creates the database when there is none, counts one more user and returns it. */
    static PresetDB& Join();

    /** Counts one user less; the last one saves the database with its collections and deletes it. */
    static void Leave();

    /** One more user. Broadcasts "pdb_update_everything" first when others use it already and the scanner is idle,
        so that a later instance gets its lists at once. */
    void AddUser();

    /** One user less; when it was the last, saves with collections. */
    void RemoveUser();
    int GetUserCount() const noexcept { return userCount; }

    //==============================================================================================================
    // Folders

    /** Makes the folder the user preset folder of the process-wide database and records it in the preference
        "UserPresetFolder". Refused (false, nothing changes, one log line) for "", the factory preset folder, a
        folder inside it, a path that is not a full path, and an existing file. A folder that does not exist gives
        the default preset folder.

        Each folder holds a library of its own (its collection files, favourites and recents). Before the database
        has loaded (the start-up sets the stored folder first) only the folder changes. Once it has loaded, a
        different folder is a switch of library: a pass under way ends (what it found belongs to the old
        library), the old library's files are written in the folder they belong to, the database is emptied and
        loaded from the new folder as a start loads it, "pdb_update_everything" goes to every listener, and a full
        pass over the new folder starts. Nothing of one folder is written into the other. The folder already in
        use changes nothing (the preference is stored again).

        The old library's files that could not be written (a folder that is read-only, full or gone: a vanished
        folder is not made again) are added to filesNotSaved, for the caller to name to the player; the switch
        happens all the same. */
    static bool SetUserPresetFolder (const juce::String& path, juce::StringArray* filesNotSaved = nullptr);

    /** The user preset folder, ending in a separator. */
    juce::String GetUserPresetFolder() const;

    /** True when the path lies inside the user preset folder. */
    bool IsInUserPresetFolder (const juce::String& path) const;

    /** User preset folder + the collection folder, category and file name of the path (nothing is checked). */
    juce::String MakeUserCopyPath (const juce::String& path) const;

    /** The user folder of a category: user preset folder + collection folder + category. Empty when the indices
        are invalid or a name would lead outside the user preset folder. */
    juce::String GetCategoryFolder (int collection, int category) const;

    /** True when a file or folder of that name exists in the factory preset folder. */
    bool FactoryCollectionExists (const juce::String& name) const;

    const juce::String& GetPresetFileSuffix() const noexcept { return presetFileSuffix; }
    const juce::String& GetPresetExtension() const noexcept { return presetExtension; }

    //==============================================================================================================
    // Collections and queries (invalid indices give 0, "", -1 or false)

    /** The collection of that name, or a new one (with its folder) when there is none. -1 when the name cannot
        name a folder ("", "." or ".." once made legal). */
    int FindOrAddCollection (const juce::String& name);

    /** The collection whose folder name is the legal form of the name, or a new one (with its folder). -1 when
        the name cannot name a folder. */
    int FindOrAddCollectionByFolder (const juce::String& name);

    /** The collection whose folder name is the legal form of the name, never adding one; -1 when none. */
    int FindCollectionByFolder (const juce::String& name) const;

    /** Removes the first collection of that name and deletes its ".presetdb" file. */
    void RemoveCollection (const juce::String& name);

    int GetNumCollections() const noexcept { return collections.size(); }
    juce::String GetCollectionName (int collection) const;
    int FindCollection (const juce::String& name) const;

    /** A copy of the record (sharing its tree); an empty record for an invalid index. */
    PresetCollection GetCollection (int collection) const;

    int GetNumCategories (int collection) const;
    juce::String GetCategoryName (int collection, int category) const;

    /** The category node of that name; with create, a missing one is appended (a name that cannot name a folder
        is refused with -1). */
    int FindCategory (int collection, const juce::String& name, bool create);

    int GetNumPresets (int collection, int category) const;
    int GetNumPresetsInCollection (int collection) const;
    int FindPresetIndex (int collection, int category, const juce::String& presetName) const;
    int FindPresetIndexByID (int collection, int category, const juce::String& presetID) const;

    /** Fills the record from the preset node; the location falls back on the user category folder, then on the
        factory counterpart, when its file is gone. */
    bool GetPresetInfo (int collection, int category, int preset, PresetInfo& info,
                        FileChecks& checks = FileChecks::Disk()) const;

    /** What GetPresetInfo gives without looking at the disk: every field but the edited-factory mark (false), and
        the location as the node records it (possibly of a file that is gone). For filters that run before the
        full record is wanted. */
    bool GetPresetFields (int collection, int category, int preset, PresetInfo& info) const;

    /** Completes a record that GetPresetFields filled for that preset into what GetPresetInfo gives: the location's
        fall-backs and the edited-factory mark. */
    void AddFileFacts (int collection, int category, PresetInfo& info, FileChecks& checks) const;
    bool FindPresetByID (const juce::String& presetID, PresetInfo& info) const;

    bool IsFavorite (const juce::String& presetID) const { return favourites.contains (presetID); }
    int GetNumFavorites() const noexcept { return favourites.size(); }
    int GetNumRecents() const noexcept { return recents.size(); }
    bool GetFavorite (int index, PresetInfo& info) const;
    bool GetRecent (int index, PresetInfo& info) const;
    const juce::StringArray& GetFavorites() const noexcept { return favourites; }
    const juce::Array<RecentPreset>& GetRecents() const noexcept { return recents; }

    //==============================================================================================================
    // Database files (PresetDBFiles.cpp)

    /** Fills the empty database from the files in the user preset folder; true when a collection file loaded.
        "User Presets" exists afterwards. Damaged files are skipped with a log line and left on disk. From then on a
        change of the user preset folder is a switch of library (SetUserPresetFolder). */
    bool Load();

    /** Writes "Favorites-And-Recents.xml" and, with saveCollections, every collection file, each through a
        temporary file renamed over the old one. True when a collection file was written. A file there that its
        reader refuses (a favourites file, or a collection file that Load skipped) is first set aside to
        "<name>.damaged", and is not written over when it cannot be (see PresetDBFiles.cpp). favouritesWritten (when
        given) tells whether "Favorites-And-Recents.xml" was written; filesNotWritten (when given) gets the path of
        every file that was to be written and was not. */
    bool Save (bool saveCollections, bool* favouritesWritten = nullptr, juce::StringArray* filesNotWritten = nullptr);

    //==============================================================================================================
    // Edits (PresetDBEdits.cpp)
    //
    // A preset file that an edit must remove and that stays on disk (the deletion failed) keeps its preset's entry
    // as it was: the edit is not done for that preset, and the file is handed back to the caller to name to the
    // player. A location that is not a preset file inside the user preset folder is never deleted (logged); it
    // holds no file of the library, so its entry goes as if deleted.

    /** Adds the preset to the favourites (once) or removes every copy, then writes the favourites file. When that
        write fails the favourites are put back as they were (the file keeps its old content) and the result is
        false; otherwise "pdb_update_everything" follows and the result is true. */
    bool SetFavorite (const juce::String& presetID, bool on);

    /** How an edit's write of "Favorites-And-Recents.xml" went. */
    enum class FavouritesWrite
    {
        notNeeded,
        written,
        failed
    };

    /** Records the preset as the most recently used. A preset new to the recents is written to the favourites
        file at once (and announced with notify); one already there only moves to the front (notNeeded). The
        entry stays in the recents in memory also when the write failed. */
    FavouritesWrite AddRecent (const juce::String& presetID, bool notify);

    /** Adds or updates the entry of a preset file just written. A file outside the user preset folder (and not a
        factory file) is no preset of this library: nothing is added (logged). */
    void AddPreset (PresetInfo& info);

    /** Deletes the preset's file (a factory file is never deleted: the entry is marked deleted instead) and its
        entry. False when the preset is not found, or when its file could not be deleted: then the entry is kept
        as it was, nothing is broadcast, and the file is added to filesKept. */
    bool DeletePreset (PresetInfo& info, bool notify, juce::StringArray* filesKept = nullptr);

    /** Deletes the user files of the category and their entries (factory presets are marked deleted); the
        category's entry goes when no preset is left in it. Returns the files that could not be deleted: their
        presets keep their entries. */
    juce::StringArray DeleteCategory (int collection, int category);

    /** Points an edited factory preset back at its factory file and deletes the user copy. False when the user
        copy could not be deleted: the entry and info stay as they were, and the file is added to filesKept. */
    bool RestoreFactoryPreset (PresetInfo& info, juce::StringArray* filesKept = nullptr);

    /** Restores every edited or deleted factory preset of the collection (deleting the user copies). Returns the
        user copies that could not be deleted: their presets stay edited. */
    juce::StringArray RestoreCollectionFromFactory (const juce::String& name, bool restartScanner);
    juce::StringArray RestoreAllFromFactory();

    //==============================================================================================================
    // Collection import from zip archives (PresetDBImport.cpp)

    static constexpr juce::int64 maxImportEntryBytes = (juce::int64) 64 << 20;
    static constexpr juce::int64 maxImportTotalBytes = (juce::int64) 1 << 30;

    /** Checks that the zip file holds presets in category folders (optionally below one collection folder): the
        first preset entry decides. error gets the text to show when it does not; count gets every preset entry. */
    bool CheckZipLayout (const juce::String& zipPath, juce::String& error, int& count) const;

    /** The collection name a zip file proposes: its own name when the presets sit in category folders at the top,
        the top folder's name when they sit below a collection folder. "" when no preset entry is placed so. */
    juce::String ReadZipCollectionInfo (const juce::String& zipPath) const;

    /** True when the first preset entry of the archive lies below a collection folder. */
    bool ZipHasCollectionFolder (juce::ZipFile& archive) const;

    /** Extracts the archive's preset files into the folder of the collection of that name (found or added) and
        queues the folder for the scanner. Entries that would leave the collection folder, link entries, entries
        through a symbolic link, oversized and damaged entries are skipped with a log line. Each file is written to
        a temporary file and renamed over its target. False when the name is refused, the folder cannot be made or
        no preset file was extracted. notImported (when given) gets one line per preset entry that was not
        extracted ("entry name: reason", naming a temporary file that could not be removed afterwards). */
    bool ImportCollection (juce::ZipFile& archive, const juce::String& name,
                           juce::StringArray* notImported = nullptr);

    //==============================================================================================================
    // The scanner (PresetDBScanner.cpp)

    /** Enables scanning and starts a pass (run once, by the first instance's start-up after Load). */
    void StartScanner();

    /** A pass is wanted: the running one makes another, or one starts when scanning is enabled. */
    void RequestRescan();

    /** Queues a collection folder that an import has just filled; the next pass scans only queued folders. */
    void QueueImportedFolder (const juce::String& folder);

    /** Asks a running pass to stop, waits for it to end, applies what it found and saves. True when the scanner is
        idle afterwards (always, since the pass checks its stop request before every folder and file). */
    bool StopScanner();

    /** True from the start of a pass until its findings are applied. */
    bool IsScanning() const noexcept { return passOutstanding; }

    /** Lets the passes run to their end (including requested rescans), applying each one's findings, or gives up
        after the timeout. For start-up jobs and tests; it blocks the calling (message) thread. */
    bool WaitForScanner (int timeoutMs);

    /** How many preset files the scanner has read since the database was made. Any thread. */
    juce::int64 GetPresetFilesRead() const noexcept { return presetFilesRead.load(); }

    /** The scanner thread's body: one pass over a copy of the collections, handed back at its end. Scanner
        thread only. */
    void run() override;

private:
    struct ScanPass;
    struct PassEdits
    {
        std::set<juce::String> presets, categories, collections;
        bool Touches (const juce::String& folderName) const;
    };

    /** The switch of library to another folder (see SetUserPresetFolder). */
    void SwitchLibrary (const juce::String& folder, juce::StringArray& filesNotSaved);

    // Collection records (PresetDBCollections.cpp)
    static int FindByFolderName (const juce::Array<PresetCollection>& list, const juce::String& folderName);
    static PresetCollection MakeRecord (const juce::String& name, const juce::String& folderName,
                                        const juce::String& filePath);
    static juce::String NewPresetID();
    juce::File GetCollectionFolder (const juce::String& folderName) const;

    // Scanner (PresetDBScanner.cpp); the first three run on the scanner thread with the pass it owns.
    void Scan (ScanPass& pass);
    bool ScanFolder (ScanPass& pass, const juce::File& folder, juce::ValueTree tree, bool isFactory);
    static bool PruneUserPresets (const ScanPass& pass, juce::ValueTree tree);
    void StartPass();
    bool ApplyFindings (bool allowNextPass);
    void MergeCollection (PresetCollection scanned);
    void handleAsyncUpdate() override;

    // Edit bookkeeping while a pass is out (PresetDBEdits.cpp)
    void NoteEditedPreset (int collection, const juce::String& category, const juce::String& presetName);
    void NoteEditedCategory (int collection, const juce::String& category);
    void NoteEditedCollection (const juce::String& folderName);
    void MarkDirty (int collection);

    /** Deletes a preset file of the library. False only when a preset file inside the user preset folder is still
        there afterwards (logged); a missing file, and a location outside the library (left alone, logged), give
        true. */
    bool DeleteUserPresetFile (const juce::String& path, const juce::String& operation) const;
    void StopScannerForRestore();

    // Import (PresetDBImport.cpp)
    int EntryDepth (const juce::String& entryName) const;
    bool ExtractEntry (juce::ZipFile& archive, int index, const juce::File& collectionFolder, bool level3,
                       juce::int64& totalBytes, juce::String& problem) const;

    // Files (PresetDBFiles.cpp)
    juce::MemoryBlock MakeCollectionFile (const PresetCollection& record) const;
    juce::MemoryBlock MakeFavouritesFile() const;
    void LoadFavouritesAndRecents (const juce::File& file);

    juce::Array<RecentPreset> recents;
    juce::StringArray favourites;
    juce::StringArray excludedFolderNames;
    juce::Array<PresetCollection> collections;
    juce::StringArray skippedCollectionFiles; // the paths of collection files that Load refused, until set aside
    bool rescanRequested = false;
    bool scanningEnabled = false;
    bool loaded = false;
    juce::String userPresetFolder;
    juce::StringArray importedFolders;
    int userCount = 0;
    juce::String presetFileSuffix;
    juce::String presetExtension;

    // The two folders derived from the product's data folder, fixed for the process.
    juce::String defaultPresetFolder, factoryPresetFolder;

    // The pass in flight: owned by the scanner thread from StartPass until run() hands it back under the lock.
    std::unique_ptr<ScanPass> activePass;
    std::unique_ptr<ScanPass> finishedPass;
    juce::CriticalSection handOverLock;
    bool passOutstanding = false;
    PassEdits passEdits;
    std::atomic<juce::int64> presetFilesRead { 0 };

    static PresetDB* instance;

    JUCE_DECLARE_NON_COPYABLE (PresetDB)
};
