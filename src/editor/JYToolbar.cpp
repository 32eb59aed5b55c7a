#include "editor/JYToolbar.h"

JYToolbar::JYToolbar (JYCore& c) : core (c)
{
    setVertical (false);
    setStyle (juce::Toolbar::iconsOnly);
}

JYToolbar::~JYToolbar() = default;

void JYToolbar::FillItems() {}

void JYToolbar::ClearItems()
{
    clear();
}

void JYToolbar::RefreshItems() {}

void JYToolbar::ShowMPEItem (bool) {}
