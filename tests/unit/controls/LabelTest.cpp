// The label: the text reports to the owner record and its copy at byte 1520, number mode (typed, dragged and wheeled
// integers, in 64 bits and clamped), fonts, colours, drawing options and the saved text, driven through the probe
// module's raw calls and synthesised mouse events.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "controls/JYLabel.h"
#include "core/JYPrefs.h"
#include "support/ControlEvents.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
// Creates one label through the probe module and keeps its raw id beside the component it names.
// Tests can then act through the module's calls and check the outcome on the component, in the
// reports and in the owner record.
struct LabelOnPanel
{
    explicit LabelOnPanel (const char* initialText = "")
    {
        // The name "patch" matters beyond creation: SavedTextIsRestoredSilently finds the stored
        // text under a property of this name.
        id = probe.CreateText (op::createLabel, 0, "patch", initialText);
        label = probe.FindAs<JYLabel> (id);
        label->setBounds (10, 10, 120, 24);
    }

    /** Number mode with a range and a step, showing a starting number; the calls so far are forgotten. */
    void MakeNumber (int minimum, int maximum, int step, const char* start, bool setRange = true)
    {
        // The order counts. The starting text goes in last, so that it is read as a number against
        // the range already set; a start outside that range would be refused, as 150 is for 0 to
        // 100.
        probe.CallIdInt (op::setLabelNumberMode, id, 1);
        // Without this call the label keeps its default range, which the drag test expects to
        // reach from -999999999 to 999999999.
        if (setRange)
            probe.CallIdIntInt (op::setLabelNumberRange, id, minimum, maximum);
        probe.CallIdInt (op::setLabelNumberStep, id, step);
        probe.CallIdText (op::setLabelText, id, start);
        // Setting the start is itself a reported change. Forgetting it here lets a test compare
        // Reports (0) with just the changes it makes afterwards.
        probe.ClearOwnerCalls();
    }

    /** The owner record's copy of the text. */
    juce::String Copy()
    {
        // Reads the owner's memory in place instead of asking the label, so the text is what the
        // module itself would see. The length is bounded by the field's capacity, so a copy
        // without a terminator is not read past its field.
        const auto* bytes = reinterpret_cast<const char*> (&probe.OwnerAsIs (0)) + ownerabi::offset::kindData;
        return juce::String::fromUTF8 (bytes, (int) strnlen (bytes, ownerabi::offset::labelTextCapacity));
    }

    ProbeControls probe;
    int id = 0;
    // Not owned here. The pointer is looked up once from the id and holds only while the probe's
    // control exists.
    JYLabel* label = nullptr;
};

/** The reports of one text change. */
juce::StringArray TextReports (int changes)
{
    juce::StringArray reports;
    // One change gives two entries in this fixed order, so TextReports (2) is four strings and
    // TextReports (0) is an empty list, which stands for "nothing reported".
    for (int i = 0; i < changes; ++i)
        reports.addArray ({ "52 copy", "50 17 0 copy" });
    return reports;
}

/** Sets "bMouseWheelingOverControlsAdjustsValue" for a test (after the instance, whose start reads the
    preferences) and restores the default afterwards. */
struct WheelPreference
{
    explicit WheelPreference (bool on) { JYPrefs::GetInstance()->values.bMouseWheelingOverControlsAdjustsValue = on; }
    // The preferences object is shared by the whole process, so a value left at true would reach
    // later tests. Doing this in the destructor also covers a test that ends early.
    ~WheelPreference() { JYPrefs::GetInstance()->values.bMouseWheelingOverControlsAdjustsValue = false; }
};
} // namespace

TEST (Label, ReportsATextOnlyWhenItDiffersFromTheLastOneTold)
{
    LabelOnPanel setup ("first");
    auto& probe = setup.probe;
    EXPECT_TRUE (probe.Reports (0).isEmpty()) << "the initial text is set silently";

    probe.CallIdText (op::setLabelText, setup.id, "second");
    // Reports add up from creation onwards. The repeated text must leave the total at one change,
    // and the null text further down raises it to two.
    probe.CallIdText (op::setLabelText, setup.id, "second");
    EXPECT_EQ (probe.Reports (0), TextReports (1));
    EXPECT_EQ (setup.Copy(), "second");

    probe.CallIdText (op::setLabelText, setup.id, nullptr);   // a null text reads as empty
    EXPECT_EQ (setup.label->getText(), "");
    EXPECT_EQ (probe.Reports (0), TextReports (2));
    EXPECT_EQ (setup.Copy(), "");
}

TEST (Label, TheCopyIsCutAtTheInterfaceCapacityOnACharacterBoundary)
{
    struct Case
    {
        const char* name;
        juce::String text;
        int expectedBytes;
    };

    // 300 characters of two bytes make 600 bytes. Only 255 bytes of text fit, and the 128th
    // character would need bytes 255 and 256, so the copy ends after 127 characters, or 254 bytes.
    // The three-byte case fills all 255, since 85 * 3 = 255.
    const juce::String accented = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 300);
    const Case cases[] = {
        { "fits", juce::String::repeatedString ("a", 255), 255 },
        { "one byte too long", juce::String::repeatedString ("a", 256), 255 },
        { "two-byte characters", accented, 254 },
        { "three-byte characters", juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), 100), 255 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LabelOnPanel setup;
        setup.probe.CallIdText (op::setLabelText, setup.id, c.text.toRawUTF8());

        const auto copy = setup.Copy();
        EXPECT_EQ ((int) copy.getNumBytesAsUTF8(), c.expectedBytes);
        EXPECT_TRUE (c.text.startsWith (copy)) << "whole characters only";
        EXPECT_EQ (setup.probe.Reports (0), TextReports (1));

        // A longer text that agrees within the copy's capacity is the same text to the module.
        setup.probe.CallIdText (op::setLabelText, setup.id, (c.text + "tail").toRawUTF8());
        // The comparison uses the cut text. In the "fits" case 255 letters plus "tail" make 259
        // bytes, which are cut back to the same 255, so the total stays at one change.
        EXPECT_EQ (setup.probe.Reports (0), TextReports (1));
    }
}

// Each case presses, drags once and releases, then checks the shown text, the number behind it and
// the reports together.
TEST (Label, NumberDragsComputeInSixtyFourBitsAndClamp)
{
    struct Case
    {
        const char* name;
        int minimum, maximum, step;
        bool setRange;
        const char* start;
        // Pixels moved upwards. The mouse position subtracts it, because y grows downwards; a
        // negative rise is a drag down.
        int rise;
        bool fine;
        const char* expected;
    };

    // The figures follow from 200 pixels covering the whole range: a rise of 30 over 0 to 100 is
    // 30 * 100 / 200 = 15, so 10 becomes 25. Fine mode moves a fifth of that, 3. With step 5 a
    // rise of 34 gives 17, cut to 15. From 100 to 0 the width is -100, so 50 falls to 35. The
    // default range is 1999999998 wide, so a rise of 1000 gives 9999999990, which does not fit in
    // 32 bits and must be clamped afterwards.
    const Case cases[] = {
        { "coarse up 30", 0, 100, 1, true, "10", 30, false, "25" },
        { "coarse down 300", 0, 100, 1, true, "10", -300, false, "0" },
        { "fine up 30", 0, 100, 1, true, "10", 30, true, "13" },
        { "step 5, change 15", 0, 100, 5, true, "10", 30, false, "25" },
        { "step 5, change 17 cut to 15", 0, 100, 5, true, "10", 34, false, "25" },
        { "step 5, rise beyond the drag distance", 0, 100, 5, true, "10", 201, false, "100" },
        { "reversed range drags the other way", 100, 0, 1, true, "50", 30, false, "35" },
        { "default range up 1000", 0, 0, 1, false, "0", 1000, false, "999999999" },
        { "default range down 1000", 0, 0, 1, false, "0", -1000, false, "-999999999" },
        { "empty range", 5, 5, 1, true, "5", 30, false, "5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LabelOnPanel setup;
        setup.MakeNumber (c.minimum, c.maximum, c.step, c.start, c.setRange);
        auto& label = *setup.label;
        // A drag that ends on the starting number, as in the empty range, must report nothing.
        const bool changes = juce::String (c.expected) != c.start;

        // Holding ctrl during the drag is what selects the fine mode.
        const juce::ModifierKeys mods = c.fine ? leftButton.withFlags (juce::ModifierKeys::ctrlModifier) : leftButton;
        const juce::Point<float> down (20.0f, 12.0f);
        label.mouseDown (MouseAt (label, down, mods));
        label.mouseDrag (MouseAt (label, { 20.0f, 12.0f - (float) c.rise }, mods, down, true));
        // The release repeats the last drag position, so it must neither move the number again nor
        // add a second report.
        label.mouseUp (MouseAt (label, { 20.0f, 12.0f - (float) c.rise }, mods, down, true));

        EXPECT_EQ (label.getText(), c.expected);
        EXPECT_EQ (juce::String (label.GetCurrentValue()), c.expected);
        EXPECT_EQ (setup.probe.Reports (0), TextReports (changes ? 1 : 0));
    }
}

TEST (Label, WheelStepsOnlyWhenThePreferenceAndTheLabelAllowIt)
{
    struct Case
    {
        const char* name;
        bool preference, wheelEnabled;
        float deltaX, deltaY;
        bool reversed;
        const char* start;
        const char* expected;
    };

    // Deltas of 0.5 and 1.0 both move the number by one step of 5, so the sign decides and not the
    // size. The horizontal delta is used when the vertical one is 0, and the reversed flag turns
    // the direction round. At 100 the step up is clamped away, which also means no report.
    const Case cases[] = {
        { "preference off", false, true, 0.0f, -0.5f, false, "50", "50" },
        { "wheel not enabled", true, false, 0.0f, -0.5f, false, "50", "50" },
        { "down", true, true, 0.0f, -0.5f, false, "50", "45" },
        { "up", true, true, 0.0f, 0.5f, false, "50", "55" },
        { "up, reversed", true, true, 0.0f, 0.5f, true, "50", "45" },
        { "purely horizontal", true, true, 1.0f, 0.0f, false, "50", "55" },
        { "at the top", true, true, 0.0f, 0.5f, false, "100", "100" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LabelOnPanel setup;
        const WheelPreference preference (c.preference);
        setup.MakeNumber (0, 100, 5, c.start);
        setup.probe.CallIdInt (op::setLabelNumberWheel, setup.id, c.wheelEnabled ? 1 : 0);

        // The empty braces zero the remaining fields too, so the cases differ only in the values
        // set below.
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = c.deltaX;
        wheel.deltaY = c.deltaY;
        wheel.isReversed = c.reversed;
        setup.label->mouseWheelMove (MouseAt (*setup.label, { 5, 5 }, noButton), wheel);

        EXPECT_EQ (setup.label->getText(), c.expected);
        EXPECT_EQ (setup.probe.Reports (0), TextReports (juce::String (c.expected) != c.start ? 1 : 0));
    }
}

TEST (Label, RefusedNumberTextBringsThePreviousNumberBack)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* shown;
        int reports;       // text changes the module hears
    };

    // A refused text counts as two changes, the text itself and the return to "10", while an
    // accepted one counts as one. A lone minus sign stays on show because it is read as 0, which
    // lies inside the range. The 26-digit texts must be refused as too large and not wrap round to
    // some number that happens to fit.
    const Case cases[] = {
        { "valid", "42", "42", 1 },
        { "only a minus sign means 0", "-", "-", 1 },
        { "minus inside", "12-3", "10", 2 },
        { "empty", "", "10", 2 },
        { "above the range", "150", "10", 2 },
        { "too many digits for 64 bits", "99999999999999999999999999", "10", 2 },
        { "too many digits, negative", "-99999999999999999999999999", "10", 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LabelOnPanel setup;
        setup.MakeNumber (0, 100, 1, "10");
        setup.probe.CallIdText (op::setLabelText, setup.id, c.text);
        EXPECT_EQ (setup.label->getText(), c.shown);
        EXPECT_EQ (setup.probe.Reports (0), TextReports (c.reports));
        // The module's copy has to follow the return as well, or the owner record would keep the
        // refused text while the label shows 10.
        EXPECT_EQ (setup.Copy(), c.shown);
    }
}

TEST (Label, RefusedNumberTextFromAnotherThreadIsNeverShown)
{
    LabelOnPanel setup;
    setup.MakeNumber (0, 100, 1, "10");

    // Joining before the checks means the call has returned by then, so an unchanged label shows
    // that the change was held back and not that it was late.
    std::thread worker ([&] { setup.probe.CallIdText (op::setLabelText, setup.id, "12-3"); });
    worker.join();
    EXPECT_EQ (setup.label->getText(), "10") << "nothing is touched off the message thread";

    // Carries out the waiting calls on this thread. Unlike the direct call in the test above, the
    // refused text now causes no reports at all instead of two changes.
    setup.probe.Gui().GetComponentManager().ApplyPending();
    EXPECT_EQ (setup.label->getText(), "10");
    EXPECT_TRUE (setup.probe.Reports (0).isEmpty());

    // Shows that a waiting text does get through when it is valid; without this the checks above
    // would also pass if waiting calls were simply dropped.
    std::thread valid ([&] { setup.probe.CallIdText (op::setLabelText, setup.id, "77"); });
    valid.join();
    setup.probe.Gui().GetComponentManager().ApplyPending();
    EXPECT_EQ (setup.label->getText(), "77");
    EXPECT_EQ (setup.label->GetCurrentValue(), 77);
    EXPECT_EQ (setup.probe.Reports (0), TextReports (1));
}

TEST (Label, NumberRangeClampsOnlyAValueOutsideIt)
{
    LabelOnPanel setup;
    setup.MakeNumber (0, 100, 1, "40");

    // The current value equals the new lower bound. Bounds are inclusive, so 40 stays and nothing
    // is reported.
    setup.probe.CallIdIntInt (op::setLabelNumberRange, setup.id, 40, 60);
    EXPECT_EQ (setup.label->getText(), "40");
    EXPECT_TRUE (setup.probe.Reports (0).isEmpty());

    // Now 40 lies below the range and moves to the nearer bound, 50, which counts as an ordinary
    // text change.
    setup.probe.CallIdIntInt (op::setLabelNumberRange, setup.id, 50, 60);
    EXPECT_EQ (setup.label->getText(), "50");
    EXPECT_EQ (setup.probe.Reports (0), TextReports (1));

    setup.probe.CallIdInt (op::setLabelNumberStep, setup.id, 0);
    setup.probe.CallIdInt (op::setLabelNumberStep, setup.id, -3);
    EXPECT_EQ (setup.label->GetStep(), 1) << "steps of 0 or less are ignored";
}

TEST (Label, NumberEditorTakesOnlyDigitsForAPositiveRange)
{
    LabelOnPanel setup;
    setup.MakeNumber (0, 100, 1, "10");
    setup.probe.CallIdIntInt (op::setLabelEditable, setup.id, 1, 0);

    setup.label->showEditor();
    auto* editor = setup.label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ({}, false);
    // Inserting goes through the editor's input filter, which setText bypasses in JUCE. The minus
    // and the x are dropped, leaving 17 digits, of which the first 12 are kept.
    editor->insertTextAtCaret ("-5x1234567890123456");
    EXPECT_EQ (editor->getText(), "512345678901") << "digits only, at most 12 characters";
    // Passing true discards the edit, so the 12 digits never become the label's text.
    setup.label->hideEditor (true);

    setup.probe.CallIdIntInt (op::setLabelNumberRange, setup.id, -10, 100);
    setup.label->showEditor();
    // Has to be fetched again: hiding the editor deleted the earlier one, and the label makes a
    // new one for each edit. The new one allows a minus because the range now starts at -10.
    editor = setup.label->getCurrentTextEditor();
    editor->setText ({}, false);
    editor->insertTextAtCaret ("-5");
    EXPECT_EQ (editor->getText(), "-5");
    setup.label->hideEditor (false);
    EXPECT_EQ (setup.label->GetCurrentValue(), -5) << "the edit is read as the number";
}

TEST (Label, SavedTextIsRestoredSilently)
{
    LabelOnPanel setup ("name");
    auto& label = *setup.label;
    EXPECT_FALSE (label.HasSavedValue()) << "a plain label keeps no text in presets";

    // Being editable is what makes the text part of the saved state; the same label had no saved
    // value a moment ago.
    setup.probe.CallIdIntInt (op::setLabelEditable, setup.id, 0, 1);
    ASSERT_TRUE (label.HasSavedValue());
    EXPECT_TRUE (TakesClicks (label));

    juce::ValueTree state ("pd");
    label.StoreValue (state);
    EXPECT_EQ (state["patch"].toString(), "name");

    state.setProperty ("patch", "restored", nullptr);
    label.RestoreValue (state);
    // Restoring leaves the visible change to an asynchronous update. No message loop runs here, so
    // the update is delivered by hand, or getText would still give the old text.
    label.handleUpdateNowIfNeeded();
    EXPECT_EQ (label.getText(), "restored");

    label.RestoreValue (juce::ValueTree ("pd"));
    label.handleUpdateNowIfNeeded();
    EXPECT_EQ (label.getText(), "") << "a missing property restores an empty text";
    EXPECT_TRUE (setup.probe.Reports (0).isEmpty()) << "restored texts are not reported";
}

TEST (Label, FontsColoursAndDrawingOptions)
{
    LabelOnPanel setup ("x");
    auto& label = *setup.label;
    auto& probe = setup.probe;
    const int id = setup.id;

    struct FontCase
    {
        const char* name;
        int height, bold, italic;
        const char* typeface;
        const char* style;
    };
    // The style is separate from the typeface name: "ARIAL BLACK" becomes the typeface Arial with
    // the style Black, whatever the case of its letters, and the bold and italic flags together
    // become "Bold Italic".
    const FontCase fonts[] = {
        { "Trebuchet", 12, 0, 0, "Trebuchet MS", "" },
        { "ARIAL BLACK", 20, 0, 0, "Arial", "Black" },
        { "Courier", 15, 1, 1, "Courier", "Bold Italic" },
    };
    for (const auto& f : fonts)
    {
        SCOPED_TRACE (f.name);
        probe.CallIdTextThreeInts (op::setLabelFont, id, f.name, f.height, f.bold, f.italic);
        EXPECT_EQ (label.getFont().getTypefaceName(), f.typeface);
        EXPECT_EQ (label.getFont().getTypefaceStyle(), f.style);
        EXPECT_EQ (label.getFont().getHeight(), (float) f.height);
    }

    probe.CallIdDouble (op::setLabelFontHorizontalScale, id, 0.0);
    EXPECT_EQ (label.getFont().getHorizontalScale(), 1.0f) << "0 or less means 1";
    probe.CallIdDouble (op::setLabelFontHorizontalScale, id, 0.75);
    EXPECT_EQ (label.getFont().getHorizontalScale(), 0.75f);
    probe.CallIdFloat (op::setLabelFontKerning, id, 0.25f);
    EXPECT_EQ (label.getFont().getExtraKerningFactor(), 0.25f);

    // The channels arrive as red, green, blue, alpha. 0x112 is cut to 0x12, which gives 0xff123456
    // in JUCE's alpha-first order.
    probe.CallIdFourInts (op::setLabelTextColour, id, 0x112, 0x34, 0x56, 0xff);   // the low byte of each
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff123456));
    const std::pair<int, int> colourOperations[] = {
        { op::setLabelBackgroundColour, juce::Label::backgroundColourId },
        { op::setLabelOutlineColour, juce::Label::outlineColourId },
        { op::setLabelEditBackgroundColour, juce::Label::backgroundWhenEditingColourId },
        { op::setLabelEditTextColour, juce::Label::textWhenEditingColourId },
        { op::setLabelEditOutlineColour, juce::Label::outlineWhenEditingColourId },
    };
    for (const auto& [position, colourId] : colourOperations)
    {
        // The operation's own number serves as the red value, so an operation wired to the wrong
        // colour would show up. A position of 300, for example, would give 300 & 0xff = 0x2c and
        // the colour 0x042c0203.
        probe.CallIdFourInts (position, id, position, 2, 3, 4);
        EXPECT_EQ (label.findColour (colourId), juce::Colour (0x04000203u | ((uint32_t) (position & 0xff) << 16)))
            << "position " << position;
    }

    // Hover colouring: the hover colour while the mouse is over the label, the normal colour after.
    probe.CallIdFourInts (op::setLabelHoverColour, id, 255, 0, 0, 255);
    probe.CallIdInt (op::setLabelHoverHighlight, id, 1);
    EXPECT_TRUE (TakesClicks (label));
    label.mouseMove (MouseAt (label, { 3, 3 }, noButton));
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xffff0000));
    label.mouseExit (MouseAt (label, { 3, 3 }, noButton));
    // This is the colour set near the start of the test: hovering must not overwrite the normal
    // colour, which is needed again on exit.
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff123456));

    probe.CallIdInt (op::setLabelMultiLine, id, 1);
    EXPECT_EQ (label.getProperties()["multiLine"].toString(), "on");
    probe.CallIdInt (op::setLabelMultiLine, id, 0);
    EXPECT_EQ (label.getProperties()["multiLine"].toString(), "");
    probe.CallIdInt (op::setLabelMaxLines, id, 3);
    EXPECT_EQ ((int) label.getProperties()["maxLines"], 3);
    probe.CallIdFloat (op::setLabelLineSpacing, id, 4.5f);
    EXPECT_EQ (label.GetLineSpacing(), 4.5f);
    probe.CallIdInt (op::setLabelBorder, id, 3);
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (3));
    probe.CallIdInt (op::setLabelJustification, id, juce::Justification::topRight);
    EXPECT_EQ (label.getJustificationType(), juce::Justification::topRight);
    EXPECT_EQ (label.getMinimumHorizontalScale(), 0.0f);

    EXPECT_TRUE (probe.Reports (0).isEmpty()) << "settings are never reported";
}
