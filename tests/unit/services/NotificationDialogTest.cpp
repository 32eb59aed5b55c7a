// The notification window: layout around the image and the text, its frame inside the editor, waiting for the image,
// clicks, closing.
#include <gtest/gtest.h>

#include "platform/LinkOpener.h"
#include "services/JYInternet.h"
#include "services/NotificationDialog.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "support/DialogHost.h"
#include "support/EditorFixture.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"

using namespace oxnel::test;

namespace
{
// Gives each test the shared client with picture "5" already in its store, and a recorder that
// collects links instead of opening them.
class NotificationDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come first, because client() dereferences the shared instance. TearDown gives the
        // use back with RemoveUser.
        JYInternet::AddUser();
        // Without a token the client neither queues nor sends image requests, so a dialog waiting
        // for a missing picture causes no traffic.
        client().SetAccessToken ({}, false, false);
        LinkOpener::SetRecorder ([this] (const juce::String& link) { opened.add (link); });
        ASSERT_TRUE (client().GetImageStore().StoreImage ("5", picture.getData(), picture.getSize()));
    }

    void TearDown() override
    {
        // The recorder refers to this fixture, so it is taken out before the fixture goes. The
        // dialog is deleted ahead of RemoveUser, since it must not outlive the client it listens
        // to.
        LinkOpener::SetRecorder (nullptr);
        dialog.reset();
        JYInternet::RemoveUser();
    }

    static JYInternet& client() { return *JYInternet::GetInstance(); }

    // Tests vary the text and the image id; the default id "5" is the stored one, so such a record
    // can be shown at once.
    static NotificationRecord Record (const juce::String& text, const juce::String& imageId = "5")
    {
        NotificationRecord r;
        r.id = "12";
        r.title = "News of the day";
        r.text = text;
        r.imageId = imageId;
        r.link = "https://example.com/news";
        return r;
    }

    // Calls the target's mouseUp directly with an event that names another component as the place
    // of the click. That way the dialog can be told that the click hit its image or its own
    // surface.
    static void Release (juce::Component& target, juce::Component& at)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 3.0f, 3.0f }, {},
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &at, &at, juce::Time::getCurrentTime(),
                                  { 3.0f, 3.0f }, juce::Time::getCurrentTime(), 1, false);
        target.mouseUp (e);
    }

    /** Closes the frame of the last showing, so that a later check sees whether the dialog was shown again. */
    void CloseFrame()
    {
        if (auto* frame = dialog->GetFrame())
            frame->CloseDialog();
    }

    // The layout checks are computed from this size of 120 x 80.
    const juce::MemoryBlock picture = EncodedPicture ("png", 120, 80);
    juce::StringArray opened;
    juce::Component parent;
    // Created without an instance. The test of the message box builds its own dialog with one.
    std::unique_ptr<NotificationDialog> dialog = std::make_unique<NotificationDialog> (nullptr);
};
} // namespace

TEST_F (NotificationDialogTest, TheLayoutFollowsTheImageAndTheText)
{
    parent.setSize (600, 400);
    dialog->SetNotification (&parent, Record ({}));
    auto* frame = dialog->GetFrame();
    ASSERT_NE (frame, nullptr);
    EXPECT_TRUE (frame->IsOpen());
    EXPECT_TRUE (frame->IsModal());
    EXPECT_EQ (frame->GetTitle(), "News of the day");
    EXPECT_EQ (frame->GetDialogId(), "notificationDlg");
    EXPECT_EQ (frame->GetContent(), dialog.get());
    EXPECT_EQ (frame->GetHost(), &parent);
    EXPECT_EQ (frame->GetListener(), dialog.get());
    EXPECT_EQ (dialog->getParentComponent(), frame);
    // The image's 120 plus a margin of 5 on either side. The text box below keeps the same 120 and
    // starts at 5 + 80 + 5 = 90.
    EXPECT_EQ (dialog->getWidth(), 130);
    EXPECT_EQ (dialog->getHeight(), 80);
    EXPECT_FALSE (dialog->GetTextBox().isVisible());
    ASSERT_NE (dialog->GetImageComponent(), nullptr);
    EXPECT_EQ (dialog->GetImageComponent()->getBounds(), juce::Rectangle<int> (5, 5, 120, 80));

    CloseFrame();
    dialog->SetNotification (&parent, Record ("A longer text that the box wraps over more than one line of its width"));
    const auto& box = dialog->GetTextBox();
    EXPECT_TRUE (box.isVisible()) << "the text box comes back after a notification without text";
    EXPECT_EQ (box.getText(), "A longer text that the box wraps over more than one line of its width");
    EXPECT_EQ (box.getBounds().getPosition(), juce::Point<int> (5, 90));
    EXPECT_EQ (box.getWidth(), 120);
    // With JUCE's default font height of 14 the bound is 15 + 28 - 2 = 41, which a single line of
    // text would not exceed.
    EXPECT_GT (box.getHeight(), 15 + 2 * (int) juce::Font().getHeight() - 2) << "wrapped over at least two lines";
    EXPECT_EQ (dialog->getWidth(), 130);
    EXPECT_EQ (dialog->getHeight(), 80 + 10 + box.getHeight());

    EXPECT_TRUE (dialog->IsFrameShowing());
    EXPECT_EQ (dialog->GetFrame()->getParentComponent(), &parent) << "one frame at a time";
    // A single child shows that the closed frame has left the parent and does not pile up under
    // the new one.
    EXPECT_EQ (parent.getNumChildComponents(), 1);

    // This time the open frame is deliberately not closed first, to check that it is replaced.
    dialog->SetNotification (&parent, Record ({}));
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (dialog->getHeight(), 80);
    EXPECT_TRUE (dialog->IsFrameShowing()) << "a frame still open is replaced";
    EXPECT_EQ (parent.getNumChildComponents(), 1);
}

TEST_F (NotificationDialogTest, AClickOnTheImageOpensOnlyWebLinks)
{
    struct Case
    {
        const char* link;
        bool opens;
    };
    // Besides the wrong schemes, an address without a host and one with a space in the host have
    // to be refused as well.
    const Case cases[] = {
        { "https://example.com/news", true }, { "http://example.com/a?b=c", true },
        { "javascript:alert(1)", false },     { "file:///etc/passwd", false },
        { "https://", false },                { "https://exa mple.com", false },
    };

    for (const auto& c : cases)
    {
        // The recorder collects over the whole test, so it is emptied for each link to make the
        // count 0 or 1.
        opened.clear();
        auto record = Record ({});
        record.link = c.link;
        dialog->SetNotification (&parent, record);
        ASSERT_NE (dialog->GetImageComponent(), nullptr);

        // The dialog itself is named as the place of the click, so even a good link must stay
        // closed.
        Release (*dialog, *dialog);
        EXPECT_TRUE (opened.isEmpty()) << "a click outside the image does nothing";

        Release (*dialog, *dialog->GetImageComponent());
        EXPECT_EQ (opened.size(), c.opens ? 1 : 0) << c.link;
    }
}

TEST_F (NotificationDialogTest, AClickOnAnImageWhoseLinkDoesNotOpenSaysWhyOnTheInstancesMessageBox)
{
    StartedProcessor run;
    auto& box = run.Gui().GetMessageDialog();
    {
        // The inner scope deletes this dialog before the instance it was given.
        NotificationDialog owned (&run.Core());
        auto record = Record ({});
        record.link = "file:///etc/passwd";
        owned.SetNotification (&parent, record);
        ASSERT_NE (owned.GetImageComponent(), nullptr);
        Release (owned, *owned.GetImageComponent());
        EXPECT_TRUE (opened.isEmpty());
        ASSERT_TRUE (box.IsOpen());
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable To Open Web Page!");
        EXPECT_EQ (box.GetBody().getText(), "The notification's page file:///etc/passwd could not be opened: it is not an "
                                            "http or https address.");
        // Closed so that the later check can tell that the good link opened no new message.
        box.GetFrame()->CloseDialog();

        // A link that opens tells nothing.
        owned.SetNotification (&parent, Record ({}));
        Release (owned, *owned.GetImageComponent());
        // Exactly one entry: the refused file link was never handed to the recorder.
        EXPECT_EQ (opened, juce::StringArray ("https://example.com/news"));
        EXPECT_FALSE (box.IsOpen());
    }
    PumpMessages();
}

TEST_F (NotificationDialogTest, ItWaitsForItsOwnImageOnly)
{
    LogCapture log;
    // The image is not stored: the dialog listens until the message for its own id arrives.
    dialog->SetNotification (&parent, Record ({}, "17"));
    EXPECT_EQ (dialog->GetFrame(), nullptr);
    EXPECT_TRUE (dialog->IsListening());

    // Id 7 is also the end of "17", so comparing only the end of the message would wrongly take it
    // for the awaited image.
    dialog->actionListenerCallback ("downloaded_image_7");
    EXPECT_EQ (dialog->GetFrame(), nullptr);
    EXPECT_TRUE (dialog->IsListening());

    ASSERT_TRUE (client().GetImageStore().StoreImage ("17", picture.getData(), picture.getSize()));
    // The blank after the id must not keep the message from matching.
    dialog->actionListenerCallback ("downloaded_image_17 ");
    EXPECT_TRUE (dialog->IsFrameShowing());
    EXPECT_FALSE (dialog->IsListening());
    CloseFrame();

    // An announced image that is not in the store is logged, and the dialog stops listening.
    dialog->SetNotification (&parent, Record ({}, "42"));
    // Picture 42 is announced without having been stored, so looking it up fails even though the
    // id fits.
    dialog->actionListenerCallback ("downloaded_image_42");
    EXPECT_FALSE (dialog->IsFrameShowing());
    EXPECT_FALSE (dialog->IsListening());
    EXPECT_TRUE (log.ContainsText ("Image downloaded - but problem loading it?"));
}

TEST_F (NotificationDialogTest, InsideTheEditorItIsAModalDialogThatClosesByButtonOrEscape)
{
    // Declared ahead of the guard below, so that it is destroyed after it.
    DialogHost host;
    dialog = std::make_unique<NotificationDialog> (&host.Core());
    // Whatever fails below, the dialog goes before the instance its frame registers with.
    struct Release
    {
        // A reference to the fixture's pointer, so the guard deletes whatever dialog it holds at
        // the end, also when a failed ASSERT leaves the test early.
        std::unique_ptr<NotificationDialog>& d;
        ~Release() { d.reset(); }
    } release { dialog };

    // Both ways of closing go through the same steps; the second round also shows that the dialog
    // can be used again after being closed.
    for (const bool escape : { false, true })
    {
        SCOPED_TRACE (escape ? "Escape" : "close button");
        // Waiting for one image while the next notification's image is stored: shown, and still listening.
        dialog->SetNotification (&host.Gui(), Record ({}, "17"));
        dialog->SetNotification (&host.Gui(), Record ("Below the image"));
        PumpMessages();
        auto* frame = dialog->GetFrame();
        ASSERT_NE (frame, nullptr);
        EXPECT_TRUE (dialog->IsListening());
        EXPECT_EQ (frame->GetHost(), &host.Gui());
        EXPECT_TRUE (host.Gui().isParentOf (frame)) << "the frame lives inside the editor";
        EXPECT_FALSE (frame->isOnDesktop());
        // Comparing the whole array checks that this frame is registered and that no other modal
        // dialog is.
        EXPECT_EQ (host.Manager().GetModalDialogs(), juce::Array<SafeDialog*> { frame });
        EXPECT_TRUE (host.Manager().GetBackground() != nullptr && host.Manager().GetBackground()->isVisible())
            << "the editor is dimmed under it";

        if (escape)
            EXPECT_TRUE (host.Press (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            frame->GetCloseButton().triggerClick();
        // triggerClick only posts the click, so the close button takes effect once messages have
        // run.
        PumpMessages();

        EXPECT_FALSE (dialog->IsFrameShowing());
        EXPECT_FALSE (dialog->IsListening()) << "closing stops the wait for an image";
        EXPECT_EQ (host.Manager().GetModalDialogs().size(), 0);
    }

    // A dialog deleted while its frame is open leaves the manager empty.
    dialog->SetNotification (&host.Gui(), Record ({}));
    ASSERT_TRUE (dialog->IsFrameShowing());
    // No close call comes before this: deleting the dialog alone has to take its frame out of the
    // manager.
    dialog.reset();
    EXPECT_EQ (host.Manager().GetModalDialogs().size(), 0);
}
