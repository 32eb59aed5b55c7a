/*
 * Keeps a cable between two jacks, which it knows by id, with weak references as a cache so that a
 * deleted jack reads as null. SetEnds plugs or loosens the ends, tells the jacks and, once both
 * are there, remembers the pair. Relayout, MoveLooseEnd and SetEndPositions move only the drawn
 * end points and leave the ids alone. A move asks for a repaint before and after the points and
 * paths change, so that both the old and the new curve are covered.
 */
#include "cables/Cable.h"

#include "cables/CableMgr.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "core/JYCore.h"
#include "core/ModuleControlOwner.h"
#include "core/ModuleObject.h"

Cable::Cable (JYCore& instanceCore, CableMgr& owningLayer, int cableKind)
    : JYComponent (&instanceCore, nullptr),
      layer (owningLayer),
      colour (owningLayer.GetNewCableColor())
{
    // Other kinds get no record from the module, and a null answer also leaves the cable without
    // one.
    if ((cableKind == audio || cableKind == poly) && instanceCore.module != nullptr)
    {
        if (auto* record = instanceCore.module->CreateCableOwner (cableKind))
        {
            record->SetCableId (GetId());
            AttachOwner (record);
        }
    }
}

Cable::~Cable()
{
    // The module made the record and takes it back (a MIDI cable hands it null).
    if (auto* instanceCore = GetCore(); instanceCore != nullptr && instanceCore->module != nullptr)
        instanceCore->module->ReleaseCableOwner (GetOwner(), 0, 0);

    masterReference.clear();
    firstJack = nullptr;
    secondJack = nullptr;
}

// Kinds 2 and 3 give midi, 4 and 5 poly; a null jack and every other kind count as audio.
int Cable::CableKindForJack (const JYJack* jack) noexcept
{
    if (jack == nullptr)
        return audio;

    const int jackKind = jack->GetKind();
    if (jackKind == 2 || jackKind == 3)
        return midi;
    if (jackKind == 4 || jackKind == 5)
        return poly;
    return audio;
}

CableSettings& Cable::Settings() const
{
    return layer.GetCableSettings();
}

//==================================================================================================================
// Ends

JYJack* Cable::LookUpEnd (int32_t id, juce::WeakReference<JYJack>& cache, bool refresh)
{
    // A cached jack counts only while it carries the wanted id, so changing firstId or secondId is
    // enough to force a new lookup. The result replaces the cache even when it is null.
    if (auto* cached = cache.get(); cached != nullptr && ! refresh && cached->GetId() == id)
        return cached;

    auto* jack = id != 0 ? layer.FindJack (id) : nullptr;
    cache = jack;
    return jack;
}

JYJack* Cable::GetFirstEnd (bool refresh)
{
    return LookUpEnd (firstId, firstJack, refresh);
}

JYJack* Cable::GetSecondEnd (bool refresh)
{
    return LookUpEnd (secondId, secondJack, refresh);
}

void Cable::ThicknessFromJacks()
{
    // The narrower jack decides: with factor 1, widths 20 and 32 give 5 and 8, so the thickness is
    // 5. With no jack the present thickness stays, held within 1 to 16.
    const auto factor = (float) Settings().thickness;
    float value = thickness;
    bool any = false;

    for (auto* jack : { GetFirstEnd(), GetSecondEnd() })
    {
        if (jack == nullptr)
            continue;

        const float fromJack = (float) jack->getWidth() * 0.25f * factor;
        value = any ? juce::jmin (value, fromJack) : fromJack;
        any = true;
    }

    thickness = juce::jlimit (1.0f, 16.0f, value);
}

// False means either that the ends were refused or that the cable was deleted during a call to a
// jack, so a caller must not assume that the cable still exists.
bool Cable::SetEnds (int32_t newFirstId, int32_t newSecondId, bool recordUndo)
{
    juce::WeakReference<Cable> self (this);

    // 1. The jacks plugged so far hear of it when an end comes loose.
    auto* oldFirst = GetFirstEnd (true);
    auto* oldSecond = GetSecondEnd (true);
    if (newFirstId == 0 || newSecondId == 0)
    {
        // Both old jacks are told, even if only one end comes loose; a jack that stays is
        // connected again in step 4. Weak references are needed because the first call may delete
        // the second jack or this cable.
        juce::WeakReference<JYJack> a (oldFirst), b (oldSecond);
        if (auto* jack = a.get())
            jack->SetConnected (0, recordUndo);
        if (auto* jack = b.get())
            jack->SetConnected (0, recordUndo);
        if (self == nullptr)
            return false;
    }

    // 2. The new ends.
    firstId = newFirstId;
    secondId = newSecondId;
    juce::WeakReference<JYJack> first (GetFirstEnd (true));
    juce::WeakReference<JYJack> second (GetSecondEnd (true));

    // 3. Two jacks of one kind are refused.
    if (first != nullptr && second != nullptr && first->GetKind() == second->GetKind())
    {
        first->SetConnected (0, recordUndo);
        if (second != nullptr)
            second->SetConnected (0, recordUndo);
        firstId = 0;
        secondId = 0;
        firstJack = nullptr;
        secondJack = nullptr;
        return false;
    }

    // 4. Each end takes its jack's centre, tells the jack and takes its kind; the thickness follows the jacks.
    const auto factor = (float) Settings().thickness;
    // The new points wait in locals so that step 6 can compare them with the old ones and repaint
    // the old curve first.
    juce::Point<float> newFirst = firstEnd, newSecond = secondEnd;
    bool thicknessSet = false;

    for (int end = 0; end < 2; ++end)
    {
        auto* jack = (end == 0 ? first : second).get();
        if (jack == nullptr)
            continue;

        (end == 0 ? newFirst : newSecond) = jack->GetCentreInLayer();
        jack->SetConnected (GetId(), recordUndo);
        if (self == nullptr)
            return false;

        // With two jacks, the second one's kind stands, as it is handled last.
        kind = CableKindForJack (jack);
        const float fromJack = (float) jack->getWidth() * 0.25f * factor;
        // The first jack found replaces the old thickness; the second can only lower it.
        thickness = thicknessSet ? juce::jmin (thickness, fromJack) : fromJack;
        thicknessSet = true;
    }
    thickness = juce::jlimit (1.0f, 16.0f, thickness);

    // 5. A loose end: nothing more.
    if (first == nullptr || second == nullptr)
    {
        // Only the point is stored here; the paths are not rebuilt.
        if (first != nullptr)
            firstEnd = newFirst;
        if (second != nullptr)
            secondEnd = newSecond;
        return true;
    }

    // 6. Both ends: the connection is remembered and the curve made.
    connectedFirstId = firstId;
    // Loosening an end later does not clear these, so they still name the last complete pair.
    connectedSecondId = secondId;
    ClearDots();
    signalDirection = (first->GetKind() % 2 != 0) ? 1.0f : -1.0f;

    if (newFirst != firstEnd || newSecond != secondEnd)
    {
        RepaintArea();
        firstEnd = newFirst;
        secondEnd = newSecond;
        sag = 1.0f;
        BuildPaths (true);
        RepaintArea();
        AnimateSag (true);
    }

    // 7.
    looseEnd = false;
    return true;
}

bool Cable::Relayout (bool animate, bool force)
{
    auto* first = GetFirstEnd();
    auto* second = GetSecondEnd();

    // The halves are whole numbers: a jack 25 wide has its centre at 12, not 12.5.
    const auto centreOf = [] (JYJack* jack)
    {
        return jack->ToCableLayerPoint ({ 0.0f, 0.0f })
               + juce::Point<float> ((float) (jack->getWidth() / 2), (float) (jack->getHeight() / 2));
    };

    // An end without a jack stays where it was.
    const auto newFirst = first != nullptr ? centreOf (first) : firstEnd;
    const auto newSecond = second != nullptr ? centreOf (second) : secondEnd;

    if (! force && newFirst == firstEnd && newSecond == secondEnd)
        return false;

    RepaintArea();
    firstEnd = newFirst;
    secondEnd = newSecond;
    BuildPaths (animate);
    RepaintArea();
    return true;
}

void Cable::MoveLooseEnd (juce::Point<float> point)
{
    animationDelay = 0;

    juce::Point<float> newFirst, newSecond;
    // The first jack is asked first, so if both ends are plugged it is the second end that follows
    // the point. With no jack at all nothing moves.
    if (auto* first = GetFirstEnd())
    {
        newFirst = first->ToCableLayerPoint ({ 0.0f, 0.0f })
                   + juce::Point<float> ((float) (first->getWidth() / 2), (float) (first->getHeight() / 2));
        newSecond = point;
    }
    else if (auto* second = GetSecondEnd())
    {
        newFirst = point;
        newSecond = second->ToCableLayerPoint ({ 0.0f, 0.0f })
                    + juce::Point<float> ((float) (second->getWidth() / 2), (float) (second->getHeight() / 2));
    }
    else
    {
        return;
    }

    if (newFirst == firstEnd && newSecond == secondEnd)
        return;

    looseEnd = true;
    RepaintArea();
    firstEnd = newFirst;
    secondEnd = newSecond;
    sag = 0.1f;
    BuildPaths (false);
    RepaintArea();
}

void Cable::SetEndPositions (juce::Point<float> first, juce::Point<float> second)
{
    // The jacks are not asked, so a later Relayout puts plugged ends back on their jacks' centres.
    if (first == firstEnd && second == secondEnd)
        return;

    RepaintArea();
    firstEnd = first;
    secondEnd = second;
    sag = 1.0f;
    BuildPaths (true);
    RepaintArea();
    AnimateSag (true);
}

void Cable::SetColor (juce::Colour newColour)
{
    colour = newColour;
    RepaintArea();

    // A closed platter draws its cable's plug end.
    for (auto* jack : { GetFirstEnd(), GetSecondEnd() })
        if (jack != nullptr)
            if (auto* platter = jack->GetMultiJack())
                platter->repaint();
}
