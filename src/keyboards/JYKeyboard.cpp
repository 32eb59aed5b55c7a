/*
 * Carries notes both ways between the module and a drawn piano keyboard. Module requests go into a
 * fixed-size queue from whichever thread asks, a wake-up is posted, and ApplyRequests later drains
 * the queue on the message thread, changes the shared keyboard state and confirms each single note
 * to the module. Keys played on the drawn keyboard come back through the listener callbacks and go
 * out as MIDI and module messages; two flags keep the module's own notes from taking that path.
 * The control starts with a private queue and moves to a published one once it has an id, so
 * callers that know only the id can reach it without the container lock.
 */
#include "keyboards/JYKeyboard.h"

#include <cmath>

#include "controls/TSUpdaterBase.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYMidiMessageListener.h"
#include "core/ModuleObject.h"
#include "platform/TimeStampLogger.h"

namespace
{
/** Asks the message thread to apply a keyboard's queued requests (posted from threads that must not wait). */
class TSKeyboardRequests final : public TSUpdaterOf<TSKeyboardRequests, TSUpdaterBase::keyboardRequestsKind>
{
public:
    using TSUpdaterOf::TSUpdaterOf;

    bool Apply (const TSApplyContext&) const override
    {
        // The command carries only an id, so the control may be gone or be of another kind by now;
        // the cast then gives null and the command counts as done.
        if (auto* keyboard = dynamic_cast<JYKeyboard*> (GetComponent()))
            keyboard->ApplyRequests();
        return true;
    }
};

float FiniteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}

/** Calls push with a request for each note event of the buffer inside the range, in buffer order: a note-on with a
    velocity above 0 as a note-on, a note-off or a note-on with velocity 0 as a note-off (velocity / 127). */
template <typename Push>
void ForEachShownNote (const juce::MidiBuffer& buffer, int low, int high, Push&& push) noexcept
{
    using Request = KeyboardRequestQueue::Request;
    for (const auto event : buffer)
    {
        // Shorter events, such as a two-byte program change, hold no note and velocity pair, and
        // reading data[2] would run past their end.
        if (event.numBytes < 3 || event.data == nullptr)
            continue;

        // The high half of the status byte is the message type, the low half the channel counted
        // from 0: 0x93 gives type 0x90 and channel 4.
        const auto type = event.data[0] & 0xF0;
        const auto channel = (event.data[0] & 0x0F) + 1;
        const auto note = (int) event.data[1];
        const auto velocity = (int) event.data[2];

        if ((type != 0x90 && type != 0x80) || note < low || note > high)
            continue;

        // By MIDI convention a note-on with velocity 0 is a release, and it carries no release
        // velocity, hence 0. A velocity byte of 64 becomes about 0.504.
        if (type == 0x90 && velocity > 0)
            push (Request { Request::noteOn, channel, note, (float) velocity / 127.0f });
        else
            push (Request { Request::noteOff, channel, note, type == 0x90 ? 0.0f : (float) velocity / 127.0f });
    }
}

/** The module's velocity as the integer of messages 41 and 42: truncated (inside the range of int32). */
int32_t TruncatedVelocity (float velocity) noexcept
{
    // 2147483520 is the largest float below 2^31; the next one up no longer fits an int32 and its
    // conversion would be undefined. Ordinary velocities below 1 truncate to 0, and 1.0 gives 1.
    return (int32_t) juce::jlimit (-2147483520.0f, 2147483520.0f, velocity);
}

/** A MIDI velocity byte: velocity x 127 to the nearest integer (halves to the even one), clamped to 0..127. */
juce::uint8 VelocityByte (float velocity) noexcept
{
    // A NaN would pass through jlimit unchanged, so it is replaced first. Velocity 0.5 gives 63.5,
    // which rounds to the even 64.
    return (juce::uint8) juce::jlimit (0.0f, 127.0f, std::nearbyint (FiniteOrZero (velocity) * 127.0f));
}
} // namespace

JYKeyboard::JYKeyboard (JYCore& instanceCore, int orientation)
    : JYComponent (&instanceCore, this)
{
    setWantsKeyboardFocus (false);
    applying.reserve ((size_t) queueCapacity);
    ownQueue = std::make_unique<KeyboardRequestQueue>();
    requests = ownQueue.get();

    keyboard = std::make_unique<MyKeyboardComponent> (state, orientation == 1 || orientation == 2 ? orientation : 0);
    addAndMakeVisible (*keyboard);
    keyboard->clearKeyMappings();
    state.addListener (keyboard.get());
    keyboard->setKeyboardListener (this);
}

JYKeyboard::~JYKeyboard()
{
    // Other threads find the control through the registry under the container lock: it leaves that first.
    if (auto* panel = GetPanel())
        panel->UnregisterComponent (this);
    if (published)
        KeyboardRequestQueues::Withdraw (requests);   // requests still made for this id are refused from here on

    // Listeners come off while the state and the drawn keyboard both still exist; removeListener
    // needs the keyboard's pointer, so the reset is last.
    cancelPendingUpdate();
    keyboard->setKeyboardListener (nullptr);
    state.removeListener (keyboard.get());
    keyboard.reset();
}

//======================================================================================================================
// Module requests

bool JYKeyboard::Queue (const NoteRequest& request) noexcept
{
    if (! requests->Push (request))
        return false;

    AskForApply();
    return true;
}

void JYKeyboard::AskForApply() noexcept
{
    auto* instanceCore = GetCore();
    // When audio is processed on the message thread itself, the deferred queue is used as well,
    // because triggerAsyncUpdate posts a system message, which does not suit audio processing.
    if (IsOnMessageThread() && (instanceCore == nullptr || ! instanceCore->IsAudioThread()))
        triggerAsyncUpdate();
    else
        PostDeferred (TSKeyboardRequests (GetId()));
}

void JYKeyboard::AskForApply (JYCore& instanceCore, int32_t id) noexcept
{
    PostDeferred (&instanceCore, TSKeyboardRequests (id));
}

void JYKeyboard::PublishRequestQueue()
{
    // Publishing happens at most once, and only with an id, since the id is the key others look
    // the queue up by.
    if (published || GetId() == 0)
        return;

    auto* queue = KeyboardRequestQueues::Publish (GetCore(), GetId());
    if (queue == nullptr)
        return;   // none free: requests by id find this control under the container lock

    // Nothing waits in the control's own queue yet: it was registered a moment ago, on this thread.
    std::vector<NoteRequest> waiting;
    ownQueue->TakeAll (waiting);
    for (const auto& request : waiting)
        queue->Push (request);
    // The note range lives in the queue, where MIDI filtering and the range getters read it, so it
    // has to move along before requests is switched over.
    queue->lowestNote.store (ownQueue->lowestNote.load());
    queue->highestNote.store (ownQueue->highestNote.load());

    requests = queue;
    published = true;
}

bool JYKeyboard::QueuePublished (JYCore& instanceCore, int32_t id, const NoteRequest& request) noexcept
{
    const auto found = KeyboardRequestQueues::Find (&instanceCore, id);
    if (found.queue == nullptr)
        return false;

    // This path bypasses QueueNoteOn and QueueNoteOff, so a non-finite velocity is zeroed here
    // too.
    NoteRequest finite = request;
    finite.velocity = FiniteOrZero (request.velocity);
    if (found.queue->Push (finite, found.handOvers))
        AskForApply (instanceCore, id);
    // True means that a queue was found, even if the request was dropped; the caller must not then
    // retry through the container lock.
    return true;
}

bool JYKeyboard::QueuePublishedMidi (JYCore& instanceCore, int32_t id, const juce::MidiBuffer& buffer) noexcept
{
    const auto found = KeyboardRequestQueues::Find (&instanceCore, id);
    if (found.queue == nullptr)
        return false;

    bool queued = false;
    // Push stands left of the || so that it runs for each event; the other way round, the first
    // success would short-circuit all later notes. One wake-up then serves the whole buffer.
    ForEachShownNote (buffer, found.queue->lowestNote.load(), found.queue->highestNote.load(),
                      [&] (const NoteRequest& request) { queued = found.queue->Push (request, found.handOvers) || queued; });
    if (queued)
        AskForApply (instanceCore, id);
    return true;
}

bool JYKeyboard::QueueNoteOn (int channel, int note, float velocity) noexcept
{
    return Queue ({ NoteRequest::noteOn, channel, note, FiniteOrZero (velocity) });
}

bool JYKeyboard::QueueNoteOff (int channel, int note, float velocity) noexcept
{
    return Queue ({ NoteRequest::noteOff, channel, note, FiniteOrZero (velocity) });
}

bool JYKeyboard::QueueAllNotesOff (int channel) noexcept
{
    return Queue ({ NoteRequest::allNotesOff, channel, 0, 0.0f });
}

void JYKeyboard::ShowMidi (const juce::MidiBuffer& buffer) noexcept
{
    ForEachShownNote (buffer, GetLowestNote(), GetHighestNote(), [this] (const NoteRequest& request) { Queue (request); });
}

void JYKeyboard::handleAsyncUpdate()
{
    ApplyRequests();
}

void JYKeyboard::ApplyRequests()
{
    // This class overrides handleAsyncUpdate, so the base class's own pending work has to be run
    // explicitly.
    JYComponent::handleAsyncUpdate();

    applying.clear();
    requests->TakeAll (applying);

    // Applied outside the queue's lock: the module may queue more while it is told (they wait for the next turn).
    for (const auto& request : applying)
    {
        switch (request.kind)
        {
            case NoteRequest::noteOn:
                // Set before the state changes, so that the resulting KeyboardNoteOn callback is
                // recognised as the module's own note and not reported as a played key.
                moduleNoteOn = true;
                state.noteOn (request.channel, request.note, request.velocity);
                SendModuleMessage (ModuleMessage::keyboardNoteOnDone, request.note,
                                   TruncatedVelocity (request.velocity), request.channel);
                // The callback normally clears the flag; clearing it here as well covers a change
                // that caused no callback, which would otherwise swallow the next played key.
                moduleNoteOn = false;
                break;
            case NoteRequest::noteOff:
                moduleNoteOff = true;
                state.noteOff (request.channel, request.note, request.velocity);
                SendModuleMessage (ModuleMessage::keyboardNoteOffDone, request.note,
                                   TruncatedVelocity (request.velocity), request.channel);
                moduleNoteOff = false;
                break;
            case NoteRequest::allNotesOff:
                // No flag is set here: these releases pass through KeyboardNoteOff like played
                // keys.
                state.allNotesOff (request.channel);
                break;
        }
    }
    applying.clear();

    // The queue keeps a running total, so only the increase is logged: a total of 12 with 5
    // already logged writes 7.
    if (const auto dropped = requests->GetNumDropped(); dropped != droppedLogged)
    {
        TimeStampLogger::Write ("JYKeyboard: " + juce::String (dropped - droppedLogged)
                                + " note requests of the module dropped (request queue full)");
        droppedLogged = dropped;
    }
}

void JYKeyboard::SetNormalizedValue (double value, bool, bool, bool)
{
    if (! std::isfinite (value))
        return;

    // The release takes effect at once, while the new note waits its turn behind requests already
    // queued. A value of 0.5 gives 63.5, truncated to note 63.
    state.allNotesOff (0);
    QueueNoteOn (1, (int) (juce::jlimit (0.0, 1.0, value) * 127.0), 1.0f);
}

//======================================================================================================================
// Played keys

void JYKeyboard::KeyboardNoteOn (MyMidiKeyboardState*, int channel, int note, float velocity)
{
    // One callback uses up the flag, so a further one counts as a played key.
    if (moduleNoteOn)
    {
        moduleNoteOn = false;
        return;
    }
    PlayedKey (true, channel, note, velocity);
}

void JYKeyboard::KeyboardNoteOff (MyMidiKeyboardState*, int channel, int note, float velocity)
{
    if (moduleNoteOff)
    {
        moduleNoteOff = false;
        return;
    }
    PlayedKey (false, channel, note, velocity);
}

void JYKeyboard::PlayedKey (bool isOn, int channel, int note, float velocity)
{
    if (midiListener != nullptr)
    {
        // Channels 1 to 16 become 0 to 15 in the status byte: a note-on for channel 3 gives 0x92.
        const auto status = (isOn ? 0x90 : 0x80) | ((juce::jlimit (1, 16, channel) - 1) & 0x0F);
        midiListener->OnMidiMessage (juce::MidiMessage (status, note & 0x7F, (int) VelocityByte (velocity)));
    }

    SendModuleMessage (isOn ? ModuleMessage::keyboardNoteOn : ModuleMessage::keyboardNoteOff, note, 0, 0);
}

void JYKeyboard::SendModuleMessage (int32_t id, int32_t a, int32_t b, int32_t c)
{
    auto* instanceCore = GetCore();
    if (instanceCore != nullptr && instanceCore->module != nullptr)
        instanceCore->module->HandleMessage (GetOwner(), id, 0.0, a, b, c, nullptr);
}

//======================================================================================================================
// Settings

void JYKeyboard::SetAvailableRange (int lowest, int highest)
{
    lowest = juce::jlimit (0, 127, lowest);
    highest = juce::jlimit (0, 127, highest);
    // Keeps at least two notes in the range: 60 and 60 become 60 to 61, 72 and 40 become 72 to 73,
    // and 127 and 127 become 126 to 127.
    if (highest <= lowest)
    {
        highest = lowest + 1;
        if (highest > 127)
        {
            lowest = 126;
            highest = 127;
        }
    }

    requests->lowestNote.store (lowest);
    requests->highestNote.store (highest);
    keyboard->setAvailableRange (lowest, highest);
}

void JYKeyboard::SetColours (const std::array<uint32_t, 10>& argb)
{
    keyboard->setColour (MyMidiKeyboardComponent::whiteNoteColourId, juce::Colour (argb[0]));
    keyboard->setColour (MyMidiKeyboardComponent::blackNoteColourId, juce::Colour (argb[1]));
    keyboard->setColour (MyMidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (argb[2]));
    keyboard->setColour (MyMidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (argb[3]));
    keyboard->setColour (MyMidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (argb[4]));
    keyboard->setColour (MyMidiKeyboardComponent::textLabelColourId, juce::Colour (argb[5]));
    keyboard->setBlackKeyTextColour (juce::Colour (argb[6]));
    keyboard->setColour (MyMidiKeyboardComponent::upDownButtonBackgroundColourId, juce::Colour (argb[7]));
    keyboard->setColour (MyMidiKeyboardComponent::upDownButtonArrowColourId, juce::Colour (argb[8]));
    keyboard->setColour (MyMidiKeyboardComponent::shadowColourId, juce::Colour (argb[9]));
    repaint();
}

void JYKeyboard::SetDefaultKeyMap()
{
    // A letter's index is its semitone offset: a is 0, w is 1, and k is 12, an octave above a.
    const char* const letters = "awsedftgyhujkolp";
    for (int offset = 0; letters[offset] != 0; ++offset)
        keyboard->addKeyLetter (juce::KeyPress (letters[offset], juce::ModifierKeys(), (juce::juce_wchar) letters[offset]),
                                offset);
}

void JYKeyboard::SetOctaveForMiddleC (int octave)
{
    keyboard->setOctaveForMiddleC (octave);
    // Other threads read this copy instead of the drawn keyboard; relaxed order is enough as no
    // other data depends on it.
    middleCOctaveCopy.store (octave, std::memory_order_relaxed);
}

void JYKeyboard::SetOrientation (int orientation)
{
    keyboard->setOrientation (orientation == 1 || orientation == 2 ? orientation : 0);
}

//======================================================================================================================
// JYComponent and juce::Component

void JYKeyboard::DeleteControl()
{
    // The control must be heap-allocated, and callers must not touch it after this call.
    GetSkin().Clear();
    delete this;
}

void JYKeyboard::ApplySkin (ComponentSkin& skinToApply)
{
    keyboard->applySkin (skinToApply);
}

void JYKeyboard::resized()
{
    keyboard->setBounds (getLocalBounds());
}
