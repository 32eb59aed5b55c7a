/*
 * Lays out a fixed-size panel of labels and a web link once, then refills its texts on each
 * showing. Show reuses or makes the frame, takes name and version from the preferences and build
 * and page address from the product record, then hands the panel to the frame. The frame is held
 * by a safe pointer, so one deleted elsewhere reads as null and is replaced.
 */
#include "editor/AboutBox.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "editor/GuiManager.h"
#include "dialogs/SafeDialog.h"
#include "platform/LinkOpener.h"
#include "platform/ProductInfoSource.h"
#include "services/JYInternet.h"

namespace
{
constexpr juce::uint32 fillColour = 0xff282828;
constexpr juce::uint32 valueColour = 0xffffff00;
constexpr juce::uint32 linkColour = 0xffeeff00;

juce::Font DefaultFont (const juce::String& style, float height)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), style, height);
}

// The parent does not take ownership: the label must be a member that outlives its place in the
// panel.
void SetUp (juce::Component& parent, juce::Label& label, juce::Rectangle<int> bounds, const juce::String& style,
            float height, juce::Justification justification)
{
    label.setFont (DefaultFont (style, height));
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setBounds (bounds);
    parent.addAndMakeVisible (label);
}

/** The installed build and the product page from the plug-in's record of the product information. */
UpdateInfo ProductRecord()
{
    // Without preferences there is no plug-in id to look up, and the record keeps its default
    // values.
    UpdateInfo record;
    if (auto* prefs = JYPrefs::GetInstance())
        JYInternet::GetInstance()->GetProductInfo().FindRecord (prefs->GetPluginId(), record);
    return record;
}
} // namespace

void AboutBox::Link::clicked()
{
    // Without a core or GuiManager the link still opens, but no message box can report a failure.
    if (auto* gui = core != nullptr ? core->GetGuiManager() : nullptr)
        gui->OpenWebPage ("product page", address);
    else
        LinkOpener::OpenLink (address);
}

AboutBox::AboutBox (JYCore& c) : core (c)
{
    link.core = &core;
    setSize (boxWidth, boxHeight);

    SetUp (*this, productName, { 8, 8, 344, 24 }, "Bold", 19.8f, juce::Justification::centred);
    SetUp (*this, makerLine, { 40, 32, 264, 24 }, "Regular", 15.0f, juce::Justification::centred);
    SetUp (*this, versionCaption, { 86, 59, 80, 24 }, "Regular", 15.0f, juce::Justification::centredRight);
    // Starts at x 166, where the right-aligned caption ends (86 + 80), so the two read as one
    // line; the build row meets at 168 likewise.
    SetUp (*this, versionNumber, { 166, 59, 88, 24 }, "Bold", 15.0f, juce::Justification::centredLeft);
    SetUp (*this, buildCaption, { 88, 84, 80, 24 }, "Regular", 15.0f, juce::Justification::centredRight);
    SetUp (*this, buildNumber, { 168, 84, 88, 24 }, "Bold", 15.0f, juce::Justification::centredLeft);

    versionCaption.setText ("Version:", juce::dontSendNotification);
    buildCaption.setText ("Build:", juce::dontSendNotification);
    versionNumber.setColour (juce::Label::textColourId, juce::Colour (valueColour));
    buildNumber.setColour (juce::Label::textColourId, juce::Colour (valueColour));

    link.setColour (juce::HyperlinkButton::textColourId, juce::Colour (linkColour));
    link.setBounds (8, 141, 328, 24);
    addAndMakeVisible (link);
}

AboutBox::~AboutBox()
{
    // Runs before the members go, so the frame never outlives the labels and link it shows. A
    // frame already gone gives null, which delete ignores.
    delete dialog.getComponent();
}

SafeDialog* AboutBox::GetDialog() const noexcept
{
    return dynamic_cast<SafeDialog*> (dialog.getComponent());
}

juce::String AboutBox::MakeMakerLine (int year)
{
    // The sign is two UTF-8 bytes, so it needs the explicit UTF-8 pointer; a plain char literal is
    // taken as ASCII.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + juce::String (year) + " " + JucePlugin_Manufacturer;
}

void AboutBox::Show()
{
    auto* frame = GetDialog();
    if (frame == nullptr)
    {
        frame = new SafeDialog (&core, true, false, false);
        dialog = frame;
    }

    auto* prefs = JYPrefs::GetInstance();
    const auto name = prefs != nullptr ? prefs->GetProductName() : juce::String (OXNEL_PRODUCT_NAME);
    const auto record = ProductRecord();

    productName.setText (name, juce::dontSendNotification);
    buildNumber.setText (juce::String (record.installedBuild), juce::dontSendNotification);
    versionNumber.setText (prefs != nullptr ? prefs->GetVersion() : juce::String(), juce::dontSendNotification);
    makerLine.setText (MakeMakerLine (juce::Time::getCurrentTime().getYear()), juce::dontSendNotification);

    link.address = record.productPageURL;
    link.setURL (juce::URL (record.productPageURL));
    // Must follow setURL, which sets the tooltip to its own form of the address.
    link.setTooltip (record.productPageURL);
    link.setButtonText ("Learn More");

    frame->fitToParent = true;
    // The whole phrase, product name included, is the translation key; without an entry it is
    // shown unchanged.
    frame->ShowCentred (core.GetGuiManager(), this, juce::translate ("About " + name), dialogId);
}

void AboutBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fillColour));
}
