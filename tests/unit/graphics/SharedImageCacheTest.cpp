// The process-wide SVG drawable store: sharing by source address, use counts, and its lifetime across cores.
#include <gtest/gtest.h>

#include "graphics/SharedImageCache.h"
#include "lookandfeel/JYLookAndFeel.h"
#include "support/LogCapture.h"
#include "support/ProbeModule.h"

namespace
{
#define SQUARE_SVG                                                                                                    \
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"                                                  \
    R"(<rect x="1" y="1" width="8" height="8" fill="#ff0000"/></svg>)"

juce::MemoryBlock PngBytes()
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    image.setPixelAt (1, 1, juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Each test uses its own copy of the SVG text (its own address, so its own item) and counts items relative to
    what the cache held before: other parts of the program may hold items of their own. */
class SharedImageCacheTest : public ::testing::Test
{
protected:
    const int itemsBefore = SharedImageCache::GetNumItems();
};
} // namespace

TEST_F (SharedImageCacheTest, SameAddressSharesOneDrawable)
{
    static const char squareSvg[] = SQUARE_SVG;
    auto* first = SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));
    ASSERT_NE (first, nullptr);
    EXPECT_NE (dynamic_cast<juce::DrawableComposite*> (first), nullptr);

    // The size is not part of the key.
    auto* second = SharedImageCache::Find (squareSvg, 12);
    EXPECT_EQ (second, first);
    EXPECT_EQ (SharedImageCache::GetUseCount (first), 2);
    EXPECT_EQ (SharedImageCache::GetNumItems(), itemsBefore + 1);

    EXPECT_EQ (SharedImageCache::AddRef (first), first);
    EXPECT_EQ (SharedImageCache::GetUseCount (first), 3);

    for (int i = 0; i < 3; ++i)
        SharedImageCache::Release (first);
    EXPECT_EQ (SharedImageCache::GetNumItems(), itemsBefore);
}

TEST_F (SharedImageCacheTest, SameBytesAtAnotherAddressAreAnotherItem)
{
    static const char squareSvg[] = SQUARE_SVG;
    const juce::MemoryBlock copy (squareSvg, sizeof (squareSvg));
    auto* original = SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));
    auto* copied = SharedImageCache::Find (copy.getData(), (int) copy.getSize());
    ASSERT_NE (original, nullptr);
    ASSERT_NE (copied, nullptr);
    EXPECT_NE (original, copied);
    EXPECT_EQ (SharedImageCache::GetNumItems(), itemsBefore + 2);

    SharedImageCache::Release (original);
    SharedImageCache::Release (copied);
    EXPECT_EQ (SharedImageCache::GetNumItems(), itemsBefore);
}

TEST_F (SharedImageCacheTest, ReleaseDeletesWithTheLastUse)
{
    static const char squareSvg[] = SQUARE_SVG;
    auto* drawable = SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));
    SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));

    juce::Component::SafePointer<juce::Component> watch (drawable);
    SharedImageCache::Release (drawable);
    EXPECT_NE (watch.getComponent(), nullptr);
    EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 1);

    SharedImageCache::Release (drawable);
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (SharedImageCache::GetNumItems(), itemsBefore);

    // Unknown drawables and null are ignored.
    juce::DrawableComposite stranger;
    SharedImageCache::Release (&stranger);
    SharedImageCache::Release (nullptr);
    EXPECT_EQ (SharedImageCache::AddRef (&stranger), nullptr);
}

TEST_F (SharedImageCacheTest, BitmapsAndJunkAreNotKept)
{
    const auto png = PngBytes();
    EXPECT_EQ (SharedImageCache::Find (png.getData(), (int) png.getSize()), nullptr);

    const char junk[] = "not an image at all";
    EXPECT_EQ (SharedImageCache::Find (junk, (int) sizeof (junk)), nullptr);
    EXPECT_EQ (SharedImageCache::Find (nullptr, 10), nullptr);
    EXPECT_EQ (SharedImageCache::GetNumItems(), itemsBefore);
}

// A module's SVG pictures reach JUCE's XML reader: text that ends inside a character reference (read past its end)
// and an instruction inside an element (an endless loop there) are refused with a log line; a document type
// declaration without declarations of its own, as drawing programs write, and character references still load.
TEST_F (SharedImageCacheTest, SvgTextThatJucesXmlReaderMishandlesIsRefused)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool kept;
    };
    const Case cases[] = {
        { "ending inside a character reference", R"(<svg xmlns="http://www.w3.org/2000/svg"><title>&#x)", false },
        { "an instruction inside an element", R"(<svg xmlns="http://www.w3.org/2000/svg"><g><?a?>x</g></svg>)",
          false },
        { "a named document type and references",
          R"(<?xml version="1.0"?><!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" )"
          R"("http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd"><svg xmlns="http://www.w3.org/2000/svg" )"
          R"(viewBox="0 0 10 10"><title>caf&#233; &amp; &#x74;ea</title>)"
          R"(<rect x="1" y="1" width="8" height="8" fill="#ff0000"/></svg>)",
          true },
    };

    for (const auto& c : cases)
    {
        oxnel::test::LogCapture log;
        auto* drawable = SharedImageCache::Find (c.text.data(), (int) c.text.size());
        EXPECT_EQ (drawable != nullptr, c.kept) << c.name;
        EXPECT_EQ (log.Lines().joinIntoString ("\n").contains ("an SVG document was not loaded"), ! c.kept) << c.name;
        if (drawable != nullptr)
            SharedImageCache::Release (drawable);
    }
    EXPECT_EQ (SharedImageCache::GetNumItems(), itemsBefore);
}

TEST (SharedImageCacheLifetime, LastUserDeletesTheCache)
{
    static const char squareSvg[] = SQUARE_SVG;
    auto first = std::make_unique<oxnel::test::ProbeProcessor>();
    auto second = std::make_unique<oxnel::test::ProbeProcessor>();

    // Besides the two cores, the process-wide look and feel is a user while it exists.
    const int users = SharedImageCache::GetUserCount();
    ASSERT_GE (users, 2);

    auto* drawable = SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));
    ASSERT_NE (drawable, nullptr);

    first.reset();
    EXPECT_EQ (SharedImageCache::GetUserCount(), users - 1);
    EXPECT_TRUE (SharedImageCache::Exists());
    EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 1);

    // The last instance also takes the look and feel with it.
    second.reset();
    EXPECT_EQ (JYLookAndFeel::GetInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (SharedImageCache::GetUserCount(), 0);
    EXPECT_FALSE (SharedImageCache::Exists());
    EXPECT_EQ (SharedImageCache::GetNumItems(), 0);
}

TEST (SharedImageCacheLifetime, LookAndFeelMadeAfterTheLastCoreKeepsItsDrawables)
{
    {
        oxnel::test::ProbeProcessor core;
    }

    auto* lookAndFeel = JYLookAndFeel::GetInstance();
    EXPECT_TRUE (SharedImageCache::Exists());
    const auto* arrow = lookAndFeel->GetComboArrowImages().GetDrawable (0, JYImageSet::normal);
    ASSERT_NE (arrow, nullptr);
    EXPECT_EQ (SharedImageCache::GetUseCount (arrow), 1);

    JYLookAndFeel::DeleteInstance();
    EXPECT_EQ (SharedImageCache::GetUserCount(), 0);
    EXPECT_FALSE (SharedImageCache::Exists());
}
