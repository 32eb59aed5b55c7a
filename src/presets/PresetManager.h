#pragma once
#include <atomic>

#include <juce_core/juce_core.h>

#include "presets/PresetInfo.h"

class JYCore;

/** The instance's presets: the browser's current list and the preset in use.

    Message thread, except GetPresetCountForAudioThread, which the processor's MIDI filter reads on the audio thread.
*/
class PresetManager
{
public:
    explicit PresetManager (JYCore& core);
    ~PresetManager();

    /** The number of presets in the browser's current list. */
    int GetNumPresetsInCurrentList() const noexcept { return currentList.size(); }

    /** The browser's current list. */
    const juce::Array<PresetInfo>& GetCurrentList() const noexcept { return currentList; }

    /** Replaces the browser's current list; the current preset index is kept when it still lies in the list. */
    void SetCurrentList (juce::Array<PresetInfo> newList);

    /** Index of the preset in use within the current list, -1 when none. */
    int GetCurrentPresetIndex() const noexcept { return currentPresetIndex; }

    /** The list's size as last published; safe from any thread. */
    int GetPresetCountForAudioThread() const noexcept { return presetCount.load (std::memory_order_relaxed); }

    /** Switches the browser to this product's layout (run once by each instance's start-up). */
    void ApplyProductBrowserLayout();

private:
    JYCore& core;
    juce::Array<PresetInfo> currentList;
    int currentPresetIndex = -1;
    std::atomic<int> presetCount { 0 };
    bool productLayoutApplied = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
