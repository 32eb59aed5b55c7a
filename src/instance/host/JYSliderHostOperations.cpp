// Host operations of the slider (58 to 70). Message thread; called on another thread, creation runs on the message
// thread while the caller waits (refused on the audio thread), the setters are deferred, and the conversions (68 to
// 70) answer at once from the slider's copies (see JYHostThreading). Every operation but creation does nothing (0.0
// for results) for an id that names no slider.

#include "controls/JYSlider.h"
#include "controls/NonFiniteNumbers.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;

namespace
{
// Tells `ConvertById` which kind of control the id must name, in all three conversions at the end.
constexpr auto sliderKind = ControlValueScale::Rule::slider;
} // namespace

// Creation is written out here and not left to the shared `Create`, because the range may be
// refused after the slider already exists. Each failure inside the lambda returns 0 in place of an
// id.
int32_t JYHost::CreateSlider (ModuleControlOwner* owner, int32_t style, double minimum, double maximum,
                              double defaultValue, int32_t steps)
{
    // Taken before the lambda, which uses it by reference; the caller waits, so the reference
    // stays good while the lambda runs.
    auto& instanceCore = *core;
    return JYHostThreading::RunOnMessageThread (instanceCore, 58, "CreateSlider", int32_t (0), [&]() -> int32_t
    {
        // Checked before anything is built, so without a panel there is no half-made slider to
        // clean up.
        if (PanelOf (*this) == nullptr)
            return 0;

        // Belongs to this function until `CompleteCreation` succeeds; after that, the module knows
        // the slider by its id.
        auto* slider = new JYSlider (instanceCore, style);
        // Must come before the range is set, because a failure here ends the slider's life and
        // there would be nothing left to set up.
        if (! slider->CompleteCreation (owner))
        {
            delete slider;
            return 0;
        }

        // A range with a number that is NaN or infinite is ignored: the slider keeps its own.
        if (NonFiniteNumbers::ControlTakes (*slider, { minimum, maximum, defaultValue },
                                           NonFiniteNumbers::Source::module))
            slider->SetRange (minimum, maximum, defaultValue, steps);
        // The id is returned even when the range was refused. The module then has a working slider
        // with its default range and can call SetSliderRange later.
        return slider->GetId();
    });
}

void JYHost::SetSliderSkew (int32_t id, double skew, int32_t symmetric)
{
    // Integers and doubles travel in separate lists, each counted from 0. `symmetric` is therefore
    // `ints[0]` although it comes after `skew`, which is `doubles[0]`.
    if (DeferredOffMessageThread (*this, 59, "SetSliderSkew", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSliderSkew (c.GetTargetId(), c.doubles[0], c.ints[0]); },
                                  { symmetric }, { skew }))
        return;

    // The low byte of `symmetric` decides, so 0x100 counts as not symmetric.
    if (auto* slider = Find<JYSlider> (*this, id))
        slider->SetSkew (skew, (symmetric & 0xff) != 0);
}

void JYHost::SetSliderSkewMidpoint (int32_t id, double midpoint)
{
    if (DeferredOffMessageThread (*this, 60, "SetSliderSkewMidpoint", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSliderSkewMidpoint (c.GetTargetId(), c.doubles[0]); },
                                  {}, { midpoint }))
        return;

    // An alternative to SetSliderSkew: the module names a midpoint value and leaves it to the
    // slider to derive the skew.
    if (auto* slider = Find<JYSlider> (*this, id))
        slider->SetSkewMidpoint (midpoint);
}

void JYHost::SetSliderRange (int32_t id, double minimum, double maximum, double defaultValue, int32_t steps)
{
    // The numbers are deferred unchecked; the test for NaN and infinity happens in the replayed
    // call, on the message thread.
    if (DeferredOffMessageThread (*this, 61, "SetSliderRange", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSliderRange (c.GetTargetId(), c.doubles[0], c.doubles[1], c.doubles[2], c.ints[0]); },
                                  { steps }, { minimum, maximum, defaultValue }))
        return;

    // The null test must stay first, since the number check dereferences the slider. The range is
    // taken whole or not at all: with a minimum of 0, a NaN maximum and a default of 0.5, the
    // valid minimum is not applied either.
    if (auto* slider = Find<JYSlider> (*this, id);
        slider != nullptr
        && NonFiniteNumbers::ControlTakes (*slider, { minimum, maximum, defaultValue }, NonFiniteNumbers::Source::module))
        slider->SetRange (minimum, maximum, defaultValue, steps);
}

void JYHost::SetSliderSensitivity (int32_t id, double sensitivity)
{
    if (DeferredOffMessageThread (*this, 62, "SetSliderSensitivity", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSliderSensitivity (c.GetTargetId(), c.doubles[0]); },
                                  {}, { sensitivity }))
        return;

    if (auto* slider = Find<JYSlider> (*this, id))
        slider->SetSensitivity (sensitivity);
}

void JYHost::SetSliderThumbPair (int32_t id, int32_t width, int32_t height)
{
    if (DeferredOffMessageThread (*this, 63, "SetSliderThumbPair", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSliderThumbPair (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { width, height }))
        return;

    // Width and height go together in one call, so the slider never sees a new width with an old
    // height from here.
    if (auto* slider = Find<JYSlider> (*this, id))
        slider->SetThumbPair (width, height);
}

void JYHost::SetSliderTrackThickness (int32_t id, int32_t thickness)
{
    if (DeferredOffMessageThread (*this, 64, "SetSliderTrackThickness", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSliderTrackThickness (c.GetTargetId(), c.ints[0]); },
                                  { thickness }))
        return;

    if (auto* slider = Find<JYSlider> (*this, id))
        slider->SetTrackThickness (thickness);
}

void JYHost::SetSliderRelativeDrag (int32_t id, int32_t flag)
{
    if (DeferredOffMessageThread (*this, 65, "SetSliderRelativeDrag", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSliderRelativeDrag (c.GetTargetId(), c.ints[0]); },
                                  { flag }))
        return;

    // Low-byte test as for the skew's symmetry: 1 is on, 0x100 is off.
    if (auto* slider = Find<JYSlider> (*this, id))
        slider->SetRelativeDrag ((flag & 0xff) != 0);
}

void JYHost::SetSliderLowEndMargin (int32_t id, int32_t margin)
{
    if (DeferredOffMessageThread (*this, 66, "SetSliderLowEndMargin", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSliderLowEndMargin (c.GetTargetId(), c.ints[0]); },
                                  { margin }))
        return;

    // The low and the high end have separate margins; setting one leaves the other as it was.
    if (auto* slider = Find<JYSlider> (*this, id))
        slider->SetLowEndMargin (margin);
}

void JYHost::SetSliderHighEndMargin (int32_t id, int32_t margin)
{
    if (DeferredOffMessageThread (*this, 67, "SetSliderHighEndMargin", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetSliderHighEndMargin (c.GetTargetId(), c.ints[0]); },
                                  { margin }))
        return;

    if (auto* slider = Find<JYSlider> (*this, id))
        slider->SetHighEndMargin (margin);
}

double JYHost::SliderValueToProportion (int32_t id, double value)
{
    // The first lambda asks the live slider, the second works from its copy so that another thread
    // gets an answer without waiting. On a linear range from 0 to 10, the value 2.5 gives 0.25.
    // Both lambdas must follow the same scale, or the result would depend on the calling thread.
    return JYHostThreading::ConvertById (
        *core, id, sliderKind, 0.0,
        [&]
        {
            // The slider may be missing on this path too, and 0.0 is then the answer, the same as
            // the fallback passed above.
            auto* slider = Find<JYSlider> (*this, id);
            return slider != nullptr ? slider->valueToProportionOfLength (value) : 0.0;
        },
        [&] (const JYComponent::Copy& copy) { return copy.scale.ProportionOfValue (value); });
}

double JYHost::SliderProportion (int32_t id)
{
    // Uses the slider's own current value. The second lambda captures nothing, because value and
    // scale both come from the same copy and so belong together.
    return JYHostThreading::ConvertById (
        *core, id, sliderKind, 0.0,
        [&]
        {
            auto* slider = Find<JYSlider> (*this, id);
            return slider != nullptr ? slider->valueToProportionOfLength (slider->getValue()) : 0.0;
        },
        [] (const JYComponent::Copy& copy) { return copy.scale.ProportionOfValue (copy.value); });
}

double JYHost::SliderProportionToValue (int32_t id, double proportion)
{
    // The inverse of SliderValueToProportion: on a linear range from 0 to 10, the proportion 0.25
    // gives back 2.5.
    return JYHostThreading::ConvertById (
        *core, id, sliderKind, 0.0,
        [&]
        {
            auto* slider = Find<JYSlider> (*this, id);
            // A result of 0.0 can be a real value or mean that no slider has this id; the caller
            // can't tell them apart from the number alone.
            return slider != nullptr ? slider->proportionOfLengthToValue (proportion) : 0.0;
        },
        [&] (const JYComponent::Copy& copy) { return copy.scale.ValueOfProportion (proportion); });
}
