/*
 * Carries out deferred control commands on the message thread. Commands aimed at a control find it
 * by id through GetComponent and do nothing when it is gone, while the whole-interface repaint and
 * TSHostCall work through the apply context. Texts are read from context.text, the copy made at
 * posting, because a command's own text pointer is valid only during the post. Apply returns true
 * even when the target was missing, so its result does not tell whether anything changed.
 */
#include "controls/TSUpdaterBase.h"

#include "controls/AutoParameter.h"

#include "controls/JYComponent.h"
#include "controls/JYLabel.h"
#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"

JYComponent* TSUpdaterBase::GetComponent() const
{
    return JYComponent::FindLiveControl (target);
}

bool TSRepainter::Apply (const TSApplyContext& context) const
{
    if (wholeInterface)
    {
        auto* hub = context.gui != nullptr ? &context.gui->GetEditorComponent() : nullptr;
        // A hidden hub is skipped, since repainting it would show nothing.
        if (hub != nullptr && hub->isShowing())
        {
            if (area.isEmpty())
                hub->repaint();
            else
                hub->repaint (area);
        }
        return true;
    }

    // A live control can still be without a widget, so both are checked before painting.
    if (auto* control = GetComponent(); control != nullptr && control->GetWidget() != nullptr)
        control->RepaintThreadSafe (area, false);
    return true;
}

bool TSUpdateSkin::Apply (const TSApplyContext&) const
{
    if (auto* control = GetComponent(); control != nullptr && control->GetWidget() != nullptr)
        control->UpdateSkinThreadSafe (id);
    return true;
}

bool TSSetValue::Apply (const TSApplyContext&) const
{
    if (auto* control = GetComponent())
    {
        // A value set by the module takes its own route with the module's flag; other values go
        // through the plain setter.
        if (fromModule)
            control->ApplyValueFromModule (value, moduleFlag);
        else
            control->SetValue (value, update, false, false);
    }
    return true;
}

bool TSSetNormalizedValue::Apply (const TSApplyContext&) const
{
    if (auto* control = GetComponent())
    {
        control->SetNormalizedValue (value, update, notify, sendChange);

        // A host value between two steps: the host now hears which step plays.
        if (auto* parameter = control->GetHostParameter())
            parameter->ReportPendingStep();
    }
    return true;
}

bool TSSetLabelText::Apply (const TSApplyContext& context) const
{
    auto* control = GetComponent();
    if (control == nullptr)
        return true;

    // The juce::String owns its characters, so the label does not depend on the queue's text
    // buffer, which is reused later.
    const auto text = juce::String::fromUTF8 (context.text);

    // JYLabel is tried first because it has its own handling of deferred text. Another control
    // gets the text only if its widget is a juce::Label; otherwise nothing happens.
    if (auto* moduleLabel = dynamic_cast<JYLabel*> (control))
        moduleLabel->ApplyDeferredText (text, silent);
    else if (auto* label = dynamic_cast<juce::Label*> (control->GetWidget()))
        label->setText (text, silent ? juce::dontSendNotification : juce::sendNotificationSync);
    return true;
}

bool TSSetDoublePropertyValue::Apply (const TSApplyContext& context) const
{
    if (auto* control = GetComponent())
        control->SetDoublePropertyValue (value, juce::String::fromUTF8 (context.text), update, true);
    return true;
}

bool TSEnable::Apply (const TSApplyContext&) const
{
    if (auto* control = GetComponent())
        control->SetEnabledThreadSafe (flag != 0);
    return true;
}

bool TSSetVisible::Apply (const TSApplyContext&) const
{
    if (auto* control = GetComponent())
        control->SetVisibleThreadSafe (flag != 0);
    return true;
}

bool TSSetPosition::Apply (const TSApplyContext&) const
{
    if (auto* control = GetComponent())
        control->SetPosition (x, y);
    return true;
}

bool TSSetSize::Apply (const TSApplyContext&) const
{
    if (auto* control = GetComponent())
        control->SetSize (width, height);
    return true;
}

bool TSHostCall::Apply (const TSApplyContext& context) const
{
    auto* host = context.core != nullptr ? context.core->GetHost() : nullptr;
    // The replay function gets this command for its stored ints and doubles, and the text
    // separately from the context.
    if (host != nullptr && replay != nullptr)
        replay (*host, *this, context.text);
    return true;
}

// Written out here because the kind depends on the operation and key held at run time, so
// TSUpdaterOf with its fixed kind does not fit.
TSUpdaterBase* TSHostCall::Clone (void* storage) const
{
    static_assert (sizeof (TSHostCall) <= maxSize, "a deferred command must fit its slot");
    return new (storage) TSHostCall (*this);
}
