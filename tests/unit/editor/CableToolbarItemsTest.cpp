// The toolbar's cable items: which builds have them, the colour item with its picker, the transparency button with
// its slider, the show/hide toggle, and what the toolbar does with each of them.

#include <gtest/gtest.h>

#include "controls/JYSlider.h"
#include "editor/GuiManager.h"
#include "editor/JYToolbar.h"
#include "editor/toolbar/CableToolbarItems.h"
#include "editor/toolbar/CustomToolbarToggle.h"
#include "editor/toolbar/JYToolbarItemFactory.h"
#include "support/CablePanel.h"
#include "support/EditorFixture.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;

namespace
{
using Ids = JYToolbarItemFactory::ItemIds;

juce::Array<int> ItemIds (const JYToolbar& toolbar)
{
    juce::Array<int> ids;
    for (int i = 0; i < toolbar.getNumItems(); ++i)
        ids.add (toolbar.getItemId (i));
    return ids;
}

/** A press on a component, as the desktop hands it to its mouse listeners. */
juce::MouseEvent PressOn (juce::Component& component, juce::Point<float> at = { 5.0f, 5.0f })
{
    return { juce::Desktop::getInstance().getMainMouseSource(), at, SyntheticMouse::Left(),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time(), at,
             juce::Time(), 1, false };
}

/** A click on a toolbar item that works as a button: the press, then the click the button reports. */
void ClickItem (juce::Button& item)
{
    static_cast<juce::Component&> (item).mouseDown (PressOn (item));
    item.triggerClick();
    PumpMessages();
}

/** An instance with the cable layer, its editor hub laid out at a size that shows the whole toolbar. */
struct CableToolbar
{
    CableToolbar()
    {
        gui.setSize (1200, 700);
        toolbar.setBounds (0, 0, 1200, 37);
        PumpMessages(); // the start-up's refreshes are done before the test begins
    }

    CablePanel panel;
    GuiManager& gui = panel.Probe().Gui();
    JYToolbar& toolbar = gui.GetToolbar();
    CableMgr& layer = *panel.Layer();
};
} // namespace

TEST (CableToolbarItems, OnlyTheCablesBuildHasThem)
{
    {
        CableToolbar cables;
        const auto ids = ItemIds (cables.toolbar);
        const int at = ids.indexOf (Ids::transparency);
        ASSERT_GE (at, 0);
        EXPECT_EQ (ids[at - 1], (int) Ids::midiPanic);
        EXPECT_EQ (ids[at + 1], (int) Ids::cableColour);
        EXPECT_EQ (ids[at + 2], (int) Ids::showCables);
        EXPECT_EQ (ids[at + 3], (int) Ids::qwertyKeyboard);

        EXPECT_NE (dynamic_cast<CustomTransparencyButton*> (cables.toolbar.FindItem (Ids::transparency)), nullptr);
        EXPECT_NE (dynamic_cast<CustomToolbarColorPicker*> (cables.toolbar.FindItem (Ids::cableColour)), nullptr);
        EXPECT_EQ (cables.toolbar.FindItem (Ids::cableColour)->getTooltip(), "Cable Color");
        EXPECT_EQ (cables.toolbar.FindItem (Ids::showCables)->getTooltip(), "Show/Hide Cables (ctrl + D)");
        auto* transparency = dynamic_cast<CustomTransparencyButton*> (cables.toolbar.FindItem (Ids::transparency));
        EXPECT_TRUE (transparency->GetImageSet().HasStateImage (0, 2));
        EXPECT_EQ (transparency->GetImageSet().GetNaturalBounds().getWidth(), 38);
    }

    CablePanel product (false);
    const auto ids = ItemIds (product.Probe().Gui().GetToolbar());
    for (int id : { 17, 18, 19 })
        EXPECT_FALSE (ids.contains (id)) << id;
}

TEST (CableToolbarItems, TheColourItemOpensItsPickerAndTheLayerTakesThePick)
{
    CableToolbar cables;
    auto& item = dynamic_cast<CustomToolbarColorPicker&> (*cables.toolbar.FindItem (Ids::cableColour));
    auto& circle = item.GetCircle();
    auto& picker = circle.GetPicker();

    int preferred = 0, minimum = 0, maximum = 0;
    EXPECT_TRUE (item.getToolbarItemSizes (37, false, preferred, minimum, maximum));
    EXPECT_EQ (juce::Array<int> ({ preferred, minimum, maximum }), juce::Array<int> ({ 40, 40, 40 }));
    EXPECT_FALSE (item.getToolbarItemSizes (37, true, preferred, minimum, maximum)) << "no vertical toolbar";
    ASSERT_EQ (item.getHeight(), 37);
    EXPECT_EQ (circle.getBounds(), juce::Rectangle<int> (11, 10, 16, 16)) << "centred, one pixel to the left";
    bool clicks = true, childClicks = true;
    circle.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);

    // The refresh shows the layer's colour.
    cables.layer.SetCableColor (false, juce::Colour (0xFF123456));
    cables.toolbar.RefreshItems();
    EXPECT_EQ (circle.colour, juce::Colour (0xFF123456));
    EXPECT_FALSE (circle.isRandom);

    // A click opens the picker just below the item, inside the editor hub.
    ClickItem (item);
    ASSERT_EQ (picker.getParentComponent(), &cables.gui);
    EXPECT_EQ (picker.getPosition(), cables.gui.getLocalPoint (&item, juce::Point<int> (0, item.getHeight())));
    EXPECT_EQ (picker.colour, juce::Colour (0xFF123456));

    // A click on the item while it is open only closes it.
    item.mouseDown (PressOn (item));
    picker.mouseDown (PressOn (item));
    item.triggerClick();
    PumpMessages();
    EXPECT_EQ (picker.getParentComponent(), nullptr);

    // A pick: the circle, then the layer, take the colour.
    ClickItem (item);
    SyntheticMouse (picker).Down ({ 5.0f + 18.0f * 3.0f + 8.0f, 4.0f + 36.0f + 8.0f });
    PumpMessages();
    PumpMessages();
    EXPECT_EQ (circle.colour, juce::Colour (0xFFF0EB26));
    EXPECT_FALSE (cables.layer.IsRandomCableColor());
    EXPECT_EQ (cables.layer.GetNewCableColor(), juce::Colour (0xFFF0EB26));

    // Random: the circle shows the random icon and new cables get random colours.
    ClickItem (item);
    picker.GetRandomButton().triggerClick();
    PumpMessages();
    PumpMessages();
    EXPECT_TRUE (circle.isRandom);
    EXPECT_TRUE (cables.layer.IsRandomCableColor());
}

TEST (CableToolbarItems, TheTransparencyButtonOpensItsSliderAndTheLayerFollowsIt)
{
    CableToolbar cables;
    auto& button = dynamic_cast<CustomTransparencyButton&> (*cables.toolbar.FindItem (Ids::transparency));
    auto& slider = button.GetPopupSlider();
    EXPECT_DOUBLE_EQ (slider.GetValue(), 0.8) << "the layer's transparency";

    slider.SetValue (0.805);
    EXPECT_EQ (button.getTooltip(), "Transparency (80%)");

    SyntheticMouse mouse (button);
    mouse.Click ({ 5.0f, 5.0f });
    ASSERT_EQ (slider.getParentComponent(), &cables.gui);
    EXPECT_EQ (slider.getPosition(), cables.gui.getLocalPoint (&button, juce::Point<int> (0, button.getHeight())));
    EXPECT_FALSE (button.isDown()) << "never drawn pressed";

    slider.GetSlider().setValue (0.3, juce::sendNotificationSync);
    PumpMessages();
    PumpMessages();
    PumpMessages();
    EXPECT_FLOAT_EQ (cables.layer.GetTransparencyLevel(), 0.3f);

    // A click while it is open only closes it.
    button.mouseDown (PressOn (button));
    slider.mouseDown (PressOn (button));
    button.mouseUp (PressOn (button));
    EXPECT_EQ (slider.getParentComponent(), nullptr);

    // The refresh shows the layer's value.
    cables.layer.SetTransparencyLevel (0.6);
    cables.toolbar.RefreshItems();
    EXPECT_DOUBLE_EQ (slider.GetValue(), 0.6);
}

TEST (CableToolbarItems, TheToggleAndCtrlDShowAndHideTheCables)
{
    CableToolbar cables;
    auto& toggle = dynamic_cast<CustomToolbarToggle&> (*cables.toolbar.FindItem (Ids::showCables));
    cables.toolbar.RefreshItems();
    EXPECT_TRUE (toggle.IsOn());

    cables.toolbar.HandleItemClick (&toggle);
    EXPECT_FALSE (cables.layer.IsShowingCables());
    EXPECT_FALSE (toggle.IsOn());

    EXPECT_TRUE (cables.gui.perform (juce::ApplicationCommandTarget::InvocationInfo (GuiManager::cablesCommand)));
    EXPECT_TRUE (cables.layer.IsShowingCables());
    EXPECT_TRUE (toggle.IsOn()) << "the command refreshes the toolbar";
}
