// ControlMappingManager: the mapping list, learn mode, unlearning, the undo steps' edits and the asynchronous
// update. Input is in ControlMappingManagerInput.cpp, the list form and the files in ControlMappingManagerFiles.cpp,
// the overlay in ControlMappingManagerOverlay.cpp.
#include "mapping/ControlMappingManager.h"

#include "controls/JYComponent.h"
#include "controls/TSUpdaterBase.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ProcessorSide.h"
#include "controls/PanelEditorSide.h"
#include "mapping/ControllerMappingUndo.h"

namespace
{
/** Mappings kept ready for learns on the audio thread, and room kept in the lists beyond their size. */
constexpr size_t spareMappingCount = 2;
constexpr int spareListRoom = 8;

/** How often the watcher looks for the audio thread's requests. */
constexpr int watcherIntervalMs = 15;
} // namespace

ControlMappingManager::ControlMappingManager (JYCore& c) : core (c)
{
    KeepRoomForLearning();
}

ControlMappingManager::~ControlMappingManager()
{
    // Both timers and the pending update are stopped before the lists are emptied, so no callback
    // can run on them from here on.
    stopTimer();
    watcher.stopTimer();
    cancelPendingUpdate();

    const juce::ScopedLock scope (lock);
    mappings.clear();
    retiredMappings.clear();
}

//==================================================================================================================
// Learn mode

void ControlMappingManager::SetLearnMode (bool on)
{
    {
        const juce::ScopedLock scope (lock);
        // An unchanged mode leaves the target alone. This matters after a single-shot
        // SetLearnTarget, which has already switched learning on: a further call with true does
        // not forget its target.
        if (learning.load (std::memory_order_relaxed) == on)
            return;

        learning.store (on, std::memory_order_relaxed);
        learnTarget.controlName = juce::String();
        learnTarget.controlId = 0;
        singleShot = false;
    }

    // Whole-editor repaint first: it is the part that every thread may do at once.
    JYComponent::PostDeferred (&core, TSRepainter::ForWholeInterface ({}));

    if (JYComponent::IsOnMessageThread())
    {
        if (on)
        {
            // A learn on the audio thread draws on this room and can only raise a flag, so the
            // watcher has to run to notice it. Switching off does not stop the watcher, which ends
            // by itself once no request is waiting.
            KeepRoomForLearning();
            watcher.startTimer (watcherIntervalMs);
        }

        if (auto* gui = core.GetEditorSide())
            if (auto* panel = gui->GetModulePanel())
                panel->RepaintAll();

        sendChangeMessage();
        return;
    }

    // The audio thread: the panel's repaint and the change message follow on the message thread.
    learnModeChanged.store (true);
    RequestUpdate();
}

bool ControlMappingManager::SetLearnTarget (JYComponent* control, bool shouldBeSingleShot)
{
    if (control == nullptr || ! control->IsAutomatable() || control->GetAutomationIndex() < 0)
        return false;

    int previousId = 0;
    {
        const juce::ScopedLock scope (lock);
        if (shouldBeSingleShot)
        {
            learning.store (true, std::memory_order_relaxed);
            singleShot = true;
        }

        previousId = learnTarget.controlId;
        learnTarget.controlName = control->GetName();
        learnTarget.controlId = control->GetId();
    }

    // Needed here as well as in SetLearnMode, because the single-shot path switches learning on
    // without going through it.
    KeepRoomForLearning();
    watcher.startTimer (watcherIntervalMs);

    if (previousId != 0)
        if (auto* gui = core.GetEditorSide())
            if (auto* panel = gui->GetModulePanel())
                if (auto* previous = panel->FindComponentById (previousId).get())
                    previous->RepaintThreadSafe ({}, false);

    control->RepaintThreadSafe ({}, false);
    JYComponent::PostDeferred (&core, TSRepainter::ForWholeInterface ({}));
    sendChangeMessage();
    return true;
}

int32_t ControlMappingManager::GetLearnTargetId() const
{
    const juce::ScopedLock scope (lock);
    return learnTarget.controlId;
}

bool ControlMappingManager::IsSingleShot() const
{
    const juce::ScopedLock scope (lock);
    return singleShot;
}

//==================================================================================================================
// Unlearning

void ControlMappingManager::UnlearnControl (JYComponent& control)
{
    {
        const juce::ScopedLock scope (lock);
        auto* mapping = FindFirstMappingOf (control.GetName());
        if (mapping == nullptr)
            return;

        // The index is stored in the step so that undo can put the mapping back in its place, and
        // the data is copied first because remove deletes the mapping.
        const int index = mappings.indexOf (mapping);
        const auto data = mapping->data;
        mappings.remove (index);
        MappingsChanged();
        PerformStep (ControllerMappingUndo::remove, data, index);
    }

    control.RepaintThreadSafe ({}, true);
    triggerAsyncUpdate();
    sendChangeMessage();
}

void ControlMappingManager::UnlearnAll()
{
    {
        const juce::ScopedLock scope (lock);

        // Each step takes the first mapping, so undoing the steps in reverse puts the list back in its order.
        while (! mappings.isEmpty())
        {
            const auto data = mappings.getFirst()->data;
            // For A, B, C this records three removals at index 0; undone in reverse they bring
            // back C, then B before it, then A.
            mappings.remove (0);
            MappingsChanged();
            PerformStep (ControllerMappingUndo::remove, data, 0);
        }
    }

    if (auto* gui = core.GetEditorSide())
        if (auto* panel = gui->GetModulePanel())
            panel->RepaintAll();

    triggerAsyncUpdate();
    sendChangeMessage();
}

void ControlMappingManager::RemoveAllMappings()
{
    {
        const juce::ScopedLock scope (lock);
        mappings.clear();
        MappingsChanged();
    }

    triggerAsyncUpdate();
}

//==================================================================================================================
// The undo steps' edits

void ControlMappingManager::AddMappingData (const MappingData& data, int listIndex)
{
    {
        const juce::ScopedLock scope (lock);
        auto mapping = std::make_unique<KolvaneMapping> (core, data);
        // Data that already has an identity keeps it, so other undo steps that name the mapping
        // still find it after it has been removed and put back.
        if (mapping->data.mappingId == 0)
            mapping->data.mappingId = NextMappingId();

        // Index 0 on an empty list fails this test and appends, which comes to the same thing. Any
        // index outside the list, -1 included, also appends.
        if (listIndex >= 0 && listIndex < mappings.size())
            mappings.insert (listIndex, mapping.release());
        else
            mappings.add (mapping.release());
        MappingsChanged();
    }

    triggerAsyncUpdate();
}

void ControlMappingManager::RemoveMappingData (const MappingData& data)
{
    {
        const juce::ScopedLock scope (lock);

        for (int i = mappings.size(); --i >= 0;)
        {
            const auto& candidate = mappings.getUnchecked (i)->data;
            bool same = false;

            // With an identity only that counts, and data whose mapping is gone removes nothing.
            // Without one the type must agree first; a MIDI entry with no message, or a type not
            // listed, matches nothing.
            if (data.mappingId != 0)
                same = candidate.mappingId == data.mappingId;
            else if (candidate.controlType == data.controlType)
            {
                if (data.controlType == MappingData::midi)
                    same = data.message.has_value() && mappings.getUnchecked (i)->Matches (*data.message);
                else if (data.controlType == MappingData::keyboard)
                    same = candidate.keycode == data.keycode;
                else if (data.controlType == MappingData::perform)
                    same = candidate.perfControllerName == data.perfControllerName;
            }

            if (same)
            {
                mappings.remove (i);
                MappingsChanged();
                break;
            }
        }
    }

    triggerAsyncUpdate();
}

void ControlMappingManager::ReplaceMappingData (const MappingData& data)
{
    bool found = false;
    {
        const juce::ScopedLock scope (lock);
        for (int i = mappings.size(); --i >= 0;)
        {
            auto& candidate = mappings.getUnchecked (i)->data;
            if (data.mappingId != 0 ? candidate.mappingId == data.mappingId : candidate.controlId == data.controlId)
            {
                // The whole data is overwritten, so the identity is saved and restored: data
                // without one, found by control id, would otherwise leave the mapping with 0.
                const auto identity = candidate.mappingId;
                candidate = data;
                candidate.mappingId = identity;
                found = true;
                break;
            }
        }
    }

    if (found)
        triggerAsyncUpdate();
}

int ControlMappingManager::FindMappingIndexByControlId (int controlId) const
{
    const juce::ScopedLock scope (lock);
    for (int i = mappings.size(); --i >= 0;)
        if (mappings.getUnchecked (i)->data.controlId == controlId)
            return i;
    return -1;
}

bool ControlMappingManager::FindMappingDescription (int32_t controlId, juce::String& description) const
{
    const juce::ScopedLock scope (lock);
    // The lock is taken again inside this call, which the recursive lock allows. Holding it out
    // here keeps the index valid until the description has been read.
    const int index = FindMappingIndexByControlId (controlId);
    if (index < 0)
        return false;

    description = mappings.getUnchecked (index)->GetDescription();
    return true;
}

std::vector<MappingData> ControlMappingManager::GetMappings() const
{
    const juce::ScopedLock scope (lock);
    std::vector<MappingData> copies;
    copies.reserve ((size_t) mappings.size());
    for (auto* mapping : mappings)
        copies.push_back (mapping->data);
    return copies;
}

int ControlMappingManager::GetNumMappings() const
{
    const juce::ScopedLock scope (lock);
    return mappings.size();
}

KolvaneMapping* ControlMappingManager::FindFirstMappingOf (const juce::String& controlName) const
{
    // Takes no lock itself: the caller must hold it for as long as it uses the pointer. The search
    // is by name from the start, while the searches by control id run from the end, so with two
    // mappings on one control they can give different ones.
    for (auto* mapping : mappings)
        if (mapping->data.controlName == controlName)
            return mapping;
    return nullptr;
}

void ControlMappingManager::PerformStep (int kind, const MappingData& data, int listIndex)
{
    // The undo manager takes ownership of the step. With no editor side there is no undo manager,
    // and the edit stands without a step.
    if (auto* gui = core.GetEditorSide())
        gui->GetUndoManager().perform (new ControllerMappingUndo (core, kind, data, nullptr, listIndex));
}

//==================================================================================================================
// The asynchronous update

void ControlMappingManager::RequestUpdate() noexcept
{
    if (JYComponent::IsOnMessageThread())
    {
        triggerAsyncUpdate();
        return;
    }

    updateRequested.store (true);
}

void ControlMappingManager::AudioRequestWatcher::timerCallback()
{
    // The exchange reads and clears the flag at once, so several requests between two ticks become
    // one update. The request is looked at first: a tick that finds one while learning is off
    // still serves it, and the timer stops on a later idle tick.
    if (owner.updateRequested.exchange (false))
        owner.triggerAsyncUpdate();
    else if (! owner.IsLearning())
        stopTimer();
}

void ControlMappingManager::handleAsyncUpdate()
{
    std::vector<PendingLearnStep> steps;
    {
        const juce::ScopedLock scope (lock);
        steps.reserve (pendingLearnSteps.size());
        // The steps are copied and the vector cleared, not swapped, because clear keeps its
        // storage for later learns on the audio thread.
        for (auto& step : pendingLearnSteps)
            steps.push_back (step);
        pendingLearnSteps.clear();
    }

    // Runs in recorded order, since each list index belongs to the list as it was at that step,
    // and after the lock has been released.
    for (const auto& step : steps)
        PerformStep (step.kind, step.data, step.listIndex);

    if (learnModeChanged.exchange (false))
    {
        if (auto* gui = core.GetEditorSide())
            if (auto* panel = gui->GetModulePanel())
                panel->RepaintAll();
        sendChangeMessage();
    }

    // Each edit that asks for this update is thus followed by a save in a plug-in; the standalone
    // program writes nothing here.
    if (auto* processor = core.GetProcessor(); processor != nullptr && ! processor->IsStandalone())
        SaveControllerSettings (false);

    {
        const juce::ScopedLock scope (lock);
        retiredMappings.clear();
    }

    // Has to follow the clear, because OwnedArray::clear gives up its storage as well. Spares used
    // by learns are replaced too.
    KeepRoomForLearning();

    // The table follows the list (rows added, removed or changed in kind).
    if (table != nullptr)
    {
        table->updateContent();
        table->repaint();
    }
}

void ControlMappingManager::KeepRoomForLearning()
{
    const juce::ScopedLock scope (lock);
    // The room counts from the present size: 10 mappings get space for at least 18. Repeated calls
    // do not add up, as storage grows only when it is too small.
    mappings.ensureStorageAllocated (mappings.size() + spareListRoom);
    retiredMappings.ensureStorageAllocated (retiredMappings.size() + spareListRoom);
    pendingLearnSteps.reserve (pendingLearnSteps.size() + (size_t) spareListRoom);

    while (spareMappings.size() < spareMappingCount)
        spareMappings.push_back (std::make_unique<KolvaneMapping> (core, MappingData()));
    // One place more than the spares kept, so one can be pushed back without allocating.
    spareMappings.reserve (spareMappingCount + 1);
}
