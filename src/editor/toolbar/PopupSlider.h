#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class JYCore;
class JYSlider;

/** A small horizontal slider that opens over the editor (ShowPopupAt), reports every value change as a change
    message and closes itself when the player presses anywhere outside it. Closing only removes it from its parent;
    its owner keeps it for the next opening. Message thread. */
class PopupSlider : public juce::Component,
                    public juce::Slider::Listener,
                    public juce::ChangeBroadcaster
{
public:
    /** The range is minimum to maximum in ten steps. */
    PopupSlider (JYCore& core, double minimum, double maximum);

    /** Stops listening to the desktop's mouse first, so that a popup deleted while open hears nothing more. */
    ~PopupSlider() override;

    double GetValue() const;

    /** Sets the slider without a notification. */
    void SetValue (double value);

    JYSlider& GetSlider() noexcept { return *slider; }

    /** Whether the popup hears the desktop's presses (it is open). */
    bool IsListeningToDesktop() const noexcept { return listening; }

    void paint (juce::Graphics& g) override;

    /** Heard as a global mouse listener: a press outside the popup closes it. */
    void mouseDown (const juce::MouseEvent& e) override;

    void sliderValueChanged (juce::Slider*) override;

private:
    friend void ShowPopupAt (juce::Component& popup, juce::Component& anchor, juce::Point<int> point);
    void StartListening();
    void StopListening();

    std::unique_ptr<JYSlider> slider;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupSlider)
};

/** Opens a popup at a point in the anchor's coordinates, inside the nearest GuiManager above the anchor (or the
    anchor's top-level component), on top. A PopupSlider starts listening to the desktop's presses. */
void ShowPopupAt (juce::Component& popup, juce::Component& anchor, juce::Point<int> point);
