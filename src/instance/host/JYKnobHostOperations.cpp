// Host operations of the knob (34 to 45). Message thread; called on another thread, creation runs on the message
// thread while the caller waits (refused on the audio thread), the setters are deferred, and the conversions (43 to
// 45) answer at once from the knob's copies (see JYHostThreading). Every operation but creation does nothing (0.0
// for results) for an id that names no knob.

#include <cmath>

#include "controls/JYKnob.h"
#include "controls/NonFiniteNumbers.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

namespace
{
// Given to ConvertById as the expected kind. When the answer comes from copies, an id that belongs
// to a slider fails this comparison and gives 0.0, as Find does on the direct route.
constexpr auto knobKind = ControlValueScale::Rule::knob;
} // namespace

int32_t JYHost::CreateKnob (ModuleControlOwner* owner, double minimum, double maximum, double defaultValue)
{
    // Continuous, not pan-like, at its default; the context menu's default value comes with operation 37.
    // A range with a number that is NaN or infinite is ignored: the knob keeps its own.
    return Create<JYKnob> (*this, 34, "CreateKnob", owner, [&] (JYKnob& knob)
    {
        // The three numbers are judged together, so one NaN among them leaves the whole range
        // untouched. The two zeros stand for panLike and steps, in the order of SetKnobRange.
        if (NonFiniteNumbers::ControlTakes (knob, { minimum, maximum, defaultValue }, NonFiniteNumbers::Source::module))
            knob.SetRange (minimum, maximum, defaultValue, 0, 0);
    });
}

void JYHost::SetKnobArc (int32_t id, float start, float end)
{
    // The angles travel as doubles, which hold a float exactly, so the replay passes on the same
    // values.
    if (DeferredOffMessageThread (*this, 35, "SetKnobArc", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKnobArc (c.GetTargetId(), (float) c.doubles[0], (float) c.doubles[1]); },
                                  {}, { (double) start, (double) end }))
        return;

    if (auto* knob = Find<JYKnob> (*this, id))
        knob->SetArc (start, end);
}

void JYHost::SetKnobSensitivity (int32_t id, double sensitivity)
{
    if (DeferredOffMessageThread (*this, 36, "SetKnobSensitivity", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKnobSensitivity (c.GetTargetId(), c.doubles[0]); },
                                  {}, { sensitivity }))
        return;

    if (auto* knob = Find<JYKnob> (*this, id))
        knob->SetSensitivity (sensitivity);
}

void JYHost::SetKnobRange (int32_t id, double minimum, double maximum, double defaultValue, int32_t panLike,
                           int32_t steps)
{
    // Posted before the numbers are tested; the test below runs on the replay. Limits, default,
    // panLike and steps share one command, so the knob does not see new limits with an old step
    // count.
    if (DeferredOffMessageThread (*this, 37, "SetKnobRange", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  {
                                      h.SetKnobRange (c.GetTargetId(), c.doubles[0], c.doubles[1], c.doubles[2],
                                                      c.ints[0], c.ints[1]);
                                  },
                                  { panLike, steps }, { minimum, maximum, defaultValue }))
        return;

    // The null test must stay on the left, as ControlTakes is given the knob by reference.
    if (auto* knob = Find<JYKnob> (*this, id);
        knob != nullptr && NonFiniteNumbers::ControlTakes (*knob, { minimum, maximum, defaultValue },
                                                             NonFiniteNumbers::Source::module))
    {
        // The range goes in first, so the knob already has its new limits when it receives the
        // default value.
        knob->SetRange (minimum, maximum, defaultValue, panLike, steps);
        knob->SetDefaultValue (defaultValue);
    }
}

void JYHost::SetKnobSkin (int32_t id, const char* resourceName)
{
    // The resource name travels as text and is converted and applied on the message thread, when
    // the replay calls this method again.
    if (DeferredOffMessageThread (*this, 38, "SetKnobSkin", id,
                                  [] (JYHost& h, const TSHostCall& c, const char* text)
                                  { h.SetKnobSkin (c.GetTargetId(), text); },
                                  {}, {}, resourceName, true))
        return;

    if (auto* knob = Find<JYKnob> (*this, id))
        knob->SetRingSkin (TextFromModule (resourceName));
}

void JYHost::SetKnobArcFollowsValue (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 39, "SetKnobArcFollowsValue", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKnobArcFollowsValue (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    // Just the low byte counts as the flag: 256 gives false, while 1, 257 and -1 give true. The
    // posted call carries the full integer, and the mask is applied here on the replay.
    if (auto* knob = Find<JYKnob> (*this, id))
        knob->SetArcFollowsValue ((flag & 0xff) != 0);
}

void JYHost::SetKnobIndicatorValue (int32_t id, double value)
{
    // A NaN or infinite value is ignored (the indicator stays) and logged once for the control.
    if (! std::isfinite (value))
    {
        // This test comes before the deferral so that a bad number cannot take the place of a good
        // value still waiting in the queue. It also means that the report is made on the calling
        // thread.
        NonFiniteNumbers::Report (core, id, NonFiniteNumbers::Source::module);
        return;
    }

    // When values arrive faster than the replays, the indicator skips some: 0.2, 0.3 and 0.4
    // posted before one replay show as 0.4.
    if (DeferredOffMessageThread (*this, 40, "SetKnobIndicatorValue", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKnobIndicatorValue (c.GetTargetId(), c.doubles[0]); },
                                  {}, { value }))
        return;

    if (auto* knob = Find<JYKnob> (*this, id))
        knob->SetIndicatorValue (value);
}

void JYHost::SetKnobSkew (int32_t id, double skew, int32_t symmetric)
{
    if (DeferredOffMessageThread (*this, 41, "SetKnobSkew", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKnobSkew (c.GetTargetId(), c.doubles[0], c.ints[0]); },
                                  { symmetric }, { skew }))
        return;

    // The knob is repainted when SetSkew answers true. As in SetKnobArcFollowsValue, the low byte
    // of the integer decides the flag.
    if (auto* knob = Find<JYKnob> (*this, id); knob != nullptr && knob->SetSkew (skew, (symmetric & 0xff) != 0))
        knob->repaint();
}

void JYHost::SetKnobSkewMidpoint (int32_t id, double midpoint)
{
    if (DeferredOffMessageThread (*this, 42, "SetKnobSkewMidpoint", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetKnobSkewMidpoint (c.GetTargetId(), c.doubles[0]); },
                                  {}, { midpoint }))
        return;

    // Repaints on the same condition as SetKnobSkew, here with the answer of SetSkewMidpoint.
    if (auto* knob = Find<JYKnob> (*this, id); knob != nullptr && knob->SetSkewMidpoint (midpoint))
        knob->repaint();
}

double JYHost::KnobValueToProportion (int32_t id, double value)
{
    // One of the two functions runs at most: the first where the panel may be touched, the second
    // with a copy elsewhere. The second must not use the knob itself, which the message thread may
    // be changing.
    return JYHostThreading::ConvertById (
        *core, id, knobKind, 0.0,
        [&]
        {
            // Being allowed to touch the panel does not mean that the id names a knob, so this
            // route needs its own test and its own 0.0.
            auto* knob = Find<JYKnob> (*this, id);
            return knob != nullptr ? knob->valueToProportionOfLength (value) : 0.0;
        },
        [&] (const JYComponent::Copy& copy) { return copy.scale.ProportionOfValue (value); });
}

double JYHost::KnobProportion (int32_t id)
{
    // The second function captures nothing because the copy brings both the scale and the value.
    // The first asks the knob for its current value instead.
    return JYHostThreading::ConvertById (
        *core, id, knobKind, 0.0,
        [&]
        {
            auto* knob = Find<JYKnob> (*this, id);
            return knob != nullptr ? knob->valueToProportionOfLength (knob->getValue()) : 0.0;
        },
        [] (const JYComponent::Copy& copy) { return copy.scale.ProportionOfValue (copy.value); });
}

double JYHost::KnobProportionToValue (int32_t id, double proportion)
{
    // The reverse of KnobValueToProportion. The 0.0 for an id that names no knob can lie outside a
    // real knob's range, such as 20 to 20000, so it is not a usable value for such a knob.
    return JYHostThreading::ConvertById (
        *core, id, knobKind, 0.0,
        [&]
        {
            auto* knob = Find<JYKnob> (*this, id);
            return knob != nullptr ? knob->proportionOfLengthToValue (proportion) : 0.0;
        },
        [&] (const JYComponent::Copy& copy) { return copy.scale.ValueOfProportion (proportion); });
}
