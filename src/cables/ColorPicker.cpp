/*
 * Picks a colour from a palette image by reading the pixel under a mouse press, and wraps that
 * picker as a popup menu item or as a panel floating over a window. A press or the random button
 * first settles colour, isRandom and swatchPicked; Close() then announces the outcome, so
 * listeners read those fields from their callback. The menu item turns the message into a menu
 * result, while the square and the circle copy the choice and send a message of their own. A
 * floating picker also depends on a global mouse listener, added on opening and removed on
 * closing.
 */
#include "cables/ColorPicker.h"

#include "dialogs/DialogHub.h"
#include "graphics/SharedImageCache.h"

#include <OxnelBinaryData.h>

namespace
{
constexpr int randomButtonX = 5;
constexpr int randomButtonY = 101;
constexpr int randomButtonWidth = 77;
constexpr int randomButtonHeight = 19;
constexpr int checkSize = 5;

/** A copy of the shared drawable of an SVG text (parsed once for the process), or null. */
std::unique_ptr<juce::Drawable> SharedDrawableCopy (const char* data, int size)
{
    auto* shared = SharedImageCache::Find (data, size);
    if (shared == nullptr)
        return nullptr;

    // The copy is taken while the shared drawable is still held; after Release only the caller's
    // own copy may be used.
    auto copy = shared->createCopy();
    SharedImageCache::Release (shared);
    return copy;
}
} // namespace

//==================================================================================================================
// ColorPicker

ColorPicker::ColorPicker()
{
    // Placed at the top left without resizing, a picture pixel has the same coordinates as the
    // component point showing it. mouseDown relies on this when it looks up a colour.
    setImage (juce::ImageCache::getFromMemory (OxnelBinaryData::colour_palette_png,
                                               OxnelBinaryData::colour_palette_pngSize),
              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop | juce::RectanglePlacement::doNotResize);
    setSize (width, height);

    auto normal = SharedDrawableCopy (OxnelBinaryData::random_button_normal_svg,
                                      OxnelBinaryData::random_button_normal_svgSize);
    auto hover = SharedDrawableCopy (OxnelBinaryData::random_button_hover_svg,
                                     OxnelBinaryData::random_button_hover_svgSize);
    auto pushed = SharedDrawableCopy (OxnelBinaryData::random_button_pushed_svg,
                                      OxnelBinaryData::random_button_pushed_svgSize);
    // The button makes its own copies of the drawables, so the three local ones may go at the end
    // of the constructor.
    randomButton.setImages (normal.get(), hover.get(), pushed.get());
    randomButton.setBounds (randomButtonX, randomButtonY, randomButtonWidth, randomButtonHeight);
    randomButton.addListener (this);
    addAndMakeVisible (randomButton);
}

ColorPicker::~ColorPicker()
{
    // The desktop keeps a plain pointer, which would dangle if the picker were destroyed while
    // open. Removing a listener that is not registered does nothing.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    randomButton.removeListener (this);
}

void ColorPicker::Close()
{
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);

    // The message is delivered asynchronously: listeners run after Close() has returned, and
    // several sends before delivery arrive as one.
    sendChangeMessage();
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void ColorPicker::mouseDown (const juce::MouseEvent& e)
{
    // A floating picker hears presses on other components too, so the position is converted from
    // the event's component to the picker's coordinates.
    const auto position = e.getEventRelativeTo (this).position.toInt();

    // A press on the visible button must not close the picker here, since the button reports its
    // click only when the mouse is released.
    if (randomButton.isVisible() && randomButton.getBounds().contains (position))
        return;

    swatchPicked = false;
    const auto picture = getImage();
    // Both bounds matter because component and picture may differ in size: in a menu the picker is
    // 100 high, so y = 110 fails the first test whatever the picture holds there.
    if (getLocalBounds().contains (position) && picture.getBounds().contains (position))
    {
        const auto pixel = picture.getPixelAt (position.x, position.y);
        // Only a fully opaque pixel counts as a swatch. With alpha 254 the colour and isRandom
        // stay as they were, and the picker still closes.
        if (pixel.getAlpha() == 255)
        {
            colour = pixel;
            isRandom = false;
            swatchPicked = true;
        }
    }

    Close();
}

void ColorPicker::buttonClicked (juce::Button* button)
{
    if (button != &randomButton)
        return;

    isRandom = true;
    swatchPicked = false;
    Close();
}

void ShowColorPicker (ColorPicker& picker, juce::Component& anchor, juce::Point<int> point)
{
    auto& desktop = juce::Desktop::getInstance();
    // Removing before adding leaves one registration even when the picker is opened again while it
    // is already showing.
    desktop.removeGlobalMouseListener (&picker);
    desktop.addGlobalMouseListener (&picker);

    juce::Component* parent = dynamic_cast<DialogHub*> (&anchor) != nullptr ? &anchor : DialogHub::Find (&anchor);
    if (parent == nullptr)
        parent = anchor.getTopLevelComponent();

    // The whole palette stays inside the parent: moved left and up as far as needed, its top-left corner never
    // outside.
    auto position = parent->getLocalPoint (&anchor, point);
    // In a parent 400 wide, a picker 351 wide asked for at x = 100 moves to 49. In a parent 300
    // wide the limit is -51, which the outer jmax raises to 0.
    position.x = juce::jmax (0, juce::jmin (position.x, parent->getWidth() - picker.getWidth()));
    position.y = juce::jmax (0, juce::jmin (position.y, parent->getHeight() - picker.getHeight()));
    picker.setVisible (true);
    parent->addAndMakeVisible (picker);
    picker.setTopLeftPosition (position);
}

//==================================================================================================================
// PopupColorPicker

PopupColorPicker::PopupColorPicker() : juce::PopupMenu::CustomComponent (false)
{
    // Cutting the height from 125 to 100 leaves out the button's strip, which starts at y = 101.
    // The false given to the base class stops a click from ending the menu by itself, so
    // changeListenerCallback decides how it ends.
    picker.setSize (picker.getWidth(), menuHeight);
    picker.GetRandomButton().setVisible (false);
    picker.addChangeListener (this);
    addAndMakeVisible (picker);
}

PopupColorPicker::~PopupColorPicker()
{
    picker.removeChangeListener (this);
}

void PopupColorPicker::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = picker.getWidth();
    idealHeight = menuHeight;
}

void PopupColorPicker::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &picker)
        return;

    // A swatch ends the menu with the item's result; a press beside the swatches only closes it.
    if (picker.WasSwatchPicked())
        triggerMenuItem();
    else
        juce::PopupMenu::dismissAllActiveMenus();
}

PopupColorPicker* FindPopupColorPicker (const juce::PopupMenu& menu)
{
    // The true makes the iterator enter submenus. The first match is returned, and it still
    // belongs to its menu item, so the pointer is good only while an item holds it.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (auto* item = dynamic_cast<PopupColorPicker*> (it.getItem().customComponent.get()))
            return item;
    return nullptr;
}

//==================================================================================================================
// ColorSquare

ColorSquare::ColorSquare (juce::Colour initialColour, juce::Colour hoverBorder)
    : colour (initialColour),
      hoverBorderColour (hoverBorder)
{
    picker.addChangeListener (this);
}

ColorSquare::~ColorSquare()
{
    picker.removeChangeListener (this);
}

void ColorSquare::paint (juce::Graphics& g)
{
    if (isRandom)
    {
        for (int y = 0; y < getHeight(); y += checkSize)
            for (int x = 0; x < getWidth(); x += checkSize)
            {
                // Column plus row decides the colour: at x = 10, y = 5 the sum is 2 + 1 = 3, which
                // is odd and gives black.
                g.setColour (((x / checkSize + y / checkSize) % 2) == 0 ? juce::Colours::white : juce::Colours::black);
                g.fillRect (x, y, checkSize, checkSize);
            }
    }
    else
    {
        g.fillAll (colour);
    }

    if (borderWidth > 0)
    {
        g.setColour (isHovered ? hoverBorderColour : borderColour);
        g.drawRect (getLocalBounds(), borderWidth);
    }
}

void ColorSquare::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    // Without a border, hovering changes nothing visible.
    if (borderWidth > 0)
        repaint();
}

void ColorSquare::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    if (borderWidth > 0)
        repaint();
}

void ColorSquare::mouseUp (const juce::MouseEvent&)
{
    // The picker starts from the current values, so closing it without a pick hands the same
    // values back.
    picker.colour = colour;
    picker.isRandom = isRandom;
    ShowColorPicker (picker, *this, { 0, getHeight() });
}

void ColorSquare::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &picker)
    {
        colour = picker.colour;
        isRandom = picker.isRandom;
    }

    // This also runs after a closing press that picked nothing; colour and isRandom are then
    // unchanged.
    repaint();
    sendChangeMessage();
}

//==================================================================================================================
// ColorCircle

ColorCircle::ColorCircle() : ColorSquare (juce::Colour (0xFFFF0000), juce::Colour (0xFFFFFFFF))
{
    randomIcon.SetStateSvg (JYImageSet::normal, OxnelBinaryData::random_color_icon_svg,
                            OxnelBinaryData::random_color_icon_svgSize);
}

void ColorCircle::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();

    if (isRandom)
    {
        randomIcon.Draw (g, JYImageSet::normal, false, 0.0f, bounds);
    }
    else
    {
        g.setColour (colour);
        g.fillEllipse (bounds.toFloat());
    }

    if (borderWidth > 0)
    {
        g.setColour (isHovered ? hoverBorderColour : borderColour);
        // A stroke is centred on its path, so the ellipse shrinks by half the border: a width of 2
        // insets it by 1 and keeps the outer edge within the bounds.
        g.drawEllipse (bounds.toFloat().reduced ((float) borderWidth * 0.5f), (float) borderWidth);
    }
}
