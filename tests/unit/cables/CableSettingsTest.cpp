// The cable layer's display values in the plug-in state, the preferences it follows, and the saved cables of a
// preset.

#include <gtest/gtest.h>

#include "support/CablePanel.h"
#include "support/LogCapture.h"

using namespace oxnel::test;

namespace
{
/** Stands for a missing "TransparencyLevel". */
constexpr double noLevel = -100.0;

// Builds a "savedState" tree with one "cableMgr" child. A void var leaves its property out, as
// noLevel does for the level, so a case can tell a missing value from a false or zero one. With
// 0.5 and three voids the node holds nothing but "TransparencyLevel".
juce::ValueTree SettingsNode (double level, const juce::var& random, const juce::var& colour, const juce::var& show)
{
    juce::ValueTree state ("savedState");
    juce::ValueTree node ("cableMgr");
    // An exact comparison is enough because noLevel is passed through without arithmetic, and no
    // case uses -100 as a real level.
    if (level != noLevel)
        node.setProperty ("TransparencyLevel", level, nullptr);
    if (! random.isVoid())
        node.setProperty ("RandomCableColor", random, nullptr);
    if (! colour.isVoid())
        node.setProperty ("CableColor", colour, nullptr);
    if (! show.isVoid())
        node.setProperty ("ShowCables", show, nullptr);
    state.appendChild (node, nullptr);
    return state;
}

/** A saved cable as a preset holds it. */
juce::ValueTree SavedCable (const juce::String& name, const juce::String& first, int firstIndex,
                            const juce::String& second, int secondIndex, const juce::String& colour = {})
{
    // The ends are stored as a platter name and a jack index, not as jack ids. An empty colour
    // leaves the property out, which is different from saving an empty text.
    juce::ValueTree cable (name);
    cable.setProperty ("mj1name", first, nullptr);
    cable.setProperty ("j1mjindex", firstIndex, nullptr);
    cable.setProperty ("mj2name", second, nullptr);
    cable.setProperty ("j2mjindex", secondIndex, nullptr);
    if (colour.isNotEmpty())
        cable.setProperty ("color", colour, nullptr);
    return cable;
}

juce::ValueTree Cables (std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree cables ("cables");
    // A ValueTree can have only one parent, so each list needs children of its own and cannot
    // borrow them from another list.
    for (const auto& child : children)
        cables.appendChild (child, nullptr);
    return cables;
}

/** Every cable as "platter:index-platter:index colour", sorted. */
juce::StringArray Placed (CableMgr& layer)
{
    juce::StringArray placed;
    for (auto* cable : layer.GetCables())
    {
        // An end that is off any platter reads "-", so such a cable can be listed as well.
        const auto place = [] (JYJack* jack)
        {
            auto* platter = jack != nullptr ? jack->GetMultiJack() : nullptr;
            return platter != nullptr ? platter->GetName() + ":" + juce::String (platter->IndexOfJack (jack))
                                      : juce::String ("-");
        };
        placed.add (place (cable->GetFirstEnd()) + "-" + place (cable->GetSecondEnd()) + " "
                    + cable->GetColour().toDisplayString (true));
    }
    placed.sort (false);
    return placed;
}

/** An instance with two platters: "Out" (kind 1) and "In" (kind 0), six jacks each. */
struct TwoPlatters
{
    TwoPlatters()
    {
        // The first argument is the platter's record number, 0 for "Out" and 1 for "In". The jack
        // requests counted in the last test rely on these numbers.
        out = panel.MakePlatter (0, "Out", 1, 6, 20, 100, 100);
        in = panel.MakePlatter (1, "In", 0, 6, 20, 300, 100);
    }

    CablePanel panel;
    int out = 0, in = 0;
};
} // namespace

TEST (CableSettings, ColourText)
{
    struct Case
    {
        juce::uint32 argb;
        const char* text;
    };
    // The text is lower-case hexadecimal without leading zeros, so 0x0000ABCD becomes "abcd" and
    // zero becomes "0". Reading it back has to give the same 32 bits, even though the alpha digits
    // are missing from the text.
    for (const auto& c : { Case { 0x00000000, "0" }, Case { 0xFFF0EB26, "fff0eb26" }, Case { 0x0000ABCD, "abcd" } })
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (CableMgr::ColourToText (juce::Colour (c.argb)), c.text);
        EXPECT_EQ (CableMgr::ColourFromText (c.text).getARGB(), c.argb);
    }

    // Every hexadecimal digit counts, in order and in either case; anything else is skipped; 32 bits are kept.
    EXPECT_EQ (CableMgr::ColourFromText ("#FF-f0 eb:26").getARGB(), 0xFFF0EB26u);
    EXPECT_EQ (CableMgr::ColourFromText ("no digits here").getARGB(), 0xDEEu) << "d, e and e are digits";
    EXPECT_EQ (CableMgr::ColourFromText ("xyz").getARGB(), 0u);
    // Nine digits are one too many for 32 bits. The leading 1 is pushed out and 23456789 stays.
    EXPECT_EQ (CableMgr::ColourFromText ("123456789").getARGB(), 0x23456789u);
}

TEST (CableSettings, DisplayValuesTravelInThePluginState)
{
    juce::ValueTree state ("savedState");
    {
        CablePanel panel;
        auto* layer = panel.Layer();
        layer->SetTransparencyLevel (0.37);
        // The alpha of 0x80 has to survive the trip. The colour of new cables keeps its
        // transparency here, whereas the colours of a preset's cables are made opaque on loading.
        layer->SetCableColor (false, juce::Colour (0x80123456));
        layer->SetShowCables (false);
        layer->WriteSettings (state);
    }

    const auto node = state.getChildWithName ("cableMgr");
    ASSERT_TRUE (node.isValid());
    // The number of properties and their order are both fixed by the test, so a new property or a
    // changed order in WriteSettings fails here.
    ASSERT_EQ (node.getNumProperties(), 4);
    EXPECT_EQ (node.getPropertyName (0).toString(), "TransparencyLevel");
    EXPECT_EQ (node.getPropertyName (1).toString(), "RandomCableColor");
    EXPECT_EQ (node.getPropertyName (2).toString(), "CableColor");
    EXPECT_EQ (node.getPropertyName (3).toString(), "ShowCables");
    EXPECT_EQ (node["CableColor"].toString(), "80123456");

    CablePanel panel;
    auto* layer = panel.Layer();
    // ReadSettings takes the parent tree and finds the "cableMgr" child itself, just as
    // WriteSettings added it.
    layer->ReadSettings (state);
    // 0.37 has no exact binary form. The check asks that the value, passed in as a double, ends as
    // the float nearest to it.
    EXPECT_EQ (layer->GetTransparencyLevel(), 0.37f);
    EXPECT_FALSE (layer->IsRandomCableColor());
    EXPECT_EQ (layer->GetCableColour().getARGB(), 0x80123456u);
    EXPECT_FALSE (layer->IsShowingCables());
}

TEST (CableSettings, ReadingTheDisplayValues)
{
    struct Case
    {
        const char* name;
        juce::ValueTree state;
        float opacity;
        bool random;
        juce::uint32 colour;
        bool show;
    };
    const juce::var none;
    // A level outside 0 to 1 is clamped, so 1.7 gives 1 and -0.2 gives 0. A missing level keeps
    // the old opacity, but a missing colour does not keep the old colour: it becomes 0xFFF0EB26.
    // Only when the whole node is missing does 0xFF102030 stay.
    const Case cases[] = {
        { "1.7 reads as 1", SettingsNode (1.7, false, "ff0000ff", false), 1.0f, false, 0xFF0000FF, false },
        { "-0.2 reads as 0", SettingsNode (-0.2, none, "ff0000ff", none), 0.0f, true, 0xFF0000FF, true },
        { "no colour: the default colour", SettingsNode (0.5, none, none, none), 0.5f, true, 0xFFF0EB26, true },
        { "no node: nothing changes", juce::ValueTree ("savedState"), 0.25f, true, 0xFF102030, true },
        { "no level keeps the opacity", SettingsNode (noLevel, none, none, none), 0.25f, true, 0xFFF0EB26, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CablePanel panel;
        auto* layer = panel.Layer();
        // The starting values differ from those a new layer has (its opacity is 0.8), so a kept
        // value can be told from a reset one.
        layer->SetTransparencyLevel (0.25);
        layer->SetCableColor (true, juce::Colour (0xFF102030));
        layer->ReadSettings (c.state);
        EXPECT_EQ (layer->GetTransparencyLevel(), c.opacity);
        EXPECT_EQ (layer->IsRandomCableColor(), c.random);
        EXPECT_EQ (layer->GetCableColour().getARGB(), c.colour);
        EXPECT_EQ (layer->IsShowingCables(), c.show);
    }

    // Texts that read as no finite number are ignored and not clamped: "inf" leaves 0.25 in place,
    // while 1.7 would become 1.
    for (const char* text : { "nan", "inf", "-inf" })
    {
        SCOPED_TRACE (text);
        CablePanel panel;
        auto* layer = panel.Layer();
        layer->SetTransparencyLevel (0.25);
        // SettingsNode takes the level as a double, so the node is made without one and the text
        // is added afterwards. getChild returns a handle to the same node, so the change lands in
        // state.
        auto state = SettingsNode (noLevel, juce::var(), juce::var(), juce::var());
        state.getChild (0).setProperty ("TransparencyLevel", text, nullptr);
        layer->ReadSettings (state);
        EXPECT_EQ (layer->GetTransparencyLevel(), 0.25f);
    }
}

TEST (CableSettings, EachPluginInstanceKeepsItsColourAndTheStandaloneSharesIt)
{
    CablePanel first;
    CablePanel second;
    CableSettingsScope settings;
    // Puts a known colour into the shared settings, so a write from a plug-in instance would be
    // seen.
    settings->colour = 0xFFF0EB26;

    first.Layer()->SetCableColor (false, juce::Colour (0xFF123456));
    EXPECT_EQ (first.Layer()->GetNewCableColor(), juce::Colour (0xFF123456));
    EXPECT_TRUE (second.Layer()->IsRandomCableColor());
    EXPECT_EQ (second.Layer()->GetCableColour().getARGB(), 0xFFF0EB26u);
    EXPECT_EQ (settings->colour, 0xFFF0EB26u) << "a plug-in's colour stays out of the shared settings";

    auto* prefs = JYPrefs::GetInstance();
    // The preferences object is shared by the whole test program, so the old mode is noted and put
    // back right after the save. No ASSERT may stand in between: its early return would leave the
    // later tests running as standalone.
    const bool wasStandalone = prefs->RunsStandalone();
    prefs->SetRunsStandalone (true);
    first.Layer()->SetCableColor (false, juce::Colour (0xFF654321));
    prefs->Save();
    prefs->SetRunsStandalone (wasStandalone);

    // As a standalone, the same call changes the shared settings, and the saved file holds the
    // colour as lower-case hexadecimal text.
    EXPECT_EQ (settings->colour, 0xFF654321u);
    EXPECT_FALSE (settings->randomColour);
    ASSERT_NE (prefs->GetSettingsFile(), nullptr);
    EXPECT_EQ (prefs->GetSettingsFile()->getValue ("CableColor"), "ff654321");
}

TEST (CableSettings, ApplyPrefsFollowsSpeedAndThicknessAndTheStandaloneDisplayValues)
{
    CablePanel panel;
    CableSettingsScope settings;
    auto* layer = panel.Layer();
    // A speed of 0.25 has to give the interval of 1690 ms checked below. Each display value is set
    // to something other than what the layer has, so any value taken over would show.
    settings->animationSpeed = 0.25;
    settings->thickness = 0.5;
    settings->transparency = 0.6f;
    settings->colour = 0xFF00FF00;
    settings->randomColour = false;
    settings->showCables = false;

    layer->ApplyPrefs();
    EXPECT_EQ (settings->animationIntervalMs, 1690);
    // Applying the preferences reads the thickness and must not change it.
    EXPECT_EQ (settings->thickness, 0.5);
    EXPECT_EQ (layer->GetTransparencyLevel(), 0.8f) << "a plug-in instance keeps its own display values";
    EXPECT_TRUE (layer->IsShowingCables());

    auto* prefs = JYPrefs::GetInstance();
    const bool wasStandalone = prefs->RunsStandalone();
    prefs->SetRunsStandalone (true);
    // The settings are the same as for the first call and only the mode differs, so the mode alone
    // decides whether opacity, colour, random choice and visibility are taken over.
    layer->ApplyPrefs();
    prefs->SetRunsStandalone (wasStandalone);
    EXPECT_EQ (layer->GetTransparencyLevel(), 0.6f);
    EXPECT_EQ (layer->GetCableColour().getARGB(), 0xFF00FF00u);
    EXPECT_FALSE (layer->IsRandomCableColor());
    EXPECT_FALSE (layer->IsShowingCables());
}

TEST (SavedCables, SavedAndLoadedByPlatterAndIndex)
{
    TwoPlatters platters;
    auto* layer = platters.panel.Layer();
    const auto outs = platters.panel.JackIds (platters.out);
    const auto ins = platters.panel.JackIds (platters.in);
    ASSERT_NE (layer->Connect (outs[1], ins[3], false, juce::Colour (0xFF0000FF)), nullptr);
    // A cable with an end off any platter is not saved, and leaves a gap in the numbers.
    ASSERT_NE (layer->Connect (platters.panel.JackCentredAt (1, { 500, 400 }), platters.panel.JackCentredAt (0, { 600, 400 }),
                               false),
               nullptr);
    ASSERT_NE (layer->Connect (outs[0], ins[0], false, juce::Colour (0xFF00FF00)), nullptr);

    juce::ValueTree cables ("cables");
    // Three is returned for two saved nodes because the skipped cable is counted too. Its number
    // stays unused, so the names go from "cable_0" to "cable_2".
    EXPECT_EQ (layer->SaveCables (cables), 3);
    ASSERT_EQ (cables.getNumChildren(), 2);
    EXPECT_EQ (cables.getChild (0).getType().toString(), "cable_0");
    EXPECT_EQ (cables.getChild (1).getType().toString(), "cable_2");
    const auto first = cables.getChild (0);
    // The "1" properties describe the jack passed first to Connect and the "2" properties the
    // second one, so the direction of the cable is kept.
    EXPECT_EQ (first["mj1name"].toString(), "Out");
    EXPECT_EQ ((int) first["j1mjindex"], 1);
    EXPECT_EQ (first["mj2name"].toString(), "In");
    EXPECT_EQ ((int) first["j2mjindex"], 3);
    EXPECT_EQ (first["color"].toString(), "ff0000ff");

    // The old cables have to go first, since a jack that is still plugged refuses the loaded one.
    layer->RemoveAllCables();
    layer->LoadCables (cables);
    // The list is sorted, so Out:0 comes first although its cable was saved last. The gap in the
    // node names does not disturb the loading.
    EXPECT_EQ (Placed (*layer).joinIntoString (","), "Out:0-In:0 FF00FF00,Out:1-In:3 FF0000FF");
    EXPECT_FALSE (platters.panel.Undo().canUndo()) << "loading records no step";
}

TEST (SavedCables, ColoursOfLoadedCables)
{
    TwoPlatters platters;
    auto* layer = platters.panel.Layer();
    // Random colours are switched off so that the colour of a cable saved without one can be
    // predicted.
    layer->SetCableColor (false, juce::Colour (0xFF445566));

    layer->LoadCables (Cables ({ SavedCable ("cable_0", "Out", 0, "In", 0, "80ff0000"),
                                 SavedCable ("cable_1", "Out", 1, "In", 1) }));
    EXPECT_EQ (Placed (*layer).joinIntoString (","), "Out:0-In:0 FFFF0000,Out:1-In:1 FF445566")
        << "alpha made opaque; without a colour the colour of new cables";
}

TEST (SavedCables, CablesThatCannotBeConnectedAreLoggedAndLeftOut)
{
    struct Case
    {
        const char* name;
        juce::ValueTree cables;
        const char* logged;
        const char* placed;
    };
    // When two cables want the same jack, the earlier one keeps it. An unknown platter writes its
    // own line and then the general failure line, which is why two cases look for different texts
    // from the same kind of damage.
    const Case cases[] = {
        { "two cables on one jack",
          Cables ({ SavedCable ("cable_0", "Out", 0, "In", 0), SavedCable ("cable_1", "Out", 0, "In", 1) }),
          "Jacks already have a cable.", "Out:0-In:0" },
        { "kinds that do not fit", Cables ({ SavedCable ("cable_0", "Out", 0, "Out", 1) }),
          "Jacks input/outputs don't match!", "" },
        { "an unknown platter", Cables ({ SavedCable ("cable_0", "Nowhere", 0, "In", 0) }),
          "Could not find multijack Nowhere", "" },
        { "an unknown platter is followed by the failure line", Cables ({ SavedCable ("cable_0", "Out", 0, "Gone", 0) }),
          "Failed to connect cable (Out) to (Gone).", "" },
        { "a negative index", Cables ({ SavedCable ("cable_0", "Out", -1, "In", 0) }),
          "Failed to connect cable (Out) to (In).", "" },
        { "the other cables still load",
          Cables ({ SavedCable ("cable_0", "Nowhere", 0, "In", 0), SavedCable ("cable_1", "Out", 2, "In", 2) }),
          "Could not find multijack Nowhere", "Out:2-In:2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every case starts with fresh platters, because cables left by an earlier case would
        // occupy the jacks.
        TwoPlatters platters;
        auto* layer = platters.panel.Layer();
        // The capture starts after the platters are made, so only lines written from here on are
        // searched.
        LogCapture log;
        layer->LoadCables (c.cables);
        EXPECT_TRUE (log.Lines().joinIntoString ("\n").contains (c.logged)) << log.Lines().joinIntoString ("\n");

        juce::StringArray places;
        for (auto& placed : Placed (*layer))
            places.add (placed.upToFirstOccurrenceOf (" ", false, false));
        EXPECT_EQ (places.joinIntoString (","), c.placed);
    }
}

TEST (SavedCables, AnIndexBeyondThePlatterGrowsItWithinLimits)
{
    TwoPlatters platters;
    auto* layer = platters.panel.Layer();
    auto* out = platters.panel.Platter (platters.out);
    // Counts the calls recorded for one platter that begin with "51 ". The space belongs to the
    // test, since without it a longer number such as 510 would count too.
    const auto jackRequests = [&platters] (int platterRecord)
    {
        int requests = 0;
        for (const auto& call : platters.panel.RecordCalls (probe::firstPlatterOwner + platterRecord))
            requests += call.startsWith ("51 ") ? 1 : 0;
        return requests;
    };

    // Index 7 needs eight jacks, so the platter grows from six to eight. Index 6 stays free, so
    // plugging the last jack does not make it grow again.
    layer->LoadCables (Cables ({ SavedCable ("cable_0", "Out", 7, "In", 0) }));
    EXPECT_EQ (out->GetNumJacks(), 8);
    ASSERT_EQ (layer->GetCables().size(), 1);
    EXPECT_EQ (Placed (*layer)[0].upToFirstOccurrenceOf (" ", false, false), "Out:7-In:0");

    // An index from a damaged preset asks the module for nothing; the cable after it still loads.
    platters.panel.Probe().ClearOwnerCalls();
    LogCapture log;
    // Two refused indices are tried, a huge one and 128. A platter holds at most 128 jacks, so 127
    // is the last usable index and 128 is the first beyond the limit.
    layer->LoadCables (Cables ({ SavedCable ("cable_0", "In", 2000000000, "Out", 1),
                                 SavedCable ("cable_1", "Out", 128, "In", 1), SavedCable ("cable_2", "Out", 2, "In", 2) }));
    EXPECT_EQ (jackRequests (0), 0);
    EXPECT_EQ (jackRequests (1), 0);
    EXPECT_EQ (out->GetNumJacks(), 8);
    const auto lines = log.Lines().joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("Failed to connect cable (In) to (Out).")) << lines;
    EXPECT_TRUE (lines.contains ("Failed to connect cable (Out) to (In).")) << lines;
    // One cable is from the first load and one is "cable_2". Loading adds to the cables already
    // there and does not clear them.
    EXPECT_EQ (layer->GetCables().size(), 2);

    // However many jacks are asked for, a platter asks the module for no more than 128 in all.
    platters.panel.Probe().ClearOwnerCalls();
    const int before = out->GetNumJacks();
    out->EnsureJackCount (2000000000);
    // The platter has eight jacks at this point, so 128 - 8 = 120 requests are expected, one for
    // each jack still allowed. Unlike the loading of an index that is too large, a direct call
    // fills the platter up to the limit.
    EXPECT_EQ (jackRequests (0), JYMultiJack::maxJacks - before);
}
