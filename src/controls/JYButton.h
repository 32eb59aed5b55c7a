#pragma once
#include <array>
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"
#include "graphics/JYImageSet.h"

class MidiLearnHooks;

/** The push button of the module's panel.

    A left press reports 1.0 and its release 0.0 to the owner record (callback 8) and, when the button is
    automatable, to its host parameter inside a change gesture opened by the press and closed by the release. A
    click that does not come from a held press (keyboard, accessibility, auto-repeat steps) reports 0.0 then 1.0,
    but only once 500 ms have passed since the last press. With auto-repeat the first repeat step ends the press
    state and every later one reports 0.0 then 1.0; the release of a held button always stops the repeats, reports
    0.0 and closes the gesture.

    Drag groups: a press on a button in group mode makes it the group; dragging over other group-mode buttons of
    the panel tells each of them (callback 50) that the gesture joined (14) or left (15) it; the pressed button's
    own record hears 13 at the press and 16 at the release.

    Looks: face images from the skin section "button", up to four overlay images (states 0 "normal", 1 "hover",
    2 "pushed", 3 "disabled"), and an optional label with its font, justification, area and state colours (a colour
    with alpha 0 stands for the state-0 colour).

    While MIDI learn runs, a left press that makes the button the learn target goes no further than the module (no
    press, no report, no gesture), and the learn overlay is drawn over the button. A release that opens the context
    menu touches the button no more once the module deleted it from within the menu.

    While the user-interface manager's modal-chooser flag is set the button still moves and keeps its value, but
    reports nothing. Everything runs on the message thread.
*/
class JYButton : public juce::Button, public JYComponent
{
public:
    static constexpr int numStates = 4;
    static constexpr int64_t clickDelayMs = 500;

    explicit JYButton (JYCore& core);
    ~JYButton() override;

    //==============================================================================================================
    // Added virtual operations

    virtual void SetGroupMode (bool shouldBeInGroupMode);

    /** Has overlay = any overlay image set holds an image. */
    virtual void UpdateHasOverlay();

    //==============================================================================================================
    /** An overlay of a state (0 to 3) from a module resource: a resource the manager holds fills the state's set
        (a use is kept), a zero id clears it, an id the manager does not hold changes nothing. Repaints. */
    void SetOverlay (const ResourceId& id, int state);

    void SetShowLabel (bool shouldShow);
    bool GetShowLabel() const noexcept { return showLabel; }

    /** A width other than 0 sets the label area, 0 switches it off. */
    void SetLabelArea (juce::Rectangle<int> area);
    bool HasLabelArea() const noexcept { return hasLabelArea; }
    juce::Rectangle<int> GetLabelArea() const noexcept { return labelArea; }

    /** Takes the typeface, height and style when any of them differs from the current font. */
    void SetLabelFont (const juce::String& typefaceName, int height, bool bold, bool italic);
    const juce::Font& GetLabelFont() const noexcept { return labelFont; }

    void SetLabelText (const juce::String& text);
    const juce::String& GetLabelText() const noexcept { return labelText; }

    void SetJustification (juce::Justification flags);
    juce::Justification GetJustification() const noexcept { return justification; }

    /** State colour 0, when it differs (repaints). */
    void SetNormalColour (uint32_t argb);

    /** The colour of a state 0 to 3 (others are ignored); no repaint. */
    void SetStateColour (uint32_t argb, int state);
    uint32_t GetStateColour (int state) const noexcept;

    /** Auto-repeat on: 500 ms before the first repeat, then every 150 ms. Off: no repeats. */
    void SetAutoRepeat (bool on);

    bool IsGroupMode() const noexcept { return groupMode; }
    bool IsPressed() const noexcept { return pressed; }
    bool HasOverlay() const noexcept { return hasOverlay; }
    const JYImageSet& GetOverlay (int state) const { return overlays[(size_t) juce::jlimit (0, 3, state)]; }
    const ResourceId& GetOverlayId (int state) const { return overlayIds[(size_t) juce::jlimit (0, 3, state)]; }
    int GetNumGroupMembers() const noexcept { return groupMembers.size(); }

    //==============================================================================================================
    // JYComponent
    void DeleteControl() override;
    bool HasSavedValue() const override { return false; }
    void CollectSkinImages (juce::Array<KolvResource*>& resources) override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return "button"; }
    bool ShowsValueTip() const override { return showsValueTip; }

    /** Value 1.0 for 0.5 and above (and for a value that is not a number), else 0.0. Update shows the button
        pressed or released; notify reports the value when the owner record's current value differs. The host
        parameter is not told. Off the message thread only the report is made (the button keeps its value until
        the deferred command of the thread-safe setters reaches it). */
    void SetValue (double newValue, bool update, bool notifyOwner, bool sendChange) override;
    double GetValue() const override { return value; }
    double GetNormalizedValue() const override { return value; }
    ControlValueScale GetValueScale() const override { return { ControlValueScale::Rule::identity }; }
    bool IsValueEditable() const override { return false; }

    //==============================================================================================================
    // juce::Component and juce::Button
    /** Both keep the enablement copy (JYComponent::RefreshEnabledCopy) as they tell the framework button. */
    void enablementChanged() override;
    void parentHierarchyChanged() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** The framework's click: a completed click, an auto-repeat step, a keyboard or accessibility click. */
    void clicked() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** The module's value text, else the button's own tooltip. */
    juce::String getTooltip() override;

protected:
    using juce::Button::clicked;

    /** The release of a press that the button holds (mouseUp of an enabled button; the module hears of the
        release afterwards): the framework's release, the reports, the end of the host gesture, a repaint. */
    virtual void ReleasePress (const juce::MouseEvent& e);

    /** An overlay of a state (0 to 3) into one of the overlay arrays and its ids: a zero id clears it, a resource
        the manager holds fills it (a use is kept), an id the manager does not hold changes nothing. Returns
        whether it was filled. No repaint. */
    bool PlaceOverlay (std::array<JYImageSet, numStates>& sets, std::array<ResourceId, numStates>& ids,
                       const ResourceId& id, int state);

    /** The modal-chooser flag of the user-interface manager: presses are not reported while it is set. */
    bool IsSilent() const;

    /** The mapping manager while MIDI learn runs and the button is automatable, else nullptr. */
    MidiLearnHooks* GetLearningMapping() const;

    /** Whether a left press is taken by MIDI learn: learning runs and the mapping manager accepts the button as
        its target (which makes it the target). Such a press goes no further than the module. */
    bool PressTakenByLearn (const juce::MouseEvent& e);

    /** The learn overlay over the button while MIDI learn runs. */
    void PaintLearnOverlay (juce::Graphics& g);

    /** Owner callback 8 with (value, 0, true, false), when there is an owner record. */
    void ReportValue (double v);

    /** Draws an overlay set at its natural size centred in the button, or into the label area. */
    void DrawOverlay (juce::Graphics& g, JYImageSet& overlay, int state);

    /** Draws the label text in a colour, into the label area or the whole button. */
    void DrawLabelText (juce::Graphics& g, juce::Colour colour);

    /** The state colour as a colour; alpha 0 falls back to state colour 0. */
    static juce::Colour PickColour (const std::array<uint32_t, numStates>& colours, int state);

    static void CollectIds (const std::array<ResourceId, numStates>& ids, juce::Array<KolvResource*>& resources);

    int64_t pressTime = 0;
    JYImageSet faceImages;
    bool pressed = false;
    bool hasOverlay = false;
    std::array<JYImageSet, numStates> overlays;
    std::array<ResourceId, numStates> overlayIds;
    bool showLabel = false;
    juce::String labelText;
    std::array<uint32_t, numStates> stateColours { 0xff000000u, 0u, 0u, 0u };
    juce::String fontName;
    juce::Font labelFont;
    float fontHeight = 0.0f;
    juce::Justification justification { 36 };
    bool hasLabelArea = false;
    juce::Rectangle<int> labelArea;
    double value = 0.0;
    bool groupMode = false;
    juce::Array<juce::Component::SafePointer<JYButton>> groupMembers;
    bool showsValueTip = true;

    /** A left press reached the button and has not been released; unlike pressed, auto-repeat steps leave it. */
    bool held = false;

    /** Set while the framework's release runs inside mouseUp: its click is part of the release. */
    bool releasing = false;

private:
    void UpdateGroupMembers (const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYButton)
};
