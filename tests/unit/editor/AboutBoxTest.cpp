// The about box in its dialog frame over the instance's user interface: one box and one frame per instance, fresh
// texts at every showing, its place over the panel, and its link opened through an "xdg-open" of the test's own (or
// the reason it was not opened told on the message box).
#include "support/EditorFixture.h"

#include <cstdlib>

#include "editor/AboutBox.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogManager.h"
#include "dialogs/SafeMsgDialog.h"
#include "platform/ProductInfoSource.h"
#include "services/JYInternet.h"

namespace
{
using namespace oxnel::test;

class AboutBoxTest : public EditorTest
{
protected:
    void TearDown() override
    {
        JYInternet::GetInstance()->GetProductInfo().GetRecordsFile().deleteFile();
        EditorTest::TearDown();
    }

    /** The product record the box reads its build and page from (installed and server builds alike: no update). */
    static void StoreRecord (int build, const juce::String& page)
    {
        UpdateInfo r;
        r.key = JYPrefs::GetInstance()->GetPluginId();
        r.installedBuild = r.installerBuild = r.serverBuild = build;
        r.productPageURL = page;
        ASSERT_TRUE (JYInternet::GetInstance()->GetProductInfo().StoreRecord (r));
    }
};

TEST_F (AboutBoxTest, ShowsTheProductItsBuildAndTheLinkFreshEveryTime)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    gui.setBounds (0, 0, 1000, 600);
    StoreRecord (1234, "https://example.com/oxnel");

    gui.ShowAboutBox();
    auto* box = gui.GetAboutBox();
    ASSERT_NE (box, nullptr);
    auto* frame = box->GetDialog();
    ASSERT_NE (frame, nullptr);
    EXPECT_TRUE (frame->IsOpen());
    EXPECT_TRUE (frame->IsModal());
    EXPECT_FALSE (frame->IsResizable());
    EXPECT_EQ (frame->GetContent(), box);
    EXPECT_EQ (frame->GetTitle(), "About Oxnel");
    EXPECT_EQ (frame->GetDialogId(), "aboutBox");
    EXPECT_EQ (box->getLocalBounds(), juce::Rectangle<int> (0, 0, 360, 180));

    struct Text
    {
        const juce::Label& label;
        juce::String text;
        juce::Rectangle<int> bounds;
        juce::Justification justification;
    };
    const juce::String maker = juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 "))
                               + juce::String (juce::Time::getCurrentTime().getYear()) + " Tamsel Audio";
    const Text texts[] = {
        { box->GetProductName(), "Oxnel", { 8, 8, 344, 24 }, juce::Justification::centred },
        { box->GetMakerLine(), maker, { 40, 32, 264, 24 }, juce::Justification::centred },
        { box->GetVersionCaption(), "Version:", { 86, 59, 80, 24 }, juce::Justification::centredRight },
        { box->GetVersionNumber(), "1.4.0", { 166, 59, 88, 24 }, juce::Justification::centredLeft },
        { box->GetBuildCaption(), "Build:", { 88, 84, 80, 24 }, juce::Justification::centredRight },
        { box->GetBuildNumber(), "1234", { 168, 84, 88, 24 }, juce::Justification::centredLeft },
    };
    for (const auto& t : texts)
    {
        EXPECT_EQ (t.label.getText(), t.text);
        EXPECT_EQ (t.label.getBounds(), t.bounds) << t.text;
        EXPECT_EQ (t.label.getJustificationType(), t.justification) << t.text;
        EXPECT_FALSE (t.label.isEditable()) << t.text;
    }
    EXPECT_EQ (box->GetVersionNumber().findColour (juce::Label::textColourId), juce::Colour (0xffffff00));
    EXPECT_EQ (box->GetBuildNumber().findColour (juce::Label::textColourId), juce::Colour (0xffffff00));
    EXPECT_TRUE (box->GetProductName().getFont().isBold());
    EXPECT_FALSE (box->GetMakerLine().getFont().isBold());
    EXPECT_FLOAT_EQ (box->GetProductName().getFont().getHeight(), 19.8f);

    auto& link = box->GetLink();
    EXPECT_EQ (link.getButtonText(), "Learn More");
    EXPECT_EQ (link.getTooltip(), "https://example.com/oxnel");
    EXPECT_EQ (link.getBounds(), juce::Rectangle<int> (8, 141, 328, 24));
    EXPECT_EQ (link.findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xffeeff00));

    // Centred over the user interface, unscaled.
    EXPECT_EQ (frame->getBounds(), juce::Rectangle<int> (319, 180, 362, 211));
    EXPECT_FALSE (frame->isTransformed());

    // Asked again while open: the same frame, with what the product information says now.
    StoreRecord (1300, "https://example.com/oxnel-2");
    gui.ShowAboutBox();
    EXPECT_EQ (gui.GetAboutBox(), box);
    EXPECT_EQ (box->GetDialog(), frame);
    EXPECT_EQ (gui.GetDialogManager()->GetModalDialogs().size(), 1);
    EXPECT_EQ (box->GetBuildNumber().getText(), "1300");
    EXPECT_EQ (link.getTooltip(), "https://example.com/oxnel-2");

    // Closed by its button, then asked again: the same box in the same frame.
    frame->buttonClicked (&frame->GetCloseButton());
    EXPECT_FALSE (frame->IsOpen());
    gui.ShowAboutBox();
    EXPECT_EQ (gui.GetAboutBox(), box);
    EXPECT_EQ (box->GetDialog(), frame);
    EXPECT_TRUE (frame->IsOpen());
}

TEST_F (AboutBoxTest, ALargerBoxThanTheInterfaceIsScaledDownToTheTop)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    gui.setBounds (0, 0, 300, 150);
    gui.ShowAboutBox();

    auto* frame = gui.GetAboutBox()->GetDialog();
    ASSERT_NE (frame, nullptr);
    EXPECT_TRUE (frame->isTransformed());
    const auto drawn = frame->getBoundsInParent();
    EXPECT_EQ (drawn.getY(), 0);
    EXPECT_LE (drawn.getWidth(), 300);
    EXPECT_LE (drawn.getHeight(), 150);
}

/** "xdg-open" of the test's own, first on the search path: it writes its argument count and arguments to a file. */
struct StandInOpener
{
    StandInOpener()
    {
        folder.createDirectory();
        auto script = folder.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"" + record.getFullPathName() + "\"\n", false, false, "\n");
        script.setExecutePermission (true);
        oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~StandInOpener()
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::StringArray Calls() const
    {
        juce::StringArray lines;
        lines.addLines (record.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File folder { juce::File::createTempFile ("opener") };
    juce::File record { folder.getSiblingFile (folder.getFileName() + ".calls") };
    juce::String oldPath;
};

TEST_F (AboutBoxTest, TheLinkStartsTheOpenerWithTheAddressAsItsOnlyArgument)
{
    StandInOpener opener;
    StartedProcessor run;
    auto& gui = run.Gui();
    gui.setBounds (0, 0, 1000, 600);
    StoreRecord (7, "https://example.com/a b;touch x");  // refused: blanks are no part of an address
    gui.ShowAboutBox();
    gui.GetAboutBox()->GetLink().triggerClick();
    PumpMessages (200);
    EXPECT_TRUE (opener.Calls().isEmpty());

    // The player is told why nothing opened.
    auto& box = gui.GetMessageDialog();
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable To Open Web Page!");
    EXPECT_EQ (box.GetBody().getText(), "The product page https://example.com/a b;touch x could not be opened: it is not "
                                        "an http or https address.");
    box.GetFrame()->CloseDialog();
    PumpMessages();

    StoreRecord (7, "https://example.com/oxnel?x=1&y=$(id)");
    gui.ShowAboutBox();
    gui.GetAboutBox()->GetLink().triggerClick();

    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (opener.Calls().size() < 2 && juce::Time::getMillisecondCounter() < end)
        PumpMessages (20);
    PumpMessages (200);
    EXPECT_EQ (opener.Calls(), juce::StringArray ({ "1", "https://example.com/oxnel?x=1&y=$(id)" }));
    opener.record.deleteFile();
}
} // namespace
