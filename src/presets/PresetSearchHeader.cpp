/*
 * Builds the search field and the head of the preset browser, and turns typing, choices and clicks
 * into action messages. The messages carry no data: a receiver asks the header for the search text
 * or the collection. The text editor inside the search field has two listeners, the field itself
 * for its hint and clear button and the header for the broadcast. A collection asked for while the
 * drop-down is off screen waits in pendingCollection until SetCollections refills the list.
 */
#include "presets/PresetSearchHeader.h"

#include "OxnelBinaryData.h"
#include "core/JYPrefs.h"
#include "core/SharedStringConstants.h"

namespace
{
std::unique_ptr<juce::Drawable> Svg (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}

// The cache hands out the same decoded image again for the same data, so several search fields can
// share it.
juce::Image Png (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

//==================================================================================================================
// The search field

SearchEditBox::SearchEditBox()
{
    // This runs resized() at once, which lays out the children before they are added; as members
    // they already exist.
    setSize (150, 24);

    editor.setMultiLine (false);
    editor.setReadOnly (false);
    editor.setCaretVisible (true);
    editor.setScrollbarsShown (true);
    editor.setPopupMenuEnabled (true);
    editor.setReturnKeyStartsNewLine (false);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFFBCBCBC));
    editor.setText ({}, false);
    editor.setSelectAllWhenFocused (true);
    editor.setMouseCursor (juce::MouseCursor::IBeamCursor);
    editor.addListener (this);
    addAndMakeVisible (editor);

    hint.setText (TRANS ("Search..."), juce::dontSendNotification);
    hint.setFont (juce::Font (15.0f, juce::Font::italic));
    hint.setJustificationType (juce::Justification::centredLeft);
    hint.setColour (juce::Label::textColourId, juce::Colour (0xFF7A7A7A));
    hint.setEditable (false, false, false);
    // The hint lies on top of the editor with the same bounds. If it took the clicks, the player
    // could not click into the empty field.
    hint.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (hint);

    clearButton.setButtonText ({});
    clearButton.setTooltip ("Clear Search");
    // The leading false keeps the button from taking the size of its image; resized() decides the
    // size and the image is scaled to it.
    clearButton.setImages (false, true, true,
                           Png (OxnelBinaryData::clear_search_normal_png, OxnelBinaryData::clear_search_normal_pngSize),
                           1.0f, juce::Colours::transparentBlack,
                           Png (OxnelBinaryData::clear_search_over_png, OxnelBinaryData::clear_search_over_pngSize),
                           1.0f, juce::Colours::transparentBlack,
                           Png (OxnelBinaryData::clear_search_down_png, OxnelBinaryData::clear_search_down_pngSize),
                           1.0f, juce::Colours::transparentBlack);
    clearButton.addListener (this);
    // Added hidden, which fits the empty text the editor starts with; FollowText shows it later.
    addChildComponent (clearButton);
}

SearchEditBox::~SearchEditBox()
{
    editor.removeListener (this);
    clearButton.removeListener (this);
}

void SearchEditBox::SetText (const juce::String& text, bool notify)
{
    editor.setText (text, notify);
    // With notify false the editor calls no listener, so the hint and the button have to be
    // brought up to date here.
    FollowText();
}

void SearchEditBox::FollowText()
{
    const bool empty = editor.isEmpty();
    hint.setVisible (empty);
    clearButton.setVisible (! empty);
}

void SearchEditBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323E44));
}

void SearchEditBox::resized()
{
    const int w = getWidth();
    editor.setBounds (getLocalBounds());
    hint.setBounds (getLocalBounds());
    // The button sits 4 pixels from the right edge and is up to 15 wide: at width 150 it starts at
    // 131. The two minima keep narrow fields from giving negative sizes: at width 10 the button is
    // 6 wide and starts at 0, and at width 0 both values are 0.
    const int inset = juce::jmin (w, 4);
    const int size = juce::jmin (w - inset, 15);
    clearButton.setBounds (w - inset - size, 0, size, getHeight());
}

void SearchEditBox::textEditorTextChanged (juce::TextEditor&)
{
    FollowText();
}

void SearchEditBox::buttonClicked (juce::Button* button)
{
    // Notifies, so that the header hears of the cleared text and broadcasts the changed search.
    if (button == &clearButton)
        SetText ({}, true);
}

//==================================================================================================================
// The header

PresetSearchHeader::PresetSearchHeader()
{
    collectionDrop.addItem (TRANS ("<All>"), 1);
    collectionDrop.setEditableText (false);
    collectionDrop.setJustificationType (juce::Justification::centredLeft);
    collectionDrop.setTextWhenNothingSelected ({});
    collectionDrop.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    collectionDrop.setSelectedId (1, juce::dontSendNotification);
    collectionDrop.setBounds (1, 0, 151, 19);
    collectionDrop.addListener (this);
    addAndMakeVisible (collectionDrop);

    // Pairs the buttons with their captions and left edges. With a width of 50 and gaps of 3 the
    // edges are 2, 55 and 108.
    const struct
    {
        juce::TextButton& button;
        const char* text;
        int x;
    } typeButtons[] = { { allButton, "All", 2 }, { fxButton, "FX", 55 }, { instsButton, "Insts", 108 } };
    for (const auto& type : typeButtons)
    {
        type.button.setButtonText (TRANS (type.text));
        // The shared group id makes the three exclusive: switching one on switches the other two
        // off.
        type.button.setRadioGroupId (1);
        type.button.setClickingTogglesState (true);
        type.button.setBounds (type.x, 22, 50, 20);
        type.button.addListener (this);
        addAndMakeVisible (type.button);
    }
    // The header already listens to this button, so a notification would broadcast
    // "show_presets_all" from the constructor.
    allButton.setToggleState (true, juce::dontSendNotification);

    search.setName ("Text Search");
    search.setBounds (0, 43, 151, 20);
    search.GetEditor().addListener (this);
    addAndMakeVisible (search);

    using namespace OxnelBinaryData;
    const auto refreshNormal = Svg (refresh_normal_svg, refresh_normal_svgSize);
    const auto refreshHover = Svg (refresh_hover_svg, refresh_hover_svgSize);
    const auto refreshPushed = Svg (refresh_pushed_svg, refresh_pushed_svgSize);
    // The button makes its own copies of the drawables, so the local ones may go when the
    // constructor ends. The pin images below are handled the same way.
    refreshButton.setImages (refreshNormal.get(), refreshHover.get(), refreshPushed.get());
    refreshButton.setTooltip ("Refresh Presets");
    refreshButton.setBounds (153, 0, 20, 20);
    refreshButton.addListener (this);
    addAndMakeVisible (refreshButton);

    const auto offNormal = Svg (pin_off_normal_svg, pin_off_normal_svgSize);
    const auto offHover = Svg (pin_off_hover_svg, pin_off_hover_svgSize);
    const auto offPushed = Svg (pin_off_pushed_svg, pin_off_pushed_svgSize);
    const auto onNormal = Svg (pin_on_normal_svg, pin_on_normal_svgSize);
    const auto onHover = Svg (pin_on_hover_svg, pin_on_hover_svgSize);
    const auto onPushed = Svg (pin_on_pushed_svg, pin_on_pushed_svgSize);
    // Four images for the off state come first, then four for the on state; the null pointers are
    // the disabled ones.
    pinButton.setImages (offNormal.get(), offHover.get(), offPushed.get(), nullptr, onNormal.get(), onHover.get(),
                         onPushed.get(), nullptr);
    pinButton.setClickingTogglesState (true);
    pinButton.setTooltip ("Preset Browser Pin");
    pinButton.setBounds (153, 43, 20, 20);
    pinButton.addListener (this);
    addAndMakeVisible (pinButton);

    // Stays last because resized() works from the sizes and positions given to the children above.
    setSize (150, headerHeight);
}

PresetSearchHeader::~PresetSearchHeader()
{
    search.GetEditor().removeListener (this);
}

void PresetSearchHeader::SetCollections (const juce::StringArray& collectionNames)
{
    // Read before the list is cleared, since clearing also empties the text. A collection asked
    // for from outside wins over the one on display.
    const auto keep = pendingCollection.isNotEmpty() ? pendingCollection : collectionDrop.getText();

    collectionDrop.clear (juce::dontSendNotification);
    const auto all = TRANS (SharedStringConstants::PresetBrowserNames::AllCollections);
    if (all.isNotEmpty())
        collectionDrop.addItem (all, 1);
    collectionDrop.addSeparator();
    // Stays empty when the kept name is no longer among the collections; the entry for all of them
    // is then chosen.
    currentCollection = {};

    int chosen = 1;
    for (int i = 0; i < collectionNames.size(); ++i)
    {
        const auto& name = collectionNames[i];
        if (name == keep)
        {
            currentCollection = name;
            // Ids are the index plus 2, because 1 is the entry for all and a ComboBox uses 0 for
            // "nothing chosen". With the names "A" and "B" and "B" kept, i is 1 and the id 3. An
            // empty name gets no entry but still uses up its id.
            chosen = i + 2;
        }
        if (name.isNotEmpty())
            collectionDrop.addItem (name, i + 2);
    }

    // Silent, so a refill does not pass for a choice of the player. The request is dropped
    // afterwards and cannot override a later choice.
    collectionDrop.setSelectedId (chosen, juce::dontSendNotification);
    pendingCollection = {};
}

void PresetSearchHeader::SetCollection (const juce::String& name)
{
    if (collectionDrop.isShowing())
        collectionDrop.setText (name, juce::sendNotificationAsync);
    else
        pendingCollection = name;
    // Set at once in both cases: the drop-down reports its change later, and GetCurrentCollection
    // should already give the new name.
    currentCollection = name;
}

void PresetSearchHeader::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF282828));
}

void PresetSearchHeader::resized()
{
    // The preference is read at each layout, so a pin state changed elsewhere shows from the next
    // resize on.
    pinButton.setToggleState (JYPrefs::GetInstance()->values.bPinPresetDrop, juce::dontSendNotification);

    // Widths are set before positions because the buttons are placed at the right edges. At width
    // 150 the search field is 129 wide and the drop-down, which starts at 1, is 128 wide, so both
    // buttons start at 130 and end at the border.
    search.setSize (getWidth() - pinButton.getWidth() - 1, search.getHeight());
    collectionDrop.setSize (getWidth() - refreshButton.getWidth() - 2, collectionDrop.getHeight());
    refreshButton.setTopLeftPosition (collectionDrop.getRight() + 1, refreshButton.getY());
    pinButton.setTopLeftPosition (search.getRight() + 1, pinButton.getY());
}

void PresetSearchHeader::textEditorTextChanged (juce::TextEditor&)
{
    sendActionMessage (PresetBrowserMessages::searchChanged);
}

void PresetSearchHeader::comboBoxChanged (juce::ComboBox*)
{
    sendActionMessage (PresetBrowserMessages::collectionChanged);
    // Action messages are delivered later through the message loop, so receivers see the new
    // collection although it is stored after the sending.
    currentCollection = collectionDrop.getText();
    search.GetEditor().grabKeyboardFocus();
}

// JUCE changes the toggle state before it reports the click, so the states read here are the new
// ones. The pin stores its state in the preferences and broadcasts nothing.
void PresetSearchHeader::buttonClicked (juce::Button* button)
{
    // A type button switched off by its group also reports a click: only the one that is on speaks.
    if (button == &allButton && allButton.getToggleState())
        sendActionMessage (PresetBrowserMessages::showAll);
    else if (button == &fxButton && fxButton.getToggleState())
        sendActionMessage (PresetBrowserMessages::showEffects);
    else if (button == &instsButton && instsButton.getToggleState())
        sendActionMessage (PresetBrowserMessages::showInstruments);
    else if (button == &refreshButton)
        sendActionMessage (PresetBrowserMessages::refresh);
    else if (button == &pinButton)
        JYPrefs::GetInstance()->values.bPinPresetDrop = pinButton.getToggleState();
}
