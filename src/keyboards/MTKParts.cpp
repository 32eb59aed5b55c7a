/*
 * Draws the keyboard tab's look: the value slider, the ruler above the keys, the scroll bar and
 * the button pictures, with two embedded typefaces for the text. The slider's geometry is a static
 * function of size and position, which its paint calls with the current value. The ruler keeps no
 * copy of the mapping but asks the keyboard component at each paint, so a change of step or octave
 * needs a repaint to show. A picture is made in two passes, first its size and then the drawing
 * into a clear image of that size.
 */
#include "keyboards/MTKParts.h"

#include <cmath>

#include "OxnelBinaryData.h"
#include "keyboards/MyKeyboardComponent.h"

//======================================================================================================================
// YellowSlider

YellowSlider::YellowSlider (const juce::String& name, int sliderStyle)
    : juce::Slider (name), style (sliderStyle)
{
    // The bar style sets how dragging changes the value, while paint replaces its drawing. Without
    // a text box the full width is left for the bar.
    setSliderStyle (juce::Slider::LinearBar);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

juce::Rectangle<int> YellowSlider::BarFor (int style, int width, int height, double p)
{
    // The 4 is the two-pixel frame on both sides; paint has to use the same inset.
    const int iw = std::max (0, width - 4), ih = std::max (0, height - 4);
    // With a width of 104 the inside is 100, so p = 0.25 gives 25 pixels from x = 2. At p = 0 one
    // pixel remains, so that the slider still shows a mark.
    if (style == unipolar)
        return { 2, 2, std::max (1, std::min (iw, (int) (iw * p))), ih };

    // The middle is the zero point, so a full swing fills half the inside. For a width of 104, p =
    // 0.75 gives x = 52 and a width of 25.
    const int half = iw / 2;
    if (p >= 0.5)
    {
        const int w = (int) ((p - 0.5) * iw);
        return { half + 2, 2, w == 0 ? 1 : w, ih };
    }
    // The extra pixel covers the middle mark: for a width of 104, p = 0.25 gives x = 27 and a
    // width of 26, which takes in pixel 52, where the right-hand bar starts.
    const int w = (int) ((0.5 - p) * iw);
    return { half - w + 2, 2, w + 1, ih };
}

void YellowSlider::paint (juce::Graphics& g)
{
    const int iw = std::max (0, getWidth() - 4), ih = std::max (0, getHeight() - 4);
    g.setColour (juce::Colour (0xFF000000));
    g.fillRect (2, 2, iw, ih);

    // An empty value range would divide by zero; the bar is then drawn for p = 0.
    const auto span = getMaximum() - getMinimum();
    const auto p = span > 0.0 ? (getValue() - getMinimum()) / span : 0.0;
    g.setColour (juce::Colour (MTKArt::violet));
    g.fillRect (BarFor (style, getWidth(), getHeight(), p));

    // The frame goes on last, so it covers a one-pixel bar that sticks out of a very small slider.
    g.setColour (juce::Colour (MTKArt::panelGrey));
    g.drawRect (getLocalBounds(), 2);
}

//======================================================================================================================
// SpecialMTKFrame

SpecialMTKFrame::SpecialMTKFrame (MyKeyboardComponent* keyboardToMark, const juce::Font& tabFont)
    : keyboard (keyboardToMark), font (tabFont)
{
    // The keyboard is neither added as a child nor deleted here. It has to outlive this component,
    // and whoever builds the tab places it inside.
    setName ("keyboardHolder");
}

void SpecialMTKFrame::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
    if (keyboard == nullptr)
        return;

    // The keyboard's place in this frame (it may sit inside a control of its own).
    const auto keyboardOrigin = getLocalPoint (keyboard, juce::Point<int>());
    // The ruler is whatever room lies above the keyboard, so its height follows from the
    // keyboard's y, which MTK::UpdateKeyboardSize sets.
    const int rulerHeight = keyboardOrigin.y;
    const int keyboardX = keyboardOrigin.x;
    g.setColour (juce::Colour (0xFFA7A4A4));
    g.fillRect (0, 0, getWidth(), rulerHeight);
    g.setColour (juce::Colour (0xFF000000).withAlpha (0.3f));
    g.drawRect (0, 0, getWidth(), rulerHeight, 1);

    // The keys that the computer keys play.
    const int lowestOffset = keyboard->getLowestKeyLetterOffset();
    const int highestOffset = keyboard->getHighestKeyLetterOffset();
    // A lowest offset above the highest one means that no key is mapped, and the ruler stays
    // unmarked.
    if (lowestOffset <= highestOffset)
    {
        // Offsets count semitones from the octave's C: octave 4 with offsets 0 to 16 marks notes
        // 48 to 64. The clamp keeps the lookups within the MIDI notes.
        const int base = 12 * keyboard->getKeyLetterOctave();
        const auto first = keyboard->getKeyPos (juce::jlimit (0, 127, base + lowestOffset));
        const auto last = keyboard->getKeyPos (juce::jlimit (0, 127, base + highestOffset));
        const auto left = keyboardX + first.getStart(), right = keyboardX + last.getEnd();
        if (right > left)
        {
            g.setColour (juce::Colour (MTKArt::violet));
            g.fillRect (juce::Rectangle<float> (left, 0.0f, right - left, (float) rulerHeight));
        }
    }

    g.setColour (juce::Colour (0xFF000000));
    g.setFont (font);
    // Visits the Cs only: note 0 is printed as C-1 and note 60 as C4.
    for (int note = 0; note <= 120; note += 12)
    {
        const auto key = keyboard->getKeyPos (note);
        const int x = keyboardX + (int) key.getStart();
        // A C whose left edge is outside the frame gets no name.
        if (x < 0 || x >= getWidth())
            continue;
        g.drawText ("C" + juce::String (note / 12 - 1),
                    juce::Rectangle<int> (x + 2, 0, std::max (0, (int) key.getLength() - 4), rulerHeight),
                    juce::Justification::centred, true);
    }
}

//======================================================================================================================
// MTKScrollbarLF

void MTKScrollbarLF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                    bool isVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    g.setColour (juce::Colour (MTKArt::panelGrey));
    g.fillRect (x, y, width, height);
    const juce::Rectangle<int> inner (x + 2, y + 2, width - 4, height - 4);
    g.setColour (juce::Colour (0xFF060606));
    g.fillRect (inner);

    // The thumb's start and size run along the bar's own axis, so they become y and height when
    // vertical, x and width otherwise.
    const auto thumb = isVertical ? juce::Rectangle<int> (x + 2, thumbStartPosition, width - 4, thumbSize)
                                  : juce::Rectangle<int> (thumbStartPosition, y + 2, thumbSize, height - 4);
    g.setColour (juce::Colour (MTKArt::violet));
    // Cutting the thumb to the inner track keeps the two-pixel border whole at both ends of the
    // travel.
    g.fillRect (thumb.getIntersection (inner));
}

//======================================================================================================================
// Typefaces and pictures

namespace
{
juce::Typeface::Ptr Embedded (const void* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

void Arrow (juce::Graphics& g, juce::Rectangle<float> area, bool pointsUp, bool pointsLeft, bool horizontal)
{
    juce::Path path;
    const auto c = area.getCentre();
    // Taking the shorter side keeps the arrow's shape in tall areas: 34 by 74 gives r = 10.2, a
    // triangle about 20 wide. The caller sets the colour beforehand.
    const float r = std::min (area.getWidth(), area.getHeight()) * 0.3f;
    if (horizontal)
    {
        // The sign of d moves the tip to one side of the centre and the base to the other, so one
        // triangle serves both directions.
        const float d = pointsLeft ? -r : r;
        path.addTriangle (c.x + d, c.y, c.x - d, c.y - r, c.x - d, c.y + r);
    }
    else
    {
        const float d = pointsUp ? -r : r;
        path.addTriangle (c.x, c.y + d, c.x - r, c.y - d, c.x + r, c.y - d);
    }
    g.fillPath (path);
}

juce::Colour StateTint (int state, juce::Colour base)
{
    // Any state other than 1 or 2 counts as normal.
    return state == 1 ? base.brighter (0.3f) : state == 2 ? base.darker (0.4f) : base;
}

void TextPicture (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour fill,
                  juce::Colour ink)
{
    g.setColour (fill);
    // The inset of 1 leaves room for the outline, which is 2 wide and runs half outside its path.
    g.fillRoundedRectangle (area.reduced (1.0f), 6.0f);
    g.setColour (juce::Colour (0xFF000000));
    g.drawRoundedRectangle (area.reduced (1.0f), 6.0f, 2.0f);
    g.setColour (ink);
    g.setFont (MTKArt::BoldTabFont (area.getHeight() * 0.6f));
    g.drawText (text, area, juce::Justification::centred, false);
}
} // namespace

juce::Font MTKArt::TabFont (float height)
{
    // Static, so the typeface is created on the first call and shared by later ones; only the
    // height differs from font to font.
    static const auto face = Embedded (OxnelBinaryData::OswaldRegular_ttf, OxnelBinaryData::OswaldRegular_ttfSize);
    return juce::Font (face).withHeight (height);
}

juce::Font MTKArt::BoldTabFont (float height)
{
    static const auto face = Embedded (OxnelBinaryData::OswaldBold_ttf, OxnelBinaryData::OswaldBold_ttfSize);
    return juce::Font (face).withHeight (height);
}

juce::Image MTKArt::Make (Picture picture, int state)
{
    const auto size = [&]() -> juce::Point<int>
    {
        switch (picture)
        {
            case Picture::closeTab: return { 31, 169 };
            case Picture::expandTab: return { 30, 168 };
            case Picture::sidePanel: return { 268, 230 };
            case Picture::sustainOff:
            case Picture::sustainOn: return { 94, 34 };
            case Picture::reset: return { 86, 34 };
            case Picture::endCap: return { 38, 170 };
            case Picture::octaveDown:
            case Picture::octaveUp:
            case Picture::stepDown:
            // These four share the size returned after the switch.
            case Picture::stepUp: break;
        }
        return { 34, 74 };
    }();

    // Cleared to transparent, so the corners outside the rounded shapes let the background
    // through.
    juce::Image image (juce::Image::ARGB, size.x, size.y, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();
    const auto grey = juce::Colour (0xFF5A5B5C);

    switch (picture)
    {
        case Picture::closeTab:
        case Picture::expandTab:
            g.setColour (StateTint (state, grey));
            g.fillRoundedRectangle (area.reduced (2.0f), 8.0f);
            g.setColour (StateTint (state, juce::Colour (0xFFD8D2E2)));
            // Points left on the tab that folds the panel away and right on the one that brings it
            // back.
            Arrow (g, area, false, picture == Picture::closeTab, true);
            break;
        // The panel and the end cap are backgrounds, so they ignore the state.
        case Picture::sidePanel:
            g.setColour (juce::Colour (0xFFBDB8C4));
            g.fillRoundedRectangle (area.reduced (4.0f), 12.0f);
            g.setColour (juce::Colour (0xFF9E98A8));
            g.fillRect (juce::Rectangle<float> (12.0f, 158.0f, 244.0f, 2.0f));
            break;
        case Picture::sustainOff:
            TextPicture (g, area, "SUSTAIN", StateTint (state, juce::Colour (0xFF3A3B3C)), juce::Colour (0xFFD8D2E2));
            break;
        case Picture::sustainOn:
            TextPicture (g, area, "SUSTAIN", StateTint (state, juce::Colour (violet)), juce::Colour (0xFFFFFFFF));
            break;
        case Picture::reset:
            TextPicture (g, area, "RESET", StateTint (state, juce::Colour (0xFF3A3B3C)), juce::Colour (0xFFD8D2E2));
            break;
        case Picture::endCap:
            g.setColour (juce::Colour (0xFF1E1E1F));
            g.fillRect (area);
            g.setColour (juce::Colour (0xFF3C3D3E));
            g.drawRect (area, 2.0f);
            break;
        case Picture::octaveDown:
        case Picture::octaveUp:
        case Picture::stepDown:
        case Picture::stepUp:
        {
            const bool up = picture == Picture::octaveUp || picture == Picture::stepUp;
            const bool octave = picture == Picture::octaveDown || picture == Picture::octaveUp;
            g.setColour (StateTint (state, octave ? juce::Colour (0xFF4A4B4C) : juce::Colour (0xFF3A3B3C)));
            g.fillRoundedRectangle (area.reduced (2.0f), 6.0f);
            g.setColour (StateTint (state, juce::Colour (0xFFFEDC19)));
            // An octave picture has two arrows, a step picture one. Trimming 20 from the bottom
            // and then from the top of the 74 puts their centres at y = 27 and y = 47.
            Arrow (g, area.withTrimmedBottom (octave ? 20.0f : 0.0f), up, false, false);
            if (octave)
                Arrow (g, area.withTrimmedTop (20.0f), up, false, false);
            break;
        }
    }
    return image;
}
