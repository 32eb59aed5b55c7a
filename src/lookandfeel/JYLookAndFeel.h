#pragma once
#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/JYImageSet.h"

/** The look and feel of the whole user interface: one process-wide instance, installed as JUCE's default look and
    feel, so that every JUCE widget of the editor, the dialogs, the preference pages and the panel controls that do
    not draw themselves takes its colours, fonts and drawing from it.

    A dark theme with purple accents; a table of named theme colours for buttons and radio boxes; built-in image
    sets for combo-box arrows, radio tick boxes and slider-style toggles; its own drawing of buttons, toggles, tick
    boxes, combo boxes, labels, tabs, tooltips, progress bars, document-window title bars and layout resizer bars.
    Every font JUCE draws while this is the default look and feel goes through FontResolver, so faces that are not
    installed ("Arial", "Trebuchet MS", ...) are drawn with installed ones.

    Component properties read while drawing: "style" ("round" on buttons, "custom_checkbox_slider" on toggle
    buttons), "curveSize" (number), "backButtonColor" and "textColor" (hexadecimal ARGB text), "multiLine" ("on"),
    "maxLines" (integer), "text-color-val" (grey level 0 to 255).

    Lifetime: created on first use by GetInstance; deleted by DeleteInstance when the last plug-in instance shuts
    down, or else with JUCE's other shutdown objects; a later GetInstance makes a new one.
    Colours and images never change after construction.

    Threads: message thread only.
*/
class JYLookAndFeel : public juce::LookAndFeel_V4, private juce::DeletedAtShutdown
{
public:
    /** Colour ids of this look and feel's own (not JUCE's). */
    enum OwnColourIds
    {
        dialogBackgroundColourId = 0x5000000,
        activeTitleBarColourId = 0x5000001,
        titleTextColourId = 0x5000002,
        dialogFaceColourId = 0x5000003,
        dialogFieldColourId = 0x5000004,
        inactiveTitleBarColourId = 0x5000005,
    };

    /** Labels that draw their multi-line text with extra line spacing implement this (JYLabel); a spacing of 0
        means plain fitted text. */
    struct LineSpacedLabel
    {
        virtual ~LineSpacedLabel() = default;
        virtual float GetLineSpacing() const = 0;
    };

    /** The process-wide instance, created on first use and made JUCE's default look and feel. */
    static JYLookAndFeel* GetInstance();

    /** The instance when it exists, else null; creates nothing. */
    static JYLookAndFeel* GetInstanceWithoutCreating() noexcept;

    /** Deletes the instance when it exists (the editor hub does so when the last plug-in instance shuts down); a
        later GetInstance makes a new one. */
    static void DeleteInstance();

    /** Clears the process-wide pointer and, when it is JUCE's default look and feel, resets the default. */
    ~JYLookAndFeel() override;

    //==================================================================================================================
    /** The theme colour of a key ("button-normal", "radio-chosen-inside", ...); transparent black when the key is
        missing. */
    juce::Colour GetThemeColour (const juce::String& key) const;

    /** Sets the base and theme colours, the colour ids, JUCE's default sans-serif name ("Arial") and the radio and
        switch images. Called by the constructor. */
    void SetDefaultColours();

    static constexpr juce::uint32 lightColour = 0xffd3d3d3;
    static constexpr juce::uint32 midColour = 0xffa6a6a6;
    static constexpr juce::uint32 outlineColour = 0xff666666;
    static constexpr juce::uint32 faceColour = 0xff7a7a7a;
    static constexpr juce::uint32 backgroundColour = 0xff282828;
    static constexpr juce::uint32 accentColour = 0xff896aa8;
    static constexpr juce::uint32 inkColour = 0xff010101;

    const JYImageSet& GetComboArrowImages() const noexcept { return comboArrowImages; }

    /** How many alert sounds the process has played through this look and feel (JUCE's Linux alert is a bell
        written to standard output, which nobody can observe otherwise). Any thread. */
    static int GetAlertSoundCount() noexcept;

    //==================================================================================================================
    // LookAndFeel overrides
    void playAlertSound() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    int getDefaultScrollbarWidth() override { return 11; }
    int getTabButtonOverlap (int) override { return 0; }
    juce::Font getComboBoxFont (juce::ComboBox&) override { return comboBoxFont; }
    juce::Font getPopupMenuFont() override { return popupMenuFont; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;

    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;

    /** The tooltip text laid out as the tooltip draws it: centred, plain font of height 17, balanced lines at most
        400 wide. */
    static juce::TextLayout LayoutTooltipText (const juce::String& text, juce::Colour colour);

private:
    JYLookAndFeel();

    void SetComboArrowImages();
    void SetRadioImages();
    void SetSwitchImages();

    JYImageSet comboArrowImages, radioOnImages, radioOffImages, switchOnImages, switchOffImages;
    std::map<juce::String, juce::uint32> themeColours;
    juce::Font popupMenuFont, comboBoxFont;
    juce::String defaultSansName;

    JUCE_DECLARE_NON_COPYABLE (JYLookAndFeel)
};
