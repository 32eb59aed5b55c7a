// The sound view: its thumbnail (points, cache keys), what it paints, seeking by click, and its colours.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "controls/JYSoundView.h"
#include "support/ProbeControls.h"
#include "support/SoundFixture.h"

using namespace oxnel::test;

namespace
{
// Calls paint directly, so no window is needed and the result can be checked pixel by pixel.
juce::Image Paint (juce::Component& component)
{
    // The sides are at least one pixel, so a view without width still gets a valid image. The
    // image starts out transparent, so only what the view draws has a colour.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paint (g);
    return image;
}

// Builds a single left click at the given x, to be handed straight to mouseDown. The height is
// fixed at 10 because only x decides where a click seeks.
juce::MouseEvent ClickAt (juce::Component& component, float x)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 10.0f },
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                             &component, juce::Time::getCurrentTime(), { x, 10.0f }, juce::Time::getCurrentTime(), 1,
                             false);
}

/** One second of a constant level at 48 kHz: its thumbnail fills the view's middle band. */
juce::AudioBuffer<float> Filled (float level)
{
    // The block has 4800 frames, a tenth of a second at 48 kHz. The sign flips on each frame, so
    // any two neighbours span the full range from -level to level.
    juce::AudioBuffer<float> block (1, 4800);
    for (int i = 0; i < 4800; ++i)
        block.setSample (0, i, i % 2 == 0 ? level : -level);
    return block;
}

// Looks for an exact match, so pixels blended at an edge do not count. The right and bottom
// borders are outside the area.
bool Contains (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;
    return false;
}

struct ViewInstance : SoundInstance
{
    // The size is set at once because both painting and seeking depend on the width. The host made
    // the view and the instance keeps it, so callers only borrow the reference.
    JYSoundView& MakeView (int interactive, int milliseconds, int width = 200, int height = 60)
    {
        const int id = Host().CreateSoundView (&owner, interactive, milliseconds);
        auto* view = Find<JYSoundView> (id);
        view->setSize (width, height);
        return *view;
    }

    // The owner's name becomes the view's name, which the first test checks.
    NotifiedOwner owner { "waveform" };
};
} // namespace

TEST (SoundView, ThumbnailPointsFollowTheResolution)
{
    ViewInstance s;
    auto& view = s.MakeView (1, 10);
    EXPECT_EQ (view.GetName(), "waveform");
    EXPECT_FALSE (view.HasThumbnail());

    // Two seconds at 48 kHz with 10 ms per point: 480 frames per point.
    const auto file = WriteSoundFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("two.wav"),
                                      SoundFormat::wav, MakeSine (1, 96000, 48000.0), 48000.0);
    ASSERT_TRUE (s.Host().LoadSoundFromFile (view.GetId(), file.getFullPathName().toRawUTF8()));
    EXPECT_EQ (view.GetFramesPerThumbnailPoint(), 480);
    // A sound from a file takes its key from the full path, not from its contents.
    EXPECT_EQ (view.GetThumbnailKey(), JYSound::HashText (file.getFullPathName()));
    file.deleteFile();

    // Samples from the module: points at their rate.
    const auto ramp = MakeRamp (1, 4410);
    // The points use the rate of the samples and not 48 kHz: 10 ms at 44100 Hz are 441 frames.
    // Such samples have neither a path nor encoded data, and their key is 0.
    ASSERT_TRUE (s.Host().LoadSoundFromBuffers (view.GetId(), ramp.getReadPointer (0), nullptr, 4410, 44100));
    EXPECT_EQ (view.GetFramesPerThumbnailPoint(), 441);
    EXPECT_EQ (view.GetThumbnailKey(), 0);
}

TEST (SoundView, SoundsFromMemoryHaveKeysOfTheirOwnData)
{
    ViewInstance s;
    auto& view = s.MakeView (1, 10);
    const auto first = EncodeSound (SoundFormat::wav, MakeSine (1, 4800, 48000.0, 100.0), 48000.0);
    // Both blocks have the same length and format and differ only in their samples, so a key made
    // from the size alone would fail here.
    const auto second = EncodeSound (SoundFormat::wav, MakeSine (1, 4800, 48000.0, 200.0), 48000.0);

    auto keyOf = [&] (const juce::MemoryBlock& data)
    {
        EXPECT_TRUE (s.Host().LoadSoundFromMemory (view.GetId(), data.getData(), (int32_t) data.getSize()));
        return view.GetThumbnailKey();
    };

    const auto firstKey = keyOf (first);
    EXPECT_NE (firstKey, 0);
    EXPECT_NE (keyOf (second), firstKey);
    // Loading the first data again must bring its key back, so the key may not depend on what was
    // loaded before or how often.
    EXPECT_EQ (keyOf (first), firstKey);
}

TEST (SoundView, PaintsThePlayedPartThePlayLineAndNothingForAnEmptySound)
{
    ViewInstance s;
    auto& view = s.MakeView (1, 1);
    // Three colours without shades in common, in the order played, waveform, background, make each
    // part of the picture recognisable by an exact match.
    s.Host().SetSoundViewColours (view.GetId(), 255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9);
    const juce::Colour played (0xffff0000), waveform (0xff00ff00), background (0xff0000ff);

    // Nothing loaded: the background only.
    auto image = Paint (view);
    EXPECT_FALSE (Contains (image, image.getBounds(), waveform));
    EXPECT_TRUE (Contains (image, image.getBounds(), background));

    const auto data = EncodeSound (SoundFormat::wav, Filled (0.8f), 48000.0);
    ASSERT_TRUE (s.Host().LoadSoundFromMemory (view.GetId(), data.getData(), (int32_t) data.getSize()));
    // The view's timer runs until the thumbnail is ready. Painting before that could show no
    // waveform yet.
    ASSERT_TRUE (PumpMessagesUntil ([&] { return ! view.isTimerRunning(); }));   // thumbnail made

    image = Paint (view);
    EXPECT_TRUE (Contains (image, { 0, 0, 200, 60 }, waveform));
    EXPECT_FALSE (Contains (image, image.getBounds(), played));

    // Half played and playing: the left half in the played colour, the play line at x = 100.
    ASSERT_TRUE (s.Host().SetSoundPosition (view.GetId(), 2400));
    // Position 2400 of 4800 is half the sound, which falls at x = 100 in a view 200 pixels wide.
    s.Host().PlaySound (view.GetId(), 0);
    image = Paint (view);
    // The areas end at x = 98 and begin at x = 101, which leaves out the line and the column
    // beside it.
    EXPECT_TRUE (Contains (image, { 0, 0, 99, 60 }, played));
    EXPECT_FALSE (Contains (image, { 0, 0, 99, 60 }, waveform));
    EXPECT_TRUE (Contains (image, { 101, 0, 99, 60 }, waveform));
    // At a level of 0.8 the waveform keeps clear of the top row, so the colour there comes from
    // the play line.
    EXPECT_EQ (image.getPixelAt (100, 0), played);
    s.Host().StopSound (view.GetId());

    // Colour 4 repaints but changes nothing on screen.
    const auto before = Paint (view);
    s.Host().SetSoundViewColour4 (view.GetId(), 1, 2, 3, 255);
    // The fourth colour has index 3 and is stored as ARGB: alpha 255 and then 1, 2, 3 give
    // 0xff010203.
    EXPECT_EQ (view.GetColour (3), 0xff010203u);
    const auto after = Paint (view);
    for (int x = 0; x < 200; x += 7)
        for (int y = 0; y < 60; y += 5)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y));

    // No width: nothing, without a crash.
    view.setSize (0, 60);
    Paint (view);
}

TEST (SoundView, AClickSeeksOnlyInAnInteractiveViewWithASound)
{
    ViewInstance s;
    auto& passive = s.MakeView (0, 10);
    auto& active = s.MakeView (1, 10);
    EXPECT_FALSE (TakesClicks (passive));
    EXPECT_TRUE (TakesClicks (active));

    // Without a sound a click does nothing.
    active.mouseDown (ClickAt (active, 100.0f));
    EXPECT_EQ (s.Host().GetSoundPosition (active.GetId()), 0);

    const auto data = EncodeSound (SoundFormat::wav, MakeSine (2, 48000, 48000.0), 48000.0);
    ASSERT_TRUE (s.Host().LoadSoundFromMemory (active.GetId(), data.getData(), (int32_t) data.getSize()));

    struct Case
    {
        float x;
        int position;
    };

    // The view is 200 pixels wide and holds 48000 frames, so a pixel is 240 frames: x = 5 gives
    // 1200 and x = 150 gives 36000. By that measure x = 4 would give 960, but a click so close to
    // the left edge goes to the start.
    for (const auto c : { Case { 100.0f, 24000 }, Case { 4.0f, 0 }, Case { 5.0f, 1200 }, Case { 150.0f, 36000 } })
    {
        active.mouseDown (ClickAt (active, c.x));
        EXPECT_EQ (s.Host().GetSoundPosition (active.GetId()), c.position) << "x " << c.x;
    }
}

TEST (SoundView, ALoadIntoAPlayingViewReportsItsStopOnce)
{
    const auto data = EncodeSound (SoundFormat::wav, MakeSine (1, 4800, 48000.0), 48000.0);
    const float samples[64] {};
    const char junk[] = "not a sound at all";

    struct Case
    {
        const char* name;
        // Each way of loading is a function, so all of them run against the same start and the
        // same expectations.
        std::function<void (JYHost&, int)> reload;
    };

    const Case cases[] = {
        { "the same bytes again", [&] (JYHost& host, int id)
          { EXPECT_TRUE (host.LoadSoundFromMemory (id, data.getData(), (int32_t) data.getSize())); } },
        { "samples from the module", [&] (JYHost& host, int id)
          { EXPECT_TRUE (host.LoadSoundFromBuffers (id, samples, nullptr, 64, 48000)); } },
        { "a failed load, then a good one", [&] (JYHost& host, int id)
          {
              // The bytes are no sound, so this load fails while the view is playing. The good
              // load after it must not report the stop again.
              EXPECT_FALSE (host.LoadSoundFromMemory (id, junk, (int32_t) sizeof (junk)));
              EXPECT_TRUE (host.LoadSoundFromMemory (id, data.getData(), (int32_t) data.getSize()));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new instance for each case starts with an empty list of notifications, so the 11 and
        // 12 below belong to this case alone.
        ViewInstance s;
        auto& view = s.MakeView (1, 10);
        ASSERT_TRUE (s.Host().LoadSoundFromMemory (view.GetId(), data.getData(), (int32_t) data.getSize()));
        s.Host().PlaySound (view.GetId(), 0);

        c.reload (s.Host(), view.GetId());
        EXPECT_FALSE (s.Host().IsSoundPlaying (view.GetId()));
        // The view keeps a playing flag of its own for drawing. It has to be cleared together with
        // the sound's state, before the timer next looks at it.
        EXPECT_FALSE (view.IsPlayingFlagSet());

        // The view's timer runs until the new thumbnail is made; it has no stop of its own to report.
        ASSERT_TRUE (PumpMessagesUntil ([&] { return ! view.isTimerRunning(); }));
        EXPECT_EQ (s.owner.Ids(), (std::vector<int32_t> { 11, 12 }));
    }
}

TEST (SoundView, ALoadFromAnotherThreadRunsOnTheMessageThread)
{
    ViewInstance s;
    auto& view = s.MakeView (1, 5);
    const auto data = EncodeSound (SoundFormat::flac, MakeSine (2, 9600, 48000.0), 48000.0);

    std::atomic<int> loaded { 0 };
    // Each load waits for the message thread to run it and then returns its result. This thread
    // must therefore keep dispatching, and joining the loader first would block both.
    std::thread loader ([&]
    {
        for (int i = 0; i < 5; ++i)
            loaded += s.Host().LoadSoundFromMemory (view.GetId(), data.getData(), (int32_t) data.getSize()) ? 1 : 0;
    });

    // The message thread paints while it runs the loads.
    while (loaded.load() < 5)
    {
        Paint (view);
        // Dispatches for about two milliseconds, then returns so that painting and loading take
        // turns and a paint can fall between two loads.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    loader.join();

    EXPECT_EQ (loaded.load(), 5);
    EXPECT_TRUE (view.HasThumbnail());
    EXPECT_EQ (s.Host().GetSoundLength (view.GetId()), 9600);
}
