#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The instance's JUCE tooltip window (owned by the JYCore of the first live instance), with its tip lookup
    replaced: resting the mouse on a panel control that shows value tips arms the control's value bubble
    (GuiManager::ArmTooltipFor) instead of showing a text tip. Other components get JUCE's usual tips.

    Message thread.
*/
class ModifiedTooltipWindow : public juce::TooltipWindow
{
public:
    ModifiedTooltipWindow() = default;

    /** For a control with a core whose ShowsValueTip is true (not the panel): the hover request, and no text.
        Otherwise JUCE's tip for the component. */
    juce::String getTipFor (juce::Component& component) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifiedTooltipWindow)
};
