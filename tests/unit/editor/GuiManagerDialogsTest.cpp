// GuiManager's answers to its questions, given through the real message box: the new-preset question, the module's
// questions and messages, "unlearn all", the MPE warning's toggle, and a box closed without an answer; and the
// message that names the player's files set aside as damaged.
#include "support/DialogHost.h"

#include <thread>

#include "core/JYPrefs.h"
#include "dialogs/SafeMsgDialog.h"
#include "platform/DamagedFiles.h"
#include "presets/SavePresetWindow.h"
#include "support/LogCapture.h"

namespace
{
using namespace oxnel::test;

// Opens the manager's message box in the ways the editor does, answers it through its own buttons,
// and checks what the answer changed. A DialogHost supplies a running instance with its editor.
// Answer finds the shown button for a result code and clicks it, and the checks then look at the
// box, the probe module's events, the undo manager or the preferences. Preferences and
// damaged-file notices are shared by the whole process, so tests set or drain them before relying
// on them. Clicks made with triggerClick and notices raised on other threads arrive only once the
// message loop has been pumped.
class GuiManagerDialogs : public EditorTest
{
};

/** Presses the shown button that answers with this result. */
void Answer (SafeMsgDialog& box, int result)
{
    auto* button = box.FindShownButton (result);
    // A failed assertion returns from this helper only, not from the calling test. It still keeps
    // a null button from reaching the box.
    ASSERT_NE (button, nullptr) << result;
    // Handing the click straight to the listener handles the answer before this call returns.
    // triggerClick would only post it, and callers would have to pump messages first.
    box.buttonClicked (button);
}

TEST_F (GuiManagerDialogs, TheNewPresetQuestionsAnswers)
{
    DialogHost host;
    auto& gui = host.Gui();
    auto& presets = host.run.Presets();
    auto& box = gui.GetMessageDialog();
    // Turns the question on. The preference outlives this test's host, so the last line turns it
    // off again.
    JYPrefs::GetInstance()->values.bAskToSave = true;

    struct Case
    {
        int answer;
        bool blankPreset;
        bool saveWindow;
    };
    // Cancel leaves preset and mark as they were. No makes the blank preset and drops the mark.
    // Yes keeps the old preset for now and opens the save window. Yes has to come last, because
    // its window stays open and would fail the saveWindow check of a case after it.
    const Case cases[] = {
        { SafeMsgDialog::resultCancel, false, false },
        { SafeMsgDialog::resultNo, true, false },
        { SafeMsgDialog::resultYes, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        // Name and mark are set again for each case, since the No case leaves a nameless, unmarked
        // preset and the question is about unsaved changes.
        presets.GetCurrentPreset().name = "Lead";
        gui.SetPresetModified (true, false);

        gui.NewPreset (false);
        ASSERT_TRUE (box.IsOpen());
        Answer (box, c.answer);
        PumpMessages();

        EXPECT_FALSE (box.IsOpen());
        EXPECT_EQ (presets.GetCurrentPreset().name.isEmpty(), c.blankPreset);
        // Mark and blank preset are opposites here: only the answer that throws the edits away
        // clears the mark.
        EXPECT_EQ (gui.IsPresetModified(), ! c.blankPreset);
        EXPECT_EQ (presets.GetSaveWindow().IsOpen(), c.saveWindow) << "Yes opens the save window";
    }
    // Closes the window that the Yes case left open. The click is posted, hence the pump after it.
    presets.GetSaveWindow().GetCancelButton().triggerClick();
    PumpMessages();
    JYPrefs::GetInstance()->values.bAskToSave = false;
}

TEST_F (GuiManagerDialogs, ModuleQuestionsAnswerWithTheirTagAndClosingAnswersNothing)
{
    DialogHost host;
    auto& gui = host.Gui();
    auto& box = gui.GetMessageDialog();

    // Result 3 must reach the module as message 48 with a first argument of 1, result 2 as the
    // same message with 0.
    for (const auto& [result, event] : { std::pair { 3, "HandleMessage 48 1 0 0" }, { 2, "HandleMessage 48 0 0 0" } })
    {
        // Without the reset, the events of an earlier pass could satisfy the check.
        host.run.probe.Reset();
        gui.ShowMsgDialog ("ModuleQuestion", "Reset?", "Reset all?", 1, true, "tag-9");
        EXPECT_EQ (box.GetIcon().getWidth(), 46);
        Answer (box, result);
        EXPECT_TRUE (host.run.probe.GetEvents().contains (event)) << result;
        // The tag given to ShowMsgDialog comes back with the answer, which lets the module tell
        // which of its questions was answered.
        EXPECT_STREQ (host.run.probe.GetRecord().lastAnswerTag, "tag-9");
    }

    // Closed with the close button or Escape: the box goes, the module hears nothing.
    for (const bool escape : { false, true })
    {
        host.run.probe.Reset();
        gui.ShowMsgDialog ("ModuleQuestion", "Reset?", "Reset all?", 1, true, "tag-9");
        PumpMessages();
        if (escape)
            host.Press (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            box.GetFrame()->GetCloseButton().triggerClick();
        PumpMessages();
        EXPECT_FALSE (box.IsOpen()) << escape;
        // StringArray::contains compares whole entries, so the events are joined first. The search
        // then finds message 48 whatever its arguments are.
        EXPECT_FALSE (host.run.probe.GetEvents().joinIntoString ("|").contains ("HandleMessage 48")) << escape;
    }

    // A module message only closes.
    host.run.probe.Reset();
    // The fifth argument is false for a message with only an OK button and true for a question.
    gui.ShowMsgDialog ("ModuleMessage", "Note", "Done.", 3, false, {});
    Answer (box, SafeMsgDialog::resultOk);
    EXPECT_FALSE (box.IsOpen());
    EXPECT_FALSE (host.run.probe.GetEvents().joinIntoString ("|").contains ("HandleMessage 48"));
}

TEST_F (GuiManagerDialogs, UnlearnAllBeginsOneUndoTransaction)
{
    DialogHost host;
    auto& gui = host.Gui();
    auto& box = gui.GetMessageDialog();
    auto& undo = gui.GetUndoManager();

    // Result 2 must leave the empty name set at the top of the loop. Result 3 must replace it with
    // the name that the undo history shows.
    for (const auto& [result, transaction] : { std::pair { 2, "" }, { 3, "Unlearn MIDI" } })
    {
        // Gives both passes a known name to start from, so that a changed name can only come from
        // the answer.
        undo.beginNewTransaction ("");
        gui.ShowMsgDialog ("unlearnall", "Are You Sure?", "All controls will be unlearned.", 0, true, {});
        Answer (box, result);
        EXPECT_EQ (undo.getCurrentTransactionName(), transaction) << result;
    }
}

TEST_F (GuiManagerDialogs, TheMpeWarningsToggleDecidesWhetherItShowsAgain)
{
    DialogHost host;
    auto& gui = host.Gui();
    auto& box = gui.GetMessageDialog();
    auto& values = JYPrefs::GetInstance()->values;

    // Ticked comes first, so the second pass also proves that the preference is switched back on
    // and that the old tick does not linger.
    for (const bool ticked : { true, false })
    {
        gui.ShowMsgDialog ("mpeWarning", "MPE", "MPE mode changes how controls respond.", 3, false, {}, true,
                           "Don't show this again");
        ASSERT_TRUE (box.GetToggle().isVisible());
        EXPECT_EQ (box.GetToggle().getButtonText(), "Don't show this again");
        // The toggle must start unticked each time the box opens; on the second pass the first
        // pass had left it ticked.
        EXPECT_FALSE (box.GetToggle().getToggleState());
        // Sets the tick without telling listeners, so the preference can change only when the
        // answer is handled.
        box.GetToggle().setToggleState (ticked, juce::dontSendNotification);
        Answer (box, SafeMsgDialog::resultOk);
        EXPECT_EQ (values.bDisplayMPEWarning, ! ticked);
        // The toggle is hidden once the box is answered, so a later question without one does not
        // show it.
        EXPECT_FALSE (box.GetToggle().isVisible());
    }

    // The question form with its toggle.
    gui.ShowMsgDialog ("mpeWarning", "MPE", "Switch MPE on?", 1, true, {}, true, "Don't ask again");
    EXPECT_TRUE (box.GetToggle().isVisible());
    EXPECT_NE (box.FindShownButton (SafeMsgDialog::resultYes), nullptr);
    // With false, hasKeyboardFocus asks about the button itself and not its children: Yes must be
    // the button that the keyboard acts on.
    EXPECT_TRUE (box.FindShownButton (SafeMsgDialog::resultYes)->hasKeyboardFocus (false));
    box.GetFrame()->CloseDialog();
}

/** Lets the message loop run until the condition holds (or a few seconds pass). */
bool PumpUntil (const std::function<bool()>& condition)
{
    // The condition is tested before each pump, so one that already holds costs no waiting. The
    // limit is 250 rounds of 20, or 5000 ms.
    for (int i = 0; i < 250 && ! condition(); ++i)
        PumpMessages (20);
    // Asks once more, so a condition that came true during the last pump still counts.
    return condition();
}

TEST_F (GuiManagerDialogs, FilesSetAsideAreToldOnceByTheFirstManagerOnTheScreenWhenItsBoxIsFree)
{
    DamagedFiles::TakeNotices(); // those of earlier tests
    const auto folder = juce::File (ConfigHome()).getChildFile ("TamselAudio/Files");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto damaged = [&] (const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("damaged"));
        return file;
    };
    // The readers set files aside on the scanner thread, a host's thread or the message thread.
    const auto setAsideOnAnotherThread = [] (const juce::File& file)
    { std::thread ([file] { EXPECT_NE (DamagedFiles::SetAside (file), juce::File()); }).join(); };
    const auto quoted = [] (const juce::File& file) { return file.getFullPathName().quoted(); };
    // The copy stays in the same folder with a suffix added to the whole name: "Oxnel.settings"
    // becomes "Oxnel.settings.damaged".
    const auto keptOf = [] (const juce::File& file) { return file.getSiblingFile (file.getFileName() + ".damaged"); };

    // Lives through the whole test, so it could wrongly take a notice at any point before its own
    // editor is shown.
    StartedProcessor closed; // a plug-in whose editor is not open
    auto& closedBox = closed.Gui().GetMessageDialog();
    {
        // The inner scope takes this host off the screen before the last part, which needs a time
        // with no manager showing.
        DialogHost host;
        auto& box = host.Gui().GetMessageDialog();

        // Two files set aside: one message names both and where their copies lie.
        const auto settings = damaged ("Oxnel.settings"), favourites = damaged ("Favorites-And-Recents.xml");
        // Both threads are joined before any message is pumped, so both notices are waiting when
        // the manager first looks and end up in one box.
        setAsideOnAnotherThread (settings);
        setAsideOnAnotherThread (favourites);
        ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Damaged Files Set Aside");
        EXPECT_EQ (box.GetBody().getText(),
                   "These files could not be read, so what they held is not used. Each was kept under another name:\n"
                       + quoted (settings) + " was kept as " + quoted (keptOf (settings)) + "\n" + quoted (favourites)
                       + " was kept as " + quoted (keptOf (favourites)));
        Answer (box, SafeMsgDialog::resultOk);
        // Pumps well past the answer, giving a repeated notice or the other manager time to show
        // up.
        PumpMessages (600);
        EXPECT_FALSE (box.IsOpen()) << "told once";
        EXPECT_FALSE (closedBox.IsOpen()) << "by one manager";

        // A question on the box is not replaced: the notice waits for the answer.
        host.Gui().ShowMsgDialog ("someQuestion", "Reset?", "Reset all?", SafeMsgDialog::questionIcon, true, {});
        const auto mappings = damaged ("controllers");
        setAsideOnAnotherThread (mappings);
        PumpMessages (600);
        // The box was open before the notice came, so its title is what proves that the question
        // is still there.
        ASSERT_TRUE (box.IsOpen());
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Reset?");
        Answer (box, SafeMsgDialog::resultNo);
        ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
        // One file gets the singular title and a sentence of its own, unlike the list used for
        // two.
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Damaged File Set Aside");
        EXPECT_EQ (box.GetBody().getText(), "The file " + quoted (mappings)
                                                + " could not be read, so what it held is not used. It was kept as "
                                                + quoted (keptOf (mappings)) + ".");
        Answer (box, SafeMsgDialog::resultOk);
    }

    // With no manager on the screen the notice waits; the editor opened next tells it.
    const auto properties = damaged ("plugin_properties");
    setAsideOnAnotherThread (properties);
    PumpMessages (600);
    EXPECT_FALSE (closedBox.IsOpen());
    // The notice has to stay queued while nobody can show it; taking it without a screen would
    // lose it.
    EXPECT_TRUE (DamagedFiles::HasNotices());
    {
        // Puts the second instance's interface into a window, which makes it the manager on the
        // screen.
        OffscreenWindow window (closed.Gui(), 600, 400);
        ASSERT_TRUE (PumpUntil ([&] { return closedBox.IsOpen(); }));
        EXPECT_EQ (closedBox.GetFrame()->GetTitle(), "Damaged File Set Aside");
        EXPECT_TRUE (closedBox.GetBody().getText().contains (quoted (keptOf (properties)))) << closedBox.GetBody().getText();
        Answer (closedBox, SafeMsgDialog::resultOk);
    }
    // Telling the player has emptied the queue, so no notice is left for another manager or test.
    EXPECT_FALSE (DamagedFiles::HasNotices());
}
} // namespace
