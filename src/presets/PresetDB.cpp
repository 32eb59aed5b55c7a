#include "presets/PresetDB.h"

#include "platform/FileNames.h"
#include "platform/TimeStampLogger.h"
#include "presets/PresetDBSettings.h"
#include "presets/PresetScanPass.h"

PresetDB* PresetDB::instance = nullptr;

PresetDB::PresetDB() : juce::Thread ("Preset Scanner")
{
    jassert (instance == nullptr);
    excludedFolderNames.add (moduleFolderName);

    presetExtension = PresetDBSettings::PresetExtension();
    presetFileSuffix = "." + presetExtension;

    defaultPresetFolder = GetDefaultPresetFolder();
    factoryPresetFolder = GetFactoryPresetFolder();
    userPresetFolder = defaultPresetFolder;

    instance = this;
}

PresetDB::~PresetDB()
{
    // A pass that is still out ends at its next folder or file; what it found is applied and saved, so every
    // database file on disk is whole.
    if (StopScanner() && userCount <= 0)
        Save (true);
    cancelPendingUpdate();

    if (instance == this)
        instance = nullptr;
}

PresetDB* PresetDB::GetInstance() noexcept
{
    return instance;
}

PresetDB& PresetDB::Join()
{
    if (instance == nullptr)
        new PresetDB();
    instance->AddUser();
    return *instance;
}

void PresetDB::Leave()
{
    if (instance == nullptr)
        return;
    instance->RemoveUser();
    if (instance->userCount <= 0)
        delete instance;
}

void PresetDB::AddUser()
{
    if (userCount > 0 && ! passOutstanding)
        sendActionMessage (updateEverythingMessage);
    ++userCount;
}

void PresetDB::RemoveUser()
{
    if (--userCount == 0)
    {
        StopScanner();
        Save (true);
    }
}

//==================================================================================================================
// Folders

bool PresetDB::SetUserPresetFolder (const juce::String& path, juce::StringArray* filesNotSaved)
{
    auto* db = instance;
    if (db == nullptr || path.isEmpty())
        return false;

    if (! FileNames::IsUsable (path))
    {
        TimeStampLogger::Write ("Error: Cannot set user preset folder to " + FileNames::StandIn (path).quoted()
                                + ": its name is not UTF-8 text!");
        return false;
    }

    if (! juce::File::isAbsolutePath (path))
    {
        TimeStampLogger::Write ("Error: Cannot set user preset folder to " + path.quoted() + ": not a full path!");
        return false;
    }

    const juce::File folder (path);
    const juce::File factory (db->factoryPresetFolder);

    if (folder == factory)
    {
        TimeStampLogger::Write ("Error: Cannot set user preset path to the factory preset folder!");
        return false;
    }

    if (FileNames::IsInside (folder.getFullPathName(), factory.getFullPathName()))
    {
        TimeStampLogger::Write ("Error: Cannot set user preset folder to be inside of the factory preset folder!");
        return false;
    }

    if (folder.existsAsFile())
    {
        TimeStampLogger::Write ("Error: Cannot set user preset folder to " + path.quoted() + ": it is a file!");
        return false;
    }

    juce::StringArray notSaved;
    db->SwitchLibrary (folder.isDirectory() ? AsFolderText (path) : db->defaultPresetFolder, notSaved);
    PresetDBSettings::StoreUserPresetFolder (db->userPresetFolder);

    if (filesNotSaved != nullptr)
        filesNotSaved->addArray (notSaved);
    return true;
}

void PresetDB::SwitchLibrary (const juce::String& folder, juce::StringArray& filesNotSaved)
{
    const auto previous = GetUserPresetFolder();
    if (juce::File (folder) == juce::File (previous))
        return;

    if (! loaded)
    {
        // The start-up names the stored folder before anything is read: there is no library to leave yet.
        userPresetFolder = folder;
        RequestRescan();
        return;
    }

    TimeStampLogger::Write ("PresetDB: the user preset folder changes from " + previous.quoted() + " to "
                            + folder.quoted());

    // A pass over the old folder ends at its next folder or file; what it found is the old library's.
    StopScanner();
    rescanRequested = false;

    // The old library's files are brought up to date where they belong. A folder that is gone (a drive taken
    // away) is not made again: its files are named as not saved.
    if (juce::File (previous).isDirectory())
    {
        Save (true, nullptr, &filesNotSaved);
    }
    else
    {
        for (const auto& record : collections)
            filesNotSaved.addIfNotAlreadyThere (record.filePath);
        filesNotSaved.add (juce::File (previous).getChildFile (favouritesFileName).getFullPathName());
    }

    if (! filesNotSaved.isEmpty())
        TimeStampLogger::Write ("PresetDB: the files of the previous preset folder that could not be written: "
                                + filesNotSaved.joinIntoString (", "));

    // The new folder is read as a start reads it; imports queued for the old folder are found by a full pass
    // there when it is in use again.
    collections.clear();
    favourites.clear();
    recents.clear();
    skippedCollectionFiles.clear();
    importedFolders.clear();
    passEdits = {};
    userPresetFolder = folder;
    loaded = false;

    Load();
    sendActionMessage (updateEverythingMessage);
    RequestRescan();
}

juce::String PresetDB::GetUserPresetFolder() const
{
    return userPresetFolder.isNotEmpty() ? userPresetFolder : defaultPresetFolder;
}

bool PresetDB::IsInUserPresetFolder (const juce::String& path) const
{
    return FileNames::IsInside (path, GetUserPresetFolder());
}

juce::String PresetDB::MakeUserCopyPath (const juce::String& path) const
{
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    const auto category = file.getParentDirectory();
    const auto collection = category.getParentDirectory();
    return juce::File (GetUserPresetFolder())
        .getChildFile (collection.getFileName())
        .getChildFile (category.getFileName())
        .getChildFile (file.getFileName())
        .getFullPathName();
}

juce::File PresetDB::GetCollectionFolder (const juce::String& folderName) const
{
    if (! IsUsableFolderName (folderName) || ! juce::File::isAbsolutePath (GetUserPresetFolder()))
        return {};
    return juce::File (GetUserPresetFolder()).getChildFile (folderName);
}

juce::String PresetDB::GetCategoryFolder (int c, int k) const
{
    if (! juce::isPositiveAndBelow (c, collections.size()))
        return {};

    const auto& record = collections.getReference (c);
    if (! record.tree.isValid() || ! juce::isPositiveAndBelow (k, record.tree.getNumChildren()))
        return {};

    const auto category = record.tree.getChild (k).getType().toString();
    const auto collectionFolder = GetCollectionFolder (record.folderName);
    if (collectionFolder == juce::File() || ! IsUsableFolderName (category))
        return {};

    return collectionFolder.getChildFile (category).getFullPathName();
}

bool PresetDB::FactoryCollectionExists (const juce::String& name) const
{
    return IsUsableFolderName (name) && juce::File::isAbsolutePath (factoryPresetFolder)
        && juce::File (factoryPresetFolder).getChildFile (name).exists();
}
