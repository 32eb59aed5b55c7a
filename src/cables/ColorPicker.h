#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/JYImageSet.h"

/** The cable colour palette: 19 x 5 colour swatches on a dark background, and a "Random" button below them. A press
    on a swatch picks its colour; the button asks for random colours instead (the colour stays as it was). Any
    press outside the button closes the picker: it leaves its parent, stops listening to the desktop's presses and
    sends a change message, after which its owner reads colour and isRandom.

    The picker knows nothing of cables. It is shown inside a menu (PopupColorPicker) or floating inside the nearest
    GuiManager (ShowColorPicker), where it hears every press of the desktop until it closes.

    Message thread only. */
class ColorPicker : public juce::ImageComponent, public juce::ChangeBroadcaster, public juce::Button::Listener
{
public:
    static constexpr int width = 351;
    static constexpr int height = 125;

    ColorPicker();

    /** Stops listening to the desktop's presses. */
    ~ColorPicker() override;

    /** The colour chosen, orange until one is set or picked. */
    juce::Colour colour { 0xFFFFA500 };

    /** Random colours were asked for instead of the colour. */
    bool isRandom = false;

    /** Whether the last press that closed the picker picked a swatch. */
    bool WasSwatchPicked() const noexcept { return swatchPicked; }

    juce::DrawableButton& GetRandomButton() noexcept { return randomButton; }

    /** Leaves the parent, stops listening to the desktop, and sends the change message. */
    void Close();

    // juce::Component (also called for every press of the desktop while the picker floats)
    void mouseDown (const juce::MouseEvent& e) override;

    // juce::Button::Listener
    void buttonClicked (juce::Button* button) override;

private:
    juce::DrawableButton randomButton { "Random", juce::DrawableButton::ImageStretched };
    bool swatchPicked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorPicker)
};

/** Opens a picker as a floating panel: it listens to every press of the desktop, and sits in the nearest GuiManager
    around the anchor (the anchor's top-level component without one) with its top-left corner at the point, given in
    the anchor's coordinates, moved left and up as far as needed to lie wholly inside that parent (never past its
    left or top edge). */
void ShowColorPicker (ColorPicker& picker, juce::Component& anchor, juce::Point<int> point);

/** The picker as an item of a popup menu: only the swatches show (100 pixels high, no Random button). A press on a
    swatch picks the colour and ends the menu with the item's result; a press beside the swatches ends it with no
    result. The menu's owner reads the picker's colour afterwards. */
class PopupColorPicker : public juce::PopupMenu::CustomComponent, private juce::ChangeListener
{
public:
    static constexpr int menuHeight = 100;

    PopupColorPicker();
    ~PopupColorPicker() override;

    ColorPicker& GetPicker() noexcept { return picker; }

    void getIdealSize (int& idealWidth, int& idealHeight) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    ColorPicker picker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupColorPicker)
};

/** The colour picker item of a menu (at any depth); null when it has none. */
PopupColorPicker* FindPopupColorPicker (const juce::PopupMenu& menu);

/** A colour swatch that opens its own picker below itself when clicked and takes the colour picked. A random choice
    shows as a black and white checkerboard. It sends a change message after every pick.

    Message thread only. */
class ColorSquare : public juce::Component, public juce::ChangeListener, public juce::ChangeBroadcaster
{
public:
    ColorSquare (juce::Colour colour, juce::Colour hoverBorderColour);
    ~ColorSquare() override;

    juce::Colour colour;
    bool isRandom = false;
    juce::Colour hoverBorderColour;
    juce::Colour borderColour { 0xFF000000 };
    int borderWidth = 2;
    bool isHovered = false;

    ColorPicker& GetPicker() noexcept { return picker; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

protected:
    ColorPicker picker;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorSquare)
};

/** The round form of ColorSquare (red, white hover border); a random choice shows the random-colour icon. */
class ColorCircle : public ColorSquare
{
public:
    ColorCircle();

    void paint (juce::Graphics& g) override;

private:
    JYImageSet randomIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorCircle)
};
