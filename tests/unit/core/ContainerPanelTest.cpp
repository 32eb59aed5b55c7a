// The panel's size rules, themes, preferences and drawing.

#include <gtest/gtest.h>

#include "core/JYPrefs.h"
#include "core/ResourceManager.h"
#include "core/SharedStringConstants.h"
#include "support/LogCapture.h"
#include "support/PanelFixture.h"
#include "support/ResourceTrees.h"

using namespace oxnel::test;

namespace
{
// Collects the panel's action messages in order of arrival. A JUCE action broadcaster delivers
// through the message queue, so the list stays empty until the message loop has run.
struct ActionRecorder final : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// Runs the message loop on the calling thread for the given time, so that messages posted by the
// panel reach their listeners before the expectations look at them. It has to be called on the
// message thread.
void PumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST (PanelSize, FittingToTheUserArea)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> userArea;
        bool sideTabPanel, toolbar;
        int expectedWidth, expectedHeight;
    };

    // In the rows that shrink, the limits lie inside the user area: the width limit 1265 is 15
    // below 1280, and the height limits 690 and 570 are 30 below 720 and 600. Results are cut to
    // whole pixels, so 1265 * 1000 / 2000 = 632.5 gives 632.
    const Case cases[] = {
        { 1000, 700, { 0, 0, 1920, 1040 }, false, false, 1000, 700 },
        // E = 2390, F = 1037, G = 690, L = 1265 * 1037 / 2390 = 548: G is not smaller, so the width decides.
        { 2000, 1000, { 0, 0, 1280, 720 }, true, true, 1265, 548 },
        // Without the extras: L = 1265 * 1000 / 2000 = 632.
        { 2000, 1000, { 0, 0, 1280, 720 }, false, false, 1265, 632 },
        // A tall panel: G = 570 is smaller than L = 1265 * 1600 / 800, so the height decides: 570 * 800 / 1600.
        { 800, 1600, { 0, 0, 1280, 600 }, false, false, 285, 570 },
        // Height is compared after taking 30 off: 749 - 30 does not exceed 720.
        { 1000, 749, { 0, 0, 1280, 720 }, false, false, 1000, 749 },
        // A panel without width cannot keep proportions: it stays as asked.
        { 0, 5000, { 0, 0, 1280, 720 }, false, false, 0, 5000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto fitted = JYContainer::FitToUserArea (c.width, c.height, c.userArea, c.sideTabPanel, c.toolbar);
        EXPECT_EQ (fitted.getWidth(), c.expectedWidth);
        EXPECT_EQ (fitted.getHeight(), c.expectedHeight);
    }
}

TEST (PanelSize, InitialSizeSetsBoundsLimitsAndTellsTheEditor)
{
    PanelInstance instance;
    auto& panel = instance.Panel();
    ActionRecorder recorder;
    panel.addActionListener (&recorder);

    // The bounds a panel has before a size has been asked for. The later steps replace all three.
    EXPECT_EQ (panel.GetMinimumBounds(), juce::Rectangle<int> (0, 0, 200, 200));
    EXPECT_EQ (panel.GetMaximumBounds(), juce::Rectangle<int> (0, 0, 3000, 3000));
    EXPECT_EQ (panel.GetInitialBounds(), juce::Rectangle<int> (0, 0, 800, 500));

    {
        // Each step takes its own capture, because the same texts are expected in one step and
        // excluded in another.
        LogCapture log;
        // The area has to be in place before SetInitialSize, which fits the size to it during the
        // call. Here 1000 x 700 fits, so the size is kept.
        panel.SetUserAreaProvider ([] { return juce::Rectangle<int> (0, 0, 1920, 1040); });
        panel.SetInitialSize (1000, 700);
        PumpMessages();

        EXPECT_EQ (panel.getWidth(), 1000);
        EXPECT_EQ (panel.getHeight(), 700);
        EXPECT_EQ (panel.GetInitialBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
        // The limits are 45 and 170 percent of the size asked for: 1000 x 700 gives 450 x 315 and
        // 1700 x 1190, which keeps the proportions at both ends.
        EXPECT_EQ (panel.GetMinimumBounds(), juce::Rectangle<int> (0, 0, 450, 315));
        EXPECT_EQ (panel.GetMaximumBounds(), juce::Rectangle<int> (0, 0, 1700, 1190));
        EXPECT_TRUE (log.ContainsLineEndingWith ("Setting plugin content size to 1000 x 700"));
        EXPECT_FALSE (log.ContainsText ("bigger than screen"));
        // Compares the whole list, so a second notification for the same resize would fail here as
        // well.
        EXPECT_EQ (recorder.messages, juce::StringArray (SharedStringConstants::NotificationIds::PluginInitialResize));
    }

    {
        LogCapture log;
        // The extras enter the proportions and so must be set before the size: with them the
        // height is 1265 * 1037 / 2390 = 548, without them it would be 632.
        panel.SetEditorExtras (true, true);
        panel.SetUserAreaProvider ([] { return juce::Rectangle<int> (0, 0, 1280, 720); });
        panel.SetInitialSize (2000, 1000);

        EXPECT_EQ (panel.getWidth(), 1265);
        EXPECT_EQ (panel.getHeight(), 548);
        // The initial bounds and both limits follow the size asked for, 2000 x 1000, and not the
        // fitted 1265 x 548: 45 percent of 2000 is 900, while 45 percent of 1265 would be 569.
        EXPECT_EQ (panel.GetInitialBounds(), juce::Rectangle<int> (0, 0, 2000, 1000));
        EXPECT_EQ (panel.GetMinimumBounds(), juce::Rectangle<int> (0, 0, 900, 450));
        EXPECT_EQ (panel.GetMaximumBounds(), juce::Rectangle<int> (0, 0, 3400, 1700));
        EXPECT_TRUE (log.ContainsLineEndingWith ("JYContainer::SetInitialSize() Initial show and fx window was bigger "
                                                 "than screen -> resizing to 1265 x 548"));
    }

    // While the size lock is off nothing changes and nothing is logged or sent.
    PumpMessages();
    // Pump first, clear second: a message still queued from the second resize would otherwise
    // arrive during the next step and look as if the locked-out call had sent it.
    recorder.messages.clear();
    {
        LogCapture log;
        panel.SetSizeLock (false);
        panel.SetInitialSize (640, 480);
        PumpMessages();
        EXPECT_EQ (panel.getWidth(), 1265);
        EXPECT_EQ (panel.GetInitialBounds(), juce::Rectangle<int> (0, 0, 2000, 1000));
        EXPECT_EQ (panel.GetMaximumBounds(), juce::Rectangle<int> (0, 0, 3400, 1700));
        EXPECT_FALSE (log.ContainsText ("Setting plugin content size"));
        EXPECT_TRUE (recorder.messages.isEmpty());
    }

    // Without a display there is nothing to fit to.
    panel.SetSizeLock (true);
    // An empty optional stands for a missing display. The 5000 x 4000 asked for then goes through
    // unfitted, although it exceeds the earlier maximum of 3400 x 1700.
    panel.SetUserAreaProvider ([] { return std::optional<juce::Rectangle<int>>(); });
    panel.SetInitialSize (5000, 4000);
    EXPECT_EQ (panel.getWidth(), 5000);

    // The broadcaster keeps a plain pointer to its listener, and the recorder is destroyed before
    // the panel because it was declared later.
    panel.removeActionListener (&recorder);
}

TEST (PanelThemes, SetThemeSwitchesSkinsAndTellsTheModule)
{
    PanelInstance instance;
    auto& panel = instance.Panel();
    auto& module = instance.UseRecordingModule();
    auto& manager = *ResourceManager::GetInstance();

    // The resource manager is one instance shared by the tests, so the skins get fresh ids and are
    // removed again at the end.
    const auto darkSkin = UniqueId(), lightSkin = UniqueId();
    manager.AddResourcesFromTree (ResourcesOf ({
        ResourceChild (darkSkin, KolvResource::skinType, TreeBytes (SkinTree (darkSkin, "dark knob", {}))),
        ResourceChild (lightSkin, KolvResource::skinType, TreeBytes (SkinTree (lightSkin, "light knob", {}))),
    }));
    // The lookup name "DarkKnob" differs from the name inside the skin, "dark knob". That lets the
    // test tell which name was asked for from which skin was really loaded.
    panel.AddLookupEntry (darkSkin.ToText(), "DarkKnob", "knob");
    panel.AddLookupEntry (lightSkin.ToText(), "LightKnob", "knob");

    TestControl knob (instance.Core(), "cutoff"), plain (instance.Core(), "plain");
    panel.RegisterComponent (&knob);
    panel.RegisterComponent (&plain);

    knob.SetSkin ("lightknob");  // names compare without regard to case
    EXPECT_EQ (knob.lastAppliedSkinName, "light knob");
    // The control keeps the name as the caller spelled it. This first name matters later, as the
    // fallback for themes that have no skin of their own.
    EXPECT_EQ (knob.GetFirstSkinName(), "lightknob");

    // The current name again does nothing, even when the name now stands for another resource.
    panel.AddLookupEntry (darkSkin.ToText(), "LightKnob", "knob");
    // Had the name been resolved again it would now lead to the dark skin, so an unchanged skin
    // and a count of 1 show that the call stopped at the name comparison.
    knob.SetSkin ("lightknob");
    EXPECT_EQ (knob.lastAppliedSkinName, "light knob");
    EXPECT_EQ (knob.skinApplications, 1);
    // Points the name back at the light skin, because the fallback under the "Light" theme
    // resolves "lightknob" once more.
    panel.AddLookupEntry (lightSkin.ToText(), "LightKnob", "knob");

    // A name that resolves to nothing keeps the skin and its names.
    knob.SetSkin ("NoSuchSkin");
    EXPECT_EQ (knob.GetCurrentSkinName(), "lightknob");
    EXPECT_EQ (knob.skinApplications, 1);
    // Only notes the skin for that theme. It is applied when SetTheme runs.
    knob.SetSkinForTheme ("Dark", "DarkKnob");

    panel.SetTheme ("Dark");
    EXPECT_EQ (panel.GetCurrentTheme(), "Dark");
    EXPECT_EQ (knob.lastAppliedSkinName, "dark knob");
    EXPECT_EQ (knob.GetCurrentSkinName(), "DarkKnob");
    // A control that was given no skin is passed over by the theme change.
    EXPECT_EQ (plain.skinApplications, 0);
    // One message for the theme change as a whole, not one for each registered control.
    EXPECT_EQ (module.CountMessages (ModuleMessage::themeChanged), 1);
    EXPECT_EQ (module.lastThemeText, "Dark");

    // A theme without a skin for the control falls back to its first skin.
    panel.SetTheme ("Light");
    EXPECT_EQ (knob.lastAppliedSkinName, "light knob");
    EXPECT_EQ (module.lastThemeText, "Light");

    // The same theme again is sent again; an empty name does nothing.
    panel.SetTheme ("Light");
    // The three messages are "Dark", "Light" and the repeated "Light".
    EXPECT_EQ (module.CountMessages (ModuleMessage::themeChanged), 3);
    const int applications = knob.skinApplications;
    panel.SetTheme ("");
    EXPECT_EQ (panel.GetCurrentTheme(), "Light");
    EXPECT_EQ (module.CountMessages (ModuleMessage::themeChanged), 3);
    EXPECT_EQ (knob.skinApplications, applications);

    // Preferences: the "activeTheme" preference is applied when it differs without regard to case.
    JYPrefs::GetInstance()->values.activeTheme = "light";
    // "light" equals the current "Light" when case is ignored, so the count stays at 3. "Dark"
    // below does differ and brings it to 4.
    panel.ApplyPreferences();
    EXPECT_EQ (module.CountMessages (ModuleMessage::themeChanged), 3);
    JYPrefs::GetInstance()->values.activeTheme = "Dark";
    panel.ApplyPreferences();
    EXPECT_EQ (module.CountMessages (ModuleMessage::themeChanged), 4);
    EXPECT_EQ (knob.lastAppliedSkinName, "dark knob");
    // The preferences outlive this test, so the theme is emptied again for the tests that follow.
    JYPrefs::GetInstance()->values.activeTheme = {};

    // The control lets go of its skin before the resources behind it are removed from the manager.
    knob.GetSkin().Clear();
    manager.RemoveResource (darkSkin);
    manager.RemoveResource (lightSkin);
}

TEST (PanelThemes, KnobsTakeTheDragStyleFromThePreferences)
{
    // A widget that is a JUCE slider and a panel control at once. The type name is a plain field,
    // empty during construction, so it has to be set before ApplyPreferences picks out the knobs
    // by it.
    struct SliderControl : juce::Slider, JYComponent
    {
        explicit SliderControl (JYCore& core) : JYComponent (&core, this) {}
        juce::String GetTypeName() const override { return type; }
        juce::String type;
    };

    PanelInstance instance;
    SliderControl knob (instance.Core()), slider (instance.Core());
    knob.type = "knob";
    slider.type = "slider";
    // Differs from the style in the preferences, so a change applied to the wrong control would
    // show.
    slider.setSliderStyle (juce::Slider::LinearVertical);
    instance.Panel().RegisterComponent (&knob);
    instance.Panel().RegisterComponent (&slider);

    auto& values = JYPrefs::GetInstance()->values;
    // The preferences are shared, so the old style is put back right after the call. The knob must
    // have taken the style over during ApplyPreferences to pass the check further down.
    const auto saved = values.KnobStyle;
    values.KnobStyle = juce::Slider::RotaryHorizontalDrag;
    instance.Panel().ApplyPreferences();  // no module: no theme change, but knob styles apply
    values.KnobStyle = saved;

    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalDrag);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);
}

TEST (PanelDrawing, BackgroundLayersAndTheDefaultTile)
{
    PanelInstance instance;
    auto& panel = instance.Panel();
    // Twice the tile's width and twice the low-quality picture's 100 x 50, so that both repetition
    // and uncovered space can be seen.
    panel.setSize (200, 100);
    auto& manager = *ResourceManager::GetInstance();

    ASSERT_TRUE (panel.GetDefaultTile().isValid());
    EXPECT_EQ (panel.GetDefaultTile().getWidth(), 100);
    EXPECT_EQ (panel.GetDefaultTile().getHeight(), 100);

    // Paints the panel into a cleared image without needing a window. Pixels that nothing is drawn
    // on stay fully transparent.
    auto render = [&panel]
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paint (g);
        return image;
    };

    // No skin: the tile repeats from the origin.
    const auto tiled = render();
    // With a tile 100 wide, x = 105 falls on the tile's own x = 5.
    EXPECT_EQ (tiled.getPixelAt (5, 5), panel.GetDefaultTile().getPixelAt (5, 5));
    EXPECT_EQ (tiled.getPixelAt (105, 5), panel.GetDefaultTile().getPixelAt (5, 5));

    const auto low = UniqueId(), high = UniqueId(), skinId = UniqueId();
    manager.AddResourcesFromTree (ResourcesOf ({
        ResourceChild (low, 1, PngBytes (100, 50, juce::Colours::red)),
        ResourceChild (high, 1, PngBytes (400, 200, juce::Colours::blue)),
    }));

    // One skin and what the panel shows for it. A drawnWidth of 0 means no picture, in which case
    // the tile is expected and the colour is not looked at.
    struct Case
    {
        std::vector<SkinEntry> entries;
        juce::Colour expected;
        int drawnWidth;
    };

    const Case cases[] = {
        { { { "background", "back hi-res", high } }, juce::Colours::blue, 400 },
        { { { "background", "back", low } }, juce::Colours::red, 100 },
        // Both: the panel (200 x 100) is larger than the low-quality picture, so the full-quality one is shown at
        // half its pixel size on a display scale of 1.
        { { { "background", "back", low }, { "background", "back hi-res", high } }, juce::Colours::blue, 200 },
        { {}, juce::Colours::transparentBlack, 0 },
    };

    for (const auto& c : cases)
    {
        auto tree = SkinTree (skinId, "panel", {});
        for (const auto& e : c.entries)
        {
            // "Sections" must already be in the tree, while the section below it is made on first
            // use. Two entries of one section therefore end up under the same child.
            auto section = tree.getChildWithName ("Sections").getOrCreateChildWithName (juce::Identifier (e.section), nullptr);
            juce::ValueTree entry { juce::Identifier (e.key) };
            entry.setProperty ("ID", e.id.ToText(), nullptr);
            entry.setProperty ("Type", "image", nullptr);
            section.appendChild (entry, nullptr);
        }

        // The skin is loaded first, since LoadBackgrounds takes its pictures from it. The same
        // panel serves all rows, so the last, empty row also checks that the previous picture goes
        // away.
        panel.GetSkin().LoadFromTree (tree);
        panel.LoadBackgrounds (panel.GetSkin());
        const auto image = render();

        if (c.drawnWidth == 0)
        {
            EXPECT_FALSE (panel.GetBackground().HasImage());
            EXPECT_EQ (image.getPixelAt (5, 5), panel.GetDefaultTile().getPixelAt (5, 5));
        }
        else
        {
            EXPECT_EQ (image.getPixelAt (2, 2), c.expected);
            // Applies to the 100 pixel picture in the 200 pixel panel: x = 102 must be
            // transparent, so the tile is not drawn behind a picture that leaves space free.
            if (c.drawnWidth < panel.getWidth())
                EXPECT_EQ (image.getPixelAt (c.drawnWidth + 2, 2).getAlpha(), 0);
        }
    }

    // Unloading must leave no background behind. The counts of 1 show that the rows above left no
    // additional use of either picture.
    panel.UnloadModule();
    EXPECT_FALSE (panel.GetBackground().HasImage());
    EXPECT_EQ (manager.GetUseCount (low), 1);
    EXPECT_EQ (manager.GetUseCount (high), 1);
    manager.RemoveResource (low);
    manager.RemoveResource (high);
}
