#include "core/KolvResource.h"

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
    if (! juce::File::isAbsolutePath (fileName))
        return nullptr;

    const juce::File file (fileName);
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;

    const auto expected = in.getTotalLength();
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
    type = 0;
    id = ResourceId::FromText (child[idProperty].toString());

    if (id.IsZero())
        return;

    type = (int) child[typeProperty];

    if (const auto* block = child[dataProperty].getBinaryData())
        data = *block;
}
