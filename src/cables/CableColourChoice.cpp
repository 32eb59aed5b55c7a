/*
 * Shows a row of colour swatches as one popup menu item and turns a click into a stored colour and
 * a random flag. Sizing, painting and hit testing share one layout, a 4 pixel margin followed by
 * cells of swatchSize with the random cell after the last swatch, so a change to one must be made
 * in the others too. A click stores the choice before it ends the menu.
 */
#include "cables/CableColourChoice.h"

// The false turns off automatic triggering: a click does not end the menu until mouseUp calls
// triggerMenuItem.
CableColourChoice::CableColourChoice (juce::Colour initialColour, bool initialRandom)
    : juce::PopupMenu::CustomComponent (false),
      colour (initialColour),
      random (initialRandom)
{
}

void CableColourChoice::Choose (juce::Colour chosen, bool chooseRandom) noexcept
{
    colour = chosen;
    random = chooseRandom;
}

const juce::Array<juce::Colour>& CableColourChoice::Swatches()
{
    static const juce::Array<juce::Colour> swatches {
        juce::Colour (0xFFF0EB26), juce::Colour (0xFFE8452C), juce::Colour (0xFFF08A24), juce::Colour (0xFF4FC244),
        juce::Colour (0xFF2FB5C9), juce::Colour (0xFF3C6FE0), juce::Colour (0xFF9A4FE0), juce::Colour (0xFFE04FA8),
        juce::Colour (0xFFEDEDED), juce::Colour (0xFF7A7A7A)
    };
    return swatches;
}

void CableColourChoice::getIdealSize (int& idealWidth, int& idealHeight)
{
    // Ten swatches and the random cell give 11 * 22 + 8 = 250 pixels, the 8 being both margins.
    idealWidth = (Swatches().size() + 1) * swatchSize + 8;
    idealHeight = swatchSize + 8;
}

void CableColourChoice::paint (juce::Graphics& g)
{
    const auto& swatches = Swatches();
    for (int i = 0; i <= swatches.size(); ++i)
    {
        const juce::Rectangle<float> cell ((float) (4 + i * swatchSize), 4.0f, (float) swatchSize, (float) swatchSize);
        const auto inner = cell.reduced (2.0f);

        if (i < swatches.size())
        {
            g.setColour (swatches[i]);
            g.fillRoundedRectangle (inner, 3.0f);
        }
        else
        {
            // The random cell: four corners of other colours.
            const auto half = inner.getWidth() / 2.0f;
            for (int q = 0; q < 4; ++q)
            {
                // Steps of three through ten swatches pick entries 0, 3, 6 and 9; the modulo keeps
                // the index valid if the list shrinks.
                g.setColour (swatches[(q * 3) % swatches.size()]);
                g.fillRect (inner.getX() + (float) (q % 2) * half, inner.getY() + (float) (q / 2) * half, half, half);
            }
        }

        const bool chosen = i < swatches.size() ? (! random && swatches[i] == colour) : random;
        g.setColour (chosen ? juce::Colours::white : juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (inner, 3.0f, chosen ? 2.0f : 1.0f);
    }
}

void CableColourChoice::mouseUp (const juce::MouseEvent& e)
{
    // Division truncates toward zero, so x = 3 would also give cell 0; the e.x < 4 test below
    // rejects the left margin. From x = 246 the cell is 11, past the random cell, and is rejected
    // too.
    const int cell = (e.x - 4) / swatchSize;
    const auto& swatches = Swatches();
    if (e.x < 4 || cell < 0 || cell > swatches.size())
        return;

    // The random cell stores a real swatch as well, so GetColour gives a usable colour either way.
    if (cell < swatches.size())
        Choose (swatches[cell], false);
    else
        Choose (swatches[juce::Random::getSystemRandom().nextInt (swatches.size())], true);

    triggerMenuItem();
}

CableColourChoice* FindCableColourChoice (const juce::PopupMenu& menu)
{
    // The true makes the iterator enter submenus, where the item may sit.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (auto* choice = dynamic_cast<CableColourChoice*> (it.getItem().customComponent.get()))
            return choice;
    return nullptr;
}
