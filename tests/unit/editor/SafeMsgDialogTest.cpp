// The message box over a real GuiManager: its layout for each kind of question, its keys and default focus, the
// text question, what one question leaves for the next, its log line, and questions asked by an owner while it
// handles the previous answer.
#include "support/DialogHost.h"

#include "dialogs/SafeMsgDialog.h"
#include "support/LogCapture.h"

namespace
{
using namespace oxnel::test;

// The fixture is empty. The tests share the BoxOnHost helper instead, which gives each of them a
// host, a recording owner and one box that is asked several questions in turn.
class SafeMsgDialogTest : public EditorTest
{
};

/** A box of its own over the host's GuiManager, answering to a recording owner. */
struct BoxOnHost
{
    // The box takes pointers to the host's parts and to the owner, so it must be declared last
    // among the members: it is then built after them and destroyed before them.
    BoxOnHost() : box (&host.Core(), &owner, &host.Gui()) {}

    /** Presses the key and lets the click it triggers arrive. */
    void Press (const juce::KeyPress& key)
    {
        host.Press (key);
        PumpMessages();
    }

    DialogHost host;
    RecordingOwner owner;
    SafeMsgDialog box;
};

const juce::String longBody = "This text is far longer than what fits on one line of the box: it goes on and on, "
                              "word after word, until the layout has to wrap it onto several lines of text.";

TEST_F (SafeMsgDialogTest, EachKindOfQuestionIsLaidOutAndOpensWithItsFocus)
{
    BoxOnHost on;
    auto& box = on.box;

    // Each case asks one kind of question and lists the buttons, positions and focus expected from
    // it.
    struct Case
    {
        const char* name;
        std::function<void()> ask;
        juce::StringArray buttons;        // left to right
        juce::Array<int> buttonRights;    // distance of each button's x from the box's right edge; 0: centred
        int focusedButton;                // -1: the text field
    };
    // Buttons are 70 px wide with 10 px gaps, counted from the right edge. The last one starts at
    // width - 80, the one before it at width - 160 and a third at width - 240. In the second case
    // the empty caption must fall back to "No".
    const Case cases[] = {
        { "message", [&] { box.ShowMessage ("m", SafeMsgDialog::informationIcon, "Note", "Short."); },
          { "OK" }, { 0 }, 0 },
        { "yes/no", [&] { box.AskYesNo ("q", SafeMsgDialog::warningIcon, "Sure?", "Really?", "Go", ""); },
          { "Go", "No" }, { 160, 80 }, 1 },
        { "yes/no with toggle", [&] { box.AskYesNoWithToggle ("t", 1, "Sure?", "Really?", "Always"); },
          { "Yes", "No" }, { 160, 80 }, 0 },
        { "yes/no/cancel", [&] { box.AskYesNoCancel ("c", "Save?", "Save first?"); },
          { "Yes", "No", "Cancel" }, { 240, 160, 80 }, 2 },
        { "text", [&] { box.AskForText ("x", "Name", "Name it:", "Default"); },
          { "OK", "Cancel" }, { 160, 80 }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // No question is answered before the next is asked, so each one replaces an open box. The
        // text question follows one with three buttons and therefore also shows that the third is
        // hidden again.
        c.ask();
        PumpMessages();
        ASSERT_TRUE (box.IsOpen());

        const int width = box.getWidth();
        EXPECT_GE (width, 120);
        EXPECT_GE (box.getHeight(), 80);

        // All three button slots are checked, because the ones this question does not use must be
        // hidden and not just left without a caption.
        for (int i = 0; i < 3; ++i)
        {
            auto& button = box.GetButton (i);
            ASSERT_EQ (button.isVisible(), i < c.buttons.size()) << i;
            if (i >= c.buttons.size())
                continue;
            EXPECT_EQ (button.getButtonText(), c.buttons[i]);
            // The button row starts 10 px below the content, whatever the content consists of.
            EXPECT_EQ (button.getY(), 10 + box.GetContentBottom());
            EXPECT_EQ (button.getWidth(), 70);
            if (c.buttonRights[i] == 0)
                EXPECT_EQ (button.getX(), width / 2 - 35);
            else
                EXPECT_EQ (button.getX(), width - c.buttonRights[i]);
        }

        // Passing false asks whether this very component has the focus, without counting its
        // children.
        if (c.focusedButton >= 0)
            EXPECT_TRUE (box.GetButton (c.focusedButton).hasKeyboardFocus (false));
        else
            EXPECT_TRUE (box.GetTextField()->hasKeyboardFocus (false));
    }
}

TEST_F (SafeMsgDialogTest, BodyTextSitsBesideTheIconAndWrapsAtFiveHundred)
{
    BoxOnHost on;
    auto& box = on.box;

    // The short message supplies the width and the one-line height that the long text is compared
    // with further down.
    box.ShowMessage ("m", SafeMsgDialog::informationIcon, "Note", "Short.");
    EXPECT_EQ (box.GetIcon().getBounds(), juce::Rectangle<int> (10, 10, 46, 46));
    // Margin, icon and margin again: 10 + 46 + 10 = 66.
    EXPECT_EQ (box.GetBody().getX(), 66);
    EXPECT_EQ (box.GetBody().getY(), 10);
    const int shortWidth = box.getWidth();
    const int oneLineHeight = box.GetBody().getHeight();

    box.ShowMessage ("m", SafeMsgDialog::noIcon, "Note", longBody);
    EXPECT_EQ (box.GetIcon().getWidth(), 0);
    // With an icon width of 0 the same sum gives 10 + 0 + 10 = 20.
    EXPECT_EQ (box.GetBody().getX(), 20) << "the empty icon still has its margin";
    EXPECT_LE (box.GetBody().getWidth(), 500);
    // The lower bound catches a layout that wraps far too early, which the limit of 500 alone
    // would let through.
    EXPECT_GT (box.GetBody().getWidth(), 300);
    EXPECT_EQ (box.getWidth(), box.GetBody().getRight() + 10) << "no wider than the text needs";
    EXPECT_GT (box.GetBody().getHeight(), oneLineHeight) << "several lines";
    EXPECT_GT (box.getWidth(), shortWidth);

    // A text field widens a narrow box to 250.
    box.AskForText ("x", "Name", "Name:", "");
    EXPECT_EQ (box.getWidth(), 250);
    EXPECT_EQ (box.GetTextField()->getX(), 66);
    // The field starts at the same x as the body text and ends 10 px before the right edge of the
    // 250 px box, which leaves it 174 px wide.
    EXPECT_EQ (box.GetTextField()->getRight(), 240);
}

TEST_F (SafeMsgDialogTest, KeysAnswerWithTheirButtonsResults)
{
    BoxOnHost on;
    auto& box = on.box;

    // The expected answer is the owner's recorded call: the word, the question's id, the button's
    // result and the data passed along. Yes gives 3, No 2, OK 1 and Cancel 0. Without data the
    // text ends in a space.
    struct Case
    {
        std::function<void()> ask;
        juce::KeyPress key;
        juce::String answer;
    };
    const Case cases[] = {
        { [&] { box.AskYesNoCancel ("c", "Save?", "Save first?", {}, {}, {}, "data"); }, juce::KeyPress ('y'), "result c 3 data" },
        { [&] { box.AskYesNoCancel ("c", "Save?", "Save first?", {}, {}, {}, "data"); }, juce::KeyPress ('n'), "result c 2 data" },
        { [&] { box.AskYesNoCancel ("c", "Save?", "Save first?", {}, {}, {}, "data"); }, juce::KeyPress ('c'), "result c 0 data" },
        { [&] { box.AskYesNo ("q", 1, "Sure?", "Really?"); }, juce::KeyPress ('y'), "result q 3 " },
        { [&] { box.ShowMessage ("m", 3, "Note", "Done."); }, juce::KeyPress ('o'), "result m 1 " },
        { [&] { box.ShowMessage ("m", 3, "Note", "Done."); }, juce::KeyPress (juce::KeyPress::returnKey), "result m 1 " },
        { [&] { box.AskYesNo ("q", 1, "Sure?", "Really?"); }, juce::KeyPress ('o'), "" },  // not this box's key
        { [&] { box.AskYesNo ("q", 1, "Sure?", "Really?"); }, juce::KeyPress (juce::KeyPress::escapeKey), "closed q" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        // Cleared before asking, so that the record holds what this question alone caused.
        on.owner.calls.clear();
        c.ask();
        PumpMessages();
        on.Press (c.key);

        // "shown|result c 3 data" becomes "result c 3 data". The second replace is for a box that
        // got no answer, where the record is just "shown" with no separator and has to become
        // empty.
        EXPECT_EQ (on.owner.calls.joinIntoString ("|").replace ("shown|", "").replace ("shown", ""), c.answer);
        // An ignored key leaves the box open, while any recorded result or close must have shut
        // it. The box left open is replaced by the next case's question.
        EXPECT_EQ (box.IsOpen(), c.answer.isEmpty());
    }
}

TEST_F (SafeMsgDialogTest, ATextQuestionOpensSelectedAndReturnsItsText)
{
    BoxOnHost on;
    auto& box = on.box;
    juce::String readInside;
    // The text is read inside the callback because the field is removed once the question has been
    // answered. This is the moment at which an owner has to fetch it.
    on.owner.onResult = [&] (const juce::String&, int) { readInside = box.GetInputText(); };

    box.AskForText ("importPresetName", "Collection", "Name the collection:", "Drums", 42);
    PumpMessages();
    auto* field = box.GetTextField();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getName(), "Text Input");
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    // The default text is selected, so the first typed character replaces it: after K the answer
    // is "K" and not "DrumsK".
    EXPECT_EQ (field->getHighlightedText(), "Drums");

    on.Press (juce::KeyPress ('K', juce::ModifierKeys::shiftModifier, 'K'));
    on.Press (juce::KeyPress (juce::KeyPress::returnKey));
    // The last part is the 42 passed to AskForText, handed back unchanged with the result.
    EXPECT_TRUE (on.owner.calls.contains ("result importPresetName 1 42"));
    EXPECT_EQ (readInside, "K");
    EXPECT_EQ (box.GetTextField(), nullptr) << "the field goes with the answered question";
    EXPECT_EQ (box.GetInputText(), "");

    // Escape closes through the owner and answers nothing.
    on.owner.calls.clear();
    box.AskForText ("importPresetName", "Collection", "Name the collection:", "Drums");
    PumpMessages();
    on.Press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (on.owner.calls.joinIntoString ("|").replace ("shown|", ""), "closed importPresetName");
    EXPECT_FALSE (box.IsOpen());
}

TEST_F (SafeMsgDialogTest, NoToggleOrTextFieldIsLeftForTheNextQuestion)
{
    BoxOnHost on;
    auto& box = on.box;
    bool toggleReadInside = false;
    // The id keeps later answers from overwriting the flag, since the plain message that follows
    // each case also delivers a result.
    on.owner.onResult = [&] (const juce::String& id, int)
    {
        if (id == "t")
            toggleReadInside = box.IsToggleOn();
    };

    struct Case
    {
        const char* name;
        std::function<void()> first;
        std::function<void()> answer;
    };
    // The cases cover the ways a question can end: answered, closed by its frame or replaced while
    // still open. Calling buttonClicked directly delivers the answer at once, whereas triggerClick
    // needs the queue to run.
    const Case cases[] = {
        { "toggle, answered", [&] { box.AskYesNoWithToggle ("t", 1, "Sure?", "Really?", "Don't ask again"); },
          [&] { box.GetToggle().setToggleState (true, juce::dontSendNotification); box.buttonClicked (&box.GetButton (0)); } },
        { "toggle, closed", [&] { box.ShowMessageWithToggle ("t", 3, "Note", "Done.", "Don't show again"); },
          [&] { box.GetFrame()->GetCloseButton().triggerClick(); PumpMessages(); } },
        { "text, answered", [&] { box.AskForText ("x", "Name", "Name:", "a"); },
          [&] { box.buttonClicked (&box.GetButton (0)); } },
        { "text, replaced", [&] { box.AskForText ("x", "Name", "Name:", "a"); }, [] {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.first();
        // Makes sure that the first question really showed its extra control. Otherwise the checks
        // after the plain message would pass without proving anything.
        EXPECT_TRUE (box.GetToggle().isVisible() || box.GetTextField() != nullptr);
        c.answer();
        box.ShowMessage ("m", 3, "Next", "Plain.");
        EXPECT_FALSE (box.GetToggle().isVisible());
        EXPECT_EQ (box.GetTextField(), nullptr);
        // Answers the plain message, so that the next case starts from a closed box.
        box.buttonClicked (&box.GetButton (0));
    }
    EXPECT_TRUE (toggleReadInside) << "the owner reads the toggle while it handles the answer";
}

TEST_F (SafeMsgDialogTest, EveryBoxIsLogged)
{
    BoxOnHost on;
    // The capture must exist before the first box is shown. Neither box is answered, so the lines
    // come from showing them.
    LogCapture log;
    on.box.ShowMessage ("m", 2, "Careful", "Mind the gap.");
    on.box.AskForText ("x", "Name", "Name it:", "");
    const auto lines = log.Lines().joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("MsgDlg: Careful. Body => Mind the gap.")) << lines;
    EXPECT_TRUE (lines.contains ("MsgDlg: Name. Body => Name it:")) << lines;
}

TEST_F (SafeMsgDialogTest, AQuestionAskedWhileTheOwnerHandlesAnAnswerStaysOpen)
{
    BoxOnHost on;
    auto& box = on.box;

    // An import that fails while its name is being answered says so on the same box; so does an owner that asks
    // again when the player closes the box.
    on.owner.onResult = [&] (const juce::String& id, int)
    {
        if (id == "importPresetName")
            box.ShowMessage ("errorImporting", SafeMsgDialog::warningIcon, "Error", "The collection was not imported.");
    };
    int asked = 0;
    on.owner.onClosed = [&] (const juce::String& id)
    {
        // Both "askAgain" and "askedAgain" start with "ask", so the first two closes each bring up
        // a new question. Other ids do not reach the counter, and the limit of 2 lets a later
        // close go through.
        if (id.startsWith ("ask") && ++asked <= 2)
            box.AskYesNo ("askedAgain", 1, "Really close?", "Close without saving?");
    };

    box.AskForText ("importPresetName", "Collection", "Name the collection:", "Drums");
    PumpMessages();
    on.Press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (box.IsOpen()) << "the error stays up";
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "errorImporting");
    EXPECT_EQ (box.GetTextField(), nullptr);
    // The box was shown again while its frame was still on the stack, so a count of 1 rules out a
    // second entry for the same frame.
    EXPECT_EQ (on.host.Manager().GetModalDialogs().size(), 1);
    EXPECT_NE (on.host.Manager().GetBackground()->getParentComponent(), nullptr) << "still dimmed";

    // The owner asks nothing new for this id, so the box closes normally and the record shows that
    // the second question got its own answer.
    on.Press (juce::KeyPress ('o'));
    EXPECT_TRUE (on.owner.calls.contains ("result errorImporting 1 "));
    EXPECT_FALSE (box.IsOpen());

    box.ShowMessage ("askAgain", 3, "Note", "Close me.");
    PumpMessages();
    // The first round closes "askAgain" and the second closes the "askedAgain" that replaced it.
    // The question must survive both times, although the owner lets the box close.
    for (int round = 0; round < 2; ++round)
    {
        box.GetFrame()->GetCloseButton().triggerClick();
        PumpMessages();
        ASSERT_TRUE (box.IsOpen()) << round;
        EXPECT_EQ (box.GetFrame()->GetDialogId(), "askedAgain");
    }

    // An answer goes through onResult and not onClosed, which ends the chain and must leave the
    // stack empty.
    on.Press (juce::KeyPress ('y'));
    EXPECT_TRUE (on.owner.calls.contains ("result askedAgain 3 "));
    EXPECT_FALSE (box.IsOpen());
    EXPECT_TRUE (on.host.Manager().GetModalDialogs().isEmpty());
}
} // namespace
