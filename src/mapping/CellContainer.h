#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** Holds one editor in a table cell, centred; with stretching, the editor takes the cell's width less 4 pixels,
    but never less than a minimum (it may then overhang the cell on both sides). Owns the editor. Message thread. */
class CellContainer : public juce::Component
{
public:
    CellContainer (std::unique_ptr<juce::Component> child, bool stretch, int minimumWidth);

    juce::Component* GetChild() const noexcept { return child.get(); }

    template <typename Type>
    Type* GetChildAs() const noexcept { return dynamic_cast<Type*> (child.get()); }

    void resized() override;

private:
    std::unique_ptr<juce::Component> child;
    bool stretch;
    int minimumWidth;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CellContainer)
};
