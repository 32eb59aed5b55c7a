/*
 * Turns mouse input on a jack into requests to the cable layer, and passes connection changes on
 * to the module and to the platter around the jack. Cables are made either by dragging or by
 * clicking with Ctrl held, and the click mode shuts out the drag while it is on. SetConnected
 * stores the new cable id before it tells anyone, so lookups during those calls already see the
 * new state. Menus and drops can destroy the jack in the middle of a handler, which is why those
 * handlers test a weak reference before touching it again.
 */
#include "cables/JYJack.h"

#include "cables/Cable.h"
#include "cables/CableMenu.h"
#include "cables/CableMgr.h"
#include "cables/CableUndo.h"
#include "cables/JYMultiJack.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleControlOwnerCalls.h"
#include "core/ModuleObject.h"
#include "controls/PanelEditorSide.h"
#include "graphics/UiHelpers.h"

JYJack::JYJack (JYCore& instanceCore, int32_t jackKind)
    : JYComponent (&instanceCore, this),
      kind (jackKind),
      images (this, {})
{
    // The painted picture is cached, so a change of state shows only after a repaint().
    setBufferedToImage (true);
    UpdateMouseInterception();

    if (auto* layer = CableMgr::Of (&instanceCore))
        layer->RegisterJack (this);
}

JYJack::~JYJack()
{
    if (auto* layer = CableMgr::Of (GetCore()))
        layer->UnregisterJack (this);

    masterReference.clear();
}

void JYJack::DeleteControl()
{
    // The object deletes itself here, so neither this method nor its caller may use the jack
    // afterwards.
    GetSkin().Clear();
    delete this;
}

//==================================================================================================================
// Kinds

int JYJack::PartnerKindOf (int jackKind) noexcept
{
    // Flipping the lowest bit swaps the two kinds of a pair: 4 gives 5 and 5 gives 4. A kind such
    // as 7 fails the range test and gives 2.
    return jackKind >= 0 && jackKind <= 5 ? (jackKind ^ 1) : 2;
}

juce::String JYJack::TypeNameForKind (int jackKind)
{
    if (jackKind == 2 || jackKind == 3)
        return "midijack";
    if (jackKind == 4 || jackKind == 5)
        return "polyjack";
    return "jack";
}

void JYJack::ApplySkin (ComponentSkin& skinToApply)
{
    images.LoadFromSkin (skinToApply, "jack");
    // The width is read at this moment and divided as an integer, so a MIDI jack 40 wide gets 13;
    // a later resize does not change it.
    plugRingDiameter = (kind == 2 || kind == 3) ? getWidth() / 3 : 11;
    repaint();
}

//==================================================================================================================
// Finding the neighbours

CableMgr* JYJack::GetCableMgr() const
{
    return CableMgr::Of (GetCore());
}

Cable* JYJack::GetCable() const
{
    // Zero and negative ids mean no cable and are not looked up.
    if (cableId <= 0)
        return nullptr;

    auto* layer = GetCableMgr();
    return layer != nullptr ? layer->FindCable (cableId) : nullptr;
}

JYMultiJack* JYJack::GetMultiJack() const
{
    return dynamic_cast<JYMultiJack*> (getParentComponent());
}

juce::Point<float> JYJack::ToCableLayerPoint (juce::Point<float> point) const
{
    juce::Component* space = GetCableMgr();
    if (space == nullptr)
        space = GetPanel();
    return space != nullptr ? space->getLocalPoint (this, point) : point;
}

juce::Point<float> JYJack::GetCentreInLayer() const
{
    // Halving as float keeps the fraction: a jack 25 wide at x = 100 in the layer has its centre
    // at 112.5.
    return ToCableLayerPoint ({ 0.0f, 0.0f }) + juce::Point<float> ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
}

//==================================================================================================================
// Connecting

void JYJack::SetConnected (int32_t newCableId, bool recordUndo)
{
    if (newCableId == cableId)
        return;

    cableId = newCableId;
    auto* parent = getParentComponent();

    if (newCableId != 0)
    {
        // The cable must already be in the layer's list; if it is not found, neither the module
        // nor the platter hears of the connection.
        if (auto* cable = GetCable())
        {
            TellModuleConnected (*cable);

            if (auto* platter = GetMultiJack())
                platter->JackConnected (recordUndo);
        }
    }
    else
    {
        TellModuleDisconnected (recordUndo);

        if (auto* platter = GetMultiJack())
            platter->JackDisconnected (GetId(), recordUndo);
    }

    repaint();
    if (parent != nullptr)
        parent->repaint();
}

void JYJack::TellModuleConnected (const Cable& cable)
{
    auto* instance = GetCore();
    if (instance == nullptr)
        return;

    // Above level 1 the module object gets the call with the jack's owner as an argument. At lower
    // levels the call goes to the jack's owner itself, and it needs the cable's owner as well.
    if (instance->apiLevel > 1)
    {
        if (instance->module != nullptr)
            instance->module->JackConnected (GetOwner(), cable.GetOwner());
    }
    else if (GetOwner() != nullptr && cable.GetOwner() != nullptr)
    {
        GetOwner()->JackConnected (cable.GetOwner());
    }
}

void JYJack::TellModuleDisconnected (bool recordUndo)
{
    auto* instance = GetCore();
    if (instance == nullptr)
        return;

    if (instance->apiLevel > 1)
    {
        if (instance->module != nullptr)
            instance->module->JackDisconnected (GetOwner(), recordUndo ? 1 : 0);
    }
    else if (GetOwner() != nullptr)
    {
        OwnerCalls::JackDisconnected (*GetOwner(), recordUndo ? 1 : 0);
    }
}

//==================================================================================================================
// Mouse

void JYJack::ForwardMoveOfEvent (const juce::MouseEvent& e)
{
    ForwardMouseMove (e);
}

void JYJack::mouseDown (const juce::MouseEvent& e)
{
    // Each press starts afresh, even if the release of an earlier drag never arrived.
    dragging = false;

    // Switching the mode on at the press makes mouseDrag leave the cable alone and mouseUp connect
    // by click.
    if (! IsPopupMenuTrigger (e) && e.mods.isCtrlDown())
        if (auto* layer = GetCableMgr())
            layer->SetClickConnectMode (true);

    ForwardMouseDown (e);
}

void JYJack::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* layer = GetCableMgr(); layer != nullptr && ! IsPopupMenuTrigger (e) && ! layer->IsClickConnectMode())
    {
        const auto position = ToCableLayerPoint (e.position);
        // The first drag event creates the drag in the layer, and the later ones only move it.
        if (! dragging)
        {
            dragging = true;
            layer->StartCableDrag (this, position, false);
        }
        else
        {
            layer->UpdateCableDrag (position, e);
        }
    }

    ForwardMoveOfEvent (e);
}

void JYJack::mouseUp (const juce::MouseEvent& e)
{
    juce::WeakReference<JYJack> self (this);

    if (IsPopupMenuTrigger (e))
    {
        ShowCableMenu (e.getMouseDownPosition());
    }
    else if (auto* layer = GetCableMgr())
    {
        if (layer->IsClickConnectMode())
        {
            layer->ClickConnect (this);
            // While Ctrl stays down the mode remains on, so several jacks can be clicked in turn;
            // modifierKeysChanged ends it when the key is let go.
            if (! e.mods.isCtrlDown())
                layer->SetClickConnectMode (false);
        }
        else if (dragging)
        {
            // Cleared before the drop, because the jack may no longer exist when DropCable
            // returns.
            dragging = false;
            layer->DropCable (ToCableLayerPoint (e.position));
        }
    }

    // The menu or the drop may have taken the jack away.
    if (self != nullptr)
        ForwardMouseUp (e);
}

void JYJack::mouseMove (const juce::MouseEvent& e)
{
    // With a button held, the layer keeps its present hover jack.
    if (! e.mods.isAnyMouseButtonDown())
        if (auto* layer = GetCableMgr())
            layer->SetHoverJack (GetId());

    ForwardMoveOfEvent (e);
}

void JYJack::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    hover = true;
    repaint();

    if (! dragging)
        if (auto* layer = GetCableMgr())
            layer->SetHoverJack (GetId());
}

void JYJack::mouseExit (const juce::MouseEvent& e)
{
    if (isEnabled())
    {
        hover = false;
        repaint();

        // During a drag from this jack the layer's hover jack is left alone; otherwise 0 clears
        // it.
        if (! dragging)
            if (auto* layer = GetCableMgr())
                layer->SetHoverJack (0);
    }

    ForwardMouseExit (e);
}

void JYJack::mouseDoubleClick (const juce::MouseEvent& e)
{
    ForwardDoubleClick (e);
}

void JYJack::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (auto* layer = GetCableMgr(); layer != nullptr && ! modifiers.isCtrlDown() && layer->IsClickConnectMode())
        layer->SetClickConnectMode (false);
}

void JYJack::enablementChanged()
{
    repaint();
}

//==================================================================================================================
// Painting

void JYJack::paint (juce::Graphics& g)
{
    // Disabled wins over hover, so a jack disabled under the mouse does not look active.
    const int state = ! isEnabled() ? JYImageSet::disabled : (hover ? JYImageSet::hover : JYImageSet::normal);
    images.Draw (g, state);

    // Comparing ids selects the plugged end: if this jack is the cable's first, the flags are true
    // and false.
    if (auto* cable = GetCable())
        cable->DrawEnds (g, cable->GetFirstId() == GetId(), cable->GetSecondId() == GetId(), true);
}

//==================================================================================================================
// Cable menu

void JYJack::ShowCableMenu (juce::Point<int> point)
{
    auto* layer = GetCableMgr();
    auto* panel = GetPanel();
    if (! contextMenuEnabled || layer == nullptr || panel == nullptr)
        return;

    juce::WeakReference<JYJack> self (this);
    const auto choice = CableMenu::Show (*panel, *this, point, GetCable() != nullptr, "Disconnect Cable");

    // The modal loop may have deleted the jack (or the whole instance): nothing of it is touched then.
    if (self == nullptr)
        return;

    // Fetched again because the layer may have changed while the menu was open.
    layer = GetCableMgr();
    auto* undoManager = layer != nullptr ? layer->GetUndoManager() : nullptr;

    if (choice.result == CableMenu::colourChosen && layer != nullptr)
    {
        if (auto* cable = GetCable())
        {
            if (undoManager != nullptr)
            {
                // A new transaction makes the colour change an undo step of its own. The undo
                // manager takes ownership of the action and performs it at once, so the colour is
                // not set separately.
                undoManager->beginNewTransaction ("Set Cable Color");
                undoManager->perform (new CableUndo (*GetCore(), *cable, choice.colour));
            }
            else
            {
                cable->SetColor (choice.colour);
            }
        }
        else
        {
            // With no cable plugged in, the choice applies to cables made later.
            CableMenu::SetColourOfNewCables (*layer, GetEditorSide(), choice);
        }
    }
    else if (choice.result == CableMenu::disconnect && layer != nullptr && GetCable() != nullptr)
    {
        // Opened before the removal, so that whatever the removal records falls under this name.
        if (undoManager != nullptr)
            undoManager->beginNewTransaction ("Disconnect Cable");
        layer->RemoveCable (cableId, true);
    }

    // Performing the action or removing the cable may also have deleted the jack.
    if (self == nullptr)
        return;

    // The mouse may have moved while the menu was open, so hover is worked out from its actual
    // position.
    hover = getLocalBounds().contains (getMouseXYRelative());
    repaint();
}
