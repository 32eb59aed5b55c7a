// Host operations of the image control (111 to 122).
//
// Frames are image sets that painting reads, so everything that adds, clears or replaces frames runs on the message
// thread: called on another thread it runs there while the caller waits (on the audio thread it is refused). The
// frame index and the animation's timer are also message-thread state: those calls are deferred from other threads.
// The frame count and the current frame are read on any thread.

#include "controls/JYImage.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::DeferredOffMessageThread;
using JYHostThreading::RunOnMessageThread;

namespace
{
/** Runs a change of the frames on the message thread (waiting for it when called elsewhere). */
template <typename Change>
void ChangeFrames (JYHost& host, int position, const char* name, int32_t id, Change&& change)
{
    // The change goes through the helper for operations with a result so that the caller waits:
    // the job refers to variables in the caller's own stack frame, which a deferred command would
    // outlive. The bool is there just to give that helper a result type and is dropped.
    RunOnMessageThread (host.GetCore(), position, name, false, [&]
    {
        // The lookup is part of the job, so it happens on the message thread right before the
        // change. An id that names no image leaves the change uncalled.
        if (auto* image = Find<JYImage> (host, id))
            change (*image);
        return true;
    });
}

// Looks the name up among the panel's "image" resources and gives a default ResourceId when the
// host has no panel. The callers here run it inside a change of the frames, hence on the message
// thread.
ResourceId ImageResource (JYHost& host, const juce::String& name)
{
    auto* panel = PanelOf (host);
    return panel != nullptr ? panel->ResolveResourceName (name, "image") : ResourceId();
}
} // namespace

int32_t JYHost::CreateImage (ModuleControlOwner* owner, int32_t animated)
{
    return Create<JYImage> (*this, 111, "CreateImage", owner, [&] (JYImage& image) { image.SetAnimated (animated != 0); });
}

void JYHost::SetImageByName (int32_t id, const char* name)
{
    // Converted before the job is built, so the job works with its own juce::String and not with
    // the module's pointer.
    const auto text = TextFromModule (name);
    ChangeFrames (*this, 112, "SetImageByName", id, [&] (JYImage& image)
    {
        // Resolving, clearing and adding form one job. Painting uses the same thread, so it cannot
        // come between the steps and find the image without frames. The old frames are cleared
        // whatever the name resolved to.
        const auto resource = ImageResource (*this, text);
        image.ClearFrames();
        image.AddFromResource (resource);
    });
}

void JYHost::AddImageByName (int32_t id, const char* name)
{
    const auto text = TextFromModule (name);
    // Without ClearFrames, unlike SetImageByName: the frames that are already there stay.
    ChangeFrames (*this, 113, "AddImageByName", id,
                  [&] (JYImage& image) { image.AddFromResource (ImageResource (*this, text)); });
}

void JYHost::AddImageFromMemory (int32_t id, const void* bytes, int32_t length)
{
    // Has to come before the cast to size_t below, where a length of -1 would turn into a huge
    // size.
    if (bytes == nullptr || length <= 0)
        return;

    // The job receives the module's pointer and takes no copy first. That works because the caller
    // waits for the job, so the bytes must stay valid until this call returns.
    ChangeFrames (*this, 114, "AddImageFromMemory", id,
                  [&] (JYImage& image) { image.AddFromMemory (bytes, (size_t) length); });
}

void JYHost::ClearImage (int32_t id)
{
    ChangeFrames (*this, 115, "ClearImage", id, [] (JYImage& image) { image.ClearFrames(); });
}

int32_t JYHost::GetImageFrameCount (int32_t id)
{
    auto* image = Find<JYImage> (*this, id);
    return image != nullptr ? image->GetFrameCount() : 0;
}

void JYHost::SetImageFrame (int32_t id, int32_t frame)
{
    // Off the message thread this posts the call and returns. The replay calls this same method on
    // the message thread, where the test answers false and the code below acts. Calls with frame 3
    // and then 5 before the replay leave just 5.
    if (DeferredOffMessageThread (*this, 117, "SetImageFrame", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetImageFrame (c.GetTargetId(), c.ints[0]); },
                                  { frame }))
        return;

    if (auto* image = Find<JYImage> (*this, id))
        image->SetFrame (frame);
}

int32_t JYHost::GetImageFrame (int32_t id)
{
    // After a SetImageFrame from another thread, this can still give the old frame until the
    // deferred call has run.
    auto* image = Find<JYImage> (*this, id);
    return image != nullptr ? image->GetCurrentFrame() : 0;
}

void JYHost::SetImageAnimationInterval (int32_t id, int32_t milliseconds, int32_t immediate)
{
    // The replay reads the integers by position: ints[0] is the interval and ints[1] the flag, as
    // listed at the end of the call.
    if (DeferredOffMessageThread (*this, 119, "SetImageAnimationInterval", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetImageAnimationInterval (c.GetTargetId(), c.ints[0], c.ints[1]); },
                                  { milliseconds, immediate }))
        return;

    if (auto* image = Find<JYImage> (*this, id))
        image->SetAnimationInterval (milliseconds, immediate != 0);
}

void JYHost::RestartImageAnimation (int32_t id, int32_t loop)
{
    if (DeferredOffMessageThread (*this, 120, "RestartImageAnimation", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.RestartImageAnimation (c.GetTargetId(), c.ints[0]); },
                                  { loop }))
        return;

    if (auto* image = Find<JYImage> (*this, id))
        image->RestartAnimation (loop != 0);
}

void JYHost::SetImageAnimationMode (int32_t id, int32_t mode)
{
    if (DeferredOffMessageThread (*this, 121, "SetImageAnimationMode", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.SetImageAnimationMode (c.GetTargetId(), c.ints[0]); },
                                  { mode }))
        return;

    if (auto* image = Find<JYImage> (*this, id))
        image->SetAnimationMode (mode);
}

void JYHost::StartImageAnimation (int32_t id, int32_t mode, int32_t loop, int32_t milliseconds, int32_t startFrame)
{
    // All four values travel in one command, so a replayed start cannot mix its values with those
    // of another start. The order of the list must match ints[0] to ints[3] in the replay.
    if (DeferredOffMessageThread (*this, 122, "StartImageAnimation", id,
                                  [] (JYHost& h, const TSHostCall& c, const char*)
                                  { h.StartImageAnimation (c.GetTargetId(), c.ints[0], c.ints[1], c.ints[2], c.ints[3]); },
                                  { mode, loop, milliseconds, startFrame }))
        return;

    if (auto* image = Find<JYImage> (*this, id))
        image->StartAnimation (mode, loop != 0, milliseconds, startFrame);
}
