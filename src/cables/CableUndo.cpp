/*
 * Replays cable and jack changes for undo and redo. Each step stores platter names and indices and
 * looks the live controls up again at every replay, since the objects may have been remade in
 * between. Cable steps then work through the cable layer and jack steps through the platter
 * itself. A remade jack returns to its old index, which lets a cable step that recorded this index
 * find it.
 */
#include "cables/CableUndo.h"

#include "cables/Cable.h"
#include "cables/CableMgr.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"

namespace
{
JYContainer* PanelOf (JYCore& core)
{
    auto* gui = core.GetEditorSide();
    return gui != nullptr ? gui->GetModulePanel() : nullptr;
}

JYMultiJack* PlatterNamed (JYCore& core, const juce::String& name)
{
    auto* panel = PanelOf (core);
    // An empty name is what JackPlace::Of records for a jack on no platter, so it is refused here
    // and not searched for.
    if (panel == nullptr || name.isEmpty())
        return nullptr;
    return dynamic_cast<JYMultiJack*> (panel->FindComponentByName (name).get());
}
} // namespace

//==================================================================================================================

JackPlace JackPlace::Of (const JYJack* jack)
{
    JackPlace place;
    if (jack != nullptr)
        if (auto* platter = jack->GetMultiJack())
        {
            place.platterName = platter->GetName();
            place.index = platter->IndexOfJack (jack);
        }
    return place;
}

JYJack* JackPlace::Resolve (JYCore& core) const
{
    auto* platter = PlatterNamed (core, platterName);
    return platter != nullptr ? platter->GetJack (index) : nullptr;
}

//==================================================================================================================

CableUndo::CableUndo (JYCore& instanceCore, int stepKind, int32_t firstJackId, int32_t secondJackId,
                      juce::Colour colour)
    : core (instanceCore),
      kind (stepKind),
      colourBefore (colour),
      colourAfter (colour)
{
    // The ids are turned into places right away, so both jacks must still be registered when the
    // step is created. Without a layer, or for an unknown id, the place stays empty and never
    // resolves.
    if (auto* layer = Layer())
    {
        first = JackPlace::Of (layer->FindJack (firstJackId));
        second = JackPlace::Of (layer->FindJack (secondJackId));
    }
}

// The first perform is not skipped here: the colour has not been changed yet, and perform makes
// the change.
CableUndo::CableUndo (JYCore& instanceCore, Cable& cable, juce::Colour newColour)
    : core (instanceCore),
      first (JackPlace::Of (cable.GetFirstEnd())),
      second (JackPlace::Of (cable.GetSecondEnd())),
      kind (colourChange),
      colourBefore (cable.GetColour()),
      colourAfter (newColour),
      skipFirstPerform (false)
{
}

CableMgr* CableUndo::Layer() const
{
    return CableMgr::Of (&core);
}

Cable* CableUndo::CableOn (JYJack* a, JYJack* b)
{
    // Either end is enough to find the cable, so a recolour or disconnect still works when only
    // one jack resolves. If the jacks hold different cables, the first jack's cable is taken.
    if (a != nullptr)
        if (auto* cable = a->GetCable())
            return cable;
    return b != nullptr ? b->GetCable() : nullptr;
}

bool CableUndo::perform()
{
    // The undo manager calls perform once when the step is added and again on each redo. Only that
    // first call is skipped, as the change is already made.
    if (skipFirstPerform)
    {
        skipFirstPerform = false;
        return true;
    }

    auto* layer = Layer();
    auto* a = first.Resolve (core);
    auto* b = second.Resolve (core);
    if (layer == nullptr)
        return false;

    switch (kind)
    {
        case connect:
        {
            // Connecting needs both jacks. Returning false from a redo makes JUCE's UndoManager
            // clear its history.
            if (a == nullptr || b == nullptr)
                return false;
            auto* cable = layer->Connect (a->GetId(), b->GetId(), false);
            if (cable == nullptr)
                return false;
            cable->SetColor (colourBefore);
            return true;
        }

        case disconnect:
        {
            auto* cable = CableOn (a, b);
            if (cable == nullptr)
                return false;
            layer->RemoveCable (cable->GetId(), false);
            return true;
        }

        case colourChange:
        {
            auto* cable = CableOn (a, b);
            if (cable == nullptr)
                return false;
            cable->SetColor (colourAfter);
            return true;
        }

        default:
            return false;
    }
}

bool CableUndo::undo()
{
    auto* layer = Layer();
    auto* a = first.Resolve (core);
    auto* b = second.Resolve (core);
    // Returns true although nothing was undone, because JUCE's UndoManager clears its whole
    // history when a step's undo returns false.
    if (layer == nullptr || a == nullptr || b == nullptr)
        return true;

    switch (kind)
    {
        case connect:
            if (auto* cable = CableOn (a, b))
                layer->RemoveCable (cable->GetId(), false);
            break;

        case disconnect:
            // The cable made here is a new one, so the recorded colour has to be put on it again.
            if (auto* cable = layer->Connect (a->GetId(), b->GetId(), false))
                cable->SetColor (colourBefore);
            break;

        case colourChange:
            if (auto* cable = CableOn (a, b))
                cable->SetColor (colourBefore);
            break;

        default:
            break;
    }
    return true;
}

//==================================================================================================================

MultiJackUndo::MultiJackUndo (JYCore& instanceCore, int stepKind, JYJack& jack)
    : core (instanceCore),
      kind (stepKind),
      jackId (jack.GetId())
{
    // The jack must still sit on its platter at this point. Otherwise the name stays empty and
    // ResolvePlatter finds nothing at replay.
    const auto place = JackPlace::Of (&jack);
    platterName = place.platterName;
    index = place.index;
}

JYMultiJack* MultiJackUndo::ResolvePlatter() const
{
    return PlatterNamed (core, platterName);
}

bool MultiJackUndo::RecreateJack (JYMultiJack& platter) const
{
    // Growing may delete the platter, so the reference is tested before the platter is used again.
    juce::WeakReference<JYMultiJack> platterReference (&platter);
    auto* jack = platter.GrowForNewCable (false);
    if (jack == nullptr || platterReference == nullptr)
        return false;

    // The jack gets its old id, and the registry (sorted by id) gets it where that id belongs.
    platter.GiveJackId (*jack, jackId);
    // The new jack is moved to the recorded index, since cable steps find their jacks by that
    // index.
    platter.MoveJack (jack, index);
    return true;
}

bool MultiJackUndo::perform()
{
    if (skipFirstPerform)
    {
        skipFirstPerform = false;
        return true;
    }

    auto* platter = ResolvePlatter();
    if (platter == nullptr)
        return false;

    // Redoing an added jack and undoing a removed one are the same work, and so are the two
    // opposite cases; undo mirrors this method.
    if (kind == jackAdded)
        return RecreateJack (*platter);

    if (kind == jackRemoved)
        platter->RemoveFreeJack (jackId, false);
    return true;
}

bool MultiJackUndo::undo()
{
    auto* platter = ResolvePlatter();
    // Unlike in CableUndo, a platter that cannot be found makes undo fail, and the undo manager
    // then drops its history.
    if (platter == nullptr)
        return false;

    if (kind == jackAdded)
    {
        platter->RemoveFreeJack (jackId, false);
        return true;
    }

    if (kind == jackRemoved)
        return RecreateJack (*platter);
    return true;
}
