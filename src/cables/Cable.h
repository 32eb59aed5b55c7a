#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"

class CableMgr;
class JYCore;
class JYJack;
struct CableSettings;

/** One patch cable between two jacks. Not a component: the cable layer (CableMgr) owns it and its drawer paints
    it. A cable knows its two end jacks by control id, tells them (and through them the module) that they are
    connected, keeps its own module record (made by the module for audio and poly cables; a MIDI cable has none),
    keeps its curve, 3D rim and shadow as paths in the layer's coordinates (which are the panel's), lets the curve
    sag, settle and step aside from the mouse, carries moving signal dots, and draws itself and its plug ends.

    Every curve is one quadratic segment from the first end through a control point to the second end.

    Message thread only. The signal level is read from the module's record while the module may be processing
    audio; the value is only used for drawing.
*/
class Cable : public JYComponent
{
public:
    /** Cable kinds. */
    enum Kind
    {
        audio = 0,
        midi = 1,
        poly = 2
    };

    /** One moving signal dot: its distance along the curve and its position. */
    struct Dot
    {
        float distance = 0.0f;
        juce::Point<float> position;
    };

    /** Made only by CableMgr::CreateCable. For audio and poly cables the module makes the owner record
        (ModuleObject position 13), which gets the cable's control id (record position 1) and gives the cable its
        names. The kind member stays audio until SetEnds. */
    Cable (JYCore& core, CableMgr& layer, int kind);

    /** Tells the module to release the record (ModuleObject position 14 with (record, 0, 0); null for a MIDI cable)
        while the module is there. Does not disconnect the jacks: the layer does that first. */
    ~Cable() override;

    /** The cable kind a jack gives: 1 for jack kinds 2 and 3, 2 for 4 and 5, 0 for any other and for none. */
    static int CableKindForJack (const JYJack* jack) noexcept;

    //==============================================================================================================
    // Ends

    /** Attaches the cable to two jacks (an id of 0 leaves that end loose). Two jacks of one kind are refused: both
        are told they are disconnected, both ids become 0 and the result is false. Otherwise each present jack is
        told it is connected (the record-undo flag handed on) and the ends, kind, thickness and paths follow. */
    bool SetEnds (int32_t firstId, int32_t secondId, bool recordUndo);

    int32_t GetFirstId() const noexcept { return firstId; }
    int32_t GetSecondId() const noexcept { return secondId; }
    int32_t GetConnectedFirstId() const noexcept { return connectedFirstId; }
    int32_t GetConnectedSecondId() const noexcept { return connectedSecondId; }

    /** The end jack: the cached one while it lives and no refresh is asked, else the registered jack with the
        end's id (cached again). */
    JYJack* GetFirstEnd (bool refresh = false);
    JYJack* GetSecondEnd (bool refresh = false);

    /** Takes the end positions again from the jacks' centres; when forced or when they moved, repaints, rebuilds
        the paths and repaints again. True when rebuilt. */
    bool Relayout (bool animate, bool force);

    /** During a drag: the end without a jack follows the point, the cable hangs almost straight (sag 0.1). */
    void MoveLooseEnd (juce::Point<float> point);

    /** Both end positions at once (when either changed): sag 1.0, the paths rebuilt, one forced animation step. */
    void SetEndPositions (juce::Point<float> first, juce::Point<float> second);

    juce::Point<float> GetFirstPosition() const noexcept { return firstEnd; }
    juce::Point<float> GetSecondPosition() const noexcept { return secondEnd; }
    bool HasLooseEnd() const noexcept { return looseEnd; }

    //==============================================================================================================
    // Look

    int GetKind() const noexcept { return kind; }
    juce::Colour GetColour() const noexcept { return colour; }

    /** The colour; the cable's area and the platters of its end jacks repaint. */
    void SetColor (juce::Colour newColour);

    float GetThickness() const noexcept { return thickness; }
    float GetSag() const noexcept { return sag; }
    float GetSignalDirection() const noexcept { return signalDirection; }

    //==============================================================================================================
    // Curve

    /** Builds the rest curve, and (unless an animation will move it) the drawn curve, the rim and the shadow. */
    void BuildPaths (bool animate);

    /** One step of the curve animation: 15 % of the way to the target control point, or the whole way within 2
        pixels (or without animation). Waits out the animation delay unless forced. */
    void AnimateSag (bool forced);

    /** Steps aside from the mouse (with "CablesMoveAway" on and both ends attached). */
    void MoveAwayFromMouse();

    /** Steps aside from a mouse position in the layer's coordinates. */
    void MoveAwayFrom (juce::Point<float> mousePosition);

    /** The point lies less than 20 pixels from the curve. */
    bool IsNearPath (juce::Point<float> point) const;

    /** The point lies inside the curve's closed area. */
    bool ContainsPoint (juce::Point<float> point) const;

    bool IsMovedAway() const noexcept { return movedAway; }
    bool GetMoveAwaySide() const noexcept { return moveAwaySide; }
    int GetAnimationDelay() const noexcept { return animationDelay; }

    juce::Point<float> GetControlPoint() const noexcept { return controlPoint; }
    void SetControlPoint (juce::Point<float> point) noexcept { controlPoint = point; }
    juce::Point<float> GetTargetControlPoint() const noexcept { return targetControlPoint; }
    juce::Point<float> GetRestControlPoint() const noexcept { return restControlPoint; }

    const juce::Path& GetCurve() const noexcept { return curve; }
    const juce::Path& GetRim() const noexcept { return rim; }
    const juce::Path& GetShadow() const noexcept { return shadow; }
    const juce::Path& GetRestCurve() const noexcept { return restCurve; }
    float GetCurveLength() const noexcept { return curveLength; }

    //==============================================================================================================
    // Areas and drawing

    /** The drawn area: the curve's bounds grown by the thickness, with the shadow, grown by half the plug picture. */
    juce::Rectangle<int> GetDrawBounds() const;

    /** Repaints the cable's area (and the plug boxes at both ends, and the dots) through the layer. */
    void RepaintArea();

    juce::Rectangle<int> GetLastRepaintedArea() const noexcept { return lastRepaintedArea; }

    /** Draws the shadow, the rim and the body at an opacity (0 to 1). */
    void Draw (juce::Graphics& g, float opacity) const;

    /** Draws the plug ends asked for; with jack coordinates, in the coordinates of each end's jack. */
    void DrawEnds (juce::Graphics& g, bool drawFirst, bool drawSecond, bool jackCoordinates);

    //==============================================================================================================
    // Signal dots

    /** The module's level on this cable: the record's level for an audio cable (position 53), the mean of the
        record's voice values for a poly cable, 0 for a MIDI cable or without a record. */
    double GetSignalLevel() const;

    /** The mean of the voice values that a poly cable's record exposes. The voice count comes from module memory:
        it is taken within 0..32; a null voice record gives 0. */
    static double PolyLevel (const ModuleControlOwner& record) noexcept;

    void AddSignalDot();
    void StepSignalDots (bool move);
    void RepaintDots();
    void ClearDots();
    void DrawDots (juce::Graphics& g) const;
    const juce::Array<Dot>& GetDots() const noexcept { return dots; }

    /** The dots run: the signal animation is on and both ends are attached. */
    bool DotsRun();

    JUCE_DECLARE_WEAK_REFERENCEABLE (Cable)

private:
    CableSettings& Settings() const;

    /** The thickness that the end jacks give (the smaller of both), 1 to 16. */
    void ThicknessFromJacks();

    /** The drawn curve through the current control point, its length, and the rim and shadow as set. */
    void RebuildCurve();

    JYJack* LookUpEnd (int32_t id, juce::WeakReference<JYJack>& cache, bool refresh);

    /** The position of a dot at a distance along the curve. */
    juce::Point<float> PointAlong (float distance) const;

    CableMgr& layer;
    int32_t firstId = 0;
    int32_t secondId = 0;
    int32_t connectedFirstId = 0;
    int32_t connectedSecondId = 0;
    int kind = audio;
    float thickness = 8.0f;
    juce::Rectangle<int> lastRepaintedArea { 0, 0, 10000000, 10000000 };
    juce::Point<float> firstEnd, secondEnd;
    bool looseEnd = false;
    bool pathsBuilt = false;
    juce::Colour colour;
    float signalDirection = 1.0f;
    juce::Array<Dot> dots;
    juce::Path curve, rim, restCurve, shadow;
    float curveLength = 0.0f;
    bool movedAway = false;
    bool moveAwaySide = false;
    int animationDelay = 0;
    juce::Point<float> controlPoint, targetControlPoint, restControlPoint, nearestPoint;
    float sag = 1.0f;
    juce::WeakReference<JYJack> firstJack, secondJack;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cable)
};
