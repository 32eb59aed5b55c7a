#pragma once
#include <atomic>

#include <juce_opengl/juce_opengl.h>

/** An OpenGL texture made from one bitmap of an image set. The bitmap handle (the address of the image set's
    juce::Image) is the key by which the texture is found, and the image the texture is loaded from.

    Made and deleted under the texture manager's lock; its GL id is made and deleted on the OpenGL render thread
    with the context current. Deleting it elsewhere leaves the id to the context (JUCE cannot delete it then). */
class KolvGLTexture : public juce::OpenGLTexture
{
public:
    explicit KolvGLTexture (const juce::Image* sourceHandle) noexcept : source (sourceHandle) {}

    const juce::Image* GetSource() const noexcept { return source; }

private:
    const juce::Image* source = nullptr; ///< not owned

    JUCE_DECLARE_NON_COPYABLE (KolvGLTexture)
};

/** The renderer of the editor's OpenGL context: keeps one texture for every bitmap that the image sets register.

    The image sets register and remove bitmaps on the message thread (AddTexture, RemoveTexture); the render thread
    makes, uploads and deletes the textures at its next frame, where the context is current. Removal therefore only
    moves a live texture to the release list. Closing the context deletes every live texture while it is still
    current.

    It also runs a one-time check, armed by StartOpenGLCheck, that the driver offers the buffer-binding entry point;
    without it "OPENGL_UNSUPPORTED" is broadcast to the action listeners on the message thread.

    Locks: the manager's own critical section guards the three lists, on both threads. The render thread holds it
    while it loads a bitmap, so a bitmap handle stays valid until RemoveTexture has returned for it.
    Construction and destruction: message thread. */
class KolvaneGLManager : public juce::OpenGLRenderer,
                         public juce::CriticalSection,
                         public juce::ActionBroadcaster
{
public:
    KolvaneGLManager();

    /** Deletes the textures of every list. A texture with a GL id can only be deleted by its context: closing the
        context first (openGLContextClosing) deletes them properly. Message thread. */
    ~KolvaneGLManager() override;

    /** Queues a texture for the bitmap; the render thread makes it at its next frame. A null handle does nothing.
        Message thread. */
    void AddTexture (const juce::Image* bitmapHandle);

    /** The first live texture of the bitmap goes to the release list (its GL id is deleted at the next frame);
        every texture still waiting to be made for it is deleted at once (it has no GL id). Live entries whose
        texture is gone are dropped on the way. A bitmap that was never registered changes nothing. Message thread. */
    void RemoveTexture (const juce::Image* bitmapHandle);

    /** Logs "Testing Open GL"; the next frame checks the driver. Message thread. */
    void StartOpenGLCheck();

    /** The result of the last check: false until a check found the buffer-binding entry point. */
    bool IsOpenGLWorking() const noexcept { return openGLWorks.load(); }

    /** Textures on the GPU, and textures waiting to be made or deleted. Any thread (takes the lock). */
    int GetLiveTextureCount() const;
    int GetPendingTextureCount() const;

    /** What happened to GL ids: made (on the render thread), deleted (at a frame, or when the context closes, which
        JUCE does on the thread that detaches it, with the context current), and how many of either went wrong: made
        elsewhere than on the render thread, or made or deleted without a current context (never expected). */
    struct GLCounts
    {
        int made = 0;
        int deleted = 0;
        int madeOffRenderThread = 0;
        int withoutCurrentContext = 0;
    };

    GLCounts GetGLCounts() const;

    /** Makes the check treat the buffer-binding entry point as missing. For tests. */
    static void SetBufferBindingMissingForTesting (bool missing) noexcept;

    //==================================================================================================================
    // juce::OpenGLRenderer: render thread.

    void newOpenGLContextCreated() override {}
    void renderOpenGL() override;
    void openGLContextClosing() override;

private:
    /** Makes the waiting textures, deletes the released ones and, with releaseAll, every live one. Render thread,
        context current. */
    void ProcessTextureLists (bool releaseAll);

    /** Deletes a texture and counts its GL id when it had one. */
    void DeleteTexture (KolvGLTexture* texture);


    std::atomic<bool> openGLWorks { false };
    std::atomic<bool> checkPending { false };

    // Guarded by the manager's lock.
    juce::Array<KolvGLTexture*> liveList;
    juce::Array<KolvGLTexture*> createList;
    juce::Array<KolvGLTexture*> releaseList;
    GLCounts counts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvaneGLManager)
};
