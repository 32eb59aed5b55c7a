/*
 * Replays or reverses one mapping edit through the manager, working from private copies of the
 * mapping so that later edits to the caller's data cannot alter the step. After either direction
 * an asynchronous update is triggered on the manager.
 */
#include "mapping/ControllerMappingUndo.h"

#include "core/JYCore.h"
#include "mapping/ControlMappingManager.h"

ControllerMappingUndo::ControllerMappingUndo (JYCore& c, int k, const MappingData& s, const MappingData* a, int index)
    : core (c), subject (std::make_unique<MappingData> (s)), kind (k), listIndex (index)
{
    if (a != nullptr)
        after = std::make_unique<MappingData> (*a);
}

bool ControllerMappingUndo::perform()
{
    // Returning true matters here: JUCE's undo manager drops an action whose perform() fails.
    // Later calls are redos and do the work.
    if (std::exchange (skipFirstPerform, false))
        return true;

    auto* manager = core.GetMappingManager();
    if (manager == nullptr)
        return false;

    if (kind == add)
        manager->AddMappingData (*subject);
    else if (kind == change && after != nullptr)
        manager->ReplaceMappingData (*after);
    else if (kind == remove)
        manager->RemoveMappingData (*subject);

    manager->triggerAsyncUpdate();
    return true;
}

bool ControllerMappingUndo::undo()
{
    auto* manager = core.GetMappingManager();
    if (manager == nullptr)
        return false;

    if (kind == add)
        manager->RemoveMappingData (*subject);
    else if (kind == change)
        manager->ReplaceMappingData (*subject);
    else if (kind == remove)
        manager->AddMappingData (*subject, listIndex);

    manager->triggerAsyncUpdate();
    return true;
}
