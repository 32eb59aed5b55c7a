// The settings window through its dialog frame in an instance: which page opens, its buttons, one frame, and what
// closing stores, sends and writes.
#include "unit/services/PrefsWindowFixture.h"

#include <functional>

#include "core/ProductConfiguration.h"
#include "support/OffscreenWindow.h"
#include "services/InterfacePrefs.h"
#include "services/PrefIcons.h"

namespace
{
using namespace oxnel::test;

// The remembered name is looked up on each Show. Known pages that this product does not offer fall
// back to "General", while an unknown name opens none.
TEST_F (PrefsWindowTest, TheRememberedPageDecidesWhichPageOpens)
{
    struct Case
    {
        const char* remembered;
        const char* opened;  // empty: no page
    };
    const Case cases[] = {
        { "", "General" },
        { "Interface", "Interface" },
        { "Account", "Account" },
        { "Audio/MIDI", "General" },  // a plug-in has no device page
        { "Cables", "General" },      // the cables switch is off
        { "Nonsense", "" },
    };

    // One instance serves all the cases, so each must close the window before the next name is
    // tried.
    StartedProcessor run;
    auto& panel = *run.Gui().GetPreferencePanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.remembered);
        // Set while the window is closed, because closing stores a page name of its own and would
        // overwrite it.
        JYPrefs::GetInstance()->values.lastPrefPage = c.remembered;
        panel.Show();
        auto* page = panel.GetCurrentPage();
        if (juce::String (c.opened).isEmpty())
        {
            EXPECT_EQ (page, nullptr);
            // With no page open, no button may look chosen either.
            for (auto* button : panel.GetPageButtons())
                EXPECT_FALSE (button->getToggleState()) << button->getName();
        }
        else
        {
            ASSERT_NE (page, nullptr);
            EXPECT_EQ (page->getName(), c.opened);
            EXPECT_EQ (page->getComponentID(), c.opened);
            // The page lies below the row of buttons, with a gap of 5 pixels.
            EXPECT_EQ (page->getY(), JYPreferencePanel::pageButtonSize + 5);
        }
        Close (panel);
    }

    // Closed without a page, the first button is remembered.
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastPrefPage, "General");
}

// Covers a second Show while the window is open, then everything that one closing does: one
// broadcast, the stored page name and the settings file.
TEST_F (PrefsWindowTest, OneFrameAndClosingOnAccountStoresSendsAndWritesOnce)
{
    StartedProcessor run;
    // Declared after the instance, so it is destroyed first and stops listening before the
    // instance goes.
    PrefsChangedCounter changes;
    JYPrefs::GetInstance()->values.lastPrefPage = "Account";
    auto& panel = Open (run);
    auto* frame = panel.GetDialog();
    ASSERT_NE (frame, nullptr);
    // A second Show must reuse the frame and not put another modal dialog on top.
    panel.Show();
    EXPECT_EQ (panel.GetDialog(), frame);
    EXPECT_EQ (run.Gui().GetDialogManager()->GetModalDialogs().size(), 1);
    EXPECT_EQ (frame->GetTitle(), "Settings");
    EXPECT_EQ (frame->GetDialogId(), "Settings");
    EXPECT_EQ (frame->GetContent(), &panel);
    EXPECT_EQ (panel.getWidth(), 500);
    EXPECT_EQ (panel.getHeight(), 400);

    auto settingsFile = JYPrefs::GetInstance()->GetSettingsFile()->getFile();
    // Removed first, so that a file found after closing must have been written by the closing.
    settingsFile.deleteFile();
    Close (panel);

    EXPECT_FALSE (frame->IsOpen());
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (JYPrefs::GetInstance()->values.lastPrefPage, "Account");
    const auto stored = juce::parseXML (settingsFile);
    ASSERT_NE (stored, nullptr) << "the settings file was written";
    bool found = false;
    // The file holds one element per setting, with its name in "name" and its value in "val". A
    // missing element leaves the flag false.
    for (auto* value : stored->getChildIterator())
        if (value->getStringAttribute ("name") == "lastPrefPage")
            found = value->getStringAttribute ("val") == "Account";
    EXPECT_TRUE (found);
}

TEST_F (PrefsWindowTest, TheButtonsFollowTheProductsSwitches)
{
    {
        StartedProcessor run;
        auto& panel = Open (run);
        EXPECT_EQ (ButtonNames (panel), juce::StringArray ({ "General", "Interface", "Account" }));
        for (auto* button : panel.GetPageButtons())
            EXPECT_EQ (button->getWidth(), 64);
        Close (panel);
    }
    {
        // Switched on before the instance is created and off again at the end, since other tests
        // count on a product without cables.
        UseCablesTestConfiguration (true);
        StartedProcessor run;
        auto& panel = Open (run);
        EXPECT_EQ (ButtonNames (panel), juce::StringArray ({ "General", "Interface", "Account", "Cables" }));
        Close (panel);
        UseCablesTestConfiguration (false);
    }
}

// The page object is kept between two openings, so Show must load the values again. Otherwise the
// controls would still show what they held at the first opening.
TEST_F (PrefsWindowTest, APageThatStaysCurrentShowsValuesChangedElsewhere)
{
    StartedProcessor run;
    auto* page = OpenPage<InterfacePrefs> (run, "Interface");
    ASSERT_NE (page, nullptr);
    auto& panel = *run.Gui().GetPreferencePanel();
    Close (panel);

    JYPrefs::GetInstance()->values.tooltipDelayMils = 1230;
    JYPrefs::GetInstance()->values.DoubleClickToEdit = false;
    panel.Show();
    EXPECT_EQ (panel.GetCurrentPage(), page) << "the same page object";
    EXPECT_EQ (dynamic_cast<juce::Slider*> (page->FindControl ("Tooltip delay time"))->getValue(), 1230.0);
    // The button shows the opposite of DoubleClickToEdit, so false switches it on.
    EXPECT_TRUE (dynamic_cast<juce::Button*> (page->FindControl ("Center Value"))->getToggleState());
    Close (panel);
}

// JUCE passes a request for the focus on when a component does not want it, which could put it on
// some control. This walks the whole page to check that it ends at the frame instead.
TEST_F (PrefsWindowTest, APartOfAPageThatTakesNoFocusHandsItToNoControlAndTabStillReachesThem)
{
    StartedProcessor run;
    // The editor needs a window that takes the focus, because JUCE gives the focus only to
    // components that are showing.
    std::unique_ptr<juce::AudioProcessorEditor> editor (run.processor->createEditorIfNeeded());
    OffscreenWindow window (*editor, editor->getWidth(), editor->getHeight());
    window.AcceptFocus();

    for (const auto* name : { "General", "Interface", "Account" })
    {
        SCOPED_TRACE (name);
        JYPrefs::GetInstance()->values.lastPrefPage = name;
        auto& panel = Open (run);
        auto* page = panel.GetCurrentPage();
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (page->isShowing());

        // Asked for the focus as a click asks (a label, the read-only number beside a slider, a slider, a group
        // box, the page): the focus goes to no control, only to the frame.
        std::function<void (juce::Component&)> ask = [&] (juce::Component& part)
        {
            // Parts that want the focus may have it, so they and their children are left out.
            if (part.getWantsKeyboardFocus())
                return;
            part.grabKeyboardFocus();
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_EQ (focused, panel.GetDialog()) << part.getName() << " gave it to "
                                                   << (focused != nullptr ? focused->getName() : "nothing");
            for (auto* child : part.getChildren())
                ask (*child);
        };
        ask (*page);

        // Tab goes from the frame to the page's controls.
        bool reachedButton = false;
        // The focus is on the frame after the walk above. Other controls may come before the first
        // button, so Tab is pressed repeatedly, at most 40 times, to end the test if none is
        // reached.
        for (int presses = 0; presses < 40 && ! reachedButton; ++presses)
        {
            EXPECT_TRUE (window.PressKey (juce::KeyPress (juce::KeyPress::tabKey)));
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            // The focus may be nowhere; isParentOf then returns false and the loop goes on.
            reachedButton = page->isParentOf (focused) && dynamic_cast<juce::Button*> (focused) != nullptr;
        }
        EXPECT_TRUE (reachedButton);
        Close (panel);
    }
}

// Includes the pages a plug-in without cables does not offer, so their pictures are checked
// although the window tests may not show them.
TEST (PrefIcons, EveryPageHasAGreyAndALilacPicture)
{
    for (const auto* name : { "General", "Interface", "Account", "Cables", "Audio/MIDI" })
    {
        SCOPED_TRACE (name);
        for (bool highlighted : { false, true })
        {
            // The leading ff of the colour is its alpha. The SVG must hold the other six digits,
            // so 0xffa188b9 appears as "#a188b9".
            const auto svg = PrefIcons::GetSvg (name, juce::Colour (highlighted ? 0xffa188b9 : 0xff79797a));
            EXPECT_TRUE (svg.contains (highlighted ? "#a188b9" : "#79797a"));
            EXPECT_TRUE (svg.contains (R"(viewBox="0 0 29 29")"));
            auto drawable = PrefIcons::Make (name, highlighted);
            ASSERT_NE (drawable, nullptr);
            // Empty bounds would mean that the SVG was read but gave no shape to draw.
            EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
        }
    }
}
} // namespace
