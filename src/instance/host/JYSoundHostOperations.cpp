// Host operations of the sound (166 to 183) and the sound view (184 to 189).
//
// Threads: the module reads, positions, plays and stops its sounds from its audio processing, so those operations
// act on the calling thread (the lookup takes the panel's registry lock; nothing allocates). Creating and loading
// run on the message thread (called elsewhere, the caller waits; on the audio thread they are refused, as loading
// decodes and allocates). The view's colour setters act on any thread and defer their repaint.

#include "controls/JYSound.h"
#include "controls/JYSoundView.h"
#include "instance/host/ModuleControls.h"

using namespace ModuleControls;
using JYHostThreading::RunOnMessageThread;

namespace
{
/** A registered sound (or sound view) that is not waiting to be deleted, else null. */
JYSound* FindSound (JYHost& host, int32_t id)
{
    auto* sound = Find<JYSound> (host, id);
    return sound != nullptr && ! sound->IsDeletionPending() ? sound : nullptr;
}

template <typename Load>
bool LoadOnMessageThread (JYHost& host, int position, const char* name, int32_t id, Load&& load)
{
    return RunOnMessageThread (host.GetCore(), position, name, false, [&]() -> bool
    {
        auto* sound = FindSound (host, id);
        return sound != nullptr && load (*sound);
    });
}
} // namespace

//==================================================================================================================
// Sound

int32_t JYHost::CreateSound (ModuleControlOwner* owner)
{
    auto& instance = *core;
    return RunOnMessageThread (instance, 166, "CreateSound", int32_t (0), [&]() -> int32_t
    {
        auto* panel = PanelOf (*this);
        if (panel == nullptr)
            return 0;

        // No widget and no names: the owner record is kept and the sound registered.
        auto* sound = new JYSound (instance);
        sound->StoreOwner (owner);
        panel->RegisterComponent (sound);
        return sound->GetId();
    });
}

bool JYHost::LoadSoundFromMemory (int32_t id, const void* bytes, int32_t length)
{
    if (bytes == nullptr || length <= 0)
        return false;

    return LoadOnMessageThread (*this, 167, "LoadSoundFromMemory", id,
                                [&] (JYSound& sound) { return sound.LoadFromMemory (bytes, (size_t) length); });
}

bool JYHost::LoadSoundFromFile (int32_t id, const char* path)
{
    const auto file = TextFromModule (path);
    return LoadOnMessageThread (*this, 168, "LoadSoundFromFile", id,
                                [&] (JYSound& sound) { return sound.LoadFromFile (file); });
}

bool JYHost::LoadSoundFromResource (int32_t id, const char* name)
{
    const auto resource = TextFromModule (name);
    return LoadOnMessageThread (*this, 169, "LoadSoundFromResource", id,
                                [&] (JYSound& sound) { return sound.LoadFromResource (resource); });
}

bool JYHost::LoadSoundFromBuffers (int32_t id, const float* left, const float* right, int32_t frames, int32_t rate)
{
    if (left == nullptr || frames <= 0 || rate <= 0)
        return false;

    return LoadOnMessageThread (*this, 170, "LoadSoundFromBuffers", id, [&] (JYSound& sound)
    {
        // Two channels that refer to the module's arrays (the right one is the left one when missing); the sound
        // keeps a copy.
        float* channels[2] = { const_cast<float*> (left), const_cast<float*> (right != nullptr ? right : left) };
        const juce::AudioBuffer<float> block (channels, 2, frames);
        return sound.LoadFromBuffers (block, frames, (double) rate, JYSound::fixedSampleRate);
    });
}

const char* JYHost::GetSoundMetadata (int32_t id, const char* key)
{
    auto* sound = FindSound (*this, id);
    if (sound == nullptr)
        return nullptr;

    const auto value = sound->GetMetadataValue (TextFromModule (key));
    return value.isNotEmpty() ? sound->GetLastMetadataValue().toRawUTF8() : nullptr;
}

int32_t JYHost::ReadSoundSamples (int32_t id, int32_t frames, float* left, float* right)
{
    auto* sound = FindSound (*this, id);
    return sound != nullptr ? sound->ReadSamples (frames, left, right) : 0;
}

int32_t JYHost::GetSoundLength (int32_t id)
{
    auto* sound = FindSound (*this, id);
    return sound != nullptr ? sound->GetLength() : 0;
}

double JYHost::GetSoundSampleRate (int32_t id)
{
    auto* sound = FindSound (*this, id);
    return sound != nullptr ? sound->GetSampleRate() : 0.0;
}

void JYHost::SetSoundFixedRate (int32_t id, int32_t flag)
{
    if (auto* sound = FindSound (*this, id))
        sound->SetFixedRate (flag != 0);
}

bool JYHost::IsSoundStereo (int32_t id)
{
    auto* sound = FindSound (*this, id);
    return sound != nullptr && sound->IsStereo();
}

int32_t JYHost::GetSoundPosition (int32_t id)
{
    auto* sound = FindSound (*this, id);
    return sound != nullptr ? sound->GetPosition() : 0;
}

bool JYHost::SetSoundPosition (int32_t id, int32_t position)
{
    auto* sound = FindSound (*this, id);
    return sound != nullptr && sound->SetPosition (position);
}

bool JYHost::IsSoundLooping (int32_t id)
{
    auto* sound = FindSound (*this, id);
    return sound != nullptr && sound->IsLooping();
}

void JYHost::SetSoundLooping (int32_t id, int32_t flag)
{
    if (auto* sound = FindSound (*this, id))
        sound->SetLooping (flag != 0);
}

bool JYHost::IsSoundPlaying (int32_t id)
{
    auto* sound = FindSound (*this, id);
    return sound != nullptr && sound->IsPlaying();
}

void JYHost::PlaySound (int32_t id, int32_t deleteWhenStopped)
{
    if (auto* sound = FindSound (*this, id))
        sound->Play (deleteWhenStopped != 0);
}

void JYHost::StopSound (int32_t id)
{
    // The sound may delete itself: nothing touches it afterwards.
    if (auto* sound = FindSound (*this, id))
        sound->Stop();
}

//==================================================================================================================
// Sound view

int32_t JYHost::CreateSoundView (ModuleControlOwner* owner, int32_t interactive, int32_t milliseconds)
{
    return Create<JYSoundView> (*this, 184, "CreateSoundView", owner, [&] (JYSoundView& view)
    {
        view.SetClickable (interactive != 0);
        view.SetThumbnailResolution (milliseconds);
    });
}

void JYHost::SetSoundViewColours (int32_t id, int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2,
                                  int32_t r3, int32_t g3, int32_t b3, int32_t r4, int32_t g4, int32_t b4)
{
    if (auto* view = Find<JYSoundView> (*this, id))
    {
        view->SetColour (0, PackColour (r1, g1, b1, 255));
        view->SetColour (1, PackColour (r2, g2, b2, 255));
        view->SetColour (2, PackColour (r3, g3, b3, 255));
        view->SetColour (3, PackColour (r4, g4, b4, 255));
    }
}

void JYHost::SetSoundViewColour1 (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    if (auto* view = Find<JYSoundView> (*this, id))
        view->SetColour (0, PackColour (r, g, b, a));
}

void JYHost::SetSoundViewColour2 (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    if (auto* view = Find<JYSoundView> (*this, id))
        view->SetColour (1, PackColour (r, g, b, a));
}

void JYHost::SetSoundViewColour3 (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    if (auto* view = Find<JYSoundView> (*this, id))
        view->SetColour (2, PackColour (r, g, b, a));
}

void JYHost::SetSoundViewColour4 (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a)
{
    if (auto* view = Find<JYSoundView> (*this, id))
        view->SetColour (3, PackColour (r, g, b, a));
}
