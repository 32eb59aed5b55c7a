#pragma once
// A plain-text description of a value tree, turned into the tree that the resource tool writes as a module
// resource file (JUCE's binary value-tree format).
//
// Syntax:
//   # a comment runs to the end of the line
//   type { items }              a tree: its type, then its properties and children in braces
//   name: value                 a property (items may be separated by ';' or ',' or just white space)
//   Names are letters, digits and "_.-", or any text in double quotes ("extra font.fileName").
//
// Values:
//   7, -3                       an integer (a 64-bit integer when it does not fit in 32 bits)
//   int64 7                     a 64-bit integer
//   1.5, 2e3                    a double
//   true, false                 a boolean
//   "text"                      a string (escapes: \" \\ \n \t)
//   hex "00ff 10"               a binary block from hexadecimal digits (white space ignored)
//   file "images/knob.png"      a binary block holding a file (relative paths start at the description's folder)
//   tree type { items }         a binary block holding a tree in JUCE's binary format (skins, fonts)
//   [ value, value ]            an array
//
// Example:
//   module {
//       apiVersion: 7
//       resources {
//           resource { id: "000102030405060708090a0b0c0d0e0f"; type: 1; data: file "panel.png" }
//       }
//       resourceLookup { image { Panel: "000102030405060708090a0b0c0d0e0f" } }
//       info { themeNames { name0: "Dark"; default_theme: "Dark" } }
//   }

#include <juce_data_structures/juce_data_structures.h>

namespace ResourceDescription
{
struct Result
{
    juce::ValueTree tree;   ///< invalid when the description has an error
    juce::String error;     ///< "line N: what", empty on success
};

/** Parses a description holding exactly one tree. Files named by `file` values are read relative to baseFolder. */
Result Parse (const juce::String& text, const juce::File& baseFolder);

/** Parses a description file; with an "apiVersion" missing from the root, the root gets "apiVersion" 7. */
Result ParseResourceFile (const juce::File& descriptionFile);

/** Writes a tree in JUCE's binary format, replacing the file. */
bool WriteTree (const juce::ValueTree& tree, const juce::File& output, juce::String& error);
} // namespace ResourceDescription
