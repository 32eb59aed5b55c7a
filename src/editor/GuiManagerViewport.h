#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYCore;

/** The viewport that holds the module panel while the module zooms into one of its controls. Named "ccview";
    it shows the panel without owning it. Message thread. */
class GuiManagerViewport : public juce::Viewport
{
public:
    explicit GuiManagerViewport (JYCore* core);
    ~GuiManagerViewport() override;

    /** With "bMouseWheelingOverControlsAdjustsValue" on, a wheel over a knob, slider or switch is left to the
        control; otherwise the view scrolls as the framework's viewport does. Without a core nothing happens. */
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    JYCore* core;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiManagerViewport)
};
