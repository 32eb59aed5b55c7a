// The checks every reader of outside bytes rests on: strict UTF-8 (which JUCE's own check is not), numbers
// converted to int without the undefined behaviour of JUCE's conversions, and XML text read as XML reads it (a
// byte-order mark at the start) with a reason for every refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/SafeNumbers.h"
#include "platform/Utf8Check.h"
#include "platform/XmlInput.h"

namespace
{
// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. A vector carries its own length, which lets a case hold a zero byte.
struct Utf8Case
{
    const char* name;
    std::vector<uint8_t> bytes;
    bool valid;
};

// The cases sit at the edges of the encoding: f4 8f bf bf is U+10FFFF, the highest code point, and
// f4 90 80 80 would be the next one. c0 a1 is overlong, as its payload is 0x21, "!", which fits in
// one byte.
const Utf8Case utf8Cases[] = {
    { "empty", {}, true },
    { "ascii", { 'a', 'b', 'c' }, true },
    { "twoBytes", { 0xc3, 0xa9 }, true },
    { "threeBytes", { 0xe2, 0x82, 0xac }, true },
    { "fourBytes", { 0xf0, 0x9d, 0x84, 0x9e }, true },
    { "highestCodePoint", { 0xf4, 0x8f, 0xbf, 0xbf }, true },
    { "zeroInside", { 'a', 0, 'b' }, true },
    { "overlongTwo", { 0xc0, 0xa1 }, false },
    { "overlongTwoC1", { 0xc1, 0xbf }, false },
    { "overlongThree", { 0xe0, 0x80, 0xaf }, false },
    { "overlongFour", { 0xf0, 0x80, 0x80, 0xaf }, false },
    { "surrogate", { 0xed, 0xa0, 0x80 }, false },
    { "aboveTheHighest", { 0xf4, 0x90, 0x80, 0x80 }, false },
    { "leadF5", { 0xf5, 0x80, 0x80, 0x80 }, false },
    { "loneContinuation", { 0x80 }, false },
    { "byteFF", { 0xff }, false },
    { "cutAtTheEnd", { 'a', 0xe2, 0x82 }, false },
    { "continuationMissing", { 0xc3, 'a' }, false },
};

// An empty fixture: it only ties the parameter type to the suite name that TEST_P and the
// instantiation share.
class Utf8Bytes : public ::testing::TestWithParam<Utf8Case>
{
};

struct IntCase
{
    const char* name;
    juce::var value;
    int expected; // with fallback -7
};

// Values are cut towards zero before the range counts, so 2147483647.9 still fits as 2147483647
// while 2147483648.0 gives the fallback. NaN needs care because every ordering comparison with it
// is false. An empty var, text without a number and an array give 0, not the fallback.
const IntCase intCases[] = {
    { "int", 42, 42 },
    { "bool", true, 1 },
    { "void", juce::var(), 0 },
    { "int64InRange", (juce::int64) -5, -5 },
    { "int64AboveInt", (juce::int64) 1 << 40, -7 },
    { "doubleCutTowardsZero", -2.75, -2 },
    { "doubleJustBelowTheTop", 2147483647.9, 2147483647 },
    { "doubleAboveTheTop", 2147483648.0, -7 },
    { "doubleHuge", 1.0e300, -7 },
    { "doubleNaN", std::numeric_limits<double>::quiet_NaN(), -7 },
    { "doubleInfinite", -std::numeric_limits<double>::infinity(), -7 },
    { "textDigits", "  123abc", 123 },
    { "textLowest", "-2147483648", std::numeric_limits<int>::min() },
    { "textBelowTheLowest", "-2147483649", -7 },
    { "textAboveTheTop", "2147483648", -7 },
    { "textLong", "99999999999999999999999", -7 },
    { "textNotANumber", "x", 0 },
    { "array", juce::Array<juce::var> { 1 }, 0 },
};

class IntConversion : public ::testing::TestWithParam<IntCase>
{
};

// Exactly one of tag and problem is set in each case, and the test chooses its branch by tag. The
// text is a std::string so that it can hold a zero byte, as the declaration case does at its end.
struct XmlCase
{
    const char* name;
    std::string text;
    const char* tag;     ///< the document element's tag; null when the text is refused
    const char* problem; ///< what the problem of a refused text holds
};

// Must stay above xmlCases: objects at namespace scope in one file are initialised in order, and
// the table builds its texts from this one. Being a std::string also allows + with a literal.
const std::string byteOrderMark ("\xef\xbb\xbf");

// Refusals quote the text found, with unprintable characters as U+ and their code, and cut long
// text off with "...". The control character case splits its literal because a, b and c are hex
// digits and would otherwise join the \x02 escape.
const XmlCase xmlCases[] = {
    // A byte-order mark at the start is read as XML reads it.
    { "byteOrderMarkBeforeTheElement", byteOrderMark + "<Stuff a=\"1\"/>", "Stuff", nullptr },
    { "byteOrderMarkBeforeTheDeclaration",
      byteOrderMark + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Stuff>\r\n  <Favorites/>\r\n</Stuff>\r\n" + '\0',
      "Stuff", nullptr },
    // Anywhere else it is text, which cannot stand before the element.
    { "byteOrderMarkTwice", byteOrderMark + byteOrderMark + "<Stuff/>", nullptr,
      "it is not XML: where the document element should begin, it holds \"U+FEFF<Stuff/>\"" },
    { "byteOrderMarkAfterTheDeclaration", "<?xml version=\"1.0\"?>" + byteOrderMark + "<Stuff/>", nullptr,
      "it is not XML: where the document element should begin, it holds \"U+FEFF<Stuff/>\"" },
    // The checks stay as strict behind a byte-order mark.
    { "byteOrderMarkBeforeAnInstructionInside", byteOrderMark + "<Stuff>x<?a?>y</Stuff>", nullptr,
      "it holds a processing instruction inside the document" },
    { "byteOrderMarkBeforeADocumentType", byteOrderMark + "<!DOCTYPE Stuff [<!ENTITY a \"a\">]><Stuff/>", nullptr,
      "it holds a document type declaration" },
    { "byteOrderMarkBeforeACutReference", byteOrderMark + "<a>&#x", nullptr, "it holds a reference that is cut off" },
    // Every refusal says what was found.
    { "plainText", "Hello, world", nullptr,
      "it is not XML: where the document element should begin, it holds \"Hello, world\"" },
    { "textAfterTheDeclarationAndAComment", "<?xml version=\"1.0\"?>\n<!-- mine -->\n  not XML\n", nullptr,
      "it is not XML: where the document element should begin, it holds \"not XMLU+000A\"" },
    { "longText", std::string (40, 'x'), nullptr,
      "it is not XML: where the document element should begin, it holds \"xxxxxxxxxxxxxxxxxxxxxxxx\"..." },
    { "controlCharacters", "\x01\x02" "abc", nullptr,
      "it is not XML: where the document element should begin, it holds \"U+0001U+0002abc\"" },
    { "whiteSpaceOnly", " \r\n\t ", nullptr, "it is not XML: it holds no element" },
    { "declarationOnly", "<?xml version=\"1.0\"?>", nullptr, "it is not XML: it holds no element" },
    { "byteOrderMarkOnly", byteOrderMark, nullptr, "it is not XML: not enough input" },
    { "empty", "", nullptr, "it is not XML: not enough input" },
    { "unclosedElement", "<Stuff><Favorites>", nullptr, "it is not XML: " },
};

class XmlText : public ::testing::TestWithParam<XmlCase>
{
};
} // namespace

TEST_P (Utf8Bytes, TakesOnlyWellFormedShortestForms)
{
    const auto& c = GetParam();
    EXPECT_EQ (Utf8Check::IsValid (c.bytes.data(), c.bytes.size()), c.valid);
}

// The generator names each test after its case, so a failure shows "overlongTwo" and not just an
// index.
INSTANTIATE_TEST_SUITE_P (Bytes, Utf8Bytes, ::testing::ValuesIn (utf8Cases),
                          [] (const auto& info) { return std::string (info.param.name); });

// An empty vector's data() may be null, so null with size 0 has to pass. Null with a size above 0
// has to be refused without reading a byte.
TEST (Utf8Check, NullDataIsValidOnlyWhenEmpty)
{
    EXPECT_TRUE (Utf8Check::IsValid (nullptr, 0));
    EXPECT_FALSE (Utf8Check::IsValid (nullptr, 1));
}

TEST_P (IntConversion, GivesJuceConversionsInRangeAndTheFallbackOutside)
{
    const auto& c = GetParam();
    // -7 is the right conversion of no value in the table, so a result of -7 can only be the
    // fallback.
    EXPECT_EQ (SafeNumbers::IntFromVar (c.value, -7), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Values, IntConversion, ::testing::ValuesIn (intCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Only numbers can fail: the text "nan" counts as finite. Arrays are searched to their full depth,
// as the infinity here lies two arrays down behind a finite 1.
TEST (SafeNumbers, FiniteAtEveryDepth)
{
    EXPECT_TRUE (SafeNumbers::IsFinite (1.5));
    EXPECT_TRUE (SafeNumbers::IsFinite ("nan"));
    EXPECT_FALSE (SafeNumbers::IsFinite (std::nan ("")));
    EXPECT_FALSE (SafeNumbers::IsFinite (juce::Array<juce::var> { 1, juce::Array<juce::var> { HUGE_VAL } }));
}

TEST_P (XmlText, IsReadAsXmlReadsItOrRefusedWithItsReason)
{
    const auto& c = GetParam();
    juce::String problem;
    // The size is passed on its own, so a zero byte inside the text does not end it early.
    const auto root = XmlInput::Parse (c.text.data(), c.text.size(), 1024, problem);

    if (c.tag != nullptr)
    {
        // ASSERT stops the test here, because the next line reads through root.
        ASSERT_NE (root, nullptr) << problem;
        EXPECT_EQ (root->getTagName(), c.tag);
        EXPECT_TRUE (problem.isEmpty()) << problem;
        return;
    }

    EXPECT_EQ (root, nullptr);
    EXPECT_TRUE (problem.contains (c.problem)) << problem;
    // The unclosed element case expects only "it is not XML: ", so this check makes sure that a
    // reason follows the last colon. A problem without a colon is taken whole.
    EXPECT_TRUE (problem.fromLastOccurrenceOf (":", false, false).trim().isNotEmpty())
        << "the reason is named: " << problem;
}

INSTANTIATE_TEST_SUITE_P (Texts, XmlText, ::testing::ValuesIn (xmlCases),
                          [] (const auto& info) { return std::string (info.param.name); });
