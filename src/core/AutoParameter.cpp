/*
 * Keeps one normalised value in step between the plug-in host and a control on the panel. Host
 * changes enter through setValue, which stores the value and then sets the control directly on the
 * message thread or posts a command with the control's id from other threads. Changes made at the
 * control enter through ReportControlValue, which stores the value and tells the host. Both
 * compare with the stored value first, so a change that comes back ends there. Text, step and
 * default queries are answered by the bound control, with plain fallbacks without one.
 */
#include "core/AutoParameter.h"

#include <cmath>
#include <cstdlib>

#include "controls/JYComponent.h"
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

    // The end pointer from strtod points into this copy, so it has to outlive the checks below.
    const std::string digits = trimmed.toStdString();
    char* end = nullptr;
    const double parsed = std::strtod (digits.c_str(), &end);
    // The whole text must be one finite number: "3,5" gives 3.5, while "3,5 dB" stops at the
    // space, "1,234.5" becomes "1.234.5" and stops at the second point, and "inf" parses but is
    // not finite.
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

AutoParameter::~AutoParameter() = default;

void AutoParameter::BindControl (JYComponent* boundControl)
{
    control = boundControl;
    button = IsButtonControl (boundControl);
    // Id 0 stands for no control; setValue relies on it to post nothing from other threads.
    controlId.store (boundControl != nullptr ? boundControl->GetId() : 0);
    core.store (boundControl != nullptr ? boundControl->GetCore() : nullptr);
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
    if (newValue == value.load())
        return;

    if (button)
        newValue = newValue >= 0.5f ? 1.0f : 0.0f;

    // Rounding can bring a button back to its present state: at 1.0 a new value of 0.8 passes the
    // first check, becomes 1.0 and ends here.
    if (newValue == value.load())
        return;

    // Stored before the control is told, so that a report of this same value in response stops at
    // the comparison in ReportControlValue.
    value.store (newValue);

    if (JYComponent::IsOnMessageThread())
    {
        if (auto* live = control.get())
            live->SetNormalizedValueThreadSafe ((double) newValue, true, true, false);
        return;
    }

    // Not the message thread: the control is not touched here, the value goes to it by id.
    const auto id = controlId.load();
    if (id == 0)
        return;

    TSSetNormalizedValue command (id, (double) newValue, true, false);
    command.notify = true;
    JYComponent::PostDeferred (core.load(), command);
}

float AutoParameter::getDefaultValue() const
{
    if (auto* live = control.get())
        return (float) live->ValueToNormalized (live->GetDefaultValue());
    return 0.0f;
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

    // The limit applies to the combined text: "gain (Drive)" cut to 8 characters is "gain (Dr".
    return text.substring (0, maximumStringLength);
}

int AutoParameter::getNumSteps() const
{
    if (auto* live = control.get())
        if (const auto steps = live->GetNumSteps(); steps > 0)
            return steps;
    return continuousSteps;
}

bool AutoParameter::isDiscrete() const
{
    if (auto* live = control.get())
        return live->IsDiscrete();
    return false;
}

juce::String AutoParameter::getText (float normalisedValue, int) const
{
    const auto* live = control.get();
    const double shown = live != nullptr ? live->NormalizedToValue ((double) normalisedValue) : (double) normalisedValue;
    return juce::String (shown, 2);
}

float AutoParameter::getValueForText (const juce::String& text) const
{
    auto* live = control.get();
    double number = 0.0;
    // Unreadable text yields the present value, so a mistyped entry changes nothing.
    if (live == nullptr || ! ReadNumber (text, number))
        return value.load();

    // A number beyond the control's range is clamped to the nearest end.
    return (float) juce::jlimit (0.0, 1.0, live->ValueToNormalized (number));
}

bool AutoParameter::isMetaParameter() const
{
    return control.get() != nullptr;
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

    // The gesture has to enclose the notification, so that the host sees the change as part of one
    // user action.
    if (withGesture)
        beginChangeGesture();

    value.store (normalisedValue);
    // setValue finds the value unchanged and moves nothing; the host's listeners hear the new value.
    setValueNotifyingHost (normalisedValue);

    if (withGesture)
        endChangeGesture();

    return true;
}
