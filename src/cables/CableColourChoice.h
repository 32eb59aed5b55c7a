#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The colour item of the jack and platter cable menus: a row of colour swatches and a random cell. Choosing one
    ends the menu with the item's result. The menu's owner reads the choice afterwards (the colour, and whether the
    player asked for random colours).

    Message thread only. */
class CableColourChoice : public juce::PopupMenu::CustomComponent
{
public:
    static constexpr int swatchSize = 22;

    CableColourChoice (juce::Colour initialColour, bool initialRandom);

    /** The colour chosen (the initial one until a choice is made). */
    juce::Colour GetColour() const noexcept { return colour; }

    /** Whether the random cell was chosen. */
    bool IsRandomChoice() const noexcept { return random; }

    /** Takes a choice as a click would, without ending a menu (tests and the menu's presenters). */
    void Choose (juce::Colour chosen, bool chooseRandom) noexcept;

    /** The swatches offered, left to right; the random cell follows them. */
    static const juce::Array<juce::Colour>& Swatches();

    // juce::PopupMenu::CustomComponent
    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::Colour colour;
    bool random = false;
};

/** Finds the colour item in a cable menu (at any depth); null when it has none. */
CableColourChoice* FindCableColourChoice (const juce::PopupMenu& menu);
