// The toolbar's zoom and quality menus through the menu seam: their entries, the steps, the ticks, the processor's
// factor and the remembered quality, and the release that closed a menu over its item.
#include "support/EditorFixture.h"

#include "instance/JypluginAudioProcessor.h"
#include "editor/toolbar/CustomToolbarButton.h"
#include "editor/toolbar/JYToolbarItemFactory.h"
#include "support/MenuText.h"
#include "support/OffscreenWindow.h"

namespace
{
using namespace oxnel::test;
using Ids = JYToolbarItemFactory::ItemIds;

// Opens the toolbar's zoom and quality menus without a screen menu, picks an entry by its text and
// checks the effect. MenuAnswer installs itself as the toolbar's menu presenter, records the menu
// as text together with its area, and returns the chosen id. The tests set the wanted entry first,
// then ask the toolbar to show the menu, and compare both the recorded text and the state
// afterwards.
class ToolbarMenus : public EditorTest
{
};

/** Answers every menu with the entry of the given text (0 when absent) and keeps the menu shown. */
struct MenuAnswer
{
    explicit MenuAnswer (JYToolbar& t) : toolbar (t)
    {
        // The presenter captures this object, so the destructor has to take it out again before
        // the toolbar could call it.
        toolbar.SetMenuPresenter ([this] (const juce::PopupMenu& menu, juce::Rectangle<int> area)
                                  {
                                      shown = DescribeMenu (menu);
                                      shownAt = area;
                                      // An empty entry returns 0, the result a popup menu gives
                                      // when it is dismissed without a choice.
                                      return entry.isEmpty() ? 0 : MenuItemId (menu, entry);
                                  });
    }
    ~MenuAnswer() { toolbar.SetMenuPresenter (nullptr); }

    JYToolbar& toolbar;
    juce::String entry, shown;
    juce::Rectangle<int> shownAt;
};

// Adds a half before the cast cuts off the fraction, so a scale of 1.2 held as slightly less than
// 1.2 still reads as 120.
int ZoomPercent (GuiManager& gui)
{
    return (int) (GuiManager::GetComponentScale (gui) * 100.0 + 0.5);
}

TEST_F (ToolbarMenus, ZoomMenu)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    // Declared after the processor and before the window, so the window goes first, then the
    // editor, then the processor that made it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (run.processor->createEditorIfNeeded());
    OffscreenWindow window (*editor, editor->getWidth(), editor->getHeight());
    auto& toolbar = gui.GetToolbar();
    MenuAnswer answer (toolbar);
    auto* item = toolbar.FindItem (Ids::zoom);
    ASSERT_NE (item, nullptr);

    struct Case
    {
        float scale;
        const char* entry;
        int percent;   // afterwards
        const char* ticked;
    };
    // Steps start from the current zoom and stop at 50 and 150: 104 goes to 114, while 145 goes to
    // 150 and no further. A tick appears when the zoom equals an entry, so 145, 55 and 104 have
    // none.
    const Case cases[] = {
        { 1.45f, "Zoom In (ctrl + =)", 150, nullptr },
        { 1.50f, "Zoom In (ctrl + =)", 150, "150%" },
        { 0.55f, "Zoom Out (ctrl + -)", 50, nullptr },
        { 1.04f, "Zoom In (ctrl + =)", 114, nullptr },
        { 0.8f, "Zoom To Normal (0)", 100, "80%" },
        { 1.0f, "120%", 120, "100%" },
        { 1.2f, "120%", 120, "120%" },
        { 1.3f, "", 130, "130%" },   // dismissed
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        gui.SetZoom (c.scale, false);
        const int before = ZoomPercent (gui);
        // Taken before the menu opens, since the chosen zoom scales the panel and with it the
        // item's area on screen.
        const auto itemArea = item->getScreenBounds();
        answer.entry = c.entry;
        toolbar.ShowZoomMenu (item);

        EXPECT_TRUE (answer.shown.startsWith ("Current Zoom: " + juce::String (before) + "%#0 --- ")) << answer.shown;
        EXPECT_TRUE (answer.shown.contains ("Zoom To Normal (0)#1001 Zoom In (ctrl + =)#1002 Zoom Out (ctrl + -)#1003"));
        const auto tokens = juce::StringArray::fromTokens (answer.shown, " ", "");
        for (int percent = 50; percent <= 150; percent += 10)
        {
            const auto text = juce::String (percent) + "%";
            const bool ticked = c.ticked != nullptr && text == c.ticked;
            // An entry's id is its percentage plus one, so 50% has 51 and 150% has 151. Whole
            // tokens are compared: "120%#121+" does not match "120%#121", so a missing tick and a
            // surplus one both fail.
            EXPECT_TRUE (tokens.contains (text + "#" + juce::String (percent + 1) + (ticked ? "+" : ""))) << text;
        }

        EXPECT_EQ (ZoomPercent (gui), c.percent);
        EXPECT_EQ (answer.shownAt, itemArea) << "at the item";
    }
}

TEST_F (ToolbarMenus, QualityMenu)
{
    for (auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
    {
        StartedProcessor run (wrapper);
        const bool standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        auto& toolbar = run.Gui().GetToolbar();
        MenuAnswer answer (toolbar);
        auto* item = toolbar.FindItem (Ids::quality);
        ASSERT_NE (item, nullptr);
        auto& values = JYPrefs::GetInstance()->values;
        // A known starting value, so that the check after choosing 2x can tell a written
        // preference from an untouched one.
        values.LastStandaloneQuality = 1;

        // The current quality changes nothing.
        answer.entry = "1x (Normal Quality)";
        toolbar.ShowOversamplingMenu (item);
        EXPECT_EQ (answer.shown, "Oversampling Quality#0 --- 1x (Normal Quality)#1+ 2x#2 3x#3 4x (Highest Quality)#4");
        EXPECT_EQ (run.Core().quality, 1);

        answer.entry = "2x";
        toolbar.ShowOversamplingMenu (item);
        EXPECT_EQ (run.Core().quality, 2);
        EXPECT_EQ (run.Core().oversampling, 2) << "the processor runs the module at the factor";
        EXPECT_EQ (item->getTooltip(), "Oversampling Quality (2x)");
        // The choice is remembered for the standalone program; in a plug-in the preference keeps
        // the 1 set above.
        EXPECT_EQ (values.LastStandaloneQuality, standalone ? 2 : 1);

        answer.entry = "";
        // A dismissed menu must leave the quality at 2, and the tick has moved there with the
        // earlier choice.
        toolbar.ShowOversamplingMenu (item);
        EXPECT_TRUE (answer.shown.contains ("2x#2+"));
        EXPECT_EQ (run.Core().quality, 2);
    }
}
} // namespace
