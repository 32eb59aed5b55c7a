/*
 * Tells whether the calling thread may touch the panel, builds the instance's id text, and passes
 * timer ticks on to the module while there is one.
 */
#include "core/JYCore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/HostEntryLock.h"
#include "core/ModuleObject.h"
#include "core/ProcessorSide.h"

JYCore::~JYCore() = default;

juce::String JYCore::GetInstanceIdText() const
{
    if (processor == nullptr)
        return {};
    return juce::String (juce::AudioProcessor::getWrapperTypeDescription (processor->GetAudioProcessor().wrapperType))
           + " ID:" + juce::String (instanceNumber);
}

bool JYCore::CanActNow() const noexcept
{
    return (juce::MessageManager::existsAndIsLockedByCurrentThread() || HostEntryLock::IsStandingIn())
           && ! IsAudioThread();
}

bool JYCore::FirstOffThreadCall (int position) noexcept
{
    if (position < 0 || position >= (int) offThreadCallsNoted.size() * 32)
        return false;

    const auto bit = 1u << (position % 32);
    // fetch_or returns the word as it was before, so of several threads reporting position 37
    // (word 1, bit 5) one alone sees the bit clear.
    return (offThreadCallsNoted[(size_t) (position / 32)].fetch_or (bit) & bit) == 0;
}

void JYCore::ModuleTimer::timerCallback (int timerId)
{
    if (core.module != nullptr)
        core.module->OnTimer (timerId);
}
