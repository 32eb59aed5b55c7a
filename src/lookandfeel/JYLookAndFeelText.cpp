// Labels, tabs, tooltips, progress bars and document windows.
#include "lookandfeel/JYLookAndFeel.h"

#include "OxnelBinaryData.h"

// Draws in three layers: background, text, outline. The "multiLine" property set to "on" selects
// wrapped text, with custom line spacing when the label is a LineSpacedLabel whose spacing is not
// 0; other labels get text fitted to as many lines as the height holds.
void JYLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    auto outline = label.findColour (juce::Label::outlineColourId);

    // An edited label gets no text here, as its text editor shows it, and the outline then keeps
    // its full alpha because the dimming at the end of this block is skipped too.
    if (! label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto colour = label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha);
        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        const auto& properties = label.getProperties();

        g.setColour (colour);
        g.setFont (font);

        if (properties["multiLine"].toString() == "on")
        {
            const auto* spaced = dynamic_cast<const LineSpacedLabel*> (&label);

            if (spaced != nullptr && spaced->GetLineSpacing() != 0.0f)
            {
                juce::AttributedString text;
                text.append (label.getText(), font, colour);
                text.setJustification (label.getJustificationType());
                text.setLineSpacing (spaced->GetLineSpacing());
                text.draw (g, textArea.toFloat());
            }
            else
            {
                // A missing property converts to 0, so without "maxLines" the text may use up to
                // 9999 lines, in effect no limit.
                int maxLines = (int) properties["maxLines"];

                if (maxLines <= 0)
                    maxLines = 9999;

                juce::GlyphArrangement glyphs;
                glyphs.addFittedText (font, label.getText(), (float) textArea.getX(), (float) textArea.getY(),
                                      (float) textArea.getWidth(), (float) textArea.getHeight(),
                                      label.getJustificationType(), maxLines, 0.0f);
                glyphs.draw (g);
            }
        }
        else
        {
            // Whole lines that fit: an area 40 high with a font 15 high gives 2. An area lower
            // than one line still gives 1, so drawFittedText is never asked for 0 lines.
            const int maxLines = std::max (1, (int) ((float) textArea.getHeight() / font.getHeight()));
            g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maxLines,
                              label.getMinimumHorizontalScale());
        }

        outline = outline.withMultipliedAlpha (alpha);
    }

    g.setColour (outline);
    g.drawRect (label.getLocalBounds(), label.getBorderSize().getTop());
}

void JYLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isOver, bool isDown)
{
    const bool plain = ! isOver && ! isDown;
    // Pushed wins over hover: the selected tab keeps the pushed fill while the mouse is over it.
    const auto fill = GetThemeColour ((isDown || button.getToggleState()) ? "button-pushed"
                                      : ! isOver                          ? "button-normal"
                                                                          : "button-hover");

    const float width = (float) button.getWidth();
    const float height = (float) button.getHeight();
    const int index = button.getIndex();
    juce::Path shape;

    // Only the outer top corner of an end tab is rounded in view. With a width of 80 the first
    // tab's shape spans 0 to 85 and the last tab's -5 to 80, so the inner and bottom corners fall
    // outside the button. A lone tab counts as the first and so stays square at its top right.
    if (index == 0)
        shape.addRoundedRectangle (0.0f, 0.0f, width + 5.0f, height + 5.0f, 5.0f);
    else if (index == button.getTabbedButtonBar().getNumTabs() - 1)
        shape.addRoundedRectangle (-5.0f, 0.0f, width + 5.0f, height + 5.0f, 5.0f);
    else
        shape.addRectangle (0.0f, 0.0f, width, height);

    g.setColour (fill);
    g.fillPath (shape);

    const bool focused = button.hasKeyboardFocus (false);
    const auto outline =
        focused ? GetThemeColour (plain ? "button-outline-focused-normal" : "button-outline-focused-hover-pushed")
                : GetThemeColour (plain ? "button-outline-normal" : "button-outline-hover-pushed");
    g.setColour (outline);
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    g.setColour (GetThemeColour (plain ? "button-text-normal" : isDown ? "button-text-hover" : "button-text-pushed"));
    g.drawFittedText (button.getButtonText(), 4, 0, std::max (0, button.getWidth() - 8), button.getHeight(),
                      juce::Justification::centred, 1);
}

//======================================================================================================================
juce::TextLayout JYLookAndFeel::LayoutTooltipText (const juce::String& text, juce::Colour colour)
{
    // Both getTooltipBounds and drawTooltip come through here, so the text wraps in the drawing as
    // it did when measured. The colour has no effect on the size, which is why the measuring call
    // can pass black.
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.append (text, juce::Font (17.0f, juce::Font::plain), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    return layout;
}

juce::Rectangle<int> JYLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                      juce::Rectangle<int> parentArea)
{
    const auto layout = LayoutTooltipText (tipText, juce::Colours::black);
    // The 14 and 6 extra pixels become margins of about 7 and 3 on each side, since drawTooltip
    // centres the layout in the whole box.
    const int width = (int) (layout.getWidth() + 14.0f);
    const int height = (int) (layout.getHeight() + 6.0f);

    // The tip goes towards the roomier half of the area. In an area from 0 to 1000, a pointer at
    // 900 and a width of 100 give 788, so the tip ends 12 pixels left of the pointer; a pointer at
    // 300 gives 324.
    const int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (width + 12) : screenPos.x + 24;
    const int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (height + 6) : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, width, height).constrainedWithin (parentArea);
}

void JYLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<int> bounds (width, height);

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), 5.0f);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (bounds.toFloat().reduced (0.5f, 0.5f), 5.0f, 1.0f);

    LayoutTooltipText (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds.toFloat());
}

void JYLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                     double progress, const juce::String& textToShow)
{
    g.setColour (bar.findColour (juce::ProgressBar::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // At progress 0 the strip is -1 wide: nothing is drawn.
    g.setColour (bar.findColour (juce::ProgressBar::foregroundColourId));
    // One pixel short of the share: width 200 at 0.5 gives 99, and at 1.0 gives 199, which leaves
    // a last column of background.
    g.fillRect (0, 0, (int) (width * progress) - 1, height);

    const auto& level = bar.getProperties()["text-color-val"];
    // A missing property gives 0, black text. Clamping comes before the cast, as 300 would
    // otherwise wrap to 44.
    const auto grey = (juce::uint8) juce::jlimit (0, 255, level.isVoid() ? 0 : (int) level);
    g.setColour (juce::Colour (grey, grey, grey));
    g.drawFittedText (textToShow, 0, 0, width, height, juce::Justification::centred, 1);
}

//======================================================================================================================
void JYLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                int titleSpaceX, int titleSpaceW, const juce::Image*,
                                                bool drawTitleTextOnLeft)
{
    g.setColour (findColour (window.isActiveWindow() ? activeTitleBarColourId : inactiveTitleBarColourId));
    g.fillRect (0, 0, w, h);

    g.setColour (findColour (titleTextColourId));
    g.drawText (window.getName(), titleSpaceX, 1, titleSpaceW, std::max (0, h - 2),
                drawTitleTextOnLeft ? juce::Justification::centredLeft : juce::Justification::centred, true);
}

juce::Button* JYLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Only a close button is made; for minimise and maximise the window gets null and shows no
    // such button.
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;

    using namespace OxnelBinaryData;
    const auto normal = juce::ImageCache::getFromMemory (close_button_normal_png, close_button_normal_pngSize);
    const auto over = juce::ImageCache::getFromMemory (close_button_over_png, close_button_over_pngSize);
    const auto down = juce::ImageCache::getFromMemory (close_button_down_png, close_button_down_pngSize);

    // Handed over as a raw pointer; the document window that asked for it owns and deletes it.
    auto* button = new juce::ImageButton ("Go Away");
    button->setImages (true, true, true, normal, 1.0f, juce::Colours::transparentBlack, over, 1.0f,
                       juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack);
    return button;
}
