#pragma once
#include <array>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "keyboards/KolvaneKeyboardListener.h"
#include "keyboards/MyMidiKeyboardComponent.h"

class ComponentSkin;
class JYImageSet;

/** The keyboard the player sees on the module's panel and on the computer-keyboard tab: the drawn keyboard with

    - keys drawn from a skin's pictures ("C" ... "B" and "topC") or in colours, with shapes and colours read from
      the skin (applySkin);
    - the notes it plays forwarded to a KolvaneKeyboardListener (the owning JYKeyboard), with a list of sounding
      notes that keeps a sounding key from sounding again and, with the sustain on, holds the releases back;
    - an overlay over every sounding key, text labels on keys, the computer keys' letters on their keys;
    - arrow buttons of its own, and its mouse wheel handed to another component instead of scrolling.

    Texts on keys: labels and key letters use the key-letter font when one was given, else the default font at
    the drawn keyboard's label size (height min(12, key width x 0.9), horizontal scale 0.8). Key letters on white
    keys are drawn in the text-label colour, on black keys in the black-key text colour.

    Threads: message thread, the state callbacks included (they forward and repaint at once).
*/
class MyKeyboardComponent : public MyMidiKeyboardComponent
{
public:
    static constexpr juce::uint32 defaultPlayOverlayColour = 0x80FFA500;

    MyKeyboardComponent (MyMidiKeyboardState& state, int orientation);

    /** Drops the key pictures, labels, key letters and sounding notes without forwarding any release. */
    ~MyKeyboardComponent() override;

    //==================================================================================================================
    /** Reads pictures, shapes and colours from a skin; a skin without sections changes nothing. */
    virtual void applySkin (const ComponentSkin& skin);

    /** Off releases every held note, newest first, with velocity 0 and no state. */
    void setSustain (bool shouldSustain);
    bool getSustain() const noexcept { return sustain; }

    void setNoteLabel (int note, const juce::String& text);
    void removeNoteLabel (int note);
    void clearNoteLabels();
    juce::String getNoteLabel (int note) const;

    /** The key shows the offset's letter and plays it (replacing the offset's other keys). */
    void addKeyLetter (const juce::KeyPress& key, int noteOffset);
    void removeKeyLetter (int noteOffset);
    void clearKeyLetters();
    void setKeyLetterOctave (int octave);
    int getKeyLetterOctave() const noexcept { return keyLetterOctave; }
    int getLowestKeyLetterOffset() const;
    int getHighestKeyLetterOffset() const;
    void setShowKeyLetters (bool shouldShow);
    bool getShowKeyLetters() const noexcept { return showKeyLetters; }
    void setKeyLetterFont (const juce::Font& font);

    void setBlackKeyTextColour (juce::Colour colour) { blackKeyTextColour = colour; }
    juce::Colour getBlackKeyTextColour() const noexcept { return blackKeyTextColour; }
    juce::Colour getPlayOverlayColour() const noexcept { return playOverlayColour; }
    juce::Colour getArrowHoverColour() const noexcept { return arrowHoverColour; }
    juce::Colour getArrowPushedColour() const noexcept { return arrowPushedColour; }
    juce::Colour getArrowBorderColour() const noexcept { return arrowBorderColour; }

    /** The component that receives this keyboard's mouse-wheel events (not owned; null: the wheel does nothing). */
    void setWheelTarget (juce::Component* target) { wheelTarget = target; }

    /** Who is told about sounding keys (not owned). */
    void setKeyboardListener (KolvaneKeyboardListener* listener) { keyboardListener = listener; }

    void clearKeyImages();
    bool usesKeyImages() const noexcept { return useKeyImages; }
    bool hasTransparentBackground() const noexcept { return transparentBackground; }

    /** Whether some sounding entry has the note, on any channel. */
    bool isNoteSounding (int note) const;

    //==================================================================================================================
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void colourChanged() override;
    void drawKeyboardBackground (juce::Graphics& g) override;
    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
    juce::String getWhiteNoteText (int midiNoteNumber) override;
    void drawUpDownButton (juce::Graphics& g, int w, int h, bool isMouseOver, bool isButtonPressed,
                           bool movesOctavesUp) override;
    void handleNoteOn (MyMidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (MyMidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

private:
    void drawKeyImage (JYImageSet* images, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver);
    void drawKeyLetter (int note, juce::Graphics& g, juce::Rectangle<float> area, float bottomGap);
    void useTextFont (juce::Graphics& g) const;
    void repaintKey (int note);

    std::map<int, juce::String> noteLabels;
    juce::Colour blackKeyTextColour { 0xFFFFFFFF };
    juce::Colour playOverlayColour { defaultPlayOverlayColour };
    juce::Colour arrowHoverColour { 0xFFFFFFFF };
    juce::Colour arrowPushedColour { 0xFFFFFFFF };
    juce::Colour arrowBorderColour { 0xFF828182 };
    bool showKeyLetters = false;
    juce::Component::SafePointer<juce::Component> wheelTarget;
    std::map<int, juce::KeyPress> keyLetters;
    int keyLetterOctave = 6;
    bool sustain = false;
    std::vector<juce::MidiMessage> soundingNotes;
    KolvaneKeyboardListener* keyboardListener = nullptr;
    juce::Font keyLetterFont;
    bool useKeyLetterFont = false;
    bool useKeyImages = false;
    bool transparentBackground = false;
    std::array<std::unique_ptr<JYImageSet>, 12> keyImages;
    std::unique_ptr<JYImageSet> topCImage;

    JUCE_DECLARE_NON_COPYABLE (MyKeyboardComponent)
};
