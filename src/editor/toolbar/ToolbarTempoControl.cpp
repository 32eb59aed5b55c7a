/*
 * Holds a tempo that the user changes by dragging or typing, and reports each change to its
 * listeners. The value label's mouse events come to the item as well, so a drag works on either. A
 * press stores the starting tempo, dragging derives new values from it, and a release without
 * movement opens the label's text editor. Typed text is checked before it replaces the tempo.
 */
#include "editor/toolbar/ToolbarTempoControl.h"

#include <cstdio>

#include "editor/toolbar/ToolbarPictures.h"

namespace
{
constexpr int pictureWidth = 134;
constexpr int pictureHeight = 37;
} // namespace

ToolbarTempoControl::ToolbarTempoControl (int id, const juce::String& name) : MyBorderToolbarItem (id, name)
{
    addAndMakeVisible (valueLabel);
    valueLabel.addListener (this);
    // The last false means that text is kept, not discarded, when the editor loses the focus.
    valueLabel.setEditable (true, false, false);
    valueLabel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    valueLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0x00000000));
    valueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0x00000000));
    valueLabel.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // With false only the label's own events arrive, not those of the text editor inside it.
    valueLabel.addMouseListener (this, false);

    background.SetComponent (this);
    ToolbarPictures::Load (background, "tb_tempo_0.svg", JYImageSet::normal);
    ToolbarPictures::Load (background, "tb_tempo_1.svg", JYImageSet::hover);

    // The right half of the picture.
    const juce::Rectangle<int> area (0, 0, pictureWidth, pictureHeight);
    // With a picture of 134 by 37 this gives x = 134 - 67 + 4 = 71, y = 8, width 59 and height 21.
    valueLabel.setBounds (area.getX() + area.getWidth() - area.getWidth() / 2 + 4, area.getY() + 8,
                          juce::jmax (0, area.getWidth() / 2 - 8), juce::jmax (0, area.getHeight() - 16));

    SetTempo (120.0f);
}

ToolbarTempoControl::~ToolbarTempoControl()
{
    valueLabel.removeMouseListener (this);
    valueLabel.removeListener (this);
}

void ToolbarTempoControl::SetTempo (float newTempo)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (! (newTempo >= minimumTempo && newTempo <= maximumTempo))
        return;

    tempo = newTempo;
    ShowTempo();
}

void ToolbarTempoControl::ShowTempo()
{
    // Without a notification labelTextChanged is not called, so a tempo set from outside does not
    // come back as a user's change.
    valueLabel.setText (juce::String (tempo, 2), juce::dontSendNotification);
}

bool ToolbarTempoControl::getToolbarItemSizes (int, bool isVertical, int& preferredSize, int& minSize, int& maxSize)
{
    if (isVertical)
        return false;

    preferredSize = minSize = maxSize = pictureWidth + 5;
    return true;
}

void ToolbarTempoControl::paintButtonArea (juce::Graphics& g, int, int, bool isMouseOver, bool isMouseDown)
{
    // With the pointer over the label the item itself may not count as hovered, so labelHover
    // keeps the hover picture.
    const int state = isMouseDown ? JYImageSet::pushed
                                  : (isMouseOver || labelHover ? JYImageSet::hover : JYImageSet::normal);
    background.Draw (g, state, false, 0.0f, juce::Rectangle<int> (pictureWidth, pictureHeight));
}

void ToolbarTempoControl::mouseEnter (const juce::MouseEvent& e)
{
    if (e.eventComponent == &valueLabel)
    {
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        labelHover = true;
        repaint();
        return;
    }
    MyBorderToolbarItem::mouseEnter (e);
}

void ToolbarTempoControl::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == &valueLabel)
    {
        labelHover = false;
        repaint();
        return;
    }
    MyBorderToolbarItem::mouseExit (e);
}

void ToolbarTempoControl::mouseDown (const juce::MouseEvent& e)
{
    // Each drag event works from this value and the whole distance, so steps do not add up and the
    // fraction survives: 98.5 dragged up 10 pixels gives 108.5.
    dragStartTempo = tempo;
    dragged = false;
    // The base button handles only presses on the item itself; those from the label serve the drag
    // alone.
    if (e.eventComponent == this)
        MyBorderToolbarItem::mouseDown (e);
}

void ToolbarTempoControl::mouseDrag (const juce::MouseEvent& e)
{
    const int dy = juce::roundToInt ((float) e.getDistanceFromDragStartY());
    // Once set, this stays true until the release, so dragging away and back to the start does not
    // open the editor.
    if (e.getDistanceFromDragStart() != 0)
        dragged = true;

    // One step per pixel; upwards raises the tempo.
    const float newTempo = juce::jlimit (minimumTempo, maximumTempo, dragStartTempo - (float) dy);
    if (newTempo != tempo)
    {
        SetTempo (newTempo);
        sendChangeMessage();
    }

    setMouseCursor (juce::MouseCursor::NoCursor);
    if (e.eventComponent == this)
        MyBorderToolbarItem::mouseDrag (e);
}

void ToolbarTempoControl::mouseUp (const juce::MouseEvent& e)
{
    if (! dragged)
        valueLabel.showEditor();
    else
        sendChangeMessage();

    dragged = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (e.eventComponent == this)
        MyBorderToolbarItem::mouseUp (e);
}

void ToolbarTempoControl::editorShown (juce::Label* label, juce::TextEditor& editor)
{
    editor.setIndents (0, 0);
    editor.setBorder (label->getBorderSize());
    editor.setJustification (label->getJustificationType());
    // The general format with six significant digits: 120 shows as 120, 98.5 as 98.5.
    char number[32];
    std::snprintf (number, sizeof (number), "%g", (double) tempo);
    editor.setText (number, juce::dontSendNotification);
    editor.selectAll();
}

void ToolbarTempoControl::labelTextChanged (juce::Label*)
{
    const auto typedText = valueLabel.getText().trim();
    const float typed = typedText.getFloatValue();
    // getFloatValue reads a leading number and ignores the rest, so "120abc" would pass as 120
    // without the character test. Empty text reads as 0 and fails the range. Refused text is
    // replaced by the current tempo.
    if (typed >= minimumTempo && typed <= maximumTempo && typedText.containsOnly ("0123456789.+-eE"))
    {
        SetTempo (typed);
        sendChangeMessage();
    }
    else
    {
        ShowTempo();
    }
    repaint();
}
