// The keyboard tab: its children, its floating window and what it listens to.

#include "keyboards/MTK.h"

#include "core/JYMidiMessageListener.h"
#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"
#include "keyboards/JYKeyboard.h"
#include "keyboards/MTKEditorSide.h"

namespace Ids = SharedStringConstants::NotificationIds;

namespace
{
using Picture = MTKArt::Picture;

/** Gives an image button its three pictures (normal, over, down), drawn at the button's size. */
void SetPictures (juce::ImageButton& button, Picture picture, float alphaThreshold = 0.0f)
{
    // A default colour is fully transparent, so no overlay tints the three pictures. The flags
    // keep the button's own bounds, scale the pictures to them and preserve their proportions.
    // With a threshold of 0.4, a click on a pixel less opaque than that misses the button; at 0
    // its whole area takes clicks.
    const juce::Colour none;
    button.setImages (false, true, true, MTKArt::Make (picture, 0), 1.0f, none, MTKArt::Make (picture, 1), 1.0f, none,
                      MTKArt::Make (picture, 2), 1.0f, none, alphaThreshold);
}

void SetUpLabel (juce::Label& label, bool bold)
{
    label.setJustificationType (juce::Justification::topLeft);
    label.setColour (juce::Label::textColourId, juce::Colour (0xFF000000));
    auto font = label.getFont().withHeight (12.0f);
    label.setFont (bold ? font.boldened() : font);
    // Labels lie over sliders: the velocity label covers y 29 to 64 from x 15, across the bend
    // slider at y 47 to 63. It is added later and so sits on top; if it took clicks, that part of
    // the slider could not be dragged.
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

MTK::MTK (JYCore& instanceCore, MTKEditorSide& editorSide, const ComputerKeyStates& keyStates)
    : core (instanceCore), editor (editorSide), keys (keyStates), tabFont (MTKArt::TabFont (20.0f))
{
    setName ("MTK");
    setExplicitFocusOrder (10000);

    BuildSidePanel();
    BuildKeyboardFrame();
    SetUpKeyboard();
    // Follows the three build steps because setSize calls resized() at once, and the children and
    // the keyboard must exist by then.
    setSize (518, tabHeight);

    // The keys the tab watches itself, in the order they are looked at (from the last).
    const juce::ModifierKeys none;
    // A key is known by its position, and controlKeyStates runs parallel to this array: bend keys
    // at 0 to 5, digit d at 6 + d (so '7' is 13), Z X C V at 16 to 19, Tab at 20 and Shift+Tab at
    // 21. Moving an entry shifts the meaning of the indexes after it.
    controlKeys = { juce::KeyPress ('-', none, 0), juce::KeyPress ('+', none, 0), juce::KeyPress ('_', none, 0),
                    juce::KeyPress ('=', none, 0), juce::KeyPress (juce::KeyPress::numberPadSubtract, none, 0),
                    juce::KeyPress (juce::KeyPress::numberPadAdd, none, 0), juce::KeyPress ('0', none, 0),
                    juce::KeyPress ('1', none, 0), juce::KeyPress ('2', none, 0), juce::KeyPress ('3', none, 0),
                    juce::KeyPress ('4', none, 0), juce::KeyPress ('5', none, 0), juce::KeyPress ('6', none, 0),
                    juce::KeyPress ('7', none, 0), juce::KeyPress ('8', none, 0), juce::KeyPress ('9', none, 0),
                    juce::KeyPress ('z', none, 0), juce::KeyPress ('x', none, 0), juce::KeyPress ('c', none, 0),
                    juce::KeyPress ('v', none, 0), juce::KeyPress (juce::KeyPress::tabKey, none, 0),
                    juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0) };
    controlKeyStates.fill (false);

    Reset();
}

MTK::~MTK()
{
    // Hide does nothing when the tab is not showing, so the focus listener is removed and the held
    // keys are released again below; both are harmless when already done.
    Hide();
    juce::Desktop::getInstance().removeFocusChangeListener (&focusWatch);
    ReleaseEverything();
    scrollBar.setLookAndFeel (nullptr);
    // The view does not own the holder and must let go of it before it is deleted. The holder goes
    // next, because it was built with a pointer into the keyboard, which is deleted after it.
    keyboardView.setViewedComponent (nullptr, false);
    keyboardHolder.reset();
    keyboard.reset();
    if (window != nullptr)
    {
        // The window is told to forget this listener first, so that its destruction cannot call
        // back into a half-destroyed tab.
        window->removeComponentListener (this);
        window.reset();
    }
    stopTimer();
}

void MTK::BuildSidePanel()
{
    sidePanel.SetColour (MTKArt::panelGrey);
    sidePanel.setBounds (0, 0, sidePanelWidth, tabHeight);
    addAndMakeVisible (sidePanel);

    separator.SetColour (0xFF000000);
    separator.setBounds (sidePanelWidth, 0, 1, tabHeight);
    addAndMakeVisible (separator);

    SetPictures (closeTabButton, Picture::closeTab, 0.4f);
    closeTabButton.setBounds (3, 10, 15, 84);
    closeTabButton.addListener (this);
    sidePanel.addAndMakeVisible (closeTabButton);

    // Starts hidden. The strip has its button at the same bounds as the close button in the side
    // panel, so collapse and expand appear in the same spot.
    collapsedStrip.SetColour (MTKArt::panelGrey);
    collapsedStrip.setBounds (0, 0, 18, tabHeight);
    addChildComponent (collapsedStrip);
    SetPictures (expandTabButton, Picture::expandTab, 0.4f);
    expandTabButton.setBounds (3, 10, 15, 84);
    expandTabButton.addListener (this);
    collapsedStrip.addAndMakeVisible (expandTabButton);

    sidePanelPicture.setImage (MTKArt::Make (Picture::sidePanel), juce::RectanglePlacement::stretchToFit);
    sidePanelPicture.setBounds (20, 0, 134, tabHeight);
    sidePanel.addAndMakeVisible (sidePanelPicture);

    // Coordinates count from the picture, which starts at x 20 of the side panel: the velocity
    // slider's x 10 is x 30 in the tab.
    const auto place = [this] (juce::Component& child, int x, int y, int w, int h)
    {
        child.setBounds (x, y, w, h);
        sidePanelPicture.addAndMakeVisible (child);
    };

    // Velocity moves in whole steps and starts at 1, since a MIDI note-on with velocity 0 counts
    // as a note-off. An interval of 0 leaves bend and modulation continuous.
    velocitySlider.setRange (1.0, 127.0, 1.0);
    bendSlider.setRange (-1.0, 1.0, 0.0);
    modSlider.setRange (0.0, 1.0, 0.0);
    for (auto* slider : { &velocitySlider, &bendSlider, &modSlider })
        slider->addListener (this);
    place (velocitySlider, 10, 12, 114, 16);
    place (bendSlider, 10, 47, 52, 16);
    place (modSlider, 72, 47, 52, 16);

    SetUpLabel (velocityLabel, false);
    SetUpLabel (velocityAmountLabel, true);
    SetUpLabel (bendLabel, false);
    SetUpLabel (modLabel, false);
    place (velocityLabel, 15, 29, 60, 35);
    place (velocityAmountLabel, 68, 29, 50, 30);
    place (bendLabel, 7, 63, 60, 48);
    place (modLabel, 69, 63, 60, 55);

    sustainButton.setButtonText ("SUSTAIN");
    SetPictures (sustainButton, Picture::sustainOff);
    sustainButton.setTooltip (editor.ShortcutText ("[Tab] Sustain or [Shift]+[Tab] Lock Sustain"));
    resetButton.setButtonText ("RESET");
    SetPictures (resetButton, Picture::reset);
    for (auto* button : { &sustainButton, &resetButton })
        button->addListener (this);
    place (sustainButton, 9, 86, 47, 17);
    place (resetButton, 79, 86, 47, 17);
}

void MTK::BuildKeyboardFrame()
{
    keyboardFrame.SetColour (0xFF000000);
    keyboardFrame.setBounds (163, 10, 375, frameHeight + 1);
    addAndMakeVisible (keyboardFrame);

    const auto cap = MTKArt::Make (Picture::endCap);
    for (auto* end : { &leftEndCap, &rightEndCap })
    {
        end->setImage (cap, juce::RectanglePlacement::stretchToFit);
        keyboardFrame.addAndMakeVisible (*end);
    }
    leftEndCap.setBounds (0, 0, endCapWidth, frameHeight);
    rightEndCap.setBounds (keyboardFrame.getWidth() - endCapWidth, 0, endCapWidth, frameHeight);

    struct Arrow
    {
        juce::ImageButton& button;
        juce::ImageComponent& cap;
        Picture picture;
        bool top;
        const char* tooltip;
    };
    for (const auto& arrow : { Arrow { octaveDownButton, leftEndCap, Picture::octaveDown, true, "Octave Down [Z]" },
                               Arrow { stepDownButton, leftEndCap, Picture::stepDown, false, "Step Down [C]" },
                               Arrow { octaveUpButton, rightEndCap, Picture::octaveUp, true, "Octave Up [X]" },
                               Arrow { stepUpButton, rightEndCap, Picture::stepUp, false, "Step Up [V]" } })
    {
        SetPictures (arrow.button, arrow.picture, 0.5f);
        arrow.button.setTooltip (editor.ShortcutText (arrow.tooltip));
        // Gives a one-pixel margin in the cap of 19 by 85: the upper arrow covers y 1 to 37, the
        // lower one starts at 85 - 37 = 48 and ends at 84. As children of the caps, the arrows
        // move with them.
        arrow.button.setBounds (1, arrow.top ? 1 : arrow.cap.getHeight() - 37, 17, 36);
        arrow.button.addListener (this);
        arrow.cap.addAndMakeVisible (arrow.button);
    }

    // The view's own bars stay off because the separate scrollBar below takes their place; one
    // step of it is one key width, 18 pixels.
    keyboardView.setScrollBarsShown (false, false);
    keyboardView.setBounds (endCapWidth, 0, keyboardFrame.getWidth() - 2 * endCapWidth, frameHeight);
    keyboardFrame.addAndMakeVisible (keyboardView);

    scrollBar.setName ("scrollBar");
    scrollBar.setLookAndFeel (&scrollBarLook);
    scrollBar.setSingleStepSize (keyWidth);
    scrollBar.setAutoHide (false);
    scrollBar.addListener (this);
    addAndMakeVisible (scrollBar);
}

void MTK::SetUpKeyboard()
{
    keyboard = std::make_unique<JYKeyboard> (core, 0);
    keyboard->setName ("keyboard");
    keyboardHolder = std::make_unique<SpecialMTKFrame> (&keyboard->GetKeyboard(), tabFont);
    keyboardHolder->addAndMakeVisible (*keyboard);
    // False leaves ownership with keyboardHolder; with true the view would delete it a second
    // time.
    keyboardView.setViewedComponent (keyboardHolder.get(), false);

    auto& drawn = keyboard->GetKeyboard();
    drawn.setComputerKeyStates (keys);
    drawn.setWantsKeyboardFocus (false);   // the tab hears the keys through the hub, and only there
    keyboard->SetColours ({ 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF808080, MTKArt::violet, 0xFFB6963F, 0xFFA188B9,
                            0xFF030303, 0xFFFEDC19, 0xFF000000 });
    drawn.setKeyLetterFont (MTKArt::BoldTabFont (tabFont.getHeight() - 5.0f));
    if (drawn.getKeyWidth() != keyWidth)
        drawn.setKeyWidth (keyWidth);
    if (drawn.getBlackNoteWidthProportion() != 0.833f)
        drawn.setBlackNoteWidthProportion (0.833f);
    if (drawn.getBlackNoteLengthProportion() != 0.64f)
        drawn.setBlackNoteLengthProportion (0.64f);
    drawn.setScrollButtonsVisible (false);
    drawn.setWheelTarget (this);
    keyboard->SetDefaultKeyMap();
    drawn.setShowKeyLetters (true);
    UpdateKeyboardSize();
}

// Defined here because the header only forward declares JYKeyboard. The reference is good until
// the destructor resets the keyboard.
MyKeyboardComponent& MTK::GetKeyboard() noexcept
{
    return keyboard->GetKeyboard();
}

void MTK::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF4D4E4E));
}

//======================================================================================================================
// Window

bool MTK::IsShowing() const
{
    // A suspended tab counts as showing although its window may be closed. So Show does not reopen
    // it over the preset list, and Hide still gets through to stop the listening.
    return window != nullptr && (editor.IsFloatingWindowOpen (*window) || suspended);
}

void MTK::Show()
{
    if (IsShowing())
        return;

    TimeStampLogger::Write ("Showing MTK");
    const bool made = window == nullptr;
    if (made)
    {
        window = editor.MakeFloatingWindow (*this);
        window->addComponentListener (this);
    }

    StartListening();
    // An empty rectangle is passed while no usable bounds have been remembered, as on the first
    // show.
    const bool remembered = rememberedBounds.getWidth() >= 1 && rememberedBounds.getHeight() >= 1;
    editor.ShowFloatingWindow (*window, *this, remembered ? rememberedBounds : juce::Rectangle<int>(),
                               "QWERTY Keyboard", "MTK");
    KeepWindowReachable();
    // Later shows keep the scroll position the player left.
    if (made)
        ScrollToMappedKeys();
}

void MTK::Hide()
{
    if (! IsShowing())
        return;

    TimeStampLogger::Write ("Hiding MTK");
    // Comes first, while the window is open and the MIDI listener is attached, so that the
    // note-offs go out.
    ReleaseEverything();
    if (window != nullptr && editor.IsFloatingWindowOpen (*window))
    {
        // Must precede the close: componentMovedOrResized ignores a window that is not open.
        RememberWindowBounds();
        editor.CloseFloatingWindow (*window);
    }
    StopListening();
}

// Keeps at least 40 pixels of the window inside the hub's width. In a hub 800 wide, x 900 becomes
// 760; a window 518 wide at x -600 moves to 40 - 518 = -478. The top is clamped last, so y stays
// at 0 or more even in a hub less than 40 high. A resulting move reaches componentMovedOrResized
// and is remembered.
void MTK::KeepWindowReachable()
{
    auto& hub = editor.GetHub();
    auto bounds = window->getBounds();
    if (bounds.getX() + 40 > hub.getWidth())
        bounds.setX (hub.getWidth() - 40);
    if (bounds.getY() + 40 > hub.getHeight())
        bounds.setY (hub.getHeight() - 40);
    bounds.setX (std::max (bounds.getX(), 40 - bounds.getWidth()));
    bounds.setY (std::max (bounds.getY(), 0));
    window->setBounds (bounds);
}

void MTK::StartListening()
{
    // The flag pairs each registration with one removal, so Show and the several ways of closing
    // can call these two methods repeatedly.
    if (listening)
        return;

    editor.GetHubActions().addActionListener (this);
    if (auto* presets = editor.GetPresetActions())
        presets->addActionListener (this);
    editor.GetHub().addKeyListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (&focusWatch);
    listening = true;
}

void MTK::StopListening()
{
    if (! listening)
        return;

    editor.GetHubActions().removeActionListener (this);
    if (auto* presets = editor.GetPresetActions())
        presets->removeActionListener (this);
    editor.GetHub().removeKeyListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (&focusWatch);
    listening = false;

    // What suspended the tab is no longer heard of: a tab that is not listening is not suspended either, so that
    // it can be shown again.
    suspended = false;
}

void MTK::FocusWatch::globalFocusChanged (juce::Component* focused)
{
    // The keys held now will be released where the focus went: this tab would never hear their key-ups.
    auto& hub = owner.editor.GetHub();
    // Null means that no component of this process has the focus. Moving between the hub and its
    // children releases nothing.
    if (focused == nullptr || (focused != &hub && ! hub.isParentOf (focused)))
        owner.ReleaseEverything();
}

void MTK::RememberWindowBounds()
{
    // Stores the area as the editor reports it, which is what ShowFloatingWindow is given back;
    // window->getBounds() need not be the same rectangle.
    if (window != nullptr)
        rememberedBounds = editor.GetFloatingWindowArea (*window);
}

bool MTK::OnDialogClosed (juce::String)
{
    // Also ends a suspension, so IsShowing depends on the window alone afterwards. The window
    // object is kept for the next Show.
    StopListening();
    ReleaseEverything();
    RememberWindowBounds();
    return true;
}

void MTK::ContentResized (juce::Rectangle<int> area)
{
    // Takes over the size and leaves the position alone; with an unchanged size setSize does
    // nothing.
    if (getBounds() != area)
        setSize (area.getWidth(), area.getHeight());
}

void MTK::componentMovedOrResized (juce::Component& component, bool, bool)
{
    if (&component == window.get() && editor.IsFloatingWindowOpen (*window))
        RememberWindowBounds();
}

void MTK::SetMidiOutput (JYMidiMessageListener* listener)
{
    // Attaching the same listener again must not cut off notes that are sounding.
    if (listener == midiOutput)
        return;

    ReleaseEverything();   // while the old listener still hears the note-offs
    midiOutput = listener;
    // The keyboard holds its own reference to the listener, so both change together; a stale one
    // would keep receiving notes.
    keyboard->SetMidiListener (listener);
}

void MTK::actionListenerCallback (const juce::String& message)
{
    if (message == Ids::ShowingModalDialog || message == Ids::ClosingModalDialog)
    {
        // Asks the editor instead of trusting the message: when one of two open dialogs closes,
        // the tab stays suspended. The window is left open here, unlike for the preset list.
        suspended = editor.IsModalDialogOpen();
        if (suspended)
            ReleaseEverything();   // the key-ups would not reach the tab while the dialog is open
    }
    else if (message == Ids::PresetDropShowing)
    {
        // Set before the window closes, so that IsShowing stays true throughout.
        suspended = true;
        ReleaseEverything();
        if (window != nullptr && editor.IsFloatingWindowOpen (*window))
        {
            RememberWindowBounds();
            editor.CloseFloatingWindow (*window);
        }
    }
    else if (message == Ids::PresetDropHiding)
    {
        suspended = false;
        // Listening went on while the list was open, so only the window needs to return. If Hide
        // ran meanwhile, the tab no longer hears this message and stays hidden.
        if (window != nullptr && ! editor.IsFloatingWindowOpen (*window))
            editor.ShowFloatingWindow (*window, *this, rememberedBounds, "QWERTY Keyboard", "MTK");
    }
}
