/*
 * Turns the present sound into a value tree and puts such a tree back into the running instrument.
 * Writing goes from WritePresetFile through WritePresetTree, which stores the preset's properties
 * on the root and the control values, MPE state, cables and mappings as child trees. Loading goes
 * from LoadPresetFromStream, which checks the bytes, to LoadPreset, which clears the old state
 * before it applies the new one. The flag loading is raised for that time and dropped either at
 * the end of LoadPreset or, when the finish is deferred, in handleAsyncUpdate.
 */
#include "presets/PresetManager.h"

#include "cables/CableMgr.h"
#include "controls/JYToolTipManager.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ProcessorSide.h"
#include "core/SafeValueTreeReader.h"
#include "platform/TimeStampLogger.h"
#include "presets/PresetEditorSide.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/MPEManager.h"
#include "mapping/MPEStoredFields.h"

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
const juce::Identifier cablesChild { "cables" };
const juce::Identifier mappingsChild { "mappings" };

// Loading writes this number to the log and does not branch on it, so raising it does not change
// how a tree is read.
constexpr int presetFileVersion = 1;
constexpr int toolTipPruneIntervalMs = 5000;
// Both ends belong to the range. A stored tempo of 450.0 is taken; 450.5, or a value that is not a
// number, fails the test in LoadPreset and the present tempo stays.
constexpr double lowestTempo = 1.0;
constexpr double highestTempo = 450.0;
} // namespace

// The result says nothing about the device: a failed write shows in the stream's status, which the
// saving code looks at after this returns. The modified mark is left alone, because the file has
// not yet replaced its target at this point.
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
    // Stored by a plug-in as well, although LoadPreset reads it back in the standalone application
    // alone.
    tree.setProperty (Ids::standaloneTempo, core.freeRunningTempo.load(), nullptr);

    // The category is remembered here but not put into the tree, so loading restores the type and
    // the keywords and leaves lastCategory as it was.
    lastKeywords = info.keywords;
    lastCategory = info.category;
    lastPresetType = info.presetType;

    juce::ValueTree pd (moduleStateChild);
    // A ValueTree is a handle to shared data: what is added to pd after this line still lands in
    // the tree. The same holds for the MPE and cable children below.
    tree.appendChild (pd, nullptr);
    SaveModuleState (pd);

    juce::ValueTree mpe (mpeChild);
    tree.appendChild (mpe, nullptr);
    if (auto* mpeManager = core.GetMPEManager())
        mpeManager->WriteState (mpe);

    if (auto* cableLayer = CableMgr::Of (&core))
    {
        juce::ValueTree cables (cablesChild);
        tree.appendChild (cables, nullptr);
        cableLayer->SaveCables (cables);
    }

    // A preset file carries only the preset's own mappings; a plug-in state carries the global ones as well.

    juce::ValueTree mappings (mappingsChild);
    if (auto* mapping = core.GetMappingManager())
        mapping->WriteMappings (mappings, forPluginState ? 2 : 0);
    // Appended even without a mapping manager; the child is then empty.
    tree.appendChild (mappings, nullptr);

    if (clearDirty)
        gui.SetPresetModified (false, gui.IsPresetJustLoaded());
}

bool PresetManager::LoadPresetFromStream (juce::InputStream& stream, bool deferFinish)
{
    // After a deferred load this refuses further streams until handleAsyncUpdate has run, not just
    // until LoadPreset has returned.
    if (loading)
    {
        TimeStampLogger::Write ("LoadPresetFromStream() refused: a preset is still being loaded");
        return false;
    }

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes);

    juce::String problem;
    const auto tree = SafeValueTreeReader::ReadPlayerData (bytes.getData(), bytes.getSize(), "The preset data", &problem,
                                                           &MPEStoredFieldDefault);
    // Nothing has been touched so far, so damaged data leaves the present sound playing as it is.
    if (! tree.isValid())
    {
        TimeStampLogger::Write ("LoadPresetFromStream() the preset data is damaged: " + problem);
        return false;
    }

    return LoadPreset (tree, deferFinish);
}

// The "pd" child is the one part a preset must have, though it may be empty. Missing MPE, cable or
// mapping children are accepted, and LoadPreset skips reading them.
bool PresetManager::IsUsablePresetTree (const juce::ValueTree& tree)
{
    return tree.isValid() && tree.getChildWithName (moduleStateChild).isValid();
}

bool PresetManager::LoadPreset (const juce::ValueTree& tree, bool deferFinish)
{
    TimeStampLogger::Write ("LoadPreset() ENTER");

    // A tree that cannot give a sound is refused before anything of the present one is cleared. The root's type
    // is not looked at: a file's tree is "main", a plug-in state's "pt".
    if (! IsUsablePresetTree (tree))
    {
        TimeStampLogger::Write (tree.isValid() ? "LoadPreset() refused: the preset holds no control values ('pd')"
                                               : "LoadPreset() refused: no preset data");
        TimeStampLogger::Write ("LoadPreset() EXIT");
        return false;
    }

    // Raised after the check above, so a refused tree cannot leave the flag standing and block
    // later loads.
    loading = true;

    auto* mpeManager = core.GetMPEManager();
    auto* toolTips = gui.GetToolTipManager();
    auto& undo = gui.GetUndoManager();

    // Cables and MPE state are cleared whether or not the tree brings new ones. Otherwise a preset
    // without a "cables" child would keep the cables of the sound before it.
    auto* cableLayer = CableMgr::Of (&core);
    if (cableLayer != nullptr)
        cableLayer->RemoveAllCables();

    if (mpeManager != nullptr)
        mpeManager->ClearAll (false);

    // The values the preset sets are no player's gestures: no value bubbles while it is applied.
    if (toolTips != nullptr)
    {
        toolTips->SetBusy (true);
        toolTips->stopTimer (JYToolTipManager::pruneTimerId);
    }

    undo.clearUndoHistory();

    if (const int version = tree.getProperty (Ids::fileVersion, 0); version > 0)
        TimeStampLogger::Write ("Loading preset with version " + juce::String (version));

    const auto name = tree.getProperty (Ids::presetName).toString();
    if (name.isNotEmpty())
        TimeStampLogger::Write ("Loading preset with name " + name);

    // A tree without these properties gives type 0 and empty keywords, not the values of the last
    // preset.
    lastPresetType = tree.getProperty (Ids::presetType, 0);
    lastKeywords = tree.getProperty (Ids::optionalKeywords, juce::String()).toString();

    // Only the standalone application plays at its own tempo; a plug-in follows its host.
    auto* processor = core.GetProcessor();
    if (processor != nullptr && processor->IsStandalone() && tree.hasProperty (Ids::standaloneTempo))
    {
        const double tempo = tree.getProperty (Ids::standaloneTempo, core.freeRunningTempo.load());
        if (tempo >= lowestTempo && tempo <= highestTempo)
            core.SetStandaloneTempo (tempo);
    }

    // A tree does not tell where it came from, so the location, collection and category of
    // currentPreset keep their values here.
    currentPreset.name = name;
    currentPreset.displayName = name;
    currentPreset.keywords = lastKeywords;
    currentPreset.presetType = lastPresetType;

    RestoreModuleState (tree.getChildWithName (moduleStateChild));

    if (mpeManager != nullptr)
        if (const auto mpe = tree.getChildWithName (mpeChild); mpe.isValid())
            mpeManager->ReadState (mpe);

    if (cableLayer != nullptr)
        if (const auto cables = tree.getChildWithName (cablesChild); cables.isValid())
            cableLayer->LoadCables (cables);

    // The preset's own mappings replace the last preset's; global ones stay.
    if (auto* mapping = core.GetMappingManager())
    {
        // Done before looking for the child, so a preset that stores no mappings also ends without
        // the old ones.
        mapping->RemovePresetMappings();
        if (const auto mappings = tree.getChildWithName (mappingsChild); mappings.isValid())
            mapping->ReadMappings (mappings, true);
    }

    if (deferFinish)
    {
        // Set before the trigger, because handleAsyncUpdate does nothing without it. On this path
        // loading stays true until the message loop delivers the update; on the other path it ends
        // here and no change message is sent from this method.
        finishPending = true;
        triggerAsyncUpdate();
    }
    else
    {
        loading = false;
    }

    // The history was just cleared: its change message must not mark the new sound as modified.
    gui.SetPresetModified (false, true);
    // Applying the preset may have recorded steps since the first clearing, and undoing one of
    // them would take back part of the preset.
    undo.clearUndoHistory();

    if (toolTips != nullptr)
    {
        toolTips->SetBusy (false);
        // Starting a running timer would begin its interval anew, hence the test.
        if (! toolTips->isTimerRunning (JYToolTipManager::pruneTimerId))
            toolTips->startTimer (JYToolTipManager::pruneTimerId, toolTipPruneIntervalMs);
    }

    gui.GetEditorComponent().repaint();

    TimeStampLogger::Write ("LoadPreset() EXIT");
    return true;
}

// Ends a deferred load on the message thread. The modified mark is cleared once more because
// messages that arrived after LoadPreset returned may have set it, and then the listeners are
// told.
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

// Without a module panel nothing is added and pd stays empty.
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
