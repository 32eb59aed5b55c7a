/*
 * Keeps OpenGL textures in step with bitmaps, which are identified by the address of their
 * juce::Image. Adding and removing only edit lists under the manager's own lock; the render
 * callback later uploads what is queued, moves it to the live list and deletes what was released.
 * A closing context empties the live list as well. The same callback answers a requested OpenGL
 * check once, broadcasting a message when buffer binding is missing.
 */
#include "graphics/KolvaneGLManager.h"

#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"

namespace
{
// Shared by all managers in the process, and atomic because the render callback reads it while a
// test may set it from another thread.
std::atomic<bool> bufferBindingMissingForTesting { false };

constexpr juce::uint32 textureTarget = 0x0DE1; // GL_TEXTURE_2D
} // namespace

KolvaneGLManager::KolvaneGLManager() = default;

KolvaneGLManager::~KolvaneGLManager()
{
    const juce::ScopedLock listLock (*this);

    // The lists hold plain pointers that the manager owns, so each object is deleted before its
    // list is emptied.
    for (auto* list : { &releaseList, &liveList, &createList })
    {
        for (auto* texture : *list)
            DeleteTexture (texture);
        list->clearQuick();
    }
}

void KolvaneGLManager::SetBufferBindingMissingForTesting (bool missing) noexcept
{
    bufferBindingMissingForTesting = missing;
}

//======================================================================================================================
void KolvaneGLManager::AddTexture (const juce::Image* bitmapHandle)
{
    if (bitmapHandle == nullptr)
        return;

    const juce::ScopedLock listLock (*this);
    // Only the address is kept until the next render pass reads the image, so the image must stay
    // alive and in place until RemoveTexture is called for it.
    createList.add (new KolvGLTexture (bitmapHandle));
}

void KolvaneGLManager::RemoveTexture (const juce::Image* bitmapHandle)
{
    if (bitmapHandle == nullptr)
        return;

    const juce::ScopedLock listLock (*this);

    for (int i = 0; i < liveList.size(); ++i)
    {
        auto* texture = liveList.getUnchecked (i);

        if (texture == nullptr)
        {
            // Stepping back keeps the scan complete: removing index 2 moves the old index 3 into
            // its place, and the loop's increment returns to 2.
            liveList.remove (i--);
            continue;
        }

        if (texture->GetSource() == bitmapHandle)
        {
            liveList.remove (i);
            // A live texture may own a GL id, so its deletion waits for the render pass. From here
            // on the manager no longer reads its source image.
            releaseList.add (texture);
            break;
        }
    }

    // Runs backwards so that a removal does not shift entries still to be visited. Queued textures
    // have not been through an upload pass and can be deleted right here.
    for (int i = createList.size(); --i >= 0;)
    {
        if (createList.getUnchecked (i)->GetSource() == bitmapHandle)
        {
            DeleteTexture (createList.getUnchecked (i));
            createList.remove (i);
        }
    }
}

// Only requests the check; the next renderOpenGL call carries it out, and openGLWorks stays false
// until then.
void KolvaneGLManager::StartOpenGLCheck()
{
    TimeStampLogger::Write ("Testing Open GL");
    checkPending = true;
    openGLWorks = false;
}

int KolvaneGLManager::GetLiveTextureCount() const
{
    const juce::ScopedLock listLock (*this);
    return liveList.size();
}

int KolvaneGLManager::GetPendingTextureCount() const
{
    const juce::ScopedLock listLock (*this);
    // Counts work waiting in both directions: one texture queued for upload and one waiting for
    // deletion give 2.
    return createList.size() + releaseList.size();
}

KolvaneGLManager::GLCounts KolvaneGLManager::GetGLCounts() const
{
    const juce::ScopedLock listLock (*this);
    return counts;
}

//======================================================================================================================
void KolvaneGLManager::renderOpenGL()
{
    // Reading and clearing the flag in one step runs each request once, and a request made during
    // the check stays pending for the next frame.
    if (checkPending.exchange (false))
    {
        // This is a function pointer loaded at run time, null when the driver does not offer the
        // call.
        const bool hasBufferBinding = juce::gl::glBindBuffer != nullptr && ! bufferBindingMissingForTesting.load();

        if (! hasBufferBinding)
        {
            openGLWorks = false;
            // The broadcaster posts the message: the listeners hear it on the message thread.
            sendActionMessage (SharedStringConstants::NotificationIds::OpenGLUnsupported);
            // The lists are still worked through after a failed check, so released textures do not
            // pile up.
            ProcessTextureLists (false);
            return;
        }

        openGLWorks = true;
    }

    ProcessTextureLists (false);
}

void KolvaneGLManager::openGLContextClosing()
{
    // The last chance to delete ids while their context exists. Live textures are not queued
    // again, so a new context needs fresh AddTexture calls.
    ProcessTextureLists (true);
}

// Uploads come first, so with releaseAll a texture still queued passes through the live list and
// is deleted in the same pass. The lock is held throughout, keeping RemoveTexture from returning
// while a source image is being read.
void KolvaneGLManager::ProcessTextureLists (bool releaseAll)
{
    const juce::ScopedLock listLock (*this);

    for (auto* texture : createList)
    {
        if (texture->getTextureID() != 0)
            continue;

        if (auto* source = texture->GetSource())
        {
            juce::gl::glBindTexture (textureTarget, 0);
            texture->loadImage (*source);

            if (texture->getTextureID() != 0)
            {
                ++counts.made;
                if (juce::OpenGLContext::getCurrentContext() == nullptr)
                    ++counts.withoutCurrentContext;
                // The message thread is not the render thread, so an upload made on it is counted
                // separately.
                if (juce::MessageManager::existsAndIsCurrentThread())
                    ++counts.madeOffRenderThread;
            }
        }

        // A texture whose upload produced no id goes live as well, which lets RemoveTexture find
        // it later.
        liveList.add (texture);
    }
    createList.clearQuick();

    for (auto* texture : releaseList)
        DeleteTexture (texture);
    releaseList.clearQuick();

    if (releaseAll)
    {
        for (auto* texture : liveList)
            DeleteTexture (texture);
        liveList.clearQuick();
    }
}

// The caller must hold the lock, which guards the counters, and must drop the pointer from its
// list, since the object is gone afterwards.
void KolvaneGLManager::DeleteTexture (KolvGLTexture* texture)
{
    if (texture == nullptr)
        return;

    if (texture->getTextureID() != 0)
    {
        // Only the context that made the id can delete it, while it is current; otherwise the id stays with the
        // context until the context goes.
        if (juce::OpenGLContext::getCurrentContext() == nullptr)
            ++counts.withoutCurrentContext;

        texture->release();

        // An id of zero after the release shows that the GL texture was really deleted; otherwise
        // only the object goes.
        if (texture->getTextureID() == 0)
            ++counts.deleted;
    }

    delete texture;
}
