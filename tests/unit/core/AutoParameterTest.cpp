// Host parameters of automatable controls: what the host reads through them, what a host write does to the control,
// names, steps, typed values, and what a parameter answers once its control is gone.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "controls/JYComponent.h"
#include "controls/AutoParameter.h"

namespace
{
/** A control with a value range and a step count, outside any panel. */
class RangedControl : public juce::Component, public JYComponent
{
public:
    // A step count of 0, the default, makes the control continuous: IsDiscrete answers true only
    // for counts above 0.
    RangedControl (double minimum, double maximum, int steps = 0)
        : JYComponent (nullptr, this), low (minimum), high (maximum), numSteps (steps)
    {
    }

    // Stores the value as given, with no clamping, and counts the call. The move counter lets a
    // test tell a skipped write from a repeated one that would leave the same value. Of the three
    // flags only the owner notification is kept.
    void SetValue (double newValue, bool, bool notifyOwner, bool) override
    {
        value = newValue;
        ++moves;
        lastNotify = notifyOwner;
    }

    double GetValue() const override { return value; }
    ControlValueScale GetValueScale() const override
    {
        Note();
        ControlValueScale scale;
        // With the slider rule the tests expect a straight line between the two ends: on a range
        // of 0 to 10, a normalized 0.25 is 2.5.
        scale.rule = ControlValueScale::Rule::slider;
        scale.minimum = low;
        scale.maximum = high;
        return scale;
    }
    // Limits the host's 0 to 1 value before converting it, then goes through SetValue, so a
    // normalized write counts as one move as well.
    void SetNormalizedValue (double normalized, bool update, bool notifyOwner, bool sendChange) override
    {
        SetValue (NormalizedToValue (juce::jlimit (0.0, 1.0, normalized)), update, notifyOwner, sendChange);
    }
    bool IsDiscrete() const override { Note(); return numSteps > 0; }
    int32_t GetNumSteps() const override { Note(); return numSteps; }

    /** Counts the reads of the control's shape on threads other than the message thread. */
    void Note() const
    {
        // Called from the scale, discreteness and step getters only. GetValue and the setters are
        // not counted, so a zero count speaks for the control's shape and not for its value.
        if (! IsOnMessageThread())
            ++readsOffMessageThread;
    }

    double low, high;
    int numSteps;
    double value = 0.0;
    int moves = 0;
    bool lastNotify = false;
    // Mutable because the const getters count through Note, and atomic because they may do so from
    // several threads at once.
    mutable std::atomic<int> readsOffMessageThread { 0 };
};

/** A control whose widget is a button, as the button and the toggle are. */
class ButtonControl : public juce::TextButton, public JYComponent
{
public:
    ButtonControl() : JYComponent (nullptr, this) {}

    void SetValue (double newValue, bool, bool, bool) override
    {
        value = newValue;
        ++moves;
    }
    // Identity means that the control's value and the normalized value are the same number, so a
    // host's 1.0 arrives as 1.0.
    ControlValueScale GetValueScale() const override { return { ControlValueScale::Rule::identity }; }

    double value = 0.0;
    int moves = 0;
};

// Writes value changes and gesture marks into one list of texts, so a test can compare their order
// as well as their content.
struct HostListener : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float newValue) override { events.add ("value " + juce::String (newValue)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
    juce::StringArray events;
};
} // namespace

TEST (AutoParameter, AButtonParameterIsOnOrOff)
{
    ButtonControl button;
    AutoParameter parameter ("Power", "Power", &button);
    EXPECT_TRUE (parameter.IsButton());

    // Below one half counts as off. The parameter was already at 0, so nothing changed and the
    // button is not moved.
    parameter.setValue (0.3f);
    EXPECT_EQ (parameter.getValue(), 0.0f);
    EXPECT_EQ (button.moves, 0);

    // One half is the lowest value that counts as on. Both the parameter and the button then hold
    // the full 1.0, not the 0.5 that was written.
    parameter.setValue (0.5f);
    EXPECT_EQ (parameter.getValue(), 1.0f);
    EXPECT_EQ (button.value, 1.0);
    EXPECT_EQ (button.moves, 1);

    RangedControl knob (0.0, 1.0);
    EXPECT_FALSE (AutoParameter ("Cutoff", "Cutoff", &knob).IsButton());
}

TEST (AutoParameter, AHostValueMovesTheControlOnceAndTellsTheModule)
{
    RangedControl knob (0.0, 10.0);
    AutoParameter parameter ("Cutoff", "Cutoff", &knob);

    // The first write moves the knob to 0.25 * 10 = 2.5; the second brings the value the parameter
    // already has and must not reach the control again.
    parameter.setValue (0.25f);
    parameter.setValue (0.25f);
    EXPECT_EQ (knob.moves, 1);
    EXPECT_DOUBLE_EQ (knob.value, 2.5);
    EXPECT_TRUE (knob.lastNotify);
    EXPECT_EQ (parameter.getValue(), 0.25f);
}

TEST (AutoParameter, StepsDiscretenessAndDefaultFollowTheControl)
{
    RangedControl switchControl (0.0, 4.0, 5);
    AutoParameter switchParameter ("Wave", "Wave", &switchControl);
    EXPECT_EQ (switchParameter.getNumSteps(), 5);
    EXPECT_TRUE (switchParameter.isDiscrete());

    RangedControl knob (-10.0, 10.0);
    knob.SetDefaultValue (5.0);
    AutoParameter knobParameter ("Pan", "Pan", &knob);
    // The control's own count of 0 is not handed on. The host gets the largest 32-bit integer
    // instead, which is also JUCE's default for a parameter without steps.
    EXPECT_EQ (knobParameter.getNumSteps(), 2147483647);
    EXPECT_FALSE (knobParameter.isDiscrete());
    // The default is given in the control's units and read back normalized: (5 - -10) / 20 = 0.75.
    EXPECT_FLOAT_EQ (knobParameter.getDefaultValue(), 0.75f);
    EXPECT_TRUE (knobParameter.isMetaParameter());
    EXPECT_EQ (knobParameter.getLabel(), "");
    EXPECT_TRUE (knobParameter.isAutomatable());
    EXPECT_FALSE (knobParameter.isBoolean());
}

TEST (AutoParameter, AParameterWhoseControlIsGoneAnswersNeutrally)
{
    auto knob = std::make_unique<RangedControl> (0.0, 4.0, 5);
    knob->SetDefaultValue (2.0);
    AutoParameter parameter ("Wave", "Shape", knob.get());
    parameter.setValue (0.5f);
    // The parameter must notice the deletion by itself; nothing here tells it that the control is
    // gone.
    knob.reset();

    EXPECT_EQ (parameter.GetControl(), nullptr);
    EXPECT_EQ (parameter.getName (100), "Wave (Shape)");
    // The last value survives because the parameter keeps its own copy. The default, which was 2
    // of 4 while the control lived, falls back to 0, and the step count to that of a continuous
    // parameter.
    EXPECT_EQ (parameter.getValue(), 0.5f);
    EXPECT_EQ (parameter.getDefaultValue(), 0.0f);
    EXPECT_EQ (parameter.getNumSteps(), 2147483647);
    EXPECT_FALSE (parameter.isDiscrete());
    EXPECT_FALSE (parameter.isMetaParameter());

    // A write with no control behind it is still stored, so the host reads back what it wrote.
    parameter.setValue (0.75f);
    EXPECT_EQ (parameter.getValue(), 0.75f);
}

TEST (AutoParameter, NamesComposeAndAreCutToTheHostsLength)
{
    struct Case
    {
        const char* name;
        const char* displayName;
        int maximum;
        const char* expected;
    };
    const Case cases[] = {
        { "Cutoff", "Filter Freq", 100, "Cutoff (Filter Freq)" },
        { "Cutoff", "Cutoff", 100, "Cutoff" },
        { "Cutoff", "", 100, "Cutoff" },
        { "", "", 100, "" },
        { "Cutoff", "cutoff", 100, "Cutoff (cutoff)" },   // the comparison is exact
        { "Resonance", "Peak Q", 6, "Resona" },           // "Resonance (Peak Q)" cut to 6
        { "Resonance", "Peak Q", 18, "Resonance (Peak Q)" },
        { "Resonance", "Peak Q", 22, "Resonance (Peak Q)" },
        { "Resonance", "Peak Q", 0, "" },
        { "Resonance", "Peak Q", -1, "" },
        { "Höhe", "", 3, "Höh" },                         // characters, not bytes
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " / " + c.displayName + " / " + juce::String (c.maximum));
        // Composing a name needs no control, hence the null. The name goes through fromUTF8
        // because "Höhe" is not ASCII: its "ö" takes two bytes, and a cut after three bytes would
        // give "Hö" instead of "Höh".
        AutoParameter parameter (juce::String::fromUTF8 (c.name), c.displayName, nullptr);
        EXPECT_EQ (parameter.getName (c.maximum), juce::String::fromUTF8 (c.expected));
    }

    // A composed name of exactly 22 characters.
    AutoParameter parameter ("Osc Two", "Fine Tune Amt", nullptr);
    // 7 characters of name, 2 for the space and opening bracket, 13 of display name and 1 closing
    // bracket make 23; the shorter display name below makes 22.
    ASSERT_EQ (parameter.getName (100).length(), 23);
    AutoParameter twentyTwo ("Osc Two", "Fine Tune Am", nullptr);
    EXPECT_EQ (twentyTwo.getName (6), "Osc Tw");
    EXPECT_EQ (twentyTwo.getName (22), "Osc Two (Fine Tune Am)");
    EXPECT_EQ (twentyTwo.getName (40), "Osc Two (Fine Tune Am)");
    EXPECT_EQ (twentyTwo.getName (0), "");

    // A new display name shows in the next getName, so the composed text may not be kept from an
    // earlier call.
    twentyTwo.SetDisplayName ("Detune");
    EXPECT_EQ (twentyTwo.getName (100), "Osc Two (Detune)");
}

TEST (AutoParameter, ATypedValueIsReadAsAValueOfTheControl)
{
    RangedControl knob (20.0, 220.0);
    AutoParameter parameter ("Rate", "Rate", &knob);
    // One half is the answer expected for unreadable text. It differs from both ends of the range,
    // so "the value stays" cannot be mistaken for a fallback to 0 or a clamp to 1.
    parameter.setValue (0.5f);

    struct Case
    {
        const char* text;
        float expected;
    };
    // The range starts at 20 and spans 200, so "70" is (70 - 20) / 200 = 0.25 and "170" is 0.75.
    const Case cases[] = {
        { "70", 0.25f },
        { " 170.0 ", 0.75f },
        { "70,0", 0.25f },       // a decimal comma reads as a point
        { "1000", 1.0f },        // beyond the range: the end of the range
        { "-5", 0.0f },
        { "fast", 0.5f },        // no number: the current value stays
        { "70 Hz", 0.5f },
        { "", 0.5f },
        { "nan", 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Reading a text only converts it and does not set the parameter: "fast" still answers 0.5
        // after the earlier rows gave other values.
        EXPECT_FLOAT_EQ (parameter.getValueForText (c.text), c.expected);
    }

    // What the host shows reads back as the same value.
    EXPECT_EQ (parameter.getText (0.25f, 1024), "70.00");
    // 0.75 is shown as "170.00", and (170 - 20) / 200 gives 0.75 again.
    EXPECT_FLOAT_EQ (parameter.getValueForText (parameter.getText (0.75f, 1024)), 0.75f);

    // Without a control there is nothing to convert with: the current value stays.
    AutoParameter placeholder ("", "", nullptr);
    // Without a control there is no button flag either, so 0.3 is kept as it is instead of being
    // rounded to off. Its text is the normalized value itself with two decimals.
    placeholder.setValue (0.3f);
    EXPECT_FLOAT_EQ (placeholder.getValueForText ("0.9"), 0.3f);
    EXPECT_EQ (placeholder.getText (0.3f, 1024), "0.30");
}

TEST (AutoParameter, AControlValueReachesTheHostOnlyWhenItChanged)
{
    RangedControl knob (0.0, 1.0);
    AutoParameter parameter ("Cutoff", "Cutoff", &knob);
    HostListener host;
    parameter.addListener (&host);

    // The second argument asks for a gesture around the change: true sends begin, value and end,
    // false the value alone. The repeated 0.4 returns false and sends nothing, not even an empty
    // gesture.
    EXPECT_TRUE (parameter.ReportControlValue (0.4f, true));
    EXPECT_FALSE (parameter.ReportControlValue (0.4f, true));
    EXPECT_TRUE (parameter.ReportControlValue (0.6f, false));

    EXPECT_EQ (host.events, juce::StringArray ({ "begin", "value 0.4", "end", "value 0.6" }));
    EXPECT_EQ (knob.moves, 0);  // the control's own value does not come back to it
    EXPECT_EQ (parameter.getValue(), 0.6f);
    // The parameter holds only a pointer to the listener, which is destroyed first at the end of
    // the test.
    parameter.removeListener (&host);
}

TEST (AutoParameter, APlaceholderTakesAControlAndItsButtonFlag)
{
    AutoParameter placeholder ("", "", nullptr);
    EXPECT_EQ (placeholder.getName (100), "");
    EXPECT_FALSE (placeholder.IsButton());

    ButtonControl button;
    placeholder.SetName ("Power");
    placeholder.SetDisplayName ("Power");
    // Binding works out the button flag anew; the placeholder was created without a control and
    // answered false until here.
    placeholder.BindControl (&button);
    EXPECT_TRUE (placeholder.IsButton());
    EXPECT_EQ (placeholder.GetControl(), &button);
    EXPECT_EQ (placeholder.getName (100), "Power");
}

TEST (AutoParameter, AControlOwnsItsParameterOnlyUntilItIsPublished)
{
    // Declared outside the block so that the published parameter lives on after the knob.
    juce::OwnedArray<AutoParameter> processorParameters;
    {
        RangedControl knob (0.0, 1.0);
        knob.SetOwnHostParameter (std::make_unique<AutoParameter> ("A", "A", &knob));
        knob.SetOwnHostParameter (std::make_unique<AutoParameter> ("B", "B", &knob));  // the first one goes
        ASSERT_NE (knob.GetHostParameter(), nullptr);
        EXPECT_EQ (knob.GetHostParameter()->GetName(), "B");

        // Publishing hands ownership to the caller, here the array, and can do so once: a second
        // call returns null, since two owners would delete the parameter twice. The control goes
        // on using it through GetHostParameter.
        processorParameters.add (knob.PublishHostParameter());
        EXPECT_EQ (knob.PublishHostParameter(), nullptr);
        EXPECT_EQ (knob.GetHostParameter(), processorParameters[0]);
    }
    // The published parameter outlived its control.
    EXPECT_EQ (processorParameters[0]->GetControl(), nullptr);
    EXPECT_EQ (processorParameters[0]->getName (100), "B");

    AutoParameter placeholder ("", "", nullptr);
    RangedControl knob (0.0, 1.0);
    knob.SetOwnHostParameter (std::make_unique<AutoParameter> ("C", "C", &knob));
    // The placeholder takes the place of the control's own parameter "C". It belongs to this test
    // and not to the control, so there is nothing left to publish.
    knob.UseHostParameter (&placeholder);
    EXPECT_EQ (knob.GetHostParameter(), &placeholder);
    EXPECT_EQ (knob.PublishHostParameter(), nullptr);
}

TEST (AutoParameter, TheHostsQueriesFromItsThreadsLeaveTheControlAlone)
{
    auto knob = std::make_unique<RangedControl> (20.0, 220.0, 11);
    knob->SetDefaultValue (70.0);
    AutoParameter parameter ("Rate", "Rate", knob.get());

    struct Answers
    {
        // The starting values differ from the expected answers, so a query that never ran would
        // show as a failure.
        float defaultValue = -1.0f;
        int steps = 0;
        bool discrete = false, meta = false;
        juce::String text;
        float typed = -1.0f;
    };
    const auto askFromAnotherThread = [&parameter]
    {
        Answers answers;
        std::thread host ([&]
        {
            answers.defaultValue = parameter.getDefaultValue();
            answers.steps = parameter.getNumSteps();
            answers.discrete = parameter.isDiscrete();
            answers.meta = parameter.isMetaParameter();
            answers.text = parameter.getText (0.75f, 1024);
            answers.typed = parameter.getValueForText ("120");
        });
        // Joining before the return makes the answers complete and readable here without a lock.
        host.join();
        return answers;
    };

    const auto answers = askFromAnotherThread();
    // Zero reads means that the parameter answered from what it had already taken from the
    // control, including the conversions to and from text.
    EXPECT_EQ (knob->readsOffMessageThread.load(), 0);
    EXPECT_FLOAT_EQ (answers.defaultValue, 0.25f);
    EXPECT_EQ (answers.steps, 11);
    EXPECT_TRUE (answers.discrete);
    EXPECT_TRUE (answers.meta);
    EXPECT_EQ (answers.text, "170.00");
    // (120 - 20) / 200 = 0.5; the text above is the other direction, 20 + 0.75 * 200 = 170.
    EXPECT_FLOAT_EQ (answers.typed, 0.5f);
}
