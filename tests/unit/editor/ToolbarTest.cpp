// The toolbar with its real items: the factory's item sets, the layout, the tooltips and pictures that the refresh
// keeps, the click rules, the item actions, the MPE and generic items, and a held control that goes away.
#include "support/DialogHost.h"

#include "controls/JYComponent.h"
#include "controls/JYLED.h"
#include "instance/JypluginAudioProcessor.h"
#include "core/ModuleUnloadCallbacks.h"
#include "platform/LinkOpener.h"
#include "dialogs/SafeMsgDialog.h"
#include "editor/toolbar/CustomGenericToolbarItem.h"
#include "editor/toolbar/CustomToolbarButton.h"
#include "editor/toolbar/CustomToolbarToggle.h"
#include "editor/toolbar/JYToolbarItemFactory.h"
#include "editor/toolbar/MIDIButton.h"
#include "editor/toolbar/ToolbarPresetDisplay.h"
#include "editor/toolbar/ToolbarTempoControl.h"
#include "support/FileChoosers.h"
#include "support/ProbeControls.h"
#include "support/SyntheticMouse.h"

namespace
{
using namespace oxnel::test;
using Ids = JYToolbarItemFactory::ItemIds;

// Exercises the toolbar from the factory that makes its items to the actions that their clicks
// start. Most tests take the toolbar of a started processor, change the state behind it, ask for a
// refresh and read the items back. A click travels as a change message, so its action runs when
// the message loop is pumped, not during the mouse event. Items come and go during some tests, so
// they are looked up by id rather than kept. The product switches and preferences are shared
// through one JYPrefs instance, so changes to the switches are undone by a scoped object.
class Toolbar : public EditorTest
{
};

/** The product switches, restored when the test ends. */
struct ScopedSwitches
{
    ScopedSwitches() : saved (JYPrefs::GetInstance()->switches), standalone (JYPrefs::GetInstance()->RunsStandalone()) {}
    // Runs also when a failed ASSERT leaves the test early, so changed switches cannot leak into
    // the next test.
    ~ScopedSwitches()
    {
        JYPrefs::GetInstance()->switches = saved;
        JYPrefs::GetInstance()->SetRunsStandalone (standalone);
    }
    ProductSwitches saved;
    bool standalone;
};

// Lists the ids in toolbar order, with duplicates kept, which lets a test notice an item that was
// added twice.
juce::Array<int> ItemIds (const JYToolbar& toolbar)
{
    juce::Array<int> ids;
    for (int i = 0; i < toolbar.getNumItems(); ++i)
        ids.add (toolbar.getItemId (i));
    return ids;
}

// A missing item yields a marker text, so a comparison fails with a readable message instead of a
// null access.
juce::String TooltipOf (JYToolbar& toolbar, int itemId)
{
    if (auto* item = toolbar.FindItem (itemId))
        return item->getTooltip();
    return "<absent>";
}

TEST_F (Toolbar, FactoryItemSets)
{
    StartedProcessor run;
    ScopedSwitches restore;
    auto* prefs = JYPrefs::GetInstance();
    // A factory of its own, apart from the one in the toolbar, so that changing the switches does
    // not disturb the items already made.
    JYToolbarItemFactory factory (&run.Core());

    struct Case
    {
        const char* what;
        bool standalone;
        bool noteItems;
        bool qwerty;
        bool tempo;
        juce::Array<int> defaults;
    };
    // The ids that open the default set whatever the switches say; the cases differ in the tail
    // alone.
    const juce::Array<int> head { 3, 5, 6, 7, 8, 9, 10, 11, 12, 14 };
    auto with = [&head] (std::initializer_list<int> tail)
    {
        auto ids = head;
        ids.addArray (tail);
        ids.add (juce::ToolbarItemFactory::flexibleSpacerId);
        return ids;
    };
    // Item 16 needs both the standalone program and the tempo switch. Item 21 needs the note
    // items, and 20 needs the note items and the keyboard switch. So "no note items" drops 21 and
    // 20 although its keyboard switch is on, and keeps 16.
    const Case cases[] = {
        { "standalone", true, true, true, true, with ({ 21, 16, 20, 13, 23 }) },
        { "plug-in", false, true, true, true, with ({ 21, 20, 13, 23 }) },
        { "standalone without tempo", true, true, true, false, with ({ 21, 20, 13, 23 }) },
        { "no note items", true, false, true, true, with ({ 16, 13, 23 }) },
        { "no keyboard item", false, true, false, true, with ({ 21, 13, 23 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        prefs->SetRunsStandalone (c.standalone);
        prefs->switches.midiPanicAndKeyboardItems = c.noteItems;
        prefs->switches.qwertyKeyboard = c.qwerty;
        prefs->switches.tempoControl = c.tempo;

        juce::Array<int> defaults, all;
        factory.getDefaultItemSet (defaults);
        factory.getAllToolbarItemIds (all);
        EXPECT_EQ (defaults, c.defaults);
        // Items 15 and 24 stay out of the default set, yet the factory can make them, as the list
        // further down shows.
        EXPECT_FALSE (defaults.contains (15));
        EXPECT_FALSE (defaults.contains (24));

        // The complete list still names the note items, and the keyboard only with its switch.
        EXPECT_TRUE (all.contains (21));
        // Here the keyboard switch alone decides. With the note items off, 20 is still in the
        // complete list although the default set leaves it out.
        EXPECT_EQ (all.contains (20), c.qwerty);
        EXPECT_EQ (all.contains (16), c.standalone && c.tempo);
        // Generic items have the ids 10000 to 10500, both ends included.
        EXPECT_TRUE (all.contains (10000) && all.contains (10500) && ! all.contains (10501));
    }

    // These ids lie just outside the known ranges; the factory answers with null instead of an
    // empty item.
    for (int id : { 0, 27, 9999, 10501 })
        EXPECT_EQ (std::unique_ptr<juce::ToolbarItemComponent> (factory.createItem (id)), nullptr) << id;

    // Every item of the sets is made, with its pictures.
    for (int id : { 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 23, 24, 25, 26 })
    {
        std::unique_ptr<juce::ToolbarItemComponent> item (factory.createItem (id));
        auto* button = dynamic_cast<CustomToolbarButton*> (item.get());
        ASSERT_NE (button, nullptr) << id;
        EXPECT_TRUE (button->GetImageSet().HasStateImage (0, 0)) << id;
        // Items 4, 25 and 26 have the first picture but not this one, so the expectation is turned
        // round for them.
        EXPECT_EQ (button->GetImageSet().HasStateImage (0, 2), id != 4 && id != 25 && id != 26) << id;
        EXPECT_EQ (button->getButtonText(), JYToolbarItemFactory::LabelOf (id));
    }
    std::unique_ptr<juce::ToolbarItemComponent> toggle (factory.createItem (19));
    ASSERT_NE (dynamic_cast<CustomToolbarToggle*> (toggle.get()), nullptr);
    EXPECT_TRUE (static_cast<CustomToolbarToggle&> (*toggle).GetOnImages().HasStateImage (0, 2));
    // A toggle can be built with an id that has no pictures; it then simply holds none.
    CustomToolbarToggle otherToggle (30, "Other");
    EXPECT_FALSE (otherToggle.GetOffImages().HasImage());
}

TEST_F (Toolbar, ItemsLaidOutFromTheLeft)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        std::vector<std::pair<int, int>> idAndWidth;
    };
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST3,
          { { 3, 70 }, { 5, 64 }, { 6, 275 }, { 7, 27 }, { 8, 27 }, { 9, 38 }, { 10, 38 }, { 11, 38 }, { 12, 38 },
            { 14, 38 }, { 21, 38 }, { 20, 38 }, { 13, 38 }, { 23, 38 } } },
        { juce::AudioProcessor::wrapperType_Standalone,
          { { 3, 70 }, { 5, 64 }, { 6, 275 }, { 7, 27 }, { 8, 27 }, { 9, 38 }, { 10, 38 }, { 11, 38 }, { 12, 38 },
            { 14, 38 }, { 21, 38 }, { 16, 139 }, { 20, 38 }, { 13, 38 }, { 23, 38 } } },
    };

    for (const auto& c : cases)
    {
        StartedProcessor run (c.wrapper);
        auto& toolbar = run.Gui().GetToolbar();
        // Wider than the 944 pixels that the longest row needs, so no item is squeezed below its
        // preferred width.
        toolbar.setBounds (0, 0, 1000, 37);

        int x = 0;
        for (const auto& [id, width] : c.idAndWidth)
        {
            auto* item = toolbar.FindItem (id);
            ASSERT_NE (item, nullptr) << id;
            EXPECT_EQ (item->getBounds(), juce::Rectangle<int> (x, 0, width, 37)) << id;
            // Adding up the widths checks that the items touch without gaps. The plug-in row ends
            // at 805; the standalone row has the tempo item of 139 as well and ends at 944.
            x += width;
        }
        EXPECT_EQ (x, c.wrapper == juce::AudioProcessor::wrapperType_Standalone ? 944 : 805);
        EXPECT_FALSE (toolbar.isVertical());
    }
}

TEST_F (Toolbar, RefreshKeepsTooltipsAndPictures)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    auto& toolbar = gui.GetToolbar();

    EXPECT_EQ (TooltipOf (toolbar, Ids::newPreset), "New Preset (ctrl + N)");
    EXPECT_EQ (TooltipOf (toolbar, Ids::savePreset), "Save Preset (ctrl + S)");
    EXPECT_EQ (TooltipOf (toolbar, Ids::midiPanic), "MIDI Panic! (ctrl + M)");
    EXPECT_EQ (TooltipOf (toolbar, Ids::settings), "Settings");

    // The undo items follow the history.
    gui.GetUndoManager().clearUndoHistory();
    // The items do not follow the history by themselves here; the refresh copies its state into
    // the tooltips and the enabled flags.
    toolbar.RefreshItems();
    // The two spaces are expected: the action's name stands between them and is empty when there
    // is nothing to undo.
    EXPECT_EQ (TooltipOf (toolbar, Ids::undo), "Undo  (ctrl + Z)");
    EXPECT_FALSE (toolbar.FindItem (Ids::undo)->isEnabled());
    EXPECT_FALSE (toolbar.FindItem (Ids::redo)->isEnabled());

    // The action does nothing, because the transaction's name and its place in the history are
    // what the tooltips show.
    struct Edit : juce::UndoableAction
    {
        bool perform() override { return true; }
        bool undo() override { return true; }
    };
    gui.GetUndoManager().beginNewTransaction ("Move Cutoff");
    // The undo manager takes ownership of the action, so the test does not delete it.
    gui.GetUndoManager().perform (new Edit());
    toolbar.RefreshItems();
    EXPECT_EQ (TooltipOf (toolbar, Ids::undo), "Undo Move Cutoff (ctrl + Z)");
    EXPECT_TRUE (toolbar.FindItem (Ids::undo)->isEnabled());
    gui.GetUndoManager().undo();
    toolbar.RefreshItems();
    EXPECT_EQ (TooltipOf (toolbar, Ids::redo), "Redo Move Cutoff (ctrl + Y)");
    EXPECT_TRUE (toolbar.FindItem (Ids::redo)->isEnabled());

    // The zoom tooltip rounds the panel's scale to whole percent.
    for (const auto& [scale, text] : { std::pair<float, const char*> { 0.995f, "Zoom (100%)" }, { 1.5f, "Zoom (150%)" } })
    {
        // 0.995 is 99.5 percent and must show as 100; cutting off the fraction would show 99.
        gui.setTransform (juce::AffineTransform::scale (scale));
        toolbar.RefreshItems();
        EXPECT_EQ (TooltipOf (toolbar, Ids::zoom), text);
    }
    gui.setTransform ({});

    // The quality item shows the factor and its high-quality picture above 1.
    auto& quality = dynamic_cast<CustomToolbarButton&> (*toolbar.FindItem (Ids::quality));
    EXPECT_FALSE (quality.ShowsHighQualityPicture());
    // The field is set directly, past the menu, so it is the refresh that has to bring the tooltip
    // and the picture up to date.
    run.Core().quality = 2;
    toolbar.RefreshItems();
    EXPECT_EQ (TooltipOf (toolbar, Ids::quality), "Oversampling Quality (2x)");
    EXPECT_TRUE (quality.ShowsHighQualityPicture());
    run.Core().quality = 1;
    toolbar.RefreshItems();
    EXPECT_FALSE (quality.ShowsHighQualityPicture());
}

TEST_F (Toolbar, ClickRules)
{
    StartedProcessor run;
    auto& toolbar = run.Gui().GetToolbar();
    toolbar.setBounds (0, 0, 1000, 37);
    auto& button = dynamic_cast<CustomToolbarButton&> (*toolbar.FindItem (Ids::help));

    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }
        int heard = 0;
    } listener;
    // The listener below then is the sole receiver of the button's message.
    button.removeAllChangeListeners();  // the toolbar's action would open a browser
    button.addChangeListener (&listener);

    struct Case
    {
        const char* what;
        juce::Point<float> up;
        juce::ModifierKeys mods;
        bool ignoreNext;
        int heard;
    };
    const juce::ModifierKeys middle (juce::ModifierKeys::middleButtonModifier);
    // The button is 38 wide and 37 high, so a release at x 50 or y -1 is outside. A click counts
    // when the left button is released inside and no release is to be ignored.
    const Case cases[] = {
        { "left inside", { 10, 10 }, SyntheticMouse::Left(), false, 1 },
        { "left released outside", { 50, 10 }, SyntheticMouse::Left(), false, 0 },
        { "left released above", { 10, -1 }, SyntheticMouse::Left(), false, 0 },
        { "right", { 10, 10 }, SyntheticMouse::Right(), false, 0 },
        { "middle", { 10, 10 }, middle, false, 0 },
        { "first release after a menu", { 10, 10 }, SyntheticMouse::Left(), true, 0 },
    };
    SyntheticMouse mouse (button);
    for (const auto& c : cases)
    {
        listener.heard = 0;
        // Set for the last case to stand for a menu that has just closed over the item.
        button.ignoreNextRelease = c.ignoreNext;
        mouse.Down ({ 10, 10 }, c.mods);
        mouse.Up (c.up);
        // The button sends its change message asynchronously, so without the pump every case would
        // count 0.
        PumpMessages();
        EXPECT_EQ (listener.heard, c.heard) << c.what;
        // The press and release use the flag up, so one menu swallows one release and the next
        // click works again.
        EXPECT_FALSE (button.ignoreNextRelease) << c.what;
    }
    // The listener is a local that is destroyed before the processor and its toolbar, so it must
    // not stay registered.
    button.removeChangeListener (&listener);

    // Keys never trigger an item.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST_F (Toolbar, ItemActions)
{
    DialogHost host;
    auto& gui = host.Gui();
    auto& toolbar = gui.GetToolbar();
    gui.setBounds (0, 0, 1000, 437);

    // Clicks an item and lets its action run. A missing item ends the lambda but not the test,
    // since ASSERT returns from the function it stands in.
    auto click = [&] (int itemId, juce::ModifierKeys keys = {})
    {
        auto* item = toolbar.FindItem (itemId);
        ASSERT_NE (item, nullptr);
        SyntheticMouse (*item).Click ({ 5, 5 });
        const auto saved = juce::ModifierKeys::currentModifiers;
        // The keys are set after the click and held while messages are pumped, because the action
        // reads them when the change message arrives. They are put back afterwards, as the state
        // is global.
        juce::ModifierKeys::currentModifiers = keys;
        PumpMessages();
        juce::ModifierKeys::currentModifiers = saved;
    };

    // MIDI Panic! tells the module.
    host.run.probe.Reset();
    click (Ids::midiPanic);
    EXPECT_TRUE (host.run.probe.GetEvents().contains ("HandleMessage 43 0 0 0"));

    // MIDI Learn toggles the controller-map tab.
    click (Ids::midiLearn);
    ASSERT_TRUE (gui.HasTabWindow());
    EXPECT_EQ (gui.GetCurrentTab(), 0);
    click (Ids::midiLearn);
    // The tab window may be closed or show another page; what matters is that the controller map
    // is no longer on view.
    EXPECT_FALSE (gui.HasTabWindow() && gui.GetCurrentTab() == 0);

    // New Preset asks about a modified preset; with Ctrl it does not.
    JYPrefs::GetInstance()->values.bAskToSave = true;
    // Marked as modified, since the question appears for unsaved changes when the preference asks
    // for it.
    gui.SetPresetModified (true, false);
    click (Ids::newPreset);
    ASSERT_TRUE (gui.GetMessageDialog().IsOpen());
    EXPECT_EQ (gui.GetMessageDialog().GetFrame()->GetDialogId(), "newDoc");
    // Closing the dialog without an answer must not discard anything, so the preset is still
    // modified afterwards.
    gui.GetDialogManager()->CloseAll();
    PumpMessages();
    EXPECT_TRUE (gui.IsPresetModified());
    click (Ids::newPreset, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (gui.GetMessageDialog().IsOpen());
    EXPECT_FALSE (gui.IsPresetModified());

    // Undo and redo.
    struct Edit : juce::UndoableAction
    {
        // The action counts on the test's own variable: performing makes it 1, undo brings it back
        // to 0 and redo to 1.
        explicit Edit (int& v) : value (v) {}
        bool perform() override { ++value; return true; }
        bool undo() override { --value; return true; }
        int& value;
    };
    int value = 0;
    gui.GetUndoManager().beginNewTransaction ("Edit");
    gui.GetUndoManager().perform (new Edit (value));
    // An undo item is enabled by a refresh, not by the edit itself, so this has to come before the
    // click. The same holds for redo below.
    gui.RefreshToolbar();
    click (Ids::undo);
    EXPECT_EQ (value, 0);
    gui.RefreshToolbar();
    click (Ids::redo);
    EXPECT_EQ (value, 1);

    // Save Preset with Ctrl writes a saved preset over its file; without a file it opens the save window.
    const juce::TemporaryFile presetFile ("." + JYPrefs::GetInstance()->GetPresetExtension());
    // The temporary file is a name so far and does not exist yet, so its existence later proves
    // that the preset was written.
    PresetInfo saved;
    saved.name = saved.displayName = "Saved";
    saved.location = presetFile.getFile().getFullPathName();
    host.run.Presets().SetCurrentPreset (saved);
    click (Ids::savePreset);
    EXPECT_FALSE (presetFile.getFile().existsAsFile()) << "without Ctrl the save window opens";
    // With Ctrl the preset goes straight to its location, so the file must exist once the messages
    // are handled.
    click (Ids::savePreset, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (presetFile.getFile().existsAsFile());

    // Load Preset (made on request only) asks for one preset file and loads it.
    host.run.Presets().SetCurrentPreset ({});
    {
        // Answers the file chooser with the preset file saved above and records the title and
        // pattern it was asked with.
        ScriptedFileChoosers choosers ({ presetFile.getFile() });
        // This item is not on the toolbar, so it is made by the factory and handed to the click
        // handler directly.
        std::unique_ptr<juce::ToolbarItemComponent> load (toolbar.GetFactory().createItem (Ids::loadPreset));
        toolbar.HandleItemClick (load.get());
        PumpMessages();
        EXPECT_EQ (choosers.titles, juce::StringArray ("Choose a file to open..."));
        EXPECT_EQ (choosers.patterns, juce::StringArray ("*." + JYPrefs::GetInstance()->GetPresetExtension()));
        // The current preset was emptied before, so finding the location here shows that the file
        // was loaded.
        EXPECT_EQ (host.run.Presets().GetCurrentPreset().location, presetFile.getFile().getFullPathName());
    }

    // Help opens the product's help address, or the documentation address.
    juce::StringArray opened;
    // The recorder receives the link, which the test then compares. It captures a local by
    // reference and is therefore removed right after the click.
    LinkOpener::SetRecorder ([&opened] (const juce::String& link) { opened.add (link); });
    click (Ids::help);
    LinkOpener::SetRecorder (nullptr);
    EXPECT_EQ (opened, juce::StringArray (JYToolbar::GetDocumentationAddress()));
}

TEST_F (Toolbar, MpeAndGenericItemsFindTheirPlaces)
{
    StartedProcessor run;
    auto& toolbar = run.Gui().GetToolbar();

    toolbar.ShowMPEItem (true);
    // The second call must change nothing: an item already shown is not added again.
    toolbar.ShowMPEItem (true);
    EXPECT_EQ (toolbar.IndexOfItem (Ids::mpe), toolbar.IndexOfItem (Ids::midiLearn) + 1);
    auto ids = ItemIds (toolbar);
    // Removes a single entry from the copied list, so a duplicate would still be found by the next
    // check.
    ids.removeFirstMatchingValue (Ids::mpe);
    EXPECT_FALSE (ids.contains (Ids::mpe)) << "once";
    toolbar.ShowMPEItem (false);
    EXPECT_EQ (toolbar.FindItem (Ids::mpe), nullptr);

    toolbar.ShowUpdateItem (true);
    EXPECT_EQ (toolbar.IndexOfItem (Ids::updateAvailable), toolbar.getNumItems() - 1);
    toolbar.ShowUpdateItem (false);
    EXPECT_EQ (toolbar.FindItem (Ids::updateAvailable), nullptr);

    // Generic items follow Help in the order added.
    juce::Component a, b;
    a.setSize (30, 20);
    b.setSize (24, 20);
    // The factory numbers generic items upwards from 10000, and the returned id is the way to find
    // the item again.
    EXPECT_EQ (toolbar.AddGenericItem (&a), 10000);
    EXPECT_EQ (toolbar.AddGenericItem (&b), 10001);
    const int help = toolbar.IndexOfItem (Ids::help);
    EXPECT_EQ (toolbar.IndexOfItem (10000), help + 1);
    EXPECT_EQ (toolbar.IndexOfItem (10001), help + 2);
    // The item holds the control as its child, but the test still owns it.
    EXPECT_EQ (a.getParentComponent(), toolbar.FindItem (10000));
    toolbar.RemoveGenericItems();
    EXPECT_EQ (toolbar.FindItem (10000), nullptr);
    EXPECT_EQ (a.getParentComponent(), nullptr) << "the control is detached, not deleted";
    // Removing the generic items also starts the numbering again, so the next control gets 10000.
    EXPECT_EQ (toolbar.GetFactory().nextGenericItemId, 10000);

    // Without Help and MIDI Learn, from the left end.
    toolbar.RemoveItem (Ids::help);
    toolbar.RemoveItem (Ids::midiLearn);
    toolbar.ShowMPEItem (true);
    EXPECT_EQ (toolbar.IndexOfItem (Ids::mpe), 0);
    toolbar.AddGenericItem (&a);
    // A null control is accepted too: it takes the next id, 10001, and a place after the first
    // one.
    toolbar.AddGenericItem (nullptr);
    // The MPE item stood at 0 before; the generic items are put in front of it.
    EXPECT_EQ (toolbar.IndexOfItem (10000), 0);
    EXPECT_EQ (toolbar.IndexOfItem (10001), 1);
    // Help is already gone, and removing a missing item reports false instead of failing.
    EXPECT_FALSE (toolbar.RemoveItem (Ids::help));
    toolbar.RemoveGenericItems();
}

TEST_F (Toolbar, HeldControlDeletedWhileOnTheToolbar)
{
    StartedProcessor run;
    auto& toolbar = run.Gui().GetToolbar();
    toolbar.setBounds (0, 0, 1400, 37);

    auto control = std::make_unique<juce::Component>();
    control->setSize (40, 20);
    // Only the pointer is passed, so the control stays the property of the test and can be deleted
    // while its item lives on.
    const int id = toolbar.AddGenericItem (control.get());
    auto* item = dynamic_cast<CustomGenericToolbarItem*> (toolbar.FindItem (id));
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getWidth(), 40);

    control.reset();
    // Laying out again after the deletion must not touch the deleted control; the item reports
    // null content instead.
    toolbar.resized();
    EXPECT_EQ (item->GetContent(), nullptr);
    int preferred = 0, minimum = 0, maximum = 0;
    EXPECT_TRUE (item->getToolbarItemSizes (37, false, preferred, minimum, maximum));
    // With no control left to take a size from, the item falls back to 250 preferred, 5 minimum
    // and 250 maximum. While the control lived, its own width of 40 was used.
    EXPECT_EQ (preferred, 250);
    EXPECT_EQ (minimum, 5);
    EXPECT_EQ (maximum, 250);
}

TEST_F (Toolbar, ModuleControlsGoAtModuleUnload)
{
    StartedProcessor run;
    auto& toolbar = run.Gui().GetToolbar();
    juce::Component control;
    control.setSize (30, 20);
    toolbar.AddGenericItem (&control);
    // Runs the callbacks registered for this core directly, without unloading a module, and
    // expects the toolbar to have registered the removal of its generic items.
    ModuleUnloadCallbacks::Call (run.Core());
    EXPECT_EQ (toolbar.FindItem (10000), nullptr);
    // The numbering starts again, so controls added after the unload get the same ids as before.
    EXPECT_EQ (toolbar.GetFactory().nextGenericItemId, 10000);
}

TEST_F (Toolbar, PresetDisplay)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    auto& toolbar = gui.GetToolbar();
    toolbar.setBounds (0, 0, 1000, 37);
    auto& display = dynamic_cast<ToolbarPresetDisplay&> (*toolbar.FindItem (Ids::presetDisplay));

    run.Presets().SetCurrentPreset ({});
    toolbar.RefreshPresetDisplay();
    // With no preset the text is empty; the placeholder is a separate text and is not stored as
    // the name.
    EXPECT_EQ (display.displayText, "");
    EXPECT_EQ (display.getTooltip(), "");
    EXPECT_EQ (ToolbarPresetDisplay::PlaceholderText(), "<Select Preset>");
    ASSERT_NE (toolbar.GetFavoriteButton(), nullptr);
    EXPECT_FALSE (toolbar.GetFavoriteButton()->isEnabled()) << "no location: no favourite";
    EXPECT_EQ (toolbar.GetFavoriteButton()->getParentComponent(), &display);
    EXPECT_EQ (toolbar.GetFavoriteButton()->getBounds(), juce::Rectangle<int> (2, 12, 13, 13));

    PresetInfo edited;
    edited.displayName = "Warm Pad";
    edited.bIsEditedFactoryPreset = true;
    // The favourite button goes by the location, not the name: a preset without one cannot be a
    // favourite.
    edited.location = "/somewhere/Warm Pad.oxnelpreset";
    run.Presets().SetCurrentPreset (edited);
    gui.SetPresetModified (true, false);
    toolbar.RefreshPresetDisplay();
    EXPECT_EQ (display.displayText, "Warm Pad*");
    EXPECT_EQ (display.getTooltip(), "Warm Pad*");
    EXPECT_TRUE (display.showsModified);
    EXPECT_TRUE (toolbar.GetFavoriteButton()->isEnabled());
    EXPECT_EQ (toolbar.GetFavoriteButton()->getTooltip(), "Set As Favorite");

    gui.SetPresetModified (false, false);
    toolbar.RefreshPresetDisplay();
    // The mark is cleared by the refresh, which reads the panel's modified state anew.
    EXPECT_FALSE (display.showsModified);

    // The display paints its placeholder and its name.
    run.Presets().SetCurrentPreset ({});
    toolbar.RefreshPresetDisplay();
    // Taking a snapshot runs the paint code without a window. It is done with an empty preset, so
    // the placeholder is the text to draw, and the check asks for an image rather than for its
    // contents.
    EXPECT_TRUE (display.createComponentSnapshot (display.getLocalBounds()).isValid());
}

TEST_F (Toolbar, MidiLedSitsInTheLearnButtonAndFlashes)
{
    StartedProcessor run;
    auto& toolbar = run.Gui().GetToolbar();
    auto* button = dynamic_cast<MIDIButton*> (toolbar.FindItem (Ids::midiLearn));
    ASSERT_NE (button, nullptr);
    auto& led = button->GetLed();
    EXPECT_EQ (led.getParentComponent(), button);
    // The light lies within the button's 38 by 37 pixels: it ends at x 32 and y 33.
    EXPECT_EQ (led.getBounds(), juce::Rectangle<int> (5, 26, 27, 7));
    EXPECT_FALSE (TakesClicks (led)) << "every click reaches the button";
    EXPECT_EQ (led.GetLedValue(), 0.0);

    toolbar.FlashMidiLed();
    EXPECT_GT (led.GetLedValue(), 0.0);
    // The light goes dark through the message loop, so the test pumps until it does, for two
    // seconds at the longest.
    EXPECT_TRUE (PumpMessagesUntil ([&led] { return led.GetLedValue() == 0.0; }, 2000)) << "dark again";

    // The light is the host's own: it takes no control id, so a module's ids are the same with or without a
    // toolbar, and no id lookup finds it.
    EXPECT_EQ (led.GetId(), 0);
    EXPECT_EQ (JYComponent::FindLiveControl (0), nullptr);
    // Looks at the next control id without taking it, so the comparison at the end is not
    // disturbed by the reading itself.
    const auto nextId = JYComponent::PeekNextId();
    // Emptying and filling again makes the learn button and its light anew. The variables button
    // and led belong to the old items and must not be used from here on.
    toolbar.ClearItems();
    toolbar.FillItems();
    EXPECT_NE (toolbar.FindItem (Ids::midiLearn), nullptr);
    EXPECT_EQ (JYComponent::PeekNextId(), nextId) << "filling the toolbar takes no control ids";
}
} // namespace
