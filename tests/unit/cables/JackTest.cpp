// Jacks: kinds, the plug ring, and what plugging and unplugging tells the module and the platter.

#include <gtest/gtest.h>

#include "core/ComponentSkin.h"
#include "support/CablePanel.h"

using namespace oxnel::test;

TEST (Jacks, PartnerTypeNameAndCableKindOfEveryKind)
{
    struct Case
    {
        int kind;
        int partner;
        const char* typeName;
        int cableKind;
    };
    const Case cases[] = {
        { 0, 1, "jack", 0 },     { 1, 0, "jack", 0 },     { 2, 3, "midijack", 1 }, { 3, 2, "midijack", 1 },
        { 4, 5, "polyjack", 2 }, { 5, 4, "polyjack", 2 }, { 6, 2, "jack", 0 },     { -1, 2, "jack", 0 },
    };

    CablePanel panel;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        auto* jack = panel.Jack (panel.MakeJack ("jack", c.kind));
        ASSERT_NE (jack, nullptr);
        EXPECT_EQ (jack->GetPartnerKind(), c.partner);
        EXPECT_EQ (jack->GetTypeName(), c.typeName);
        EXPECT_EQ (Cable::CableKindForJack (jack), c.cableKind);
    }
    EXPECT_EQ (Cable::CableKindForJack (nullptr), 0);
}

TEST (Jacks, PlugRingFollowsTheSkinAndTheKind)
{
    struct Case
    {
        int kind;
        int width;
        int ring;
    };
    const Case cases[] = { { 2, 30, 10 }, { 3, 31, 10 }, { 0, 30, 11 }, { 5, 60, 11 } };

    CablePanel panel;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + juce::String (c.width));
        auto* jack = panel.Jack (panel.MakeJack ("jack", c.kind, c.width));
        ASSERT_NE (jack, nullptr);
        EXPECT_EQ (jack->GetPlugRingDiameter(), 15) << "before any skin";

        ComponentSkin emptySkin;
        jack->ApplySkin (emptySkin);
        EXPECT_EQ (jack->GetPlugRingDiameter(), c.ring);
    }
}

TEST (Jacks, PluggingAndUnpluggingTellTheModuleInOrder)
{
    struct Case
    {
        int apiLevel;
        const char* moduleCalls;    // module object positions 13 to 17
        const char* outCalls;       // the sending jack's record
        const char* inCalls;        // the receiving jack's record
    };
    // Jack records 0 (kind 1, sends) and 1 (kind 0, receives) are owners 200 and 201; the cable record is 400.
    const Case cases[] = {
        { 3,
          "CreateCableOwner 0 -> 400|JackConnected 200 400|JackConnected 201 400|JackDisconnected 200 0"
          "|JackDisconnected 201 0|ReleaseCableOwner 400 0 0",
          "", "" },
        { 1, "CreateCableOwner 0 -> 400|ReleaseCableOwner 400 0 0", "51 400 0,52 0 0", "51 400 0,52 0 0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.apiLevel);
        CablePanel panel (true, c.apiLevel);
        const int out = panel.MakeJack ("out", 1);
        const int in = panel.MakeJack ("in", 0);
        panel.ClearEvents();
        panel.Probe().ClearOwnerCalls();

        auto* cable = panel.Layer()->Connect (out, in, false);
        ASSERT_NE (cable, nullptr);
        EXPECT_EQ (panel.RecordCalls (probe::firstCableOwner).joinIntoString (","), "1 " + juce::String (cable->GetId()) + " 0")
            << "the cable's record hears the cable's id";

        // The same cable again: nobody is told twice.
        panel.Jack (out)->SetConnected (cable->GetId(), false);
        EXPECT_TRUE (panel.Layer()->RemoveCable (cable->GetId(), false));

        EXPECT_EQ (panel.Events().joinIntoString ("|"), c.moduleCalls);
        EXPECT_EQ (panel.RecordCalls (probe::firstJackOwner).joinIntoString (","), c.outCalls);
        EXPECT_EQ (panel.RecordCalls (probe::firstJackOwner + 1).joinIntoString (","), c.inCalls);
    }
}

TEST (Jacks, PlattersKeepOneFreeJack)
{
    struct Case
    {
        const char* name;
        int jacks;          // on the platter at the start
        int plugged;        // of them plugged at the start (through other jacks)
        bool plugOneMore;   // plug the next free jack, else unplug the first plugged one
        bool dragRunning;
        int expectedJacks;
    };
    const Case cases[] = {
        { "the last free jack of 3 plugged", 3, 2, true, false, 4 },
        { "... during a drag", 3, 2, true, true, 3 },
        { "one of 7 unplugged, 6 were used", 7, 6, false, false, 6 },
        { "one of 7 unplugged, all were used", 7, 7, false, false, 7 },
        { "one of 6 unplugged", 6, 6, false, false, 6 },
        { "one of 6 unplugged, 2 were used", 6, 2, false, false, 6 },
    };

    for (const auto& c : cases)
    {
        for (const bool recordUndo : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (recordUndo ? " with undo" : " without undo"));
            CablePanel panel;
            auto* layer = panel.Layer();
            const int platterId = panel.MakePlatter (0, "Platter", 0, c.jacks, 20, 300, 300);
            auto* platter = panel.Platter (platterId);

            // The far ends: free jacks of the partner kind, one per cable.
            std::vector<int> senders;
            for (int i = 0; i < 8; ++i)
                senders.push_back (panel.MakeJack ("sender", 1));

            // Growing is off while the platter is filled, so that it holds exactly the jacks asked for.
            layer->StartCableDrag (nullptr, {}, false);
            ASSERT_FALSE (layer->IsNoDragInProgress());
            for (int i = 0; i < c.plugged; ++i)
                ASSERT_NE (layer->Connect (senders[(size_t) i], panel.JackIds (platterId)[(size_t) i], false), nullptr);
            layer->DropCable ({});
            ASSERT_EQ (platter->GetNumJacks(), c.jacks);

            if (c.dragRunning)
                layer->StartCableDrag (nullptr, {}, false);

            panel.Undo().beginNewTransaction();
            if (c.plugOneMore)
                layer->Connect (senders[(size_t) c.plugged], platter->FindFreeJack()->GetId(), recordUndo);
            else
                layer->RemoveCable (platter->GetJack (0)->GetCableId(), recordUndo);

            EXPECT_EQ (platter->GetNumJacks(), c.expectedJacks);

            // Each platter step is recorded exactly when the cable step was.
            const int platterSteps = c.expectedJacks != c.jacks ? 1 : 0;
            const int cableSteps = recordUndo ? 1 : 0;
            EXPECT_EQ (panel.Undo().getNumActionsInCurrentTransaction(), recordUndo ? cableSteps + platterSteps : 0);

            if (c.dragRunning)
                layer->DropCable ({});
        }
    }
}
