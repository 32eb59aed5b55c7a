// JYContainer: the module state of presets ("pd"), the defaults tree and the default value texts.

#include "controls/JYContainer.h"

#include "core/JYCore.h"
#include "core/ModuleObject.h"
#include "platform/TimeStampLogger.h"

namespace
{
const juce::Identifier moduleStateProperty { "ModuleStateData" };
} // namespace

void JYContainer::SaveModuleState (juce::ValueTree& state)
{
    // A snapshot is walked instead of the registry itself, and entries whose control is gone are
    // skipped.
    for (auto& reference : GetRegistrySnapshot())
        if (auto* control = reference.get(); control != nullptr && control->HasSavedValue())
            control->StoreValue (state);

    if (core.module == nullptr)
        return;

    int32_t size = 0;
    const auto* bytes = core.module->GetState (&size);

    // A module that reports a size but hands back no bytes has no state to save.
    if (size > 0 && bytes != nullptr)
        state.setProperty (moduleStateProperty, juce::MemoryBlock (bytes, (size_t) size), nullptr);
}

// The order matters to the module: restoreBegins, then the control values, then its own state
// bytes, then restoreEnded. Without a module the controls are still restored.
void JYContainer::RestoreModuleState (const juce::ValueTree& state)
{
    if (core.module != nullptr)
        core.module->HandleMessage (nullptr, ModuleMessage::restoreBegins, 0.0, 0, 0, 0, nullptr);

    // ValueTree equality asks whether both refer to the same underlying node, not whether the
    // contents match, so an equal copy of the defaults counts as a preset.
    const bool fromDefaults = state == defaultsTree;

    for (auto& reference : GetRegistrySnapshot())
    {
        auto* control = reference.get();
        if (control == nullptr || ! control->HasSavedValue())
            continue;

        control->RestoreValue (state);

        // The reference is read again because restoring the value may have removed the control.
        if (! fromDefaults && reference.get() != nullptr && ! control->IsStoredIn (state))
        {
            TimeStampLogger::Write ("Loading default state for control '" + control->GetName()
                                    + "' missing in preset.");
            control->RestoreValue (defaultsTree);
        }
    }

    if (core.module == nullptr)
        return;

    // getBinaryData gives null for a missing or non-binary property; blocks too large for the
    // int32_t size are left out as well.
    if (const auto* block = state[moduleStateProperty].getBinaryData();
        block != nullptr && block->getSize() <= (size_t) std::numeric_limits<int32_t>::max())
    {
        // The flag is up just for the SetState call and falls back to its earlier value at the end
        // of the block.
        const juce::ScopedValueSetter<bool> taking (core.takingModuleState, true);
        core.module->SetState (block->getData(), (int32_t) block->getSize());
    }

    core.module->HandleMessage (nullptr, ModuleMessage::restoreEnded, 0.0, 0, 0, 0, nullptr);
}

void JYContainer::RefreshDisplayTexts()
{
    // Overwrites the defaults with whatever the controls and module hold now, so call this while
    // they are at their defaults. Restoring from the same tree then skips the per-control
    // fallback.
    SaveModuleState (defaultsTree);
    RestoreModuleState (defaultsTree);
    FetchDefaultValueTexts();
}

void JYContainer::FetchDefaultValueTexts()
{
    if (core.module == nullptr)
        return;

    for (auto& reference : GetRegistrySnapshot())
        if (auto* control = reference.get(); control != nullptr && control->HasDefaultValue())
            control->SetDefaultValueText (juce::String::fromUTF8 (core.module->GetDisplayText (control->GetOwner())));
}
