/*
 * Parses JUCE's binary ValueTree and var format with every size and count checked against the
 * bytes that are left, and refuses malformed data with a message naming the byte. A Reader walks
 * the bytes once, calling itself for child trees and nested arrays; the functions at the end wrap
 * it for memory, files and single values. Strict reading refuses a NaN or infinite number, while
 * the player-data functions read leniently, substituting a default or leaving the property out,
 * and log what was affected. A failure anywhere abandons the whole result, so callers never get
 * half a tree.
 */
#include "core/SafeValueTreeReader.h"

#include <cmath>
#include <cstring>

#include "platform/SafeNumbers.h"
#include "platform/TimeStampLogger.h"
#include "platform/Utf8Check.h"

namespace
{
// Value markers of JUCE's binary format.
enum : uint8_t
{
    markerInt = 1,
    markerBoolTrue = 2,
    markerBoolFalse = 3,
    markerDouble = 4,
    markerString = 5,
    markerInt64 = 6,
    markerArray = 7,
    markerBinary = 8
};

// Smallest number of bytes that one property (name, terminator, value size), one child tree (type, terminator,
// property count, child count) and one array element (value size) take.
constexpr size_t minPropertyBytes = 3;
// Empty types and names are refused, so each has at least one character, and a zero count or size
// takes one byte. A child therefore needs 1 + 1 + 1 + 1 = 4 bytes and a property 1 + 1 + 1 = 3.
constexpr size_t minChildBytes = 4;
constexpr size_t minArrayElementBytes = 1;

// A cursor over bytes it does not own, which must outlive it; position stays between start and
// end. After a failure depth, arrayDepth and treePath are not unwound, so a Reader serves one read
// only.
class Reader
{
public:
    /** Numbers that are NaN or infinite refuse the data unless lenient: then they are left out (see the header). */
    Reader (const void* data, size_t numBytes, bool lenientNumbers = false,
            SafeValueTreeReader::FieldDefault defaults = nullptr)
        : start (static_cast<const uint8_t*> (data)),
          position (start),
          end (start + (data != nullptr ? numBytes : 0)),
          lenient (lenientNumbers),
          fieldDefault (defaults)
    {
    }

    /** The fields whose numbers were left out (at most maxReportedFields) and how many there were. */
    const juce::StringArray& GetLeftOut() const noexcept { return leftOut; }
    int GetNumLeftOut() const noexcept { return numLeftOut; }

    // Reads in the order of the format: type, property count, properties, child count, children.
    // An invalid tree means failure, and the reason is already in problem.
    juce::ValueTree ReadTree()
    {
        juce::String type;
        if (! ReadString (type))
            return {};

        if (type.isEmpty())
        {
            Fail ("empty tree type");
            return {};
        }

        if (! Enter())
            return {};

        // treePath grows here and shrinks at the end only in lenient mode; both conditions must
        // match. While properties are read it runs from the root type to this tree's type.
        juce::ValueTree tree (type);
        if (lenient)
            treePath.add (type);

        int numProperties = 0;
        if (! ReadCount (numProperties, minPropertyBytes, "property count"))
            return {};

        for (int i = 0; i < numProperties; ++i)
        {
            juce::String name;
            if (! ReadString (name))
                return {};

            if (name.isEmpty())
            {
                Fail ("empty property name");
                return {};
            }

            juce::var value;
            // ReadValue uses and changes this per-property state, so it is set afresh before each
            // value: NoteLeftOut needs the name, and a leaveOut from the previous property would
            // drop this one.
            field = name;
            leaveOut = false;
            arrayDepth = 0;
            if (! ReadValue (value))
                return {};

            // A written tree names each property once. A second one would make JUCE compare the two values,
            // which for two empty binary blocks passes a null pointer to memcmp.
            const juce::Identifier id (name);
            // A property that was left out is not in the tree, so hasProperty alone would miss its
            // second occurrence; leftOutHere covers that case.
            if (tree.hasProperty (id) || leftOutHere.contains (id))
            {
                Fail ("a property named twice");
                return {};
            }

            // The caller may supply a value for the number that was dropped. A void or non-finite
            // answer keeps the property out of the tree; any other is stored like a value that was
            // read.
            if (leaveOut && fieldDefault != nullptr)
            {
                value = fieldDefault (treePath, id);
                leaveOut = value.isVoid() || ! SafeNumbers::IsFinite (value);
            }

            if (leaveOut)
                leftOutHere.add (id);
            else
                tree.setProperty (id, value, nullptr);
        }
        // Has to happen before the children are read, because they share this array and may use
        // the same property names.
        leftOutHere.clearQuick();

        int numChildren = 0;
        if (! ReadCount (numChildren, minChildBytes, "child count"))
            return {};

        for (int i = 0; i < numChildren; ++i)
        {
            auto child = ReadTree();
            if (! child.isValid())
                return {};
            tree.appendChild (child, nullptr);
        }

        // Undoes Enter, so depth measures nesting and not the number of trees: siblings do not add
        // up.
        --depth;
        if (lenient)
            treePath.remove (treePath.size() - 1);
        return tree;
    }

    // Reads a size, a marker and a payload, and calls itself for array elements. The size counts
    // the marker, so an int is written with size 5. Numbers, booleans and arrays advance by what
    // they read; only strings, binary values and unknown markers move by the payload size.
    bool ReadValue (juce::var& result)
    {
        int numBytes = 0;
        if (! ReadCompressedInt (numBytes))
            return false;

        // JUCE writes 0 for a void value and reads any size of 0 or less as one.
        if (numBytes <= 0)
        {
            result = juce::var();
            return true;
        }

        uint8_t marker = 0;
        if (! ReadBytes (&marker, 1))
            return false;

        // numBytes is at least 1 here, so the subtraction cannot wrap round.
        const auto payload = (size_t) numBytes - 1;

        switch (marker)
        {
            case markerInt:
            {
                // Four bytes are taken whatever the size said.
                int32_t v = 0;
                if (! ReadLittleEndian (v))
                    return false;
                result = (int) v;
                return true;
            }

            case markerInt64:
            {
                int64_t v = 0;
                if (! ReadLittleEndian (v))
                    return false;
                result = (juce::int64) v;
                return true;
            }

            case markerBoolTrue:  result = true;  return true;
            case markerBoolFalse: result = false; return true;

            case markerDouble:
            {
                int64_t bits = 0;
                if (! ReadLittleEndian (bits))
                    return false;
                double v = 0.0;
                // Copies the bit pattern; a numeric conversion from the integer would give a
                // different value.
                std::memcpy (&v, &bits, sizeof (v));
                // JUCE's number-to-text conversion of a NaN is undefined behaviour.
                if (! std::isfinite (v))
                {
                    // Fail returns false, so a strict read ends here and the whole tree is
                    // refused.
                    if (! lenient)
                        return Fail ("a number that is NaN or infinite");
                    NoteLeftOut();
                    // A property is left out of its tree; an element keeps its place in its array.
                    leaveOut = arrayDepth == 0;
                    // For an array element this value stays: 1.0, NaN, 3.0 reads as 1.0, 0.0, 3.0,
                    // so later elements keep their index. For a property, ReadTree replaces or
                    // drops it.
                    result = 0.0;
                    return true;
                }
                result = v;
                return true;
            }

            case markerString:
            {
                // Must come before memchr, which would otherwise search past the end of the data.
                if (! Need (payload, "string value"))
                    return false;
                // The text ends at its terminator (JUCE writes one) or at the end of the payload.
                const auto* zero = payload > 0 ? static_cast<const uint8_t*> (std::memchr (position, 0, payload))
                                               : nullptr;
                // For "ab" with its terminator the payload is 3 and the length 2.
                const auto length = zero != nullptr ? (size_t) (zero - position) : payload;
                juce::String text;
                if (! MakeText (position, length, text))
                    return false;
                result = text;
                // Skips the terminator and whatever follows it inside the payload, so that the
                // next item starts where the size says.
                position += payload;
                return true;
            }

            case markerBinary:
            {
                if (! Need (payload, "binary value"))
                    return false;
                // An empty block is still a binary value, unlike the void that a size of 0 gives.
                result = payload > 0 ? juce::MemoryBlock (position, payload) : juce::MemoryBlock();
                position += payload;
                return true;
            }

            case markerArray:
            {
                // The count is checked before storage is reserved, so a few bytes cannot ask for a
                // huge allocation: with 10 bytes left, 11 elements are refused.
                int numElements = 0;
                if (! ReadCount (numElements, minArrayElementBytes, "array size"))
                    return false;

                // Arrays share the depth limit with trees, since both recurse and use up stack.
                if (! Enter())
                    return false;

                ++arrayDepth;
                juce::Array<juce::var> elements;
                elements.ensureStorageAllocated (numElements);

                for (int i = 0; i < numElements; ++i)
                {
                    juce::var element;
                    if (! ReadValue (element))
                        return false;
                    elements.add (std::move (element));
                }

                // Both counters go back together. Once the outermost array is closed arrayDepth is
                // 0 again, which is how the number case tells a property from an element.
                --depth;
                --arrayDepth;
                result = std::move (elements);
                return true;
            }

            default:
                // Unknown markers (and "undefined") are skipped by their size and read as void.
                if (! Need (payload, "value"))
                    return false;
                position += payload;
                result = juce::var();
                return true;
        }
    }

    const juce::String& GetProblem() const noexcept { return problem; }

private:
    size_t Remaining() const noexcept { return (size_t) (end - position); }

    /** Counts the current field as left out, naming it once per property. */
    void NoteLeftOut()
    {
        // A bad element of property "gain" in tree B inside A is named "A/B/gain[]". Several bad
        // elements in a row of one array give the same name and count once.
        const auto name = treePath.joinIntoString ("/") + "/" + field + (arrayDepth > 0 ? "[]" : "");
        if (numLeftOut > 0 && name == lastLeftOut)
            return;
        lastLeftOut = name;
        // Goes on counting after the list is full, so that ReadPlayerData can say how many fields
        // are not named.
        ++numLeftOut;
        if (leftOut.size() < SafeValueTreeReader::maxReportedFields)
            leftOut.add (name);
    }

    bool Fail (const char* what)
    {
        // Keeps the first problem, which is the one nearest the cause. It returns false so that
        // callers can write "return Fail (...)".
        if (problem.isEmpty())
            problem = juce::String (what) + " at byte " + juce::String ((juce::int64) (position - start));
        return false;
    }

    bool Need (size_t numBytes, const char* what)
    {
        // Compares sizes instead of moving the pointer, so a huge numBytes cannot overflow it. The
        // temporary text lives until the end of the full expression, and Fail has copied it by
        // then.
        return numBytes <= Remaining() || Fail ((juce::String (what) + " runs past the end of the data").toRawUTF8());
    }

    bool Enter()
    {
        // The root tree counts as level 1; maxDepth levels are accepted and the next one is
        // refused.
        if (++depth > SafeValueTreeReader::maxDepth)
            return Fail ("nesting too deep");
        return true;
    }

    bool ReadBytes (void* destination, size_t numBytes)
    {
        if (numBytes == 0)
            return true;
        // Nothing is consumed or written on failure, so the offset in the message is where the
        // missing bytes should start.
        if (numBytes > Remaining())
            return Fail ("data ends early");
        std::memcpy (destination, position, numBytes);
        position += numBytes;
        return true;
    }

    // Builds the value from the last byte to the first, so the result does not depend on the
    // machine's byte order: 2C 01 00 00 gives 0x012C, or 300. The cast to IntType brings back the
    // sign.
    template <typename IntType>
    bool ReadLittleEndian (IntType& value)
    {
        uint8_t raw[sizeof (IntType)];
        if (! ReadBytes (raw, sizeof (raw)))
            return false;

        uint64_t bits = 0;
        for (size_t i = sizeof (raw); i-- > 0;)
            bits = (bits << 8) | raw[i];
        value = (IntType) bits;
        return true;
    }

    /** JUCE's compressed integer: a size byte (high bit: negative) and up to four little-endian bytes. */
    bool ReadCompressedInt (int& value)
    {
        uint8_t sizeByte = 0;
        if (! ReadBytes (&sizeByte, 1))
            return false;

        // The low seven bits give the length. 00 is 0, 01 05 is 5, 81 05 is -5 and 02 2C 01 is
        // 300.
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4)
            return Fail ("malformed compressed integer");

        // Starts as zeros, so bytes that are not stored count as zero in the magnitude.
        uint8_t raw[4] = {};
        if (! ReadBytes (raw, (size_t) numBytes))
            return false;

        const auto magnitude = (int32_t) ((uint32_t) raw[0] | ((uint32_t) raw[1] << 8) | ((uint32_t) raw[2] << 16)
                                          | ((uint32_t) raw[3] << 24));
        // Negated in 64 bits because the magnitude can be the smallest 32-bit integer, whose
        // negation does not fit in 32.
        const auto signedValue = (sizeByte & 0x80) != 0 ? -(int64_t) magnitude : (int64_t) magnitude;

        // Only one input gets caught here: the bytes 00 00 00 80 with the sign bit set, which come
        // out as 2147483648.
        if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
            return Fail ("malformed compressed integer");

        value = (int) signedValue;
        return true;
    }

    /** A count of items that take at least minItemBytes each: negative counts and counts that the remaining
        bytes cannot hold are refused. */
    bool ReadCount (int& count, size_t minItemBytes, const char* what)
    {
        if (! ReadCompressedInt (count))
            return false;

        if (count < 0)
            return Fail ((juce::String ("negative ") + what).toRawUTF8());

        // Dividing avoids the overflow that count * minItemBytes could have. With 20 bytes left
        // and 4 per child, 5 children pass and 6 are refused.
        if ((size_t) count > Remaining() / minItemBytes)
            return Fail ((juce::String (what) + " larger than the data").toRawUTF8());

        return true;
    }

    /** A zero-terminated UTF-8 string. */
    bool ReadString (juce::String& text)
    {
        // The search is limited to the bytes left and skipped when there are none, so null data
        // never reaches memchr.
        const auto* zero = Remaining() > 0 ? static_cast<const uint8_t*> (std::memchr (position, 0, Remaining()))
                                           : nullptr;
        if (zero == nullptr)
            return Fail ("unterminated string");

        if (! MakeText (position, (size_t) (zero - position), text))
            return false;
        // Continues after the terminator, which is not part of the text.
        position = zero + 1;
        return true;
    }

    /** The text of length bytes of strictly valid UTF-8 (JUCE's own check lets overlong forms through, and
        JUCE writes such text back with a wrong length). */
    bool MakeText (const uint8_t* bytes, size_t length, juce::String& text)
    {
        // Checked before the String is made, so invalid bytes never reach JUCE's text code. Names,
        // types and string values all pass through here.
        if (! Utf8Check::IsValid (bytes, length))
            return Fail ("text that is not valid UTF-8");

        const auto* chars = reinterpret_cast<const char*> (bytes);
        text = length > 0 ? juce::String (juce::CharPointer_UTF8 (chars), juce::CharPointer_UTF8 (chars + length))
                          : juce::String();
        return true;
    }

    const uint8_t* start;
    const uint8_t* position;
    const uint8_t* end;
    // Open trees and open arrays together.
    int depth = 0;
    juce::String problem;

    // Lenient reading: where the reader is, and what it left out.
    bool lenient = false;
    SafeValueTreeReader::FieldDefault fieldDefault = nullptr;
    // Types of the open trees, root first; handed to fieldDefault and used in the reported names.
    juce::StringArray treePath;
    juce::String field;
    // Set by ReadValue when the property itself is a non-finite number, and read by ReadTree.
    bool leaveOut = false;
    int arrayDepth = 0;
    // Left-out property names of the tree whose properties are being read.
    juce::Array<juce::Identifier> leftOutHere;
    juce::StringArray leftOut;
    juce::String lastLeftOut;
    int numLeftOut = 0;
};

void Report (juce::String* problem, const juce::String& text)
{
    if (problem != nullptr)
        *problem = text;
}

/** Every byte of a file that may be read; false (with problem set) otherwise. */
bool LoadFile (const juce::File& file, juce::MemoryBlock& bytes, juce::String* problem)
{
    if (! file.existsAsFile())
    {
        Report (problem, "no such file");
        return false;
    }

    const auto size = file.getSize();
    // Tested before loading, so an oversized file costs no memory; exactly maxFileBytes is
    // accepted.
    if (size > SafeValueTreeReader::maxFileBytes)
    {
        Report (problem, "file too large (" + juce::String (size) + " bytes)");
        return false;
    }

    // The length is compared too, so a file that was cut short or grew since getSize is refused.
    if (! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() != size)
    {
        Report (problem, "file could not be read");
        return false;
    }

    return true;
}
} // namespace

namespace SafeValueTreeReader
{
// Strict reading of one tree; bytes after it are not looked at. Null or empty data gives an
// invalid tree with "unterminated string at byte 0". On success problem is emptied, so an older
// message does not linger.
juce::ValueTree Read (const void* data, size_t numBytes, juce::String* problem)
{
    Reader reader (data, numBytes);
    auto tree = reader.ReadTree();
    Report (problem, tree.isValid() ? juce::String() : reader.GetProblem());
    return tree;
}

juce::ValueTree ReadFile (const juce::File& file, juce::String* problem)
{
    juce::MemoryBlock bytes;
    if (! LoadFile (file, bytes, problem))
        return {};

    return Read (bytes.getData(), bytes.getSize(), problem);
}

// Lenient reading. A field that fieldDefault filled is logged just like one that was dropped,
// since both were noted when the number was met. An empty where turns the logging off.
juce::ValueTree ReadPlayerData (const void* data, size_t numBytes, const juce::String& where, juce::String* problem,
                                FieldDefault fieldDefault)
{
    Reader reader (data, numBytes, true, fieldDefault);
    auto tree = reader.ReadTree();
    Report (problem, tree.isValid() ? juce::String() : reader.GetProblem());
    if (! tree.isValid() || where.isEmpty())
        return tree;

    for (const auto& name : reader.GetLeftOut())
        TimeStampLogger::Write (where + ": the number of " + name.quoted()
                                + " is NaN or infinite; it reads as the field's default");

    // Fields beyond the reporting limit share one line, so a badly damaged file cannot flood the
    // log.
    if (const auto more = reader.GetNumLeftOut() - reader.GetLeftOut().size(); more > 0)
        TimeStampLogger::Write (where + ": " + juce::String (more)
                                + " more numbers that are NaN or infinite read as their fields' defaults");
    return tree;
}

// A dry run: the tree is thrown away and the empty where keeps the log quiet. Non-finite numbers
// are no problem here, as lenient reading accepts them.
juce::String PlayerDataProblem (const juce::MemoryBlock& bytes)
{
    juce::String problem;
    // An empty answer means readable, so a failure without a message gets this text.
    if (! ReadPlayerData (bytes.getData(), bytes.getSize(), {}, &problem).isValid() && problem.isEmpty())
        problem = "it holds no tree";
    return problem;
}

juce::ValueTree ReadPlayerFile (const juce::File& file, juce::String* problem, FieldDefault fieldDefault)
{
    juce::MemoryBlock bytes;
    if (! LoadFile (file, bytes, problem))
        return {};

    return ReadPlayerData (bytes.getData(), bytes.getSize(), "The file " + file.getFullPathName().quoted(), problem,
                           fieldDefault);
}

// A void result can be a stored void or a failure; only problem tells them apart.
juce::var ReadVar (const void* data, size_t numBytes, juce::String* problem)
{
    Reader reader (data, numBytes);
    juce::var value;
    if (! reader.ReadValue (value))
    {
        Report (problem, reader.GetProblem());
        return {};
    }
    Report (problem, {});
    return value;
}
} // namespace SafeValueTreeReader
