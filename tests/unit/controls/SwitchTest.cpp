// The switch: positions from its skin, click stepping, drags, sensitivity, values from the module while the player
// holds it, its reports to the owner record and its undo steps.

#include <gtest/gtest.h>

#include <limits>

#include "controls/JYSwitch.h"
#include "mapping/ControlMappingManager.h"
#include "support/ControlSkins.h"
#include "support/ProbeControls.h"
#include "support/ScopedPref.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
/** A probe instance with one switch (owner 0, "Wave") at a position, 40 by 40 pixels, interactive, automation
    index 0, and a skin of a number of positions (none for 0). */
struct SwitchInstance
{
    explicit SwitchInstance (int positions, int initialPosition = 0)
    {
        id = probe.CreateSwitch (0, "Wave", initialPosition);
        control = probe.FindAs<JYSwitch> (id);
        control->setBounds (0, 0, 40, 40);
        probe.CallIdInt (op::setControlInteractive, id, 1);
        probe.CallIdInt (op::setControlAutomationIndex, id, 0);

        if (positions > 0)
        {
            std::vector<SkinPicture> pictures;
            for (int i = 0; i < positions; ++i)
                pictures.push_back ({ "state" + juce::String (i), 4, 4, juce::Colour ((juce::uint8) (i * 40), 0, 0) });
            skin = std::make_unique<ControlSkin> (probe.Panel(), "switch", "Positions", pictures);
            probe.CallIdText (op::setControlSkin, id, "Positions");
        }
    }

    std::string TakeCalls() { return probe.TakeCalls(); }

    ProbeControls probe;
    int id = 0;
    JYSwitch* control = nullptr;
    std::unique_ptr<ControlSkin> skin;
};

const juce::Point<float> middle { 20.0f, 20.0f };
} // namespace

TEST (Switch, ClicksStepUpToTheLastPositionAndBackDown)
{
    SwitchInstance instance (3);
    ASSERT_EQ (instance.control->GetPositionCount(), 3);
    EXPECT_EQ (instance.probe.CallIdToInt (op::getSwitchPositionCount, instance.id), 3);
    instance.TakeCalls();

    SyntheticMouse mouse (*instance.control);
    juce::StringArray positions;
    for (int click = 0; click < 6; ++click)
    {
        mouse.Click (middle);
        positions.add (juce::String ((int) instance.control->getValue()));
    }
    EXPECT_EQ (positions.joinIntoString (" "), "1 2 1 0 1 2");

    // Each click reports once to the owner record, between the press and the release.
    EXPECT_EQ (instance.TakeCalls(), "37 8:1:1 38 37 8:2:1 38 37 8:1:1 38 37 8:0:1 38 37 8:1:1 38 37 8:2:1 38");

    // Each click is one undo step, and undo tells the module.
    auto& undo = instance.probe.Gui().GetUndoManager();
    EXPECT_EQ (undo.getUndoDescription(), "Set Wave");
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (instance.control->getValue(), 1.0);
    EXPECT_NE (instance.TakeCalls().find ("8:1:0"), std::string::npos);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (instance.control->getValue(), 0.0);
}

TEST (Switch, StepEdgeCases)
{
    struct Case
    {
        int count, position, direction;
        int expectedPosition, expectedDirection;
    };

    const Case cases[] = {
        { 3, 0, 1, 1, 1 }, { 3, 2, 1, 1, -1 }, { 3, 0, -1, 1, 1 }, { 3, 1, -1, 0, -1 },
        { 1, 0, 1, 0, -1 }, { 1, 0, -1, 0, 1 },   // one position: clicks keep it
        { 2, 1, 1, 0, -1 },
    };

    for (const auto& c : cases)
    {
        int direction = c.direction;
        EXPECT_EQ (JYSwitch::NextClickPosition (c.position, c.count, direction), c.expectedPosition)
            << c.count << " " << c.position << " " << c.direction;
        EXPECT_EQ (direction, c.expectedDirection);
    }

    SwitchInstance single (1);
    SyntheticMouse mouse (*single.control);
    mouse.Click (middle);
    mouse.Click (middle);
    EXPECT_EQ (single.control->getValue(), 0.0);
}

TEST (Switch, PositionsComeFromTheSkinUpToTheFirstMissingSection)
{
    ProbeControls probe;
    const int id = probe.CreateSwitch (0, "Mode", 4);
    auto* control = probe.FindAs<JYSwitch> (id);
    EXPECT_EQ (control->getValue(), 4.0);
    EXPECT_EQ (control->GetDefaultValue(), 4.0);

    const ControlSkin gap (probe.Panel(), "switch", "Gap",
                           { { "state0", 4, 4, juce::Colours::red }, { "state1", 4, 4, juce::Colours::green },
                             { "state3", 4, 4, juce::Colours::blue } },
                           [] { juce::NamedValueSet set; set.set ("direction", "vertical"); return set; }());
    probe.CallIdText (op::setControlSkin, id, "Gap");

    EXPECT_EQ (control->GetPositionCount(), 2);
    EXPECT_EQ (control->getMaximum(), 1.0);
    EXPECT_EQ (control->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (control->getValue(), 1.0) << "the new range keeps the value inside it";

    probe.CallIdInt (op::setSwitchDefault, id, 1);
    EXPECT_EQ (control->GetDefaultValue(), 1.0);
    EXPECT_EQ (control->getDoubleClickReturnValue(), 1.0);

    // With a single position the range stays, and a position beyond the count goes back to 0, as the default.
    const int single = probe.CreateSwitch (1, "Single", 3);
    auto* one = probe.FindAs<JYSwitch> (single);
    const ControlSkin lone (probe.Panel(), "switch", "Lone", { { "state0", 4, 4, juce::Colours::red } });
    probe.CallIdText (op::setControlSkin, single, "Lone");
    EXPECT_EQ (one->GetPositionCount(), 1);
    EXPECT_EQ (one->getValue(), 0.0);
    EXPECT_EQ (one->GetDefaultValue(), 0.0);
    EXPECT_EQ (one->getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (one->getSliderStyle(), juce::Slider::LinearHorizontal);
}

TEST (Switch, SensitivityFigures)
{
    struct Case
    {
        double sensitivity;
        int expectedPixels;
    };

    const Case cases[] = {
        { 1.0, 40 }, { 0.5, 80 }, { 8.0, 5 }, { 10.0, 5 }, { 0.01, 1000 }, { 0.039, 1000 },
        // A sensitivity of 0, below it or not a number: the shortest drag.
        { 0.0, 5 }, { -2.0, 5 }, { std::numeric_limits<double>::quiet_NaN(), 5 },
        { std::numeric_limits<double>::infinity(), 5 },
    };

    SwitchInstance instance (3);
    for (const auto& c : cases)
    {
        instance.probe.CallIdDouble (op::setSwitchSensitivity, instance.id, c.sensitivity);
        EXPECT_EQ (instance.control->getMouseDragSensitivity(), c.expectedPixels) << c.sensitivity;
    }
}

TEST (Switch, ModuleValuesAreRoundedReportedOnceAndDroppedWhileHeld)
{
    SwitchInstance instance (0);   // no skin: the range of creation
    auto& control = *instance.control;

    control.SetValue (2.6, true, true, false);
    EXPECT_EQ (control.getValue(), 3.0);
    control.SetValue (2.5, true, true, false);
    EXPECT_EQ (control.getValue(), 2.0) << "halves go to the even neighbour";
    EXPECT_EQ (instance.TakeCalls(), "8:3:0 8:2:0") << "the listener does not report a change the setter reports";

    SyntheticMouse mouse (control);
    mouse.Down (middle);
    instance.TakeCalls();
    instance.probe.SetControlValue (instance.id, 7.0, 1);
    control.SetValue (5.0, true, true, false);
    EXPECT_EQ (control.getValue(), 2.0);
    EXPECT_EQ (instance.TakeCalls(), "");
    mouse.Up (middle);

    instance.probe.SetControlValue (instance.id, 7.0, 1);
    EXPECT_EQ (control.getValue(), 7.0);
}

TEST (Switch, NormalisedValuesAndConversions)
{
    SwitchInstance instance (3);
    auto& control = *instance.control;

    EXPECT_EQ (control.NormalizedToValue (0.99), 1.0) << "truncated toward zero";
    EXPECT_EQ (control.ValueToNormalized (1.0), 0.5);
    EXPECT_EQ (control.ValueToNormalized (9.0), 1.0);
    EXPECT_TRUE (control.IsDiscrete());
    EXPECT_EQ (control.GetNumSteps(), 3);

    control.SetNormalizedValue (0.74, true, true, true);
    EXPECT_EQ (control.getValue(), 1.0);
    instance.TakeCalls();

    // Without send change the slider moves silently; the owner still hears it when asked.
    control.SetNormalizedValue (1.0, true, true, false);
    EXPECT_EQ (control.getValue(), 2.0);
    EXPECT_EQ (instance.TakeCalls(), "8:2:0");
}

TEST (Switch, ADragMovesRelativelyAndIsOneUndoStep)
{
    SwitchInstance instance (3);
    auto& control = *instance.control;
    instance.TakeCalls();
    SyntheticMouse mouse (control);

    // Horizontal skin direction: rightward increases; 40 pixels span the whole range.
    mouse.DragThrough (middle, { { 30.0f, 20.0f }, { 60.0f, 20.0f } });
    EXPECT_EQ (control.getValue(), 2.0);
    EXPECT_EQ (instance.TakeCalls(), "37 8:1:1 35 8:2:0 35 38");

    auto& undo = instance.probe.Gui().GetUndoManager();
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (control.getValue(), 0.0);
    EXPECT_FALSE (undo.canUndo());

    // With undo steps off, a drag marks the preset changed instead.
    ScopedPref<bool> noUndo (&JYPrefs::Values::AddUndoForControls, false);
    instance.probe.Gui().SetPresetModified (false, false);
    mouse.DragThrough (middle, { { 40.0f, 20.0f } });
    EXPECT_EQ (control.getValue(), 1.0);
    EXPECT_TRUE (instance.probe.Gui().IsPresetModified());
}

TEST (Switch, StoredAndRestoredValuesReachTheModule)
{
    SwitchInstance instance (3);
    instance.control->setValue (2.0, juce::dontSendNotification);

    juce::ValueTree state ("pd");
    instance.control->StoreValue (state);
    EXPECT_EQ ((double) state["Wave"], 2.0);

    instance.control->setValue (0.0, juce::dontSendNotification);
    instance.TakeCalls();
    instance.control->RestoreValue (state);
    EXPECT_EQ (instance.control->getValue(), 2.0);
    EXPECT_EQ (instance.TakeCalls(), "8:2:0");

    // A switch without a name stores and restores nothing.
    ProbeControls probe;
    auto* unnamed = probe.FindAs<JYSwitch> (probe.CreateSwitch (0, "", 1));
    juce::ValueTree empty ("pd");
    unnamed->StoreValue (empty);
    EXPECT_EQ (empty.getNumProperties(), 0);
}

TEST (Switch, AReleaseDuringMidiLearnEndsThePressWithoutStepping)
{
    SwitchInstance instance (3);
    auto& mapping = *instance.probe.Core().GetMappingManager();
    mapping.SetLearnMode (true);

    SyntheticMouse mouse (*instance.control);
    mouse.Click (middle);
    EXPECT_EQ (instance.control->getValue(), 0.0) << "no step while learning";
    EXPECT_EQ (mapping.GetLearnTargetId(), instance.id);
    EXPECT_FALSE (instance.control->IsHeld());

    // The press is over: values from the module are taken again.
    mapping.SetLearnMode (false);
    instance.probe.SetControlValue (instance.id, 2.0, 1);
    EXPECT_EQ (instance.control->getValue(), 2.0);
}

TEST (Switch, AltClickReturnsToTheDefaultWithoutStepping)
{
    struct Case
    {
        int start, defaultPosition;
    };

    // From below, from above and at the default: the release leaves the switch where the press put it.
    const Case cases[] = { { 0, 2 }, { 2, 0 }, { 1, 1 }, { 0, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " to " + juce::String (c.defaultPosition));
        SwitchInstance instance (3, c.start);
        auto& control = *instance.control;
        instance.probe.CallIdInt (op::setSwitchDefault, instance.id, c.defaultPosition);
        auto& undo = instance.probe.Gui().GetUndoManager();
        undo.clearUndoHistory();
        instance.TakeCalls();

        SyntheticMouse mouse (control);
        const auto alt = SyntheticMouse::LeftWith (juce::ModifierKeys::altModifier);
        mouse.Click (middle, alt);
        EXPECT_EQ (control.getValue(), (double) c.defaultPosition);

        const bool moves = c.start != c.defaultPosition;
        // The press returns to the default before the module hears of it; the release only reaches the module.
        EXPECT_EQ (instance.TakeCalls(), moves ? "8:" + std::to_string (c.defaultPosition) + ":1 37 38" : "37 38");
        EXPECT_EQ (undo.canUndo(), moves) << "a return that moves is one undo step";

        mouse.Click (middle, alt);
        EXPECT_EQ (control.getValue(), (double) c.defaultPosition) << "a second Alt-click stays at the default";

        if (moves)
        {
            ASSERT_TRUE (undo.undo());
            EXPECT_EQ (control.getValue(), (double) c.start);
        }
    }

    // A plain click after an Alt-click steps again.
    SwitchInstance instance (3);
    instance.probe.CallIdInt (op::setSwitchDefault, instance.id, 1);
    SyntheticMouse mouse (*instance.control);
    mouse.Click (middle, SyntheticMouse::LeftWith (juce::ModifierKeys::altModifier));
    mouse.Click (middle);
    EXPECT_EQ (instance.control->getValue(), 2.0);
}
