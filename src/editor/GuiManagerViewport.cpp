#include "editor/GuiManagerViewport.h"

#include "controls/JYKnob.h"
#include "controls/JYSlider.h"
#include "controls/JYSwitch.h"
#include "core/JYPrefs.h"

namespace
{
bool IsValueControl (const juce::Component* component)
{
    return dynamic_cast<const JYSlider*> (component) != nullptr || dynamic_cast<const JYKnob*> (component) != nullptr
           || dynamic_cast<const JYSwitch*> (component) != nullptr;
}
} // namespace

GuiManagerViewport::GuiManagerViewport (JYCore* c) : juce::Viewport ("ccview"), core (c) {}

GuiManagerViewport::~GuiManagerViewport()
{
    // The panel belongs to GuiManager: only let go of it.
    setViewedComponent (nullptr, false);
}

void GuiManagerViewport::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (core == nullptr)
        return;

    // A control under the wheel that adjusts its value keeps the wheel: the view stays where it is.
    if (JYPrefs::GetInstance()->values.bMouseWheelingOverControlsAdjustsValue
        && IsValueControl (event.originalComponent))
        return;

    juce::Viewport::mouseWheelMove (event, wheel);
}
