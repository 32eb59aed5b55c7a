// The module's popup menus: the markup of the item list, the menu tree built from it, the answer, and the thread
// rule of the host operation.

#include <gtest/gtest.h>

#include <thread>

#include "controls/JYEllipse.h"
#include "core/TSubMenuStuff.h"
#include "support/MenuText.h"
#include "support/PanelFixture.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;

namespace
{
// A panel whose menus are answered at once instead of being opened on screen. The presenter keeps
// a text description and the position of the menu, then picks the item whose text is in choice. It
// captures this, so the object must stay where it was built.
struct MenuPanel
{
    MenuPanel()
    {
        instance.Panel().SetMenuPresenter ([this] (const juce::PopupMenu& menu, juce::Point<int> anchor)
        {
            shown = DescribeMenu (menu);
            shownAt = anchor;
            ++shows;
            // JUCE uses 0 for a menu closed without a choice, and the panel turns that into -1.
            return choice.isEmpty() ? 0 : MenuItemId (menu, choice);
        });
    }

    int Show (const juce::StringArray& items, int tickedIndex, JYComponent* control = nullptr)
    {
        return instance.Panel().ParsePopupMenuItems (items, tickedIndex, control);
    }

    PanelInstance instance;
    juce::String shown, choice;
    juce::Point<int> shownAt;
    int shows = 0;
};
} // namespace

TEST (PopupMenus, MarkupBuildsTheMenuTree)
{
    struct Case
    {
        const char* name;
        juce::StringArray items;
        int tickedIndex;
        const char* expected;
    };

    // In the expected text #n is the item's id, its list index plus one; + marks a tick, - a
    // disabled item, --- a separator and >[ ] a sub-menu. Separators and skipped entries use up an
    // index as well: in the first case C is the fifth entry and so gets #5, although only three
    // items are shown.
    const Case cases[] = {
        { "ticks, separators, skips and disabled items", { "A", "{sep}", "B{ticked}", "{skip}", "C{disabled}" }, 0,
          "A#1+ --- B#3+ C#5-" },
        { "sub-menu", { "{{Filters}}Low", "{{Filters}}High", "Off" }, -1, "Filters>[Low#1 High#2] Off#3" },
        { "nested sub-menus", { "{{A}}{{B}}x", "{{A}}y" }, -1, "A>[B>[x#1] y#2]" },
        { "a ticked item ticks its sub-menu", { "{{Mode}}One", "{{Mode}}Two{ticked}", "Other" }, -1,
          "Mode+>[One#1 Two#2+] Other#3" },
        { "the ticked index ticks into a sub-menu", { "{{Mode}}One", "Two" }, 0, "Mode+>[One#1+] Two#2" },
        { "separator inside a sub-menu", { "{{Mode}}{sep}" }, -1, "Mode->[---]" },
        { "ticked index on a separator", { "A", "{sep}", "B" }, 1, "A#1 --- B#3" },
        { "markup anywhere in the text", { "Lo{disabled}ud{ticked}" }, -1, "Loud#1+-" },
        { "text before a path is dropped", { "drop{{Sub}}keep" }, -1, "Sub>[keep#1]" },
        { "a path without its end", { "{{open" }, -1, ">[{open#1]" },
        { "a path naming a plain item", { "Mode", "{{Mode}}One" }, -1, "Mode#1 Mode>[One#2]" },
        { "empty list", {}, 0, "" },
    };

    MenuPanel panel;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A marker that no menu produces. If the presenter were not called, the previous case's
        // text could not pass for this one's, and the empty list would not match by accident.
        panel.shown = "(not shown)";
        EXPECT_EQ (panel.Show (c.items, c.tickedIndex), -1);
        EXPECT_EQ (panel.shown, juce::String (c.expected));
    }
}

TEST (PopupMenus, TheChosenTextsIndexComesBack)
{
    MenuPanel panel;
    const juce::StringArray items { "A", "{sep}", "B{ticked}", "{skip}", "C{disabled}" };

    panel.choice = "B";
    // B has id 3, and the answer is the index 2 in the list as given, with the separator counted.
    EXPECT_EQ (panel.Show (items, 0), 2);
    panel.choice = "A";
    EXPECT_EQ (panel.Show (items, 0), 0);
    panel.choice = {};
    EXPECT_EQ (panel.Show (items, 0), -1);

    panel.choice = "High";
    EXPECT_EQ (panel.Show ({ "{{Filters}}Low", "{{Filters}}High", "Off" }, -1), 1);
}

TEST (PopupMenus, OpenAtTheControlsMiddleScaledByTheInterface)
{
    MenuPanel panel;
    auto* ellipse = new JYEllipse (panel.instance.Core());
    ellipse->CompleteCreation (nullptr);
    ellipse->setBounds (20, 30, 40, 60);

    panel.Show ({ "A" }, -1, ellipse);
    const auto topLeft = ellipse->localPointToGlobal (juce::Point<int>());
    // The middle of a 40 by 60 control is (20, 30) from its corner. At twice the interface scale
    // the same point lies (40, 60) away on screen, which the second check expects.
    EXPECT_EQ (panel.shownAt, topLeft + juce::Point<int> (20, 30));

    auto& gui = *panel.instance.Core().GetGuiManager();
    gui.setTransform (juce::AffineTransform::scale (2.0f));
    panel.Show ({ "A" }, -1, ellipse);
    EXPECT_EQ (panel.shownAt, ellipse->localPointToGlobal (juce::Point<int>()) + juce::Point<int> (40, 60));
    gui.setTransform ({});

    ellipse->DeleteControl();
}

TEST (PopupMenus, TheHostOperationAnswersTheIndexAndRefusesOtherThreadsAtOnce)
{
    ProbeControls probe;
    int shows = 0;
    probe.Panel().SetMenuPresenter ([&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        ++shows;
        return MenuItemId (menu, "Two");
    });

    const int id = probe.Create (hostabi::op::createEllipse, 0, "anchor");
    using Show = int32_t (*) (const char**, int32_t, int32_t, int32_t);
    auto show = probe.Probe().Function<Show> ("ProbeCallShowPopupMenu");

    const char* items[] = { "One", nullptr, "Two" };   // a null text reads as empty
    // The second item is null but keeps its place, so "Two" has id 3 and comes back as index 2.
    EXPECT_EQ (show (items, 3, 0, id), 2);
    EXPECT_EQ (show (items, 3, 0, id + 1000), 2) << "an unknown id opens at the mouse";
    EXPECT_EQ (show (nullptr, 3, 0, id), -1);
    // The null list is among the three: it still reaches the presenter, as a menu without "Two",
    // and so answers -1.
    EXPECT_EQ (shows, 3);

    int fromWorker = 0;
    std::thread worker ([&] { fromWorker = show (items, 3, 0, id); });
    worker.join();   // no message loop runs meanwhile: the answer must not wait for it
    EXPECT_EQ (fromWorker, -1);
    // The count has not moved, so the worker's call was turned down before any menu was built for
    // the presenter.
    EXPECT_EQ (shows, 3);
}
