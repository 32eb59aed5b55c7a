#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The settings window's page pictures: 29 x 29 drawings compiled into the program, grey for the normal state and
    lilac for hover and press. Message thread. */
namespace PrefIcons
{
constexpr juce::uint32 normalColour = 0xff79797a;
constexpr juce::uint32 highlightColour = 0xffa188b9;

/** The SVG text of a page's picture ("General", "Interface", "Account", "Cables", "Audio/MIDI"), in a colour. */
juce::String GetSvg (const juce::String& pageName, juce::Colour colour);

/** The picture parsed into a drawable; a plain square for a page without one of its own. */
std::unique_ptr<juce::Drawable> Make (const juce::String& pageName, bool highlighted);
} // namespace PrefIcons
