// Publishing the automatable controls as host parameters: fillers for missing automation indices, placeholders for
// an instance that started without its module, and placeholders taken over by the controls of a module loaded later.

#include <gtest/gtest.h>

#include "controls/AutoParameter.h"
#include "support/PanelFixture.h"
#include "support/ProbeModule.h"

using oxnel::test::PanelInstance;
using oxnel::test::TestControl;

namespace
{
/** A registered control with an automation index and, as the module's automation call gives it, a parameter of
    its own named after its display name. */
template <typename Control = TestControl>
std::unique_ptr<Control> AutomatableControl (PanelInstance& instance, const juce::String& name, int index)
{
    auto control = std::make_unique<Control> (instance.Core(), name);
    instance.Panel().RegisterComponent (control.get());
    control->SetAutomationIndex (index);
    control->SetOwnHostParameter (std::make_unique<AutoParameter> (name, name, control.get()));
    return control;
}

/** A button control: its widget is a juce::Button. */
struct TestButton : juce::TextButton, JYComponent
{
    TestButton (JYCore& core, const juce::String& name) : JYComponent (&core, this) { SetName (name); }
};

AutoParameter* ParameterAt (juce::AudioProcessor& processor, int index)
{
    return dynamic_cast<AutoParameter*> (processor.getParameters()[index]);
}

struct ChangeRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++calls;
        last = details;
    }

    int calls = 0;
    ChangeDetails last;
};
} // namespace

TEST (HostParameters, AutomationIndicesZeroTwoAndFiveGiveSixParametersWithFillers)
{
    // A panel without placeholders (the standalone application makes none), published into a plug-in's processor
    // that has no parameters yet.
    oxnel::test::SetWrapperTypeOfNextProcessor (juce::AudioProcessor::wrapperType_Standalone);
    PanelInstance instance;
    oxnel::test::SetWrapperTypeOfNextProcessor (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_TRUE (instance.Panel().GetPlaceholderParameters().isEmpty());

    auto five = AutomatableControl (instance, "Release", 5);
    auto zero = AutomatableControl (instance, "Cutoff", 0);
    auto two = AutomatableControl (instance, "Resonance", 2);
    auto none = std::make_unique<TestControl> (instance.Core(), "Label");
    instance.Panel().RegisterComponent (none.get());

    JypluginAudioProcessor target;
    instance.Panel().PublishHostParameters (target);

    ASSERT_EQ (target.getParameters().size(), 6);
    const std::pair<int, JYComponent*> bound[] = { { 0, zero.get() }, { 2, two.get() }, { 5, five.get() } };
    for (const auto& [index, control] : bound)
    {
        auto* parameter = ParameterAt (target, index);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter, control->GetHostParameter());
        EXPECT_EQ (parameter->GetControl(), control);
        EXPECT_EQ (parameter->getName (100), control->GetName());
    }
    for (int filler : { 1, 3, 4 })
    {
        auto* parameter = ParameterAt (target, filler);
        ASSERT_NE (parameter, nullptr);
        // Hosts list parameters by name: a filler is named after its place.
        EXPECT_EQ (parameter->getName (100), "Parameter " + juce::String (filler + 1));
        EXPECT_EQ (parameter->GetControl(), nullptr);
        EXPECT_EQ (parameter->getNumSteps(), AutoParameter::continuousSteps);
    }

    // The list is fixed once published.
    auto later = AutomatableControl (instance, "Drive", 6);
    instance.Panel().PublishHostParameters (target);
    EXPECT_EQ (target.getParameters().size(), 6);

    // The parameters belong to the processor and outlive their controls.
    zero.reset();
    EXPECT_EQ (ParameterAt (target, 0)->GetControl(), nullptr);
    EXPECT_EQ (ParameterAt (target, 0)->getName (100), "Cutoff");
}

TEST (HostParameters, AnInstanceWithoutItsModuleShows512PlaceholdersNamedAfterTheirPlace)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        int expected;
    };
    for (const auto& c : { Case { juce::AudioProcessor::wrapperType_VST3, 512 },
                           Case { juce::AudioProcessor::wrapperType_VST, 512 },
                           Case { juce::AudioProcessor::wrapperType_Standalone, 0 } })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (c.wrapper));
        oxnel::test::SetWrapperTypeOfNextProcessor (c.wrapper);
        JypluginAudioProcessor processor;
        oxnel::test::SetWrapperTypeOfNextProcessor (juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_FALSE (processor.InitialiseInstance());

        const auto& parameters = processor.getParameters();
        ASSERT_EQ (parameters.size(), c.expected);
        for (auto* parameter : parameters)
        {
            auto* placeholder = dynamic_cast<AutoParameter*> (parameter);
            ASSERT_NE (placeholder, nullptr);
            EXPECT_EQ (placeholder->getName (100), "Parameter " + juce::String (parameter->getParameterIndex() + 1));
            EXPECT_EQ (placeholder->GetControl(), nullptr);
            EXPECT_FALSE (placeholder->isDiscrete());
        }

        // Asked again, the panel keeps the ones it made.
        if (c.expected > 0)
        {
            processor.GetCore()->GetGuiManager()->GetModulePanel()->CreatePlaceholderParameters (processor);
            EXPECT_EQ (processor.getParameters().size(), c.expected);
        }
    }
}

TEST (HostParameters, PlaceholdersTakeTheControlsOfAModuleLoadedLater)
{
    PanelInstance instance;  // a plug-in instance that started without its module
    auto& processor = instance.Processor();
    ASSERT_EQ (processor.getParameters().size(), JYContainer::numPlaceholderParameters);
    auto* placeholderZero = ParameterAt (processor, 0);
    auto* placeholderThree = ParameterAt (processor, 3);

    auto cutoff = AutomatableControl (instance, "Cutoff", 0);
    auto power = AutomatableControl<TestButton> (instance, "Power", 3);
    auto beyond = AutomatableControl (instance, "Beyond", 600);
    cutoff->GetHostParameter()->SetDisplayName ("Filter Cutoff");

    ChangeRecorder host;
    processor.addListener (&host);
    instance.Panel().PublishHostParameters (processor);
    processor.removeListener (&host);

    EXPECT_EQ (processor.getParameters().size(), JYContainer::numPlaceholderParameters);

    EXPECT_EQ (cutoff->GetHostParameter(), placeholderZero);
    EXPECT_EQ (placeholderZero->GetControl(), cutoff.get());
    EXPECT_EQ (placeholderZero->getName (100), "Cutoff (Filter Cutoff)");
    EXPECT_FALSE (placeholderZero->IsButton());

    EXPECT_EQ (power->GetHostParameter(), placeholderThree);
    EXPECT_TRUE (placeholderThree->IsButton());
    EXPECT_EQ (placeholderThree->getName (100), "Power");

    // Beyond the placeholders: not published, its own parameter stays with it.
    EXPECT_NE (beyond->GetHostParameter(), nullptr);
    EXPECT_FALSE (processor.getParameters().contains (beyond->GetHostParameter()));

    EXPECT_EQ (host.calls, 1);
    EXPECT_TRUE (host.last.parameterInfoChanged);
    EXPECT_TRUE (host.last.latencyChanged);
    EXPECT_TRUE (host.last.programChanged);
    EXPECT_TRUE (instance.Panel().GetPlaceholderParameters().isEmpty());

    // A host value now moves the control.
    placeholderZero->setValue (0.5f);
    EXPECT_DOUBLE_EQ (cutoff->value, 0.5);
}
