#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"
#include "graphics/JYImageSet.h"

class Cable;
class CableMgr;
class JYMultiJack;

/** A patch socket on the module's panel. The module makes jacks with JYHost position 198 and puts most of them on a
    platter (position 199). A jack draws itself from the module's skin, draws the plug end of its cable on top,
    starts and ends the cable drags that the cable layer carries out, offers a right-click menu for the cable's
    colour and for unplugging, and tells the module when a cable is plugged in or pulled out. The host routes no
    audio itself: a connection is only reported to the module.

    Kinds 0 to 5 in three pairs (0/1 audio, 2/3 MIDI, 4/5 poly): only partners (kind xor 1) connect; the even kind
    receives, the odd kind sends. Any kind value the module hands over is kept.

    A jack knows its cable only by the cable's control id; the cable is found in the layer's list. Without a cable
    layer (the product's cables switch off) a jack still draws and forwards its mouse events, but never has a cable
    and opens no cable menu.

    Message thread only.
*/
class JYJack : public juce::Component, public JYComponent
{
public:
    /** Built for the instance's core with its kind; the control id comes from the process-wide counter. Registers
        with the cable layer when there is one. */
    JYJack (JYCore& core, int32_t kind);

    /** Leaves the cable layer first, then the weak references to it become null. */
    ~JYJack() override;

    //==============================================================================================================
    /** The partner of a kind (kind xor 1); 2 for a value outside 0..5. */
    static int PartnerKindOf (int kind) noexcept;

    /** "midijack" for kinds 2 and 3, "polyjack" for 4 and 5, "jack" otherwise. */
    static juce::String TypeNameForKind (int kind);

    int32_t GetKind() const noexcept { return kind; }
    int GetPartnerKind() const noexcept { return PartnerKindOf (kind); }

    /** A cable plugged in (its control id) or pulled out (0): the module is told, and a platter holding the jack
        grows or shrinks (only while no cable drag runs), recording its undo step exactly when recordUndo is set.
        The same id twice does nothing. */
    void SetConnected (int32_t cableId, bool recordUndo);

    int32_t GetCableId() const noexcept { return cableId; }

    /** The plugged cable from the layer's list, or null (none, no layer, or not in the list). */
    Cable* GetCable() const;

    /** The platter holding the jack (its parent), or null. */
    JYMultiJack* GetMultiJack() const;

    /** The instance's cable layer, or null. */
    CableMgr* GetCableMgr() const;

    /** A point in the jack's coordinates in the layer's (the panel's without a layer). */
    juce::Point<float> ToCableLayerPoint (juce::Point<float> point) const;

    /** The jack's centre in the layer's coordinates (exact halves). */
    juce::Point<float> GetCentreInLayer() const;

    /** The right-click menu: the cable's colour (or the colour of new cables) and unplugging. Nothing without a
        cable layer or while the context-menu flag is off. */
    void ShowCableMenu (juce::Point<int> point);

    int GetPlugRingDiameter() const noexcept { return plugRingDiameter; }
    bool IsHovered() const noexcept { return hover; }
    bool IsDragging() const noexcept { return dragging; }

    /** Whether the right-click menus of jacks and platters open (on from construction). */
    void SetContextMenuEnabled (bool on) noexcept { contextMenuEnabled = on; }
    bool IsContextMenuEnabled() const noexcept { return contextMenuEnabled; }

    const JYImageSet& GetImages() const noexcept { return images; }

    //==============================================================================================================
    // JYComponent
    void DeleteControl() override;

    /** Loads the images from the skin section "jack" (whatever the kind); the plug ring becomes a third of the
        width for MIDI jacks and 11 otherwise. */
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return TypeNameForKind (kind); }

    /** A jack always takes the mouse: cables are dragged from it whether or not the module listens. */
    bool WantsMouseClicks() const override { return true; }

    // juce::Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    JUCE_DECLARE_WEAK_REFERENCEABLE (JYJack)

private:
    /** The module hears of the connection (position 16 at API level 2 and up, the record's 51 below). */
    void TellModuleConnected (const Cable& cable);

    /** The module hears of the disconnection (position 17, or the record's 52). */
    void TellModuleDisconnected (bool recordUndo);

    /** The mouse position forwarded as a move (x, y, modifiers), under the forwarding rules. */
    void ForwardMoveOfEvent (const juce::MouseEvent& e);

    int32_t kind = 0;
    bool dragging = false;
    int32_t cableId = 0;
    JYImageSet images;
    bool hover = false;
    int plugRingDiameter = 15;
    bool contextMenuEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYJack)
};
