#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class CableMgr;
class PanelEditorSide;
class JYContainer;

/** The right-click menu that jacks and platters share: a submenu with the colour picker ("Set Cable Color" over
    plugged cables, "Set Global Cable Color" for the colour of new cables) and the item that unplugs.

    Message thread only: the menu runs a modal loop, during which the jack or platter that opened it may go. */
namespace CableMenu
{
/** Item results. */
enum Result
{
    none = 0,
    colourChosen = 1,
    disconnect = 2
};

/** What the player chose, with the picker's colour and random choice. */
struct Choice
{
    int result = none;
    juce::Colour colour;
    bool random = false;
};

/** Shows the menu through the panel's menu seam at a point of the component that opens it. The disconnect item
    (its text given) is enabled only with cables. */
Choice Show (JYContainer& panel, juce::Component& owner, juce::Point<int> point, bool hasCables,
             const juce::String& disconnectText);

/** A colour chosen without cables: it becomes the colour of new cables, and the toolbar shows it. */
void SetColourOfNewCables (CableMgr& layer, PanelEditorSide* gui, const Choice& choice);
} // namespace CableMenu
