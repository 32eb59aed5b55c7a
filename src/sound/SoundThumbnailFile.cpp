#include "sound/SoundThumbnailFile.h"

namespace
{
/** Whether the bytes are a thumbnail as the framework stores it: "jatm", the sizes, then one min/max byte pair per
    point and channel, with sizes that the framework can rebuild the thumbnail from. */
bool IsValidThumbnailData (const juce::MemoryBlock& data)
{
    constexpr size_t headerSize = 52;
    if (data.getSize() < headerSize)
        return false;

    juce::MemoryInputStream in (data, false);
    if (in.readByte() != 'j' || in.readByte() != 'a' || in.readByte() != 't' || in.readByte() != 'm')
        return false;

    const int samplesPerPoint = in.readInt();
    const auto totalSamples = in.readInt64();
    const auto finishedSamples = in.readInt64();
    const int numPoints = in.readInt();
    const int numChannels = in.readInt();
    const int sampleRate = in.readInt();

    if (samplesPerPoint <= 0 || totalSamples < 0 || finishedSamples < 0 || finishedSamples > totalSamples
        || numPoints < 0 || numChannels < 1 || numChannels > 64 || sampleRate <= 0)
        return false;

    return (juce::uint64) numPoints * (juce::uint64) numChannels * 2u <= data.getSize() - headerSize;
}
} // namespace

bool SoundThumbnailFile::Filter (juce::InputStream& input, juce::OutputStream& output, int maxEntries,
                                 int& droppedEntries)
{
    droppedEntries = 0;

    if (input.readInt() != magic)
        return false;

    const int count = juce::jlimit (0, maxEntries, input.readInt());

    juce::MemoryOutputStream entries;
    int kept = 0;

    for (int i = 0; i < count && ! input.isExhausted(); ++i)
    {
        const auto total = input.getTotalLength();

        if (total >= 0 && total - input.getPosition() < 16)
        {
            // Cut inside an entry's hash or size.
            ++droppedEntries;
            break;
        }

        const auto hash = input.readInt64();
        const auto size = input.readInt64();

        juce::MemoryBlock data;
        if (size < 0 || (total >= 0 && size > total - input.getPosition()))
        {
            // A damaged or cut size: what follows cannot be found again.
            ++droppedEntries;
            break;
        }

        input.readIntoMemoryBlock (data, (ssize_t) size);

        if (size > 0 && ! IsValidThumbnailData (data))
        {
            ++droppedEntries;
            continue;
        }

        entries.writeInt64 (hash);
        entries.writeInt64 ((juce::int64) data.getSize());
        entries << data;
        ++kept;
    }

    output.writeInt (magic);
    output.writeInt (kept);
    output << entries.getMemoryBlock();
    return true;
}
