#include "platform/FontResolver.h"

namespace
{
/** Faces of the other platform and the installed faces that stand in for them (same advance widths where a
    metric-compatible face exists). */
struct FamilyAlias
{
    const char* asked;
    const char* installed;
    bool bold;
};

constexpr FamilyAlias familyAliases[] = {
    { "Arial", "Liberation Sans", false },
    { "Arial Black", "Liberation Sans", true },
    { "Trebuchet MS", "Liberation Sans", false },
    { "Trebuchet", "Liberation Sans", false },
};

const juce::StringArray& InstalledFamilies()
{
    static const juce::StringArray families = juce::Font::findAllTypefaceNames();
    return families;
}

/** The installed spelling of a family name, or empty when no installed family has the name. */
juce::String FindInstalled (const juce::String& name)
{
    const auto& families = InstalledFamilies();
    const int index = families.indexOf (name, true);
    return index >= 0 ? families[index] : juce::String();
}

bool IsPlaceholder (const juce::String& name)
{
    return name == juce::Font::getDefaultSansSerifFontName() || name == juce::Font::getDefaultSerifFontName()
           || name == juce::Font::getDefaultMonospacedFontName();
}
} // namespace

namespace FontResolver
{
ResolvedFamily Resolve (const juce::String& familyName)
{
    const auto name = familyName.trim();

    if (name.isEmpty())
        return { juce::Font::getDefaultSansSerifFontName(), false };

    if (IsPlaceholder (name))
        return { name, false };

    if (const auto installed = FindInstalled (name); installed.isNotEmpty())
        return { installed, false };

    for (const auto& alias : familyAliases)
    {
        if (name.equalsIgnoreCase (alias.asked))
        {
            if (const auto installed = FindInstalled (alias.installed); installed.isNotEmpty())
                return { installed, alias.bold };

            return { juce::Font::getDefaultSansSerifFontName(), alias.bold };
        }
    }

    return { juce::Font::getDefaultSansSerifFontName(), false };
}

juce::String ResolveFamilyName (const juce::String& familyName)
{
    return Resolve (familyName).family;
}

juce::Font MakeFont (const juce::String& familyName, float height, int styleFlags)
{
    const auto resolved = Resolve (familyName);
    return juce::Font (resolved.family, height, styleFlags | (resolved.forceBold ? juce::Font::bold : 0));
}

juce::Typeface::Ptr CreateTypeface (const juce::Font& font)
{
    const auto resolved = Resolve (font.getTypefaceName());

    juce::Font face (font);
    face.setTypefaceName (resolved.family);

    if (resolved.forceBold && ! face.isBold())
        face.setBold (true);

    // Font::getDefaultTypefaceForFont maps the placeholders to the installed defaults and falls back to the
    // family's first style when the asked-for style does not exist.
    return juce::Font::getDefaultTypefaceForFont (face);
}
} // namespace FontResolver
