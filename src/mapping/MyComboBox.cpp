/*
 * A combo box that serves as its own look and feel: the constructor installs it and the destructor
 * takes it out again. The mouse handlers keep the hovered flag and repaint, and drawComboBox reads
 * that flag. The popup's options are worked out from the current items and width each time they
 * are asked for.
 */
#include "mapping/MyComboBox.h"

#include "platform/FontResolver.h"

namespace
{
juce::Font BoxFont() { return FontResolver::MakeFont ("Arial", 12.0f); }
juce::Font PopupFont() { return FontResolver::MakeFont ("Arial", 13.0f); }
} // namespace

MyComboBox::MyComboBox (const juce::String& name, juce::Component* parent, int columns, int)
    : juce::ComboBox (name), popupParent (parent), minimumColumns (columns)
{
    // Both base classes have a setColour; the cast picks the look and feel's, where the popup menu
    // looks its colours up.
    auto& own = static_cast<juce::LookAndFeel&> (*this);
    own.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff323232u));
    own.setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    own.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff896aa8u));
    own.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    own.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff7a7a7au));
    setLookAndFeel (&own);
}

MyComboBox::~MyComboBox()
{
    // The look and feel base is destroyed before the ComboBox base, which would otherwise be left
    // with a dangling pointer.
    setLookAndFeel (nullptr);
}

//==================================================================================================================
// Mouse

void MyComboBox::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    repaint();
    juce::ComboBox::mouseEnter (e);
}

void MyComboBox::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    repaint();
    juce::ComboBox::mouseExit (e);
}

void MyComboBox::mouseUp (const juce::MouseEvent& e)
{
    // The outline goes on release, even with the mouse still over the box, and comes back at the
    // next mouseEnter.
    hovered = false;
    juce::ComboBox::mouseUp (e);
    repaint();
}

//==================================================================================================================
// Look

void MyComboBox::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    if (! hovered)
        return;

    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, width, height, 1);

    // In a box 60 wide and 20 high the arrow runs down x = 54 from y = 6 to y = 15.
    const float x = (float) (width - arrowZoneWidth + 1);
    g.drawArrow ({ x, (float) (height / 2 - 4), x, (float) (height / 2 + 5) }, 1.0f, 5.0f, 5.0f);
}

juce::Font MyComboBox::getComboBoxFont (juce::ComboBox&)
{
    return BoxFont();
}

juce::Label* MyComboBox::createComboBoxTextBox (juce::ComboBox&)
{
    // The combo box takes ownership of the returned label.
    auto* textLabel = new juce::Label ("comboLabel", {});
    textLabel->setFont (BoxFont());
    return textLabel;
}

void MyComboBox::positionComboBoxText (juce::ComboBox& box, juce::Label& textLabel)
{
    // Leaves the arrow zone free: a width of 60 gives the label 53. The jmin keeps a box narrower
    // than the zone at 0 instead of a negative width.
    textLabel.setBounds (0, 0, box.getWidth() - juce::jmin (box.getWidth(), arrowZoneWidth), box.getHeight());
    textLabel.setFont (BoxFont());
}

juce::PopupMenu::Options MyComboBox::GetPopupOptions()
{
    // The item text with the most characters decides, measured in the label's font.
    juce::String longest;
    for (int i = 0; i < getNumItems(); ++i)
        if (const auto text = getItemText (i); text.length() > longest.length())
            longest = text;

    // Rounded up, so a text 83.2 wide counts as 84; a box without items gives 0.
    const int textWidth = juce::roundToInt (std::ceil (BoxFont().getStringWidthFloat (longest)));

    return juce::PopupMenu::Options()
        .withTargetComponent (this)
        .withParentComponent (popupParent)
        .withItemThatMustBeVisible (getSelectedId())
        .withInitiallySelectedItem (getSelectedId())
        .withMinimumWidth (juce::jmax (getWidth() - 2, textWidth))
        .withMinimumNumColumns (minimumColumns);
}

juce::PopupMenu::Options MyComboBox::getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&)
{
    return GetPopupOptions();
}

juce::Font MyComboBox::getPopupMenuFont()
{
    return PopupFont();
}

void MyComboBox::drawLabel (juce::Graphics& g, juce::Label& textLabel)
{
    // The text label is a child of the box and so draws through this look and feel, whether or not
    // the outline is shown.
    juce::LookAndFeel_V4::drawLabel (g, textLabel);
}
