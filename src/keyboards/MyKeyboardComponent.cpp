/*
 * Forwards the notes of a keyboard state to one listener and keeps the list of sounding notes that
 * painting reads. handleNoteOn adds an entry and handleNoteOff removes it; with the sustain on,
 * the entry stays until setSustain turns the sustain off and replays the releases. Key letters
 * live in two places, here for drawing and in the base class for playing, so the methods that add,
 * remove or move them must change both.
 */
#include "keyboards/MyKeyboardComponent.h"

#include <cmath>

#include "graphics/JYImageSet.h"

namespace
{
/** The MIDI velocity byte of a velocity 0..1: times 127 to the nearest integer (halves to the even one), clamped. */
juce::uint8 VelocityByte (float velocity)
{
    // A NaN would pass through the clamp below, and converting it to an integer is undefined.
    if (! std::isfinite (velocity))
        return 0;
    return (juce::uint8) juce::jlimit (0.0f, 127.0f, std::nearbyint (velocity * 127.0f));
}

int ChannelOf (const juce::MidiMessage& entry)
{
    // The low four bits of the status byte count channels from 0: 0x93 gives 3 + 1, channel 4.
    return (entry.getRawData()[0] & 0x0F) + 1;
}
} // namespace

MyKeyboardComponent::MyKeyboardComponent (MyMidiKeyboardState& s, int orientationToUse)
    : MyMidiKeyboardComponent (s, orientationToUse)
{
}

MyKeyboardComponent::~MyKeyboardComponent()
{
    keyboardListener = nullptr;
    clearKeyImages();
    noteLabels.clear();
    keyLetters.clear();
    soundingNotes.clear();
}

//======================================================================================================================
// Sounding notes

bool MyKeyboardComponent::isNoteSounding (int note) const
{
    for (const auto& entry : soundingNotes)
        if (entry.getNoteNumber() == note)
            return true;
    return false;
}

void MyKeyboardComponent::repaintKey (int note)
{
    repaint (getRectangleForKey (note).getSmallestIntegerContainer());
}

void MyKeyboardComponent::handleNoteOn (MyMidiKeyboardState* source, int channel, int note, float noteVelocity)
{
    // A second strike on the same channel is dropped before the listener hears of it; the same
    // note on another channel gets an entry of its own.
    for (const auto& entry : soundingNotes)
        if (ChannelOf (entry) == channel && entry.getNoteNumber() == note)
            return;

    // Without a listener and without the sustain nobody is told, so nothing is held for a release either.
    if (sustain || keyboardListener != nullptr)
    {
        if (keyboardListener != nullptr)
            keyboardListener->KeyboardNoteOn (source, channel, note, noteVelocity);
        if (channel >= 1 && channel <= 16 && note >= 0 && note < 128)
            soundingNotes.push_back (juce::MidiMessage::noteOn (channel, note, VelocityByte (noteVelocity)));
    }

    repaintKey (note);
}

void MyKeyboardComponent::handleNoteOff (MyMidiKeyboardState* source, int channel, int note, float noteVelocity)
{
    if (! isNoteSounding (note))
        return;

    // With the sustain on the entry stays, so the key keeps its overlay and setSustain can find
    // the note later.
    if (! sustain)
    {
        if (keyboardListener != nullptr)
            keyboardListener->KeyboardNoteOff (source, channel, note, noteVelocity);

        for (auto it = soundingNotes.begin(); it != soundingNotes.end(); ++it)
        {
            if (ChannelOf (*it) == channel && it->getNoteNumber() == note)
            {
                // Erasing invalidates the iterator, so the loop has to end here; handleNoteOn
                // admits no second entry for the same channel and note.
                soundingNotes.erase (it);
                break;
            }
        }
    }

    repaintKey (note);
}

void MyKeyboardComponent::setSustain (bool shouldSustain)
{
    if (sustain == shouldSustain)
        return;

    // Changed before the loop because handleNoteOff reads it: with the flag still true no release
    // would be forwarded.
    sustain = shouldSustain;
    if (sustain)
        return;

    // A copy, since handleNoteOff erases from soundingNotes during the loop. Notes struck as 60,
    // 64, 67 end as 67, 64, 60.
    const auto held = soundingNotes;
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        handleNoteOff (nullptr, ChannelOf (*it), it->getNoteNumber(), 0.0f);

    soundingNotes.clear();
    repaint();
}

//======================================================================================================================
// Labels and key letters

void MyKeyboardComponent::setNoteLabel (int note, const juce::String& text)
{
    noteLabels[note] = text;
    repaint();
}

void MyKeyboardComponent::removeNoteLabel (int note)
{
    noteLabels.erase (note);
    repaint();
}

void MyKeyboardComponent::clearNoteLabels()
{
    noteLabels.clear();
    repaint();
}

juce::String MyKeyboardComponent::getNoteLabel (int note) const
{
    const auto found = noteLabels.find (note);
    return found != noteLabels.end() ? found->second : juce::String();
}

juce::String MyKeyboardComponent::getWhiteNoteText (int midiNoteNumber)
{
    return getNoteLabel (midiNoteNumber);
}

void MyKeyboardComponent::addKeyLetter (const juce::KeyPress& key, int noteOffset)
{
    keyLetters[noteOffset] = key;
    setKeyPressForNote (key, noteOffset);
    repaint();
}

void MyKeyboardComponent::removeKeyLetter (int noteOffset)
{
    keyLetters.erase (noteOffset);
    removeKeyPressForNote (noteOffset);
    repaint();
}

void MyKeyboardComponent::clearKeyLetters()
{
    keyLetters.clear();
    clearKeyMappings();
    repaint();
}

void MyKeyboardComponent::setKeyLetterOctave (int octave)
{
    keyLetterOctave = octave;
    setKeyPressBaseOctave (octave);
    repaint();
}

int MyKeyboardComponent::getLowestKeyLetterOffset() const
{
    // The map is sorted by offset. With no letters the two ends are 128 and 0, so a loop from
    // lowest to highest runs zero times.
    return keyLetters.empty() ? 128 : keyLetters.begin()->first;
}

int MyKeyboardComponent::getHighestKeyLetterOffset() const
{
    return keyLetters.empty() ? 0 : keyLetters.rbegin()->first;
}

void MyKeyboardComponent::setShowKeyLetters (bool shouldShow)
{
    showKeyLetters = shouldShow;
    repaint();
}

void MyKeyboardComponent::setKeyLetterFont (const juce::Font& font)
{
    keyLetterFont = font;
    useKeyLetterFont = true;
}

//======================================================================================================================
// Wheel and colours

void MyKeyboardComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The safe pointer reads null once the target is deleted. The event's position is converted to
    // the target's own coordinates.
    if (auto* target = wheelTarget.getComponent())
        target->mouseWheelMove (e.getEventRelativeTo (target), wheel);
}

void MyKeyboardComponent::colourChanged()
{
    // JUCE does not paint what lies behind an opaque component, so the flag may be set only when
    // the background covers everything.
    setOpaque (! transparentBackground && findColour (whiteNoteColourId).isOpaque());
    repaint();
}
