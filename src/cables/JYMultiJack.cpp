/*
 * Keeps the list of jacks a platter owns, changes its length as cables come and go, and runs the
 * cable menu. New jacks are requested from the owning module and then looked up here by id; free
 * jacks are taken out of the list and parked until a timer deletes them. Jacks are held by weak
 * references, so loops test an entry for null before using it. Requests for jacks and the modal
 * menu may end with the platter deleted, so a weak reference to the platter is tested after them.
 */
#include "cables/JYMultiJack.h"

#include "cables/Cable.h"
#include "cables/CableMenu.h"
#include "cables/CableMgr.h"
#include "cables/CableUndo.h"
#include "cables/JYJack.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleControlOwnerCalls.h"
#include "controls/PanelEditorSide.h"

JYMultiJack::JYMultiJack (JYCore& instanceCore, int32_t platterKind)
    : JYComponent (&instanceCore, this),
      images (this, {}),
      platterImages (this, "jackplatter"),
      kind (platterKind)
{
    UpdateMouseInterception();
    // The platter listens to itself: each change of its bounds reaches componentMovedOrResized,
    // which lays its cables out again.
    addComponentListener (this);
    setBufferedToImage (true);
}

JYMultiJack::~JYMultiJack()
{
    stopTimer (delayedOpenTimer);
    stopTimer (animationTimer);
    stopTimer (closeCheckTimer);
    stopTimer (deletionTimer);
    removeComponentListener (this);

    // Copies: a jack's destruction may reach back into the platter's lists.
    const auto contained = jacks;
    const auto waiting = awaitingDeletion;
    // Both members are emptied before the first delete, so a jack that calls back finds no entry
    // for itself or for a jack already deleted.
    jacks.clear();
    awaitingDeletion.clear();

    for (auto& reference : contained)
        if (auto* jack = reference.get())
        {
            removeChildComponent (jack);
            delete jack;
        }

    for (auto& reference : waiting)
        delete reference.get();

    // Weak references to the platter turn null only here, after the jacks are gone. The checks of
    // self in the growing methods and in ShowCableMenu depend on this.
    masterReference.clear();
}

void JYMultiJack::DeleteControl()
{
    GetSkin().Clear();
    // No member may be touched after this, by this method or by its caller.
    delete this;
}

CableMgr* JYMultiJack::GetCableMgr() const
{
    return CableMgr::Of (GetCore());
}

juce::String JYMultiJack::GetTypeName() const
{
    return JYJack::TypeNameForKind (kind);
}

void JYMultiJack::SetName (const juce::String& name)
{
    JYComponent::SetName (name);
    for (auto& reference : jacks)
        if (auto* jack = reference.get())
            jack->SetName (name);
}

void JYMultiJack::ApplySkin (ComponentSkin& skinToApply)
{
    images.LoadFromSkin (skinToApply, "jack");
    for (auto& reference : jacks)
        if (auto* jack = reference.get())
            jack->ApplySkin (skinToApply);
    repaint();
}

int JYMultiJack::GetPartnerKind() const
{
    auto* first = GetJack (0);
    // The first jack's kind wins over the platter's own; the own kind serves only while the
    // platter has no jack.
    return JYJack::PartnerKindOf (first != nullptr ? first->GetKind() : kind);
}

juce::String JYMultiJack::getTooltip()
{
    return GetValueText();
}

//==================================================================================================================
// The jack list

void JYMultiJack::AddJack (JYJack* jack)
{
    if (jack == nullptr)
        return;

    jack->setVisible (false);
    const int previousCount = jacks.size();
    jacks.add (jack);
    addChildComponent (jack, previousCount);
    jack->setTopLeftPosition (0, 0);

    auto* first = GetJack (0);
    if (! GetSkin().GetId().IsZero())
    {
        if (first != nullptr && first != jack)
            jack->setSize (first->getWidth(), first->getHeight());
        jack->ApplySkin (GetSkin());
    }

    // A jack without a size takes what a closed platter gives its jacks (see resized).
    if (jack->getWidth() == 0)
    {
        // An open or moving platter has the size of the enlarged circle, which would be wrong for
        // a jack. If the first jack has no size to copy either, the new one stays at width 0 until
        // resized() runs with the platter closed.
        if (first != nullptr && first != jack && first->getWidth() > 0)
            jack->setSize (first->getWidth(), first->getHeight());
        else if (! open && ! animating)
            jack->setSize (getWidth(), getHeight());
    }
}

JYJack* JYMultiJack::GetJack (int index) const
{
    return juce::isPositiveAndBelow (index, jacks.size()) ? jacks.getReference (index).get() : nullptr;
}

int JYMultiJack::IndexOfJack (const JYJack* jack) const
{
    for (int i = 0; i < jacks.size(); ++i)
        if (jacks.getReference (i).get() == jack)
            return i;
    return -1;
}

JYJack* JYMultiJack::FindJackById (int32_t jackId) const
{
    for (auto& reference : jacks)
        if (auto* jack = reference.get(); jack != nullptr && jack->GetId() == jackId)
            return jack;
    return nullptr;
}

bool JYMultiJack::MoveJack (JYJack* jack, int index)
{
    const int current = IndexOfJack (jack);
    if (current < 0 || ! juce::isPositiveAndBelow (index, jacks.size()) || index == current)
        return false;

    // Moving the first of A, B, C, D to index 2 gives B, C, A, D.
    jacks.move (current, index);
    return true;
}

int JYMultiJack::CountUsedJacks() const
{
    int used = 0;
    for (auto& reference : jacks)
        if (auto* jack = reference.get(); jack != nullptr && jack->GetCable() != nullptr)
            ++used;
    return used;
}

bool JYMultiJack::HasAnyCable() const
{
    return FirstConnectedJack() != nullptr;
}

JYJack* JYMultiJack::FirstConnectedJack() const
{
    for (auto& reference : jacks)
        if (auto* jack = reference.get(); jack != nullptr && jack->GetCable() != nullptr)
            return jack;
    return nullptr;
}

JYJack* JYMultiJack::FindFreeJack()
{
    for (auto& reference : jacks)
        if (auto* jack = reference.get(); jack != nullptr && jack->GetCable() == nullptr)
            return jack;
    // The search can therefore change the platter: with no free jack left, it asks the module for
    // one and records an undo step. The result is null when that fails.
    return GrowForNewCable (true);
}

//==================================================================================================================
// Growing and shrinking

JYJack* JYMultiJack::GrowForNewCable (bool recordUndo)
{
    auto* controlOwner = GetOwner();
    if (controlOwner == nullptr)
        return nullptr;

    juce::WeakReference<JYMultiJack> self (this);
    const int32_t newId = OwnerCalls::AddPlatterJack (*controlOwner, recordUndo);
    // The platter may have been deleted during the call, so self is tested before the list is
    // read. An id of 0 or less counts as no jack.
    if (self == nullptr || newId <= 0)
        return nullptr;

    // The jack is looked up in the platter's own list, so one that the module placed elsewhere
    // gives null and records no undo step.
    auto* jack = FindJackById (newId);
    if (jack != nullptr && recordUndo)
        if (auto* layer = GetCableMgr())
            if (auto* undoManager = layer->GetUndoManager())
                undoManager->perform (new MultiJackUndo (*GetCore(), MultiJackUndo::jackAdded, *jack));

    return jack;
}

bool JYMultiJack::RemoveFreeJack (int32_t jackId, bool recordUndo)
{
    auto* jack = FindJackById (jackId);
    if (jack == nullptr)
        return false;

    juce::WeakReference<JYJack> jackReference (jack);
    bool answer = false;
    if (auto* controlOwner = GetOwner())
        answer = OwnerCalls::PlatterJackRemoved (*controlOwner, jackId);

    // The module may delete the jack while it is being told. Then there is nothing left to record,
    // unregister or park, and only the answer is passed on.
    if (jackReference == nullptr)
        return answer;

    if (recordUndo)
        if (auto* layer = GetCableMgr())
            if (auto* undoManager = layer->GetUndoManager())
                undoManager->perform (new MultiJackUndo (*GetCore(), MultiJackUndo::jackRemoved, *jack));

    // The jack leaves everything that finds jacks at once: a jack made again under its id within the next 200 ms
    // is the only one found.
    if (auto* panel = GetPanel())
        panel->UnregisterComponent (jack);
    if (auto* layer = GetCableMgr())
        layer->UnregisterJack (jack);

    removeChildComponent (jack);
    jacks.removeFirstMatchingValue (jackReference);
    awaitingDeletion.add (jackReference);
    // A running timer is not restarted, and its callback deletes all parked jacks together. With
    // one jack taken off at 0 ms and another at 150 ms, both go at about 200 ms.
    if (! isTimerRunning (deletionTimer))
        startTimer (deletionTimer, 200);

    return answer;
}

void JYMultiJack::EnsureJackCount (int n)
{
    auto* controlOwner = GetOwner();
    if (controlOwner == nullptr)
        return;

    juce::WeakReference<JYMultiJack> self (this);
    // The number is fixed before the first request, so a request that brings no jack is not
    // repeated. With 5 jacks, n = 8 makes 3 requests and n = 200 makes 123; an n below the present
    // count makes none.
    const int missing = juce::jmin (n, maxJacks) - jacks.size();
    for (int i = 0; i < missing && self != nullptr; ++i)
        OwnerCalls::AddPlatterJack (*controlOwner, false);
}

void JYMultiJack::JackConnected (bool recordUndo)
{
    auto* layer = GetCableMgr();
    // With 4 jacks and all 4 used a fifth is requested; with 3 used the free one is enough. During
    // a drag nothing is requested.
    if (layer != nullptr && layer->IsNoDragInProgress() && CountUsedJacks() >= jacks.size())
        GrowForNewCable (recordUndo);
}

void JYMultiJack::JackDisconnected (int32_t jackId, bool recordUndo)
{
    auto* layer = GetCableMgr();
    // Counting one more than the used jacks keeps a free one. With 8 jacks and 6 used, 7 < 8 lets
    // this jack go and leaves 7; with 7 used, 8 < 8 fails and it stays.
    if (layer != nullptr && layer->IsNoDragInProgress() && jacks.size() > 6 && CountUsedJacks() + 1 < jacks.size())
        RemoveFreeJack (jackId, recordUndo);
}

void JYMultiJack::GiveJackId (JYJack& jack, int32_t id)
{
    // A jack taken off under that id and still waiting for its deletion goes now: one id, one live jack.
    for (int i = awaitingDeletion.size(); --i >= 0;)
        if (auto* waiting = awaitingDeletion.getReference (i).get(); waiting != nullptr && waiting->GetId() == id)
        {
            awaitingDeletion.remove (i);
            delete waiting;
        }

    auto* panel = GetPanel();
    // Only a jack that the panel finds under its present id is entered again. A jack that was not
    // registered just changes its id and stays unregistered.
    const bool registered = panel != nullptr && panel->FindComponentById (jack.GetId()).get() == &jack;

    if (registered)
        panel->UnregisterComponent (&jack);
    jack.SetId (id);
    if (registered)
        panel->RegisterComponent (&jack);
}

//==================================================================================================================
// Cables of the platter

void JYMultiJack::RepaintCables()
{
    for (auto& reference : jacks)
        if (auto* jack = reference.get())
            if (auto* cable = jack->GetCable())
                cable->RepaintArea();
    repaint();
}

void JYMultiJack::RelayoutCables()
{
    const bool animate = GetCableMgr() != nullptr && GetCableMgr()->GetCableSettings().animateCables;
    for (auto& reference : jacks)
        if (auto* jack = reference.get())
            if (auto* cable = jack->GetCable())
                cable->Relayout (animate, true);
}

void JYMultiJack::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // While the platter opens or closes, LayoutJacks sets new bounds at each step and so arrives
    // here as well, before it has moved the jacks.
    if (&component == this)
        RelayoutCables();
}

//==================================================================================================================
// Cable menu

void JYMultiJack::ShowCableMenu (juce::Point<int> point)
{
    auto* layer = GetCableMgr();
    auto* panel = GetPanel();
    if (layer == nullptr || panel == nullptr)
        return;

    juce::WeakReference<JYMultiJack> self (this);
    const auto choice = CableMenu::Show (*panel, *this, point, HasAnyCable(), "Disconnect Cables");

    // The modal loop may have deleted the platter: nothing of it is touched then.
    if (self == nullptr)
        return;

    // The layer is fetched again because the pointer from before the modal loop may no longer be
    // valid.
    layer = GetCableMgr();
    if (layer == nullptr)
        return;
    auto* undoManager = layer->GetUndoManager();

    if (choice.result == CableMenu::colourChosen)
    {
        // A platter with cables recolours those; one without sets the colour that new cables on
        // this editor side will get.
        if (HasAnyCable())
        {
            // Opening one transaction for the whole loop lets a single undo take back the colour
            // of all the platter's cables.
            if (undoManager != nullptr)
                undoManager->beginNewTransaction ("Set Cable Color");

            // The loop walks a copy of the list, so an undo action that adds or removes jacks
            // cannot disturb it.
            for (auto& reference : juce::Array<juce::WeakReference<JYJack>> (jacks))
                if (auto* jack = reference.get())
                    if (auto* cable = jack->GetCable())
                    {
                        if (undoManager != nullptr)
                            undoManager->perform (new CableUndo (*GetCore(), *cable, choice.colour),
                                                  "Set Cable Color");
                        else
                            cable->SetColor (choice.colour);
                    }
        }
        else
        {
            CableMenu::SetColourOfNewCables (*layer, GetEditorSide(), choice);
        }
    }
    else if (choice.result == CableMenu::disconnect)
    {
        if (undoManager != nullptr)
            undoManager->beginNewTransaction ("Disconnect Cables");

        // Every cable is collected first: removing one may change the platter's jacks.
        juce::Array<int32_t> cableIds;
        // Ids are kept instead of pointers, because a cable may be gone by the time its turn
        // comes.
        for (auto& reference : jacks)
            if (auto* jack = reference.get())
                if (jack->GetCable() != nullptr)
                    cableIds.add (jack->GetCableId());

        for (auto id : cableIds)
            if (auto* current = GetCableMgr())
                current->RemoveCable (id, true);
    }

    if (self == nullptr)
        return;

    const auto mouse = getMouseXYRelative();
    // The pointer may have moved while the menu was open, so the hover state is worked out from
    // its present position instead of the last mouse event.
    hover = hitTest (mouse.x, mouse.y);
    repaint();
}
