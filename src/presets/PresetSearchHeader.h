#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The texts the browser's parts and the preset manager broadcast to one another. */
namespace PresetBrowserMessages
{
inline const juce::String searchChanged { "search_changed" };
inline const juce::String collectionChanged { "search_collection_changed" };
inline const juce::String showAll { "show_presets_all" };
inline const juce::String showEffects { "show_presets_fx" };
inline const juce::String showInstruments { "show_presets_insts" };
inline const juce::String refresh { "refresh_presets" };
inline const juce::String presetLoaded { "preset_loaded" };
} // namespace PresetBrowserMessages

/** The browser's search field: a text editor with a "Search..." hint while it is empty and a clear button while it
    is not. Message thread only. */
class SearchEditBox : public juce::Component,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener
{
public:
    SearchEditBox();
    ~SearchEditBox() override;

    juce::TextEditor& GetEditor() noexcept { return editor; }
    juce::Label& GetHint() noexcept { return hint; }
    juce::ImageButton& GetClearButton() noexcept { return clearButton; }

    /** Sets the text, telling the editor's listeners or not; the hint and the clear button follow either way. */
    void SetText (const juce::String& text, bool notify);

    void paint (juce::Graphics&) override;
    void resized() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void buttonClicked (juce::Button*) override;

private:
    void FollowText();

    juce::TextEditor editor { "Search Box" };
    juce::Label hint { "Search Label" };
    juce::ImageButton clearButton { "Stop Search" };
};

/** The top of the browser's left column: the collection drop-down, the type buttons All, FX and Insts, the search
    field, the refresh button and the pin. It tells the browser by broadcasts: "search_changed",
    "search_collection_changed", "show_presets_all", "show_presets_fx", "show_presets_insts", "refresh_presets". The
    pin stores its state in the preference "bPinPresetDrop". Message thread only. */
class PresetSearchHeader : public juce::Component,
                           public juce::ActionBroadcaster,
                           public juce::TextEditor::Listener,
                           public juce::ComboBox::Listener,
                           public juce::Button::Listener
{
public:
    static constexpr int headerHeight = 70;

    PresetSearchHeader();
    ~PresetSearchHeader() override;

    /** Refills the collection drop-down with "<All Collections>" and the names, keeping the collection chosen
        (or asked for while closed) when it is still among them. */
    void SetCollections (const juce::StringArray& collectionNames);

    /** Chooses a collection from outside: while the drop-down is on screen as the player would (a
        "search_collection_changed" follows), otherwise at the next refill. */
    void SetCollection (const juce::String& name);

    const juce::String& GetCurrentCollection() const noexcept { return currentCollection; }
    juce::String GetSearchText() { return search.GetEditor().getText(); }

    juce::ComboBox& GetCollectionDrop() noexcept { return collectionDrop; }
    juce::TextButton& GetAllButton() noexcept { return allButton; }
    juce::TextButton& GetFxButton() noexcept { return fxButton; }
    juce::TextButton& GetInstsButton() noexcept { return instsButton; }
    SearchEditBox& GetSearchField() noexcept { return search; }
    juce::DrawableButton& GetRefreshButton() noexcept { return refreshButton; }
    juce::DrawableButton& GetPinButton() noexcept { return pinButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

private:
    juce::String pendingCollection, currentCollection;

    juce::ComboBox collectionDrop { "Collection Drop" };
    juce::TextButton allButton { "All Button" }, fxButton { "FX Button" }, instsButton { "Inst Button" };
    SearchEditBox search;
    juce::DrawableButton refreshButton { "refresh", juce::DrawableButton::ImageFitted };
    juce::DrawableButton pinButton { "pin", juce::DrawableButton::ImageFitted };
};
