#include "core/PrefsStorage.h"

#include "core/SharedStringConstants.h"
#include "platform/DamagedFiles.h"
#include "platform/PlatformFolders.h"
#include "platform/XmlInput.h"

#include <utility>

//==============================================================================
/** A property set that can hold back its writes while a batch of changes is made, and that never writes
    over a file it was told to protect. */
class PrefsStorage::SettingsFile final : public juce::PropertiesFile
{
public:
    SettingsFile (const juce::File& location, const Options& fileOptions)
        : juce::PropertiesFile (location, fileOptions)
    {
    }

    ~SettingsFile() override
    {
        // The base destructor writes pending changes; a protected file must not be touched.
        if (writesBlocked)
            setNeedsToBeSaved (false);
    }

    void BlockWrites() noexcept { writesBlocked = true; }

    void BeginDeferring() noexcept { ++deferDepth; }

    void EndDeferring()
    {
        jassert (deferDepth > 0);
        if (--deferDepth == 0 && needsToBeSaved())
            juce::PropertiesFile::propertyChanged(); // schedules or performs the write as the options say
    }

protected:
    void propertyChanged() override
    {
        if (writesBlocked)
        {
            sendChangeMessage();
            return;
        }

        if (deferDepth > 0)
        {
            sendChangeMessage();
            setNeedsToBeSaved (true);
            return;
        }

        juce::PropertiesFile::propertyChanged();
    }

private:
    bool writesBlocked = false;
    int deferDepth = 0;
};

namespace
{
/** Why JUCE's XML reader must not be given the file (see XmlInput), or empty; a file that is missing or cannot be
    read gives empty (JUCE's reader cannot read it either). */
juce::String XmlProblemOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::String problem;
    if (file.existsAsFile() && file.loadFileAsData (bytes))
        XmlInput::Check (bytes.getData(), bytes.getSize(), problem);
    return problem;
}
} // namespace

//==============================================================================
juce::File GetAppDataFolder (bool common, bool appendMaker)
{
    auto folder = common ? PlatformFolders::CommonDocumentsFolder() : PlatformFolders::UserAppDataFolder();

    if (folder == juce::File())
        return {};

    return appendMaker ? folder.getChildFile (SharedStringConstants::MakerFolderName) : folder;
}

juce::File GetPrefsFileLocation (const juce::PropertiesFile::Options& options)
{
    if (options.applicationName.isEmpty())
        return {};

    const auto base = PlatformFolders::UserAppDataFolder();
    if (base == juce::File())
        return {};

    const auto folder = base.getChildFile (options.folderName.isNotEmpty() ? options.folderName
                                                                           : options.applicationName);

    if (options.filenameSuffix.startsWithChar ('.'))
        return folder.getChildFile (options.applicationName).withFileExtension (options.filenameSuffix);

    return folder.getChildFile (options.applicationName + "." + options.filenameSuffix);
}

//==============================================================================
PrefsStorage::PrefsStorage() = default;

PrefsStorage::~PrefsStorage()
{
    CloseFiles();
}

void PrefsStorage::SetStorageParameters (const juce::PropertiesFile::Options& newOptions)
{
    options = newOptions;
}

juce::PropertiesFile* PrefsStorage::GetUserSettings()
{
    if (userSettings == nullptr)
        OpenFiles();

    return userSettings.get();
}

void PrefsStorage::OpenFiles()
{
    const auto file = GetPrefsFileLocation (options);
    if (file == juce::File())
        return;

    // JUCE's reader of the file hangs on some shapes of XML and reads past the end of others (see XmlInput): such a
    // file is set aside before the sets open; while it stays in place, neither set reads it and nothing writes it.
    auto readable = file;
    if (userSettings == nullptr || commonSettings == nullptr)
    {
        if (const auto problem = XmlProblemOf (file); problem.isNotEmpty())
        {
            SetAsideUnreadableFile (file, problem);
            if (XmlProblemOf (file).isNotEmpty())
                readable = juce::File();
        }
    }

    if (userSettings == nullptr)
    {
        auto userOptions = options;
        userOptions.commonToAllUsers = false;
        userSettings = std::make_unique<SettingsFile> (readable, userOptions);

        if (readable == juce::File())
            userSettings->BlockWrites();
        else if (file.exists() && ! userSettings->isValidFile() && ! SetAsideUnreadableFile (file, {}))
            userSettings->BlockWrites();
    }

    if (commonSettings == nullptr)
    {
        auto commonOptions = options;
        commonOptions.commonToAllUsers = true;
        commonSettings = std::make_unique<juce::PropertiesFile> (readable, commonOptions);
    }

    userSettings->setFallbackPropertySet (commonSettings.get());
}

void PrefsStorage::CloseFiles()
{
    if (userSettings != nullptr)
        userSettings->setFallbackPropertySet (nullptr);

    userSettings.reset();
    commonSettings.reset();
}

juce::String PrefsStorage::TakeOpenProblem()
{
    return std::exchange (openProblem, {});
}

bool PrefsStorage::SetAsideUnreadableFile (const juce::File& file, const juce::String& reason)
{
    const auto because = reason.isNotEmpty() ? " (" + reason + ")" : juce::String();

    if (const auto keptAs = DamagedFiles::SetAside (file); keptAs != juce::File())
    {
        openProblem = "Settings file " + file.getFullPathName().quoted() + " could not be read" + because
                      + "; the defaults are used. The unreadable file was kept as " + keptAs.getFullPathName().quoted()
                      + ".";
        return true;
    }

    openProblem = "Settings file " + file.getFullPathName().quoted() + " could not be read" + because
                  + " and could not be set aside; the defaults are used and the preferences will not be saved over it.";
    return false;
}

//==============================================================================
PrefsStorage::ScopedDeferredSave::ScopedDeferredSave (PrefsStorage& storeToDefer)
{
    storeToDefer.GetUserSettings();
    file = storeToDefer.userSettings.get();

    if (file != nullptr)
        file->BeginDeferring();
}

PrefsStorage::ScopedDeferredSave::~ScopedDeferredSave()
{
    if (file != nullptr)
        file->EndDeferring();
}
