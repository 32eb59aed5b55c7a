#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class Cable;

/** The cables of a drag, drawn fully opaque with their plugs above everything else of the cable layer. The layer
    makes it its child only while a drag runs (with the layer's size) and empties it at the drop. Cables deleted
    meanwhile are skipped.

    Message thread only. */
class DragCableDrawer : public juce::Component
{
public:
    DragCableDrawer();

    /** Appends a cable to the drag and repaints the whole drawer. */
    void AddCable (Cable* cable);

    /** The cables of the drag, in the order they were added (gone ones are null). */
    const juce::Array<juce::WeakReference<Cable>>& GetCables() const noexcept { return cables; }

    /** Forgets every cable of the drag. */
    void Clear() { cables.clear(); }

    void paint (juce::Graphics& g) override;

private:
    juce::Array<juce::WeakReference<Cable>> cables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragCableDrawer)
};
