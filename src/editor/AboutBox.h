#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYCore;
class SafeDialog;

/** The small panel that names the running product, its version and build, and links to the product's page. It is
    shown in a modal dialog frame centred over the instance's GuiManager, which keeps one box per instance and shows
    it again (with fresh texts) on every request. Message thread only. */
class AboutBox : public juce::Component
{
public:
    static constexpr int boxWidth = 360;
    static constexpr int boxHeight = 180;
    static constexpr const char* dialogId = "aboutBox";

    explicit AboutBox (JYCore& core);

    /** Deletes the frame when it still exists. */
    ~AboutBox() override;

    /** Fills the texts and shows the box in its frame (made anew when it no longer exists). */
    void Show();

    /** The frame the box is shown in; null before the first Show. */
    SafeDialog* GetDialog() const noexcept;

    const juce::Label& GetProductName() const noexcept { return productName; }
    const juce::Label& GetMakerLine() const noexcept { return makerLine; }
    const juce::Label& GetVersionCaption() const noexcept { return versionCaption; }
    const juce::Label& GetVersionNumber() const noexcept { return versionNumber; }
    const juce::Label& GetBuildCaption() const noexcept { return buildCaption; }
    const juce::Label& GetBuildNumber() const noexcept { return buildNumber; }
    juce::HyperlinkButton& GetLink() noexcept { return link; }

    /** "© " + the year + " " + the maker's name. */
    static juce::String MakeMakerLine (int year);

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    /** A link that opens its address through the platform's link opener, never through a shell; when the page does
        not open, the instance's message box says why. */
    struct Link : juce::HyperlinkButton
    {
        void clicked() override;
        void clicked (const juce::ModifierKeys&) override { clicked(); }
        juce::String address;  ///< as the product information gives it (the URL class re-encodes)
        JYCore* core = nullptr;
    };

    JYCore& core;
    juce::Component::SafePointer<juce::Component> dialog;
    juce::Label productName, makerLine, buildCaption, buildNumber, versionCaption, versionNumber;
    Link link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutBox)
};
