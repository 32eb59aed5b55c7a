#pragma once
// A top-level component on the desktop without a native window: its peer keeps the areas the framework asks it to
// repaint and paints them into an image on the message loop, as a real window would, so that tests see which paints
// happen (and where) without a window manager.
#include <juce_gui_basics/juce_gui_basics.h>

namespace oxnel::test
{
class OffscreenPeer final : public juce::ComponentPeer, private juce::AsyncUpdater
{
public:
    OffscreenPeer (juce::Component& owner, int styleFlags) : juce::ComponentPeer (owner, styleFlags) {}
    ~OffscreenPeer() override { cancelPendingUpdate(); }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return focusable; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

    void repaint (const juce::Rectangle<int>& area) override
    {
        pending.add (area.getIntersection (bounds.withZeroOrigin()));
        triggerAsyncUpdate();
    }

    void performAnyPendingRepaintsNow() override
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }

    /** What has been painted so far. */
    juce::Image image;

    /** When set, the window counts as the focused one, so that its components can take the keyboard focus. */
    bool focusable = false;

private:
    void handleAsyncUpdate() override
    {
        if (pending.isEmpty() || bounds.isEmpty())
            return;

        if (! image.isValid() || image.getBounds() != bounds.withZeroOrigin())
            image = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);

        juce::LowLevelGraphicsSoftwareRenderer context (image);
        context.clipToRectangleList (pending);
        pending.clear();
        handlePaint (context);
    }

    juce::Rectangle<int> bounds;
    juce::RectangleList<int> pending;
};

/** A component that goes on the desktop with an OffscreenPeer. */
class OffscreenWindow : public juce::Component
{
public:
    OffscreenWindow (juce::Component& content, int width, int height)
    {
        setBounds (0, 0, width, height);
        addAndMakeVisible (content);
        content.setBounds (getLocalBounds());
        addToDesktop (0);
        setVisible (true);
    }

    /** The content stays the test's: it is only taken out. */
    ~OffscreenWindow() override
    {
        removeAllChildren();
        removeFromDesktop();
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new OffscreenPeer (*this, styleFlags); }

    /** Lets components inside take the keyboard focus, as in the active window. */
    void AcceptFocus()
    {
        if (auto* peer = dynamic_cast<OffscreenPeer*> (getPeer()))
            peer->focusable = true;
    }

    /** A key typed while this window is active: handed to the focused component and up its parents, as the
        window system's key events are. */
    bool PressKey (const juce::KeyPress& key)
    {
        auto* peer = getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }
};
} // namespace oxnel::test
