/*
 * Walks the chunks of WAV and AIFF data ahead of the format readers and refuses data whose
 * declared sizes, counts or text do not fit what holds them. Check recognises the container by its
 * first twelve bytes and hands a ChunkReader to CheckWav or CheckAiff; other data passes
 * unexamined. Chunks the readers parse are loaded through ReadParsedChunk, which limits their size
 * before memory is taken, and some then get a check of their own. The first refusal ends the walk
 * with its reason in `problem`.
 */
#include "sound/SoundContainerCheck.h"

#include <cstring>

#include "platform/Utf8Check.h"
#include "platform/XmlInput.h"

namespace
{
using juce::int64;
using juce::uint8;

juce::uint32 Little32 (const uint8* p) { return juce::ByteOrder::littleEndianInt (p); }
int Little16 (const uint8* p) { return (int) juce::ByteOrder::littleEndianShort (p); }
juce::uint32 Big32 (const uint8* p) { return juce::ByteOrder::bigEndianInt (p); }
int Big16 (const uint8* p) { return (int) juce::ByteOrder::bigEndianShort (p); }

// Compares exactly four bytes without looking for a terminator, so `id` must have four readable
// bytes and a shorter chunk name needs its trailing space, as in "fmt ".
bool Is (const uint8* id, const char* name) { return std::memcmp (id, name, 4) == 0; }

// Bytes outside printable ASCII become question marks, so a damaged chunk name cannot put control
// characters into the message.
juce::String Name (const uint8* id)
{
    juce::String name;
    for (int i = 0; i < 4; ++i)
        name << (id[i] >= 0x20 && id[i] < 0x7f ? juce::String::charToString ((juce::juce_wchar) id[i]) : "?");
    return "\"" + name + "\"";
}

/** Reads exact byte ranges of the stream; counts the bytes of parsed chunks against the budget. */
class ChunkReader
{
public:
    explicit ChunkReader (juce::InputStream& source) : stream (source), length (source.getTotalLength()) {}

    // The count is narrowed to int for the stream, so callers ask for short headers or for chunks
    // already held to maxChunkBytes. A short read counts as failure.
    bool Read (int64 position, void* destination, int64 numBytes)
    {
        return position >= 0 && numBytes >= 0 && position + numBytes <= length && stream.setPosition (position)
               && stream.read (destination, (int) numBytes) == (int) numBytes;
    }

    /** The content of a chunk the readers parse, after checking it against the data and the budgets. */
    bool ReadParsedChunk (const uint8* id, int64 contentStart, int64 size, juce::MemoryBlock& content,
                          juce::String& problem)
    {
        // The size comes from the data itself, so it is held against the stream's length and both
        // budgets before it decides how much memory is allocated.
        if (contentStart + size > length)
        {
            problem = "the " + Name (id) + " chunk of " + juce::String (size) + " bytes runs past the end of the data";
            return false;
        }

        if (size > SoundContainerCheck::maxChunkBytes)
        {
            problem = "the " + Name (id) + " chunk of " + juce::String (size) + " bytes is too large";
            return false;
        }

        // The sum runs over the whole walk, so many chunks that each stay under the single limit
        // can still be refused together. Skipped chunks and audio data do not count.
        parsedBytes += size;
        if (parsedBytes > SoundContainerCheck::maxMetadataBytes)
        {
            problem = "the chunks hold more than " + juce::String (SoundContainerCheck::maxMetadataBytes)
                      + " bytes of metadata";
            return false;
        }

        content.setSize ((size_t) size);
        if (size > 0 && ! Read (contentStart, content.getData(), size))
        {
            problem = "the " + Name (id) + " chunk cannot be read";
            return false;
        }
        return true;
    }

    juce::InputStream& stream;
    // Taken once at construction. A negative value, meaning an unknown length, would make every
    // Read fail, so Check refuses it beforehand.
    const int64 length;
    int64 parsedBytes = 0;
};

// Returns false so that a check can set its reason and leave in one statement.
bool Refuse (juce::String& problem, const juce::String& reason)
{
    problem = reason;
    return false;
}

bool CheckChannelsAndBits (int channels, int bits, juce::String& problem)
{
    if (channels < 1 || channels > SoundContainerCheck::maxChannels)
        return Refuse (problem, "the format declares " + juce::String (channels) + " channels");
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refuse (problem, "the data has an unknown sample size (" + juce::String (bits) + " bits)");
    return true;
}

//======================================================================================================================
// WAV

bool CheckWavFormat (const juce::MemoryBlock& chunk, juce::String& problem)
{
    const auto* p = static_cast<const uint8*> (chunk.getData());
    const auto size = chunk.getSize();

    // The fields read below end at byte 16: format at 0, channels at 2, rate at 4 and sample size
    // at 14.
    if (size < 16)
        return Refuse (problem, "the format chunk is too short");

    const int format = Little16 (p);
    const auto rate = Little32 (p + 4);

    if (! CheckChannelsAndBits (Little16 (p + 2), Little16 (p + 14), problem))
        return false;
    // A rate above 0x7fffffff would turn negative when held in a signed 32-bit number.
    if (rate == 0 || rate > 0x7fffffffu)
        return Refuse (problem, "the format declares a rate of " + juce::String ((int64) rate));

    // The extensible format's channel mask is read as a signed number, whose top bit the reader cannot negate.
    if (format == 0xfffe && size >= 40 && (Little32 (p + 20) & 0x80000000u) != 0)
        return Refuse (problem, "the format's channel mask is not valid");

    return true;
}

// Checks a chunk made of a fixed header and equally sized entries, whose count stands in the
// header. A sampler chunk with two entries needs 36 + 2 × 24 = 84 bytes, so one of 83 bytes is
// refused. The arithmetic is 64-bit because the largest 32-bit count times 24 would overflow an
// int.
bool CheckCountedEntries (const juce::MemoryBlock& chunk, int headerBytes, int countOffset, int entryBytes,
                          const char* what, juce::String& problem)
{
    const auto* p = static_cast<const uint8*> (chunk.getData());
    const auto size = (int64) chunk.getSize();

    if (size < headerBytes)
        return Refuse (problem, juce::String ("the ") + what + " chunk is too short");

    const auto count = (int64) Little32 (p + countOffset);
    if (headerBytes + count * entryBytes > size)
        return Refuse (problem, juce::String ("the ") + what + " chunk claims " + juce::String (count)
                                    + " entries that it does not hold");
    return true;
}

bool CheckList (const juce::MemoryBlock& chunk, juce::String& problem)
{
    const auto* p = static_cast<const uint8*> (chunk.getData());
    const auto size = (int64) chunk.getSize();

    if (size < 4)
        return Refuse (problem, "a list chunk is too short");

    // Only label lists are walked entry by entry; another kind of list passes on its size alone.
    if (! Is (p, "adtl"))
        return true;

    for (int64 at = 4; at < size;)
    {
        if (at + 8 > size)
            return Refuse (problem, "an entry of the label list runs past the list");

        const auto entrySize = (int64) Little32 (p + at + 4);
        // The padding byte is left out of this test, so a last entry of odd size may end exactly
        // with the list. The step below then lands one past the end and the loop finishes.
        if (at + 8 + entrySize > size)
            return Refuse (problem, "an entry of the label list runs past the list");

        // These entries begin with fixed fields, 4 bytes for labels and notes and 20 for "ltxt",
        // so a smaller size could not hold them.
        const bool text = Is (p + at, "labl") || Is (p + at, "note");
        if ((text && entrySize < 4) || (Is (p + at, "ltxt") && entrySize < 20))
            return Refuse (problem, "an entry of the label list is too short");

        // An entry of 5 bytes at offset 4 moves on by 8 + 5 + 1 to offset 18, because entries
        // start on even offsets.
        at += 8 + entrySize + (entrySize & 1);
    }

    return true;
}

bool CheckXml (const juce::MemoryBlock& chunk, juce::String& problem)
{
    // JUCE's text and XML readers take a byte that starts a longer character for granted and read its followers,
    // past the end of the text when it stands last.
    if (! Utf8Check::IsValid (chunk.getData(), chunk.getSize()))
        return Refuse (problem, "an XML metadata chunk is not valid UTF-8");
    // Turning the bytes into a string relies on the UTF-8 check having passed, so the order of
    // these tests matters. The search ignores case.
    if (chunk.toString().containsIgnoreCase ("<!ENTITY"))
        return Refuse (problem, "an XML metadata chunk declares entities");
    // The reader parses the chunk's text with JUCE's XML reader: it must pass the checks of every XML from outside.
    juce::String xmlProblem;
    if (! XmlInput::Check (chunk.getData(), chunk.getSize(), xmlProblem))
        return Refuse (problem, "an XML metadata chunk was refused: " + xmlProblem);
    return true;
}

bool CheckWav (ChunkReader& in, bool rf64, juce::String& problem)
{
    uint8 header[12];
    if (! in.Read (0, header, 12))
        return Refuse (problem, "the data is cut inside its header");

    int64 position = 12;
    // The size field does not count the 8 bytes up to and including itself: a stated 36 puts the
    // end at 44.
    int64 end = 8 + (int64) Little32 (header + 4);
    int64 rf64DataSize = 0;

    if (rf64)
    {
        // Holds the chunk's 8-byte header and the 28 bytes it must at least contain. The 64-bit
        // container size stands at offset 8 and the size of the audio data at 16.
        uint8 ds64[36];
        if (! in.Read (12, ds64, 36) || ! Is (ds64, "ds64") || Little32 (ds64 + 4) < 28)
            return Refuse (problem, "the RF64 data has no size chunk");

        const auto ds64Size = (int64) Little32 (ds64 + 4);
        const auto riffSize = (juce::uint64) juce::ByteOrder::littleEndianInt64 (ds64 + 8);
        rf64DataSize = (int64) juce::ByteOrder::littleEndianInt64 (ds64 + 16);
        // The comparison is unsigned and comes before the cast, so a huge stated size is cut to
        // the stream's length instead of turning into a negative end.
        end = riffSize > (juce::uint64) in.length ? in.length : (int64) riffSize + 8;
        // The next chunk follows the 12-byte file header, the 8-byte chunk header and the content:
        // a size of 28 leads to 48.
        position = 20 + ds64Size + (ds64Size & 1);
    }

    // The same walk as the reader's: every chunk that starts before the end the header states, even one that runs
    // past it; a header cut by the end of the data reads as an empty chunk, where the reader stops.
    while (position < end && position + 8 <= in.length)
    {
        uint8 id[8];
        if (! in.Read (position, id, 8))
            break;

        const auto size = (int64) Little32 (id + 4);
        const auto content = position + 8;
        // An odd-sized chunk is followed by one padding byte. As `next` lies at least 8 bytes
        // further on, even empty chunks move the walk forward.
        auto next = content + size + (size & 1);

        // Audio is stepped over without being read. If it claims more than the stream holds, the
        // walk simply ends and nothing is refused here; SoundDecoding::Decode compares the claimed
        // frames with the stream's length.
        if (Is (id, "data"))
        {
            // The 64-bit size from the "ds64" chunk replaces the chunk's own 32-bit field, which
            // cannot express larger data. When it is zero or negative, the chunk's own size stays
            // in force.
            if (rf64 && rf64DataSize > 0)
                next = content + rf64DataSize + (rf64DataSize & 1);
            position = next;
            continue;
        }

        // All of these are loaded and so held to the size budgets, but only the ones named further
        // down have their content checked as well.
        const bool parsed = Is (id, "fmt ") || Is (id, "bext") || Is (id, "smpl") || Is (id, "inst")
                            || Is (id, "INST") || Is (id, "cue ") || Is (id, "axml") || Is (id, "iXML")
                            || Is (id, "LIST") || Is (id, "acid") || Is (id, "Trkn");

        if (! parsed)
        {
            if (size == 0)
                break; // the reader stops at an empty chunk it does not know
            position = next;
            continue;
        }

        juce::MemoryBlock chunk;
        if (! in.ReadParsedChunk (id, content, size, chunk, problem))
            return false;

        if (Is (id, "fmt ") && ! CheckWavFormat (chunk, problem))
            return false;
        if (Is (id, "smpl") && ! CheckCountedEntries (chunk, 36, 28, 24, "sampler", problem))
            return false;
        if (Is (id, "cue ") && ! CheckCountedEntries (chunk, 4, 0, 24, "cue", problem))
            return false;
        if (Is (id, "LIST") && ! CheckList (chunk, problem))
            return false;
        if ((Is (id, "axml") || Is (id, "iXML")) && ! CheckXml (chunk, problem))
            return false;

        position = next;
    }

    return true;
}

//======================================================================================================================
// AIFF

/** Walks a category chunk's tags exactly as the reader does and tells whether it would read past the chunk. */
bool CategoryTagsStayInside (const uint8* data, int64 size)
{
    // Set once a byte past the end is asked for and never reset, so a single overrun anywhere in
    // the walk decides the result.
    bool outside = false;
    const auto byteAt = [&] (int64 i) -> uint8
    {
        if (i >= size)
        {
            outside = true;
            return 0;
        }
        return data[i];
    };

    // A tag starts with an upper-case letter and two lower-case ones, as "Jaz" does. The bytes are
    // fetched one at a time because a mismatch ends the test: a last byte that is no capital is
    // fine, while a lone "J" at the end asks for the byte after it and counts as an overrun.
    const auto isValidTag = [&] (int64 at)
    {
        const auto c0 = (char) byteAt (at);
        if (! (juce::CharacterFunctions::isLetterOrDigit (c0)
               && juce::CharacterFunctions::isUpperCase (static_cast<juce::juce_wchar> (c0))))
            return false;
        const auto c1 = (char) byteAt (at + 1);
        if (! (juce::CharacterFunctions::isLetterOrDigit (c1)
               && juce::CharacterFunctions::isLowerCase (static_cast<juce::juce_wchar> (c1))))
            return false;
        const auto c2 = (char) byteAt (at + 2);
        return juce::CharacterFunctions::isLetterOrDigit (c2)
               && juce::CharacterFunctions::isLowerCase (static_cast<juce::juce_wchar> (c2));
    };

    // The tag text runs from the tag to the end of the chunk or a zero byte; a multi-byte sequence cut by the
    // end of the chunk is read on past it.
    const auto textStaysInside = [&] (int64 at)
    {
        while (at < size && data[at] != 0)
        {
            const auto lead = data[at++];
            int extra = 0;
            // Counts the followers announced by the lead byte's high bits: 0xC3 gives 1, 0xE2
            // gives 2 and 0xF0 gives 3, the most this loop can count.
            for (juce::uint32 bit = 0x40; (lead & 0x80) != 0 && (lead & bit) != 0 && bit > 0x8; bit >>= 1)
                ++extra;
            for (; extra > 0; --extra)
            {
                // Past the end byteAt supplies 0, which is no follower, so the loop stops there
                // with `outside` set and `at` still within bounds.
                if ((byteAt (at) & 0xc0) != 0x80)
                    break;
                ++at;
            }
        }
        return ! outside;
    };

    for (int64 at = 0; at < size && ! outside;)
    {
        bool isGenre = false;
        if (isValidTag (at))
        {
            if (! textStaysInside (at))
                return false;
            // Genre names are followed by more text than other tags; the reader recognises them by name.
            static const char* const genres[] = { "Rock/Blues",   "Electronic/Dance",  "Jazz",       "Urban",
                                                  "World/Ethnic", "Cinematic/New Age", "Orchestral", "Country/Folk",
                                                  "Experimental", "Other Genre" };
            int64 textEnd = at;
            while (textEnd < size && data[textEnd] != 0)
                ++textEnd;
            // Building the string decodes the text, so textStaysInside must have accepted it
            // first.
            const juce::String tag (juce::CharPointer_UTF8 ((const char*) data + at),
                                    juce::CharPointer_UTF8 ((const char*) data + textEnd));
            for (auto* genre : genres)
                isGenre = isGenre || tag == genre;
        }

        // The step is taken whether or not a tag stood here, so the loop always advances. After
        // "Jazz" at 0 it continues at 118, after another tag at 50.
        at += isGenre ? 118 : 50;

        if (at < size && data[at] == 0)
        {
            // The size tests cover all three bytes of the tag being probed, so looking ahead
            // cannot set `outside` itself. From a zero byte at 50 the probes look at 100, 168 and
            // 218 in turn; if none holds a tag, `at` stays and the next round moves it on by 50.
            if (at + 52 < size && isValidTag (at + 50))
                at += 50;
            else if (at + 120 < size && isValidTag (at + 118))
                at += 118;
            else if (at + 170 < size && isValidTag (at + 168))
                at += 168;
        }
    }

    return ! outside;
}

bool CheckAiffChunk (const uint8* id, const juce::MemoryBlock& chunk, juce::String& problem)
{
    const auto* p = static_cast<const uint8*> (chunk.getData());
    const auto size = (int64) chunk.getSize();

    if (Is (id, "FVER") && size < 4)
        return Refuse (problem, "the version chunk is too short");

    if (Is (id, "COMM"))
    {
        // The chunk is either exactly 18 bytes or has room for four more, so 19 to 21 bytes would
        // cut that extra field short.
        if (size < 18 || (size > 18 && size < 22))
            return Refuse (problem, "the common chunk is too short");
        // The casts keep the sign: 0xffff channels become -1 and fail the lower limit.
        return CheckChannelsAndBits ((short) Big16 (p), (short) Big16 (p + 6), problem);
    }

    if (Is (id, "MARK") || Is (id, "COMT"))
    {
        const bool markers = Is (id, "MARK");
        if (size < 2)
            return Refuse (problem, juce::String (markers ? "the marker" : "the comment") + " chunk is too short");

        const int count = Big16 (p);
        int64 at = 2;
        for (int i = 0; i < count; ++i)
        {
            // The fixed part ends with the text's length, one byte at offset 6 for a marker and
            // two bytes at offset 6 for a comment. It must lie inside the chunk before that length
            // is read.
            const int64 fixed = markers ? 7 : 8;
            if (at + fixed > size)
                return Refuse (problem, juce::String (markers ? "a marker" : "a comment") + " runs past its chunk");
            const int64 text = markers ? p[at + 6] : Big16 (p + at + 6);
            // A marker's length byte counts towards its padding, so even texts get the extra byte:
            // 4 characters take 7 + 4 + 1 = 12 bytes, 3 take 10. A comment pads odd texts: 5
            // characters take 8 + 5 + 1 = 14.
            at += fixed + text + (markers ? ((text & 1) == 0 ? 1 : 0) : (text & 1));
            if (at > size)
                return Refuse (problem, juce::String (markers ? "a marker" : "a comment") + " runs past its chunk");
        }
        return true;
    }

    if (Is (id, "basc") && size < 84)
        return Refuse (problem, "the beat chunk is too short");

    // The tags begin after the first 4 bytes. The size is tested first, so the length handed on
    // cannot be negative.
    if (Is (id, "cate") && (size < 4 || ! CategoryTagsStayInside (p + 4, size - 4)))
        return Refuse (problem, "the category chunk's tags run past its end");

    return true;
}

bool CheckAiff (ChunkReader& in, juce::String& problem)
{
    uint8 header[12];
    if (! in.Read (0, header, 12))
        return Refuse (problem, "the data is cut inside its header");

    // The size is taken as signed, so one with its top bit set puts the end before position 12 and
    // no chunk is walked.
    const auto end = (int64) 8 + (int) Big32 (header + 4);
    bool gotVersion = false, gotData = false, gotFormat = false;

    for (int64 position = 12; position < end && position + 8 <= in.length;)
    {
        uint8 id[8];
        if (! in.Read (position, id, 8))
            break;

        const auto size = (int64) Big32 (id + 4);
        const auto content = position + 8;
        const auto chunkEnd = content + size;
        // Padding follows the parity of the chunk's end: content at 20 with 5 bytes ends at 25, so
        // the next chunk starts at 26.
        const auto next = chunkEnd + (chunkEnd & 1);

        if (Is (id, "SSND"))
        {
            uint8 offset[4];
            if (size < 8 || ! in.Read (content, offset, 4))
                return Refuse (problem, "the sound-data chunk is too short");
            // The offset counts from behind the chunk's 8 leading bytes. With a size of 108,
            // offsets 0 to 100 are accepted; one with its top bit set becomes negative and is
            // refused.
            const auto start = (int64) (int) Big32 (offset);
            if (start < 0 || start > size - 8)
                return Refuse (problem, "the sound data starts outside its chunk");
            gotData = true;
            position = next;
            continue;
        }

        const bool parsed = Is (id, "FVER") || Is (id, "COMM") || Is (id, "MARK") || Is (id, "COMT")
                            || Is (id, "INST") || Is (id, "basc") || Is (id, "cate");

        if (! parsed)
        {
            // Once version, format and sound data have all been seen, the first unknown chunk ends
            // the walk. Data without a version chunk never meets that condition and is walked on.
            if ((gotVersion && gotData && gotFormat) || content >= in.length)
                break; // where the reader stops
            position = next;
            continue;
        }

        juce::MemoryBlock chunk;
        if (! in.ReadParsedChunk (id, content, size, chunk, problem) || ! CheckAiffChunk (id, chunk, problem))
            return false;

        gotVersion = gotVersion || Is (id, "FVER");
        gotFormat = gotFormat || Is (id, "COMM");
        position = next;
    }

    return true;
}
} // namespace

bool SoundContainerCheck::Check (juce::InputStream& stream, juce::String& problem)
{
    uint8 header[12] {};
    // Data shorter than 12 bytes leaves `read` false, matches neither container and is accepted
    // here, which leaves the decision to the format readers.
    const bool read = stream.setPosition (0) && stream.read (header, 12) == 12;
    stream.setPosition (0);

    const bool wav = read && (Is (header, "RIFF") || Is (header, "RF64")) && Is (header + 8, "WAVE");
    const bool aiff = read && Is (header, "FORM") && (Is (header + 8, "AIFF") || Is (header + 8, "AIFC"));

    if (! wav && ! aiff)
        return true;

    ChunkReader in (stream);
    if (in.length < 0)
        return Refuse (problem, "the length of the data is unknown");

    const bool passed = wav ? CheckWav (in, Is (header, "RF64"), problem) : CheckAiff (in, problem);
    // The walk leaves the stream wherever its last read ended, so it is rewound for the reader
    // that comes next, whatever the result.
    stream.setPosition (0);
    return passed;
}
