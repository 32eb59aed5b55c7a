#pragma once
#include <juce_data_structures/juce_data_structures.h>

#include "core/ResourceId.h"

/** One module resource: an image, a skin, a font, a sound or any other block of bytes, identified by a 16-byte id.

    Resources live in the process-wide ResourceManager, which counts their uses. A resource's bytes never move
    while it exists, so decoded images may be cached by the address of its data.

    Message thread only (as the manager).
*/
class KolvResource : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<KolvResource>;

    /** Resource types this system interprets itself; the controls interpret the others. */
    enum Type : int
    {
        imageFileType = 1,  ///< an image loaded from a file named by a skin
        skinType = 4,       ///< a skin: a value tree in the data
        fontType = 6        ///< a font: a value tree holding the font file in the data
    };

    /** A key for searching the table: the id, no type and no data. */
    explicit KolvResource (const ResourceId& id);

    /** A resource read from one child of a resource file's "resources" tree (LoadFromTree). */
    explicit KolvResource (const juce::ValueTree& child);

    /** A resource holding every byte of a file, or null when the file cannot be opened, is empty or cannot be read
        completely. */
    static Ptr FromFile (const ResourceId& id, int type, const juce::String& fileName);

    /** Empties the data and reads the id from the child's "id" text; when the id is not all zero, the type
        becomes "type" read as an integer and the data a copy of the binary block in "data" (none when "data"
        holds no block). With an all-zero id type and data stay 0 and empty. */
    void LoadFromTree (const juce::ValueTree& child);

    const ResourceId& GetId() const noexcept { return id; }
    int GetType() const noexcept { return type; }
    const juce::MemoryBlock& GetData() const noexcept { return data; }
    const void* GetBytes() const noexcept { return data.getData(); }
    size_t GetSize() const noexcept { return data.getSize(); }
    const juce::String& GetSourceFile() const noexcept { return sourceFile; }

private:
    ResourceId id;
    int type = 0;
    juce::MemoryBlock data;
    juce::String sourceFile;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KolvResource)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvResource)
};
