// ControlMappingManager: the list form of the mappings (preset trees, plug-in state) and the global files.
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/SafeValueTreeReader.h"
#include "platform/DamagedFiles.h"
#include "platform/TimeStampLogger.h"
#include "mapping/ControlMappingManager.h"

namespace
{
const juce::Identifier mappingsType { "mappings" };
const juce::String settingsFolder { "Settings" };
const juce::String globalFileName { "controllers" };
const juce::String pluginFileName { "controllers-new-plugins" };

/** Which mappings a list holds. */
enum Mode : int
{
    presetMappings = 0,
    globalMappings = 1,
    allMappings = 2
};

// The standalone file may always be used, the plug-in file only while the preference is set.
// Saving and loading both ask here first, so one switch governs both directions.
bool MayUseFile (bool standaloneFile)
{
    return standaloneFile || JYPrefs::GetInstance()->values.bRememberLastPluginControllerInfo;
}
} // namespace

// Appends to the given tree without clearing it, and leaves out unset mappings in every mode. A
// child's name carries the index in the whole list, so the names can have gaps: from a global, a
// preset and a global mapping, globalMappings writes c_0 and c_2.
void ControlMappingManager::WriteMappings (juce::ValueTree& mappingsTree, int mode) const
{
    const juce::ScopedLock scope (lock);

    for (int i = 0; i < mappings.size(); ++i)
    {
        const auto* mapping = mappings.getUnchecked (i);
        if (mapping->data.controlType == MappingData::unset)
            continue;

        const bool global = mapping->data.isGlobal;
        if (mode == allMappings || (mode == globalMappings && global) || (mode == presetMappings && ! global))
        {
            juce::ValueTree child ("c_" + juce::String (i));
            mapping->WriteToValueTree (child);
            mappingsTree.appendChild (child, nullptr);
        }
    }
}

// Adds the tree's mappings at the end of the list. Removal and reading share one hold of the lock,
// so another thread that takes it does not meet a half-filled list. RemovePresetMappings takes the
// lock again, which a JUCE critical section allows on the same thread.
void ControlMappingManager::ReadMappings (const juce::ValueTree& mappingsTree, bool removePresetMappingsFirst)
{
    {
        const juce::ScopedLock scope (lock);

        if (removePresetMappingsFirst)
            RemovePresetMappings();

        for (const auto& child : mappingsTree)
        {
            auto mapping = std::make_unique<KolvaneMapping> (core, child);

            // A global mapping held already is not taken twice (a global file read again, or a preset that
            // carries global mappings).
            if (mapping->data.isGlobal && mapping->data.controlType != MappingData::unset)
            {
                bool held = false;
                // The list already contains what this loop has added, so a global mapping that
                // stands twice in the tree is taken once too. Preset mappings are not compared and
                // may repeat.
                for (auto* existing : mappings)
                    held = held || existing->data == mapping->data;
                if (held)
                    continue;
            }

            // The table's editors find their mapping by this identity, so each mapping that is
            // read gets a new one.
            mapping->data.mappingId = NextMappingId();
            mappings.add (mapping.release());
        }

        MappingsChanged();
    }

    triggerAsyncUpdate();
}

void ControlMappingManager::RemovePresetMappings()
{
    {
        const juce::ScopedLock scope (lock);
        // Goes backwards because removing an entry moves the later ones down by one. Global and
        // unset mappings stay.
        for (int i = mappings.size(); --i >= 0;)
        {
            const auto& data = mappings.getUnchecked (i)->data;
            if (data.controlType != MappingData::unset && ! data.isGlobal)
                mappings.remove (i);
        }
        MappingsChanged();
    }

    triggerAsyncUpdate();
}

// Returns an empty File when there is no product data folder; saving and loading both test for
// that and give up.
juce::File ControlMappingManager::GetControllerSettingsFile (bool standaloneFile)
{
    const auto folder = JYPrefs::GetInstance()->GetProductDataFolder (settingsFolder, false);
    if (folder == juce::File())
        return {};
    return folder.getChildFile (standaloneFile ? globalFileName : pluginFileName);
}

void ControlMappingManager::SaveControllerSettings (bool standaloneFile)
{
    if (! MayUseFile (standaloneFile))
        return;

    const auto file = GetControllerSettingsFile (standaloneFile);
    if (file == juce::File())
        return;

    // The lock is taken only inside WriteMappings. The tree is turned into bytes in memory first,
    // so the slow disk work comes after the lock is released, and the exact size is known for the
    // check further down.
    juce::ValueTree tree (mappingsType);
    WriteMappings (tree, globalMappings);
    juce::MemoryOutputStream bytes;
    tree.writeToStream (bytes);

    // The folder must exist first, since JUCE puts the temporary file beside its target. An
    // existing folder counts as success.
    const auto folder = file.getParentDirectory();
    if (const auto made = folder.createDirectory(); made.failed())
    {
        TimeStampLogger::Write ("Controller mappings not saved: the folder " + folder.getFullPathName().quoted()
                                + " could not be created (" + made.getErrorMessage() + ")");
        return;
    }

    // A file that the reader refuses is the player's all the same: it is kept aside before this one replaces it
    // (an instance whose state the host restored never read it).
    if (! DamagedFiles::KeepBeforeWriting (file, "Controller mappings", SafeValueTreeReader::maxFileBytes,
                                           SafeValueTreeReader::PlayerDataProblem))
        return;

    // The old file stays until the new one is complete.
    juce::TemporaryFile temporary (file);
    bool written = false;
    juce::String problem;
    {
        // The inner scope closes the stream before the file is measured and moved into place.
        juce::FileOutputStream stream (temporary.getFile(), 16384);
        if (stream.openedOk())
        {
            stream.write (bytes.getData(), bytes.getDataSize());
            // Pushes out what is still buffered, so that a failure there shows in the status read
            // next.
            stream.flush();
            problem = stream.getStatus().getErrorMessage();
            written = stream.getStatus().wasOk();
        }
        else
        {
            problem = stream.getStatus().getErrorMessage();
        }
    }

    // A write cut short is not always reported by the stream: the size tells.
    if (written && temporary.getFile().getSize() != (juce::int64) bytes.getDataSize())
    {
        written = false;
        problem = "the data was cut short";
    }

    if (written && ! temporary.overwriteTargetFileWithTemporary())
    {
        written = false;
        problem = "it could not replace the old file";
    }

    if (! written)
        TimeStampLogger::Write ("Controller mappings not saved to " + file.getFullPathName().quoted() + ": "
                                + (problem.isNotEmpty() ? problem : juce::String ("the file could not be written"))
                                + "; the old file is kept.");
}

void ControlMappingManager::LoadControllerSettings (bool standaloneFile)
{
    if (! MayUseFile (standaloneFile))
        return;

    const auto file = GetControllerSettingsFile (standaloneFile);
    if (file == juce::File() || ! file.existsAsFile())
        return;

    juce::String problem;
    const auto tree = SafeValueTreeReader::ReadPlayerFile (file, &problem);
    if (! tree.isValid())
    {
        TimeStampLogger::Write ("Controller mappings in " + file.getFullPathName().quoted() + " could not be read ("
                                + problem + "); nothing was loaded and the file is kept (it is set aside before"
                                + " mappings are saved there).");
        return;
    }

    // Passing false keeps the preset mappings already in the list; the file's mappings are added
    // to them.
    ReadMappings (tree, false);
}
