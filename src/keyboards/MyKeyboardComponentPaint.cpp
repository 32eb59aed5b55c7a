// The skinnable keyboard's painting: key pictures or colours, the play overlay, labels, key letters and arrows.

#include "keyboards/MyKeyboardComponent.h"

#include "graphics/JYImageSet.h"

void MyKeyboardComponent::useTextFont (juce::Graphics& g) const
{
    // At key width 10 the height is 9; from a width of about 13.4 upwards it stays at 12.
    g.setFont (useKeyLetterFont ? keyLetterFont
                                : juce::Font (juce::jmin (12.0f, getKeyWidth() * 0.9f)).withHorizontalScale (0.8f));
}

void MyKeyboardComponent::drawKeyImage (JYImageSet* images, juce::Graphics& g, juce::Rectangle<float> area,
                                        bool isDown, bool isOver)
{
    if (images == nullptr)
        return;

    // Pictures are drawn at the context's opacity: the colour of an earlier key's text must not fade them.
    g.setOpacity (1.0f);
    // Down wins over hover. A sounding key has no picture of its own: the callers lay the play
    // overlay on top instead.
    const int imageState = isDown ? JYImageSet::pushed : (isOver ? JYImageSet::hover : JYImageSet::normal);
    images->Draw (g, imageState, getOrientation() == verticalKeyboardFacingRight,
                  juce::MathConstants<float>::halfPi, area.toNearestInt());
}

void MyKeyboardComponent::drawKeyLetter (int note, juce::Graphics& g, juce::Rectangle<float> area, float bottomGap)
{
    // Notes below the letter octave are passed over, so with octave 6 letters start at note 72.
    // The colour is the caller's to set.
    if (! showKeyLetters || note < 12 * keyLetterOctave)
        return;

    const auto found = keyLetters.find (note - 12 * keyLetterOctave);
    if (found == keyLetters.end() || found->second.getKeyCode() == 0)
        return;

    // The gap is capped at the key's height: a height of 3 with a gap of 5 trims 3 and leaves 0,
    // not -2.
    const auto r = area.toNearestInt();
    useTextFont (g);
    g.drawText (found->second.getTextDescription().toUpperCase(),
                r.withTrimmedBottom ((int) juce::jmin ((float) r.getHeight(), bottomGap)),
                juce::Justification::centredBottom, true);
}

void MyKeyboardComponent::drawKeyboardBackground (juce::Graphics& g)
{
    if (useKeyImages)
    {
        // Without transparency the component may be marked opaque, so the places the pictures
        // leave bare must be filled too.
        if (! transparentBackground)
            g.fillAll (juce::Colour (0xFF000000));
        return;
    }

    // This fill gives the white keys their colour; drawWhiteNote lays only overlays, text and
    // lines on it.
    g.fillAll (findColour (whiteNoteColourId));
}

void MyKeyboardComponent::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                         bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    if (useKeyLetterFont)
        g.setFont (keyLetterFont);

    // isDown comes from the caller, sounding from this class's own list; under sustain a note
    // stays in that list after its key is let go.
    const bool sounding = isNoteSounding (note);

    if (useKeyImages)
    {
        // The top picture is for a C that ends the range: with a range end of 96, note 96 uses it
        // and 84 the ordinary C; with a range end of 95 no key does.
        auto* images = (note % 12 == 0 && note == getRangeEnd() && topCImage != nullptr) ? topCImage.get()
                                                                                          : keyImages[(size_t) (note % 12)].get();
        drawKeyImage (images, g, area, isDown, isOver);
    }
    else
    {
        auto c = juce::Colours::transparentWhite;
        if (isDown)
            c = findColour (keyDownOverlayColourId);
        if (isOver)
            c = c.overlaidWith (findColour (mouseOverKeyOverlayColourId));
        // A key both down and sounding takes this colour twice: at half opacity the result is
        // about three quarters opaque.
        if (sounding)
            c = c.overlaidWith (findColour (keyDownOverlayColourId));
        g.setColour (c);
        g.fillRect (area);
    }

    if (sounding)
    {
        g.setColour (playOverlayColour);
        g.fillRect (area);
    }

    drawWhiteNoteText (g, area, getWhiteNoteText (note), textColour);
    drawWhiteNoteLines (note, g, area, lineColour);

    // Set again because the calls above choose colours of their own, and drawKeyLetter sets none.
    g.setColour (textColour);
    drawKeyLetter (note, g, area, 2.0f);
}

void MyKeyboardComponent::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                         bool isOver, juce::Colour noteFillColour)
{
    if (useKeyLetterFont)
        g.setFont (keyLetterFont);

    const bool sounding = isNoteSounding (note);

    if (useKeyImages)
    {
        drawKeyImage (keyImages[(size_t) (note % 12)].get(), g, area, isDown, isOver);
    }
    else
    {
        auto c = noteFillColour;
        if (sounding)
            c = c.overlaidWith (findColour (keyDownOverlayColourId));
        MyMidiKeyboardComponent::drawBlackNote (note, g, area, isDown, isOver, c);
    }

    if (sounding)
    {
        g.setColour (playOverlayColour);
        g.fillRect (area);
    }

    if (const auto label = getNoteLabel (note); label.isNotEmpty())
    {
        useTextFont (g);
        g.setColour (blackKeyTextColour);
        g.drawText (label, area.toNearestInt(), juce::Justification::centredBottom, true);
    }

    g.setColour (blackKeyTextColour);
    drawKeyLetter (note, g, area, 5.0f);
}

void MyKeyboardComponent::drawUpDownButton (juce::Graphics& g, int w, int h, bool isMouseOver, bool isButtonPressed,
                                            bool movesOctavesUp)
{
    g.fillAll (findColour (upDownButtonBackgroundColourId));

    // With w 20 and h 30, l is 12, m is 4 and c is 15: the up arrow has its base from (4, 9) to
    // (4, 21) and its tip at (16, 15).
    const auto l = 0.6f * (float) w;
    const auto m = ((float) w - l) / 2.0f;
    const auto c = (float) h / 2.0f;

    juce::Path arrow;
    if (movesOctavesUp)
        arrow.addTriangle (m, c - l / 2.0f, m + l, c, m, c + l / 2.0f);
    else
        arrow.addTriangle (m, c, m + l, c - l / 2.0f, m + l, c + l / 2.0f);

    if (getOrientation() != horizontalKeyboard)
    {
        // Turning about the arrow's own centre keeps it in the middle of the button; the quarter
        // turn is clockwise, so a tip on the right ends at the bottom.
        const auto centre = arrow.getBounds().getCentre();
        arrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, centre.x, centre.y));
    }

    g.setColour (isButtonPressed ? arrowPushedColour
                                 : (isMouseOver ? arrowHoverColour : findColour (upDownButtonArrowColourId)));
    g.fillPath (arrow);
    g.setColour (arrowBorderColour);
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
