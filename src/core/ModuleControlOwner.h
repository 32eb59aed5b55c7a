#pragma once
#include <cstddef>
#include <cstdint>

namespace juce { class Image; }

/** The module's record for one panel control.

    The module makes it and passes it to the JYHost create operation; the control keeps a pointer to it but never
    owns it. The host calls the record's operations by vtable position and reads and writes a few fields at fixed
    byte offsets, so both the positions and the offsets below are a binary interface: never reorder, insert or remove
    anything. No virtual destructor (it would take two slots); positions the host never calls are placeholders.

    Positions 51 and 52 mean different things for different kinds of record (jack, multi-jack, label, canvas). They
    are declared once, with the jack's and the label's shape; the other shapes are called through the typed helpers in
    ModuleControlOwnerCalls.h, which cast the slot to the right function type.

    x and y are relative to the control's widget; mods are JUCE modifier flags (16 left button, 32 right button).

    The default bodies do nothing, so that host-side tests can derive records that override only what they watch.
*/
class ModuleControlOwner
{
public:
    /*  0 */ virtual void ReservedSlot0() {}
    /*  1 */ virtual void SetCableId (int32_t /*cableControlId*/) {}
    /*  2 */ virtual void ReservedSlot2() {}
    /*  3 */ virtual void ReservedSlot3() {}
    /*  4 */ virtual void ReservedSlot4() {}
    /*  5 */ virtual const char* GetValueText() { return nullptr; }
    /*  6 */ virtual double GetCurrentValue() { return 0.0; }
    /*  7 */ virtual void ReservedSlot7() {}
    /*  8 */ virtual void ValueChanged (double /*value*/, int32_t /*zero*/, bool /*alwaysTrue*/, bool /*dragStart*/) {}
    /*  9 */ virtual void ReservedSlot9() {}
    /* 10 */ virtual void ReservedSlot10() {}
    /* 11 */ virtual void ReservedSlot11() {}
    /* 12 */ virtual void ReservedSlot12() {}
    /* 13 */ virtual void ReservedSlot13() {}
    /* 14 */ virtual void ReservedSlot14() {}
    /* 15 */ virtual void ReservedSlot15() {}
    /* 16 */ virtual void ReservedSlot16() {}
    /* 17 */ virtual void ReservedSlot17() {}
    /* 18 */ virtual void ReservedSlot18() {}
    /* 19 */ virtual void ReservedSlot19() {}
    /* 20 */ virtual void ReservedSlot20() {}
    /* 21 */ virtual void ReservedSlot21() {}
    /* 22 */ virtual void ReservedSlot22() {}
    /* 23 */ virtual void ReservedSlot23() {}
    /* 24 */ virtual void ReservedSlot24() {}
    /* 25 */ virtual void ReservedSlot25() {}
    /* 26 */ virtual void ReservedSlot26() {}
    /* 27 */ virtual void ReservedSlot27() {}
    /* 28 */ virtual void ReservedSlot28() {}
    /* 29 */ virtual void ReservedSlot29() {}
    /* 30 */ virtual void ReservedSlot30() {}
    /* 31 */ virtual void ReservedSlot31() {}
    /* 32 */ virtual void ReservedSlot32() {}
    /* 33 */ virtual void ReservedSlot33() {}
    /* 34 */ virtual void ReservedSlot34() {}
    /* 35 */ virtual void MouseMove (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 36 */ virtual void MouseExit (int32_t /*mods*/) {}
    /* 37 */ virtual void MouseDown (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 38 */ virtual void MouseUp (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 39 */ virtual void PopupDown (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 40 */ virtual void PopupUp (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 41 */ virtual void DoubleClick (int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}
    /* 42 */ virtual void ReservedSlot42() {}
    /* 43 */ virtual void ReservedSlot43() {}
    /* 44 */ virtual void ReservedSlot44() {}
    /* 45 */ virtual void ReservedSlot45() {}
    /* 46 */ virtual void MpeAssignmentChanged (bool /*assigned*/) {}
    /* 47 */ virtual void ReservedSlot47() {}
    /* 48 */ virtual double GetMpeModulation() { return 0.0; }
    /* 49 */ virtual void ReservedSlot49() {}
    /** Notification by id: 11, 12 sound started, stopped; 13, 16 group press, release; 14, 15 joined, left the
        group (p: the pressed button's record); 17 label text (p: the record's text copy); 18 scrollbar moved
        (a: its start). Unless said, value is 0.0, a, b and c are 0 and p is null. */
    /* 50 */ virtual void Notify (int32_t /*notificationId*/, double /*value*/, int32_t /*a*/, int32_t /*b*/,
                                  int32_t /*c*/, void* /*p*/) {}
    /** Jack records: the jack was connected (module API level below 2). Multi-jack records use this position
        with another shape (see ModuleControlOwnerCalls.h). */
    /* 51 */ virtual void JackConnected (ModuleControlOwner* /*otherOwner*/) {}
    /** Label records: the label's text is about to be reported (text: the record's copy). Jack, multi-jack and
        canvas records use this position with other shapes (see ModuleControlOwnerCalls.h). */
    /* 52 */ virtual void LabelTextChanging (const char* /*text*/) {}

    //==============================================================================================================
    // Fields at fixed byte offsets. The module fills the texts before the create operation; the host writes the
    // line bounds, the MPE fields, the label copy and the scrollbar start.

    static constexpr int nameCapacity = 512;
    static constexpr int displayTextCapacity = 696;
    static constexpr int labelTextCapacity = 256;
    static constexpr int polyVoiceCount = 32;

    char controlName[nameCapacity];             ///< UTF-8, zero-terminated; read at creation
    char displayText[displayTextCapacity];      ///< UTF-8, zero-terminated; read at creation
    int32_t lineBounds[4];                      ///< line records: x, y, width, height, written by the host
    uint8_t moduleArea1232[24];
    void* polyVoiceRecord;                      ///< poly cable records: the voice record
    uint8_t moduleArea1264[168];
    bool mpeActive;                             ///< read by the host
    bool mpeRelativeMode;                       ///< written: the MPE assignment's "relativeMode" is 1
    bool mpeAssignable;                         ///< read: "MPE Assign" menu and MPE highlight
    uint8_t moduleArea1435;
    uint16_t mpeChannelMarks[16];               ///< written 1 or 2
    uint8_t moduleArea1468[4];
    double mpeMinimum;                          ///< written
    double mpeMaximum;                          ///< written
    double mpeAmount;                           ///< written
    double* mpeChannelValues;                   ///< 16 doubles, -1.0 to 1.0, written through the pointer
    uint8_t moduleArea1504[16];

    /** Bytes from 1520 on depend on the kind of record. */
    union KindData
    {
        char labelText[labelTextCapacity];      ///< label records: copy of the label's text, zero-terminated
        int32_t scrollbarStart;                 ///< scrollbar records: start of the visible window
        struct PolyCable
        {
            uint8_t moduleArea[24];
            double voiceBankA[polyVoiceCount];  ///< used when the voice record's selector byte is set
            double voiceBankB[polyVoiceCount];  ///< used when it is clear
        } polyCable;
    } kindData;

protected:
    ModuleControlOwner() = default;
    ~ModuleControlOwner() = default;
};

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert (offsetof (ModuleControlOwner, controlName) == 8);
static_assert (offsetof (ModuleControlOwner, displayText) == 520);
static_assert (offsetof (ModuleControlOwner, lineBounds) == 1216);
static_assert (offsetof (ModuleControlOwner, polyVoiceRecord) == 1256);
static_assert (offsetof (ModuleControlOwner, mpeActive) == 1432);
static_assert (offsetof (ModuleControlOwner, mpeRelativeMode) == 1433);
static_assert (offsetof (ModuleControlOwner, mpeAssignable) == 1434);
static_assert (offsetof (ModuleControlOwner, mpeChannelMarks) == 1436);
static_assert (offsetof (ModuleControlOwner, mpeMinimum) == 1472);
static_assert (offsetof (ModuleControlOwner, mpeMaximum) == 1480);
static_assert (offsetof (ModuleControlOwner, mpeAmount) == 1488);
static_assert (offsetof (ModuleControlOwner, mpeChannelValues) == 1496);
static_assert (offsetof (ModuleControlOwner, kindData) == 1520);
static_assert (offsetof (ModuleControlOwner, kindData.polyCable.voiceBankA) == 1544);
static_assert (offsetof (ModuleControlOwner, kindData.polyCable.voiceBankB) == 1800);
static_assert (sizeof (ModuleControlOwner) == 2056);
#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
