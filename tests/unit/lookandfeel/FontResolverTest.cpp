// Font names of the other platform resolve to installed faces, so that text is always drawn.
#include <gtest/gtest.h>

#include "lookandfeel/JYLookAndFeel.h"
#include "platform/FontResolver.h"
#include "unit/graphics/PaintTestHelpers.h"

namespace
{
// Pairs a font name as a caller asks for it with the installed family and the forced-bold flag
// expected back. The first test sends such rows through Resolve, and the second checks that
// CreateTypeface and MakeFont carry the same answer over into real faces. The parameterised test
// then paints text with mapped and unknown names and counts the coloured pixels, because a name
// can resolve correctly and still leave nothing on the screen.
struct ResolveCase
{
    const char* asked;
    const char* family;
    bool bold;
};
} // namespace

TEST (FontResolver, NamesResolveToInstalledFaces)
{
    // The fallback rows keep a raw pointer into this string, so it has to be a named local that
    // outlives the table.
    const auto sans = juce::Font::getDefaultSansSerifFontName();
    // The rows cover names that differ only in case, a heavy name that becomes a regular family
    // plus forced bold, names that map to themselves, and an unknown name that falls back to the
    // default sans name.
    const ResolveCase cases[] = {
        { "Arial", "Liberation Sans", false },
        { "arial", "Liberation Sans", false },
        { "Arial Black", "Liberation Sans", true },
        { "Trebuchet MS", "Liberation Sans", false },
        { "Trebuchet", "Liberation Sans", false },
        { "DejaVu Sans", "DejaVu Sans", false },
        { "dejavu sans", "DejaVu Sans", false },
        { "Liberation Serif", "Liberation Serif", false },
        { "No Such Face 42", sans.toRawUTF8(), false },
        { "", sans.toRawUTF8(), false },
        { "<Monospaced>", "<Monospaced>", false },
    };

    for (const auto& c : cases)
    {
        // The rows share the same two expectations, so the trace is what tells which name failed.
        SCOPED_TRACE (c.asked);
        const auto resolved = FontResolver::Resolve (c.asked);
        EXPECT_EQ (resolved.family, juce::String (c.family));
        EXPECT_EQ (resolved.forceBold, c.bold);
    }
}

TEST (FontResolver, TypefacesHaveTheResolvedFamilyAndStyle)
{
    // The font is asked for as plain, so the bold style can only come from the name, through the
    // flag the table expects for "Arial Black".
    const auto heavy = FontResolver::CreateTypeface (juce::Font ("Arial Black", 20.0f, juce::Font::plain));
    ASSERT_NE (heavy, nullptr);
    EXPECT_EQ (heavy->getName(), "Liberation Sans");
    EXPECT_EQ (heavy->getStyle(), "Bold");

    // Here the name forces nothing, and the italic has to be carried over from the style of the
    // requested font.
    const auto italic = FontResolver::CreateTypeface (juce::Font ("Trebuchet MS", 20.0f, juce::Font::italic));
    EXPECT_EQ (italic->getName(), "Liberation Sans");
    EXPECT_EQ (italic->getStyle(), "Italic");

    const auto font = FontResolver::MakeFont ("Arial Black", 12.0f);
    EXPECT_EQ (font.getTypefaceName(), "Liberation Sans");
    EXPECT_TRUE (font.isBold());
}

//======================================================================================================================
class TextIsDrawn : public ::testing::TestWithParam<const char*>
{
};

TEST_P (TextIsDrawn, InTheLookAndFeelsLabelsAndPlainGraphics)
{
    auto* lookAndFeel = JYLookAndFeel::GetInstance();
    const juce::String name (GetParam());
    const auto background = juce::Colours::black;

    juce::Label label;
    label.setText ("Hamburgefonts 0123", juce::dontSendNotification);
    label.setFont (juce::Font (name, 20.0f, juce::Font::plain));
    label.setColour (juce::Label::backgroundColourId, background);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (220, 30);

    painttest::Canvas labelCanvas (220, 30);
    lookAndFeel->drawLabel (labelCanvas.g, label);
    // The canvas has 220 x 30 = 6600 pixels, so 150 is a little over 2 percent: enough to prove
    // that glyphs were drawn without tying the test to the shapes of one face.
    EXPECT_GT (painttest::CountInk (labelCanvas.image, labelCanvas.image.getBounds(), background), 150);

    // Any graphics context, while the look and feel is the default one.
    painttest::Canvas plain (220, 30, background);
    plain.g.setColour (juce::Colours::white);
    plain.g.setFont (juce::Font (name, 20.0f, juce::Font::plain));
    plain.g.drawText ("Hamburgefonts 0123", 0, 0, 220, 30, juce::Justification::centredLeft);
    EXPECT_GT (painttest::CountInk (plain.image, plain.image.getBounds(), background), 150);

    // A font made through the resolver names an installed face.
    const auto resolved = FontResolver::MakeFont (name, 20.0f);
    // The default sans name is a JUCE placeholder for a real face and need not be in the installed
    // list, so it is accepted separately; unknown names end there.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (resolved.getTypefaceName())
                 || resolved.getTypefaceName() == juce::Font::getDefaultSansSerifFontName());
}

INSTANTIATE_TEST_SUITE_P (Faces, TextIsDrawn,
                          ::testing::Values ("Arial", "Arial Black", "Trebuchet", "Trebuchet MS", "Unknown Face"),
                          [] (const auto& info)
                          {
                              // GoogleTest takes only letters, digits and underscores in these
                              // names, so spaces go: "Trebuchet MS" becomes "TrebuchetMS", which
                              // still differs from "Trebuchet".
                              return juce::String (info.param).removeCharacters (" ").toStdString();
                          });
