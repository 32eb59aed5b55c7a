#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class MyKeyboardComponent;

/** The keyboard tab's slider: a bar from the left (unipolar) or from the middle (bipolar) in the tab's violet,
    inside a dark frame. Message thread. */
class YellowSlider : public juce::Slider
{
public:
    enum Style
    {
        unipolar = 0,
        bipolar = 1
    };

    YellowSlider (const juce::String& name, int style);

    int GetStyle() const noexcept { return style; }

    void paint (juce::Graphics& g) override;

    /** The bar for a size and a value position p (0..1): (x, width) inside the frame. */
    static juce::Rectangle<int> BarFor (int style, int width, int height, double p);

private:
    int style;
};

/** Holds the tab's keyboard under a ruler of octave names, with the keys that the computer keys play marked in
    the ruler. Message thread. */
class SpecialMTKFrame : public juce::Component
{
public:
    SpecialMTKFrame (MyKeyboardComponent* keyboard, const juce::Font& font);

    void paint (juce::Graphics& g) override;

private:
    MyKeyboardComponent* keyboard;   // not owned
    juce::Font font;
};

/** The tab scroll bar's look: a dark track with a violet thumb and no buttons. */
class MTKScrollbarLF : public juce::LookAndFeel_V2
{
public:
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) override {}
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getScrollbarButtonSize (juce::ScrollBar&) override { return 2; }
};

/** The tab's typefaces (embedded) and pictures (drawn here, at twice the size they show). */
namespace MTKArt
{
constexpr juce::uint32 violet = 0xFF896AA8;
constexpr juce::uint32 panelGrey = 0xFF282828;

/** Oswald Regular at the height; the bold face for the keys' letters. */
juce::Font TabFont (float height);
juce::Font BoldTabFont (float height);

enum class Picture
{
    closeTab,       // 31 x 169: the arrow that folds the side panel away
    expandTab,      // 30 x 168
    sidePanel,      // 268 x 230
    sustainOff,     // 94 x 34
    sustainOn,
    reset,          // 86 x 34
    endCap,         // 38 x 170
    octaveDown,     // 34 x 74
    octaveUp,
    stepDown,
    stepUp
};

/** The picture in a button state: 0 normal, 1 mouse over, 2 pressed. */
juce::Image Make (Picture picture, int state = 0);
} // namespace MTKArt
