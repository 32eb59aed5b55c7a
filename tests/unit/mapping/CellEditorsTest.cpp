// The tables' cell editors: the compact combo box's hover look and popup width, the cell container's centring,
// the curve knob's texts, typed values and menu, and the percentage knob.

#include <limits>

#include <gtest/gtest.h>

#include "mapping/CellContainer.h"
#include "mapping/ControllerMinMaxKnob.h"
#include "mapping/MyComboBox.h"
#include "mapping/MyCurveControl.h"
#include "presets/PresetManager.h"
#include "platform/FontResolver.h"
#include "support/MenuText.h"
#include "support/PanelFixture.h"

using namespace oxnel::test;

namespace
{
/** Whether anything but the background colour was painted. */
bool PaintsAnything (juce::Component& component)
{
    // The image is cleared to transparent, so a pixel with any alpha was painted, whatever its
    // colour.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        // The context lives in its own scope so that its drawing is finished before the pixels are
        // read.
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}

// Makes an event for calling the mouse handlers directly: at the origin, without buttons or
// modifiers, with the component as both receiver and origin. No real pointer has to move.
juce::MouseEvent MouseAt (juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
}
} // namespace

TEST (CellEditors, ComboBoxDrawsItsOutlineAndArrowOnlyWhileHovered)
{
    PanelInstance instance;
    MyComboBox box ("param", nullptr, 1);
    box.setSize (40, 16);
    box.addItem ("X (Pitch)", 1);

    EXPECT_FALSE (PaintsAnything (box)) << "no selection, no hover: nothing";

    box.mouseEnter (MouseAt (box));
    EXPECT_TRUE (box.IsHovered());
    EXPECT_TRUE (PaintsAnything (box));
    box.mouseExit (MouseAt (box));
    EXPECT_FALSE (box.IsHovered());
    EXPECT_FALSE (PaintsAnything (box));

    // The label is expected to be the first child; the cast and the check after it stop the test
    // if the order of the children changes.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "comboLabel");
    // The label takes the full height but only 40 - 7 = 33 pixels of the width, which leaves a
    // strip at the right free.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, 33, 16));
    EXPECT_EQ (label->getFont().getHeight(), 12.0f);
    EXPECT_EQ (label->getFont().getTypefaceName(), FontResolver::ResolveFamilyName ("Arial"));
}

TEST (CellEditors, PopupIsAtLeastTheBoxLessTwoAndTheLongestText)
{
    PanelInstance instance;
    juce::Component parent;

    struct Case
    {
        int boxWidth;
        const char* longText;
    };
    for (const auto& c : { Case { 40, "Pressure wide text" }, Case { 100, "X" } })
    {
        // The parent and the column count are handed to the constructor, and the popup options
        // have to return both.
        MyComboBox box ("type", &parent, 3);
        box.setSize (c.boxWidth, 16);
        box.addItem ("Y", 1);
        box.addItem (c.longText, 2);

        // Measured in the 12 pixel font that the previous test expects for the label, and rounded
        // up so that no fraction of the text is lost.
        const int textWidth = juce::roundToInt (std::ceil (
            FontResolver::MakeFont ("Arial", 12.0f).getStringWidthFloat (c.longText)));
        const auto options = box.GetPopupOptions();
        EXPECT_EQ (options.getMinimumWidth(), juce::jmax (c.boxWidth - 2, textWidth)) << c.longText;
        EXPECT_EQ (options.getMinimumNumColumns(), 3);
        EXPECT_EQ (options.getParentComponent(), &parent);
    }

    // The 40-pixel box with a text wider than it takes the text's width; the 100-pixel one 98.
    MyComboBox wide ("type", nullptr, 1);
    wide.setSize (100, 16);
    wide.addItem ("A", 1);
    EXPECT_EQ (wide.GetPopupOptions().getMinimumWidth(), 98);
}

TEST (CellEditors, ContainerCentresItsChildAndStretchesIt)
{
    struct Case
    {
        bool stretch;
        int minimum, cellWidth;
        juce::Rectangle<int> expected;
    };
    // With stretching, the child gets the cell width less 4 but at least the minimum: 75 - 4 = 71
    // at x = 2. In the 15 pixel cell it keeps 20, and (15 - 20) / 2 = -2.5 ends up at -3. Without
    // stretching it keeps its own 20 pixels and is only centred, at (40 - 20) / 2 = 10. Vertically
    // it is always (36 - 16) / 2 = 10.
    const Case cases[] = {
        { true, 20, 15, { -3, 10, 20, 16 } },   // wider than the cell: overhangs both sides
        { true, 20, 75, { 2, 10, 71, 16 } },
        { false, 40, 40, { 10, 10, 20, 16 } },
    };
    for (const auto& c : cases)
    {
        auto child = std::make_unique<juce::Component>();
        child->setSize (20, 16);
        // The container takes ownership in the next line, so a plain pointer is kept for the
        // checks; it is valid as long as the container lives.
        auto* raw = child.get();
        CellContainer container (std::move (child), c.stretch, c.minimum);
        EXPECT_TRUE (raw->isVisible());
        // Setting the size is what triggers the layout, so it has to come before the bounds are
        // read.
        container.setSize (c.cellWidth, 36);
        EXPECT_EQ (raw->getBounds(), c.expected) << c.cellWidth;
    }
}

TEST (CellEditors, CurveKnobTextsAndTypedValues)
{
    PanelInstance instance;
    MyCurveControl curve (instance.Core());
    EXPECT_FALSE (curve.IsModuleControl());

    // The knob's value runs against the shown percentage: the text is (0.5 - value) * 200, so 0.25
    // shows +50 and 0.75 shows -50, with "Linear" at the middle.
    struct Shown
    {
        double value;
        const char* text;
    };
    for (const auto& s : { Shown { 0.5, "Linear" }, Shown { 0.25, "+50.0% (Exp)" }, Shown { 0.75, "-50.0% (Log)" },
                           Shown { 0.0, "+100.0% (Exp)" } })
    {
        curve.SetControlPointValue ((float) s.value);
        EXPECT_EQ (curve.GetValueText(), s.text) << s.value;
    }

    struct Typed
    {
        const char* text;
        double number, expected;
        const char* shown;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The knob gets both the parsed number and the raw text, since the words matter. A plain
    // number gives 0.5 - number / 200, so 25 becomes 0.375. "log" puts the amount on the negative
    // side, whether or not it has a minus already, so "25 log" and "-25" both give 0.625. "lin" in
    // any case overrides the number, and 300 is limited to 100. The last two rows feed the knob's
    // own texts back in.
    const Typed typed[] = {
        { "25 log", 25.0, 0.625, "-25.0% (Log)" },
        { "25", 25.0, 0.375, "+25.0% (Exp)" },
        { "-25", -25.0, 0.625, "-25.0% (Log)" },
        { "300 exp", 300.0, 0.0, "+100.0% (Exp)" },
        { "40 LIN", 40.0, 0.5, "Linear" },
        { "+50.0% (Exp)", 50.0, 0.25, "+50.0% (Exp)" },
        { "-50.0% (Log)", -50.0, 0.75, "-50.0% (Log)" },
    };
    for (const auto& t : typed)
    {
        // None of the expected results is 0.9, so an input that is ignored cannot pass by
        // accident.
        curve.SetControlPointValue (0.9f);
        curve.NotifyModuleValue (t.number, t.text);
        EXPECT_NEAR (curve.GetValue(), t.expected, 1e-6) << t.text;
        EXPECT_EQ (curve.GetValueText(), t.shown) << t.text;
    }

    // A typed "nan" changes nothing.
    curve.SetControlPointValue (0.3f);
    curve.NotifyModuleValue (nan, "nan");
    EXPECT_NEAR (curve.GetValue(), 0.3, 1e-6);
}

TEST (CellEditors, ReturnToDefaultIsGreyedAtLinear)
{
    PanelInstance instance;
    MyCurveControl curve (instance.Core());
    curve.SetControlPointValue (0.5f);
    // In the description an item's id follows the '#', and a trailing '-' marks it as greyed; the
    // same item lacks it once the value has left 0.5.
    EXPECT_EQ (DescribeMenu (curve.BuildMenu()), "Edit Value#1 Return To Default Value#2-");
    curve.SetControlPointValue (0.6f);
    EXPECT_EQ (DescribeMenu (curve.BuildMenu()), "Edit Value#1 Return To Default Value#2");

    // A new knob stands at the default it was given, so there is nothing to return to.
    ControllerMinMaxKnob knob (instance.Core(), false, 0.0);
    EXPECT_EQ (DescribeMenu (knob.BuildMenu()), "Edit Value#1 Return To Default Value#2-");
}

TEST (CellEditors, PercentageKnobShowsAndTakesPercentages)
{
    PanelInstance instance;
    // The second argument decides whether the name is shown before the value, and the third is the
    // default value.
    ControllerMinMaxKnob plain (instance.Core(), false, 0.0);
    ControllerMinMaxKnob named (instance.Core(), true, 0.5);
    named.setName ("Min");
    EXPECT_FALSE (plain.IsModuleControl());
    EXPECT_FALSE (plain.IsAutomatable());

    plain.setValue (0.5);
    named.setValue (0.5);
    EXPECT_EQ (plain.GetValueText(), "50.0%");
    EXPECT_EQ (named.GetValueText(), "Min: 50.0%");

    // Typed numbers are percentages while the knob stores a fraction, so 50 has to become 0.5.
    plain.NotifyModuleValue (50.0, "50");
    EXPECT_DOUBLE_EQ (plain.getValue(), 0.5);
    plain.NotifyModuleValue (std::numeric_limits<double>::quiet_NaN(), "nan");
    EXPECT_DOUBLE_EQ (plain.getValue(), 0.5) << "a typed nan changes nothing";
}

TEST (CellEditors, PercentageKnobLeavesThePresetUnmodifiedWhileAPresetLoads)
{
    PanelInstance instance;
    auto& gui = *instance.Core().GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    ControllerMinMaxKnob knob (instance.Core(), false, 0.0);

    // The current state is saved first, to have a valid preset to load. The input stream below
    // reads this buffer without copying it, so the buffer has to outlive the stream.
    juce::MemoryOutputStream written;
    ASSERT_TRUE (presets.WritePresetFile (written, {}));

    // A load whose end waits for the queued messages: a typed value and a finished drag change the knob, not the
    // preset's modified mark.
    juce::MemoryInputStream stream (written.getData(), written.getDataSize(), false);
    ASSERT_TRUE (presets.LoadPresetFromStream (stream, true));
    // Without this check the test could pass for the wrong reason, with the load already over when
    // the knob changes.
    ASSERT_TRUE (presets.IsLoading());
    knob.NotifyModuleValue (30.0, "30");
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.3);
    // Called directly, as the end of a drag is a second path that could mark the preset.
    knob.stoppedDragging();
    EXPECT_FALSE (gui.IsPresetModified());

    // Once the load is over, the same typed value marks the preset modified.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    ASSERT_FALSE (presets.IsLoading());
    // Finishing the load must not set the mark either, so that the change after it is known to
    // come from the typed value.
    EXPECT_FALSE (gui.IsPresetModified());
    knob.NotifyModuleValue (40.0, "40");
    EXPECT_TRUE (gui.IsPresetModified());
}
