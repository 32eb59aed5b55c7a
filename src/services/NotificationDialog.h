#pragma once
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/SafeDialogListener.h"
#include "services/NotificationRecord.h"

/** The window content that shows one notification of the maker: its image, with its text below, in a dialog frame
    titled with the notification's title. A click on the image opens the notification's link (http and https only).
    When the image is not stored yet, it is downloaded first and the content listens to the web client until it
    arrives. One per GuiManager, used again for every notification. Message thread only.
*/
class NotificationDialog : public juce::Component,
                           public SafeDialogListener,
                           public juce::TextEditor::Listener,
                           public juce::ActionListener
{
public:
    static constexpr const char* dialogId = "notificationDlg";

    /** Puts the content into a dialog frame over the parent, titled, with the dialog id; the frame tells the content
        (as its SafeDialogListener) when it closes. */
    using Frame = std::function<void (NotificationDialog& content, juce::Component* parent, const juce::String& title,
                                      const juce::String& id)>;

    /** With no frame given, a plain document window frames the content. */
    explicit NotificationDialog (Frame frame = {});
    ~NotificationDialog() override;

    /** Shows the record at once when its image is stored, else downloads the image first. */
    void SetNotification (juce::Component* parent, const NotificationRecord& record);

    /** Lays the content out around the image and opens the frame; marks the notification read. */
    void ShowWithImage();

    const NotificationRecord& GetRecord() const noexcept { return record; }
    juce::TextEditor& GetTextBox() noexcept { return description; }
    juce::ImageComponent* GetImageComponent() const noexcept { return imageComponent.get(); }
    bool IsListening() const noexcept { return listening; }

    /** True while the default frame is on screen. */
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

    class DefaultFrame;

    Frame frame;
    std::unique_ptr<juce::DocumentWindow> defaultFrame;
    juce::Component::SafePointer<juce::Component> parent;
    NotificationRecord record;
    std::unique_ptr<juce::ImageComponent> imageComponent;
    juce::Image image;
    juce::TextEditor description { "description" };
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationDialog)
};
