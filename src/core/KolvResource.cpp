/*
 * Fills a resource's id, type and bytes from a value tree child or from a whole file on disk. The
 * file route hands out an object only once every byte has been read, and it alone records the
 * source file name.
 */
#include "core/KolvResource.h"

#include "platform/SafeNumbers.h"

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier typeProperty { "type" };
const juce::Identifier dataProperty { "data" };
} // namespace

KolvResource::KolvResource (const ResourceId& resourceId) : id (resourceId) {}

KolvResource::KolvResource (const juce::ValueTree& child)
{
    LoadFromTree (child);
}

KolvResource::Ptr KolvResource::FromFile (const ResourceId& resourceId, int resourceType, const juce::String& fileName)
{
    // juce::File expects an absolute path; a relative one would trigger its debug assertion.
    if (! juce::File::isAbsolutePath (fileName))
        return nullptr;

    const juce::File file (fileName);
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;

    const auto expected = in.getTotalLength();
    // The read below takes an int count, so a length above 2147483647 is refused here along with
    // zero.
    if (expected <= 0 || expected > std::numeric_limits<int>::max())
        return nullptr;

    Ptr resource = new KolvResource (resourceId);
    resource->data.setSize ((size_t) expected);
    if (in.read (resource->data.getData(), (int) expected) != (int) expected)
        return nullptr;

    resource->type = resourceType;
    resource->sourceFile = fileName;
    return resource;
}

void KolvResource::LoadFromTree (const juce::ValueTree& child)
{
    data.reset();
    // Cleared before the id check, so the early return leaves nothing of an earlier load behind.
    type = 0;
    id = ResourceId::FromText (child[idProperty].toString());

    if (id.IsZero())
        return;

    type = SafeNumbers::IntFromVar (child[typeProperty]);

    // JUCE's block assignment copies from the null data of an empty block (undefined): an empty block stays as
    // reset left it.
    if (const auto* block = child[dataProperty].getBinaryData(); block != nullptr && ! block->isEmpty())
        data = *block;
}
