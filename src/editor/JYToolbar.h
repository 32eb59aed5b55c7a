#pragma once
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class JYCore;
class JYToolbarItemFactory;

/** The strip of buttons across the top of the editor; a member of GuiManager, which fills it once when it builds
    the user interface and clears it when it shuts down.

    It shows the item set that the product switches choose, runs the action of every clicked item (clicks arrive as
    change messages from the items, so an action runs on a later turn of the message loop than the release and
    reads the modifier keys then), keeps every item's tooltip, picture and state in step with the instance
    (RefreshItems, called after anything an item shows may have changed), shows the current preset with its
    favourite star, and hosts module controls as generic items. Lookups by id take the first item with the id.

    Message thread only. */
class JYToolbar : public juce::Toolbar,
                  public juce::ChangeListener,
                  public juce::Button::Listener
{
public:
    explicit JYToolbar (JYCore& core);
    ~JYToolbar() override;

    /** Puts the product's default items on the toolbar, listens to the preset manager and to every item that
        reports clicks, appends the command keys to the tooltips, then RefreshItems. */
    void FillItems();

    /** Stops listening and removes every item. */
    void ClearItems();

    /** Brings every item up to date, in order: tempo, undo, redo, zoom, quality, then the preset display. */
    void RefreshItems();

    /** Runs the action of a clicked item. */
    void HandleItemClick (juce::ToolbarItemComponent* item);

    /** The preset display's text, modified frames and favourite star. */
    void RefreshPresetDisplay();

    /** A new favourite star (the caller owns it): filled for a favourite, an outline otherwise. */
    juce::DrawableButton* CreateFavoriteButton (bool isFavorite);
    juce::DrawableButton* GetFavoriteButton() const noexcept { return favoriteButton.get(); }

    /** Opens the preset drop list under the display (when it is not showing and the display exists) and gives
        its list the keyboard focus; with false, dismisses it keeping its search text. */
    void ShowPresetBrowser (bool show);

    /** Adds item 15 just after item 14 (at 0 without it), or removes it. */
    void ShowMPEItem (bool show);

    /** Appends item 24, or removes it. */
    void ShowUpdateItem (bool show);

    /** Hosts a control (it may be null) as a generic item with the factory's next id, placed after Help and the
        generic items added before it (from the left end without Help). Returns the item's id, or 0 when no item
        was made. */
    int AddGenericItem (juce::Component* control);

    /** Removes every generic item; the next one gets id 10000 again. */
    void RemoveGenericItems();

    /** Lights the MIDI Learn item's LED for 30 ms. */
    void FlashMidiLed();

    juce::ToolbarItemComponent* FindItem (int itemId) const;
    int IndexOfItem (int itemId) const;

    /** Removes and deletes the first item with the id; false when there is none. */
    bool RemoveItem (int itemId);

    JYToolbarItemFactory& GetFactory() noexcept { return *factory; }

    //==============================================================================================================
    // Menus

    /** Shows the zoom menu at the item and applies the choice. */
    void ShowZoomMenu (juce::ToolbarItemComponent* item);

    /** Shows the oversampling menu at the item and applies the choice. */
    void ShowOversamplingMenu (juce::ToolbarItemComponent* item);

    /** Shows a menu at a screen area and answers the chosen id (0 when dismissed). By default the framework's
        modal popup menu; tests answer in its place. */
    using MenuPresenter = std::function<int (const juce::PopupMenu& menu, juce::Rectangle<int> screenArea)>;
    void SetMenuPresenter (MenuPresenter presenter) { menuPresenter = std::move (presenter); }

    /** The zoom menu's and the quality menu's entries as they would be shown now. */
    juce::PopupMenu BuildZoomMenu() const;
    juce::PopupMenu BuildOversamplingMenu() const;

    //==============================================================================================================
    /** The address Help opens when the product information gives none. */
    static juce::String GetDocumentationAddress();

    // juce::Component
    void resized() override;

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // juce::Button::Listener
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

private:
    void ListenToItem (juce::ToolbarItemComponent* item);
    void StopListeningToItem (juce::ToolbarItemComponent* item);
    void InsertItem (int itemId, int index);
    void AppendShortcutTexts();
    juce::String KeyTextOf (int commandId) const;
    void RunHelp();
    void RunLoadPreset();
    void RunSavePreset();
    void RunTempoChange (juce::ToolbarItemComponent* item);
    int ShowMenu (const juce::PopupMenu& menu, juce::ToolbarItemComponent* item);
    void AfterMenu (int itemId);

    JYCore& core;
    std::unique_ptr<JYToolbarItemFactory> factory;
    std::unique_ptr<juce::DrawableButton> favoriteButton;
    MenuPresenter menuPresenter;
    bool listeningToPresets = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYToolbar)
};
