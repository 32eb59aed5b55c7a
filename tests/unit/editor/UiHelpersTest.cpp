// The shared user-interface helpers: alignment indices, SVG recognition, drawables from memory, font names,
// shortcut texts, the pop-up gesture and the letters printed on computer keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "graphics/UiHelpers.h"
#include "platform/KeyboardLayout.h"

namespace
{
using J = juce::Justification;

// Each call rewrites the given justification in place. Indices 0 to 2 and 6 swap the horizontal
// flag and keep the vertical one, 3 to 5 do the reverse, and 7 to 15 replace the whole value. The
// indices tried outside that range give plain left.
TEST (UiHelpers, JustificationFromIndex)
{
    struct Case
    {
        int start;
        int index;
        int expected;
    };
    // Traced in JUCE's flag values: centredLeft is 32 + 1, so index 1 gives 32 + 2 = 34, while
    // index 3 gives 8 + 1 = 9. Index 16 turns centred, 36, into left, 1, so the vertical flag goes
    // too.
    const Case cases[] = {
        { 0, 0, J::left },
        { J::bottom, 0, J::bottom | J::left },
        { J::centredLeft, 1, J::verticallyCentred | J::right },
        { J::top | J::right, 2, J::top | J::horizontallyCentred },
        { J::centredLeft, 3, J::topLeft },
        { J::centredRight, 4, J::bottomRight },
        { J::topLeft | J::horizontallyJustified, 5, J::verticallyCentred | J::left | J::horizontallyJustified },
        { J::bottom | J::left, 6, J::bottom | J::horizontallyJustified },
        { J::topLeft, 7, 36 },   { J::topLeft, 8, 33 },   { J::topLeft, 9, 34 },
        { J::topLeft, 10, 12 },  { J::topLeft, 11, 20 },  { J::topLeft, 12, 9 },
        { J::centred, 13, 10 },  { J::centred, 14, 17 },  { J::centred, 15, 18 },
        { J::centred, 16, J::left }, { J::bottomRight, -1, J::left }, { J::centred, 1000, J::left },
    };

    for (const auto& c : cases)
    {
        J justification (c.start);
        JustificationFromIndex (justification, c.index);
        EXPECT_EQ (justification.getFlags(), c.expected) << "start " << c.start << ", index " << c.index;
    }
}

TEST (UiHelpers, IsSvgDataLooksAtTheStartOnly)
{
    // The filler is the letter x rather than a zero byte, since a zero byte would end the search
    // and leave the position limit untested.
    const auto withPrefix = [] (size_t zeros, const std::string& tail) { return std::string (zeros, 'x') + tail; };

    struct Case
    {
        std::string bytes;
        bool expected;
    };
    // The word svg counts in upper, lower or mixed case and needs no angle bracket before it. With
    // 125 filler letters it takes bytes 126 to 128 and is found; with 126 it ends at byte 129 and
    // is missed. The row with the zero byte passes its length, 6, because a string built from the
    // literal alone would stop at "ab".
    const Case cases[] = {
        { "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>", true },
        { "<SVG>", true },
        { "<sVg>", true },
        { withPrefix (125, "svg"), true },       // ends exactly at byte 128
        { withPrefix (126, "svg"), false },      // runs past byte 128
        { withPrefix (200, "svg"), false },
        { std::string ("ab\0svg", 6), false },   // a zero byte hides what follows
        { "\x89PNG\r\n\x1a\n", false },
        { "sv", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (IsSvgData (c.bytes.data(), (int) c.bytes.size()), c.expected) << c.bytes.substr (0, 40);
        EXPECT_EQ (IsSvgData (juce::MemoryBlock (c.bytes.data(), c.bytes.size())), c.expected);
    }

    // The null pointer comes with a length of ten, so the length alone must not decide whether
    // bytes are read.
    EXPECT_FALSE (IsSvgData (nullptr, 10));
    EXPECT_FALSE (IsSvgData ("svg", 0));
    EXPECT_FALSE (IsSvgData ("svg", -3));
    EXPECT_FALSE (IsSvgData (juce::MemoryBlock()));
}

TEST (UiHelpers, CreateDrawableFromMemoryReadsSvgAndBitmaps)
{
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                            "<rect width=\"20\" height=\"10\" fill=\"#ff0000\"/></svg>";
    auto fromSvg = CreateDrawableFromMemory (svg.data(), (int) svg.size());
    ASSERT_NE (fromSvg, nullptr);
    EXPECT_EQ (fromSvg->getDrawableBounds().getWidth(), 20.0f);

    // The PNG is encoded in memory, so the test needs no picture file. The cast below shows that
    // bitmap data takes the image path and not the SVG one.
    juce::Image image (juce::Image::ARGB, 7, 3, true);
    juce::MemoryOutputStream png;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, png));
    auto fromPng = CreateDrawableFromMemory (png.getData(), (int) png.getDataSize());
    ASSERT_NE (dynamic_cast<juce::DrawableImage*> (fromPng.get()), nullptr);
    EXPECT_EQ (fromPng->getDrawableBounds().getWidth(), 7.0f);

    // Bytes that fit neither format give a null pointer, not an empty drawable, so callers have to
    // check the result.
    const std::string neither = "neither a picture nor a drawing";
    EXPECT_EQ (CreateDrawableFromMemory (neither.data(), (int) neither.size()), nullptr);
    EXPECT_EQ (CreateDrawableFromMemory (nullptr, 4), nullptr);
}

TEST (UiHelpers, FallbackFontName)
{
    // The whole name is compared without regard to case. Matching only the beginning would turn
    // "Trebuchet MS" into a name with a second "MS".
    EXPECT_EQ (FallbackFontName ("Trebuchet"), "Trebuchet MS");
    EXPECT_EQ (FallbackFontName ("trebuchet"), "Trebuchet MS");
    EXPECT_EQ (FallbackFontName ("Trebuchet MS"), "Trebuchet MS");
    EXPECT_EQ (FallbackFontName ("Arial"), "Arial");
    EXPECT_EQ (FallbackFontName (""), "");
}

TEST (UiHelpers, ShortcutWordsBecomeKeySymbols)
{
    const auto symbols = [] (std::initializer_list<int> codes)
    {
        juce::String s;
        for (auto code : codes)
            s += juce::String::charToString ((juce::juce_wchar) code);
        return s;
    };

    // The plus signs, the spaces around them and the square brackets vanish along with the words,
    // so "ctrl + shift + S" shrinks to three characters. Uneven spacing, as in "alt +cursor left",
    // makes no difference.
    EXPECT_EQ (ReplaceShortcutWordsWithSymbols ("ctrl + shift + S"), symbols ({ 0x2303, 0x21e7 }) + "S");
    EXPECT_EQ (ReplaceShortcutWordsWithSymbols ("Command + Z"), symbols ({ 0x2318 }) + "Z");
    EXPECT_EQ (ReplaceShortcutWordsWithSymbols ("alt +cursor left"), symbols ({ 0x2325, 0x2190 }));
    EXPECT_EQ (ReplaceShortcutWordsWithSymbols ("[shift]+Backspace"), symbols ({ 0x21e7, 0x232b }));
    EXPECT_EQ (ReplaceShortcutWordsWithSymbols ("Table"), symbols ({ 0x21e5 }) + "le");  // "tab" inside a word
    EXPECT_EQ (ReplaceShortcutWordsWithSymbols ("Q"), "Q");

   #if ! JUCE_MAC
    // Outside macOS the display text keeps its words; the replacement itself is tested above on
    // every platform.
    EXPECT_EQ (ShortcutTextForDisplay ("ctrl + shift + S"), "ctrl + shift + S");
   #endif
}

TEST (UiHelpers, PopupMenuTrigger)
{
    juce::Component component;
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at { 10.0f, 10.0f };
    // The press time must be above zero, because JUCE reports a press length of 0 for a press time
    // of 0.
    const juce::Time pressed (1000000);
    // The press and the event share one position, so an event differs from another only in its
    // buttons and in how long it was held.
    const auto event = [&] (juce::ModifierKeys mods, int heldMs)
    {
        return juce::MouseEvent (mouse, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                                 pressed + juce::RelativeTime::milliseconds (heldMs), at, pressed, 1, false);
    };

    EXPECT_TRUE (IsPopupMenuTrigger (event (juce::ModifierKeys::rightButtonModifier, 0)));
    EXPECT_FALSE (IsPopupMenuTrigger (event (juce::ModifierKeys::leftButtonModifier, 5000)));  // a mouse is no touch

    // Touch sources exist only where the system offers touch input; the rule itself:
    struct Case
    {
        bool rightButton, touch;
        int distance, heldMs;
        bool expected;
    };
    // The right button wins at once, whatever the distance. A touch has to stay on its spot and
    // last: 1000 ms is enough, 990 ms is not, and a single pixel of movement rules out even 2000
    // ms.
    const Case cases[] = {
        { true, false, 50, 0, true },  { false, true, 0, 1000, true }, { false, true, 0, 3000, true },
        { false, true, 0, 990, false }, { false, true, 1, 2000, false }, { false, false, 0, 2000, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (IsPopupMenuGesture (c.rightButton, c.touch, c.distance, c.heldMs), c.expected)
            << c.rightButton << c.touch << " " << c.distance << " px " << c.heldMs << " ms";
}

//==================================================================================================================
/** Unsets DISPLAY for the life of the object. */
class WithoutDisplay
{
public:
    WithoutDisplay()
    {
        // The value is copied because the pointer from getenv may no longer be valid once the
        // environment changes.
        if (const char* value = std::getenv ("DISPLAY"))
            previous = value;
        ::unsetenv ("DISPLAY");
    }
    // Puts the old value back, or leaves DISPLAY unset if it was unset before. The environment
    // belongs to the whole process, and the display test below reads it to decide whether to skip.
    ~WithoutDisplay()
    {
        if (previous)
            ::setenv ("DISPLAY", previous->c_str(), 1);
    }

private:
    std::optional<std::string> previous;
};

TEST (UiHelpers, KeyLettersFromTheUsTable)
{
    struct Case
    {
        int scanCode;
        const char* expected;
    };
    const Case cases[] = {
        { 0x1e, "A" }, { 0x1f, "S" }, { 0x26, "L" }, { 0x27, ";" }, { 0x10, "Q" }, { 0x02, "1" },
        { 0x2c, "Z" }, { 0x35, "/" }, { 0x39, "S" }, { 0x1c, "E" }, { 0x3b, "F" }, { 0x01, "E" },
        { 0x00, "" },  { 0x55, "" },  { 0x59, "" },  { -4, "" },    { 0x1000, "" },
    };

    // This has to live through the loop: without a display KeyLetterForScanCode falls back to the
    // US table, so both functions must give the same letter. Codes without an entry, negative ones
    // included, give an empty text.
    const WithoutDisplay noDisplay;
    for (const auto& c : cases)
    {
        EXPECT_EQ (KeyboardLayout::UsKeyLetterForScanCode (c.scanCode), c.expected) << c.scanCode;
        EXPECT_EQ (KeyLetterForScanCode (c.scanCode), c.expected) << c.scanCode;
    }
}

TEST (UiHelpers, KeyLettersFromTheDisplaysKeyboardMap)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    // The test server runs a US map: printable keys read from it agree with the table; keys that print nothing
    // keep the table's names.
    for (int scanCode : { 0x1e, 0x1f, 0x20, 0x26, 0x27, 0x10, 0x02, 0x2c, 0x1c, 0x39, 0x3b })
        EXPECT_EQ (KeyLetterForScanCode (scanCode), KeyboardLayout::UsKeyLetterForScanCode (scanCode)) << scanCode;
}
} // namespace
