/*
 * Gives tests typed calls for keyboard controls on top of a ProbeControls object. Apart from
 * Create, the calls look up a probe function by its name, cast it to the signature written at the
 * call and pass the position first, then the control's id. What the keyboards report is read back
 * from the probe's record as text.
 */
#pragma once
// The probe module driving keyboard controls by raw position (123 to 143, 201, 202), and the keyboard messages it
// received, as "<id> <a> <b> <c>" texts.
#include <array>
#include <string>
#include <vector>

#include "support/ProbeControls.h"

namespace oxnel::test
{
class KeyboardProbe
{
public:
    explicit KeyboardProbe (ProbeControls& probeToUse) : probe (probeToUse) {}

    int Create (int ownerIndex, const char* name, int orientation = 0)
    {
        return probe.CreateInt (hostabi::op::createKeyboard, ownerIndex, name, orientation);
    }

    void Colours (int id, const std::array<uint32_t, 10>& colours)
    {
        // Only a bare pointer crosses here, so the array type in the parameter is what guarantees
        // ten colours behind it.
        Fn<void (*) (int32_t, int32_t, const uint32_t*)> ("ProbeCallIdTenColours") (hostabi::op::setKeyboardColors, id,
                                                                                  colours.data());
    }

    void Shape (int id, float width, float blackWidth, float blackLength)
    {
        Fn<void (*) (int32_t, int32_t, float, float, float)> ("ProbeCallIdThreeFloats") (
            hostabi::op::setKeyboardKeyShape, id, width, blackWidth, blackLength);
    }

    // The caller picks the position, which must belong to an operation that takes an id and one
    // flag.
    void Bool (int position, int id, bool flag)
    {
        Fn<void (*) (int32_t, int32_t, bool)> ("ProbeCallIdBool") (position, id, flag);
    }

    void Velocity (int id, float velocity, bool useMousePosition)
    {
        Fn<void (*) (int32_t, int32_t, float, bool)> ("ProbeCallIdFloatBool") (hostabi::op::setKeyboardVelocity, id,
                                                                              velocity, useMousePosition);
    }

    bool IsNoteOn (int id, int channel, int note)
    {
        return Fn<bool (*) (int32_t, int32_t, int32_t, int32_t)> ("ProbeCallIdIntIntToBool") (
            hostabi::op::isKeyboardNoteOn, id, channel, note);
    }

    // As with Bool, the position selects the operation; it must take a channel, a note and a
    // velocity in this order.
    void Note (int position, int id, int channel, int note, float velocity)
    {
        Fn<void (*) (int32_t, int32_t, int32_t, int32_t, float)> ("ProbeCallIdIntIntFloat") (position, id, channel,
                                                                                              note, velocity);
    }

    void Label (int id, int note, const char* text)
    {
        Fn<void (*) (int32_t, int32_t, int32_t, const char*)> ("ProbeCallIdIntText") (hostabi::op::setKeyboardNoteLabel,
                                                                                      id, note, text);
    }

    // The buffer travels as an untyped pointer and is not checked here, so a null reaches the
    // probe function as null.
    void ShowMidi (int id, const juce::MidiBuffer* buffer)
    {
        Fn<void (*) (int32_t, int32_t, const void*)> ("ProbeCallIdPointer") (hostabi::op::showMidiOnKeyboard, id,
                                                                              buffer);
    }

    /** The keyboard messages received so far, from the given index on. */
    std::vector<std::string> Messages (int from = 0) const
    {
        const auto& record = probe.Record();
        std::vector<std::string> texts;
        // Take NumMessages() before an action and pass it as `from` to see only what followed:
        // with 3 before and 5 after, indices 3 and 4 are returned. A start at or past the count
        // gives an empty list; a negative one would index before the array.
        for (int i = from; i < record.numKeyboardMessages; ++i)
        {
            const auto& m = record.keyboardMessages[i];
            texts.push_back (std::to_string (m.id) + " " + std::to_string (m.a) + " " + std::to_string (m.b) + " "
                             + std::to_string (m.c));
        }
        return texts;
    }

    int NumMessages() const { return probe.Record().numKeyboardMessages; }

private:
    // The name is a run-time string, so the compiler cannot compare F with the real function. Both
    // must be changed together.
    template <typename F>
    F Fn (const char* name) { return probe.Probe().Function<F> (name); }

    // Held by reference, so the ProbeControls object must outlive this one.
    ProbeControls& probe;
};
} // namespace oxnel::test
