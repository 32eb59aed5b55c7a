#include "platform/KeyboardLayout.h"

#include <dlfcn.h>

#include <mutex>

namespace
{
/** First letters of the US key names, indexed by scan code (0x00 to 0x58); 0 where no key has the code. */
constexpr char usKeyLetters[] = {
    0,   'E', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 'B', 'T',  // 0x00 Esc ... Backspace, Tab
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '[', ']', 'E', 'C', 'A', 'S',  // 0x10 ... Enter, Ctrl, A, S
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ';', '\'', '`', 'S', '\\', 'Z', 'X', 'C', 'V', // 0x20 ... Shift ...
    'B', 'N', 'M', ',', '.', '/', 'R', 'N', 'A', 'S', 'C', 'F', 'F', 'F', 'F', 'F',  // 0x30 Right Shift, Num *, Alt, Space, Caps Lock, F1 ...
    'F', 'F', 'F', 'F', 'F', 'P', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N',  // 0x40 ... F10, Pause, Scroll Lock, Num 7 ...
    'N', 'N', 'N', 'N', 'S', 0,   '\\', 'F', 'F'                                      // 0x50 ... Num Del, Sys Req, 0x56, F11, F12
};

/** The X library, reached at run time so that the product does not link it. The declarations are the
    library's documented C interface, written here with plain types: a display is an opaque pointer and a key
    symbol an unsigned long. */
struct XLibrary
{
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using KeycodeToKeysym = unsigned long (*) (void*, unsigned char, int, int);

    XLibrary()
    {
        handle = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        openDisplay = reinterpret_cast<OpenDisplay> (dlsym (handle, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (handle, "XCloseDisplay"));
        keycodeToKeysym = reinterpret_cast<KeycodeToKeysym> (dlsym (handle, "XkbKeycodeToKeysym"));
    }

    bool IsUsable() const noexcept
    {
        return openDisplay != nullptr && closeDisplay != nullptr && keycodeToKeysym != nullptr;
    }

    void* handle = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    KeycodeToKeysym keycodeToKeysym = nullptr;
};

/** The character a key symbol prints, or 0 for a symbol that prints nothing. */
juce::juce_wchar CharacterOfKeysym (unsigned long keysym)
{
    // The space bar prints a blank: its name is taken instead.
    if ((keysym >= 0x21 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return (juce::juce_wchar) keysym;

    // Symbols of the Unicode range: 0x01000000 plus the code point.
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff)
        return (juce::juce_wchar) (keysym - 0x01000000);

    return 0;
}

/** The key's character in the X server's current map, or 0 when it prints nothing or no display answers. */
juce::juce_wchar CharacterFromXMap (int scanCode)
{
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold (lock);

    static const XLibrary x;
    if (! x.IsUsable())
        return 0;

    // Without a display name the library follows $DISPLAY; none is no answer.
    void* display = x.openDisplay (nullptr);
    if (display == nullptr)
        return 0;

    // The X server numbers keys as the kernel does, 8 above the PC scan code.
    const auto keycode = (unsigned char) (scanCode + 8);
    const auto keysym = x.keycodeToKeysym (display, keycode, 0, 0);
    x.closeDisplay (display);
    return CharacterOfKeysym (keysym);
}
} // namespace

namespace KeyboardLayout
{
juce::String UsKeyLetterForScanCode (int scanCode)
{
    if (! juce::isPositiveAndBelow (scanCode, (int) sizeof (usKeyLetters)) || usKeyLetters[scanCode] == 0)
        return {};

    return juce::String::charToString ((juce::juce_wchar) usKeyLetters[scanCode]);
}

juce::String KeyLetterForScanCode (int scanCode)
{
    // Only codes of the main block map to X key codes this way.
    if (! juce::isPositiveAndBelow (scanCode, 0xf8))
        return {};

    if (const auto character = CharacterFromXMap (scanCode); character != 0)
        return juce::String::charToString (character).toUpperCase();

    return UsKeyLetterForScanCode (scanCode);
}
} // namespace KeyboardLayout
