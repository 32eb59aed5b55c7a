#pragma once
#include <array>
#include <memory>
#include <set>

#include <juce_gui_basics/juce_gui_basics.h>

#include "keyboards/ComputerKeyStates.h"
#include "keyboards/MyMidiKeyboardState.h"

/** The on-screen piano keyboard: a range of MIDI notes drawn as white and black keys in one of three
    orientations. Mouse presses and drags and computer keys become note-ons and note-offs on a keyboard state; the
    notes that the state reports as down are drawn down; two arrow buttons and the mouse wheel scroll through the
    range. Every drawing step is virtual, so that MyKeyboardComponent can draw keys from a skin.

    The keyboard sends no MIDI itself: whoever listens to the state does.

    Pointer sources: the mouse and each touch have an index; the keyboard follows indices 0 to 31 and ignores
    events of higher indices (a 33rd finger on one keyboard plays nothing).

    Threads: message thread. handleNoteOn and handleNoteOff may be called by whichever thread changes the state;
    they only mark the state for the next 50 ms check, which repaints on the message thread.
*/
class MyMidiKeyboardComponent : public juce::Component,
                                public MyMidiKeyboardStateListener,
                                public juce::ChangeBroadcaster,
                                private juce::Timer
{
public:
    enum Orientation
    {
        horizontalKeyboard = 0,
        verticalKeyboardFacingLeft = 1,
        verticalKeyboardFacingRight = 2
    };

    enum ColourIds
    {
        whiteNoteColourId = 0x1005000,
        blackNoteColourId = 0x1005001,
        keySeparatorLineColourId = 0x1005002,
        mouseOverKeyOverlayColourId = 0x1005003,
        keyDownOverlayColourId = 0x1005004,
        textLabelColourId = 0x1005005,
        shadowColourId = 0x1005006,
        upDownButtonBackgroundColourId = 0x1004000,
        upDownButtonArrowColourId = 0x1004001
    };

    static constexpr int maxPointerSources = 32;

    /** Listens to the state (not owned), installs the default computer-key mapping ("awsedftgyhujkolp;" for the
        offsets 0 to 16), wants keyboard focus and starts the 50 ms check. */
    MyMidiKeyboardComponent (MyMidiKeyboardState& state, int orientation);

    /** Stops listening; held notes are not released. */
    ~MyMidiKeyboardComponent() override;

    //==================================================================================================================
    void setKeyWidth (float widthInPixels);
    float getKeyWidth() const noexcept { return keyWidth; }
    void setScrollButtonWidth (int widthInPixels);
    int getScrollButtonWidth() const noexcept { return scrollButtonWidth; }
    void setOrientation (int newOrientation);
    int getOrientation() const noexcept { return orientation; }
    void setScrollButtonsVisible (bool canScroll);
    bool areScrollButtonsVisible() const noexcept { return canScroll; }
    void setBlackNoteWidthProportion (float ratio);
    float getBlackNoteWidthProportion() const noexcept { return blackNoteWidthRatio; }
    void setBlackNoteLengthProportion (float ratio);
    float getBlackNoteLengthProportion() const noexcept { return blackNoteLengthRatio; }

    /** Both ends clamped to 0..127; the lowest visible key is kept inside the new range. */
    void setAvailableRange (int lowestNote, int highestNote);
    int getRangeStart() const noexcept { return rangeStart; }
    int getRangeEnd() const noexcept { return rangeEnd; }

    void setLowestVisibleKey (int noteNumber);
    void setLowestVisibleKeyFloat (float noteNumber);
    float getLowestVisibleKeyFloat() const noexcept { return firstKey; }
    int getLowestVisibleKey() const noexcept { return (int) firstKey; }

    /** When it differs: releases what this keyboard holds, then keeps the channel clamped to 1..16. */
    void setMidiChannel (int midiChannel);
    int getMidiChannel() const noexcept { return midiChannel; }

    /** The velocity clamped to 0..1 (a value that is no finite number counts as 0). */
    void setVelocity (float velocity, bool useMousePositionForVelocity);
    float getVelocity() const noexcept { return velocity; }
    bool getUseMousePositionForVelocity() const noexcept { return useMousePositionForVelocity; }

    void setOctaveForMiddleC (int octaveNumForMiddleC);
    int getOctaveForMiddleC() const noexcept { return octaveNumForMiddleC; }

    void setKeyPressBaseOctave (int newOctaveNumber) { keyMappingOctave = newOctaveNumber; }
    int getKeyPressBaseOctave() const noexcept { return keyMappingOctave; }

    /** Removes the offset's mappings, then maps the key to it. Offset 0 is the C of the key-mapping octave. */
    void setKeyPressForNote (const juce::KeyPress& key, int midiNoteOffsetFromC);
    void removeKeyPressForNote (int midiNoteOffsetFromC);

    /** Releases what the keys and pointers hold, then forgets every mapping. */
    void clearKeyMappings();

    /** The mappings, in the order they were made. */
    const juce::Array<juce::KeyPress>& getKeyPresses() const noexcept { return keyPresses; }
    const juce::Array<int>& getKeyPressNotes() const noexcept { return keyPressNotes; }

    /** Where the computer-key handling reads the keys down (not owned; the windowing system's by default). */
    void setComputerKeyStates (const ComputerKeyStates& states) noexcept { keyStates = &states; }

    /** Releases every note held by computer keys or pointers (velocity 0). */
    void resetAnyKeysInUse();

    //==================================================================================================================
    // Geometry, in component pixels along the keyboard.

    juce::Range<float> getKeyPos (int midiNoteNumber) const;
    float getKeyStartPosition (int midiNoteNumber) const { return getKeyPos (midiNoteNumber).getStart(); }
    juce::Rectangle<float> getRectangleForKey (int midiNoteNumber) const;
    float getBlackNoteLength() const;
    float getWhiteNoteLength() const;

    /** The note under a point of this component (-1 for none) and the velocity factor of the position. */
    int getNoteAndVelocityAtPosition (juce::Point<float> position, float& mousePositionVelocity);

    /** The note under each pointer source, and the note it holds (-1: none). */
    int getNoteUnderPointer (int source) const noexcept { return mouseOverNotes[(size_t) source]; }
    int getNoteHeldByPointer (int source) const noexcept { return mouseDownNotes[(size_t) source]; }

    static bool isBlackKey (int midiNoteNumber) noexcept;

    //==================================================================================================================
    // Drawing and interaction steps that subclasses replace.

    virtual void drawKeyboardBackground (juce::Graphics& g);
    virtual void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                bool isOver, juce::Colour lineColour, juce::Colour textColour);
    virtual void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                bool isOver, juce::Colour noteFillColour);
    virtual juce::String getWhiteNoteText (int midiNoteNumber);
    virtual void drawUpDownButton (juce::Graphics& g, int w, int h, bool isMouseOver, bool isButtonPressed,
                                   bool movesOctavesUp);
    virtual bool mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent& e);
    virtual bool mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent& e);
    virtual void mouseUpOnKey (int midiNoteNumber, const juce::MouseEvent& e);
    virtual juce::Range<float> getKeyPosition (int midiNoteNumber, float targetKeyWidth) const;

    //==================================================================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;
    void colourChanged() override;

    void handleNoteOn (MyMidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (MyMidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

    /** The 50 ms check: repaints the keys whose down state changed since the last check. Message thread. */
    void checkState();

    /** The two arrow buttons (children of the keyboard). */
    juce::Button& getScrollDownButton() noexcept { return *scrollDown; }
    juce::Button& getScrollUpButton() noexcept { return *scrollUp; }

protected:
    /** Whether a key code is down now, and the modifier keys now; the computer-key handling asks these. */
    virtual bool isKeyCodeDown (int keyCode) const;
    virtual juce::ModifierKeys getCurrentModifiers() const;

    /** Repaints the smallest whole-pixel rectangle around a key inside the range. */
    void repaintNote (int midiNoteNumber);

    /** The base's white-key label (font height min(12, key width x 0.9), horizontal scale 0.8, no ellipsis; at the
        key's far end, or its outer side on vertical keyboards) and its separator lines. */
    void drawWhiteNoteText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                            juce::Colour textColour);
    void drawWhiteNoteLines (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                             juce::Colour lineColour);

    /** What a pointer event does: the note under the position (relative to this component) becomes the source's
        note under the pointer and, while the source is down, the note it holds. Sources 32 and up are ignored. */
    void updateNoteUnderMouse (juce::Point<float> position, bool isDown, int source);

    MyMidiKeyboardState& state;

private:
    class UpDownButton;

    void timerCallback() override { checkState(); }
    void updateNoteUnderEvent (const juce::MouseEvent& e, bool isDown);
    int xyToNote (juce::Point<float> position, float& mousePositionVelocity);
    int remappedXYToNote (juce::Point<float> position, float& mousePositionVelocity) const;
    bool isHeldByAnotherSource (int note, int exceptSource) const noexcept;
    bool isNoteUnderAnyPointer (int note) const noexcept;
    float getKeyboardLength() const;
    void sendScrollChange();

    float blackNoteLengthRatio = 0.7f;
    float blackNoteWidthRatio = 0.7f;
    float xOffset = 0.0f;
    float keyWidth = 16.0f;
    int scrollButtonWidth = 12;
    int orientation = horizontalKeyboard;
    int midiChannel = 1;
    float velocity = 1.0f;
    bool useMousePositionForVelocity = true;
    std::array<int, maxPointerSources> mouseOverNotes;
    std::array<int, maxPointerSources> mouseDownNotes;
    std::set<int> keysPressed;
    std::set<int> keysCurrentlyDrawnDown;
    std::atomic<bool> shouldCheckState { false };
    int rangeStart = 0, rangeEnd = 127;
    float firstKey = 48.0f;
    bool canScroll = true;
    std::unique_ptr<juce::Button> scrollDown, scrollUp;
    juce::Array<juce::KeyPress> keyPresses;
    const ComputerKeyStates* keyStates = &ComputerKeyStates::System();
    juce::Array<int> keyPressNotes;
    int keyMappingOctave = 6;
    int octaveNumForMiddleC = 3;

    JUCE_DECLARE_NON_COPYABLE (MyMidiKeyboardComponent)
};
