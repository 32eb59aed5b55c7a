// JYToolbar: the actions of clicked items, the preset display with its favourite star, and the preset browser.
#include "editor/JYToolbar.h"

#include "cables/CableMgr.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ProcessorSide.h"
#include "core/ModuleObject.h"
#include "platform/TimeStampLogger.h"
#include "editor/GuiManager.h"
#include "editor/toolbar/CableToolbarItems.h"
#include "editor/toolbar/CustomToolbarToggle.h"
#include "editor/toolbar/JYToolbarItemFactory.h"
#include "editor/toolbar/ToolbarPictures.h"
#include "editor/toolbar/ToolbarPresetDisplay.h"
#include "editor/toolbar/ToolbarTempoControl.h"
#include "platform/ModalFileChooser.h"
#include "platform/ProductInfoSource.h"
#include "presets/PresetManager.h"
#include "services/JYInternet.h"
#include "services/JYPreferencePanel.h"

namespace
{
using Ids = JYToolbarItemFactory::ItemIds;

constexpr int starSize = 15;
// The star is created at 15 pixels, then RefreshPresetDisplay gives it this smaller size when it
// places it in the display.
constexpr int starPlacedSize = 13;

// Returns null when no picture has that name; Find reports the data's length through size.
std::unique_ptr<juce::Drawable> StarPicture (const char* fileName)
{
    int size = 0;
    const auto* data = ToolbarPictures::Find (fileName, size);
    return data != nullptr ? juce::Drawable::createFromImageData (data, (size_t) size) : nullptr;
}
} // namespace

juce::String JYToolbar::GetDocumentationAddress()
{
    return "https://www.tamsel-audio.com/oxnel/manual";
}

// Sorts change messages by their sender: the preset manager refreshes the display, and an item
// counts as clicked. A sender that is neither is ignored.
void JYToolbar::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* gui = core.GetGuiManager();
    if (gui != nullptr && source == gui->GetPresetManager())
    {
        RefreshPresetDisplay();
        return;
    }

    for (int i = 0; i < getNumItems(); ++i)
    {
        auto* item = getItemComponent (i);
        // The item is cast to its ChangeBroadcaster part so that both sides of the comparison
        // point to the same base class.
        if (dynamic_cast<juce::ChangeBroadcaster*> (item) == source)
        {
            HandleItemClick (item);
            // The action may have added or removed items, so the loop must not go on with its old
            // index.
            return;
        }
    }
}

void JYToolbar::HandleItemClick (juce::ToolbarItemComponent* item)
{
    auto* gui = core.GetGuiManager();
    if (item == nullptr || gui == nullptr)
        return;

    auto* presets = gui->GetPresetManager();
    // Read once for the whole switch, from the keyboard's present state; it affects the new and
    // save items.
    const bool ctrlHeld = juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown();

    switch (item->getItemId())
    {
        case Ids::newPreset:
            gui->NewPreset (ctrlHeld);
            break;

        case Ids::loadPreset:
            RunLoadPreset();
            break;

        case Ids::savePreset:
            // Ctrl saves straight away, but only a preset that already has a location. Without
            // one, or without Ctrl, the save window opens.
            if (ctrlHeld && presets != nullptr && presets->GetCurrentPreset().location.isNotEmpty())
            {
                auto preset = presets->GetCurrentPreset();
                presets->SavePreset (preset, true, true);
            }
            else if (presets != nullptr)
                presets->ShowSavePresetWindow();
            break;

        case Ids::presetDisplay:
            // The list opens at the item's lower left corner: an item at x 200, y 4 with height 24
            // puts it at (200, 28). A click while it is showing does nothing here.
            if (presets != nullptr && ! presets->IsPresetDropListShowing())
                presets->ShowPresetDropList (gui, item->getX(), item->getY() + item->getHeight());
            break;

        case Ids::previousPreset:
        case Ids::nextPreset:
            if (presets != nullptr)
                presets->StepPreset (item->getItemId() == Ids::nextPreset ? 1 : -1);
            break;

        case Ids::undo:
            gui->GetUndoManager().undo();
            break;

        case Ids::redo:
            gui->GetUndoManager().redo();
            break;

        case Ids::settings:
            if (auto* preferences = gui->GetPreferencePanel())
                preferences->Show();
            break;

        case Ids::zoom:
            ShowZoomMenu (item);
            break;

        case Ids::quality:
            ShowOversamplingMenu (item);
            break;

        case Ids::midiLearn:
        case Ids::mpe:
        {
            const int tab = item->getItemId() == Ids::midiLearn ? 0 : 1;
            // Clicking the item of the tab in view closes the window, and any other case opens it
            // on the item's tab. With tab 0 showing, MIDI Learn closes it while MPE switches to
            // tab 1.
            gui->ShowTabWindow (! (gui->HasTabWindow() && gui->GetCurrentTab() == tab), tab, true);
            gui->resized();
            break;
        }

        case Ids::tempo:
            RunTempoChange (item);
            break;

        case Ids::transparency:
            // The slider's value is held to the range 0 to 1 before it reaches the layer, so 1.2
            // would be set as 1.0.
            if (auto* layer = CableMgr::Of (&core))
                if (auto* button = dynamic_cast<CustomTransparencyButton*> (item))
                    layer->SetTransparencyLevel (juce::jlimit (0.0, 1.0, button->GetPopupSlider().GetValue()));
            break;

        case Ids::cableColour:
            if (auto* layer = CableMgr::Of (&core))
                if (auto* colourItem = dynamic_cast<CustomToolbarColorPicker*> (item))
                    layer->SetCableColor (colourItem->GetCircle().isRandom, colourItem->GetCircle().colour);
            break;

        case Ids::showCables:
            if (auto* layer = CableMgr::Of (&core))
            {
                // The new state is the opposite of the layer's, not of the button's, and the
                // button then follows. The two therefore agree even if they had drifted apart.
                const bool show = ! layer->IsShowingCables();
                layer->SetShowCables (show);
                if (auto* toggle = dynamic_cast<CustomToolbarToggle*> (item))
                    toggle->SetOn (show);
            }
            break;

        case Ids::qwertyKeyboard:
            // The same rule as the editor's command for the computer keyboard.
            gui->GetCommandManager().invokeDirectly (GuiManager::qwertyKeyboardCommand, false);
            break;

        case Ids::midiPanic:
            if (auto* module = core.module)
                module->HandleMessage (nullptr, ModuleMessage::allNotesOff, 0.0, 0, 0, 0, nullptr);
            break;

        case Ids::help:
            RunHelp();
            break;

        case Ids::updateAvailable:
            gui->AskToUpdateNow();
            break;

        // Items without an action of their own, hosted generic controls among them, end here.
        default:
            break;
    }
}

void JYToolbar::RunLoadPreset()
{
    auto* gui = core.GetGuiManager();
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    if (presets == nullptr)
        return;

    const auto file = ModalFileChooser::BrowseForFileToOpen (
        "Choose a file to open...", "*." + JYPrefs::GetInstance()->GetPresetExtension());
    // An empty File means that the dialog was cancelled, and the current preset stays.
    if (file != juce::File())
        presets->LoadPresetFile (file.getFullPathName(), true);
}

void JYToolbar::RunHelp()
{
    // The address from the product information comes first; the built-in one is used only when
    // that is empty.
    auto address = JYInternet::GetInstance()->GetProductInfo().GetHelpAddress();
    if (address.isEmpty())
        address = GetDocumentationAddress();
    if (auto* gui = core.GetGuiManager())
        gui->OpenWebPage ("help page", address);
}

void JYToolbar::RunTempoChange (juce::ToolbarItemComponent* item)
{
    auto* tempoItem = dynamic_cast<ToolbarTempoControl*> (item);
    auto* gui = core.GetGuiManager();
    if (tempoItem == nullptr || gui == nullptr)
        return;

    const double value = tempoItem->GetTempo();
    // An unchanged tempo stops here, so that confirming the same value does not mark the preset as
    // modified.
    if (value == core.freeRunningTempo && ! std::isnan (value))
        return;

    // The core refreshes the toolbar in the standalone application.
    core.SetStandaloneTempo (value);
    gui->SetPresetModified (true, false);
}

//==================================================================================================================
// The preset display and its star

void JYToolbar::RefreshPresetDisplay()
{
    auto* display = dynamic_cast<ToolbarPresetDisplay*> (FindItem (Ids::presetDisplay));
    auto* gui = core.GetGuiManager();
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    if (display == nullptr || presets == nullptr)
        return;

    const auto& preset = presets->GetCurrentPreset();
    auto text = preset.displayName;
    // An edited factory preset named "Bass" is shown as "Bass*". This mark is separate from the
    // modified state below.
    if (preset.bIsEditedFactoryPreset)
        text << "*";

    if (gui->IsPresetModified() != display->showsModified)
    {
        display->showsModified = gui->IsPresetModified();
        display->repaint();
    }

    display->displayText = text;
    display->repaint();

    // Every refresh deletes the old star and makes a new one, so a pointer from GetFavoriteButton
    // must not be kept across a refresh. The new button needs its parent, bounds, listener and
    // enabled state set again each time.
    favoriteButton.reset (CreateFavoriteButton (presets->IsFavorite (preset.presetID)));
    display->addAndMakeVisible (*favoriteButton);
    // Centres the star vertically in whole pixels: in a display 26 high, y is 13 - 6 = 7, which
    // leaves 6 pixels below it.
    favoriteButton->setBounds (2, display->getHeight() / 2 - starPlacedSize / 2, starPlacedSize, starPlacedSize);
    favoriteButton->addListener (this);
    // A preset without a location cannot be a favourite; buttonClicked checks the same condition.
    favoriteButton->setEnabled (preset.location.isNotEmpty());
}

juce::DrawableButton* JYToolbar::CreateFavoriteButton (bool isFavorite)
{
    auto* button = new juce::DrawableButton ("fav", juce::DrawableButton::ImageStretched);
    button->setEdgeIndent (3);
    button->setSize (starSize, starSize);

    const auto normal = StarPicture (isFavorite ? "tb_star_filled.svg" : "tb_star_outline.svg");
    // Hovering previews the click: an outline turns filled, and a filled star turns pale.
    const auto over = StarPicture (isFavorite ? "tb_star_pale.svg" : "tb_star_filled.svg");
    // The button makes its own copies of the pictures, so the local ones may be freed on return.
    button->setImages (normal.get(), over.get(), over.get());
    button->setTooltip (isFavorite ? "Unfavorite" : "Set As Favorite");
    return button;
}

void JYToolbar::buttonClicked (juce::Button* button)
{
    // The star is replaced at every refresh, so the sender is compared with the current one.
    if (button == nullptr || button != favoriteButton.get())
        return;

    auto* gui = core.GetGuiManager();
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    if (presets == nullptr)
        return;

    const auto preset = presets->GetCurrentPreset();
    if (preset.location.isEmpty())
        return;

    // The star follows once the preset manager reports the change.
    presets->SetFavorite (preset, ! presets->IsFavorite (preset.presetID));
}

void JYToolbar::ShowPresetBrowser (bool show)
{
    auto* gui = core.GetGuiManager();
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    if (presets == nullptr)
        return;

    if (! show)
    {
        presets->DismissPresetDropList (false);
        return;
    }

    if (auto* display = FindItem (Ids::presetDisplay); display != nullptr && ! presets->IsPresetDropListShowing())
        presets->ShowPresetDropList (gui, display->getX(), display->getY() + display->getHeight());

    // Focus moves to the list even when it was already open, so calling this again brings the
    // keyboard back to it.
    presets->FocusPresetDropList();
}
