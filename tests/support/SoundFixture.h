#pragma once
// An instance with a host object and a recording module object, for the sound operations: sounds are made and
// driven through the host object's operations, their owner records note the notifications they get.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "controls/JYSound.h"
#include "instance/host/JYHost.h"
#include "support/PanelFixture.h"
#include "support/SoundFiles.h"

namespace oxnel::test
{
/** An owner record that notes the notification ids it receives, from any thread. */
struct NotifiedOwner final : ModuleControlOwner
{
    explicit NotifiedOwner (const juce::String& name = "sound")
    {
        std::memset (controlName, 0, sizeof (controlName));
        std::memset (displayText, 0, sizeof (displayText));
        name.copyToUTF8 (controlName, sizeof (controlName));
        name.copyToUTF8 (displayText, sizeof (displayText));
    }

    void Notify (int32_t id, double, int32_t, int32_t, int32_t, void*) override
    {
        const int index = count.fetch_add (1);
        if (index < (int) std::size (ids))
            ids[index] = id;
    }

    std::vector<int32_t> Ids() const
    {
        const int n = juce::jmin (count.load(), (int) std::size (ids));
        return std::vector<int32_t> (ids, ids + n);
    }

    void Clear() { count = 0; }

    int32_t ids[64] {};
    std::atomic<int> count { 0 };
};

/** Tells how often a control was destroyed. */
struct DestructionCounter final : JYComponent::DestructionListener
{
    void ControlDestroyed (JYComponent&) override { ++destroyed; }
    int destroyed = 0;
};

class SoundInstance
{
public:
    SoundInstance()
    {
        instance.UseRecordingModule();
        instance.Core().CreateHost (7);
    }

    JYHost& Host() { return *instance.Core().GetHost(); }
    JYCore& Core() { return instance.Core(); }
    JYContainer& Panel() { return instance.Panel(); }

    template <typename Control = JYSound>
    Control* Find (int id) { return dynamic_cast<Control*> (Panel().FindComponentById (id).get()); }

    /** A new sound loaded from the bytes; its id. */
    int LoadedSound (const juce::MemoryBlock& data, NotifiedOwner* owner = nullptr)
    {
        const int id = Host().CreateSound (owner);
        if (! Host().LoadSoundFromMemory (id, data.getData(), (int32_t) data.getSize()))
            ADD_FAILURE() << "the sound did not load";
        return id;
    }

    PanelInstance instance;
};
} // namespace oxnel::test
