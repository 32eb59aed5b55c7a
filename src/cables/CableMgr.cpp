/*
 * Owns the cables, keeps the list of registered jacks and connects the two by control id.
 * Connecting creates a cable, attaches it to its jacks and gives it a colour; removing tells the
 * jacks first and deletes the cable last. Telling a jack can set off further changes, so cables
 * and jacks are held by weak references across such calls and tested again afterwards. Painting is
 * split among child drawers for resting cables, signal dots and the cable being dragged, and
 * repaint requests are routed to the right one.
 */
#include "cables/CableMgr.h"

#include "cables/Cable.h"
#include "cables/CableMgrCableDrawer.h"
#include "cables/CableMgrSignalDrawer.h"
#include "cables/CableUndo.h"
#include "cables/DragCableDrawer.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"

#include <OxnelBinaryData.h>

CableMgr::CableMgr (JYCore& instanceCore) : core (instanceCore)
{
    // Lets clicks pass through the layer and its drawers to the components beneath.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);

    signalDotImage.SetStateImage (OxnelBinaryData::signal_dot_png, OxnelBinaryData::signal_dot_pngSize,
                                  JYImageSet::normal);

    // The dragged cables' drawer joins the layer only while a drag runs.
    dragDrawer = std::make_unique<DragCableDrawer>();

    cableDrawer = std::make_unique<CableMgrCableDrawer> (*this);
    addAndMakeVisible (*cableDrawer, 50);
    // The higher z-order, 55 against 50, puts the dots above the cables.
    signalDrawer = std::make_unique<CableMgrSignalDrawer> (*this);
    addAndMakeVisible (*signalDrawer, 55);

    plugImage = juce::Drawable::createFromImageData (OxnelBinaryData::plug_svg, OxnelBinaryData::plug_svgSize);
    midiPlugImage = juce::Drawable::createFromImageData (OxnelBinaryData::midi_plug_png,
                                                         OxnelBinaryData::midi_plug_pngSize);

    // The signal dots start at the middle speed until the preferences are applied.
    SetAnimationSpeed (0.5, false);

    auto* prefs = JYPrefs::GetInstance();
    // The sag timer runs every 20 ms when OpenGL is both available and chosen, or when the
    // preferences have no users; otherwise every 50 ms.
    const bool fast = (prefs->switches.openGL && prefs->values.UseOpenGL) || JYPrefs::GetUserCount() == 0;
    startTimer (sagTimerId, fast ? 20 : 50);
}

CableMgr::~CableMgr()
{
    // Timers stop first so that no callback meets a half-released layer. The cables go next, while
    // the jacks are still registered and the drawers exist, because removal looks up the end jacks
    // and asks for repaints.
    for (auto id : { dotStepTimerId, dotSpawnTimerId, sagTimerId })
        stopTimer (id);
    RemoveAllCables();
    if (dragDrawer != nullptr)
        dragDrawer->Clear();
    signalDrawer.reset();
    cableDrawer.reset();
    dragDrawer.reset();
    plugImage.reset();
    midiPlugImage.reset();
    signalDotImage.Clear();
    jacks.clear();
    // Cleared by hand so that weak references to the layer read null before its members are
    // destroyed.
    masterReference.clear();
}

// Gives null when any step of the way is absent: no core, no editor, no module panel, or a panel
// whose layer is of another type.
CableMgr* CableMgr::Of (const JYCore* instanceCore)
{
    if (instanceCore == nullptr)
        return nullptr;

    auto* gui = instanceCore->GetEditorSide();
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    return panel != nullptr ? dynamic_cast<CableMgr*> (panel->GetCableLayer()) : nullptr;
}

juce::UndoManager* CableMgr::GetUndoManager() const
{
    auto* gui = core.GetEditorSide();
    return gui != nullptr ? &gui->GetUndoManager() : nullptr;
}

//==================================================================================================================
// Jacks and cables

void CableMgr::RegisterJack (JYJack* jack)
{
    // A second registration of the same jack is ignored, so one removal is enough to take it out.
    if (jack != nullptr)
        jacks.addIfNotAlreadyThere (jack);
}

void CableMgr::UnregisterJack (JYJack* jack)
{
    jacks.removeFirstMatchingValue (jack);
}

JYJack* CableMgr::FindJack (int32_t controlId) const
{
    // The pointers in the list are used directly, so a jack must unregister before it is
    // destroyed.
    for (auto* jack : jacks)
        if (jack->GetId() == controlId)
            return jack;
    return nullptr;
}

Cable* CableMgr::FindCable (int32_t controlId) const
{
    for (auto* cable : cables)
        if (cable->GetId() == controlId)
            return cable;
    return nullptr;
}

Cable* CableMgr::CreateCable (int cableKind)
{
    // The array owns the cable; callers get a plain pointer that is valid only until the cable is
    // removed.
    return cables.add (new Cable (core, *this, cableKind));
}

Cable* CableMgr::Connect (int32_t jackIdA, int32_t jackIdB, bool addUndo, std::optional<juce::Colour> colour)
{
    const auto newColour = GetNewCableColor();
    const auto cableColourToUse = colour.value_or (newColour);

    // Both jacks must be there: a cable with one end in the air is no connection.
    auto* jackA = FindJack (jackIdA);
    if (jackA == nullptr || FindJack (jackIdB) == nullptr)
        return nullptr;

    // Held weakly because SetEnds notifies both jacks, and the cable may be removed before it
    // returns. The kind is taken from the first jack.
    juce::WeakReference<Cable> cable (CreateCable (Cable::CableKindForJack (jackA)));
    const bool attached = cable->SetEnds (jackIdA, jackIdB, addUndo);

    if (! attached)
    {
        // Refused (two jacks of one kind): the cable goes at once, taking its module record with it.
        if (cable != nullptr)
            cables.removeObject (cable.get(), true);
        return nullptr;
    }

    // Attached, but removed again during the notifications: there is nothing left to colour or
    // record.
    if (cable == nullptr)
        return nullptr;

    cable->SetColor (cableColourToUse);

    // UndoManager::perform runs the action at once, so the action meets a connection that already
    // exists.
    if (addUndo)
        if (auto* undoManager = GetUndoManager())
            undoManager->perform (new CableUndo (core, CableUndo::connect, jackIdA, jackIdB, cableColourToUse));

    return cable.get();
}

bool CableMgr::RemoveCable (int32_t cableId, bool addUndo)
{
    auto* found = FindCable (cableId);
    if (found == nullptr)
        return false;

    juce::WeakReference<Cable> cable (found);
    // Asked for now, while the curve still tells which area the cable covers.
    cable->RepaintArea();

    juce::WeakReference<JYJack> first (cable->GetFirstEnd());
    juce::WeakReference<JYJack> second (cable->GetSecondEnd());

    if (first != nullptr)
    {
        // Recorded before the jacks are told, while the cable still has its colour and both ends.
        // With one end missing no undo step is made, since there would be no pair to reconnect.
        if (addUndo && second != nullptr)
            if (auto* undoManager = GetUndoManager())
                undoManager->perform (new CableUndo (core, CableUndo::disconnect, first->GetId(), second->GetId(),
                                                     cable->GetColour()));

        // Tested again, because the action just performed may have removed the jack.
        if (first != nullptr)
            first->SetConnected (0, addUndo);
    }

    if (second != nullptr)
        second->SetConnected (0, addUndo);

    // The cable may have gone while the jacks were told; only a living one is deleted here.
    if (cable != nullptr)
        cables.removeObject (cable.get(), true);
    return true;
}

void CableMgr::RemoveAllCables()
{
    // Works on a copy of the list, since disconnecting a jack may change the cables array during
    // the loop.
    juce::Array<juce::WeakReference<Cable>> all;
    for (auto* cable : cables)
        all.add (cable);

    for (auto& reference : all)
    {
        if (reference == nullptr)
            continue;

        reference->RepaintArea();
        juce::WeakReference<JYJack> first (reference->GetFirstEnd());
        juce::WeakReference<JYJack> second (reference->GetSecondEnd());
        if (first != nullptr)
            first->SetConnected (0, false);
        if (second != nullptr)
            second->SetConnected (0, false);
    }

    // Deletes the cables that the disconnections left in place.
    cables.clear (true);
}

void CableMgr::UpdateAllCables()
{
    for (auto* cable : cables)
        cable->Relayout (true, false);
}

//==================================================================================================================
// Hover and mouse

void CableMgr::SetHoverJack (int32_t controlId)
{
    const auto& settings = GetCableSettings();
    // Only these two settings make a cable's look depend on the hovered jack; without them a
    // change needs no repaint.
    if (controlId != hoverJackId && (settings.hoverHighlight || settings.onlyWhileHovering))
    {
        // Both the jack being left and the one being entered repaint. Going from jack 5 to jack 8
        // repaints the cables of both, a platter's all together, so the stored id must stay
        // unchanged until after the loop.
        for (auto id : { hoverJackId, controlId })
            if (auto* jack = FindJack (id))
            {
                if (auto* platter = jack->GetMultiJack())
                    platter->RepaintCables();
                else if (auto* cable = jack->GetCable())
                    cable->RepaintArea();
            }
    }

    hoverJackId = controlId;
}

JYJack* CableMgr::GetHoverJack() const
{
    return hoverJackId != 0 ? FindJack (hoverJackId) : nullptr;
}

void CableMgr::HandlePanelMouseMove (const juce::MouseEvent& e)
{
    // Cable paths are in the layer's coordinates, so the event is converted from the component
    // that received it.
    const auto position = e.getEventRelativeTo (this).position;

    if (getLocalBounds().toFloat().contains (position) && GetCableSettings().cablesMoveAway)
    {
        juce::Array<juce::WeakReference<Cable>> all;
        for (auto* cable : cables)
            all.add (cable);

        // A cable with a loose end is skipped because it follows the drag. One that has already
        // moved away is included even when the mouse is far off, as MoveAwayFrom is also what
        // sends it back to rest.
        for (auto& reference : all)
            if (auto* cable = reference.get(); cable != nullptr && ! cable->HasLooseEnd())
                if (cable->IsMovedAway() || cable->IsNearPath (position))
                    cable->MoveAwayFrom (position);
    }

    // Click-connect mode lasts only while Ctrl is held, and the first move without it ends the
    // mode.
    if (clickConnectMode && ! e.mods.isCtrlDown())
        SetClickConnectMode (false);

    // A drag whose release never came (the jack or platter that began it went away meanwhile) ends here, as the
    // release would have ended it.
    if (! noDragInProgress && ! e.mods.isAnyMouseButtonDown())
        DropCable (position);
}

//==================================================================================================================
// Colours and settings

double CableMgr::PerceivedBrightness (juce::Colour colour) noexcept
{
    // The weights add up to 1, so white gives 1.0. Pure green gives about 0.83, red 0.49 and blue
    // only 0.26, which is why equal HSV brightness does not look equally light.
    const double r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue();
    return std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
}

juce::Colour CableMgr::GetNewCableColor()
{
    // Without random colours each new cable gets the stored colour as it is, with no brightness
    // check.
    if (! randomColour)
        return cableColour;

    auto& random = juce::Random::getSystemRandom();
    const float hue = random.nextFloat();
    const float saturation = random.nextFloat();
    const float brightness = random.nextFloat();

    auto colour = juce::Colour::fromHSV (hue, saturation, brightness, 1.0f);
    if (PerceivedBrightness (colour) >= 0.7)
        return colour;

    // Too dark a colour is first tried at brightness 0.7. If it still falls short, the loop goes
    // to full brightness and lowers the saturation by 0.05 a step: pure blue at saturation 1.0
    // stops near 0.30. At saturation 0 the colour is white, so a light enough one is reached.
    colour = juce::Colour::fromHSV (hue, saturation, 0.7f, 1.0f);

    // Deep blues and reds stay dark at that brightness: they go lighter (full brightness, less saturation, the
    // hue kept) until they read as light as the rest.
    for (float s = saturation; PerceivedBrightness (colour) < 0.7 && s >= 0.0f; s -= 0.05f)
        colour = juce::Colour::fromHSV (hue, juce::jmax (0.0f, s), 1.0f, 1.0f);

    return colour;
}

void CableMgr::SetCableColor (bool random, juce::Colour colour)
{
    randomColour = random;
    cableColour = colour;

    // Only the standalone program writes the choice to the preferences; otherwise it stays with
    // this layer.
    if (auto* prefs = JYPrefs::GetInstance(); prefs->RunsStandalone())
    {
        prefs->cableSettings.colour = colour.getARGB();
        prefs->cableSettings.randomColour = random;
    }
}

CableSettings& CableMgr::GetCableSettings()
{
    // While the preferences have users, layers share one settings object; without any, each falls
    // back to its own. Which one applies can change, so fetch it for each use instead of keeping
    // the reference.
    if (JYPrefs::GetUserCount() > 0)
        return JYPrefs::GetInstance()->cableSettings;
    return ownSettings;
}

//==================================================================================================================
// Drawing

void CableMgr::RepaintCableArea (const Cable* cable, juce::Rectangle<int> area)
{
    // The dragged cable is painted by its own drawer, so its repaints go there and those of other
    // cables to the cable drawer. The null tests matter while the drawers are being created or
    // released.
    if (cable != nullptr && cable == draggedCable.get() && dragDrawer != nullptr)
        dragDrawer->repaint (area);
    else if (cableDrawer != nullptr)
        cableDrawer->RepaintArea (area);
}

void CableMgr::RepaintSignalArea (juce::Rectangle<int> area)
{
    if (signalDrawer != nullptr)
        signalDrawer->repaint (area);
}

const juce::Drawable* CableMgr::GetPlugImage (int cableKind) const noexcept
{
    return cableKind == 1 ? midiPlugImage.get() : plugImage.get();
}

Cable* CableMgr::GetDraggedCable() const noexcept
{
    return draggedCable.get();
}

//==================================================================================================================
// juce::Component and timers

void CableMgr::mouseUp (const juce::MouseEvent& e)
{
    // Releasing the button anywhere but on a jack or platter leaves click-connect mode, unless
    // Ctrl is held. The original component is tested because the event may have been passed on
    // from another one.
    if (! clickConnectMode || e.mods.isCtrlDown())
        return;

    auto* origin = e.originalComponent;
    if (dynamic_cast<JYJack*> (origin) == nullptr && dynamic_cast<JYMultiJack*> (origin) == nullptr)
        SetClickConnectMode (false);
}

void CableMgr::setVisible (bool shouldBeVisible)
{
    // Passes on real changes only, so repeated calls with the same value do nothing.
    if (shouldBeVisible != isVisible())
        juce::Component::setVisible (shouldBeVisible);
}

void CableMgr::resized()
{
    // Both drawers cover the whole layer from its origin, so cable paths and repaint areas need no
    // conversion between them. The tests allow a resize while a drawer does not exist.
    if (cableDrawer != nullptr)
        cableDrawer->setBounds (getLocalBounds());
    if (signalDrawer != nullptr)
        signalDrawer->setBounds (getLocalBounds());
}
