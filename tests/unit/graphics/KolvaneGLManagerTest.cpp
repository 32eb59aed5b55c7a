// The OpenGL texture manager as the renderer of a real OpenGL context (Mesa under the virtual X server): textures
// are made on the render thread and deleted there at the next frame after their removal, and closing the context
// deletes every live texture while the context is current. Also the editor's wiring when the product's OpenGL switch is turned on for a test.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/SharedStringConstants.h"
#include "editor/JypluginAudioProcessorEditor.h"
#include "graphics/JYImageSet.h"
#include "graphics/KolvaneGLManager.h"
#include "support/EditorFixture.h"
#include "support/PanelFixture.h"

using namespace oxnel::test;

namespace
{
/** The virtual X server runs no window manager, so JUCE asks it about atoms that do not exist (WM_STATE). Outside a
    standalone application JUCE leaves X errors to Xlib's default handler, which ends the process; the windows of
    these tests ignore them instead, as a host's handler would. */
void IgnoreXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    static const bool installed = []
    {
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
            if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
        return true;
    }();
    juce::ignoreUnused (installed);
}

/** Pumps the message loop until the condition holds or the time is up. */
bool WaitFor (const std::function<bool()>& condition, int milliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

juce::Image MakeBitmap (int size, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** A window on the virtual display whose OpenGL context renders continuously with the manager as renderer. */
struct GLWindow
{
    GLWindow()
    {
        IgnoreXErrors();
        component.setSize (64, 64);
        component.addToDesktop (0);
        component.setVisible (true);
        context.setRenderer (&manager);
        context.setContinuousRepainting (true);
        context.attachTo (component);
    }

    ~GLWindow() { context.detach(); }

    bool WaitForFrames()
    {
        manager.StartOpenGLCheck();
        return WaitFor ([this] { return manager.IsOpenGLWorking(); });
    }

    KolvaneGLManager manager;
    juce::Component component;
    juce::OpenGLContext context;
};

struct ActionRecorder : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override
    {
        messages.add (message);
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    juce::StringArray messages;
    bool onMessageThread = false;
};
} // namespace

TEST (KolvaneGLManager, TexturesRemovedBeforeTheFirstFrameNeverReachTheDriver)
{
    KolvaneGLManager manager;
    const auto bitmap = MakeBitmap (8, juce::Colours::red);

    manager.AddTexture (&bitmap);
    manager.AddTexture (&bitmap);
    manager.AddTexture (nullptr);
    EXPECT_EQ (manager.GetPendingTextureCount(), 2);

    manager.RemoveTexture (&bitmap);
    EXPECT_EQ (manager.GetPendingTextureCount(), 0);
    EXPECT_EQ (manager.GetLiveTextureCount(), 0);
    EXPECT_EQ (manager.GetGLCounts().made, 0);
    EXPECT_EQ (manager.GetGLCounts().deleted, 0);

    // A bitmap that was never registered changes nothing.
    const auto other = MakeBitmap (4, juce::Colours::blue);
    manager.RemoveTexture (&other);
    EXPECT_EQ (manager.GetPendingTextureCount(), 0);
}

TEST (KolvaneGLManager, TexturesAreMadeOnTheRenderThreadAndDeletedWithTheirContextCurrent)
{
    // The bitmaps outlive the window: a texture still waiting when its context closes reads its bitmap then.
    const auto first = MakeBitmap (16, juce::Colours::red);
    const auto second = MakeBitmap (20, juce::Colours::green);
    GLWindow window;
    ASSERT_TRUE (window.WaitForFrames()) << "no OpenGL frame was rendered";
    auto& manager = window.manager;

    manager.AddTexture (&first);
    manager.AddTexture (&second);
    ASSERT_TRUE (WaitFor ([&] { return manager.GetLiveTextureCount() == 2; }));
    EXPECT_EQ (manager.GetGLCounts().made, 2);

    // Removal only moves the texture to the release list: the render thread deletes it at its next frame.
    {
        const juce::ScopedLock lock (manager);   // no frame can run in between
        manager.RemoveTexture (&first);
        EXPECT_EQ (manager.GetLiveTextureCount(), 1);
        EXPECT_EQ (manager.GetPendingTextureCount(), 1);
        EXPECT_EQ (manager.GetGLCounts().deleted, 0);
    }
    ASSERT_TRUE (WaitFor ([&] { return manager.GetGLCounts().deleted == 1; }));
    EXPECT_EQ (manager.GetPendingTextureCount(), 0);

    // Closing the context deletes every live texture while it is still current.
    window.context.detach();
    EXPECT_EQ (manager.GetLiveTextureCount(), 0);

    const auto counts = manager.GetGLCounts();
    EXPECT_EQ (counts.made, 2);
    EXPECT_EQ (counts.deleted, 2);
    EXPECT_EQ (counts.madeOffRenderThread, 0);
    EXPECT_EQ (counts.withoutCurrentContext, 0);
}

TEST (KolvaneGLManager, TheCheckReportsAMissingBufferBindingOnTheMessageThread)
{
    GLWindow window;
    ASSERT_TRUE (window.WaitForFrames());
    EXPECT_TRUE (window.manager.IsOpenGLWorking());

    ActionRecorder recorder;
    window.manager.addActionListener (&recorder);
    KolvaneGLManager::SetBufferBindingMissingForTesting (true);
    window.manager.StartOpenGLCheck();

    const bool heard = WaitFor ([&] { return recorder.messages.size() > 0; });
    KolvaneGLManager::SetBufferBindingMissingForTesting (false);
    window.manager.removeActionListener (&recorder);

    ASSERT_TRUE (heard);
    EXPECT_EQ (recorder.messages[0], SharedStringConstants::NotificationIds::OpenGLUnsupported);
    EXPECT_TRUE (recorder.onMessageThread);
    EXPECT_FALSE (window.manager.IsOpenGLWorking());
}

TEST (KolvaneGLManager, WithoutTheCheckOpenGLIsNotReportedWorking)
{
    const auto bitmap = MakeBitmap (8, juce::Colours::red);
    GLWindow window;
    window.manager.AddTexture (&bitmap);
    ASSERT_TRUE (WaitFor ([&] { return window.manager.GetLiveTextureCount() == 1; }));
    EXPECT_FALSE (window.manager.IsOpenGLWorking());
}

//======================================================================================================================
// The instance's wiring, with the product's OpenGL switch turned on for the test.

struct OpenGLSwitchOn : ::testing::Test
{
    void TearDown() override
    {
        if (auto* prefs = JYPrefs::GetInstance())
        {
            prefs->switches.openGL = false;
            prefs->values.UseOpenGL = false;
        }
    }
};

TEST_F (OpenGLSwitchOn, TheEditorRendersThroughTheManagerAndItsTexturesGoWhenItCloses)
{
    PanelInstance instance;
    auto& core = instance.Core();
    EXPECT_EQ (core.GetGLManager(), nullptr);   // the switch is off in the product

    auto* prefs = JYPrefs::GetInstance();
    prefs->switches.openGL = true;
    prefs->values.UseOpenGL = true;
    prefs->Save();   // "UseOpenGL" is written only with the switch on; the set-up reads it back
    ASSERT_TRUE (core.SetUpOpenGL());
    auto* manager = core.GetGLManager();
    ASSERT_NE (manager, nullptr);

    TestControl control (core, "picture");
    JYImageSet images;
    images.SetComponent (&control);

    IgnoreXErrors();
    auto editor = std::make_unique<JypluginAudioProcessorEditor> (instance.Processor());
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (WaitFor ([&] { return manager->IsOpenGLWorking(); }));

    images.SetNormalImage (MakeBitmap (32, juce::Colours::orange));
    ASSERT_TRUE (WaitFor ([&] { return manager->GetLiveTextureCount() == 1; }));

    editor.reset();
    EXPECT_EQ (manager->GetLiveTextureCount(), 0);
    EXPECT_EQ (manager->GetGLCounts().deleted, 1);
    EXPECT_EQ (manager->GetGLCounts().madeOffRenderThread, 0);
    EXPECT_EQ (manager->GetGLCounts().withoutCurrentContext, 0);

    // Releasing the bitmap afterwards only queues a removal that no context will ever need.
    images.Clear();
    EXPECT_EQ (manager->GetLiveTextureCount(), 0);
}
