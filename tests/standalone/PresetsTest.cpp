// Presets in the running application: the browser and the save window with the player's pointer and keys, files and
// zipped collections dropped on the window, the last session's preset, and starts that do not load what they are
// asked to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cables/CableMgr.h"
#include "cables/JYMultiJack.h"
#include "controls/JYKnob.h"
#include "controls/JYSlider.h"
#include "controls/JYSwitch.h"
#include "controls/JYToolTip.h"
#include "controls/JYToolTipManager.h"
#include "controls/JYContainer.h"
#include "core/JYPrefs.h"
#include "entry/standalone/JYStandalonePluginHolder.h"
#include "core/ProductConfiguration.h"
#include "editor/AboutBox.h"
#include "editor/JYToolbar.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "editor/toolbar/ToolbarPresetDisplay.h"
#include "keyboards/JYKeyboard.h"
#include "mapping/ControlMappingManager.h"
#include "presets/PresetDB.h"
#include "presets/PresetDropList.h"
#include "presets/PresetManager.h"
#include "presets/SavePresetWindow.h"
#include "platform/ModalFileChooser.h"
#include "services/GeneralPrefs.h"
#include "services/JYPreferencePanel.h"
#include "support/FileChoosers.h"
#include "support/LockedFolder.h"
#include "support/LogCapture.h"
#include "support/MenuText.h"
#include "support/PresetFiles.h"
#include "support/SyntheticMouse.h"
#include "standalone/MenuItemPick.h"
#include "standalone/RunningApp.h"

using namespace oxnel::test;

//==================================================================================================================
// The preset browser and the save window in the running application, with the player's pointer and keys.

namespace
{
/** The toolbar's preset name. */
juce::Component* PresetDisplay (GuiManager& gui)
{
    return gui.GetToolbar().FindItem (ToolbarPresetDisplay::itemId);
}

/** Opens the preset browser as the player does: the toolbar's preset name pressed. (Pressed as a button, not
    through the X server: under heavy load a click sent there now and then never reached the name.) */
void OpenPresetBrowser (GuiManager& gui)
{
    if (auto* display = dynamic_cast<juce::Button*> (PresetDisplay (gui)))
        display->triggerClick();
}

// Under heavy load the X server now and then drops an event sent through its test extension: the helpers below send
// a click or keys once more when nothing came of them, where doing so twice does no harm.

/** Clicks into a text field until it has the keyboard focus. */
bool ClickInto (juce::TextEditor& field)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (! ClickAt (field, field.getLocalBounds().getCentre().translated (attempt * 3, 0)))
            return false;
        if (PumpUntil ([&] { return field.hasKeyboardFocus (false); }))
            return true;
    }
    return false;
}

/** Types the text into the focused field until the field holds exactly it (what was there is replaced). */
bool TypeInto (juce::Component& window, juce::TextEditor& field, const juce::String& text)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        field.selectAll();
        if (! TypeKeys (window, text, "type"))
            return false;
        if (PumpUntil ([&] { return field.getText() == text; }))
            return true;
    }
    return false;
}

/** Sends keys until the condition holds. */
bool PressUntil (juce::Component& window, const juce::String& keys, const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (! TypeKeys (window, keys))
            return false;
        if (PumpUntil (condition))
            return true;
    }
    return false;
}

/** Clicks the row of the browser's preset list that shows this display name until the condition holds. */
bool ClickPresetRow (PresetManager& presets, const juce::String& displayName, const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const int row = presets.FindPresetByDisplayName (displayName);
        auto& list = presets.GetDropList().GetPresetList();
        const int rows = juce::jmax (1, list.GetRowsPerColumn());
        auto* column = row >= 0 ? list.GetColumn (row / rows) : nullptr;
        if (column == nullptr || ! ClickAt (*column, column->getRowPosition (row % rows, true).getCentre().translated (attempt * 3, 0)))
            return false;
        if (PumpUntil (condition))
            return true;
    }
    return false;
}
} // namespace

TEST (StandaloneApplication, ThePresetBrowserSearchesAndAClickedPresetLoadsIntoTheModule)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto* cutoff = gui.GetModulePanel()->FindComponentByName ("Cutoff").get();
    ASSERT_NE (cutoff, nullptr);
    const auto setCutoff = [&] (double value) { cutoff->SetNormalizedValue (value, true, true, false); };
    const auto cutoffIs = [&] (double value) { return std::abs (cutoff->GetNormalizedValue() - value) < 1e-3; };
    JYPrefs::GetInstance()->values.bAskToSave = false;
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;

    // Three presets of the example module in the player's library, told apart by the cutoff.
    const juce::File root (PresetDB::GetInstance()->GetUserPresetFolder());
    const auto write = [&] (const juce::String& path, double value) {
        setCutoff (value);
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        PresetInfo info;
        info.name = file.getFileNameWithoutExtension();
        return presets.WritePresetFile (out, info);
    };
    ASSERT_TRUE (write ("Example/Pads/Dark Pad.oxnelpreset", 0.2));
    ASSERT_TRUE (write ("Example/Leads/Bright Lead.oxnelpreset", 0.8));
    ASSERT_TRUE (write ("Example/Pads/Warm Pad.oxnelpreset", 0.5));
    setCutoff (0.35);
    presets.RequestRescan();
    ASSERT_TRUE (PresetDB::GetInstance()->WaitForScanner (60000));
    presets.SelectCategory ("<All Presets>");
    const auto listed = [&] {
        for (const auto* name : { "Dark Pad", "Bright Lead", "Warm Pad" })
            if (presets.FindPresetByDisplayName (name) < 0)
                return false;
        return true;
    };
    ASSERT_TRUE (PumpUntil (listed));

    // The toolbar's preset name pressed opens it right under the name, over the panel, inside the window (at
    // most 900 x 600, kept off the editor's right and bottom edges), with every preset listed.
    auto* display = PresetDisplay (gui);
    ASSERT_NE (display, nullptr);
    ASSERT_TRUE (display->isShowing());
    OpenPresetBrowser (gui);
    auto& browser = presets.GetDropList();
    ASSERT_TRUE (PumpUntil ([&] { return browser.isShowing(); }));
    EXPECT_EQ (browser.getPeer(), run.Window().getPeer()) << "no window of its own";
    const auto name = gui.getLocalArea (display, display->getLocalBounds());
    EXPECT_EQ (browser.getParentComponent(), &gui);
    EXPECT_EQ (browser.getBounds(),
               juce::Rectangle<int> (name.getX(), name.getBottom(), juce::jmin (900, gui.getWidth() - name.getX() - 1),
                                     juce::jmin (600, gui.getHeight() - name.getBottom() - 20)));
    const auto shown = run.Window().getLocalArea (&browser, browser.getLocalBounds());
    EXPECT_TRUE (run.Window().getLocalBounds().contains (shown)) << shown.toString();

    EXPECT_GE (presets.GetNumPresetsInCurrentList(), 3);
    EXPECT_EQ (browser.GetPresetModel().getNumRows(), presets.GetNumPresetsInCurrentList());

    // Typed into its search field, "bright" leaves the one preset whose name holds it.
    auto& field = browser.GetHeader().GetSearchField().GetEditor();
    ASSERT_TRUE (ClickInto (field));
    ASSERT_TRUE (TypeInto (run.Window(), field, "bright"));
    EXPECT_TRUE (PumpUntil ([&] { return presets.GetSearchText() == "bright"; })) << presets.GetSearchText();
    EXPECT_TRUE (PumpUntil ([&] { return presets.GetNumPresetsInCurrentList() == 1; }));
    EXPECT_EQ (presets.GetPresetDisplayNameAt (0), "Bright Lead");
    EXPECT_EQ (browser.GetPresetModel().getNumRows(), 1);

    // A click on it loads it into the module, closes the browser and ends the search.
    EXPECT_TRUE (ClickPresetRow (presets, "Bright Lead", [&] { return cutoffIs (0.8); }))
        << cutoff->GetNormalizedValue();
    EXPECT_EQ (presets.GetCurrentPreset().name, "Bright Lead");
    EXPECT_TRUE (PumpUntil ([&] { return ! presets.IsPresetDropListShowing(); }));
    EXPECT_EQ (presets.GetSearchText(), "");

    // Pinned with the pin in its header, it stays open after a load, search and all.
    OpenPresetBrowser (gui);
    ASSERT_TRUE (PumpUntil ([&] { return browser.isShowing(); }));
    auto& pin = browser.GetHeader().GetPinButton();
    ASSERT_TRUE (ClickAt (pin, pin.getLocalBounds().getCentre()));
    ASSERT_TRUE (PumpUntil ([&] { return JYPrefs::GetInstance()->values.bPinPresetDrop; }));
    ASSERT_TRUE (ClickInto (field));
    ASSERT_TRUE (TypeInto (run.Window(), field, "pad"));
    ASSERT_TRUE (PumpUntil ([&] { return presets.GetSearchText() == "pad" && presets.GetNumPresetsInCurrentList() >= 2; }));
    EXPECT_TRUE (ClickPresetRow (presets, "Dark Pad", [&] { return cutoffIs (0.2); })) << cutoff->GetNormalizedValue();
    PumpMessages();
    EXPECT_TRUE (presets.IsPresetDropListShowing());
    EXPECT_EQ (presets.GetSearchText(), "pad");

    // A left press outside it, on the panel's ground beside it, closes it and ends the search all the same.
    auto& panel = *gui.GetModulePanel();
    const auto besideInGui = gui.getLocalArea (&browser, browser.getLocalBounds()).getX() - 8;
    juce::Point<int> ground { -1, -1 };
    for (int y = 60; y < panel.getHeight() && ground.x < 0; y += 10)
    {
        const auto point = panel.getLocalPoint (&gui, juce::Point<int> (besideInGui, y + GuiManager::toolbarHeight));
        if (panel.getLocalBounds().contains (point) && panel.getComponentAt (point) == &panel)
            ground = point;
    }
    ASSERT_GE (ground.x, 0) << "a bare spot of the panel beside the browser";
    ASSERT_TRUE (ClickAt (panel, ground));
    EXPECT_TRUE (PumpUntil ([&] { return ! presets.IsPresetDropListShowing(); }));
    EXPECT_EQ (presets.GetSearchText(), "");
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;
}

TEST (StandaloneApplication, APresetSavedFromTheSaveWindowIsListedInTheBrowserAndLoadsBackAfterTheSaveQuestion)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto* cutoff = gui.GetModulePanel()->FindComponentByName ("Cutoff").get();
    ASSERT_NE (cutoff, nullptr);
    const auto setCutoff = [&] (double value) { cutoff->SetNormalizedValue (value, true, true, false); };
    const auto cutoffIs = [&] (double value) { return std::abs (cutoff->GetNormalizedValue() - value) < 1e-3; };
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;
    JYPrefs::GetInstance()->values.bAskToSave = true;

    // A blank preset, its cutoff turned by the player: Ctrl+S opens the save window, which asks for a category
    // first (none is known yet), then the name; Return in the name field saves.
    presets.NewPreset();
    PumpMessages();
    ASSERT_TRUE (presets.GetCurrentPreset().location.isEmpty());
    setCutoff (0.65);
    gui.SetPresetModified (true, false);
    auto& save = presets.GetSaveWindow();
    ASSERT_TRUE (PressUntil (run.Window(), "ctrl+s", [&] { return save.IsOpen(); }));
    EXPECT_EQ (save.GetFrame()->GetTitle(), "Save Preset");
    ASSERT_TRUE (PumpUntil ([&] { return save.GetCategoryBox().hasKeyboardFocus (true); }));
    ASSERT_TRUE (TypeKeys (run.Window(), "Keys", "type"));
    auto& name = save.GetNameField();
    ASSERT_TRUE (ClickInto (name));
    EXPECT_EQ (save.GetCategoryBox().getText(), "Keys");
    ASSERT_TRUE (TypeInto (run.Window(), name, "Glass Keys"));
    ASSERT_TRUE (PressUntil (run.Window(), "Return", [&] { return ! save.IsOpen(); }));

    const auto saved = presets.GetCurrentPreset();
    EXPECT_EQ (saved.name, "Glass Keys");
    EXPECT_EQ (saved.category, "Keys");
    EXPECT_TRUE (juce::File (saved.location).existsAsFile()) << saved.location;
    EXPECT_TRUE (juce::File (saved.location).isAChildOf (PresetDB::GetInstance()->GetUserPresetFolder()))
        << saved.location;
    EXPECT_FALSE (gui.IsPresetModified());

    // The sound changes again; the saved preset is found in the browser by its name and clicked.
    setCutoff (0.1);
    gui.SetPresetModified (true, false);
    OpenPresetBrowser (gui);
    auto& browser = presets.GetDropList();
    ASSERT_TRUE (PumpUntil ([&] { return browser.isShowing(); }));
    auto& field = browser.GetHeader().GetSearchField().GetEditor();
    ASSERT_TRUE (ClickInto (field));
    ASSERT_TRUE (TypeInto (run.Window(), field, "glass"));
    ASSERT_TRUE (PumpUntil ([&] { return presets.FindPresetByDisplayName ("Glass Keys") >= 0; }));

    // The changed sound is not dropped unasked: No loads the preset without saving.
    auto& box = presets.GetMessageBox();
    ASSERT_TRUE (ClickPresetRow (presets, "Glass Keys", [&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Save Changes?");
    EXPECT_TRUE (cutoffIs (0.1)) << "nothing loads before the answer";
    auto* no = box.FindShownButton (SafeMsgDialog::resultNo);
    ASSERT_NE (no, nullptr);
    ASSERT_TRUE (ClickAt (*no, no->getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return cutoffIs (0.65); })) << cutoff->GetNormalizedValue();
    EXPECT_EQ (presets.GetCurrentPreset().presetID, saved.presetID);
    EXPECT_FALSE (gui.IsPresetModified());
    EXPECT_TRUE (PumpUntil ([&] { return ! presets.IsPresetDropListShowing(); }));
    JYPrefs::GetInstance()->values.bAskToSave = false;
}

//==================================================================================================================
// Preset files dropped on the window and named on the command line.

namespace
{
/** Drops files on the window at a point of a component, as the window system hands a drop to the window. */
bool DropOn (juce::Component& window, juce::Component& target, const juce::StringArray& files)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;

    juce::ComponentPeer::DragInfo info;
    info.files = files;
    info.position = window.getLocalPoint (&target, target.getLocalBounds().getCentre());
    if (! peer->handleDragMove (info))
        return false;
    return peer->handleDragDrop (info);
}

/** Writes a preset file of the current sound under the name, in the folder. */
juce::File WritePreset (PresetManager& presets, const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".oxnelpreset");
    file.deleteFile();
    juce::FileOutputStream out (file);
    PresetInfo info;
    info.name = name;
    EXPECT_TRUE (presets.WritePresetFile (out, info));
    return file;
}

/** A zip file in the folder whose entries hold the preset file of the entry's own name. */
juce::File WriteZip (PresetManager& presets, const juce::File& folder, const juce::String& name,
                     const juce::StringArray& entries)
{
    const auto sources = folder.getChildFile ("sources");
    EXPECT_TRUE (sources.createDirectory().wasOk());
    juce::ZipFile::Builder builder;
    for (const auto& entry : entries)
        builder.addFile (WritePreset (presets, sources, entry.fromLastOccurrenceOf ("/", false, false)
                                                             .upToFirstOccurrenceOf (".", false, false)),
                         0, entry);
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (builder.writeToStream (out, nullptr));
    return file;
}

} // namespace

TEST (StandaloneApplication, DroppedPresetFilesLoadOnlyWhenTheyReadAndAfterTheSaveQuestion)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& panel = *gui.GetModulePanel();
    auto* cutoff = panel.FindComponentByName ("Cutoff").get();
    ASSERT_NE (cutoff, nullptr);
    auto& box = gui.GetMessageDialog();
    const auto setCutoff = [&] (double value) { cutoff->SetNormalizedValue (value, true, true, false); };
    const auto cutoffIs = [&] (double value) { return std::abs (cutoff->GetNormalizedValue() - value) < 1e-3; };

    // A preset from elsewhere (a folder with a blank in its name), a damaged copy of it and a zip file.
    const auto folder = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/My Downloads");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto preset = folder.getChildFile ("Dark Pad.oxnelpreset");
    setCutoff (0.25);
    {
        juce::FileOutputStream out (preset);
        PresetInfo info;
        info.name = "Dark Pad";
        ASSERT_TRUE (presets.WritePresetFile (out, info));
    }
    juce::MemoryBlock bytes;
    preset.loadFileAsData (bytes);
    const auto damaged = folder.getChildFile ("Damaged.oxnelpreset");
    damaged.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    const auto zip = folder.getChildFile ("Bundle.zip");
    zip.replaceWithText ("no zip");

    // The preset loads; the zip after it is not looked at.
    setCutoff (0.75);
    ASSERT_TRUE (cutoffIs (0.75)) << cutoff->GetNormalizedValue();
    {
        oxnel::test::LogCapture log;
        ASSERT_TRUE (DropOn (run.Window(), panel, { preset.getFullPathName(), zip.getFullPathName() }));
        EXPECT_TRUE (PumpUntil ([&] { return cutoffIs (0.25); })) << cutoff->GetNormalizedValue();
        EXPECT_EQ (presets.GetCurrentPreset().name, "Dark Pad");
        EXPECT_FALSE (box.IsOpen());
        EXPECT_EQ (log.CountLinesContaining ("GuiManager::ShowSaveWindow()"), 1) << "a preset from outside the library";
    }

    // A damaged file, or one that is gone by the time it is dropped, leaves the sound and the preset as they were
    // and offers nothing; the player is told which file did not load and why.
    if (presets.GetSaveWindow().IsOpen())
        presets.GetSaveWindow().GetCancelButton().triggerClick();
    PumpMessages();
    auto& told = presets.GetMessageBox();
    struct NotLoaded
    {
        juce::File file;
        const char* why;
    };
    const NotLoaded notLoaded[] = {
        { damaged, "its file is damaged or is no preset of this instrument" },
        { folder.getChildFile ("Gone.oxnelpreset"), "its file is missing" },
    };
    for (const auto& c : notLoaded)
    {
        SCOPED_TRACE (c.why);
        setCutoff (0.75);
        oxnel::test::LogCapture log;
        ASSERT_TRUE (DropOn (run.Window(), panel, { c.file.getFullPathName() }));
        ASSERT_TRUE (PumpUntil ([&] { return told.IsOpen() && told.isShowing(); }));
        EXPECT_EQ (told.GetFrame()->GetTitle(), "Preset Not Loaded");
        EXPECT_EQ (told.GetBody().getText(),
                   "The preset " + c.file.getFullPathName().quoted() + " could not be loaded: " + c.why + ".");
        EXPECT_TRUE (cutoffIs (0.75)) << cutoff->GetNormalizedValue();
        EXPECT_EQ (presets.GetCurrentPreset().name, "Dark Pad");
        EXPECT_FALSE (box.IsOpen());
        EXPECT_FALSE (presets.GetSaveWindow().IsOpen());
        EXPECT_EQ (log.CountLinesContaining ("GuiManager::ShowSaveWindow()"), 0);

        auto* ok = told.FindShownButton (SafeMsgDialog::resultOk);
        ASSERT_NE (ok, nullptr);
        ASSERT_TRUE (ClickAt (*ok, ok->getLocalBounds().getCentre()));
        EXPECT_TRUE (PumpUntil ([&] { return ! told.IsOpen(); }));
        EXPECT_TRUE (cutoffIs (0.75)) << cutoff->GetNormalizedValue();
    }

    // With a modified preset and the preference on, the player is asked: Cancel keeps the sound, No loads.
    JYPrefs::GetInstance()->values.bAskToSave = true;
    gui.SetPresetModified (true, false);
    ASSERT_TRUE (DropOn (run.Window(), panel, { preset.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "droppedPresetFile");
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Save Your Changes?");
    box.FindShownButton (SafeMsgDialog::resultCancel)->triggerClick();
    EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));
    EXPECT_TRUE (cutoffIs (0.75)) << cutoff->GetNormalizedValue();
    EXPECT_TRUE (gui.IsPresetModified());

    ASSERT_TRUE (DropOn (run.Window(), panel, { preset.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    box.FindShownButton (SafeMsgDialog::resultNo)->triggerClick();
    EXPECT_TRUE (PumpUntil ([&] { return cutoffIs (0.25); }));
    EXPECT_FALSE (gui.IsPresetModified());
    JYPrefs::GetInstance()->values.bAskToSave = false;

    // A path on the command line, in double quotes, opens too.
    setCutoff (0.75);
    run.app->anotherInstanceStarted ("\"" + preset.getFullPathName() + "\"");
    EXPECT_TRUE (PumpUntil ([&] { return cutoffIs (0.25); }));

    // Zipped collections: one without category folders is refused with the reason; a good one is named and
    // imported, and its presets are listed.
    const auto makeZip = [&] (const juce::String& name, const juce::StringArray& entries)
    {
        juce::ZipFile::Builder builder;
        for (const auto& entry : entries)
            builder.addFile (preset, 0, entry);
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (builder.writeToStream (out, nullptr));
        return file;
    };
    const auto flat = makeZip ("Flat.zip", { "Warm.oxnelpreset" });
    const auto bundle = makeZip ("Bundle.zip", { "Pads/Warm.oxnelpreset", "Keys/Soft.oxnelpreset" });

    ASSERT_TRUE (DropOn (run.Window(), panel, { flat.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable to import presets!");
    EXPECT_TRUE (box.GetBody().getText().startsWith ("Zip file has incorrect folder structure")) << box.GetBody().getText();
    box.FindShownButton (SafeMsgDialog::resultOk)->triggerClick();
    EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));

    ASSERT_TRUE (DropOn (run.Window(), panel, { bundle.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Import Preset Collection?");
    EXPECT_EQ (box.GetBody().getText(), "Import this collection of 2 presets?");
    ASSERT_NE (box.GetTextField(), nullptr);
    EXPECT_EQ (box.GetTextField()->getText(), "Bundle");
    auto* import = box.FindShownButton (SafeMsgDialog::resultOk);
    ASSERT_NE (import, nullptr);
    EXPECT_EQ (import->getButtonText(), "Import");
    import->triggerClick();
    EXPECT_TRUE (PumpUntil ([&] {
        return presets.GetSelectedCollection() == "Bundle" && presets.GetNumPresetsInCurrentList() == 2;
    }));
}

TEST (StandaloneApplication, OnlyTheLastDroppedZipIsAskedAboutAndItsImportIsShownInTheBrowser)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& panel = *gui.GetModulePanel();
    auto& box = gui.GetMessageDialog();
    auto* database = PresetDB::GetInstance();
    ASSERT_NE (database, nullptr);

    const auto folder = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Downloads");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto bundle = WriteZip (presets, folder, "Bundle.zip", { "Pads/Warm.oxnelpreset", "Keys/Soft.oxnelpreset" });
    const auto strings = WriteZip (presets, folder, "Strings.zip",
                                   { "Strings/Bowed/Violin.oxnelpreset", "Strings/Bowed/Cello.oxnelpreset",
                                     "Strings/Plucked/Harp.oxnelpreset" });
    const auto brass = WriteZip (presets, folder, "Brass.zip", { "Horns/Tuba.oxnelpreset" });

    const auto asksAbout = [&] (int count, const juce::String& name)
    {
        EXPECT_TRUE (box.IsOpen());
        if (! box.IsOpen())
            return;
        EXPECT_EQ (box.GetFrame()->GetDialogId(), "importPresetName");
        EXPECT_EQ (box.GetBody().getText(), "Import this collection of " + juce::String (count) + " presets?");
        ASSERT_NE (box.GetTextField(), nullptr);
        EXPECT_EQ (box.GetTextField()->getText(), name);
    };
    const auto importAs = [&] (const juce::String& name)
    {
        ASSERT_NE (box.GetTextField(), nullptr);
        box.GetTextField()->setText (name, false);
        auto* button = box.FindShownButton (SafeMsgDialog::resultOk);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
    };
    const auto listed = [&]
    {
        juce::StringArray names;
        for (int i = 0; i < presets.GetNumPresetsInCurrentList(); ++i)
            names.add (presets.GetPresetDisplayNameAt (i));
        names.sort (true);
        return names.joinIntoString (",");
    };

    // Two zips in one drop: the second question replaces the first, and the name entered goes to the second zip.
    ASSERT_TRUE (DropOn (run.Window(), panel, { bundle.getFullPathName(), strings.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    asksAbout (3, "Strings");
    importAs ("My Strings");
    ASSERT_TRUE (PumpUntil ([&] { return presets.GetSelectedCollection() == "My Strings" && listed() == "Cello,Harp,Violin"; },
                            60000))
        << presets.GetSelectedCollection() << ": " << listed();
    PumpMessages();
    EXPECT_FALSE (box.IsOpen()) << "the first zip's question does not come back";
    EXPECT_LT (database->FindCollection ("Bundle"), 0);
    EXPECT_LT (database->FindCollection ("Strings"), 0);

    // The browser shows the new collection in its header, its categories and its presets.
    presets.ShowPresetDropList (&gui, 10, 40);
    PumpMessages();
    auto& browser = presets.GetDropList();
    ASSERT_TRUE (browser.IsOpen());
    EXPECT_EQ (browser.GetHeader().GetCollectionDrop().getText(), "My Strings");
    EXPECT_EQ (browser.GetPresetModel().getNumRows(), 3);
    EXPECT_TRUE (presets.GetCategoryNames().contains ("Bowed")) << presets.GetCategoryNames().joinIntoString (",");
    EXPECT_TRUE (presets.GetCategoryNames().contains ("Plucked"));
    EXPECT_EQ (browser.GetCategoryModel().getNumRows(), presets.GetCategoryNames().size());
    presets.DismissPresetDropList (false);
    PumpMessages();

    // Zips dropped one after the other while the question is open: the later one is asked about and imported.
    ASSERT_TRUE (DropOn (run.Window(), panel, { brass.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    asksAbout (1, "Brass");
    ASSERT_TRUE (DropOn (run.Window(), panel, { bundle.getFullPathName() }));
    PumpMessages();
    asksAbout (2, "Bundle");
    importAs ("Bundle");
    ASSERT_TRUE (PumpUntil ([&] { return presets.GetSelectedCollection() == "Bundle" && listed() == "Soft,Warm"; },
                            60000))
        << presets.GetSelectedCollection() << ": " << listed();
    PumpMessages();
    EXPECT_FALSE (box.IsOpen());
    EXPECT_LT (database->FindCollection ("Brass"), 0);
    EXPECT_GE (database->FindCollection ("My Strings"), 0) << "the earlier import stays";
}

TEST (StandaloneApplication, TheLastSessionsUnsavedChangesComeBackMarkedUnderThePresetsName)
{
    StoreWindowPosition (-1, -1);
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.LoadLastPresetStandalone = true; });
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    const auto cutoffOf = [] (RunningApp& run) -> JYComponent*
    {
        auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
        return ours != nullptr ? ours->GetCore()->GetGuiManager()->GetModulePanel()->FindComponentByName ("Cutoff").get()
                               : nullptr;
    };
    const auto guiOf = [] (RunningApp& run) -> GuiManager&
    {
        return *dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->GetGuiManager();
    };

    // The player edits a preset of the library and quits without saving.
    const auto library = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Oxnel/Presets/Mine/Pads");
    {
        RunningApp run;
        PumpMessages();
        auto* cutoff = cutoffOf (run);
        ASSERT_NE (cutoff, nullptr);
        auto& gui = guiOf (run);
        PresetInfo warm;
        warm.name = warm.displayName = "Warm Pad";
        warm.collection = "Mine";
        warm.category = "Pads";
        warm.location = library.getChildFile ("Warm Pad.oxnelpreset").getFullPathName();
        gui.GetPresetManager()->SetCurrentPreset (warm);
        cutoff->SetNormalizedValue (0.3, true, true, false);
        gui.SetPresetModified (true, false);
    }
    const auto session = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Oxnel/Cache/LastSession.preset");
    ASSERT_TRUE (session.existsAsFile());

    // The next start plays the edited sound, marked as modified, under the name of the preset it came from.
    {
        RunningApp run;
        auto& gui = guiOf (run);
        EXPECT_TRUE (PumpUntil ([&] { return ! gui.IsJobRaised (GuiManager::Job::lastPreset); }, 30000));
        PumpMessages();
        auto* cutoff = cutoffOf (run);
        ASSERT_NE (cutoff, nullptr);
        EXPECT_NEAR (cutoff->GetNormalizedValue(), 0.3, 1e-3);
        EXPECT_TRUE (gui.IsPresetModified());
        EXPECT_EQ (gui.GetPresetManager()->GetCurrentPreset().name, "Warm Pad");

        // The toolbar names the preset and frames it as modified.
        auto* display = dynamic_cast<ToolbarPresetDisplay*> (gui.GetToolbar().FindItem (ToolbarPresetDisplay::itemId));
        ASSERT_NE (display, nullptr);
        EXPECT_TRUE (display->isShowing());
        EXPECT_EQ (display->displayText, "Warm Pad");
        EXPECT_TRUE (display->showsModified);
    }

    // A session file that went missing is forgotten.
    ASSERT_TRUE (session.deleteFile());
    {
        RunningApp run;
        auto& gui = guiOf (run);
        EXPECT_TRUE (PumpUntil ([&] { return ! gui.IsJobRaised (GuiManager::Job::lastPreset); }, 30000));
        PumpMessages();
        EXPECT_FALSE (gui.IsPresetModified());
        EXPECT_EQ (JYPrefs::GetInstance()->values.LastPresetLoadedForStandalone, "");
        auto* display = dynamic_cast<ToolbarPresetDisplay*> (gui.GetToolbar().FindItem (ToolbarPresetDisplay::itemId));
        ASSERT_NE (display, nullptr);
        EXPECT_FALSE (display->showsModified);
        EXPECT_NE (display->displayText, "Warm Pad");
    }
}

TEST (StandaloneApplication, AStartWithAPresetFileOpensItInsteadOfTheLastSessionWhichStaysRemembered)
{
    StoreWindowPosition (-1, -1);
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.LoadLastPresetStandalone = true; });
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    const auto guiOf = [] (RunningApp& run) -> GuiManager&
    {
        return *dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->GetGuiManager();
    };
    const auto cutoffOf = [&] (RunningApp& run) { return guiOf (run).GetModulePanel()->FindComponentByName ("Cutoff").get(); };
    const auto started = [&] (RunningApp& run)
    {
        auto& gui = guiOf (run);
        return PumpUntil ([&] { return ! gui.IsJobRaised (GuiManager::Job::lastPreset)
                                       && ! gui.IsJobRaised (GuiManager::Job::commandLineFile)
                                       && ! gui.GetPresetManager()->IsLoading(); },
                          30000);
    };

    // A preset file from elsewhere, and a last session with unsaved changes.
    const auto file = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/My Downloads/Bright.oxnelpreset");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    {
        RunningApp run;
        ASSERT_TRUE (started (run));
        auto* cutoff = cutoffOf (run);
        ASSERT_NE (cutoff, nullptr);
        cutoff->SetNormalizedValue (0.8, true, true, false);
        {
            juce::FileOutputStream out (file);
            PresetInfo info;
            info.name = "Bright";
            ASSERT_TRUE (guiOf (run).GetPresetManager()->WritePresetFile (out, info));
        }
        cutoff->SetNormalizedValue (0.3, true, true, false);
        guiOf (run).SetPresetModified (true, false);
    }
    const auto session = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Oxnel/Cache/LastSession.preset");
    ASSERT_TRUE (session.existsAsFile());
    StorePreferences ([&] (JYPrefs& prefs) { EXPECT_EQ (prefs.values.LastPresetLoadedForStandalone, session.getFullPathName()); });

    // Started with the file: the file plays, and the last session is neither loaded over it nor forgotten.
    {
        oxnel::test::LogCapture log;
        RunningApp run (file.getFullPathName().quoted());
        ASSERT_TRUE (started (run));
        PumpMessages();
        auto& gui = guiOf (run);
        EXPECT_NEAR (cutoffOf (run)->GetNormalizedValue(), 0.8, 1e-3);
        EXPECT_EQ (gui.GetPresetManager()->GetCurrentPreset().location, file.getFullPathName());
        EXPECT_FALSE (gui.IsPresetModified());
        EXPECT_FALSE (log.ContainsText ("could not be loaded")) << log.Lines().joinIntoString ("\n");
        EXPECT_EQ (JYPrefs::GetInstance()->values.LastPresetLoadedForStandalone, session.getFullPathName());
    }

    // The next start without a file restores the preset the player had last: the file.
    {
        oxnel::test::LogCapture log;
        RunningApp run;
        ASSERT_TRUE (started (run));
        PumpMessages();
        EXPECT_NEAR (cutoffOf (run)->GetNormalizedValue(), 0.8, 1e-3);
        EXPECT_EQ (guiOf (run).GetPresetManager()->GetCurrentPreset().location, file.getFullPathName());
        EXPECT_FALSE (log.ContainsText ("could not be loaded")) << log.Lines().joinIntoString ("\n");
    }
}

TEST (StandaloneApplication, TheSaveWindowListsACleanedCategoryAtOnceAndSaysWhyItDoesNotSave)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& save = presets.GetSaveWindow();
    auto& box = save.GetQuestionBox();
    auto* database = PresetDB::GetInstance();
    ASSERT_NE (database, nullptr);
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;

    const auto openSaveWindow = [&]
    {
        presets.NewPreset();
        PumpMessages();
        gui.SetPresetModified (true, false);
        return PressUntil (run.Window(), "ctrl+s", [&] { return save.IsOpen(); });
    };
    const auto typeCategory = [&] (const juce::String& category)
    {
        auto& categoryBox = save.GetCategoryBox();
        if (! PumpUntil ([&] { return categoryBox.hasKeyboardFocus (true); }, 1000))
            ClickAt (categoryBox, categoryBox.getLocalBounds().getCentre());
        // The box takes the typed text when its field loses the focus.
        return PumpUntil ([&] { return categoryBox.hasKeyboardFocus (true); })
               && TypeKeys (run.Window(), category, "type");
    };
    const auto clickSave = [&] (const std::function<bool()>& condition)
    {
        auto* button = &save.GetSaveButton();
        for (int attempt = 0; attempt < 3; ++attempt)
            if (ClickAt (*button, button->getLocalBounds().getCentre().translated (attempt * 2, 0)) && PumpUntil (condition))
                return true;
        return false;
    };
    const auto clickOk = [&]
    {
        auto* ok = box.FindShownButton (SafeMsgDialog::resultOk);
        return ok != nullptr && ClickAt (*ok, ok->getLocalBounds().getCentre()) && PumpUntil ([&] { return ! box.IsOpen(); });
    };

    // Save without a name: the player is told that the preset needs one, and the window stays with what was typed.
    ASSERT_TRUE (openSaveWindow());
    ASSERT_TRUE (typeCategory ("Night/../Pads"));
    ASSERT_TRUE (clickSave ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Preset Not Saved");
    EXPECT_TRUE (box.GetBody().getText().contains ("no name")) << box.GetBody().getText();
    ASSERT_TRUE (clickOk());
    EXPECT_TRUE (save.IsOpen());
    EXPECT_EQ (save.GetCategoryBox().getText(), "Night/../Pads");

    // A name of spaces alone is no name either: nothing is written, and the player is told the same.
    auto& name = save.GetNameField();
    ASSERT_TRUE (ClickInto (name));
    ASSERT_TRUE (TypeInto (run.Window(), name, "   "));
    ASSERT_TRUE (clickSave ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Preset Not Saved");
    EXPECT_TRUE (box.GetBody().getText().contains ("no name")) << box.GetBody().getText();
    ASSERT_TRUE (clickOk());
    EXPECT_TRUE (save.IsOpen());
    EXPECT_EQ (name.getText(), "   ");
    for (const auto& file : juce::File (database->GetUserPresetFolder())
                                .findChildFiles (juce::File::findFiles, true, "*" + database->GetPresetFileSuffix()))
        EXPECT_TRUE (file.getFileNameWithoutExtension().trim().isNotEmpty()) << file.getFullPathName();

    // With a name it saves; the category is saved as its folder is named ("/" dropped), and the browser lists it
    // under that name at once, below the pseudo groups, and still after a scan of the library.
    ASSERT_TRUE (ClickInto (name));
    ASSERT_TRUE (TypeInto (run.Window(), name, "Moon"));
    ASSERT_TRUE (PressUntil (run.Window(), "Return", [&] { return ! save.IsOpen(); }));
    const auto saved = presets.GetCurrentPreset();
    EXPECT_EQ (saved.category, "Night..Pads");
    EXPECT_EQ (juce::File (saved.location).getParentDirectory().getFileName(), "Night..Pads") << saved.location;
    const auto listsMoonUnderItsCategory = [&]
    {
        const auto& categories = presets.GetCategoryNames();
        return categories.contains ("Night..Pads") && categories[0] == "<All Presets>";
    };
    EXPECT_TRUE (listsMoonUnderItsCategory()) << presets.GetCategoryNames().joinIntoString (",");
    presets.RequestRescan();
    PumpUntil ([] { return false; }, 1500);
    EXPECT_TRUE (PumpUntil (listsMoonUnderItsCategory)) << presets.GetCategoryNames().joinIntoString (",");
    EXPECT_FALSE (presets.GetCategoryNames().contains ("Night/../Pads"));

    // A category that no folder can be named after is refused with the reason.
    ASSERT_TRUE (openSaveWindow());
    ASSERT_TRUE (typeCategory (".."));
    ASSERT_TRUE (ClickInto (name));
    ASSERT_TRUE (TypeInto (run.Window(), name, "Up"));
    ASSERT_TRUE (clickSave ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Preset Not Saved");
    EXPECT_TRUE (box.GetBody().getText().contains ("cannot name a preset file")) << box.GetBody().getText();
    ASSERT_TRUE (clickOk());
    save.GetFrame()->CloseDialog();
    PumpMessages();
}

TEST (StandaloneApplication, SpacesAroundATypedNameAndCategoryAreDroppedSoSavingOverAPresetAsksFirst)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& save = presets.GetSaveWindow();
    auto& box = save.GetQuestionBox();
    auto& name = save.GetNameField();
    auto& categoryBox = save.GetCategoryBox();
    auto* database = PresetDB::GetInstance();
    ASSERT_NE (database, nullptr);
    auto* cutoff = gui.GetModulePanel()->FindComponentByName ("Cutoff").get();
    ASSERT_NE (cutoff, nullptr);
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;
    JYPrefs::GetInstance()->values.bAskToSave = false;

    // A blank preset, its cutoff set, saved from the window (Ctrl+S) under the category and name typed there.
    const auto saveBlankAs = [&] (double value, const juce::String& category, const juce::String& presetName)
    {
        presets.NewPreset();
        PumpMessages();
        cutoff->SetNormalizedValue (value, true, true, false);
        gui.SetPresetModified (true, false);
        if (! PressUntil (run.Window(), "ctrl+s", [&] { return save.IsOpen(); }))
            return false;
        // The category box takes the keyboard focus at opening only while no category is known.
        if (! PumpUntil ([&] { return categoryBox.hasKeyboardFocus (true); }, 1000))
            ClickAt (categoryBox, categoryBox.getLocalBounds().getCentre());
        if (! PumpUntil ([&] { return categoryBox.hasKeyboardFocus (true); }) || ! TypeKeys (run.Window(), category, "type"))
            return false;
        // The box takes the typed text when its field loses the focus.
        if (! ClickInto (name) || ! PumpUntil ([&] { return categoryBox.getText() == category; })
            || ! TypeInto (run.Window(), name, presetName))
            return false;
        return PressUntil (run.Window(), "Return", [&] { return ! save.IsOpen() || box.IsOpen(); });
    };

    ASSERT_TRUE (saveBlankAs (0.2, "Leads", "Lead One"));
    ASSERT_FALSE (save.IsOpen());
    const auto first = presets.GetCurrentPreset();
    ASSERT_EQ (first.name, "Lead One");
    const juce::File file (first.location);
    ASSERT_TRUE (file.existsAsFile()) << first.location;
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    // The same names with spaces around them name that preset: the player is asked before it is written over.
    ASSERT_TRUE (saveBlankAs (0.7, " Leads ", " Lead One "));
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Overwrite existing preset?");
    EXPECT_EQ (box.GetBody().getText(), "Would you like to overwrite this preset?");
    auto* yes = box.FindShownButton (SafeMsgDialog::resultYes);
    ASSERT_NE (yes, nullptr);
    ASSERT_TRUE (ClickAt (*yes, yes->getLocalBounds().getCentre()));
    ASSERT_TRUE (PumpUntil ([&] { return ! save.IsOpen(); }));

    // Yes wrote the new sound over its file, under its names and id; no second file, category or entry is made.
    const auto saved = presets.GetCurrentPreset();
    EXPECT_EQ (saved.name, "Lead One");
    EXPECT_EQ (saved.displayName, "Lead One");
    EXPECT_EQ (saved.category, "Leads");
    EXPECT_EQ (saved.location, first.location);
    EXPECT_EQ (saved.presetID, first.presetID);
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_NE (after, before) << "the new sound was written";
    juce::StringArray presetFiles;
    for (const auto& found : juce::File (database->GetUserPresetFolder())
                                 .findChildFiles (juce::File::findFiles, true, "*Lead One*" + database->GetPresetFileSuffix()))
        presetFiles.add (found.getRelativePathFrom (juce::File (database->GetUserPresetFolder())));
    EXPECT_EQ (presetFiles, juce::StringArray (file.getRelativePathFrom (juce::File (database->GetUserPresetFolder()))));

    const auto listedOnce = [&]
    {
        int rows = 0;
        for (const auto& entry : presets.GetCurrentList())
            rows += entry.displayName.trim() == "Lead One" ? 1 : 0;
        return rows == 1;
    };
    presets.SelectCategory ("<All Presets>");
    EXPECT_TRUE (listedOnce());
    presets.RequestRescan();
    ASSERT_TRUE (database->WaitForScanner (60000));
    PumpMessages();
    presets.SelectCategory ("<All Presets>");
    EXPECT_TRUE (listedOnce()) << "also after a scan of the library";
    EXPECT_FALSE (presets.GetCategoryNames().contains (" Leads ")) << presets.GetCategoryNames().joinIntoString (",");
}

namespace
{
/** Writes presets of these names into the category folder (made when missing), has the library scanned and opens
    the browser: the files written, in the order of the names, once the browser lists them all; none otherwise. */
juce::Array<juce::File> ListedInBrowser (GuiManager& gui, const juce::File& folder, const juce::StringArray& names)
{
    auto& presets = *gui.GetPresetManager();
    if (! folder.createDirectory().wasOk())
        return {};

    juce::Array<juce::File> files;
    for (const auto& name : names)
        files.add (WritePreset (presets, folder, name));
    presets.RequestRescan();
    OpenPresetBrowser (gui);

    const auto allListed = [&]
    {
        return std::all_of (names.begin(), names.end(),
                            [&] (const juce::String& name) { return presets.FindPresetByDisplayName (name) >= 0; });
    };
    if (! PumpUntil ([&] { return presets.IsPresetDropListShowing(); }) || ! PumpUntil (allListed, 30000))
        return {};
    return files;
}
} // namespace

TEST (StandaloneApplication, ADamagedPresetClickedInTheBrowserIsNamedOnScreenAndLeavesTheList)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& box = presets.GetMessageBox();
    auto* database = PresetDB::GetInstance();
    ASSERT_NE (database, nullptr);
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;
    JYPrefs::GetInstance()->values.bAskToSave = false;

    // Two presets of the library; the scan lists them.
    const auto folder = juce::File (database->GetUserPresetFolder()).getChildFile ("Mine/Keys");
    const auto files = ListedInBrowser (gui, folder, { "Good Keys", "Bad Keys" });
    ASSERT_EQ (files.size(), 2);
    const auto good = files[0];
    const auto bad = files[1];

    // The file is damaged afterwards; a click on it says so on screen, and the list drops it.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (bad.loadFileAsData (bytes));
    ASSERT_TRUE (bad.replaceWithData (bytes.getData(), bytes.getSize() / 2));
    bad.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (10));
    ASSERT_TRUE (ClickPresetRow (presets, "Bad Keys", [&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Preset Not Loaded");
    EXPECT_TRUE (box.GetBody().getText().contains ("\"Bad Keys\" could not be loaded")) << box.GetBody().getText();
    auto* ok = box.FindShownButton (SafeMsgDialog::resultOk);
    ASSERT_NE (ok, nullptr);
    ASSERT_TRUE (ClickAt (*ok, ok->getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));
    EXPECT_TRUE (PumpUntil ([&] { return presets.FindPresetByDisplayName ("Bad Keys") < 0; }, 30000))
        << "a preset the scan skips is not listed";
    EXPECT_GE (presets.FindPresetByDisplayName ("Good Keys"), 0);

    // "Show File" in a preset's menu without a file opener: the player is told why nothing opens.
    if (! presets.IsPresetDropListShowing())
        OpenPresetBrowser (gui);
    ASSERT_TRUE (PumpUntil ([&] { return presets.IsPresetDropListShowing(); }));
    presets.SetMenuPresenter ([] (const juce::PopupMenu& menu, juce::Point<int>)
                              { return MenuItemId (menu, "Show File"); });
    const char* oldPath = std::getenv ("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    const auto programs = juce::File (oxnel::test::ConfigHome()).getChildFile ("programs without an opener");
    ASSERT_TRUE (programs.createDirectory().wasOk());
    juce::File ("/usr/bin/xdotool").createSymbolicLink (programs.getChildFile ("xdotool"), true);
    setenv ("PATH", programs.getFullPathName().toRawUTF8(), 1);
    {
        const int row = presets.FindPresetByDisplayName ("Good Keys");
        auto& list = presets.GetDropList().GetPresetList();
        const int rows = juce::jmax (1, list.GetRowsPerColumn());
        auto* column = row >= 0 ? list.GetColumn (row / rows) : nullptr;
        ASSERT_NE (column, nullptr);
        const auto at = column->localPointToGlobal (column->getRowPosition (row % rows, true).getCentre());
        for (int attempt = 0; attempt < 3 && ! box.IsOpen(); ++attempt)
            if (Xdotool ({ "mousemove", "--sync", juce::String (at.x + attempt), juce::String (at.y), "click", "3" }))
                PumpUntil ([&] { return box.IsOpen(); }, 3000);
    }
    setenv ("PATH", savedPath.c_str(), 1);
    presets.SetMenuPresenter (nullptr);
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable To Show File!");
    EXPECT_TRUE (box.GetBody().getText().contains ("xdg-open was not found")) << box.GetBody().getText();
}

//==================================================================================================================
// Preset files that cannot be deleted or written (their folder locked, as on a read-only disk).

namespace
{
/** Opens the preset menu of the browser's row of this display name with the right button and picks the item there
    with the pointer, as the player does (the browser is opened first when it is closed). */
bool PickInPresetMenu (GuiManager& gui, const juce::String& displayName, const juce::String& item)
{
    auto& presets = *gui.GetPresetManager();
    if (! presets.IsPresetDropListShowing())
        OpenPresetBrowser (gui);
    if (! PumpUntil ([&] { return presets.IsPresetDropListShowing(); }))
        return false;

    const int row = presets.FindPresetByDisplayName (displayName);
    auto& list = presets.GetDropList().GetPresetList();
    const int rows = juce::jmax (1, list.GetRowsPerColumn());
    auto* column = row >= 0 ? list.GetColumn (row / rows) : nullptr;
    if (column == nullptr || ! MovePointer (*column, column->getRowPosition (row % rows, true).getCentre()))
        return false;
    MenuItemPick pick (item);
    return SendUntil ({ "click", "3" }, [&] { return pick.WasPicked(); });
}

/** Clicks the button of the box that gives this result until the box closes or shows another message. */
bool Answer (SafeMsgDialog& box, int result)
{
    const auto title = box.IsOpen() ? box.GetFrame()->GetTitle() : juce::String();
    auto* button = box.FindShownButton (result);
    return button != nullptr && ClickAt (*button, button->getLocalBounds().getCentre())
           && PumpUntil ([&] { return ! box.IsOpen() || box.GetFrame()->GetTitle() != title; });
}
} // namespace

TEST (StandaloneApplication, APresetWhoseFileCannotBeDeletedIsNamedOnScreenAndStaysListed)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& box = presets.GetMessageBox();
    auto* database = PresetDB::GetInstance();
    ASSERT_NE (database, nullptr);
    JYPrefs::GetInstance()->values.bPinPresetDrop = true;
    JYPrefs::GetInstance()->values.bAskToSave = false;

    // Two presets of the player's own category, listed in the browser.
    const auto folder = juce::File (database->GetUserPresetFolder()).getChildFile ("Mine/Keys");
    const auto files = ListedInBrowser (gui, folder, { "Locked Keys", "Other Keys" });
    ASSERT_EQ (files.size(), 2);
    const auto locked = files[0];
    const auto listed = [&] (const juce::String& name) { return presets.FindPresetByDisplayName (name) >= 0; };

    {
        // The category's folder takes no change now. Right click on the preset, "Delete", "Yes".
        LockedFolder lock (folder);
        if (! lock.IsActive())
            GTEST_SKIP() << "the folder cannot be locked here";

        LogCapture log;
        ASSERT_TRUE (PickInPresetMenu (gui, "Locked Keys", "Delete"));
        ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Delete \"Locked Keys\" ?");
        ASSERT_TRUE (Answer (box, SafeMsgDialog::resultYes));

        // The player is told which file stayed; the preset stays listed, in the database and on disk.
        ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Preset Not Deleted");
        const auto body = box.GetBody().getText();
        EXPECT_TRUE (body.contains ("\"Locked Keys\"")) << body;
        EXPECT_TRUE (body.contains (locked.getFullPathName())) << body;
        EXPECT_TRUE (log.ContainsLineEndingWith ("PresetDB::DeletePreset finished result=false"));
        ASSERT_TRUE (Answer (box, SafeMsgDialog::resultOk));
        EXPECT_TRUE (locked.existsAsFile());
        EXPECT_TRUE (listed ("Locked Keys"));
        PresetInfo entry;
        EXPECT_TRUE (database->FindPresetByID (presets.GetCurrentList()[presets.FindPresetByDisplayName ("Locked Keys")].presetID,
                                               entry));
        EXPECT_TRUE (presets.GetCategoryNames().contains ("Keys"));
    }

    // A refresh lists it as before; unlocked, the same delete goes through.
    presets.RequestRescan();
    ASSERT_TRUE (database->WaitForScanner (60000));
    PumpMessages();
    EXPECT_TRUE (listed ("Locked Keys"));
    ASSERT_TRUE (PickInPresetMenu (gui, "Locked Keys", "Delete"));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    ASSERT_TRUE (Answer (box, SafeMsgDialog::resultYes));
    EXPECT_TRUE (PumpUntil ([&] { return ! listed ("Locked Keys"); }));
    EXPECT_FALSE (box.IsOpen());
    EXPECT_FALSE (locked.exists());
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;
}

TEST (StandaloneApplication, AFavoriteThatCannotBeWrittenIsNamedOnScreenAndNotShownAsOne)
{
    ExampleApp run;

    auto* ours = run.Processor();
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& box = presets.GetMessageBox();
    auto* database = PresetDB::GetInstance();
    ASSERT_NE (database, nullptr);
    JYPrefs::GetInstance()->values.bPinPresetDrop = true;

    const juce::File root (database->GetUserPresetFolder());
    ASSERT_EQ (ListedInBrowser (gui, root.getChildFile ("Mine/Keys"), { "Warm Keys" }).size(), 1);
    const auto id = presets.GetCurrentList()[presets.FindPresetByDisplayName ("Warm Keys")].presetID;
    ASSERT_TRUE (database->WaitForScanner (60000));
    const auto favourites = root.getChildFile ("Favorites-And-Recents.xml");
    juce::MemoryBlock before;
    favourites.loadFileAsData (before);

    {
        // The folder of the favourites file takes no new file: "Favorite" in the preset's menu says so.
        LockedFolder lock (root);
        if (! lock.IsActive())
            GTEST_SKIP() << "the folder cannot be locked here";
        ASSERT_TRUE (PickInPresetMenu (gui, "Warm Keys", "Favorite"));
        ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Favorite Not Saved");
        EXPECT_TRUE (box.GetBody().getText().contains (favourites.getFullPathName())) << box.GetBody().getText();
        EXPECT_TRUE (box.GetBody().getText().contains ("\"Warm Keys\" was not added")) << box.GetBody().getText();
        ASSERT_TRUE (Answer (box, SafeMsgDialog::resultOk));
        EXPECT_FALSE (presets.IsFavorite (id));
    }
    juce::MemoryBlock after;
    favourites.loadFileAsData (after);
    EXPECT_EQ (after, before);

    // Once the folder takes files again, the same choice makes it a favourite.
    ASSERT_TRUE (PickInPresetMenu (gui, "Warm Keys", "Favorite"));
    EXPECT_TRUE (PumpUntil ([&] { return presets.IsFavorite (id); }));
    EXPECT_FALSE (box.IsOpen());
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;
}

//==================================================================================================================
// The stored session across starts that did not load what they were asked to.

namespace
{
/** The stored session as the settings file holds it: "LastPresetLoadedForStandalone" and the "last-preset-" record. */
juce::StringPairArray StoredSession()
{
    juce::StringPairArray session;
    JYPrefs::AddUser();
    auto* prefs = JYPrefs::GetInstance();
    ApplyProductConfiguration (*prefs, true);
    prefs->SetupPropertiesFile();
    const auto& all = prefs->GetSettingsFile()->getAllProperties();
    for (const auto& key : all.getAllKeys())
        if (key == "LastPresetLoadedForStandalone" || key.startsWith ("last-preset-"))
            session.set (key, all[key]);
    JYPrefs::RemoveUser();
    return session;
}

GuiManager& GuiOf (RunningApp& run)
{
    return *dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->GetGuiManager();
}

JYComponent* CutoffOf (RunningApp& run)
{
    auto* panel = GuiOf (run).GetModulePanel();
    return panel != nullptr ? panel->FindComponentByName ("Cutoff").get() : nullptr;
}

/** Lets the start-up's jobs run: the last session's restore, the command-line file, the global mappings. */
bool StartUpDone (RunningApp& run)
{
    auto& gui = GuiOf (run);
    return PumpUntil ([&] { return ! gui.IsJobRaised (GuiManager::Job::lastPreset)
                                   && ! gui.IsJobRaised (GuiManager::Job::commandLineFile)
                                   && ! gui.IsJobRaised (GuiManager::Job::controllerSettingsGlobal)
                                   && ! gui.GetPresetManager()->IsLoading(); },
                      30000);
}

/** The player's last session: "Warm Pad" of the library with the cutoff at 0.3, not saved. */
void PlayWarmPadUnsaved (RunningApp& run)
{
    auto& gui = GuiOf (run);
    PresetInfo warm;
    warm.name = warm.displayName = "Warm Pad";
    warm.collection = "Mine";
    warm.category = "Pads";
    warm.location = juce::File (oxnel::test::ConfigHome())
                        .getChildFile ("TamselAudio/Oxnel/Presets/Mine/Pads/Warm Pad.oxnelpreset")
                        .getFullPathName();
    gui.GetPresetManager()->SetCurrentPreset (warm);
    CutoffOf (run)->SetNormalizedValue (0.3, true, true, false);
    gui.SetPresetModified (true, false);
}

/** The last session plays: the edited sound, marked as modified, under the name of its preset. */
void ExpectWarmPadUnsaved (RunningApp& run)
{
    auto& gui = GuiOf (run);
    ASSERT_NE (CutoffOf (run), nullptr);
    EXPECT_NEAR (CutoffOf (run)->GetNormalizedValue(), 0.3, 1e-3);
    EXPECT_TRUE (gui.IsPresetModified());
    EXPECT_EQ (gui.GetPresetManager()->GetCurrentPreset().name, "Warm Pad");
}

/** Closes a message box with a click on its OK button. */
bool ClickOkOf (SafeMsgDialog& box)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        auto* ok = box.FindShownButton (SafeMsgDialog::resultOk);
        if (ok == nullptr || ! ClickAt (*ok, ok->getLocalBounds().getCentre().translated (attempt * 2, 0)))
            return false;
        if (PumpUntil ([&] { return ! box.IsOpen(); }, 3000))
            return true;
    }
    return false;
}
} // namespace

TEST (StandaloneApplication, AStartWithoutTheModuleKeepsTheLastSessionAndTheMappingsForTheNextStart)
{
    StoreWindowPosition (-1, -1);
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.LoadLastPresetStandalone = true; });
    const juce::File example (OXNEL_EXAMPLE_MODULE_PATH), resources (OXNEL_EXAMPLE_RESOURCE_PATH);
    const auto cache = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Oxnel/Cache");
    const auto sessionFile = cache.getChildFile ("LastSession.preset");
    const auto mappingsFile = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Oxnel/Settings/controllers");

    // The player plays an edited preset, lets controller 21 turn the cutoff in every preset (a global mapping) and
    // quits.
    {
        const StoredLocations stored (example, resources);
        RunningApp run;
        ASSERT_TRUE (StartUpDone (run));
        ASSERT_NE (CutoffOf (run), nullptr);
        PlayWarmPadUnsaved (run);
        MappingData controller;
        controller.controlType = MappingData::midi;
        controller.message = juce::MidiMessage::controllerEvent (1, 21, 0);
        controller.isGlobal = true;
        controller.controlName = "Cutoff";
        GuiOf (run).GetCore().GetMappingManager()->AddMappingData (controller);
    }
    const auto session = StoredSession();
    ASSERT_EQ (session["LastPresetLoadedForStandalone"], sessionFile.getFullPathName());
    ASSERT_EQ (session["last-preset-name"], "Warm Pad") << session.getDescription();
    juce::MemoryBlock sessionBytes, mappingBytes;
    ASSERT_TRUE (sessionFile.loadFileAsData (sessionBytes));
    ASSERT_TRUE (mappingsFile.loadFileAsData (mappingBytes));
    const auto sessionWritten = sessionFile.getLastModificationTime();

    // A start without the module: no module is stored, the player cancels both choosers, presses OK on the message
    // and quits.
    {
        ScriptedFileChoosers choosers;
        RunningApp run;
        EXPECT_EQ (choosers.titles.size(), 2) << choosers.titles.joinIntoString (", ");
        ASSERT_EQ (dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->module, nullptr);
        auto& box = GuiOf (run).GetMessageDialog();
        ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen() && box.isShowing(); }));
        EXPECT_EQ (box.GetFrame()->GetTitle(), "No Module Loaded");
        ASSERT_TRUE (ClickOkOf (box));
    }

    // The stored session, its file and the mappings are as the player left them.
    EXPECT_EQ (StoredSession().getDescription(), session.getDescription());
    juce::MemoryBlock sessionAfter, mappingsAfter;
    ASSERT_TRUE (sessionFile.loadFileAsData (sessionAfter));
    EXPECT_EQ (sessionAfter, sessionBytes);
    EXPECT_EQ (sessionFile.getLastModificationTime(), sessionWritten);
    ASSERT_TRUE (mappingsFile.loadFileAsData (mappingsAfter));
    EXPECT_EQ (mappingsAfter, mappingBytes);

    // The next start with the module plays the last session again, and the controller still turns the cutoff.
    {
        const StoredLocations stored (example, resources);
        RunningApp run;
        ASSERT_TRUE (StartUpDone (run));
        PumpMessages();
        ExpectWarmPadUnsaved (run);
        const auto mappings = GuiOf (run).GetCore().GetMappingManager()->GetMappings();
        ASSERT_EQ (mappings.size(), 1u);
        EXPECT_EQ (mappings[0].controlName, "Cutoff");
        EXPECT_TRUE (mappings[0].isGlobal);
    }
}

TEST (StandaloneApplication, APresetFileNamedAtStartThatDoesNotLoadIsNamedOnScreenAndTheLastSessionPlays)
{
    StoreWindowPosition (-1, -1);
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.LoadLastPresetStandalone = true; });
    const StoredLocations stored (juce::File (OXNEL_EXAMPLE_MODULE_PATH), juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));

    // The player's downloads: a preset cut short. The last session has unsaved changes.
    const auto downloads = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/My Downloads");
    ASSERT_TRUE (downloads.createDirectory().wasOk());
    juce::File damaged;
    {
        RunningApp run;
        ASSERT_TRUE (StartUpDone (run));
        damaged = WritePreset (*GuiOf (run).GetPresetManager(), downloads, "Damaged");
        PlayWarmPadUnsaved (run);
    }
    juce::MemoryBlock bytes;
    ASSERT_TRUE (damaged.loadFileAsData (bytes));
    ASSERT_TRUE (damaged.replaceWithData (bytes.getData(), bytes.getSize() / 2));

    // Started with the damaged file, or with a name that is not there (without its folder: it is looked for in the
    // folder the application starts in), the window names the file and why, the file is not loaded, and the last
    // session plays.
    struct Case
    {
        const char* what;
        juce::String commandLine;
        juce::File named;
        const char* why;
    };
    const Case cases[] = {
        { "a damaged file", damaged.getFullPathName().quoted(), damaged,
          "its file is damaged or is no preset of this instrument" },
        { "a missing file", "missing.oxnelpreset", downloads.getChildFile ("missing.oxnelpreset"),
          "its file is missing" },
    };
    const auto startFolder = juce::File::getCurrentWorkingDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (downloads.setAsCurrentWorkingDirectory());
        {
            const LogCapture log;
            RunningApp run (c.commandLine);
            ASSERT_TRUE (StartUpDone (run));
            auto& box = GuiOf (run).GetPresetManager()->GetMessageBox();
            ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen() && box.isShowing(); }));
            EXPECT_EQ (box.GetFrame()->GetTitle(), "Preset Not Loaded");
            EXPECT_EQ (box.GetBody().getText(),
                       "The preset " + c.named.getFullPathName().quoted() + " could not be loaded: " + c.why + ".");
            EXPECT_EQ (log.CountLinesContaining ("The preset " + c.named.getFullPathName().quoted() + " was not loaded: "
                                                 + c.why),
                       1)
                << log.Lines().joinIntoString ("\n");
            ExpectWarmPadUnsaved (run);
            EXPECT_NE (GuiOf (run).GetPresetManager()->GetCurrentPreset().location, c.named.getFullPathName());
            EXPECT_TRUE (ClickOkOf (box));
        }
        ASSERT_TRUE (startFolder.setAsCurrentWorkingDirectory());
    }

    // The damaged file handed over by a later start while the application runs: told the same way, the sound stays.
    RunningApp run;
    ASSERT_TRUE (StartUpDone (run));
    ExpectWarmPadUnsaved (run);
    run.app->anotherInstanceStarted (damaged.getFullPathName().quoted());
    auto& box = GuiOf (run).GetPresetManager()->GetMessageBox();
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen() && box.isShowing(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Preset Not Loaded");
    EXPECT_TRUE (box.GetBody().getText().contains (damaged.getFullPathName().quoted() + " could not be loaded"))
        << box.GetBody().getText();
    ExpectWarmPadUnsaved (run);
    EXPECT_TRUE (ClickOkOf (box));
}

//==================================================================================================================
// The preset folder changed in the settings window: each folder keeps its own library.

namespace
{
/** Two empty preset folders: A the default one, B a folder of the player's. */
struct TwoLibraries
{
    TwoLibraries()
    {
        a.deleteRecursively();
        b.deleteRecursively();
        b.createDirectory();
    }

    const juce::File a = UserPresetRoot();
    const juce::File b = juce::File (ConfigHome()).getChildFile ("Library B");
};

/** The settings window's General page, shown (the browser closed first, as a click elsewhere would). */
GeneralPrefs* ShowGeneralPage (GuiManager& gui)
{
    gui.GetPresetManager()->DismissPresetDropList (true);
    auto* panel = gui.GetPreferencePanel();
    if (panel == nullptr)
        return nullptr;
    panel->Show();
    panel->setCurrentPage ("General");
    PumpUntil ([&] { return panel->isShowing() && dynamic_cast<GeneralPrefs*> (panel->GetCurrentPage()) != nullptr; });
    return dynamic_cast<GeneralPrefs*> (panel->GetCurrentPage());
}

void CloseSettings (GuiManager& gui)
{
    if (auto* panel = gui.GetPreferencePanel(); panel != nullptr && panel->GetDialog() != nullptr)
    {
        panel->GetDialog()->GetCloseButton().triggerClick();
        PumpUntil ([&] { return ! panel->GetDialog()->IsOpen(); });
    }
}

bool InUse (const juce::File& folder)
{
    const auto* database = PresetDB::GetInstance();
    return database != nullptr && juce::File (database->GetUserPresetFolder()) == folder;
}

/** The player clicks into the page's folder field, types the folder over what it shows and presses Return. */
bool TypeFolder (RunningApp& run, GeneralPrefs& page, const juce::File& folder)
{
    auto& field = page.GetFolderLabel();
    for (int attempt = 0; attempt < 3 && field.getCurrentTextEditor() == nullptr; ++attempt)
    {
        ClickAt (field, field.getLocalBounds().getCentre().translated (attempt * 3, 0));
        PumpUntil ([&] { return field.getCurrentTextEditor() != nullptr; }, 3000);
    }
    auto* editor = field.getCurrentTextEditor();
    return editor != nullptr && TypeInto (run.Window(), *editor, folder.getFullPathName())
           && PressUntil (run.Window(), "Return", [&] { return InUse (folder); });
}

/** The player clicks a button of the page until the condition holds. */
bool ClickPageButton (GeneralPrefs& page, const juce::String& name, const std::function<bool()>& condition)
{
    auto* button = page.FindControl (name);
    for (int attempt = 0; button != nullptr && attempt < 3; ++attempt)
        if (ClickAt (*button, button->getLocalBounds().getCentre().translated (attempt * 2, 0)) && PumpUntil (condition, 3000))
            return true;
    return false;
}

/** The display names the browser lists in a group. */
juce::StringArray ListedIn (PresetManager& presets, const juce::String& group)
{
    presets.SelectCategory (group);
    juce::StringArray names;
    for (const auto& info : presets.GetCurrentList())
        names.add (info.displayName);
    return names;
}

/** A preset of the player's own in the library in use, made a favourite and played (so it is a recent) with the
    pointer, as the player does. */
::testing::AssertionResult AddFavouriteAndPlay (GuiManager& gui, const juce::String& name)
{
    auto& presets = *gui.GetPresetManager();
    const juce::File root (PresetDB::GetInstance()->GetUserPresetFolder());
    presets.SelectCategory ("<All Presets>");
    if (ListedInBrowser (gui, root.getChildFile ("Mine/Keys"), { name }).size() != 1)
        return ::testing::AssertionFailure() << name << " was not listed";
    if (! PickInPresetMenu (gui, name, "Favorite")
        || ! PumpUntil ([&] { return ListedIn (presets, "<Favorites>").contains (name); }))
        return ::testing::AssertionFailure() << name << " did not become a favorite";
    presets.SelectCategory ("<All Presets>");
    if (! ClickPresetRow (presets, name, [&] { return presets.GetCurrentPreset().displayName == name; })
        || ! PumpUntil ([&] { return ListedIn (presets, "<Recent>").contains (name); }))
        return ::testing::AssertionFailure() << name << " was not played: the current preset is "
                                             << presets.GetCurrentPreset().displayName;
    return ::testing::AssertionSuccess();
}

/** Whether the browser shows exactly this one preset as favourite and as recent. */
::testing::AssertionResult ShowsOnly (PresetManager& presets, const juce::String& name)
{
    PumpMessages();
    const auto favourites = ListedIn (presets, "<Favorites>");
    const auto recents = ListedIn (presets, "<Recent>");
    const auto all = ListedIn (presets, "<All Presets>");
    if (favourites == juce::StringArray (name) && recents == juce::StringArray (name) && all.contains (name))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "favorites: " << favourites.joinIntoString (", ")
                                         << "; recents: " << recents.joinIntoString (", ")
                                         << "; all: " << all.joinIntoString (", ");
}
} // namespace

TEST (StandaloneApplication, EachPresetFolderKeepsItsOwnFavoritesAndRecentsBothWaysAndOverRestarts)
{
    const TwoLibraries libraries;
    const auto &libraryA = libraries.a, &libraryB = libraries.b;
    ModalFileChooser::SetFolderChooser ([&] (const juce::String&, const juce::File&) { return libraryB; });

    {
        ExampleApp run;
        auto& gui = *run.Processor()->GetCore()->GetGuiManager();
        auto& presets = *gui.GetPresetManager();
        JYPrefs::GetInstance()->values.bPinPresetDrop = true;
        JYPrefs::GetInstance()->values.bAskToSave = false;
        ASSERT_TRUE (InUse (libraryA));
        ASSERT_TRUE (AddFavouriteAndPlay (gui, "Alpha Keys"));

        // B typed into the folder field: an empty library; its own favourite and recent.
        auto* page = ShowGeneralPage (gui);
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (TypeFolder (run, *page, libraryB));
        CloseSettings (gui);
        EXPECT_EQ (ListedIn (presets, "<Favorites>"), juce::StringArray());
        EXPECT_EQ (ListedIn (presets, "<Recent>"), juce::StringArray());
        EXPECT_EQ (presets.GetCurrentPreset().displayName, "Alpha Keys") << "the sound in use stays";
        ASSERT_TRUE (AddFavouriteAndPlay (gui, "Beta Keys"));
        EXPECT_TRUE (ShowsOnly (presets, "Beta Keys"));

        // "Set Default": A's library as it was left.
        page = ShowGeneralPage (gui);
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (ClickPageButton (*page, "Set Default Preset Folder", [&] { return InUse (libraryA); }));
        CloseSettings (gui);
        EXPECT_TRUE (ShowsOnly (presets, "Alpha Keys"));
        EXPECT_EQ (presets.GetCurrentPreset().displayName, "Beta Keys");

        // "Browse...": B again, as it was left; the session ends there.
        page = ShowGeneralPage (gui);
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (ClickPageButton (*page, "Choose Folder", [&] { return InUse (libraryB); }));
        CloseSettings (gui);
        EXPECT_TRUE (ShowsOnly (presets, "Beta Keys"));
        ASSERT_TRUE (PresetDB::GetInstance()->WaitForScanner (60000));
        JYPrefs::GetInstance()->values.bPinPresetDrop = false;
    }

    // Each file names only its own library's presets.
    const auto favouritesA = libraryA.getChildFile (PresetDB::favouritesFileName).loadFileAsString();
    const auto favouritesB = libraryB.getChildFile (PresetDB::favouritesFileName).loadFileAsString();
    EXPECT_TRUE (favouritesA.contains ("Alpha Keys") && ! favouritesA.contains ("Beta Keys")) << favouritesA;
    EXPECT_TRUE (favouritesB.contains ("Beta Keys") && ! favouritesB.contains ("Alpha Keys")) << favouritesB;

    // A restart on B, then on A.
    {
        ExampleApp run;
        auto& gui = *run.Processor()->GetCore()->GetGuiManager();
        ASSERT_TRUE (InUse (libraryB));
        ASSERT_TRUE (PresetDB::GetInstance()->WaitForScanner (60000));
        EXPECT_TRUE (ShowsOnly (*gui.GetPresetManager(), "Beta Keys"));

        auto* page = ShowGeneralPage (gui);
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (ClickPageButton (*page, "Set Default Preset Folder", [&] { return InUse (libraryA); }));
        CloseSettings (gui);
    }
    {
        ExampleApp run;
        ASSERT_TRUE (InUse (libraryA));
        ASSERT_TRUE (PresetDB::GetInstance()->WaitForScanner (60000));
        EXPECT_TRUE (ShowsOnly (*run.Processor()->GetCore()->GetGuiManager()->GetPresetManager(), "Alpha Keys"));
    }
    ModalFileChooser::SetFolderChooser ([] (const juce::String&, const juce::File&) { return juce::File(); });
}

TEST (StandaloneApplication, APresetFolderSwitchFromOrToAFolderThatTakesNoFilesLosesNothingOfEither)
{
    const TwoLibraries libraries;
    const auto &libraryA = libraries.a, &libraryB = libraries.b;

    ExampleApp run;
    auto& gui = *run.Processor()->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& box = gui.GetMessageDialog();
    JYPrefs::GetInstance()->values.bPinPresetDrop = true;
    JYPrefs::GetInstance()->values.bAskToSave = false;

    // A library in B, then one in A.
    auto* page = ShowGeneralPage (gui);
    ASSERT_NE (page, nullptr);
    ASSERT_TRUE (TypeFolder (run, *page, libraryB));
    CloseSettings (gui);
    ASSERT_TRUE (AddFavouriteAndPlay (gui, "Beta Keys"));
    page = ShowGeneralPage (gui);
    ASSERT_TRUE (ClickPageButton (*page, "Set Default Preset Folder", [&] { return InUse (libraryA); }));
    CloseSettings (gui);
    ASSERT_TRUE (AddFavouriteAndPlay (gui, "Alpha Keys"));
    ASSERT_TRUE (PresetDB::GetInstance()->WaitForScanner (60000));

    juce::MemoryBlock storedA, storedB;
    libraryA.getChildFile (PresetDB::favouritesFileName).loadFileAsData (storedA);
    libraryB.getChildFile (PresetDB::favouritesFileName).loadFileAsData (storedB);
    {
        // Both folders take no new file now. Leaving A names A's files that were not written; B is read and
        // shown, and keeps its files as they are.
        LockedFolder lockA (libraryA), lockB (libraryB);
        if (! lockA.IsActive() || ! lockB.IsActive())
            GTEST_SKIP() << "the folders cannot be locked here";

        page = ShowGeneralPage (gui);
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (TypeFolder (run, *page, libraryB));
        ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Previous Preset Folder Not Saved");
        const auto body = box.GetBody().getText();
        EXPECT_TRUE (body.contains (libraryA.getChildFile (PresetDB::favouritesFileName).getFullPathName())) << body;
        EXPECT_FALSE (body.contains (libraryB.getChildFile (PresetDB::favouritesFileName).getFullPathName())) << body;
        ASSERT_TRUE (Answer (box, SafeMsgDialog::resultOk));
        CloseSettings (gui);
        ASSERT_TRUE (PresetDB::GetInstance()->WaitForScanner (60000));
        EXPECT_TRUE (ShowsOnly (presets, "Beta Keys"));
        EXPECT_FALSE (box.IsOpen()) << "told once";
    }
    juce::MemoryBlock nowA, nowB;
    libraryA.getChildFile (PresetDB::favouritesFileName).loadFileAsData (nowA);
    libraryB.getChildFile (PresetDB::favouritesFileName).loadFileAsData (nowB);
    EXPECT_EQ (nowA, storedA);
    EXPECT_EQ (nowB, storedB);

    // Back to A once it takes files again: its library as it was.
    page = ShowGeneralPage (gui);
    ASSERT_TRUE (ClickPageButton (*page, "Set Default Preset Folder", [&] { return InUse (libraryA); }));
    CloseSettings (gui);
    EXPECT_FALSE (box.IsOpen());
    EXPECT_TRUE (ShowsOnly (presets, "Alpha Keys"));
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;
}
