#pragma once
#include <array>
#include <memory>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/ResourceId.h"

class ComponentSkin;
class KolvaneGLManager;
class KolvResource;

/** The artwork of one visual part of a control (a knob's back or top, a button face, a slider track, an LED, a panel
    background) for the four interaction states, each in up to two resolutions, and the drawing of the right one
    into the control's area.

    States: 0 "normal", 1 "hover", 2 "pushed", 3 "disabled". A state without artwork of its own draws the normal
    artwork; the disabled state then gets a dark overlay (black at alpha 0x4C, an ellipse when the round overlay is
    on). Layer 0 holds the full-quality images, layer 1 the low-quality ones, chosen by the on-screen size and the
    display scale. Vector entries always land in layer 0.

    Sharing: bitmaps come from JUCE's process-wide image cache keyed by the address of their source bytes, vector
    drawables from SharedImageCache keyed the same way; the source bytes must stay at their address while any image
    set uses them (module resources and built-in data do). Every use an entry holds (the shared drawable's use
    count, one use of the module resource it came from) is given back when the entry is released.

    Resource uses: the operations that take a resource id take over one use of that resource, which the caller took
    from the ResourceManager; the entry keeps it and gives it back when released. When the entry cannot be filled
    (data that is neither a picture nor an SVG document) the use is given back at once.

    An image set is a plain member object of its owner and is used on the message thread only.
*/
class JYImageSet
{
public:
    /** What an image set needs of the control it draws for (the panel controls implement it): the texture manager
        of the control's instance, and the scale the control takes on the screen apart from the display's (the
        panel's zoom and the editor's scale), 0 while its instance has no editor hub. Message thread. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** The instance's texture manager: only when the instance renders through OpenGL. */
        virtual KolvaneGLManager* GetTextureManager() const = 0;

        /** The panel's zoom times the editor's scale; 0 without an editor hub. */
        virtual double GetDrawingScale() const = 0;
    };

    static constexpr int numStates = 4;
    static constexpr int numLayers = 2;

    enum State
    {
        normal = 0,
        hover = 1,
        pushed = 2,
        disabled = 3
    };

    /** An empty set: no component, scale to fit on, texture cache off. */
    JYImageSet();

    /** An empty set bound to a component (its size is the default destination), then LoadBuiltIn with the name
        when it is not empty. */
    JYImageSet (juce::Component* component, const juce::String& builtInName);

    /** An empty set, then CopyFrom. */
    JYImageSet (const JYImageSet& other);
    JYImageSet& operator= (const JYImageSet& other);

    ~JYImageSet();

    /** Binds the component whose size is the default destination and whose on-screen size chooses the layer (and,
        when it is a control, the control as owner). The component must outlive the set or be unbound first. */
    void SetComponent (juce::Component* component);
    juce::Component* GetComponent() const noexcept { return component; }
    Owner* GetOwner() const noexcept { return owner; }

    //==================================================================================================================
    /** Clears the set, then loads a built-in picture: "jackplatter" puts the multi-jack platter into the normal
        state; any other name leaves the set empty. Returns whether either layer holds an image. */
    bool LoadBuiltIn (const juce::String& name);

    /** Releases the state's layer-0 entry, then fills it from the data: SVG text becomes a shared vector drawable,
        anything else is decoded as a bitmap; opacity 1.0. */
    void SetStateImage (const void* data, int size, int state);

    /** Fills the state's layer-0 entry with the SVG drawable shared for these bytes. Returns false (the entry
        empty) when the bytes are not an SVG document. */
    bool SetStateSvg (int state, const void* data, int size, float opacity = 1.0f, const ResourceId& resourceId = {});

    /** Fills the state's entry of layer 0 (layer0 true) or layer 1 with a bitmap decoded from the bytes (shared
        through JUCE's image cache by the bytes' address). Returns false (the entry empty) when no image decoder
        accepts the bytes. */
    bool SetStateRaster (const void* data, int size, int state, bool layer0, float opacity = 1.0f,
                         const ResourceId& resourceId = {});

    /** Makes a decoded image the layer-0 normal entry. Returns whether the image is valid. */
    bool SetNormalImage (const juce::Image& image, const ResourceId& resourceId = {});

    /** Makes a module resource the normal entry: SVG data into layer 0, picture data into layer 0 (layer0 true) or
        layer 1. A null resource: false (no use is taken over). */
    bool SetNormalFromResource (const KolvResource* resource, bool layer0, float opacity, const ResourceId& resourceId);

    /** Finds the resource with a use added, then SetNormalFromResource. */
    bool SetNormalFromResourceId (const ResourceId& resourceId, bool layer0, float opacity);

    /** Clears the set, then loads the states of a skin section: the section's images into layer 0 and those of the
        section named with "-low-quality" appended into layer 1 (vector images always into layer 0). An image the
        resource manager does not hold is loaded from the file the entry's "Data" names. Returns whether any entry
        was filled; false (the set cleared) when the skin has no such section. */
    bool LoadFromSkin (const ComponentSkin& skin, const juce::String& sectionName);

    /** Clears this set, then shares every entry of the other set (the drawables take a use each). The other set's
        component, source override, texture-cache setting and cached bitmaps are not copied. */
    void CopyFrom (const JYImageSet& other);

    /** Releases all eight entries; the natural bounds stay. */
    void Clear();

    /** Drops every bitmap rendered by the texture cache. */
    void ReleaseCachedImages();

    /** Turns the texture cache on or off; off drops the cached bitmaps. */
    void SetCacheAsTexture (bool shouldCache);
    bool GetCacheAsTexture() const noexcept { return cacheAsTexture; }

    //==================================================================================================================
    /** Draws the state into the area (the component's local bounds when no area is given), rotated by the angle
        (radians) about the area's centre when rotate is set. See the class comment for the fallbacks. */
    void Draw (juce::Graphics& g, int state, bool rotate = false, float angle = 0.0f,
               std::optional<juce::Rectangle<int>> area = std::nullopt);

    /** Draws the normal state without rotation into the area, clipped to the rectangle. */
    void DrawClipped (juce::Rectangle<int> clip, juce::Graphics& g,
                      std::optional<juce::Rectangle<int>> area = std::nullopt);

    //==================================================================================================================
    bool HasImage() const noexcept { return hasLayer[0] || hasLayer[1]; }
    bool HasLayer (int layer) const noexcept { return layer >= 0 && layer < numLayers && hasLayer[(size_t) layer]; }
    bool HasStateImage (int layer, int state) const noexcept;

    /** The bounds of the image last placed in the layer: a bitmap's 0, 0, width, height, a drawable's content area
        (an SVG's view box) rounded to integers. */
    juce::Rectangle<int> GetNaturalBounds (int layer = 0) const noexcept;

    /** The vector drawable of an entry, or null (bitmap or empty entry). */
    juce::Drawable* GetDrawable (int layer, int state) const noexcept;

    /** The bitmap of an entry, or an invalid image. */
    juce::Image GetBitmap (int layer, int state) const;

    /** The bitmap the texture cache rendered for an entry, or an invalid image when it holds none. */
    juce::Image GetCachedImage (int layer, int state) const;

    /** The module resource an entry came from; all zero when none. */
    ResourceId GetResourceId (int layer, int state) const noexcept;

    bool GetScaleToFit() const noexcept { return scaleToFit; }
    void SetScaleToFit (bool shouldScale) noexcept { scaleToFit = shouldScale; }

    /** Scales drawing from this rectangle instead of the natural bounds (meters use this). */
    void SetSourceOverride (juce::Rectangle<int> source) noexcept;
    void ClearSourceOverride() noexcept { useSourceOverride = false; }

    /** With the round overlay, the disabled overlay fills the ellipse inscribed in the destination. */
    void SetRoundDisabledOverlay (bool shouldBeRound) noexcept { roundDisabledOverlay = shouldBeRound; }

    //==================================================================================================================
    /** The scale factor of the main display (1.0 without a display), or the value set for tests. */
    static double GetDisplayScale();

    /** Makes GetDisplayScale answer the value (nullopt: the real display again). For tests. */
    static void SetDisplayScaleForTesting (std::optional<double> scale);

    /** The state names, by index: "normal", "hover", "pushed", "disabled". */
    static const juce::StringArray& GetStateNames();

private:
    struct Entry
    {
        bool hasImage = false;
        bool isBitmap = false;
        bool ownsImage = false;
        std::unique_ptr<juce::Image> bitmap;      ///< heap handle: its address identifies the bitmap
        std::unique_ptr<juce::Image> cachedImage; ///< the entry rendered at on-screen size (texture cache)
        juce::Drawable* drawable = nullptr;       ///< not owned
        juce::Drawable* sharedDrawable = nullptr; ///< the key of the drawable's use in SharedImageCache
        float opacity = 1.0f;
        ResourceId resourceId;                    ///< non-zero: one use of this resource is held
    };

    using Layer = std::array<Entry, numStates>;

    static bool IsValidState (int state) noexcept { return state >= 0 && state < numStates; }
    static void GiveBackUse (const ResourceId& resourceId);
    void ReleaseEntry (Entry& entry);
    void LoadEntry (Entry& entry, const void* data, int size);
    void PlaceBitmap (Entry& entry, const juce::Image& image);
    void DropCachedImage (Entry& entry);

    /** The texture cache: renders the entry at the component's on-screen size into its cached bitmap, when the
        set caches, its owner's instance has an editor hub, and (for a bitmap) the ratios scale it. */
    void RenderCachedImage (Entry& entry, float sx, float sy);

    /** The owner's texture manager: only when the instance renders through OpenGL. */
    KolvaneGLManager* GetTextureManager() const;
    juce::Rectangle<int> TopLevelBounds (juce::Rectangle<int> fallback) const;

    juce::Component* component = nullptr;
    Owner* owner = nullptr;
    std::array<Layer, numLayers> layers;
    std::array<juce::Rectangle<int>, numLayers> naturalBounds;
    juce::Rectangle<int> sourceOverride;
    bool useSourceOverride = false;
    std::array<bool, numLayers> hasLayer { false, false };
    bool scaleToFit = true;
    bool cacheAsTexture = false;
    juce::Rectangle<int> cachedScreenBounds;
    bool roundDisabledOverlay = false;
};
