// The control's context menu.

#include "controls/JYComponent.h"

void JYComponent::ShowPopupMenu (int32_t screenX, int32_t screenY, bool learnOnly)
{
    if (widget == nullptr || ! automatable || automationIndex < 0)
        return;

    juce::ignoreUnused (screenX, screenY, learnOnly);
}
