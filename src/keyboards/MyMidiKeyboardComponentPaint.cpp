// The drawn keyboard's default painting: background, white keys with their labels and separator lines, the shadow
// and edge line, black keys, and the arrow buttons.

#include "keyboards/MyMidiKeyboardComponent.h"

namespace
{
// Semitone offsets from C. Together with the table below they cover 0 to 11 once each, so the two
// passes in paint draw no note twice.
constexpr int whiteNotes[] = { 0, 2, 4, 5, 7, 9, 11 };
constexpr int blackNotes[] = { 1, 3, 6, 8, 10 };

/** Each of red, green and blue moved towards 255: 255 - (255 - value) / 1.4, truncated; alpha kept. */
juce::Colour Highlight (juce::Colour c)
{
    // 255 stays 255, while 0 becomes 255 - 182.14 = 72.86, cut to 72, so even a pure black key
    // gets a visible highlight.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / 1.4f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}
} // namespace

// The black keys need a second pass after the white ones because their rectangles overlap the
// neighbouring white keys, which would otherwise paint over them. Both passes ask the state about
// all sixteen channels, so a key is drawn down even when the note sounds on a channel other than
// this keyboard's own.
void MyMidiKeyboardComponent::paint (juce::Graphics& g)
{
    drawKeyboardBackground (g);

    const auto lineColour = findColour (keySeparatorLineColourId);
    const auto textColour = findColour (textLabelColourId);

    // The last round starts at 120 and would reach note 131; the range test drops 128 to 131,
    // since rangeEnd is at most 127.
    for (int octave = 0; octave < 128; octave += 12)
    {
        for (auto white : whiteNotes)
        {
            const auto note = octave + white;
            if (note >= rangeStart && note <= rangeEnd)
                drawWhiteNote (note, g, getRectangleForKey (note), state.isNoteOnForChannels (0xffff, note),
                               isNoteUnderAnyPointer (note), lineColour, textColour);
        }
    }

    const auto width = (float) getWidth();
    // A length along the keyboard, used as a width when horizontal and as a height when vertical,
    // so that the shadow and edge line stop with the highest key rather than at the component's
    // border.
    const auto x = getKeyPos (rangeEnd).getEnd();

    const auto shadowColour = findColour (shadowColourId);
    if (! shadowColour.isTransparent())
    {
        // Keeps the shadow's red, green and blue, so the two ends of the gradient differ in
        // opacity alone.
        const auto clear = shadowColour.withAlpha ((juce::uint8) 0);
        switch (orientation)
        {
            case verticalKeyboardFacingLeft:
                g.setGradientFill ({ shadowColour, width - 1.0f, 0.0f, clear, width - 5.0f, 0.0f, false });
                g.fillRect (width - 5.0f, 0.0f, 5.0f, x);
                break;
            case verticalKeyboardFacingRight:
                g.setGradientFill ({ shadowColour, 0.0f, 0.0f, clear, 5.0f, 0.0f, false });
                g.fillRect (0.0f, 0.0f, 5.0f, x);
                break;
            default:
                g.setGradientFill ({ shadowColour, 0.0f, 0.0f, clear, 0.0f, 5.0f, false });
                g.fillRect (0.0f, 0.0f, x, 5.0f);
                break;
        }
    }

    if (! lineColour.isTransparent())
    {
        g.setColour (lineColour);
        // The edge line lies on the side opposite the shadow, at the front ends of the white keys.
        switch (orientation)
        {
            case verticalKeyboardFacingLeft: g.fillRect (0.0f, 0.0f, 1.0f, x); break;
            case verticalKeyboardFacingRight: g.fillRect (width - 1.0f, 0.0f, 1.0f, x); break;
            default: g.fillRect (0.0f, (float) getHeight() - 1.0f, x, 1.0f); break;
        }
    }

    const auto blackNoteColour = findColour (blackNoteColourId);
    for (int octave = 0; octave < 128; octave += 12)
    {
        for (auto black : blackNotes)
        {
            const auto note = octave + black;
            if (note >= rangeStart && note <= rangeEnd)
                drawBlackNote (note, g, getRectangleForKey (note), state.isNoteOnForChannels (0xffff, note),
                               isNoteUnderAnyPointer (note), blackNoteColour);
        }
    }
}

void MyMidiKeyboardComponent::drawKeyboardBackground (juce::Graphics& g)
{
    g.fillAll (findColour (whiteNoteColourId));
}

void MyMidiKeyboardComponent::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                             bool isDown, bool isOver, juce::Colour lineColour,
                                             juce::Colour textColour)
{
    // An idle key stays transparent and lets the background show, which already has the white-key
    // colour. Overlays therefore go straight onto that background, and the label and lines come
    // after the fill so that it cannot tint them.
    auto c = juce::Colours::transparentWhite;
    if (isDown)
        c = findColour (keyDownOverlayColourId);
    if (isOver)
        c = c.overlaidWith (findColour (mouseOverKeyOverlayColourId));

    g.setColour (c);
    g.fillRect (area);

    drawWhiteNoteText (g, area, getWhiteNoteText (midiNoteNumber), textColour);
    drawWhiteNoteLines (midiNoteNumber, g, area, lineColour);
}

void MyMidiKeyboardComponent::drawWhiteNoteText (juce::Graphics& g, juce::Rectangle<float> area,
                                                 const juce::String& text, juce::Colour textColour)
{
    if (text.isEmpty())
        return;

    g.setColour (textColour);
    // A 10-pixel key gets a 9-pixel font; from about 13.4 pixels upwards the limit of 12 applies.
    g.setFont (juce::Font (juce::jmin (12.0f, getKeyWidth() * 0.9f)).withHorizontalScale (0.8f));

    switch (getOrientation())
    {
        case verticalKeyboardFacingLeft:
            g.drawText (text, area.reduced (2.0f), juce::Justification::centredLeft, false);
            break;
        case verticalKeyboardFacingRight:
            g.drawText (text, area.reduced (2.0f), juce::Justification::centredRight, false);
            break;
        default:
            g.drawText (text, area.withTrimmedLeft (1.0f).withTrimmedBottom (2.0f), juce::Justification::centredBottom,
                        false);
            break;
    }
}

void MyMidiKeyboardComponent::drawWhiteNoteLines (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                                  juce::Colour lineColour)
{
    if (lineColour.isTransparent())
        return;

    g.setColour (lineColour);

    // Each key draws just the line at its low-note edge, so neighbours share one separator. That
    // edge is the top when facing left and the bottom when facing right, where notes rise upwards.
    switch (getOrientation())
    {
        case verticalKeyboardFacingLeft: g.fillRect (area.withHeight (1.0f)); break;
        case verticalKeyboardFacingRight: g.fillRect (area.withTrimmedTop (area.getHeight() - 1.0f)); break;
        default: g.fillRect (area.withWidth (1.0f)); break;
    }

    // The highest key has no neighbour to close it, so it adds a line one pixel outside its area:
    // for an area from x = 100 to 116, the strip from 116 to 117.
    if (midiNoteNumber == getRangeEnd())
    {
        switch (getOrientation())
        {
            case verticalKeyboardFacingLeft: g.fillRect (area.expanded (0.0f, 1.0f).removeFromBottom (1.0f)); break;
            case verticalKeyboardFacingRight: g.fillRect (area.expanded (0.0f, 1.0f).removeFromTop (1.0f)); break;
            default: g.fillRect (area.expanded (1.0f, 0.0f).removeFromRight (1.0f)); break;
        }
    }
}

void MyMidiKeyboardComponent::drawBlackNote (int, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                             bool isOver, juce::Colour noteFillColour)
{
    // Starts from the fill colour, not from transparent as white keys do, because a black key has
    // to cover the white keys beneath it.
    auto c = noteFillColour;
    if (isDown)
        c = c.overlaidWith (findColour (keyDownOverlayColourId));
    if (isOver)
        c = c.overlaidWith (findColour (mouseOverKeyOverlayColourId));

    g.setColour (c);
    g.fillRect (area);

    // A pressed key gets an outline in the plain fill colour and no highlight, which makes it look
    // flat instead of raised.
    if (isDown)
    {
        g.setColour (noteFillColour);
        g.drawRect (area);
        return;
    }

    g.setColour (Highlight (c));
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    // The highlight leaves an eighth free on both long sides and at the front end. A horizontal
    // key of 16 by 56 gets one of 12 by 49, starting 2 pixels in and ending 7 above the front.
    switch (getOrientation())
    {
        case verticalKeyboardFacingLeft:
            g.fillRect (area.reduced (0.0f, h / 8.0f).removeFromRight (w * 7.0f / 8.0f));
            break;
        case verticalKeyboardFacingRight:
            g.fillRect (area.reduced (0.0f, h / 8.0f).removeFromLeft (w * 7.0f / 8.0f));
            break;
        default:
            g.fillRect (area.reduced (w / 8.0f, 0.0f).removeFromTop (h * 7.0f / 8.0f));
            break;
    }
}

juce::String MyMidiKeyboardComponent::getWhiteNoteText (int midiNoteNumber)
{
    // With middle C in octave 3, note 60 gives 60 / 12 + 3 - 5 = 3, "C3", and note 0 gives "C-2".
    // Other notes return an empty text, for which drawWhiteNoteText draws nothing.
    if (midiNoteNumber % 12 == 0)
        return "C" + juce::String (midiNoteNumber / 12 + getOctaveForMiddleC() - 5);
    return {};
}

void MyMidiKeyboardComponent::drawUpDownButton (juce::Graphics& g, int w, int h, bool isMouseOver,
                                                bool isButtonPressed, bool movesOctavesUp)
{
    g.fillAll (findColour (upDownButtonBackgroundColourId));

    // A fraction of a full clockwise turn applied to a triangle that points right. The arrow
    // follows the direction in which notes rise or fall: for octaves up it points right when
    // horizontal, down when facing left and up when facing right.
    float turn = movesOctavesUp ? 0.0f : 0.5f;
    if (getOrientation() == verticalKeyboardFacingLeft)
        turn = movesOctavesUp ? 0.25f : 0.75f;
    else if (getOrientation() == verticalKeyboardFacingRight)
        turn = movesOctavesUp ? 0.75f : 0.25f;

    juce::Path path;
    path.addTriangle (0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    path.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::twoPi * turn, 0.5f, 0.5f));

    // withAlpha replaces the alpha of the arrow colour, so any transparency set in that colour has
    // no effect.
    g.setColour (findColour (upDownButtonArrowColourId)
                     .withAlpha (isButtonPressed ? 1.0f : (isMouseOver ? 0.6f : 0.4f)));
    // Fits the arrow inside a one-pixel margin and keeps its proportions.
    g.fillPath (path, path.getTransformToScaleToFit (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f, true));
}

void MyMidiKeyboardComponent::colourChanged()
{
    // An opaque component promises to cover all its pixels, which drawKeyboardBackground does when
    // this colour has full alpha. A subclass that replaces the background step has to keep that
    // promise or adjust the flag.
    setOpaque (findColour (whiteNoteColourId).isOpaque());
    repaint();
}
