/*
 * Shares module resources between instances through one sorted table whose entries carry use
 * counts. Loading first looks an id up and takes a use of what it finds; only a miss builds a new
 * resource and enters it with its first use. Fonts take a side path: their data is parsed, checked
 * and turned into a typeface in a separate list, and the table entry is dropped again. AddUser and
 * RemoveUser bound the lifetime of the whole manager, so pointers from it must not outlive the
 * last user.
 */
#include "core/ResourceManager.h"

#include "core/SafeValueTreeReader.h"
#include "platform/TimeStampLogger.h"
#include "platform/FontDataCheck.h"

namespace
{
// A function-local static is built on the first call, so no other file's static initialisation can
// meet it unconstructed.
std::unique_ptr<ResourceManager>& Instance()
{
    static std::unique_ptr<ResourceManager> instance;
    return instance;
}

int& UserCount()
{
    static int count = 0;
    return count;
}

const juce::Identifier idProperty { "id" };
const juce::Identifier fontBufferProperty { "extra font.windowsBuffer" };
const juce::Identifier fontNameProperty { "extra font.fileName" };

/** The extension of a file name: from the last dot to the end, lower-cased, when that dot follows the last path
    separator; empty otherwise. */
juce::String ExtensionOf (const juce::String& fileName)
{
    // In "a.b/font" the dot is at 1 and the separator at 3, so the result is empty. With neither
    // present both are -1, which also gives empty.
    const int dot = fileName.lastIndexOfChar ('.');
    const int separator = juce::jmax (fileName.lastIndexOfChar ('/'), fileName.lastIndexOfChar ('\\'));
    return dot > separator ? fileName.substring (dot).toLowerCase() : juce::String();
}
} // namespace

ResourceManager* ResourceManager::GetInstance()
{
    auto& instance = Instance();
    if (instance == nullptr)
        instance.reset (new ResourceManager());
    return instance.get();
}

ResourceManager* ResourceManager::GetInstanceWithoutCreating() noexcept
{
    return Instance().get();
}

void ResourceManager::AddUser()
{
    GetInstance();
    ++UserCount();
}

void ResourceManager::RemoveUser()
{
    // An unmatched call would take the count below zero; it is put back to 0 so that the next
    // AddUser counts from 1 again.
    if (--UserCount() <= 0)
    {
        UserCount() = 0;
        Instance().reset();
    }
}

int ResourceManager::GetUserCount() noexcept
{
    return UserCount();
}

ResourceManager::~ResourceManager() = default;

//==================================================================================================================

int ResourceManager::LowerBound (const ResourceId& id) const
{
    // Binary search: entries before low are below the id and entries from high on are not. It ends
    // with low == high, which equals entries.size() when every id is smaller, so callers check the
    // index before using it.
    int low = 0, high = entries.size();
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (entries.getReference (middle).resource->GetId() < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int ResourceManager::IndexOf (const ResourceId& id) const
{
    const int index = LowerBound (id);
    return index < entries.size() && entries.getReference (index).resource->GetId() == id ? index : -1;
}

void ResourceManager::Enter (KolvResource::Ptr resource)
{
    int index = LowerBound (resource->GetId());
    // Steps over equal ids, so an entry already there stays first and remains the one that IndexOf
    // finds.
    while (index < entries.size() && entries.getReference (index).resource->GetId() == resource->GetId())
        ++index;

    entries.insert (index, Entry { std::move (resource), 1 });
}

KolvResource* ResourceManager::FindResource (const ResourceId& id, bool addUse)
{
    const int index = IndexOf (id);
    if (index < 0)
        return nullptr;

    auto& entry = entries.getReference (index);
    if (addUse)
        ++entry.uses;
    return entry.resource.get();
}

void ResourceManager::RemoveResource (const ResourceId& id)
{
    const int index = IndexOf (id);
    if (index < 0)
        return;

    // The reference points into the array and must not be used after the removal.
    auto& entry = entries.getReference (index);
    if (entry.uses <= 1)
        entries.remove (index);
    else
        --entry.uses;
}

int ResourceManager::GetUseCount (const ResourceId& id) const
{
    const int index = IndexOf (id);
    return index < 0 ? 0 : entries.getReference (index).uses;
}

juce::Array<ResourceId> ResourceManager::AddResourcesFromTree (const juce::ValueTree& resources)
{
    juce::Array<ResourceId> usesTaken;

    for (const auto& child : resources)
    {
        const auto id = ResourceId::FromText (child[idProperty].toString());

        // A lookup that succeeds has already added the use, so the id is recorded as well. A new
        // id listed twice in one tree ends with two uses and two entries in usesTaken.
        if (FindResource (id, true) != nullptr)
        {
            usesTaken.add (id);
            continue;
        }

        KolvResource::Ptr resource = new KolvResource (child);
        Enter (resource);

        // The id of a font is not added to usesTaken, because its only use is given back here; a
        // caller returning it again could take a use from someone else.
        if (resource->GetType() == KolvResource::fontType)
        {
            RegisterFonts (*resource);
            RemoveResource (id);
            continue;
        }

        usesTaken.add (id);
    }

    return usesTaken;
}

KolvResource* ResourceManager::LoadImage (const juce::String& fileName, const ResourceId& id)
{
    static const juce::StringArray imageExtensions { ".svg", ".png", ".jpg", ".gif", ".bmp" };

    // The list holds lower-case texts and contains() is case-sensitive, so this relies on
    // ExtensionOf lowering its result.
    if (! imageExtensions.contains (ExtensionOf (fileName)))
        return nullptr;

    return LoadFileResource (id, KolvResource::imageFileType, fileName);
}

KolvResource* ResourceManager::LoadFileResource (const ResourceId& id, int type, const juce::String& fileName)
{
    // The id alone decides: when it is already in the table, neither the type nor the file name is
    // looked at and the file is not opened.
    if (auto* existing = FindResource (id, true))
        return existing;

    auto resource = KolvResource::FromFile (id, type, fileName);
    if (resource == nullptr)
        return nullptr;

    Enter (resource);
    // The raw pointer stays valid because the table holds its own reference, for as long as the
    // caller keeps its use.
    return resource.get();
}

void ResourceManager::RegisterFonts (const KolvResource& font)
{
    juce::String problem;
    const auto tree = SafeValueTreeReader::Read (font.GetBytes(), font.GetSize(), &problem);
    if (! tree.isValid())
    {
        TimeStampLogger::Write ("Font resource " + font.GetId().ToText() + " could not be read: " + problem);
        return;
    }

    const auto* fontFile = tree[fontBufferProperty].getBinaryData();
    if (fontFile == nullptr || fontFile->isEmpty())
        return;

    juce::Typeface::Ptr typeface;
    // The bytes are checked before they reach the system's font code. Failing the check and
    // failing to create the typeface both leave it null and share the message below.
    if (IsUsableFontData (fontFile->getData(), fontFile->getSize()))
        typeface = juce::Typeface::createSystemTypefaceFor (fontFile->getData(), fontFile->getSize());

    if (typeface == nullptr)
    {
        TimeStampLogger::Write ("Font resource " + font.GetId().ToText() + " holds no usable font: "
                                + tree[fontNameProperty].toString().quoted());
        return;
    }

    fonts.push_back ({ typeface, tree[fontNameProperty].toString() });
}

juce::Typeface::Ptr ResourceManager::FindFont (const juce::String& name) const
{
    if (name.isEmpty())
        return nullptr;

    for (const auto& font : fonts)
        if (font.name.equalsIgnoreCase (name))
            return font.typeface;

    return nullptr;
}
