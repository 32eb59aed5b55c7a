#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogListener.h"
#include "services/NotificationRecord.h"

class JYCore;

/** The content that shows one notification of the maker: its image, with its text below, in a modal dialog frame
    inside the editor, titled with the notification's title. A click on the image opens the notification's link (http
    and https only). When the image is not stored yet, it is downloaded first and the content listens to the web client
    until it arrives. One per GuiManager, used again for every notification. Message thread only.
*/
class NotificationDialog : public juce::Component,
                           public SafeDialogListener,
                           public juce::TextEditor::Listener,
                           public juce::ActionListener
{
public:
    static constexpr const char* dialogId = "notificationDlg";

    /** The owner's instance registers the frames with its dialog manager; with none, the frames stand alone. */
    explicit NotificationDialog (JYCore* owner);
    ~NotificationDialog() override;

    /** Shows the record at once when its image is stored, else downloads the image first. */
    void SetNotification (juce::Component* parent, const NotificationRecord& record);

    /** Lays the content out around the image and opens a new frame centred over the parent (nothing without a
        parent); marks the notification read. */
    void ShowWithImage();

    const NotificationRecord& GetRecord() const noexcept { return record; }
    juce::TextEditor& GetTextBox() noexcept { return description; }
    juce::ImageComponent* GetImageComponent() const noexcept { return imageComponent.get(); }
    bool IsListening() const noexcept { return listening; }

    /** The frame of the latest showing, or null before the first. */
    SafeDialog* GetFrame() const noexcept { return safeDialog.get(); }

    /** True while the frame is open. */
    bool IsFrameShowing() const;

    // juce::Component
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    // SafeDialogListener
    bool OnDialogClosed (juce::String id) override;

    // juce::ActionListener
    void actionListenerCallback (const juce::String& message) override;

private:
    void Listen (bool on);

    JYCore* owner;
    std::unique_ptr<SafeDialog> safeDialog;
    juce::Component::SafePointer<juce::Component> parent;
    NotificationRecord record;
    std::unique_ptr<juce::ImageComponent> imageComponent;
    juce::Image image;
    juce::TextEditor description { "description" };
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationDialog)
};
