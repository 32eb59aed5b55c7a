#include "support/ProbeControls.h"

#include <gtest/gtest.h>

namespace oxnel::test
{
ProbeControls::ProbeControls (const probe::Config& config, juce::AudioProcessor::WrapperType wrapper)
    : instance (config, wrapper)
{
}

ownerabi::OwnerBase& ProbeControls::Owner (int index, const char* name)
{
    using Prepare = void* (*) (int32_t, const char*);
    auto* owner = Probe().Function<Prepare> ("ProbeOwnerPrepare") (index, name != nullptr ? name : "");
    return *static_cast<ownerabi::OwnerBase*> (owner);
}

const ownerabi::OwnerBase& ProbeControls::OwnerAsIs (int index)
{
    return *static_cast<const ownerabi::OwnerBase*> (Probe().Function<void* (*) (int32_t)> ("ProbeOwnerAddress") (index));
}

int ProbeControls::Create (int position, int ownerIndex, const char* name)
{
    if (ownerIndex >= 0)
        Owner (ownerIndex, name);
    return Probe().Function<int32_t (*) (int32_t, int32_t)> ("ProbeCallCreate") (position, ownerIndex);
}

void ProbeControls::CallId (int position, int id)
{
    Probe().Function<void (*) (int32_t, int32_t)> ("ProbeCallId") (position, id);
}

void ProbeControls::CallIdInt (int position, int id, int value)
{
    Probe().Function<void (*) (int32_t, int32_t, int32_t)> ("ProbeCallIdInt") (position, id, value);
}

void ProbeControls::CallIdIntInt (int position, int id, int a, int b)
{
    Probe().Function<void (*) (int32_t, int32_t, int32_t, int32_t)> ("ProbeCallIdIntInt") (position, id, a, b);
}

void ProbeControls::CallIdFourInts (int position, int id, int a, int b, int c, int d)
{
    Probe().Function<void (*) (int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> ("ProbeCallIdFourInts") (
        position, id, a, b, c, d);
}

void ProbeControls::CallIdDouble (int position, int id, double value)
{
    Probe().Function<void (*) (int32_t, int32_t, double)> ("ProbeCallIdDouble") (position, id, value);
}

void ProbeControls::CallIdFloat (int position, int id, float value)
{
    Probe().Function<void (*) (int32_t, int32_t, float)> ("ProbeCallIdFloat") (position, id, value);
}

void ProbeControls::CallIdText (int position, int id, const char* text)
{
    Probe().Function<void (*) (int32_t, int32_t, const char*)> ("ProbeCallIdText") (position, id, text);
}

bool ProbeControls::CallIdIdBool (int position, int a, int b)
{
    return Probe().Function<bool (*) (int32_t, int32_t, int32_t)> ("ProbeCallIdIdBool") (position, a, b);
}

void ProbeControls::SetControlValue (int id, double value, int flag)
{
    Probe().Function<void (*) (int32_t, double, int32_t)> ("ProbeCallSetControlValue") (id, value, flag);
}

juce::StringArray ProbeControls::OwnerCalls()
{
    juce::StringArray calls;
    const auto& record = Record();
    for (int i = 0; i < record.numOwnerCalls; ++i)
    {
        const auto& call = record.ownerCalls[i];
        calls.add (juce::String (call.position) + " " + juce::String (call.owner) + " " + juce::String (call.x) + " "
                   + juce::String (call.y) + " " + juce::String (call.mods));
    }
    return calls;
}

bool PumpMessagesUntil (const std::function<bool()>& condition, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void PumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace oxnel::test
