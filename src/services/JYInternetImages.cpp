// JYInternet: the notification image queue, the image download and the dispatch of finished downloads.
#include "services/JYInternet.h"

#include "platform/TimeStampLogger.h"

namespace
{
// Takes notification images from queued ids to stored pictures. Queueing, on any thread, fills the
// queue and wakes the idle request slot; the worker then opens the address in one cycle and reads
// one chunk in each later cycle, with the lock released during network calls. A generation number
// copied at the start of each pass tells the worker whether its result still belongs to the slot.
// Completed bytes go to a shared list, which the dispatch step empties into the image store before
// it announces the stored ids.
constexpr int chunkBytes = 32768;

// The whole text must match, case included: "image/png; charset=binary" is refused as a wrong
// type.
bool IsAcceptedImageType (const juce::String& type)
{
    return type == "image/png" || type == "image/jpg" || type == "image/jpeg" || type == "image/gif";
}

// Header names are compared without regard to case, as HTTP requires. The first match wins;
// without one the empty result fails the type check.
juce::String ContentTypeOf (const juce::StringPairArray& headers)
{
    const auto& keys = headers.getAllKeys();
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].trim().equalsIgnoreCase ("Content-Type"))
            return headers.getAllValues()[i].trim();
    return {};
}
} // namespace

void JYInternet::QueueImageDownload (const juce::String& imageId)
{
    if (! WebSafety::IsSafeId (imageId))
    {
        TimeStampLogger::Write ("Image download refused: the image id is not made of letters, digits, - and _");
        return;
    }

    const juce::ScopedLock sl (*this);
    if (accessToken.isEmpty())
        return;

    // The image being loaded has already left the queue, so this finds only waiting ids.
    const int index = imageQueue.indexOf (imageId);
    if (index < 0)
    {
        imageQueue.add (imageId);
    }
    else if (index >= 2)
    {
        // A wanted image moves up behind the next one; the first keeps its place.
        imageQueue.remove (index);
        // With a, b, c, d waiting, asking for d gives a, d, b, c. An id at index 0 or 1 is already
        // as far forward as this rule moves it.
        imageQueue.insert (1, imageId);
    }

    // Only an idle slot is started here; a busy one takes the new id from the queue when its
    // current image ends.
    if (imageRequest.state == 0)
    {
        imageRequest.owner = ownerReference;
        ++imageRequest.generation;
        imageRequest.state = 1;
        imageRequest.statusCode = 0;
        imageRequest.responseHeaders.clear();
        imageRequest.usePost = false;
        // The queue cannot be empty here, since the id is either newly added or was found in it.
        PrepareNextImage();
        imageRequest.extraHeaders = MakeExtraHeaders (accessToken);
    }
}

// The caller holds the lock and has made sure that the queue has an entry. The id leaves the queue
// here, so a failed image is not tried again by itself.
void JYInternet::PrepareNextImage()
{
    currentImage.type = "image";
    currentImage.id = imageQueue[0];
    imageQueue.remove (0);
    currentImage.data.reset();
    currentImage.bytesRead = 0;
}

void JYInternet::HandleImageDownload()
{
    // Loops only to open the next queued image at once when one ends.
    for (;;)
    {
        int state = 0, statusCode = 0;
        juce::uint32 generation = 0;
        juce::String id, headers, base, contentType;
        juce::WeakReference<juce::Component> owner;
        {
            // Everything the pass needs is copied in one locked step, so that id, headers and
            // generation belong together while the network is used without the lock.
            const juce::ScopedLock sl (*this);
            state = imageRequest.state;

            if (state == 1)
            {
                // Set before the connection is opened, so that a queueing call arriving meanwhile
                // sees a busy slot and only adds its id.
                imageRequest.state = 2;
                if (! HasPendingDownloads())
                    queuedBroadcasts.add (downloadingImage);
            }

            generation = imageRequest.generation;
            statusCode = imageRequest.statusCode;
            headers = imageRequest.extraHeaders;
            owner = imageRequest.owner;
            contentType = ContentTypeOf (imageRequest.responseHeaders);
            id = currentImage.id;
            base = useTestServer ? testBaseAddress : productionBaseAddress;
        }

        if (state == 0)
        {
            // A cancelled download ends here: other threads only change the slot, and the worker
            // deletes the stream.
            imageStream.Release();
            return;
        }

        if (state == 1)
        {
            imageStream.Release();
            const juce::URL address (base + "/api/images/" + id);
            TimeStampLogger::Write ("Start Download for image " + id);

            juce::StringPairArray responseHeaders;
            int status = 0;
            auto* stream = CreateRequestStream (imageStream, address, false, headers, responseHeaders, status);

            if (stream == nullptr && status == refusedAnswer)
            {
                // The server answered, but only with redirects that were not followed: this image fails alone.
                const auto errorText = "Download image failed. ID " + id + " . The answer was refused. ";
                TimeStampLogger::Write (errorText);
                // The status is -1, not 401, so the token is kept. True means that another id is
                // ready and the loop opens it now.
                if (FinishImage (generation, status, owner, errorText))
                    continue;
                return;
            }

            const juce::ScopedLock sl (*this);
            // Connecting ran without the lock, so the slot may have changed. The stream just
            // opened stays in the holder until the next pass releases it.
            if (imageRequest.generation != generation)
                return; // cancelled or queued anew meanwhile

            if (stream == nullptr)
            {
                // Without any answer the waiting ids are dropped too, unlike a refused answer,
                // which costs one image.
                imageRequest.state = 0;
                imageQueue.clear();
                return;
            }

            imageRequest.statusCode = status;
            imageRequest.responseHeaders = responseHeaders;
            imageTransfer.generation = generation;
            imageTransfer.id = id;
            imageTransfer.data.reset();
            imageTransfer.bytesRead = 0;
            imageTransfer.total = stream->GetTotalLength();
            return;
        }

        // State 2: the answer.
        juce::String errorText;
        auto* stream = imageStream.Get();

        // Bytes are used only if the open stream was recorded for the generation now in the slot.
        if (stream == nullptr || imageTransfer.generation != generation)
        {
            errorText = "Download image failed. ID " + id + " . The connection was lost. ";
            TimeStampLogger::Write (errorText);
        }
        else if (statusCode == 200 && ! IsAcceptedImageType (contentType))
        {
            TimeStampLogger::Write ("Get Image Status Code = " + juce::String (statusCode));
            TimeStampLogger::Write ("Download image failed. ID " + id + " . Type wrong. Type = " + contentType);
            errorText = "Error code: " + juce::String (statusCode) + ". ";
        }
        else if (statusCode == 200)
        {
            auto& transfer = imageTransfer;
            // A declared length over the limit ends the image before memory is reserved for it; a
            // length equal to the limit passes.
            if (transfer.total > imageSizeLimit.load())
            {
                errorText = "Download image failed. ID " + id + " . Too large: " + juce::String (transfer.total)
                            + " bytes. ";
                TimeStampLogger::Write (errorText);
            }
            else
            {
                // One chunk per cycle, read without the lock.
                if (transfer.bytesRead == 0 && transfer.total > 0)
                    transfer.data.setSize ((size_t) transfer.total);

                // For a total of 100000 bytes the reads ask for 32768 three times and then for
                // 1696. A negative total means an unknown length, so a full chunk is asked for
                // each time.
                const auto wanted = transfer.total >= 0 ? juce::jmin<juce::int64> (transfer.total - transfer.bytesRead,
                                                                                  chunkBytes)
                                                        : (juce::int64) chunkBytes;
                // Growing keeps the bytes already read; the new room is not zeroed because the
                // read fills it.
                if ((juce::int64) transfer.data.getSize() < transfer.bytesRead + wanted)
                    transfer.data.setSize ((size_t) (transfer.bytesRead + wanted), false);

                // With a declared length of 0 nothing is read, and the transfer counts as complete
                // at once.
                const int count = wanted > 0 ? stream->Read (static_cast<char*> (transfer.data.getData())
                                                                 + transfer.bytesRead,
                                                             (int) wanted)
                                             : 0;
                // A negative count signals a failed read and must not move the position back.
                transfer.bytesRead += juce::jmax (0, count);

                // A known length must be reached in full. With an unknown length, a short read
                // without a stream error marks the end.
                const bool complete = transfer.total >= 0 ? transfer.bytesRead >= transfer.total
                                                          : (count < wanted && ! stream->IsError());
                const bool ended = count < wanted || stream->IsExhausted();

                // An unknown length can be checked only as bytes arrive. The test comes before
                // completion, so a last chunk that passes the limit is refused too.
                if (transfer.total < 0 && transfer.bytesRead > imageSizeLimit.load())
                {
                    errorText = "Download image failed. ID " + id + " . Too large: more than "
                                + juce::String (imageSizeLimit.load()) + " bytes. ";
                    TimeStampLogger::Write (errorText);
                }
                else if (complete)
                {
                    TimeStampLogger::Write ("Finished Download for image " + id);
                    DownloadRecord record;
                    record.type = "image";
                    record.id = id;
                    record.contentType = contentType;
                    record.expectedLength = transfer.total;
                    record.bytesRead = transfer.bytesRead;
                    // Copies just the bytes read, leaving out unused room at the end of the last
                    // chunk.
                    record.data = juce::MemoryBlock (transfer.data.getData(), (size_t) transfer.bytesRead);

                    const juce::ScopedLock sl (*this);
                    // An image cancelled during its last read is dropped instead of being stored.
                    if (imageRequest.generation == generation)
                        finishedDownloads.push_back (std::move (record));
                }
                else if (ended)
                {
                    errorText = "Download image failed. ID " + id + " . The answer ended after "
                                + juce::String (transfer.bytesRead) + " bytes. ";
                    TimeStampLogger::Write (errorText);
                }
                else
                {
                    return; // more next cycle
                }
            }
        }
        else
        {
            errorText = "Download image failed. ID " + id + " . Error code: " + juce::String (statusCode) + ". ";
            TimeStampLogger::Write (errorText);
        }

        if (! FinishImage (generation, statusCode, owner, errorText))
            return;
    }
}

// Ends the current image, failed or complete, and returns true when the slot holds a next image to
// open. The caller must not hold the lock.
bool JYInternet::FinishImage (juce::uint32 generation, int statusCode,
                              const juce::WeakReference<juce::Component>& owner, const juce::String& errorText)
{
    // Runs before the generation check, so a refused token is reported even if the download was
    // cancelled meanwhile.
    if (statusCode == 401)
        HandleUnauthorized (owner);
    imageStream.Release();
    imageTransfer.data.reset();

    const juce::ScopedLock sl (*this);
    // A newer queueing or cancelling owns the slot now, so its state and queue stay untouched.
    if (imageRequest.generation != generation)
        return false;
    imageRequest.errorText = errorText;

    if (imageQueue.isEmpty())
    {
        currentImage.data.reset();
        currentImage.bytesRead = 0;
        queuedBroadcasts.addIfNotAlreadyThere (downloadsDone);
        imageRequest.state = 0;
        return false;
    }

    // The next queued id is opened at once, within this cycle.
    PrepareNextImage();
    // The next image gets its own generation, while owner and extra headers carry over from the
    // queueing that started the run.
    ++imageRequest.generation;
    imageRequest.state = 1;
    imageRequest.statusCode = 0;
    imageRequest.responseHeaders.clear();
    return true;
}

void JYInternet::DispatchFinishedDownloads()
{
    std::vector<DownloadRecord> finished;
    {
        const juce::ScopedLock sl (*this);
        // Swapping empties the shared list in a moment, so that pictures are checked and stored
        // without holding the lock.
        finished.swap (finishedDownloads);
    }

    juce::StringArray messages;
    for (const auto& record : finished)
        if (record.type == "image" && imageStore.StoreImage (record.id, record.data.getData(), record.data.getSize()))
            messages.add (downloadedImagePrefix + record.id);
        else if (record.type == "image")
            TimeStampLogger::Write ("Download image failed. ID " + record.id
                                    + " . The data is no PNG, JPEG or GIF picture of at most "
                                    + juce::String (ImageStore::maxSide) + " pixels a side. ");

    // Sent after storing, so that a listener reacting to an id can already find its picture in the
    // store.
    for (const auto& message : messages)
        sendActionMessage (message);
}
