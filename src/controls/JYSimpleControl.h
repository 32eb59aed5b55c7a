#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"

/** The base of the plain module controls that only draw and report the mouse (the shapes, and kinds like them):
    a JUCE component that is its own JYComponent widget.

    From construction on, mouse clicks pass through the control and its children to what lies below, until the
    module makes it interactive (JYHost::SetControlInteractive). Its mouse handlers forward every event to the owner
    record under JYComponent's rules; it holds no value. DeleteControl empties the skin and deletes the control.
    Message thread. */
class JYSimpleControl : public juce::Component, public JYComponent
{
public:
    explicit JYSimpleControl (JYCore& core);
    JYSimpleControl (JYCore& core, JYComponent::WithoutId);
    ~JYSimpleControl() override;

    // JYComponent
    void DeleteControl() override;

    // juce::Component
    void mouseMove (const juce::MouseEvent& e) override { ForwardMouseMove (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ForwardMouseDrag (e); }
    void mouseExit (const juce::MouseEvent& e) override { ForwardMouseExit (e); }
    void mouseDown (const juce::MouseEvent& e) override { ForwardMouseDown (e); }
    void mouseUp (const juce::MouseEvent& e) override { ForwardMouseUp (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ForwardDoubleClick (e); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYSimpleControl)
};
