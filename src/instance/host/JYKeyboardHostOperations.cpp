// Host operations of the keyboard control (123 to 143, 201, 202).
//
// Threads: creation (123) follows the rule of every create operation. The setters act at once on the message thread
// and are deferred to it elsewhere, in call order; label and computer-key calls keep one waiting call per note or
// offset, so that calls for different notes all arrive. The note requests (132, 133, 134, 202) go into the control's
// request queue from any thread, the audio thread included: off the message thread through the queue the control
// published under its id, taking no lock but the queue's spin lock (a control without a published queue is found
// under the panel's container lock instead). The queries (131, 143) answer at once on every thread, finding the
// control under the container lock, which keeps it alive while they read it. Every operation does nothing (0 or
// false for queries) for an id that names no keyboard.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "instance/host/ModuleControls.h"
#include "keyboards/JYKeyboard.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

namespace
{
/** Calls the function with the keyboard registered under the id, holding the container lock; false when the id
    names no keyboard of this instance's panel. Any thread; allocates nothing. */
template <typename Function>
bool WithKeyboard (JYHost& host, int32_t id, Function&& function)
{
    // A host without a panel has no registry to search, so the answer is the same as for an
    // unknown id.
    auto* panel = PanelOf (host);
    if (panel == nullptr)
        return false;

    // Held until this function returns, so the passed function runs under the lock too. It should
    // therefore be short and must not wait for the message thread, which may itself want the lock.
    const juce::ScopedLock registryLock (*panel);
    const auto& registry = panel->GetRegistry();
    // The binary search needs the registry sorted by ascending id. It finds the first entry whose
    // id is not below the wanted one: with ids 3, 7 and 9, asking for 8 gives the entry 9, which
    // the comparison below rejects. The end test comes first because the end must not be
    // dereferenced.
    const auto found = std::lower_bound (registry.begin(), registry.end(), id,
                                         [] (const JYComponent* entry, int32_t wanted) { return entry->GetId() < wanted; });
    if (found == registry.end() || (*found)->GetId() != id)
        return false;

    // Ids are shared by all kinds of controls in the registry, so a matching id may belong to
    // something other than a keyboard.
    auto* keyboard = dynamic_cast<JYKeyboard*> (*found);
    if (keyboard == nullptr)
        return false;

    function (*keyboard);
    // True means that the keyboard was found and the function called; it says nothing about what
    // the function achieved.
    return true;
}

/** Off the message thread, queues the request through the keyboard's published queue: true when one is published
    for the id. On the message thread (where the control is at hand) false. Any thread; no lock but the queue's. */
bool QueuedWithoutLock (JYHost& host, int32_t id, const JYKeyboard::NoteRequest& request) noexcept
{
    auto& core = host.GetCore();
    // CanActNow is asked first, so nothing is queued here when the panel may be touched, and the
    // caller goes on to WithKeyboard. Inside processBlock it is false even on the message thread,
    // so audio code takes the published queue there as well. False also comes back when no queue
    // is published, which leads the caller to the same fallback.
    return ! JYHostThreading::CanActNow (core) && JYKeyboard::QueuePublished (core, id, request);
}

/** Like DeferredOffMessageThread, with one waiting call per key (a note or an offset) instead of one per
    operation. */
bool DeferredPerKey (JYHost& host, int position, const char* operationName, int32_t id, int32_t key,
                     TSHostCall::Replay replay, int32_t a, int32_t b = 0, const char* text = nullptr,
                     bool withText = false) noexcept
{
    auto& core = host.GetCore();
    // False tells the operation to act itself. This is also how a replayed call gets past this
    // test on the message thread instead of being posted again.
    if (JYHostThreading::CanActNow (core))
        return false;

    JYHostThreading::NoteOffThreadCall (core, position, operationName, "deferred to the message thread");

    TSHostCall call (position, id, replay);
    // The key keeps calls for different notes apart in the queue. Labels for notes 60 and 62 both
    // wait for their replay, while a second label for 60 takes the place of the first.
    call.SetKey (key);
    call.ints[0] = a;
    call.ints[1] = b;
    // A null text is posted as an empty one, so the replay has a string to read. Calls without
    // text leave the field as the constructor set it.
    if (withText)
        call.postedText = text != nullptr ? text : "";
    // The core goes along because the deferred commands belong to the instance. The call returns
    // without waiting for the replay.
    JYComponent::PostDeferred (&core, call);
    return true;
}
} // namespace

int32_t JYHost::CreateKeyboard (ModuleControlOwner* owner, int32_t orientation)
{
    return Create<JYKeyboard> (*this, 123, "CreateKeyboard", owner,
                               [&] (JYKeyboard& keyboard)
                               {
                                   // The orientation is set before the queue is published, so note
                                   // requests cannot arrive through the published queue while this
                                   // step is still open.
                                   keyboard.SetOrientation (orientation);
                                   // From here on QueuedWithoutLock can reach this keyboard by its
                                   // id. Without this step, note requests from the audio thread
                                   // would have to take the panel's container lock.
                                   keyboard.PublishRequestQueue();
                               });
}

void JYHost::SetKeyboardColors (int32_t id, uint32_t white, uint32_t black, uint32_t separator, uint32_t mouseOver,
                                uint32_t keyDown, uint32_t textLabel, uint32_t blackKeyText, uint32_t arrowBackground,
                                uint32_t arrow, uint32_t shadow)
{
    // Ten colours travel as six integers, three doubles (exact for 32-bit values) and the last one as text.
    char shadowText[16];
    // Eight hexadecimal digits and the terminator fill 9 of the 16 bytes. A shadow of 0xff102030
    // becomes "ff102030", which getHexValue32 turns back into the same number. The local buffer
    // may go out of scope after posting because the text is copied.
    std::snprintf (shadowText, sizeof (shadowText), "%08x", (unsigned) shadow);
    if (DeferredOffMessageThread (*this, 124, "SetKeyboardColors", id,
                                  [] (JYHost& h, const TSHostCall& c, const char* text)
                                  {
                                      // The slots are read in the order in which the lists below
                                      // fill them, so a colour moved in one place must be moved in
                                      // the other. The casts between signed and unsigned keep the
                                      // bits: 0xff000000 travels as -16777216 and comes back
                                      // unchanged.
                                      h.SetKeyboardColors (c.GetTargetId(), (uint32_t) c.ints[0], (uint32_t) c.ints[1],
                                                           (uint32_t) c.ints[2], (uint32_t) c.ints[3],
                                                           (uint32_t) c.ints[4], (uint32_t) c.ints[5],
                                                           (uint32_t) c.doubles[0], (uint32_t) c.doubles[1],
                                                           (uint32_t) c.doubles[2],
                                                           (uint32_t) juce::String (text).getHexValue32());
                                  },
                                  { (int32_t) white, (int32_t) black, (int32_t) separator, (int32_t) mouseOver,
                                    (int32_t) keyDown, (int32_t) textLabel },
                                  { (double) blackKeyText, (double) arrowBackground, (double) arrow }, shadowText, true))
        return;

    // The braces list the colours in the order of this method's parameters, with the shadow last.
    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->SetColours ({ white, black, separator, mouseOver, keyDown, textLabel, blackKeyText, arrowBackground,
                                arrow, shadow });
}

void JYHost::SetKeyboardKeyShape (int32_t id, float keyWidth, float blackWidth, float blackLength)
{
    // The floats travel as doubles and return to the same floats. A NaN stays a NaN on the way, so
    // the tests below work for a replayed call as they do for a direct one.
    if (DeferredOffMessageThread (*this, 125, "SetKeyboardKeyShape", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  {
                                      h.SetKeyboardKeyShape (c.GetTargetId(), (float) c.doubles[0],
                                                             (float) c.doubles[1], (float) c.doubles[2]);
                                  },
                                  {}, { (double) keyWidth, (double) blackWidth, (double) blackLength }))
        return;

    // A value that is no finite number would reach the layout's integer conversions: it is ignored.
    if (auto* keyboard = Find<JYKeyboard> (*this, id))
    {
        // Each number is tested by itself: with a NaN key width, the two black key proportions
        // still take effect.
        auto& drawn = keyboard->GetKeyboard();
        if (std::isfinite (keyWidth))
            drawn.setKeyWidth (keyWidth);
        if (std::isfinite (blackWidth))
            drawn.setBlackNoteWidthProportion (blackWidth);
        if (std::isfinite (blackLength))
            drawn.setBlackNoteLengthProportion (blackLength);
    }
}

void JYHost::SetKeyboardRange (int32_t id, int32_t lowestNote, int32_t highestNote)
{
    // Both ends go in one command. Posted separately, a new lowest note could be in force for a
    // while together with the old highest note.
    if (DeferredOffMessageThread (*this, 126, "SetKeyboardRange", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKeyboardRange (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { lowestNote, highestNote }))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->SetAvailableRange (lowestNote, highestNote);
}

void JYHost::SetKeyboardScrollButtonsVisible (int32_t id, bool visible)
{
    // The command has slots for integers and doubles but none for a bool, so the flag travels as 1
    // or 0 and is compared with 0 in the replay.
    if (DeferredOffMessageThread (*this, 127, "SetKeyboardScrollButtonsVisible", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKeyboardScrollButtonsVisible (c.GetTargetId(), c.ints[0] != 0); },
                                  { visible ? 1 : 0 }))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().setScrollButtonsVisible (visible);
}

void JYHost::SetKeyboardScrollButtonWidth (int32_t id, int32_t pixels)
{
    if (DeferredOffMessageThread (*this, 128, "SetKeyboardScrollButtonWidth", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKeyboardScrollButtonWidth (c.GetTargetId(), c.ints[0]); },
                                  { pixels }))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().setScrollButtonWidth (pixels);
}

void JYHost::SetKeyboardVelocity (int32_t id, float velocity, bool useMousePosition)
{
    // The velocity and the flag use different slot types, so each of them is at index 0 of its own
    // array.
    if (DeferredOffMessageThread (*this, 129, "SetKeyboardVelocity", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKeyboardVelocity (c.GetTargetId(), (float) c.doubles[0], c.ints[0] != 0); },
                                  { useMousePosition ? 1 : 0 }, { (double) velocity }))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().setVelocity (velocity, useMousePosition);
}

void JYHost::SetKeyboardChannel (int32_t id, int32_t channel)
{
    if (DeferredOffMessageThread (*this, 130, "SetKeyboardChannel", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKeyboardChannel (c.GetTargetId(), c.ints[0]); },
                                  { channel }))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().setMidiChannel (channel);
}

bool JYHost::IsKeyboardNoteOn (int32_t id, int32_t channel, int32_t note)
{
    bool on = false;
    // The result stays false when no keyboard is found. For a note of 128 or more it is false too,
    // without asking the keyboard, since MIDI notes end at 127.
    WithKeyboard (*this, id, [&] (JYKeyboard& keyboard) { on = note < 128 && keyboard.IsNoteOn (channel, note); });
    return on;
}

void JYHost::KeyboardNoteOn (int32_t id, int32_t channel, int32_t note, float velocity)
{
    // Requests are queued and not deferred, because a deferred call would replace a waiting one of
    // the same operation: of a chord's three notes, one would remain. The second line runs just
    // when the published queue did not take the request, so it is not queued twice.
    if (! QueuedWithoutLock (*this, id, { JYKeyboard::NoteRequest::noteOn, channel, note, velocity }))
        WithKeyboard (*this, id, [&] (JYKeyboard& keyboard) { keyboard.QueueNoteOn (channel, note, velocity); });
}

void JYHost::KeyboardNoteOff (int32_t id, int32_t channel, int32_t note, float velocity)
{
    // The same two routes as for a note on. The velocity here is the release velocity, and it is
    // passed on unchanged by both.
    if (! QueuedWithoutLock (*this, id, { JYKeyboard::NoteRequest::noteOff, channel, note, velocity }))
        WithKeyboard (*this, id, [&] (JYKeyboard& keyboard) { keyboard.QueueNoteOff (channel, note, velocity); });
}

void JYHost::KeyboardAllNotesOff (int32_t id, int32_t channel)
{
    // The request has a note and a velocity field for all its kinds; here they are filled with
    // zeros, and the channel alone says what to release.
    if (! QueuedWithoutLock (*this, id, { JYKeyboard::NoteRequest::allNotesOff, channel, 0, 0.0f }))
        WithKeyboard (*this, id, [&] (JYKeyboard& keyboard) { keyboard.QueueAllNotesOff (channel); });
}

void JYHost::SetKeyboardNoteLabel (int32_t id, int32_t note, const char* text)
{
    // The note is given twice: first as the key that separates the waiting calls, then as ints[0],
    // from which the replay reads it. The text reaches the replay as its third argument.
    if (DeferredPerKey (*this, 135, "SetKeyboardNoteLabel", id, note,
                        [] (JYHost& h, const TSHostCall& c, const char* posted)
                        { h.SetKeyboardNoteLabel (c.GetTargetId(), c.ints[0], posted); },
                        note, 0, text, true))
        return;

    // Both a direct call and a replayed one convert the text here, so the two give the same label.
    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().setNoteLabel (note, TextFromModule (text));
}

void JYHost::RemoveKeyboardNoteLabel (int32_t id, int32_t note)
{
    // Removal has an operation number of its own, so it does not replace a waiting
    // SetKeyboardNoteLabel for the same note. Both are replayed, in call order, and the label ends
    // up removed.
    if (DeferredPerKey (*this, 136, "RemoveKeyboardNoteLabel", id, note,
                        [] (JYHost& h, const TSHostCall& c, const char*)
                        { h.RemoveKeyboardNoteLabel (c.GetTargetId(), c.ints[0]); },
                        note))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().removeNoteLabel (note);
}

void JYHost::ClearKeyboardNoteLabels (int32_t id)
{
    // No key is needed: the call concerns all labels at once, so a single waiting call does the
    // work of several.
    if (DeferredOffMessageThread (*this, 137, "ClearKeyboardNoteLabels", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.ClearKeyboardNoteLabels (c.GetTargetId()); }))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().clearNoteLabels();
}

void JYHost::SetKeyboardComputerKey (int32_t id, int32_t keyCode, int32_t noteOffset)
{
    // The calls are kept apart by the note offset and not by the key code. Two calls for offset 4
    // before the replay leave the later key code, while calls for offsets 4 and 5 both arrive. The
    // key code travels as ints[0] and the offset as ints[1].
    if (DeferredPerKey (*this, 138, "SetKeyboardComputerKey", id, noteOffset,
                        [] (JYHost& h, const TSHostCall& c, const char*)
                        { h.SetKeyboardComputerKey (c.GetTargetId(), c.ints[0], c.ints[1]); },
                        keyCode, noteOffset))
        return;

    // With no modifiers and a text character of 0, the key press is matched by its key code,
    // whatever character the keyboard layout makes of it.
    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().addKeyLetter (juce::KeyPress (keyCode, juce::ModifierKeys(), 0), noteOffset);
}

void JYHost::RemoveKeyboardComputerKey (int32_t id, int32_t noteOffset)
{
    // Keys are removed by offset, which is also what SetKeyboardComputerKey uses to separate its
    // waiting calls. The key code is therefore not needed here.
    if (DeferredPerKey (*this, 139, "RemoveKeyboardComputerKey", id, noteOffset,
                        [] (JYHost& h, const TSHostCall& c, const char*)
                        { h.RemoveKeyboardComputerKey (c.GetTargetId(), c.ints[0]); },
                        noteOffset))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().removeKeyLetter (noteOffset);
}

void JYHost::SetKeyboardQwertyOctave (int32_t id, int32_t octave)
{
    // The octave is a single setting, so the latest call can replace earlier ones that still wait;
    // calls with 4 and then 5 leave 5.
    if (DeferredOffMessageThread (*this, 140, "SetKeyboardQwertyOctave", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKeyboardQwertyOctave (c.GetTargetId(), c.ints[0]); },
                                  { octave }))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().setKeyLetterOctave (octave);
}

void JYHost::SetKeyboardShowKeyLetters (int32_t id, bool show)
{
    if (DeferredOffMessageThread (*this, 141, "SetKeyboardShowKeyLetters", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKeyboardShowKeyLetters (c.GetTargetId(), c.ints[0] != 0); },
                                  { show ? 1 : 0 }))
        return;

    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->GetKeyboard().setShowKeyLetters (show);
}

void JYHost::SetKeyboardMiddleCOctave (int32_t id, int32_t octave)
{
    if (DeferredOffMessageThread (*this, 142, "SetKeyboardMiddleCOctave", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKeyboardMiddleCOctave (c.GetTargetId(), c.ints[0]); },
                                  { octave }))
        return;

    // This goes to the control itself and not to the drawn keyboard as the neighbouring setters
    // do. The control is also where GetKeyboardMiddleCOctave reads its copy.
    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->SetOctaveForMiddleC (octave);
}

int32_t JYHost::GetKeyboardMiddleCOctave (int32_t id)
{
    int32_t octave = 0;
    // Reads the copy that the control keeps, so other threads can ask. After a deferred
    // SetKeyboardMiddleCOctave it gives the old octave until the replay has run. An id that names
    // no keyboard leaves 0.
    WithKeyboard (*this, id, [&] (JYKeyboard& keyboard) { octave = keyboard.GetMiddleCOctaveCopy(); });
    return octave;
}

void JYHost::SetKeyboardOrientation (int32_t id, int32_t orientation)
{
    if (DeferredOffMessageThread (*this, 201, "SetKeyboardOrientation", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKeyboardOrientation (c.GetTargetId(), c.ints[0]); },
                                  { orientation }))
        return;

    // Applies the value through the same method as CreateKeyboard, so a later change is handled
    // like the initial orientation.
    if (auto* keyboard = Find<JYKeyboard> (*this, id))
        keyboard->SetOrientation (orientation);
}

void JYHost::ShowMidiOnKeyboard (int32_t id, const juce::MidiBuffer* buffer)
{
    // Tested first because both routes below dereference the pointer.
    if (buffer == nullptr)
        return;

    // The order of the tests picks the route. Where the panel may be touched, the first is true
    // and the keyboard is asked directly. Elsewhere the published queue is tried, and the lookup
    // under the lock follows just when that fails. QueuedWithoutLock cannot serve here since it
    // carries a single note request and not a buffer.
    if (JYHostThreading::CanActNow (GetCore()) || ! JYKeyboard::QueuePublishedMidi (GetCore(), id, *buffer))
        WithKeyboard (*this, id, [&] (JYKeyboard& keyboard) { keyboard.ShowMidi (*buffer); });
}
