#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"
#include "graphics/JYImageSet.h"

class Cable;
class CableMgr;
class JYJack;

/** A jack platter: one spot on the module's panel that holds several jacks of one kind (JYHost position 200 makes
    it, 199 puts jacks on it). Closed, it shows one socket with the plug end of its first connected cable; opened,
    it grows into a round platter above the panel and lays its jacks out on a circle, each cable's jack turned
    toward the cable's other end. It keeps one free jack available: when all its jacks are plugged it asks the
    module for another (owner record position 51), and above six jacks it gives back jacks that become free
    (position 52). Drags, drops and clicks on its body go to the cable layer, which takes a platter as its first
    free jack.

    The platter owns its jacks: they are its children and it deletes them. A jack taken off waits 200 ms before it
    is deleted (timer 13), but leaves the panel registry and the cable layer's jack list at once.

    Timers: 10 the delayed open after a drag hovered (2000 ms), 11 an animation step (40 ms), 12 the close check
    while open (200 ms, 2200 ms after a touch), 13 the deletion of jacks taken off (200 ms).

    Without a cable layer it still opens and closes (in the panel's coordinates) and forwards its mouse events;
    steps that need the layer are skipped and no cable menu opens.

    Message thread only.
*/
class JYMultiJack : public juce::Component,
                    public JYComponent,
                    public juce::MultiTimer,
                    public juce::ComponentListener,
                    public juce::SettableTooltipClient
{
public:
    static constexpr int delayedOpenTimer = 10;
    static constexpr int animationTimer = 11;
    static constexpr int closeCheckTimer = 12;
    static constexpr int deletionTimer = 13;
    static constexpr int animationMs = 300;

    /** The most jacks a platter is ever grown to on request (EnsureJackCount). */
    static constexpr int maxJacks = 128;

    JYMultiJack (JYCore& core, int32_t kind);

    /** Deletes every contained jack, then every jack taken off. */
    ~JYMultiJack() override;

    //==============================================================================================================
    // Jacks

    /** Takes a jack: hidden, appended, made a child in front of the earlier jacks at (0, 0); with a platter skin
        the jack takes the first jack's size and the skin. */
    virtual void AddJack (JYJack* jack);

    int GetNumJacks() const noexcept { return jacks.size(); }
    JYJack* GetJack (int index) const;
    int IndexOfJack (const JYJack* jack) const;
    JYJack* FindJackById (int32_t jackId) const;

    /** Moves a jack to a position of the list (later ones shift); false outside the list or when it is there. */
    bool MoveJack (JYJack* jack, int index);

    int CountUsedJacks() const;
    bool HasAnyCable() const;
    JYJack* FirstConnectedJack() const;

    /** The first jack without a cable; when all are used, a new jack (GrowForNewCable with undo). */
    JYJack* FindFreeJack();

    /** Asks the module for one more jack (record position 51); with recordUndo a jack-added step is recorded. The
        new jack, or null (no record, no jack, or a jack that is not on this platter). */
    JYJack* GrowForNewCable (bool recordUndo);

    /** Takes a free jack off: the module is told (record position 52) and its answer returned; with recordUndo a
        jack-removed step is recorded while the jack is still on the platter; the jack leaves the registry, the
        layer's list and the platter, and is deleted 200 ms later. False when the jack is not on the platter. */
    bool RemoveFreeJack (int32_t jackId, bool recordUndo);

    /** Asks the module for jacks until n jacks were asked for (n − the count at the call), without undo; never
        beyond maxJacks. */
    void EnsureJackCount (int n);

    /** The growth rule after a jack was plugged: all jacks used and no drag running → one more jack. */
    void JackConnected (bool recordUndo);

    /** The shrink rule after a jack was unplugged: more than 6 jacks, at least two free and no drag running → the
        jack is taken off. */
    void JackDisconnected (int32_t jackId, bool recordUndo);

    /** Gives a contained jack another control id, keeping the panel registry sorted by id (the jack leaves it, takes
        the id and enters again). */
    void GiveJackId (JYJack& jack, int32_t id);

    const juce::Array<juce::WeakReference<JYJack>>& GetJacksAwaitingDeletion() const noexcept { return awaitingDeletion; }

    //==============================================================================================================
    // Opening and closing

    /** Opens the platter (touch: the close check waits 2200 ms instead of 200). */
    void StartAnimation (bool openedByTouch);

    /** Closes the platter. */
    void Collapse();

    /** The open bounds: the current bounds grown by one jack on every side, and for more than 6 jacks until jacks
        1.5 widths apart fit on the circle. */
    juce::Rectangle<int> GetExpandedBounds() const;

    /** One animation step: the bounds move toward the target and the jacks are laid out on the circle. */
    void LayoutJacks();

    bool IsOpen() const noexcept { return open; }
    bool IsAnimating() const noexcept { return animating; }
    bool IsHovered() const noexcept { return hover; }
    bool IsDimmed() const noexcept { return dimmed; }
    void SetDimmed (bool on) noexcept { dimmed = on; }
    juce::Rectangle<int> GetHomeBounds() const noexcept { return homeBounds; }
    juce::Rectangle<int> GetTargetBounds() const noexcept { return targetBounds; }

    /** The drag-hover mark of a cable drag (timer 10 opens the platter after 2000 ms). */
    void SetDragHover (bool on);

    void RepaintCables();
    void RelayoutCables();

    int32_t GetKind() const noexcept { return kind; }
    int GetPartnerKind() const;

    /** The component in whose coordinates the platter opens: the cable layer, or the panel without one. */
    juce::Component* GetOpenSpace() const;

    /** The right-click menu: the colour of the platter's cables (or of new cables) and "Disconnect Cables". */
    void ShowCableMenu (juce::Point<int> point);

    CableMgr* GetCableMgr() const;

    /** Moves the time base of the animation (tests). */
    void SetAnimationStartForTesting (juce::int64 startMs) noexcept { animationStartMs = startMs; }

    //==============================================================================================================
    // JYComponent
    void DeleteControl() override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override;
    void SetName (const juce::String& name) override;
    bool WantsMouseClicks() const override { return true; }

    // juce::Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void resized() override;
    void moved() override;

    // juce::MultiTimer
    void timerCallback (int timerId) override;

    // juce::ComponentListener
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    // juce::TooltipClient
    juce::String getTooltip() override;

    JUCE_DECLARE_WEAK_REFERENCEABLE (JYMultiJack)

private:
    /** Usable: dimmed by the cable layer, or enabled with all its parents. */
    bool IsUsable() const;

    /** The home bounds in the open space's coordinates. */
    juce::Rectangle<int> HomeInOpenSpace() const;

    void ForwardMoveOfEvent (const juce::MouseEvent& e);
    void OpenOrCloseByClick (const juce::MouseEvent& e);

    JYImageSet images;
    JYImageSet platterImages;
    bool dimmed = false;
    bool hover = false;
    bool open = false;
    bool animating = false;
    juce::Array<juce::WeakReference<JYJack>> jacks;
    juce::Array<juce::WeakReference<JYJack>> awaitingDeletion;
    int32_t kind = 0;
    juce::Rectangle<int> homeBounds;
    juce::Rectangle<int> startBounds;
    juce::int64 animationStartMs = 0;
    juce::Rectangle<int> targetBounds;
    bool dragging = false;
    juce::WeakReference<JYJack> dragJack;
    bool openedByThisPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYMultiJack)
};
