// The audio side of the processor: sample rate changes, the per-block bridge to the module, and oversampling.

#include "instance/JypluginAudioProcessor.h"

#include "core/JYCore.h"
#include "instance/host/JYHost.h"
#include "core/JYResources.h"
#include "core/JYPrefs.h"
#include "platform/TimeStampLogger.h"
#include "editor/GuiManager.h"
#include "mapping/ControlMappingManager.h"

namespace
{
constexpr int preparedMidiBytes = 65536;
} // namespace

//==================================================================================================================
// Sample rate, block size and buses

void JypluginAudioProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    TimeStampLogger::Write ("Reset: Sample rate = " + juce::String (newSampleRate));
    TimeStampLogger::Write ("Reset: Samples per block = " + juce::String (samplesPerBlock));

    {
        const juce::ScopedLock lock (processorLock);

        auto* host = core != nullptr ? core->GetHost() : nullptr;
        auto* module = core != nullptr ? core->module : nullptr;

        if ((newSampleRate != sampleRate || (double) toldFactor != oversamplingFactor) && module != nullptr && host != nullptr)
        {
            host->moduleSampleRate = newSampleRate * oversamplingFactor;
            if (core->apiLevel >= 1)
                module->SetSampleRate (newSampleRate * oversamplingFactor);
            toldFactor = (int) oversamplingFactor;
        }

        if (core != nullptr)
        {
            core->sampleRate = newSampleRate;
            core->runningQuarterNotes = 0.0;
        }

        if (host != nullptr)
        {
            host->sampleCounter = 0;
            host->toggle = 1;
        }

        sampleRate = newSampleRate;

        if (module != nullptr)
            module->HandleMessage (nullptr, ModuleMessage::allNotesOff, 0.0, 0, 0, 0, nullptr);

        for (int port = 0; port < 8; ++port)
        {
            leftFilters[port].ResetState();
            rightFilters[port].ResetState();
        }

        // Storage the audio thread fills, sized here so that it does not allocate there.
        inputCopy.setSize (juce::jmax (1, getTotalNumInputChannels()), juce::jmax (1, samplesPerBlock), false, false, true);
        sampleMidi.ensureSize (2048 + carriedMidiBytes);
        filteredMidi.ensureSize (preparedMidiBytes);

        // Events waiting from blocks without samples belong to the stream that the reset ends.
        carriedMidi.clear();
        carriedMidi.ensureSize (carriedMidiBytes);
        carriedMidiRoom = carriedMidiBytes;
        if (host != nullptr && host->midiOut != nullptr)
            host->midiOut->ensureSize (preparedMidiBytes);
    }

    TimeStampLogger::Write ("Reset: Number of input channels = " + juce::String (getTotalNumInputChannels()));
    TimeStampLogger::Write ("Reset: Number of output channels = " + juce::String (getTotalNumOutputChannels()));
    RebuildBusTable();
}

bool JypluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo()
           || output == juce::AudioChannelSet::disabled();
}

void JypluginAudioProcessor::RebuildBusTable()
{
    if (core == nullptr)
        return;

    auto fill = [this] (bool isInput, auto& counts, auto& firsts)
    {
        int first = 0;
        for (int b = 0; b < JYCore::maxBuses; ++b)
        {
            const auto* bus = getBus (isInput, b);
            const int count = bus != nullptr ? bus->getNumberOfChannels() : 0;
            counts[(size_t) b] = count;
            firsts[(size_t) b] = first;
            first += count;
        }
    };

    fill (true, core->inputChannelCounts, core->inputFirstChannels);
    fill (false, core->outputChannelCounts, core->outputFirstChannels);
}

//==================================================================================================================
// One block

void JypluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    auto* host = core != nullptr ? core->GetHost() : nullptr;
    if (host == nullptr || core->module == nullptr)
    {
        buffer.clear();
        return;
    }

    const juce::ScopedLock hostLock (host->GetLock());
    const JYCore::AudioThreadScope audioThreadScope (*core);

    // While a module loads or unloads the block stays silent; the module is not called.
    if (host->busy != 0)
    {
        buffer.clear();
        return;
    }

    const bool blockHadMidi = ! midi.isEmpty();
    const juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();
    if (numOutputs <= 0)
        return;

    const int numSamples = buffer.getNumSamples();

    host->inputChannelTotal = numInputs;
    host->outputChannelTotal = numOutputs;
    core->inputTotal = numInputs;
    core->outputTotal = numOutputs;
    core->audioBuffer = &buffer;

    // Inputs and outputs share the block's channels: keep the inputs aside, then start every output from
    // silence, so a port the module does not write is silent rather than an echo of its input.
    const int inputsToKeep = juce::jmin (numInputs, buffer.getNumChannels());
    if (inputsToKeep > 0)
    {
        inputCopy.setSize (juce::jmax (inputCopy.getNumChannels(), inputsToKeep),
                           juce::jmax (inputCopy.getNumSamples(), numSamples), true, false, true);
        for (int channel = 0; channel < inputsToKeep; ++channel)
            inputCopy.copyFrom (channel, 0, buffer, channel, 0, numSamples);
        core->inputBuffer = &inputCopy;
    }
    else
    {
        core->inputBuffer = nullptr;
    }

    for (int channel = 0; channel < juce::jmin (numOutputs, buffer.getNumChannels()); ++channel)
        buffer.clear (channel, 0, numSamples);

    UpdateTransport (numSamples);

    guiMidi.DrainInto (midi);
    FilterMidi (midi);

    {
        const juce::ScopedLock lock (processorLock);

        // A block without samples has no sample to hand its events at: they wait for the next block.
        if (numSamples == 0)
            CarryMidi (midi);

        RunSampleLoop (juce::jmax (numInputs, numOutputs), numSamples, midi);
    }

    // The buffer goes back to the host with the block: audio operations called outside a block find none.
    core->audioBuffer = nullptr;
    core->inputBuffer = nullptr;

    if (blockHadMidi)
        if (auto* gui = core->GetGuiManager())
            gui->FlashMidiLed();
}

void JypluginAudioProcessor::UpdateTransport (int numSamples)
{
    auto* host = core->GetHost();

    // The standalone application's processor player hands every block a play head that knows only the device's
    // sample time (no tempo, no musical position, never playing): the standalone keeps its free-running transport.
    if (auto* hostPlayHead = IsStandalone() ? nullptr : getPlayHead())
    {
        double bpm = 120.0, seconds = 0.0, quarterNotes = 0.0;
        int numerator = 4, denominator = 4;
        bool playing = false;

        if (const auto position = hostPlayHead->getPosition())
        {
            bpm = position->getBpm().orFallback (bpm);
            if (const auto signature = position->getTimeSignature())
            {
                numerator = signature->numerator;
                denominator = signature->denominator;
            }
            seconds = position->getTimeInSeconds().orFallback (seconds);
            quarterNotes = position->getPpqPosition().orFallback (quarterNotes);
            playing = position->getIsPlaying();
        }

        if (bpm != host->tempo)
        {
            host->tempo = bpm;
            core->freeRunningTempo = bpm;
            if (IsStandalone())
                if (auto* gui = core->GetGuiManager())
                    gui->RaiseJobFromAudioThread (GuiManager::Job::tempoDisplay);
        }

        if (numerator != host->timeSigNumerator || denominator != host->timeSigDenominator)
        {
            host->timeSigNumerator = numerator;
            host->timeSigDenominator = denominator;
        }

        host->positionSeconds = seconds;
        host->positionQuarterNotes = quarterNotes;
        host->playing = playing ? 1 : 0;
        return;
    }

    host->playing = 1;
    host->tempo = core->freeRunningTempo;
    host->positionSeconds = core->runningMilliseconds / 1000.0;
    host->positionQuarterNotes = core->runningQuarterNotes;

    const double blockMilliseconds = (double) numSamples * 1000.0 / sampleRate;
    core->runningMilliseconds += blockMilliseconds;
    if (host->tempo > 0.0)
        core->runningQuarterNotes += blockMilliseconds / (60000.0 / host->tempo);
}

void JypluginAudioProcessor::FilterMidi (juce::MidiBuffer& midi)
{
    if (midi.isEmpty())
        return;

    auto* mapping = core->GetMappingManager();
    auto* gui = core->GetGuiManager();

    // The kept events are copied only once an event has been consumed: until then the block's own buffer holds
    // exactly them.
    bool consumedAny = false;

    for (auto event = midi.cbegin(), end = midi.cend(); event != end; ++event)
    {
        const auto metadata = *event;
        const auto message = metadata.getMessage();

        if (mapping != nullptr && mapping->HandleIncomingMidi (message))
        {
            if (! consumedAny)
            {
                filteredMidi.clear();
                for (auto kept = midi.cbegin(); kept != event; ++kept)
                {
                    const auto keptEvent = *kept;
                    filteredMidi.addEvent (keptEvent.data, keptEvent.numBytes, keptEvent.samplePosition);
                }
                consumedAny = true;
            }
            continue;
        }

        if (consumedAny)
            filteredMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

        if ((metadata.data[0] & 0xf0) == 0xc0 && core->GetPresetCountForAudioThread() > 0 && gui != nullptr
            && JYPrefs::GetInstance()->values.bProgramChangesChangePresets)
        {
            gui->RequestProgramChange (message.getProgramChangeNumber());
        }
    }

    // Kept events never outnumber the block's own, so the host's buffer has room for them.
    if (consumedAny)
    {
        midi.clear();
        midi.addEvents (filteredMidi, 0, -1, 0);
    }
}

void JypluginAudioProcessor::CarryMidi (const juce::MidiBuffer& midi)
{
    constexpr int eventHeaderBytes = (int) (sizeof (int32_t) + sizeof (uint16_t));
    int dropped = 0;

    for (const auto event : midi)
    {
        // Only the room reserved by prepareToPlay is used: adding beyond it would allocate.
        if (carriedMidi.data.size() + eventHeaderBytes + event.numBytes > carriedMidiRoom)
        {
            ++dropped;
            continue;
        }

        carriedMidi.addEvent (event.data, event.numBytes, 0);
    }

    if (dropped > 0 && droppedCarriedMidi.fetch_add (dropped) == 0)
        if (auto* log = core->GetModuleLog())
            log->LogMessage ("MIDI of a block without samples was dropped: no room to keep it for the next block");
}

namespace
{
/** What the host's data block shows after every module call: the call counted, the toggle byte inverted. */
inline void AdvanceCallCount (JYHost& host) noexcept
{
    ++host.sampleCounter;
    host.toggle ^= 1;
}
} // namespace

void JypluginAudioProcessor::RunSampleLoop (int numChannels, int numSamples, juce::MidiBuffer& midi)
{
    // Locals hold what the loop needs: a module call may change anything reachable through this object or the
    // core, so whatever the loop reads through them is read again after every call.
    JYCore& blockCore = *core;
    blockCore.channelCount = numChannels;

    ModuleObject* const module = blockCore.module;
    if (module == nullptr)
        return;

    JYHost& host = *blockCore.GetHost();
    host.toggle = host.toggle != 0 ? 1 : 0;  // inverted by flipping its lowest bit from here on
    SampleMidiCursor cursor (midi, numSamples, ! carriedMidi.isEmpty());

    int i = 0;
    while (i < numSamples)
    {
        if (i == cursor.nextSample)
        {
            // A sample with events: only here does the sample MIDI fill and the current MIDI point at it.
            HandOverSampleMidi (cursor, i);
            blockCore.currentMidi = &sampleMidi;
            host.currentSampleIndex = i;

            if (callsPerSample <= 1)
            {
                module->ProcessSample();
                AdvanceCallCount (host);
            }
            else
            {
                RunOversampledCalls (*module, host);
            }

            blockCore.currentMidi = nullptr;
            sampleMidi.clear();
            ++i;
            continue;
        }

        // The samples up to the next one with events, at the factor of the moment. A factor the module asks for
        // inside a call ends the stretch after that sample (SetOversamplingFactors), so it holds from the next.
        stretchEnd = cursor.nextSample;

        if (callsPerSample <= 1)
        {
            for (; i < stretchEnd; ++i)
            {
                host.currentSampleIndex = i;
                module->ProcessSample();
                AdvanceCallCount (host);
            }
        }
        else
        {
            for (; i < stretchEnd; ++i)
            {
                host.currentSampleIndex = i;
                RunOversampledCalls (*module, host);
            }
        }
    }

    blockCore.currentMidi = nullptr;
    midi.clear();

    if (host.midiOut != nullptr && ! host.midiOut->isEmpty())
    {
        midi.addEvents (*host.midiOut, 0, -1, 0);
        host.midiOut->clear();
    }
}

void JypluginAudioProcessor::RunOversampledCalls (ModuleObject& module, JYHost& host)
{
    JYCore& blockCore = *core;
    const int calls = callsPerSample;

    // The output operation filters every call but writes only the last one's value; the sample's events go to
    // the first call.
    blockCore.outputHold = 1;
    module.ProcessSample();
    AdvanceCallCount (host);
    blockCore.currentMidi = nullptr;

    for (int call = 1; call < calls - 1; ++call)
    {
        module.ProcessSample();
        AdvanceCallCount (host);
    }

    blockCore.outputHold = 0;
    module.ProcessSample();
    AdvanceCallCount (host);
}

JypluginAudioProcessor::SampleMidiCursor::SampleMidiCursor (const juce::MidiBuffer& midi, int samples, bool carried)
    : next (midi.cbegin()), end (midi.cend()), numSamples (samples), hasCarried (carried)
{
    nextSample = hasCarried || numSamples <= 0 ? 0 : PositionOfNext();
}

int JypluginAudioProcessor::SampleMidiCursor::PositionOfNext() const
{
    // Every event of the block is delivered, at its position clamped into the block: one before the block at its
    // first sample, one beyond it at its last.
    return next != end ? juce::jlimit (0, numSamples - 1, (*next).samplePosition) : numSamples;
}

void JypluginAudioProcessor::HandOverSampleMidi (SampleMidiCursor& cursor, int sample)
{
    sampleMidi.clear();

    // Events kept from blocks without samples come first: they are older than this block's.
    if (cursor.hasCarried)
    {
        for (const auto event : carriedMidi)
            sampleMidi.addEvent (event.data, event.numBytes, 0);
        carriedMidi.clear();
        cursor.hasCarried = false;
    }

    // In buffer order; an event stamped before one already delivered goes with the next sample rather than
    // holding back the rest.
    while (cursor.next != cursor.end && cursor.PositionOfNext() <= sample)
    {
        const auto event = *cursor.next;
        sampleMidi.addEvent (event.data, event.numBytes, 0);
        ++cursor.next;
    }

    cursor.nextSample = cursor.PositionOfNext();
}

//==================================================================================================================
// MIDI from the user interface

void JypluginAudioProcessor::OnMidiMessage (const juce::MidiMessage& message)
{
    if (! guiMidi.Push (message))
        TimeStampLogger::Write ("MIDI from the user interface was dropped: the queue is full or the message too long");
}

//==================================================================================================================
// Oversampling

void JypluginAudioProcessor::SetQualityOversampling (int factor)
{
    // The product is limited to the maximum anyway: a larger quality factor runs as the maximum.
    const int usable = UsableQualityFactor (factor);
    if (usable < 1)
        return;
    const juce::ScopedLock lock (processorLock);
    SetOversamplingFactors ((double) usable, moduleFactor);
}

void JypluginAudioProcessor::SetModuleOversampling (int factor)
{
    if (factor < 1)
        return;
    const juce::ScopedLock lock (processorLock);
    SetOversamplingFactors (qualityFactor, (double) factor);
}

void JypluginAudioProcessor::SetOversamplingFactors (double quality, double module)
{
    qualityFactor = quality;
    moduleFactor = module;

    const double product = juce::jmin (qualityFactor * moduleFactor, (double) maxOversamplingFactor);
    if (product == oversamplingFactor)
        return;

    oversamplingFactor = product;

    if (core != nullptr)
    {
        auto* host = core->GetHost();
        if (core->module != nullptr && host != nullptr)
        {
            host->moduleSampleRate = sampleRate * oversamplingFactor;
            if (core->apiLevel >= 1)
                core->module->SetSampleRate (sampleRate * oversamplingFactor);
            toldFactor = (int) oversamplingFactor;
        }

        core->oversampling = (int) product;
    }

    callsPerSample = product > 1.0 ? (int) product : 1;
    stretchEnd = 0;  // inside a module call: the per-sample loop takes the new factor from the next sample

    for (int port = 0; port < 8; ++port)
    {
        leftFilters[port].Design (product);
        rightFilters[port].Design (product);
    }
}
