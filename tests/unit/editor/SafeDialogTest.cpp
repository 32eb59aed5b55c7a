// The dialog frame and the dialog manager over a real GuiManager: placement and centring, title-bar drags that keep
// the frame reachable, closing through the owner, border resizing within the owner's limits, frames that follow
// their content or fit their parent, and the two stacks with the dimming that takes the clicks.
#include "support/DialogHost.h"

#include "core/SharedStringConstants.h"
#include "support/SyntheticMouse.h"

namespace
{
using namespace oxnel::test;
namespace Ids = SharedStringConstants::NotificationIds;

// The fixture adds nothing of its own. Each test builds a DialogHost, plain content components and
// one or more SafeDialog frames on the stack, so no frame or stacking order carries over from one
// test to the next.
class SafeDialogTest : public EditorTest
{
};

/** A plain content component of a given size. */
std::unique_ptr<juce::Component> Content (int width, int height)
{
    // The size must be set before the component is handed to a frame, because the frame's own size
    // is worked out from it.
    auto content = std::make_unique<juce::Component>();
    content->setSize (width, height);
    return content;
}

TEST_F (SafeDialogTest, ACentredModalFrameSitsInTheMiddleOfItsHostOverTheDimming)
{
    DialogHost host;
    // The test owns the content and the frame gets a raw pointer. Declaring the content first
    // means it is destroyed after the frame that points to it.
    auto content = Content (200, 100);
    // The first flag makes the frame modal, so it goes into the dimming layer. The second makes it
    // follow its content's size, and the third gives it the resizable border; the later tests turn
    // these two on.
    SafeDialog frame (&host.Core(), true, false, false);
    frame.ShowCentred (&host.Gui(), content.get(), "Title", "id");

    // 202 x 131: a 1 px margin around the content and the 29 px title bar; the centring counts the title bar once
    // more, so the frame sits at y = 200 - (29 + 131) / 2.
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (199, 120, 202, 131));
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (1, 30, 200, 100));
    EXPECT_TRUE (frame.IsOpen());
    EXPECT_EQ (frame.GetHost(), &host.Gui());

    auto* dimming = host.Manager().GetBackground();
    ASSERT_NE (dimming, nullptr);
    EXPECT_EQ (frame.getParentComponent(), dimming);
    EXPECT_EQ (dimming->getParentComponent(), &host.Gui());
    EXPECT_EQ (dimming->getBounds(), host.Gui().getLocalBounds());
    EXPECT_FLOAT_EQ (dimming->GetOpacity(), 0.6f);

    // Centred again when the host resizes.
    host.Gui().setSize (800, 600);
    // The same sum for the new host size: x = (800 - 202) / 2 = 299 and y = 300 - (29 + 131) / 2 =
    // 220.
    EXPECT_EQ (frame.getPosition(), juce::Point<int> (299, 220));
    EXPECT_EQ (dimming->getBounds(), host.Gui().getLocalBounds());

    frame.CloseDialog();
    EXPECT_FALSE (frame.IsOpen());
    EXPECT_EQ (frame.getParentComponent(), nullptr);
    // Closing also detaches the content, which leaves it free to be shown in another frame.
    EXPECT_EQ (content->getParentComponent(), nullptr);
}

TEST_F (SafeDialogTest, TitleBarDragsKeepTheFrameReachable)
{
    DialogHost host;
    auto content = Content (200, 100);
    SafeDialog frame (&host.Core(), true, false, false);
    frame.ShowCentred (&host.Gui(), content.get(), "Title", "id");

    // Each case gives the mouse movement and the top-left corner the frame must end at, for a 202
    // px wide frame in a 600 x 400 host.
    struct Case
    {
        juce::Point<float> by;
        juce::Point<int> endsAt;
    };
    const Case cases[] = {
        { { 30.0f, 20.0f }, { 229, 140 } },        // free inside the host
        { { -5000.0f, 0.0f }, { 40 - 202, 120 } }, // 40 px stay inside at the left
        { { 5000.0f, 0.0f }, { 600 - 40, 120 } },  // and at the right
        { { 0.0f, -5000.0f }, { 199, 0 } },        // the title bar never leaves at the top
        { { 0.0f, 5000.0f }, { 199, 400 - 29 } },  // nor below the host's bottom
    };

    for (const auto& c : cases)
    {
        // Back to the centred position, since the previous case has moved the frame and the
        // expected corners are all counted from here.
        frame.setTopLeftPosition (199, 120);
        SyntheticMouse mouse (frame);
        const juce::Point<float> grip (100.0f, 10.0f);
        // The grip lies 10 px down, inside the 29 px title bar. Checking the zone first separates
        // a wrong hit test from a wrong drag.
        EXPECT_EQ (frame.GetDragZone (grip.roundToInt()), SafeDialog::titleZone);
        // The drag passes through its halfway point before the end. Only the final position is
        // compared, so the limits must hold however far the mouse overshoots.
        mouse.DragThrough (grip, { grip + c.by * 0.5f, grip + c.by });
        EXPECT_EQ (frame.getPosition(), c.endsAt) << c.by.toString();
    }
}

TEST_F (SafeDialogTest, TheOwnerDecidesWhetherTheCloseButtonAndEscapeClose)
{
    DialogHost host;
    auto content = Content (200, 100);

    // Both ways of closing run through the same steps, with a fresh owner and frame each time. The
    // content is reused, which works because the previous frame has let go of it by closing.
    for (const bool escape : { false, true })
    {
        SCOPED_TRACE (escape ? "Escape" : "close button");
        RecordingOwner owner;
        // The owner refuses at first. The frame has to ask it and stay open on a no, then close on
        // the later yes.
        owner.closeAnswer = false;
        SafeDialog frame (&host.Core(), true, false, false);
        frame.SetListener (&owner);
        frame.ShowCentred (&host.Gui(), content.get(), "Title", "kept");
        PumpMessages();
        EXPECT_TRUE (frame.hasKeyboardFocus (true)) << "the shown frame takes the keyboard focus";
        EXPECT_TRUE (owner.calls.contains ("shown"));

        // triggerClick only posts the click, so the message queue must run before the result can
        // be checked. The Escape path pumps as well, to keep both variants alike.
        const auto close = [&]
        {
            if (escape)
                EXPECT_TRUE (host.Press (juce::KeyPress (juce::KeyPress::escapeKey)));
            else
                frame.GetCloseButton().triggerClick();
            PumpMessages();
        };

        close();
        // The recorded call carries the id given to ShowCentred, which is how an owner of several
        // frames can tell them apart.
        EXPECT_TRUE (owner.calls.contains ("closed kept"));
        EXPECT_TRUE (frame.IsOpen());

        owner.closeAnswer = true;
        close();
        EXPECT_FALSE (frame.IsOpen());
        // A closed frame must also leave the manager's modal stack, not just disappear from the
        // screen.
        EXPECT_EQ (host.Manager().GetModalDialogs().size(), 0);
    }

    // Without an owner the close button simply closes.
    SafeDialog frame (&host.Core(), true, false, false);
    // No SetListener call here, so there is nobody to ask and the click must not wait for an
    // answer.
    frame.ShowCentred (&host.Gui(), content.get(), "Title", "plain");
    frame.GetCloseButton().triggerClick();
    PumpMessages();
    EXPECT_FALSE (frame.IsOpen());
}

TEST_F (SafeDialogTest, BorderResizingStaysWithinTheOwnersLimits)
{
    DialogHost host;
    auto content = Content (400, 100);
    RecordingOwner owner;
    // The limits apply to the content, not to the frame: a minimum width of 300 gives a frame 314
    // px wide.
    owner.minimum = { 0, 0, 300, 80 };
    owner.maximum = { 0, 0, 500, 200 };
    SafeDialog frame (&host.Core(), false, false, true);
    frame.SetListener (&owner);
    // The requested 400 x 129 covers the content and the title bar. The frame comes out larger, at
    // 414 x 137, because margins and border are added.
    frame.ShowDialog (&host.Gui(), content.get(), "Keys", { 50, 60, 400, 129 }, "keys");

    // Content 400 x 100 + 1 px margins, 29 px title bar and the 6 px border on three sides.
    const auto shown = frame.getBounds();
    EXPECT_EQ (shown.getWidth(), 400 + 2 + 12);
    EXPECT_EQ (shown.getHeight(), 100 + 2 + 29 + 6);

    // Grips are in the frame's own coordinates. In a 414 x 137 frame, x = 2 is in the left border,
    // x = 411 in the right one and y = 134 in the bottom one.
    struct Case
    {
        juce::Point<float> grip, by;
        int zone, width, height;  // the content's size afterwards
        bool rightEdgeStays;
    };
    // Side edges ignore vertical movement and the bottom edge ignores horizontal movement.
    // Dragging left by 60 gives 400 + 60 = 460, while 5000 px stops at the limit of 500, or at 300
    // in the other direction. The corner changes both sizes and stops at 300 x 80.
    const Case cases[] = {
        { { 2.0f, 80.0f }, { -60.0f, 0.0f }, SafeDialog::leftEdgeZone, 460, 100, true },
        { { 2.0f, 80.0f }, { -5000.0f, 0.0f }, SafeDialog::leftEdgeZone, 500, 100, true },
        { { 2.0f, 80.0f }, { 5000.0f, 40.0f }, SafeDialog::leftEdgeZone, 300, 100, true },
        { { 411.0f, 80.0f }, { 30.0f, 10.0f }, SafeDialog::rightEdgeZone, 430, 100, false },
        { { 200.0f, 134.0f }, { 70.0f, 5000.0f }, SafeDialog::bottomEdgeZone, 400, 200, false },
        { { 411.0f, 134.0f }, { -5000.0f, -5000.0f }, SafeDialog::cornerZone, 300, 80, false },
    };

    for (const auto& c : cases)
    {
        // Every case starts from the bounds the frame was shown with, so the drags do not add up.
        frame.setBounds (shown);
        EXPECT_EQ (frame.GetDragZone (c.grip.roundToInt()), c.zone) << c.grip.toString();
        SyntheticMouse mouse (frame);
        mouse.DragThrough (c.grip, { c.grip + c.by });

        // The owner is told the content's area inside the frame: x = 6 + 1 for border and margin,
        // y = 29 + 1 for title bar and margin. There is no border above the title bar.
        EXPECT_EQ (owner.resizedTo, juce::Rectangle<int> (7, 30, c.width, c.height)) << c.by.toString();
        // 14 is the border and margin on both sides, 2 x (6 + 1). The 37 below is the title bar,
        // two margins and the bottom border, 29 + 2 + 6.
        EXPECT_EQ (frame.getWidth(), c.width + 14);
        EXPECT_EQ (frame.getHeight(), c.height + 37);
        // Dragging the left edge has to move x and width together so that the right edge stands
        // still, even when a limit cuts the movement short. The other zones leave the top-left
        // corner alone.
        if (c.rightEdgeStays)
            EXPECT_EQ (frame.getRight(), shown.getRight());
        else
            EXPECT_EQ (frame.getPosition(), shown.getPosition());
    }

    // An owner that refuses vertical resizing has no bottom edge or corner.
    owner.vertical = false;
    frame.setBounds (shown);
    EXPECT_EQ (frame.GetDragZone ({ 200, 134 }), SafeDialog::noZone);
    // The former corner point still lies in the right border, so it falls back to resizing the
    // width alone.
    EXPECT_EQ (frame.GetDragZone ({ 411, 134 }), SafeDialog::rightEdgeZone);
}

TEST_F (SafeDialogTest, AFrameThatFollowsItsContentGrowsInPlace)
{
    DialogHost host;
    auto content = Content (300, 100);
    SafeDialog frame (&host.Core(), false, true, true);
    // The 10 x 10 asked for here is deliberately wrong for the content. Only the position counts,
    // and the size checked below comes from the 300 x 100 content.
    frame.ShowDialog (&host.Gui(), content.get(), "Keys", { 50, 60, 10, 10 }, "keys");

    const auto before = frame.getBounds();
    EXPECT_EQ (before.getWidth(), 300 + 2 + 12);
    EXPECT_EQ (before.getHeight(), 100 + 29 + 2 + 6);
    EXPECT_EQ (frame.getParentComponent(), &host.Gui()) << "modeless frames live in the host";
    EXPECT_TRUE (frame.isAlwaysOnTop());

    content->setSize (350, 140);
    // The content grew by 50 x 40 and the frame must grow by the same amount. withSize keeps the
    // old position, so a frame that recentred itself would fail here.
    EXPECT_EQ (frame.getBounds(), before.withSize (before.getWidth() + 50, before.getHeight() + 40));
}

TEST_F (SafeDialogTest, AFrameLargerThanItsParentIsScaledDownAtTheTop)
{
    DialogHost host;
    auto content = Content (800, 300);
    SafeDialog frame (&host.Core(), true, false, false);
    // Set before the frame is shown, so that the first placement already takes it into account.
    frame.fitToParent = true;
    frame.ShowCentred (&host.Gui(), content.get(), "Big", "big");

    // 802 x 331 in a 600 x 400 host: one factor, 600 / 802, in both directions.
    const auto transform = frame.getTransform();
    EXPECT_FLOAT_EQ (transform.mat00, 600.0f / 802.0f);
    EXPECT_FLOAT_EQ (transform.mat11, transform.mat00);
    // Centring alone would give y = 200 - (29 + 331) / 2 = 20, so 0 shows that the fitted frame is
    // placed at the top instead.
    EXPECT_EQ (frame.getY(), 0);
    // The frame's own bounds stay unscaled at 802 x 331. Converting them to the host's coordinates
    // applies the transform, which brings the height to about 248.
    const auto onScreen = host.Gui().getLocalArea (&frame, frame.getLocalBounds());
    EXPECT_LE (onScreen.getWidth(), 600);
    EXPECT_LE (onScreen.getHeight(), 400);
}

TEST_F (SafeDialogTest, OnlyTheNewestModalFrameTakesInputAndTheDimmingTakesTheClicks)
{
    DialogHost host;
    auto& gui = host.Gui();
    auto& manager = host.Manager();
    // Listening starts before any frame is shown, so the counts below cover the whole test. The
    // modeless frame adds nothing to the modal count.
    HeardMessages heard (gui);

    auto keysContent = Content (300, 60);
    SafeDialog modeless (&host.Core(), false, false, false);
    modeless.ShowDialog (&gui, keysContent.get(), "Keys", { 10, 300, 300, 89 }, "keys");

    auto contentA = Content (200, 100), contentB = Content (150, 80);
    SafeDialog older (&host.Core(), true, false, false), newer (&host.Core(), true, false, false);
    older.ShowCentred (&gui, contentA.get(), "Older", "older");
    newer.ShowCentred (&gui, contentB.get(), "Newer", "newer");
    PumpMessages();

    auto* dimming = manager.GetBackground();
    ASSERT_NE (dimming, nullptr);
    // The stack lists the newest frame first, the reverse of the order of showing.
    EXPECT_EQ (manager.GetModalDialogs(), (juce::Array<SafeDialog*> { &newer, &older }));
    EXPECT_TRUE (newer.isEnabled());
    EXPECT_FALSE (older.isEnabled());
    // In JUCE a higher child index lies further in front, so of the two frames in the layer the
    // newest must have index 1.
    EXPECT_EQ (dimming->getIndexOfChildComponent (&newer), 1) << "the newest lies on top";
    EXPECT_FALSE (modeless.isVisible()) << "modeless frames hide under a modal one";
    EXPECT_EQ (heard.Count (Ids::ShowingModalDialog), 2) << "GuiManager passes the manager's messages on";

    // Nothing under the dimming can be clicked: a point over the panel finds the grey layer.
    const juce::Point<int> overPanel (20, 200);
    EXPECT_EQ (gui.getComponentAt (overPanel), dimming);
    EXPECT_FALSE (gui.GetModulePanel()->isParentOf (gui.getComponentAt (overPanel)));

    // A click on a modal frame raises it again and says so.
    SyntheticMouse (newer).Click ({ 50.0f, 10.0f });
    PumpMessages();
    EXPECT_EQ (heard.Count (Ids::ShowingModalDialog), 3);

    newer.CloseDialog();
    PumpMessages();
    EXPECT_TRUE (older.isEnabled());
    EXPECT_EQ (dimming->getParentComponent(), &gui) << "the dimming stays while a modal frame is open";
    EXPECT_EQ (heard.Count (Ids::ClosingModalDialog), 1);

    older.CloseDialog();
    PumpMessages();
    // The layer is still read through the same pointer after the last close: it is taken out of
    // the host, not deleted.
    EXPECT_EQ (dimming->getParentComponent(), nullptr);
    EXPECT_EQ (heard.Count (Ids::ClosingModalDialog), 2);
    EXPECT_TRUE (modeless.isVisible());
    // Coming back into view is not enough. The modeless frame must also be the last child, in
    // front of the panel.
    EXPECT_EQ (gui.getIndexOfChildComponent (&modeless), gui.getNumChildComponents() - 1);
    EXPECT_TRUE (gui.GetModulePanel() == gui.getComponentAt (overPanel)
                 || gui.GetModulePanel()->isParentOf (gui.getComponentAt (overPanel)));
}

TEST_F (SafeDialogTest, CloseAllClosesTheModalFramesOnly)
{
    DialogHost host;
    auto a = Content (100, 50), b = Content (100, 50), c = Content (100, 50);
    SafeDialog first (&host.Core(), true, false, false), second (&host.Core(), true, false, false),
        floating (&host.Core(), false, false, false);
    first.ShowCentred (&host.Gui(), a.get(), "1", "1");
    second.ShowCentred (&host.Gui(), b.get(), "2", "2");
    floating.ShowDialog (&host.Gui(), c.get(), "3", { 0, 0, 100, 79 }, "3");

    host.Manager().CloseAll();
    EXPECT_FALSE (first.IsOpen());
    EXPECT_FALSE (second.IsOpen());
    EXPECT_TRUE (floating.IsOpen());
    // Visibility is checked besides IsOpen because a modeless frame can be open and yet hidden
    // while a modal one is up.
    EXPECT_TRUE (floating.isVisible());
    EXPECT_TRUE (host.Manager().GetModalDialogs().isEmpty());
}

TEST_F (SafeDialogTest, GetSafeDialogFindsOnlyFrames)
{
    DialogHost host;
    auto content = Content (100, 50);
    SafeDialog frame (&host.Core(), true, false, false);

    // The frame has never been shown, so the lookup must depend on the component's type and not on
    // the dialog stacks.
    EXPECT_EQ (GetSafeDialog (juce::Component::SafePointer<juce::Component> (&frame)), &frame);
    EXPECT_EQ (GetSafeDialog (juce::Component::SafePointer<juce::Component> (content.get())), nullptr);
    EXPECT_EQ (GetSafeDialog ({}), nullptr);

    juce::Component::SafePointer<juce::Component> gone;
    {
        // The frame dies at the end of this block, which clears the SafePointer. The lookup must
        // then answer null rather than touch the deleted object.
        auto temporary = std::make_unique<SafeDialog> (&host.Core(), true, false, false);
        gone = temporary.get();
    }
    EXPECT_EQ (GetSafeDialog (gone), nullptr);
}
} // namespace
