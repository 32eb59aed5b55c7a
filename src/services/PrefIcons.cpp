/*
 * Builds the pictures of the settings page buttons from SVG text held in the code. Make picks a
 * normal or highlighted colour, GetSvg puts it into the shapes of the named page, and the parsed
 * result becomes a JUCE drawable.
 */
#include "services/PrefIcons.h"

namespace
{
/** The shapes of each picture, drawn with "#COLOUR#". */
const char* ShapesOf (const juce::String& pageName)
{
    // Pages are matched by their untranslated names, so callers must pass these and not the button
    // titles.
    if (pageName == "General")
        return R"(<circle cx="14.5" cy="14.5" r="9" fill="none" stroke="#COLOUR#" stroke-width="4"/>)"
               R"(<rect x="12.5" y="1" width="4" height="27" fill="#COLOUR#"/>)"
               R"(<rect x="1" y="12.5" width="27" height="4" fill="#COLOUR#"/>)";
    if (pageName == "Interface")
        return R"(<rect x="2" y="4" width="25" height="21" rx="2" fill="none" stroke="#COLOUR#" stroke-width="2"/>)"
               R"(<rect x="2" y="4" width="25" height="5" fill="#COLOUR#"/>)"
               R"(<circle cx="10" cy="17" r="4" fill="#COLOUR#"/><rect x="17" y="13" width="7" height="8" fill="#COLOUR#"/>)";
    if (pageName == "Account")
        return R"(<circle cx="14.5" cy="9" r="6" fill="#COLOUR#"/>)"
               R"(<path d="M3 27 C3 19 8 16 14.5 16 C21 16 26 19 26 27 Z" fill="#COLOUR#"/>)";
    if (pageName == "Cables")
        return R"(<circle cx="5" cy="6" r="4" fill="#COLOUR#"/><circle cx="24" cy="23" r="4" fill="#COLOUR#"/>)"
               R"(<path d="M5 6 C5 26 24 3 24 23" fill="none" stroke="#COLOUR#" stroke-width="3"/>)";
    if (pageName == "Audio/MIDI")
        return R"(<path d="M3 10 H9 L16 4 V25 L9 19 H3 Z" fill="#COLOUR#"/>)"
               R"(<path d="M20 9 C23 12 23 17 20 20 M23 6 C28 11 28 18 23 23" fill="none" stroke="#COLOUR#" stroke-width="2"/>)";
    // An unknown name gets a plain square, so the result is never null and GetSvg can always build
    // a string from it.
    return R"(<rect x="4" y="4" width="21" height="21" fill="#COLOUR#"/>)";
}
} // namespace

namespace PrefIcons
{
juce::String GetSvg (const juce::String& pageName, juce::Colour colour)
{
    // Passing false leaves out the alpha part, so a colour of 0xff3366AA becomes "#3366aa", the
    // six-digit form SVG expects.
    const auto hex = "#" + colour.toDisplayString (false).toLowerCase();
    return juce::String (R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)")
           + juce::String (ShapesOf (pageName)).replace ("#COLOUR#", hex) + "</svg>";
}

std::unique_ptr<juce::Drawable> Make (const juce::String& pageName, bool highlighted)
{
    const auto svg = juce::parseXML (GetSvg (pageName, juce::Colour (highlighted ? highlightColour : normalColour)));
    // Text that does not parse gives a null drawable, so callers have to accept null.
    return svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
}
} // namespace PrefIcons
