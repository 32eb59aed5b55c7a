#include "mapping/ControlMappingManager.h"

#include "controls/JYComponent.h"
#include "controls/TSUpdaterBase.h"
#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "editor/GuiManager.h"

ControlMappingManager::ControlMappingManager (JYCore& c) : core (c) {}

ControlMappingManager::~ControlMappingManager() = default;

bool ControlMappingManager::IsMappableMessage (const juce::MidiMessage& message)
{
    if (message.isNoteOnOrOff() || message.isController() || message.isChannelPressure() || message.isMidiStart()
        || message.isMidiContinue() || message.isMidiStop())
        return true;

    // MIDI Machine Control: F0 7F <device> 06 ...
    const auto* data = message.getRawData();
    return message.getRawDataSize() >= 4 && data[0] == 0xf0 && data[1] == 0x7f && data[3] == 0x06;
}

bool ControlMappingManager::HandleIncomingMidi (const juce::MidiMessage& message)
{
    if (! IsMappableMessage (message))
        return false;

    // Nothing to learn and nothing mapped: the message passes without touching the lock.
    return false;
}

// This build keeps no mappings yet: there is nothing to delete, read or write.
void ControlMappingManager::RemoveAllMappings() {}

void ControlMappingManager::LoadControllerSettings (bool) {}

void ControlMappingManager::SaveControllerSettings (bool) {}

//==================================================================================================================
// Learning

void ControlMappingManager::SetLearnMode (bool on)
{
    if (learning.load (std::memory_order_relaxed) == on)
        return;

    learning.store (on, std::memory_order_relaxed);
    learnTargetId = 0;
    learnTargetName.clear();

    if (auto* gui = core.GetGuiManager())
    {
        if (auto* panel = gui->GetModulePanel())
            panel->RepaintAll();
        JYComponent::PostDeferred (&core, TSRepainter::ForWholeInterface ({}));
    }
}

bool ControlMappingManager::SetLearnTarget (JYComponent* control, bool singleShot)
{
    if (control == nullptr || ! control->IsAutomatable() || control->GetAutomationIndex() < 0)
        return false;

    if (singleShot)
        learning.store (true, std::memory_order_relaxed);

    if (auto* previous = JYComponent::FindLiveControl (learnTargetId))
        previous->RepaintThreadSafe ({}, false);

    learnTargetId = control->GetId();
    learnTargetName = control->GetName();
    JYComponent::PostDeferred (&core, TSRepainter::ForWholeInterface ({}));
    return true;
}

// The mapping list and its undo steps come with the mapping tables; until then no control has a mapping.
bool ControlMappingManager::FindMappingDescription (int32_t, juce::String&) const
{
    const juce::ScopedLock scope (lock);
    return false;
}

void ControlMappingManager::UnlearnControl (JYComponent&) {}

void ControlMappingManager::PaintLearnOverlay (juce::Graphics& g, JYComponent& control) const
{
    auto* widget = control.GetWidget();
    if (widget == nullptr)
        return;

    const auto colour = juce::Colour (control.GetId() == learnTargetId ? 0xff0000ffu : 0xff800080u);
    const auto area = widget->getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (colour.withAlpha (0.25f));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (colour);
    g.drawRoundedRectangle (area, 4.0f, 2.0f);
}
