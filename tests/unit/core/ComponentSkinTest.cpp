// Control skins: default size, media kinds, sections, and the resource uses a skin holds.

#include <gtest/gtest.h>

#include "core/ComponentSkin.h"
#include "core/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/ResourceTrees.h"

using namespace oxnel::test;

namespace
{
ResourceManager& Manager()
{
    return *ResourceManager::GetInstance();
}

/** Enters a resource and returns its id; the entry's use stays with the test. */
ResourceId Enter (int type, const juce::MemoryBlock& data)
{
    const auto id = UniqueId();
    Manager().AddResourcesFromTree (ResourcesOf ({ ResourceChild (id, type, data) }));
    return id;
}

ResourceId EnterSkin (const juce::ValueTree& tree)
{
    const auto id = ResourceId::FromText (tree["ID"].toString());
    Manager().AddResourcesFromTree (ResourcesOf ({ ResourceChild (id, KolvResource::skinType, TreeBytes (tree)) }));
    return id;
}
} // namespace

TEST (ComponentSkin, DefaultSizeIsReadFromTheFirstPresentKey)
{
    struct Case
    {
        std::vector<std::pair<const char*, juce::var>> properties;
        int width, height;
    };

    const Case cases[] = {
        { { { "defaultSize", "320,240" } }, 320, 240 },
        { { { "DefaultSize", "320, 240" } }, 320, 240 },
        { { { "defaultsize", "\"320\",\"240\"" } }, 320, 240 },
        { { { "defaultSize", "800" } }, 0, 0 },
        { { { "defaultSize", "1,2,3" } }, 0, 0 },
        { { { "defaultSize", "" }, { "DefaultSize", "50,60" } }, 50, 60 },
        { { { "defaultWidth", "320" }, { "defaultHeight", "240" } }, 320, 240 },
        { { { "defaultWidth", "320" }, { "defaultHeight", "24a" } }, 0, 0 },
        { { { "defaultWidth", "320" } }, 0, 0 },
        // The width and height keys count only when none of the size keys is present.
        { { { "defaultSize", "7" }, { "defaultWidth", "320" }, { "defaultHeight", "240" } }, 0, 0 },
    };

    for (const auto& c : cases)
    {
        auto tree = SkinTree ({}, "sized", {});
        juce::String trace;
        for (const auto& [key, value] : c.properties)
        {
            tree.setProperty (key, value, nullptr);
            trace << key << "=" << value.toString() << " ";
        }
        SCOPED_TRACE (trace);

        ComponentSkin skin;
        skin.LoadFromTree (tree);
        EXPECT_EQ (skin.GetDefaultWidth(), c.width);
        EXPECT_EQ (skin.GetDefaultHeight(), c.height);
    }
}

TEST (ComponentSkin, EntriesAnswerByNameAndPosition)
{
    const auto image = UniqueId();
    auto tree = SkinTree ({}, "entries", { { "Normal", "image", image, "IMAGE" }, { "Normal", "one", {}, "1" },
                                           { "Normal", "colour", {}, "color" }, { "Other", "five", {}, "5" },
                                           { "Other", "word", {}, "sound" }, { "Other", "audio", {}, "Audio" } });
    tree.getChildWithName ("Sections").getChild (0).getChild (0).setProperty ("Data", "ff00ff", nullptr);
    tree.setProperty ("panlike", 1, nullptr);

    ComponentSkin skin;
    EXPECT_FALSE (skin.LoadFromTree (tree));  // no id: loaded, but holding no uses

    const struct
    {
        const char* section;
        const char* key;
        int kind;
    } kinds[] = { { "Normal", "image", 1 }, { "Normal", "one", 1 }, { "Normal", "colour", 2 }, { "Other", "five", 0 },
                  { "Other", "word", 0 },   { "Other", "audio", 4 }, { "Other", "missing", 0 }, { "normal", "image", 0 } };

    for (const auto& k : kinds)
    {
        SCOPED_TRACE (juce::String (k.section) + "/" + k.key);
        EXPECT_EQ (skin.GetEntryType (k.section, k.key), k.kind);
    }

    EXPECT_TRUE (skin.GetEntryResourceId ("Normal", "image") == image);
    EXPECT_TRUE (skin.GetEntryIdAt (0, 0) == image);
    EXPECT_TRUE (skin.GetEntryIdAt (5, 0).IsZero());
    EXPECT_EQ (skin.GetEntryData ("Normal", "image").toString(), "ff00ff");
    EXPECT_TRUE (skin.GetEntryData ("Normal", "missing").isVoid());
    EXPECT_EQ ((int) skin.GetSharedProperty ("panlike"), 1);
    EXPECT_EQ (skin.GetSectionCount(), 2);
    EXPECT_EQ (skin.GetSectionName (1), "Other");
    EXPECT_EQ (skin.GetSectionName (2), "");
    EXPECT_EQ (skin.FindSectionIndex ("Other"), 1);
    EXPECT_EQ (skin.FindSectionIndex ("other"), -1);
    EXPECT_TRUE (skin.GetHeldUses().isEmpty());
}

TEST (ComponentSkin, UsesAreTakenWhileLoadedAndGivenBackOnce)
{
    const auto image = Enter (1, PngBytes (2, 2, juce::Colours::blue));
    const auto sound = Enter (3, juce::MemoryBlock (16, true));
    const auto skinA = EnterSkin (SkinTree (UniqueId(), "A", { { "knobBack", "normal", image }, { "knobTop", "normal", image },
                                                               { "knobTop", "click", sound, "audio" } }));
    const auto otherImage = Enter (1, PngBytes (2, 2, juce::Colours::green));
    const auto skinB = EnterSkin (SkinTree (UniqueId(), "B", { { "knobBack", "normal", otherImage } }));

    ComponentSkin skin;
    ASSERT_TRUE (skin.LoadFromResource (skinA));
    EXPECT_EQ (skin.GetName(), "A");
    EXPECT_EQ (Manager().GetUseCount (image), 3);  // entered once, named twice
    EXPECT_EQ (Manager().GetUseCount (sound), 2);
    EXPECT_EQ (Manager().GetUseCount (skinA), 2);

    juce::Array<KolvResource*> collected;
    skin.CollectResources (collected);
    EXPECT_EQ (collected.size(), 3);  // the skin itself, the image once, the sound
    EXPECT_EQ (Manager().GetUseCount (image), 3);

    // Loading B over A gives back every use of A first.
    ASSERT_TRUE (skin.LoadFromResource (skinB));
    EXPECT_EQ (Manager().GetUseCount (image), 1);
    EXPECT_EQ (Manager().GetUseCount (sound), 1);
    EXPECT_EQ (Manager().GetUseCount (skinA), 1);
    EXPECT_EQ (Manager().GetUseCount (otherImage), 2);

    skin.Clear();
    EXPECT_EQ (Manager().GetUseCount (otherImage), 1);
    EXPECT_EQ (Manager().GetUseCount (skinB), 1);
    skin.Clear();  // without an id: nothing more goes back
    EXPECT_EQ (Manager().GetUseCount (skinB), 1);

    for (const auto& id : { image, sound, skinA, otherImage, skinB })
        Manager().RemoveResource (id);
}

TEST (ComponentSkin, GivesBackOnlyTheUsesItTook)
{
    // A skin that names a resource not yet in the table takes no use of it; when the resource arrives later, the
    // skin's Clear must not take the newcomer's use away.
    const auto late = UniqueId();
    const auto skinId = EnterSkin (SkinTree (UniqueId(), "late", { { "led", "normal", late } }));

    {
        ComponentSkin skin;
        ASSERT_TRUE (skin.LoadFromResource (skinId));
        Manager().AddResourcesFromTree (ResourcesOf ({ ResourceChild (late, 1, PngBytes (1, 1, juce::Colours::red)) }));
        EXPECT_EQ (Manager().GetUseCount (late), 1);
    }

    EXPECT_EQ (Manager().GetUseCount (late), 1);
    Manager().RemoveResource (late);
    Manager().RemoveResource (skinId);
}

TEST (ComponentSkin, LoadingFromResourcesThatAreNoSkin)
{
    const auto notSkinType = Enter (1, TreeBytes (SkinTree (UniqueId(), "typed wrong", {})));
    const auto damaged = Enter (KolvResource::skinType, juce::MemoryBlock ("\x05skin", 5));
    const auto loaded = EnterSkin (SkinTree (UniqueId(), "loaded", {}));

    ComponentSkin skin;
    ASSERT_TRUE (skin.LoadFromResource (loaded));

    // A missing resource or one of another type leaves the skin cleared, and says true.
    EXPECT_TRUE (skin.LoadFromResource (UniqueId()));
    EXPECT_TRUE (skin.GetId().IsZero());
    EXPECT_EQ (Manager().GetUseCount (loaded), 1);

    ASSERT_TRUE (skin.LoadFromResource (loaded));
    EXPECT_TRUE (skin.LoadFromResource (notSkinType));
    EXPECT_TRUE (skin.GetId().IsZero());

    // Data that is not a value tree leaves no valid tree, and says which resource it was.
    {
        LogCapture log;
        EXPECT_FALSE (skin.LoadFromResource (damaged));
        EXPECT_EQ (log.CountLinesContaining ("Skin resource " + damaged.ToText() + " could not be read: "), 1);
    }
    EXPECT_FALSE (skin.GetTree().isValid());
    EXPECT_EQ (skin.GetEntryType ("a", "b"), 0);

    for (const auto& id : { notSkinType, damaged, loaded })
        Manager().RemoveResource (id);
}
