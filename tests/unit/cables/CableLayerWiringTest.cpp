// The cable layer where the editor hub and the presets reach it: the plug-in state, preset files, the preferences
// broadcast and the show/hide key; and the product configuration without a layer.

#include <gtest/gtest.h>

#include "editor/GuiManager.h"
#include "presets/PresetManager.h"
#include "support/CablePanel.h"
#include "support/OffscreenWindow.h"

using namespace oxnel::test;

namespace
{
// Gives each cable as text like "Out:0-In:2 FF112233" and sorts the list, so two layers compare
// equal even when their cables were made in a different order. The platters are used without a
// null check, so both ends of every cable must sit on one.
juce::String CablePlaces (CableMgr& layer)
{
    juce::StringArray all;
    for (auto* cable : layer.GetCables())
    {
        auto* first = cable->GetFirstEnd();
        auto* second = cable->GetSecondEnd();
        all.add (first->GetMultiJack()->GetName() + ":" + juce::String (first->GetMultiJack()->IndexOfJack (first)) + "-"
                 + second->GetMultiJack()->GetName() + ":" + juce::String (second->GetMultiJack()->IndexOfJack (second))
                 + " " + cable->GetColour().toDisplayString (true));
    }
    all.sort (false);
    return all.joinIntoString (",");
}
} // namespace

TEST (CableLayerWiring, APresetFileKeepsTheCables)
{
    CablePanel panel;
    auto* layer = panel.Layer();
    const int out = panel.MakePlatter (0, "Out", 1, 3);
    const int in = panel.MakePlatter (1, "In", 0, 3, 20, 200, 0);
    // The indices cross over (0 to 2, 1 to 0), so a load that plugs jacks in simple order would
    // not match.
    layer->Connect (panel.JackIds (out)[0], panel.JackIds (in)[2], false, juce::Colour (0xFF112233));
    layer->Connect (panel.JackIds (out)[1], panel.JackIds (in)[0], false, juce::Colour (0xFF445566));
    const auto saved = CablePlaces (*layer);

    auto& presets = *panel.Probe().Gui().GetPresetManager();
    juce::MemoryOutputStream file;
    ASSERT_TRUE (presets.WritePresetFile (file, presets.GetCurrentPreset()));

    // The layer must differ from the file before the load. The cable from Out:2 to In:1 is not in
    // the file, so it would show up in the comparison if loading only added cables.
    layer->RemoveAllCables();
    layer->Connect (panel.JackIds (out)[2], panel.JackIds (in)[1], false);
    // The last argument makes the stream read the block in place without copying it, so file has
    // to outlive read.
    juce::MemoryInputStream read (file.getData(), file.getDataSize(), false);
    ASSERT_TRUE (presets.LoadPresetFromStream (read, false));
    EXPECT_EQ (CablePlaces (*layer), saved) << "the cables before the load went, the preset's came";
    EXPECT_FALSE (panel.Undo().canUndo());

    // A preset without cables leaves none.
    juce::ValueTree tree ("main");
    presets.WritePresetTree (tree, presets.GetCurrentPreset(), false, false);
    ASSERT_TRUE (tree.getChildWithName ("cables").isValid());
    tree.removeChild (tree.getChildWithName ("cables"), nullptr);
    ASSERT_TRUE (presets.LoadPreset (tree, false));
    EXPECT_EQ (layer->GetCables().size(), 0);
}

TEST (CableLayerWiring, ThePluginStateCarriesTheDisplayValues)
{
    juce::ValueTree state ("savedState");
    {
        // This panel is destroyed before the next one is made, which leaves the tree as the only
        // way for the values to travel.
        CablePanel panel;
        panel.Layer()->SetTransparencyLevel (0.25);
        panel.Layer()->SetShowCables (false);
        panel.Probe().Gui().SavePluginStateToValueTree (state);
    }
    ASSERT_EQ (state.getChild (0).getType().toString(), "cableMgr") << "the first child";

    CablePanel panel;
    panel.Probe().Gui().LoadPluginStateFromValueTree (state);
    EXPECT_EQ (panel.Layer()->GetTransparencyLevel(), 0.25f);
    EXPECT_FALSE (panel.Layer()->IsShowingCables());

    // Without a layer the node is neither written nor needed.
    CablePanel product (false);
    juce::ValueTree plain ("savedState");
    product.Probe().Gui().SavePluginStateToValueTree (plain);
    EXPECT_FALSE (plain.getChildWithName ("cableMgr").isValid());
    // Asking an invalid tree for a child gives another invalid tree, so this line also holds when
    // there is no "pt" node.
    EXPECT_FALSE (plain.getChildWithName ("pt").getChildWithName ("cables").isValid());
}

TEST (CableLayerWiring, ThePreferencesBroadcastReachesTheLayer)
{
    CablePanel panel;
    CableSettingsScope settings;
    settings->animationSpeed = 0.0;
    JYPrefs::GetInstance()->BroadcastPrefsChanged();
    // The message loop runs for 30 ms so that a broadcast delivered as a message arrives before
    // the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_FALSE (settings->animationRunning);
    EXPECT_FALSE (panel.Layer()->isTimerRunning (CableMgr::dotSpawnTimerId));

    settings->animationSpeed = 1.0;
    JYPrefs::GetInstance()->BroadcastPrefsChanged();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    // A higher speed means a shorter interval: 489 ms at 1.0, against 1690 ms at 0.25 in
    // CableSettingsTest.cpp.
    EXPECT_EQ (settings->animationIntervalMs, 489);
}

TEST (CableLayerWiring, CtrlDHidesAndShowsTheCables)
{
    CablePanel panel;
    auto& gui = panel.Probe().Gui();
    // The key goes in through the window, so the editor needs a window and the keyboard focus
    // before the first press.
    OffscreenWindow window (gui, 800, 537);
    window.AcceptFocus();
    gui.grabKeyboardFocus();

    const juce::KeyPress ctrlD ('d', juce::ModifierKeys::ctrlModifier, 4);
    EXPECT_TRUE (window.PressKey (ctrlD));
    EXPECT_FALSE (panel.Layer()->IsShowingCables());
    // The same key toggles, so the second press has to bring back the state before the first.
    EXPECT_TRUE (window.PressKey (ctrlD));
    EXPECT_TRUE (panel.Layer()->IsShowingCables());
}
