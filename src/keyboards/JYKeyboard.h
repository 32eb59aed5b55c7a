#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"
#include "keyboards/KeyboardRequestQueue.h"
#include "keyboards/KolvaneKeyboardListener.h"
#include "keyboards/MyKeyboardComponent.h"
#include "keyboards/MyMidiKeyboardState.h"

class JYMidiMessageListener;

/** The piano-keyboard control of the module's panel (and of the computer-keyboard tab): the panel-control identity
    of JYComponent, a skinnable drawn keyboard that always fills the control, and the keyboard state that both
    share.

    Notes travel both ways:
    - keys played on the drawn keyboard (mouse, mapped computer keys) reach the module as messages 39 (pressed) and
      40 (released), with the note as the first integer, and, when a MIDI listener is attached (the tab's keyboard),
      as MIDI note messages on the keyboard's channel;
    - notes the module asks for (host operations 132, 133, 134, 202 and the normalised value) are queued, applied
      on the message thread in the order they were asked for, drawn as pressed or released keys and confirmed with
      messages 41 and 42 (note, velocity truncated to an integer, channel). They never come back as 39, 40 or MIDI.
    Nothing is sent to a module while the instance has none.

    Threads:
    - QueueNoteOn, QueueNoteOff, QueueAllNotesOff and ShowMidi may be called on any thread, the audio thread
      included: they copy the request into a fixed-size queue (KeyboardRequestQueue) under a spin lock held only
      for the copy, then ask the message thread to apply the queue (on the message thread through the asynchronous
      update; elsewhere through the instance's deferred-command queue, which neither allocates nor waits). A full
      queue drops the request and counts it; the message thread logs the count. Once registered, the control
      publishes its queue (PublishRequestQueue), so that the module's requests by id reach it from other threads
      without the panel's container lock (QueuePublished).
    - IsNoteOn and GetMiddleCOctaveCopy read atomics and may be called on any thread.
    - Everything else, and every change of the keyboard state, runs on the message thread.
*/
class JYKeyboard : public juce::Component,
                   public JYComponent,
                   public juce::SettableTooltipClient,
                   public KolvaneKeyboardListener
{
public:
    using NoteRequest = KeyboardRequestQueue::Request;

    static constexpr int queueCapacity = KeyboardRequestQueue::capacity;

    /** Orientation 1 and 2 are the two vertical keyboards, anything else the horizontal one. The control does not
        want the keyboard focus, its drawn keyboard has no computer keys, and the control hears the drawn
        keyboard's sounding keys. Message thread. */
    JYKeyboard (JYCore& core, int orientation = 0);

    /** Leaves the panel's registry first (so no other thread finds it while it goes), then detaches and deletes
        the drawn keyboard; queued requests are dropped. */
    ~JYKeyboard() override;

    //==================================================================================================================
    // Module requests (any thread; see the class comment)

    bool QueueNoteOn (int channel, int note, float velocity) noexcept;
    bool QueueNoteOff (int channel, int note, float velocity) noexcept;

    /** Releases every note of the channel (0 or less: all channels) in its turn among the queued requests; each
        release reaches the module as message 40. */
    bool QueueAllNotesOff (int channel) noexcept;

    /** Queues the buffer's note events inside the control's note range, in buffer order: a note-on with a velocity
        above 0 as a note-on, a note-off or a note-on with velocity 0 as a note-off (velocity / 127). */
    void ShowMidi (const juce::MidiBuffer& buffer) noexcept;

    /** Queues a request (a note-on, note-off or all-notes-off) for the registered keyboard of the instance with the
        id through its published queue, then asks the message thread to apply it; a MIDI buffer is queued as
        ShowMidi does. False when no queue is published for the id (the caller then finds the control under the
        container lock). Any thread; takes no lock but the queue's spin lock, allocates nothing. */
    static bool QueuePublished (JYCore& core, int32_t id, const NoteRequest& request) noexcept;
    static bool QueuePublishedMidi (JYCore& core, int32_t id, const juce::MidiBuffer& buffer) noexcept;

    /** Publishes the control's request queue under its id (once it is registered); a control that finds no free
        published queue keeps its own. Message thread. */
    void PublishRequestQueue();

    /** Whether the note (below 128) is on for the channel (1 to 16) in the keyboard state. Any thread. */
    bool IsNoteOn (int channel, int note) const noexcept { return state.isNoteOn (channel, note); }

    /** The octave number printed for note 60, as last set on the message thread. Any thread. */
    int GetMiddleCOctaveCopy() const noexcept { return middleCOctaveCopy.load (std::memory_order_relaxed); }

    /** Requests dropped because the queue was full, since the control was made. Any thread. */
    int64_t GetNumDroppedRequests() const noexcept { return requests->GetNumDropped(); }

    /** Applies the queued requests (the asynchronous update does this). Message thread. */
    void ApplyRequests();

    //==================================================================================================================
    // Message thread

    /** Both ends clamped to 0..127; an upper end not above the lower becomes lower + 1, or the range 126..127. */
    void SetAvailableRange (int lowest, int highest);
    int GetLowestNote() const noexcept { return requests->lowestNote.load (std::memory_order_relaxed); }
    int GetHighestNote() const noexcept { return requests->highestNote.load (std::memory_order_relaxed); }

    /** White, black, separator line, mouse-over overlay, key-down overlay, text label, black-key text, arrow
        background, arrow, shadow. */
    void SetColours (const std::array<uint32_t, 10>& argb);

    /** The computer keys a, w, s, e, d, f, t, g, y, h, u, j, k, o, l, p play (and show) the offsets 0 to 15. */
    void SetDefaultKeyMap();

    void SetOctaveForMiddleC (int octave);

    /** 1 and 2 as given, anything else 0. */
    void SetOrientation (int orientation);

    /** Receives a MIDI message for every played key (not owned; null: none). */
    void SetMidiListener (JYMidiMessageListener* listener) noexcept { midiListener = listener; }

    MyKeyboardComponent& GetKeyboard() noexcept { return *keyboard; }
    MyMidiKeyboardState& GetState() noexcept { return state; }

    //==================================================================================================================
    // JYComponent
    void handleAsyncUpdate() override;
    void DeleteControl() override;
    void ApplySkin (ComponentSkin& skinToApply) override;
    juce::String GetTypeName() const override { return "keyboard"; }

    /** Releases every note at once, then queues note trunc(value x 127) on channel 1 with velocity 1. */
    void SetNormalizedValue (double value, bool update, bool notifyOwner, bool sendChange) override;

    // juce::Component
    void resized() override;

    // juce::SettableTooltipClient
    juce::String getTooltip() override { return GetValueText(); }

    // KolvaneKeyboardListener: keys the drawn keyboard started or stopped sounding
    void KeyboardNoteOn (MyMidiKeyboardState* source, int channel, int note, float velocity) override;
    void KeyboardNoteOff (MyMidiKeyboardState* source, int channel, int note, float velocity) override;

private:
    bool Queue (const NoteRequest& request) noexcept;
    void AskForApply() noexcept;
    static void AskForApply (JYCore& core, int32_t id) noexcept;
    void PlayedKey (bool isOn, int channel, int note, float velocity);
    void SendModuleMessage (int32_t id, int32_t a, int32_t b, int32_t c);

    MyMidiKeyboardState state;
    std::unique_ptr<MyKeyboardComponent> keyboard;
    JYMidiMessageListener* midiListener = nullptr;
    bool moduleNoteOn = false;
    bool moduleNoteOff = false;

    std::unique_ptr<KeyboardRequestQueue> ownQueue;   ///< until a published queue is taken
    KeyboardRequestQueue* requests = nullptr;         ///< ownQueue or the published queue; holds the note range copy
    bool published = false;
    std::vector<NoteRequest> applying;                ///< message thread
    int64_t droppedLogged = 0;
    std::atomic<int> middleCOctaveCopy { 3 };

    JUCE_DECLARE_NON_COPYABLE (JYKeyboard)
};
