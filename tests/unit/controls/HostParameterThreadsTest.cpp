// Values that the host writes into a control's parameter from its own thread: they reach the control by its id
// through the deferred queue on the message thread, never by touching the control on the host's thread, so a
// control that the message thread deletes meanwhile is simply not found.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "controls/JYKnob.h"
#include "controls/AutoParameter.h"
#include "instance/JypluginAudioProcessor.h"
#include "support/LogCapture.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
struct ParameterInstance
{
    ParameterInstance()
    {
        id = probe.CreateKnob (0, "Cutoff", 0.0, 10.0, 5.0);
        knob = probe.FindAs<JYKnob> (id);
        probe.CallIdInt (op::setControlAutomationIndex, id, 0);

        // Published, the parameter belongs to a processor and outlives its control, as in a host.
        probe.Panel().PublishHostParameters (host);
        parameter = knob->GetHostParameter();
    }

    /** The host writes a value on a thread of its own. */
    void SetFromHostThread (float value)
    {
        std::thread hostThread ([this, value] { parameter->setValue (value); });
        hostThread.join();
    }

    JypluginAudioProcessor host;
    ProbeControls probe;
    int id = 0;
    JYKnob* knob = nullptr;
    AutoParameter* parameter = nullptr;
};
} // namespace

TEST (HostParameterThreads, AValueFromTheHostsThreadReachesTheControlOnTheMessageThread)
{
    ParameterInstance instance;
    ASSERT_NE (instance.parameter, nullptr);
    ASSERT_EQ (instance.parameter->GetControl(), instance.knob);

    instance.SetFromHostThread (0.8f);
    EXPECT_FLOAT_EQ (instance.parameter->getValue(), 0.8f);
    EXPECT_EQ (instance.knob->getValue(), 5.0) << "the host's thread did not touch the knob";
    EXPECT_TRUE (instance.probe.ValueReports (0).empty()) << "nor its owner record";

    ASSERT_TRUE (PumpMessagesUntil ([&] { return instance.knob->getValue() != 5.0; }));
    EXPECT_NEAR (instance.knob->getValue(), 8.0, 1e-5);
    const auto reports = instance.probe.ValueReports (0);
    ASSERT_EQ (reports.size(), 1u) << "the module hears the host's value once";
    EXPECT_NEAR (reports[0].first, 8.0, 1e-5);

    // On the message thread the value arrives at once.
    instance.parameter->setValue (0.2f);
    EXPECT_NEAR (instance.knob->getValue(), 2.0, 1e-5);
}

TEST (HostParameterThreads, AControlDeletedBeforeTheValueArrivesIsNotFound)
{
    ParameterInstance instance;
    instance.SetFromHostThread (0.3f);

    instance.probe.CallId (op::deleteControl, instance.id);
    ASSERT_EQ (instance.probe.Find (instance.id), nullptr);
    PumpMessages (150);
    EXPECT_TRUE (instance.probe.ValueReports (0).empty());
    EXPECT_FLOAT_EQ (instance.parameter->getValue(), 0.3f) << "the parameter keeps the host's value";
}

TEST (HostParameterThreads, HostWritesWhileTheMessageThreadMakesAndDeletesKnobs)
{
    ParameterInstance instance;
    std::atomic<bool> running { true };
    std::thread host ([&]
    {
        for (int i = 0; running.load(); ++i)
            instance.parameter->setValue ((float) (i % 100) / 100.0f);
    });

    for (int round = 0; round < 40; ++round)
    {
        if (round == 10)
            instance.probe.CallId (op::deleteControl, instance.id);
        const int other = instance.probe.CreateKnob (1, "Other", 0.0, 1.0, 0.5);
        PumpMessages (5);
        instance.probe.CallId (op::deleteControl, other);
    }

    running = false;
    host.join();
    PumpMessages (100);
    EXPECT_EQ (instance.probe.Find (instance.id), nullptr);
}

TEST (HostParameterThreads, NumbersThatAreNotFiniteAreIgnoredWithOneLogLinePerSource)
{
    ParameterInstance instance;
    instance.parameter->setValue (0.2f);
    ASSERT_NEAR (instance.knob->getValue(), 2.0, 1e-5);
    const auto reportsBefore = instance.probe.ValueReports (0).size();

    LogCapture log;
    const float floats[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };
    const double doubles[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };

    // A host that writes them block after block on its own thread, and once on the message thread; a module that
    // sends them on the audio thread and on the message thread.
    std::thread audioThread ([&]
    {
        for (int block = 0; block < 200; ++block)
        {
            instance.parameter->setValue (floats[block % 3]);
            instance.probe.SetControlValue (instance.id, doubles[block % 2], block % 2);
        }
    });
    audioThread.join();
    instance.parameter->setValue (floats[0]);
    instance.probe.SetControlValue (instance.id, doubles[0], 0);
    PumpMessages (300);

    EXPECT_FLOAT_EQ (instance.parameter->getValue(), 0.2f);
    EXPECT_NEAR (instance.knob->getValue(), 2.0, 1e-5);
    EXPECT_EQ (instance.probe.ValueReports (0).size(), reportsBefore) << "the module heard none of them";
    EXPECT_EQ (log.CountLinesContaining ("Control 'Cutoff': a number from the host parameter that is NaN or infinite "
                                         "was ignored"), 1);
    EXPECT_EQ (log.CountLinesContaining ("Control 'Cutoff': a number from the module that is NaN or infinite "
                                         "was ignored"), 1);

    // A finite value still arrives.
    instance.SetFromHostThread (0.6f);
    ASSERT_TRUE (PumpMessagesUntil ([&] { return std::abs (instance.knob->getValue() - 6.0) < 1e-5; }));
}
