/*
 * Decodes a skin's pictures from module resources, picks the one that suits the component's size
 * on screen, and paints it. SetFromResource takes over the caller's use of the resource and
 * records its id only once decoding has produced a picture. Release gives that use back, whether a
 * picture is replaced, cleared or destroyed with the panel. Drawing changes nothing: Draw asks
 * ChooseLayer for a layer and only reads it.
 */
#include "core/PanelBackground.h"

#include "core/KolvResource.h"
#include "core/ResourceManager.h"

namespace
{
/** Whether bytes hold an SVG document: the first bytes (at most 128, up to a zero byte), read as Latin-1,
    contain "svg" in any letter case. */
bool LooksLikeSvg (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;

    const auto* bytes = static_cast<const uint8_t*> (data);
    juce::String head;
    // The length test comes before the read of bytes[i], so a short block without a closing zero
    // is not read past its end.
    for (size_t i = 0; i < juce::jmin (numBytes, (size_t) 128) && bytes[i] != 0; ++i)
        head += (juce::juce_wchar) bytes[i];

    // All three letters must lie in the first 128 bytes: an "s" at index 125 is the last that can
    // match.
    return head.containsIgnoreCase ("svg");
}
} // namespace

PanelBackground::~PanelBackground()
{
    // Picture does not give back its resource use when destroyed, so this must happen here.
    Clear();
}

void PanelBackground::Release (Picture& picture)
{
    // A zero id means no use is held. The manager may already be gone at shutdown and must not be
    // created again just for this.
    if (! picture.id.IsZero())
        if (auto* manager = ResourceManager::GetInstanceWithoutCreating())
            manager->RemoveResource (picture.id);

    // Clearing the id as well makes a second Release of the same picture do nothing.
    picture = Picture();
}

void PanelBackground::Clear()
{
    for (auto& picture : layers)
        Release (picture);
}

bool PanelBackground::SetFromResource (const KolvResource* resource, Layer layer, float opacity, const ResourceId& id)
{
    // This returns before Release, so the layer keeps its earlier picture.
    if (resource == nullptr)
        return false;

    auto& picture = layers[layer];
    // The old picture goes before the new one is decoded, so a failed load leaves the layer empty.
    Release (picture);

    const auto* bytes = resource->GetBytes();
    const auto size = resource->GetSize();

    if (LooksLikeSvg (bytes, size))
    {
        picture.drawing = juce::Drawable::createFromImageData (bytes, size);
        if (picture.drawing != nullptr)
            picture.naturalBounds = picture.drawing->getDrawableBounds().toNearestInt();
    }
    else if (size > 0 && size <= (size_t) std::numeric_limits<int>::max())
    {
        // The cache takes an int length, hence the upper limit checked above.
        picture.bitmap = juce::ImageCache::getFromMemory (bytes, (int) size);
        if (picture.bitmap.isValid())
            picture.naturalBounds = picture.bitmap.getBounds();
    }

    if (picture.drawing == nullptr && ! picture.bitmap.isValid())
    {
        // picture.id is not set yet, so Release would not find this use; it is given back through
        // the parameter instead.
        picture = Picture();
        if (! id.IsZero())
            if (auto* manager = ResourceManager::GetInstanceWithoutCreating())
                manager->RemoveResource (id);
        return false;
    }

    picture.filled = true;
    picture.opacity = opacity;
    picture.id = id;
    return true;
}

float PanelBackground::GetMainDisplayScale()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return (float) display->scale;
    return 1.0f;
}

int PanelBackground::ChooseLayer (const juce::Component& component, float displayScale) const
{
    const auto& full = layers[fullQuality];
    const auto& low = layers[lowQuality];

    if (! full.filled)
        return low.filled ? (int) lowQuality : -1;
    if (! low.filled)
        return fullQuality;

    // Converting to the top-level component's coordinates includes any scaling applied between the
    // two.
    auto onScreen = component.getLocalBounds();
    if (auto* top = component.getTopLevelComponent(); top != nullptr && top != &component)
        onScreen = top->getLocalArea (&component, component.getLocalBounds());

    int width = onScreen.getWidth(), height = onScreen.getHeight();
    if (displayScale != 1.0f)
    {
        width = (int) ((float) width * displayScale);
        height = (int) ((float) height * displayScale);
    }

    // One fitting direction is enough. With a low-quality picture of 800 x 600, an on-screen size
    // of 800 x 900 picks it, while 801 x 601 picks the full-quality one.
    return width <= low.naturalBounds.getWidth() || height <= low.naturalBounds.getHeight() ? (int) lowQuality
                                                                                              : (int) fullQuality;
}

void PanelBackground::Draw (juce::Graphics& g, const juce::Component& component, float displayScale) const
{
    const int chosen = ChooseLayer (component, displayScale);
    if (chosen < 0)
        return;

    const auto& picture = layers[chosen];
    // A full-quality picture that is alone in its layers is not scaled, so both layers must be
    // filled here.
    const bool large = chosen == fullQuality && layers[lowQuality].filled;

    // A drawing is shown at its natural size; a full-quality bitmap chosen over a low-quality one is shown at half
    // its pixel size on a display scale of 1.0 and stretched over the component on other scales.
    auto transform = juce::AffineTransform();
    // The check for empty bounds also keeps the divisions below from dividing by zero.
    if (large && picture.bitmap.isValid() && ! picture.naturalBounds.isEmpty())
    {
        // A 1600 x 1200 bitmap on a 1200 x 900 component covers 800 x 600 at scale 1.0, but is
        // scaled by 0.75 to fill the component at 1.5. The component's local size is used because
        // g draws in local coordinates.
        if (displayScale == 1.0f)
            transform = juce::AffineTransform::scale (0.5f);
        else
            transform = juce::AffineTransform::scale ((float) component.getWidth() / (float) picture.naturalBounds.getWidth(),
                                                      (float) component.getHeight() / (float) picture.naturalBounds.getHeight());
    }

    if (picture.bitmap.isValid())
    {
        if (! g.getClipBounds().isEmpty())
            g.drawImageTransformed (picture.bitmap, transform);
    }
    else if (picture.drawing != nullptr)
    {
        // The transform is still the identity here, since only a valid bitmap changes it.
        picture.drawing->draw (g, picture.opacity, transform);
    }
}
