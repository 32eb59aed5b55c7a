/*
 * Keeps one parsed drawable per source address for the whole process and counts its uses. A lookup
 * either raises the count of an existing entry or parses the bytes and enters them; a release
 * lowers the count and erases the entry at zero. Users of the cache are counted apart from uses of
 * drawables: when the last user goes, all entries are deleted whatever their counts, so no pointer
 * obtained from here may be used after that.
 */
#include "graphics/SharedImageCache.h"

#include "platform/TimeStampLogger.h"
#include "platform/XmlInput.h"
#include "graphics/ImageDecoding.h"

namespace
{
/** The SVG document in the bytes, parsed by JUCE's SVG reader; null for anything else. Bitmap data never reaches
    JUCE's bitmap decoders from here, a document that declares entities is refused (JUCE's XML reader expands them
    without bound), and so is one that XmlInput refuses. */
std::unique_ptr<juce::Drawable> ParseSvg (const void* data, int size)
{
    // An unknown format is the wanted answer here: a recognised bitmap format ends the attempt.
    if (ImageDecoding::IdentifyFormat (data, (size_t) size) != ImageDecoding::Format::unknown)
        return nullptr;

    // Decoded before the search below, since in UTF-16 data the word would not appear as plain
    // consecutive bytes.
    const auto text = juce::String::createStringFromData (data, size);

    if (text.containsIgnoreCase ("<!ENTITY"))
    {
        TimeStampLogger::Write ("SharedImageCache: an SVG document that declares entities was not loaded");
        return nullptr;
    }

    // The checks of every XML from outside: JUCE's reader mishandles some shapes of it (see XmlInput).
    juce::String problem;
    if (! XmlInput::Check (text.toRawUTF8(), text.getNumBytesAsUTF8(), problem))
    {
        TimeStampLogger::Write ("SharedImageCache: an SVG document was not loaded: " + problem);
        return nullptr;
    }

    if (auto svg = juce::parseXMLIfTagMatches (text, "svg"))
        return juce::Drawable::createFromSVG (*svg);

    return nullptr;
}

std::unique_ptr<SharedImageCache>& CacheInstance()
{
    // Returned by reference so that callers can fill and reset the pointer itself.
    static std::unique_ptr<SharedImageCache> instance;
    return instance;
}

// Kept outside the cache object, because a lookup can create the cache while there are no users.
int userCount = 0;
} // namespace

SharedImageCache::~SharedImageCache() = default;

SharedImageCache& SharedImageCache::GetOrCreate()
{
    auto& instance = CacheInstance();

    // Plain new, as std::make_unique cannot reach the private constructor.
    if (instance == nullptr)
        instance.reset (new SharedImageCache());

    return *instance;
}

bool SharedImageCache::Exists()
{
    return CacheInstance() != nullptr;
}

juce::Drawable* SharedImageCache::Find (const void* data, int size)
{
    auto& cache = GetOrCreate();

    if (data == nullptr || size <= 0)
        return nullptr;

    for (auto& item : cache.items)
    {
        // A hit does not look at the bytes again, so the data at an address must not change while
        // its entry exists.
        if (item.sourceData == data)
        {
            ++item.useCount;
            return item.drawable.get();
        }
    }

    auto parsed = ParseSvg (data, size);

    // If the cast fails, parsed still owns the drawable and deletes it on return, with nothing
    // entered.
    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (parsed.get()))
    {
        parsed.release();
        // The entry takes over the ownership just released. When the vector grows it moves the
        // owning pointers, not the drawables, so addresses given out earlier stay valid.
        cache.items.push_back ({ std::unique_ptr<juce::DrawableComposite> (composite), data, size, 1 });
        return composite;
    }

    return nullptr;
}

juce::Drawable* SharedImageCache::AddRef (juce::Drawable* drawable)
{
    // Tests for the cache instead of creating it: without a cache there can be no entry to find.
    if (drawable == nullptr || ! Exists())
        return nullptr;

    for (auto& item : CacheInstance()->items)
    {
        if (item.drawable.get() == drawable)
        {
            ++item.useCount;
            return drawable;
        }
    }

    return nullptr;
}

void SharedImageCache::Release (juce::Drawable* drawable)
{
    if (drawable == nullptr || ! Exists())
        return;

    auto& items = CacheInstance()->items;

    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        if (it->drawable.get() == drawable)
        {
            // The base of a reverse iterator lies one element further on. With three items and the
            // match at index 2, base() is the end, and stepping once more first gives index 2. The
            // loop is left at once because erasing invalidates the iterator.
            if (--it->useCount < 1)
                items.erase (std::next (it).base());

            return;
        }
    }
}

void SharedImageCache::Clear()
{
    if (Exists())
        CacheInstance()->items.clear();
}

void SharedImageCache::AddUser()
{
    GetOrCreate();
    ++userCount;
}

void SharedImageCache::RemoveUser()
{
    if (--userCount > 0)
        return;

    // Brings the count back to zero when a surplus call has taken it to -1, so the next user
    // counts as the first.
    userCount = 0;
    Clear();
    CacheInstance().reset();
}

int SharedImageCache::GetUseCount (const juce::Drawable* drawable)
{
    if (drawable == nullptr || ! Exists())
        return 0;

    for (const auto& item : CacheInstance()->items)
        if (item.drawable.get() == drawable)
            return item.useCount;

    return 0;
}

int SharedImageCache::GetUserCount() noexcept
{
    return userCount;
}

int SharedImageCache::GetNumItems()
{
    return Exists() ? (int) CacheInstance()->items.size() : 0;
}
