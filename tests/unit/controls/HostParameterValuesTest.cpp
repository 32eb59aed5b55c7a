// What the host and the module read from the parameters and conversions of knobs, sliders and switches: the text of a
// normalised value is the value the control takes for it, also through a skew, and it reads back as that normalised
// value; an empty range answers proportion 0 and its minimum.

#include <gtest/gtest.h>

#include "controls/JYKnob.h"
#include "controls/JYSlider.h"
#include "controls/JYSwitch.h"
#include "controls/AutoParameter.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
enum class Kind
{
    knob,
    slider
};

/** A probe instance with one automatable knob or horizontal slider (owner 0) of a range, steps and skew. */
struct RangedInstance
{
    RangedInstance (Kind kind, double minimum, double maximum, int steps, double skew, int symmetric)
    {
        if (kind == Kind::knob)
        {
            id = probe.CreateKnob (0, "Cutoff", minimum, maximum, minimum);
            probe.SetKnobRange (id, minimum, maximum, minimum, 0, steps);
            probe.CallIdDoubleInt (op::setKnobSkew, id, skew, symmetric);
        }
        else
        {
            id = probe.CreateSlider (0, "Level", 0, minimum, maximum, minimum, steps);
            probe.CallIdDoubleInt (op::setSliderSkew, id, skew, symmetric);
        }

        probe.CallIdInt (op::setControlAutomationIndex, id, 0);
        slider = probe.FindAs<juce::Slider> (id);
        control = probe.Find (id);
        parameter = control != nullptr ? control->GetHostParameter() : nullptr;
    }

    ProbeControls probe;
    int id = 0;
    JYComponent* control = nullptr;
    juce::Slider* slider = nullptr;
    AutoParameter* parameter = nullptr;
};

struct SkewCase
{
    const char* name;
    Kind kind;
    double minimum, maximum;
    int steps;
    double skew;
    int symmetric;
};

const SkewCase skewCases[] = {
    { "knob, skew 0.3", Kind::knob, 20.0, 20000.0, 0, 0.3, 0 },
    { "knob, skew 2 with 21 steps", Kind::knob, 0.0, 10.0, 21, 2.0, 0 },
    { "knob, symmetric skew 0.5", Kind::knob, -1.0, 1.0, 0, 0.5, 1 },
    { "slider, skew 0.3", Kind::slider, 20.0, 20000.0, 0, 0.3, 0 },
    { "slider, skew 3", Kind::slider, -12.0, 12.0, 0, 3.0, 0 },
    { "slider, symmetric skew 2", Kind::slider, -12.0, 12.0, 0, 2.0, 1 },
};
} // namespace

TEST (HostParameterValues, TheHostShowsTheValueASkewedControlTakesAndReadsItBack)
{
    for (const auto& c : skewCases)
    {
        SCOPED_TRACE (c.name);
        RangedInstance instance (c.kind, c.minimum, c.maximum, c.steps, c.skew, c.symmetric);
        ASSERT_NE (instance.parameter, nullptr);
        auto& parameter = *instance.parameter;

        for (const float p : { 0.1f, 0.25f, 0.5f, 0.8f })
        {
            SCOPED_TRACE (p);
            parameter.setValue (p);   // on the message thread: the control moves at once
            const auto shown = parameter.getText (p, 1024);
            EXPECT_EQ (shown, juce::String (instance.slider->getValue(), 2));

            const auto readBack = parameter.getValueForText (shown);
            EXPECT_NEAR (readBack, instance.control->GetNormalizedValue(), 1e-4);
            if (c.steps == 0)
                EXPECT_NEAR (readBack, p, 1e-4);
        }
    }
}

TEST (HostParameterValues, AnEmptyRangeAnswersProportionZeroAndItsMinimum)
{
    struct Case
    {
        const char* name;
        Kind kind;
        int steps;
        int symmetric;
    };
    const Case cases[] = {
        { "knob", Kind::knob, 0, 0 },
        { "knob, five steps", Kind::knob, 5, 0 },
        { "knob, symmetric skew", Kind::knob, 0, 1 },
        { "slider", Kind::slider, 0, 0 },
        { "slider, five steps", Kind::slider, 5, 0 },
        { "slider, symmetric skew", Kind::slider, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RangedInstance instance (c.kind, 3.0, 3.0, c.steps, 0.5, c.symmetric);
        ASSERT_NE (instance.parameter, nullptr);
        auto& probe = instance.probe;
        const auto id = instance.id;
        const bool knob = c.kind == Kind::knob;

        // The module's conversions (43 to 45, 68 to 70).
        for (const double value : { 3.0, 1.0, 7.0 })
            EXPECT_EQ (probe.CallIdDoubleToDouble (knob ? op::knobValueToProportion : op::sliderValueToProportion, id,
                                                   value),
                       0.0)
                << value;
        EXPECT_EQ (probe.CallIdToDouble (knob ? op::knobProportion : op::sliderProportion, id), 0.0);
        for (const double proportion : { 0.0, 0.5, 1.0 })
            EXPECT_EQ (probe.CallIdDoubleToDouble (knob ? op::knobProportionToValue : op::sliderProportionToValue, id,
                                                   proportion),
                       3.0)
                << proportion;

        // The host's.
        auto& parameter = *instance.parameter;
        EXPECT_EQ (parameter.getDefaultValue(), 0.0f);
        EXPECT_EQ (parameter.getText (0.5f, 1024), "3.00");
        EXPECT_EQ (parameter.getValueForText ("3"), 0.0f);
        EXPECT_EQ (parameter.getValueForText ("8"), 0.0f);

        parameter.setValue (0.6f);
        EXPECT_EQ (instance.slider->getValue(), 3.0);
        EXPECT_EQ (instance.control->GetNormalizedValue(), 0.0);
        const auto reports = probe.ValueReports (0);
        ASSERT_FALSE (reports.empty());
        EXPECT_EQ (reports.back().first, 3.0) << "the module hears the minimum";
    }

    // A switch takes its range from its skin, which never makes it empty; set directly, it converts the same way.
    ProbeControls probe;
    const int id = probe.CreateSwitch (0, "Wave", 2);
    probe.CallIdInt (op::setControlAutomationIndex, id, 0);
    auto* control = probe.FindAs<JYSwitch> (id);
    control->setRange (2.0, 2.0, 1.0);
    control->RefreshHostParameter();   // as the switch's own range changes do
    EXPECT_EQ (control->ValueToNormalized (2.0), 0.0);
    EXPECT_EQ (control->GetNormalizedValue(), 0.0);
    EXPECT_EQ (control->NormalizedToValue (0.5), 2.0);
    EXPECT_EQ (control->GetHostParameter()->getValueForText ("2"), 0.0f);
}
