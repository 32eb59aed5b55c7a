// Reading the skinnable keyboard's pictures, shapes and colours from a skin.

#include "keyboards/MyKeyboardComponent.h"

#include "core/ComponentSkin.h"
#include "graphics/JYImageSet.h"

namespace
{
// Indexed by pitch within the octave, 0 for C. Painting picks a picture with note % 12, so this
// order must stay.
const char* const keySections[12] = { "C", "C-sharp", "D", "D-sharp", "E", "F", "F-sharp",
                                       "G", "G-sharp", "A", "A-sharp", "B" };

const juce::String shapes ("Shapes");
const juce::String bothModes ("ColorsUsedWithSkinOrColorMode");
const juce::String colourMode ("ColorsOnlyUsedInColorOnlyMode");

/** A colour entry: every hexadecimal digit of its text, in order, as ARGB; a missing entry is 0. */
juce::Colour ColourEntry (const ComponentSkin& skin, const juce::String& section, const juce::String& key,
                          const char* property)
{
    // The digits fill the value from the right: "80FFA500" has alpha 0x80, while "FFA500" has
    // alpha 0 and cannot be seen.
    return juce::Colour ((juce::uint32) skin.GetEntryProperty (section, key, property).toString().getHexValue32());
}

/** A number entry; a missing entry or one that is no finite number reads as 0. */
double NumberEntry (const ComponentSkin& skin, const juce::String& key, const char* property)
{
    const auto value = (double) skin.GetEntryProperty (shapes, key, property);
    return std::isfinite (value) ? value : 0.0;
}
} // namespace

void MyKeyboardComponent::clearKeyImages()
{
    for (auto& images : keyImages)
        images.reset();
    topCImage.reset();
    // With the flag down, painting uses colours and does not look at the emptied slots.
    useKeyImages = false;
}

void MyKeyboardComponent::applySkin (const ComponentSkin& skin)
{
    if (skin.GetSectionCount() == 0)
        return;

    clearKeyImages();

    // Image mode needs every white key and the top C; a sharp without a picture just draws none.
    bool allWhiteKeys = true;
    for (int pitch = 0; pitch < 12; ++pitch)
    {
        auto images = std::make_unique<JYImageSet> (this, juce::String());
        const bool loaded = images->LoadFromSkin (skin, keySections[pitch]);
        // A missing F-sharp (pitch 6) leaves the result alone, a missing F turns image mode off.
        // Loading comes before this test, so the remaining pictures are read even after a failure.
        if (! isBlackKey (pitch))
            allWhiteKeys = allWhiteKeys && loaded;
        keyImages[(size_t) pitch] = std::move (images);
    }
    topCImage = std::make_unique<JYImageSet> (this, juce::String());
    const bool topCLoaded = topCImage->LoadFromSkin (skin, "topC");
    useKeyImages = allWhiteKeys && topCLoaded;

    // Any other text, a missing entry included, hides the buttons, and the base class's layout
    // then pins the view to the start of the range.
    setScrollButtonsVisible (skin.GetEntryProperty (shapes, "showArrowButtons", "showab").toString() == "yes");

    const auto applyNumber = [] (double value, float current, auto&& setter)
    {
        // Zero stands for a missing or unusable number, so zero and negative values keep the
        // current size. An equal value is skipped to spare a new layout.
        if (value > 0.0 && (float) value != current)
            setter ((float) value);
    };
    applyNumber (NumberEntry (skin, "whiteKeyWidth", "wkwidth"), getKeyWidth(), [this] (float v) { setKeyWidth (v); });
    applyNumber (NumberEntry (skin, "blackKeyWidthRatio", "bkwr"), getBlackNoteWidthProportion(),
                 [this] (float v) { setBlackNoteWidthProportion (v); });
    applyNumber (NumberEntry (skin, "blackKeyLengthRatio", "bklr"), getBlackNoteLengthProportion(),
                 [this] (float v) { setBlackNoteLengthProportion (v); });
    // The bounds are tested before the cast, as an int cannot hold every double; 12.7 becomes 12.
    if (const auto width = NumberEntry (skin, "scrollbuttonWidth", "sbw"); width >= 1.0 && width < 1.0e6)
        setScrollButtonWidth ((int) width);

    // Unlike the numbers above, colours are stored as they come: a missing entry reads as 0 and
    // makes that colour fully transparent.
    playOverlayColour = ColourEntry (skin, bothModes, "playOverlayColor", "playcolor");
    setColour (keySeparatorLineColourId, ColourEntry (skin, bothModes, "keySepLineColor", "kslcolor"));
    setColour (textLabelColourId, ColourEntry (skin, bothModes, "textLabelColor", "tlcolor"));
    blackKeyTextColour = ColourEntry (skin, bothModes, "blackKeytextLabelColor", "bktlcolor");
    setColour (upDownButtonBackgroundColourId, ColourEntry (skin, bothModes, "upDownButtonBackColor", "butbackcolor"));
    setColour (upDownButtonArrowColourId, ColourEntry (skin, bothModes, "upDownButtonArrowColor", "arrowcolor"));
    arrowHoverColour = ColourEntry (skin, bothModes, "upDownButtonArrowColorHover", "arrowcolorHover");
    arrowPushedColour = ColourEntry (skin, bothModes, "upDownButtonArrowColorPushed", "arrowcolorPushed");
    arrowBorderColour = ColourEntry (skin, bothModes, "upDownButtonArrowBorder", "arrowborder");
    setColour (whiteNoteColourId, ColourEntry (skin, colourMode, "whiteNotecolor", "wncolor"));
    setColour (blackNoteColourId, ColourEntry (skin, colourMode, "blackNotecolor", "bncolor"));
    setColour (mouseOverKeyOverlayColourId, ColourEntry (skin, colourMode, "mouseOverColor", "mocolor"));
    setColour (keyDownOverlayColourId, ColourEntry (skin, colourMode, "KeyDownOverColor", "kdocolor"));

    transparentBackground = skin.GetEntryProperty (bothModes, "transparentBackground", "transb").toString() == "yes";
    // setColour calls colourChanged itself when a colour differs, but those calls still saw the
    // old transparentBackground. This one settles the opaque flag from the final values and
    // repaints.
    colourChanged();
}
