#pragma once
#include <array>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/ColorComponent.h"
#include "dialogs/SafeDialogListener.h"
#include "keyboards/ComputerKeyStates.h"
#include "keyboards/MTKParts.h"

class JYCore;
class JYKeyboard;
class JYMidiMessageListener;
class MTKEditorSide;
class MyKeyboardComponent;

/** The "QWERTY Keyboard" tab: a floating window inside the editor with an on-screen keyboard that the player plays
    with the mouse or the computer keys, and performance controls: velocity, pitch bend, modulation, sustain, reset,
    octave and step. What it plays goes out as MIDI on channel 1 to the attached listener (the processor), and only
    while one is attached: notes from its keyboard, controller 1 for modulation, pitch bend; sustain holds the
    keyboard's note-offs back and sends no controller.

    The computer keys: the home row and the row above play 18 semitones from the step (A W S E D F T G Y H U J K O L
    P ; at step 0) in the key-mapping octave; "-" and "+" (also "_", "=", the number pad's) glide the bend down and
    up while held; the digits set modulation; Z and X move the octave, C and V the step; Tab sustains while held and
    Shift+Tab locks or unlocks sustain. While a modal dialog or the preset list is open the keys are ignored.

    Before the tab stops listening (hidden, its window closed, deleted) or loses its listener, it turns sustain off
    and releases every key it holds, so that every note-on it sent gets its note-off. It does the same when the
    keyboard focus leaves the editor's hub while it listens (another window takes the focus): the key-ups go there.

    Message thread only.
*/
class MTK : public juce::Component,
            public SafeDialogListener,
            public juce::Button::Listener,
            public juce::Slider::Listener,
            public juce::ComponentListener,
            public juce::ActionListener,
            public juce::KeyListener,
            public juce::ScrollBar::Listener,
            public juce::Timer
{
public:
    static constexpr int sidePanelWidth = 150;
    static constexpr int tabHeight = 115;
    static constexpr int minimumWidth = 400;
    static constexpr int maximumWidth = 1530;
    static constexpr int frameHeight = 85;
    static constexpr int endCapWidth = 19;
    static constexpr int rulerHeight = 18;
    static constexpr float keyWidth = 18.0f;
    static constexpr int defaultVelocity = 90;
    static constexpr int defaultOctave = 5;
    static constexpr int glideIntervalMs = 10;

    /** Builds the children, the control keys and their states, then resets. The key states are read from the
        given source (the windowing system's by default; not owned). */
    MTK (JYCore& core, MTKEditorSide& editor, const ComputerKeyStates& keyStates = ComputerKeyStates::System());
    ~MTK() override;

    //==================================================================================================================
    // Window

    /** Logs "Showing MTK", shows the tab in its floating window (made on the first show) and listens to the hub's
        keys and broadcasts and the preset manager's. Nothing when it shows already. */
    void Show();

    /** Logs "Hiding MTK", releases what the tab holds, closes the window (kept for the next show) and stops
        listening. Nothing unless it shows. */
    void Hide();

    /** The window exists and shows, or exists while the tab is suspended (closed for the preset list). */
    bool IsShowing() const;

    /** Attaches the listener that receives the tab's MIDI (null: none). Releases what the tab holds first when the
        listener changes. */
    void SetMidiOutput (JYMidiMessageListener* listener);

    //==================================================================================================================
    // Playing

    /** Velocity 90, octave 5, step 0, sliders back to their rest, sustain off. */
    void Reset();
    void SetSustain (bool on);
    void SetModWheel (float value);
    void SetPitchBend (float value);
    void MapComputerKeys (int step);
    void ShiftStep (int direction);
    void ShiftOctave (int direction);
    void SetExpanded (bool expanded);
    void UpdateKeyboardSize();
    void ScrollToMappedKeys();

    /** Turns sustain off and unlocks it, and releases every key held by the computer keys or the mouse. */
    void ReleaseEverything();

    //==================================================================================================================
    // What tests and the editor read

    int GetOctave() const noexcept { return octave; }
    int GetStep() const;
    int GetVelocity() const noexcept { return velocity; }
    float GetBend() const noexcept { return bend; }
    float GetModulation() const noexcept { return modulation; }
    bool IsSustainLocked() const noexcept { return sustainLock; }
    bool IsSuspended() const noexcept { return suspended; }
    juce::Rectangle<int> GetRememberedBounds() const noexcept { return rememberedBounds; }
    JYKeyboard& GetKeyboardControl() noexcept { return *keyboard; }
    MyKeyboardComponent& GetKeyboard() noexcept;
    juce::Viewport& GetKeyboardView() noexcept { return keyboardView; }
    juce::ScrollBar& GetScrollBar() noexcept { return scrollBar; }
    juce::Component* GetWindow() const noexcept { return window.get(); }

    //==================================================================================================================
    // juce::Component
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // SafeDialogListener
    juce::Rectangle<int> GetMaximumSize() override { return { 0, 0, maximumWidth, tabHeight }; }
    juce::Rectangle<int> GetMinimumSize() override { return { 0, 0, minimumWidth, tabHeight }; }
    bool CanResizeVertically() override { return false; }
    void ContentResized (juce::Rectangle<int> newContentArea) override;
    bool OnDialogClosed (juce::String dialogId) override;

    // juce::Button::Listener
    void buttonClicked (juce::Button* button) override;

    // juce::Slider::Listener
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    // juce::ComponentListener (the floating window)
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    // juce::ActionListener (the hub and the preset manager)
    void actionListenerCallback (const juce::String& message) override;

    // juce::KeyListener (the hub's keys); the tab's own key callbacks stay the component's
    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;

    // juce::ScrollBar::Listener
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

    // juce::Timer: the bend glide
    void timerCallback() override;

private:
    void BuildSidePanel();
    void BuildKeyboardFrame();
    void SetUpKeyboard();
    void StartListening();
    void StopListening();
    void RememberWindowBounds();
    void KeepWindowReachable();
    void SetBendTarget (float target);
    void SetViewX (int x);
    void SendMidi (const juce::MidiMessage& message);
    void HandleControlKey (int index, bool down);

    /** Releases what the tab holds when the keyboard focus goes outside the hub (or nowhere). */
    struct FocusWatch final : juce::FocusChangeListener
    {
        explicit FocusWatch (MTK& tab) : owner (tab) {}
        void globalFocusChanged (juce::Component* focused) override;
        MTK& owner;
    };

    JYCore& core;
    MTKEditorSide& editor;
    const ComputerKeyStates& keys;

    bool suspended = false;
    bool listening = false;
    FocusWatch focusWatch { *this };
    juce::Rectangle<int> rememberedBounds;
    std::unique_ptr<juce::Component> window;
    juce::Font tabFont;
    MTKScrollbarLF scrollBarLook;
    JYMidiMessageListener* midiOutput = nullptr;

    static constexpr int numControlKeys = 26;
    std::array<juce::KeyPress, numControlKeys> controlKeys;
    std::array<bool, numControlKeys> controlKeyStates {};

    float bend = 0.0f, bendTarget = 0.0f, modulation = 0.0f;
    int octave = defaultOctave;
    int velocity = defaultVelocity;
    bool sustainLock = false;

    ColorComponent sidePanel, separator, collapsedStrip, keyboardFrame;
    juce::ImageButton closeTabButton { "tabButtonClose" }, expandTabButton { "tabButtonExpand" };
    juce::ImageComponent sidePanelPicture { "sidePanelPicture" };
    YellowSlider velocitySlider { "velocitySlider", YellowSlider::unipolar };
    YellowSlider bendSlider { "bendSlider", YellowSlider::bipolar };
    YellowSlider modSlider { "modSlider", YellowSlider::unipolar };
    juce::Label velocityLabel { "velocityLabel", "VELOCITY:" };
    juce::Label velocityAmountLabel { "velocityAmountLabel" };
    juce::Label bendLabel { "bendLabel", "BEND - / +" };
    juce::Label modLabel { "modLabel", "MOD [0-9]" };
    juce::ImageButton sustainButton { "sustainButton" }, resetButton { "resetButton" };
    juce::ImageComponent leftEndCap { "leftEndCap" }, rightEndCap { "rightEndCap" };
    juce::ImageButton octaveDownButton { "Octave Down" }, stepDownButton { "Step Down" };
    juce::ImageButton octaveUpButton { "Octave Up" }, stepUpButton { "Step Up" };
    juce::Viewport keyboardView { "keyboardView" };
    std::unique_ptr<JYKeyboard> keyboard;
    std::unique_ptr<SpecialMTKFrame> keyboardHolder;
    juce::ScrollBar scrollBar { false };

    JUCE_DECLARE_NON_COPYABLE (MTK)
};
