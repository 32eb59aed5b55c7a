#include "presets/PresetManager.h"

#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/JypluginAudioProcessor.h"
#include "core/SafeValueTreeReader.h"
#include "core/TimeStampLogger.h"
#include "editor/GuiManager.h"
#include "mapping/ControlMappingManager.h"

namespace
{
namespace Ids
{
const juce::Identifier fileVersion { "preset_File_Version" };
const juce::Identifier presetName { "presetName" };
const juce::Identifier presetType { "presetType" };
const juce::Identifier optionalKeywords { "optionalKeywords" };
const juce::Identifier standaloneTempo { "standaloneTempo" };
} // namespace Ids

const juce::Identifier presetFileRoot { "main" };
const juce::Identifier moduleStateChild { "pd" };
const juce::Identifier mpeChild { "mpe" };
const juce::Identifier mappingsChild { "mappings" };

constexpr int presetFileVersion = 1;
constexpr double lowestTempo = 1.0;
constexpr double highestTempo = 450.0;
} // namespace

bool PresetManager::WritePresetFile (juce::OutputStream& stream, const PresetInfo& info)
{
    juce::ValueTree tree (presetFileRoot);
    WritePresetTree (tree, info, false, false);
    tree.writeToStream (stream);
    stream.flush();
    return true;
}

void PresetManager::WritePresetTree (juce::ValueTree& tree, const PresetInfo& info, bool clearDirty,
                                     bool forPluginState)
{
    tree.setProperty (Ids::fileVersion, presetFileVersion, nullptr);
    tree.setProperty (Ids::presetName, info.name, nullptr);
    tree.setProperty (Ids::presetType, info.presetType, nullptr);
    tree.setProperty (Ids::optionalKeywords, info.keywords, nullptr);
    tree.setProperty (Ids::standaloneTempo, core.freeRunningTempo, nullptr);

    lastKeywords = info.keywords;
    lastCategory = info.category;
    lastPresetType = info.presetType;

    juce::ValueTree pd (moduleStateChild);
    tree.appendChild (pd, nullptr);
    SaveModuleState (pd);

    // The MPE assignments and the controller mappings fill their own children; a plug-in state carries the
    // global mappings as well as the preset's.
    tree.appendChild (juce::ValueTree (mpeChild), nullptr);

    juce::ValueTree mappings (mappingsChild);
    if (auto* mapping = core.GetMappingManager())
        mapping->WriteMappings (mappings, forPluginState ? 2 : 0);
    tree.appendChild (mappings, nullptr);

    if (clearDirty)
        gui.SetPresetModified (false, gui.IsPresetJustLoaded());
}

bool PresetManager::LoadPresetFromStream (juce::InputStream& stream, bool deferFinish)
{
    if (loading)
        return false;

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes);

    juce::String problem;
    const auto tree = SafeValueTreeReader::Read (bytes.getData(), bytes.getSize(), &problem);
    if (! tree.isValid())
    {
        TimeStampLogger::Write ("LoadPresetFromStream() the preset data is damaged: " + problem);
        return false;
    }

    return LoadPreset (tree, deferFinish);
}

bool PresetManager::LoadPreset (const juce::ValueTree& tree, bool deferFinish)
{
    TimeStampLogger::Write ("LoadPreset() ENTER");
    loading = true;

    auto& undo = gui.GetUndoManager();
    undo.clearUndoHistory();

    bool result = false;

    if (! tree.isValid())
    {
        loading = false;
    }
    else
    {
        if (const int version = tree.getProperty (Ids::fileVersion, 0); version > 0)
            TimeStampLogger::Write ("Loading preset with version " + juce::String (version));

        const auto name = tree.getProperty (Ids::presetName).toString();
        if (name.isNotEmpty())
            TimeStampLogger::Write ("Loading preset with name " + name);

        lastPresetType = tree.getProperty (Ids::presetType, 0);
        lastKeywords = tree.getProperty (Ids::optionalKeywords, juce::String()).toString();

        auto* processor = core.GetProcessor();
        if (processor != nullptr && processor->IsStandalone() && tree.hasProperty (Ids::standaloneTempo))
        {
            const double tempo = tree.getProperty (Ids::standaloneTempo, core.freeRunningTempo);
            if (tempo >= lowestTempo && tempo <= highestTempo)
                core.SetStandaloneTempo (tempo);
        }

        currentPreset.name = name;
        currentPreset.displayName = name;
        currentPreset.keywords = lastKeywords;
        currentPreset.presetType = lastPresetType;

        const auto pd = tree.getChildWithName (moduleStateChild);
        if (pd.isValid())
        {
            RestoreModuleState (pd);
            result = true;
        }

        // The preset's own mappings replace the last preset's; global ones stay.
        if (auto* mapping = core.GetMappingManager())
        {
            mapping->RemovePresetMappings();
            if (const auto mappings = tree.getChildWithName (mappingsChild); mappings.isValid())
                mapping->ReadMappings (mappings, true);
        }

        if (result && deferFinish)
        {
            finishPending = true;
            triggerAsyncUpdate();
        }
        else
        {
            loading = false;
        }
    }

    // The history was just cleared: its change message must not mark the new sound as modified.
    gui.SetPresetModified (false, true);
    undo.clearUndoHistory();
    gui.repaint();

    TimeStampLogger::Write ("LoadPreset() EXIT");
    return result;
}

void PresetManager::handleAsyncUpdate()
{
    TimeStampLogger::Write ("LoadPreset() Actually done loading - setting preset to not be dirty");

    if (! finishPending)
        return;

    loading = false;
    gui.SetPresetModified (false, gui.IsPresetJustLoaded());
    sendChangeMessage();
    finishPending = false;
}

void PresetManager::SaveModuleState (juce::ValueTree& pd)
{
    if (auto* panel = gui.GetModulePanel())
        panel->SaveModuleState (pd);
}

void PresetManager::RestoreModuleState (const juce::ValueTree& pd)
{
    if (auto* panel = gui.GetModulePanel())
        panel->RestoreModuleState (pd);
}
