// The module's value conversions by control id (knob, slider, switch position count) on every thread: off the
// message thread, the audio thread included, they answer at once from the control's copies, and those copies must
// give what the control itself gives on the message thread, also after the control changed.

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "controls/JYKnob.h"
#include "controls/JYSwitch.h"
#include "controls/AutoParameter.h"
#include "instance/host/JYHost.h"
#include "support/ControlSkins.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
/** Every conversion operation on one id, whatever the control's kind (the other kinds' operations answer 0). */
std::vector<double> AllConversions (JYHost& host, int id)
{
    // Results are compared position by position with another thread's list, so the order of the
    // calls below is part of the contract. It comes to 25 numbers: 6 values twice, 2 current
    // proportions, 5 proportions twice and 1 count.
    std::vector<double> answers;
    // The values fall below, inside and above the ranges the tests use: for a knob from 20 to
    // 20000, the first four lie below the minimum and only 1000 and 5000 lie inside.
    for (const double value : { -1.0, 0.0, 0.25, 3.0, 1000.0, 5000.0 })
    {
        answers.push_back (host.KnobValueToProportion (id, value));
        answers.push_back (host.SliderValueToProportion (id, value));
    }

    answers.push_back (host.KnobProportion (id));
    answers.push_back (host.SliderProportion (id));

    // The first proportion lies outside 0 to 1, so out-of-range input is compared between the
    // threads as well.
    for (const double proportion : { -0.5, 0.0, 0.3, 0.5, 1.0 })
    {
        answers.push_back (host.KnobProportionToValue (id, proportion));
        answers.push_back (host.SliderProportionToValue (id, proportion));
    }

    // The count is widened to double to fit the list; a small whole number stays exact.
    answers.push_back (host.GetSwitchPositionCount (id));
    return answers;
}

/** The answers inside processBlock (the instance's audio thread, here on the test's thread). */
std::vector<double> AnswersOnAudioThread (ProbeControls& probe, int id)
{
    // The scope has to be alive while the conversions run. The return value is built before the
    // scope is destroyed, so every answer is taken inside it and the caller is back outside
    // afterwards.
    const JYCore::AudioThreadScope scope (probe.Core());
    return AllConversions (*probe.Core().GetHost(), id);
}

/** The answers on a thread of the module's own (neither the message thread nor the audio thread). */
std::vector<double> AnswersOnOtherThread (ProbeControls& probe, int id)
{
    std::vector<double> answers;
    // No AudioThreadScope is opened here, so the worker counts as neither of the two known
    // threads. It writes to a local by reference, which holds only because join() comes before the
    // local is read or goes away.
    std::thread worker ([&] { answers = AllConversions (*probe.Core().GetHost(), id); });
    worker.join();
    return answers;
}

/** A switch skin of a number of positions, named "Positions<n>". */
std::unique_ptr<ControlSkin> SwitchSkin (JYContainer& panel, int positions)
{
    std::vector<SkinPicture> pictures;
    // One small picture is added for each position, so the number of pictures is what a switch
    // with this skin reports: three pictures give a count of 3.
    for (int i = 0; i < positions; ++i)
        pictures.push_back ({ "state" + juce::String (i), 4, 4, juce::Colours::red });
    return std::make_unique<ControlSkin> (panel, "switch", "Positions" + juce::String (positions), pictures);
}
} // namespace

TEST (ConversionThreads, EveryThreadGetsTheMessageThreadsAnswers)
{
    ProbeControls probe;
    // The switch finds the skin by its name "Positions3" further down; the variable itself only
    // keeps the object for the length of the test.
    const auto threeWay = SwitchSkin (probe.Panel(), 3);

    // The midpoint of 1000 must map to proportion 0.5, which the checks at the end rely on. The
    // value is then moved to 5000, so the current proportion differs from the one at creation.
    const int frequency = probe.CreateKnob (0, "Cutoff", 20.0, 20000.0, 440.0);
    probe.CallIdDouble (op::setKnobSkewMidpoint, frequency, 1000.0);
    probe.SetControlValue (frequency, 5000.0, 1);

    const int stepped = probe.CreateKnob (1, "Steps", 0.0, 1.0, 0.0);
    probe.SetKnobRange (stepped, 0.0, 10.0, 3.0, 1, 11);
    probe.CallIdDoubleInt (op::setKnobSkew, stepped, 0.5, 1);

    // Minimum and maximum are equal, so a plain (value - min) / (max - min) would divide zero by
    // zero. The expected proportion is 0.
    const int empty = probe.CreateKnob (2, "Empty", 3.0, 3.0, 3.0);

    // Without skew, 0.5 in the range -1 to 1 would sit at proportion 0.75. The skew changes the
    // exact figure, so the check at the end asks only for more than 0.5.
    const int fader = probe.CreateSlider (3, "Fader", 0, -1.0, 1.0, 0.5, 5);
    probe.CallIdDoubleInt (op::setSliderSkew, fader, 0.5, 1);

    const int wave = probe.CreateSwitch (4, "Wave", 2);
    probe.CallIdText (op::setControlSkin, wave, "Positions3");

    const int box = probe.Create (op::createRectangle, 5, "Box");

    struct Case
    {
        const char* name;
        int id;
    };
    // One entry for each kind of answer, including a control without a value and an id that no
    // control in this test has.
    const Case cases[] = {
        { "skewed knob", frequency }, { "stepped knob, symmetric skew", stepped }, { "knob of an empty range", empty },
        { "slider", fader },          { "switch", wave },                          { "no value control", box },
        { "unknown id", 99999 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The reference is taken first and outside any audio scope, so it comes from the control
        // itself. The comparison is exact, without tolerance, and a NaN in any place would fail
        // because NaN never equals itself.
        const auto expected = AllConversions (*probe.Core().GetHost(), c.id);
        EXPECT_EQ (AnswersOnAudioThread (probe, c.id), expected);
        EXPECT_EQ (AnswersOnOtherThread (probe, c.id), expected);
    }

    // The answers themselves, so that agreement is not agreement on nothing.
    const JYCore::AudioThreadScope scope (probe.Core());
    // The scope above lasts to the end of the test, so the checks below read the copies and not
    // the control.
    auto& host = *probe.Core().GetHost();
    EXPECT_NEAR (host.KnobValueToProportion (frequency, 1000.0), 0.5, 1e-9);
    EXPECT_NEAR (host.KnobProportionToValue (frequency, 0.5), 1000.0, 1e-6);
    // A round trip: the current proportion turned back into a value must give the 5000 that was
    // set.
    EXPECT_NEAR (host.KnobProportionToValue (frequency, host.KnobProportion (frequency)), 5000.0, 1e-6);
    EXPECT_NEAR (host.SliderProportion (fader), host.SliderValueToProportion (fader, 0.5), 1e-12);
    EXPECT_GT (host.SliderProportion (fader), 0.5);
    EXPECT_EQ (host.GetSwitchPositionCount (wave), 3);
    EXPECT_EQ (host.KnobProportion (empty), 0.0);
}

TEST (ConversionThreads, CopiesFollowEveryChangeOfTheControl)
{
    ProbeControls probe;
    const auto twoWay = SwitchSkin (probe.Panel(), 2);
    const auto fourWay = SwitchSkin (probe.Panel(), 4);

    const int knob = probe.CreateKnob (0, "Cutoff", 0.0, 1.0, 0.5);
    // Two of the steps below write through the knob's GetHostParameter() without a null check, so
    // the knob is given its automation index before they run.
    probe.CallIdInt (op::setControlAutomationIndex, knob, 0);
    const int slider = probe.CreateSlider (1, "Fader", 0, 0.0, 1.0, 0.5, 0);
    const int wave = probe.CreateSwitch (2, "Wave", 0);

    using Step = std::function<void (ProbeControls&)>;
    struct Case
    {
        const char* name;
        Step step;
    };
    // The steps build on each other, because all run on the same controls. The value -1.5 near the
    // end fits only the range -2 to 2 set by "new ranges", so moving a step can break the final
    // checks. The first step does nothing and tests the copies as creation left them.
    const Case cases[] = {
        { "created", [] (ProbeControls&) {} },
        { "module sets the values", [&] (ProbeControls& p)
          {
              p.SetControlValue (knob, 0.25, 1);
              p.SetControlValue (slider, 0.75, 1);
          } },
        { "player turns the knob", [&] (ProbeControls& p)
          { p.FindAs<JYKnob> (knob)->setValue (0.8, juce::sendNotificationSync); } },
        { "host parameter written on the message thread", [&] (ProbeControls& p)
          { p.Find (knob)->GetHostParameter()->setValue (0.125f); } },
        { "new ranges", [&] (ProbeControls& p)
          {
              // Each range is replaced together with a new value inside it, 1.0 for the knob and
              // 12.0 for the slider.
              p.SetKnobRange (knob, -2.0, 2.0, 1.0, 0, 0);
              p.SetSliderRange (slider, 10.0, 20.0, 12.0, 3);
          } },
        { "skews", [&] (ProbeControls& p)
          {
              p.CallIdDoubleInt (op::setKnobSkew, knob, 0.3, 0);
              p.CallIdDouble (op::setSliderSkewMidpoint, slider, 12.0);
          } },
        { "host parameter written on another thread, applied later", [&] (ProbeControls& p)
          {
              std::thread host ([&] { p.Find (knob)->GetHostParameter()->setValue (0.9f); });
              host.join();
              // The other thread's write is pending until it is applied here, on the test's own
              // thread. Joining first makes sure the write has happened.
              p.Gui().GetComponentManager().ApplyPending();
          } },
        { "module sets the values from the audio thread, applied later", [&] (ProbeControls& p)
          {
              {
                  // The inner braces end the audio scope before ApplyPending() is called, so the
                  // pending values are applied outside the audio thread.
                  const JYCore::AudioThreadScope scope (p.Core());
                  p.Core().GetHost()->SetControlValue (knob, -1.5, 1);
                  p.Core().GetHost()->SetControlValue (slider, 19.0, 1);
              }
              p.Gui().GetComponentManager().ApplyPending();
          } },
        { "switch skins", [&] (ProbeControls& p) { p.CallIdText (op::setControlSkin, wave, "Positions2"); } },
        { "switch skins again", [&] (ProbeControls& p) { p.CallIdText (op::setControlSkin, wave, "Positions4"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.step (probe);
        for (const int id : { knob, slider, wave })
        {
            SCOPED_TRACE (id);
            // Argument order is not fixed in C++, but the audio scope lives only inside the
            // helper, so the right-hand answers are taken outside it either way.
            EXPECT_EQ (AnswersOnAudioThread (probe, id), AllConversions (*probe.Core().GetHost(), id));
        }
    }

    const JYCore::AudioThreadScope scope (probe.Core());
    // Agreement alone would also hold if a step had no effect, so the last values are checked: the
    // knob must hold the -1.5 set from the audio thread, and the switch the four positions of its
    // last skin.
    EXPECT_NEAR (probe.Core().GetHost()->KnobProportionToValue (knob, probe.Core().GetHost()->KnobProportion (knob)),
                 -1.5, 1e-9);
    EXPECT_EQ (probe.Core().GetHost()->GetSwitchPositionCount (wave), 4);
}

TEST (ConversionThreads, ADeletedControlAnswersZero)
{
    ProbeControls probe;
    const int knob = probe.CreateKnob (0, "Cutoff", 0.0, 10.0, 5.0);
    // The live knob must first differ from an unknown id; otherwise the equality after the
    // deletion would prove nothing.
    ASSERT_NE (AnswersOnAudioThread (probe, knob), AllConversions (*probe.Core().GetHost(), 99999));

    probe.CallId (op::deleteControl, knob);
    ASSERT_EQ (probe.Find (knob), nullptr);

    // "Zero" is tested as "the same as an id no control has", for all 25 answers, so copies left
    // behind by the deleted knob would show up here.
    EXPECT_EQ (AnswersOnAudioThread (probe, knob), AllConversions (*probe.Core().GetHost(), 99999));
    EXPECT_EQ (AnswersOnOtherThread (probe, knob), AllConversions (*probe.Core().GetHost(), 99999));
}
