// The browser's search field and the ways the browser closes without ending the search.
#include <gtest/gtest.h>

#include "presets/PresetDB.h"
#include "presets/PresetDropList.h"
#include "presets/PresetManager.h"
#include "presets/PresetSearchHeader.h"
#include "support/OffscreenWindow.h"
#include "support/PresetFiles.h"
#include "support/ProbeControls.h"

using namespace oxnel::test;

namespace
{
TEST (PresetSearchField, HintAndClearButtonFollowTheText)
{
    SearchEditBox field;
    // The width is chosen for the arithmetic below: the clear button is 15 wide and ends 4 short
    // of the right edge, so in a field of 151 it starts at x = 132 and takes the full height of
    // 20.
    field.setSize (151, 20);
    struct Listener : juce::TextEditor::Listener
    {
        int changes = 0;
        void textEditorTextChanged (juce::TextEditor&) override { ++changes; }
    } listener;
    field.GetEditor().addListener (&listener);

    EXPECT_TRUE (field.GetHint().isVisible());
    EXPECT_FALSE (field.GetClearButton().isVisible());
    EXPECT_EQ (field.GetHint().getText(), "Search...");
    EXPECT_EQ (field.GetClearButton().getBounds(), juce::Rectangle<int> (151 - 4 - 15, 0, 15, 20));

    field.GetEditor().setText ("pad", true);
    // The text editor posts its change notice instead of calling its listeners inside setText, so
    // the loop has to run before the hint, the button or the counter can react.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_FALSE (field.GetHint().isVisible());
    EXPECT_TRUE (field.GetClearButton().isVisible());

    field.GetClearButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (field.GetEditor().getText(), "");
    // One change came from setting "pad" and one from the click on the clear button.
    EXPECT_EQ (listener.changes, 2) << "clearing tells the listeners";
    EXPECT_TRUE (field.GetHint().isVisible());
    EXPECT_FALSE (field.GetClearButton().isVisible());
    // The listener is declared after the field and so is destroyed before it; without this the
    // editor would be left holding a pointer to a dead object.
    field.GetEditor().removeListener (&listener);
}

TEST (PresetBrowserZoom, AZoomToAControlClosesTheBrowserAndKeepsTheSearchUntilItsHidingIsHeard)
{
    juce::File (ConfigHome()).getChildFile ("TamselAudio").deleteRecursively();
    {
        ProbeControls probe;
        OffscreenWindow window (probe.Gui(), 1200, 800);
        auto& presets = *probe.Gui().GetPresetManager();
        // Declared after the probe that owns the manager, so it dies first and has to be taken off
        // the manager's listeners before this block ends.
        MessageLog relayed;
        presets.addActionListener (&relayed);

        presets.ShowPresetDropList (&probe.Gui(), 100, 40);
        presets.SetSearchText ("pad");
        ASSERT_TRUE (presets.IsPresetDropListShowing());

        probe.CallIdDouble (12, 0, 1.0);
        EXPECT_FALSE (presets.IsPresetDropListShowing());
        // Read before the message loop runs: the browser is already hidden, but the hiding message
        // has not been delivered, so the text must still be there.
        EXPECT_EQ (presets.GetSearchText(), "pad") << "closed without clearing";
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (relayed.messages.contains ("preset-drop-hiding"));
        EXPECT_EQ (presets.GetSearchText(), "") << "the hiding message ends the search";
        presets.removeActionListener (&relayed);
    }
    juce::File (ConfigHome()).getChildFile ("TamselAudio").deleteRecursively();
}
} // namespace
