#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"

/** The control the module paints itself. Whenever the framework paints an area of it, the owner record is asked
    (callback 52 with left, top, right, bottom of the area) for an image of that area, which is drawn at the area's
    top-left corner without scaling; no image (or an empty one) leaves the area unpainted.

    The module's image was made by the module's copy of JUCE: it is read only during the callback, its pixels copied
    by content into an image of the host's own, and never kept, adopted or released.

    Double resolution: the component is drawn at scale 0.5 with doubled size and position, so it keeps its place
    and size on the panel with twice the pixels to paint; the mode takes full effect at the next size and position.

    Repaints may be asked for from any thread (deferred elsewhere than on the message thread); painting, and so the
    owner callback, always happens on the message thread. Mouse events reach the module from creation on (in the
    canvas's own, possibly doubled, coordinates); mouse enter and the wheel are swallowed.
*/
class JYCanvas : public juce::Component, public JYComponent
{
public:
    explicit JYCanvas (JYCore& core);
    ~JYCanvas() override;

    /** The size asked for at creation (the mode is normal then). */
    void SetCreationSize (int32_t width, int32_t height);

    void SetDoubleResolution (bool on);
    bool IsDoubleResolution() const noexcept { return doubleResolution; }
    int32_t GetCreationWidth() const noexcept { return creationWidth; }
    int32_t GetCreationHeight() const noexcept { return creationHeight; }

    // JYComponent
    void DeleteControl() override;

    /** The size on the panel; doubled in double-resolution mode. Any thread (deferred elsewhere). */
    void SetSize (int32_t width, int32_t height) override;

    /** The place on the panel; doubled in double-resolution mode. Any thread (deferred elsewhere). */
    void SetPosition (int32_t x, int32_t y) override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override { ForwardMouseMove (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ForwardMouseDrag (e); }
    void mouseExit (const juce::MouseEvent& e) override { ForwardMouseExit (e); }
    void mouseDown (const juce::MouseEvent& e) override { ForwardMouseDown (e); }
    void mouseUp (const juce::MouseEvent& e) override { ForwardMouseUp (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ForwardDoubleClick (e); }
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    /** A copy, made by this copy of JUCE, of an image made by another (read only, during the call). */
    static juce::Image CopyModuleImage (const juce::Image& moduleImage);

private:
    int32_t creationWidth = 0;
    int32_t creationHeight = 0;
    bool doubleResolution = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYCanvas)
};
