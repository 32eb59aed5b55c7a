// PresetManager: writing the current sound as a preset file and telling the database.
#include "presets/PresetManager.h"

#include "platform/TimeStampLogger.h"
#include "presets/PresetDB.h"
#include "presets/PresetPaths.h"

namespace
{
constexpr int writeBufferBytes = 16384;

/** Writes the file beside the target and renames it over the target once it is complete. */
bool WriteReplacing (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    if (! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (target);
    bool written = false;
    juce::int64 length = 0;
    {
        juce::FileOutputStream stream (temporary.getFile(), writeBufferBytes);
        written = stream.openedOk() && write (stream);
        if (written)
        {
            stream.flush();
            written = stream.getStatus().wasOk();
            length = stream.getPosition();
        }
    }

    // A full device can take part of the bytes without the stream noticing: only a file of the whole length replaces
    // the old one.
    written = written && temporary.getFile().getSize() == length;

    return written && temporary.overwriteTargetFileWithTemporary();
}
} // namespace

bool PresetManager::SavePreset (PresetInfo& info, bool updateLists, bool selectSaved)
{
    TimeStampLogger::Write ("SavePreset() ENTER");

    const juce::String rememberedCollection = GetSelectedCollection();
    const juce::String rememberedGroup = GetSelectedCategoryName();
    auto* database = PresetDB::GetInstance();

    // Factory files are never written: a factory preset is saved as its user copy.
    auto location = info.location;
    if (database != nullptr && IsInFactoryPresetFolder (location))
        location = database->MakeUserCopyPath (location);

    bool saved = false;
    if (juce::File::isAbsolutePath (location))
    {
        // The entry of a preset saved over stays in the database until the new file has replaced the old one; the
        // database then updates it in place.
        saved = WriteReplacing (juce::File (location), [&] (juce::OutputStream& out)
                                { return WritePresetFile (out, info); });
    }

    if (! saved)
    {
        TimeStampLogger::Write ("SavePreset() could not write the preset file " + location.quoted()
                                + "; nothing was changed");
        TimeStampLogger::Write ("SavePreset() EXIT");
        return false;
    }

    info.location = location;
    info.bIsEditedFactoryPreset = HasFactoryOriginal (location);

    if (updateLists)
    {
        if (database != nullptr)
            database->AddPreset (info);

        if (selectSaved)
        {
            if (info.collection != rememberedCollection)
                SelectCollection (info.collection);
            if (info.category != currentPreset.category)
                SelectCategory (info.category);
        }

        AddRecent (info.presetID, false);
        currentPreset = info;
        RebuildLists (info.collection);

        if (! selectSaved)
        {
            if (rememberedCollection != info.collection)
                RebuildLists (rememberedCollection);
            if (rememberedGroup != currentPreset.category)
                SelectCategory (rememberedGroup);
        }

        sendChangeMessage();
    }

    TimeStampLogger::Write ("SavePreset() EXIT");
    return true;
}

bool PresetManager::CurrentPresetHasFactoryOriginal() const
{
    juce::String path;
    if (currentPreset.location.isNotEmpty())
        BuildPresetPath (path, currentPreset.collection, currentPreset.category, currentPreset.name, false);

    return path.isNotEmpty() && HasFactoryOriginal (path);
}
