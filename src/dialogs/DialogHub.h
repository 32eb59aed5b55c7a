#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class SafeDialogManager;

/** The component that an instance's dialogs, pickers and popups sit in: the editor hub implements it, and the dialog
    kit, the colour picker and the popup slider find it among a component's parents instead of knowing the hub.
    Message thread. */
class DialogHub
{
public:
    virtual ~DialogHub() = default;

    /** The open dialogs of the instance and the dimming under modal ones; null while the hub is being destroyed. */
    virtual SafeDialogManager* GetDialogManager() const noexcept = 0;

    /** The nearest hub component around a component: its closest parent that is a hub, else the component itself
        when it is one; null when there is none. */
    static juce::Component* Find (juce::Component* component)
    {
        if (component == nullptr)
            return nullptr;

        for (auto* c = component->getParentComponent(); c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<DialogHub*> (c) != nullptr)
                return c;

        return dynamic_cast<DialogHub*> (component) != nullptr ? component : nullptr;
    }
};
