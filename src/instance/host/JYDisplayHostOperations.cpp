// Host operations of the display controls: LED (98 to 101), meters (102, 193), digital counter (103 to 106), canvas
// (194 to 197) and scrollbar (158 to 165). Their values come through SetControlValue (19). Canvas repaints may come
// from any thread (posted by control id elsewhere than on the message thread); the other operations run on the
// message thread; called on another thread, creation runs there while the caller waits and the setters are
// deferred (see JYHostThreading).

#include "controls/JYCanvas.h"
#include "controls/JYDigitalCounter.h"
#include "controls/JYLED.h"
#include "controls/JYScrollbar.h"
#include "controls/JYVUMeter.h"
#include "instance/host/ModuleControls.h"
#include "graphics/UiHelpers.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

//==================================================================================================================
// LED

int32_t JYHost::CreateLed (ModuleControlOwner* owner)
{
    // The number and name handed to Create are this operation's own slot and name in JYHost.h. The
    // pairing is written by hand, so a block copied from here for another control needs both
    // changed.
    return Create<JYLED> (*this, 98, "CreateLed", owner);
}

// A setter like this one can run twice. Off the message thread the first pass only packs the
// arguments and returns; the lambda later calls the same method on the message thread, where the
// check gives false and the LED is reached. The other setters in this file follow the same path.
void JYHost::FlashLed (int32_t id, int32_t milliseconds)
{
    // The lambda captures nothing: the id and the braced values travel in the call record, so this
    // stack frame may be gone when it runs. FlashLed (7, 250) comes back with GetTargetId() 7 and
    // ints[0] 250.
    if (DeferredOffMessageThread (*this, 99, "FlashLed", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*) { h.FlashLed (c.GetTargetId(), c.ints[0]); },
                                  { milliseconds }))
        return;

    // The lookup follows the thread check, so a deferred call searches when it runs, not when it
    // was made. If Find gives null by then, the call has no effect.
    if (auto* led = Find<JYLED> (*this, id))
        led->Flash (milliseconds);
}

void JYHost::BlinkLed (int32_t id, int32_t periodMs, int32_t onTimeMs)
{
    // The order in the braces fixes the positions in ints: for BlinkLed (7, 500, 100), ints[0] is
    // the period 500 and ints[1] the on-time 100. Adding or swapping a value means changing the
    // lambda with it.
    if (DeferredOffMessageThread (*this, 100, "BlinkLed", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.BlinkLed (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { periodMs, onTimeMs }))
        return;

    if (auto* led = Find<JYLED> (*this, id))
        led->Blink (periodMs, onTimeMs);
}

void JYHost::StopLedBlink (int32_t id)
{
    // The id is carried apart from the integers, so an operation without further arguments passes
    // no list.
    if (DeferredOffMessageThread (*this, 101, "StopLedBlink", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*) { h.StopLedBlink (c.GetTargetId()); }))
        return;

    if (auto* led = Find<JYLED> (*this, id))
        led->StopBlink();
}

//==================================================================================================================
// Meters

int32_t JYHost::CreateAnalogVuMeter (ModuleControlOwner* owner)
{
    return Create<JYAnalogVUMeter> (*this, 102, "CreateAnalogVuMeter", owner);
}

int32_t JYHost::CreateVuMeter (ModuleControlOwner* owner)
{
    // The number follows the declaration in JYHost.h, not the order in this file, which is why 193
    // comes straight after 102 here.
    return Create<JYVUMeter> (*this, 193, "CreateVuMeter", owner);
}

//==================================================================================================================
// Digital counter

int32_t JYHost::CreateDigitalCounter (ModuleControlOwner* owner, int32_t digitCount)
{
    // The set-up lambda captures digitCount by reference, so it may run only while this call is
    // still on the stack. That holds off the message thread too, because the caller waits for the
    // creation. The deferred setters have no such wait and must not capture.
    return Create<JYDigitalCounter> (*this, 103, "CreateDigitalCounter", owner,
                                     [&] (JYDigitalCounter& counter) { counter.SetDigitCount (digitCount); });
}

void JYHost::ClearCounterDigit (int32_t id, int32_t index)
{
    if (DeferredOffMessageThread (*this, 104, "ClearCounterDigit", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.ClearCounterDigit (c.GetTargetId(), c.ints[0]); },
                                  { index }))
        return;

    if (auto* counter = Find<JYDigitalCounter> (*this, id))
        counter->ClearDigit (index);
}

void JYHost::SetCounterDigit (int32_t id, int32_t index, int32_t segmentBits)
{
    if (DeferredOffMessageThread (*this, 105, "SetCounterDigit", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetCounterDigit (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { index, segmentBits }))
        return;

    // Index and bits are passed on as given; which digits are accepted is decided by
    // JYDigitalCounter, not here.
    if (auto* counter = Find<JYDigitalCounter> (*this, id))
        counter->SetDigit (index, segmentBits);
}

void JYHost::SetCounterJustification (int32_t id, int32_t alignmentIndex)
{
    if (DeferredOffMessageThread (*this, 106, "SetCounterJustification", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetCounterJustification (c.GetTargetId(), c.ints[0]); },
                                  { alignmentIndex }))
        return;

    if (auto* counter = Find<JYDigitalCounter> (*this, id))
    {
        // The helper takes this object by reference and works on it, so it needs a starting value:
        // an index that makes the helper change nothing gives left alignment.
        juce::Justification justification (juce::Justification::left);
        JustificationFromIndex (justification, alignmentIndex);
        // The counter takes the plain JUCE flag bits, not the module's alignment index, so the
        // conversion has to come first.
        counter->SetJustification (justification.getFlags());
    }
}

//==================================================================================================================
// Canvas

int32_t JYHost::CreateCanvas (ModuleControlOwner* owner, int32_t width, int32_t height)
{
    // The size is given to the canvas during creation, before the module has an id with which to
    // call any other canvas operation.
    return Create<JYCanvas> (*this, 194, "CreateCanvas", owner,
                             [&] (JYCanvas& canvas) { canvas.SetCreationSize (width, height); });
}

void JYHost::SetCanvasDoubleResolution (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 195, "SetCanvasDoubleResolution", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetCanvasDoubleResolution (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    // Any non-zero flag turns double resolution on, -1 as well as 1.
    if (auto* canvas = Find<JYCanvas> (*this, id))
        canvas->SetDoubleResolution (flag != 0);
}

void JYHost::RepaintCanvas (int32_t id)
{
    // The zero width and height make the area empty, which stands for the whole canvas. Forwarding
    // keeps the thread handling in one place for both operations.
    RepaintCanvasArea (id, 0, 0, 0, 0);
}

void JYHost::RepaintCanvasArea (int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The last two values are a size, not a far corner: x 10, y 20, width 30, height 40 covers
    // columns 10 to 39 and rows 20 to 59. The rectangle is built before the branch because both
    // paths use it.
    const juce::Rectangle<int> area (x, y, width, height);

    // This check takes the place of DeferredOffMessageThread: no lambda calls this method again,
    // since the posted TSRepainter carries the id and area itself.
    if (! JYHostThreading::CanActNow (*core))
    {
        // The canvas is named by id and looked up on the message thread; an empty area repaints all of it.
        JYComponent::PostDeferred (core, TSRepainter (id, area));
        // Leaving here keeps the lookup and the canvas itself off the calling thread.
        return;
    }

    if (auto* canvas = Find<JYCanvas> (*this, id))
        canvas->RepaintThreadSafe (area, false);
}

//==================================================================================================================
// Scrollbar

int32_t JYHost::CreateScrollbar (ModuleControlOwner* owner, int32_t vertical, int32_t autoHide)
{
    return Create<JYScrollbar> (*this, 158, "CreateScrollbar", owner, [&] (JYScrollbar& scrollbar)
    {
        // JUCE takes true as vertical, so zero gives a horizontal bar.
        scrollbar.setOrientation (vertical != 0);
        // Zero makes no call at all, so the scrollbar then keeps the auto-hide setting it was
        // built with.
        if (autoHide != 0)
            scrollbar.setAutoHide (true);
    });
}

void JYHost::SetScrollbarRange (int32_t id, int32_t minimum, int32_t maximum)
{
    if (DeferredOffMessageThread (*this, 159, "SetScrollbarRange", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetScrollbarRange (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { minimum, maximum }))
        return;

    // Both ends go in one call, so the scrollbar never sees a new minimum paired with the old
    // maximum.
    if (auto* scrollbar = Find<JYScrollbar> (*this, id))
        scrollbar->SetRange (minimum, maximum);
}

void JYHost::SetScrollbarVisibleSize (int32_t id, int32_t size)
{
    if (DeferredOffMessageThread (*this, 160, "SetScrollbarVisibleSize", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetScrollbarVisibleSize (c.GetTargetId(), c.ints[0]); },
                                  { size }))
        return;

    if (auto* scrollbar = Find<JYScrollbar> (*this, id))
        scrollbar->SetVisibleSize (size);
}

void JYHost::SetScrollbarStepSize (int32_t id, int32_t step)
{
    if (DeferredOffMessageThread (*this, 161, "SetScrollbarStepSize", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetScrollbarStepSize (c.GetTargetId(), c.ints[0]); },
                                  { step }))
        return;

    // This is the JUCE setter itself, which works in double; every int32_t converts to double
    // exactly, so no step is rounded. It sets how far one step of the bar moves.
    if (auto* scrollbar = Find<JYScrollbar> (*this, id))
        scrollbar->setSingleStepSize ((double) step);
}

void JYHost::SetScrollbarVisibleStart (int32_t id, int32_t start)
{
    if (DeferredOffMessageThread (*this, 162, "SetScrollbarVisibleStart", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetScrollbarVisibleStart (c.GetTargetId(), c.ints[0]); },
                                  { start }))
        return;

    if (auto* scrollbar = Find<JYScrollbar> (*this, id))
        scrollbar->SetVisibleStart (start);
}

void JYHost::SetScrollbarThumbColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    // The four channels travel separately in the order r, g, b, a and are packed only once the
    // call has reached the message thread. PackColour below takes the same order, so a swap in
    // either place would change the colour.
    if (DeferredOffMessageThread (*this, 163, "SetScrollbarThumbColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetScrollbarThumbColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                                  { r, g, b, a }))
        return;

    if (auto* scrollbar = Find<JYScrollbar> (*this, id))
        scrollbar->SetThumbColour (PackColour (r, g, b, a));
}

void JYHost::SetScrollbarBackgroundColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    // Apart from the setter it ends in, this matches the thumb colour; the lambda must name this
    // method, or a deferred call would colour the thumb instead.
    if (DeferredOffMessageThread (*this, 164, "SetScrollbarBackgroundColour", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetScrollbarBackgroundColour (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2],
                                                                    c.ints[3]); },
                                  { r, g, b, a }))
        return;

    if (auto* scrollbar = Find<JYScrollbar> (*this, id))
        scrollbar->SetBackgroundColour (PackColour (r, g, b, a));
}

void JYHost::SetScrollbarCornerRadius (int32_t id, double radius)
{
    // The radius is a double and belongs in the second list; the empty braces hold the place of
    // the integers. A radius of 2.5 arrives as doubles[0], with its fraction kept.
    if (DeferredOffMessageThread (*this, 165, "SetScrollbarCornerRadius", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetScrollbarCornerRadius (c.GetTargetId(), c.doubles[0]); },
                                  {}, { radius }))
        return;

    if (auto* scrollbar = Find<JYScrollbar> (*this, id))
        scrollbar->SetCornerRadius (radius);
}
