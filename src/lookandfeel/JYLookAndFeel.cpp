#include "lookandfeel/JYLookAndFeel.h"

#include <atomic>

#include "OxnelBinaryData.h"
#include "graphics/SharedImageCache.h"
#include "platform/FontResolver.h"

namespace
{
JYLookAndFeel* instance = nullptr;

constexpr juce::uint32 grey = 0xff808080;
constexpr juce::uint32 white = 0xffffffff;
constexpr juce::uint32 darkGrey = 0xff555555;
constexpr juce::uint32 black = 0xff000000;

struct ThemeColourSetting
{
    int id;
    juce::uint32 colour;
};
} // namespace

//======================================================================================================================
JYLookAndFeel* JYLookAndFeel::GetInstance()
{
    if (instance == nullptr)
    {
        // The desktop exists before the look and feel, so that it is still there when the shutdown objects are
        // deleted in reverse order and this look and feel stops being the default.
        auto& desktop = juce::Desktop::getInstance();
        instance = new JYLookAndFeel();
        desktop.setDefaultLookAndFeel (instance);
    }

    return instance;
}

namespace
{
std::atomic<int> alertSounds { 0 };
} // namespace

int JYLookAndFeel::GetAlertSoundCount() noexcept
{
    return alertSounds.load();
}

void JYLookAndFeel::playAlertSound()
{
    ++alertSounds;
    juce::LookAndFeel_V4::playAlertSound();
}

JYLookAndFeel* JYLookAndFeel::GetInstanceWithoutCreating() noexcept
{
    return instance;
}

void JYLookAndFeel::DeleteInstance()
{
    delete instance;
}

JYLookAndFeel::JYLookAndFeel()
{
    // The built-in image sets hold shared drawables for as long as this lives, which may be longer than any core.
    SharedImageCache::AddUser();

    SetDefaultColours();
    SetComboArrowImages();

   #if JUCE_MAC
    popupMenuFont = juce::Font ("Arial Unicode MS", 17.0f, juce::Font::plain);
   #else
    popupMenuFont = juce::Font ("Arial", 15.0f, juce::Font::plain);
   #endif
    comboBoxFont = juce::Font ("Arial", 14.0f, juce::Font::plain);
}

JYLookAndFeel::~JYLookAndFeel()
{
    if (instance == this)
        instance = nullptr;

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);

    for (auto* images : { &comboArrowImages, &radioOnImages, &radioOffImages, &switchOnImages, &switchOffImages })
        images->Clear();

    SharedImageCache::RemoveUser();
}

//======================================================================================================================
juce::Colour JYLookAndFeel::GetThemeColour (const juce::String& key) const
{
    const auto found = themeColours.find (key);
    return juce::Colour (found != themeColours.end() ? found->second : 0u);
}

void JYLookAndFeel::SetDefaultColours()
{
    const ThemeColourSetting containers[] = {
        { 0x1003200, 0xff24192f },       // Toolbar background
        { 0x1002800, backgroundColour }, // ListBox background
        { 0x1002810, faceColour },       // ListBox outline
        { 0x1002820, 0xffa188b9 },       // ListBox text
        { 0x1000500, 0xff252525 },       // TreeView background
    };

    for (const auto& setting : containers)
        setColour (setting.id, juce::Colour (setting.colour));

    // Every font asked for by the default sans-serif name is drawn as "Arial", which FontResolver maps to an
    // installed face (setDefaultSansSerifTypefaceName drops JUCE's cached typefaces when the name changes).
    defaultSansName = "Arial";
    setDefaultSansSerifTypefaceName (defaultSansName);

    const ThemeColourSetting buttons[] = {
        { 0x1000100, lightColour },  // TextButton button
        { 0x1000101, accentColour }, // TextButton button on
        { 0x1000102, inkColour },    // TextButton text off
        { 0x1000103, inkColour },    // TextButton text on
        { 0x1004013, accentColour }, // DrawableButton text on
    };

    for (const auto& setting : buttons)
        setColour (setting.id, juce::Colour (setting.colour));

    themeColours = {
        { "button-normal", faceColour },
        { "button-disabled", grey },
        { "button-hover", accentColour },
        { "button-focused", accentColour },
        { "button-pushed", accentColour },
        { "button-outline-normal", darkGrey },
        { "button-outline-hover-pushed", black },
        { "button-outline-focused-normal", grey },
        { "button-outline-focused-hover-pushed", black },
        { "button-text-normal", inkColour },
        { "button-text-hover", inkColour },
        { "button-text-pushed", inkColour },
        { "button-text-disabled", grey },
        { "radio-not-chosen", outlineColour },
        { "radio-not-chosen-inside", backgroundColour },
        { "radio-chosen-outside", white },
        { "radio-chosen-inside", black },
    };

    const ThemeColourSetting others[] = {
        { 0x1005700, backgroundColour }, // ResizableWindow background
        { 0x1005701, inkColour },        // DocumentWindow text
        { dialogBackgroundColourId, backgroundColour },
        { activeTitleBarColourId, accentColour },
        { titleTextColourId, inkColour },
        { dialogFaceColourId, faceColour },
        { dialogFieldColourId, backgroundColour },
        { inactiveTitleBarColourId, 0xff56566b },
        { 1, backgroundColour },
        { 4, inkColour },
        { 0x1001800, faceColour },       // AlertWindow background
        { 0x1001810, white },            // AlertWindow text
        { 0x1001820, inkColour },        // AlertWindow outline
        { 0x1000281, white },            // Label text
        { 0x1000284, inkColour },        // Label text when editing
        { 0x1003800, lightColour },      // TableHeaderComponent text
        { 0x1003810, backgroundColour }, // TableHeaderComponent background
        { 0x1003820, 0xff664f7d },       // TableHeaderComponent outline
        { 0x1003830, 0xff898958 },       // TableHeaderComponent highlight
        { 0x1000700, 0xff323232 },       // PopupMenu background
        { 0x1000600, white },            // PopupMenu text
        { 0x1000601, white },            // PopupMenu header text
        { 0x1000900, accentColour },     // PopupMenu highlighted background
        { 0x1000800, white },            // PopupMenu highlighted text
        { 0x1000200, lightColour },      // TextEditor background
        { 0x1000201, inkColour },        // TextEditor text
        { 0x1000202, accentColour },     // TextEditor highlight
        { 0x1000203, inkColour },        // TextEditor highlighted text
        { 0x1000205, outlineColour },    // TextEditor outline
        { 0x1000206, faceColour },       // TextEditor focused outline
        { 0x1000640, lightColour },      // FileBrowserComponent path box background
        { 0x1000641, inkColour },        // FileBrowserComponent path box text
        { 0x1000643, lightColour },      // FileBrowserComponent file name box background
        { 0x1000644, inkColour },        // FileBrowserComponent file name box text
        { 0x1000300, backgroundColour }, // ScrollBar background
        { 0x1000400, faceColour },       // ScrollBar thumb
        { 0x1005800, backgroundColour }, // TabbedComponent background
        { 0x1000af0, 0xcc282828 },       // BubbleComponent background
        { 0x1000af1, faceColour },       // BubbleComponent outline
        { 0x1001c00, midColour },        // TooltipWindow text
    };

    for (const auto& setting : others)
        setColour (setting.id, juce::Colour (setting.colour));

    SetRadioImages();

    setColour (0x1001900, juce::Colour (lightColour));  // ProgressBar background
    setColour (0x1001a00, juce::Colour (accentColour)); // ProgressBar foreground

    const ThemeColourSetting comboBox[] = {
        { 0x1000b00, 0xff323232 }, // ComboBox background
        { 0x1000a00, black },      // ComboBox text
        { 0x1000c00, white },      // ComboBox outline
        { 0x1000d00, faceColour }, // ComboBox button
        { 0x1000e00, black },      // ComboBox arrow
        { 0x1000f00, 0xff5a5a5a }, // ComboBox focused outline
    };

    for (const auto& setting : comboBox)
        setColour (setting.id, juce::Colour (setting.colour));

    SetSwitchImages();
}

void JYLookAndFeel::SetComboArrowImages()
{
    using namespace OxnelBinaryData;
    comboArrowImages.SetStateImage (combo_arrow_normal_svg, combo_arrow_normal_svgSize, JYImageSet::normal);
    comboArrowImages.SetStateImage (combo_arrow_hover_svg, combo_arrow_hover_svgSize, JYImageSet::hover);
    comboArrowImages.SetStateImage (combo_arrow_pushed_svg, combo_arrow_pushed_svgSize, JYImageSet::pushed);
}

void JYLookAndFeel::SetRadioImages()
{
    using namespace OxnelBinaryData;
    radioOnImages.SetStateImage (radio_on_normal_svg, radio_on_normal_svgSize, JYImageSet::normal);
    radioOnImages.SetStateImage (radio_on_disabled_svg, radio_on_disabled_svgSize, JYImageSet::disabled);
    radioOffImages.SetStateImage (radio_off_normal_svg, radio_off_normal_svgSize, JYImageSet::normal);
    radioOffImages.SetStateImage (radio_off_hover_svg, radio_off_hover_svgSize, JYImageSet::hover);
    radioOffImages.SetStateImage (radio_off_pushed_svg, radio_off_pushed_svgSize, JYImageSet::pushed);
    radioOffImages.SetStateImage (radio_off_disabled_svg, radio_off_disabled_svgSize, JYImageSet::disabled);
}

void JYLookAndFeel::SetSwitchImages()
{
    using namespace OxnelBinaryData;
    switchOnImages.SetStateImage (switch_on_normal_svg, switch_on_normal_svgSize, JYImageSet::normal);
    switchOnImages.SetStateImage (switch_on_hover_svg, switch_on_hover_svgSize, JYImageSet::hover);
    switchOffImages.SetStateImage (switch_off_normal_svg, switch_off_normal_svgSize, JYImageSet::normal);
    switchOffImages.SetStateImage (switch_off_hover_svg, switch_off_hover_svgSize, JYImageSet::hover);
}

//======================================================================================================================
juce::Typeface::Ptr JYLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName() && defaultSansName.isNotEmpty())
    {
        juce::Font named (font);
        named.setTypefaceName (defaultSansName);
        return FontResolver::CreateTypeface (named);
    }

    return FontResolver::CreateTypeface (font);
}

void JYLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool, bool isMouseOver,
                                                     bool isMouseDragging)
{
    if (isMouseOver || isMouseDragging)
    {
        g.setColour (juce::Colour (accentColour));
        g.fillRect (0, 0, w, h);
    }
}
