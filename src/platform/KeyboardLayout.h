#pragma once
#include <juce_core/juce_core.h>

/** The names printed on the computer's keys. */
namespace KeyboardLayout
{
/** The first letter of the name of the key with this PC scan code (set 1, the make code without the 0xe0
    prefix), as a one-character text; empty for a code that names no key.

    Printable keys are read from the X server's keyboard map (group 0, unshifted level), so the letter follows
    the player's layout; letters come back in upper case, as key caps show them. Keys that print nothing
    (Enter, Shift, F1 ...) and every key when no X display can be opened take the name of a fixed US layout.
    Safe from any thread: the X map is read over a private connection under a lock. */
juce::String KeyLetterForScanCode (int scanCode);

/** The same from the fixed US layout alone. */
juce::String UsKeyLetterForScanCode (int scanCode);
} // namespace KeyboardLayout
