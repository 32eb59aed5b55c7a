#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/ResourceId.h"

class KolvResource;

/** The panel skin's background pictures: "back" in the low-quality layer and "back hi-res" in the full-quality
    layer, each from a module resource (a bitmap or an SVG drawing), drawn at the panel's origin without being
    scaled to fit the panel.

    Which layer is drawn: with one layer filled, that one at its natural size. With both, the low-quality one when
    the panel's on-screen size (its bounds in its top-level component, times the display scale when that is not
    1.0) is at most the low-quality picture's size in either direction; otherwise the full-quality one, shown at
    half its pixel size on a display scale of exactly 1.0 and stretched over the panel on other scales.

    Every picture holds one use of its resource, given back when it is replaced or cleared. Bitmaps are decoded
    through JUCE's image cache, keyed by the address of the resource's bytes, so panels with the same background
    share one decoded image.

    Message thread only.
*/
class PanelBackground
{
public:
    enum Layer
    {
        fullQuality = 0,
        lowQuality = 1
    };

    PanelBackground() = default;
    ~PanelBackground();

    /** Gives back the uses of both pictures and empties both layers. */
    void Clear();

    /** Puts a resource's picture into a layer. The caller has taken one use of the resource with this id; the
        background keeps it and gives it back later, or at once when the bytes are no picture (then false). */
    bool SetFromResource (const KolvResource* resource, Layer layer, float opacity, const ResourceId& id);

    bool HasImage() const noexcept { return layers[0].filled || layers[1].filled; }
    bool HasLayer (Layer layer) const noexcept { return layers[layer].filled; }

    /** The layer that Draw would use for a component and display scale; -1 when both are empty. */
    int ChooseLayer (const juce::Component& component, float displayScale) const;

    /** Draws the chosen layer at the component's origin. */
    void Draw (juce::Graphics& g, const juce::Component& component, float displayScale) const;

    /** The scale factor of JUCE's main display; 1.0 without a display. */
    static float GetMainDisplayScale();

private:
    struct Picture
    {
        bool filled = false;
        juce::Image bitmap;
        std::unique_ptr<juce::Drawable> drawing;
        float opacity = 1.0f;
        ResourceId id;
        juce::Rectangle<int> naturalBounds;
    };

    void Release (Picture& picture);

    Picture layers[2];

    JUCE_DECLARE_NON_COPYABLE (PanelBackground)
};
