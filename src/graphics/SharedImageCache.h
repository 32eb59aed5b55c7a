#pragma once
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** The process-wide store of parsed SVG drawables, shared by every plug-in instance in the process.

    Items are keyed by the address of the source bytes (module resources and built-in data keep one address for
    their lifetime; the byte count is not part of the key) and carry a use count: every successful Find and AddRef
    is one use, given back by one Release; the last Release deletes the drawable. The cache itself lives from the
    first core (or the first lookup) until the last user goes: each JYCore calls AddUser when constructed and
    RemoveUser when destroyed, and so does the process-wide look and feel, whose built-in image sets hold drawables
    from here for as long as it lives (it may outlive every core).

    Threads: message thread only; no lock.
*/
class SharedImageCache
{
public:
    /** The drawable parsed from the bytes at this address, its use count raised; parsed and entered with one use
        when the address is new. Null (nothing entered) when the bytes are not an SVG document: bitmap data is not
        kept here. Creates the cache when there is none. */
    static juce::Drawable* Find (const void* data, int size);

    /** Raises the use count of the item holding the drawable; returns it, or null when no item holds it. */
    static juce::Drawable* AddRef (juce::Drawable* drawable);

    /** Lowers the use count of the item holding the drawable, deleting the drawable and its item at zero. Does
        nothing for a drawable the cache does not hold (or null). */
    static void Release (juce::Drawable* drawable);

    /** Deletes every drawable and empties the cache (the cache object stays). */
    static void Clear();

    /** One more user (a core or the look and feel); creates the cache when missing. */
    static void AddUser();

    /** One user less; the last one clears and deletes the cache. */
    static void RemoveUser();

    //==================================================================================================================
    /** The use count of the item holding the drawable; 0 when none holds it. */
    static int GetUseCount (const juce::Drawable* drawable);

    /** The number of items (0 when the cache does not exist). */
    static int GetNumItems();

    /** Whether the cache object exists. */
    static bool Exists();

    /** The number of users (cores and the process-wide look and feel). */
    static int GetUserCount() noexcept;

    ~SharedImageCache();

private:
    struct Item
    {
        std::unique_ptr<juce::DrawableComposite> drawable;
        const void* sourceData = nullptr;
        int sourceSize = 0;
        int useCount = 0;
    };

    SharedImageCache() = default;
    static SharedImageCache& GetOrCreate();

    std::vector<Item> items;

    JUCE_DECLARE_NON_COPYABLE (SharedImageCache)
};
