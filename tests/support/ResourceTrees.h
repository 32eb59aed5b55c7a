#pragma once
// Builders for module resources, skins and resource files in the tests.
#include <juce_graphics/juce_graphics.h>

#include "core/ResourceId.h"

namespace oxnel::test
{
/** An id that no other test uses (the resource manager lives as long as the process). */
inline ResourceId UniqueId()
{
    static juce::Random random (0x5eed);
    static uint32_t counter = 0;
    ResourceId id;
    id.bytes[0] = 0xee;
    const auto serial = ++counter;
    std::memcpy (id.bytes.data() + 1, &serial, sizeof (serial));
    for (size_t i = 1 + sizeof (serial); i < id.bytes.size(); ++i)
        id.bytes[i] = (uint8_t) random.nextInt (256);
    return id;
}

/** A tree in JUCE's binary format. */
inline juce::MemoryBlock TreeBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** One child of a resource file's "resources" tree. */
inline juce::ValueTree ResourceChild (const ResourceId& id, int type, const juce::MemoryBlock& data)
{
    juce::ValueTree child ("resource");
    child.setProperty ("id", id.ToText(), nullptr);
    child.setProperty ("type", type, nullptr);
    child.setProperty ("data", data, nullptr);
    return child;
}

/** A "resources" tree holding the given children. */
inline juce::ValueTree ResourcesOf (std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree resources ("resources");
    for (const auto& child : children)
        resources.appendChild (child, nullptr);
    return resources;
}

/** One entry of a skin section. */
struct SkinEntry
{
    juce::String section, key;
    ResourceId id;
    juce::String type { "image" };
};

/** Adds entries to a skin tree's sections (sections made as needed, in order of first mention). */
template <typename Entries>
void AddSkinEntries (juce::ValueTree& skin, const Entries& entries)
{
    auto sections = skin.getChildWithName ("Sections");
    for (const auto& e : entries)
    {
        auto section = sections.getOrCreateChildWithName (juce::Identifier (e.section), nullptr);
        juce::ValueTree entry { juce::Identifier (e.key) };
        entry.setProperty ("ID", e.id.ToText(), nullptr);
        entry.setProperty ("Type", e.type, nullptr);
        section.appendChild (entry, nullptr);
    }
}

/** A skin tree with an id, a name and entries (sections made as needed, in order of first mention). */
inline juce::ValueTree SkinTree (const ResourceId& id, const juce::String& name, std::initializer_list<SkinEntry> entries)
{
    juce::ValueTree skin ("skin");
    skin.setProperty ("ID", id.ToText(), nullptr);
    skin.setProperty ("Name", name, nullptr);
    juce::ValueTree sections ("Sections");
    skin.appendChild (sections, nullptr);

    AddSkinEntries (skin, entries);
    return skin;
}

/** A PNG of one colour. */
inline juce::MemoryBlock PngBytes (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A font file installed on this machine, or an invalid file. */
inline juce::File AnySystemFontFile()
{
    for (const auto* path : { "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" })
        if (juce::File (path).existsAsFile())
            return juce::File (path);

    const auto found = juce::File ("/usr/share/fonts").findChildFiles (juce::File::findFiles, true, "*.ttf");
    return found.isEmpty() ? juce::File() : found.getFirst();
}

/** A font resource's data: a tree holding the font file and its name. */
inline juce::MemoryBlock FontData (const juce::MemoryBlock& fontFile, const juce::String& name)
{
    juce::ValueTree font ("font");
    font.setProperty ("extra font.windowsBuffer", fontFile, nullptr);
    font.setProperty ("extra font.fileName", name, nullptr);
    return TreeBytes (font);
}
} // namespace oxnel::test
