// The image control: the four animation modes tick by tick, the pending interval, frames from bytes, GIFs,
// resources and skins, frame clamping, and frame operations from other threads.
#include <gtest/gtest.h>

#include <thread>

#include "controls/JYImage.h"
#include "core/ComponentSkin.h"
#include "core/KolvResource.h"
#include "core/ResourceManager.h"
#include "graphics/JYImageSet.h"
#include "support/ProbeControls.h"
#include "support/ResourceTrees.h"
#include "support/SoundFixture.h"
#include "unit/graphics/GifEncoder.h"

using namespace oxnel::test;

namespace
{
// Ten frames of 4 by 4 pixels with one shared palette; the frame number goes into the pattern. The
// tests below rely on the count of ten: two PNGs and this GIF give 12 frames, one PNG and this GIF
// give 11.
juce::MemoryBlock TenFrameGif()
{
    gifenc::Stream stream;
    stream.width = 4;
    stream.height = 4;
    stream.globalColours = gifenc::TestPalette (4);
    for (int i = 0; i < 10; ++i)
    {
        gifenc::Frame frame;
        frame.width = 4;
        frame.height = 4;
        frame.indices = gifenc::TestPattern (4, 4, 4, i);
        stream.frames.push_back (frame);
    }
    const auto bytes = gifenc::Encode (stream);
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

struct ImageInstance : SoundInstance
{
    // Creates the control through the host operation and looks it up by id. The 20 by 20 size
    // matches the picture CentreColour paints into. The hues are i / frames, so four frames get 0,
    // 0.25, 0.5 and 0.75; the hue 1.0, which would be red again, is not reached.
    JYImage& MakeImage (bool animated, int frames = 0)
    {
        const int id = Host().CreateImage (nullptr, animated ? 1 : 0);
        auto* image = Find<JYImage> (id);
        image->setSize (20, 20);
        for (int i = 0; i < frames; ++i)
            AddPng (*image, juce::Colour::fromHSV ((float) i / (float) juce::jmax (1, frames), 1.0f, 1.0f, 1.0f));
        return *image;
    }

    // The encoded bytes live only until this helper returns, so the host operation has to be
    // finished with them by then.
    void AddPng (JYImage& image, juce::Colour colour)
    {
        const auto png = PngBytes (4, 4, colour);
        Host().AddImageFromMemory (image.GetId(), png.getData(), (int32_t) png.getSize());
    }
};

// Paints straight into a transparent picture, without a window. An alpha of 0 in the result
// therefore means that paint drew nothing at the centre.
juce::Colour CentreColour (JYImage& image)
{
    juce::Image picture (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (picture);
    image.paint (g);
    return picture.getPixelAt (10, 10);
}
} // namespace

TEST (ImageControl, AnimationModesStepTickByTick)
{
    ImageInstance s;

    struct Case
    {
        const char* name;
        int frames, mode;
        bool loop;
        int startFrame;
        // One entry more than the number of ticks: { 2, 1, 0, 0 } is the start frame and three
        // ticks.
        std::vector<int> shown;   ///< the frame at the start, then after each tick
        bool runsAtTheEnd;
    };

    // A single forward run over 4 frames reaches 3 on the third tick; the fourth finds no next
    // frame, stops the timer and leaves 3 showing. Looping ping-pong shows the frame at each turn
    // for two ticks: 2, 1, 0, 0, 1, 2, 2. A start frame of -1 takes the mode's own beginning, the
    // last frame for modes 1 and 2 and frame 0 for mode 3. A start beyond the end is clamped, so 5
    // of 3 frames gives 2.
    const Case cases[] = {
        { "forward once over 4", 4, 0, false, 0, { 0, 1, 2, 3, 3 }, false },
        { "forward looping", 3, 0, true, 0, { 0, 1, 2, 0, 1 }, true },
        { "backward once from beyond the end", 3, 1, false, 5, { 2, 1, 0, 0 }, false },
        { "backward looping", 3, 1, true, -1, { 2, 1, 0, 2, 1 }, true },
        { "ping-pong backwards first, looping", 3, 2, true, -1, { 2, 1, 0, 0, 1, 2, 2, 1, 0, 0 }, true },
        { "ping-pong backwards first, once", 3, 2, false, 1, { 1, 0, 0 }, false },
        { "ping-pong forwards first, looping", 3, 3, true, -1, { 0, 1, 2, 2, 1, 0, 0, 1, 2, 2 }, true },
        { "ping-pong forwards first, once", 3, 3, false, 1, { 1, 2, 2 }, false },
        { "start frame equal to the count", 5, 0, true, 5, { 4, 0 }, true },
        { "unknown mode holds the frame", 3, 9, true, 1, { 1, 1, 1 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& image = s.MakeImage (true, c.frames);
        ASSERT_EQ (s.Host().GetImageFrameCount (image.GetId()), c.frames);
        s.Host().StartImageAnimation (image.GetId(), c.mode, c.loop ? 1 : 0, 100, c.startFrame);
        EXPECT_EQ (image.getTimerInterval(), 100);

        std::vector<int> shown { s.Host().GetImageFrame (image.GetId()) };
        // Starts at 1 because entry 0 was read before the first tick.
        for (size_t tick = 1; tick < c.shown.size(); ++tick)
        {
            // Called directly, with no message loop running in between, so the number of steps
            // does not depend on real time.
            image.timerCallback();
            shown.push_back (image.GetCurrentFrame());
        }
        EXPECT_EQ (shown, c.shown);
        // A run without looping must stop its own timer; mode 9 holds its frame but keeps the
        // timer going.
        EXPECT_EQ (image.isTimerRunning(), c.runsAtTheEnd);
        EXPECT_EQ (image.GetInterval(), JYImage::defaultInterval);   // a start does not change the stored interval
        // The reference is dead after this call; the next case makes a control of its own.
        s.Host().DeleteControl (image.GetId());
    }
}

TEST (ImageControl, AnIntervalWithoutImmediateWaitsForTheNextTick)
{
    ImageInstance s;
    auto& image = s.MakeImage (true, 3);
    const int id = image.GetId();

    s.Host().StartImageAnimation (id, 0, 1, 100, 0);
    // The last argument 0 stores 40 but leaves the running timer at 100 until its next tick picks
    // the new interval up.
    s.Host().SetImageAnimationInterval (id, 40, 0);
    EXPECT_EQ (image.getTimerInterval(), 100);
    image.timerCallback();
    EXPECT_EQ (image.getTimerInterval(), 40);

    s.Host().SetImageAnimationInterval (id, 25, 1);
    EXPECT_EQ (image.getTimerInterval(), 25);

    // A restart uses the stored interval and keeps frame, step and mode.
    s.Host().SetImageAnimationMode (id, 2);
    // With the timer stopped, the 25 seen below can only come from the restart, which reads the
    // stored interval.
    image.stopTimer();
    s.Host().RestartImageAnimation (id, 0);
    EXPECT_EQ (image.getTimerInterval(), 25);
    EXPECT_EQ (image.GetMode(), 2);
    // The animation began with looping on, so the 0 passed to the restart is what turned it off.
    EXPECT_FALSE (image.IsLooping());
}

TEST (ImageControl, FramesFromBytesGifsAndClamping)
{
    ImageInstance s;
    auto& image = s.MakeImage (true);
    const int id = image.GetId();

    s.AddPng (image, juce::Colours::red);
    s.AddPng (image, juce::Colours::blue);
    EXPECT_EQ (s.Host().GetImageFrameCount (id), 2);

    const auto gif = TenFrameGif();
    s.Host().AddImageFromMemory (id, gif.getData(), (int32_t) gif.getSize());
    EXPECT_EQ (s.Host().GetImageFrameCount (id), 12);

    // Bytes no decoder accepts still make a frame, which draws nothing.
    const char junk[] = "not a picture";
    // sizeof counts the terminating zero too, so 14 bytes go in. The frame they make sits at index
    // 12, after 2 PNG and 10 GIF frames.
    s.Host().AddImageFromMemory (id, junk, (int32_t) sizeof (junk));
    EXPECT_EQ (s.Host().GetImageFrameCount (id), 13);
    EXPECT_FALSE (image.GetFrame (12)->HasImage());
    // A length of 0 adds no frame at all, unlike bytes that cannot be decoded.
    s.Host().AddImageFromMemory (id, junk, 0);
    EXPECT_EQ (s.Host().GetImageFrameCount (id), 13);

    struct Case
    {
        int asked, selected;
    };
    // With 13 frames the valid indices are 0 to 12: 20 falls back to 12, -3 rises to 0, and 12
    // itself is the last one accepted unchanged.
    for (const auto c : { Case { 7, 7 }, Case { 20, 12 }, Case { -3, 0 }, Case { 12, 12 } })
    {
        s.Host().SetImageFrame (id, c.asked);
        EXPECT_EQ (s.Host().GetImageFrame (id), c.selected) << c.asked;
    }

    s.Host().SetImageFrame (id, 1);
    EXPECT_EQ (CentreColour (image), juce::Colours::blue);

    s.Host().ClearImage (id);
    EXPECT_EQ (s.Host().GetImageFrameCount (id), 0);
    // Painting must also work with no frames left, and leaves the picture transparent.
    EXPECT_EQ (CentreColour (image).getAlpha(), 0);
}

TEST (ImageControl, AStillImageShowsItsFirstFrame)
{
    ImageInstance s;
    auto& image = s.MakeImage (false);
    EXPECT_EQ (image.GetTypeName(), "image");
    s.AddPng (image, juce::Colours::green);
    s.AddPng (image, juce::Colours::red);
    s.AddPng (image, juce::Colours::blue);

    s.Host().SetImageFrame (image.GetId(), 2);
    EXPECT_EQ (s.Host().GetImageFrame (image.GetId()), 2);
    // The index is stored and reported as 2, the blue frame, yet paint uses frame 0 because this
    // control was created without animation.
    EXPECT_EQ (CentreColour (image), juce::Colours::green);

    // Clicks pass through until the module makes the control interactive.
    EXPECT_FALSE (TakesClicks (image));
    s.Host().SetControlInteractive (image.GetId(), 1);
    EXPECT_TRUE (TakesClicks (image));
}

TEST (ImageControl, FramesFromResourcesAndSkins)
{
    ImageInstance s;
    auto& image = s.MakeImage (true);
    const int id = image.GetId();
    auto* manager = ResourceManager::GetInstance();

    // Fresh ids keep these entries apart from others in the resource manager, which is reached
    // through a shared instance.
    const auto png = UniqueId(), gif = UniqueId(), skinId = UniqueId();
    // There is no section for frame2, so the count ends at that gap and frame3 is not reached.
    const auto skin = SkinTree (skinId, "anim", { { "frame0", "normal", png }, { "frame1", "normal", png },
                                                  { "frame3", "normal", png } });
    // The returned list stands for the test's own uses, which it gives back at the end. Until then
    // each resource stays loaded whatever the frames do.
    const auto uses = manager->AddResourcesFromTree (ResourcesOf ({
        ResourceChild (png, 1, PngBytes (4, 4, juce::Colours::red)),
        ResourceChild (gif, 1, TenFrameGif()),
        ResourceChild (skinId, KolvResource::skinType, TreeBytes (skin)) }));
    s.Panel().AddLookupEntry (png.ToText(), "Dot", "image");
    s.Panel().AddLookupEntry (gif.ToText(), "Spinner", "image");

    // The entries are registered as "Dot" and "Spinner", so the lookup has to ignore case.
    s.Host().AddImageByName (id, "dot");
    s.Host().AddImageByName (id, "spinner");
    EXPECT_EQ (s.Host().GetImageFrameCount (id), 11);
    // One use is the test's, the other the frame's. Only the first of the ten GIF frames carries
    // the resource id; the later ones report zero, so the count does not grow with the length of
    // the GIF.
    EXPECT_EQ (manager->GetUseCount (gif), 2);   // the first GIF frame holds one
    EXPECT_TRUE (image.GetFrame (1)->GetResourceId (0, JYImageSet::normal) == gif);
    EXPECT_TRUE (image.GetFrame (2)->GetResourceId (0, JYImageSet::normal).IsZero());

    juce::Array<KolvResource*> collected;
    image.CollectSkinImages (collected);
    // Two for eleven frames: the PNG and the GIF, each collected once.
    EXPECT_EQ (collected.size(), 2);

    // A name that resolves to nothing still clears the frames.
    s.Host().SetImageByName (id, "nothing");
    EXPECT_EQ (s.Host().GetImageFrameCount (id), 0);
    // Clearing the frames released their use of the GIF and left only the test's.
    EXPECT_EQ (manager->GetUseCount (gif), 1);

    // A skin with sections for frames 0, 1 and 3 gives two frames.
    ComponentSkin componentSkin;
    ASSERT_TRUE (componentSkin.LoadFromResource (skinId));
    image.ApplySkin (componentSkin);
    EXPECT_EQ (image.GetFrameCount(), 2);

    // The frames go first, so that they let go of the resources before the test removes its own
    // uses.
    image.ClearFrames();
    for (const auto& use : uses)
        manager->RemoveResource (use);
}

TEST (ImageControl, FrameOperationsFromOtherThreadsRunOnTheMessageThread)
{
    ImageInstance s;
    auto& image = s.MakeImage (true, 1);
    const int id = image.GetId();
    const auto png = PngBytes (4, 4, juce::Colours::red);

    // A module thread: the frames change on the message thread while the caller waits.
    std::atomic<bool> done { false };
    // Four additions to the one frame made above give 5 frames. Each call blocks this thread until
    // the message thread has carried it out.
    std::thread worker ([&]
    {
        for (int i = 0; i < 4; ++i)
            s.Host().AddImageFromMemory (id, png.getData(), (int32_t) png.getSize());
        s.Host().SetImageFrame (id, 3);
        done = true;
    });
    // The message loop must run here: joining the worker at once would deadlock, since its
    // additions wait for this thread. Painting between the rounds mixes drawing with frames that
    // are being added.
    while (! done.load())
    {
        juce::Image picture (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (picture);
        image.paint (g);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    worker.join();
    EXPECT_EQ (image.GetFrameCount(), 5);
    // Unlike the additions, the index change is not waited for by the worker, so it may arrive
    // only after the join.
    ASSERT_TRUE (PumpMessagesUntil ([&] { return image.GetCurrentFrame() == 3; }));

    // The audio thread may not change frames; the frame index follows later.
    std::thread audio ([&]
    {
        // Marks this thread as the audio thread for as long as the scope lives.
        const JYCore::AudioThreadScope scope (s.Core());
        s.Host().AddImageFromMemory (id, png.getData(), (int32_t) png.getSize());
        s.Host().ClearImage (id);
        s.Host().SetImageFrame (id, 1);
        EXPECT_EQ (s.Host().GetImageFrameCount (id), 5);
    });
    // A plain join is enough, because none of the calls above may wait for the message thread; one
    // that did would hang here.
    audio.join();
    EXPECT_EQ (image.GetFrameCount(), 5);
    ASSERT_TRUE (PumpMessagesUntil ([&] { return image.GetCurrentFrame() == 1; }));
}

TEST (ImageControl, OperationsOnOtherControlsDoNothing)
{
    ImageInstance s;
    // A registered control with a valid id but of another kind, so the lookup succeeds and the
    // operations have to check the type.
    TestControl other (s.Core(), "knob");
    s.Panel().RegisterComponent (&other);
    const auto png = PngBytes (4, 4, juce::Colours::red);

    s.Host().AddImageFromMemory (other.GetId(), png.getData(), (int32_t) png.getSize());
    s.Host().StartImageAnimation (other.GetId(), 0, 1, 10, 0);
    EXPECT_EQ (s.Host().GetImageFrameCount (other.GetId()), 0);
    EXPECT_EQ (s.Host().GetImageFrame (99999), 0);
    // The panel was given the address of a local that is destroyed before the instance, so it must
    // forget it first.
    s.Panel().UnregisterComponent (&other);
}
