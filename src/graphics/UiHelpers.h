#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** Small free functions that every part of the user interface shares. None keeps state of its own; all are safe
    from any thread except where a JUCE object passed in says otherwise. */

/** Applies one of the module's alignment indices to a justification. 0 left, 1 right, 2 horizontally centred and
    6 horizontally justified replace the horizontal part and keep the vertical one; 3 top, 4 bottom and
    5 vertically centred replace the vertical part and keep the horizontal one; 7 to 15 set the whole value
    (centred, centred left, centred right, centred top, centred bottom, top left, top right, bottom left,
    bottom right); any other index sets left. */
void JustificationFromIndex (juce::Justification& justification, int index);

/** True when the first bytes of the data (at most 128, up to the first zero byte, read as Latin-1) contain
    "svg" in any case. False for no data or a size of 0 or less. */
bool IsSvgData (const void* data, int size);
bool IsSvgData (const juce::MemoryBlock& block);

/** A drawable decoded from image or SVG bytes (read in place, not copied), or null when the bytes are
    neither. */
std::unique_ptr<juce::Drawable> CreateDrawableFromMemory (const void* data, int size);

/** The font name to ask for in place of the one a module names: "Trebuchet" (in any case) becomes
    "Trebuchet MS"; every other name comes back unchanged. */
juce::String FallbackFontName (const juce::String& fontName);

/** The display form of a shortcut description. On macOS the key words become key symbols
    (ReplaceShortcutWordsWithSymbols); elsewhere the text comes back unchanged. */
juce::String ShortcutTextForDisplay (const juce::String& text);

/** Replaces the key words of a shortcut description by the macOS key symbols, whatever the system. */
juce::String ReplaceShortcutWordsWithSymbols (const juce::String& text);

/** True for a right-button event, or for a touch that has not moved (distance rounding to 0 pixels) and has
    been held for at least one second. */
bool IsPopupMenuTrigger (const juce::MouseEvent& event);

/** The rule of IsPopupMenuTrigger over the event's parts: the right button, or a touch that is distanceFromPress
    pixels (rounded) from where it began and has been held heldMilliseconds. */
bool IsPopupMenuGesture (bool rightButton, bool touch, int distanceFromPress, int heldMilliseconds);

/** The first letter of the name of the key with this PC scan code (see KeyboardLayout), or empty. */
juce::String KeyLetterForScanCode (int scanCode);

/** The mean of the absolute horizontal and vertical scale of the component's transform, 1.0 without one. */
double GetComponentScale (const juce::Component& component);
