#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYCore;

/** Shows a menu of the mapping and MPE tables synchronously at a screen point, through the instance's panel (which
    lets a presenter stand in for the popup); without a panel as a plain popup. Answers the chosen id, 0 for none.
    Message thread. */
int ShowCellMenu (JYCore* core, const juce::PopupMenu& menu, juce::Point<int> screenPoint);
