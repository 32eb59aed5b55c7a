#pragma once
#include <memory>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "entry/standalone/JYStandalonePluginHolder.h"

class JYPrefs;

/** The main window of the standalone application: a document window with minimise and close buttons that owns
    the plug-in holder (and with it the processor) and shows the processor's editor, resizing itself with it.

    Message thread only.
*/
class JYStandaloneFilterWindow : public juce::DocumentWindow
{
public:
    using PluginInOuts = JYStandalonePluginHolder::PluginInOuts;

    /** Creates the holder (which creates the processor and opens the devices) and the content that shows the
        editor. The window is neither placed nor made visible here. */
    JYStandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                              juce::PropertySet* settings = nullptr,
                              const juce::Array<PluginInOuts>& channels = {});

    /** Stops playing, deletes the content (and the editor), then the holder with the processor. */
    ~JYStandaloneFilterWindow() override;

    juce::AudioProcessor* getAudioProcessor() const noexcept { return pluginHolder->processor.get(); }
    juce::AudioDeviceManager& getDeviceManager() const noexcept { return pluginHolder->deviceManager; }
    JYStandalonePluginHolder* getPluginHolder() const noexcept { return pluginHolder.get(); }

    /** Places the window from the stored position: centred at its present size when x or y is -1, else with its
        top-left corner at (x, y) and its size unchanged. A stored position that lies on no display (a screen
        that is gone) centres the window too. Without any display the window is left where it is. The place is the
        player's chosen one; a window too big to stand there keeps to the work area as childBoundsChanged says. */
    void PlaceAt (int x, int y);

    /** The window keeps to the work area of its display when its content makes it bigger (a page opened beside
        the panel, a zoom): from the player's chosen place it moves left and up as far as it must and no further,
        and becomes smaller (the editor in its own proportions) only when it is bigger than the work area. The
        smaller size and the place it moved to are views of the moment: the instance's chosen zoom
        (GuiManager::GetChosenZoom) and the chosen place (GetChosenPosition) stay, and the window goes back to
        that place as soon as it fits there again (the page closed, a smaller zoom). */
    void childBoundsChanged (juce::Component* child) override;

    /** The top-left corner the player chose: where the window was placed at the start or moved to by the player
        (dragging it). While the window stands where it moved to keep on the work area, the place it came from;
        otherwise where it is. This is the position the application stores. */
    juce::Point<int> GetChosenPosition() const;

    /** A move the window did not make itself (the player dragging it) makes its new place the chosen one. */
    void moved() override;

    /** Quits the application when MayQuit allows it. */
    void closeButtonPressed() override;

    /** The window's keyboard focus goes on to the instance's user interface, so that its command keys and dialogs
        hear the keys. */
    void focusGained (FocusChangeType cause) override;

    /** The title bar's buttons stay enabled while the window is inactive, so that the click that activates the
        window also presses the button under it (the document window would disable them). */
    void activeWindowStatusChanged() override;

    /** Whether closing may quit the application now (the player may choose to stay). */
    bool MayQuit() const;

    //==============================================================================================================
    /** Shows the processor's editor (or JUCE's generic editor) and the feedback notification above it. */
    class MainContentComponent : public juce::Component,
                                 private juce::Value::Listener,
                                 private juce::Button::Listener,
                                 private juce::ComponentListener
    {
    public:
        explicit MainContentComponent (JYStandaloneFilterWindow& filterWindow);
        ~MainContentComponent() override;

        void resized() override;

        juce::ComponentBoundsConstrainer* getEditorConstrainer() const;
        juce::BorderSize<int> computeBorder() const;

        juce::AudioProcessorEditor* GetEditor() const noexcept { return editor.get(); }
        bool IsNotificationShowing() const noexcept { return shouldShowNotification; }

        /** The bar that says the audio input is muted, with a button to the audio settings. */
        class NotificationArea : public juce::Component
        {
        public:
            enum
            {
                height = 30
            };

            explicit NotificationArea (juce::Button::Listener* settingsButtonListener);

            void paint (juce::Graphics&) override;
            void resized() override;

        private:
            juce::Label notification;
            juce::TextButton settingsButton;
        };

    private:
        void inputMutedChanged (bool newInputMutedValue);
        void valueChanged (juce::Value& value) override { inputMutedChanged (value.getValue()); }
        void buttonClicked (juce::Button*) override { owner.pluginHolder->showAudioSettingsDialog(); }
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
        juce::Rectangle<int> getSizeToContainEditor() const;

        JYStandaloneFilterWindow& owner;
        NotificationArea notification;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::Value inputMutedValue;
        bool shouldShowNotification = false;
        bool preventResizingEditor = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
    };

    MainContentComponent* GetMainContent() const;

private:
    // Keeps any size the window is given acceptable to the editor's own constrainer. A move (the player dragging
    // the window by its title bar) keeps the size the window has.
    struct DecoratorConstrainer : public juce::ComponentBoundsConstrainer
    {
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;

        void setMainContentComponent (MainContentComponent* content) { contentComponent = content; }

    private:
        MainContentComponent* contentComponent = nullptr;
    };

    void updateContent();
    void KeepOnWorkArea();

    std::unique_ptr<JYStandalonePluginHolder> pluginHolder;
    DecoratorConstrainer decoratorConstrainer;
    bool keepingOnWorkArea = false;

    // While the window stands at a place it moved to for the moment: that place (fittedPosition) and the player's
    // (chosenPosition). Empty while the window stands where the player chose.
    std::optional<juce::Point<int>> chosenPosition;
    juce::Point<int> fittedPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYStandaloneFilterWindow)
};

/** The standalone main window's title: the product name, a blank and the version, followed by
    " (TEST SERVER!)" when "UseTestServer" is on. */
juce::String MakeMainWindowTitle (const JYPrefs& prefs);

/** Gives the standalone main window its title (MakeMainWindowTitle). Does nothing where there is no such window
    (the plug-ins) or no live instance holds the preferences. Message thread only. */
void BuildMainWindowTitle();

/** The standalone main window on the desktop, or null. Message thread only. */
JYStandaloneFilterWindow* FindStandaloneMainWindow();
