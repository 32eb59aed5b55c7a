// The per-sample bridge between the host's blocks and the module, observed from inside the probe module, which
// reaches the host only through raw positions and byte offsets.

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include "core/JYCore.h"
#include "instance/host/JYHost.h"
#include "instance/JypluginAudioProcessor.h"
#include "support/ProbeModule.h"

using oxnel::test::ProbeProcessor;

namespace
{
// Reports the same position however often it is asked, so values that change from call to call
// cannot have come from the play head.
struct FixedPlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    PositionInfo position;
};

/** A stereo output device at 48000 Hz for driving JUCE's processor player by hand. */
struct StereoOutputDevice final : juce::AudioIODevice
{
    // At 48000 Hz, 100 such blocks make exactly one second.
    static constexpr int blockSize = 480;

    StereoOutputDevice() : juce::AudioIODevice ("test output", "test") {}
    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    // Does not call the callback. The test calls the player itself, which keeps the number of
    // blocks exact.
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    // A bit mask with one bit per channel: 3 is binary 11, the left and right channels.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
};

// Builds a buffer from pairs of sample position and message. addEvent keeps the buffer sorted by
// position, and events at the same position stay in the order given.
juce::MidiBuffer MidiAt (std::initializer_list<std::pair<int, juce::MidiMessage>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [position, message] : events)
        midi.addEvent (message, position);
    return midi;
}
} // namespace

TEST (HostAudioBridge, DataBlockCarriesTransportAndConstants)
{
    ProbeProcessor run;
    FixedPlayHead playHead;
    playHead.position.setBpm (140.0);
    playHead.position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 8 });
    playHead.position.setTimeInSeconds (2.5);
    playHead.position.setPpqPosition (5.75);
    playHead.position.setIsPlaying (true);
    // The processor keeps a plain pointer to the play head. It is taken away again after the run,
    // because the play head is destroyed before the processor.
    run.processor->setPlayHead (&playHead);
    // Sets the rate the module is expected to see, and starts the counter and toggle afresh.
    run.processor->prepareToPlay (44100.0, 512);

    run.Run (4);
    run.processor->setPlayHead (nullptr);

    const auto& record = run.probe.GetRecord();
    ASSERT_EQ (record.numCalls, 4);
    for (int i = 0; i < 4; ++i)
    {
        const auto& call = record.calls[i];
        SCOPED_TRACE (i);
        EXPECT_EQ (call.tempo, 140.0);
        EXPECT_EQ (call.timeSigNumerator, 3);
        EXPECT_EQ (call.timeSigDenominator, 8);
        EXPECT_EQ (call.moduleSampleRate, 44100.0);
        EXPECT_EQ (call.hostWordA, 0);
        EXPECT_EQ (call.hostWordB, 1);
        EXPECT_EQ (call.inputChannelTotal, 0);
        EXPECT_EQ (call.outputChannelTotal, 2);
        EXPECT_EQ (call.constantEight, 8);
        EXPECT_EQ (call.constantMinusOne, -1);
        // Time and beat stay the same for all four calls, since the play head is fixed. The sample
        // index is what moves within the block.
        EXPECT_EQ (call.positionSeconds, 2.5);
        EXPECT_EQ (call.positionQuarterNotes, 5.75);
        EXPECT_EQ (call.playing, 1);
        EXPECT_EQ (call.busy, 0);
        EXPECT_EQ (call.currentSampleIndex, i);
        EXPECT_EQ (call.sampleCounter, i);          // prepareToPlay reset it; +1 after every call
        EXPECT_EQ (call.toggle, i % 2 == 0 ? 1 : 0); // 1 after prepareToPlay, inverted after every call
    }

    EXPECT_STREQ (record.pluginPath,
                  juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toRawUTF8());
}

TEST (HostAudioBridge, ProductNameProvesTheNumbering)
{
    ProbeProcessor run;
    // Already in the record although no block has been run.
    EXPECT_STREQ (run.probe.GetRecord().productName, "Oxnel");
    // Calls into the module now, which asks the host again. The right name shows that the position
    // the module uses leads to the function it expects.
    EXPECT_STREQ (run.probe.Function<const char* (*)()> ("ProbeCallGetProductName")(), "Oxnel");
}

TEST (HostAudioBridge, InputsAndOutputsAreScaledPerBus)
{
    probe::Config config;
    // The module reads the inputs and writes three outputs at each call. The third goes to a port
    // without a bus and must leave no trace.
    config.readInputs = 1;
    config.numOutputs = 3;
    config.outputPort[0] = 0; config.outputLeft[0] = 1.0; config.outputRight[0] = 0.5;   // stereo
    config.outputPort[1] = 1; config.outputLeft[1] = -1.0; config.outputRight[1] = 0.5;  // mono: left only
    config.outputPort[2] = 8; config.outputLeft[2] = 3.0; config.outputRight[2] = 3.0;   // no such port

    auto processor = std::make_unique<JypluginAudioProcessor> (
        JypluginAudioProcessor::BusesProperties()
            .withInput ("In 1", juce::AudioChannelSet::mono(), true)
            .withInput ("In 2", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Output 1", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Output 2", juce::AudioChannelSet::mono(), true));
    ProbeProcessor run (config, juce::AudioProcessor::wrapperType_VST3, std::move (processor));

    // Three channels serve both directions. As inputs they are bus 0 (channel 0) and bus 1
    // (channels 1 and 2); as outputs bus 0 has channels 0 and 1, and bus 1 has channel 2. Each
    // sample's inputs must therefore be read before its outputs are written.
    juce::AudioBuffer<float> buffer (3, 2);
    buffer.setSample (0, 1, 0.3f);   // input bus 0 (mono)
    buffer.setSample (1, 1, 0.1f);   // input bus 1 (stereo) left
    buffer.setSample (2, 1, -0.1f);  // input bus 1 right
    juce::MidiBuffer midi;
    run.processor->processBlock (buffer, midi);

    // The second call belongs to sample 1, the one filled above. Inputs reach the module
    // multiplied by five: 0.3 becomes 1.5 and 0.1 becomes 0.5. The mono bus delivers its value on
    // both sides.
    const auto& call = run.probe.GetRecord().calls[1];
    EXPECT_NEAR (call.inputLeft[0], 1.5, 1e-6);
    EXPECT_NEAR (call.inputRight[0], 1.5, 1e-6);
    EXPECT_NEAR (call.inputLeft[1], 0.5, 1e-6);
    EXPECT_NEAR (call.inputRight[1], -0.5, 1e-6);
    for (int port = 2; port < probe::portsRead; ++port)  // absent buses, then ports 8 and -1
    {
        EXPECT_EQ (call.inputLeft[port], 0.0) << port;
        EXPECT_EQ (call.inputRight[port], 0.0) << port;
    }

    for (int sample = 0; sample < 2; ++sample)
    {
        // Outputs are divided by five on the way back: 1.0 becomes 0.2, 0.5 becomes 0.1 and -1.0
        // becomes -0.2. The right value 0.5 given for the mono bus does not appear.
        EXPECT_NEAR (buffer.getSample (0, sample), 0.2f, 1e-6);
        EXPECT_NEAR (buffer.getSample (1, sample), 0.1f, 1e-6);
        EXPECT_NEAR (buffer.getSample (2, sample), -0.2f, 1e-6);
    }
}

TEST (HostAudioBridge, OutputsTheModuleDoesNotWriteAreSilent)
{
    ProbeProcessor run;  // writes nothing

    // Filled with a loud value first, because a host may hand over a buffer with content. Silence
    // afterwards shows that the bridge replaced it.
    juce::AudioBuffer<float> buffer (2, 16);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.7f, 16);
    juce::MidiBuffer midi;
    run.processor->processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 16), 0.0f);
}

TEST (HostAudioBridge, AudioOperationsOutsideABlockLeaveTheHostsBufferAlone)
{
    ProbeProcessor run;
    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    juce::MidiBuffer midi;
    run.processor->processBlock (buffer, midi);

    // As a module's timer would call them, once the block has gone back to the host.
    auto& host = *run.processor->GetCore()->GetHost();
    // If the host still held on to the finished block, this would write 1.0 / 5 = 0.2 into a
    // buffer it no longer owns.
    host.SetAudioOutput (0, 1.0, 1.0);

    EXPECT_EQ (buffer.getMagnitude (0, 8), 0.0f);
}

TEST (HostAudioBridge, MidiReachesTheSampleItIsStampedAt)
{
    ProbeProcessor run;
    auto midi = MidiAt ({ { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                          { 0, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) },
                          { 5, juce::MidiMessage::noteOff (1, 60) } });
    run.Run (8, midi);

    const auto& record = run.probe.GetRecord();
    ASSERT_EQ (record.numCalls, 8);
    EXPECT_EQ (record.calls[0].midiCount, 2);
    EXPECT_EQ (record.calls[0].midiBytes[0][1], 60);
    EXPECT_EQ (record.calls[0].midiBytes[1][1], 64);
    EXPECT_EQ (record.calls[0].midiPositions[1], 0);
    // A call without events gets a null pointer rather than an empty list, so a module has to test
    // for null.
    for (int i : { 1, 2, 3, 4, 6, 7 })
        EXPECT_TRUE (record.calls[i].midiWasNull) << i;
    EXPECT_EQ (record.calls[5].midiCount, 1);
    EXPECT_EQ (record.calls[5].midiBytes[0][0], 0x80);
    // The event was stamped at sample 5 of the block but arrives with position 0, because
    // positions are counted from the sample the call is for.
    EXPECT_EQ (record.calls[5].midiPositions[0], 0);
}

TEST (HostAudioBridge, EventsOutsideTheBlockAreDeliveredAtItsEdges)
{
    ProbeProcessor run;
    // The block has samples 0 to 7. The event at -1 moves up to sample 0, and those at 8 and 40
    // move back to sample 7, in their original order.
    auto midi = MidiAt ({ { -1, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                          { 3, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) },
                          { 8, juce::MidiMessage::noteOff (1, 60) },
                          { 40, juce::MidiMessage::noteOff (1, 62) } });
    run.Run (8, midi);

    const auto& calls = run.probe.GetRecord().calls;
    EXPECT_EQ (calls[0].midiCount, 1);
    EXPECT_EQ (calls[3].midiCount, 1);
    ASSERT_EQ (calls[7].midiCount, 2);  // the two note-offs beyond the block, nothing lost
    EXPECT_EQ (calls[7].midiBytes[0][1], 60);
    EXPECT_EQ (calls[7].midiBytes[1][1], 62);
}

TEST (HostAudioBridge, AnEventOutOfOrderInTheHostsBufferIsDeliveredLateNotLost)
{
    // A host that fills the buffer's bytes itself can leave an event stamped earlier than the one before it.
    auto midi = MidiAt ({ { 5, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    const auto tail = MidiAt ({ { 2, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) },
                                { 6, juce::MidiMessage::noteOff (1, 60) } });
    // Joins the raw bytes, since addEvent would sort the event into place. The buffer now holds
    // positions 5, 2 and 6 in that order.
    midi.data.addArray (tail.data);

    ProbeProcessor run;
    run.Run (8, midi);

    const auto& calls = run.probe.GetRecord().calls;
    for (int i : { 0, 1, 2, 3, 4, 7 })
        EXPECT_TRUE (calls[i].midiWasNull) << i;
    // The event stamped 2 waits behind the one stamped 5, so both arrive at sample 5. The
    // following event still arrives on time at 6.
    ASSERT_EQ (calls[5].midiCount, 2);
    EXPECT_EQ (calls[5].midiBytes[0][1], 60);
    EXPECT_EQ (calls[5].midiBytes[1][1], 62);
    ASSERT_EQ (calls[6].midiCount, 1);
    EXPECT_EQ (calls[6].midiBytes[0][0], 0x80);
}

TEST (HostAudioBridge, EveryModuleCallAdvancesTheCounterAndToggleAcrossBlocks)
{
    for (int factor : { 1, 2, 4 })
    {
        SCOPED_TRACE (factor);
        ProbeProcessor run;
        // Has to be set before the first block: each sample then leads to that many module calls.
        run.processor->SetQualityOversampling (factor);
        auto first = MidiAt ({ { 1, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
        auto second = MidiAt ({ { 0, juce::MidiMessage::noteOff (1, 60) } });
        run.Run (3, first);
        run.Run (2, second);

        const auto& record = run.probe.GetRecord();
        ASSERT_EQ (record.numCalls, 5 * factor);
        for (int call = 0; call < 5 * factor; ++call)
        {
            SCOPED_TRACE (call);
            const auto& c = record.calls[call];
            // Turns the call number into a sample of its block, where the first block has 3
            // samples. With factor 2, call 7 gives 7 / 2 = 3, which is sample 0 of the second
            // block.
            const int sampleOfBlock = call / factor < 3 ? call / factor : call / factor - 3;
            // Counts module calls and not samples, and carries on over the block border: with
            // factor 4 it runs from 0 to 19.
            EXPECT_EQ (c.sampleCounter, call);
            EXPECT_EQ (c.toggle, call % 2 == 0 ? 1 : 0);
            EXPECT_EQ (c.currentSampleIndex, sampleOfBlock);

            // The events reach the first call of their sample only.
            const bool firstCallOfEventSample = call == factor || call == 3 * factor;
            // With factor 2 the first block's event at sample 1 belongs to call 2, and the second
            // block's event at sample 0 to call 6. Calls 3 and 7 handle the same samples without
            // the event, so a note is not played twice.
            EXPECT_EQ (c.midiWasNull, firstCallOfEventSample ? 0 : 1);
            EXPECT_EQ (c.midiCount, firstCallOfEventSample ? 1 : 0);
        }
    }
}

TEST (HostAudioBridge, ModuleMidiOutReplacesTheBlocksMidi)
{
    probe::Config config;
    // Without oversampling the fourth call handles sample 3, and that becomes the position of the
    // outgoing event.
    config.appendMidiAtCall = 3;
    config.outputMidi[0] = 0x90; config.outputMidi[1] = 72; config.outputMidi[2] = 99;
    ProbeProcessor run (config);

    auto midi = MidiAt ({ { 1, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    run.Run (8, midi);

    // The incoming note 60 is gone, so the host does not get its own event back. The count also
    // has to be checked before the first event is read.
    ASSERT_EQ (midi.getNumEvents(), 1);
    const auto event = *midi.cbegin();
    EXPECT_EQ (event.samplePosition, 3);
    EXPECT_EQ (event.getMessage().getNoteNumber(), 72);

    // The module adds nothing in the second block, so an event found here would be left over from
    // the first.
    juce::MidiBuffer next;
    run.Run (8, next);
    EXPECT_TRUE (next.isEmpty());
}

TEST (HostAudioBridge, UserInterfaceMidiArrivesAtTheStartOfTheNextBlock)
{
    ProbeProcessor run;
    // Arrives outside a block and has no sample position, so it waits and is handed to the first
    // call of the next one.
    run.processor->OnMidiMessage (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 90));
    run.Run (4);

    const auto& calls = run.probe.GetRecord().calls;
    ASSERT_EQ (calls[0].midiCount, 1);
    EXPECT_EQ (calls[0].midiBytes[0][1], 48);
    EXPECT_TRUE (calls[1].midiWasNull);
}

TEST (HostAudioBridge, MidiOfBlocksWithoutSamplesArrivesAtTheStartOfTheNextBlock)
{
    ProbeProcessor run;

    // A host flushing its events: blocks of no samples, the module is not called.
    auto flushed = MidiAt ({ { 0, juce::MidiMessage::noteOff (1, 60) } });
    // The event cannot reach a sample in a block of length 0, so the bridge takes it out of the
    // buffer and keeps it.
    run.Run (0, flushed);
    auto flushedAgain = MidiAt ({ { 2, juce::MidiMessage::noteOff (1, 62) } });
    run.Run (0, flushedAgain);
    EXPECT_EQ (run.probe.GetRecord().numCalls, 0);
    EXPECT_TRUE (flushed.isEmpty());

    auto midi = MidiAt ({ { 0, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) } });
    run.Run (4, midi);
    // A second block with samples, to show that the kept events are not delivered again.
    run.Run (4);

    const auto& calls = run.probe.GetRecord().calls;
    // The two kept events and the new one meet at sample 0, whatever position the kept ones had:
    // the second was stamped 2.
    ASSERT_EQ (calls[0].midiCount, 3);
    EXPECT_EQ (calls[0].midiBytes[0][0], 0x80);  // the kept events first, in their order
    EXPECT_EQ (calls[0].midiBytes[0][1], 60);
    EXPECT_EQ (calls[0].midiBytes[1][1], 62);
    EXPECT_EQ (calls[0].midiBytes[2][0], 0x90);
    EXPECT_EQ (calls[0].midiPositions[0], 0);
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE (calls[i].midiWasNull) << i;  // delivered once
    EXPECT_EQ (run.processor->GetDroppedCarriedMidiEvents(), 0);
}

TEST (HostAudioBridge, MidiKeptFromBlocksWithoutSamplesIsBoundedAndEndsWithAReset)
{
    ProbeProcessor run;

    // Three-byte events take 9 bytes each where they wait.
    constexpr int room = JypluginAudioProcessor::carriedMidiBytes / 9;
    juce::MidiBuffer flood;
    // Ten events more than there is room for. The remainder keeps the note number within the valid
    // 0 to 127.
    for (int i = 0; i < room + 10; ++i)
        flood.addEvent (juce::MidiMessage::noteOff (1, i % 128), 0);
    run.Run (0, flood);
    EXPECT_EQ (run.processor->GetDroppedCarriedMidiEvents(), 10);

    run.Run (1);
    // All the events that fitted are delivered together in a single call.
    EXPECT_EQ (run.probe.GetRecord().calls[0].midiCount, room);

    // A reset ends the stream the waiting events belonged to.
    auto stale = MidiAt ({ { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    run.Run (0, stale);
    // Preparing again counts as the reset and drops the waiting note. The next call is the second
    // one recorded, as the empty block before it made none.
    run.processor->prepareToPlay (48000.0, 64);
    run.Run (1);
    EXPECT_TRUE (run.probe.GetRecord().calls[1].midiWasNull);
}

TEST (HostAudioBridge, FreeRunningTransportWithoutPlayHead)
{
    for (int factor : { 1, 2 })
    {
        SCOPED_TRACE (factor);
        ProbeProcessor run;
        run.processor->SetQualityOversampling (factor);
        // One second of samples in a single block, so the following one-sample block starts at
        // second 1.
        run.Run (48000);
        run.Run (1);

        const auto& record = run.probe.GetRecord();
        const auto& first = record.calls[0];
        // The position advances with the host's samples and not with module calls. At factor 2
        // there have been 96000 calls, yet the time must be 1.0. At tempo 120 that is two quarter
        // notes.
        const auto& next = record.lastCall;  // the block after 48000 samples
        EXPECT_EQ (first.playing, 1);
        EXPECT_EQ (first.tempo, 120.0);
        EXPECT_EQ (first.positionSeconds, 0.0);
        EXPECT_NEAR (next.positionSeconds, 1.0, 1e-9);
        EXPECT_NEAR (next.positionQuarterNotes, 2.0, 1e-9);
    }
}

TEST (HostAudioBridge, StandaloneKeepsItsOwnTransportUnderTheProcessorPlayer)
{
    // The standalone application drives the processor through JUCE's processor player, whose play head carries
    // only the device's sample time.
    ProbeProcessor run ({}, juce::AudioProcessor::wrapperType_Standalone);
    // Unlike the 120 used when nothing is set, so the check below shows that this tempo was taken.
    run.processor->GetCore()->SetStandaloneTempo (90.0);

    StereoOutputDevice device;
    juce::AudioProcessorPlayer player;
    // The processor is handed over before the device is announced, so that the player prepares it
    // with the device's rate and block size. The player does not take ownership.
    player.setProcessor (run.processor.get());
    player.audioDeviceAboutToStart (&device);

    juce::AudioBuffer<float> output (2, StereoOutputDevice::blockSize);
    // Runs 101 blocks, numbered 0 to 100, because of the <=. The last one starts at sample 100 *
    // 480 = 48000, which is exactly one second.
    for (int block = 0; block <= 48000 / StereoOutputDevice::blockSize; ++block)
        player.audioDeviceIOCallbackWithContext (nullptr, 0, output.getArrayOfWritePointers(), 2,
                                                 StereoOutputDevice::blockSize, {});
    player.audioDeviceStopped();
    player.setProcessor (nullptr);

    const auto& next = run.probe.GetRecord().lastCall;  // the block that starts after one second
    EXPECT_EQ (next.playing, 1);
    EXPECT_EQ (next.tempo, 90.0);
    EXPECT_NEAR (next.positionSeconds, 1.0, 1e-9);
    // At tempo 90 one second holds 90 / 60 = 1.5 quarter notes.
    EXPECT_NEAR (next.positionQuarterNotes, 1.5, 1e-9);
}

TEST (HostAudioBridge, BusyHostKeepsTheModuleOutAndTheBlockSilent)
{
    probe::Config config;
    // The module is set to write full level, so a single call getting through would be heard in
    // the buffer.
    config.numOutputs = 1;
    config.outputLeft[0] = 1.0;
    config.outputRight[0] = 1.0;
    ProbeProcessor run (config);
    auto& host = *run.processor->GetCore()->GetHost();

    // While this is set, processBlock must not call the module. It is cleared right after the
    // block, before the results are checked.
    host.busy = 1;
    juce::AudioBuffer<float> buffer (2, 32);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.9f, 32);
    auto midi = MidiAt ({ { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    run.processor->processBlock (buffer, midi);
    host.busy = 0;

    EXPECT_EQ (run.probe.GetRecord().numCalls, 0);
    // Covers both channels: the 0.9 put into the first is replaced by silence instead of passing
    // through to the output.
    EXPECT_EQ (buffer.getMagnitude (0, 32), 0.0f);
    // The block's event is left in the buffer, unlike in a normal block, where the module's own
    // output replaces it.
    EXPECT_EQ (midi.getNumEvents(), 1);
}
