/*
 * Diverts controls with a value tip, containers excepted, from JUCE's text tooltips to the value
 * bubble, whose hover countdown is armed through the editor side.
 */
#include "controls/ModifiedTooltipWindow.h"

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "controls/PanelEditorSide.h"

juce::String ModifiedTooltipWindow::getTipFor (juce::Component& component)
{
    auto* control = dynamic_cast<JYComponent*> (&component);
    if (control != nullptr && control->GetCore() != nullptr && control->ShowsValueTip()
        && dynamic_cast<JYContainer*> (&component) == nullptr)
    {
        if (auto* gui = control->GetEditorSide())
            gui->ArmTooltipFor (control);
        // Empty text keeps JUCE's own tooltip from appearing beside the bubble.
        return {};
    }

    return juce::TooltipWindow::getTipFor (component);
}
