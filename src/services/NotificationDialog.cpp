/*
 * Shows a notification's image and text in a dialog frame, waiting for the image when it is not
 * stored yet. SetNotification keeps the record and either shows it at once or queues a download
 * and listens to the web client. The client's message then leads through actionListenerCallback to
 * ShowWithImage, which lays out the content, opens a new frame and marks the notification read.
 * The same content object serves each new frame, so the old frame has to be gone before the next
 * is made. The client is reached only while it has users.
 */
#include "services/NotificationDialog.h"

#include "controls/PanelEditorSide.h"
#include "core/JYCore.h"
#include "dialogs/SafeMsgDialog.h"
#include "platform/TimeStampLogger.h"
#include "platform/LinkOpener.h"
#include "services/JYInternet.h"

NotificationDialog::NotificationDialog (JYCore* o) : owner (o)
{
    addAndMakeVisible (description);
    description.setMultiLine (true, true);
    description.setReturnKeyStartsNewLine (false);
    // The box serves only as a label: it cannot be edited, and its caret, highlight and outlines
    // are made invisible.
    description.setReadOnly (true);
    description.setScrollbarsShown (false);
    description.setCaretVisible (false);
    description.setPopupMenuEnabled (false);
    description.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    description.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00495358));
    description.setColour (juce::TextEditor::highlightColourId, juce::Colour (0));
    description.setColour (juce::CaretComponent::caretColourId, juce::Colour (0));
    description.setColour (juce::TextEditor::outlineColourId, juce::Colour (0));
    description.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0));
    description.setText ({}, false);
    description.setBounds (8, 120, 440, 80);
    description.setBorder (juce::BorderSize<int> (0));
    // A starting size only; ShowWithImage replaces it with one computed from the image and the
    // text.
    setSize (600, 400);
}

NotificationDialog::~NotificationDialog()
{
    Listen (false);
    // The frame goes first: it closes and lets go of this content while the content still exists.
    safeDialog.reset();
}

// Adds or removes this object as a listener and does nothing when the state already fits, so
// repeated calls are harmless. With no client users, turning it on has no effect, and turning it
// off only clears the flag.
void NotificationDialog::Listen (bool on)
{
    // The client is fetched only while it has users, so that a dialog never brings a deleted client back.
    if (listening == on || JYInternet::GetUserCount() < 1)
    {
        if (! on)
            listening = false;
        return;
    }
    if (on)
        JYInternet::GetInstance()->addActionListener (this);
    else
        JYInternet::GetInstance()->removeActionListener (this);
    listening = on;
}

void NotificationDialog::SetNotification (juce::Component* newParent, const NotificationRecord& newRecord)
{
    parent = newParent;
    record = newRecord;

    // Without client users the record is kept but nothing is shown or downloaded.
    if (JYInternet::GetUserCount() < 1)
        return;

    if (JYInternet::GetInstance()->GetImageStore().FindImage (record.imageId, image))
    {
        ShowWithImage();
        return;
    }

    JYInternet::GetInstance()->QueueImageDownload (record.imageId);
    Listen (true);
}

void NotificationDialog::actionListenerCallback (const juce::String& message)
{
    if (! message.contains (JYInternet::downloadedImagePrefix))
        return;

    // The message is the prefix followed by the image id, so removing the prefix leaves, for
    // example, "57". An image that arrives late for an earlier record does not match and is
    // ignored.
    const auto id = message.replace (JYInternet::downloadedImagePrefix, "").trim();
    if (id != record.imageId)
        return;

    if (JYInternet::GetInstance()->GetImageStore().FindImage (id, image))
        ShowWithImage();
    else
        TimeStampLogger::Write ("Image downloaded - but problem loading it?");
    // Listening ends even when the image could not be loaded, so a failed image is not tried again
    // for this record.
    Listen (false);
}

void NotificationDialog::ShowWithImage()
{
    // Without a valid image no frame opens, and the notification is not marked read.
    if (! image.isValid())
        return;

    const int w = image.getWidth(), h = image.getHeight();

    imageComponent = std::make_unique<juce::ImageComponent> (juce::String());
    imageComponent->setSize (w, h);
    imageComponent->setImage (image);
    addAndMakeVisible (*imageComponent);
    imageComponent->setTopLeftPosition (5, 5);
    imageComponent->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Clicks on the image reach this object's mouseUp with the image as the event component.
    imageComponent->addMouseListener (this, false);

    int contentHeight = h;
    if (record.text.isNotEmpty())
    {
        description.setText (record.text, false);
        description.setVisible (true);

        juce::AttributedString layoutText;
        layoutText.setText (record.text);
        layoutText.setFont (juce::Font());
        layoutText.setWordWrap (juce::AttributedString::byWord);
        layoutText.setJustification (juce::Justification::left);
        juce::TextLayout layout;
        // The text is measured at the width the box will get, so that the wrapped lines match its
        // height.
        layout.createLayout (layoutText, (float) w);

        // For a 300 by 200 image and text 40 high, the box is 55 high and starts at y 210. The
        // content then becomes 310 wide and 200 + 10 + 55 = 265 high.
        const int boxHeight = (int) layout.getHeight() + 15;
        description.setBounds (5, h + 10, w, boxHeight);
        contentHeight = h + 10 + boxHeight;
    }
    else
    {
        description.setVisible (false);
    }

    setSize (w + 10, contentHeight);

    // Every showing gets a new frame; the old one closes (without asking this content) and goes.
    safeDialog.reset();
    safeDialog = std::make_unique<SafeDialog> (owner, true, false, false);
    safeDialog->SetListener (this);
    safeDialog->ShowCentred (parent.getComponent(), this, record.title, dialogId);

    // The user count is asked again here because this method is public and can be called without
    // SetNotification's check.
    if (JYInternet::GetUserCount() >= 1)
        JYInternet::GetInstance()->MarkNotificationRead (record.id);
}

bool NotificationDialog::IsFrameShowing() const
{
    return safeDialog != nullptr && safeDialog->IsOpen();
}

void NotificationDialog::mouseUp (const juce::MouseEvent& event)
{
    // This object also receives its own mouse events, so clicks beside the image must be filtered
    // out before the link is opened.
    if (imageComponent == nullptr || event.eventComponent != imageComponent.get())
        return;

    juce::String why;
    // A link that cannot be opened is reported through the owner's editor side; without an owner
    // or an editor side there is no message.
    if (! LinkOpener::OpenLink (record.link, &why))
        if (auto* side = owner != nullptr ? owner->GetEditorSide() : nullptr)
            side->ShowMsgDialog ("notificationLinkNotOpened", LinkOpener::pageNotOpenedTitle,
                                 LinkOpener::DescribePageNotOpened ("notification's page", record.link, why),
                                 SafeMsgDialog::warningIcon, false, {});
}

void NotificationDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

bool NotificationDialog::OnDialogClosed (juce::String)
{
    // Closing the frame also stops waiting for an image, and returning true lets the close go
    // ahead.
    Listen (false);
    return true;
}
