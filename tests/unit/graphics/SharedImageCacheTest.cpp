// The process-wide SVG drawable store: sharing by source address, use counts, and its lifetime across cores.
#include <gtest/gtest.h>

#include "graphics/SharedImageCache.h"
#include "support/ProbeModule.h"

namespace
{
const char squareSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                         R"(<rect x="1" y="1" width="8" height="8" fill="#ff0000"/></svg>)";

juce::MemoryBlock PngBytes()
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    image.setPixelAt (1, 1, juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Empties the cache around each test, so that counts start from nothing. */
class SharedImageCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { SharedImageCache::Clear(); }
    void TearDown() override { SharedImageCache::Clear(); }
};
} // namespace

TEST_F (SharedImageCacheTest, SameAddressSharesOneDrawable)
{
    auto* first = SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));
    ASSERT_NE (first, nullptr);
    EXPECT_NE (dynamic_cast<juce::DrawableComposite*> (first), nullptr);

    // The size is not part of the key.
    auto* second = SharedImageCache::Find (squareSvg, 12);
    EXPECT_EQ (second, first);
    EXPECT_EQ (SharedImageCache::GetUseCount (first), 2);
    EXPECT_EQ (SharedImageCache::GetNumItems(), 1);

    EXPECT_EQ (SharedImageCache::AddRef (first), first);
    EXPECT_EQ (SharedImageCache::GetUseCount (first), 3);
}

TEST_F (SharedImageCacheTest, SameBytesAtAnotherAddressAreAnotherItem)
{
    const juce::MemoryBlock copy (squareSvg, sizeof (squareSvg));
    auto* original = SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));
    auto* copied = SharedImageCache::Find (copy.getData(), (int) copy.getSize());
    ASSERT_NE (original, nullptr);
    ASSERT_NE (copied, nullptr);
    EXPECT_NE (original, copied);
    EXPECT_EQ (SharedImageCache::GetNumItems(), 2);
}

TEST_F (SharedImageCacheTest, ReleaseDeletesWithTheLastUse)
{
    auto* drawable = SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));
    SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));

    juce::Component::SafePointer<juce::Component> watch (drawable);
    SharedImageCache::Release (drawable);
    EXPECT_NE (watch.getComponent(), nullptr);
    EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 1);

    SharedImageCache::Release (drawable);
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (SharedImageCache::GetNumItems(), 0);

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
    EXPECT_EQ (SharedImageCache::GetNumItems(), 0);
}

TEST (SharedImageCacheLifetime, LastCoreDeletesTheCache)
{
    auto first = std::make_unique<oxnel::test::ProbeProcessor>();
    auto second = std::make_unique<oxnel::test::ProbeProcessor>();

    auto* drawable = SharedImageCache::Find (squareSvg, (int) sizeof (squareSvg));
    ASSERT_NE (drawable, nullptr);

    first.reset();
    EXPECT_TRUE (SharedImageCache::Exists());
    EXPECT_EQ (SharedImageCache::GetUseCount (drawable), 1);

    second.reset();
    EXPECT_FALSE (SharedImageCache::Exists());
    EXPECT_EQ (SharedImageCache::GetNumItems(), 0);
}
