/*
 * Builds a list of picture frames and draws one of them: the first for a still picture, the
 * current one for an animation. AddFromResource, AddFromMemory and ApplySkin fill the list through
 * AppendFrame, and ApplySkin empties it first. The timer moves currentFrame as mode, step and loop
 * say, and paint reads it. ClearFrames leaves currentFrame alone, so paint checks it against the
 * list before drawing.
 */
#include "controls/JYImage.h"

#include "core/ComponentSkin.h"
#include "core/KolvResource.h"
#include "core/ResourceManager.h"
#include "platform/TimeStampLogger.h"
#include "graphics/AnimatedGifDecoder.h"
#include "graphics/ImageDecoding.h"
#include "graphics/JYImageSet.h"

namespace
{
bool IsGif (const void* data, size_t size)
{
    // The stream reads the caller's bytes without copying them, so they must stay valid until this
    // returns.
    juce::MemoryInputStream stream (data, size, false);
    return AnimatedGifDecoder::CanUnderstand (stream);
}

void GiveBackUse (const ResourceId& id)
{
    if (auto* manager = ResourceManager::GetInstanceWithoutCreating())
        manager->RemoveResource (id);
}
} // namespace

JYImage::JYImage (JYCore& instanceCore) : JYComponent (&instanceCore, this)
{
    setInterceptsMouseClicks (false, false);
}

JYImage::~JYImage()
{
    stopTimer();
    ClearFrames();
}

void JYImage::DeleteControl()
{
    GetSkin().Clear();
    // The object is gone after this line, so it must have been made with new and no caller may use
    // it again.
    delete this;
}

//======================================================================================================================
// Frames

JYImageSet& JYImage::AppendFrame()
{
    auto set = std::make_unique<JYImageSet>();
    set->SetComponent (this);
    // The list holds pointers, so the returned reference stays valid while the list grows, until
    // ClearFrames.
    frames.push_back (std::move (set));
    frameCount = (int) frames.size();
    return *frames.back();
}

JYImageSet* JYImage::GetFrame (int index) const noexcept
{
    return index >= 0 && index < (int) frames.size() ? frames[(size_t) index].get() : nullptr;
}

void JYImage::AddGifFrames (const void* data, size_t size, const ResourceId& firstId, bool& decoded)
{
    juce::MemoryInputStream stream (data, size, false);
    AnimatedGifDecoder decoder (stream);
    juce::Array<juce::Image> images;
    // A file that loads but holds no picture counts as not decoded, and then no frame is added.
    decoded = decoder.LoadFrames (images) && ! images.isEmpty();

    if (! decoded)
        return;

    // The resource has one use to give back, so only one frame may carry its id: of three frames,
    // the first has it and the other two have a zero id.
    for (int i = 0; i < images.size(); ++i)
        AppendFrame().SetNormalImage (images.getReference (i), i == 0 ? firstId : ResourceId());
}

void JYImage::AddFromResource (const ResourceId& id)
{
    if (id.IsZero())
        return;

    auto* resource = ResourceManager::GetInstance()->FindResource (id, true);
    if (resource == nullptr)
        return;

    // The use just taken goes to the first new frame, which gives it back when it is released.
    if (IsGif (resource->GetBytes(), resource->GetSize()))
    {
        bool decoded = false;
        AddGifFrames (resource->GetBytes(), resource->GetSize(), id, decoded);
        // No frame was made to hold the use, so it has to be given back here.
        if (! decoded)
            GiveBackUse (id);
        return;
    }

    AppendFrame().SetNormalFromResource (resource, true, 1.0f, id);
}

void JYImage::AddFromMemory (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return;

    const juce::MemoryBlock copy (data, size);
    bool decoded = false;

    if (IsGif (copy.getData(), copy.getSize()))
        AddGifFrames (copy.getData(), copy.getSize(), {}, decoded);

    // This also catches bytes that look like a GIF but failed to load, which get a second try with
    // the general decoder.
    if (! decoded)
    {
        // Decoded here rather than shared by address: the copy does not outlive this call. Bytes that no decoder
        // accepts still make a frame, which draws nothing.
        juce::String problem;
        auto image = ImageDecoding::Decode (copy.getData(), copy.getSize(), problem);
        if (! image.isValid())
            TimeStampLogger::Write ("JYImage: the module's picture of " + juce::String ((juce::int64) copy.getSize())
                                    + " bytes was not loaded: " + problem);

        AppendFrame().SetNormalImage (image);
    }

    RepaintAll();
}

void JYImage::ClearFrames()
{
    frames.clear();
    frameCount = 0;
}

//======================================================================================================================
// Animation

void JYImage::SetFrame (int frame)
{
    const int n = GetFrameCount();
    // With 3 frames, 7 becomes 2 and -4 becomes 0. Without frames, 0 becomes -1, which paint
    // skips.
    currentFrame = frame >= n ? n - 1 : juce::jmax (0, frame);
    RepaintAll();
}

void JYImage::SetAnimationInterval (int milliseconds, bool immediate)
{
    interval = milliseconds;

    if (immediate)
    {
        // A stopped animation is not started by this; it only has the new interval stored.
        if (isTimerRunning())
        {
            startTimer (milliseconds);
            intervalChangePending = false;
        }
    }
    else
    {
        intervalChangePending = true;
        pendingInterval = milliseconds;
    }
}

void JYImage::RestartAnimation (bool shouldLoop)
{
    loop = shouldLoop;
    startTimer (interval);
    RepaintAll();
}

void JYImage::StartAnimation (int newMode, bool shouldLoop, int milliseconds, int startFrame)
{
    const int n = GetFrameCount();
    // A negative start frame means the natural first frame of the mode: with 4 frames, -1 gives 3
    // in modes 1 and 2 and 0 in the others, while 9 gives 3 in each mode.
    if (startFrame >= n)
        startFrame = n - 1;

    mode = newMode;
    loop = shouldLoop;

    if (mode == 1 || mode == 2)
    {
        step = -1;
        if (startFrame < 0)
            startFrame = n - 1;
    }
    else
    {
        step = 1;
        if (startFrame < 0)
            startFrame = 0;
    }

    currentFrame = startFrame;
    startTimer (milliseconds);
    RepaintAll();
}

void JYImage::timerCallback()
{
    // A waiting interval is taken over before the step, and the running timer is restarted with
    // it.
    if (intervalChangePending)
    {
        if (isTimerRunning())
            startTimer (pendingInterval);
        interval = pendingInterval;
        intervalChangePending = false;
    }

    const int n = GetFrameCount();
    // The step is worked out in a local copy, so a reader on another thread doesn't see a frame
    // number that is still to be wrapped or clamped.
    int frame = currentFrame;

    switch (mode)
    {
        case 0:
            // With 3 frames, the tick after frame 2 gives 0 when looping; otherwise it stays at 2
            // and the timer stops.
            if (++frame >= n)
            {
                frame = n - 1;
                if (loop)
                    frame = 0;
                else
                    stopTimer();
            }
            break;

        case 1:
            if (--frame < 0)
            {
                frame = 0;
                if (loop)
                    frame = n - 1;
                else
                    stopTimer();
            }
            break;

        case 2:
            // With 3 frames, starting at 2, the ticks give 1, 0, 0, 1, 2, 2, 1 when looping.
            // Without looping only the lower end stops the timer; the upper end still turns round.
            frame += step;
            if (frame >= n)
            {
                step = -step;
                frame = n - 1;
            }
            else if (frame < 0)
            {
                if (loop)
                    step = -step;
                else
                    stopTimer();
                frame = 0;
            }
            break;

        case 3:
            // With 3 frames, starting at 0, the ticks give 1, 2, 2, 1, 0, 0, 1 when looping.
            // Without looping the timer stops at the upper end, so the way back is not played.
            frame += step;
            if (frame >= n)
            {
                if (! loop)
                    stopTimer();
                step = -step;
                frame = n - 1;
            }
            else if (frame < 0)
            {
                step = -step;
                frame = 0;
            }
            break;

        default:
            break;
    }

    currentFrame = frame;

    // A hidden control still advances its frame but asks for no painting.
    if (isShowing())
        repaint();
}

//======================================================================================================================
// Skin and painting

void JYImage::ApplySkin (ComponentSkin& newSkin)
{
    ClearFrames();

    if (! animated)
    {
        AppendFrame().LoadFromSkin (newSkin, "image");
        return;
    }

    // Sections are read as frame0, frame1 and so on up to the first gap: if frame2 is missing,
    // frame3 is not loaded.
    for (int i = 0;; ++i)
    {
        const auto section = "frame" + juce::String (i);
        if (newSkin.FindSectionIndex (section) < 0)
            break;
        AppendFrame().LoadFromSkin (newSkin, section);
    }
}

void JYImage::CollectSkinImages (juce::Array<KolvResource*>& resources)
{
    if (auto* manager = ResourceManager::GetInstanceWithoutCreating())
        for (const auto& frame : frames)
        {
            const auto id = frame->GetResourceId (0, JYImageSet::normal);
            // Frames without a resource id, such as the later ones of a GIF, have nothing to
            // report.
            if (id.IsZero())
                continue;
            if (auto* resource = manager->FindResource (id, false))
                resources.addIfNotAlreadyThere (resource);
        }

    JYComponent::CollectSkinImages (resources);
}

void JYImage::paint (juce::Graphics& g)
{
    const int n = (int) frames.size();

    if (! animated)
    {
        if (n > 0)
            frames.front()->Draw (g, JYImageSet::normal);
        return;
    }

    // Read once, so that the check and the index use the same number.
    const int frame = currentFrame;
    if (frame >= 0 && frame < n)
        frames[(size_t) frame]->Draw (g, JYImageSet::normal);
}
