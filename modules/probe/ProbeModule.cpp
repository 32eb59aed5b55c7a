// A module that records what the host gives it. Tests load it like any module library, configure it, run the
// host, and read its record back. It reaches the host only by raw positions and offsets.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <pthread.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include "HostAbi.h"
#include "ModuleBase.h"
#include "OwnerBase.h"
#include "ProbeRecord.h"

namespace
{
// One config and one record serve the whole library: the module object, the owner records and the
// exported calls all share them. ProbeReset and ProbeSetConfig replace the config, and
// ProbeGetRecord hands the record to a test.
probe::Config config;
probe::Record record;

// The separate declaration carries the attribute that lets the compiler check the arguments
// against the format, as it does for printf.
void Note (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

void Note (const char* format, ...)
{
    // A full list drops further events and keeps the earliest ones, so a missing late event may
    // only mean that maxEvents was reached.
    if (record.numEvents >= probe::maxEvents)
        return;
    va_list args;
    va_start (args, format);
    // A longer text is cut to eventTextSize, with its closing null included.
    std::vsnprintf (record.events[record.numEvents++], probe::eventTextSize, format, args);
    va_end (args);
}

// Each kind of call puts its own arguments into x, y, mods and value, so an entry can be read only
// together with its position. The thread is stored too, so that a test can tell on which thread
// the host made the call.
void NoteOwnerCall (int32_t owner, int32_t position, int32_t x, int32_t y, int32_t mods, double value = 0.0)
{
    if (record.numOwnerCalls >= probe::maxOwnerCalls)
        return;
    record.ownerCalls[record.numOwnerCalls++] = { owner, position, x, y, mods, value, (uint64_t) pthread_self() };
}

// Declared ahead because the record classes use it, while its body needs the arrays of those
// classes, which can be defined only after them.
int32_t PointerName (const void* p, const void* ownCopy);

/** A control's record: notes every call the host makes on it (mouse, MPE, values, notifications, label text and
    canvas paints). Its MPE values live beside it. Base: the record's shape of position 52. */
template <typename Base>
class ProbeOwnerBody : public Base
{
public:
    // Brings a record to a known start: texts and marks cleared, MPE off, value 0, following
    // reports. It has to run before the record is given to the host, because it sets the index
    // under which the record's calls are noted. An id kept in controlIds for this record is not
    // touched.
    void Prepare (int32_t ownerIndex, const char* name)
    {
        std::memset (this->controlName, 0, sizeof (this->controlName));
        std::memset (this->displayText, 0, sizeof (this->displayText));
        std::memset (this->lineBounds, 0, sizeof (this->lineBounds));
        std::memset (this->mpeChannelMarks, 0, sizeof (this->mpeChannelMarks));
        std::memset (this->kindData, 0, sizeof (this->kindData));
        std::snprintf (this->controlName, sizeof (this->controlName), "%s", name != nullptr ? name : "");
        std::snprintf (this->displayText, sizeof (this->displayText), "%s", name != nullptr ? name : "");
        this->mpeActive = false;
        this->mpeRelativeMode = false;
        this->mpeAssignable = false;
        this->mpeMinimum = this->mpeMaximum = this->mpeAmount = 0.0;
        for (auto& value : channelValues)
            value = 0.0;
        // The base holds only a pointer to the channel values, and it points into this same
        // object. A copy of a prepared record would still point at the first one's values.
        this->mpeChannelValues = channelValues;
        index = ownerIndex;
        currentValue = 0.0;
        followReports = true;
    }

    int32_t GetIndex() const { return index; }

    // The constant in each of these calls is the position number that a test looks for. MouseExit
    // has no point and notes 0, 0; MpeAssignmentChanged puts its flag into x.
    void MouseMove (int32_t x, int32_t y, int32_t mods) override { NoteOwnerCall (index, 35, x, y, mods); }
    void MouseExit (int32_t mods) override { NoteOwnerCall (index, 36, 0, 0, mods); }
    void MouseDown (int32_t x, int32_t y, int32_t mods) override { NoteOwnerCall (index, 37, x, y, mods); }
    void MouseUp (int32_t x, int32_t y, int32_t mods) override { NoteOwnerCall (index, 38, x, y, mods); }
    void PopupDown (int32_t x, int32_t y, int32_t mods) override { NoteOwnerCall (index, 39, x, y, mods); }
    void PopupUp (int32_t x, int32_t y, int32_t mods) override { NoteOwnerCall (index, 40, x, y, mods); }
    void DoubleClick (int32_t x, int32_t y, int32_t mods) override { NoteOwnerCall (index, 41, x, y, mods); }
    void MpeAssignmentChanged (bool assigned) override { NoteOwnerCall (index, 46, assigned ? 1 : 0, 0, 0); }

    /** The value the record answers (position 6); it follows the reported values unless a test pinned it. */
    double GetCurrentValue() override { return currentValue; }

    // Notes the integer argument in x and the drag-start flag in y; the first bool is not noted.
    // The call is noted whether the value is pinned or not, and only currentValue depends on
    // followReports.
    void ValueChanged (double value, int32_t zero, bool, bool dragStart) override
    {
        NoteOwnerCall (index, 8, zero, dragStart ? 1 : 0, 0, value);
        if (followReports)
            currentValue = value;
    }

    void Notify (int32_t id, double value, int32_t a, int32_t, int32_t, void* p) override
    {
        // The pointer is noted in the mods field as a name: pointerOwnCopy when it is this
        // record's own kindData, otherwise whatever PointerName finds. The two unnamed integers
        // are not noted.
        NoteOwnerCall (index, 50, id, a, PointerName (p, this->kindData), value);
    }

    // Clearing followReports makes the value stick: later ValueChanged calls are still noted but
    // no longer overwrite it. Prepare turns following on again.
    void PinCurrentValue (double value)
    {
        currentValue = value;
        followReports = false;
    }

    /** The value text (position 5): the value the record follows. */
    const char* GetValueText() override
    {
        // Each record has one text buffer, so the next call on the same record overwrites the
        // answer. A value of 0.5 reads "owner 0.5".
        std::snprintf (valueText, sizeof (valueText), "owner %g", currentValue);
        return valueText;
    }

    int32_t index = 0;

private:
    double channelValues[16] {};
    double currentValue = 0.0;
    bool followReports = true;
    char valueText[32] {};
};

/** The records of every kind but the canvas; position 52 in the label's shape. */
class ProbeOwner final : public ProbeOwnerBody<ownerabi::LabelOwnerBase>
{
public:
    void Slot52 (const char* text) override
    {
        // Compares addresses, not characters: x is -1 when the host passes the text that lies in
        // the record's own kindData, and 0 for a text stored elsewhere, even an equal one.
        NoteOwnerCall (index, 52, static_cast<const void*> (text) == static_cast<const void*> (kindData) ? -1 : 0, 0, 0);
    }
};

/** Canvas records: position 52 paints an area; the probe paints nothing (null: the area stays unpainted). */
class ProbeCanvasOwner final : public ProbeOwnerBody<ownerabi::CanvasOwnerBase>
{
public:
    void* Slot52 (int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        // An entry has only three integer fields for arguments, so the fourth edge, bottom,
        // travels in value as a double.
        NoteOwnerCall (index, 52, left, top, right, (double) bottom);
        return nullptr;
    }
};

/** Jack records: position 51 hears a connection (x: the cable record's name), 52 a disconnection (x the zero
    argument, y the record-undo flag). */
class ProbeJackOwner final : public ProbeOwnerBody<ownerabi::JackOwnerBase>
{
public:
    void Slot51 (void* cableRecord) override;
    void Slot52 (int32_t zero, int32_t recordUndo) override { NoteOwnerCall (index, 52, zero, recordUndo, 0); }
};

/** Platter records: position 51 makes a jack on the platter as a module does (host positions 198 and 199) and
    answers its id, or 0 when told not to grow; position 52 hears that a jack was taken off (x: its id). */
class ProbePlatterOwner final : public ProbeOwnerBody<ownerabi::PlatterOwnerBase>
{
public:
    int32_t Slot51 (bool recordUndo) override;
    bool Slot52 (int32_t jackId) override
    {
        NoteOwnerCall (index, 52, jackId, 0, 0);
        return true;
    }

    // ProbeCallCreateMultiJack fills in the id and the kind once the host has made the platter;
    // Slot51 uses them for each jack it makes.
    int32_t platterId = 0;
    int32_t jackKind = 0;
    bool grows = true;
};

/** Cable records: position 1 hears the cable's id (x), position 53 answers the level set by the test. Poly cable
    records expose voices through a voice record the test fills. */
class ProbeCableOwner final : public ProbeOwnerBody<ownerabi::OwnerBase>
{
public:
    void SetCableId (int32_t cableId) override
    {
        id = cableId;
        NoteOwnerCall (index, 1, cableId, 0, 0);
    }

    double GetCableLevel() override { return level; }

    int32_t id = 0;
    double level = 0.0;
    // Marks the slot as handed out: CreateCableOwner sets it, ReleaseCableOwner and ProbeReset
    // clear it.
    bool inUse = false;
    // Reached through the pointer that ProbeCableOwnerSetVoices writes into the base part of the
    // object.
    uint8_t voiceRecord[128] {};
};

// The records sit in fixed arrays that do not depend on any module object. Their addresses
// therefore serve as identities, which PointerName turns back into an index.
ProbeOwner owners[probe::maxOwners];
ProbeCanvasOwner canvasOwners[probe::maxCanvasOwners];
ProbeJackOwner jackOwners[probe::maxJackOwners];
ProbePlatterOwner platterOwners[probe::maxPlatterOwners];
ProbeCableOwner cableOwners[probe::maxCableOwners];
// The next jack slot that a platter may use. Slots from firstMadeJack up are taken in order, and
// only ProbeReset starts over.
int nextMadeJack = probe::firstMadeJack;

// Turns a raw pointer into a number that a test can compare. Each record array has its own range,
// so canvas record 2 gives firstCanvasOwner + 2. Callers without a block of their own pass null as
// ownCopy; a null p is answered first, so the two nulls are never taken for a match.
int32_t PointerName (const void* p, const void* ownCopy)
{
    if (p == nullptr)
        return probe::pointerNull;
    if (p == ownCopy)
        return probe::pointerOwnCopy;
    for (int i = 0; i < probe::maxOwners; ++i)
        if (p == static_cast<const void*> (&owners[i]))
            return i;
    for (int i = 0; i < probe::maxCanvasOwners; ++i)
        if (p == static_cast<const void*> (&canvasOwners[i]))
            return probe::firstCanvasOwner + i;
    for (int i = 0; i < probe::maxJackOwners; ++i)
        if (p == static_cast<const void*> (&jackOwners[i]))
            return probe::firstJackOwner + i;
    for (int i = 0; i < probe::maxPlatterOwners; ++i)
        if (p == static_cast<const void*> (&platterOwners[i]))
            return probe::firstPlatterOwner + i;
    // Cable records go to the host as OwnerBase pointers, so the comparison makes the same
    // conversion.
    for (int i = 0; i < probe::maxCableOwners; ++i)
        if (p == static_cast<const void*> (static_cast<ownerabi::OwnerBase*> (&cableOwners[i])))
            return probe::firstCableOwner + i;
    return probe::pointerOther;
}

void ProbeJackOwner::Slot51 (void* cableRecord)
{
    NoteOwnerCall (index, 51, PointerName (cableRecord, nullptr), 0, 0);
}

int32_t ProbePlatterOwner::Slot51 (bool recordUndo)
{
    NoteOwnerCall (index, 51, recordUndo ? 1 : 0, 0, 0);
    // Answers 0 when told not to grow or when the slots for made jacks are used up. The request
    // has been noted by then, so a refusal shows in the record too.
    if (! grows || nextMadeJack >= probe::maxJackOwners)
        return 0;

    auto& jack = jackOwners[nextMadeJack];
    // The jack takes over the platter's name. Its slot counts as used before the host is called,
    // so a second request arriving during createJack would get the next slot and not this one.
    jack.Prepare (probe::firstJackOwner + nextMadeJack, controlName);
    ++nextMadeJack;

    const auto jackId = hostabi::Call<int32_t, void*, int32_t> (record.host, hostabi::op::createJack,
                                                                 static_cast<ownerabi::JackOwnerBase*> (&jack), jackKind);
    // Attaching needs the id that createJack has just returned, so the two calls cannot change
    // places.
    hostabi::Call<void, int32_t, int32_t> (record.host, hostabi::op::attachJackToMultiJack, jackId, platterId);
    return jackId;
}

/** The control id that each owner record's control got from a create call made through the probe. */
int32_t controlIds[probe::maxOwners] {};

// Passes the id through unchanged, so it can be wrapped around a create call. For an index outside
// the array, as used for a null record, the id is returned but not kept.
int32_t NoteControlId (int32_t ownerIndex, int32_t id)
{
    if (ownerIndex >= 0 && ownerIndex < probe::maxOwners)
        controlIds[ownerIndex] = id;
    return id;
}

// An index out of range gives null and no error, which is how the create calls below hand a null
// record to the host.
void* OwnerAt (int32_t ownerIndex)
{
    return ownerIndex >= 0 && ownerIndex < probe::maxOwners ? static_cast<void*> (&owners[ownerIndex]) : nullptr;
}

class ProbeModule final : public moduleabi::ModuleBase
{
public:
    explicit ProbeModule (void* hostObject) : host (hostObject) {}

    void Init() override
    {
        Note ("Init");
        const char* name = hostabi::Call<const char*> (host, hostabi::op::getProductName);
        // The text is copied at once, so the record does not depend on how long the host keeps its
        // own string.
        std::snprintf (record.productName, sizeof (record.productName), "%s", name != nullptr ? name : "");

        // A timer id of 0 in the config means that no timer is started.
        if (config.startTimerId != 0)
            hostabi::Call<void, int32_t, int32_t> (host, hostabi::op::startModuleTimer, config.startTimerId,
                                                   config.startTimerInterval);

        // Made here, never on the audio thread.
        keyboardMidi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
        // Label i belongs to note 48 + i, so the first one reads L48; RunKeyboardScript sends each
        // label under the same number.
        for (int i = 0; i < probe::keyboardLabelsSet; ++i)
            std::snprintf (keyboardLabels[i], sizeof (keyboardLabels[i]), "L%d", 48 + i);
    }

    void Shutdown() override
    {
        Note ("Shutdown");
        // Read at this moment, so that a test sees the host's busy byte as it was during Shutdown
        // and not after it.
        record.busyAtShutdown = hostabi::Read<uint8_t> (host, hostabi::offset::busy);
    }

    void HandleMessage (void* owner, int32_t id, double value, int32_t a, int32_t b, int32_t c, void* data) override
    {
        // Messages 39 to 42 go to their own list, with the owner's name, the thread and whether
        // they came during ProcessSample. The early return keeps them out of the event list, where
        // they would use up the room for other events.
        if (id >= 39 && id <= 42)
        {
            if (record.numKeyboardMessages < probe::maxKeyboardMessages)
                record.keyboardMessages[record.numKeyboardMessages++] = { id, PointerName (owner, nullptr), a, b, c,
                                                                          inProcessSample ? 1 : 0,
                                                                          (uint64_t) pthread_self() };
            return;
        }

        Note ("HandleMessage %d %g %d %d", id, value, a, b);
        if (id == hostabi::message::contextMenuItems && data != nullptr && config.menuItemCount >= 0)
        {
            // Static, so the pointers given to the host stay valid after this method returns. The
            // count is capped at the 6 texts here: a configured 10 gives 6. A negative
            // menuItemCount leaves the host's structure untouched.
            static const char* const texts[] = { "Item 0", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5" };
            auto* result = static_cast<hostabi::ContextMenuItems*> (data);
            result->items = texts;
            result->count = std::min (config.menuItemCount, (int32_t) std::size (texts));
        }
        if (id == 46 && config.mpeValueFromThreadOn46 != 0)
        {
            void* hostObject = host;
            // The call comes from a second thread and is joined, so it has finished before this
            // message returns. The host must be able to complete it while the present thread
            // waits. The lambda takes only the host pointer, by value.
            std::thread other ([hostObject]
            {
                hostabi::Call<void, int32_t, int32_t, double, double, int32_t> (hostObject, hostabi::op::applyMpeValue,
                                                                               2, 0, 0.5, 0.5, 0);
            });
            other.join();
        }
        if (id == 47)
            std::snprintf (record.lastThemeText, sizeof (record.lastThemeText), "%s",
                           data != nullptr ? static_cast<const char*> (data) : "(null)");
        if (id == 48)
        {
            // A null text is recorded as "(null)", which keeps it apart from an empty one.
            std::snprintf (record.lastAnswerTag, sizeof (record.lastAnswerTag), "%s",
                           data != nullptr ? static_cast<const char*> (data) : "(null)");
            record.lastAnswer = value;
        }
    }

    uint8_t* GetState (int32_t* sizeOut) override
    {
        Note ("GetState");
        // A negative size gives an empty state, yet the size reported below is the configured
        // number itself: with -5 the host gets a null pointer and -5.
        state.resize ((size_t) std::max (0, config.stateSize));
        for (size_t i = 0; i < state.size(); ++i)
            state[i] = probe::StateByte ((int64_t) i);
        if (sizeOut != nullptr)
            *sizeOut = config.stateSize;
        // The bytes stay the module's property and are rewritten by the next GetState. An empty
        // state is answered with null.
        return state.empty() ? nullptr : state.data();
    }

    void SetState (const void* data, int32_t size) override
    {
        Note ("SetState %d", size);
        const auto* bytes = static_cast<const uint8_t*> (data);
        // An empty state matches even with a null pointer; a negative size, or a null pointer
        // where bytes are announced, does not. The loop stops at the first byte that differs from
        // the StateByte pattern, the one GetState writes.
        bool matched = size >= 0 && (size == 0 || bytes != nullptr);
        for (int32_t i = 0; matched && i < size; ++i)
            matched = bytes[i] == probe::StateByte (i);
        ++record.setStateCalls;
        record.lastSetStateSize = size;
        record.lastSetStateMatched = matched ? 1 : 0;
    }

    void SetSampleRate (double rate) override { Note ("SetSampleRate %g", rate); }

    void* CreateCableOwner (int32_t kind) override
    {
        // Takes the first free slot. Slots are used again after a release, so the id, the level
        // and the voice block are wiped for each new cable. When no slot is free, the host gets
        // null.
        for (int i = 0; i < probe::maxCableOwners; ++i)
        {
            auto& cable = cableOwners[i];
            if (cable.inUse)
                continue;

            cable.Prepare (probe::firstCableOwner + i, kind == 2 ? "poly cable" : "audio cable");
            cable.inUse = true;
            cable.id = 0;
            cable.level = 0.0;
            std::memset (cable.voiceRecord, 0, sizeof (cable.voiceRecord));
            Note ("CreateCableOwner %d -> %d", kind, probe::firstCableOwner + i);
            return static_cast<ownerabi::OwnerBase*> (&cable);
        }
        Note ("CreateCableOwner %d -> none", kind);
        return nullptr;
    }

    void ReleaseCableOwner (void* owner, int32_t a, int32_t b) override
    {
        // The pointer is first looked up among the known records. Only a name in the cable range
        // frees a slot; any other pointer is noted and has no further effect.
        const auto name = PointerName (owner, nullptr);
        Note ("ReleaseCableOwner %d %d %d", name, a, b);
        if (name >= probe::firstCableOwner && name < probe::firstCableOwner + probe::maxCableOwners)
            cableOwners[name - probe::firstCableOwner].inUse = false;
    }

    void JackConnected (void* jack, void* other) override
    {
        Note ("JackConnected %d %d", PointerName (jack, nullptr), PointerName (other, nullptr));
    }

    void JackDisconnected (void* jack, int32_t recordUndo) override
    {
        Note ("JackDisconnected %d %d", PointerName (jack, nullptr), recordUndo);
    }

    void ApplyUndoState (const char* name, double value, const void* block) override
    {
        // A full list drops the whole call, and with it the status question to the host at the
        // end.
        if (record.numUndoCalls >= probe::maxUndoCalls)
            return;

        auto& call = record.undoCalls[record.numUndoCalls++];
        std::snprintf (call.name, sizeof (call.name), "%s", name != nullptr ? name : "(null)");
        call.value = value;
        call.blockWasNull = block == nullptr ? 1 : 0;
        // The copy takes undoBlockBytes whatever the block's real length, so the host's block must
        // hold at least that many. A null block is only flagged.
        if (block != nullptr)
            std::memcpy (call.block, block, probe::undoBlockBytes);
        // Asked from inside the callback, because the record wants the status that holds while the
        // undo is being applied.
        call.hostStatusDuringCall = hostabi::Call<int32_t, int32_t> (host, hostabi::op::getHostStatus, 2);
    }

    void ControlValueChanged (void* owner, double value, const char* text) override
    {
        ++record.valueChangedCalls;
        record.lastValueChanged = value;
        std::snprintf (record.lastValueChangedText, sizeof (record.lastValueChangedText), "%s",
                       text != nullptr ? text : "(null)");

        // As a module does: the control takes the value (the probe knows its control by the owner's index).
        if (config.setValueOnEdit != 0 && owner != nullptr)
        {
            // The owner is read as a ProbeOwner. An index beyond owners[] has no entry in
            // controlIds, and an entry of 0 means that no create call has kept an id; in both
            // cases nothing is sent back to the host.
            const auto index = static_cast<ProbeOwner*> (owner)->GetIndex();
            if (index >= 0 && index < probe::maxOwners && controlIds[index] != 0)
                hostabi::Call<void, int32_t, double, int32_t> (host, hostabi::op::setControlValue, controlIds[index],
                                                               value, 1);
        }
    }

    const char* GetDisplayText (void* owner) override
    {
        // The answer is an empty text, not null, when display texts are switched off or there is
        // no owner.
        if (config.displayValueText == 0 || owner == nullptr)
            return "";
        // One buffer serves all owners, so an answer lasts only until the next one is made.
        std::snprintf (displayText, sizeof (displayText), "v=%g",
                       static_cast<ProbeOwner*> (owner)->GetCurrentValue());
        return displayText;
    }


    void SetHostCapability (int32_t capability) override { Note ("SetHostCapability %d", capability); }

    void OnTimer (int32_t timerId) override
    {
        // Ticks are counted and not noted as events, so a running timer does not fill the event
        // list.
        ++record.timerTicks;
        record.lastTimerId = timerId;
    }

    void ProcessSample() override
    {
        // The flag is true only within this call. HandleMessage copies it, so a test can tell
        // keyboard messages that the host sends from inside ProcessSample from those sent at other
        // times.
        inProcessSample = true;
        ProcessOneSample();
        inProcessSample = false;
    }

private:
    void ProcessOneSample()
    {
        // Numbers start at 0, so an action set for call 0 happens in the first call after
        // ProbeReset. Until the record is cleared a number does not come again, so each action
        // below runs at most once.
        const int64_t callNumber = record.numCalls++;

        // Captured before anything is sent to the host, so the entry shows what the host offered
        // as the call began. lastCall is renewed each time, while calls keeps only the first
        // maxCalls entries.
        Capture (record.lastCall);
        if (callNumber < probe::maxCalls)
            record.calls[callNumber] = record.lastCall;

        for (int i = 0; i < config.numOutputs; ++i)
        {
            // With the ramp on, the left value is the call number plus one: 1 in call 0, 2 in call
            // 1. A test can then tell from an output sample which call made it. The right value
            // comes from the config in either case.
            const double left = config.outputRampPerCall != 0 ? (double) (callNumber + 1) : config.outputLeft[i];
            hostabi::Call<void, int32_t, double, double> (host, hostabi::op::setAudioOutput, config.outputPort[i],
                                                          left, config.outputRight[i]);
        }

        if (callNumber == config.audioCallAtCall)
            MakeAudioCall();

        if (callNumber == config.oversamplingAtCall)
            hostabi::Call<void, int32_t> (host, hostabi::op::setModuleOversampling, config.oversamplingFactor);

        if (callNumber == config.appendMidiAtCall)
        {
            // Built on the stack from three configured bytes and passed by reference, so it exists
            // only until the end of this block.
            const juce::MidiMessage message (config.outputMidi[0], config.outputMidi[1], config.outputMidi[2]);
            hostabi::Call<void, const juce::MidiMessage&> (host, hostabi::op::appendMidiOut, message);
        }
    }

    // A member and not a local, because GetState returns a pointer into it.
    std::vector<uint8_t> state;
    char displayText[32] {};
    bool inProcessSample = false;
    // Filled once in Init and only handed on afterwards: the keyboard script gives its address to
    // the host.
    juce::MidiBuffer keyboardMidi;
    char keyboardLabels[probe::keyboardLabelsSet][8] {};

    // Plays a fixed sequence on one keyboard. The order matters for the two answers at the end:
    // they are asked after note 60 has been switched on and off and after the octave has been set
    // to 4, so they reflect those calls.
    void RunKeyboardScript (int32_t id)
    {
        using namespace hostabi;
        Call<void, int32_t, int32_t, int32_t, float> (host, op::keyboardNoteOn, id, 1, 60, 0.8f);
        Call<void, int32_t, int32_t, int32_t, float> (host, op::keyboardNoteOff, id, 1, 60, 0.5f);
        Call<void, int32_t, int32_t, int32_t, float> (host, op::keyboardNoteOn, id, 2, 62, 1.0f);
        // Note 62 on channel 2 has had no note-off of its own, so this call still has a note to
        // end.
        Call<void, int32_t, int32_t> (host, op::keyboardAllNotesOff, id, 0);
        Call<void, int32_t, const juce::MidiBuffer*> (host, op::showMidiOnKeyboard, id, &keyboardMidi);
        for (int i = 0; i < probe::keyboardLabelsSet; ++i)
            Call<void, int32_t, int32_t, const char*> (host, op::setKeyboardNoteLabel, id, 48 + i, keyboardLabels[i]);
        Call<void, int32_t, int32_t, int32_t> (host, op::setKeyboardRange, id, 36, 96);
        Call<void, int32_t, float, bool> (host, op::setKeyboardVelocity, id, 0.5f, false);
        Call<void, int32_t, int32_t> (host, op::setKeyboardMiddleCOctave, id, 4);
        record.keyboardScript.noteOnAnswer = Call<bool, int32_t, int32_t, int32_t> (host, op::isKeyboardNoteOn, id, 1, 60) ? 1 : 0;
        record.keyboardScript.middleCAnswer = Call<int32_t, int32_t> (host, op::getKeyboardMiddleCOctave, id);
    }

    void MakeAudioCall()
    {
        using namespace hostabi;
        // Set before the kind is looked at, so it says only that the chosen call number was
        // reached. An unknown kind leaves it at 1 without any result.
        record.audioCallMade = 1;
        switch (config.audioCall)
        {
            case probe::audioCallCreate:
                // Prepares record 0 afresh, which wipes what a test had put there. The position
                // comes from the config and must be a create operation that takes an owner and
                // nothing else. The new id goes to the result only, not to controlIds.
                owners[0].Prepare (0, "audio");
                record.audioCallResult = Call<int32_t, void*> (host, config.audioCallPosition, &owners[0]);
                break;
            case probe::audioCallPopupMenu:
            {
                // The array of items is local, so it is valid only until this case ends.
                const char* items[] = { "A", "B" };
                record.audioCallResult = Call<int32_t, const char**, int32_t, int32_t, int32_t> (
                    host, op::showPopupMenu, items, 2, 0, config.audioCallId);
                break;
            }
            case probe::audioCallSetValue:
                Call<void, int32_t, double, int32_t> (host, op::setControlValue, config.audioCallId,
                                                      config.audioCallValue, 1);
                break;
            case probe::audioCallSetParent:
                // The bool answer is stored as 1 or 0, in the field that the other kinds use for
                // ids and integers.
                record.audioCallResult = Call<bool, int32_t, int32_t> (host, op::setControlParent, config.audioCallId,
                                                                       config.audioCallOtherId) ? 1 : 0;
                break;
            case probe::audioCallSetAlpha:
                Call<void, int32_t, double> (host, op::setControlAlpha, config.audioCallId, config.audioCallValue);
                break;
            case probe::audioCallSetSize:
                // Width and height differ, so a swap of the two would show.
                Call<void, int32_t, int32_t, int32_t> (host, op::setControlSize, config.audioCallId, 33, 44);
                break;
            case probe::audioCallIdDoubleToDouble:
                // Double answers have a field of their own, so a test must read the one that fits
                // the kind of call; the other field is not written.
                record.audioCallDoubleResult = Call<double, int32_t, double> (host, config.audioCallPosition,
                                                                              config.audioCallId, config.audioCallValue);
                break;
            case probe::audioCallIdToDouble:
                record.audioCallDoubleResult = Call<double, int32_t> (host, config.audioCallPosition, config.audioCallId);
                break;
            case probe::audioCallIdToInt:
                record.audioCallResult = Call<int32_t, int32_t> (host, config.audioCallPosition, config.audioCallId);
                break;
            case probe::audioCallKeyboard:
                RunKeyboardScript (config.audioCallId);
                break;
            default:
                break;
        }
    }

    // Reads the host's fields by raw offset. The type given to Read sets how many bytes are taken,
    // and a wrong one would bring in neighbouring bytes instead of failing, so an offset and its
    // type have to be changed together.
    void Capture (probe::CallRecord& call)
    {
        using namespace hostabi;
        call.sampleCounter = Read<int64_t> (host, offset::sampleCounter);
        call.currentSampleIndex = Read<int64_t> (host, offset::currentSampleIndex);
        call.toggle = Read<uint8_t> (host, offset::toggle);
        call.playing = Read<uint8_t> (host, offset::playing);
        call.busy = Read<uint8_t> (host, offset::busy);
        call.tempo = Read<double> (host, offset::tempo);
        call.timeSigNumerator = Read<int32_t> (host, offset::timeSigNumerator);
        call.timeSigDenominator = Read<int32_t> (host, offset::timeSigDenominator);
        call.moduleSampleRate = Read<double> (host, offset::moduleSampleRate);
        call.hostWordA = Read<int32_t> (host, offset::hostWordA);
        call.hostWordB = Read<int32_t> (host, offset::hostWordB);
        call.inputChannelTotal = Read<int32_t> (host, offset::inputChannelTotal);
        call.outputChannelTotal = Read<int32_t> (host, offset::outputChannelTotal);
        call.constantEight = Read<int32_t> (host, offset::constantEight);
        call.constantMinusOne = Read<int32_t> (host, offset::constantMinusOne);
        call.positionSeconds = Read<double> (host, offset::positionSeconds);
        call.positionQuarterNotes = Read<double> (host, offset::positionQuarterNotes);

        const auto* midi = Call<const juce::MidiBuffer*> (host, op::getCurrentMidi);
        call.midiWasNull = midi == nullptr ? 1 : 0;
        // Counts every event in the buffer, stored or not. When it exceeds maxMidiPerCall, only
        // the first maxMidiPerCall events have a position and bytes.
        call.midiCount = 0;
        if (midi != nullptr)
        {
            for (const auto event : *midi)
            {
                if (call.midiCount < probe::maxMidiPerCall)
                {
                    call.midiPositions[call.midiCount] = event.samplePosition;
                    // At most 4 bytes of an event are kept, so a longer message such as a sysex is
                    // cut. The smaller of the two lengths is used so that a short message is not
                    // read past its end.
                    std::memcpy (call.midiBytes[call.midiCount], event.data, (size_t) juce::jmin (4, event.numBytes));
                }
                ++call.midiCount;
            }
        }

        if (config.readInputs != 0)
        {
            // The ports 0 to 8 land in slots of the same number; slot 9 holds the answer for port
            // -1.
            static constexpr int32_t ports[probe::portsRead] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, -1 };
            for (int i = 0; i < probe::portsRead; ++i)
            {
                // Both start at -99, so a port that the host leaves unwritten can be told from one
                // that it sets to 0.
                double left = -99.0, right = -99.0;
                Call<void, int32_t, double*, double*> (host, op::getAudioInput, ports[i], &left, &right);
                call.inputLeft[i] = left;
                call.inputRight[i] = right;
            }
        }
    }

    // Not owned: the module calls through this pointer and reads from it, but does not free it.
    void* host;
};
} // namespace

OXNEL_MODULE_EXPORT moduleabi::ModuleBase* GetModule (void* host)
{
    Note ("GetModule");
    // Stored before the null answer is considered, so the exported raw calls have a host to work
    // on even when no module is made.
    record.host = host;
    if (config.getModuleReturnsNull != 0)
        return nullptr;

    // The plug-in path is a juce::String at a fixed offset; its text is copied, the object is left alone.
    const auto* path = reinterpret_cast<const juce::String*> (static_cast<const uint8_t*> (host) + hostabi::offset::pluginPath);
    // The host's string is read here by the probe's own JUCE, so both must lay out juce::String in
    // the same way.
    std::snprintf (record.pluginPath, sizeof (record.pluginPath), "%s", path->toRawUTF8());

    auto* module = new ProbeModule (host);
    // Forms a pair with freedObject, so that a test can check that the host gives back the very
    // object it got.
    record.createdObject = module;
    return module;
}

OXNEL_MODULE_EXPORT int32_t GetAPIVersion()
{
    Note ("GetAPIVersion");
    return config.apiLevel;
}

OXNEL_MODULE_EXPORT void FreeModule (moduleabi::ModuleBase* module)
{
    Note ("FreeModule");
    record.freedObject = module;
    // Deleted as the type that new created, so the whole object is destroyed whatever destructor
    // the base declares; a null pointer does nothing. The record is static and can be read after
    // this.
    delete static_cast<ProbeModule*> (module);
}

// Clears the whole record with record.host in it, so it belongs before the host loads the module:
// the raw calls below have no host until GetModule runs again. Of the owner records only the cable
// slots are freed; the others keep their state until they are prepared again.
OXNEL_MODULE_EXPORT void ProbeReset (const probe::Config* newConfig)
{
    config = newConfig != nullptr ? *newConfig : probe::Config();
    // Filling with zero bytes is right only as long as Record is plain data without members that
    // need a constructor.
    std::memset (&record, 0, sizeof (record));
    std::memset (controlIds, 0, sizeof (controlIds));
    nextMadeJack = probe::firstMadeJack;
    for (auto& cable : cableOwners)
        cable.inUse = false;
}

/** Changes how the probe behaves without clearing its record. */
OXNEL_MODULE_EXPORT void ProbeSetConfig (const probe::Config* newConfig)
{
    // The module looks at the config at each use, so a change counts from the next call on. What
    // Init has read, such as the timer id, is not looked at again.
    config = newConfig != nullptr ? *newConfig : probe::Config();
}

OXNEL_MODULE_EXPORT const probe::Record* ProbeGetRecord()
{
    // This is the live record and no copy, so its values go on changing for as long as the host
    // runs the module.
    return &record;
}

// Raw calls that tests make through the module, to check that each position lands on the intended operation.

OXNEL_MODULE_EXPORT const char* ProbeCallGetProductName()
{
    // Like the other raw calls this goes through record.host and not through the module object, so
    // it needs a GetModule since the last ProbeReset.
    return hostabi::Call<const char*> (record.host, hostabi::op::getProductName);
}

OXNEL_MODULE_EXPORT void ProbeCallStartModuleTimer (int32_t timerId, int32_t interval)
{
    hostabi::Call<void, int32_t, int32_t> (record.host, hostabi::op::startModuleTimer, timerId, interval);
}

OXNEL_MODULE_EXPORT void ProbeCallStopModuleTimer (int32_t timerId)
{
    hostabi::Call<void, int32_t> (record.host, hostabi::op::stopModuleTimer, timerId);
}

OXNEL_MODULE_EXPORT bool ProbeCallIsModuleTimerRunning (int32_t timerId)
{
    return hostabi::Call<bool, int32_t> (record.host, hostabi::op::isModuleTimerRunning, timerId);
}

OXNEL_MODULE_EXPORT int32_t ProbeCallGetHostStatus (int32_t code)
{
    return hostabi::Call<int32_t, int32_t> (record.host, hostabi::op::getHostStatus, code);
}

OXNEL_MODULE_EXPORT void ProbeCallSetModuleOversampling (int32_t factor)
{
    hostabi::Call<void, int32_t> (record.host, hostabi::op::setModuleOversampling, factor);
}

OXNEL_MODULE_EXPORT void ProbeCallNoOperation()
{
    hostabi::Call<void> (record.host, hostabi::op::noOperation);
}

OXNEL_MODULE_EXPORT void ProbeCallSetInitialSize (int32_t width, int32_t height)
{
    hostabi::Call<void, int32_t, int32_t> (record.host, hostabi::op::setInitialSize, width, height);
}

OXNEL_MODULE_EXPORT void ProbeCallSetPanelSkin (const char* name)
{
    hostabi::Call<void, const char*> (record.host, hostabi::op::setPanelSkin, name);
}

// Per-module properties. Values cross the interface as JUCE variants: the probe builds its own with its own copy of
// JUCE and reads the host's by content (the host's value writes itself into the probe's stream).

OXNEL_MODULE_EXPORT bool ProbeCallHasPluginProperty (const char* name)
{
    return hostabi::Call<bool, const char*> (record.host, hostabi::op::hasPluginProperty, name);
}

OXNEL_MODULE_EXPORT bool ProbeCallRemovePluginProperty (const char* name)
{
    return hostabi::Call<bool, const char*> (record.host, hostabi::op::removePluginProperty, name);
}

OXNEL_MODULE_EXPORT int32_t ProbeCallGetPluginPropertySize (const char* name)
{
    return hostabi::Call<int32_t, const char*> (record.host, hostabi::op::getPluginPropertySize, name);
}

OXNEL_MODULE_EXPORT bool ProbeCallGetPluginPropertyBlob (const char* name, uint8_t* destination)
{
    // The destination's size is not part of the call. A test therefore has to ask
    // ProbeCallGetPluginPropertySize first and provide at least that many bytes.
    return hostabi::Call<bool, const char*, uint8_t*> (record.host, hostabi::op::getPluginPropertyBlob, name,
                                                        destination);
}

OXNEL_MODULE_EXPORT void ProbeCallSetPluginPropertyBlob (const char* name, const void* data, int32_t size)
{
    hostabi::Call<void, const char*, const void*, int32_t> (record.host, hostabi::op::setPluginPropertyBlob, name,
                                                            data, size);
}

OXNEL_MODULE_EXPORT void ProbeCallSetPluginPropertyInt (const char* name, int32_t value)
{
    // An int argument makes a variant of the int type, not int64 or double, and the type crosses
    // the interface together with the value.
    const juce::var v (value);
    hostabi::Call<void, const char*, const juce::var&> (record.host, hostabi::op::setPluginProperty, name, v);
}

OXNEL_MODULE_EXPORT void ProbeCallSetPluginPropertyText (const char* name, const char* text)
{
    // Decoded as UTF-8 explicitly, since JUCE expects plain ASCII when a String is built straight
    // from a char pointer.
    const juce::var v (juce::String::fromUTF8 (text));
    hostabi::Call<void, const char*, const juce::var&> (record.host, hostabi::op::setPluginProperty, name, v);
}

/** Reads a property (235) and describes it in text: "void", "int 5", "string abc", "binary 10", "double 1.5",
    "bool 1", "int64 7", "array 3" or "other". Returns the text's length. */
OXNEL_MODULE_EXPORT int32_t ProbeCallDescribePluginProperty (const char* name, char* out, int32_t outSize)
{
    const auto hostValue = hostabi::Call<juce::var, const char*> (record.host, hostabi::op::getPluginProperty, name);

    juce::MemoryOutputStream bytes;
    // The type checks below run on a value rebuilt from this stream, so they rest on the bytes of
    // JUCE's variant format and not on the type information inside the host's own object.
    hostValue.writeToStream (bytes);
    // The last argument, false, makes the stream read in place without a copy, so bytes must stay
    // alive and unchanged until the value has been read.
    juce::MemoryInputStream in (bytes.getData(), bytes.getDataSize(), false);
    const auto value = juce::var::readFromStream (in);

    juce::String text;
    if (value.isVoid())            text = "void";
    else if (value.isInt())        text = "int " + juce::String ((int) value);
    else if (value.isInt64())      text = "int64 " + juce::String ((juce::int64) value);
    else if (value.isBool())       text = "bool " + juce::String ((int) (bool) value);
    else if (value.isDouble())     text = "double " + juce::String ((double) value);
    else if (value.isString())     text = "string " + value.toString();
    else if (value.isBinaryData()) text = "binary " + juce::String ((int) value.getBinaryData()->getSize());
    else if (value.isArray())      text = "array " + juce::String (value.size());
    else                           text = "other";

    std::snprintf (out, (size_t) outSize, "%s", text.toRawUTF8());
    // The full length in bytes without the closing null, even when the text had to be cut: a
    // result of outSize or more means that out holds only the beginning. "int 5" gives 5.
    return (int32_t) text.getNumBytesAsUTF8();
}

// Controls. The probe keeps maxOwners owner records; a test names one by its index. The calls below take the host
// position from the test (written from HostAbi.h) and call it with the shape the published tables give.

/** Prepares owner record `ownerIndex` with a control name and display text and returns its address, so that a test
    can read the bytes the host writes into it. */
OXNEL_MODULE_EXPORT void* ProbeOwnerPrepare (int32_t ownerIndex, const char* name)
{
    if (ownerIndex < 0 || ownerIndex >= probe::maxOwners)
        return nullptr;
    // The address stays the same, so a control that already uses this record reads the cleared
    // texts and the value 0 from now on.
    owners[ownerIndex].Prepare (ownerIndex, name);
    return static_cast<void*> (&owners[ownerIndex]);
}

/** The address of owner record `ownerIndex`, as it is. */
OXNEL_MODULE_EXPORT void* ProbeOwnerAddress (int32_t ownerIndex)
{
    if (ownerIndex < 0 || ownerIndex >= probe::maxOwners)
        return nullptr;
    return static_cast<void*> (&owners[ownerIndex]);
}

/** A create operation that takes only the owner record (a negative index passes a null record). */
OXNEL_MODULE_EXPORT int32_t ProbeCallCreate (int32_t position, int32_t ownerIndex)
{
    // The id is kept only after the host's create call has returned. A value report that the host
    // makes during the creation does not find it yet.
    return NoteControlId (ownerIndex, hostabi::Call<int32_t, void*> (record.host, position, OwnerAt (ownerIndex)));
}

OXNEL_MODULE_EXPORT void ProbeCallVoid (int32_t position)
{
    // The position alone picks the operation; the types written in this call and those below fix
    // only how the arguments are passed. A position whose operation has other parameters or
    // another result would get wrong arguments, and nothing here can notice it.
    hostabi::Call<void> (record.host, position);
}

OXNEL_MODULE_EXPORT void ProbeCallIntTextText (int32_t position, int32_t value, const char* a, const char* b)
{
    hostabi::Call<void, int32_t, const char*, const char*> (record.host, position, value, a, b);
}

OXNEL_MODULE_EXPORT void ProbeCallTextTextText (int32_t position, const char* a, const char* b, const char* c)
{
    hostabi::Call<void, const char*, const char*, const char*> (record.host, position, a, b, c);
}

OXNEL_MODULE_EXPORT void ProbeCallId (int32_t position, int32_t id)
{
    hostabi::Call<void, int32_t> (record.host, position, id);
}

OXNEL_MODULE_EXPORT void ProbeCallIdInt (int32_t position, int32_t id, int32_t value)
{
    hostabi::Call<void, int32_t, int32_t> (record.host, position, id, value);
}

OXNEL_MODULE_EXPORT void ProbeCallIdIntInt (int32_t position, int32_t id, int32_t a, int32_t b)
{
    hostabi::Call<void, int32_t, int32_t, int32_t> (record.host, position, id, a, b);
}

OXNEL_MODULE_EXPORT void ProbeCallIdFourInts (int32_t position, int32_t id, int32_t a, int32_t b, int32_t c, int32_t d)
{
    hostabi::Call<void, int32_t, int32_t, int32_t, int32_t, int32_t> (record.host, position, id, a, b, c, d);
}

OXNEL_MODULE_EXPORT void ProbeCallIdDouble (int32_t position, int32_t id, double value)
{
    hostabi::Call<void, int32_t, double> (record.host, position, id, value);
}

OXNEL_MODULE_EXPORT void ProbeCallIdFloat (int32_t position, int32_t id, float value)
{
    // Float and double need calls of their own: behind a bare position there is no declaration
    // that would convert the argument, so it must already have the exact type.
    hostabi::Call<void, int32_t, float> (record.host, position, id, value);
}

// Sound and curve operations whose shapes carry sample arrays, floats out, a double or a point back.

OXNEL_MODULE_EXPORT bool ProbeCallLoadSoundFromBuffers (int32_t id, const float* left, const float* right,
                                                        int32_t frames, int32_t rate)
{
    return hostabi::Call<bool, int32_t, const float*, const float*, int32_t, int32_t> (
        record.host, hostabi::op::loadSoundFromBuffers, id, left, right, frames, rate);
}

OXNEL_MODULE_EXPORT int32_t ProbeCallReadSoundSamples (int32_t id, int32_t frames, float* left, float* right)
{
    return hostabi::Call<int32_t, int32_t, int32_t, float*, float*> (record.host, hostabi::op::readSoundSamples, id,
                                                                     frames, left, right);
}

OXNEL_MODULE_EXPORT double ProbeCallGetSoundSampleRate (int32_t id)
{
    return hostabi::Call<double, int32_t> (record.host, hostabi::op::getSoundSampleRate, id);
}

OXNEL_MODULE_EXPORT void ProbeCallGetCurveControlPoints (int32_t id, float* out)
{
    // The host gets the address of each number separately, so out must have room for four floats.
    hostabi::Call<void, int32_t, float*, float*, float*, float*> (record.host, hostabi::op::getCurveControlPoints, id,
                                                                  out, out + 1, out + 2, out + 3);
}

OXNEL_MODULE_EXPORT void ProbeCallGetCurveEndPointPixels (int32_t id, hostabi::PointF* start, hostabi::PointF* end)
{
    hostabi::Call<void, int32_t, hostabi::PointF*, hostabi::PointF*> (record.host, hostabi::op::getCurveEndPointPixels,
                                                                       id, start, end);
}

OXNEL_MODULE_EXPORT void ProbeCallEvaluateCurve (int32_t position, int32_t id, float t, float* out)
{
    // The point comes back by value and is split into two floats, so a test needs room for two and
    // does not have to know the host's point type.
    const auto point = hostabi::Call<hostabi::PointF, int32_t, float> (record.host, position, id, t);
    out[0] = point.x;
    out[1] = point.y;
}

OXNEL_MODULE_EXPORT void ProbeCallIdText (int32_t position, int32_t id, const char* text)
{
    hostabi::Call<void, int32_t, const char*> (record.host, position, id, text);
}

OXNEL_MODULE_EXPORT bool ProbeCallIdIdBool (int32_t position, int32_t a, int32_t b)
{
    return hostabi::Call<bool, int32_t, int32_t> (record.host, position, a, b);
}

OXNEL_MODULE_EXPORT void ProbeCallSetControlValue (int32_t id, double value, int32_t flag)
{
    hostabi::Call<void, int32_t, double, int32_t> (record.host, hostabi::op::setControlValue, id, value, flag);
}

OXNEL_MODULE_EXPORT bool ProbeCallAddValueUndo (const char* undoName, const char* transactionName, double before,
                                               double after)
{
    return hostabi::Call<bool, const char*, const char*, double, double> (record.host, hostabi::op::addValueUndo,
                                                                          undoName, transactionName, before, after);
}

OXNEL_MODULE_EXPORT bool ProbeCallAddDataUndo (const char* undoName, const char* transactionName, const void* before,
                                              int32_t beforeSize, const void* after, int32_t afterSize)
{
    // Each block travels with its own size, so the states before and after may differ in length.
    return hostabi::Call<bool, const char*, const char*, const void*, int32_t, const void*, int32_t> (
        record.host, hostabi::op::addDataUndo, undoName, transactionName, before, beforeSize, after, afterSize);
}

OXNEL_MODULE_EXPORT int32_t ProbeCallShowPopupMenu (const char** items, int32_t count, int32_t tickedIndex, int32_t id)
{
    return hostabi::Call<int32_t, const char**, int32_t, int32_t, int32_t> (record.host, hostabi::op::showPopupMenu,
                                                                            items, count, tickedIndex, id);
}

// The kinds of control with more to their create operations, their shapes of the setters, and the records' side.

/** Makes record `ownerIndex` answer this current value (position 6) instead of following its reported values. */
OXNEL_MODULE_EXPORT void ProbeOwnerPinCurrentValue (int32_t ownerIndex, double value)
{
    // Prepare undoes a pin, so this call comes after it.
    if (ownerIndex >= 0 && ownerIndex < probe::maxOwners)
        owners[ownerIndex].PinCurrentValue (value);
}

/** Prepares canvas record `canvasIndex` (its calls are noted as owner firstCanvasOwner + canvasIndex) and returns
    its address. */
OXNEL_MODULE_EXPORT void* ProbeCanvasOwnerPrepare (int32_t canvasIndex, const char* name)
{
    if (canvasIndex < 0 || canvasIndex >= probe::maxCanvasOwners)
        return nullptr;
    // The added offset keeps canvas indices apart from those of owners[], so one list of owner
    // calls can hold both.
    canvasOwners[canvasIndex].Prepare (probe::firstCanvasOwner + canvasIndex, name);
    return static_cast<void*> (&canvasOwners[canvasIndex]);
}

/** CreateDigitalCounter (owner, n). */
OXNEL_MODULE_EXPORT int32_t ProbeCallCreateInt (int32_t position, int32_t ownerIndex, int32_t a)
{
    // Unlike ProbeCallCreate, this call and the next two only return the id and leave controlIds
    // as it was.
    return hostabi::Call<int32_t, void*, int32_t> (record.host, position, OwnerAt (ownerIndex), a);
}

/** CreateToggle (owner, initial state, radio group), CreateScrollbar (owner, vertical, auto-hide). */
OXNEL_MODULE_EXPORT int32_t ProbeCallCreateIntInt (int32_t position, int32_t ownerIndex, int32_t a, int32_t b)
{
    return hostabi::Call<int32_t, void*, int32_t, int32_t> (record.host, position, OwnerAt (ownerIndex), a, b);
}

/** CreateLabel (owner, initial text). */
OXNEL_MODULE_EXPORT int32_t ProbeCallCreateText (int32_t position, int32_t ownerIndex, const char* text)
{
    return hostabi::Call<int32_t, void*, const char*> (record.host, position, OwnerAt (ownerIndex), text);
}

/** CreateCanvas (canvas record, width, height). */
OXNEL_MODULE_EXPORT int32_t ProbeCallCreateCanvas (int32_t canvasIndex, int32_t width, int32_t height)
{
    // Canvas records have an array of their own, which OwnerAt does not cover. An index outside it
    // passes null here as well.
    void* owner = canvasIndex >= 0 && canvasIndex < probe::maxCanvasOwners ? static_cast<void*> (&canvasOwners[canvasIndex])
                                                                           : nullptr;
    return hostabi::Call<int32_t, void*, int32_t, int32_t> (record.host, hostabi::op::createCanvas, owner, width,
                                                            height);
}

/** SetButtonImage, SetToggleOverlayImage (id, name, state). */
OXNEL_MODULE_EXPORT void ProbeCallIdTextInt (int32_t position, int32_t id, const char* text, int32_t value)
{
    hostabi::Call<void, int32_t, const char*, int32_t> (record.host, position, id, text, value);
}

/** SetButtonFont, SetLabelFont (id, name, height, bold, italic). */
OXNEL_MODULE_EXPORT void ProbeCallIdTextThreeInts (int32_t position, int32_t id, const char* text, int32_t a,
                                                  int32_t b, int32_t c)
{
    hostabi::Call<void, int32_t, const char*, int32_t, int32_t, int32_t> (record.host, position, id, text, a, b, c);
}

/** SetButtonLabelArea (id, pointer to x, y, width, height). */
OXNEL_MODULE_EXPORT void ProbeCallIdRect (int32_t position, int32_t id, int32_t x, int32_t y, int32_t width,
                                         int32_t height)
{
    // The host gets a pointer to these four numbers and not the numbers themselves. They are
    // local, so the pointer is good only during the call.
    const int32_t rect[4] = { x, y, width, height };
    hostabi::Call<void, int32_t, const int32_t*> (record.host, position, id, rect);
}

/** SetToggleStateColour (id, r, g, b, a, state). */
OXNEL_MODULE_EXPORT void ProbeCallIdFiveInts (int32_t position, int32_t id, int32_t a, int32_t b, int32_t c,
                                             int32_t d, int32_t e)
{
    hostabi::Call<void, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> (record.host, position, id, a, b, c, d, e);
}

/** Forgets the owner calls noted so far. */
OXNEL_MODULE_EXPORT void ProbeClearOwnerCalls()
{
    // Only the count goes back to 0. Older entries stay in memory until they are overwritten, so a
    // test must not read beyond numOwnerCalls.
    record.numOwnerCalls = 0;
}

// Knobs, sliders and switches.

OXNEL_MODULE_EXPORT int32_t ProbeCallCreateKnob (int32_t ownerIndex, double minimum, double maximum, double defaultValue)
{
    // The id goes through NoteControlId, as it does for sliders and switches, so that
    // ControlValueChanged can find the control again when setValueOnEdit is on.
    return NoteControlId (ownerIndex, hostabi::Call<int32_t, void*, double, double, double> (
                                          record.host, hostabi::op::createKnob, OwnerAt (ownerIndex), minimum, maximum,
                                          defaultValue));
}

OXNEL_MODULE_EXPORT int32_t ProbeCallCreateSlider (int32_t ownerIndex, int32_t style, double minimum, double maximum,
                                                   double defaultValue, int32_t steps)
{
    return NoteControlId (ownerIndex, hostabi::Call<int32_t, void*, int32_t, double, double, double, int32_t> (
                                          record.host, hostabi::op::createSlider, OwnerAt (ownerIndex), style, minimum,
                                          maximum, defaultValue, steps));
}

OXNEL_MODULE_EXPORT int32_t ProbeCallCreateSwitch (int32_t ownerIndex, int32_t initialPosition)
{
    return NoteControlId (ownerIndex, hostabi::Call<int32_t, void*, int32_t> (record.host, hostabi::op::createSwitch,
                                                                              OwnerAt (ownerIndex), initialPosition));
}

OXNEL_MODULE_EXPORT void ProbeCallSetKnobRange (int32_t id, double minimum, double maximum, double defaultValue,
                                                int32_t panLike, int32_t steps)
{
    hostabi::Call<void, int32_t, double, double, double, int32_t, int32_t> (
        record.host, hostabi::op::setKnobRange, id, minimum, maximum, defaultValue, panLike, steps);
}

OXNEL_MODULE_EXPORT void ProbeCallSetSliderRange (int32_t id, double minimum, double maximum, double defaultValue,
                                                  int32_t steps)
{
    hostabi::Call<void, int32_t, double, double, double, int32_t> (record.host, hostabi::op::setSliderRange, id,
                                                                   minimum, maximum, defaultValue, steps);
}

OXNEL_MODULE_EXPORT void ProbeCallIdFloatFloat (int32_t position, int32_t id, float a, float b)
{
    hostabi::Call<void, int32_t, float, float> (record.host, position, id, a, b);
}

OXNEL_MODULE_EXPORT void ProbeCallIdDoubleInt (int32_t position, int32_t id, double value, int32_t flag)
{
    hostabi::Call<void, int32_t, double, int32_t> (record.host, position, id, value, flag);
}

OXNEL_MODULE_EXPORT double ProbeCallIdDoubleToDouble (int32_t position, int32_t id, double value)
{
    return hostabi::Call<double, int32_t, double> (record.host, position, id, value);
}

OXNEL_MODULE_EXPORT double ProbeCallIdToDouble (int32_t position, int32_t id)
{
    // On the usual 64-bit platforms a double and an integer come back in different registers. A
    // position must therefore be called through the version with the right result type, here or in
    // ProbeCallIdToInt.
    return hostabi::Call<double, int32_t> (record.host, position, id);
}

OXNEL_MODULE_EXPORT int32_t ProbeCallIdToInt (int32_t position, int32_t id)
{
    return hostabi::Call<int32_t, int32_t> (record.host, position, id);
}

// Jacks, platters and cables (host positions 198 to 200, record positions 1, 51 to 53, module positions 13 to 17).

/** Forgets the events noted so far. */
OXNEL_MODULE_EXPORT void ProbeClearEvents()
{
    // This also gets a full list going again, since Note stores as soon as the count is below
    // maxEvents.
    record.numEvents = 0;
}

/** Prepares jack record `index` (noted as owner firstJackOwner + index) and returns its address. */
OXNEL_MODULE_EXPORT void* ProbeJackOwnerPrepare (int32_t index, const char* name)
{
    if (index < 0 || index >= probe::maxJackOwners)
        return nullptr;
    jackOwners[index].Prepare (probe::firstJackOwner + index, name);
    return static_cast<ownerabi::JackOwnerBase*> (&jackOwners[index]);
}

/** CreateJack (198) with jack record `index` (a negative index passes null) and a kind. */
OXNEL_MODULE_EXPORT int32_t ProbeCallCreateJack (int32_t index, int32_t kind)
{
    // The record is converted to its base before it becomes a void pointer, so the host gets the
    // same address that ProbeJackOwnerPrepare returns. A record that was never prepared still has
    // index 0, and its calls would be noted as those of owner 0.
    void* owner = index >= 0 && index < probe::maxJackOwners
                      ? static_cast<void*> (static_cast<ownerabi::JackOwnerBase*> (&jackOwners[index]))
                      : nullptr;
    return hostabi::Call<int32_t, void*, int32_t> (record.host, hostabi::op::createJack, owner, kind);
}

/** Prepares platter record `index` (noted as owner firstPlatterOwner + index); `grows`: whether it makes a jack when
    the host asks for one. */
OXNEL_MODULE_EXPORT void* ProbePlatterOwnerPrepare (int32_t index, const char* name, int32_t grows)
{
    if (index < 0 || index >= probe::maxPlatterOwners)
        return nullptr;
    auto& platter = platterOwners[index];
    platter.Prepare (probe::firstPlatterOwner + index, name);
    platter.grows = grows != 0;
    // The old id belonged to a platter made earlier. Preparing a record whose platter is still in
    // use would make Slot51 attach the next jack to id 0.
    platter.platterId = 0;
    return static_cast<ownerabi::PlatterOwnerBase*> (&platter);
}

/** CreateMultiJack (200) with platter record `index` (a negative index passes null) and a kind; the record keeps
    the id and kind for the jacks it makes. */
OXNEL_MODULE_EXPORT int32_t ProbeCallCreateMultiJack (int32_t index, int32_t kind)
{
    const bool valid = index >= 0 && index < probe::maxPlatterOwners;
    void* owner = valid ? static_cast<void*> (static_cast<ownerabi::PlatterOwnerBase*> (&platterOwners[index])) : nullptr;
    const auto id = hostabi::Call<int32_t, void*, int32_t> (record.host, hostabi::op::createMultiJack, owner, kind);
    // Stored only after the host has answered, because the id is not known earlier; a request for
    // a jack during the creation would still see the former id and kind. An invalid index skips
    // the writes and still returns the host's answer.
    if (valid)
    {
        platterOwners[index].platterId = id;
        platterOwners[index].jackKind = kind;
    }
    return id;
}

/** AttachJackToMultiJack (199). */
OXNEL_MODULE_EXPORT void ProbeCallAttachJack (int32_t jackId, int32_t platterId)
{
    hostabi::Call<void, int32_t, int32_t> (record.host, hostabi::op::attachJackToMultiJack, jackId, platterId);
}

/** The level that cable record `index` answers (position 53). */
OXNEL_MODULE_EXPORT void ProbeCableOwnerSetLevel (int32_t index, double level)
{
    // CreateCableOwner sets the level back to 0, so a level counts only when it is set after the
    // host has asked for the cable.
    if (index >= 0 && index < probe::maxCableOwners)
        cableOwners[index].level = level;
}

/** The voices that cable record `index` exposes: without a voice record the pointer stays null; otherwise the
    selector byte, the voice count and both banks of 32 values. */
OXNEL_MODULE_EXPORT void ProbeCableOwnerSetVoices (int32_t index, int32_t withVoiceRecord, int32_t selector,
                                                   int32_t count, const double* bankA, const double* bankB)
{
    if (index < 0 || index >= probe::maxCableOwners)
        return;

    auto& cable = cableOwners[index];
    // The voice fields are found by byte offset from the OwnerBase part, which is the address the
    // host holds. memcpy writes them without relying on a typed member at that place.
    auto* bytes = reinterpret_cast<uint8_t*> (static_cast<ownerabi::OwnerBase*> (&cable));
    void* voices = withVoiceRecord != 0 ? static_cast<void*> (cable.voiceRecord) : nullptr;
    std::memcpy (bytes + ownerabi::polycable::voiceRecord, &voices, sizeof (voices));
    // Selector and count are written even when the pointer above is null; they then lie in a block
    // that the pointer does not lead to.
    cable.voiceRecord[ownerabi::polycable::selectorInVoiceRecord] = (uint8_t) selector;
    std::memcpy (cable.voiceRecord + ownerabi::polycable::countInVoiceRecord, &count, sizeof (count));
    // Both banks are copied in full whatever the count says, so each source array must hold
    // maxVoices doubles even for a single voice.
    std::memcpy (bytes + ownerabi::polycable::voiceBankA, bankA, sizeof (double) * ownerabi::polycable::maxVoices);
    std::memcpy (bytes + ownerabi::polycable::voiceBankB, bankB, sizeof (double) * ownerabi::polycable::maxVoices);
}

/** The id that cable record `index` was given (position 1), 0 when none; -1 when the record is not in use. */
OXNEL_MODULE_EXPORT int32_t ProbeCableOwnerId (int32_t index)
{
    // A released slot still holds its last id, so the inUse test has to come before the id is
    // read.
    if (index < 0 || index >= probe::maxCableOwners || ! cableOwners[index].inUse)
        return -1;
    return cableOwners[index].id;
}

// Shapes of the keyboard operations.

OXNEL_MODULE_EXPORT void ProbeCallIdTenColours (int32_t position, int32_t id, const uint32_t* colours)
{
    // The operation takes ten separate colours and not an array, so they are passed one by one;
    // the caller's array must hold all ten.
    hostabi::Call<void, int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                  uint32_t, uint32_t> (record.host, position, id, colours[0], colours[1], colours[2], colours[3],
                                       colours[4], colours[5], colours[6], colours[7], colours[8], colours[9]);
}

OXNEL_MODULE_EXPORT void ProbeCallIdThreeFloats (int32_t position, int32_t id, float a, float b, float c)
{
    hostabi::Call<void, int32_t, float, float, float> (record.host, position, id, a, b, c);
}

OXNEL_MODULE_EXPORT void ProbeCallIdBool (int32_t position, int32_t id, bool flag)
{
    // Passes a real bool, where ProbeCallIdInt passes an integer; which one fits depends on the
    // parameter type of the operation.
    hostabi::Call<void, int32_t, bool> (record.host, position, id, flag);
}

OXNEL_MODULE_EXPORT void ProbeCallIdFloatBool (int32_t position, int32_t id, float value, bool flag)
{
    // The shape in which RunKeyboardScript calls setKeyboardVelocity.
    hostabi::Call<void, int32_t, float, bool> (record.host, position, id, value, flag);
}

OXNEL_MODULE_EXPORT bool ProbeCallIdIntIntToBool (int32_t position, int32_t id, int32_t a, int32_t b)
{
    // The shape of isKeyboardNoteOn in RunKeyboardScript, where a is 1 and b is the note 60.
    return hostabi::Call<bool, int32_t, int32_t, int32_t> (record.host, position, id, a, b);
}

OXNEL_MODULE_EXPORT void ProbeCallIdIntIntFloat (int32_t position, int32_t id, int32_t a, int32_t b, float value)
{
    // The shape of keyboardNoteOn and keyboardNoteOff in RunKeyboardScript; the last argument is a
    // float there, such as 0.8.
    hostabi::Call<void, int32_t, int32_t, int32_t, float> (record.host, position, id, a, b, value);
}

OXNEL_MODULE_EXPORT void ProbeCallIdIntText (int32_t position, int32_t id, int32_t value, const char* text)
{
    // The shape of setKeyboardNoteLabel: value is the note, such as 48 for the label L48.
    hostabi::Call<void, int32_t, int32_t, const char*> (record.host, position, id, value, text);
}

OXNEL_MODULE_EXPORT void ProbeCallIdPointer (int32_t position, int32_t id, const void* pointer)
{
    // Takes an address of any kind, such as that of the MidiBuffer for showMidiOnKeyboard. The
    // void pointer hides a wrong type from the compiler, so the caller must pass the object that
    // the operation at this position expects.
    hostabi::Call<void, int32_t, const void*> (record.host, position, id, pointer);
}
