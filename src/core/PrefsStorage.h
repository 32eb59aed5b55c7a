#pragma once
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The base folder for the product's data: the documents folder shared by all users when common is set, else
    the current user's application-data folder; with appendMaker, the maker's folder below it. Returns an
    invalid juce::File when the folder cannot be determined. Safe from any thread. */
juce::File GetAppDataFolder (bool common, bool appendMaker);

/** The one settings file that a store with these options uses: the per-user application-data folder, then
    the options' folder name (the application name when empty), then the application name with the filename
    suffix (used as the extension when it begins with ".", else appended after a "."). The common-to-all-users
    flag does not change the location. Invalid when the application name is empty or the base folder is
    unknown. Safe from any thread. */
juce::File GetPrefsFileLocation (const juce::PropertiesFile::Options& options);

/** The store behind the preferences file: a user property set and a common one, opened on the same file, the
    common set being the user set's fallback.

    Message thread only; no lock of its own (the property sets lock their own access).

    A settings file that exists but cannot be read (damaged, half-written, unreadable, or XML that XmlInput refuses
    to hand to JUCE's reader) is moved aside to a
    sibling named after it with ".damaged" appended (DamagedFiles::SetAside, which keeps earlier kept copies)
    before the store uses the location, so that writing the
    preferences never destroys it; the store then starts empty and TakeOpenProblem() reports what happened.
    If it cannot be moved or copied aside, the store never writes over it. The file itself is always written
    through a temporary sibling that replaces it when complete.
*/
class PrefsStorage
{
    class SettingsFile;

public:
    PrefsStorage();

    /** Closes the files (pending changes are written). */
    ~PrefsStorage();

    /** Copies the options. Files already open keep the options they were opened with. */
    void SetStorageParameters (const juce::PropertiesFile::Options& newOptions);
    const juce::PropertiesFile::Options& GetStorageParameters() const noexcept { return options; }

    /** The user property set, opening the files first when needed; null when the application name is empty
        or the folder is unknown. */
    juce::PropertiesFile* GetUserSettings();

    /** The common property set (the user set's fallback), or null when the files are not open. */
    juce::PropertiesFile* GetCommonSettings() const noexcept { return commonSettings.get(); }

    /** Locates the settings file and opens the sets that are not open yet. Does nothing when the application
        name is empty. */
    void OpenFiles();

    /** Deletes the user set, then the common set; each writes pending changes as it goes. */
    void CloseFiles();

    /** The description of a problem met when the file was opened (empty when none), cleared by the call. */
    juce::String TakeOpenProblem();

    /** While one of these lives, changes to the user set are only collected; when the last one ends, the
        file is written once (following the options' delay) if anything changed. */
    class ScopedDeferredSave
    {
    public:
        explicit ScopedDeferredSave (PrefsStorage& storeToDefer);
        ~ScopedDeferredSave();

    private:
        SettingsFile* file;
        JUCE_DECLARE_NON_COPYABLE (ScopedDeferredSave)
    };

private:
    juce::PropertiesFile::Options options;
    std::unique_ptr<SettingsFile> userSettings;
    std::unique_ptr<juce::PropertiesFile> commonSettings;
    juce::String openProblem;

    /** Moves (or copies) the file aside and states the problem; false when it could not, and then the user set must
        not write over it. */
    bool SetAsideUnreadableFile (const juce::File& file, const juce::String& reason);

    JUCE_DECLARE_NON_COPYABLE (PrefsStorage)
};
