/*
 * Decides when a value bubble appears over a control, reuses it while it exists and deletes it
 * once it is hidden. A hover goes from ArmTip through the hover timer to ShowValueTip, which adds
 * a bubble or shows the existing one again; EditValue is a separate way in. The list holds weak
 * references, so an entry can turn null while it is still listed, and the walks over it allow for
 * that. Deletion happens in Prune and CloseAll.
 */
#include "controls/JYToolTipManager.h"

#include "controls/JYComponent.h"
#include "controls/JYToolTip.h"

JYToolTipManager::JYToolTipManager (juce::Component* parentComponent)
    : parent (parentComponent)
{
    startTimer (pruneTimerId, pruneIntervalMs);
}

JYToolTipManager::~JYToolTipManager()
{
    stopTimer (pruneTimerId);
    stopTimer (hoverTimerId);
    CloseAll();
}

//==================================================================================================================
// Mouse

juce::Point<int> JYToolTipManager::GetMousePosition() const
{
    if (mouse.position != nullptr)
        return mouse.position();
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
}

bool JYToolTipManager::IsMouseButtonDown() const
{
    if (mouse.buttonDown != nullptr)
        return mouse.buttonDown();
    return juce::Desktop::getInstance().getMainMouseSource().isDragging();
}

bool JYToolTipManager::IsNear (juce::Point<int> a, juce::Point<int> b)
{
    // The truncation makes a diagonal step of (1, 1) near, since 1.41 becomes 1, while a step of
    // (2, 0) is not.
    return (int) a.getDistanceFrom (b) < 2;
}

//==================================================================================================================
// Requests

void JYToolTipManager::ArmTip (JYComponent* control)
{
    const auto mousePosition = GetMousePosition();

    // A resting mouse keeps its running countdown; restarting it on repeated calls would hold the
    // bubble back. The armed position stays the first one, so slow drift adds up: armed at x =
    // 100, 101 still counts as resting and 102 arms anew.
    if (control != nullptr && control == armedControl.get() && IsNear (mousePosition, armedMousePosition))
        return;

    stopTimer (hoverTimerId);
    armedControl = nullptr;

    if (control == nullptr || (! control->ShowsValueTip() && ! control->IsAutomatable()))
        return;

    armedControl = control;
    armedMousePosition = mousePosition;
    startTimer (hoverTimerId, hoverDelay);
}

JYComponent* JYToolTipManager::GetArmedControl() const
{
    return armedControl.get();
}

JYToolTip* JYToolTipManager::FindTip (const JYComponent* control) const
{
    for (int i = bubbles.size(); --i >= 0;)
        if (auto* bubble = bubbles.getReference (i).get(); bubble != nullptr && bubble->GetControl() == control)
            return bubble;
    return nullptr;
}

int JYToolTipManager::GetNumTips() const
{
    int count = 0;
    for (const auto& bubble : bubbles)
        if (bubble != nullptr)
            ++count;
    return count;
}

JYToolTip* JYToolTipManager::AddTip (JYComponent& control, bool adjusting, bool hover)
{
    // The parent is dereferenced here, so callers check it for null first.
    auto* bubble = new JYToolTip (*this, control, *parent, adjusting, hover);
    bubbles.add (bubble);
    return bubble;
}

void JYToolTipManager::ShowValueTip (JYComponent* control, bool adjusting, bool hover)
{
    if (shutDown || control == nullptr || ! control->ShowsValueTip())
        return;

    if (parent == nullptr || editing || busy)
        return;

    // Walking backwards lets a dead entry be removed without skipping one still to be visited.
    for (int i = bubbles.size(); --i >= 0;)
    {
        auto* bubble = bubbles.getReference (i).get();
        if (bubble == nullptr)
        {
            bubbles.remove (i);
            continue;
        }

        if (bubble->GetControl() != control)
            continue;

        // A hidden bubble stays listed until the next prune and is shown again instead of being
        // replaced.
        if (! bubble->IsShown())
        {
            bubble->Show (adjusting, hover);
        }
        else if ((adjusting != bubble->IsAdjusting() || hover != bubble->IsHover()) && ! bubble->IsEditing())
        {
            // A bubble takes its mode from Show, so a change between hover and adjusting hides it
            // first. One that is being edited is left alone.
            bubble->Hide();
            bubble->Show (adjusting, hover);
        }
        return;
    }

    AddTip (*control, adjusting, hover);
}

void JYToolTipManager::EditValue (JYComponent* control)
{
    if (parent == nullptr || control == nullptr)
        return;

    auto* bubble = FindTip (control);
    if (bubble == nullptr)
        bubble = AddTip (*control, false, false);

    bubble->StartEditing();
}

void JYToolTipManager::CloseAll()
{
    // Deleting a bubble may run listeners; the list is taken first.
    auto all = std::move (bubbles);
    bubbles.clear();

    for (auto& reference : all)
        delete reference.get();

    // With the bubbles gone, a flag left set would make ShowValueTip refuse later requests.
    editing = false;
}

//==================================================================================================================
// Timers

void JYToolTipManager::Prune()
{
    for (int i = bubbles.size(); --i >= 0;)
    {
        auto* bubble = bubbles.getReference (i).get();
        if (bubble == nullptr)
        {
            bubbles.remove (i);
            continue;
        }

        if (bubble->GetControl() == nullptr || bubble->GetControlWidget() == nullptr)
            bubble->Hide();

        if (! bubble->IsShown())
        {
            // Taken off the list before the deletion, so code that the destructor runs no longer
            // finds it.
            bubbles.remove (i);
            delete bubble;
        }
    }
}

void JYToolTipManager::timerCallback (int timerId)
{
    if (timerId == pruneTimerId)
    {
        Prune();
        return;
    }

    if (timerId == hoverTimerId)
    {
        auto* control = armedControl.get();
        if (control != nullptr && IsNear (GetMousePosition(), armedMousePosition))
            ShowValueTip (control, false, true);

        // JUCE timers repeat until stopped. Disarming here gives one attempt per arming, also when
        // the mouse has moved away and no bubble came up.
        armedControl = nullptr;
        stopTimer (hoverTimerId);
    }
}
