// Jacks and platters made by the module through host positions 198 to 200, with the cable layer (the cables test
// configuration) and without it (the product configuration).

#include <gtest/gtest.h>

#include "support/CablePanel.h"
#include "support/ControlEvents.h"
#include "support/MenuText.h"

using namespace oxnel::test;

namespace
{
/** Both configurations: the cables test one and the product's. */
const bool bothConfigurations[] = { true, false };
} // namespace

// Each configuration gets a fresh panel, and only the layer-dependent expectations differ between
// the two passes. Every record is filled before its create call, because the new control takes its
// names from the record.
TEST (JackHostOperations, MakeRegisterAndNameJacksAndPlattersFromTheRecords)
{
    for (const bool withLayer : bothConfigurations)
    {
        SCOPED_TRACE (withLayer ? "with the cable layer" : "without a cable layer");
        CablePanel panel (withLayer);
        EXPECT_EQ (panel.Layer() != nullptr, withLayer);

        // The record's name (byte 8) and display text (byte 520) become the control's names.
        auto* record = static_cast<char*> (panel.PrepareJackRecord (0, "Osc Out"));
        // The limit of 32 counts the terminating zero, so at most 31 characters are written;
        // "Oscillator output" needs 18 bytes.
        std::snprintf (record + ownerabi::offset::displayText, 32, "%s", "Oscillator output");
        const int jackId = panel.CallCreateJack (0, 1);
        // The comma operator fills platter record 0 first and then yields 0, the record index
        // passed to the create call; the last argument is the kind.
        const int platterId = panel.CallCreateMultiJack ((panel.PreparePlatterRecord (0, "Filter In", true), 0), 0);

        auto* jack = panel.Jack (jackId);
        auto* platter = panel.Platter (platterId);
        ASSERT_NE (jack, nullptr);
        ASSERT_NE (platter, nullptr);
        EXPECT_GT (platterId, jackId);
        EXPECT_EQ (jack->GetName(), "Osc Out");
        EXPECT_EQ (jack->GetDisplayName(), "Oscillator output");
        EXPECT_EQ (platter->GetName(), "Filter In");
        EXPECT_EQ (jack->getParentComponent(), &panel.Panel());
        EXPECT_TRUE (jack->isVisible());
        // The always-on-top layer takes the last place, so the platter sits one below it. With
        // only jack, platter and layer as children, that is 3 - 1 - 1 = 1; without the layer, 2 -
        // 1 = 1.
        EXPECT_EQ (panel.Panel().getIndexOfChildComponent (platter), panel.Panel().getNumChildComponents() - 1
                                                                          - (withLayer ? 1 : 0))
            << "the platter is the panel's last child (below the always-on-top cable layer)";
        EXPECT_TRUE (TakesClicks (*jack)) << "cables are dragged from a jack whether or not the module listens";
        EXPECT_EQ (panel.LayerJack (jackId) != nullptr, withLayer) << "a jack registers with the cable layer";

        // Attaching hands the jack to the platter, which owns it from then on.
        panel.CallAttach (jackId, platterId);
        // The pointer fetched before attaching is still used here: the same jack object changes
        // owner, it is not recreated.
        EXPECT_EQ (jack->GetMultiJack(), platter);
        EXPECT_EQ (platter->GetNumJacks(), 1);
        EXPECT_FALSE (jack->isVisible()) << "a closed platter hides its jacks";
    }
}

TEST (JackHostOperations, KindsAreStoredUnchanged)
{
    CablePanel panel;
    // 0, 3 and 5 belong to the partner pairs 0/1, 2/3 and 4/5; 6, 9 and -1 lie outside them and
    // must be neither clamped nor refused.
    for (const int kind : { 0, 3, 5, 6, 9, -1 })
    {
        SCOPED_TRACE (kind);
        auto* jack = panel.Jack (panel.MakeJack ("jack", kind));
        ASSERT_NE (jack, nullptr);
        EXPECT_EQ (jack->GetKind(), kind);

        // Platter record 1 is refilled on each pass, since one panel serves all the kinds.
        panel.PreparePlatterRecord (1, "platter", true);
        auto* platter = panel.Platter (panel.CallCreateMultiJack (1, kind));
        ASSERT_NE (platter, nullptr);
        EXPECT_EQ (platter->GetKind(), kind);
    }
}

TEST (JackHostOperations, AttachingWithUnknownIdsOrOtherKindsOfControlDoesNothing)
{
    CablePanel panel;
    const int jackId = panel.MakeJack ("jack", 0);
    const int otherJackId = panel.MakeJack ("other", 0);
    // The platter starts with no jacks, so a single wrong attachment shows in its count.
    const int platterId = panel.MakePlatter (0, "platter", 0, 0);
    const int knobId = panel.Probe().CreateKnob (0, "knob", 0.0, 1.0, 0.5);

    struct Case
    {
        const char* name;
        int jack, platter;
    };
    // Each row has exactly one unsuitable id beside a valid one, so a failure points to the check
    // of that one argument.
    const Case cases[] = {
        { "unknown jack id", 999999, platterId },     { "unknown platter id", jackId, 999999 },
        { "a knob as the jack", knobId, platterId },  { "a knob as the platter", jackId, knobId },
        { "a jack as the platter", jackId, otherJackId }, { "the platter as the jack", platterId, platterId },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        panel.CallAttach (c.jack, c.platter);
        // The panel is shared by all rows, so a jack wrongly attached would make later rows fail
        // too; the first failing row is the one to look at.
        EXPECT_EQ (panel.Platter (platterId)->GetNumJacks(), 0);
        EXPECT_EQ (panel.Jack (jackId)->getParentComponent(), &panel.Panel());
        EXPECT_EQ (panel.Jack (otherJackId)->getParentComponent(), &panel.Panel());
    }
}

TEST (JackHostOperations, WithoutACableLayerJacksAndPlattersForwardTheirMouseAndOpenNoMenu)
{
    CablePanel panel (false);
    const int jackId = panel.MakeJack ("jack", 1);
    const int platterId = panel.MakePlatter (0, "platter", 0, 3, 20, 100, 100);
    auto* jack = panel.Jack (jackId);
    auto* platter = panel.Platter (platterId);
    panel.Probe().CallIdInt (hostabi::op::setControlInteractive, jackId, 1);

    int menusShown = 0;
    // The presenter counts instead of showing a menu, and returns 0, which JUCE menus use for
    // "nothing chosen".
    panel.Panel().SetMenuPresenter ([&] (const juce::PopupMenu&, juce::Point<int>) { ++menusShown; return 0; });

    // Calls recorded during the setup are dropped, so that the report list below holds just these
    // clicks.
    panel.Probe().ClearOwnerCalls();
    jack->mouseDown (MouseAt (*jack, { 5.0f, 5.0f }, rightButton));
    jack->mouseUp (MouseAt (*jack, { 5.0f, 5.0f }, rightButton));
    platter->mouseDown (MouseAt (*platter, { 5.0f, 5.0f }, rightButton));
    platter->mouseUp (MouseAt (*platter, { 5.0f, 5.0f }, rightButton));
    EXPECT_EQ (menusShown, 0) << "there is nothing to colour or unplug";
    // 39 is the press and 40 the release, each followed by the position (5, 5) inside the jack.
    EXPECT_EQ (panel.Probe().Reports (probe::firstJackOwner).joinIntoString (","), "39 5 5,40 5 5")
        << "the jack's record hears its right-click";

    // A click opens the platter in the panel's coordinates and another closes it (each animation run to its end
    // at once, so that the close check, which finds the real mouse elsewhere, does not run meanwhile).
    Click (*platter);
    EXPECT_TRUE (platter->IsOpen());
    // A start of 0 lies far in the past, so the next layout goes straight to the final bounds. It
    // has to be set again after each click.
    platter->SetAnimationStartForTesting (0);
    platter->LayoutJacks();
    // The platter grows around its centre (110, 110): from 20 to 60 pixels wide, 20 more on each
    // side, so its corner moves from 100 to 80.
    EXPECT_EQ (platter->getBounds(), juce::Rectangle<int> (80, 80, 60, 60));
    Click (*platter);
    // The open state changes with the click itself, while the bounds shrink back only through the
    // layout that follows.
    EXPECT_FALSE (platter->IsOpen());
    platter->SetAnimationStartForTesting (0);
    platter->LayoutJacks();
    EXPECT_EQ (platter->getBounds(), juce::Rectangle<int> (100, 100, 20, 20));
}
