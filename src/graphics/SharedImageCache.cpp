#include "graphics/SharedImageCache.h"

namespace
{
std::unique_ptr<SharedImageCache>& CacheInstance()
{
    static std::unique_ptr<SharedImageCache> instance;
    return instance;
}

int userCount = 0;
} // namespace

SharedImageCache::~SharedImageCache() = default;

SharedImageCache& SharedImageCache::GetOrCreate()
{
    auto& instance = CacheInstance();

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
        if (item.sourceData == data)
        {
            ++item.useCount;
            return item.drawable.get();
        }
    }

    juce::MemoryInputStream stream (data, (size_t) size, false);
    auto parsed = juce::Drawable::createFromImageDataStream (stream);

    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (parsed.get()))
    {
        parsed.release();
        cache.items.push_back ({ std::unique_ptr<juce::DrawableComposite> (composite), data, size, 1 });
        return composite;
    }

    return nullptr;
}

juce::Drawable* SharedImageCache::AddRef (juce::Drawable* drawable)
{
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
