/*
 * Passes the product's constants and switches to a JYPrefs object supplied by the caller. Each
 * switch is held as text and turned into a bool when ApplyProductConfiguration runs. The cables
 * switch has a second source, a process-wide flag that UseCablesTestConfiguration sets, so that
 * flag has to be set before the preferences are configured.
 */
#include "core/ProductConfiguration.h"

#include "core/JYPrefs.h"

namespace
{
const juce::String productName { "Oxnel" };
const juce::String productFolderName { "Oxnel" };
const juce::String productVersion { "1.4.0" };
const juce::String presetExtension { "oxnelpreset" };

// Catalogue ids on the maker's web service.
const juce::String pluginId { "5055" };
const juce::String windowsInstallerId { "5056" };
const juce::String macInstallerId { "5057" };
const juce::String productPageId { "5058" };

// The product switches, as the product's configuration texts: "1" is on.
struct SwitchTexts
{
   #if OXNEL_CABLES_TEST_BUILD
    const char* cables = "1";   // the cables test build, never shipped
   #else
    const char* cables = "0";
   #endif
    const char* mpe = "1";
    const char* midiPanicAndKeyboardItems = "1";
    const char* openGL = "0";
    const char* qwertyKeyboard = "1";
    const char* presetItems = "1";
    const char* undoRedo = "1";
    const char* zoom = "1";
    const char* tempoControl = "1";
    const char* midiLearn = "1";
    const char* oversamplingQuality = "1";
};

// The comparison is exact: "1" gives true, while "0", "true" or "1 " with a trailing space give
// false.
bool IsOn (const char* text)
{
    return juce::String (text) == "1";
}

bool cablesTestConfiguration = false;
} // namespace

// Fixed when compiled, so UseCablesTestConfiguration does not change the answer.
bool IsCablesTestBuild() noexcept
{
   #if OXNEL_CABLES_TEST_BUILD
    return true;
   #else
    return false;
   #endif
}

void UseCablesTestConfiguration (bool on) noexcept
{
    cablesTestConfiguration = on;
}

void ApplyProductConfiguration (JYPrefs& prefs, bool runsStandalone)
{
    // The macOS id goes before the Windows one, the reverse of their declarations above. Both are
    // strings, so swapping them would still compile.
    prefs.SetProductInfo (productName, productFolderName, productVersion, pluginId, macInstallerId,
                          windowsInstallerId);
    prefs.SetProductPageId (productPageId);
    prefs.SetPresetExtension (presetExtension);
    prefs.SetRunsStandalone (runsStandalone);

    const SwitchTexts texts;
    auto& s = prefs.switches;
    // Either source turns the switch on; clearing the flag cannot turn off a build whose text is
    // "1".
    s.cables = IsOn (texts.cables) || cablesTestConfiguration;
    s.mpe = IsOn (texts.mpe);
    s.midiPanicAndKeyboardItems = IsOn (texts.midiPanicAndKeyboardItems);
    s.openGL = IsOn (texts.openGL);
    s.qwertyKeyboard = IsOn (texts.qwertyKeyboard);
    s.presetItems = IsOn (texts.presetItems);
    s.undoRedo = IsOn (texts.undoRedo);
    s.zoom = IsOn (texts.zoom);
    s.tempoControl = IsOn (texts.tempoControl);
    s.midiLearn = IsOn (texts.midiLearn);
    s.oversamplingQuality = IsOn (texts.oversamplingQuality);
}
