#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "platform/WaitingWindowEvents.h"

class GuiManager;
class JYCore;
class ProcessorSide;

/** The plug-in's editor window. It shows the instance's existing GuiManager as its only child without owning it,
    so closing and reopening the editor keeps everything.

    It decides the window's first size (the standalone window's stored size, or the plug-in's zoom, fitted to
    the main display), keeps the resize limits and the aspect ratio in step with the module's panel, and scales
    the GuiManager so that it always lays itself out at the panel's default size. It listens to GuiManager
    ("TAB_PANEL_SHOWN", "TAB_PANEL_HIDDEN") and to the module panel ("Plugin_Initial_Resize"), and to the OpenGL
    renderer's "OPENGL_UNSUPPORTED". Message thread. */
class JypluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::ActionListener,
                                     public juce::OpenGLContext,
                                     public juce::ComponentListener
{
public:
    /** Horizontal and vertical margins kept free when the window is fitted to the display. */
    static constexpr int screenMarginX = 10;
    static constexpr int screenMarginY = 30;

    /** The size of an editor without a loaded module. */
    static constexpr int emptyWidth = 700;
    static constexpr int emptyHeight = 450;

    explicit JypluginAudioProcessorEditor (ProcessorSide& processor);

    /** Stores the tab and window preferences and lets go of the GuiManager. */
    ~JypluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void parentSizeChanged() override {}

    /** The window's focus goes on to the GuiManager, whose command keys act while it or a child has the focus. */
    void focusGained (FocusChangeType cause) override;

    void actionListenerCallback (const juce::String& message) override;

    /** The panel's minimum and maximum editor sizes as the window's resize limits. */
    void ApplyResizeLimits();

    /** With a loaded module, fixes the window's aspect ratio to the content's. */
    void ApplyAspectRatio();

    /** The size a window of width x height takes on a display with this user area: unchanged when it fits
        (the tab panel's width is not counted while it shows, and screenMarginY of the height is allowed to
        overflow), otherwise the largest size of the given aspect ratio inside the area less the margins.
        tooBig tells which case applied. */
    static juce::Point<int> FitToUserArea (int width, int height, juce::Rectangle<int> userArea, bool tabShown,
                                           double aspectRatio, bool& tooBig);

private:
    JYCore* GetCore() const;
    bool IsModuleLoaded() const;
    void ApplyFirstSize();

    /** With "UseOpenGL" on and a texture manager in the core: renders through an OpenGL context with the manager as
        its renderer, and arms the manager's check when "bDoOpenGLCheck" is on. */
    void AttachOpenGL();
    void DetachOpenGL();
    juce::Point<int> FitToMainDisplay (int width, int height, const juce::String& logPrefix) const;

    ProcessorSide& processor;
    GuiManager* gui = nullptr;

    // Window-system events left waiting (an uncovered tip's area to paint again, a key) are handled while the editor
    // is open, even when nothing else happens to its window.
    WaitingWindowEvents::Watch waitingEvents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JypluginAudioProcessorEditor)
};
