// The keyboard tab's playing: computer keys, steps and octaves, sustain, modulation, the bend glide and its MIDI.

#include <cmath>

#include "core/JYMidiMessageListener.h"
#include "keyboards/JYKeyboard.h"
#include "keyboards/MTK.h"
#include "platform/KeyboardLayout.h"

namespace
{
// Scan codes of the row above the home row (Q to [ on a US layout) and of the home row (A to ;).
constexpr int upperRow[] = { 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26 };
constexpr int homeRow[] = { 30, 31, 32, 33, 34, 35, 36, 37, 38, 39 };
// One entry for each control key from firstDigitKey to lastDigitKey; the two must keep the same
// length.
constexpr float digitModulation[] = { 0.0f, 0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f, 0.77f, 0.88f, 1.0f };

// Indices in the control-key list.
enum ControlKey
{
    // These are positions in controlKeys, so a change of order there has to be made here too, or
    // HandleControlKey runs another key's action.
    minusKey = 0,
    plusKey = 1,
    underscoreKey = 2,
    equalsKey = 3,
    padMinusKey = 4,
    padPlusKey = 5,
    firstDigitKey = 6,
    lastDigitKey = 15,
    zKey = 16,
    xKey = 17,
    cKey = 18,
    vKey = 19,
    tabKey = 20,
    shiftTabKey = 21
};

bool IsBlack (int offset)
{
    switch (offset % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}
} // namespace

//======================================================================================================================
// Reset and settings

void MTK::Reset()
{
    auto& drawn = GetKeyboard();
    velocity = defaultVelocity;
    drawn.setVelocity ((float) defaultVelocity / 127.0f, false);
    octave = defaultOctave;
    MapComputerKeys (0);
    drawn.setKeyLetterOctave (defaultOctave);
    // The sliders notify later, from the message loop, and only if their value moves. Modulation
    // and bend reach the MIDI output through sliderValueChanged then, not during this call.
    velocitySlider.setValue (defaultVelocity, juce::sendNotificationAsync);
    modSlider.setValue (0.0, juce::sendNotificationAsync);
    bendSlider.setValue (0.0, juce::sendNotificationAsync);
    SetSustain (false);
    controlKeyStates.fill (false);
    // Has to follow the mapping and the octave, since it reads both.
    ScrollToMappedKeys();
    repaint();
}

int MTK::GetStep() const
{
    // No field holds the step: MapComputerKeys gives its first key the offset equal to the step,
    // so the lowest mapped offset is the step.
    return keyboard->GetKeyboard().getLowestKeyLetterOffset();
}

void MTK::MapComputerKeys (int step)
{
    auto& drawn = GetKeyboard();
    drawn.clearKeyLetters();

    // Brings any step into 0 to 11, negative ones too: -1 becomes 11.
    const int first = ((step % 12) + 12) % 12;
    // Counts the white keys placed so far. From step 0, offset 0 takes homeRow[0]; offset 1 is
    // black and takes upperRow[1], the key above and between the first two home keys.
    int white = 0;
    for (int offset = first; offset < first + 18; ++offset)
    {
        if (offset >= 110)
            continue;

        int scanCode = 0;
        if (IsBlack (offset))
        {
            // The upper row is one entry longer because a black key can follow the tenth white
            // one: from step 5, offset 22 takes upperRow[10].
            if (white >= (int) std::size (upperRow))
                continue;
            scanCode = upperRow[white];
        }
        else
        {
            // Whites beyond the row stay unmapped: from step 0, offset 17 would be the eleventh.
            if (white >= (int) std::size (homeRow))
                continue;
            scanCode = homeRow[white++];
        }

        // The letter printed on that key in the player's layout; a key without a name maps code 0, which no key
        // sends.
        const auto name = KeyboardLayout::KeyLetterForScanCode (scanCode);
        const int keyCode = name.isEmpty() ? 0 : (int) name[0];
        drawn.addKeyLetter (juce::KeyPress (keyCode, juce::ModifierKeys(), 0), offset);
    }
}

void MTK::ShiftStep (int direction)
{
    int step = GetStep() + direction;
    // The unsigned cast catches both ends in one test, as a negative sum turns into a huge number.
    // It also means that a step below 0 gets past here only when there is an octave left to go
    // down to.
    if ((unsigned) (step + 12 * octave) > 108u)
        return;   // past note 108, or below note 0

    // Crossing an octave keeps the pitch moving by one semitone: step 11 in octave 4 plus 1
    // becomes step 0 in octave 5, note 59 to note 60.
    if (step < 0)
    {
        ShiftOctave (-1);
        step += 12;
    }
    else if (step > 11)
    {
        // A step that needs an octave above the highest is refused: the keys stay where they are.
        if (octave >= 8)
            return;
        ShiftOctave (+1);
        step -= 12;
    }

    MapComputerKeys (step);
    // ShiftOctave may have scrolled already, but with the old mapping.
    ScrollToMappedKeys();
    repaint();
}

void MTK::ShiftOctave (int direction)
{
    // At either end the octave stays put; the step is untouched in every case.
    octave = juce::jlimit (0, 8, octave + direction);
    GetKeyboard().setKeyLetterOctave (octave);
    ScrollToMappedKeys();
    repaint();
}

void MTK::SetSustain (bool on)
{
    auto& drawn = GetKeyboard();
    // Saves drawing three new pictures when nothing changes.
    if (on == drawn.getSustain())
        return;

    drawn.setSustain (on);
    // A transparent overlay, so the button shows the pictures untinted.
    const juce::Colour none;
    const auto picture = on ? MTKArt::Picture::sustainOn : MTKArt::Picture::sustainOff;
    sustainButton.setImages (false, true, true, MTKArt::Make (picture, 0), 1.0f, none, MTKArt::Make (picture, 1), 1.0f,
                             none, MTKArt::Make (picture, 2), 1.0f, none);
    sustainButton.repaint();
}

void MTK::ReleaseEverything()
{
    // The lock has to go too, or the tab key would be ignored afterwards.
    sustainLock = false;
    SetSustain (false);
    GetKeyboard().resetAnyKeysInUse();
    // A control key that is still held counts as newly pressed at the next key change.
    controlKeyStates.fill (false);

    // A bend key's release will not be heard either: the bend goes back to the middle at once.
    if (bend != 0.0f || bendTarget != 0.0f)
    {
        // A pending tick would otherwise start moving the bend again.
        stopTimer();
        bend = bendTarget = 0.0f;
        SetPitchBend (0.0f);
    }
}

void MTK::SetExpanded (bool expanded)
{
    if (sidePanel.isVisible() == expanded)
        return;

    sidePanel.setVisible (expanded);
    collapsedStrip.setVisible (! expanded);
    // Visibility alone does not trigger a layout.
    resized();
}

//======================================================================================================================
// MIDI

void MTK::SendMidi (const juce::MidiMessage& message)
{
    if (midiOutput != nullptr)
        midiOutput->OnMidiMessage (message);
}

void MTK::SetModWheel (float value)
{
    // Without an output the value is not stored either, so the same value can still be sent once
    // there is one.
    if (value == modulation || midiOutput == nullptr)
        return;

    // Controller 1 on channel 1 is the modulation wheel; 0.11 is sent as 13 and 1.0 as 127.
    SendMidi (juce::MidiMessage::controllerEvent (1, 1, ((int) (value * 127.0f)) & 0x7F));
    modulation = value;
    modSlider.setValue (value, juce::dontSendNotification);
    modSlider.repaint();
}

void MTK::SetPitchBend (float value)
{
    if (midiOutput == nullptr)
        return;

    // Maps -1..1 to the 14-bit wheel range: 0 gives 8192, the centre, and 1 gives 16384, which is
    // clamped to 16383. The message carries the low seven bits first, so the centre goes out as 0
    // and 64.
    const int position = juce::jlimit (0, 16383, (int) ((value + 1.0f) * 8192.0f));
    SendMidi (juce::MidiMessage (0xE0, position & 0x7F, (position >> 7) & 0x7F));
    bendSlider.setValue (value, juce::dontSendNotification);
    bendSlider.repaint();
}

void MTK::SetBendTarget (float target)
{
    // An unchanged target leaves a running glide alone.
    if (target == bendTarget)
        return;

    stopTimer();
    bendTarget = target;
    startTimer (glideIntervalMs);
}

void MTK::timerCallback()
{
    bend += bendTarget > bend ? 0.05f : -0.05f;
    bend = juce::jlimit (-1.0f, 1.0f, bend);
    // Snaps to the target within one step, because repeated float additions of 0.05 need not land
    // on it exactly. A full swing from the middle takes about twenty ticks.
    if (std::abs (bend - bendTarget) < 0.05f)
    {
        bend = bendTarget;
        stopTimer();
    }
    SetPitchBend (bend);
}

//======================================================================================================================
// Keys

bool MTK::keyStateChanged (bool isKeyDown, juce::Component*)
{
    if (suspended)
        return false;

    // Note keys come first; when the keyboard takes the change, the control keys are not examined
    // in this call.
    if (GetKeyboard().keyStateChanged (isKeyDown))
        return true;

    constexpr int compared = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                             | juce::ModifierKeys::altModifier;
    // Modifiers must match exactly, which tells entries with the same key code apart. Letting go
    // of Shift therefore counts as a release of the shifted entry even while its key stays down.
    const int modifiersNow = keys.GetModifiers().getRawFlags() & compared;

    bool changed = false;
    for (int i = numControlKeys; --i >= 0;)
    {
        const auto& key = controlKeys[(size_t) i];
        const bool down = keys.IsKeyDown (key.getKeyCode())
                          && (key.getModifiers().getRawFlags() & compared) == modifiersNow;
        // Only a change of state acts, so a key's auto-repeat does nothing here.
        if (down == controlKeyStates[(size_t) i])
            continue;

        controlKeyStates[(size_t) i] = down;
        HandleControlKey (i, down);
        changed = true;
    }
    return changed;
}

bool MTK::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (suspended)
        return false;
    if (GetKeyboard().keyPressed (key))
        return true;
    // Only claims the key; the action itself comes from keyStateChanged. Unclaimed, Tab could also
    // move the focus.
    return std::find (controlKeys.begin(), controlKeys.end(), key) != controlKeys.end();
}

void MTK::HandleControlKey (int index, bool down)
{
    switch (index)
    {
        case shiftTabKey:
            if (down)
            {
                // Toggles on the press and ignores the release, so sustain stays on without a held
                // key.
                const bool on = ! GetKeyboard().getSustain();
                SetSustain (on);
                sustainLock = on;
            }
            return;
        case tabKey:
            // Sustain lasts as long as the key is held, unless it is locked on.
            if (! sustainLock)
                SetSustain (down);
            return;
        case plusKey: case equalsKey: case padPlusKey:
            // The release aims at the middle, so the bend glides back instead of jumping.
            SetBendTarget (down ? 1.0f : 0.0f);
            return;
        case minusKey: case underscoreKey: case padMinusKey:
            SetBendTarget (down ? -1.0f : 0.0f);
            return;
        default:
            break;
    }

    // The remaining keys act on the press alone.
    if (! down)
        return;

    if (index >= firstDigitKey && index <= lastDigitKey)
        SetModWheel (digitModulation[index - firstDigitKey]);
    else if (index == cKey || index == vKey)
        ShiftStep (index == cKey ? -1 : 1);
    else if (index == xKey || index == zKey)
        ShiftOctave (index == xKey ? 1 : -1);
}

//======================================================================================================================
// Buttons and sliders

void MTK::buttonClicked (juce::Button* button)
{
    if (button == &sustainButton)
        SetSustain (! GetKeyboard().getSustain());
    else if (button == &resetButton)
        Reset();
    else if (button == &expandTabButton)
        SetExpanded (true);
    else if (button == &closeTabButton)
        SetExpanded (false);
    else if (button == &octaveDownButton || button == &octaveUpButton)
        ShiftOctave (button == &octaveUpButton ? 1 : -1);
    else if (button == &stepDownButton || button == &stepUpButton)
        ShiftStep (button == &stepUpButton ? 1 : -1);
}

void MTK::sliderValueChanged (juce::Slider* slider)
{
    const auto value = slider->getValue();
    if (slider == &velocitySlider)
    {
        velocity = (int) value;
        // The keyboard takes 0..1, so a velocity of 100 is passed as about 0.79.
        GetKeyboard().setVelocity (juce::jlimit (0.0f, 1.0f, (float) value / 127.0f), false);
        velocityAmountLabel.setText (juce::String (velocity), juce::dontSendNotification);
    }
    else if (slider == &bendSlider)
    {
        const auto c = juce::jlimit (-1.0f, 1.0f, (float) value);
        if (c != bendTarget)
        {
            // A dragged bend skips the glide: with the timer stopped and both values equal, no
            // later tick can pull it away.
            stopTimer();
            bend = bendTarget = c;
            SetPitchBend (c);
        }
    }
    else if (slider == &modSlider)
    {
        SetModWheel ((float) value);
    }
}

void MTK::sliderDragEnded (juce::Slider* slider)
{
    // Springs back like a real wheel; the notification makes sliderValueChanged send the centre
    // position.
    if (slider == &bendSlider)
        bendSlider.setValue (0.0, juce::sendNotificationAsync);
}
