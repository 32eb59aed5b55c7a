/*
 * Holds and paints a control's pictures in two quality layers, each with one entry per state. An
 * entry has either its own bitmap or a counted drawable from SharedImageCache, and may also hold
 * one use of a resource; ReleaseEntry gives these back, so loaders run it before refilling an
 * entry. Draw picks layer and state, works out the scaling and paints, optionally keeping a copy
 * rendered at screen size for later calls. Bitmaps are registered with the owner's texture manager
 * as they are placed, so the component should be set before loading.
 */
#include "graphics/JYImageSet.h"

#include <cmath>
#include <limits>

#include "OxnelBinaryData.h"
#include "core/ComponentSkin.h"
#include "core/KolvResource.h"
#include "core/ResourceManager.h"
#include "graphics/UiHelpers.h"
#include "graphics/ImageDecoding.h"
#include "graphics/KolvaneGLManager.h"
#include "graphics/SharedImageCache.h"

namespace
{
// While empty, GetDisplayScale asks the desktop; a value here takes precedence for every set in
// the process.
std::optional<double> displayScaleForTesting;

// A composite reports its declared content area, each value rounded to the nearest integer, so a
// width of 10.4 gives 10. Other drawables get the smallest enclosing integer rectangle, where 0 to
// 10.4 gives 11.
juce::Rectangle<int> RoundedContentArea (const juce::Drawable& drawable)
{
    if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
    {
        const auto area = composite->getContentArea();
        return { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()), juce::roundToInt (area.getWidth()),
                 juce::roundToInt (area.getHeight()) };
    }

    return drawable.getDrawableBounds().getSmallestIntegerContainer();
}
} // namespace

//======================================================================================================================
JYImageSet::JYImageSet() = default;

JYImageSet::JYImageSet (juce::Component* c, const juce::String& builtInName)
{
    // Must come before loading, because placing a bitmap looks up the texture manager through the
    // owner.
    SetComponent (c);

    if (builtInName.isNotEmpty())
        LoadBuiltIn (builtInName);
}

JYImageSet::JYImageSet (const JYImageSet& other)
{
    CopyFrom (other);
}

JYImageSet& JYImageSet::operator= (const JYImageSet& other)
{
    // Without this test a self-assignment would clear the very entries it is about to copy.
    if (this != &other)
        CopyFrom (other);

    return *this;
}

JYImageSet::~JYImageSet()
{
    // Releasing entries may call the owner for its texture manager, so an owner that was set must
    // still exist here.
    Clear();
}

void JYImageSet::SetComponent (juce::Component* c)
{
    component = c;
    // The owner is the same object seen through another interface, and stays null when the
    // component does not implement it; textures and cached copies are then not used.
    owner = dynamic_cast<Owner*> (c);
}

// Returns one use of a resource to the manager; a zero id stands for no use. The manager is not
// created just for this, so a set destroyed after it does not bring it back.
void JYImageSet::GiveBackUse (const ResourceId& resourceId)
{
    if (resourceId.IsZero())
        return;

    if (auto* manager = ResourceManager::GetInstanceWithoutCreating())
        manager->RemoveResource (resourceId);
}

const juce::StringArray& JYImageSet::GetStateNames()
{
    // The position of a name is its state index: LoadFromSkin uses the loop's state number to pick
    // the key.
    static const juce::StringArray names { "normal", "hover", "pushed", "disabled" };
    return names;
}

double JYImageSet::GetDisplayScale()
{
    if (displayScaleForTesting.has_value())
        return *displayScaleForTesting;

    // The scale is that of the primary display, whichever display the component is on, and 1.0
    // when there is none.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale;

    return 1.0;
}

void JYImageSet::SetDisplayScaleForTesting (std::optional<double> scale)
{
    displayScaleForTesting = scale;
}

//======================================================================================================================
bool JYImageSet::LoadBuiltIn (const juce::String& name)
{
    // The old pictures go first, so an unknown name leaves the set empty.
    Clear();

    if (name == "jackplatter")
        SetStateSvg (normal, OxnelBinaryData::jack_platter_svg, OxnelBinaryData::jack_platter_svgSize, 1.0f);

    // The normal state alone decides a layer's natural bounds here.
    for (int layer = 0; layer < numLayers; ++layer)
    {
        const auto& entry = layers[(size_t) layer][normal];

        if (entry.isBitmap && entry.bitmap != nullptr)
            naturalBounds[(size_t) layer] = entry.bitmap->getBounds();
        else if (entry.drawable != nullptr)
            naturalBounds[(size_t) layer] = RoundedContentArea (*entry.drawable);
    }

    return HasImage();
}

void JYImageSet::SetStateImage (const void* data, int size, int state)
{
    if (! IsValidState (state))
        return;

    ReleaseEntry (layers[0][(size_t) state]);

    // An SVG and a bitmap both land in layer 0. No resource id is passed, so the entry holds no
    // use and the caller keeps the bytes in place.
    if (IsSvgData (data, size))
        SetStateSvg (state, data, size, 1.0f);
    else
        SetStateRaster (data, size, state, true, 1.0f);
}

// Takes over the caller's use of resourceId: on success the entry keeps it, on every failure it is
// given back here. Callers must therefore not return it themselves.
bool JYImageSet::SetStateSvg (int state, const void* data, int size, float opacity, const ResourceId& resourceId)
{
    if (! IsValidState (state))
    {
        GiveBackUse (resourceId);
        return false;
    }

    auto& entry = layers[0][(size_t) state];
    // The old picture goes before the new one is looked up, so a failed load leaves this state
    // empty.
    ReleaseEntry (entry);

    auto* drawable = SharedImageCache::Find (data, size);

    if (drawable == nullptr)
    {
        GiveBackUse (resourceId);
        return false;
    }

    entry.hasImage = true;
    entry.drawable = drawable;
    // This pointer marks the counted reference that ReleaseEntry must return to SharedImageCache.
    entry.sharedDrawable = drawable;
    entry.opacity = opacity;
    entry.resourceId = resourceId;
    hasLayer[0] = true;
    // Bounds are kept per layer, not per state: the last picture loaded sets the size from which
    // Draw scales all states of the layer.
    naturalBounds[0] = RoundedContentArea (*drawable);
    return true;
}

// Follows the same rule for the resource use as SetStateSvg. With layer0 false the bitmap goes to
// layer 1, the low-quality one.
bool JYImageSet::SetStateRaster (const void* data, int size, int state, bool layer0, float opacity,
                                 const ResourceId& resourceId)
{
    if (! IsValidState (state))
    {
        GiveBackUse (resourceId);
        return false;
    }

    const size_t layer = layer0 ? 0 : 1;
    auto& entry = layers[layer][(size_t) state];
    LoadEntry (entry, data, size);

    if (! entry.hasImage)
    {
        GiveBackUse (resourceId);
        return false;
    }

    entry.opacity = opacity;
    entry.resourceId = resourceId;
    hasLayer[layer] = true;
    naturalBounds[layer] = entry.bitmap->getBounds();
    return true;
}

// Takes a picture that is already decoded. An invalid one still empties the entry and gives the
// use back.
bool JYImageSet::SetNormalImage (const juce::Image& image, const ResourceId& resourceId)
{
    auto& entry = layers[0][normal];
    ReleaseEntry (entry);

    if (! image.isValid())
    {
        GiveBackUse (resourceId);
        return false;
    }

    PlaceBitmap (entry, image);
    entry.resourceId = resourceId;
    hasLayer[0] = true;
    naturalBounds[0] = image.getBounds();
    return true;
}

bool JYImageSet::SetNormalFromResource (const KolvResource* resource, bool layer0, float opacity,
                                        const ResourceId& resourceId)
{
    if (resource == nullptr)
        return false;

    // Clamping keeps the size positive: 3,000,000,000 bytes become 2,147,483,647, where a plain
    // cast would give a negative number that LoadEntry rejects.
    const int size = (int) std::min (resource->GetSize(), (size_t) std::numeric_limits<int>::max());

    // The layer0 choice applies to bitmaps only; an SVG scales without loss and goes to layer 0.
    if (IsSvgData (resource->GetBytes(), size))
        return SetStateSvg (normal, resource->GetBytes(), size, opacity, resourceId);

    return SetStateRaster (resource->GetBytes(), size, normal, layer0, opacity, resourceId);
}

bool JYImageSet::SetNormalFromResourceId (const ResourceId& resourceId, bool layer0, float opacity)
{
    // Passing true takes a use, which the setters then store or return. When nothing is found no
    // use exists, so the null path has nothing to give back.
    auto* resource = ResourceManager::GetInstance()->FindResource (resourceId, true);
    return SetNormalFromResource (resource, layer0, opacity, resourceId);
}

bool JYImageSet::LoadFromSkin (const ComponentSkin& skin, const juce::String& sectionName)
{
    // Clearing comes before the section test, so a missing section also leaves the set empty.
    Clear();

    if (skin.FindSectionIndex (sectionName) < 0)
        return false;

    auto* manager = ResourceManager::GetInstance();
    // Below, each setter stands to the left of ||, so it runs even when this is already true; the
    // other way round, loading would stop after the first picture.
    bool anyFilled = false;

    for (int pass = 0; pass < numLayers; ++pass)
    {
        // For a section "knob", pass 0 reads "knob" into layer 0 and pass 1 reads
        // "knob-low-quality" into layer 1.
        const auto section = pass == 0 ? sectionName : sectionName + "-low-quality";

        for (int state = 0; state < numStates; ++state)
        {
            const auto& key = GetStateNames()[state];

            if (skin.GetEntryType (section, key) != 1)
                continue;

            const auto resourceId = skin.GetEntryResourceId (section, key);

            if (resourceId.IsZero())
                continue;

            // The use taken here is the entry's; an image the table does not hold is loaded from the file that
            // the entry names.
            auto* resource = manager->FindResource (resourceId, true);

            if (resource == nullptr)
            {
                const auto fileName = skin.GetEntryData (section, key).toString();

                if (fileName.isNotEmpty())
                    resource = manager->LoadImage (fileName, resourceId);
            }

            if (resource == nullptr)
                continue;

            // From here one use is held, whether the resource was found or loaded, and each branch
            // must pass it to a setter or give it back.
            const int size = (int) std::min (resource->GetSize(), (size_t) std::numeric_limits<int>::max());

            // A vector image always lands in layer 0, so one under the "-low-quality" section replaces the
            // layer-0 entry of its state.
            if (IsSvgData (resource->GetBytes(), size))
                anyFilled = SetStateSvg (state, resource->GetBytes(), size, 1.0f, resourceId) || anyFilled;
            else if (resource->GetType() == KolvResource::imageFileType)
                anyFilled = SetStateRaster (resource->GetBytes(), size, state, pass == 0, 1.0f, resourceId) || anyFilled;
            else
                GiveBackUse (resourceId);
        }
    }

    return anyFilled;
}

// Leaves the entry empty on failure; SetStateRaster reads hasImage to learn the outcome.
void JYImageSet::LoadEntry (Entry& entry, const void* data, int size)
{
    ReleaseEntry (entry);

    // The size must be positive before the cast to size_t, which would turn -1 into a huge length.
    if (data == nullptr || size <= 0)
        return;

    // Shared process-wide under the address of the bytes: controls with the same skin decode each image once.
    const auto image = ImageDecoding::DecodeCached (data, (size_t) size, "JYImageSet");

    if (image.isValid())
        PlaceBitmap (entry, image);
}

void JYImageSet::PlaceBitmap (Entry& entry, const juce::Image& image)
{
    entry.hasImage = true;
    entry.isBitmap = true;
    entry.ownsImage = true;
    // Copying a juce::Image shares its pixels, but the heap object gives this entry an address of
    // its own. AddTexture and RemoveTexture are both given that address, so it must not change
    // between them.
    entry.bitmap = std::make_unique<juce::Image> (image);

    if (auto* textures = GetTextureManager())
        textures->AddTexture (entry.bitmap.get());
}

KolvaneGLManager* JYImageSet::GetTextureManager() const
{
    return owner != nullptr ? owner->GetTextureManager() : nullptr;
}

void JYImageSet::DropCachedImage (Entry& entry)
{
    if (entry.cachedImage == nullptr)
        return;

    // The texture goes first, while the pointer it was registered with is still valid.
    if (auto* textures = GetTextureManager())
        textures->RemoveTexture (entry.cachedImage.get());

    entry.cachedImage.reset();
}

// Returns everything an entry holds and resets its fields, so it can be called on an empty entry
// and twice in a row. The order matters: textures before their images, and the resource use after
// the picture made from its bytes.
void JYImageSet::ReleaseEntry (Entry& entry)
{
    if (entry.sharedDrawable != nullptr)
        SharedImageCache::Release (entry.sharedDrawable);

    if (entry.ownsImage)
    {
        if (auto* textures = GetTextureManager())
            textures->RemoveTexture (entry.bitmap.get());

        entry.bitmap.reset();
        // Works only after the reset above, since JUCE keeps images that are still referenced. It
        // drops the decoded picture from the cache, so its address key cannot match other bytes
        // later; a picture another set still uses stays.
        juce::ImageCache::releaseUnusedImages();
    }

    DropCachedImage (entry);

    const auto resourceId = entry.resourceId;
    // The id is cleared before the call so that the entry no longer claims a use it is handing
    // back.
    entry.resourceId = {};
    GiveBackUse (resourceId);

    entry.hasImage = false;
    entry.isBitmap = false;
    entry.ownsImage = false;
    entry.bitmap.reset();
    entry.drawable = nullptr;
    entry.sharedDrawable = nullptr;
    entry.opacity = 1.0f;
}

// Gives this set its own references, texture registrations and resource uses, so either set can be
// cleared without the other. Component and owner stay those of the target, and rendered copies are
// not carried over.
void JYImageSet::CopyFrom (const JYImageSet& other)
{
    Clear();

    for (size_t layer = 0; layer < (size_t) numLayers; ++layer)
    {
        for (size_t state = 0; state < (size_t) numStates; ++state)
        {
            const auto& from = other.layers[layer][state];
            auto& to = layers[layer][state];

            if (! from.hasImage)
                continue;

            if (from.isBitmap)
            {
                if (from.bitmap == nullptr)
                    continue;

                to.bitmap = std::make_unique<juce::Image> (*from.bitmap);

                if (auto* textures = GetTextureManager())
                    textures->AddTexture (to.bitmap.get());
            }
            else
            {
                // A drawable the cache no longer holds has nothing left to draw.
                to.drawable = SharedImageCache::AddRef (from.sharedDrawable);

                if (to.drawable == nullptr)
                    continue;

                to.sharedDrawable = to.drawable;
            }

            to.hasImage = true;
            to.isBitmap = from.isBitmap;
            to.ownsImage = from.ownsImage;
            to.opacity = from.opacity;

            // The id is stored only if the manager granted a further use; otherwise ReleaseEntry
            // would later give back one that was never taken.
            if (! from.resourceId.IsZero())
                if (auto* manager = ResourceManager::GetInstanceWithoutCreating())
                    if (manager->FindResource (from.resourceId, true) != nullptr)
                        to.resourceId = from.resourceId;
        }
    }

    hasLayer = other.hasLayer;
    scaleToFit = other.scaleToFit;
    naturalBounds = other.naturalBounds;
}

void JYImageSet::Clear()
{
    for (auto& layer : layers)
        for (auto& entry : layer)
            ReleaseEntry (entry);

    hasLayer = { false, false };
}

// Drops rendered copies but keeps the pictures. All entries are treated together because they
// share one cachedScreenBounds.
void JYImageSet::ReleaseCachedImages()
{
    for (auto& layer : layers)
        for (auto& entry : layer)
            DropCachedImage (entry);
}

void JYImageSet::SetCacheAsTexture (bool shouldCache)
{
    // Switching on renders nothing yet; the next Draw that paints from the source makes the copy.
    cacheAsTexture = shouldCache;

    if (! shouldCache)
        ReleaseCachedImages();
}

void JYImageSet::SetSourceOverride (juce::Rectangle<int> source) noexcept
{
    // Draw uses only the width and height of this rectangle, as the size the scaling starts from.
    sourceOverride = source;
    useSourceOverride = true;
}

bool JYImageSet::HasStateImage (int layer, int state) const noexcept
{
    // The index tests come first, so the getters below can pass any layer or state and get an
    // empty result.
    return layer >= 0 && layer < numLayers && IsValidState (state) && layers[(size_t) layer][(size_t) state].hasImage;
}

ResourceId JYImageSet::GetResourceId (int layer, int state) const noexcept
{
    return HasStateImage (layer, state) ? layers[(size_t) layer][(size_t) state].resourceId : ResourceId();
}

juce::Rectangle<int> JYImageSet::GetNaturalBounds (int layer) const noexcept
{
    return layer >= 0 && layer < numLayers ? naturalBounds[(size_t) layer] : juce::Rectangle<int>();
}

juce::Drawable* JYImageSet::GetDrawable (int layer, int state) const noexcept
{
    // Null for a bitmap entry. The pointer is borrowed and must not be used after the entry is
    // released.
    return HasStateImage (layer, state) ? layers[(size_t) layer][(size_t) state].drawable : nullptr;
}

juce::Image JYImageSet::GetBitmap (int layer, int state) const
{
    if (HasStateImage (layer, state))
        if (const auto& bitmap = layers[(size_t) layer][(size_t) state].bitmap)
            return *bitmap;

    return {};
}

juce::Image JYImageSet::GetCachedImage (int layer, int state) const
{
    if (HasStateImage (layer, state))
        if (const auto& cached = layers[(size_t) layer][(size_t) state].cachedImage)
            return *cached;

    return {};
}

//======================================================================================================================
juce::Rectangle<int> JYImageSet::TopLevelBounds (juce::Rectangle<int> fallback) const
{
    // The fallback counts only without a component; otherwise the result covers the whole
    // component, even when Draw was given a smaller area.
    if (component == nullptr)
        return fallback;

    // Positions and component transforms of every parent up to the top-level component.
    auto* top = component->getTopLevelComponent();
    return top->getLocalArea (component, component->getLocalBounds());
}

// Chooses the layer by on-screen size, then the state's entry, paints either the rendered copy or
// the source, and darkens last. Not a pure paint call: it may drop or create cached copies.
void JYImageSet::Draw (juce::Graphics& g, int state, bool rotate, float angle,
                       std::optional<juce::Rectangle<int>> area)
{
    if (! HasImage())
        return;

    if (! IsValidState (state))
        state = normal;

    const auto destination = area.has_value() ? *area
                             : component != nullptr ? component->getLocalBounds()
                                                    : juce::Rectangle<int>();
    const double displayScale = GetDisplayScale();

    // The layer: the low-quality one when the control is shown at or below its size in either dimension.
    size_t layer = 0;
    auto source = naturalBounds[0];
    bool fit = scaleToFit;
    bool large = false;

    if (! hasLayer[0])
    {
        layer = 1;
        source = naturalBounds[1];
    }
    else if (hasLayer[1])
    {
        const auto onScreen = TopLevelBounds (destination);
        int width = onScreen.getWidth();
        int height = onScreen.getHeight();

        // Compares in physical pixels: with a 64 x 64 low-quality picture, a 60 x 60 control uses
        // it at scale 1, but at scale 1.5 it needs 90 pixels and takes layer 0.
        if (displayScale != 1.0)
        {
            width = (int) (width * displayScale);
            height = (int) (height * displayScale);
        }

        if (width <= naturalBounds[1].getWidth() || height <= naturalBounds[1].getHeight())
        {
            layer = 1;
            source = naturalBounds[1];
        }
        else
        {
            large = true;
            // Lets the larger bitmap be scaled even when scaleToFit is off.
            fit = true;
        }
    }

    // Applied after the layer is chosen, so it alters the scaling but not the choice.
    if (useSourceOverride)
        source = sourceOverride;

    auto& chosenLayer = layers[layer];
    // A state without its own picture borrows the normal one, and a copy rendered for it is then
    // stored in the normal entry.
    auto& entry = chosenLayer[(size_t) state].hasImage ? chosenLayer[(size_t) state] : chosenLayer[normal];
    const bool overlay = state == disabled && ! chosenLayer[disabled].hasImage;

    if (entry.hasImage && entry.cachedImage != nullptr)
    {
        const auto onScreen = TopLevelBounds (destination);

        // One pixel of difference is tolerated for rounding: a copy made at 100 is still used at
        // 101 but dropped at 102.
        if (component == nullptr
            || (std::abs (onScreen.getWidth() - cachedScreenBounds.getWidth()) <= 1
                && std::abs (onScreen.getHeight() - cachedScreenBounds.getHeight()) <= 1))
        {
            g.drawImage (*entry.cachedImage, destination.toFloat());
        }
        else
        {
            ReleaseCachedImages();
        }
    }

    // Tested anew instead of with an else, because the branch above may just have dropped the
    // copy; the source is then painted in this same call.
    if (entry.hasImage && entry.cachedImage == nullptr)
    {
        // A 200-pixel source in a 100-pixel destination gives 0.5; an empty source gives 1 and
        // avoids a division by zero.
        float sx = source.getWidth() > 0 ? (float) destination.getWidth() / (float) source.getWidth() : 1.0f;
        float sy = source.getHeight() > 0 ? (float) destination.getHeight() / (float) source.getHeight() : 1.0f;

        // Without scaleToFit the small case keeps its own size. The large case takes 0.5 at
        // display scale 1 and keeps the computed ratio at other scales.
        if (! scaleToFit)
        {
            if (! large)
                sx = sy = 1.0f;
            else if (displayScale == 1.0)
                sx = sy = 0.5f; // the full-quality bitmap is drawn at half its pixel size
        }

        juce::AffineTransform transform;

        // Bitmaps also scale in the large case, while drawables do so only under scaleToFit.
        if (entry.isBitmap ? fit : (scaleToFit && (sx != 1.0f || sy != 1.0f)))
            transform = transform.scaled (sx, sy);

        // The pivot is the middle of a destination at the origin, so rotation must follow scaling
        // and precede the move to the area.
        if (rotate)
            transform = transform.rotated (angle, (float) destination.getWidth() * 0.5f,
                                           (float) destination.getHeight() * 0.5f);

        if (area.has_value())
            transform = transform.translated ((float) area->getX(), (float) area->getY());

        if (entry.isBitmap)
        {
            if (! g.isClipEmpty() && entry.bitmap != nullptr)
                g.drawImageTransformed (*entry.bitmap, transform);
        }
        else if (entry.drawable != nullptr)
        {
            entry.drawable->draw (g, entry.opacity, transform);
        }

        // Made after painting, so the copy first serves the next call.
        if (cacheAsTexture)
            RenderCachedImage (entry, sx, sy);
    }

    if (overlay)
    {
        // 0x4c is 76 of 255, about 30 percent black, standing in for a missing disabled picture.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));

        if (roundDisabledOverlay)
            g.fillEllipse (destination.toFloat());
        else
            g.fillRect (destination);
    }
}

// Renders the entry once at physical size so that later calls can draw it without rescaling. Needs
// a component and an owner with a positive drawing scale, and otherwise leaves the entry uncached.
void JYImageSet::RenderCachedImage (Entry& entry, float sx, float sy)
{
    const double drawingScale = owner != nullptr ? owner->GetDrawingScale() : 0.0;

    if (component == nullptr || drawingScale <= 0.0)
        return;

    // A bitmap drawn at its own size gains nothing from a copy.
    if (entry.isBitmap && (entry.bitmap == nullptr || (sx == 1.0f && sy == 1.0f)))
        return;

    if (! entry.isBitmap && entry.drawable == nullptr)
        return;

    // The size the component takes on the screen: the panel's zoom, the editor's scale and the display's.
    const double scale = drawingScale * GetDisplayScale();
    // Fractions are cut off: 75 units at drawing scale 1.5 and display scale 1.25 make 140.625, so
    // 140 pixels.
    const int width = (int) (component->getWidth() * scale);
    const int height = (int) (component->getHeight() * scale);

    if (width < 1 || height < 1)
        return;

    juce::Image rendered (juce::Image::ARGB, width, height, true, juce::NativeImageType());
    {
        // The inner block ends the graphics context before the image is stored and registered, so
        // pending drawing is finished by then.
        juce::Graphics cacheGraphics (rendered);
        // Draw's factors are combined with the screen scale: 0.5 at scale 2 gives 1, which keeps
        // the source's full detail.
        const auto transform = juce::AffineTransform::scale ((float) (scale * sx), (float) (scale * sy));

        if (entry.isBitmap)
            cacheGraphics.drawImageTransformed (*entry.bitmap, transform);
        else
            entry.drawable->draw (cacheGraphics, 1.0f, transform);
    }

    entry.cachedImage = std::make_unique<juce::Image> (rendered);

    if (auto* textures = GetTextureManager())
        textures->AddTexture (entry.cachedImage.get());

    // Records the size that Draw compares with to decide whether the copy still fits.
    cachedScreenBounds = TopLevelBounds (component->getLocalBounds());
}

void JYImageSet::DrawClipped (juce::Rectangle<int> clip, juce::Graphics& g, std::optional<juce::Rectangle<int>> area)
{
    // Restores the caller's clip region on return. The clip limits what shows without changing the
    // scaling: a clip of the left 50 units of a 100-unit area shows the left half of the picture.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clip);
    Draw (g, normal, false, 0.0f, area);
}
