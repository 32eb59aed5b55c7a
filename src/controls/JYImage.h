#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"

class JYImageSet;

/** A picture the module shows on the panel: still (type "image", it draws its first frame) or a frame animation
    (type "animation", it draws the current frame). Each frame is an image set; frames come from module resources
    by name, from image bytes the module hands over (a GIF gives every one of its frames), or from the skin.

    The animation runs on a timer in one of four modes: 0 forward, 1 backward, 2 ping-pong starting backwards,
    3 ping-pong starting forwards; each end frame of a ping-pong shows for two ticks, and without looping the timer
    stops at the end. An interval set without "immediate" takes effect at the next tick.

    From construction on, mouse clicks pass through the control until the module makes it interactive; its mouse
    handlers forward the events to the owner record.

    Threads: frames are made, replaced and deleted on the message thread only, because painting reads them (the host
    operations carry calls from other threads over). The frame count and the current frame may be read on any
    thread. */
class JYImage : public juce::Component,
                public JYComponent,
                public juce::SettableTooltipClient,
                public juce::Timer
{
public:
    static constexpr int defaultInterval = 15;

    explicit JYImage (JYCore& core);
    ~JYImage() override;

    /** Still (false) or animated (true): set once, by the create operation. */
    void SetAnimated (bool isAnimated) noexcept { animated = isAnimated; }
    bool IsAnimated() const noexcept { return animated; }

    //==================================================================================================================
    // Frames. Message thread.

    /** Appends the frames of a module resource: every frame of a GIF (the first one carrying the resource id), else
        one image set holding the resource. An all-zero id, a missing resource or a GIF that does not decode adds
        nothing. The resource keeps one use while a frame carries its id. */
    void AddFromResource (const ResourceId& id);

    /** Appends the frames decoded from a copy of the bytes (every frame of a GIF); bytes that no decoder accepts add
        one empty frame. Repaints. */
    void AddFromMemory (const void* data, size_t size);

    void ClearFrames();
    int GetFrameCount() const noexcept { return frameCount.load(); }
    JYImageSet* GetFrame (int index) const noexcept;

    //==================================================================================================================
    // Animation. Message thread, except the two readers.

    /** The current frame, clamped to the frames; repaints. */
    void SetFrame (int frame);
    int GetCurrentFrame() const noexcept { return currentFrame.load(); }

    /** The interval used when the animation restarts; with immediate, a running timer takes it at once, otherwise
        it applies from the next tick. */
    void SetAnimationInterval (int milliseconds, bool immediate);

    /** The loop flag, then the timer restarts with the stored interval; frame, step and mode stay. Repaints. */
    void RestartAnimation (bool shouldLoop);

    /** Takes effect at the next tick. */
    void SetAnimationMode (int newMode) noexcept { mode = newMode; }

    /** Starts from a frame (clamped as the modes need) with a mode, a loop flag and an interval for this run (the
        stored interval does not change); repaints. */
    void StartAnimation (int newMode, bool shouldLoop, int milliseconds, int startFrame);

    int GetMode() const noexcept { return mode; }
    int GetStep() const noexcept { return step; }
    bool IsLooping() const noexcept { return loop; }
    int GetInterval() const noexcept { return interval; }

    // juce::Timer: one animation step.
    void timerCallback() override;

    //==================================================================================================================
    // JYComponent

    void DeleteControl() override;
    void CollectSkinImages (juce::Array<KolvResource*>& resources) override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return animated ? "animation" : "image"; }

    // juce::Component
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override { ForwardMouseMove (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ForwardMouseDrag (e); }
    void mouseExit (const juce::MouseEvent& e) override { ForwardMouseExit (e); }
    void mouseDown (const juce::MouseEvent& e) override { ForwardMouseDown (e); }
    void mouseUp (const juce::MouseEvent& e) override { ForwardMouseUp (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ForwardDoubleClick (e); }

private:
    JYImageSet& AppendFrame();
    void AddGifFrames (const void* data, size_t size, const ResourceId& firstId, bool& decoded);
    void RepaintAll() { RepaintThreadSafe ({}, false); }

    std::vector<std::unique_ptr<JYImageSet>> frames;
    std::atomic<int> frameCount { 0 };
    bool animated = false;
    std::atomic<int> currentFrame { 0 };
    int step = 1;
    int mode = 0;
    bool loop = false;
    bool intervalChangePending = false;
    int pendingInterval = 0;
    int interval = defaultInterval;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYImage)
};
