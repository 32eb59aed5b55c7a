// GuiManager's commands: the table the command manager sees, the keys as the window system hands them over (Ctrl
// with a letter arrives as a control character), zoom steps, new preset with and without the question, MIDI panic
// and undo/redo of a knob change.
#include "support/DialogHost.h"

#include "controls/JYKnob.h"
#include "core/JYPrefs.h"
#include "dialogs/SafeMsgDialog.h"
#include "support/ProbeControls.h"
#include "support/SyntheticMouse.h"

namespace
{
using namespace oxnel::test;

class GuiManagerCommands : public EditorTest
{
};

const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys ctrlShift { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier };

/** Ctrl with a letter as X reports it: the letter as key code, the control character as text. */
juce::KeyPress CtrlLetterFromX (char letter)
{
    // Counts from 'a', so the letter must be lower case: 'n' gives 14, which is 0x0e, and 'k'
    // gives 11.
    return juce::KeyPress (letter, ctrl, (juce::juce_wchar) (letter - 'a' + 1));
}

TEST_F (GuiManagerCommands, TheTableOfCommands)
{
    StartedProcessor run;
    auto& gui = run.Gui();

    juce::Array<juce::CommandID> ids;
    gui.getAllCommands (ids);
    ASSERT_EQ (ids.size(), 16);

    struct Row
    {
        const char* name;
        const char* category;
        juce::KeyPress key;
        bool enabledAtStart;
    };
    using juce::KeyPress;
    // The order matters: row i describes command 0x7000 + i, so New Preset with Shift is 0x7001
    // and MIDI Panic is 0x700F. A row inserted in the middle would shift the ids that the other
    // tests use.
    const Row rows[] = {
        { "New Preset", "Presets", KeyPress ('n', ctrl, 0), true },
        { "New Preset", "Presets", KeyPress ('n', ctrlShift, 0), true },
        { "Save Preset", "Presets", KeyPress ('s', ctrl, 0), false },
        { "Save Preset", "Presets", KeyPress ('s', ctrlShift, 0), false },
        { "Undo", "Application", KeyPress ('z', ctrl, 0), false },
        { "Redo", "Application", KeyPress ('y', ctrl, 0), false },
        { "Show/Hide MIDI Mapping", "Application", KeyPress ('2', ctrl, 0), true },
        { "Show/Hide MPE Mapping", "Application", KeyPress ('1', ctrl, 0), true },
        { "Zoom to 100%", "Application", KeyPress ('0'), true },
        { "Zoom In", "Application", KeyPress ('=', ctrl, 0), true },
        { "Zoom Out", "Application", KeyPress ('-', ctrl, 0), true },
        { "Next Preset", "Presets", KeyPress (KeyPress::rightKey, ctrl, 0), true },
        { "Previous Preset", "Presets", KeyPress (KeyPress::leftKey, ctrl, 0), true },
        { "Show/Hide QWERTY Keyboard", "Application", KeyPress ('k', ctrl, 'k'), true },
        { "Show/Hide Cables", "Application", KeyPress ('D', ctrl, 0), true },
        { "MIDI Panic!", "Application", KeyPress ('m', ctrl, 'm'), true },
    };

    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE (juce::String::toHexString (ids[i]));
        EXPECT_EQ (ids[i], 0x7000 + i);
        juce::ApplicationCommandInfo info (ids[i]);
        gui.getCommandInfo (ids[i], info);
        EXPECT_EQ (info.shortName, rows[i].name);
        EXPECT_EQ (info.categoryName, rows[i].category);
        ASSERT_EQ (info.defaultKeypresses.size(), 1);
        // The parts are compared one by one because JUCE's own comparison of key presses ignores
        // the case of letters and lets a zero text character match any other. Here 'D' and 'd', or
        // 0 and 'k', count as different.
        const auto& key = info.defaultKeypresses[0];
        EXPECT_EQ (key.getKeyCode(), rows[i].key.getKeyCode());
        EXPECT_EQ (key.getModifiers(), rows[i].key.getModifiers());
        EXPECT_EQ (key.getTextCharacter(), rows[i].key.getTextCharacter());
        // A set flag means disabled, so the test is turned round to match the row. Saving, undo
        // and redo start disabled, as nothing has been changed yet.
        EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, rows[i].enabledAtStart);
    }

    // A modified preset can be saved; one with a preset id over its file.
    gui.SetPresetModified (true, false);
    run.Presets().GetCurrentPreset().presetID = "id-1";
    for (const juce::CommandID id : { 0x7002, 0x7003 })
    {
        juce::ApplicationCommandInfo info (id);
        gui.getCommandInfo (id, info);
        EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0) << id;
    }

    // Outside the table: nothing described, nothing performed.
    juce::ApplicationCommandInfo outside (0x7010);
    // 0x7010 is the first id past the table. 0x700E is a different case: it is described and
    // enabled, but performing it still returns false while there is no cable layer.
    gui.getCommandInfo (0x7010, outside);
    EXPECT_TRUE (outside.shortName.isEmpty());
    EXPECT_FALSE (gui.perform (juce::ApplicationCommandTarget::InvocationInfo (0x7010)));
    EXPECT_FALSE (gui.perform (juce::ApplicationCommandTarget::InvocationInfo (0x700E))) << "no cable layer";
}

TEST_F (GuiManagerCommands, ZoomStepsInWholePercentWithinFiftyAndOneFifty)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    // createEditorIfNeeded leaves the editor to its caller, so this pointer owns it. It is
    // declared after the processor and before the window, so the window is destroyed first and the
    // processor last.
    std::unique_ptr<juce::AudioProcessorEditor> editor (run.processor->createEditorIfNeeded());
    OffscreenWindow window (*editor, editor->getWidth(), editor->getHeight());
    window.AcceptFocus();
    gui.grabKeyboardFocus();

    struct Case
    {
        double from;
        juce::KeyPress key;
        double to;
    };
    // A step is ten percent, taken from the whole percent: 1.234 counts as 123 and gives 133 or
    // 113. From 1.45 a step would reach 1.55 and stops at 1.50; from 0.55 it would reach 0.45 and
    // stops at 0.50.
    const Case cases[] = {
        { 1.45, juce::KeyPress ('=', ctrl, '='), 1.50 },
        { 1.50, juce::KeyPress ('=', ctrl, '='), 1.50 },
        { 0.55, juce::KeyPress ('-', ctrl, '-'), 0.50 },
        { 0.50, juce::KeyPress ('-', ctrl, '-'), 0.50 },
        { 1.234, juce::KeyPress ('=', ctrl, '='), 1.33 },
        { 1.234, juce::KeyPress ('-', ctrl, '-'), 1.13 },
        { 1.3, juce::KeyPress ('0', {}, '0'), 1.0 },
        { 1.3, juce::KeyPress ('0', ctrl, '0'), 1.3 },  // only the key alone
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        gui.SetZoom (c.from, false);
        // The starting scale has to be reached before the step can be judged. The tolerance allows
        // for a window of whole pixels, which may not give the scale exactly.
        ASSERT_NEAR (GuiManager::GetComponentScale (gui), c.from, 0.004);
        window.PressKey (c.key);
        EXPECT_NEAR (GuiManager::GetComponentScale (gui), c.to, 0.004) << c.key.getTextDescription();
    }
}

TEST_F (GuiManagerCommands, NewPresetAsksFirstOnlyWhenItShould)
{
    DialogHost host;
    auto& gui = host.Gui();
    auto& presets = host.run.Presets();
    auto& box = gui.GetMessageDialog();
    auto& values = JYPrefs::GetInstance()->values;
    gui.grabKeyboardFocus();

    struct Case
    {
        bool modified, askToSave;
        juce::KeyPress key;
        bool asks;
    };
    // The question needs both a modified preset and the preference, and Shift skips it even then.
    // 0x0e is the control character for N, the same text as without Shift.
    const Case cases[] = {
        { true, true, CtrlLetterFromX ('n'), true },
        { true, true, juce::KeyPress ('N', ctrlShift, 0x0e), false },
        { true, false, CtrlLetterFromX ('n'), false },
        { false, true, CtrlLetterFromX ('n'), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription() + (c.modified ? " modified" : "") + (c.askToSave ? " ask" : ""));
        values.bAskToSave = c.askToSave;
        // The name is a marker: "Lead" afterwards means the preset was left alone, an empty name
        // means the blank one has replaced it.
        presets.GetCurrentPreset().name = "Lead";
        gui.SetPresetModified (c.modified, false);

        EXPECT_TRUE (host.Press (c.key));
        EXPECT_EQ (box.IsOpen(), c.asks);
        if (c.asks)
        {
            EXPECT_EQ (box.GetFrame()->GetDialogId(), "newDoc");
            EXPECT_EQ (box.GetFrame()->GetTitle(), "Save Your Changes?");
            EXPECT_EQ (box.GetBody().getText(), "Would you like to save your changes before proceeding?");
            EXPECT_EQ (presets.GetCurrentPreset().name, "Lead") << "nothing happens before the answer";
            box.GetFrame()->CloseDialog();
        }
        else
        {
            EXPECT_EQ (presets.GetCurrentPreset().name, "") << "the blank preset";
            EXPECT_FALSE (gui.IsPresetModified());
        }
    }
    // The preferences are one instance shared beyond this test, so the question is left switched
    // off.
    values.bAskToSave = false;
}

TEST_F (GuiManagerCommands, MidiPanicTellsTheModuleAndNeedsNone)
{
    {
        DialogHost host;
        host.Gui().grabKeyboardFocus();
        EXPECT_TRUE (host.Press (CtrlLetterFromX ('m')));
        EXPECT_TRUE (host.run.probe.GetEvents().contains ("HandleMessage 43 0 0 0"));

        // While a modal dialog asks, the keys under it do nothing.
        host.run.probe.Reset();
        host.Gui().ShowMsgDialog ("ModuleMessage", "Note", "Done.", 3, false, {});
        PumpMessages();
        // The press is not taken at all. The check after it relies on the Reset above, as the
        // event of the first panic would otherwise still be found.
        EXPECT_FALSE (host.Press (CtrlLetterFromX ('m')));
        EXPECT_FALSE (host.run.probe.GetEvents().contains ("HandleMessage 43 0 0 0"));
    }

    auto processor = MakeProcessorWithoutModule();
    // Performed directly, without a window or a key. It returns true although there is no module
    // to tell.
    EXPECT_TRUE (processor->GetCore()->GetGuiManager()->perform (juce::ApplicationCommandTarget::InvocationInfo (0x700F)));
}

TEST_F (GuiManagerCommands, CtrlZAndCtrlYUndoAndRedoAKnobChange)
{
    ProbeControls probe;
    namespace op = hostabi::op;
    const int id = probe.CreateKnob (0, "Cutoff", 0.0, 1.0, 0.5);
    auto* knob = probe.FindAs<JYKnob> (id);
    ASSERT_NE (knob, nullptr);
    knob->setBounds (0, 0, 60, 60);
    probe.CallIdInt (op::setControlInteractive, id, 1);
    probe.CallIdInt (op::setControlAutomationIndex, id, 0);

    OffscreenWindow window (probe.Gui(), 800, 537);
    window.AcceptFocus();
    // A drag of 50 pixels straight up, ending above the knob, raises the value. The exact result
    // depends on how the knob scales a drag, so it is read back and compared with the start.
    SyntheticMouse (*knob).DragThrough ({ 30.0f, 30.0f }, { { 30.0f, -20.0f } });
    const double changed = knob->getValue();
    ASSERT_GT (changed, 0.5);

    probe.Gui().grabKeyboardFocus();
    EXPECT_TRUE (window.PressKey (CtrlLetterFromX ('z')));
    // One undo returns to the start value, so the whole drag counts as a single step.
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.5);
    EXPECT_TRUE (window.PressKey (CtrlLetterFromX ('y')));
    EXPECT_DOUBLE_EQ (knob->getValue(), changed);

    // With nothing left to redo the key does nothing.
    EXPECT_FALSE (window.PressKey (CtrlLetterFromX ('y')));
}

// The table holds 'k' as the text of this command, while X sends character 11. JUCE finds two key
// presses unequal when both have text and it differs, so a plain comparison with the table would
// miss. Both forms must reach the same command.
TEST_F (GuiManagerCommands, CtrlKReachesItsCommandAsXReportsIt)
{
    DialogHost host;
    host.Gui().grabKeyboardFocus();

    struct Probe : juce::ApplicationCommandManagerListener
    {
        void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo& info) override
        {
            invoked.add (info.commandID);
        }
        void applicationCommandListChanged() override {}
        juce::Array<juce::CommandID> invoked;
    } heard;
    auto& commands = host.Gui().GetCommandManager();
    commands.addListener (&heard);

    for (const auto& [key, command] : { std::pair { CtrlLetterFromX ('k'), 0x700D },
                                        { juce::KeyPress ('k', ctrl, 'k'), 0x700D },
                                        { CtrlLetterFromX ('m'), 0x700F },
                                        { juce::KeyPress ('m', ctrl, 'm'), 0x700F } })
    {
        // Cleared for each key, so that the exact comparison below shows one invocation and no
        // second one.
        heard.invoked.clear();
        EXPECT_TRUE (host.Press (key)) << key.getTextDescription();
        PumpMessages();
        EXPECT_EQ (heard.invoked, juce::Array<juce::CommandID> { command }) << key.getTextDescription();
    }
    // Must come before heard goes out of scope. It is destroyed before the host, whose command
    // manager would otherwise keep a dangling pointer.
    commands.removeListener (&heard);
}
} // namespace
