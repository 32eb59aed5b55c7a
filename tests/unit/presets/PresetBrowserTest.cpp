// The preset browser inside a running instance's editor hub: where it opens and how it follows the editor's size,
// loading from it, the pin, presses outside, the header's messages and the collection drop-down.
#include "core/JYPrefs.h"
#include "presets/PresetDB.h"
#include "presets/PresetDropList.h"
#include "presets/PresetManager.h"
#include "support/EditorFixture.h"
#include "support/OffscreenWindow.h"
#include "support/PresetFiles.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;

namespace
{
// Runs the preset browser of a started instance in an offscreen window and checks where it sits,
// what closes it and what its header reports. Each test starts from an emptied product folder with
// three presets written to disk and scanned, so rows can be looked up by name. Input goes in
// through the preset manager, synthetic presses or the list's own model. Messages are pumped
// before results are read, because listeners are told through the message queue. Two logs record
// what the manager and the header announce.
class PresetBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The wipe comes before the processor starts, so the instance cannot pick up files or
        // settings that an earlier test left there.
        ProductFolder().getParentDirectory().deleteRecursively();
        instance = std::make_unique<StartedProcessor>();
        window = std::make_unique<OffscreenWindow> (instance->Gui(), 1200, 800);
        window->AcceptFocus();
        // Rhodes is in Alpha alone, while Beta holds two categories. The collection test relies on
        // this: with Beta chosen, Rhodes must not be found.
        WritePresetFile (UserPresetRoot(), "Alpha", "Keys", "Rhodes", { "Rhodes" });
        WritePresetFile (UserPresetRoot(), "Beta", "Keys", "Wurli", { "Wurli" });
        WritePresetFile (UserPresetRoot(), "Beta", "Bass", "Sub", { "Sub" });
        auto* db = PresetDB::GetInstance();
        db->RequestRescan();
        ASSERT_TRUE (db->WaitForScanner (60000));
        PumpMessages (50);
        // The logs are attached after the scan has finished and its messages are delivered. The
        // tests compare the log with exact text, so a message from the start-up would break them.
        Presets().addActionListener (&relayed);
        Browser().GetHeader().addActionListener (&header);
    }

    void TearDown() override
    {
        // The preference is held by a singleton that outlives the instance. Left on by the pinned
        // round, it would keep the browser open in the tests that follow.
        JYPrefs::GetInstance()->values.bPinPresetDrop = false;
        Presets().removeActionListener (&relayed);
        Browser().GetHeader().removeActionListener (&header);
        // The window was built around the instance's editor hub, so it has to go first.
        window.reset();
        instance.reset();
        ProductFolder().getParentDirectory().deleteRecursively();
    }

    PresetManager& Presets() { return instance->Presets(); }
    PresetDropList& Browser() { return Presets().GetDropList(); }
    GuiManager& Gui() { return instance->Gui(); }

    void Open (int x = 100, int y = 40)
    {
        Presets().ShowPresetDropList (&Gui(), x, y);
        PumpMessages (30);
    }

    // Sets the window and the hub to the same size, then pumps so that the browser has followed
    // before its bounds are read.
    void SizeEditor (int w, int h)
    {
        window->setSize (w, h);
        Gui().setSize (w, h);
        PumpMessages (10);
    }

    // Builds a single click without a drag. The target is both the component that gets the event
    // and the one it began on, and the press and current positions are the same point.
    juce::MouseEvent Click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &target, &target, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
    }

    std::unique_ptr<StartedProcessor> instance;
    std::unique_ptr<OffscreenWindow> window;
    MessageLog relayed, header;
};

TEST_F (PresetBrowser, OpensAtItsPlaceAndFollowsTheEditorsSize)
{
    Open();
    EXPECT_TRUE (Presets().IsPresetDropListShowing());
    // The full size of 900 by 600 fits here: 100 + 900 is below 1200 and 40 + 600 is below 800, so
    // nothing is clipped.
    EXPECT_EQ (Browser().getBounds(), juce::Rectangle<int> (100, 40, 900, 600));
    EXPECT_EQ (relayed.messages.joinIntoString (","), "preset-drop-showing");

    Open (300, 200);
    EXPECT_EQ (Browser().getBounds(), juce::Rectangle<int> (100, 40, 900, 600)) << "an open browser stays put";
    EXPECT_EQ (relayed.messages.size(), 1);

    SizeEditor (700, 500);
    // The browser keeps its corner and gives up size, leaving 1 pixel free on the right and 20 at
    // the bottom: 599 by 440 in this editor.
    EXPECT_EQ (Browser().getBounds(), juce::Rectangle<int> (100, 40, 700 - 100 - 1, 500 - 40 - 20));
    SizeEditor (1300, 900);
    EXPECT_EQ (Browser().getBounds(), juce::Rectangle<int> (100, 40, 900, 600)) << "grows back to its size";

    // The layout: the header and the categories on the left, the presets on the right.
    EXPECT_EQ (Browser().GetHeader().getBounds(), juce::Rectangle<int> (0, 0, 160, 70));
    // The parts fill the full size: 70 + 530 is the height of 600, and the 160 of the left column
    // plus 740 for the presets is the width of 900.
    EXPECT_EQ (Browser().GetCategoryList().getBounds(), juce::Rectangle<int> (0, 70, 160, 530));
    EXPECT_EQ (Browser().GetPresetList().getBounds(), juce::Rectangle<int> (160, 0, 740, 600));
    EXPECT_EQ (Browser().GetHeader().GetCollectionDrop().getBounds(), juce::Rectangle<int> (1, 0, 138, 19));
    EXPECT_EQ (Browser().GetHeader().GetRefreshButton().getX(), 140);
    EXPECT_EQ (Browser().GetHeader().GetSearchField().getBounds(), juce::Rectangle<int> (0, 43, 139, 20));
    EXPECT_EQ (Browser().GetHeader().GetPinButton().getX(), 140);

    Presets().DismissPresetDropList (false);
    EXPECT_FALSE (Presets().IsPresetDropListShowing());
    // The editor shrinks while the browser is closed, so the bounds below come from opening and
    // not from following: 600 - 100 - 1 is 499 and 300 - 40 - 20 is 240.
    SizeEditor (600, 300);
    Open (100, 40);
    EXPECT_EQ (Browser().getBounds(), juce::Rectangle<int> (100, 40, 499, 240)) << "clipped at opening too";
}

TEST_F (PresetBrowser, AClickLoadsClosesAndEndsTheSearchUnlessPinned)
{
    // The rounds load different presets, so the second cannot pass on what the first one loaded.
    for (const bool pinned : { false, true })
    {
        SCOPED_TRACE (pinned ? "pinned" : "not pinned");
        JYPrefs::GetInstance()->values.bPinPresetDrop = pinned;
        Open();
        Browser().GetHeader().GetSearchField().SetText ("e", true);
        PumpMessages (30);
        ASSERT_EQ (Presets().GetSearchText(), "e");
        // Looked up after the search is in force, because this row is handed to the list's model
        // as the one clicked.
        const int row = Presets().FindPresetByDisplayName (pinned ? "Wurli" : "Rhodes");
        ASSERT_GE (row, 0);

        auto& column = *Browser().GetPresetList().GetColumn (0);
        column.getModel()->listBoxItemClicked (row, Click (column, { 20.0f, 5.0f }, SyntheticMouse::Left()));
        PumpMessages (50);

        EXPECT_EQ (Presets().GetCurrentPreset().displayName, pinned ? "Wurli" : "Rhodes");
        EXPECT_EQ (Presets().IsPresetDropListShowing(), pinned);
        EXPECT_EQ (Presets().GetSearchText(), pinned ? "e" : "");
        Presets().DismissPresetDropList (true);
        PumpMessages (30);
    }
}

TEST_F (PresetBrowser, PressesOutside)
{
    Open();
    SyntheticMouse mouse (Browser());
    // Measured from the browser's corner, this is left of it and below its height of 600.
    const juce::Point<float> outside { -50.0f, 700.0f };

    mouse.Down (outside, SyntheticMouse::Right());
    EXPECT_TRUE (Presets().IsPresetDropListShowing()) << "a right press";

    // Stands in for showing the menu. The press happens inside the call, while ShowCategoryMenu is
    // still waiting for its answer, and 0 means that nothing was chosen.
    Presets().SetMenuPresenter ([&] (const juce::PopupMenu&, juce::Point<int>) {
        mouse.Down (outside);
        return 0;
    });
    Presets().ShowCategoryMenu ("Keys", {});
    EXPECT_TRUE (Presets().IsPresetDropListShowing()) << "a press while a context menu is open";

    mouse.Down ({ 300.0f, 300.0f });
    EXPECT_TRUE (Presets().IsPresetDropListShowing()) << "a press inside";

    // Gives the closing press a search to end; without it the empty text below would prove
    // nothing.
    Presets().SetSearchText ("sub");
    mouse.Down (outside);
    PumpMessages (30);
    EXPECT_FALSE (Presets().IsPresetDropListShowing());
    EXPECT_EQ (Presets().GetSearchText(), "") << "a click outside ends the search";
}

TEST_F (PresetBrowser, HeaderMessagesAndTheCollectionDropDown)
{
    Open();
    auto& top = Browser().GetHeader();

    top.GetAllButton().triggerClick();
    top.GetFxButton().triggerClick();
    top.GetFxButton().triggerClick();
    top.GetRefreshButton().triggerClick();
    PumpMessages (30);
    EXPECT_EQ (header.messages.joinIntoString (","), "show_presets_all,show_presets_fx,show_presets_fx,refresh_presets")
        << "a type button already on speaks again";
    EXPECT_EQ (Presets().GetTypeFilter(), 1);

    // Refills: the chosen collection stays while it is offered; otherwise the first item and no collection.
    struct Case
    {
        // Null means that no collection is chosen before the refill.
        const char* choose;
        juce::StringArray names;
        const char* text, *current;
    };
    const Case cases[] = {
        { "Beta", { "Alpha", "Beta", "User Presets" }, "Beta", "Beta" },
        { "Beta", { "Alpha", "User Presets" }, "<All Collections>", "" },
        { nullptr, {}, "<All Collections>", "" },
    };
    for (const auto& c : cases)
    {
        top.SetCollections ({ "Alpha", "Beta" });
        // Set without a notification, so the case tests the refill alone and not the reaction to a
        // choice.
        if (c.choose != nullptr)
            top.GetCollectionDrop().setText (c.choose, juce::dontSendNotification);
        top.SetCollections (c.names);
        EXPECT_EQ (top.GetCollectionDrop().getText(), c.text);
        EXPECT_EQ (top.GetCurrentCollection(), c.current);
    }

    // Chosen from outside while open: as the player would, so the lists follow.
    header.messages.clear();
    top.SetCollection ("Beta");
    PumpMessages (50);
    EXPECT_TRUE (header.messages.contains ("search_collection_changed"));
    EXPECT_EQ (Presets().GetSelectedCollection(), "Beta");
    // Widens the category first, so that a missing Rhodes can be put down to the collection Beta.
    Presets().SelectCategory ("<All Presets>");
    EXPECT_EQ (Presets().FindPresetByDisplayName ("Rhodes"), -1);

    // While closed: at the next opening's refill.
    Presets().DismissPresetDropList (true);
    // The closed browser remembers the request but leaves the drop-down on Beta until Open refills
    // it.
    top.SetCollection ("Alpha");
    EXPECT_EQ (top.GetCollectionDrop().getText(), "Beta");
    Open();
    EXPECT_EQ (top.GetCollectionDrop().getText(), "Alpha");
    EXPECT_EQ (top.GetCurrentCollection(), "Alpha");
}
} // namespace
