#pragma once

class MyMidiKeyboardState;

/** Told by a skinnable keyboard when one of its keys starts or stops sounding (JYKeyboard is the one). The state
    may be null (the releases that ending the sustain sends); velocities are 0 to 1. */
class KolvaneKeyboardListener
{
public:
    virtual ~KolvaneKeyboardListener() = default;

    virtual void KeyboardNoteOn (MyMidiKeyboardState* state, int channel, int note, float velocity) = 0;
    virtual void KeyboardNoteOff (MyMidiKeyboardState* state, int channel, int note, float velocity) = 0;
};
