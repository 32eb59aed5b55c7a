#include "presets/PresetManager.h"

#include "core/TimeStampLogger.h"
#include "editor/SafeMsgDialog.h"
#include "presets/PresetDropList.h"
#include "presets/SavePresetWindow.h"
#include "presets/PresetDB.h"

PresetManager::PresetManager (JYCore& c, GuiManager& g) : core (c), gui (g)
{
    // The first manager of the process creates the database; the last one saves and deletes it.
    PresetDB::Join().addActionListener (this);
}

PresetManager::~PresetManager()
{
    cancelPendingUpdate();
    if (dropList != nullptr)
    {
        dropList->removeActionListener (this);
        removeActionListener (dropList.get());
    }
    dropList.reset();
    saveWindow.reset();
    messageBox.reset();
    if (auto* db = PresetDB::GetInstance())
        db->removeActionListener (this);
    PresetDB::Leave();
}

void PresetManager::SetCurrentList (juce::Array<PresetInfo> newList)
{
    lists.SetShownList (std::move (newList));
    PublishShownList();
}

void PresetManager::ApplyProductBrowserLayout()
{
    productLayoutApplied = true;
}

bool PresetManager::LoadPresetFile (const juce::String& path, bool deferFinish)
{
    if (loading)
        return false;

    TimeStampLogger::Write ("Loading preset file " + path);

    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;

    if (! LoadPresetFromStream (stream, deferFinish))
        return false;

    currentPreset.location = file.getFullPathName();

    currentPresetIndex = -1;
    for (int row = 0; row < currentList.size(); ++row)
    {
        if (currentList.getReference (row).location.equalsIgnoreCase (currentPreset.location))
        {
            currentPresetIndex = row;
            currentPreset = currentList.getReference (row);
            sendChangeMessage();
            break;
        }
    }

    return true;
}

bool PresetManager::SavePreset (const PresetInfo& info, bool registerPreset, bool, bool)
{
    TimeStampLogger::Write ("SavePreset() ENTER");
    bool saved = false;

    if (juce::File::isAbsolutePath (info.location))
    {
        const juce::File target (info.location);

        if (target.getParentDirectory().createDirectory())
        {
            // The old file stays until the new one is complete.
            juce::TemporaryFile temporary (target);
            {
                juce::FileOutputStream stream (temporary.getFile(), 16384);
                saved = stream.openedOk() && WritePresetFile (stream, info) && stream.getStatus().wasOk();
            }
            saved = saved && temporary.overwriteTargetFileWithTemporary();
        }
    }

    if (! saved)
        TimeStampLogger::Write ("SavePreset() could not write " + info.location.quoted());

    if (saved && registerPreset)
    {
        currentPreset = info;
        sendChangeMessage();
    }

    TimeStampLogger::Write ("SavePreset() EXIT");
    return saved;
}
