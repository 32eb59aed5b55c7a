#pragma once
#include <juce_core/juce_core.h>

/** Checks the chunks of WAV (RIFF, RF64) and AIFF (AIFF, AIFC) data against the data before JUCE's readers parse
    them. Those readers trust every size and count in the file: a chunk that claims more bytes than the data holds
    makes them allocate what it claims and walk counts of billions, and some chunk contents are read past their
    end. Data that any of the chunks the readers parse would make inconsistent is refused whole.

    Refused: a chunk the readers parse (format, metadata, markers, comments, categories) that runs past the end of
    the data or past its enclosing list, or is larger than maxChunkBytes; metadata chunks of more than
    maxMetadataBytes together; counts of entries that the chunk cannot hold; a format with no channels, more than
    maxChannels, a sample size other than 8, 16, 24 or 32 bits, a rate of 0 or beyond 2^31 - 1, or a channel mask
    with its top bit set; an XML metadata chunk that declares entities or that XmlInput refuses; a category chunk whose tags would be read
    past its end. The sound data chunk itself may be cut (the decoder refuses that with its own reason).

    Data of other kinds (FLAC, Ogg Vorbis, anything else) passes unchecked. Any thread; no shared state. */
namespace SoundContainerCheck
{
/** The largest single chunk that the readers parse into memory. */
constexpr juce::int64 maxChunkBytes = juce::int64 (1) << 20;

/** The most bytes of parsed chunks one sound may hold together. */
constexpr juce::int64 maxMetadataBytes = juce::int64 (4) << 20;

/** The most channels a sound may declare. */
constexpr int maxChannels = 64;

/** True when JUCE's readers may parse the stream (or it is neither WAV nor AIFF); false with the reason in
    `problem`. Reads the stream from its start and leaves it at its start. */
bool Check (juce::InputStream& stream, juce::String& problem);
} // namespace SoundContainerCheck
