// The notification window's content: layout around the image and the text, waiting for the image, clicks.
#include <gtest/gtest.h>

#include "platform/LinkOpener.h"
#include "services/JYInternet.h"
#include "services/NotificationDialog.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"

using namespace oxnel::test;

namespace
{
struct ShownFrame
{
    juce::String title, id;
    juce::Component* parent = nullptr;
    int count = 0;
};

class NotificationDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JYInternet::AddUser();
        client().SetAccessToken ({}, false, false);
        LinkOpener::SetRecorder ([this] (const juce::String& link) { opened.add (link); });
        ASSERT_TRUE (client().GetImageStore().StoreImage ("5", picture.getData(), picture.getSize()));
    }

    void TearDown() override
    {
        LinkOpener::SetRecorder (nullptr);
        dialog.reset();
        JYInternet::RemoveUser();
    }

    static JYInternet& client() { return *JYInternet::GetInstance(); }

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

    static void Release (juce::Component& target, juce::Component& at)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 3.0f, 3.0f }, {},
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &at, &at, juce::Time::getCurrentTime(),
                                  { 3.0f, 3.0f }, juce::Time::getCurrentTime(), 1, false);
        target.mouseUp (e);
    }

    const juce::MemoryBlock picture = EncodedPicture ("png", 120, 80);
    ShownFrame shown;
    juce::StringArray opened;
    std::unique_ptr<NotificationDialog> dialog = std::make_unique<NotificationDialog> (
        [this] (NotificationDialog&, juce::Component* parent, const juce::String& title, const juce::String& id)
        {
            shown.title = title;
            shown.id = id;
            shown.parent = parent;
            ++shown.count;
        });
};
} // namespace

TEST_F (NotificationDialogTest, TheLayoutFollowsTheImageAndTheText)
{
    juce::Component parent;
    dialog->SetNotification (&parent, Record ({}));
    ASSERT_EQ (shown.count, 1);
    EXPECT_EQ (shown.title, "News of the day");
    EXPECT_EQ (shown.id, "notificationDlg");
    EXPECT_EQ (shown.parent, &parent);
    EXPECT_EQ (dialog->getWidth(), 130);
    EXPECT_EQ (dialog->getHeight(), 80);
    EXPECT_FALSE (dialog->GetTextBox().isVisible());
    ASSERT_NE (dialog->GetImageComponent(), nullptr);
    EXPECT_EQ (dialog->GetImageComponent()->getBounds(), juce::Rectangle<int> (5, 5, 120, 80));

    dialog->SetNotification (&parent, Record ("A longer text that the box wraps over more than one line of its width"));
    const auto& box = dialog->GetTextBox();
    EXPECT_TRUE (box.isVisible()) << "the text box comes back after a notification without text";
    EXPECT_EQ (box.getText(), "A longer text that the box wraps over more than one line of its width");
    EXPECT_EQ (box.getBounds().getPosition(), juce::Point<int> (5, 90));
    EXPECT_EQ (box.getWidth(), 120);
    EXPECT_GT (box.getHeight(), 15 + 2 * (int) juce::Font().getHeight() - 2) << "wrapped over at least two lines";
    EXPECT_EQ (dialog->getWidth(), 130);
    EXPECT_EQ (dialog->getHeight(), 80 + 10 + box.getHeight());

    dialog->SetNotification (&parent, Record ({}));
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (dialog->getHeight(), 80);
    EXPECT_EQ (shown.count, 3);
}

TEST_F (NotificationDialogTest, AClickOnTheImageOpensOnlyWebLinks)
{
    struct Case
    {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        { "https://example.com/news", true }, { "http://example.com/a?b=c", true },
        { "javascript:alert(1)", false },     { "file:///etc/passwd", false },
        { "https://", false },                { "https://exa mple.com", false },
    };

    for (const auto& c : cases)
    {
        opened.clear();
        auto record = Record ({});
        record.link = c.link;
        dialog->SetNotification (nullptr, record);
        ASSERT_NE (dialog->GetImageComponent(), nullptr);

        Release (*dialog, *dialog);
        EXPECT_TRUE (opened.isEmpty()) << "a click outside the image does nothing";

        Release (*dialog, *dialog->GetImageComponent());
        EXPECT_EQ (opened.size(), c.opens ? 1 : 0) << c.link;
    }
}

TEST_F (NotificationDialogTest, ItWaitsForItsOwnImageOnly)
{
    LogCapture log;
    // The image is not stored: the dialog listens until the message for its own id arrives.
    dialog->SetNotification (nullptr, Record ({}, "17"));
    EXPECT_EQ (shown.count, 0);
    EXPECT_TRUE (dialog->IsListening());

    dialog->actionListenerCallback ("downloaded_image_7");
    EXPECT_EQ (shown.count, 0);
    EXPECT_TRUE (dialog->IsListening());

    ASSERT_TRUE (client().GetImageStore().StoreImage ("17", picture.getData(), picture.getSize()));
    dialog->actionListenerCallback ("downloaded_image_17 ");
    EXPECT_EQ (shown.count, 1);
    EXPECT_FALSE (dialog->IsListening());

    // An announced image that is not in the store is logged, and the dialog stops listening.
    dialog->SetNotification (nullptr, Record ({}, "42"));
    dialog->actionListenerCallback ("downloaded_image_42");
    EXPECT_EQ (shown.count, 1);
    EXPECT_FALSE (dialog->IsListening());
    EXPECT_TRUE (log.ContainsText ("Image downloaded - but problem loading it?"));
}
