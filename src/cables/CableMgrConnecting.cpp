/*
 * Connects two cable ends by two clicks: the first click remembers a jack, or a platter with a
 * free jack, together with its kind, and the second connects it to a partner. ClickConnect and
 * ClickConnectPlatter share the remembered members and set one of jack and platter while nulling
 * the other. SetClickConnectMode opens the undo transaction when switched on; switched off, it
 * forgets the remembered end and lifts the dimming.
 */
#include "cables/CableMgr.h"

#include "cables/Cable.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "lookandfeel/JYLookAndFeel.h"

namespace
{
void PlayAlert()
{
    JYLookAndFeel::GetInstance()->playAlertSound();
}

/** The jack itself when it is free, else the first free jack of its platter (null without one). */
JYJack* FreeEndFor (JYJack& jack, JYMultiJack*& platterWithoutFreeJack)
{
    if (jack.GetCable() == nullptr)
        return &jack;

    auto* platter = jack.GetMultiJack();
    auto* free = platter != nullptr ? platter->FindFreeJack() : nullptr;
    // The caller's pointer is written only when no free jack was found. It stays null for an
    // occupied jack that sits on no platter, so callers test it before animating.
    if (free == nullptr)
        platterWithoutFreeJack = platter;
    return free;
}
} // namespace

//==================================================================================================================
// Click-to-connect

void CableMgr::SetClickConnectMode (bool on)
{
    // A repeated switch to the same state stops here, so switching on twice begins no second undo
    // transaction.
    if (on == clickConnectMode)
        return;

    clickConnectMode = on;

    if (on)
    {
        if (auto* undoManager = GetUndoManager())
            undoManager->beginNewTransaction ("Connect Cable");
        return;
    }

    rememberedKind = noKind;
    rememberedJack = nullptr;
    rememberedPlatter = nullptr;
    HighlightCompatibleMultiJacks (false);
}

void CableMgr::HighlightCompatibleMultiJacks (bool on, JYJack* jack)
{
    if (jack == nullptr)
        jack = dragAnchor.get();

    const int wantedKind = jack != nullptr ? jack->GetPartnerKind() : noKind;

    // Copies: enabling and disabling platters may reach back into the jack list.
    const auto registered = jacks;
    for (auto* registeredJack : registered)
    {
        // An earlier pass may have taken this jack off the list, so it is looked up again before
        // it is used.
        if (! jacks.contains (registeredJack))
            continue;

        auto* platter = registeredJack->GetMultiJack();
        if (platter == nullptr)
            continue;

        if (on && ! platter->IsOpen() && platter->GetKind() != wantedKind)
        {
            // A platter that is already disabled gets no dimmed mark, so lifting the dimming later
            // leaves it disabled. The test also passes over a platter dimmed through another of
            // its jacks.
            if (platter->isEnabled() && ! platter->IsDimmed())
            {
                platter->SetDimmed (true);
                platter->setEnabled (false);
            }
        }
        else if (platter->IsDimmed())
        {
            platter->setEnabled (true);
            platter->SetDimmed (false);
        }
    }
}

void CableMgr::ClickConnect (JYJack* jack)
{
    if (jack == nullptr)
        return;

    // When the remembered end no longer exists both pointers are null, and this click counts as a
    // first click.
    auto* remembered = rememberedJack.get();
    auto* rememberedOnPlatter = rememberedPlatter.get();

    if (remembered == nullptr && rememberedOnPlatter == nullptr)
    {
        rememberedJack = jack;
        rememberedPlatter = nullptr;
        rememberedKind = jack->GetKind();
        // Outside click-connect mode this passes false: the end is remembered, but no platter is
        // dimmed.
        HighlightCompatibleMultiJacks (clickConnectMode, jack);
        return;
    }

    // A click on a jack of the wrong kind is ignored, and the remembered end stays for the next
    // click.
    if (jack->GetPartnerKind() != rememberedKind)
        return;

    JYMultiJack* full = nullptr;
    JYMultiJack* otherFull = nullptr;
    JYJack* first = nullptr;

    if (remembered != nullptr)
        first = FreeEndFor (*remembered, full);
    else
    {
        // The free jack is looked for at the second click, because the one seen at the first may
        // have been taken since.
        first = rememberedOnPlatter->FindFreeJack();
        if (first == nullptr)
            full = rememberedOnPlatter;
    }

    auto* second = FreeEndFor (*jack, otherFull);

    if (first != nullptr && second != nullptr)
    {
        Connect (first->GetId(), second->GetId(), true);
        return;
    }

    PlayAlert();
    for (auto* platter : { full, otherFull })
        if (platter != nullptr)
            platter->StartAnimation (false);
}

void CableMgr::ClickConnectPlatter (JYMultiJack* platter)
{
    if (platter == nullptr)
        return;

    auto* remembered = rememberedJack.get();
    auto* rememberedOnPlatter = rememberedPlatter.get();

    if (remembered == nullptr && rememberedOnPlatter == nullptr)
    {
        if (platter->FindFreeJack() != nullptr)
        {
            rememberedJack = nullptr;
            rememberedPlatter = platter;
            rememberedKind = platter->GetKind();
            // The first jack stands for the platter here and below: its partner kind decides which
            // platters stay enabled.
            HighlightCompatibleMultiJacks (clickConnectMode, platter->GetJack (0));
        }
        else
        {
            PlayAlert();
            platter->StartAnimation (false);
        }
        return;
    }

    auto* firstJack = platter->GetJack (0);
    if (firstJack == nullptr || firstJack->GetPartnerKind() != rememberedKind)
        return;

    if (remembered != nullptr)
    {
        auto* target = platter->FindFreeJack();
        if (target == nullptr)
            return;

        JYMultiJack* full = nullptr;
        auto* other = FreeEndFor (*remembered, full);
        if (other != nullptr)
            Connect (target->GetId(), other->GetId(), true);
        else
        {
            PlayAlert();
            if (full != nullptr)
                full->StartAnimation (false);
        }
        return;
    }

    auto* from = rememberedOnPlatter->FindFreeJack();
    auto* to = platter->FindFreeJack();
    if (from != nullptr && to != nullptr)
    {
        Connect (from->GetId(), to->GetId(), true);
        return;
    }

    // One side or both may be full, and each full platter is animated.
    PlayAlert();
    if (from == nullptr)
        rememberedOnPlatter->StartAnimation (false);
    if (to == nullptr)
        platter->StartAnimation (false);
}
