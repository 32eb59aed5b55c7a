#include "controls/AutoParameter.h"

#include <cmath>
#include <cstdlib>

#include "controls/ControlSteps.h"
#include "controls/JYComponent.h"
#include "controls/NonFiniteNumbers.h"
#include "controls/TSUpdaterBase.h"

namespace
{
/** The number a text holds, with ',' read as '.' and white space around it ignored; false when the text holds
    anything else. */
bool ReadNumber (const juce::String& text, double& number)
{
    const auto trimmed = text.trim().replaceCharacter (',', '.');
    if (trimmed.isEmpty())
        return false;

    const std::string digits = trimmed.toStdString();
    char* end = nullptr;
    const double parsed = std::strtod (digits.c_str(), &end);
    if (end == digits.c_str() || *end != '\0' || ! std::isfinite (parsed))
        return false;

    number = parsed;
    return true;
}
} // namespace

AutoParameter::AutoParameter (const juce::String& parameterName, const juce::String& parameterDisplayName,
                              JYComponent* boundControl)
    : name (parameterName),
      displayName (parameterDisplayName)
{
    BindControl (boundControl);
}

AutoParameter::~AutoParameter()
{
    if (auto* live = control.get())
        live->RemoveDestructionListener (this);
}

void AutoParameter::BindControl (JYComponent* boundControl)
{
    if (auto* previous = control.get(); previous != nullptr && previous != boundControl)
        previous->RemoveDestructionListener (this);

    control = boundControl;
    button.store (IsButtonControl (boundControl));
    controlId.store (boundControl != nullptr ? boundControl->GetId() : 0);
    core.store (boundControl != nullptr ? boundControl->GetCore() : nullptr);

    if (boundControl != nullptr)
        boundControl->AddDestructionListener (this);

    UpdateFromControl();
}

void AutoParameter::UpdateFromControl()
{
    ControlSnapshot fresh;
    if (const auto* live = control.get())
    {
        fresh.bound = true;
        fresh.scale = live->GetValueScale();
        fresh.defaultValue = (float) fresh.scale.ValueToNormalized (live->GetDefaultValue());
        fresh.numSteps = live->GetNumSteps();
        fresh.discrete = live->IsDiscrete();
    }

    WriteSnapshot (fresh);
}

void AutoParameter::ControlDestroyed (JYComponent& destroyed)
{
    if (&destroyed == control.get())
        WriteSnapshot ({});
}

AutoParameter::ControlSnapshot AutoParameter::ReadSnapshot() const noexcept
{
    const juce::SpinLock::ScopedLockType lock (snapshotLock);
    return snapshot;
}

void AutoParameter::WriteSnapshot (const ControlSnapshot& fresh) noexcept
{
    const juce::SpinLock::ScopedLockType lock (snapshotLock);
    snapshot = fresh;
}

JYComponent* AutoParameter::GetControl() const noexcept
{
    return control.get();
}

bool AutoParameter::IsButtonControl (const JYComponent* candidate)
{
    // The button and the toggle built on it are the only controls whose widget is a juce::Button.
    return candidate != nullptr && dynamic_cast<const juce::Button*> (candidate->GetWidget()) != nullptr;
}

//==================================================================================================================

float AutoParameter::getValue() const
{
    return value.load();
}

void AutoParameter::setValue (float newValue)
{
    // A NaN or infinite value (a damaged automation lane, a host's fault) never reaches the control: the value
    // stays, the message thread logs it (once per control, NonFiniteNumbers) and then tells the host the value
    // that plays, so that a host that kept what it wrote takes it back.
    if (! std::isfinite (newValue))
    {
        // Posted also on the message thread: the host hears the value once its own call is over.
        stepReportPending.store (true);
        if (const auto id = controlId.load(); id != 0)
            JYComponent::PostDeferred (core.load(), TSReportNonFinite (id, NonFiniteNumbers::Source::hostParameter));
        return;
    }

    if (newValue == value.load())
        return;

    const auto written = newValue;
    if (button.load())
        newValue = newValue >= 0.5f ? 1.0f : 0.0f;
    else
        newValue = StepOf (newValue);

    const bool betweenSteps = newValue != written && ! button.load();
    if (betweenSteps)
        stepReportPending.store (true);

    if (newValue == value.load() && ! betweenSteps)
        return;

    value.store (newValue);

    const auto id = controlId.load();
    if (JYComponent::IsOnMessageThread())
    {
        if (auto* live = control.get())
            live->SetNormalizedValueThreadSafe ((double) newValue, true, true, false);

        // The host hears of the step once its own call is over: the queue reports it after its next tick.
        if (! betweenSteps || id == 0)
            return;
    }

    // Not the message thread: the control is not touched here, the value goes to it by id.
    if (id == 0)
        return;

    TSSetNormalizedValue command (id, (double) newValue, true, false);
    command.notify = true;
    JYComponent::PostDeferred (core.load(), command);
}

void AutoParameter::ReportMappedValue (float normalisedValue)
{
    if (button.load())
        normalisedValue = normalisedValue >= 0.5f ? 1.0f : 0.0f;
    else
        normalisedValue = StepOf (normalisedValue);

    value.store (normalisedValue);
    if (! JYComponent::IsOnMessageThread())
        stepReportPending.store (true);

    sendValueChangedMessageToListeners (normalisedValue);
}

void AutoParameter::ReportPendingStep()
{
    if (! stepReportPending.exchange (false) || getParameterIndex() < 0)
        return;

    sendValueChangedMessageToListeners (value.load());
}

float AutoParameter::getDefaultValue() const
{
    const auto known = ReadSnapshot();
    return known.bound ? known.defaultValue : 0.0f;
}

juce::String AutoParameter::getName (int maximumStringLength) const
{
    if (maximumStringLength <= 0)
        return {};

    juce::String text;
    if (displayName.isNotEmpty() && displayName != name)
        text = name + " (" + displayName + ")";
    else if (displayName.isNotEmpty())
        text = displayName;
    else
        text = name;

    // Hosts list and automate parameters by name: one without a name of its own (a placeholder or a filler) is
    // named after its place in the processor.
    if (text.isEmpty() && getParameterIndex() >= 0)
        text = "Parameter " + juce::String (getParameterIndex() + 1);

    return text.substring (0, maximumStringLength);
}

int AutoParameter::getNumSteps() const
{
    const auto known = ReadSnapshot();
    return known.bound && known.numSteps > 0 ? known.numSteps : continuousSteps;
}

bool AutoParameter::isDiscrete() const
{
    const auto known = ReadSnapshot();
    return known.bound && known.discrete;
}

float AutoParameter::StepOf (float normalisedValue) const noexcept
{
    const auto known = ReadSnapshot();
    if (! known.bound || ! ControlSteps::IsStepped (known.scale))
        return normalisedValue;

    return (float) known.scale.ValueToNormalized (ControlSteps::StepValue (known.scale, (double) normalisedValue));
}

juce::String AutoParameter::getText (float normalisedValue, int) const
{
    const auto known = ReadSnapshot();
    double shown = normalisedValue;
    if (known.bound)
        shown = ControlSteps::IsStepped (known.scale) ? ControlSteps::StepValue (known.scale, (double) normalisedValue)
                                                      : known.scale.NormalizedToValue ((double) normalisedValue);
    return juce::String (shown, 2);
}

float AutoParameter::getValueForText (const juce::String& text) const
{
    const auto known = ReadSnapshot();
    double number = 0.0;
    if (! known.bound || ! ReadNumber (text, number))
        return value.load();

    return (float) juce::jlimit (0.0, 1.0, known.scale.ValueToNormalized (number));
}

bool AutoParameter::isMetaParameter() const
{
    return ReadSnapshot().bound;
}

//==================================================================================================================

void AutoParameter::SetDisplayName (const juce::String& newDisplayName)
{
    displayName = newDisplayName;
}

void AutoParameter::SetName (const juce::String& newName)
{
    name = newName;
}

bool AutoParameter::ReportControlValue (float normalisedValue, bool withGesture)
{
    if (normalisedValue == value.load())
        return false;

    if (withGesture)
        beginChangeGesture();

    value.store (normalisedValue);
    // setValue finds the value unchanged and moves nothing; the host's listeners hear the new value.
    setValueNotifyingHost (normalisedValue);

    if (withGesture)
        endChangeGesture();

    return true;
}
