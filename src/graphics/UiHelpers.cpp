/*
 * Gathers independent helpers for the interface: alignment, image data, fonts, shortcut text,
 * popup gestures and component scale. They keep no state, and most of the links between them are
 * plain forwarding, as when a mouse event is taken apart and passed to the gesture rule, or
 * shortcut text goes to the symbol replacement on macOS.
 */
#include "graphics/UiHelpers.h"

#include "platform/KeyboardLayout.h"

void JustificationFromIndex (juce::Justification& justification, int index)
{
    using J = juce::Justification;
    // The flags are single bits, so one mask per axis is enough to separate the part that stays
    // from the part that is replaced.
    constexpr int verticalBits = J::top | J::bottom | J::verticallyCentred;
    constexpr int horizontalBits = J::left | J::right | J::horizontallyCentred | J::horizontallyJustified;

    const int flags = justification.getFlags();
    // Both helpers work on the flags as they were on entry. From top right, index 0 keeps the top
    // bit and swaps right for left, giving top left; from centred, index 3 gives top with the
    // horizontal centring kept.
    const auto keepVertical = [flags] (int horizontal) { return J ((flags & verticalBits) | horizontal); };
    const auto keepHorizontal = [flags] (int vertical) { return J ((flags & horizontalBits) | vertical); };

    switch (index)
    {
        case 0:  justification = keepVertical (J::left); break;
        case 1:  justification = keepVertical (J::right); break;
        case 2:  justification = keepVertical (J::horizontallyCentred); break;
        case 3:  justification = keepHorizontal (J::top); break;
        case 4:  justification = keepHorizontal (J::bottom); break;
        case 5:  justification = keepHorizontal (J::verticallyCentred); break;
        case 6:  justification = keepVertical (J::horizontallyJustified); break;
        case 7:  justification = J::centred; break;
        case 8:  justification = J::centredLeft; break;
        case 9:  justification = J::centredRight; break;
        case 10: justification = J::centredTop; break;
        case 11: justification = J::centredBottom; break;
        case 12: justification = J::topLeft; break;
        case 13: justification = J::topRight; break;
        case 14: justification = J::bottomLeft; break;
        case 15: justification = J::bottomRight; break;
        // Unlike index 0, this drops the vertical part as well.
        default: justification = J::left; break;
    }
}

bool IsSvgData (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    // Bounds the work for large data and keeps the loop inside short data.
    const int limit = juce::jmin (size, 128);

    juce::String start;
    // Bytes from 128 up take two bytes each in JUCE's UTF-8 strings, hence the doubling.
    start.preallocateBytes ((size_t) limit * 2);
    // A zero byte ends the text, so UTF-16 data stops after its first Latin character and is not
    // recognised.
    for (int i = 0; i < limit && bytes[i] != 0; ++i)
        start += juce::String::charToString ((juce::juce_wchar) bytes[i]);

    // A plain search, not a parse: the letters count wherever they stand, in a tag, a comment or
    // an address.
    return start.containsIgnoreCase ("svg");
}

bool IsSvgData (const juce::MemoryBlock& block)
{
    return IsSvgData (block.getData(), (int) block.getSize());
}

std::unique_ptr<juce::Drawable> CreateDrawableFromMemory (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return nullptr;

    juce::MemoryInputStream stream (data, (size_t) size, false);
    // JUCE tries its bitmap formats first and then reads the bytes as SVG.
    return juce::Drawable::createFromImageDataStream (stream);
}

juce::String FallbackFontName (const juce::String& fontName)
{
    // The whole name is compared, so "Trebuchet MS" itself passes through unchanged.
    return fontName.equalsIgnoreCase ("Trebuchet") ? juce::String ("Trebuchet MS") : fontName;
}

juce::String ReplaceShortcutWordsWithSymbols (const juce::String& text)
{
    const auto command = juce::String::charToString ((juce::juce_wchar) 0x2318);
    const auto shift = juce::String::charToString ((juce::juce_wchar) 0x21e7);
    const auto option = juce::String::charToString ((juce::juce_wchar) 0x2325);
    const auto control = juce::String::charToString ((juce::juce_wchar) 0x2303);
    const auto backspace = juce::String::charToString ((juce::juce_wchar) 0x232b);
    const auto forwardDelete = juce::String::charToString ((juce::juce_wchar) 0x2326);
    const auto tab = juce::String::charToString ((juce::juce_wchar) 0x21e5);
    const auto left = juce::String::charToString ((juce::juce_wchar) 0x2190);
    const auto right = juce::String::charToString ((juce::juce_wchar) 0x2192);

    // In this order: the longer spellings first, so "shift + " is not left with a stray blank.
    const std::pair<const char*, const juce::String*> pairs[] = {
        { "command + ", &command }, { "command +", &command }, { "[shift]+", &shift },   { "shift + ", &shift },
        { "shift +", &shift },      { "alt + ", &option },     { "alt +", &option },     { "ctrl + ", &control },
        { "ctrl +", &control },     { "control + ", &control }, { "control +", &control }, { "backspace", &backspace },
        { "delete", &forwardDelete }, { "[tab]", &tab },       { "tab", &tab },          { "cursor left", &left },
        { "cursor right", &right },
    };

    auto result = text;
    // Each pass works on the result of the one before, ignoring case. "Ctrl + Shift + Tab" first
    // loses "Shift + ", then "Ctrl + ", then "Tab", and ends as three symbols without blanks.
    // "[tab]" must come before "tab", or its brackets would be left around the symbol.
    for (const auto& [word, symbol] : pairs)
        result = result.replace (word, *symbol, true);

    return result;
}

juce::String ShortcutTextForDisplay (const juce::String& text)
{
   #if JUCE_MAC
    return ReplaceShortcutWordsWithSymbols (text);
   #else
    return text;
   #endif
}

// The right button decides alone, whatever the movement or time; a left button held down with a
// mouse does not qualify.
bool IsPopupMenuGesture (bool rightButton, bool touch, int distanceFromPress, int heldMilliseconds)
{
    if (rightButton)
        return true;

    // A touch held for 999 ms gives 0.999 and fails, 1000 ms passes; a movement of one pixel rules
    // it out however long it lasts.
    return touch && distanceFromPress == 0 && heldMilliseconds * 0.001 >= 1.0;
}

bool IsPopupMenuTrigger (const juce::MouseEvent& event)
{
    return IsPopupMenuGesture (event.mods.isRightButtonDown(), event.source.isTouch(),
                               event.getDistanceFromDragStart(), event.getLengthOfMousePress());
}

juce::String KeyLetterForScanCode (int scanCode)
{
    return KeyboardLayout::KeyLetterForScanCode (scanCode);
}

double GetComponentScale (const juce::Component& component)
{
    if (! component.isTransformed())
        return 1.0;

    const auto transform = component.getTransform();
    // Only the two diagonal terms are read, so the position does not matter. Scales of 2 and 1
    // give 1.5, and a mirrored axis of -1 counts as 1.
    return (double) ((std::abs (transform.mat00) + std::abs (transform.mat11)) / 2.0f);
}
