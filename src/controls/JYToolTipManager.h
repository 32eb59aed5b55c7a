#pragma once
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

class JYComponent;
class JYToolTip;

/** The value bubbles of one instance's panel controls (one manager per GuiManager, which is the bubbles' parent).

    A bubble (JYToolTip) shows a control's display name and the module's text for its value. It appears when the
    mouse rests on a control for the hover delay (ArmTip, from the tooltip window), follows the value while the
    player adjusts it (ShowValueTip, from the controls), fades shortly after, and can become a text field for the
    value (EditValue). There is at most one bubble per control; bubbles that are no longer shown are deleted by the
    prune timer.

    The mouse is read through a small seam (SetMouse) so that tests can place it without a display; the clock is the
    manager's and the bubbles' timers, whose callbacks tests may run directly (timerCallback is public).

    Message thread only. Bubbles hold their controls through weak references: a control destroyed while its bubble
    is up leaves a bubble that hides at the next prune.
*/
class JYToolTipManager : public juce::MultiTimer
{
public:
    static constexpr int pruneTimerId = 1;
    static constexpr int hoverTimerId = 2;
    static constexpr int pruneIntervalMs = 5000;

    /** Where the mouse is (screen coordinates) and whether a button is down. */
    struct Mouse
    {
        std::function<juce::Point<int>()> position;
        std::function<bool()> buttonDown;
    };

    /** Bubbles go into the parent. Starts the prune timer. */
    explicit JYToolTipManager (juce::Component* parent);

    /** Deletes every bubble. */
    ~JYToolTipManager() override;

    /** The mouse rests over a control (null: over none): the hover timer starts with the hover delay, unless the
        same control is armed already and the mouse moved less than 2 pixels. A control that shows no value tip
        and is not automatable is not armed. */
    void ArmTip (JYComponent* control);

    /** Shows or updates the control's bubble. Nothing after shut-down, for a control that shows no value tip,
        without a parent, or while a bubble is being edited. */
    void ShowValueTip (JYComponent* control, bool adjusting, bool hover);

    /** Opens the control's bubble (a new one when it has none) as a text field for its value. */
    void EditValue (JYComponent* control);

    /** Deletes every bubble (the user interface shuts down). */
    void CloseAll();

    /** After shut-down no bubble is shown. */
    void SetShutDown (bool isShutDown) noexcept { shutDown = isShutDown; }
    bool IsShutDown() const noexcept { return shutDown; }

    void SetHoverDelay (int milliseconds) noexcept { hoverDelay = milliseconds; }
    int GetHoverDelay() const noexcept { return hoverDelay; }

    /** Set while a preset is being applied: no bubble is shown for the values it sets. */
    void SetBusy (bool isBusy) noexcept { busy = isBusy; }
    bool IsBusy() const noexcept { return busy; }

    /** Set while a bubble is being edited. */
    void SetEditing (bool isEditing) noexcept { editing = isEditing; }
    bool IsEditing() const noexcept { return editing; }

    /** The control's bubble, or null. */
    JYToolTip* FindTip (const JYComponent* control) const;
    int GetNumTips() const;

    JYComponent* GetArmedControl() const;
    juce::Component* GetParent() const { return parent.getComponent(); }

    /** The mouse seam: empty functions read JUCE's main mouse source. */
    void SetMouse (Mouse newMouse) { mouse = std::move (newMouse); }
    juce::Point<int> GetMousePosition() const;
    bool IsMouseButtonDown() const;

    /** Whether two mouse positions lie less than 2 pixels apart (the distance truncated to an integer). */
    static bool IsNear (juce::Point<int> a, juce::Point<int> b);

    // juce::MultiTimer: 1 prunes, 2 shows the hover bubble.
    void timerCallback (int timerId) override;

private:
    JYToolTip* AddTip (JYComponent& control, bool adjusting, bool hover);
    void Prune();

    bool shutDown = false;
    juce::Array<juce::WeakReference<JYToolTip>> bubbles;
    juce::Component::SafePointer<juce::Component> parent;
    juce::WeakReference<JYComponent> armedControl;
    juce::Point<int> armedMousePosition;
    int hoverDelay = 700;
    bool editing = false;
    bool busy = false;
    Mouse mouse;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYToolTipManager)
};
