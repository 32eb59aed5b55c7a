// Buttons, toggle buttons, tick boxes and combo boxes.
#include "lookandfeel/JYLookAndFeel.h"

namespace
{
bool HasStyle (const juce::Component& component, const char* style)
{
    return component.getProperties()["style"].toString() == style;
}

/** A hexadecimal ARGB colour held as text in a component property; nullopt when the property is empty. */
std::optional<juce::Colour> ColourProperty (const juce::Component& component, const char* name)
{
    // A property that was never set reads as empty text and so counts as not given.
    const auto text = component.getProperties()[name].toString().trim();

    if (text.isEmpty())
        return std::nullopt;

    // The text needs its alpha digits: "ffff0000" is opaque red, while "ff0000" parses as
    // 0x00ff0000, which has alpha 0 and is invisible.
    return juce::Colour ((juce::uint32) text.getHexValue32());
}
} // namespace

void JYLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool isOver, bool isDown)
{
    const bool plain = ! isOver && ! isDown;
    // A button that is toggled on shows the pushed colour and ignores hover. Pressing it switches
    // to the normal colour, so that the press is still visible.
    const auto fillKey = button.getToggleState() ? (isDown ? "button-normal" : "button-pushed")
                         : isDown               ? "button-pushed"
                         : isOver               ? "button-hover"
                                                : "button-normal";
    const auto fill = GetThemeColour (fillKey);

    const auto outline = button.hasKeyboardFocus (true)
                             ? GetThemeColour (plain ? "button-focused" : "button-outline-focused-hover-pushed")
                             : GetThemeColour (plain ? "button-outline-normal" : "button-outline-hover-pushed");

    const int width = button.getWidth();
    const int height = button.getHeight();

    // Square buttons end here. The round drawing below uses neither fill nor outline, so toggle
    // state and keyboard focus do not change how a round button looks.
    if (! HasStyle (button, "round"))
    {
        g.setColour (fill);
        g.fillRect (0, 0, width, height);
        g.setColour (outline);
        g.drawRect (0, 0, width, height, 1);
        return;
    }

    // A missing curveSize converts to 0, which the lower limit turns into a radius of 1.
    const float corner = std::max (1.0f, (float) button.getProperties()["curveSize"]);
    // The button's own colour applies only at rest; hover and press use the theme colour. Without
    // backButtonColor the resting face is transparent and only the outline shows.
    const auto face = plain ? ColourProperty (button, "backButtonColor").value_or (juce::Colours::transparentBlack)
                            : GetThemeColour ("button-pushed");
    // The stroke is centred on the edge of the shape, so the inset of 1 keeps it inside the
    // component: a 100 by 30 button gets a 98 by 28 shape at (1, 1). The limit of 0 avoids a
    // negative size on tiny buttons.
    const juce::Rectangle<float> shape (1.0f, 1.0f, (float) std::max (0, width - 2),
                                        (float) std::max (0, height - 2));

    g.setColour (face);
    g.fillRoundedRectangle (shape, corner);
    g.setColour (isDown ? juce::Colour (0xff000000) : plain ? juce::Colour (0xffd3d3d3) : juce::Colour (0xff555555));
    g.drawRoundedRectangle (shape, corner, 1.0f);
}

void JYLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isOver, bool isDown)
{
    // Each later step replaces the colour chosen before it, so their order is the priority: the
    // textColor property wins over everything, even the disabled grey of a round button.
    auto colour = GetThemeColour (isDown ? "button-text-pushed" : isOver ? "button-text-hover" : "button-text-normal");

    if (HasStyle (button, "round"))
    {
        if (! isOver && ! isDown)
            colour = juce::Colours::white;

        if (! button.isEnabled())
            colour = GetThemeColour ("button-text-disabled");
    }

    if (const auto own = ColourProperty (button, "textColor"))
        colour = *own;

    g.setColour (colour);
    g.drawText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred,
                true);
}

void JYLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isOver, bool isDown)
{
    if (! HasStyle (button, "custom_checkbox_slider"))
    {
        LookAndFeel_V4::drawToggleButton (g, button, isOver, isDown);
        return;
    }

    // The switch sets are loaded with normal and hover images only, so a press is drawn with the
    // hover image.
    auto& images = button.getToggleState() ? switchOnImages : switchOffImages;
    images.Draw (g, (isOver || isDown) ? JYImageSet::hover : JYImageSet::normal, false, 0.0f,
                 button.getLocalBounds());
}

void JYLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                 bool ticked, bool isEnabled, bool isOver, bool isDown)
{
    // LookAndFeel_V4::drawToggleButton calls this method for its box, so ordinary toggle buttons
    // arrive here as well. Only those in a radio group (id other than 0) get the radio images.
    auto* toggle = dynamic_cast<juce::ToggleButton*> (&component);

    if (toggle == nullptr || toggle->getRadioGroupId() == 0)
    {
        LookAndFeel_V4::drawTickBox (g, component, x, y, w, h, ticked, isEnabled, isOver, isDown);
        return;
    }

    // Disabled is tested first, so a disabled radio box shows neither press nor hover.
    const int state = ! toggle->isEnabled() ? JYImageSet::disabled
                      : isDown              ? JYImageSet::pushed
                      : isOver              ? JYImageSet::hover
                                            : JYImageSet::normal;
    const juce::Rectangle<int> box (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w),
                                    juce::roundToInt (h));
    (ticked ? radioOnImages : radioOffImages).Draw (g, state, false, 0.0f, box);
}

void JYLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                  juce::ComboBox& box)
{
    // The background is always midColour; changing the ComboBox background colour id has no effect
    // on this drawing.
    g.setColour (juce::Colour (midColour));
    g.fillRect (0, 0, width, height);

    const auto arrow = comboArrowImages.GetNaturalBounds (0);
    // The arrow touches the right edge, is drawn 6 narrower than its natural width and is centred
    // vertically. A 20 by 10 image in a box of 100 by 24 lands at x = 86, y = 7 with a width of
    // 14.
    const juce::Rectangle<int> arrowArea (width - (arrow.getWidth() - 6), height / 2 - arrow.getHeight() / 2,
                                          arrow.getWidth() - 6, arrow.getHeight());
    comboArrowImages.Draw (g, isButtonDown ? JYImageSet::pushed : JYImageSet::normal, false, 0.0f, arrowArea);

    // This layer must come last: its alpha of 0x66 (40 percent) dims the background and the arrow
    // together.
    if (! box.isEnabled())
    {
        g.setColour (juce::Colour (0x663c3c3c));
        g.fillRect (0, 0, width, height);
    }
}

juce::PopupMenu::Options JYLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // Chosen by character count, so just one string has to be measured. With no items it stays
    // empty and the width of the box decides.
    juce::String longest;

    for (int i = 0; i < box.getNumItems(); ++i)
    {
        const auto text = box.getItemText (i);

        if (text.length() > longest.length())
            longest = text;
    }

    const int textWidth = (int) std::ceil (label.getFont().getStringWidthFloat (longest));

    // The minimum width is set after the base class options and replaces theirs. For a box 120
    // wide, a text of 90 gives 118 and a text of 150 gives 150.
    return LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label)
        .withTargetComponent (&box)
        .withTargetScreenArea (box.getScreenBounds())
        .withMinimumWidth (std::max (box.getWidth() - 2, textWidth));
}
