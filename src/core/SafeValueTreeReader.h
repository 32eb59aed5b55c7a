#pragma once
#include <juce_data_structures/juce_data_structures.h>

/** Reads value trees and values written in JUCE's binary stream format (ValueTree::writeToStream,
    var::writeToStream) from bytes that may be damaged or hostile: resource files, skin and font data, the
    per-module properties file.

    JUCE's own reader trusts the counts and sizes it finds: it reserves storage for any child count, allocates any
    binary size before reading, loops over any property or array count at the end of the data, and recurses as
    deep as the data nests. This reader accepts exactly the data that JUCE's reader reads completely and
    consistently, and refuses everything else before allocating for it: a count or size that cannot fit in the
    bytes that remain, a property with an empty name or a name used twice, a child with an empty type, a string
    without its terminating zero, a type, name or text that is not strictly valid UTF-8 (see Utf8Check), a number
    that is NaN or infinite, a compressed integer of more than four bytes, data that ends early, or nesting deeper
    than maxDepth. Bytes after the root are ignored, as JUCE ignores them. What it accepts, JUCE writes back in a
    form that it reads again.

    The player's own data (the plug-in state, presets, the controller-mapping files, the per-module properties, the
    preset database's files) is read with ReadPlayerData and ReadPlayerFile instead: there a number that is NaN or
    infinite does not cost the whole data. A property that holds one is left out of its tree, so that its reader
    takes it as missing, which gives the field its default; an element of an array that holds one reads as 0.0.
    Each such field gets a log line that names the data and the field. Everything else is checked as above.

    Thread-safe: no shared state.
*/
namespace SafeValueTreeReader
{
/** Trees and arrays nested deeper than this are refused (the stack stays small). */
constexpr int maxDepth = 128;

/** Files larger than this are refused without being read. */
constexpr juce::int64 maxFileBytes = (juce::int64) 1 << 30;

/** The tree held by the bytes, or an invalid tree when they are damaged; problem (when given) then tells what
    and where. A root whose type is empty reads as an invalid tree, as with JUCE's reader. */
juce::ValueTree Read (const void* data, size_t numBytes, juce::String* problem = nullptr);

/** As Read, with every byte of the file; a missing, unreadable or oversized file reads as an invalid tree. */
juce::ValueTree ReadFile (const juce::File& file, juce::String* problem = nullptr);

/** The value that a property holding a NaN or infinite number takes instead, in data whose reader gives the field
    a default of its own for such a number (rather than the default of a missing property): from the types of the
    trees from the root down to the property's tree, and the property's name. A void var leaves the property out.
    Any thread. */
using FieldDefault = juce::var (*) (const juce::StringArray& treeTypes, const juce::Identifier& property);

/** As Read, for the player's own data: a number that is NaN or infinite is left out (see above), or takes the
    value fieldDefault gives when one is given, and is logged as found in `where` (a text such as "The plug-in
    state" or "The preset file \"...\""); an empty `where` logs nothing (for a check of data that is read, and
    logged, elsewhere). */
juce::ValueTree ReadPlayerData (const void* data, size_t numBytes, const juce::String& where,
                                juce::String* problem = nullptr, FieldDefault fieldDefault = nullptr);

/** Why ReadPlayerData refuses the bytes, or empty when it reads them; nothing is logged. The check of a file of
    the player's own data before it is written over (DamagedFiles::KeepBeforeWriting). */
juce::String PlayerDataProblem (const juce::MemoryBlock& bytes);

/** As ReadFile, for the player's own data (see ReadPlayerData); the log names the file. */
juce::ValueTree ReadPlayerFile (const juce::File& file, juce::String* problem = nullptr,
                                FieldDefault fieldDefault = nullptr);

/** The log names a field by the types of the trees from the root down to it and its property name
    ("savedState/pt/pd/Cutoff"), with "[]" after the name of an array property; it names at most this many fields
    of one read, one line each, and counts the rest in one more line. */
constexpr int maxReportedFields = 20;

/** One value written by var::writeToStream; a void var (with problem set) when the bytes are damaged. */
juce::var ReadVar (const void* data, size_t numBytes, juce::String* problem = nullptr);
} // namespace SafeValueTreeReader
