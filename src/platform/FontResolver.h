#pragma once
#include <juce_graphics/juce_graphics.h>

/** Turns the font family names that modules, skins and the user interface ask for into faces installed here.

    JUCE's font lookup on this system matches family names exactly, and a family that is not installed draws no text
    at all. Every subsystem that makes a typeface or a font from a name goes through this resolver (the process-wide
    look and feel does so for every font JUCE draws while it is the default look and feel), so that text is always
    drawn:
    - a family installed here stays as it is (matched without regard to letter case, in the installed spelling);
    - the faces of the other platform are mapped to metric-compatible ones: "Arial" and "Trebuchet MS" (also asked
      for as "Trebuchet") to Liberation Sans, "Arial Black" to Liberation Sans in its bold style;
    - JUCE's placeholder names ("<Sans-Serif>", "<Serif>", "<Monospaced>") stay as they are;
    - an empty name, and every other name, become JUCE's default sans-serif face.

    Thread safety: safe from any thread; the list of installed families is read once, on first use.
*/
namespace FontResolver
{
/** A family name resolved to an installed face. */
struct ResolvedFamily
{
    juce::String family;    ///< an installed family name, or one of JUCE's placeholder names
    bool forceBold = false; ///< the asked-for face is a heavy one (e.g. "Arial Black"): draw it in the bold style
};

/** The installed face that stands for the family name. */
ResolvedFamily Resolve (const juce::String& familyName);

/** The installed family name that stands for the family name (Resolve without the style hint). */
juce::String ResolveFamilyName (const juce::String& familyName);

/** A font of the resolved family with the given height and JUCE style flags; the bold flag is added when the
    asked-for face is a heavy one. Unlike a font made directly from the asked-for name, it draws text whatever look
    and feel is in use. */
juce::Font MakeFont (const juce::String& familyName, float height, int styleFlags = juce::Font::plain);

/** The typeface JUCE draws the font with: its family resolved as above, its style kept when the resolved family
    has it (else the family's first style). Never null. Used by the process-wide look and feel. */
juce::Typeface::Ptr CreateTypeface (const juce::Font& font);
} // namespace FontResolver
