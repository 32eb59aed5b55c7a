#pragma once
// What the probe module records of the host, and how a test configures it. Shared by the probe module and the
// tests that load it; plain data only.

#include <cstdint>

namespace probe
{
constexpr int maxEvents = 128;
constexpr int eventTextSize = 64;
constexpr int maxCalls = 8192;
constexpr int maxMidiPerCall = 4;
constexpr int maxOutputs = 4;
constexpr int portsRead = 10;  // ports 0 to 7, then 8 and -1
constexpr int maxOwners = 16;
constexpr int maxOwnerCalls = 256;
constexpr int maxUndoCalls = 16;
constexpr int undoBlockBytes = 16;
constexpr int maxKeyboardMessages = 256;
constexpr int keyboardLabelsSet = 10;

/** One call of an owner record's operation by the host. */
struct OwnerCall
{
    int32_t owner;      // index of the probe's owner record (canvas records: firstCanvasOwner + their index)
    int32_t position;   // 35 move or drag, 36 exit, 37/38 left down/up, 39/40 popup down/up, 41 double click, 46 MPE,
                        // 8 value (value; x the zero argument, y the drag-start flag),
                        // 50 notification (x its id, y its argument a, mods: the record that p names, see below),
                        // 52 label text (x -1 when the text is the record's own copy) or canvas paint (x, y left,
                        //    top, mods right, value bottom)
    int32_t x, y, mods;
    double value;
    uint64_t thread;    // the calling thread (pthread_self)
};

/** What a notification's pointer named: an owner index, or one of these. */
constexpr int32_t pointerNull = -1;
constexpr int32_t pointerOwnCopy = -2;   // the record's own label-text copy
constexpr int32_t pointerOther = -3;
constexpr int32_t firstCanvasOwner = 100;
constexpr int maxCanvasOwners = 4;

/** Jack, platter and cable records, noted as owners from these numbers on. Jack records from firstMadeJack on are the
    ones a platter record uses when the host asks it for a jack. */
constexpr int32_t firstJackOwner = 200;
constexpr int maxJackOwners = 64;
constexpr int firstMadeJack = 32;
constexpr int32_t firstPlatterOwner = 300;
constexpr int maxPlatterOwners = 8;
constexpr int32_t firstCableOwner = 400;
constexpr int maxCableOwners = 64;

/** One ApplyUndoState call, and what GetHostStatus (2) answered during it. */
struct UndoCall
{
    char name[32];
    double value;
    int32_t blockWasNull;
    uint8_t block[undoBlockBytes];
    int32_t hostStatusDuringCall;
};

/** What ProcessSample calls on the audio thread, once, at a given call number. */
enum AudioCall : int32_t
{
    audioCallNone = 0,
    audioCallCreate = 1,        // the create operation at audioCallPosition with owner 0; result: the id
    audioCallPopupMenu = 2,     // ShowPopupMenu with two items; result: the index
    audioCallSetValue = 3,      // SetControlValue (audioCallId, audioCallValue, 1)
    audioCallSetParent = 4,     // SetControlParent (audioCallId, audioCallOtherId); result: 0 or 1
    audioCallSetAlpha = 5,      // SetControlAlpha (audioCallId, audioCallValue)
    audioCallSetSize = 6,       // SetControlSize (audioCallId, 33, 44)
    audioCallIdDoubleToDouble = 7,  // the double operation at audioCallPosition (audioCallId, audioCallValue);
                                    // result: audioCallDoubleResult
    audioCallIdToDouble = 8,    // the double operation at audioCallPosition (audioCallId); result: audioCallDoubleResult
    audioCallIdToInt = 9,       // the int operation at audioCallPosition (audioCallId); result: audioCallResult
    audioCallKeyboard = 10      // the keyboard script on the keyboard audioCallId (see KeyboardScriptResult)
};

/** A keyboard message (39 to 42) the module received. */
struct KeyboardMessage
{
    int32_t id;
    int32_t owner;              // the owner record's index (PointerName)
    int32_t a, b, c;
    int32_t duringProcessSample;
    uint64_t thread;            // pthread_self of the receiving thread
};

/** What the keyboard script (audioCallKeyboard) does inside ProcessSample, in this order:
    132 (1, 60, 0.8), 133 (1, 60, 0.5), 132 (2, 62, 1.0), 134 (0), 202 with a note-on of note 64 (velocity 100,
    channel 1), 135 for notes 48 to 57 with the labels "L48" ... "L57", 126 (36, 96), 129 (0.5, false), 142 (4),
    131 (1, 60) and 143; it notes the two answers. */
struct KeyboardScriptResult
{
    int32_t noteOnAnswer;
    int32_t middleCAnswer;
};

/** The host's data block as one call of ProcessSample saw it, and what the call got. */
struct CallRecord
{
    int64_t sampleCounter;
    int64_t currentSampleIndex;
    uint8_t toggle;
    uint8_t playing;
    uint8_t busy;
    uint8_t midiWasNull;
    double tempo;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    double moduleSampleRate;
    int32_t hostWordA;
    int32_t hostWordB;
    int32_t inputChannelTotal;
    int32_t outputChannelTotal;
    int32_t constantEight;
    int32_t constantMinusOne;
    double positionSeconds;
    double positionQuarterNotes;
    int32_t midiCount;
    int32_t midiPositions[maxMidiPerCall];
    uint8_t midiBytes[maxMidiPerCall][4];
    double inputLeft[portsRead];
    double inputRight[portsRead];
};

/** How the probe behaves in ProcessSample. */
struct Config
{
    int32_t apiLevel = 7;
    int32_t readInputs = 0;             // read ports 0..7, 8 and -1 on every call
    int32_t numOutputs = 0;             // outputs written on every call
    int32_t outputPort[maxOutputs] {};
    double outputLeft[maxOutputs] {};
    double outputRight[maxOutputs] {};
    int32_t outputRampPerCall = 0;      // when set, left output = call number (1, 2, 3 ...) instead of outputLeft
    int64_t appendMidiAtCall = -1;      // call number (0-based) at which to append outputMidi
    uint8_t outputMidi[3] {};
    int32_t startTimerId = 0;           // when non-zero, Init starts this module timer ...
    int32_t startTimerInterval = 0;     // ... with this interval
    int32_t stateSize = 0;              // GetState hands back this many bytes of StateByte(i)
    int64_t audioCallAtCall = -1;       // ProcessSample call (0-based) that makes the audio call ...
    int32_t audioCall = audioCallNone;  // ... of this kind ...
    int32_t audioCallPosition = 0;      // ... with these arguments
    int32_t audioCallId = 0;
    int32_t audioCallOtherId = 0;
    double audioCallValue = 0.0;
    int32_t getModuleReturnsNull = 0;   // when set, GetModule makes no module object
    int32_t menuItemCount = -1;         // message 50 answers "Item 0" ... "Item n-1"; negative: a null array
    int32_t displayValueText = 0;       // when set, GetDisplayText answers "v=" and the owner's last value (%g)
    int32_t setValueOnEdit = 0;         // when set, ControlValueChanged sets the control (SetControlValue) to the
                                        // value it hands over, as a module does
    int64_t oversamplingAtCall = -1;    // ProcessSample call (0-based) that asks for the module factor ...
    int32_t oversamplingFactor = 1;     // ... this one (operation 231)
    int32_t mpeValueFromThreadOn46 = 0; // when set, message 46 waits for another thread's ApplyMpeValue (operation
                                        // 10: dimension 2, channel 0, 0.5) to return, as a module that hands the
                                        // message to its audio thread does
};

/** Byte i of the state that the probe hands out (and expects back). */
inline uint8_t StateByte (int64_t i)
{
    return (uint8_t) ((i * 131 + 7) ^ (i >> 11));
}

struct Record
{
    void* host;
    void* createdObject;
    void* freedObject;
    int32_t numEvents;
    char events[maxEvents][eventTextSize];
    char productName[32];
    char pluginPath[1024];
    int32_t busyAtShutdown;             // the host's busy byte while Shutdown ran
    int32_t timerTicks;
    int32_t lastTimerId;
    int32_t setStateCalls;              // SetState calls ...
    int32_t lastSetStateSize;           // ... the size of the last one ...
    int32_t lastSetStateMatched;        // ... and whether its bytes were StateByte(0 ... size - 1)
    char lastThemeText[64];             // the text of the last message 47
    char lastAnswerTag[64];             // the data text of the last message 48 (a question's answer) ...
    double lastAnswer;                  // ... and its value
    int32_t numOwnerCalls;
    OwnerCall ownerCalls[maxOwnerCalls];
    int32_t numUndoCalls;
    UndoCall undoCalls[maxUndoCalls];
    int32_t valueChangedCalls;          // ControlValueChanged calls ...
    double lastValueChanged;            // ... the last value ...
    char lastValueChangedText[32];      // ... and its text
    int32_t audioCallMade;              // the audio call was made ...
    int32_t audioCallResult;            // ... and answered this
    int64_t numCalls;                   // every ProcessSample call, also beyond maxCalls
    CallRecord lastCall;                // the latest call, whatever its number
    CallRecord calls[maxCalls];         // the first maxCalls calls
    double audioCallDoubleResult;       // what a double audio call answered
    int32_t numKeyboardMessages;
    KeyboardMessage keyboardMessages[maxKeyboardMessages];
    KeyboardScriptResult keyboardScript;
};
} // namespace probe

extern "C"
{
using ProbeResetFunction = void (*) (const probe::Config*);
using ProbeGetRecordFunction = const probe::Record* (*)();
}
