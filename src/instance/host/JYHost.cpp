/*
 * Moves audio one sample at a time between a module and the buffers held by JYCore, and answers
 * its MIDI, timer and status calls. The audio operations find their place from the core's channel
 * tables for each port and from currentSampleIndex in the data block, so both must be set before
 * the module runs. Input is multiplied by 5 and output by 0.2, so a module that copies input to
 * output leaves the level unchanged. The lock and the MIDI buffer are built and released by hand.
 */
#include "instance/host/JYHost.h"

#include <new>

#include "core/JYCore.h"
#include "instance/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"

JYHost::JYHost (JYCore& owner)
    : core (&owner),
      midiOut (new juce::MidiBuffer())
{
    // The lock is built inside raw bytes of fixed size, so pluginPath stays at offset 168 whatever
    // size CriticalSection has on the platform.
    new (lockStorage) juce::CriticalSection();
    // Room is reserved up front so that modest MIDI output need not allocate on the audio thread.
    midiOut->ensureSize (4096);
}

JYHost::~JYHost()
{
    delete midiOut;
    midiOut = nullptr;
    // Raw bytes get no automatic destructor call, so the lock is ended explicitly; nobody may hold
    // it or ask for it by now.
    GetLock().~CriticalSection();
}

juce::CriticalSection& JYHost::GetLock() noexcept
{
    return *std::launder (reinterpret_cast<juce::CriticalSection*> (lockStorage));
}

//==================================================================================================================
// Audio and MIDI of the current sample. These run on the audio thread inside ProcessSample with both locks held.

void JYHost::ReservedSlot0() {}

void JYHost::GetAudioInput (int32_t port, double* left, double* right)
{
    if (port < 0 || port >= JYCore::maxBuses)
    {
        if (left != nullptr) *left = 0.0;
        if (right != nullptr) *right = 0.0;
        return;
    }

    const int count = core->inputChannelCounts[(size_t) port];
    const int first = core->inputFirstChannels[(size_t) port];

    if (count <= 0 || first >= core->inputTotal)
    {
        if (left != nullptr) *left = 0.0;
        if (right != nullptr) *right = 0.0;
        return;
    }

    const auto* buffer = core->inputBuffer;
    if (buffer == nullptr)
        return;

    const auto index = (int) currentSampleIndex;
    auto readChannel = [buffer, index] (int channel, double* out)
    {
        if (out != nullptr && channel < buffer->getNumChannels() && index >= 0 && index < buffer->getNumSamples())
            *out = 5.0 * (double) buffer->getSample (channel, index);
    };

    readChannel (first, left);
    // A mono port feeds its one channel to both sides: with first 4, count 1 reads channel 4
    // twice, while count 2 reads 4 and 5.
    readChannel (count == 1 ? first : first + 1, right);
}

void JYHost::SetAudioOutput (int32_t port, double left, double right)
{
    if (port < 0 || port >= JYCore::maxBuses)
        return;

    const int count = core->outputChannelCounts[(size_t) port];
    const int first = core->outputFirstChannels[(size_t) port];
    if (count <= 0 || first >= core->outputTotal)
        return;

    auto* buffer = core->audioBuffer;
    if (buffer == nullptr)
        return;

    const bool stereo = count >= 2;
    left *= 0.2;
    right *= 0.2;

    if (core->oversampling >= 2)
    {
        // The filters carry state from sample to sample, so they run before the hold test, even
        // for samples that are then dropped.
        left = core->leftFilters[port].ProcessSample (left);
        if (stereo)
            right = core->rightFilters[port].ProcessSample (right);

        if (core->outputHold != 0)
            return;
    }

    const auto index = (int) currentSampleIndex;
    if (index < 0 || index >= buffer->getNumSamples())
        return;

    if (first < buffer->getNumChannels())
        buffer->setSample (first, index, (float) left);
    // On a mono port the right value is discarded, not mixed into the left.
    if (stereo && first + 1 < buffer->getNumChannels())
        buffer->setSample (first + 1, index, (float) right);
}

juce::MidiBuffer* JYHost::GetCurrentMidi()
{
    return core->currentMidi;
}

//==================================================================================================================
// Services built with the host object itself.

void JYHost::Reserved7 (double) {}

const char* JYHost::GetProductName()
{
    return OXNEL_PRODUCT_NAME;
}

void JYHost::StartModuleTimer (int32_t timerId, int32_t intervalMs)
{
    core->GetModuleTimer().startTimer (timerId, intervalMs);
}

void JYHost::StopModuleTimer (int32_t timerId)
{
    core->GetModuleTimer().stopTimer (timerId);
}

bool JYHost::IsModuleTimerRunning (int32_t timerId)
{
    return core->GetModuleTimer().isTimerRunning (timerId);
}

void JYHost::NoOperation() {}

void JYHost::AppendMidiOut (const juce::MidiMessage& message)
{
    if (midiOut != nullptr)
        midiOut->addEvent (message, (int) currentSampleIndex);
}

void JYHost::SetModuleOversampling (int32_t factor)
{
    // Every instance's processor is ours.
    if (auto* processor = core->GetProcessor())
        static_cast<JypluginAudioProcessor&> (processor->GetAudioProcessor()).SetModuleOversampling (factor);
}

int32_t JYHost::GetHostStatus (int32_t code)
{
    // Only code 2 has an answer: 1 while an undo or redo is being carried out, and 0 otherwise or
    // without a GUI manager.
    if (code != 2)
        return 0;

    auto* gui = core->GetGuiManager();
    return gui != nullptr && gui->GetUndoManager().isPerformingUndoRedo() ? 1 : 0;
}
