// Image sets filled from module resources and skins: per-state artwork, the "-low-quality" layer, the disabled
// overlay, files named by a skin, and the resource uses that entries hold and give back.
#include <gtest/gtest.h>

#include "core/ComponentSkin.h"
#include "core/KolvResource.h"
#include "core/ResourceManager.h"
#include "graphics/JYImageSet.h"
#include "graphics/SharedImageCache.h"
#include "unit/graphics/PaintTestHelpers.h"

using painttest::Canvas;
using painttest::Near;

namespace
{
// Each artwork gets its own opaque colour, so a single pixel tells which image was drawn.
const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff), yellow (0xffffff00);
const juce::Colour backdrop (0xffffffff);

// The disabled overlay as a colour: black at alpha 0x4c (76 of 255) leaves about 70 % of the
// colour, so a red of 255 becomes roughly 179.
juce::Colour Dimmed (juce::Colour colour)
{
    return colour.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
}

/** Resource ids of one test: a prefix byte per test keeps the tests' resources apart in the process-wide table. */
ResourceId Id (int test, int number)
{
    // Id (3, 4) begins with 03 and ends with 0004. The padding fills up but does not cut, so test
    // must fit two hex digits and number four to keep the length of the text constant.
    return ResourceId::FromText (juce::String::toHexString (test).paddedLeft ('0', 2) + "00000000000000000000000000"
                                 + juce::String::toHexString (number).paddedLeft ('0', 4));
}

// One resource to enter. In these tests type 1 is accepted as artwork, while a valid PNG entered
// as type 3 is not.
struct ResourceSpec
{
    ResourceId id;
    int type;
    juce::MemoryBlock data;
};

/** Enters resources into the process-wide table as a resource file would; gives the entering uses back when it
    goes. */
struct EnteredResources
{
    // Builds one "resource" child per spec, with the data as a binary property, and passes the
    // tree to the manager. Declare this object before the skins and sets of a test: locals are
    // destroyed in reverse order, so its own uses are then given back last.
    explicit EnteredResources (const std::vector<ResourceSpec>& specs)
    {
        juce::ValueTree resources ("resources");

        for (const auto& spec : specs)
        {
            juce::ValueTree child ("resource");
            child.setProperty ("id", spec.id.ToText(), nullptr);
            child.setProperty ("type", spec.type, nullptr);
            child.setProperty ("data", juce::var (spec.data), nullptr);
            resources.appendChild (child, nullptr);
        }

        // The returned ids are the uses taken for this object; the destructor removes one use for
        // each.
        uses = ResourceManager::GetInstance()->AddResourcesFromTree (resources);
    }

    ~EnteredResources()
    {
        for (const auto& id : uses)
            ResourceManager::GetInstance()->RemoveResource (id);
    }

    juce::Array<ResourceId> uses;
};

// Reads the count from the process-wide table, so it includes the use held by EnteredResources as
// well as those of the sets.
int Uses (const ResourceId& id)
{
    return ResourceManager::GetInstance()->GetUseCount (id);
}

/** A skin tree whose sections map state names to image entries. */
struct SkinBuilder
{
    // Image() looks this child up and adds to it, so it has to exist before the first call.
    SkinBuilder() { tree.appendChild (juce::ValueTree ("Sections"), nullptr); }

    // Adds one state entry and returns the builder, so that calls can be chained. A ValueTree is a
    // handle to shared data: changes made through the local copies below reach the member tree.
    SkinBuilder& Image (const juce::String& section, const juce::String& key, const ResourceId& id,
                        const juce::String& data = {})
    {
        auto sections = tree.getChildWithName ("Sections");
        auto sectionTree = sections.getChildWithName (section);

        // The first entry of a section creates it; later entries with the same name join it.
        if (! sectionTree.isValid())
        {
            sectionTree = juce::ValueTree (section);
            sections.appendChild (sectionTree, nullptr);
        }

        // The state name becomes the type of the child, and the id, kind and optional file path
        // become its properties.
        juce::ValueTree entry (key);
        entry.setProperty ("ID", id.ToText(), nullptr);
        entry.setProperty ("Type", "image", nullptr);
        entry.setProperty ("Data", data, nullptr);
        sectionTree.appendChild (entry, nullptr);
        return *this;
    }

    // Initialised before the constructor body runs, which already appends to it.
    juce::ValueTree tree { "skin" };
};

// Pins the display scale to 1.0, because the choice between the two quality layers depends on it
// and would otherwise follow the machine. The pin is taken off after each test.
class JYImageSetSkinTest : public ::testing::Test
{
protected:
    void SetUp() override { JYImageSet::SetDisplayScaleForTesting (1.0); }
    void TearDown() override { JYImageSet::SetDisplayScaleForTesting (std::nullopt); }
};
} // namespace

//======================================================================================================================
struct SkinKindCase
{
    const char* name;
    bool svg;
};

// GoogleTest finds this overload through the type of its argument and prints the name in place of
// raw bytes.
void PrintTo (const SkinKindCase& c, std::ostream* os)
{
    *os << c.name;
}

class JYImageSetSkinKinds : public JYImageSetSkinTest, public ::testing::WithParamInterface<SkinKindCase>
{
};

TEST_P (JYImageSetSkinKinds, DrawsPerStateWithFallbackAndOverlayAndGivesUsesBack)
{
    // The two kinds run as separate tests with the same code, so each gets its own id prefix in
    // the process-wide table.
    const int test = GetParam().svg ? 1 : 2;
    const auto normalId = Id (test, 1), hoverId = Id (test, 2);
    const auto data = [&] (const char* rgb, juce::Colour colour)
    { return GetParam().svg ? painttest::SolidSvg (20, 20, rgb) : painttest::SolidPng (20, 20, colour); };

    EnteredResources entered ({ { normalId, 1, data ("ff0000", red) }, { hoverId, 1, data ("00ff00", green) } });
    ComponentSkin skin;
    skin.LoadFromTree (SkinBuilder().Image ("knobBack", "normal", normalId).Image ("knobBack", "hover", hoverId).tree);
    // Read after the skin is loaded, so that the later differences count only what the image sets
    // hold.
    const int usesAfterSkin = Uses (normalId);

    {
        // The component is declared before the set that points to it and so outlives it. The end
        // of this block destroys the set and its copy, which must bring the counts back to the
        // baseline.
        juce::Component knob;
        knob.setSize (40, 40);
        JYImageSet set;
        set.SetComponent (&knob);
        set.SetRoundDisabledOverlay (true);

        ASSERT_TRUE (set.LoadFromSkin (skin, "knobBack"));
        EXPECT_EQ (Uses (normalId), usesAfterSkin + 1);
        EXPECT_EQ (Uses (hoverId), usesAfterSkin + 1);
        EXPECT_EQ (set.GetResourceId (0, JYImageSet::normal), normalId);

        // The skin names only normal and hover. Pushed has to fall back to normal, and disabled is
        // the normal picture under the dark overlay.
        const std::pair<int, juce::Colour> expected[] = { { JYImageSet::normal, red },
                                                          { JYImageSet::hover, green },
                                                          { JYImageSet::pushed, red }, // no "pushed": normal
                                                          { JYImageSet::disabled, Dimmed (red) } };

        for (const auto& [state, colour] : expected)
        {
            Canvas canvas (40, 40, backdrop);
            set.Draw (canvas.g, state);
            EXPECT_TRUE (Near (canvas.At (20, 20), colour)) << state;
        }

        // Pixel (1, 1) lies about 26 pixels from the centre, outside the circle of radius 20 in
        // the 40 × 40 area, so it keeps the undimmed colour.
        Canvas disabled (40, 40, backdrop);
        set.Draw (disabled.g, JYImageSet::disabled);
        EXPECT_TRUE (Near (disabled.At (1, 1), red)); // the knob's overlay is round

        JYImageSet copy (set);
        // A copy holds a use of its own: one for the set and one for the copy.
        EXPECT_EQ (Uses (normalId), usesAfterSkin + 2);
    }

    EXPECT_EQ (Uses (normalId), usesAfterSkin);
    EXPECT_EQ (Uses (hoverId), usesAfterSkin);

    JYImageSet missing;
    EXPECT_FALSE (missing.LoadFromSkin (skin, "knobTop"));
    EXPECT_FALSE (missing.HasImage());
}

INSTANTIATE_TEST_SUITE_P (Kinds, JYImageSetSkinKinds,
                          ::testing::Values (SkinKindCase { "Svg", true }, SkinKindCase { "Png", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (JYImageSetSkinTest, LowQualitySectionFillsLayerOneAndItsSvgReplacesLayerZero)
{
    // The two normal pictures differ in size and colour, so the drawn colour tells the layer. The
    // hover pair is vector data, which has no second layer here.
    const auto large = Id (3, 1), small = Id (3, 2), hoverSvg = Id (3, 3), hoverLow = Id (3, 4);
    EnteredResources entered ({ { large, 1, painttest::SolidPng (200, 200, red) },
                                { small, 1, painttest::SolidPng (100, 100, yellow) },
                                { hoverSvg, 1, painttest::SolidSvg (20, 20, "00ff00") },
                                { hoverLow, 1, painttest::SolidSvg (20, 20, "0000ff") } });
    ComponentSkin skin;
    skin.LoadFromTree (SkinBuilder()
                           .Image ("button", "normal", large)
                           .Image ("button", "hover", hoverSvg)
                           .Image ("button-low-quality", "normal", small)
                           .Image ("button-low-quality", "hover", hoverLow)
                           .tree);

    JYImageSet set;
    ASSERT_TRUE (set.LoadFromSkin (skin, "button"));
    EXPECT_TRUE (set.HasLayer (1));
    EXPECT_EQ (set.GetResourceId (0, JYImageSet::hover), hoverLow); // the later SVG replaced the first
    // The one use left is that of EnteredResources.
    EXPECT_EQ (Uses (hoverSvg), 1);                                 // and its use went back

    juce::Component button;
    set.SetComponent (&button);

    // At 100 pixels the button is no larger than the small picture and shows yellow; at 150 it is
    // larger and shows the full-quality red.
    for (const auto& [size, colour] : { std::pair<int, juce::Colour> { 100, yellow }, { 150, red } })
    {
        button.setSize (size, size);
        Canvas canvas (size, size, backdrop);
        set.Draw (canvas.g, JYImageSet::normal);
        EXPECT_TRUE (Near (canvas.At (size / 2, size / 2), colour)) << size;
    }

    // Shown at 50 logical pixels on a display of scale 2: 100 physical pixels, the low-quality picture.
    JYImageSet::SetDisplayScaleForTesting (2.0);
    button.setSize (50, 50);
    Canvas scaled (50, 50, backdrop);
    set.Draw (scaled.g, JYImageSet::normal);
    EXPECT_TRUE (Near (scaled.At (25, 25), yellow));
}

TEST_F (JYImageSetSkinTest, ImagesNamedByFileAreLoadedThroughTheResourceManager)
{
    // This id is not entered beforehand. The skin entry brings the file path, and loading the set
    // has to create the resource.
    const auto fromFile = Id (4, 1);
    // The suffix is in capitals, so loading must not depend on a lower-case extension.
    const auto file = juce::File::createTempFile (".PNG");
    const auto png = painttest::SolidPng (10, 10, blue);
    ASSERT_TRUE (file.replaceWithData (png.getData(), png.getSize()));

    ComponentSkin skin;
    skin.LoadFromTree (SkinBuilder().Image ("led", "normal", fromFile, file.getFullPathName()).tree);

    {
        JYImageSet set;
        ASSERT_TRUE (set.LoadFromSkin (skin, "led"));
        // Nothing else entered this resource, so the set holds its only use. When the set goes,
        // the count drops to 0 and the table no longer finds the id.
        EXPECT_EQ (Uses (fromFile), 1);

        Canvas canvas (10, 10, backdrop);
        set.Draw (canvas.g, JYImageSet::normal, false, 0.0f, juce::Rectangle<int> (0, 0, 10, 10));
        EXPECT_TRUE (Near (canvas.At (5, 5), blue));
    }

    EXPECT_EQ (Uses (fromFile), 0);
    EXPECT_EQ (ResourceManager::GetInstance()->FindResource (fromFile, false), nullptr);
    file.deleteFile();

    // A file that cannot be read: the state stays empty.
    ComponentSkin missingFile;
    missingFile.LoadFromTree (SkinBuilder().Image ("led", "normal", Id (4, 2), "/no/such/picture.png").tree);
    JYImageSet set;
    EXPECT_FALSE (set.LoadFromSkin (missingFile, "led"));
}

TEST_F (JYImageSetSkinTest, UnusableResourcesGiveTheirUseBackAtOnce)
{
    const char junk[] = "neither a picture nor a vector drawing";
    // Three ways an entry can turn out: data that is no picture, a good picture under another
    // resource type, and a usable one.
    const auto junkImage = Id (5, 1), pictureOfOtherKind = Id (5, 2), good = Id (5, 3);
    EnteredResources entered ({ { junkImage, 1, juce::MemoryBlock (junk, sizeof (junk)) },
                                { pictureOfOtherKind, 3, painttest::SolidPng (4, 4, red) },
                                { good, 1, painttest::SolidPng (4, 4, green) } });
    ComponentSkin skin;
    skin.LoadFromTree (SkinBuilder()
                           .Image ("face", "normal", junkImage)
                           .Image ("face", "hover", pictureOfOtherKind)
                           .Image ("face", "pushed", good)
                           .tree);

    JYImageSet set;
    // One usable state is enough for success; the two bad entries just leave their states empty.
    EXPECT_TRUE (set.LoadFromSkin (skin, "face"));
    EXPECT_FALSE (set.HasStateImage (0, JYImageSet::normal));
    EXPECT_FALSE (set.HasStateImage (0, JYImageSet::hover));
    // A count of 1 is the entering use alone, so the failed attempts kept nothing. The good
    // picture has 2: the entering use and that of the set.
    EXPECT_EQ (Uses (junkImage), 1);
    EXPECT_EQ (Uses (pictureOfOtherKind), 1);
    EXPECT_EQ (Uses (good), 2);
}

TEST_F (JYImageSetSkinTest, NormalFromResourceAndSharedDrawables)
{
    const auto svgId = Id (6, 1);
    EnteredResources entered ({ { svgId, 1, painttest::SolidSvg (30, 30, "ff0000") } });

    {
        JYImageSet first, second;
        EXPECT_TRUE (first.SetNormalFromResourceId (svgId, true, 0.5f));
        EXPECT_TRUE (second.SetNormalFromResourceId (svgId, false, 1.0f)); // vector data always lands in layer 0
        EXPECT_TRUE (second.HasLayer (0));
        // One use from entering the resource and one for each of the two sets.
        EXPECT_EQ (Uses (svgId), 3);

        auto* drawable = first.GetDrawable (0, JYImageSet::normal);
        ASSERT_NE (drawable, nullptr);
        // The same pointer means that both sets draw one shared drawable, whose own use count is
        // kept apart from that of the resource.
        EXPECT_EQ (second.GetDrawable (0, JYImageSet::normal), drawable);
        EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 2);

        // Clearing one set gives back one use of each kind: the drawable goes from 2 to 1, the
        // resource from 3 to 2. The second set must still be able to draw.
        first.Clear();
        EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 1);
        EXPECT_EQ (Uses (svgId), 2);

        Canvas canvas (30, 30, backdrop);
        second.Draw (canvas.g, JYImageSet::normal, false, 0.0f, juce::Rectangle<int> (0, 0, 30, 30));
        EXPECT_TRUE (Near (canvas.At (15, 15), red));
    }

    EXPECT_EQ (Uses (svgId), 1);
    JYImageSet set;
    // Neither a null resource nor an unknown id may be accepted, and the count read afterwards
    // shows that the refused calls left no use behind.
    EXPECT_FALSE (set.SetNormalFromResource (nullptr, true, 1.0f, svgId));
    EXPECT_FALSE (set.SetNormalFromResourceId (Id (6, 99), true, 1.0f));
    EXPECT_EQ (Uses (svgId), 1);
}
