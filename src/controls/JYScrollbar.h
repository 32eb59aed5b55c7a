#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"

/** The scroll bar's own look: a flat track and a rounded thumb in module-chosen colours (thumb 0xff7a7a7a, track
    0xff141414 until the module sets others), the thumb drawn 20 percent toward white while the mouse is over the
    bar, a minimum thumb size of 8 pixels. Message thread. */
class JYScrollbarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    JYScrollbarLookAndFeel();

    void SetCornerRadius (float radius) noexcept { cornerRadius = radius; }
    float GetCornerRadius() const noexcept { return cornerRadius; }

    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override { return 8; }

    /** A colour component 20 percent of the way toward white: int (255 - (255 - c) × 0.8). */
    static juce::Colour TowardWhite (juce::Colour colour);

private:
    float cornerRadius = 4.0f;
};

/** A scroll bar the module places on its panel to move a window over a range it manages. Every move the player
    makes (thumb drag, page click, wheel) is reported: the window's start, cut toward zero, goes into the owner
    record's integer field at byte 1520, then the owner record hears callback 50 with id 18 and the start. The
    module's own settings (range, window, step, colours) are never reported back.

    The window is always fitted into the range: a window at least as long as the range becomes the whole range;
    otherwise its start moves, keeping its length, to lie between the range's start and its end minus the length.
    The bar hides itself while its window covers the whole range. Message thread.
*/
class JYScrollbar : public juce::ScrollBar, public JYComponent, public juce::ScrollBar::Listener
{
public:
    explicit JYScrollbar (JYCore& core);
    ~JYScrollbar() override;

    void SetRange (int32_t minimum, int32_t maximum);
    void SetVisibleSize (int32_t size);
    void SetVisibleStart (int32_t start);
    void SetThumbColour (uint32_t argb);
    void SetBackgroundColour (uint32_t argb);
    void SetCornerRadius (double radius);

    JYScrollbarLookAndFeel& GetOwnLookAndFeel() noexcept { return ownLookAndFeel; }

    // JYComponent
    void DeleteControl() override;
    void ApplySkin (ComponentSkin&) override {}
    juce::String GetTypeName() const override { return "scrollbar"; }
    bool WantsMouseClicks() const override { return true; }

    // juce::ScrollBar::Listener
    void scrollBarMoved (juce::ScrollBar* scrollbar, double newRangeStart) override;

    // juce::Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    /** Sets a window fitted into the range, without telling anyone. */
    void SetFittedWindow (double start, double length);

    JYScrollbarLookAndFeel ownLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYScrollbar)
};
