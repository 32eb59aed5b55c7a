// The module resource file: acceptance by API level, resources and their uses, the name lookup and the themes.

#include <gtest/gtest.h>

#include "ResourceDescription.h"
#include "core/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/PanelFixture.h"
#include "support/ProbeModule.h"
#include "support/ResourceTrees.h"

using namespace oxnel::test;

namespace
{
// Builds module resource trees in memory, hands them to a panel and checks what the panel keeps
// from them: level, theme names, name lookup and uses of resources. Most tests call the panel's
// load methods directly; one goes the whole way from a text description through a written file.
// Resources live in one manager shared by all panels, so the tests use fresh ids and count the
// uses there. Controls get their theme skins only when ApplyControlThemes runs after they are
// registered and the info is loaded.
juce::ValueTree RootWithLevel (const juce::var& level)
{
    juce::ValueTree root ("module");
    // A void level leaves the property out altogether, which gives a file without a level rather
    // than one with level 0. The panel reads both as 0.
    if (! level.isVoid())
        root.setProperty ("apiVersion", level, nullptr);
    return root;
}

juce::ValueTree Described (const juce::String& description)
{
    const auto result = ResourceDescription::Parse (description, juce::File());
    EXPECT_TRUE (result.error.isEmpty()) << result.error;
    return result.tree;
}

// Puts the pairs into a "themeNames" child of "info", the shape LoadModuleInfo reads. It adds no
// "controlThemes", which the test using it relies on.
juce::ValueTree ThemeInfo (std::initializer_list<std::pair<const char*, const char*>> properties)
{
    juce::ValueTree info ("info");
    juce::ValueTree names ("themeNames");
    for (const auto& [key, value] : properties)
        names.setProperty (key, value, nullptr);
    info.appendChild (names, nullptr);
    return info;
}
} // namespace

TEST (ModuleResourceFile, OnlyApiLevel7IsAccepted)
{
    PanelInstance instance;

    struct Case
    {
        juce::var level;
        bool accepted;
        const char* line;
    };

    // The level may be absent, which reads as 0, or be text, where "8" reads as 8. The accepted
    // case comes last, so it also shows that earlier refusals do not block a later good file on
    // the same panel.
    const Case cases[] = {
        { 6, false, "Module API Level 6 does not match Host API Level 7" },
        { juce::var(), false, "Module API Level 0 does not match Host API Level 7" },
        { "8", false, "Module API Level 8 does not match Host API Level 7" },
        { 7, true, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level.toString());
        LogCapture log;
        EXPECT_EQ (instance.Panel().LoadModuleResourceTree (RootWithLevel (c.level)), c.accepted);
        // The level is remembered even when the file is refused: after the first case it is 6
        // although nothing was loaded.
        EXPECT_EQ (instance.Panel().GetResourceFileLevel(), c.level.isVoid() ? 0 : (int) c.level);
        if (c.line != nullptr)
            EXPECT_EQ (log.CountLinesEndingWith (c.line), 1);
    }

    EXPECT_NE (instance.Core().GetHost(), nullptr);
}

TEST (ModuleResourceFile, ThemeNamesStopAtTheFirstGapAndDropEmptyNames)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> properties;
        juce::StringArray expected;
        const char* defaultTheme;
    };

    // Names are read from name0 upwards until a number is missing. In the first case name2 is
    // absent, so "Lost" at name3 is never reached. An empty or blank name is present and does not
    // end the search, but it is left out of the list, so "Solo" at name1 becomes the only theme.
    // Without name0 the search ends at once. A missing default gives an empty string.
    const Case cases[] = {
        { { { "name0", "Dark" }, { "name1", "Light" }, { "name3", "Lost" }, { "default_theme", "Light" } },
          { "Dark", "Light" }, "Light" },
        { { { "name0", "" }, { "name1", "Solo" } }, { "Solo" }, "" },
        { { { "name0", "   " } }, {}, "" },
        { { { "name1", "Unreachable" } }, {}, "" },
    };

    for (const auto& c : cases)
    {
        // A new panel for each case, so no names or default theme carry over from the one before.
        PanelInstance instance;
        juce::ValueTree info ("info");
        juce::ValueTree names ("themeNames");
        for (const auto& [key, value] : c.properties)
            names.setProperty (key, value, nullptr);
        info.appendChild (names, nullptr);

        EXPECT_TRUE (instance.Panel().LoadModuleInfo (info));
        EXPECT_EQ (instance.Panel().GetThemeNames(), c.expected);
        EXPECT_EQ (instance.Panel().GetDefaultTheme(), c.defaultTheme);

        // An "info" without "themeNames" keeps what was read.
        instance.Panel().LoadModuleInfo (juce::ValueTree ("info"));
        EXPECT_EQ (instance.Panel().GetThemeNames(), c.expected);
    }
}

TEST (ModuleResourceFile, LookupFindsNamesWithoutRegardToCase)
{
    PanelInstance instance;
    auto& panel = instance.Panel();

    const auto knob = UniqueId(), image = UniqueId(), later = UniqueId();
    juce::ValueTree lookup ("resourceLookup");
    juce::ValueTree knobs ("knob"), images ("image"), empty ("data");
    knobs.setProperty ("BigKnob", knob.ToText(), nullptr);
    images.setProperty ("Backdrop", image.ToText(), nullptr);
    empty.setProperty ("Backdrop", "", nullptr);
    // The "data" kind comes first and holds "Backdrop" with an empty id. A search without a kind
    // therefore has to pass over this entry to reach the image.
    lookup.appendChild (empty, nullptr);
    lookup.appendChild (knobs, nullptr);
    lookup.appendChild (images, nullptr);

    EXPECT_TRUE (panel.LoadResourceLookup (lookup));

    EXPECT_TRUE (panel.ResolveResourceName ("bigknob", "knob") == knob);
    EXPECT_TRUE (panel.ResolveResourceName ("BIGKNOB", "knob") == knob);
    // The name exists, but under another kind. A given kind is binding, so the result is a zero id
    // and not the knob's.
    EXPECT_TRUE (panel.ResolveResourceName ("bigknob", "slider").IsZero());
    // Here kind and name both match but the stored id is empty, which looks the same to the caller
    // as a name that was not found.
    EXPECT_TRUE (panel.ResolveResourceName ("Backdrop", "data").IsZero());
    // With no kind, the first kind that holds the name with an id decides.
    EXPECT_TRUE (panel.ResolveResourceName ("backdrop", "") == image);
    EXPECT_TRUE (panel.ResolveResourceName ("nothing", "").IsZero());

    // A later entry of the same name in other letter case takes the new id.
    panel.AddLookupEntry (later.ToText(), "BIGknob", "knob");
    EXPECT_TRUE (panel.ResolveResourceName ("bigknob", "knob") == later);

    // A file without "resourceLookup" keeps the table; an empty one empties it.
    EXPECT_TRUE (panel.LoadModuleResourceTree (RootWithLevel (7)));
    EXPECT_TRUE (panel.ResolveResourceName ("bigknob", "knob") == later);
    // The result is false because no entry was read, yet the old table has been replaced all the
    // same, as the next check shows.
    EXPECT_FALSE (panel.LoadResourceLookup (juce::ValueTree ("resourceLookup")));
    EXPECT_TRUE (panel.ResolveResourceName ("bigknob", "knob").IsZero());
}

TEST (ModuleResourceFile, TwoPanelsShareResourcesAndGiveEveryUseBack)
{
    const auto image = UniqueId(), data = UniqueId(), skin = UniqueId();
    auto root = RootWithLevel (7);
    // The id of the data resource appears twice with different bytes. Each entry counts as a use,
    // but the first content stays, so one load gives data two uses and image one.
    root.appendChild (ResourcesOf ({
                          ResourceChild (image, 1, PngBytes (2, 2, juce::Colours::white)),
                          ResourceChild (data, 3, juce::MemoryBlock ("abc", 3)),
                          ResourceChild (skin, KolvResource::skinType, TreeBytes (SkinTree (skin, "panel", { { "background", "back", image } }))),
                          ResourceChild (data, 3, juce::MemoryBlock ("repeated", 8)),
                      }),
                      nullptr);

    auto& manager = *ResourceManager::GetInstance();
    {
        PanelInstance first, second;
        ASSERT_TRUE (first.Panel().LoadModuleResourceTree (root));
        // One panel, two entries of the same id: 2 uses.
        EXPECT_EQ (manager.GetUseCount (data), 2);
        // Size 3 belongs to "abc"; the repeated entry would have given 8. Looking the resource up
        // with false adds no use, otherwise the count of 4 below would not come out.
        EXPECT_EQ (manager.FindResource (data, false)->GetSize(), 3u);

        ASSERT_TRUE (second.Panel().LoadModuleResourceTree (root));
        EXPECT_EQ (manager.GetUseCount (image), 2);
        // Two panels with two entries each make 4. The image has one entry per panel and stands at
        // 2.
        EXPECT_EQ (manager.GetUseCount (data), 4);

        // The panel skin holds uses of its own, given back when the skin goes.
        ASSERT_TRUE (second.Panel().UpdateSkinThreadSafe (skin));
        EXPECT_TRUE (second.Panel().GetBackground().HasImage());
        EXPECT_EQ (manager.GetUseCount (image), 4);  // + the skin's entry + the background picture

        first.Panel().UnloadModule();
        first.Panel().UnloadModule();  // a second unload gives back nothing more
        // The first panel gave back its two uses of data, 4 - 2 = 2. Were the second unload to
        // count as well, nothing would be left for the other panel. The image drops from 4 to 3.
        EXPECT_EQ (manager.GetUseCount (data), 2);
        EXPECT_NE (manager.FindResource (image, false), nullptr);

        // Uses held by the skin and the background keep the image after the module's own uses went back.
        second.Panel().ReleaseModuleResources();
        // The module's own use went back, 3 - 1 = 2, leaving the skin's entry and the background
        // picture. Data had only the module's two uses, so it is gone.
        EXPECT_EQ (manager.GetUseCount (image), 2);
        EXPECT_EQ (manager.FindResource (data, false), nullptr);

        second.Panel().UnloadModule();
        // Unloading also lets go of the skin and the background, which held the last two uses, and
        // a resource without uses leaves the manager.
        EXPECT_EQ (manager.FindResource (image, false), nullptr);
        EXPECT_EQ (manager.FindResource (data, false), nullptr);
        EXPECT_EQ (manager.FindResource (skin, false), nullptr);
    }
}

TEST (ModuleResourceFile, ReadFromAFileWrittenByTheResourceTool)
{
    const auto folder = juce::File::createTempFile ("").getSiblingFile ("oxnel-resource-file-test");
    // The folder name is fixed, so files left by an interrupted run are removed first.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto png = PngBytes (8, 8, juce::Colours::orange);
    ASSERT_TRUE (folder.getChildFile ("panel.png").replaceWithData (png.getData(), png.getSize()));

    const auto skinId = UniqueId(), imageId = UniqueId();
    // SKIN and IMAGE are replaced by the text of fresh ids. The replacement respects letter case,
    // so words such as "skin" and "image" stay as they are. Each id lands both where the resource
    // is defined and where it is referred to, which ties the lookup to the skin and the skin to
    // the picture.
    const auto description = juce::String (R"(
        module {
            resources {
                resource { id: "SKIN"; type: 4; data: tree skin {
                    ID: "SKIN"; Name: "Panel skin"
                    Sections { background { back { ID: "IMAGE"; Type: "image" } } } } }
                resource { id: "IMAGE"; type: 1; data: file "panel.png" }
            }
            resourceLookup { module { Panel: "SKIN" } }
            info {
                themeNames { name0: "Dark"; name1: "Light"; default_theme: "Light" }
                controlThemes { _MODULE_ { Dark: "Panel"; Light: "" } cutoff { Dark: "DarkKnob" } }
            }
        })")
                                 .replace ("SKIN", skinId.ToText())
                                 .replace ("IMAGE", imageId.ToText());
    const auto descriptionFile = folder.getChildFile ("module.txt");
    ASSERT_TRUE (descriptionFile.replaceWithText (description));

    const auto parsed = ResourceDescription::ParseResourceFile (descriptionFile);
    ASSERT_TRUE (parsed.tree.isValid()) << parsed.error;
    // The description names no level; parsing adds the 7 that the panel requires.
    EXPECT_EQ ((int) parsed.tree["apiVersion"], 7);
    const auto resourceFile = folder.getChildFile ("module.resource");
    juce::String error;
    ASSERT_TRUE (ResourceDescription::WriteTree (parsed.tree, resourceFile, error)) << error;

    PanelInstance instance;
    auto& panel = instance.Panel();
    // Any component will do: the test only needs something that a successful load has to remove.
    panel.SetLoadingAnimation (std::make_unique<juce::Component>());

    {
        LogCapture log;
        ASSERT_TRUE (panel.LoadModuleFromFile (resourceFile.getFullPathName()));
        EXPECT_TRUE (log.ContainsLineEndingWith ("Loading module from file: " + resourceFile.getFullPathName()));
    }
    EXPECT_EQ (panel.GetLoadingAnimation(), nullptr);
    EXPECT_EQ (panel.GetThemeNames(), juce::StringArray ("Dark", "Light"));
    EXPECT_EQ (panel.GetDefaultTheme(), "Light");
    // The "_MODULE_" entry belongs to the panel itself. Its "Light" skin is empty and is dropped,
    // so only "Dark" remains.
    EXPECT_EQ (panel.GetThemeSkins().size(), 1u);
    EXPECT_EQ (panel.GetThemeSkins().at ("Dark"), "Panel");

    // One name appears under "controlThemes" and the other does not, so the test sees both a match
    // and a control that must stay without theme skins.
    TestControl cutoff (instance.Core(), "cutoff"), other (instance.Core(), "other");
    panel.RegisterComponent (&cutoff);
    panel.RegisterComponent (&other);
    panel.ApplyControlThemes();
    EXPECT_EQ (cutoff.GetThemeSkins().at ("Dark"), "DarkKnob");
    EXPECT_TRUE (other.GetThemeSkins().empty());

    // The panel takes its theme skin through the "module" kind of the lookup.
    panel.SetTheme ("Dark");
    // The path runs from theme "Dark" to the skin name "Panel", through the lookup to the skin's
    // id, and from there to the skin named "Panel skin".
    EXPECT_EQ (panel.GetSkin().GetName(), "Panel skin");
    EXPECT_TRUE (panel.GetBackground().HasImage());

    // Damaged or missing files are refused with a log line.
    const auto truncated = folder.getChildFile ("truncated.resource");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (resourceFile.loadFileAsData (bytes));
    // The first half of a good file, so it begins like a valid one and the damage shows only while
    // reading on.
    ASSERT_TRUE (truncated.replaceWithData (bytes.getData(), bytes.getSize() / 2));
    // The folder itself is tried too: a path that exists but is no file must be refused in the
    // same way.
    for (const auto& file : { truncated, folder.getChildFile ("missing.resource"), folder })
    {
        LogCapture log;
        EXPECT_FALSE (panel.LoadModuleFromFile (file.getFullPathName()));
        EXPECT_TRUE (log.ContainsText ("Module resource file could not be read"));
    }

    panel.UnloadModule();
    folder.deleteRecursively();
}

TEST (ModuleResourceFile, ThemesWithoutControlThemesGiveNoThemeSkins)
{
    PanelInstance instance;
    TestControl cutoff (instance.Core(), "cutoff");
    instance.Panel().RegisterComponent (&cutoff);

    // Theme names alone create no skins, neither for the registered control nor for the panel;
    // those come from "controlThemes".
    instance.Panel().LoadModuleInfo (ThemeInfo ({ { "name0", "Dark" }, { "name1", "Light" } }));
    instance.Panel().ApplyControlThemes();
    EXPECT_TRUE (cutoff.GetThemeSkins().empty());
    EXPECT_TRUE (instance.Panel().GetThemeSkins().empty());
}

TEST (ModuleResourceFile, PanelSkinThroughTheHostOperation)
{
    ProbeProcessor run;
    auto& panel = *run.processor->GetCore()->GetGuiManager()->GetModulePanel();

    const auto skinId = UniqueId();
    auto root = RootWithLevel (7);
    root.appendChild (ResourcesOf ({ ResourceChild (skinId, KolvResource::skinType, TreeBytes (SkinTree (skinId, "from the module", {}))) }),
                      nullptr);
    juce::ValueTree lookup ("resourceLookup"), kind ("module");
    // The entry is stored as "Face" and later asked for as "face", so the module's call is also
    // covered by the lookup's disregard for letter case.
    kind.setProperty ("Face", skinId.ToText(), nullptr);
    lookup.appendChild (kind, nullptr);
    root.appendChild (lookup, nullptr);
    ASSERT_TRUE (panel.LoadModuleResourceTree (root));

    // The call goes out from the probe library and reaches the panel through the host, the way a
    // module would set its skin.
    const auto setPanelSkin = run.probe.Function<void (*) (const char*)> ("ProbeCallSetPanelSkin");
    setPanelSkin ("unknown");
    // An unknown name, and null after it, must leave the panel without a skin. A zero id shows
    // that none was set.
    EXPECT_TRUE (panel.GetSkin().GetId().IsZero());
    setPanelSkin (nullptr);
    EXPECT_TRUE (panel.GetSkin().GetId().IsZero());
    setPanelSkin ("face");
    EXPECT_EQ (panel.GetSkin().GetName(), "from the module");

    const auto setInitialSize = run.probe.Function<void (*) (int32_t, int32_t)> ("ProbeCallSetInitialSize");
    // A fixed user area makes the size limits independent of the screen of the machine running the
    // test. It has to be in place before the initial size is set.
    panel.SetUserAreaProvider ([] { return juce::Rectangle<int> (0, 0, 4000, 3000); });
    setInitialSize (640, 480);
    EXPECT_EQ (panel.getBounds().getWidth(), 640);
    // The limit keeps the proportions of the initial size: 640 x 1.7 = 1088 and 480 x 1.7 = 816,
    // well inside the area of 4000 by 3000.
    EXPECT_EQ (panel.GetMaximumBounds(), juce::Rectangle<int> (0, 0, 1088, 816));
}
