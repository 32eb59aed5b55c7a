/*
 * Resizing first stretches the owned editor if asked, then centres it, since centring uses its
 * current size; a null editor leaves the cell empty.
 */
#include "mapping/CellContainer.h"

CellContainer::CellContainer (std::unique_ptr<juce::Component> editor, bool shouldStretch, int minimum)
    : child (std::move (editor)), stretch (shouldStretch), minimumWidth (minimum)
{
    if (child != nullptr)
        addAndMakeVisible (*child);
}

void CellContainer::resized()
{
    if (child == nullptr)
        return;

    if (stretch)
        child->setSize (juce::jmax (minimumWidth, getWidth() - 4), child->getHeight());

    child->setCentrePosition (getLocalBounds().getCentre());
}
