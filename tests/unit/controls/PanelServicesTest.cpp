// Host services around the panel, called by the probe module: the about box, the module's messages and questions,
// zooming into a control and controls on the toolbar.

#include <gtest/gtest.h>

#include <thread>

#include "editor/AboutBox.h"
#include "editor/GuiManagerViewport.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "support/LogCapture.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
// Adds the panel services to the probe: each call goes through the module's side, while Box()
// gives the host's message dialog, so a test can ask as the module and answer as the user.
struct ServiceProbe : ProbeControls
{
    SafeMsgDialog& Box() { return Gui().GetMessageDialog(); }

    /** Presses the shown button that answers with this result, as a click would. */
    void Answer (int result)
    {
        // A failed assertion leaves only this helper, and the calling test goes on. The result is
        // streamed to say which button was missing.
        auto* button = Box().FindShownButton (result);
        ASSERT_NE (button, nullptr) << result;
        Box().buttonClicked (button);
    }

    void Call (int position) { Probe().Function<void (*) (int32_t)> ("ProbeCallVoid") (position); }

    void Message (int kind, const char* title, const char* text)
    {
        using Function = void (*) (int32_t, int32_t, const char*, const char*);
        Probe().Function<Function> ("ProbeCallIntTextText") (op::postModuleMessage, kind, title, text);
    }

    void Question (const char* tag, const char* title, const char* text)
    {
        using Function = void (*) (int32_t, const char*, const char*, const char*);
        Probe().Function<Function> ("ProbeCallTextTextText") (op::askModuleQuestion, tag, title, text);
    }
};

} // namespace

TEST (PanelServices, TheAboutBoxIsMadeOnceAndShown)
{
    ServiceProbe probe;
    probe.Gui().setBounds (0, 0, 1000, 600);
    probe.Call (op::showAboutBox);
    auto* box = probe.Gui().GetAboutBox();
    ASSERT_NE (box, nullptr);
    auto* frame = box->GetDialog();
    ASSERT_NE (frame, nullptr);
    EXPECT_TRUE (frame->IsOpen());
    EXPECT_TRUE (box->isVisible());
    EXPECT_EQ (frame->GetHost(), &probe.Gui());
    EXPECT_EQ (box->GetProductName().getText(), "Oxnel");

    // Closing only hides the box. The second call has to bring back the same box in the same frame
    // instead of making new ones.
    frame->CloseDialog();
    probe.Call (op::showAboutBox);
    EXPECT_EQ (probe.Gui().GetAboutBox(), box);
    EXPECT_EQ (box->GetDialog(), frame);
    EXPECT_TRUE (frame->IsOpen());
}

TEST (PanelServices, QuestionsAnswerTheModuleWithTheirTag)
{
    ServiceProbe probe;
    // Button result 3 is Yes and reaches the module as 1.0; result 2 is No and arrives as 0.0.
    for (const auto& [result, answer] : { std::pair { 3, 1.0 }, { 2, 0.0 } })
    {
        SCOPED_TRACE (result);
        // Has to exist before the question is asked, because the line it looks for is logged when
        // the dialog opens.
        LogCapture log;
        probe.Question ("tag-7", "Reset?", "Reset every control?");
        auto& box = probe.Box();
        ASSERT_TRUE (box.IsOpen());
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Reset?");
        EXPECT_EQ (box.GetFrame()->GetDialogId(), "ModuleQuestion");
        EXPECT_EQ (box.GetBody().getText(), "Reset every control?");
        ASSERT_NE (box.FindShownButton (3), nullptr);
        EXPECT_EQ (box.FindShownButton (3)->getButtonText(), "Yes");
        EXPECT_EQ (box.FindShownButton (2)->getButtonText(), "No");
        EXPECT_EQ (box.GetIcon().getImage().getWidth(), 46) << "the question icon";
        EXPECT_TRUE (log.Lines().joinIntoString ("\n").contains ("MsgDlg: Reset?. Body => Reset every control?"));
        EXPECT_STREQ (probe.Record().lastAnswerTag, "") << "nothing reaches the module before the answer";

        probe.Answer (result);
        EXPECT_FALSE (box.IsOpen());
        EXPECT_STREQ (probe.Record().lastAnswerTag, "tag-7");
        EXPECT_EQ (probe.Record().lastAnswer, answer);
        // Empties the recorded tag for the next round, whose check that nothing arrived before the
        // answer would otherwise see "tag-7" from this one. Record() is read-only, hence the cast.
        std::memset (const_cast<probe::Record&> (probe.Record()).lastAnswerTag, 0, sizeof (probe::Record::lastAnswerTag));
    }
}

TEST (PanelServices, MessagesShowAndAreRefusedWhileBlockedOrFromOtherThreads)
{
    ServiceProbe probe;
    auto& box = probe.Box();
    probe.Message (2, "Note", nullptr);
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Note");
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "ModuleMessage");
    EXPECT_EQ (box.GetBody().getText(), "");
    // A message has a single button, result 1, and no Yes button, which sets it apart from a
    // question.
    EXPECT_NE (box.FindShownButton (1), nullptr);
    EXPECT_EQ (box.FindShownButton (3), nullptr);
    EXPECT_EQ (box.GetIcon().getImage().getWidth(), 46) << "the warning icon";
    probe.Answer (1);
    EXPECT_FALSE (box.IsOpen());
    EXPECT_STREQ (probe.Record().lastAnswerTag, "") << "a message sends no answer";

    // Both kinds are tried while blocked. The flag is lifted before the worker starts, so the
    // worker's calls can only be refused because of their thread.
    probe.Gui().moduleDialogsBlocked = true;
    probe.Message (0, "Blocked", "text");
    probe.Question ("t", "Blocked", "text");
    probe.Gui().moduleDialogsBlocked = false;

    std::thread worker ([&]
    {
        probe.Message (0, "Elsewhere", "text");
        probe.Question ("t", "Elsewhere", "text");
    });
    worker.join();
    // Gives a dialog that was merely postponed the time to appear. Without this the check below
    // would pass even if the calls had been queued for the message thread.
    PumpMessages (100);
    EXPECT_FALSE (box.IsOpen());
}

TEST (PanelServices, ZoomingIntoAControlAndBackOut)
{
    ServiceProbe probe;
    auto& panel = probe.Panel();
    panel.setBounds (0, 0, 700, 450);
    const int id = probe.Create (op::createRectangle, 0, "target");
    probe.Find (id)->GetWidget()->setBounds (400, 300, 50, 30);

    probe.CallIdDouble (op::zoomToControl, id, 2.0);
    auto* viewport = probe.Gui().GetViewport();
    ASSERT_NE (viewport, nullptr);
    EXPECT_EQ (viewport->getViewedComponent(), &panel);
    EXPECT_DOUBLE_EQ (panel.GetTransformScale(), 2.0);
    // Margins (700 / 2 - 50) / 2 = 150 and (450 / 2 - 30) / 2 = 97: the view starts at (250, 203) times 2.
    // (The viewport keeps the view inside the zoomed panel.)
    const auto zoomed = panel.getBoundsInParent();
    // The first values are (400 - 150) * 2 = 500 and (300 - 97) * 2 = 406. The second ones are the
    // furthest positions the viewport can scroll to in the panel, which is 1400 by 900 at this
    // scale; the smaller one wins.
    const juce::Point<int> expected (juce::jmin (500, zoomed.getWidth() - viewport->getViewWidth()),
                                     juce::jmin (406, zoomed.getHeight() - viewport->getViewHeight()));
    const auto jumped = viewport->getViewPosition();
    EXPECT_EQ (jumped, expected);

    // At the same zoom the move is animated: it starts where it was and gets there.
    probe.Find (id)->GetWidget()->setBounds (300, 250, 50, 30);
    probe.CallIdDouble (op::zoomToControl, id, 2.0);
    // No messages have run since the call, so the view must still be where the first zoom left it.
    EXPECT_EQ (viewport->getViewPosition(), jumped);
    // The animation needs the message loop to advance. The wait ends at the first position that
    // differs from the start.
    EXPECT_TRUE (PumpMessagesUntil ([&] { return viewport->getViewPosition() != jumped; }));

    // An id that names no control changes nothing.
    probe.CallIdDouble (op::zoomToControl, id + 1000, 3.0);
    EXPECT_EQ (probe.Gui().GetViewport(), viewport);
    EXPECT_DOUBLE_EQ (panel.GetTransformScale(), 2.0);

    // A scale of 0 or below, 1.0 and id 0 all zoom out.
    for (const auto [zoomId, scale] : { std::pair { id, 0.0 }, { id, -2.0 }, { id, 1.0 }, { 0, 2.0 } })
    {
        // Zooms in afresh in every round, so that each way of zooming out has a viewport to remove
        // and a transform to reset.
        probe.CallIdDouble (op::zoomToControl, id, 2.0);
        ASSERT_NE (probe.Gui().GetViewport(), nullptr);
        probe.CallIdDouble (op::zoomToControl, zoomId, scale);
        EXPECT_EQ (probe.Gui().GetViewport(), nullptr) << zoomId << " " << scale;
        EXPECT_FALSE (panel.isTransformed());
    }
}

TEST (PanelServices, ControlsGoOnTheToolbarInTheOrderAdded)
{
    ServiceProbe probe;
    const int a = probe.Create (op::createRectangle, 0, "a");
    const int b = probe.Create (op::createEllipse, 1, "b");
    probe.Find (a)->GetWidget()->setSize (30, 20);
    probe.Find (b)->GetWidget()->setSize (24, 20);
    // Hidden on purpose: the last check expects that going on the toolbar makes the control
    // visible.
    probe.Find (b)->GetWidget()->setVisible (false);

    auto& toolbar = probe.Gui().GetToolbar();
    const int itemsBefore = toolbar.getNumItems();
    probe.CallId (op::addControlToToolbar, a);
    probe.CallId (op::addControlToToolbar, b);
    // This id names no control, so it must add no item; the count below rises by two, not three.
    probe.CallId (op::addControlToToolbar, b + 1000);

    ASSERT_EQ (toolbar.getNumItems(), itemsBefore + 2);
    // Item ids are given out from 10000 in the order of adding, independent of the control ids.
    auto* itemA = toolbar.FindItem (10000);
    auto* itemB = toolbar.FindItem (10001);
    ASSERT_NE (itemA, nullptr);
    ASSERT_NE (itemB, nullptr);
    EXPECT_EQ (toolbar.IndexOfItem (10001), toolbar.IndexOfItem (10000) + 1);
    // The control's own widget moves into the toolbar item, so it leaves its former parent.
    EXPECT_EQ (probe.Find (a)->GetWidget()->getParentComponent(), itemA);
    EXPECT_EQ (probe.Find (b)->GetWidget()->getParentComponent(), itemB);
    EXPECT_TRUE (probe.Find (b)->GetWidget()->isVisible());
}
