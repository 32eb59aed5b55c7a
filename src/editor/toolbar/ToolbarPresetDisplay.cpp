/*
 * Paints the preset name over one of two picture sets and turns clicks into change messages. The
 * item listens to itself as a button: the press records whether the drop list is showing, and the
 * click that follows uses that record to decide whether to send the message.
 */
#include "editor/toolbar/ToolbarPresetDisplay.h"

#include "core/JYCore.h"
#include "editor/GuiManager.h"
#include "editor/toolbar/ToolbarPictures.h"
#include "presets/PresetManager.h"

ToolbarPresetDisplay::ToolbarPresetDisplay (JYCore& c) : MyBorderToolbarItem (itemId, "Preset"), core (c)
{
    normalImages.SetComponent (this);
    modifiedImages.SetComponent (this);
    ToolbarPictures::LoadStates (normalImages, "tb_preset_normal");
    ToolbarPictures::LoadStates (modifiedImages, "tb_preset_modified");
    addListener (this);
}

ToolbarPresetDisplay::~ToolbarPresetDisplay()
{
    removeListener (this);
}

juce::String ToolbarPresetDisplay::PlaceholderText()
{
    return "<" + TRANS ("Select Preset") + ">";
}

bool ToolbarPresetDisplay::getToolbarItemSizes (int, bool isVertical, int& preferredSize, int& minSize,
                                                int& maxSize)
{
    if (isVertical)
        return false;

    // Equal sizes keep the toolbar from stretching the item. The width comes from the first normal
    // picture, which the constructor has loaded by then.
    preferredSize = minSize = maxSize = normalImages.GetNaturalBounds (0).getWidth();
    return true;
}

void ToolbarPresetDisplay::paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver,
                                            bool isMouseDown)
{
    // Only states 0 to 2 are loaded, and this choice stays within them, whereas StateIndex can
    // also answer 3.
    const int state = isMouseDown ? 2 : (isMouseOver ? 1 : 0);
    (showsModified ? modifiedImages : normalImages).Draw (g, state, false, 0.0f, juce::Rectangle<int> (width, height));

    // Black on the light fields; the pushed field is dark.
    g.setColour (state == 2 ? juce::LookAndFeel_V4().findColour (juce::ListBox::textColourId)
                            : juce::Colour (0xff000000));
    g.setFont (juce::Font (15.0f));
    g.drawText (displayText.isNotEmpty() ? displayText : PlaceholderText(), TextArea(),
                juce::Justification::centredLeft, true);
}

void ToolbarPresetDisplay::mouseDown (const juce::MouseEvent& e)
{
    auto* gui = core.GetGuiManager();
    auto* presets = gui != nullptr ? gui->GetPresetManager() : nullptr;
    // Recorded at the press, since the list may have closed by the time the click is reported.
    // Without a GUI or preset manager it is false, and the click sends its message.
    dropListWasShowing = presets != nullptr && presets->IsPresetDropListShowing();
    MyBorderToolbarItem::mouseDown (e);
}

void ToolbarPresetDisplay::buttonClicked (juce::Button*)
{
    // The click that closed the open drop list does not open it again.
    if (! dropListWasShowing)
        sendChangeMessage();
}
