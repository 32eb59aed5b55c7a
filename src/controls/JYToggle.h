#pragma once
#include "controls/JYButton.h"

/** The on/off switch of the module's panel: a button that flips its state on the press, keeps it, stores it in
    presets, and can belong to a radio group (the toggles of one parent with the same group id) in which at most
    one toggle is on.

    Reports: a plain toggle reports its new state on the release; a radio toggle reports 1.0 on the press, and the
    toggles it switches off report 0.0 from their click handling. Every switch by the player records one undo step
    per toggle (old and new state) while "AddUndoForControls" is on; with the preference off the preset counts as
    changed instead, and the toggles still report their new states. A toggle's skip-next-undo flag swallows its
    next step (set on the siblings when a group switch must record a single step).

    Looks: the face images of the off state come from the skin section "button", those of the on state from
    "buttonDown"; the button's overlays and state colours serve the off state, the on overlays and on colours the
    on state (a colour with alpha 0 falls back to on colour 0, then to the button's state colour 0).

    While MIDI learn runs, a left press that makes the toggle the learn target only reaches the module.

    Everything runs on the message thread, except SetValueThreadSafe (see JYComponent).
*/
class JYToggle : public JYButton
{
public:
    explicit JYToggle (JYCore& core, int groupId = 0);
    ~JYToggle() override;

    /** Joins a radio group (an id above 0; others leave the toggle outside any group). */
    void SetRadioGroup (int groupId);
    int GetRadioGroup() const noexcept { return radioGroup; }
    bool IsInRadioGroup() const noexcept { return radioGroup != 0; }

    /** An on-state overlay, as JYButton::SetOverlay; filling one also shows the label. */
    void SetOnOverlay (const ResourceId& id, int state);

    /** The on colour of a state 0 to 3 (others are ignored); no repaint. */
    void SetOnColour (uint32_t argb, int state);
    uint32_t GetOnColour (int state) const noexcept;
    const JYImageSet& GetOnOverlay (int state) const { return onOverlays[(size_t) juce::jlimit (0, 3, state)]; }

    /** The base's thread-safe set. With the sibling flag, in a radio group and on the message thread, the other
        toggles of the group that the set switches off record no undo step, so the switch records one step. */
    void SetValueThreadSafe (double newValue, bool update, bool notifyOwner, bool siblingFlag, bool sendChange);

    //==============================================================================================================
    // JYButton
    void SetGroupMode (bool shouldBeInGroupMode) override;
    void UpdateHasOverlay() override;

    // JYComponent
    bool HasSavedValue() const override { return true; }
    void StoreValue (juce::ValueTree& state) override;
    void RestoreValue (const juce::ValueTree& state) override;
    void CollectSkinImages (juce::Array<KolvResource*>& resources) override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return "toggle"; }

    /** Value 1.0 for 0.5 and above, else 0.0, stored first. Update: a radio toggle cannot be switched off (the
        operation ends there) and is switched on with click notification (its siblings switch off); outside a
        group the state follows silently. Notify: the owner record hears a value it does not hold already, and the
        host parameter is told within a gesture of its own. Off the message thread only the owner record hears of
        it (the toggle keeps its value until the deferred command of the thread-safe setters reaches it). */
    void SetValue (double newValue, bool update, bool notifyOwner, bool sendChange) override;
    void SetNormalizedValue (double newValue, bool update, bool notifyOwner, bool sendChange) override;
    void SetValueThreadSafe (double newValue, bool update, bool notifyOwner, bool sendChange) override;

    //==============================================================================================================
    // juce::Component and juce::Button
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

protected:
    using juce::Button::clicked;

    /** A plain toggle reports its state; a radio toggle reported on the press. */
    void ReleasePress (const juce::MouseEvent& e) override;

private:
    /** The overlay and the label text of a state, on or off (while the label shows). */
    void PaintLabel (juce::Graphics& g, int state, bool on);

    /** Whether the preference "AddUndoForControls" is on. */
    static bool UndoForControls();

    JYImageSet onFaceImages;
    std::array<JYImageSet, numStates> onOverlays;
    std::array<ResourceId, numStates> onOverlayIds;
    std::array<uint32_t, numStates> onColours { 0xff000000u, 0u, 0u, 0u };
    int radioGroup = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYToggle)
};
