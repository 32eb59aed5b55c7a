// The cable menus of jacks and platters, driven through the panel's menu seam, and the undo steps of cables and
// platters.

#include <gtest/gtest.h>

#include "cables/ColorPicker.h"
#include "support/CablePanel.h"
#include "support/ControlEvents.h"
#include "support/MenuText.h"

using namespace oxnel::test;

namespace
{
/** Shows every menu to a test function instead of the screen; the function answers the item id. */
struct MenuSeam
{
    // The presenter captures this, so a seam must not be copied or moved while it is installed.
    // The answer function is copied into the presenter and may refer to locals of the test, which
    // then have to outlive the seam.
    MenuSeam (JYContainer& panel, std::function<int (const juce::PopupMenu&)> answer)
        : container (panel)
    {
        container.SetMenuPresenter ([this, answer] (const juce::PopupMenu& menu, juce::Point<int>)
        {
            // The menu is described before the answer runs, so shown keeps its text even if the
            // answer deletes the control that opened it. Entries follow the order in which the
            // menus were opened.
            shown.add (DescribeMenu (menu));
            return answer (menu);
        });
    }
    // Takes the presenter away before shown is destroyed. The panel must still exist here, so a
    // test declares its seam after the panel.
    ~MenuSeam() { container.SetMenuPresenter (nullptr); }

    JYContainer& container;
    juce::StringArray shown;
};

/** Answers the colour item after choosing a colour in it. */
std::function<int (const juce::PopupMenu&)> ChooseColour (juce::Colour colour, bool random = false)
{
    // The colour and the flag are captured by value because the returned function runs long after
    // this call has ended.
    return [colour, random] (const juce::PopupMenu& menu)
    {
        auto* item = FindPopupColorPicker (menu);
        // Zero is the result of a menu closed without a choice, so a menu lacking the colour item
        // changes nothing.
        if (item == nullptr)
            return 0;
        // The picker is set first and the id returned afterwards, in the order a user would choose
        // and confirm. The id 1 is the one the described menus show as "[Color#1]".
        item->GetPicker().colour = colour;
        item->GetPicker().isRandom = random;
        return 1;
    };
}

void RightClick (juce::Component& target)
{
    // Press and release happen at the same point, so the pair is a click and not a drag. The
    // handlers are called directly on the target, so no child lying at that point can take the
    // click.
    target.mouseDown (MouseAt (target, { 5.0f, 5.0f }, rightButton));
    target.mouseUp (MouseAt (target, { 5.0f, 5.0f }, rightButton));
}

/** Where a cable's ends sit: "platter:index-platter:index". */
juce::String Ends (Cable& cable)
{
    // An end without a jack, or with a jack off any platter, reads "-". A cable between two
    // free-standing jacks therefore reads "---".
    const auto place = [] (JYJack* jack)
    {
        auto* platter = jack != nullptr ? jack->GetMultiJack() : nullptr;
        return platter != nullptr ? platter->GetName() + ":" + juce::String (platter->IndexOfJack (jack)) : juce::String ("-");
    };
    return place (cable.GetFirstEnd()) + "-" + place (cable.GetSecondEnd());
}

/** Every cable's ends and colour, sorted (replays may make the cables in another order). */
juce::StringArray AllEnds (CableMgr& layer)
{
    juce::StringArray ends;
    for (auto* cable : layer.GetCables())
        ends.add (Ends (*cable) + " " + cable->GetColour().toDisplayString (true));
    ends.sort (false);
    return ends;
}
} // namespace

TEST (CableMenus, JackMenuOffersColourAndUnplugging)
{
    CablePanel panel;
    const int free = panel.MakeJack ("free", 1);
    const int out = panel.MakeJack ("out", 1);
    const int in = panel.MakeJack ("in", 0);
    auto* layer = panel.Layer();
    ASSERT_NE (layer->Connect (out, in, false, juce::Colour (0xFF102030)), nullptr);

    // Answering 0 chooses nothing, so both menus are only described and the cable is still there
    // for the second one.
    MenuSeam seam (panel.Panel(), [] (const juce::PopupMenu&) { return 0; });
    RightClick (*panel.Jack (free));
    RightClick (*panel.Jack (out));
    // The free jack offers the global colour, the plugged one the colour of its own cable. The
    // trailing "-" of the disconnect item appears only for the jack without a cable.
    EXPECT_EQ (seam.shown.joinIntoString ("\n"),
               "Set Global Cable Color>[Color#1] Disconnect Cable#2-\n"
               "Set Cable Color>[Color#1] Disconnect Cable#2");
}

TEST (CableMenus, ColourOfNewCablesFromAFreeJack)
{
    CablePanel panel;
    const int free = panel.MakeJack ("free", 1);
    MenuSeam seam (panel.Panel(), ChooseColour (juce::Colour (0xFF4FC244)));

    RightClick (*panel.Jack (free));
    // ChooseColour leaves random at false, so the choice also turns random colours off. Only then
    // is the colour of the next cable exactly the chosen one.
    EXPECT_FALSE (panel.Layer()->IsRandomCableColor());
    EXPECT_EQ (panel.Layer()->GetNewCableColor(), juce::Colour (0xFF4FC244));
    EXPECT_FALSE (panel.Undo().canUndo()) << "the colour of future cables is no edit of the sound";
}

TEST (CableMenus, ColourStepsUndoAndRedo)
{
    CablePanel panel;
    const int a = panel.MakePlatter (0, "A", 1, 2);
    const int b = panel.MakePlatter (1, "B", 0, 2);
    auto* layer = panel.Layer();
    // Connected without undo, so the colour change is the only step that undo and redo can meet
    // below.
    auto* cable = layer->Connect (panel.JackIds (a)[0], panel.JackIds (b)[0], false, juce::Colour (0xFF102030));
    ASSERT_NE (cable, nullptr);

    MenuSeam seam (panel.Panel(), ChooseColour (juce::Colour (0xFFE8452C)));
    RightClick (*panel.Jack (panel.JackIds (a)[0]));
    // The cable is read from the layer each time and not through the pointer above, so the checks
    // do not depend on the same object surviving a step.
    EXPECT_EQ (layer->GetCables()[0]->GetColour(), juce::Colour (0xFFE8452C));
    EXPECT_EQ (panel.Undo().getUndoDescription(), "Set Cable Color");

    ASSERT_TRUE (panel.Undo().undo());
    EXPECT_EQ (layer->GetCables()[0]->GetColour(), juce::Colour (0xFF102030));
    ASSERT_TRUE (panel.Undo().redo());
    EXPECT_EQ (layer->GetCables()[0]->GetColour(), juce::Colour (0xFFE8452C));
}

TEST (CableMenus, ConnectUndoRedoAtTheSamePlacesAndColour)
{
    CablePanel panel;
    const int a = panel.MakePlatter (0, "A", 1, 3);
    const int b = panel.MakePlatter (1, "B", 0, 3);
    auto* layer = panel.Layer();

    panel.Undo().beginNewTransaction ("Connect Cable");
    // Jacks 1 and 2 are used instead of the first ones, so a redo that took the first free jacks
    // would be noticed.
    ASSERT_NE (layer->Connect (panel.JackIds (a)[1], panel.JackIds (b)[2], true, juce::Colour (0xFF3C6FE0)), nullptr);
    EXPECT_EQ (AllEnds (*layer).joinIntoString (","), "A:1-B:2 FF3C6FE0");

    ASSERT_TRUE (panel.Undo().undo());
    EXPECT_EQ (layer->GetCables().size(), 0);
    ASSERT_TRUE (panel.Undo().redo());
    EXPECT_EQ (AllEnds (*layer).joinIntoString (","), "A:1-B:2 FF3C6FE0");

    // Removing with undo records the ends before the jacks are told: undo reconnects the same two jacks.
    panel.Undo().beginNewTransaction ("Disconnect Cable");
    // The id is asked for again because the cable now in the layer is the one the redo made.
    ASSERT_TRUE (layer->RemoveCable (layer->GetCables()[0]->GetId(), true));
    ASSERT_TRUE (panel.Undo().undo());
    EXPECT_EQ (AllEnds (*layer).joinIntoString (","), "A:1-B:2 FF3C6FE0");
}

TEST (CableMenus, DisconnectCablesOfAPlatterUndoneInOneStep)
{
    CablePanel panel;
    const int a = panel.MakePlatter (0, "A", 1, 3);
    const int b = panel.MakePlatter (1, "B", 0, 6);
    auto* layer = panel.Layer();
    layer->StartCableDrag (nullptr, {}, false);   // the platters keep their jack counts while they are filled
    // All three jacks of A get plugged. Outside a drag the last one would make the platter grow,
    // as PluggingTheLastFreeJackRecordsBothSteps shows. The colours run from FF000010 to FF000012,
    // so a cable restored with another's colour is noticed.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE (layer->Connect (panel.JackIds (a)[(size_t) i], panel.JackIds (b)[(size_t) i], false,
                                   juce::Colour (0xFF000010 + (juce::uint32) i)),
                   nullptr);
    // Ends the drag begun above, which had no jack to start from. The places are taken down after
    // it, so they show the state the menu will find.
    layer->DropCable ({});
    const auto before = AllEnds (*layer).joinIntoString (",");

    MenuSeam seam (panel.Panel(), [] (const juce::PopupMenu& menu) { return MenuItemId (menu, "Disconnect Cables"); });
    RightClick (*panel.Platter (a));
    EXPECT_EQ (seam.shown[0], "Set Cable Color>[Color#1] Disconnect Cables#2");
    EXPECT_EQ (layer->GetCables().size(), 0);
    EXPECT_EQ (panel.Undo().getUndoDescription(), "Disconnect Cables");

    // A single undo has to bring back all three cables with their places and colours. That nothing
    // is left to undo also shows that filling the platters recorded no step.
    ASSERT_TRUE (panel.Undo().undo());
    EXPECT_EQ (AllEnds (*layer).joinIntoString (","), before);
    EXPECT_FALSE (panel.Undo().canUndo()) << "one step undid all three";
}

TEST (CableMenus, PluggingTheLastFreeJackRecordsBothSteps)
{
    CablePanel panel;
    const int a = panel.MakePlatter (0, "A", 1, 1);
    const int b = panel.MakePlatter (1, "B", 0, 1);
    auto* layer = panel.Layer();

    panel.Undo().beginNewTransaction ("Connect Cable");
    ASSERT_NE (layer->Connect (panel.JackIds (a)[0], panel.JackIds (b)[0], true, juce::Colour (0xFF9A4FE0)), nullptr);
    // Each platter had one jack and the cable took it, so each grew by one free jack.
    ASSERT_EQ (panel.Platter (a)->GetNumJacks(), 2);
    ASSERT_EQ (panel.Platter (b)->GetNumJacks(), 2);
    EXPECT_EQ (panel.Undo().getNumActionsInCurrentTransaction(), 3) << "two jacks added and one cable";
    // The ids are noted now because the undo removes these two jacks.
    const auto grownA = panel.JackIds (a)[1];
    const auto grownB = panel.JackIds (b)[1];

    ASSERT_TRUE (panel.Undo().undo());
    EXPECT_EQ (layer->GetCables().size(), 0);
    EXPECT_EQ (panel.Platter (a)->GetNumJacks(), 1);
    EXPECT_EQ (panel.Platter (b)->GetNumJacks(), 1);

    // Redo makes the jacks again under their old ids at their old places, findable by id, then the cable.
    ASSERT_TRUE (panel.Undo().redo());
    EXPECT_EQ (panel.JackIds (a)[1], grownA);
    EXPECT_EQ (panel.JackIds (b)[1], grownB);
    EXPECT_NE (panel.Jack (grownA), nullptr);
    EXPECT_NE (panel.Jack (grownB), nullptr);
    EXPECT_EQ (panel.LayerJack (grownA), panel.Jack (grownA)) << "the jack made again is the one the layer finds";
    EXPECT_EQ (AllEnds (*layer).joinIntoString (","), "A:0-B:0 FF9A4FE0");

    // The registry stays sorted by id, so every jack is still found by id.
    const auto& registry = panel.Panel().GetRegistry();
    for (size_t i = 1; i < registry.size(); ++i)
        EXPECT_LE (registry[i - 1]->GetId(), registry[i]->GetId());
}

TEST (CableMenus, RefusedConnectionsLeaveNoCableAndNoStep)
{
    CablePanel panel;
    const int a = panel.MakeJack ("a", 0);
    const int b = panel.MakeJack ("b", 0);
    auto* layer = panel.Layer();
    // Drops the events of making the jacks, so that those read at the end come from the refused
    // connections alone.
    panel.ClearEvents();

    panel.Undo().beginNewTransaction();
    EXPECT_EQ (layer->Connect (999999, a, true), nullptr) << "unknown first id";
    EXPECT_EQ (layer->Connect (a, 999999, true), nullptr) << "unknown second id";
    EXPECT_EQ (layer->Connect (a, b, true), nullptr) << "two jacks of one kind";
    EXPECT_EQ (layer->GetCables().size(), 0);
    EXPECT_EQ (panel.Undo().getNumActionsInCurrentTransaction(), 0);
    // A cable id of 0 means the jack is unplugged; a refused connection must not leave an id
    // behind.
    EXPECT_EQ (panel.Jack (a)->GetCableId(), 0);
    EXPECT_EQ (panel.Jack (b)->GetCableId(), 0);

    // The refused cable's record went back to the module at once.
    const auto events = panel.Events().joinIntoString ("|");
    // Either both events are present or neither is, so the check also holds if a connection is
    // refused before a record is made.
    EXPECT_EQ (events.contains ("CreateCableOwner"), events.contains ("ReleaseCableOwner"));
}

TEST (CableMenus, RemovingAllCablesTellsEveryJackAndRecordsNothing)
{
    CablePanel panel;
    auto* layer = panel.Layer();
    std::vector<int> jacks;
    for (int i = 0; i < 3; ++i)
    {
        jacks.push_back (panel.MakeJack ("out", 1));
        jacks.push_back (panel.MakeJack ("in", 0));
        // The output was pushed before the input, so the last two entries are the pair to connect.
        ASSERT_NE (layer->Connect (jacks[jacks.size() - 2], jacks.back(), false), nullptr);
    }
    panel.ClearEvents();
    // Opens an empty transaction, so the count below covers only what RemoveAllCables adds.
    panel.Undo().beginNewTransaction();

    layer->RemoveAllCables();
    EXPECT_EQ (layer->GetCables().size(), 0);
    EXPECT_EQ (panel.Undo().getNumActionsInCurrentTransaction(), 0);
    for (auto id : jacks)
        EXPECT_EQ (panel.Jack (id)->GetCableId(), 0);
    // Position 0 means that the very first event is a jack being told, before any cable record is
    // released.
    EXPECT_EQ (panel.Events().joinIntoString ("|").indexOf ("JackDisconnected"), 0);
    EXPECT_EQ (panel.Events().size(), 6 + 3) << "six jacks told, three records released";
}

TEST (CableMenus, AJackDeletedWhileItsMenuRunsIsNotTouched)
{
    CablePanel panel;
    const int platterId = panel.MakePlatter (0, "A", 1, 1);
    const int in = panel.MakeJack ("in", 0);
    const int plugged = panel.JackIds (platterId)[0];
    ASSERT_NE (panel.Layer()->Connect (plugged, in, false), nullptr);
    auto* jack = panel.Jack (in);

    // The module deletes the jack (and the platter) while the menu is open; then the menu ends with a choice.
    MenuSeam seam (panel.Panel(), [&] (const juce::PopupMenu& menu)
    {
        // Both ends of the cable go: this jack, then the platter that holds the other one. The
        // answer still returns the disconnect item, so the menu code continues with a choice for a
        // jack that no longer exists.
        panel.Probe().CallId (hostabi::op::deleteControl, in);
        panel.Probe().CallId (hostabi::op::deleteControl, platterId);
        return MenuItemId (menu, "Disconnect Cable");
    });
    jack->mouseDown (MouseAt (*jack, { 5.0f, 5.0f }, rightButton));
    jack->mouseUp (MouseAt (*jack, { 5.0f, 5.0f }, rightButton));
    // Both lookups give null, which proves that the deletions really took place while the menu was
    // open. Beyond that, the test passes by getting here without touching the deleted jack.
    EXPECT_EQ (panel.Jack (in), nullptr);
    EXPECT_EQ (panel.Platter (platterId), nullptr);
}
