#pragma once
// The module's record for one panel control, as a module sees it: the positions the host calls and the byte offsets
// the host reads and writes, written from the published interface tables, independently of the host's own
// declarations. No virtual destructor (it would take two slots).

#include <cstddef>
#include <cstdint>

namespace ownerabi
{
namespace offset
{
constexpr std::size_t controlName = 8;          // UTF-8 text, read at creation
constexpr std::size_t displayText = 520;        // UTF-8 text, read at creation
constexpr std::size_t lineBounds = 1216;        // 4 x int32, written (lines)
constexpr std::size_t mpeActive = 1432;         // bool, read
constexpr std::size_t mpeRelativeMode = 1433;   // bool, written
constexpr std::size_t mpeAssignable = 1434;     // bool, read
constexpr std::size_t mpeChannelMarks = 1436;   // 16 x uint16, written
constexpr std::size_t mpeMinimum = 1472;        // double, written
constexpr std::size_t mpeMaximum = 1480;        // double, written
constexpr std::size_t mpeAmount = 1488;         // double, written
constexpr std::size_t mpeChannelValues = 1496;  // pointer to 16 doubles, written through
constexpr std::size_t kindData = 1520;          // label text copy (256 bytes), scrollbar start (int32)
constexpr std::size_t labelTextCapacity = 256;  // bytes of a label's text copy at kindData, terminating zero included:
                                                // the host writes no more, cutting longer texts at a character
constexpr std::size_t recordSize = 2056;
} // namespace offset

/** The record with positions 51 and 52 in the shapes of one kind of control. Position 51 is given as a function
    type (the jack's void (void* cable record), the platter's int32_t (bool record undo)); position 52 by its answer
    (Result) and arguments (Args): the label's (const char* text), the canvas's (four int32 -> an image pointer), the
    jack's (int32, int32), the platter's (int32 -> bool). The host calls these positions only on records of kinds that
    use them, each with its own shape. */
template <typename Slot51, typename Result, typename... Args>
class OwnerRecordOf;

template <typename Result51, typename... Args51, typename Result, typename... Args>
class OwnerRecordOf<Result51 (Args51...), Result, Args...>
{
public:
    /*  0 */ virtual void Unused0() {}
    /*  1 */ virtual void SetCableId (int32_t /*cableControlId*/) {}
    /*  2 */ virtual void Unused2() {}
    /*  3 */ virtual void Unused3() {}
    /*  4 */ virtual void Unused4() {}
    /*  5 */ virtual const char* GetValueText() { return nullptr; }
    /*  6 */ virtual double GetCurrentValue() { return 0.0; }
    /*  7 */ virtual void Unused7() {}
    /*  8 */ virtual void ValueChanged (double /*value*/, int32_t /*zero*/, bool /*alwaysTrue*/, bool /*dragStart*/) {}
    /*  9 */ virtual void Unused9() {}
    /* 10 */ virtual void Unused10() {}
    /* 11 */ virtual void Unused11() {}
    /* 12 */ virtual void Unused12() {}
    /* 13 */ virtual void Unused13() {}
    /* 14 */ virtual void Unused14() {}
    /* 15 */ virtual void Unused15() {}
    /* 16 */ virtual void Unused16() {}
    /* 17 */ virtual void Unused17() {}
    /* 18 */ virtual void Unused18() {}
    /* 19 */ virtual void Unused19() {}
    /* 20 */ virtual void Unused20() {}
    /* 21 */ virtual void Unused21() {}
    /* 22 */ virtual void Unused22() {}
    /* 23 */ virtual void Unused23() {}
    /* 24 */ virtual void Unused24() {}
    /* 25 */ virtual void Unused25() {}
    /* 26 */ virtual void Unused26() {}
    /* 27 */ virtual void Unused27() {}
    /* 28 */ virtual void Unused28() {}
    /* 29 */ virtual void Unused29() {}
    /* 30 */ virtual void Unused30() {}
    /* 31 */ virtual void Unused31() {}
    /* 32 */ virtual void Unused32() {}
    /* 33 */ virtual void Unused33() {}
    /* 34 */ virtual void Unused34() {}
    /* 35 */ virtual void MouseMove (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 36 */ virtual void MouseExit (int32_t /*mods*/) {}
    /* 37 */ virtual void MouseDown (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 38 */ virtual void MouseUp (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 39 */ virtual void PopupDown (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 40 */ virtual void PopupUp (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 41 */ virtual void DoubleClick (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 42 */ virtual void Unused42() {}
    /* 43 */ virtual void Unused43() {}
    /* 44 */ virtual void Unused44() {}
    /* 45 */ virtual void Unused45() {}
    /* 46 */ virtual void MpeAssignmentChanged (bool /*assigned*/) {}
    /* 47 */ virtual void Unused47() {}
    /* 48 */ virtual double GetMpeModulation() { return 0.0; }
    /* 49 */ virtual void Unused49() {}
    /* 50 */ virtual void Notify (int32_t /*id*/, double /*value*/, int32_t /*a*/, int32_t /*b*/, int32_t /*c*/, void* /*p*/) {}
    /* 51 */ virtual Result51 Slot51 (Args51...) { return Result51(); }  // jack connected, multi-jack add ...
    /* 52 */ virtual Result Slot52 (Args...) { return Result(); }  // label text, canvas paint, jack disconnected ...
    /* 53 */ virtual double GetCableLevel() { return 0.0; }        // audio cable records: the signal level

    char controlName[512] {};
    char displayText[696] {};
    int32_t lineBounds[4] {};
    uint8_t moduleArea1232[200] {};
    bool mpeActive {};
    bool mpeRelativeMode {};
    bool mpeAssignable {};
    uint8_t moduleArea1435 {};
    uint16_t mpeChannelMarks[16] {};
    uint8_t moduleArea1468[4] {};
    double mpeMinimum {};
    double mpeMaximum {};
    double mpeAmount {};
    double* mpeChannelValues {};
    uint8_t moduleArea1504[16] {};
    uint8_t kindData[536] {};

protected:
    OwnerRecordOf() = default;
    ~OwnerRecordOf() = default;
};

/** A record whose position 51 is not used, position 52 in the given shape. */
template <typename Result, typename... Args>
using OwnerRecord = OwnerRecordOf<void(), Result, Args...>;

/** A record whose kind does not use position 52 (knobs, buttons, toggles, meters, scrollbars ...). */
using OwnerBase = OwnerRecord<void>;

/** A label's record: position 52 hears the text copy just before notification 17. */
using LabelOwnerBase = OwnerRecord<void, const char*>;

/** A canvas's record: position 52 paints an area (left, top, right, bottom) and answers a pointer to a
    juce::Image made by the module, or null; the host reads it only during the call. */
using CanvasOwnerBase = OwnerRecord<void*, int32_t, int32_t, int32_t, int32_t>;

/** A jack's record: position 51 hears a connection (the cable's record) and position 52 a disconnection (0, the
    record-undo flag), both only below module API level 2. */
using JackOwnerBase = OwnerRecordOf<void (void*), void, int32_t, int32_t>;

/** A platter's record: position 51 adds a jack (record-undo flag) and answers its control id (0 or less: none),
    having made it with host positions 198 and 199; position 52 hears that the free jack with an id was taken off
    and answers whether it let it go. */
using PlatterOwnerBase = OwnerRecordOf<int32_t (bool), bool, int32_t>;

/** Poly cable records: what the host reads of their voices. */
namespace polycable
{
constexpr std::size_t voiceRecord = 1256;   // pointer to the voice record
constexpr std::size_t voiceBankA = 1544;    // 32 doubles, read when the voice record's selector byte is set
constexpr std::size_t voiceBankB = 1800;    // 32 doubles, read when it is clear
constexpr std::size_t selectorInVoiceRecord = 24;   // uint8
constexpr std::size_t countInVoiceRecord = 72;      // int32, the voice count
constexpr int maxVoices = 32;
} // namespace polycable

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert (offsetof (OwnerBase, controlName) == offset::controlName);
static_assert (offsetof (OwnerBase, displayText) == offset::displayText);
static_assert (offsetof (OwnerBase, lineBounds) == offset::lineBounds);
static_assert (offsetof (OwnerBase, mpeActive) == offset::mpeActive);
static_assert (offsetof (OwnerBase, mpeRelativeMode) == offset::mpeRelativeMode);
static_assert (offsetof (OwnerBase, mpeAssignable) == offset::mpeAssignable);
static_assert (offsetof (OwnerBase, mpeChannelMarks) == offset::mpeChannelMarks);
static_assert (offsetof (OwnerBase, mpeMinimum) == offset::mpeMinimum);
static_assert (offsetof (OwnerBase, mpeMaximum) == offset::mpeMaximum);
static_assert (offsetof (OwnerBase, mpeAmount) == offset::mpeAmount);
static_assert (offsetof (OwnerBase, mpeChannelValues) == offset::mpeChannelValues);
static_assert (offsetof (OwnerBase, kindData) == offset::kindData);
static_assert (sizeof (OwnerBase) == offset::recordSize);
static_assert (offsetof (LabelOwnerBase, kindData) == offset::kindData && sizeof (LabelOwnerBase) == offset::recordSize);
static_assert (offsetof (CanvasOwnerBase, kindData) == offset::kindData && sizeof (CanvasOwnerBase) == offset::recordSize);
static_assert (offsetof (JackOwnerBase, kindData) == offset::kindData && sizeof (JackOwnerBase) == offset::recordSize);
static_assert (offsetof (PlatterOwnerBase, kindData) == offset::kindData && sizeof (PlatterOwnerBase) == offset::recordSize);
#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
} // namespace ownerabi
