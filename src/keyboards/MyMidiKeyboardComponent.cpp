/*
 * Lays out piano keys along one axis, finds the key under a point, and turns pointer and
 * computer-key input into note-ons and note-offs on a keyboard state. Input does not mark keys as
 * drawn down: the state calls back through handleNoteOn and handleNoteOff, which raise a flag, and
 * checkState then repaints the keys that differ. Positions derive from getKeyPosition and the
 * scroll offset xOffset, which resized recomputes, so a change of size, range or scroll position
 * has to end there. Notes held by pointers and by computer keys are tracked apart, and
 * resetAnyKeysInUse releases both.
 */
#include "keyboards/MyMidiKeyboardComponent.h"

#include <cmath>

namespace
{
// Semitones above C. White and black keys are searched separately because black keys lie on top.
constexpr int whiteNotes[] = { 0, 2, 4, 5, 7, 9, 11 };
constexpr int blackNotes[] = { 1, 3, 6, 8, 10 };
// The index in this string is the semitone offset from C: 'a' is 0, 'w' is 1, 's' is 2, and 'k' at
// 12 is the next C.
constexpr const char* defaultKeyMap = "awsedftgyhujkolp;";
} // namespace

//======================================================================================================================
class MyMidiKeyboardComponent::UpDownButton final : public juce::Button
{
public:
    UpDownButton (MyMidiKeyboardComponent& keyboard, int direction)
        : juce::Button ({}), owner (keyboard), delta (direction)
    {
    }

    using juce::Button::clicked;

    void clicked() override
    {
        // From lowest key 62, down gives 61 / 12 = 5, note 60, and up gives 62 / 12 + 1 = 6, note
        // 72. From 60, down gives 59 / 12 = 4, note 48.
        auto note = owner.getLowestVisibleKey();
        // Truncating division: down goes to the highest C below the lowest key (0 stays 0), up to the lowest C
        // above it.
        note = delta < 0 ? (note - 1) / 12 : note / 12 + 1;
        // The result may lie outside the available range; the setter limits it.
        owner.setLowestVisibleKey (note * 12);
    }

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override
    {
        // The owner does the drawing, so a subclass of the keyboard can restyle both arrows with
        // one override.
        owner.drawUpDownButton (g, getWidth(), getHeight(), isMouseOverButton, isButtonDown, delta > 0);
    }

private:
    MyMidiKeyboardComponent& owner;
    const int delta;

    JUCE_DECLARE_NON_COPYABLE (UpDownButton)
};

//======================================================================================================================
MyMidiKeyboardComponent::MyMidiKeyboardComponent (MyMidiKeyboardState& s, int orientationToUse)
    : state (s), orientation (orientationToUse)
{
    // -1 means no note, since 0 is a valid one.
    mouseOverNotes.fill (-1);
    mouseDownNotes.fill (-1);

    scrollDown = std::make_unique<UpDownButton> (*this, -1);
    scrollUp = std::make_unique<UpDownButton> (*this, 1);
    // Added without being shown: resized decides which arrows are visible.
    addChildComponent (*scrollDown);
    addChildComponent (*scrollUp);

    for (int i = 0; defaultKeyMap[i] != 0; ++i)
        setKeyPressForNote (juce::KeyPress (defaultKeyMap[i], 0, 0), i);

    // Inside a constructor this reaches this class's version, not a subclass's override.
    colourChanged();
    setWantsKeyboardFocus (true);
    // Registered once the arrays, buttons and key mappings are in place, so a callback finds them
    // ready.
    state.addListener (this);
    startTimer (50);
}

MyMidiKeyboardComponent::~MyMidiKeyboardComponent()
{
    // Unregistered first, so the state cannot call back into an object that is being taken apart.
    state.removeListener (this);
    stopTimer();
    scrollDown.reset();
    scrollUp.reset();
}

//======================================================================================================================
void MyMidiKeyboardComponent::setKeyWidth (float widthInPixels)
{
    // This setter and the five after it lay out again only on a real change, because the scroll
    // offset, the arrows and the key rectangles depend on these values.
    if (keyWidth != widthInPixels)
    {
        keyWidth = widthInPixels;
        resized();
    }
}

void MyMidiKeyboardComponent::setScrollButtonWidth (int widthInPixels)
{
    if (scrollButtonWidth != widthInPixels)
    {
        scrollButtonWidth = widthInPixels;
        resized();
    }
}

void MyMidiKeyboardComponent::setOrientation (int newOrientation)
{
    if (orientation != newOrientation)
    {
        orientation = newOrientation;
        resized();
    }
}

void MyMidiKeyboardComponent::setScrollButtonsVisible (bool newCanScroll)
{
    if (canScroll != newCanScroll)
    {
        canScroll = newCanScroll;
        resized();
    }
}

void MyMidiKeyboardComponent::setBlackNoteWidthProportion (float ratio)
{
    if (blackNoteWidthRatio != ratio)
    {
        blackNoteWidthRatio = ratio;
        resized();
    }
}

void MyMidiKeyboardComponent::setBlackNoteLengthProportion (float ratio)
{
    if (blackNoteLengthRatio != ratio)
    {
        blackNoteLengthRatio = ratio;
        resized();
    }
}

void MyMidiKeyboardComponent::setAvailableRange (int lowestNote, int highestNote)
{
    // The stored limits are already clamped, so a call with out-of-range limits does not match
    // here and goes through the layout again.
    if (rangeStart == lowestNote && rangeEnd == highestNote)
        return;

    rangeStart = juce::jlimit (0, 127, lowestNote);
    // A reversed range would leave no key to draw and no valid scroll position: it shrinks to one key.
    rangeEnd = juce::jmax (rangeStart, juce::jlimit (0, 127, highestNote));
    // Keeps the scroll position inside the new range, which the layout and the hit test rely on.
    firstKey = juce::jlimit ((float) rangeStart, (float) rangeEnd, firstKey);
    resized();
}

void MyMidiKeyboardComponent::setLowestVisibleKey (int noteNumber)
{
    setLowestVisibleKeyFloat ((float) noteNumber);
}

void MyMidiKeyboardComponent::setLowestVisibleKeyFloat (float noteNumber)
{
    // A NaN would get through the clamp and spoil the scroll position for good.
    if (! std::isfinite (noteNumber))
        return;

    noteNumber = juce::jlimit ((float) rangeStart, (float) rangeEnd, noteNumber);
    if (noteNumber == firstKey)
        return;

    // Listeners hear of whole keys only: 60.2 to 60.8 is silent, 60.8 to 61.1 is sent. The
    // fraction is still kept, so small wheel steps add up.
    const bool integerPartChanged = (int) firstKey != (int) noteNumber;
    firstKey = noteNumber;
    if (integerPartChanged)
        sendScrollChange();
    resized();
}

void MyMidiKeyboardComponent::setMidiChannel (int newChannel)
{
    if (midiChannel != newChannel)
    {
        // Has to come before the change: the releases go out on midiChannel, and on the new
        // channel they would leave the old notes sounding.
        resetAnyKeysInUse();
        midiChannel = juce::jlimit (1, 16, newChannel);
    }
}

void MyMidiKeyboardComponent::setVelocity (float newVelocity, bool useMousePosition)
{
    // A value that is not finite becomes 0. With useMousePosition on, this velocity is the scale
    // that the pointer's depth on the key is multiplied by.
    velocity = std::isfinite (newVelocity) ? juce::jlimit (0.0f, 1.0f, newVelocity) : 0.0f;
    useMousePositionForVelocity = useMousePosition;
}

void MyMidiKeyboardComponent::setOctaveForMiddleC (int octaveNum)
{
    octaveNumForMiddleC = octaveNum;
    repaint();
}

void MyMidiKeyboardComponent::setKeyPressForNote (const juce::KeyPress& key, int midiNoteOffsetFromC)
{
    // An offset has at most one key. The two arrays run in parallel, so they must be added to and
    // removed from together.
    removeKeyPressForNote (midiNoteOffsetFromC);
    keyPressNotes.add (midiNoteOffsetFromC);
    keyPresses.add (key);
}

void MyMidiKeyboardComponent::removeKeyPressForNote (int midiNoteOffsetFromC)
{
    // Backwards, so a removal does not shift entries still to be looked at.
    for (int i = keyPressNotes.size(); --i >= 0;)
    {
        if (keyPressNotes.getUnchecked (i) == midiNoteOffsetFromC)
        {
            keyPressNotes.remove (i);
            keyPresses.remove (i);
        }
    }
}

void MyMidiKeyboardComponent::clearKeyMappings()
{
    // Held notes are released first: keyStateChanged finds a release by walking the mappings, so a
    // note whose mapping is gone would never end there.
    resetAnyKeysInUse();
    keyPressNotes.clear();
    keyPresses.clear();
}

void MyMidiKeyboardComponent::resetAnyKeysInUse()
{
    if (! keysPressed.empty())
    {
        // keysPressed holds notes, not key codes, so the releases need no mapping.
        for (int note = 128; --note >= 0;)
            if (keysPressed.count (note) != 0)
                state.noteOff (midiChannel, note, 0.0f);

        keysPressed.clear();
    }

    // Clears the pointer slots too. A pointer still pressed strikes its key again at the next
    // drag, because its slot then reads as no note.
    for (int source = maxPointerSources; --source >= 0;)
    {
        const auto noteDown = mouseDownNotes[(size_t) source];
        if (noteDown >= 0)
        {
            state.noteOff (midiChannel, noteDown, 0.0f);
            mouseDownNotes[(size_t) source] = -1;
        }
        mouseOverNotes[(size_t) source] = -1;
    }
}

//======================================================================================================================
// Geometry

bool MyMidiKeyboardComponent::isBlackKey (int midiNoteNumber) noexcept
{
    // Bits 1, 3, 6, 8 and 10 of the mask are the black keys. Note 61 has remainder 1 and is black;
    // the second remainder brings negatives into 0 to 11, so -1 becomes 11, a white key.
    return ((1 << (((midiNoteNumber % 12) + 12) % 12)) & 0x54a) != 0;
}

juce::Range<float> MyMidiKeyboardComponent::getKeyPosition (int midiNoteNumber, float targetKeyWidth) const
{
    const auto b = blackNoteWidthRatio;
    // Key starts in white-key widths from C. A black key straddles the line between two white
    // ones, with a share of its width to the left: with b 0.7, C sharp runs from 0.58 to 1.28.
    const float notePos[] = { 0.0f, 1.0f - b * 0.6f, 1.0f, 2.0f - b * 0.4f, 2.0f, 3.0f, 4.0f - b * 0.7f, 4.0f,
                              5.0f - b * 0.5f, 5.0f, 6.0f - b * 0.3f, 6.0f };

    const auto octave = midiNoteNumber / 12;
    const auto note = ((midiNoteNumber % 12) + 12) % 12;
    // An octave is seven white keys wide: note 60 is octave 5, so at a key width of 16 it starts
    // at 5 x 7 x 16 = 560.
    const auto start = ((float) octave * 7.0f + notePos[note]) * targetKeyWidth;
    const auto width = isBlackKey (note) ? b * targetKeyWidth : targetKeyWidth;
    return { start, start + width };
}

juce::Range<float> MyMidiKeyboardComponent::getKeyPos (int midiNoteNumber) const
{
    // Measured from the first key of the range, less the scroll: at width 16 with a range from 48,
    // note 60 lies at 560 - 448 = 112 before xOffset is taken off.
    return getKeyPosition (midiNoteNumber, keyWidth) - xOffset - getKeyPosition (rangeStart, keyWidth).getStart();
}

float MyMidiKeyboardComponent::getWhiteNoteLength() const
{
    // A key's length runs across the keyboard, at right angles to getKeyboardLength.
    return (float) (orientation == horizontalKeyboard ? getHeight() : getWidth());
}

float MyMidiKeyboardComponent::getBlackNoteLength() const
{
    return getWhiteNoteLength() * blackNoteLengthRatio;
}

float MyMidiKeyboardComponent::getKeyboardLength() const
{
    return (float) (orientation == horizontalKeyboard ? getWidth() : getHeight());
}

juce::Rectangle<float> MyMidiKeyboardComponent::getRectangleForKey (int note) const
{
    const auto pos = getKeyPos (note);
    const auto s = pos.getStart();
    const auto len = pos.getLength();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const bool black = isBlackKey (note);
    const auto blackLength = getBlackNoteLength();

    switch (orientation)
    {
        // Facing left, notes rise from top to bottom and black keys sit at the right edge. Facing
        // right, they rise from bottom to top with black keys at the left: with h 400, a key at 0
        // of length 20 gets y 380.
        case verticalKeyboardFacingLeft:
            return black ? juce::Rectangle<float> (w - blackLength, s, blackLength, len)
                         : juce::Rectangle<float> (0.0f, s, w, len);
        case verticalKeyboardFacingRight:
            return black ? juce::Rectangle<float> (0.0f, h - s - len, blackLength, len)
                         : juce::Rectangle<float> (0.0f, h - s - len, w, len);
        default:
            return black ? juce::Rectangle<float> (s, 0.0f, len, blackLength)
                         : juce::Rectangle<float> (s, 0.0f, len, h);
    }
}

int MyMidiKeyboardComponent::getNoteAndVelocityAtPosition (juce::Point<float> position, float& mousePositionVelocity)
{
    return xyToNote (position, mousePositionVelocity);
}

int MyMidiKeyboardComponent::xyToNote (juce::Point<float> pos, float& mousePositionVelocity)
{
    mousePositionVelocity = 0.0f;
    // A point off the component is on no key, which callers see as -1.
    if (! getLocalBounds().toFloat().contains (pos))
        return -1;

    // An arrow button, or anything else on top of the keyboard at that point, takes the point. (Where nothing
    // answers, the keyboard is not on a shown window and nothing covers it.)
    auto* top = getTopLevelComponent();
    if (auto* at = top->getComponentAt (top->getLocalPoint (this, pos).toInt()); at != nullptr && at != this)
        return -1;

    // Turned into the horizontal layout, x along the notes from the low end and y in from the
    // black keys' edge. Facing left with width 100, (90, 30) becomes (30, 10); facing right with
    // height 400, (10, 380) becomes (20, 10).
    auto p = pos;
    if (orientation == verticalKeyboardFacingLeft)
        p = { pos.y, (float) getWidth() - pos.x };
    else if (orientation == verticalKeyboardFacingRight)
        p = { (float) getHeight() - pos.y, pos.x };

    return remappedXYToNote (p, mousePositionVelocity);
}

int MyMidiKeyboardComponent::remappedXYToNote (juce::Point<float> pos, float& mousePositionVelocity) const
{
    mousePositionVelocity = 0.0f;
    const auto blackNoteLength = getBlackNoteLength();

    const auto search = [&] (const int* notes, int count, float length) -> int
    {
        // Starts at the C at or below the range: a range from 21 starts at 12, and the test below
        // drops the notes under 21.
        for (int octaveStart = 12 * (rangeStart / 12); octaveStart <= rangeEnd; octaveStart += 12)
        {
            for (int i = 0; i < count; ++i)
            {
                const auto note = octaveStart + notes[i];
                if (note >= rangeStart && note <= rangeEnd)
                {
                    const auto keyPos = getKeyPos (note);
                    // The end is excluded, so a point on the line between two white keys belongs
                    // to the higher one.
                    if (keyPos.getStart() <= pos.x && pos.x < keyPos.getEnd())
                    {
                        // The deeper along the key, the louder: 30 on a black key 60 long gives
                        // 0.5.
                        mousePositionVelocity = length > 0.0f ? juce::jmax (0.0f, pos.y / length) : 0.0f;
                        return note;
                    }
                }
            }
        }
        return -1;
    };

    // Black keys are tried first because they cover the white ones. Between two black keys the
    // search falls through to the white key below.
    if (pos.y < blackNoteLength)
        if (const auto note = search (blackNotes, 5, blackNoteLength); note >= 0)
            return note;

    if (const auto note = search (whiteNotes, 7, getWhiteNoteLength()); note >= 0)
        return note;

    mousePositionVelocity = 0.0f;
    return -1;
}

void MyMidiKeyboardComponent::repaintNote (int note)
{
    // -1 lies outside the range, so callers may pass a missing note unchecked.
    if (note >= rangeStart && note <= rangeEnd)
        repaint (getRectangleForKey (note).getSmallestIntegerContainer());
}

//======================================================================================================================
// Pointers

bool MyMidiKeyboardComponent::isHeldByAnotherSource (int note, int exceptSource) const noexcept
{
    // The asking source is left out, so the answer does not depend on whether its own slot was
    // cleared yet.
    for (int i = 0; i < maxPointerSources; ++i)
        if (i != exceptSource && mouseDownNotes[(size_t) i] == note)
            return true;
    return false;
}

bool MyMidiKeyboardComponent::isNoteUnderAnyPointer (int note) const noexcept
{
    for (auto over : mouseOverNotes)
        if (over == note)
            return true;
    return false;
}

void MyMidiKeyboardComponent::updateNoteUnderEvent (const juce::MouseEvent& e, bool isDown)
{
    // The event may come from a child component, so its position is converted first. The source
    // index keeps several fingers apart.
    updateNoteUnderMouse (e.getEventRelativeTo (this).position, isDown, e.source.getIndex());
}

void MyMidiKeyboardComponent::updateNoteUnderMouse (juce::Point<float> pos, bool isDown, int source)
{
    // The index addresses the fixed arrays below; pointers beyond their size are ignored.
    if (source < 0 || source >= maxPointerSources)
        return;

    float mousePositionVelocity = 0.0f;
    const auto newNote = xyToNote (pos, mousePositionVelocity);
    const auto oldNote = mouseOverNotes[(size_t) source];
    const auto oldNoteDown = mouseDownNotes[(size_t) source];
    // A set velocity of 0.8 halfway down a key gives 0.4 when the pointer position counts, else
    // 0.8.
    const auto eventVelocity = useMousePositionForVelocity ? mousePositionVelocity * velocity : velocity;

    if (oldNote != newNote)
    {
        repaintNote (oldNote);
        repaintNote (newNote);
        mouseOverNotes[(size_t) source] = newNote;
    }

    if (isDown)
    {
        // Staying on one key does nothing. Sliding from 60 to 62 sends the release of 60 before
        // the strike of 62.
        if (newNote != oldNoteDown)
        {
            if (oldNoteDown >= 0)
            {
                mouseDownNotes[(size_t) source] = -1;
                if (! isHeldByAnotherSource (oldNoteDown, source))
                    state.noteOff (midiChannel, oldNoteDown, eventVelocity);
            }

            if (newNote >= 0)
            {
                // A key under several pointers sounds once and stops when the last of them lets go.
                if (! isHeldByAnotherSource (newNote, source))
                    state.noteOn (midiChannel, newNote, eventVelocity);
                // Recorded even if another pointer struck the key, so that the last one to leave
                // is the one that releases it.
                mouseDownNotes[(size_t) source] = newNote;
            }
        }
    }
    else if (oldNoteDown >= 0)
    {
        // Any event without a press ends the note this pointer still holds, a plain move included.
        mouseDownNotes[(size_t) source] = -1;
        if (! isHeldByAnotherSource (oldNoteDown, source))
            state.noteOff (midiChannel, oldNoteDown, eventVelocity);
    }
}

void MyMidiKeyboardComponent::mouseMove (const juce::MouseEvent& e) { updateNoteUnderEvent (e, false); }
void MyMidiKeyboardComponent::mouseEnter (const juce::MouseEvent& e) { updateNoteUnderEvent (e, false); }
void MyMidiKeyboardComponent::mouseExit (const juce::MouseEvent& e) { updateNoteUnderEvent (e, false); }

void MyMidiKeyboardComponent::mouseDown (const juce::MouseEvent& e)
{
    float mousePositionVelocity = 0.0f;
    const auto note = xyToNote (e.getEventRelativeTo (this).position, mousePositionVelocity);
    // The hook sees only real notes and can refuse the press by returning false.
    if (note >= 0 && mouseDownOnKey (note, e))
        updateNoteUnderEvent (e, true);
}

void MyMidiKeyboardComponent::mouseDrag (const juce::MouseEvent& e)
{
    float mousePositionVelocity = 0.0f;
    const auto note = xyToNote (e.getEventRelativeTo (this).position, mousePositionVelocity);
    // A drag that is off the keys changes nothing here: the last key sounds on until the pointer
    // reaches another key or lets go.
    if (note >= 0 && mouseDraggedToKey (note, e))
        updateNoteUnderEvent (e, true);
}

void MyMidiKeyboardComponent::mouseUp (const juce::MouseEvent& e)
{
    // Runs first and asks no hook, so the held note ends wherever the pointer is let go.
    updateNoteUnderEvent (e, false);

    float mousePositionVelocity = 0.0f;
    const auto note = xyToNote (e.getEventRelativeTo (this).position, mousePositionVelocity);
    if (note >= 0)
        mouseUpOnKey (note, e);
}

bool MyMidiKeyboardComponent::mouseDownOnKey (int, const juce::MouseEvent&) { return true; }
bool MyMidiKeyboardComponent::mouseDraggedToKey (int, const juce::MouseEvent&) { return true; }
void MyMidiKeyboardComponent::mouseUpOnKey (int, const juce::MouseEvent&) {}

void MyMidiKeyboardComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Sideways movement counts only on the horizontal keyboard and only when there is some;
    // otherwise the vertical delta is used, with its sign set by the orientation.
    const auto amount = (orientation == horizontalKeyboard && wheel.deltaX != 0.0f)
                            ? wheel.deltaX
                            : (orientation == verticalKeyboardFacingLeft ? wheel.deltaY : -wheel.deltaY);

    // Counted in notes: at key 60 and key width 16, a horizontal keyboard with deltaY 0.25 gets
    // amount -0.25 and moves to 64.
    setLowestVisibleKeyFloat (firstKey - amount * keyWidth);
}

//======================================================================================================================
// Computer keys

bool MyMidiKeyboardComponent::isKeyCodeDown (int keyCode) const
{
    return keyStates->IsKeyDown (keyCode);
}

juce::ModifierKeys MyMidiKeyboardComponent::getCurrentModifiers() const
{
    return keyStates->GetModifiers();
}

bool MyMidiKeyboardComponent::keyStateChanged (bool)
{
    // Only these modifiers are compared. The raw flags also carry mouse buttons, and a pressed
    // button must not stop the computer keys from playing.
    constexpr int compared = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                             | juce::ModifierKeys::altModifier;
    const auto modifiersNow = getCurrentModifiers().getRawFlags() & compared;

    bool used = false;
    for (int i = keyPresses.size(); --i >= 0;)
    {
        const auto note = 12 * keyMappingOctave + keyPressNotes.getUnchecked (i);
        const auto& key = keyPresses.getReference (i);
        // The modifiers must match exactly, so pressing shift while a plain key is held counts as
        // letting that key go.
        const bool down = isKeyCodeDown (key.getKeyCode())
                          && (key.getModifiers().getRawFlags() & compared) == modifiersNow;

        if (down)
        {
            // The callback comes for every change of any key; this set lets a held key strike once
            // only.
            if (keysPressed.count (note) == 0)
            {
                keysPressed.insert (note);
                state.noteOn (midiChannel, note, velocity);
                used = true;
            }
        }
        else if (keysPressed.count (note) != 0)
        {
            keysPressed.erase (note);
            state.noteOff (midiChannel, note, 0.0f);
            used = true;
        }
    }

    // True tells JUCE that the key event was used up here.
    return used;
}

bool MyMidiKeyboardComponent::keyPressed (const juce::KeyPress& key)
{
    // Claims mapped keys so they are not passed on; the notes themselves start in keyStateChanged.
    return keyPresses.contains (key);
}

void MyMidiKeyboardComponent::focusLost (FocusChangeType)
{
    // Without the focus, key releases may go to another component, so held notes end now.
    resetAnyKeysInUse();
}

//======================================================================================================================
// Scrolling and layout

void MyMidiKeyboardComponent::sendScrollChange()
{
    sendChangeMessage();
}

void MyMidiKeyboardComponent::resized()
{
    // With no area there is no useful layout, and the scroll position is left as it was.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto length = getKeyboardLength();

    if ((int) firstKey != rangeStart)
    {
        // A difference of two positions, so the old xOffset cancels out. Keys 21 to 108 are 52
        // white keys, 832 at width 16: in a length of 900 they all fit and the view returns to 21.
        const auto whole = getKeyPos (rangeEnd).getEnd() - getKeyPos (rangeStart).getStart();
        if (whole <= length)
        {
            firstKey = (float) rangeStart;
            sendScrollChange();
            repaint();
        }
    }

    scrollDown->setVisible (canScroll && firstKey > (float) rangeStart);
    // Zeroed before the measuring below, which must count from the start of the range and not from
    // the previous scroll.
    xOffset = 0.0f;

    if (canScroll)
    {
        // Each arrow gets at most half the length, so the two cannot overlap: with a length of 20
        // and a width of 12 both get 10.
        const auto thickness = juce::jmin (scrollButtonWidth, (int) length / 2);
        auto r = getLocalBounds();

        // The down arrow goes to the end with the lowest notes, which is the bottom when the
        // keyboard faces right.
        if (orientation == horizontalKeyboard)
        {
            scrollDown->setBounds (r.removeFromLeft (thickness));
            scrollUp->setBounds (r.removeFromRight (thickness));
        }
        else if (orientation == verticalKeyboardFacingLeft)
        {
            scrollDown->setBounds (r.removeFromTop (thickness));
            scrollUp->setBounds (r.removeFromBottom (thickness));
        }
        else
        {
            scrollDown->setBounds (r.removeFromBottom (thickness));
            scrollUp->setBounds (r.removeFromTop (thickness));
        }

        float unused = 0.0f;
        const auto endOfLastKey = getKeyPos (rangeEnd).getEnd();
        // The highest key the view may start at without leaving a gap after the last one. With
        // keys 21 to 108 at width 16 and black ratio 0.7, a length of 400 looks at 832 - 400 =
        // 432, finds 66 and yields 67. If everything fits, the search gives -1 and the limit below
        // leads to the range start.
        const auto lastStartKey = remappedXYToNote ({ endOfLastKey - length, 0.0f }, unused) + 1;

        if (lastStartKey >= 0 && (int) firstKey > lastStartKey)
        {
            firstKey = (float) juce::jlimit (rangeStart, rangeEnd, lastStartKey);
            sendScrollChange();
        }

        // Uses the whole part only, so the view begins exactly at a key's edge.
        xOffset = getKeyPos ((int) firstKey).getStart();
    }
    else
    {
        // Without scrolling the view stays at the first key, whatever position was asked for.
        firstKey = (float) rangeStart;
    }

    scrollUp->setVisible (canScroll && getKeyPos (rangeEnd).getStart() > length);
    repaint();
}

//======================================================================================================================
// State changes

void MyMidiKeyboardComponent::handleNoteOn (MyMidiKeyboardState*, int, int, float)
{
    // Only raises a flag; several changes before the next checkState cost one comparison pass.
    shouldCheckState = true;
}

void MyMidiKeyboardComponent::handleNoteOff (MyMidiKeyboardState*, int, int, float)
{
    shouldCheckState = true;
}

void MyMidiKeyboardComponent::checkState()
{
    // Cleared before the comparison, so a change that arrives during the loop raises it again and
    // is caught next time.
    if (! shouldCheckState.exchange (false))
        return;

    for (int note = rangeStart; note <= rangeEnd; ++note)
    {
        // The mask has one bit for each of the sixteen channels, so a note on any of them draws
        // the key down.
        const bool isOn = state.isNoteOnForChannels (0xffff, note);
        const bool drawnDown = keysCurrentlyDrawnDown.count (note) != 0;
        // Only keys whose drawn state is out of date are repainted.
        if (isOn != drawnDown)
        {
            if (isOn)
                keysCurrentlyDrawnDown.insert (note);
            else
                keysCurrentlyDrawnDown.erase (note);
            repaintNote (note);
        }
    }
}
