/*
 * Gives a sound a drawn waveform. A successful load in the base class is followed by a new
 * thumbnail, swapped in under thumbnailLock, and by a timer that repaints until the thumbnail is
 * complete and the sound has left the playing list. The atomic playing flag separates a stop
 * already dealt with from one that happened by itself: Play sets it, Stop clears it, and the timer
 * reports the stop when it still finds it set. Painting and seeking both measure against
 * GetLength, so an empty sound draws only its background and takes no clicks, even while an old
 * thumbnail remains.
 */
#include "controls/JYSoundView.h"

#include "sound/DecodedSound.h"
#include "sound/JYSoundManager.h"

namespace
{
const juce::String soundPlayed { "sound_played" };
const juce::String soundStopped { "sound_stopped" };
} // namespace

JYSoundView::JYSoundView (JYCore& instanceCore) : JYSound (instanceCore, this)
{
}

JYSoundView::~JYSoundView()
{
    // The timer callback reads the thumbnail, so the timer ends before the thumbnail goes.
    stopTimer();
    SwapThumbnail (nullptr);
}

void JYSoundView::SetClickable (bool shouldTakeClicks)
{
    clickable = shouldTakeClicks;
    setInterceptsMouseClicks (shouldTakeClicks, shouldTakeClicks);
}

void JYSoundView::SetColour (int index, uint32_t argb)
{
    // Indices count from 0: 0 is the played part and the play line, 1 the waveform, 2 the
    // background, and 3 is only stored.
    if (index < 0 || index >= 4)
        return;

    colours[index] = argb;
    RepaintThreadSafe ({}, false);
}

uint32_t JYSoundView::GetColour (int index) const noexcept
{
    return index >= 0 && index < 4 ? colours[index].load() : 0u;
}

//======================================================================================================================
// Thumbnails

int JYSoundView::FramesPerPoint (double rate) const noexcept
{
    // At 44100 Hz and 10 ms this gives 441 frames. A rate of 50 gives 0.5, which truncates to 0
    // and is raised to 1.
    return juce::jmax (1, (int) (rate * resolutionMs.load() / 1000.0));
}

void JYSoundView::SwapThumbnail (std::unique_ptr<juce::AudioThumbnail> replacement)
{
    {
        const juce::ScopedLock lock (thumbnailLock);
        std::swap (thumbnail, replacement);
    }

    // The old thumbnail goes outside the lock: deleting it waits for the thumbnail thread to let go of it.
    replacement.reset();
}

bool JYSoundView::MakeThumbnailOfDecoded (juce::int64 key)
{
    auto* manager = GetSoundManager();
    const auto& data = GetDecoded();
    if (manager == nullptr || data == nullptr)
        return false;

    // Uses the data's own rate, not the 48 kHz of fixed-rate mode, because the thumbnail scans the
    // decoded frames directly.
    const int points = FramesPerPoint (data->sampleRate);
    auto made = std::make_unique<juce::AudioThumbnail> (points, manager->GetFormatManager(), manager->GetThumbnailCache());
    // The thumbnail takes ownership of the reader. The key lets the cache recognise a waveform it
    // has already scanned.
    made->setReader (new DecodedSoundReader (data), key);

    {
        const juce::ScopedLock lock (thumbnailLock);
        framesPerPoint = points;
    }
    SwapThumbnail (std::move (made));
    startTimer (80);
    return true;
}

bool JYSoundView::OpenReaderFromStream (std::unique_ptr<juce::InputStream> stream)
{
    // A failed load returns before the thumbnail is touched, so the former one stays; with a
    // length of 0 it is not drawn.
    if (! JYSound::OpenReaderFromStream (std::move (stream)))
        return false;

    // The result is ignored on purpose: a sound without a thumbnail is still loaded and can play.
    MakeThumbnailOfDecoded (GetThumbnailKey());
    return true;
}

bool JYSoundView::OpenReaderFromFile (const juce::File& file)
{
    if (! JYSound::OpenReaderFromFile (file))
        return false;

    MakeThumbnailOfDecoded (GetThumbnailKey());
    return true;
}

bool JYSoundView::LoadFromBuffers (const juce::AudioBuffer<float>& block, int numFrames, double rate, double targetRate)
{
    if (! JYSound::LoadFromBuffers (block, numFrames, rate, targetRate))
        return false;

    auto* manager = GetSoundManager();
    if (manager == nullptr)
        return true;

    const int points = FramesPerPoint (rate);
    auto made = std::make_unique<juce::AudioThumbnail> (points, manager->GetFormatManager(), manager->GetThumbnailCache());
    made->reset (block.getNumChannels(), rate, numFrames);
    // There is no reader to scan later, so the samples are handed over here, on the calling
    // thread. The count is limited to what the block holds.
    made->addBlock (0, block, 0, juce::jmin (numFrames, block.getNumSamples()));

    {
        const juce::ScopedLock lock (thumbnailLock);
        framesPerPoint = points;
    }
    SwapThumbnail (std::move (made));
    startTimer (80);
    return true;
}

bool JYSoundView::HasThumbnail() const
{
    const juce::ScopedLock lock (thumbnailLock);
    return thumbnail != nullptr;
}

int JYSoundView::GetFramesPerThumbnailPoint() const
{
    const juce::ScopedLock lock (thumbnailLock);
    return thumbnail != nullptr ? framesPerPoint : 0;
}

//======================================================================================================================
// Play and stop

bool JYSoundView::Play (bool deleteWhenDone)
{
    if (! IsLoaded())
        return false;

    // Set before the base class starts the sound. Set afterwards, it could overwrite the false of
    // a Stop on another thread, and the timer would report that stop again.
    playing = true;
    if (JYSound::Play (deleteWhenDone))
        return true;

    // Refused: the view neither draws nor later reports a play that never started.
    playing = false;
    return false;
}

void JYSoundView::Stop()
{
    // Cleared before the sound leaves the playing list, so that a timer tick in between does not
    // report the stop as well.
    playing = false;
    RepaintThreadSafe ({}, false);
    JYSound::Stop();   // last: a view played to be deleted when stopped is gone afterwards
}

void JYSoundView::AnnounceOnMessageThread (bool started)
{
    JYSound::AnnounceOnMessageThread (started);
    repaint();
}

void JYSoundView::timerCallback()
{
    bool fullyLoaded = false;
    {
        const juce::ScopedLock lock (thumbnailLock);
        if (thumbnail == nullptr)
            return;
        fullyLoaded = thumbnail->isFullyLoaded();
    }

    repaint();

    // The timer serves both playing and scanning, so it ends only when neither needs repaints.
    if (IsPlaying() || ! fullyLoaded)
        return;

    stopTimer();

    // Still set when the sound left the playing list without passing through Stop. The exchange
    // reads and clears in one step, so a later tick does not report the same stop again.
    if (playing.exchange (false))
    {
        sendActionMessage (soundStopped);
        NotifyOwner (12);
    }
}

//======================================================================================================================
// Painting and seeking

void JYSoundView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (colours[2].load()));

    const int width = getWidth();
    const int height = getHeight();
    const int length = GetLength();

    // An empty sound, or no room: nothing but the background.
    if (length <= 0 || width <= 0 || height <= 0)
        return;

    // Held until the drawing ends, so a load on another thread has to wait before it can swap out
    // and delete the thumbnail in use.
    const juce::ScopedLock lock (thumbnailLock);
    if (thumbnail == nullptr)
        return;

    const auto area = juce::Rectangle<int> (0, 0, width, height);
    const double totalSeconds = thumbnail->getTotalLength();

    g.setColour (juce::Colour (colours[1].load()));
    thumbnail->drawChannel (g, area, 0.0, totalSeconds, 0, 1.0f);

    // The played width, to the nearest pixel.
    const int played = (int) ((double) GetPosition() / (double) length * width + 0.5);

    // Position 24000 of 48000 in a width of 301 gives 150.5 + 0.5, so 151 pixels. The second pass
    // draws the same full area, only clipped, so both colours line up.
    if (played > 0)
    {
        // Puts the clip back for the play line, which lies at x = played, just outside the clipped
        // part.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, 0, played, height);
        g.setColour (juce::Colour (colours[0].load()));
        thumbnail->drawChannel (g, area, 0.0, totalSeconds, 0, 1.0f);
    }

    if (IsPlaying())
    {
        g.setColour (juce::Colour (colours[0].load()));
        g.drawRect (played, 0, 1, height, 1);
    }
}

void JYSoundView::mouseDown (const juce::MouseEvent& e)
{
    if (! clickable || ! HasThumbnail())
        return;

    const int width = getWidth();
    const int length = GetLength();
    if (width <= 0 || length <= 0)
        return;

    auto fraction = (double) e.x / (double) width;
    // Makes the very start easy to hit: in a view 400 pixels wide, x from 0 to 9 seeks to frame 0.
    if (fraction < 0.025)
        fraction = 0.0;

    // In that view a click at x = 200 on 96000 frames seeks to 48000. The result is in GetLength's
    // units, which SetPosition expects.
    SetPosition ((int) (length * fraction));
    repaint();
}
