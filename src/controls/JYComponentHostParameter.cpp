// The control's host parameter: made once by the automation index (plug-ins only), told the control's own value
// changes, and opened and closed around the player's gestures.

#include "controls/JYComponent.h"

#include "controls/AutoParameter.h"
#include "core/JYCore.h"
#include "core/ProcessorSide.h"

namespace
{
/** Whether this process is the standalone application, or the instance runs as one: no host parameters then. */
bool IsStandaloneInstance (const JYCore* core)
{
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return true;

    auto* processor = core != nullptr ? core->GetProcessor() : nullptr;
    return processor != nullptr && processor->IsStandalone();
}
} // namespace

void JYComponent::SetAutomationIndex (int32_t index)
{
    automationIndex = index;

    if (parameterCreated || IsStandaloneInstance (core))
        return;

    parameterCreated = true;
    SetOwnHostParameter (std::make_unique<AutoParameter> (displayName, displayName, this));
}

void JYComponent::StoreHostParameterValue (double normalized)
{
    if (hostParameter != nullptr)
        hostParameter->SetLastValue ((float) normalized);
}

void JYComponent::BeginGesture()
{
    if (hostParameter == nullptr || IsStandaloneInstance (core))
        return;

    // A parameter that no processor has taken yet has no host to tell.
    if (hostParameter->getParameterIndex() >= 0)
        hostParameter->beginChangeGesture();
    gestureOpen = true;
}

void JYComponent::EndGesture()
{
    if (hostParameter == nullptr || ! gestureOpen)
        return;

    if (hostParameter->getParameterIndex() >= 0)
        hostParameter->endChangeGesture();
    gestureOpen = false;
}

void JYComponent::UpdateHostParameter (bool withGesture)
{
    RefreshValueCopy();

    if (hostParameter == nullptr || IsStandaloneInstance (core))
        return;

    hostParameter->ReportControlValue ((float) GetNormalizedValue(), withGesture);
}
