// The "Interface" page of the settings window in a running instance: its controls, the knob style, the themes, the
// tooltip delay, and the MPE and OpenGL notices.
#include "unit/services/PrefsWindowFixture.h"

#include "controls/JYContainer.h"
#include "services/InterfacePrefs.h"

namespace
{
using namespace oxnel::test;

// Helpers for opening the page in a running instance, finding controls by name and supplying a
// theme list.
class InterfacePage : public PrefsWindowTest
{
protected:
    // Returns a reference, so the null check has to be an EXPECT: GoogleTest's ASSERT macros only
    // work in functions returning void.
    static InterfacePrefs& Page (StartedProcessor& run)
    {
        auto* page = OpenPage<InterfacePrefs> (run, "Interface");
        EXPECT_NE (page, nullptr);
        return *page;
    }

    // A missing control and one of another type both give null from the cast, so the message with
    // the name covers either case.
    template <typename Control>
    static Control& Find (InterfacePrefs& page, const juce::String& name)
    {
        auto* control = dynamic_cast<Control*> (page.FindControl (name));
        EXPECT_NE (control, nullptr) << name;
        return *control;
    }

    // Loads a theme list the way a module brings it: { "Dark", "Light" } with default "Dark"
    // becomes name0 = Dark, name1 = Light and default_theme = Dark. The tests call it before
    // opening the page, which fills its box from the list.
    static void SetThemes (StartedProcessor& run, std::initializer_list<const char*> names, const char* defaultTheme)
    {
        juce::ValueTree info ("info");
        juce::ValueTree themes ("themeNames");
        int i = 0;
        for (auto* name : names)
            themes.setProperty ("name" + juce::String (i++), name, nullptr);
        themes.setProperty ("default_theme", defaultTheme, nullptr);
        info.appendChild (themes, nullptr);
        run.Panel().LoadModuleInfo (info);
    }

    // The "-" for other controls is the same mark that the table uses for rows whose text is not
    // compared.
    static juce::String TextOf (juce::Component& c)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            return button->getButtonText();
        if (auto* label = dynamic_cast<juce::Label*> (&c))
            return label->getText();
        return "-";
    }
};

TEST_F (InterfacePage, EveryControlHasItsNameTextAndPlace)
{
    StartedProcessor run;
    // Two themes are needed here, because with a single one the theme label and box are hidden.
    SetThemes (run, { "Dark", "Light" }, "Dark");
    auto& page = Page (run);

    struct Row
    {
        const char* name;
        const char* text;  // "-": no text of its own to check
        juce::Rectangle<int> bounds;
        bool visible;
    };
    // The names are lookup keys and have to match the page letter by letter, odd spellings
    // included. The OpenGL row is hidden because its switch is off in this test.
    const Row rows[] = {
        { "SetDefaultWindowSize", "Reset To Default Window Size", { 16, 8, 200, 24 }, true },
        { "themelabel", "Theme:", { 224, 8, 60, 24 }, true },
        { "themeDrop", "-", { 288, 8, 144, 24 }, true },
        { "Tooltip Delay Label", "Tooltip Delay:", { 0, 37, 176, 24 }, true },
        { "Tooltip delay time", "-", { 184, 38, 144, 24 }, true },
        { "Mils Text", "milliseconds", { 328, 38, 80, 24 }, true },
        { "Knob Movement Label", "Knob Movement:\n\n", { 48, 67, 128, 24 }, true },
        { "Knob Style", "-", { 184, 67, 144, 24 }, true },
        { "doubleClickControlBehavior", "On Control Double-Click:", { 0, 101, 176, 24 }, true },
        { "Edit Value", "Edit Value", { 181, 101, 112, 24 }, true },
        { "Center Value", "Sets Default Value", { 277, 101, 200, 24 }, true },
        { "Mouse Wheeel Moves Control Option", "Mouse Wheel Adjusts Control Value", { 16, 125, 400, 24 }, true },
        { "Show Tooltips On Mouse Down", "Show Tooltips When Adjusting Controls With Mouse", { 16, 149, 400, 24 }, true },
        { "Show Tooltips on Change", "Show Tooltips When Automating Controls", { 16, 173, 400, 24 }, true },
        { "ProgramChangesToPreset", "MIDI Program Changes Should Change Current Preset", { 16, 197, 400, 24 }, true },
        { "askToSavePresets", "Ask To Save Modified Presets", { 16, 221, 432, 24 }, true },
        { "saveLastMIDIForPlugins", "Remember MIDI Mappings For New Plug-in Instances", { 16, 246, 392, 24 }, true },
        { "useMPE", "Enable MPE mode", { 16, 271, 368, 24 }, true },
        { "useOpenGL", "Use OpenGL Hardware Acceleration", { 16, 297, 368, 24 }, false },
    };
    for (const auto& row : rows)
    {
        // Adds the control's name to each failure in this round, since the checks themselves only
        // print values.
        SCOPED_TRACE (row.name);
        auto* control = page.FindControl (row.name);
        ASSERT_NE (control, nullptr);
        if (juce::String (row.text) != "-")
            EXPECT_EQ (TextOf (*control), row.text);
        EXPECT_EQ (control->getBounds(), row.bounds);
        EXPECT_EQ (control->isVisible(), row.visible);
    }

    auto& slider = Find<juce::Slider> (page, "Tooltip delay time");
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), juce::Colour (0xffcdbd23));
    // Values typed in and values kept: 0 is raised to the minimum 10, 5000 is cut to the maximum
    // 2000, and 123 is rounded to 120.
    const std::pair<double, double> steps[] = { { 0.0, 10.0 }, { 5000.0, 2000.0 }, { 123.0, 120.0 } };
    for (const auto& [typed, kept] : steps)
    {
        // The synchronous notification runs the page's handler inside the call, so the stored
        // preference can be read right after it.
        slider.setValue (typed, juce::sendNotificationSync);
        EXPECT_EQ (slider.getValue(), kept) << typed;
        EXPECT_EQ (JYPrefs::GetInstance()->values.tooltipDelayMils, (int) kept);
    }
    Close (*run.Gui().GetPreferencePanel());
}

TEST_F (InterfacePage, TheKnobStyleShowsAndStoresTheDragStyle)
{
    StartedProcessor run;
    // Set before the page opens, so that the text checked below can only come from the stored
    // preference.
    JYPrefs::GetInstance()->values.KnobStyle = juce::Slider::RotaryHorizontalDrag;
    auto& page = Page (run);
    auto& box = Find<juce::ComboBox> (page, "Knob Style");
    EXPECT_EQ (box.getText(), "Horizontal Drag");

    box.setSelectedId (3);
    // A ComboBox reports a new selection asynchronously by default, so messages have to run before
    // the preference changes.
    PumpMessages();
    EXPECT_EQ (JYPrefs::GetInstance()->values.KnobStyle, juce::Slider::Rotary);
    Close (*run.Gui().GetPreferencePanel());
}

TEST_F (InterfacePage, TheThemeBoxShowsTheCurrentThemeOrAFallback)
{
    // A theme list with its default, the theme in use, whether the box shows, and the text it
    // should then hold.
    struct Case
    {
        std::initializer_list<const char*> themes;
        const char* defaultTheme;
        const char* current;
        bool shown;
        const char* selected;
    };
    // In row order: a single theme hides the box and selects nothing; a current theme from the
    // list is kept; an unknown one gives way to the default, here Blue; and if the default is
    // unknown too, the first name, Dark, is taken.
    const Case cases[] = {
        { { "Only" }, "Only", "Only", false, "" },
        { { "Dark", "Light", "Blue" }, "Dark", "Light", true, "Light" },
        { { "Dark", "Light", "Blue" }, "Blue", "Gone", true, "Blue" },
        { { "Dark", "Light", "Blue" }, "Missing", "Gone", true, "Dark" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current);
        StartedProcessor run;
        SetThemes (run, c.themes, c.defaultTheme);
        // Theme list and current theme are in place before the counter is created, so it counts
        // only what opening the page changes.
        run.Panel().SetTheme (c.current);
        PrefsChangedCounter changes;

        auto& page = Page (run);
        auto& box = Find<juce::ComboBox> (page, "themeDrop");
        EXPECT_EQ (box.isVisible(), c.shown);
        EXPECT_EQ (page.FindControl ("themelabel")->isVisible(), c.shown);
        EXPECT_EQ (box.getText(), c.selected);

        // The new page wrote its choice once; a refresh that changes nothing writes nothing.
        EXPECT_EQ (JYPrefs::GetInstance()->values.activeTheme, c.selected);
        EXPECT_EQ (changes.count, 1);
        // A marker that is no theme name: had the refresh stored its choice again, the marker
        // would be overwritten.
        JYPrefs::GetInstance()->values.activeTheme = "untouched";
        page.RefreshFromPrefs();
        PumpMessages();
        EXPECT_EQ (JYPrefs::GetInstance()->values.activeTheme, "untouched");
        EXPECT_EQ (changes.count, 1);
        Close (*run.Gui().GetPreferencePanel());
    }
}

TEST_F (InterfacePage, TheMpeWarningShowsUntilThePlayerDeclinesIt)
{
    StartedProcessor run;
    // The warning depends on this preference, so it is switched on here whatever its value was
    // before.
    JYPrefs::GetInstance()->values.bDisplayMPEWarning = true;
    auto& page = Page (run);
    auto& mpe = Find<juce::ToggleButton> (page, "useMPE");
    auto& box = run.Gui().GetMessageDialog();

    mpe.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (JYPrefs::GetInstance()->values.bMPEMode);
    EXPECT_TRUE (run.Gui().GetMPEMode());
    ASSERT_EQ (OpenMessageTitle (run), "MPE Controller Required!");
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "mpeWarning");
    EXPECT_TRUE (box.GetBody().getText().startsWith ("MPE Mode requires an MPE-compatible MIDI controller."));
    EXPECT_EQ (box.GetToggle().getButtonText(), "Do Not Show This Again");

    // Ticking the box sends no notification; its state is picked up when the OK button is handled
    // on the next line.
    box.GetToggle().setToggleState (true, juce::dontSendNotification);
    box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));
    PumpMessages();
    EXPECT_FALSE (JYPrefs::GetInstance()->values.bDisplayMPEWarning);

    // Switching off first is necessary, because setToggleState does nothing when the state stays
    // the same and the second switch-on would go unnoticed.
    mpe.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (run.Gui().GetMPEMode());
    mpe.setToggleState (true, juce::sendNotificationSync);
    // An empty title means that no message is open.
    EXPECT_EQ (OpenMessageTitle (run), "") << "not shown again";
    Close (*run.Gui().GetPreferencePanel());
}

TEST_F (InterfacePage, WithTheOpenGLSwitchTurningItOnAsksForARestartOnce)
{
    StartedProcessor run;
    // The switch has to be on before the page is built for the control to be visible, and the
    // preference starts as off so that the click below is a real change.
    JYPrefs::GetInstance()->switches.openGL = true;
    JYPrefs::GetInstance()->values.UseOpenGL = false;
    auto& page = Page (run);
    auto& openGL = Find<juce::ToggleButton> (page, "useOpenGL");
    EXPECT_TRUE (openGL.isVisible());
    auto& box = run.Gui().GetMessageDialog();

    openGL.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (JYPrefs::GetInstance()->values.UseOpenGL);
    ASSERT_EQ (OpenMessageTitle (run), "Restart of Oxnel Required");
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "restart_kolvane");
    EXPECT_EQ (box.GetBody().getText(),
               "This change will be made when Oxnel is restarted.\n\nWarning: If your computer does not support "
               "hardware acceleration, this may actually slow down Oxnel or increase CPU usage.");
    // Closed here so that the title check after switching back cannot find this first message.
    CloseMessage (run);

    openGL.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (JYPrefs::GetInstance()->values.UseOpenGL);
    EXPECT_EQ (OpenMessageTitle (run), "") << "back to what it was: nothing to restart for";
    Close (*run.Gui().GetPreferencePanel());
    // The preferences are a shared instance, so the switch is put back for tests that expect the
    // control to be hidden.
    JYPrefs::GetInstance()->switches.openGL = false;
}
} // namespace
