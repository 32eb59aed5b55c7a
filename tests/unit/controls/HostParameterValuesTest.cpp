// What the host shows for the parameters of knobs and sliders: the text of a normalised value is the value the
// control takes for it, also through a skew, and it reads back as that normalised value.

#include <gtest/gtest.h>

#include "controls/JYKnob.h"
#include "controls/JYSlider.h"
#include "core/AutoParameter.h"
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
