#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The controls a settings page owns, kept in the order they were made and found by component name. Message
    thread. */
class PrefPageControls
{
public:
    /** Takes a control into the list (which owns it) and answers it with its own type. */
    template <typename Control>
    Control* Keep (Control* control)
    {
        controls.add (control);
        return control;
    }

    /** A button of the given type named `name`, captioned with the translated text ("-" captions it with its
        name), placed on the page and heard by the listener. */
    template <typename ButtonType>
    ButtonType& AddButton (juce::Component& page, juce::Button::Listener& listener, const juce::String& name,
                           const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto* button = Keep (new ButtonType (text == "-" ? name : TRANS (text)));
        button->setName (name);
        button->setBounds (bounds);
        button->addListener (&listener);
        page.addAndMakeVisible (button);
        return *button;
    }

    juce::Component* Find (const juce::String& name) const
    {
        for (auto* control : controls)
            if (control->getName() == name)
                return control;
        return nullptr;
    }

private:
    juce::OwnedArray<juce::Component> controls;
};
