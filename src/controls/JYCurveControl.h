#pragma once
#include <array>
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"

/** A response curve the player bends: a Bezier curve from a start level on one edge to an end level on the opposite
    edge, through one control point (quadratic, mode A 1) or two (cubic, mode A 0). In a single-parameter mode
    (mode B 1 or 2) control point 1 lies on the anti-diagonal and a plain drag anywhere moves it.

    Horizontal (the default): the curve runs left to right and values go up; vertical: top to bottom, values to the
    right. Values live in a range (0 to 1 by default); the pixel positions and the control points reported to the
    module are normalised to it. One pixel of drag moves a value by 1/200, whatever the range or the size.

    The control keeps its two control points in the preset state (StoreValue, RestoreValue) and tells listeners of
    edits through its ChangeBroadcaster (asynchronously, on the message thread). The module is not told through its
    value operation: it hears the forwarded mouse callbacks and reads the curve back.

    Threads: the queries and Evaluate only read fields, so any thread may call them (a concurrent edit may be seen
    half made). The setters change fields on the calling thread and repaint through RepaintThreadSafe. Mouse
    handling, painting, value storage and change messages: message thread. No lock. */
class JYCurveControl : public juce::Component, public JYComponent, public juce::ChangeBroadcaster
{
public:
    /** Hit-test results: the curve line (single parameter), control point 1 or 2, the start or end level handle, or
        nothing. */
    enum Handle
    {
        curveLine = 0,
        controlPoint1 = 1,
        controlPoint2 = 2,
        startHandle = 3,
        endHandle = 4,
        noHandle = 5
    };

    struct ControlPoints
    {
        float x1, y1, x2, y2;
    };

    explicit JYCurveControl (JYCore& core);
    ~JYCurveControl() override;

    //==================================================================================================================
    // Setters (the host operations 204 to 219). Any thread; those that repaint do so through RepaintThreadSafe.

    /** Bounds in either order; clamps both levels and the four control coordinates into them. No repaint. */
    void SetRange (float a, float b);
    void SetStartLevel (float level);             ///< not clamped; repaints
    void SetEndLevel (float level);               ///< not clamped; repaints
    void SetControlPoint1 (float x, float y);     ///< not clamped; repaints
    void SetControlPoint2 (float x, float y);     ///< not clamped; repaints
    void SetThickness (float thickness);          ///< repaints
    void SetBorderThickness (float thickness);    ///< repaints
    void SetRoundedCorners (bool rounded);        ///< repaints
    void SetHorizontal (bool isHorizontal);       ///< repaints
    void SetModeA (int mode) noexcept { modeA = mode; }
    void SetModeB (int mode) noexcept { modeB = mode; }

    /** Start level, default value and end level; repaints. */
    void SetLevels (float start, float defaultLevel, float end);

    /** Control point 1 x and y both; repaints. */
    void SetControlPointValue (float value);

    /** Colours per mouse state 0 to 3; state 5 sets all four, any other state is ignored. No repaint. */
    void SetBackgroundColour (uint32_t argb, int state);
    void SetCurveColour (uint32_t argb, int state);
    void SetBorderColour (uint32_t argb, int state);
    void SetGuideColour (uint32_t argb, int state);

    /** Whether the start and end levels have drag handles (off by default; the mapping tables' curve uses them). */
    void SetLevelHandlesShown (bool start, bool end) noexcept { showStartHandle = start; showEndHandle = end; }

    /** The interactive flag; the control takes mouse clicks exactly while it is set. Message thread. */
    void SetCurveInteractive (bool shouldBeInteractive) { SetInteractive (shouldBeInteractive); }

    //==================================================================================================================
    // Queries (220 to 228). Any thread.

    int GetModeA() const noexcept { return modeA; }
    int GetModeB() const noexcept { return modeB; }
    bool IsHorizontal() const noexcept { return horizontal; }
    float GetStartLevel() const noexcept { return startLevel; }
    float GetEndLevel() const noexcept { return endLevel; }
    juce::Point<float> GetControlPoint1() const noexcept { return c1; }
    juce::Point<float> GetControlPoint2() const noexcept { return c2; }
    float GetRangeMin() const noexcept { return rangeMin; }
    float GetRangeMax() const noexcept { return rangeMax; }
    float GetDefaultLevel() const noexcept { return defaultValue; }
    uint32_t GetBackgroundColour (int state) const noexcept { return ColourOf (backgroundColours, state); }
    uint32_t GetCurveColour (int state) const noexcept { return ColourOf (curveColours, state); }
    uint32_t GetBorderColour (int state) const noexcept { return ColourOf (borderColours, state); }
    uint32_t GetGuideColour (int state) const noexcept { return ColourOf (guideColours, state); }

    /** The normalised control points (x1, y1, x2, y2); in the vertical orientation each point is (y, max − x + min). */
    ControlPoints GetControlPoints() const noexcept;

    /** Pixel positions of the control points; the second only in mode A 0 (else it is left as given). */
    void GetControlPointPositions (juce::Point<float>& p1, juce::Point<float>* p2) const noexcept;

    /** Pixel positions of the start and end points. */
    void GetEndPointPositions (juce::Point<float>& start, juce::Point<float>& end) const noexcept;

    /** The point of the curve at parameter t (clamped to 0 to 1), in single precision: the cubic on the stored
        values in mode A 0; otherwise the quadratic through the effective control point, or the straight line from
        start to end when the normalised control point lies within 0.01 of the centre. */
    juce::Point<float> Evaluate (float t) const noexcept;

    /** The handle at a position in the control (see Handle); coordinates are truncated to whole pixels. */
    int FindHandleAt (juce::Point<float> position) const;

    /** The top-left corner of a handle's square (controlPoint1 to endHandle), in whole pixels. */
    juce::Point<int> GetHandleSquare (int handle) const noexcept;

    /** The cursor for a handle: the mode cursor for the curve line, the dragging hand for 1 to 4, else normal. */
    juce::MouseCursor GetHandleCursor (int handle) const;
    juce::MouseCursor GetModeCursor() const;

    int GetMouseState() const noexcept { return mouseState; }
    int GetHoverHandle() const noexcept { return hoverHandle; }
    int GetDragHandle() const noexcept { return dragHandle; }

    /** Called at mouse-up with the handle whose value the drag changed. Nothing here. */
    virtual void HandleReleased (int handle) { juce::ignoreUnused (handle); }

    //==================================================================================================================
    // JYComponent

    void DeleteControl() override;
    bool HasSavedValue() const override { return true; }
    void StoreValue (juce::ValueTree& state) override;
    void RestoreValue (const juce::ValueTree& state) override;
    bool IsStoredIn (const juce::ValueTree& state) const override;
    void CollectSkinImages (juce::Array<KolvResource*>&) override {}
    void ApplySkin (ComponentSkin&) override {}
    juce::String GetTypeName() const override { return "curveControl"; }
    bool ShowsValueTip() const override { return true; }
    void SetValue (double value, bool update, bool notifyOwner, bool sendChange) override;
    void SetNormalizedValue (double value, bool update, bool notifyOwner, bool sendChange) override;
    void SetDoublePropertyValue (double value, const juce::String& property, bool update, bool notify) override;
    double GetValue() const override;
    double GetNormalizedValue() const override { return GetValue(); }
    bool IsValueEditable() const override { return true; }

    /** The four property names of the stored control points: name + ".ctrl1.x", ".ctrl1.y", ".ctrl2.x", ".ctrl2.y". */
    juce::StringArray GetStoredPropertyNames() const;

    //==================================================================================================================
    // juce::Component

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    using Colours = std::array<uint32_t, 4>;

    static uint32_t ColourOf (const Colours& colours, int state) noexcept
    {
        return state >= 0 && state < 4 ? colours[(size_t) state] : 0u;
    }

    static void SetColour (Colours& colours, uint32_t argb, int state) noexcept;

    float Clamp (float v) const noexcept { return juce::jlimit (rangeMin, rangeMax, v); }
    float Norm (float v) const noexcept;
    float EffectiveX() const noexcept;
    float EffectiveY() const noexcept;
    bool IsEditable() const noexcept;
    void RepaintAll() { RepaintThreadSafe ({}, false); }

    /** A change message, on the message thread (elsewhere the deferred property command sends it later). */
    void SendChange();

    int mouseState = 0;
    Colours backgroundColours {};
    Colours borderColours {};
    Colours curveColours {};
    Colours guideColours {};
    float lineThickness = 1.0f;
    float borderThickness = 0.0f;
    bool roundedCorners = true;
    float startLevel = 0.5f;
    float endLevel = 0.5f;
    juce::Point<float> c1 { 0.5f, 0.5f };
    juce::Point<float> c2 { 0.5f, 0.5f };
    juce::Point<float> dragOrigin { 0.5f, 0.5f };
    float defaultValue = 0.5f;
    float rangeMin = 0.0f;
    float rangeMax = 1.0f;
    float cornerRadius = 4.0f;
    bool showStartHandle = false;
    bool showEndHandle = false;
    bool horizontal = true;
    int modeB = 0;
    int modeA = 1;
    Colours handleColours { 0xFFFF3737u, 0xFFFF3737u, 0xFFFF3737u, 0xFFFF3737u };
    int dragHandle = 0;
    int hoverHandle = 0;
    int handleSize = 8;
    double straightLineThreshold = 0.01;
    bool gestureBegun = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYCurveControl)
};
