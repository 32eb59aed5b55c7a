#pragma once
#include <juce_graphics/juce_graphics.h>

#include "core/KolvResource.h"

/** The process-wide table of module resources, shared by every plug-in instance, so that two instances of one
    module hold one copy of each resource.

    Uses: every resource in the table has a use count. Entering a resource gives it its first use, FindResource
    with addUse adds one, RemoveResource takes one away and removes (and frees) the resource when its last use
    goes. Whoever entered a resource or found it with a use gives that use back exactly once.

    Fonts do not stay in the table: their font files are registered as typefaces, found by name.

    Threads: message thread only; the manager has no lock. The user count follows the live JYCore objects.
*/
class ResourceManager
{
public:
    /** The manager, created on first use. */
    static ResourceManager* GetInstance();

    /** The manager when it exists, else null; creates nothing. */
    static ResourceManager* GetInstanceWithoutCreating() noexcept;

    /** Creates the manager when missing and counts one more user (one per JYCore). */
    static void AddUser();

    /** Counts one user less; the last one deletes the manager with its table and fonts. */
    static void RemoveUser();

    static int GetUserCount() noexcept;

    //==============================================================================================================
    /** The resource with this id, or null. With addUse, a found resource gains one use. */
    KolvResource* FindResource (const ResourceId& id, bool addUse);

    /** Gives back one use; the last use removes the resource from the table and frees it. An id that is not in the
        table does nothing. */
    void RemoveResource (const ResourceId& id);

    /** Enters every child of a resource file's "resources" tree, in order. A child whose id is in the table
        already is skipped and gives the existing resource one more use; font resources are registered as
        typefaces and leave the table at once. Returns the ids of the uses taken (one entry per use, so a
        repeated id appears once per time it was taken); the caller gives each back. */
    juce::Array<ResourceId> AddResourcesFromTree (const juce::ValueTree& resources);

    /** An image file as a resource of type 1 (the bytes are not decoded here): files whose extension (from the
        last dot after the last path separator, compared in lower case) is ".svg", ".png", ".jpg", ".gif" or
        ".bmp" go to LoadFileResource; others give null. */
    KolvResource* LoadImage (const juce::String& fileName, const ResourceId& id);

    /** The resource with this id, found with a use; else every byte of the file entered as a new resource with
        the id and type (its first use is the caller's). Null, and nothing entered, when the file cannot be
        opened, is empty or cannot be read completely. */
    KolvResource* LoadFileResource (const ResourceId& id, int type, const juce::String& fileName);

    /** Reads a font resource's data as a value tree and registers the font file held in its binary property
        "extra font.windowsBuffer" as a typeface named by "extra font.fileName". Nothing happens when the data is
        not a tree, the property is missing or empty, or the bytes are not a usable font. */
    void RegisterFonts (const KolvResource& font);

    /** The first registered font whose name equals the given one without regard to case; null for an empty name
        or when none matches. */
    juce::Typeface::Ptr FindFont (const juce::String& name) const;

    //==============================================================================================================
    /** Number of resources in the table. */
    int GetNumResources() const noexcept { return entries.size(); }

    /** The use count of a resource; 0 when the id is not in the table. */
    int GetUseCount (const ResourceId& id) const;

    /** Number of registered fonts. */
    int GetNumFonts() const noexcept { return (int) fonts.size(); }

    ~ResourceManager();

private:
    ResourceManager() = default;

    struct Entry
    {
        KolvResource::Ptr resource;
        int uses = 0;
    };

    struct Font
    {
        juce::Typeface::Ptr typeface;
        juce::String name;
    };

    /** Index of the first entry whose id is not below the given one. */
    int LowerBound (const ResourceId& id) const;
    int IndexOf (const ResourceId& id) const;

    /** Inserts a resource after any entries with an equal id, with one use. */
    void Enter (KolvResource::Ptr resource);

    juce::Array<Entry> entries;  // ascending by id
    std::vector<Font> fonts;     // in registration order

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResourceManager)
};
