/*
 * Loads a sound from memory, a file, a resource or raw buffers and plays it at its own rate or
 * resampled to a fixed one. Each load begins with Unload and then builds a chain in which the
 * resampler reads the source and the source, for decoded sounds, reads the reader. The read,
 * length and position methods all follow fixedRate, using ratio to convert between source frames
 * and output frames. Play and FinishStop enter and leave the sound manager's playing list, which
 * alone decides whether the sound is playing, and then tell listeners and owner. Atomic flags
 * carry the pending deletion and the reported stop between threads.
 */
#include "controls/JYSound.h"

#include <cmath>
#include <limits>

#include <juce_cryptography/juce_cryptography.h>

#include "controls/TSUpdaterBase.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleControlOwner.h"
#include "core/ResourceManager.h"
#include "platform/TimeStampLogger.h"
#include "controls/PanelEditorSide.h"
#include "sound/DecodedSound.h"
#include "sound/JYSoundManager.h"
#include "sound/MemoryPositionableSource.h"
#include "sound/SoundResampler.h"

namespace
{
const juce::String soundPlayed { "sound_played" };
const juce::String soundStopped { "sound_stopped" };

/** The message-thread half of a start or stop made on another thread. */
template <int32_t kind>
class TSSoundAnnouncement final : public TSUpdaterOf<TSSoundAnnouncement<kind>, kind>
{
public:
    explicit TSSoundAnnouncement (int32_t controlId) noexcept : TSUpdaterOf<TSSoundAnnouncement<kind>, kind> (controlId) {}

    bool Apply (const TSApplyContext&) const override
    {
        // The control is asked for when the update is applied, not when it is posted; if no
        // JYSound comes back, nothing is announced. The this-> is needed because the base class
        // depends on the template parameter.
        if (auto* sound = dynamic_cast<JYSound*> (this->GetComponent()))
            sound->AnnounceOnMessageThread (kind == TSUpdaterBase::soundStartedKind);
        return true;
    }
};

/** Deletes a sound that left the playing list to be deleted, on the message thread. */
class TSDeleteStoppedSound final : public TSUpdaterOf<TSDeleteStoppedSound, TSUpdaterBase::deleteStoppedSoundKind>
{
public:
    using TSUpdaterOf::TSUpdaterOf;

    bool Apply (const TSApplyContext& context) const override
    {
        auto* sound = dynamic_cast<JYSound*> (GetComponent());
        // Only a sound that DeleteAfterStop has marked is deleted here.
        if (sound == nullptr || ! sound->IsDeletionPending())
            return true;

        // With a panel at hand the panel destroys its own control; otherwise the sound deletes
        // itself.
        auto* panel = context.gui != nullptr ? context.gui->GetModulePanel() : nullptr;
        if (panel != nullptr)
            panel->DestroyControl (*sound);
        else
            sound->DeleteControl();
        return true;
    }
};

/** Frames at the fixed rate, rounded, as the int the module receives (the largest int when they do not fit). */
int FixedRateFrames (juce::int64 sourceFrames, double ratio) noexcept
{
    // Adding 0.5 before the cast rounds to the nearest frame: 1001 source frames at ratio 2 give
    // 500.5, then 501.
    const double frames = (double) sourceFrames / ratio + 0.5;
    // Compared as doubles before the cast, because casting a double that does not fit an int is
    // undefined.
    return frames < (double) std::numeric_limits<int>::max() ? (int) frames : std::numeric_limits<int>::max();
}

juce::int64 HashBytes (const void* data, size_t size)
{
    const juce::MD5 md5 (data, size);
    juce::uint64 value = 0;
    // Packs the first eight digest bytes into one number, the first byte highest. The remainder
    // below then brings it into 0 to 2147483646.
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | md5.getChecksumDataArray()[i];
    return (juce::int64) (value % 2147483647u);
}
} // namespace

//======================================================================================================================
JYSound::JYSound (JYCore& instanceCore, juce::Component* viewWidget)
    : JYComponent (&instanceCore, viewWidget)
{
}

// Unload also takes a playing sound off the manager's list, so the list keeps no pointer to a
// destroyed object.
JYSound::~JYSound()
{
    Unload();
}

void JYSound::DeleteControl()
{
    delete this;
}

JYSoundManager* JYSound::GetSoundManager() const noexcept
{
    auto* instance = GetCore();
    return instance != nullptr ? instance->GetSoundManager() : nullptr;
}

juce::int64 JYSound::HashText (const juce::String& text) noexcept
{
    juce::uint32 hash = 0;
    // A polynomial hash over the characters: "ab" gives 97 * 31 + 98 = 3105. The arithmetic is
    // unsigned, so a long text wraps in a defined way and the same text gives the same key.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        hash = hash * 31u + (juce::uint32) p.getAndAdvance();
    return (juce::int64) (hash % 2147483647u);
}

//======================================================================================================================
// Loading

void JYSound::Unload()
{
    // The false forbids deletion: this runs inside the destructor and at the start of each load,
    // where the object must not delete itself.
    if (IsPlaying())
        FinishStop (false);

    deleteWhenStopped = false;
    // Users go before what they use: the resampler refers to the source, and the source holds a
    // plain pointer to the reader.
    resampler.reset();
    source.reset();
    reader.reset();
    decoded.reset();
    thumbnailKey = 0;

    // The id is cleared before the release, so a second Unload finds nothing to release. The
    // manager is not created merely to give a resource back.
    const auto heldResource = resourceId;
    resourceId = {};
    if (! heldResource.IsZero())
        if (auto* resources = ResourceManager::GetInstanceWithoutCreating())
            resources->RemoveResource (heldResource);
}

bool JYSound::OpenDecoded (std::unique_ptr<juce::InputStream> stream)
{
    auto* manager = GetSoundManager();
    if (manager == nullptr || stream == nullptr)
        return false;

    juce::String problem;
    decoded = SoundDecoding::Decode (manager->GetFormatManager(), std::move (stream), problem);

    if (decoded == nullptr)
    {
        TimeStampLogger::Write ("JYSound: a sound was not loaded: " + problem);
        return false;
    }

    // The decoded sound is kept beside its reader because CreateSources takes the original channel
    // count from it.
    reader = std::make_unique<DecodedSoundReader> (decoded);
    return true;
}

bool JYSound::OpenReaderFromStream (std::unique_ptr<juce::InputStream> stream)
{
    return OpenDecoded (std::move (stream));
}

bool JYSound::OpenReaderFromFile (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
    {
        TimeStampLogger::Write ("JYSound: the sound file " + file.getFullPathName() + " cannot be opened");
        return false;
    }

    return OpenDecoded (std::move (stream));
}

// Needs source and ratio to be set already. The resampler refers to the source object, so it has
// to be rebuilt whenever the source is replaced.
void JYSound::MakeResampler (int numChannels)
{
    resampler = std::make_unique<SoundResampler> (*source, numChannels);
    resampler->SetRatio (ratio);
    resampler->prepareToPlay (resamplerBlockSize, fixedSampleRate);
}

bool JYSound::CreateSources()
{
    resampler.reset();
    source.reset();

    if (reader == nullptr || decoded == nullptr)
        return false;

    // The false leaves the reader's ownership with this object; the source only borrows it.
    source = std::make_unique<juce::AudioFormatReaderSource> (reader.get(), false);
    stereo = decoded->sourceChannels == 2;
    sourceSampleRate = reader->sampleRate;
    // Source frames per output frame. A sound at half the fixed rate has ratio 0.5, so 100 source
    // frames become 200 output frames.
    ratio = reader->sampleRate / fixedSampleRate;
    MakeResampler ((int) reader->numChannels);
    return resampler != nullptr;
}

bool JYSound::LoadFromMemory (const void* data, size_t size)
{
    Unload();

    if (data == nullptr || size == 0)
        return false;

    juce::MemoryBlock copy (data, size);

    // Only a view keeps thumbnails: a key of the bytes themselves, so that two sounds from memory never share one.
    thumbnailKey = GetWidget() != nullptr ? HashBytes (copy.getData(), copy.getSize()) : 0;

    // The copy is moved into the stream here, so its key has to be taken before. If either step
    // fails, Unload clears the partly built chain and the key.
    if (! OpenReaderFromStream (std::make_unique<juce::MemoryInputStream> (std::move (copy))) || ! CreateSources())
    {
        Unload();
        return false;
    }

    return true;
}

bool JYSound::LoadFromFile (const juce::String& path)
{
    Unload();

    // juce::File expects an absolute path, so the text is tested before a File is made from it.
    if (! juce::File::isAbsolutePath (path))
    {
        TimeStampLogger::Write ("JYSound: a sound file path must be absolute: " + path);
        return false;
    }

    const juce::File file (path);
    // The key depends on the path alone, not on the file's contents.
    thumbnailKey = HashText (file.getFullPathName());

    if (! OpenReaderFromFile (file) || ! CreateSources())
    {
        Unload();
        return false;
    }

    return true;
}

bool JYSound::LoadFromResource (const juce::String& name)
{
    Unload();

    auto* instance = GetCore();
    auto* panel = GetPanel();
    if (instance == nullptr || instance->module == nullptr || panel == nullptr)
        return false;

    const auto id = panel->ResolveResourceName (name, "audio");
    if (id.IsZero())
        return false;

    auto* resource = ResourceManager::GetInstance()->FindResource (id, true);
    if (resource == nullptr)
        return false;

    // Stored only once the resource has been found, and before the decoding that may fail, so that
    // the Unload on failure releases it.
    resourceId = id;
    thumbnailKey = HashText (id.ToText());
    juce::MemoryBlock copy (resource->GetData());

    if (! OpenReaderFromStream (std::make_unique<juce::MemoryInputStream> (std::move (copy))) || ! CreateSources())
    {
        Unload();
        return false;
    }

    return true;
}

bool JYSound::LoadFromBuffers (const juce::AudioBuffer<float>& block, int numFrames, double rate, double targetRate)
{
    Unload();

    // The negated comparisons refuse a NaN rate as well as zero and negative ones.
    if (numFrames <= 0 || block.getNumChannels() < 1 || ! (rate > 0.0) || ! (targetRate > 0.0))
        return false;

    auto memory = std::make_unique<MemoryPositionableSource> (block, numFrames);
    if (memory->getTotalLength() <= 0)
        return false;

    // Asked before the move, while the pointer still has its concrete type.
    const int channels = memory->GetNumChannels();
    source = std::move (memory);
    sourceSampleRate = rate;
    // Here the caller's target rate takes the place of the fixed one: 96000 to 48000 gives ratio
    // 2. No reader or decoded sound exists on this path.
    ratio = rate / targetRate;
    MakeResampler (channels);
    return resampler != nullptr;
}

//======================================================================================================================
// Reading and position

int JYSound::ReadSamples (int frames, float* left, float* right) noexcept
{
    if (left == nullptr || frames <= 0 || source == nullptr)
        return 0;

    // A read position beyond the end counts as nothing left, not as a negative count.
    auto remaining = juce::jmax ((juce::int64) 0, source->getTotalLength() - source->getNextReadPosition());
    // Converted to output frames and cut down, so 1001 source frames at ratio 2 allow 500 whole
    // frames.
    if (fixedRate)
        remaining = (juce::int64) ((double) remaining / ratio);

    const int count = (int) juce::jmin ((juce::int64) frames, remaining);
    if (count <= 0)
        return 0;

    // Refers to the caller's arrays: no allocation.
    float* channels[2] = { left, right };
    juce::AudioBuffer<float> block (channels, right != nullptr ? 2 : 1, count);
    getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, count));
    return count;
}

int JYSound::GetLength() const noexcept
{
    if (source == nullptr)
        return 0;

    const auto length = source->getTotalLength();
    // Length and position use the same unit, output frames at the fixed rate or else source
    // frames, so callers can compare them.
    return fixedRate ? FixedRateFrames (length, ratio) : (int) length;
}

int JYSound::GetPosition() const noexcept
{
    if (source == nullptr)
        return 0;

    const auto position = source->getNextReadPosition();
    return fixedRate ? FixedRateFrames (position, ratio) : (int) position;
}

bool JYSound::SetPosition (int position) noexcept
{
    if (source == nullptr)
        return false;

    // The inverse of GetPosition: at ratio 2, position 500 becomes source frame 1000. A position
    // equal to the length is refused below.
    const auto sourcePosition = fixedRate ? (juce::int64) std::llround ((double) position * ratio) : (juce::int64) position;
    if (sourcePosition < 0 || sourcePosition >= source->getTotalLength())
        return false;

    source->setNextReadPosition (sourcePosition);
    // Input the resampler still holds from the old position would otherwise be heard after the
    // jump.
    if (resampler != nullptr)
        resampler->Flush();
    return true;
}

double JYSound::GetPositionFraction() const noexcept
{
    const int length = GetLength();
    return length > 0 ? (double) GetPosition() / (double) length : 0.0;
}

void JYSound::SetFixedRate (bool shouldBeFixed) noexcept
{
    if (fixedRate == shouldBeFixed)
        return;

    // The source keeps its place, but the numbers from GetLength and GetPosition change unit with
    // this switch.
    fixedRate = shouldBeFixed;
    if (resampler != nullptr)
        resampler->Flush();
}

bool JYSound::IsLooping() const noexcept
{
    return source != nullptr && source->isLooping();
}

void JYSound::SetLooping (bool shouldLoop) noexcept
{
    // The setting lives in the source, which each load replaces, so it has to be made again after
    // loading.
    if (source != nullptr)
        source->setLooping (shouldLoop);
}

juce::String JYSound::GetMetadataValue (const juce::String& key)
{
    // A sound loaded from buffers has no reader and so answers with an empty string.
    if (reader == nullptr || reader->metadataValues.size() == 0)
        return {};

    lastMetadataValue = reader->metadataValues[key];
    return lastMetadataValue;
}

//======================================================================================================================
// Audio source

void JYSound::prepareToPlay (int blockSize, double)
{
    // The rate passed in is ignored, as the output rate is fixed. An unchanged block size leaves
    // the resampler's state alone.
    if (resampler != nullptr && blockSize > 0 && blockSize != resampler->GetCapacity())
        resampler->prepareToPlay (blockSize, fixedSampleRate);
}

void JYSound::releaseResources()
{
    if (resampler != nullptr)
        resampler->releaseResources();
}

void JYSound::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source == nullptr)
        return;

    // With no resampler capacity, or fixed rate off, the source's frames go out unconverted.
    if (fixedRate && resampler != nullptr && resampler->GetCapacity() > 0)
        resampler->getNextAudioBlock (info);
    else
        source->getNextAudioBlock (info);
}

//======================================================================================================================
// Play and stop

bool JYSound::IsPlaying() const
{
    auto* manager = GetSoundManager();
    return manager != nullptr && manager->ContainsSound (*this);
}

void JYSound::NotifyOwner (int32_t notification)
{
    if (auto* record = GetOwner())
        record->Notify (notification, 0.0, 0, 0, 0, nullptr);
}

void JYSound::Announce (bool started)
{
    auto* instance = GetCore();

    // Without a core there is nothing to defer through, so the announcement is made at once.
    if (instance == nullptr || instance->CanActNow())
    {
        AnnounceOnMessageThread (started);
        return;
    }

    if (started)
        PostDeferred (TSSoundAnnouncement<TSUpdaterBase::soundStartedKind> (GetId()));
    else
        PostDeferred (TSSoundAnnouncement<TSUpdaterBase::soundStoppedKind> (GetId()));
}

void JYSound::AnnounceOnMessageThread (bool started)
{
    if (started)
    {
        // The timer polls every 40 ms so that timerCallback notices a sound that leaves the list
        // by itself.
        startTimer (40);
        sendActionMessage (soundPlayed);
    }
    else
    {
        stopTimer();
        sendActionMessage (soundStopped);
    }
}

bool JYSound::Play (bool shouldDeleteWhenStopped)
{
    if (! IsLoaded() || IsDeletionPending())
        return false;

    // Both flags are set before the sound enters the list, because from then on another thread may
    // end it and read them. The old values are kept to undo this on a refusal.
    const bool deleteBefore = deleteWhenStopped.exchange (shouldDeleteWhenStopped);
    const bool reportedBefore = stopReported.exchange (false);

    // Refused only on the audio thread with a full playing list: the sound does not start and nobody is told.
    if (auto* manager = GetSoundManager(); manager != nullptr && ! manager->AddPlayingSound (*this))
    {
        deleteWhenStopped = deleteBefore;
        stopReported = reportedBefore;
        return false;
    }

    Announce (true);
    NotifyOwner (11);
    return true;
}

// On a sound that is not playing this still sends the stop message and owner notification 12.
void JYSound::Stop()
{
    FinishStop (true);
}

void JYSound::FinishStop (bool mayDelete)
{
    StopStarting();

    auto* manager = GetSoundManager();
    // Remembers whether this very call took the sound off the list; a call that found it already
    // gone must not delete it.
    const bool leftTheList = manager != nullptr && manager->RemovePlayingSound (*this);

    // Set before the announcement, so that timerCallback does not report the same stop again.
    stopReported = true;
    Announce (false);
    NotifyOwner (12);

    // Last: the sound may be gone after this.
    if (mayDelete && leftTheList && deleteWhenStopped.exchange (false))
        DeleteAfterStop();
}

void JYSound::DeleteAfterStop()
{
    // Set first: from here on Play refuses the sound, and the deferred deletion checks this mark
    // before it acts.
    deletionPending = true;
    auto* instance = GetCore();

    if (instance != nullptr && ! instance->CanActNow())
    {
        // Deleting touches the panel and frees memory: the message thread does it.
        PostDeferred (TSDeleteStoppedSound (GetId()));
        return;
    }

    // Either branch may destroy this object, so nothing may follow.
    if (auto* panel = GetPanel())
        panel->DestroyControl (*this);
    else
        DeleteControl();
}

void JYSound::timerCallback()
{
    // Still on the list: the timer keeps running and looks again at its next tick.
    if (IsPlaying())
        return;

    stopTimer();

    // A sound that left the list without Stop: its stop is reported once.
    if (! stopReported.exchange (true))
    {
        sendActionMessage (soundStopped);
        NotifyOwner (12);
    }
}
