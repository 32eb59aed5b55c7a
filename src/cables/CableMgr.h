#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/CableLayerHooks.h"
#include "core/JYPrefs.h"
#include "graphics/JYImageSet.h"

class Cable;
class CableMgrCableDrawer;
class CableMgrSignalDrawer;
class DragCableDrawer;
class JYCore;
class JYJack;
class JYMultiJack;

/** The cable layer of one instance: a transparent component over the whole module panel that owns every Cable,
    knows every JYJack, and carries out what the player does with patch cables (making, removing, colouring,
    hovering) together with the undo steps for it.

    The panel owns the layer (JYContainer::SetCableLayer); GuiManager makes it when the product's cables switch is
    on. Jacks register themselves with it when they are made and leave it when they go; cables ask it for the
    settings in use and for their jacks; the undo steps call Connect and RemoveCable.

    The layer and its drawer never take mouse clicks or keyboard focus: clicks fall through to the panel's controls,
    and mouse events reach the layer only when jacks, platters, the panel and the controls hand them over.

    Message thread only: mouse handlers, timers, undo and redo all run there. The layer takes no lock.
*/
class CableMgr : public juce::Component, public juce::MultiTimer, public CableLayerHooks
{
public:
    /** Kind value that stands for no kind (the remembered kind of click-to-connect when nothing is remembered). */
    static constexpr int noKind = 6;

    /** The colour of new cables while random colour is off, until the player picks one. */
    static constexpr juce::uint32 defaultCableColour = 0xFFF0EB26;

    /** Timer 0 moves the signal dots, timer 1 starts new dots, timer 2 steps every cable's sag animation. */
    static constexpr int dotStepTimerId = 0;
    static constexpr int dotSpawnTimerId = 1;
    static constexpr int sagTimerId = 2;

    explicit CableMgr (JYCore& core);

    /** The cable layer of an instance (held by its panel), or null: no panel, or the cables switch off. */
    static CableMgr* Of (const JYCore* core);

    /** Removes every cable (jacks told, no undo), then lets the drawers and the images go. */
    ~CableMgr() override;

    //==============================================================================================================
    // Jacks

    /** Appends a jack unless it is already registered (jacks register themselves when they are made). */
    void RegisterJack (JYJack* jack);

    /** Removes a jack; one that is not registered changes nothing. */
    void UnregisterJack (JYJack* jack);

    /** The first registered jack with this control id, or null. */
    JYJack* FindJack (int32_t controlId) const;

    const juce::Array<JYJack*>& GetJacks() const noexcept { return jacks; }

    //==============================================================================================================
    // Cables

    /** The first cable with this control id, or null. */
    Cable* FindCable (int32_t controlId) const;

    /** Makes a cable of a cable kind (0 audio, 1 MIDI, 2 poly) and appends it to the list. */
    Cable* CreateCable (int cableKind);

    /** Connects two registered jacks with a new cable in the given colour (a new cable colour without one). The
        cable kind follows jack A's kind. With addUndo a connect step is recorded, and a platter that grows for it
        records its own step. Null when jack A is not registered, or when the cable refuses the two jacks (two jacks
        of one kind): such a cable is deleted at once (its module record released) and no step is recorded. */
    Cable* Connect (int32_t jackIdA, int32_t jackIdB, bool addUndo, std::optional<juce::Colour> colour = std::nullopt);

    /** Removes a cable: its area is repainted; with addUndo a disconnect step naming both jacks is recorded while
        it is still connected; both jacks are told; the cable is deleted. False when no cable has the id. */
    bool RemoveCable (int32_t cableId, bool addUndo);

    /** Removes every cable: each one's jacks are told, without undo, then all cables are deleted. Records no
        undo step. */
    void RemoveAllCables() override;

    const juce::OwnedArray<Cable>& GetCables() const noexcept { return cables; }

    /** Asks every cable once to lay itself out again (only cables whose jacks moved are rebuilt). */
    void UpdateAllCables();

    //==============================================================================================================
    // Hover and mouse

    /** The jack under the mouse (0: none). Platters that hold the old and the new hover jack repaint their cables
        when the hovered jack's cables are drawn differently. */
    void SetHoverJack (int32_t controlId);

    /** The hovered jack, or null when none is hovered or it is no longer registered. */
    JYJack* GetHoverJack() const;
    int32_t GetHoverJackId() const noexcept { return hoverJackId; }

    /** A move over the panel, a control that lets cables step aside, or a platter: with "CablesMoveAway" on, each
        cable without a loose end that is moving away or lies within 20 pixels of the mouse steps aside; then
        click-to-connect ends when Ctrl is up. */
    void HandlePanelMouseMove (const juce::MouseEvent& e) override;

    //==============================================================================================================
    // Colours and display values

    /** The colour of the next cable: the layer's colour, or with random colour on a random opaque colour whose
        perceived brightness is at least 0.7. */
    juce::Colour GetNewCableColor();

    /** Stores the random flag and the colour of new cables; in the standalone application also in the shared
        settings. */
    void SetCableColor (bool random, juce::Colour colour);

    bool IsRandomCableColor() const noexcept { return randomColour; }
    juce::Colour GetCableColour() const noexcept { return cableColour; }
    float GetTransparencyLevel() const noexcept { return cableOpacity; }
    bool IsShowingCables() const noexcept { return showCables; }

    /** The opacity of every cable, 0 to 1 (a value that is no finite number changes nothing); in the standalone
        application also the shared "TransparencyLevel". The cable drawing is rebuilt from scratch. */
    void SetTransparencyLevel (double level);

    /** Shows or hides the cables (the hovered jack's cables still show while "TransButCurJack" is on); in the
        standalone application also the shared "ShowingCables". Nothing happens when the value does not change. */
    void SetShowCables (bool show);

    /** The signal animation speed, 0 to 1 (stored as "Antensity" with store). Below 0.01 the signal dots stop;
        otherwise new dots start every (1 - 0.8 s) x 2000 + 90 ms and travel at 0.8 s x 230 + 60 pixels a second.
        While dots are being started the new period takes over at the next start. A speed that is no finite number
        changes nothing. */
    void SetAnimationSpeed (double speed, bool store);

    /** The thickness factor, 0.1 to 1, stored in the settings in use; every cable is laid out again. A value that is
        no finite number changes nothing. */
    void SetCableThickness (double thickness);

    /** Whether the period of the dot-starting timer changes at its next tick. */
    bool IsAnimationRestartPending() const noexcept { return animationRestartPending; }

    //==============================================================================================================
    // Settings and saved cables

    /** Appends the node "cableMgr" with the layer's opacity, random flag, colour and show flag to a plug-in state. */
    void WriteSettings (juce::ValueTree& state) const;

    /** Takes the layer's display values from the plug-in state's "cableMgr" node; without one nothing changes. */
    void ReadSettings (const juce::ValueTree& state);

    /** Follows the preferences: animation speed and thickness, and in the standalone application the shared
        display values. */
    void ApplyPrefs();

    /** Appends one "cable_<position>" child per cable whose both ends sit on platters. The number of cables
        visited. */
    int SaveCables (juce::ValueTree& cablesNode);

    /** Connects the cables that a "cables" node describes, without undo; the ones that cannot be connected are
        logged and left out. */
    void LoadCables (const juce::ValueTree& cablesNode);

    /** A colour as the lower-case hexadecimal digits of its ARGB value without leading zeros. */
    static juce::String ColourToText (juce::Colour colour);

    /** A colour from every hexadecimal digit of a text, in order (other characters skipped), kept to 32 bits. */
    static juce::Colour ColourFromText (const juce::String& text);

    /** The perceived brightness of a colour, 0 to 1 (0.241, 0.691 and 0.068 weights of the squared channels). */
    static double PerceivedBrightness (juce::Colour colour) noexcept;

    /** The cable settings in use: the shared ones of the preferences while any instance lives, else the layer's
        own copy. */
    CableSettings& GetCableSettings();

    //==============================================================================================================
    // Drawing

    /** Repaints an area of the layer's cable drawing (the drag drawing for the dragged cable). */
    void RepaintCableArea (const Cable* cable, juce::Rectangle<int> area);

    /** Repaints an area of the signal-dot drawing. */
    void RepaintSignalArea (juce::Rectangle<int> area);

    /** The plug picture of a cable kind: the MIDI plug for kind 1, the other plug otherwise; null when missing. */
    const juce::Drawable* GetPlugImage (int cableKind) const noexcept;

    /** The picture of a signal dot. */
    JYImageSet& GetSignalDotImage() noexcept { return signalDotImage; }

    /** How often the signal dots step, in milliseconds. */
    int GetDotStepPeriodMs() const noexcept { return dotStepPeriodMs; }

    /** The drawer that paints every cable (a child of the layer). */
    CableMgrCableDrawer& GetCableDrawer() noexcept { return *cableDrawer; }

    /** The drawer that paints the signal dots (a child of the layer). */
    CableMgrSignalDrawer& GetSignalDrawer() noexcept { return *signalDrawer; }

    /** The drawer of the dragged cables (a child of the layer only during a drag). */
    DragCableDrawer& GetDragDrawer() noexcept { return *dragDrawer; }

    //==============================================================================================================
    // Dragging and click-to-connect. The jacks and platters call these from their mouse handlers with positions in
    // the layer's coordinates.

    void StartCableDrag (JYJack* jack, juce::Point<float> position, bool withPlatterCables);
    void UpdateCableDrag (juce::Point<float> position, const juce::MouseEvent& e);
    void DropCable (juce::Point<float> position);

    /** Click-to-connect on or off. Entering begins an undo transaction "Connect Cable"; leaving forgets the first
        end chosen and enables the platters dimmed for it. */
    void SetClickConnectMode (bool on);
    bool IsClickConnectMode() const noexcept { return clickConnectMode; }
    void ClickConnect (JYJack* jack);
    void ClickConnectPlatter (JYMultiJack* platter);

    /** Dims (disables) the closed platters that cannot take a cable from the jack (the drag anchor without one),
        or, off, enables again the platters dimmed here. */
    void HighlightCompatibleMultiJacks (bool on, JYJack* jack = nullptr);

    /** False while a cable drag runs: platters then neither grow nor shrink on their own. */
    bool IsNoDragInProgress() const noexcept { return noDragInProgress; }

    Cable* GetDraggedCable() const noexcept;
    JYJack* GetDragAnchor() const noexcept { return dragAnchor.get(); }
    bool ArePlattersDimmed() const noexcept { return plattersDimmed; }

    //==============================================================================================================
    /** GuiManager's undo manager, or null before the user interface is built. */
    juce::UndoManager* GetUndoManager() const;

    JYCore& GetCore() const noexcept { return core; }

    //==============================================================================================================
    // juce::Component
    void mouseUp (const juce::MouseEvent& e) override;
    void setVisible (bool shouldBeVisible) override;
    void resized() override;

    // juce::MultiTimer
    void timerCallback (int timerId) override;

private:
    /** The drawn area of a cable repainted, then both its jacks told it is gone (the flag handed on), then the
        cable deleted. */
    void DetachAndDelete (Cable* cable, bool recordUndo);

    /** Loosens the end of a cable that sits in a jack: the other end stays plugged and becomes the anchor. */
    JYJack* LoosenEnd (Cable& cable, JYJack& jack);

    /** The jack a drop or a hover at a layer position lands on (a platter's first free jack); full is set to a
        closed platter there that has no free jack. */
    JYJack* JackAtPosition (juce::Point<float> position, JYMultiJack** full, bool forDrop);

    /** One dragged cable dropped at a position (the drop's step 2). */
    void DropOneCable (Cable& cable, juce::Point<float> position);

    /** The cable drawer's image buffering dropped and made again, so that the next paint draws everything. */
    void RebuildCableImage();

    /** Tells the editor hub to scroll its viewport while a drag nears its edges (or to stop). */
    void SetAutoScroll (bool on);

    /** The saved jack of one end: the platter named, grown to hold the index when needed, and its jack there. */
    JYJack* FindSavedJack (const juce::String& platterName, int index);

    JYCore& core;
    float cableOpacity = 0.8f;
    bool randomColour = true;
    juce::Colour cableColour { defaultCableColour };
    bool showCables = true;
    juce::OwnedArray<Cable> cables;
    juce::Array<JYJack*> jacks;
    juce::WeakReference<Cable> draggedCable;
    bool plattersDimmed = false;
    bool newCable = false;
    juce::WeakReference<JYJack> dragAnchor;
    juce::WeakReference<JYMultiJack> dragHoverPlatter;
    std::unique_ptr<CableMgrSignalDrawer> signalDrawer;
    std::unique_ptr<DragCableDrawer> dragDrawer;
    bool noDragInProgress = true;
    int32_t hoverJackId = 0;
    std::unique_ptr<juce::Drawable> plugImage;
    std::unique_ptr<juce::Drawable> midiPlugImage;
    bool animationRestartPending = false;
    JYImageSet signalDotImage;
    bool clickConnectMode = false;
    int rememberedKind = noKind;
    juce::WeakReference<JYJack> rememberedJack;
    juce::WeakReference<JYMultiJack> rememberedPlatter;
    juce::Point<float> dragStartPosition;
    int dotStepPeriodMs = 150;
    CableSettings ownSettings;
    std::unique_ptr<CableMgrCableDrawer> cableDrawer;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CableMgr)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CableMgr)
};
